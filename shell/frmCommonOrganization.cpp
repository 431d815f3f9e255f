#include "shell/frmCommonOrganization.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/FormTranslation.h"
#include "database/Records.h"
#include "database/RowArrays.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"
#include "shell/frmCommonSingle.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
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
    Place(l, 120, top, 1935, 315);
    return l;
}

QLineEdit *TextBox(QWidget *pane, const char *name, const QString &tag, int top, int width)
{
    auto *t = new QLineEdit(pane);
    t->setObjectName(QString::fromLatin1(name));
    t->setProperty("Tag", tag);
    t->setMaxLength(100);
    Place(t, 2160, top, width, 315);
    return t;
}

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

QPushButton *ChooseButton(QWidget *pane, const char *name, int top)
{
    auto *b = new QPushButton(QStringLiteral("=>"), pane);
    b->setObjectName(QString::fromLatin1(name));
    Place(b, 5880, top, 375, 335);
    return b;
}

QString LinkTag(const QLineEdit *box) { return box->property("Tag").toString(); }

} // namespace

frmCommonOrganization::frmCommonOrganization(QWidget *parent) : StackedForm(parent)
{
    setObjectName(QStringLiteral("frmCommonOrganization"));
    resize(TwipsToPixels(6960), TwipsToPixels(3210));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 6375, 2055);
    Label(pane, "lblNumber", tr("Number"), QStringLiteral("ProductNumber"), 120);
    m_txtNumber = TextBox(pane, "txtNumber", QStringLiteral("ProductNumberText"), 120, 4095);
    Label(pane, "lblName", tr("Name"), QStringLiteral("ProductName"), 600);
    m_txtName = TextBox(pane, "txtName", QStringLiteral("ProductNameText"), 600, 4095);
    Label(pane, "lblOrganization", tr("Organization"), QStringLiteral("Organization"), 1080);
    m_txtOrganization = LinkBox(pane, "txtOrganization", 1080);
    m_cmdChooseOrganization = ChooseButton(pane, "cmdChooseOrganization", 1080);
    m_lblSupplierEvaluation = Label(pane, "lblSupplierEvaluation", tr("Evaluation"), QStringLiteral("EvaluationMethod"), 1560);
    m_txtSupplierEvaluation = LinkBox(pane, "txtSupplierEvaluation", 1560);
    m_cmdChooseSupplierEvaluation = ChooseButton(pane, "cmdChooseSupplierEvaluation", 1560);

    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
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

bool frmCommonOrganization::SetSupplierEvaliationVisible()
{
    const bool shown = !m_evaluationColumn.isEmpty();
    m_lblSupplierEvaluation->setVisible(shown);
    m_txtSupplierEvaluation->setVisible(shown);
    m_cmdChooseSupplierEvaluation->setVisible(shown);
    return true;
}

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
    m_pendingChooser = 0;
    InitAction();
    SetFormLanguage();
}

void frmCommonOrganization::closeEvent(QCloseEvent *event)
{
    m_reload = true;
    StackedForm::closeEvent(event);
}

void frmCommonOrganization::showEvent(QShowEvent *event)
{
    // The shared instance loads afresh at its next opening, not when a
    // chooser it opened hands the stack back to it.
    if (m_reload && IsLoaded()) {
        m_reload = false;
        LoadForm();
    }
    StackedForm::showEvent(event);
}

void frmCommonOrganization::ClearForm()
{
    m_txtNumber->clear();
    m_txtName->clear();
    for (QLineEdit *box : {m_txtOrganization, m_txtSupplierEvaluation}) {
        box->clear();
        box->setProperty("Tag", QString());
    }
    SetSupplierEvaliationVisible();
}

void frmCommonOrganization::LockForm(bool locked)
{
    m_txtNumber->setReadOnly(locked);
    m_txtName->setReadOnly(locked);
    m_cmdChooseOrganization->setEnabled(!locked);
    m_cmdChooseSupplierEvaluation->setEnabled(!locked);
}

void frmCommonOrganization::InitAction()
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

bool frmCommonOrganization::LoadRecordset(const QString &id)
{
    try {
        Db::Recordset rs;
        if (!MivoDataBase::GetDBObject(m_table, id, MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate,
                                       MivoDataBase::MainIndex, rs) ||
            !rs.isOpen())
            throw std::runtime_error("The record could not be read");
        QString organisation, evaluation;
        if (rs.recordCount() > 0) {
            rs.moveFirst();
            m_txtNumber->setText(MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Number")), QString()));
            m_txtName->setText(MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Name")), QString()));
            organisation = MivoDataBase::GetFieldValue(rs.field(QStringLiteral("OrganizationID")), QString());
            if (!m_evaluationColumn.isEmpty())
                evaluation = MivoDataBase::GetFieldValue(rs.field(m_evaluationColumn), QString());
        }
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
    QStringList keys;
    if (m_txtName->text().isEmpty()) keys << QStringLiteral("EnterName");
    if (m_txtNumber->text().isEmpty()) keys << QStringLiteral("EnterNumber");
    if (m_action == 1 && !m_txtNumber->text().isEmpty()) {
        const qint32 count = CountExistingNumber(m_table, m_txtNumber->text(), QString());
        if (count < 0) keys << QStringLiteral("NumberCheckFailed");
        else if (count > 0) keys << QStringLiteral("ExistingNumber");
    }
    if (keys.isEmpty()) return true;
    MivoCommon::TextArray table(keys.size(), 1);
    for (int i = 0; i < keys.size(); ++i) table(i + 1, 1) = keys.at(i);
    MivoCommon::ShowMessages(table, Platform::vbExclamation);
    return false;
}

MivoCommon::TextArray frmCommonOrganization::GetFieldArray() const
{
    const bool evaluation = m_formType != 38;
    MivoCommon::TextArray fields(3, evaluation ? 4 : 3);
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
    bool can = false;
    if (m_action == 1 || m_action == 2) can = CheckForm();
    else if (m_action == 3) can = true;
    if (can && DoAction()) close();
}

void frmCommonOrganization::resizeEvent(QResizeEvent *event)
{
    StackedForm::resizeEvent(event);
    ResizeChildForm(this);
}

} // namespace MivoForms
