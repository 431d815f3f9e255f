/*
 * Edits one customer, supplier or manufacturer record: its number, its name, a link to an
 * organization and, for the last two roles, a link to an evaluation scheme. The form-type code
 * selects the table, the caption and the evaluation column, so it must be set before the form
 * loads. A link box shows readable text but keeps the key in its Tag property, and saving reads
 * the Tag. A chooser answers through SecondryFormReturn, and m_pendingChooser remembers which box
 * waits for that answer. OK passes the checks, then saves, then closes; a failure on the way
 * leaves the form open.
 */
#include "shell/frmCommonOrganization.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/ReturnArray.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "fillers/FormTranslation.h"
#include "fillers/RowArrays.h"
#include "shell/Caption.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace MivoForms {

namespace {

// A user cannot type in this box, so its text cannot drift away from the key in Tag, which is what
// gets saved. It starts at 2160 like the text boxes and is 3720 wide, so it ends at 5880, where
// the choose button begins.
QLineEdit *LinkBox(QWidget *pane, const char *name, int top)
{
    auto *t = new QLineEdit(pane);
    t->setObjectName(QString::fromLatin1(name));
    t->setReadOnly(true);
    t->setBackgroundRole(QPalette::Midlight);
    t->setAutoFillBackground(true);
    Place(t, 2160, top, 3720, 315);
    return t;
}

// The button runs from 5880 to 6255, which is also where the number and name boxes end (2160 +
// 4095), so the right edges line up.
QPushButton *ChooseButton(QWidget *pane, const char *name, int top)
{
    auto *b = new QPushButton(QStringLiteral("=>"), pane);
    b->setObjectName(QString::fromLatin1(name));
    Place(b, 5880, top, 375, 335);
    return b;
}

// A box whose Tag was never set gives an empty string here, the same as a cleared one;
// GetFieldArray turns both into "0".
QString LinkTag(const QLineEdit *box) { return box->property("Tag").toString(); }

} // namespace

frmCommonOrganization::frmCommonOrganization(QWidget *parent) : SharedRecordForm(parent)
{
    setObjectName(QStringLiteral("frmCommonOrganization"));
    resize(TwipsToPixels(6960), TwipsToPixels(3210));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 6375, 2055);
    // Captions 1935 twips wide, boxes from 2160.
    PaneLabel(pane, "lblNumber", tr("Number"), QStringLiteral("ProductNumber"), 120, 1935);
    m_txtNumber = PaneTextBox(pane, "txtNumber", QStringLiteral("ProductNumberText"), 2160, 120, 4095);
    PaneLabel(pane, "lblName", tr("Name"), QStringLiteral("ProductName"), 600, 1935);
    m_txtName = PaneTextBox(pane, "txtName", QStringLiteral("ProductNameText"), 2160, 600, 4095);
    PaneLabel(pane, "lblOrganization", tr("Organization"), QStringLiteral("Organization"), 1080, 1935);
    m_txtOrganization = LinkBox(pane, "txtOrganization", 1080);
    m_cmdChooseOrganization = ChooseButton(pane, "cmdChooseOrganization", 1080);
    m_lblSupplierEvaluation =
        PaneLabel(pane, "lblSupplierEvaluation", tr("Evaluation"), QStringLiteral("EvaluationMethod"), 1560, 1935);
    m_txtSupplierEvaluation = LinkBox(pane, "txtSupplierEvaluation", 1560);
    m_cmdChooseSupplierEvaluation = ChooseButton(pane, "cmdChooseSupplierEvaluation", 1560);

    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
    // The codes 6 and 57 are also what SecondryFormReturn compares to find the box to fill, so a
    // change here must be made there too.
    connect(m_cmdChooseOrganization, &QPushButton::clicked, this, [this] { OpenChooser(6); });
    connect(m_cmdChooseSupplierEvaluation, &QPushButton::clicked, this, [this] { OpenChooser(57); });
}

void frmCommonOrganization::SetSecondryFormType(qint32 code)
{
    m_formType = code;
    SetCommonInformation();
}

