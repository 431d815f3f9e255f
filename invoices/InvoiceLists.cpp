/*
 * Builds the list queries for invoices and deliveries and the two forms that search, show and open
 * those records. The search fields flow through Query into a query builder, while RecordQuery
 * calls the same builder with just a key, so both give the same columns. DatedList holds the
 * number and date fields that both forms share. Each LoadForm resets the search before loading,
 * because Query reads the fields as they stand at that moment.
 */
#include "invoices/InvoiceLists.h"

#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "database/Connections.h"
#include "ui/FlexGrid.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "database/AsOf.h"
#include "fillers/FormTranslation.h"
#include "fillers/GridLoaders.h"
#include "invoices/InvoiceData.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/RecordFormParts.h"
#include "shell/records/Rights.h"
#include "ui/DateBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace MivoInvoices {

using namespace MivoForms;

// The table name becomes part of the SQL text instead of a bound value, so pass only a fixed name;
// frmInvoices passes Invoice or OutgoingInvoice.
ListQuery InvoiceListQuery(const QString &table, const QDate &from, const QDate &to, int status, const QString &pattern,
                           const QString &key)
{
    const QString t = table + u'.';
    ListConditions where;
    // A key replaces the whole search: with one given, dates, status and pattern add no condition.
    // A key of blanks counts as none and takes the search branch.
    if (!key.trimmed().isEmpty())
        where.key(t + QStringLiteral("ObjectID"), key);
    else
        where.toDay(t + QStringLiteral("InvoiceDate"), to)
            .fromDay(t + QStringLiteral("InvoiceDate"), from)
            .compare(t + QStringLiteral("InvoiceStatus"), QStringLiteral("="), status)
            .like(t + QStringLiteral("Number"), pattern);
    // The column order is tied to the grid: Number is column 0, ObjectID column 1 and the date
    // column 2. LoadForm gives column 1 a width of 0, so a change of order here needs the same
    // change there.
    return MakeListQuery(QStringLiteral("SELECT ") + t + QStringLiteral("Number, ") + t + QStringLiteral("ObjectID, ")
                             + t + QStringLiteral("InvoiceDate FROM ") + table,
                         where, QStringLiteral(" ORDER BY ") + t + QStringLiteral("Number"), {table});
}

ListQuery DeliveryListQuery(const QDate &from, const QDate &to, const QString &pattern, const QString &key)
{
    ListConditions where;
    if (!key.trimmed().isEmpty())
        where.key(QStringLiteral("Delivery.ObjectID"), key);
    else
        where.toDay(QStringLiteral("Delivery.DeliveryDate"), to)
            .fromDay(QStringLiteral("Delivery.DeliveryDate"), from)
            .like(QStringLiteral("Number"), pattern);
    // Same order as the invoice query, number, ObjectID, date, since frmDeliveries sets up its
    // grid with the same widths.
    return MakeListQuery(QStringLiteral("SELECT Number, ObjectID, DeliveryDate FROM Delivery"), where,
                         QStringLiteral(" ORDER BY Number"), {QStringLiteral("Delivery")});
}

// ---- both lists ------------------------------------------------------------

DatedList::DatedList(const ListDescription &description, const QString &numberTag, QWidget *parent)
    : WorkingList(description, parent)
{
    AddSearchLabel(0, 0, "lblNumber", tr("Number"), QStringLiteral("Number"));
    m_txtNumber = TaggedTextBox(this, "txtNumber", numberTag);
    AddSearchWidget(m_txtNumber, 0, 1, 3);
    // Both date boxes go in search row 1 and differ only in object name and column.
    auto date = [this](const char *name, int column) {
        auto *box = new Platform::DateBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setCalendarPopup(true);
        AddSearchWidget(box, 1, column);
        return box;
    };
    AddSearchLabel(1, 0, "lblFromDate", tr("From"), QStringLiteral("MivoFrom"));
    m_dtpFromDate = date("dtpFromDate", 1);
    AddSearchLabel(1, 2, "lblToDate", tr("To"), QStringLiteral("MivoTo"));
    m_dtpToDate = date("dtpToDate", 3);
}

