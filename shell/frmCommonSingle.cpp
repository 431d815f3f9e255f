#include "shell/frmCommonSingle.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/FormTranslation.h"
#include "database/Records.h"
#include "database/Scalars.h"
#include "database/SqlDialect.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/PaneLayout.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <exception>

namespace MivoForms {

namespace {

void Place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

QLabel *Label(QWidget *pane, const char *name, const QString &text, const QString &tag, int top)
{
    auto *l = new QLabel(text, pane);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty("Tag", tag);
    Place(l, 120, top, 1215, 315);
    return l;
}

QLineEdit *TextBox(QWidget *pane, const char *name, const QString &tag, int top, int width)
{
    auto *t = new QLineEdit(pane);
    t->setObjectName(QString::fromLatin1(name));
    t->setProperty("Tag", tag);
    t->setMaxLength(100);
    Place(t, 1440, top, width, 315);
    return t;
}

// Keeps a multi-line box within a number of characters.
void LimitLength(QPlainTextEdit *box, int maxLength)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString text = box->toPlainText();
        if (text.size() <= maxLength) return;
        QSignalBlocker block(box);
        box->setPlainText(text.left(maxLength));
        box->moveCursor(QTextCursor::End);
    });
}

} // namespace

QWidget *BuildRecordPane(QWidget *form, int paneWidthTwips, int paneHeightTwips)
{
    auto *left = new QWidget(form);
    left->setObjectName(QStringLiteral("picLeft"));
    auto *pane = new QWidget(form);
    pane->setObjectName(QStringLiteral("picPane"));
    Place(pane, 240, 600, paneWidthTwips, paneHeightTwips);
    auto *vsb = new QScrollBar(Qt::Vertical, form);
    vsb->setObjectName(QStringLiteral("vsbPane"));
    vsb->hide();
    auto *hsb = new QScrollBar(Qt::Horizontal, form);
    hsb->setObjectName(QStringLiteral("hsbPane"));
    hsb->hide();
    auto *bottom = new QWidget(form);
    bottom->setObjectName(QStringLiteral("picBottom"));
    bottom->hide();
    QObject::connect(hsb, &QScrollBar::valueChanged, pane, [pane, hsb](int value) {
        pane->move(GetHorizontalScrollOffset(hsb->x(), value), pane->y());
    });
    QObject::connect(vsb, &QScrollBar::valueChanged, pane, [pane, vsb](int value) {
        pane->move(pane->x(), GetVerticalScrollOffset(vsb->y(), value));
    });
    return pane;
}

bool SaveRecordAction(int action, const QString &table, MivoCommon::TextArray &fields, QString &id)
{
    using namespace MivoDataBase;
    if (action == 4) return true;
    if (!BeginDBAction(MainIndex, 1)) return false;
    try {
        if (action == 1) {
            QString newKey;
            InsertDBObject(fields, table, MivoCommon::EmptyDate(), newKey, QStringLiteral("ObjectID"), QStringLiteral("0"));
            id = newKey;
        } else if (action == 2) {
            UpdateDBObject(fields, table, id, MivoCommon::EmptyDate(), false);
        } else if (action == 3) {
            DeleteDBObject(table, id, MivoCommon::EmptyDate());
        }
        return CommitDBAction(MainIndex, true);
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("DoAction"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(), true);
        RollbackDBAction(MainIndex, false);
        return false;
    }
}

qint32 CountExistingNumber(const QString &table, const QString &number, const QString &condition)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + table +
                        QStringLiteral(".Number = ") + MivoDataBase::QuoteText(number) +
                        (condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition);
    MivoCommon::TextList values;
    if (MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex, sql, {table}, MivoCommon::EmptyDate(), values, QString(),
                                     QString(), false) != MivoDataBase::OneRow)
        return -1;
    bool ok = false;
    const qint32 count = values.value(1).toInt(&ok);
    return ok ? count : -1;
}

frmCommonSingle::frmCommonSingle(QWidget *parent) : StackedForm(parent)
{
    setObjectName(QStringLiteral("frmCommonSingle"));
    setProperty("Tag", QStringLiteral("Organization"));
    resize(TwipsToPixels(6165), TwipsToPixels(3210));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 5415, 2175);
    Label(pane, "lblNumber", tr("Number"), QStringLiteral("OrganizationNumber"), 120);
    m_txtNumber = TextBox(pane, "txtNumber", QStringLiteral("OrganizationNumberText"), 120, 1815);
    Label(pane, "lblName", tr("Name"), QStringLiteral("OrganizationName"), 600);
    m_txtName = TextBox(pane, "txtName", QStringLiteral("OrganizationNameText"), 600, 3855);
    Label(pane, "lblDescription", tr("Description"), QStringLiteral("MachineDescription"), 1080);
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

void frmCommonSingle::closeEvent(QCloseEvent *event)
{
    // The shared instance loads afresh at its next opening.
    m_reload = true;
    StackedForm::closeEvent(event);
}

void frmCommonSingle::showEvent(QShowEvent *event)
{
    if (m_reload && IsLoaded()) {
        m_reload = false;
        LoadForm();
    }
    StackedForm::showEvent(event);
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
    ClearForm();
    LockForm(false);
    switch (m_action) {
    case 1: m_caption->setOKvisible(true); break;
    case 2:
        LoadRecordset(m_id);
        m_caption->setOKvisible(true);
        break;
    case 3:
    case 4:
        LoadRecordset(m_id);
        LockForm(true);
        m_caption->setOKvisible(m_action == 3);
        break;
    default: m_caption->setOKvisible(false); break;
    }
}

bool frmCommonSingle::LoadRecordset(const QString &id)
{
    if (id.isEmpty()) return false;
    try {
        Db::Recordset rs;
        if (!MivoDataBase::GetDBObject(m_table, id, MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate,
                                       MivoDataBase::MainIndex, rs) ||
            !rs.isOpen())
            throw std::runtime_error("The record could not be read");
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
    QStringList keys;
    if (m_txtName->text().isEmpty()) keys << QStringLiteral("EnterName");
    if (m_txtNumber->text().isEmpty()) keys << QStringLiteral("EnterNumber");
    if (m_action == 1 && !m_txtNumber->text().isEmpty()) {
        // The owner value is a key or a code: only a whole number reaches the text.
        const QString owner = MivoDataBase::IDToSQL(m_mainId.isEmpty() ? QStringLiteral("0") : m_mainId);
        const QString condition =
            m_ownerColumn + QStringLiteral(" = ") + (owner.isEmpty() ? QStringLiteral("NULL") : owner);
        const qint32 count = CountExistingNumber(m_table, m_txtNumber->text(), condition);
        if (count < 0) keys << QStringLiteral("NumberCheckFailed");
        else if (count > 0) keys << QStringLiteral("ExistingNumber");
    }
    if (keys.isEmpty()) return true;
    MivoCommon::TextArray table(keys.size(), 1);
    for (int i = 0; i < keys.size(); ++i) table(i + 1, 1) = keys.at(i);
    MivoCommon::ShowMessages(table, Platform::vbExclamation);
    return false;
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
    bool can = false;
    if (m_action == 1 || m_action == 2) can = CheckForm();
    else if (m_action == 3) can = true;
    if (can && DoAction()) close();
}

void frmCommonSingle::resizeEvent(QResizeEvent *event)
{
    StackedForm::resizeEvent(event);
    ResizeChildForm(this);
}

} // namespace MivoForms
