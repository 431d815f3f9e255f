#include "reference/frmOrganization.h"

#include "common/ErrorLog.h"
#include "database/FieldText.h"
#include "database/FormTranslation.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/PaneLayout.h"

#include <QLineEdit>
#include <exception>
#include <stdexcept>

namespace MivoReference {

using namespace MivoForms;

frmOrganization::frmOrganization(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmOrganization"));
    resize(TwipsToPixels(6960), TwipsToPixels(2250));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 6375, 1095);
    PaneLabel(pane, "lblNumber", tr("Number"), QStringLiteral("OrganizationNumber"), 120, 1935);
    m_txtNumber = PaneTextBox(pane, "txtNumber", QStringLiteral("OrganizationNumberText"), 2160, 120, 4095);
    PaneLabel(pane, "lblName", tr("Name"), QStringLiteral("OrganizationName"), 600, 1935);
    m_txtName = PaneTextBox(pane, "txtName", QStringLiteral("OrganizationNameText"), 2160, 600, 4095);
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

bool frmOrganization::SetFormLanguage()
{
    try {
        m_caption->setCaption(QStringLiteral("Organization"));
        m_caption->SetLanguage();
        MivoDataBase::SetFormLanguage(this);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void frmOrganization::LoadForm()
{
    SetFormLanguage();
    InitRecordAction(
        m_action, m_caption, [this] { ClearForm(); }, [this] { LoadRecordset(m_id); },
        [this](bool locked) { LockForm(locked); });
}

void frmOrganization::resizeEvent(QResizeEvent *event)
{
    RecordForm::resizeEvent(event);
    ResizeChildForm(this);
}

void frmOrganization::ClearForm()
{
    m_txtNumber->clear();
    m_txtName->clear();
}

void frmOrganization::LockForm(bool locked)
{
    m_txtNumber->setReadOnly(locked);
    m_txtName->setReadOnly(locked);
}

bool frmOrganization::LoadRecordset(const QString &id)
{
    try {
        if (id.isEmpty()) return true;
        Db::Recordset rs;
        if (!ReadCurrentRecord(QStringLiteral("Organization"), id, rs)) throw std::runtime_error("The record could not be read");
        if (rs.recordCount() > 0) {
            rs.moveFirst();
            m_txtName->setText(MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Name")), QString()));
            m_txtNumber->setText(MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Number")), QString()));
        }
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(), false);
        return false;
    }
}

bool frmOrganization::CheckForm()
{
    // Neither number nor name need be unique among organisations.
    QStringList keys;
    if (m_txtName->text().isEmpty()) keys << QStringLiteral("EnterName");
    if (m_txtNumber->text().isEmpty()) keys << QStringLiteral("EnterNumber");
    return ShowCheckMessages(keys);
}

bool frmOrganization::DoAction()
{
    MivoCommon::TextArray fields(2, 2);
    fields(1, 1) = QStringLiteral("Name");
    fields(2, 1) = m_txtName->text();
    fields(1, 2) = QStringLiteral("Number");
    fields(2, 2) = m_txtNumber->text();
    return SaveRecordAction(m_action, QStringLiteral("Organization"), fields, m_id);
}

void frmOrganization::OnOK()
{
    if (RecordActionReady(m_action, [this] { return CheckForm(); }) && DoAction()) close();
}

void RegisterReferenceForms()
{
    if (!IsFormRegistered(QStringLiteral("frmOrganization")))
        RegisterForm(QStringLiteral("frmOrganization"), [] { return new frmOrganization; });
}

} // namespace MivoReference