void DatedList::ClearSearch()
{
    // The date is read once for both boxes, so the range cannot end up split over two days when
    // midnight passes between two reads.
    const QDate today = MivoDataBase::GetServerDate(true).date();
    m_dtpFromDate->setDate(today);
    m_dtpToDate->setDate(today);
    m_txtNumber->clear();
}

// ---- frmInvoices -----------------------------------------------------------

frmInvoices::frmInvoices(QWidget *parent)
    : DatedList({.formName = QStringLiteral("frmInvoices"),
                 .gridColumns = 3,
                 .heightTwips = 6825,
                 .chooseKey = QStringLiteral("ChooseInvoice")},
                QStringLiteral("OrdersNumberText"), parent)
{
    AddSearchLabel(2, 0, "lblStatus", tr("Status"), QStringLiteral("MivoStatus"));
    m_cboStatus = new QComboBox(this);
    m_cboStatus->setObjectName(QStringLiteral("cboStatus"));
    AddSearchWidget(m_cboStatus, 2, 1, 3);
    m_lblDeliveredOnly = CaptionLabel(this, "lblDeliveredOnly", QString(), QStringLiteral("InvoicesOfDeliveriesHint"));
    m_lblDeliveredOnly->setWordWrap(true);
    AddSearchWidget(m_lblDeliveredOnly, 3, 0, 4);
    m_lblDeliveredOnly->hide();
    AddSearchButtons([this] { ClearSearch(); });
    AddOpenButtons();
    m_cmdSearch->setProperty("Tag", QStringLiteral("InvoicesSearch"));
    m_cmdView->setProperty("Tag", QStringLiteral("InvoicesPreview"));
    m_cmdAddNew->setProperty("Tag", QStringLiteral("InvoicesAddNew"));
    m_cmdUpdate->setProperty("Tag", QStringLiteral("InvoicesUpdate"));
    // Only the button is hidden; OpenInvoice(2) still reaches OpenRow with the update action.
    m_cmdUpdate->setVisible(false);
}

// The action is stored before EnsureLoaded, so any loading it starts already sees the new value.
// Action 3 takes Add New away; any other value shows it again.
void frmInvoices::SetAction(qint32 action)
{
    m_action = action;
    EnsureLoaded();
    m_cmdAddNew->setVisible(action != 3);
    EnableButtons();
}

void frmInvoices::EnableButtons()
{
    // The base runs first because its state for Add New is then replaced; in the other order it
    // could undo the check of rights. While the buttons are locked the base's state stands, and
    // any answer but Granted disables the button.
    DatedList::EnableButtons();
    // As every chooser: Add New for a user with the right of the kind, whatever the opener asked for.
    if (m_cmdAddNew && !m_buttonsLocked)
        m_cmdAddNew->setEnabled(AnyCommandRightAnswer(InvoiceCommands(OutgoingInvoise())) == RightAnswer::Granted);
}

// Changes only the table that later queries use. Rows already shown stay until ReloadInvoiceList
// runs, so set this before loading.
void frmInvoices::SetOutgoingInvoise(bool outgoing)
{
    m_table = outgoing ? QStringLiteral("OutgoingInvoice") : QStringLiteral("Invoice");
}

// The label itself holds this setting. isHidden reports the label's own flag, whereas isVisible
// would also be false whenever the form around it is not shown.
bool frmInvoices::DeliveredOnly() const { return !m_lblDeliveredOnly->isHidden(); }

void frmInvoices::SetDeliveredOnly(bool deliveredOnly) { m_lblDeliveredOnly->setVisible(deliveredOnly); }

void frmInvoices::ClearSearch()
{
    DatedList::ClearSearch();
    // Goes back to the first status entry; a combo without entries is left alone.
    if (m_cboStatus->count() > 0) m_cboStatus->setCurrentIndex(0);
}