bool frmCommonOrganization::SetCommonInformation()
{
    switch (m_formType) {
    case 38:
        m_table = QStringLiteral("Customer");
        m_titleKey = QStringLiteral("Customer");
        // Emptied on purpose: the form is shared between the roles, and a supplier opened earlier
        // would leave its column name here. LoadRecordset would then ask a customer row for that
        // column, and the evaluation controls would be shown.
        m_evaluationColumn.clear();
        break;
    case 56:
        m_table = QStringLiteral("Supplier");
        m_titleKey = QStringLiteral("Supplier");
        m_evaluationColumn = QStringLiteral("SupplierEvaluationID");
        break;
    case 62:
        m_table = QStringLiteral("Manufacturer");
        m_titleKey = QStringLiteral("Manufacturer");
        m_evaluationColumn = QStringLiteral("SupplierEvaluationID");
        break;
    default: break;
    }
    return true;
}

// Visibility follows the evaluation column, not the form type, so SetCommonInformation has to run
// first. ClearForm calls this, which brings the controls in line with the role when the shared
// form is used again.
bool frmCommonOrganization::SetSupplierEvaliationVisible()
{
    const bool shown = !m_evaluationColumn.isEmpty();
    m_lblSupplierEvaluation->setVisible(shown);
    m_txtSupplierEvaluation->setVisible(shown);
    m_cmdChooseSupplierEvaluation->setVisible(shown);
    return true;
}

