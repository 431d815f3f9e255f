#include "shell/frmCommonSingle.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "fillers/FormTranslation.h"
#include "shell/Caption.h"
#include "shell/RecordFormParts.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <exception>
#include <stdexcept>

namespace MivoForms {

frmCommonSingle::frmCommonSingle(QWidget *parent) : SharedRecordForm(parent)
{
    setObjectName(QStringLiteral("frmCommonSingle"));
    setProperty("Tag", QStringLiteral("Organization"));
    resize(TwipsToPixels(6165), TwipsToPixels(3210));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 5415, 2175);
    // Captions 1215 twips wide, boxes from 1440.
    PaneLabel(pane, "lblNumber", tr("Number"), QStringLiteral("OrganizationNumber"), 120, 1215);
    m_txtNumber = PaneTextBox(pane, "txtNumber", QStringLiteral("OrganizationNumberText"), 1440, 120, 1815);
    PaneLabel(pane, "lblName", tr("Name"), QStringLiteral("OrganizationName"), 600, 1215);
    m_txtName = PaneTextBox(pane, "txtName", QStringLiteral("OrganizationNameText"), 1440, 600, 3855);
    PaneLabel(pane, "lblDescription", tr("Description"), QStringLiteral("MachineDescription"), 1080, 1215);
    m_txtDescription = new QPlainTextEdit(pane);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    m_txtDescription->setProperty("Tag", QStringLiteral("PropertyDescriptionText"));
    m_txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Place(m_txtDescription, 1440, 1080, 3855, 915);
    LimitLength(m_txtDescription, 100);

    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

void frmCommonSingle::SetSecondryFormType(qint32 code)
{
    m_formType = code;
    SetCommonInformation();
}

bool frmCommonSingle::SetCommonInformation()
{
    struct Kind {
        int code;
        const char *table, *title, *owner;
    };
    static const Kind kinds[] = {
        {16, "Department", "Department", "MainDepartmentID"},
        {45, "DocumentCategory", "Category", "ParentCategoryID"},
        {53, "CommonStatus", "Status", "CommonStatusType"},
        {54, "CommonType", "Type", "CommonTypeType"},
        {55, "CommonClass", "CommonClass", "CommonClassType"},
    };
    for (const Kind &k : kinds) {
        if (k.code != m_formType) continue;
        m_table = QString::fromLatin1(k.table);
        m_titleKey = QString::fromLatin1(k.title);
        m_ownerColumn = QString::fromLatin1(k.owner);
        return true;
    }
    return true;
}

bool frmCommonSingle::SetFormLanguage()
{
    try {
        m_caption->SetLanguage();
        MivoDataBase::SetFormLanguage(this);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void frmCommonSingle::LoadForm()
{
    m_caption->setCaption(m_titleKey);
    SetFormLanguage();
    InitAction();
}

void frmCommonSingle::ClearForm()
{
    m_txtNumber->clear();
    m_txtName->clear();
    m_txtDescription->clear();
}

void frmCommonSingle::LockForm(bool locked)
{
    m_txtNumber->setReadOnly(locked);
    m_txtName->setReadOnly(locked);
    m_txtDescription->setReadOnly(locked);
}

void frmCommonSingle::InitAction()
{
    InitRecordAction(
        m_action, m_caption, [this] { ClearForm(); }, [this] { LoadRecordset(m_id); },
        [this](bool locked) { LockForm(locked); });
}

bool frmCommonSingle::LoadRecordset(const QString &id)
{
    if (id.isEmpty()) return false;
    try {
        Db::Recordset rs;
        if (!ReadCurrentRecord(m_table, id, rs)) throw std::runtime_error("The record could not be read");
        if (rs.recordCount() == 0) throw std::runtime_error("The record was not found");
        rs.moveFirst();
        m_txtName->setText(MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Name")), QString()));
        m_txtNumber->setText(MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Number")), QString()));
        m_txtDescription->setPlainText(MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Description")), QString()));
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(), false);
        return false;
    }
}

bool frmCommonSingle::CheckForm()
{
    // The owner value is a key or a code: only a whole number reaches the text.
    const QString owner = MivoDataBase::IDToSQL(m_mainId.isEmpty() ? QStringLiteral("0") : m_mainId);
    const QString condition = m_ownerColumn + QStringLiteral(" = ") + (owner.isEmpty() ? QStringLiteral("NULL") : owner);
    return ShowCheckMessages(CheckNameAndNumber(m_action, m_txtName->text(), m_txtNumber->text(), m_table, condition));
}

MivoCommon::TextArray frmCommonSingle::GetFieldArray() const
{
    const bool adding = m_action == 1;
    MivoCommon::TextArray fields(3, adding ? 4 : 3);
    fields(1, 1) = QStringLiteral("Name");
    fields(2, 1) = m_txtName->text();
    fields(1, 2) = QStringLiteral("Number");
    fields(2, 2) = m_txtNumber->text();
    fields(1, 3) = QStringLiteral("Description");
    fields(2, 3) = m_txtDescription->toPlainText();
    if (adding) {
        fields(1, 4) = m_ownerColumn;
        fields(2, 4) = m_mainId;
    }
    return fields;
}

bool frmCommonSingle::DoAction()
{
    MivoCommon::TextArray fields = GetFieldArray();
    return SaveRecordAction(m_action, m_table, fields, m_id);
}

void frmCommonSingle::OnOK()
{
    if (RecordActionReady(m_action, [this] { return CheckForm(); }) && DoAction()) close();
}

} // namespace MivoForms