void frmInvoices::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("Invoices"));
    MivoCommon::SetComboTypeTag(m_cboStatus, 19);
    m_grid->SetTag(QStringLiteral("List 0###0 Number 0###2 InvoiceDate"));
}

void frmInvoices::LoadForm()
{
    // With no kind set by the opener the list shows purchase invoices. An empty name would leave
    // the query's FROM without a table.
    if (m_table.isEmpty()) m_table = QStringLiteral("Invoice");
    m_caption->setOKvisible(true);
    ResetGrid({{0, 1500}, {1, 0}, {2, 3000}});
    SetFormLanguage();
    ClearSearch();
    ReloadInvoiceList();
}

ListQuery frmInvoices::Query() const
{
    // The -1 is the fallback ID handed to GetComboID for the status.
    return InvoiceListQuery(m_table, m_dtpFromDate->date(), m_dtpToDate->date(),
                            MivoCommon::GetComboID(m_cboStatus, -1), m_txtNumber->text());
}

ListQuery frmInvoices::RecordQuery(const QString &key) const
{
    // The null dates and the -1 are placeholders that the key branch ignores. A blank key would
    // turn them into search values, so the key must be a real one.
    return InvoiceListQuery(m_table, QDate(), QDate(), -1, QString(), key);
}

bool frmInvoices::OpenRow(int action)
{
    // Preview (and a double click) opens the invoice in the list's own mode.
    return OpenRecord(
        action, [] { return NewForm(QStringLiteral("frmInvoice")); },
        [this, action](QWidget *form) {
            // The kind is passed for every action, so that the invoice form works on the same kind
            // as the list. Action is set only for 4: in a list with m_action 3, OpenInvoice(0)
            // becomes OpenRow(4) and the form gets Action 3, while for 1 and 2 this step leaves
            // Action alone.
            form->setProperty("OutgoingInvoise", OutgoingInvoise());
            if (action == 4) form->setProperty("Action", m_action);
        });
}

// ---- frmDeliveries ---------------------------------------------------------

frmDeliveries::frmDeliveries(QWidget *parent)
    : DatedList(
        {.formName = QStringLiteral("frmDeliveries"), .gridColumns = 3, .chooseKey = QStringLiteral("ChooseDelivery")},
        QStringLiteral("DeliveriesNumberText"), parent)
{
    AddSearchButtons();
    AddOpenButtons();
    m_cmdSearch->setProperty("Tag", QStringLiteral("DeliveriesSearch"));
    m_cmdView->setProperty("Tag", QStringLiteral("DeliveriesPreview"));
    m_cmdAddNew->setProperty("Tag", QStringLiteral("DeliveriesAddNew"));
    // Unlike in the invoice list, Update is not hidden here.
    m_cmdUpdate->setProperty("Tag", QStringLiteral("DeliveriesUpdate"));
}

void frmDeliveries::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("Deliveries"));
    m_grid->SetTag(QStringLiteral("List 0###0 Number 0###2 DeliveryDate"));
}

void frmDeliveries::LoadForm()
{
    m_caption->setOKvisible(true);
    // Must come before LoadList, so that the first load covers today only.
    ClearSearch();
    ResetGrid({{0, 1500}, {1, 0}, {2, 3000}});
    SetFormLanguage();
    LoadList();
}

ListQuery frmDeliveries::Query() const
{
    return DeliveryListQuery(m_dtpFromDate->date(), m_dtpToDate->date(), m_txtNumber->text());
}

ListQuery frmDeliveries::RecordQuery(const QString &key) const
{
    // As with invoices, only the key counts here and the empty search values are ignored.
    return DeliveryListQuery(QDate(), QDate(), QString(), key);
}

bool frmDeliveries::OpenRow(int action)
{
    // The form needs no kind or mode from the list, so no preparing step is passed. OpenDelivery
    // hands its action on unchanged, without the turning of 0 into 4 that OpenInvoice does.
    return OpenRecord(action, [] { return NewForm(QStringLiteral("frmDelivery")); });
}

} // namespace MivoInvoices