// The caption gets the role's key before its SetLanguage runs, since the key changes with the
// role. A failure is reported through the result, which LoadForm ignores, so the form still opens.
bool frmCommonOrganization::SetFormLanguage()
{
    try {
        m_caption->setCaption(m_titleKey);
        m_caption->SetLanguage();
        MivoDataBase::SetFormLanguage(this);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void frmCommonOrganization::LoadForm()
{
    // Drops a choice left pending by an earlier use of this shared form, so that a later return is
    // not taken as its answer.
    m_pendingChooser = 0;
    InitAction();
    SetFormLanguage();
}

void frmCommonOrganization::ClearForm()
{
    m_txtNumber->clear();
    m_txtName->clear();
    for (QLineEdit *box : {m_txtOrganization, m_txtSupplierEvaluation}) {
        box->clear();
        // The key has to go with the text. Otherwise a new record would show an empty box but be
        // saved with the link of the record shown before.
        box->setProperty("Tag", QString());
    }
    SetSupplierEvaliationVisible();
}

// The link boxes are missing here because they are read-only from the start; disabling their
// choose buttons is what locks the links.
void frmCommonOrganization::LockForm(bool locked)
{
    m_txtNumber->setReadOnly(locked);
    m_txtName->setReadOnly(locked);
    m_cmdChooseOrganization->setEnabled(!locked);
    m_cmdChooseSupplierEvaluation->setEnabled(!locked);
}

// The shared helper receives clearing, loading and locking as callbacks. The load callback reads
// m_id when it runs, not when it is handed over.
void frmCommonOrganization::InitAction()
{
    InitRecordAction(
        m_action, m_caption, [this] { ClearForm(); }, [this] { LoadRecordset(m_id); },
        [this](bool locked) { LockForm(locked); });
}

bool frmCommonOrganization::LoadRecordset(const QString &id)
{
    try {
        Db::Recordset rs;
        // A failed read is thrown so that it takes the same way out as a failing field access: it
        // is reported and the result is false.
        if (!ReadCurrentRecord(m_table, id, rs)) throw std::runtime_error("The record could not be read");
        QString organisation, evaluation;
        if (rs.recordCount() > 0) {
            rs.moveFirst();
            m_txtNumber->setText(MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Number")), QString()));
            m_txtName->setText(MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Name")), QString()));
            organisation = MivoDataBase::GetFieldValue(rs.field(QStringLiteral("OrganizationID")), QString());
            // For a customer the column name is empty, so no field is read and the evaluation key
            // stays empty. The box is still set below with that empty key.
            if (!m_evaluationColumn.isEmpty())
                evaluation = MivoDataBase::GetFieldValue(rs.field(m_evaluationColumn), QString());
        }
        // The same three blanks that SecondryFormReturn puts between number and name, so a stored
        // link and a newly chosen one look alike.
        const QString three = QStringLiteral("   ");
        MivoDataBase::SetDBTextBoxNameID(m_txtOrganization, QStringLiteral("Organization"), organisation,
                                         MivoCommon::EmptyDate(), QStringLiteral("Number"), QStringLiteral("Name"), three, false);
        MivoDataBase::SetDBTextBoxNameID(m_txtSupplierEvaluation, QStringLiteral("SupplierEvaluation"), evaluation,
                                         MivoCommon::EmptyDate(), QStringLiteral("Number"), QStringLiteral("Name"), three, false);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(), false);
        return false;
    }
}

bool frmCommonOrganization::OpenChooser(int kind)
{
    // Noted before the chooser opens, so an answer finds its box even if it arrives before the
    // call returns. If the call gives 0, nothing was opened and the note is withdrawn.
    m_pendingChooser = kind;
    if (OpenCommonChooser(this, kind, false, true, 0, QString(), QStringLiteral("0")) != 0) return true;
    m_pendingChooser = 0;
    return false;
}

bool frmCommonOrganization::SecondryFormReturn()
{
    try {
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        QLineEdit *box = m_pendingChooser == 6 ? m_txtOrganization
                         : m_pendingChooser == 57 ? m_txtSupplierEvaluation
                                                  : nullptr;
        // The first index is the field and the second the selected row. An answer of 7, "A12", a
        // third value and "Acme" gives the text "A12   Acme" and the Tag 7; the third value is not
        // used. Rows after the first are ignored, and an answer that is too small leaves the box
        // as it was.
        if (box && answer.UBound(1) >= 4 && answer.UBound(2) >= 1) {
            box->setText(answer(2, 1) + QStringLiteral("   ") + answer(4, 1));
            box->setProperty("Tag", answer(1, 1));
        }
        m_pendingChooser = 0;
        return true;
    } catch (const std::exception &) {
        m_pendingChooser = 0;
        return false;
    }
}

bool frmCommonOrganization::CheckForm()
{
    return ShowCheckMessages(CheckNameAndNumber(m_action, m_txtName->text(), m_txtNumber->text(), m_table, QString()));
}

// Builds one column per database field: row 1 holds the field name, row 2 its value, and row 3 is
// not filled here. A customer gets three columns, the other roles a fourth for the evaluation.
MivoCommon::TextArray frmCommonOrganization::GetFieldArray() const
{
    const bool evaluation = m_formType != 38;
    MivoCommon::TextArray fields(3, evaluation ? 4 : 3);
    // A link without a key is saved as "0", not as an empty text.
    auto orZero = [](const QString &text) { return text.isEmpty() ? QStringLiteral("0") : text; };
    fields(1, 1) = QStringLiteral("Name");
    fields(2, 1) = m_txtName->text();
    fields(1, 2) = QStringLiteral("Number");
    fields(2, 2) = m_txtNumber->text();
    fields(1, 3) = QStringLiteral("OrganizationID");
    fields(2, 3) = orZero(LinkTag(m_txtOrganization));
    if (evaluation) {
        fields(1, 4) = QStringLiteral("SupplierEvaluationID");
        fields(2, 4) = orZero(LinkTag(m_txtSupplierEvaluation));
    }
    return fields;
}

bool frmCommonOrganization::DoAction()
{
    MivoCommon::TextArray fields = GetFieldArray();
    return SaveRecordAction(m_action, m_table, fields, m_id);
}

void frmCommonOrganization::OnOK()
{
    // The order matters: DoAction does not run when the check refuses, and the form closes only
    // after a successful save, so the input stays available for correction.
    if (RecordActionReady(m_action, [this] { return CheckForm(); }) && DoAction()) close();
}

} // namespace MivoForms
