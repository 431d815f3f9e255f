/*
 * Lets the user edit one link between a material and a supplier or manufacturer, and hands the
 * result back as a row instead of saving it. The type code and action are set first, LoadForm then
 * blanks the dialog and locks it by action, and the setters fill in the values after that. A
 * choose button keeps the code of the opened chooser in m_pendingChooser, and SecondryFormReturn
 * uses it to sort the answer found in the shared return array. OK writes its own row into that
 * same array and closes; the caption's close only closes.
 */
#include "materials/frmMaterialSupplierStep.h"

#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "platform/MessagePresenter.h"
#include "reference/CardChoosers.h"
#include "shell/Caption.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"
#include "ui/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace MivoMaterials {

using namespace MivoForms;

frmMaterialSupplierStep::frmMaterialSupplierStep(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmMaterialSupplierStep"));
    resize(TwipsToPixels(6960), TwipsToPixels(2970));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 6375, 2295);
    // The label gets no tag yet because the kind is not known during construction; LoadForm sets
    // it from KindWord.
    m_lblOrganization = CaptionLabel(pane, "lblOrganization", tr("Organization"), QString());
    m_txtOrganization = MivoReference::ChosenBox(pane, "txtOrganization");
    m_cmdChooseOrganization =
        MivoReference::ChooseButton(pane, "cmdChooseOrganization", QStringLiteral("ChooseOrganizationButton"));
    AddPaneRow(pane, m_lblOrganization, MivoReference::ChosenField(m_txtOrganization, m_cmdChooseOrganization));
    m_chkFixed = new QCheckBox(tr("Fixed"), pane);
    m_chkFixed->setObjectName(QStringLiteral("chkFixed"));
    m_chkFixed->setProperty("Tag", QStringLiteral("Fixed"));
    // AddPaneRow gets neither caption nor field here and only yields the row index for the check
    // box, which goes into column 1. The cast picks the widget overload, since a bare nullptr
    // would fit the layout overload too.
    PaneRows(pane)->addWidget(m_chkFixed, AddPaneRow(pane, nullptr, static_cast<QWidget *>(nullptr)), 1);
    QLabel *number = CaptionLabel(pane, "lblNumber", tr("Number"), QStringLiteral("ArticleNumber"));
    m_txtNumber = TaggedTextBox(pane, "txtNumber", QStringLiteral("ArticleSupplierNumberText"));
    Platform::LimitCharacters(m_txtNumber, 255);
    AddPaneRow(pane, number, m_txtNumber);
    QLabel *locked = CaptionLabel(pane, "lblLocked", tr("Locked"), QStringLiteral("Locked"));
    m_cboLocked = new QComboBox(pane);
    m_cboLocked->setObjectName(QStringLiteral("cboLocked"));
    m_cboLocked->setMinimumWidth(TwipsToPixels(1935));
    auto *lockedRow = new QHBoxLayout;
    lockedRow->addWidget(m_cboLocked);
    lockedRow->addStretch(1);
    AddPaneRow(pane, locked, lockedRow);
    MivoCommon::SetComboTypeTag(m_cboLocked, 23);
    QLabel *test = CaptionLabel(pane, "lblTest", tr("Test"), QStringLiteral("Test"));
    m_txtTest = MivoReference::ChosenBox(pane, "txtTest");
    m_cmdChooseTest = MivoReference::ChooseButton(pane, "cmdChooseTest", QStringLiteral("ChooseTestButton"));
    AddPaneRow(pane, test, MivoReference::ChosenField(m_txtTest, m_cmdChooseTest));
    // m_formType is read at the click, so a type code set after construction still decides which
    // chooser opens.
    connect(m_cmdChooseOrganization, &QPushButton::clicked, this, [this] {
        m_pendingChooser = OpenCommonChooser(this, m_formType, false, true, 0, QString(), QStringLiteral("0"));
    });
    connect(m_cmdChooseTest, &QPushButton::clicked, this,
            [this] { m_pendingChooser = OpenCommonChooser(this, 17, false, true, 0, QString(), QStringLiteral("0")); });
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

// Has to precede LoadForm, which reads KindWord for the caption and the label tag; a later change
// reaches only the chooser and the message key until LoadForm runs again.
void frmMaterialSupplierStep::SetSecondryFormType(qint32 code) { m_formType = code; }

// The word also ends message keys: 62 makes OnOK ask for "EnterManufacturer". Other codes give an
// empty word and so an empty caption.
QString frmMaterialSupplierStep::KindWord() const
{
    if (m_formType == 56) return QStringLiteral("Supplier");
    if (m_formType == 62) return QStringLiteral("Manufacturer");
    return QString();
}

// The dialog is set up for its Action before a control takes a value.
void frmMaterialSupplierStep::SetOrganizationName(const QString &name)
{
    EnsureLoaded();
    m_organizationName = name;
    m_txtNumber->setProperty("Tag", name);
}

QString frmMaterialSupplierStep::OrganizationNumberName() const { return m_txtOrganization->text(); }

void frmMaterialSupplierStep::SetOrganizationNumberName(const QString &text)
{
    EnsureLoaded();
    m_txtOrganization->setText(text);
}

QString frmMaterialSupplierStep::OrganizationArticleNumber() const { return m_txtNumber->text(); }

