/*
 * Runs the two dialogs that edit one step of a sampling plan. PlanStepDialog does the shared work:
 * it lays out number boxes, sets them up for the action, and on OK goes from checks to writing the
 * answer to closing. The subclasses build their pane, compare their numbers in CheckStep and fill
 * the shared ReturnArray in WriteStep. Nothing is stored here; the answer array is the only
 * result. The setters call EnsureLoaded first, so the action has to be set before values are
 * passed in.
 */
#include "tests/PlanStepDialogs.h"

#include "ui/ComboRoutines.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "fillers/RowArrays.h"
#include "shell/Caption.h"
#include "shell/ColumnChecks.h"
#include "shell/PaneLayout.h"
#include "shell/RecordFormParts.h"
#include "shell/records/RecordSave.h"
#include "tests/PlanStepChecks.h"
#include "core/Numbers.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace MivoTests {

bool LoadAQLFactorCombo(QComboBox *combo, int testType, int inspectionType)
{
    return MivoDataBase::LoadFactorCombo(combo, testType, 0, inspectionType);
}

using namespace MivoForms;

// Leaves m_pane to the subclass constructor, which has to create it before it adds captions or
// boxes, since PaneGrid and AddCaption use it.
PlanStepDialog::PlanStepDialog(const QString &objectName, const QString &captionKey, QWidget *parent)
    : RecordForm(parent), m_captionKey(captionKey)
{
    setObjectName(objectName);
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { Accept(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

// Creates the grid on the first call and returns the same one afterwards, so callers can ask for
// it each time instead of keeping it. Column 2 takes the spare width, which keeps captions and
// boxes at the left.
QGridLayout *PlanStepDialog::PaneGrid()
{
    if (auto *grid = qobject_cast<QGridLayout *>(m_pane->layout())) return grid;
    QGridLayout *grid = PaneRows(m_pane);
    grid->setRowStretch(0, 0);
    grid->setColumnStretch(1, 0);
    grid->setColumnStretch(2, 1);
    return grid;
}

QLabel *PlanStepDialog::AddCaption(const char *name, const QString &text, const QString &tag, int row)
{
    auto *label = new QLabel(text, m_pane);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("Tag", tag);
    PaneGrid()->addWidget(label, row, 0);
    return label;
}

QLineEdit *PlanStepDialog::AddNumberBox(const char *labelName, const QString &labelText, const QString &labelTag,
                                        const char *boxName)
{
    // Read once, before the caption is added: the caption raises rowCount, so asking again for the
    // box would put it one row lower than its label.
    const int row = PaneGrid()->rowCount();
    AddCaption(labelName, labelText, labelTag, row);
    QLineEdit *box = TaggedTextBox(m_pane, boxName, QString());
    box->setMinimumWidth(TwipsToPixels(1455));
    PaneGrid()->addWidget(box, row, 1);
    box->setAlignment(Qt::AlignRight);
    // Being in m_boxes is what gets a box reset to 0 and locked along with the others.
    m_boxes.push_back(box);
    KeepRule(box);
    return box;
}

// Looks the rule up by object name, so the box must be named before this call. The refusal reads
// the box's text when it is asked for, not when the rule is attached. A box without a condition is
// left unrestricted.
void PlanStepDialog::KeepRule(QLineEdit *box)
{
    // The box's rule, the one the test's save holds the stored step to.
    const MivoCommon::ValueCondition *condition = FindStepCondition(box->objectName());
    if (!condition) return;
    KeepNumberBox(box, NumberBoxOf(*condition),
                  [box, condition] { return ConditionRefusal(*condition, box->text(), box->objectName()); });
}

bool PlanStepDialog::SetFormLanguage() { return TranslateChildForm(this, m_caption, false); }

void PlanStepDialog::SetBoxText(QLineEdit *box, const QString &text)
{
    // The dialog is set up for its Action before a value is taken.
    EnsureLoaded();
    // Loading ends in ResetValues, which writes 0 into the boxes, so text set before that would be
    // lost.
    box->setText(text);
}

// Depends on m_action already being set. Actions 3 and 4 lock the values after the reset, and 4
// also hides OK, while 3 keeps it so that the step can still be confirmed.
void PlanStepDialog::LoadForm()
{
    m_caption->setCaption(m_captionKey);
    SetFormLanguage();
    ResetValues();
    if (m_action == 3 || m_action == 4) LockValues(true);
    m_caption->setOKvisible(m_action != 4);
}

void PlanStepDialog::ResetValues()
{
    for (QLineEdit *box : m_boxes) box->setText(QStringLiteral("0"));
}

void PlanStepDialog::LockValues(bool locked)
{
    for (QLineEdit *box : m_boxes) box->setReadOnly(locked);
}

// Returns true only when the answer was written and the dialog closed. Actions 1 and 2 must pass
// the box rules and then CheckStep, which is skipped if a box is refused. Action 3 goes straight
// to writing, as its values are locked. For other actions, 4 included, nothing happens and the
// dialog stays open.
bool PlanStepDialog::Accept()
{
    if (m_action == 1 || m_action == 2) {
        // The boxes' rules first, however the dialog was confirmed.
        if (!AcceptBoxes() || !CheckStep()) return false;
    } else if (m_action != 3) {
        return false;
    }
    WriteStep();
    close();
    return true;
}

// The order of the AddNumberBox calls is the order of the rows, as each box goes below the last
// one.
frmDesignSamplingPlanStep::frmDesignSamplingPlanStep(QWidget *parent)
    : PlanStepDialog(QStringLiteral("frmDesignSamplingPlanStep"), QStringLiteral("Sample"), parent)
{
    resize(TwipsToPixels(4920), TwipsToPixels(3330));
    m_pane = BuildRecordPane(this, 4335, 2535);
    m_txtLotSizeFrom =
        AddNumberBox("lblLotSizeFrom", tr("Lot Size From"), QStringLiteral("PlanStepLotSizeFrom"), "txtLotSizeFrom");
    m_txtLotSizeTo =
        AddNumberBox("lblLotSizeTo", tr("Lot Size To"), QStringLiteral("PlanStepLotSizeTo"), "txtLotSizeTo");
    m_txtSampleSize =
        AddNumberBox("lblSampleSize", tr("Sample Size"), QStringLiteral("PlanStepSampleSize"), "txtSampleSize");
    m_txtAcceptanceNumber = AddNumberBox("lblAcceptanceNumber", tr("Acceptance Number"),
                                         QStringLiteral("PlanStepAcceptanceNumber"), "txtAcceptanceNumber");
    m_txtRejectionNumber = AddNumberBox("lblRejectionNumber", tr("Rejection Number"),
                                        QStringLiteral("PlanStepRejectionNumber"), "txtRejectionNumber");
    // rowCount is the index of the first unused row, so the spare height goes there and the boxes
    // stay together at the top.
    PaneGrid()->setRowStretch(PaneGrid()->rowCount(), 1);
}

QString frmDesignSamplingPlanStep::LotSizeFrom() const { return m_txtLotSizeFrom->text(); }
QString frmDesignSamplingPlanStep::LotSizeTo() const { return m_txtLotSizeTo->text(); }
QString frmDesignSamplingPlanStep::SampleSize() const { return m_txtSampleSize->text(); }
QString frmDesignSamplingPlanStep::AcceptanceNumber() const { return m_txtAcceptanceNumber->text(); }
QString frmDesignSamplingPlanStep::RejectionNumber() const { return m_txtRejectionNumber->text(); }

bool frmDesignSamplingPlanStep::CheckStep()
{
    const StepCheck check =
        CheckDesignStep(m_txtSampleSize->text(), m_txtAcceptanceNumber->text(), m_txtRejectionNumber->text());
    // A step can fail without keys when a number is unreadable; then no message is shown here, but
    // the false result still keeps the dialog open.
    if (!check.keys.isEmpty()) ShowCheckMessages(check.keys);
    return check.passed;
}

// Fills one column of six entries, counted from 1, with the step's id first. The reader finds the
// fields by position, so this order must not change on one side alone. The numbers are passed as
// the text typed.
void frmDesignSamplingPlanStep::WriteStep()
{
    MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    answer.ReDim(6, 1);
    answer(1, 1) = m_id;
    answer(2, 1) = m_txtLotSizeFrom->text();
    answer(3, 1) = m_txtLotSizeTo->text();
    answer(4, 1) = m_txtSampleSize->text();
    answer(5, 1) = m_txtAcceptanceNumber->text();
    answer(6, 1) = m_txtRejectionNumber->text();
}

frmZeroSamplingPlanStep::frmZeroSamplingPlanStep(QWidget *parent)
    : PlanStepDialog(QStringLiteral("frmZeroSamplingPlanStep"), QStringLiteral("ZeroSamplingPlanStep"), parent)
{
    resize(TwipsToPixels(4200), TwipsToPixels(1980));
    m_pane = BuildRecordPane(this, 3615, 1155);
    AddCaption("lblSwitch", tr("Switch"), QStringLiteral("Switch"), 0);
    // "from of to" on one line.
    auto *line = new QHBoxLayout;
    m_txtSwitchFrom = TaggedTextBox(m_pane, "txtSwitchFrom", QString());
    line->addWidget(m_txtSwitchFrom);
    auto *of = new QLabel(tr("of"), m_pane);
    of->setObjectName(QStringLiteral("lblSwitchOf"));
    of->setProperty("Tag", QStringLiteral("NumberOFnumber"));
    of->setAlignment(Qt::AlignCenter);
    line->addWidget(of);
    m_txtSwitchTo = TaggedTextBox(m_pane, "txtSwitchTo", QString());
    line->addWidget(m_txtSwitchTo);
    PaneGrid()->addLayout(line, 0, 1);
    // These boxes share one grid row and so bypass AddNumberBox; the list entry and the rule it
    // would have given them are added here.
    for (QLineEdit *box : {m_txtSwitchFrom, m_txtSwitchTo}) {
        box->setMinimumWidth(TwipsToPixels(855));
        box->setAlignment(Qt::AlignRight);
        m_boxes.push_back(box);
        KeepRule(box);
    }
    AddCaption("lblAQLFactor", tr("AQL"), QStringLiteral("AQL"), 1);
    m_cboAQLFactor = new QComboBox(m_pane);
    m_cboAQLFactor->setObjectName(QStringLiteral("cboAQLFactor"));
    m_cboAQLFactor->setEditable(false);
    m_cboAQLFactor->setMinimumWidth(TwipsToPixels(2250));
    PaneGrid()->addWidget(m_cboAQLFactor, 1, 1);
    PaneGrid()->setRowStretch(2, 1);
}

// Refills the factor list for the given type and selects its first entry. An earlier choice is
// lost, so SetAQLFactor has to be called after this.
void frmZeroSamplingPlanStep::SetLotSizeType(qint32 type)
{
    EnsureLoaded();
    m_lotSizeType = type;
    m_cboAQLFactor->clear();
    LoadAQLFactorCombo(m_cboAQLFactor, 9, type);
    if (m_cboAQLFactor->count() > 0) m_cboAQLFactor->setCurrentIndex(0);
}

QString frmZeroSamplingPlanStep::AQLFactor() const
{
    return m_cboAQLFactor->currentIndex() >= 0 ? m_cboAQLFactor->currentText() : QString();
}

void frmZeroSamplingPlanStep::SetAQLFactor(const QString &text)
{
    EnsureLoaded();
    // An empty text keeps the current selection, such as the first entry chosen by SetLotSizeType.
    if (!text.isEmpty()) MivoCommon::SetComboText(m_cboAQLFactor, text);
}

QString frmZeroSamplingPlanStep::SwitchFrom() const { return m_txtSwitchFrom->text(); }
QString frmZeroSamplingPlanStep::SwitchTo() const { return m_txtSwitchTo->text(); }

void frmZeroSamplingPlanStep::ResetValues()
{
    PlanStepDialog::ResetValues();
    // The list is filled by SetLotSizeType, after the dialog has loaded, so it can still be empty
    // on the first reset.
    if (m_cboAQLFactor->count() > 0) m_cboAQLFactor->setCurrentIndex(0);
}

void frmZeroSamplingPlanStep::LockValues(bool locked)
{
    PlanStepDialog::LockValues(locked);
    // A combo box has no read-only mode like a line edit, so it is disabled instead.
    m_cboAQLFactor->setEnabled(!locked);
}

bool frmZeroSamplingPlanStep::CheckStep()
{
    const StepCheck check = CheckZeroStep(m_txtSwitchFrom->text(), m_txtSwitchTo->text());
    if (!check.keys.isEmpty()) ShowCheckMessages(check.keys);
    return check.passed;
}

// Five entries in a layout of their own: the factor goes as its displayed text, empty when nothing
// is selected, and the default flag as the word "True" or "False". The switch numbers come last,
// so a reader must know which dialog wrote the array.
void frmZeroSamplingPlanStep::WriteStep()
{
    MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    answer.ReDim(5, 1);
    answer(1, 1) = m_id;
    answer(2, 1) = AQLFactor();
    answer(3, 1) = m_defaultStep ? QStringLiteral("True") : QStringLiteral("False");
    answer(4, 1) = m_txtSwitchFrom->text();
    answer(5, 1) = m_txtSwitchTo->text();
}

} // namespace MivoTests
