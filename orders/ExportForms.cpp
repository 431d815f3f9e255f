/*
 * Runs the card of one export shipment, with its number, date and invoices, and the list from
 * which such cards are opened. On the card, LoadInvoices fills the grid and CardSetUp then keeps a
 * copy of the invoice and link columns in m_loadedRows. ChooseInvoice and DeleteInvoice change the
 * grid alone; the writer set up in AddWrites passes the grid and that copy to WriteCardRows when
 * the card is saved. An empty link column marks an invoice added since loading, which also decides
 * as of which date ViewInvoice shows it.
 */
#include "orders/ExportForms.h"
#include "shell/SaveNotice.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/RowChanges.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "fillers/GridLoaders.h"
#include "orders/OrderData.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/CardRows.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/RecordFormParts.h"
#include "ui/FlexGrid.h"
#include "ui/GridRoutines.h"
#include "ui/DateBox.h"
#include "ui/TextLimit.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <stdexcept>

namespace MivoOrders {

using namespace MivoForms;

namespace {

// The columns of the shipment's invoices.
enum {
    ColNumber = 0,
    ColInvoice = 1,     // OutgoingInvoice.ObjectID
    ColLink = 2,        // ExportInvoice.ObjectID; empty for a link added here
    ColViewDate = 3,    // the date the invoice is viewed as of
    ColInvoiceDate = 4, // yyyy-mm-dd
    ColDateShown = 5,
    Columns = 6
};

// The value of m_pending while the invoice list is open for a choice; it must differ from 0, which
// means that nothing is awaited.
constexpr int InvoicePending = 40;

} // namespace

frmExport::frmExport(QWidget *parent) : RecordCard(QStringLiteral("frmExport"), 8295, 6615, 7815, 5895, parent)
{
    SetSecondryFormType(ExportKind);
    setProperty("Tag", QStringLiteral("Export"));
    QWidget *pane = Pane();
    m_txtNumber = TaggedTextBox(pane, "txtNumber", QStringLiteral("ExportNumberText"));
    Platform::LimitCharacters(m_txtNumber, 100);
    m_dtpExportDate = new Platform::DateBox(pane);
    m_dtpExportDate->setObjectName(QStringLiteral("dtpExportDate"));
    m_dtpExportDate->setCalendarPopup(true);
    auto *first = new QHBoxLayout;
    first->addWidget(m_txtNumber, 1);
    first->addWidget(CaptionLabel(pane, "lblExportDate", tr("Export date"), QStringLiteral("ExportDate")));
    first->addWidget(m_dtpExportDate);
    AddPaneRow(pane, CaptionLabel(pane, "lblNumber", tr("Number"), QStringLiteral("Number")), first);

    // The columns in the order they are written.
    FieldBinding date(QStringLiteral("ExportDate"), FieldBinding::Value);
    // The day is written in a fixed form whatever the locale displays; FillCard reads the same
    // form back.
    date.value = [this] { return m_dtpExportDate->date().toString(QStringLiteral("yyyy-MM-dd")); };
    Bind(date);
    Bind({QStringLiteral("Number"), FieldBinding::Text, m_txtNumber});

    // The three callbacks serve adding, deleting and viewing a row, in this order.
    const ValueRows rows = AddValueRows(
        "fraInvoices", tr("Invoices"), QStringLiteral("ExportInvoices"), Columns, [this] { ChooseInvoice(); },
        [this] { DeleteInvoice(); }, [this] { ViewInvoice(); });
    m_flexInvoice = rows.grid;
    m_flexInvoice->setObjectName(QStringLiteral("flexInvoice"));
    m_cmdAddNewInvoice = rows.add;
    m_cmdAddNewInvoice->setObjectName(QStringLiteral("cmdAddNewInvoice"));
    m_cmdDeleteInvoice = rows.remove;
    m_cmdDeleteInvoice->setObjectName(QStringLiteral("cmdDeleteInvoice"));
}

void frmExport::CardOpened()
{
    m_flexInvoice->SetRows(1);
    // A width of 0 hides a column, but its cells can still be read, and the code below relies on
    // them for ids, links and dates.
    for (const int hidden : {ColInvoice, ColLink, ColViewDate, ColInvoiceDate}) m_flexInvoice->SetColWidth(hidden, 0);
    m_flexInvoice->SetColWidth(ColNumber, 2000);
    m_flexInvoice->SetColWidth(ColDateShown, 2200);
    // The numbers in the tag are grid columns: 0 is ColNumber and 5 is ColDateShown, the two that
    // stay visible.
    m_flexInvoice->SetTag(QStringLiteral("List 0###0 Number 0###5 InvoiceDate"));
}

// One row is left because row 0 is the header. A new card starts with the day GetServerDate gives.
void frmExport::ClearCard()
{
    m_flexInvoice->SetRows(1);
    m_dtpExportDate->setDate(MivoDataBase::GetServerDate(true).date());
}

void frmExport::FillCard(Db::Recordset &record)
{
    const QString date = MivoDataBase::GetFieldValue(record.field(QStringLiteral("ExportDate")), QString());
    // Only the first ten characters count, so "2020-03-04 10:30:00" gives 2020-03-04. If no valid
    // day results, the date box keeps what it shows.
    const QDate day = QDate::fromString(date.left(10), QStringLiteral("yyyy-MM-dd"));
    if (day.isValid()) m_dtpExportDate->setDate(day);
}

void frmExport::LockCard(bool locked)
{
    // The list type is spelled out because the pointers have different classes. The grid is left
    // enabled here.
    for (QWidget *w : std::initializer_list<QWidget *>{m_dtpExportDate, m_cmdAddNewInvoice, m_cmdDeleteInvoice})
        w->setEnabled(!locked);
}

// The order matters: the copy has to be taken after the stored invoices are in the grid and before
// the user can change them. Under action 1 nothing is loaded, so the copy holds no invoices; under
// action 4 none is taken.
void frmExport::CardSetUp()
{
    if (m_action >= 2 && m_action <= 4) LoadInvoices();
    m_loadedRows = MivoCommon::TextArray();
    if (m_action >= 1 && m_action <= 3)
        MivoCommon::GetFlexColumns(m_loadedRows, FlexCells(*m_flexInvoice), ColInvoice, ColLink, 0);
}

// Without an id there is nothing to read, which counts as success. Failures are reported here and
// returned as false, not thrown to the caller.
bool frmExport::LoadInvoices()
{
    try {
        if (m_id.isEmpty()) return true;
        // The selected fields must stand in the order of the column constants. The empty sixth
        // field makes room for ColDateShown, which is filled from ColInvoiceDate after loading.
        const QString sql =
            QStringLiteral("SELECT OutgoingInvoice.Number, OutgoingInvoice.ObjectID, ExportInvoice.ObjectID,"
                           " OutgoingInvoice.StoreDate, OutgoingInvoice.InvoiceDate, '' AS InvoiceDateText"
                           " FROM ExportInvoice INNER JOIN OutgoingInvoice"
                           " ON OutgoingInvoice.ObjectID = ExportInvoice.InvoiceID WHERE ExportInvoice.ExportID = ")
            + MivoDataBase::IDToSQL(m_id) + QStringLiteral(" ORDER BY OutgoingInvoice.Number");
        m_flexInvoice->SetRows(1);
        // A negative result means failure; throwing sends it through the same report as any other
        // error.
        if (MivoDataBase::LoadDBFlex(*m_flexInvoice, MivoDataBase::MainIndex,
                                     {QStringLiteral("ExportInvoice"), QStringLiteral("OutgoingInvoice")}, sql,
                                     MivoCommon::EmptyDate(), true, false, MivoDataBase::ViewAtDate, -1, QString())
            < 0)
            throw std::runtime_error("The shipment's invoices could not be read");
        MivoCommon::FormatFlexDateColumn(*m_flexInvoice, ColInvoiceDate, ColDateShown, true, 0);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

void frmExport::CardSaved()
{
    if (m_action != 1 && m_action != 2) return;
    // The header row is not an invoice, so a grid of 4 rows is told as 3.
    TellSaved(QStringLiteral("ExportSaved"),
              {m_txtNumber->text().trimmed(), QString::number(std::max(0, m_flexInvoice->Rows() - 1))});
}

// The return array is emptied first, so an earlier choice cannot be taken for this one. m_pending
// is set only when the list was really shown.
void frmExport::ChooseInvoice()
{
    MivoCommon::ClearReturnArray();
    QWidget *invoices = NewForm(QStringLiteral("frmInvoices"));
    if (!invoices) return;
    invoices->setProperty("OutgoingInvoise", true);
    invoices->setProperty("Action", 4);
    if (ShowMivoForm(invoices, this, false)) m_pending = InvoicePending;
}

// Takes the chosen invoices into the grid. The array is read as (column, row), both from 1: column
// 1 is the invoice's id, 2 its number and 3 its date; the last two may be absent.
bool frmExport::SecondryFormReturn()
{
    const qint32 pending = m_pending;
    // Cleared before the array is read, so one choice is taken over only once, even if an error
    // follows.
    m_pending = 0;
    try {
        const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
        if (pending != InvoicePending || r.UBound(1) < 1 || r.UBound(2) < 1) return true;
        for (int i = 1; i <= r.UBound(2); ++i) {
            const QString invoice = r(1, i);
            if (invoice.isEmpty()) continue;
            bool listed = false;
            // The search covers rows added earlier in this loop too: if id 7 comes twice, the
            // second one finds the first and is refused with the message.
            for (int g = 1; g < m_flexInvoice->Rows() && !listed; ++g)
                listed = m_flexInvoice->TextMatrix(g, ColInvoice) == invoice;
            if (listed) {
                MivoCommon::ShowMessage(QStringLiteral("ExistingInvoice"), Platform::vbExclamation);
                continue;
            }
            const QString date = r.UBound(1) >= 3 ? r(3, i) : QString();
            const int g = m_flexInvoice->Rows();
            // Rows() counts the header, so the old count is the index of the new last row. ColLink
            // is not filled, which marks the invoice as not yet stored with this shipment.
            m_flexInvoice->SetRows(g + 1);
            m_flexInvoice->SetTextMatrix(g, ColNumber, r.UBound(1) >= 2 ? r(2, i) : QString());
            m_flexInvoice->SetTextMatrix(g, ColInvoice, invoice);
            m_flexInvoice->SetTextMatrix(g, ColViewDate, date);
            m_flexInvoice->SetTextMatrix(g, ColDateShown, date);
            m_flexInvoice->SetRow(g);
        }
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

// Row 0 is the header and cannot be deleted. Only the grid changes here; the database follows when
// the card is saved.
void frmExport::DeleteInvoice()
{
    const int r = m_flexInvoice->Row();
    if (r < 1 || r >= m_flexInvoice->Rows()) return;
    MivoCommon::DeleteFlexRow(*m_flexInvoice, r);
}

// Opens the invoice's card under action 4 with the view date switched for that time. Returns false
// when no invoice row is selected or the card could not be shown.
bool frmExport::ViewInvoice()
{
    const int r = m_flexInvoice->Row();
    if (r < 1 || r >= m_flexInvoice->Rows()) return false;
    const QString invoice = m_flexInvoice->TextMatrix(r, ColInvoice);
    if (invoice.isEmpty()) return false;
    // A stored link shows the invoice as it stood when it was stored; one
    // added here shows it as it stands now.
    QDateTime asOf = MivoCommon::EmptyDate();
    if (!m_flexInvoice->TextMatrix(r, ColLink).isEmpty()) {
        const QDateTime stored =
            QDateTime::fromString(m_flexInvoice->TextMatrix(r, ColViewDate), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A text with a time does not match this form, so at most one of the two readings is
        // valid.
        const QDate day = QDate::fromString(m_flexInvoice->TextMatrix(r, ColViewDate), QStringLiteral("yyyy-MM-dd"));
        if (stored.isValid())
            asOf = stored;
        else if (day.isValid())
            asOf = QDateTime(day, QTime(23, 59, 59));
    }
    // The view date is shared beyond this card, so the old value is kept. The catch below lets no
    // exception pass, which means the restoring line is reached after a failure as well.
    const QDateTime kept = MivoDataBase::GetViewDate();
    bool shown = false;
    try {
        MivoDataBase::SetViewDate(asOf);
        if (QWidget *card = NewForm(QStringLiteral("frmInvoice"))) {
            card->setProperty("OutgoingInvoise", true);
            card->setProperty("ID", invoice);
            card->setProperty("Action", 4);
            shown = ShowMivoForm(card, this, false);
        }
    } catch (...) {
        MivoCommon::ReportCaught("ViewInvoice");
    }
    MivoDataBase::SetViewDate(kept);
    return shown;
}

void frmExport::AddChecks(RecordSave &save) const
{
    // The value is looked up under the column name given to Bind in the constructor, so the two
    // names must stay the same.
    save.AddCheck([](qint32, const RecordValues &values) {
        return values.Value(QStringLiteral("Number")).isEmpty() ? QStringList{QStringLiteral("EnterNumber")}
                                                                : QStringList();
    });
}

void frmExport::AddWrites(RecordSave &save) const
{
    save.AddWriter([this](qint32 action, const QString &id) {
        CardRowWrites writes{QStringLiteral("ExportInvoice"), {}, {}};
        // id is captured by reference, which holds because WriteCardRows runs before the enclosing
        // function returns.
        writes.added = [&id](const MivoCommon::GridCells &cells, int row) {
            InsertCardRow(QStringLiteral("ExportInvoice"), {QStringLiteral("ExportID"), QStringLiteral("InvoiceID")},
                          {id, cells.TextMatrix(row, ColInvoice)});
        };
        WriteCardRows(*m_flexInvoice, m_loadedRows, ColInvoice, ColLink, action, writes);
        // A failed write marks the action, whose commit then rolls it all back.
        return QString();
    });
}

// ---- frmExports ------------------------------------------------------------

frmExports::frmExports(QWidget *parent)
    : DatedList({.formName = QStringLiteral("frmExports"),
                 .gridColumns = 3,
                 .heightTwips = 6825,
                 .chooseKey = QStringLiteral("ChooseExport")},
                QStringLiteral("ExportsNumberText"), parent)
{
    AddSearchButtons();
    AddOpenButtons();
}

void frmExports::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("Exports"));
    m_grid->SetTag(QStringLiteral("List 0###0 Number 0###2 ExportDate"));
}

// The search fields are cleared before Load, because Query takes its conditions from them. Column
// 1 gets width 0 and stays hidden.
void frmExports::LoadForm()
{
    m_caption->setOKvisible(true);
    ClearSearch();
    ResetGrid({{0, 1500}, {1, 0}, {2, 4000}});
    SetFormLanguage();
    Load();
}

MivoForms::ListQuery frmExports::Query() const
{
    return ExportListQuery(m_dtpFromDate->date(), m_dtpToDate->date(), m_txtNumber->text());
}

// Dates and number are left empty so that the record is asked for by its key alone, whatever the
// search fields hold.
MivoForms::ListQuery frmExports::RecordQuery(const QString &key) const
{
    return ExportListQuery(QDate(), QDate(), QString(), key);
}

// OpenRecord gets a function that makes the card, not a finished card, so the card is created only
// if that function is called.
bool frmExports::OpenRow(int action)
{
    return OpenRecord(action, [] { return NewForm(QStringLiteral("frmExport")); });
}

} // namespace MivoOrders