void frmMaterialSupplierStep::SetOrganizationArticleNumber(const QString &number)
{
    EnsureLoaded();
    m_txtNumber->setText(number);
}

bool frmMaterialSupplierStep::OrganizationFixed() const { return m_chkFixed->isChecked(); }

void frmMaterialSupplierStep::SetOrganizationFixed(bool fixed)
{
    EnsureLoaded();
    m_chkFixed->setChecked(fixed);
}

// A combo value that is not a number comes back as 0.
qint32 frmMaterialSupplierStep::OrganizationLocked() const { return MivoCommon::GetComboValue(m_cboLocked).toInt(); }

void frmMaterialSupplierStep::SetOrganizationLocked(qint32 code)
{
    EnsureLoaded();
    MivoCommon::SelectComboByID(m_cboLocked, code, false, QString());
}

QString frmMaterialSupplierStep::TestNumberName() const { return m_txtTest->text(); }

void frmMaterialSupplierStep::SetTestNumberName(const QString &text)
{
    EnsureLoaded();
    m_txtTest->setText(text);
}

bool frmMaterialSupplierStep::SetFormLanguage() { return TranslateChildForm(this, m_caption, false); }

// Values must be put in after this has run, because it clears the controls as well as the stored
// keys, numbers and names. Actions 1 and 2 leave the fields editable, 3 and 4 lock them, and 4
// also hides OK.
void frmMaterialSupplierStep::LoadForm()
{
    m_pendingChooser = 0;
    m_caption->setCaption(KindWord());
    m_lblOrganization->setProperty("Tag", KindWord());
    SetFormLanguage();
    m_txtNumber->clear();
    m_txtOrganization->clear();
    m_txtTest->clear();
    m_organizationId.clear();
    m_organizationNumber.clear();
    m_organizationName.clear();
    m_testId.clear();
    m_testNumber.clear();
    m_testName.clear();
    m_chkFixed->setChecked(false);
    // Starts on the second entry if there is one: five entries select index 1, a single entry
    // index 0, and an empty list is left alone.
    if (m_cboLocked->count() > 0) m_cboLocked->setCurrentIndex(m_cboLocked->count() >= 2 ? 1 : 0);
    if (m_action < 1 || m_action > 4) return;
    const bool locked = m_action >= 3;
    m_txtNumber->setReadOnly(locked);
    for (QWidget *w : {static_cast<QWidget *>(m_cboLocked), static_cast<QWidget *>(m_chkFixed),
                       static_cast<QWidget *>(m_cmdChooseOrganization), static_cast<QWidget *>(m_cmdChooseTest)})
        w->setEnabled(!locked);
    m_caption->setOKvisible(m_action != 4);
}

// The answer is indexed by column, then row: column 1 is the key, 2 the number and 4 the name.
// With fewer than four columns or no row the former choice stays.
bool frmMaterialSupplierStep::SecondryFormReturn()
{
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    if (answer.UBound(1) >= 4 && answer.UBound(2) > 0) {
        const QString shown = answer(2, 1) + QStringLiteral("   ") + answer(4, 1);
        if (m_pendingChooser == 17) {
            m_testId = answer(1, 1);
            m_testNumber = answer(2, 1);
            m_testName = answer(4, 1);
            m_txtTest->setText(shown);
        } else if (m_pendingChooser == 56 || m_pendingChooser == 62) {
            m_organizationId = answer(1, 1);
            m_organizationNumber = answer(2, 1);
            m_organizationName = answer(4, 1);
            m_txtOrganization->setText(shown);
        }
    }
    // Reset even after an empty answer, so a further return without a newly opened chooser matches
    // neither branch.
    m_pendingChooser = 0;
    return true;
}

// The test key decides whether the test columns are filled; text shown through SetTestNumberName
// alone does not count as a test. The article number is read from its box, so typed text is
// included, while the organisation columns come from the stored fields.
QStringList frmMaterialSupplierStep::ReturnRow() const
{
    const bool test = !m_testId.isEmpty();
    return {m_organizationId,
            m_organizationNumber,
            m_id,
            QString::number(OrganizationLocked()),
            OrganizationFixed() ? QStringLiteral("True") : QStringLiteral("False"),
            test ? m_testId : QString(),
            m_organizationName,
            m_txtNumber->text(),
            QString(),
            QString(),
            test ? m_testNumber : QString(),
            test ? m_testName : QString()};
}

// Action 3 still hands back its row although its fields are locked. Without an organisation key
// the dialog stays open and the return array is untouched.
void frmMaterialSupplierStep::OnOK()
{
    if (m_action < 1 || m_action > 3) return;
    // A row without an organisation could not be stored as a link.
    if (m_organizationId.isEmpty()) {
        MivoCommon::ShowMessage(QStringLiteral("Enter") + KindWord(), Platform::vbExclamation);
        return;
    }
    const QStringList row = ReturnRow();
    MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    answer.ReDim(12, 1);
    // The array counts from 1 and the list from 0: column 1 takes row.at(0), the organisation key,
    // and column 12 takes row.at(11), the test name. ReturnRow must therefore keep twelve entries.
    for (int c = 1; c <= 12; ++c) answer(c, 1) = row.at(c - 1);
    close();
}

} // namespace MivoMaterials
