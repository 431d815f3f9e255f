/*
 * Shows one customer order as a card and, on saving, hands its header and rows to the record save.
 * The header goes through the bindings made in the constructor, while the rows live in the grid,
 * which Rows() reads back for both the checks and the writes. A new row arrives from the row
 * dialog through a hand-back function; a chosen customer arrives through the shared return array
 * when SecondryFormReturn runs. m_pending says whose answer is awaited, so it and the return array
 * have to be set up before an answer can come.
 */
#include "orders/frmOrder.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/RowChanges.h"
#include "core/Currency.h"
#include "core/DayTexts.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "database/FieldText.h"
#include "fillers/GridLoaders.h"
#include "orders/frmOrderRow.h"
#include "reference/CardChoosers.h"
#include "shell/Caption.h"
#include "shell/CardRows.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/RecordFormParts.h"
#include "shell/SaveNotice.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"
#include "ui/GridRoutines.h"
#include "ui/DateBox.h"
#include "ui/TextLimit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <stdexcept>

namespace MivoOrders {

using namespace MivoForms;

namespace {

// The columns of the order's rows.
enum {
    // The numbers are positions. TakeRow lays out its cells in this order and the grid's tag in
    // CardOpened names columns 0 and 6 to 9 by number, so a column moved here has to move there as
    // well.
    ColNumber = 0,
    ColMaterial = 1,
    ColKey = 2, // the stored row's key; "0" for a row added here
    ColType = 3,
    ColUnitType = 4,
    ColDelivery = 5, // yyyy-mm-dd
    ColName = 6,
    ColQuantity = 7,
    ColUnit = 8,
    ColDeliveryShown = 9,
    ColQuantityValue = 10, // the quantity in the canonical form the rows hand on
    Columns = 11
};

constexpr int DocumentTypes = 11; // the code list of an order's document types
constexpr int CustomerKind = 38;  // the customers' form-type code
// Differs from CustomerKind, so the customer stays untouched when the row dialog closes; the row
// itself has already come through the hand-back.
constexpr int RowDialogPending = 43;
const QString Three = QStringLiteral("   ");

// A canonical quantity as the person reads it.
QString Shown(const QString &quantity)
{
    // Text that does not read as a number is shown as it stands, so that a bad value stays
    // visible.
    Currency value;
    return MivoCommon::ProgramCurrency(quantity, value) ? MivoCommon::ShownAmount(value) : quantity;
}

void Grey(QLineEdit *box)
{
    // Read-only and not disabled: the text can still be selected and copied, and the window colour
    // tells the box from one that takes typing.
    box->setReadOnly(true);
    box->setStyleSheet(QStringLiteral("background-color: palette(window);"));
}

QLabel *Label(QWidget *pane, const char *name, const QString &text, const QString &tag)
{
    return CaptionLabel(pane, name, text, tag);
}

} // namespace

frmOrder::frmOrder(QWidget *parent) : RecordCard(QStringLiteral("frmOrder"), 8295, 6615, 7815, 5895, parent)
{
    SetSecondryFormType(OrderKind);
    setProperty("Tag", QStringLiteral("Order"));
    QWidget *pane = Pane();
    auto button = [pane](const char *name, const QString &text, const QString &tag) {
        QPushButton *b = TaggedButton(pane, name, text, tag);
        b->setMinimumWidth(TwipsToPixels(1575));
        return b;
    };

    m_txtNumber = TaggedTextBox(pane, "txtNumber", QStringLiteral("OrderNumberText"));
    Platform::LimitCharacters(m_txtNumber, 100);
    m_dtpOrderDate = new Platform::DateBox(pane);
    m_dtpOrderDate->setObjectName(QStringLiteral("dtpOrderDate"));
    m_dtpOrderDate->setCalendarPopup(true);
    m_cmdAddNewRow = button("cmdAddNewRow", tr("Add New"), QStringLiteral("AddNew"));
    // A header line: a box, a second caption with its field, a row button.
    auto line = [](QWidget *box, QLabel *label, QWidget *field, QPushButton *rowButton) {
        // The two fields share the spare width equally through their stretch of 1; the caption and
        // the button keep their own width.
        auto *fields = new QHBoxLayout;
        fields->addWidget(box, 1);
        fields->addWidget(label);
        fields->addWidget(field, 1);
        fields->addWidget(rowButton);
        return fields;
    };
    AddPaneRow(pane, Label(pane, "lblNumber", tr("Number"), QStringLiteral("Number")),
               line(m_txtNumber, Label(pane, "lblOrderDate", tr("Date"), QStringLiteral("StoreDate")), m_dtpOrderDate,
                    m_cmdAddNewRow));

    m_txtSpecialNumber = TaggedTextBox(pane, "txtSpecialNumber", QStringLiteral("OrderNumberText"));
    Platform::LimitCharacters(m_txtSpecialNumber, 100);
    m_cboDocumentType = new QComboBox(pane);
    m_cboDocumentType->setObjectName(QStringLiteral("cboDocumentType"));
    // Only the code list is named here; no items are added, which is why ClearCard asks for the
    // count before it selects one.
    MivoCommon::SetComboTypeTag(m_cboDocumentType, DocumentTypes);
    m_cmdDeleteRow = button("cmdDeleteRow", tr("Delete"), QStringLiteral("Delete"));
    AddPaneRow(pane, Label(pane, "lblSpecialNumber", tr("Special number"), QStringLiteral("SpecialNumber")),
               line(m_txtSpecialNumber, Label(pane, "lblDocumentType", tr("Type"), QStringLiteral("Type")),
                    m_cboDocumentType, m_cmdDeleteRow));

    m_txtCustomer = MivoReference::ChosenBox(pane, "txtCustomer");
    // This box's tag carries the key of the chosen customer, so it must not start with the name of
    // a text as the other boxes' tags do.
    m_txtCustomer->setProperty("Tag", QString());
    m_cmdChooseCustomer = MivoReference::ChooseButton(pane, "cmdChooseCustomer", QStringLiteral("OrderSupplierChoose"));
    AddPaneRow(pane, Label(pane, "lblCustomer", tr("Customer"), QStringLiteral("Customer")),
               MivoReference::ChosenField(m_txtCustomer, m_cmdChooseCustomer));

    m_txtStatus = TaggedTextBox(pane, "txtStatus", QString());
    Grey(m_txtStatus);
    AddPaneRow(pane, Label(pane, "lblStatus", tr("Status"), QStringLiteral("Status")), m_txtStatus);

    m_flexOrder = new Platform::FlexGrid(pane);
    m_flexOrder->setObjectName(QStringLiteral("flexOrder"));
    m_flexOrder->SetCols(Columns);
    // Row 0 is the heading. An order without rows therefore has a row count of 1, and every loop
    // over the order's rows starts at 1.
    m_flexOrder->SetRows(1);
    m_flexOrder->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    m_flexOrder->setMinimumHeight(TwipsToPixels(2500));
    AddPaneRow(pane, nullptr, m_flexOrder, 1);

    // The columns in the order they are written.
    FieldBinding date(QStringLiteral("OrderDate"), FieldBinding::Value);
    // The date is read when the function is called, not when the card is built. The pattern is
    // fixed, whatever the regional settings, and is the one FillCard parses.
    date.value = [this] { return m_dtpOrderDate->date().toString(QStringLiteral("yyyy-MM-dd")); };
    Bind(date);
    Bind({QStringLiteral("Number"), FieldBinding::Text, m_txtNumber});
    Bind({QStringLiteral("SpecialNumber"), FieldBinding::Text, m_txtSpecialNumber});
    FieldBinding type(QStringLiteral("DocumentType"), FieldBinding::Value);
    type.value = [this] { return QString::number(MivoCommon::GetComboID(m_cboDocumentType, -1)); };
    Bind(type);
    FieldBinding status(QStringLiteral("Status"), FieldBinding::Value);
    // The status written is 1 whatever the box shows; the box only displays it. ClearCard shows
    // the same code on a new card.
    status.value = [] { return QStringLiteral("1"); };
    Bind(status);
    FieldBinding customer(QStringLiteral("CustomerID"), FieldBinding::Link, m_txtCustomer);
    customer.linkTable = QStringLiteral("Customer");
    customer.chooser = m_cmdChooseCustomer;
    Bind(customer);

    connect(m_cmdAddNewRow, &QPushButton::clicked, this, [this] { AddRow(); });
    connect(m_cmdDeleteRow, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(m_flexOrder, &Platform::FlexGrid::DblClick, this, [this] { ShowRow(); });
    connect(m_cmdChooseCustomer, &QPushButton::clicked, this, [this] { ChooseCustomer(); });
}

void frmOrder::CardOpened()
{
    m_flexOrder->SetRows(1);
    // A width of 0 hides the column but keeps its cells, and Rows() still reads material, type,
    // unit type, delivery date and quantity from them.
    for (const int hidden : {ColMaterial, ColKey, ColType, ColUnitType, ColDelivery, ColQuantityValue})
        m_flexOrder->SetColWidth(hidden, 0);
    m_flexOrder->SetColWidth(ColName, 3030);
    m_flexOrder->SetColWidth(ColDeliveryShown, 1500);
    // The figure after each ### is a column of the enum above: 0###6 stands before Name, which is
    // ColName, and 0###9 before DeliveryDate, which is ColDeliveryShown.
    m_flexOrder->SetTag(QStringLiteral("List 0###0 Number 0###6 Name 0###7 Quantity 0###8 Units 0###9 DeliveryDate"));
}

void frmOrder::ClearCard()
{
    m_flexOrder->SetRows(1);
    // The day comes from the database server, so a workstation with a wrong clock still proposes
    // the right date.
    m_dtpOrderDate->setDate(MivoDataBase::GetServerDate(true).date());
    if (m_cboDocumentType->count() > 0) m_cboDocumentType->setCurrentIndex(0);
    // The code goes into the tag and its caption into the text, the same split FillCard makes.
    m_txtStatus->setProperty("Tag", QStringLiteral("1"));
    m_txtStatus->setText(MivoDataBase::GetConstantCaption(QStringLiteral("StatusType"), 1));
}

void frmOrder::FillCard(Db::Recordset &record)
{
    // Only the three fields bound by Value are filled here, since their bindings name no box. The
    // two numbers and the customer are bound to their boxes.
    const QString date = MivoDataBase::GetFieldValue(record.field(QStringLiteral("OrderDate")), QString());
    // The first ten characters are the date, so a time behind it is dropped: "2024-03-05 00:00:00"
    // is read as "2024-03-05". An empty or unreadable date leaves the box as it was.
    const QDate day = QDate::fromString(date.left(10), QStringLiteral("yyyy-MM-dd"));
    if (day.isValid()) m_dtpOrderDate->setDate(day);
    // A code no item has leaves the first document type.
    MivoCommon::SelectComboByID(
        m_cboDocumentType,
        MivoDataBase::GetFieldValue(record.field(QStringLiteral("DocumentType")), QStringLiteral("0")).toInt(), false,
        QString());
    const QString status = MivoDataBase::GetFieldValue(record.field(QStringLiteral("Status")), QStringLiteral("0"));
    m_txtStatus->setProperty("Tag", status);
    m_txtStatus->setText(MivoDataBase::GetConstantCaption(QStringLiteral("StatusType"), status.toInt()));
}

void frmOrder::LockCard(bool locked)
{
    // The grid is left out, so a double click still opens a row while the card is locked. The
    // boxes bound by Text and Link are left out too, as their bindings carry the widgets.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_dtpOrderDate, m_cboDocumentType, m_cmdAddNewRow, m_cmdDeleteRow})
        w->setEnabled(!locked);
}

void frmOrder::CardSetUp()
{
    // Stored rows are read for viewing only, and before the snapshot below, which is taken from
    // the grid.
    if (m_action == 4) LoadRows();
    m_loadedRows = MivoCommon::TextArray();
    // The snapshot holds the row keys as they stand before anyone edits the grid; AddWrites hands
    // it on to be compared with the grid at saving. A viewed order writes nothing and keeps it
    // empty.
    if (m_action >= 1 && m_action <= 3)
        MivoCommon::GetFlexColumns(m_loadedRows, FlexCells(*m_flexOrder), ColKey, ColKey, 0);
}

bool frmOrder::LoadRows()
{
    try {
        // Having nothing to load is no failure: without a key, or without a statement for it, the
        // grid is left as it is and the result is true.
        if (m_id.isEmpty()) return true;
        QStringList tables;
        const QString sql = OrderRowsSQL(m_id, tables);
        if (sql.isEmpty()) return true;
        // Rows of an earlier load go first, so that only the heading stands above the new ones.
        m_flexOrder->SetRows(1);
        // A negative result means failure and is thrown, so that it is reported in the same place
        // as an exception from the database. Zero passes as success.
        if (MivoDataBase::LoadDBFlex(*m_flexOrder, MivoDataBase::MainIndex, tables, sql, MivoCommon::EmptyDate(), true,
                                     false, MivoDataBase::ViewAtDate, -1, QString())
            < 0)
            throw std::runtime_error("The order's rows could not be read");
        // The quantity cell as loaded shows the stored value; the rows hand on
        // its canonical text.
        for (int r = 1; r < m_flexOrder->Rows(); ++r) {
            Currency quantity;
            // Both cells come from one parsed value: the shown text for the person, the plain text
            // for Rows(). The regional form thus never has to be parsed again. A cell that does
            // not read as a number is left alone.
            if (MivoCommon::NumericCurrency(m_flexOrder->TextMatrix(r, ColQuantity).trimmed(), quantity)) {
                m_flexOrder->SetTextMatrix(r, ColQuantity, MivoCommon::ShownAmount(quantity));
                m_flexOrder->SetTextMatrix(r, ColQuantityValue, quantity.toString());
            }
        }
        // The visible unit and date columns are derived from the hidden code and date columns, so
        // this has to follow the load. TakeRow writes both kinds of cell itself.
        MivoDataBase::SetFlexColumnConstants(*m_flexOrder, QStringLiteral("Unit"), ColUnitType, ColUnit, true);
        MivoCommon::FormatFlexDateColumn(*m_flexOrder, ColDelivery, ColDeliveryShown, true, 0);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

std::vector<OrderRowEntry> frmOrder::Rows() const
{
    std::vector<OrderRowEntry> rows;
    // Grid row r becomes entry r - 1, as the heading is skipped: grid row 3 is entry 2. ShowRow
    // and AddWrites count on this, so no row may be left out here.
    for (int r = 1; r < m_flexOrder->Rows(); ++r) {
        OrderRowEntry row;
        row.materialNumber = m_flexOrder->TextMatrix(r, ColNumber);
        row.materialId = m_flexOrder->TextMatrix(r, ColMaterial);
        row.materialType = m_flexOrder->TextMatrix(r, ColType);
        row.unitType = m_flexOrder->TextMatrix(r, ColUnitType);
        // An empty or unreadable cell gives an invalid date, which the row dialog's ShowRow checks
        // for.
        row.deliveryDate =
            QDate::fromString(m_flexOrder->TextMatrix(r, ColDelivery).left(10), QStringLiteral("yyyy-MM-dd"));
        row.materialName = m_flexOrder->TextMatrix(r, ColName);
        // Taken from the hidden column, not from the shown one, whose text is formatted for
        // reading.
        row.quantity = m_flexOrder->TextMatrix(r, ColQuantityValue);
        row.unitName = m_flexOrder->TextMatrix(r, ColUnit);
        rows.push_back(row);
    }
    return rows;
}

void frmOrder::TakeRow(const OrderRowEntry &row)
{
    // The old count is the index of the new last row: with only the heading the count is 1, and
    // the first row goes to 1.
    const int r = m_flexOrder->Rows();
    m_flexOrder->SetRows(r + 1);
    // One cell for each column, in the order of the enum. The third, ColKey, is "0", which marks
    // the row as not stored yet.
    const QString cells[Columns] = {row.materialNumber,  row.materialId,
                                    QStringLiteral("0"), row.materialType,
                                    row.unitType,        row.deliveryDate.toString(QStringLiteral("yyyy-MM-dd")),
                                    row.materialName,    Shown(row.quantity),
                                    row.unitName,        MivoCommon::ShortDateText(row.deliveryDate),
                                    row.quantity};
    for (int c = 0; c < Columns; ++c) m_flexOrder->SetTextMatrix(r, c, cells[c]);
    // The new row becomes the current one, so Delete or a double click acts on it next.
    m_flexOrder->SetRow(r);
}

void frmOrder::AddRow()
{
    auto *dialog = qobject_cast<frmOrderRow *>(NewForm(QStringLiteral("frmOrderRow")));
    if (!dialog) return;
    MivoCommon::ClearReturnArray();
    dialog->setProperty("Action", 1);
    // The function calls into this card, so the card has to live as long as the dialog can hand a
    // row back.
    dialog->SetHandBack([this](const OrderRowEntry &row) { TakeRow(row); });
    if (ShowMivoForm(dialog, this, false)) m_pending = RowDialogPending;
}

void frmOrder::ShowRow()
{
    const int r = m_flexOrder->Row();
    // Row 0 is the heading and no order row; an index past the end is turned away too, which keeps
    // at() below from throwing.
    if (r < 1 || r >= m_flexOrder->Rows()) return;
    auto *dialog = qobject_cast<frmOrderRow *>(NewForm(QStringLiteral("frmOrderRow")));
    if (!dialog) return;
    MivoCommon::ClearReturnArray();
    dialog->setProperty("Action", 4);
    dialog->SetRow(Rows().at(static_cast<std::size_t>(r - 1)));
    // Only shown: nothing comes back.
    dialog->SetHandBack([](const OrderRowEntry &) {});
    // With nothing pending, SecondryFormReturn ignores whatever the return array holds when the
    // dialog closes.
    m_pending = 0;
    ShowMivoForm(dialog, this, false);
}

void frmOrder::DeleteRow()
{
    const int r = m_flexOrder->Row();
    if (r < 1 || r >= m_flexOrder->Rows()) return;
    // Only the grid changes, not the database. The rows below move up, and since the save passes
    // on grid positions, deleting row 2 of 3 leaves rows 1 and 2.
    MivoCommon::DeleteFlexRow(*m_flexOrder, r);
}

void frmOrder::ChooseCustomer()
{
    // Emptied first, so that a chooser closed without a choice does not leave an earlier answer to
    // be taken for this one.
    MivoCommon::ClearReturnArray();
    m_pending = MivoReference::OpenKindChooser(this, CustomerKind);
}

bool frmOrder::SecondryFormReturn()
{
    const qint32 pending = m_pending;
    // Cleared before the answer is used, so one answer is taken once, even if reading it throws.
    m_pending = 0;
    try {
        if (pending == CustomerKind) {
            const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
            // An empty array means that nothing was chosen, and the customer already on the card
            // stays.
            if (r.UBound(1) >= 1 && r.UBound(2) >= 1) {
                // A column the chooser did not fill reads as empty text instead of going out of
                // range.
                auto at = [&r](int c) { return r.UBound(1) >= c ? r(c, 1) : QString(); };
                m_txtCustomer->setProperty("Tag", at(1));
                m_txtCustomer->setText(at(2) + Three + at(4));
            }
        }
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

void frmOrder::CardSaved()
{
    if (m_action != 1 && m_action != 2) return;
    // The heading is not counted: a grid of 4 rows is told as 3.
    TellSaved(QStringLiteral("CustomerOrderSaved"), {m_txtNumber->text(), QString::number(m_flexOrder->Rows() - 1)});
}

void frmOrder::AddChecks(RecordSave &save) const
{
    // The rows are copied into the check, which outlives this call; it judges the grid as it was
    // when the checks were added.
    const std::vector<OrderRowEntry> rows = Rows();
    save.AddCheck([rows](qint32, const RecordValues &values) {
        // The refusals are gathered, not stopped at the first, so the person sees all of them at
        // once.
        QStringList keys;
        // A number of blanks is a number; only an empty box is refused.
        if (values.Value(QStringLiteral("Number")).isEmpty()) keys << QStringLiteral("EnterNumber");
        // The lists find an order through its customer.
        const QString customer = values.Value(QStringLiteral("CustomerID"));
        if (customer.isEmpty() || customer == QStringLiteral("0")) keys << QStringLiteral("ChooseCustomer");
        for (const OrderRowEntry &row : rows) {
            const QString refusal = OrderQuantityRefusal(row.quantity);
            // The same refusal is told once, however many rows share it.
            if (!refusal.isEmpty() && !keys.contains(refusal)) keys << refusal;
        }
        return keys;
    });
}

void frmOrder::AddWrites(RecordSave &save) const
{
    // Works on the card itself when the save calls it, so the card has to stay alive until the
    // save is done.
    save.AddWriter([this](qint32 action, const QString &id) {
        const std::vector<OrderRowEntry> rows = Rows();
        CardRowWrites writes{QStringLiteral("CustomerOrderRow"), {}, {}};
        // References suffice here, because WriteCardRows uses these functions before the writer
        // returns and the rows and the key go out of scope.
        writes.added = [&rows, &id](const MivoCommon::GridCells &, int row) {
            // The row number counts from 1 below the heading, hence the step back by one for the
            // entry; the number itself is passed on as the row's position.
            WriteOrderRow(id, rows.at(static_cast<std::size_t>(row - 1)), row);
        };
        // An order's stored rows are never changed.
        writes.kept = [](const MivoCommon::GridCells &, int) {};
        WriteCardRows(*m_flexOrder, m_loadedRows, ColKey, ColKey, action, writes);
        // A failed write marks the action, whose commit then rolls it all back.
        return QString();
    });
}

} // namespace MivoOrders
