#include "invoices/InvoiceLists.h"

#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "fillers/FormTranslation.h"
#include "fillers/GridLoaders.h"
#include "invoices/InvoiceData.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/RecordFormParts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace MivoInvoices {

using namespace MivoForms;

namespace {

QLabel *SearchLabel(QWidget *frame, const char *name, const QString &text, const QString &tag, int top)
{
    auto *label = new QLabel(text, frame);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("Tag", tag);
    Place(label, 120, top, 1200, 255);
    return label;
}

QDateEdit *DateBox(QWidget *form, const char *name, int left, int top)
{
    auto *box = new QDateEdit(form);
    box->setObjectName(QString::fromLatin1(name));
    box->setCalendarPopup(true);
    Place(box, left, top, 1600, 315);
    return box;
}

// The frame of the search fields and its boxes, laid out alike in both lists.
struct SearchBoxes {
    QGroupBox *frame;
    QLineEdit *number;
    QDateEdit *from, *to;
};

SearchBoxes BuildSearch(QWidget *form, const QString &numberTag, int height)
{
    SearchBoxes s;
    s.frame = BuildSearchFrame(form);
    Place(s.frame, 120, 600, 5415, height);
    SearchLabel(s.frame, "lblNumber", QObject::tr("Number"), QStringLiteral("Number"), 360);
    s.number = TaggedTextBox(form, "txtNumber", numberTag);
    Place(s.number, 1440, 960, 2900, 315);
    SearchLabel(s.frame, "lblFromDate", QObject::tr("From"), QStringLiteral("MivoFrom"), 840);
    s.from = DateBox(form, "dtpFromDate", 1440, 1440);
    auto *to = new QLabel(QObject::tr("To"), form);
    to->setObjectName(QStringLiteral("lblToDate"));
    to->setProperty("Tag", QStringLiteral("MivoTo"));
    Place(to, 3120, 1470, 360, 255);
    s.to = DateBox(form, "dtpToDate", 3480, 1440);
    return s;
}

void ReadDates(QDateEdit *from, QDateEdit *to)
{
    const QDate today = MivoDataBase::GetServerDate(true).date();
    from->setDate(today);
    to->setDate(today);
}

} // namespace

// ---- frmInvoices -----------------------------------------------------------

frmInvoices::frmInvoices(QWidget *parent) : StackedForm(parent)
{
    setObjectName(QStringLiteral("frmInvoices"));
    resize(TwipsToPixels(6960), TwipsToPixels(6825));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    const SearchBoxes search = BuildSearch(this, QStringLiteral("OrdersNumberText"), 1815);
    m_frame = search.frame;
    m_txtNumber = search.number;
    m_dtpFromDate = search.from;
    m_dtpToDate = search.to;
    SearchLabel(m_frame, "lblStatus", tr("Status"), QStringLiteral("MivoStatus"), 1320);
    m_cboStatus = new QComboBox(this);
    m_cboStatus->setObjectName(QStringLiteral("cboStatus"));
    Place(m_cboStatus, 1440, 1920, 2900, 315);

    const ListFrame frame = BuildListFrame(this);
    m_cmdSearch = frame.search;
    m_cmdView = frame.view;
    m_cmdAddNew = frame.addNew;
    m_cmdUpdate = frame.update;
    m_grid = frame.grid;
    m_cmdSearch->setProperty("Tag", QStringLiteral("InvoicesSearch"));
    m_cmdView->setProperty("Tag", QStringLiteral("InvoicesPreview"));
    m_cmdAddNew->setProperty("Tag", QStringLiteral("InvoicesAddNew"));
    m_cmdUpdate->setProperty("Tag", QStringLiteral("InvoicesUpdate"));
    m_cmdUpdate->setVisible(false);
    m_cmdClear = TaggedButton(this, "cmdClear", tr("Clear"), QStringLiteral("Clear"));
    Place(m_cmdClear, 5640, 1320, 1215, 375);
    Place(m_grid, 120, 2520, 5415, 4095);
    m_grid->SetCols(3);
    connect(m_cmdClear, &QPushButton::clicked, this, [this] { ClearSearch(); });
    ConnectListFrame(
        this, frame, m_caption, [this] { ChooserOK(); }, [this] { ReloadInvoiceList(); },
        // Preview opens the invoice in the list's own mode.
        [this](int action) { OpenInvoice(action == 4 ? 0 : action); });
}

bool frmInvoices::StartPosition() const { return !m_caption->OKvisible(); }

void frmInvoices::SetStartPosition(bool workingList)
{
    EnsureLoaded();
    m_caption->setOKvisible(!workingList);
}

