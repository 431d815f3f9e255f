#include "reference/frmPerson.h"

#include "common/ErrorLog.h"
#include "database/FieldText.h"
#include "database/FormTranslation.h"
#include "shell/Caption.h"

#include <QLineEdit>
#include <exception>
#include <stdexcept>

namespace MivoReference {

using namespace MivoForms;

namespace {
struct Row {
    const char *box, *column, *boxTag, *label, *text, *labelTag;
    int maxLength;
};
const Row Rows[] = {
    {"txtFirstName", "FirstName", "PropertyNumberText", "lblFirstName", "First Name", "PersonFirstName", 100},
    {"txtLastName", "LastName", "PropertyNameText", "lblLastName", "Last Name", "PersonLastName", 100},
    {"txtPhone", "PhoneNumber", "PropertyNumberText", "lblPhone", "Phone", "PersonPhone", 30},
    {"txtFax", "FaxNumber", "PropertyNumberText", "lblFax", "Fax", "PersonFax", 30},
    {"txtEmail", "Email", "PropertyNameText", "lblEmail", "e-mail", "PersonEmail", 50},
};
} // namespace

frmPerson::frmPerson(QWidget *parent) : SharedRecordForm(parent)
{
    setObjectName(QStringLiteral("frmPerson"));
    resize(TwipsToPixels(6960), TwipsToPixels(3210));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 6375, 2535);
    QLineEdit *boxes[5];
    int top = 120;
    for (int i = 0; i < 5; ++i) {
        const Row &r = Rows[i];
        PaneLabel(pane, r.label, QString::fromLatin1(r.text), QString::fromLatin1(r.labelTag), top, 1935);
        boxes[i] = PaneTextBox(pane, r.box, QString::fromLatin1(r.boxTag), 2160, top, 4095);
        boxes[i]->setMaxLength(r.maxLength);
        top += 480;
    }
    m_txtFirstName = boxes[0];
    m_txtLastName = boxes[1];
    m_txtPhone = boxes[2];
    m_txtFax = boxes[3];
    m_txtEmail = boxes[4];
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

bool frmPerson::SetFormLanguage()
{
    try {
        m_caption->setCaption(QStringLiteral("Person"));
        m_caption->SetLanguage();
        MivoDataBase::SetFormLanguage(this);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void frmPerson::LoadForm()
{
    // The card translates after it has loaded its record.
    InitRecordAction(
        m_action, m_caption, [this] { ClearForm(); }, [this] { LoadRecordset(m_id); },
        [this](bool locked) { LockForm(locked); });
    SetFormLanguage();
}

void frmPerson::ClearForm()
{
    for (QLineEdit *box : {m_txtFirstName, m_txtLastName, m_txtPhone, m_txtFax, m_txtEmail}) box->clear();
}

void frmPerson::LockForm(bool locked)
{
    for (QLineEdit *box : {m_txtFirstName, m_txtLastName, m_txtPhone, m_txtFax, m_txtEmail}) box->setReadOnly(locked);
}

bool frmPerson::LoadRecordset(const QString &id)
{
    try {
        Db::Recordset rs;
        if (!ReadCurrentRecord(QStringLiteral("Person"), id, rs)) throw std::runtime_error("The record could not be read");
        if (rs.recordCount() == 0) return true;
        rs.moveFirst();
        QLineEdit *boxes[] = {m_txtFirstName, m_txtLastName, m_txtPhone, m_txtFax, m_txtEmail};
        for (int i = 0; i < 5; ++i)
            boxes[i]->setText(MivoDataBase::GetFieldValue(rs.field(QString::fromLatin1(Rows[i].column)), QString()));
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(), false);
        return false;
    }
}

bool frmPerson::CheckForm()
{
    QStringList keys;
    if (m_txtFirstName->text().isEmpty()) keys << QStringLiteral("EnterFirstName");
    if (m_txtLastName->text().isEmpty()) keys << QStringLiteral("EnterLastName");
    return ShowCheckMessages(keys);
}

MivoCommon::TextArray frmPerson::GetFieldArray() const
{
    MivoCommon::TextArray fields(2, 5);
    const QLineEdit *boxes[] = {m_txtFirstName, m_txtLastName, m_txtPhone, m_txtFax, m_txtEmail};
    for (int i = 0; i < 5; ++i) {
        fields(1, i + 1) = QString::fromLatin1(Rows[i].column);
        fields(2, i + 1) = boxes[i]->text();
    }
    return fields;
}

bool frmPerson::DoAction()
{
    MivoCommon::TextArray fields = GetFieldArray();
    return SaveRecordAction(m_action, QStringLiteral("Person"), fields, m_id);
}

void frmPerson::OnOK()
{
    if (RecordActionReady(m_action, [this] { return CheckForm(); }) && DoAction()) close();
}

} // namespace MivoReference