void frmInvoices::SetAction(qint32 action)
{
    m_action = action;
    EnsureLoaded();
    m_cmdAddNew->setVisible(action != 3);
}

void frmInvoices::SetOutgoingInvoise(bool outgoing)
{
    m_table = outgoing ? QStringLiteral("OutgoingInvoice") : QStringLiteral("Invoice");
}

QString frmInvoices::GetID() const
{
    try {
        if (m_grid->Rows() < 2 || m_grid->Row() < 1) return QString();
        return m_grid->TextMatrix(m_grid->Row(), 1);
    } catch (const std::exception &) {
        return QString();
    }
}

bool frmInvoices::SetFormLanguage()
{
    try {
        m_caption->setCaption(QStringLiteral("Invoices"));
        MivoCommon::SetComboTypeTag(m_cboStatus, 19);
        m_grid->SetTag(QStringLiteral("List 0###0 Number 0###2 InvoiceDate"));
        m_caption->SetLanguage(false);
        MivoDataBase::SetFormLanguage(this);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool frmInvoices::LockButtons(bool blnLock)
{
    EnsureLoaded();
    m_cmdAddNew->setEnabled(!blnLock);
    m_cmdUpdate->setEnabled(!blnLock);
    return true;
}

void frmInvoices::LoadForm()
{
    if (m_table.isEmpty()) m_table = QStringLiteral("Invoice");
    m_caption->setOKvisible(true);
    m_grid->SetRows(1);
    m_grid->SetColWidth(0, 1500);
    m_grid->SetColWidth(1, 0);
    m_grid->SetColWidth(2, 3000);
    SetFormLanguage();
    ClearSearch();
    ReloadInvoiceList();
}

void frmInvoices::ClearSearch()
{
    ReadDates(m_dtpFromDate, m_dtpToDate);
    m_txtNumber->clear();
    if (m_cboStatus->count() > 0) m_cboStatus->setCurrentIndex(0);
}

bool frmInvoices::ReloadInvoiceList()
{
    try {
        const QString sql = InvoiceListSQL(m_table, m_dtpFromDate->date(), m_dtpToDate->date(),
                                           MivoCommon::GetComboID(m_cboStatus, -1), m_txtNumber->text());
        return MivoDataBase::ReloadDBFlex(*m_grid, MivoDataBase::MainIndex, {m_table}, sql, MivoCommon::EmptyDate(), 1,
                                          true, true, MivoDataBase::ViewAtDate)
               >= 0;
    } catch (const std::exception &) {
        return false;
    }
}

bool frmInvoices::OpenInvoice(int action)
{
    try {
        const QString id = GetID();
        if (id.isEmpty() && action != 1) {
            MivoCommon::ShowMessage(QStringLiteral("ChooseInvoice"), Platform::vbOKOnly);
            return false;
        }
        QWidget *form = NewForm(QStringLiteral("frmInvoice"));
        if (!form) return false;
        form->setProperty("OutgoingInvoise", OutgoingInvoise());
        if (action != 1) form->setProperty("ID", id);
        form->setProperty("Action", action == 0 ? m_action : action);
        return ShowMivoForm(form, this, false);
    } catch (const std::exception &) {
        return false;
    }
}

bool frmInvoices::SecondryFormReturn() { return ReloadInvoiceList(); }

void frmInvoices::ChooserOK()
{
    if (!MivoCommon::CopyFlexSelectionToReturn(*m_grid, 1, 1, QStringLiteral("ChooseInvoice"))) return;
    close();
}

void frmInvoices::resizeEvent(QResizeEvent *event)
{
    StackedForm::resizeEvent(event);
    ArrangeListFrame(this, {m_cmdSearch, m_cmdView, m_cmdAddNew, m_cmdUpdate, m_grid}, {m_cmdClear}, {m_txtNumber},
                     m_frame, m_caption);
}

void frmInvoices::closeEvent(QCloseEvent *event)
{
    m_reload = true;
    StackedForm::closeEvent(event);
}

void frmInvoices::showEvent(QShowEvent *event)
{
    // The menu's shared instance loads afresh at its next opening.
    if (m_reload && IsLoaded()) {
        m_reload = false;
        LoadForm();
    }
    StackedForm::showEvent(event);
}

// ---- frmDeliveries ---------------------------------------------------------

frmDeliveries::frmDeliveries(QWidget *parent) : StackedForm(parent)
{
    setObjectName(QStringLiteral("frmDeliveries"));
    resize(TwipsToPixels(6960), TwipsToPixels(6225));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    const SearchBoxes search = BuildSearch(this, QStringLiteral("DeliveriesNumberText"), 1335);
    m_frame = search.frame;
    m_txtNumber = search.number;
    m_dtpFromDate = search.from;
    m_dtpToDate = search.to;
    const ListFrame frame = BuildListFrame(this);
    m_cmdSearch = frame.search;
    m_cmdView = frame.view;
    m_cmdAddNew = frame.addNew;
    m_cmdUpdate = frame.update;
    m_grid = frame.grid;
    m_cmdSearch->setProperty("Tag", QStringLiteral("DeliveriesSearch"));
    m_cmdView->setProperty("Tag", QStringLiteral("DeliveriesPreview"));
    m_cmdAddNew->setProperty("Tag", QStringLiteral("DeliveriesAddNew"));
    m_cmdUpdate->setProperty("Tag", QStringLiteral("DeliveriesUpdate"));
    m_grid->SetCols(3);
    ConnectListFrame(
        this, frame, m_caption, [this] { ChooserOK(); }, [this] { LoadList(); },
        [this](int action) { OpenDelivery(action); });
}

bool frmDeliveries::StartPosition() const { return !m_caption->OKvisible(); }

void frmDeliveries::SetStartPosition(bool workingList)
{
    EnsureLoaded();
    m_caption->setOKvisible(!workingList);
}

QString frmDeliveries::GetID() const
{
    try {
        if (m_grid->Rows() < 2 || m_grid->Row() < 1) return QString();
        return m_grid->TextMatrix(m_grid->Row(), 1);
    } catch (const std::exception &) {
        return QString();
    }
}

bool frmDeliveries::SetFormLanguage()
{
    try {
        m_caption->setCaption(QStringLiteral("Deliveries"));
        m_grid->SetTag(QStringLiteral("List 0###0 Number 0###2 InvoiceDate"));
        m_caption->SetLanguage(false);
        MivoDataBase::SetFormLanguage(this);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool frmDeliveries::LockButtons(bool blnLock)
{
    EnsureLoaded();
    m_cmdAddNew->setEnabled(!blnLock);
    m_cmdUpdate->setEnabled(!blnLock);
    return true;
}

void frmDeliveries::LoadForm()
{
    m_caption->setOKvisible(true);
    ReadDates(m_dtpFromDate, m_dtpToDate);
    m_txtNumber->clear();
    m_grid->SetRows(1);
    m_grid->SetColWidth(0, 1500);
    m_grid->SetColWidth(1, 0);
    m_grid->SetColWidth(2, 3000);
    SetFormLanguage();
    LoadList();
}

bool frmDeliveries::LoadList()
{
    try {
        const QString sql = DeliveryListSQL(m_dtpFromDate->date(), m_dtpToDate->date(), m_txtNumber->text());
        return MivoDataBase::ReloadDBFlex(*m_grid, MivoDataBase::MainIndex, {QStringLiteral("Delivery")}, sql,
                                          MivoCommon::EmptyDate(), 1, true, true, MivoDataBase::ViewAtDate)
               >= 0;
    } catch (const std::exception &) {
        return false;
    }
}

bool frmDeliveries::OpenDelivery(int action)
{
    try {
        const QString id = GetID();
        if (id.isEmpty() && action != 1) {
            MivoCommon::ShowMessage(QStringLiteral("ChooseDelivery"), Platform::vbOKOnly);
            return false;
        }
        QWidget *form = NewForm(QStringLiteral("frmDelivery"));
        if (!form) return false;
        if (action != 1) form->setProperty("ID", id);
        form->setProperty("Action", action);
        return ShowMivoForm(form, this, false);
    } catch (const std::exception &) {
        return false;
    }
}

bool frmDeliveries::SecondryFormReturn() { return LoadList(); }

void frmDeliveries::ChooserOK()
{
    if (!MivoCommon::CopyFlexSelectionToReturn(*m_grid, 1, 1, QStringLiteral("ChooseDelivery"))) return;
    close();
}

void frmDeliveries::resizeEvent(QResizeEvent *event)
{
    StackedForm::resizeEvent(event);
    ArrangeListFrame(this, {m_cmdSearch, m_cmdView, m_cmdAddNew, m_cmdUpdate, m_grid}, {}, {m_txtNumber}, m_frame,
                     m_caption);
}

void frmDeliveries::closeEvent(QCloseEvent *event)
{
    m_reload = true;
    StackedForm::closeEvent(event);
}

void frmDeliveries::showEvent(QShowEvent *event)
{
    if (m_reload && IsLoaded()) {
        m_reload = false;
        LoadForm();
    }
    StackedForm::showEvent(event);
}

} // namespace MivoInvoices
