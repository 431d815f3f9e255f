/*
 * Edits one row of an invoice: the person picks a kind and a material, sets quantity and price,
 * and GetRow reads the result back as one value. The value lives partly in m_row and m_lots and
 * partly in the boxes and grids, so ShowRow spreads it out and GetRow joins it again. Choosers
 * answer through the shared ReturnArray, and m_marker tells SecondryFormReturn whose answer it is.
 * The direction, m_outgoing, decides whether the row carries bill entries or order allocations
 * with lots, so it must be set before ShowRow. CalculateRow derives the price and total from the
 * boxes.
 */
#include "invoices/frmInvoiceRow.h"

#include "ui/ComboRoutines.h"
#include "common/ErrorLog.h"
#include "common/Enumerations.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/MaterialType.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "database/FieldText.h"
#include "database/Schema.h"
#include "fillers/GridLoaders.h"
#include "ui/AmountBox.h"
#include "ui/FlexGrid.h"
#include "invoices/InvoiceData.h"
#include "invoices/StockLotsChooser.h"
#include "platform/MessagePresenter.h"
#include "shell/ColumnChecks.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"
#include "shell/records/RecordSave.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace MivoInvoices {

using namespace MivoForms;

namespace {
// Values of m_marker while a chooser's answer is awaited; 0 stands for none. SecondryFormReturn
// picks the reader of the answer by them.
enum { MarkerMaterial = 30, MarkerLots = 31 };
// Columns of m_flexOrders, which must agree with the numbers in that grid's tag: the rest bounds
// what a row can be given, the quantity is what it was given.
enum { OrderRestColumn = 12, OrderQuantityColumn = 13 };

// The finished-product chooser belongs to the customer orders; a program
// built without them offers no lots to take.
bool HasProductChooser() { return MivoForms::IsFormRegistered(QStringLiteral("frmStockProductsOut")); }

// The text stays empty here; SetCurrencyTypeText fills the three labels made with this.
QLabel *CurrencyLabel(const char *name)
{
    auto *label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(TwipsToPixels(900));
    return label;
}

QLineEdit *Box(QWidget *body, const char *name, bool readOnly)
{
    QLineEdit *box = TaggedTextBox(body, name, QString());
    box->setMinimumWidth(TwipsToPixels(2055));
    box->setReadOnly(readOnly);
    return box;
}

// A box of an amount: typed (its text read once by the box) or shown.
Platform::AmountBox *AmountBox(QWidget *body, const char *name, bool readOnly)
{
    // The namespace is needed: inside this function the plain name AmountBox means the function
    // itself.
    auto *box = new Platform::AmountBox(body);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("Tag", QString());
    box->setMinimumWidth(TwipsToPixels(2055));
    box->setReadOnly(readOnly);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QPushButton *Chooser(QWidget *body, const char *name)
{
    QPushButton *button = TaggedButton(body, name, QStringLiteral("=>"), QString());
    button->setFixedWidth(TwipsToPixels(495));
    return button;
}

// A frame under the rows: its grid, and beside it the parts of its right
// column; or, for a grid whose columns need the whole width, the parts in a
// row under it.
QGroupBox *GridFrame(QWidget *body, const char *name, const QString &title, const QString &tag,
                     Platform::FlexGrid *grid, const QList<QWidget *> &parts, bool partsUnder = false)
{
    auto *frame = new QGroupBox(title, body);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setProperty("Tag", tag);
    // The two layouts are different classes, so one side is cast to their common base to give the
    // conditional a single type. Made with the frame as parent, the layout is also installed on
    // it.
    QBoxLayout *layout = partsUnder ? static_cast<QBoxLayout *>(new QVBoxLayout(frame)) : new QHBoxLayout(frame);
    grid->setParent(frame);
    grid->setMinimumHeight(TwipsToPixels(1440));
    layout->addWidget(grid, 1);
    // Runs across the outer layout: a column of parts beside the grid, or a row of parts under it.
    // It has no parent until addLayout hands it to the outer one.
    QBoxLayout *column = partsUnder ? static_cast<QBoxLayout *>(new QHBoxLayout) : new QVBoxLayout;
    for (QWidget *w : parts) {
        w->setParent(frame);
        // Parts beside the grid share one width so that they line up; in a row under it each keeps
        // its own.
        if (!partsUnder) w->setFixedWidth(TwipsToPixels(1215));
        column->addWidget(w);
    }
    column->addStretch(1);
    layout->addLayout(column);
    return frame;
}

// The single row made here is the caption row 0. Data starts at row 1, so Rows() > 1 means that
// the grid holds data, and SetRows(1) empties it.
Platform::FlexGrid *Grid(const char *name, int cols, const QString &tag)
{
    auto *grid = new Platform::FlexGrid;
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetCols(cols);
    grid->SetRows(1);
    grid->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    grid->SetTag(tag);
    return grid;
}

// False for a text that is no number as well as for 0 or less, so the amount is to be used only
// after a true result.
bool PositiveAmount(const QString &text, Currency &amount)
{
    return MivoCommon::NumericCurrency(text, amount) && amount > Currency();
}

// A canonical amount as the person reads it in a box or cell.
QString Shown(const QString &canonical)
{
    // A text that cannot be read as an amount is shown unchanged, so nothing the row holds is lost
    // from view.
    Currency value;
    return MivoCommon::ProgramCurrency(canonical, value) ? MivoCommon::ShownAmount(value) : canonical;
}

// A shown cell's amount in the canonical form again (the text as it is
// when it is no number).
QString Kept(const QString &shown)
{
    Currency value;
    return MivoCommon::NumericCurrency(shown.trimmed(), value) ? value.toString() : shown;
}

// The field whose box a refusal of the row's checks names.
QString FieldOf(const QString &key)
{
    // The names returned are the object names given in the constructor; renaming a box there
    // breaks the link. A key not listed here falls to the quantity box.
    if (key == QLatin1String("EnterName")) return QStringLiteral("cmdChooseMaterial");
    if (key == QLatin1String("EnterDigitPricePerUnit") || key == QLatin1String("PricePerUnitTooLarge"))
        return QStringLiteral("txtUnitPrice");
    return QStringLiteral("txtQuantity");
}

// A typed box's refusal as it is left: an empty box is told at OK.
RowMessages BoxRefusal(const Platform::AmountBox *box)
{
    // An empty key means that the box has nothing to refuse, and the empty list lets it be left.
    const QString key = box->refusal();
    if (key.isEmpty()) return {};
    return {{key, {}, box->objectName()}};
}
} // namespace

// Gathers the refusals of a row instead of stopping at the first. An outgoing row with quantity 5
// and allocations of 3 and 4 adds up to 7 and gets WrongQuantity; allocations of 3 and 2 pass,
// since equal is allowed.
RowMessages CheckInvoiceRow(const InvoiceRowValue &value, bool outgoing)
{
    // The invoice's save makes the same checks of the row again.
    RowMessages messages;
    for (const QString &key : CheckInvoiceRowData(value.row)) messages << RowMessage{key, {}, FieldOf(key)};
    const bool numeric = value.row.quantity.has_value();
    const Currency quantity = value.row.quantity.value_or(Currency());
    if (outgoing) {
        // The allocations to order rows may not exceed the row's quantity.
        Currency allocated;
        // An allocation that is unreadable, 0 or negative adds nothing, so a negative one cannot
        // make room for another.
        for (const OrderAllocation &a : value.allocations) {
            Currency q;
            if (MivoCommon::ProgramCurrency(a.quantity, q) && q > Currency()) allocated += q;
        }
        // An outgoing row without a quantity is refused here even when it has no allocations. The
        // message names no box, as the mismatch may lie in the quantity or in any of the order
        // rows.
        if (!numeric || quantity < allocated) messages << RowMessage{QStringLiteral("WrongQuantity"), {}, QString()};
    }
    return messages;
}

// Builds the boxes from top to bottom, then the two grid frames, and connects the signals last,
// because the handlers reach for boxes and grids all over the form and need them to exist.
frmInvoiceRow::frmInvoiceRow(QWidget *parent)
    : RowEditorOf("frmInvoiceRow", QString(), QStringLiteral("InvoiceItem"), 9900, 6600, parent)
{
    QWidget *body = Body();
    m_cboType = new QComboBox(body);
    m_cboType->setObjectName(QStringLiteral("cboType"));
    m_cboType->setMinimumWidth(TwipsToPixels(3015));
    MivoCommon::SetComboTypeTag(m_cboType, 1);
    AddRow(RowLabel("lblType", tr("Material type"), QStringLiteral("ArticleTypeText")), {Line({m_cboType})});
    m_txtName = Box(body, "txtName", true);
    m_cmdChooseMaterial = Chooser(body, "cmdChooseMaterial");
    AddRow(RowLabel("lblName", tr("Material"), QStringLiteral("InvoiceMaterial")), {m_txtName, m_cmdChooseMaterial});
    m_txtUnits = Box(body, "txtUnits", true);
    AddRow(RowLabel("lblUnits", tr("Unit"), QStringLiteral("Units")), {Line({m_txtUnits})});
    m_txtQuantity = AmountBox(body, "txtQuantity", false);
    m_txtQuantity->setRefusals(QStringLiteral("EnterDigitQuantity"), QStringLiteral("QuantityTooLarge"),
                               [](Currency q) { return QuantityRefusalOf(q); });
    m_cmdSelectQuantity = Chooser(body, "cmdSelectQuantity");
    AddRow(RowLabel("lblQuantity", tr("Quantity"), QStringLiteral("Quantity")),
           {Line({m_txtQuantity, m_cmdSelectQuantity})});
    m_txtUnitPrice = AmountBox(body, "txtUnitPrice", false);
    m_txtUnitPrice->setRefusals(QStringLiteral("EnterDigitPricePerUnit"), QStringLiteral("PricePerUnitTooLarge"));
    m_lblUnitPriceCurrency = CurrencyLabel("lblUnitPriceCurrency");
    AddRow(RowLabel("lblUnitPrice", tr("Price per unit"), QStringLiteral("PricePerUnit")),
           {Line({m_txtUnitPrice, m_lblUnitPriceCurrency})});
    m_txtPrice = AmountBox(body, "txtPrice", true);
    m_lblPriceCurrency = CurrencyLabel("lblPriceCurrency");
    AddRow(RowLabel("lblPrice", tr("Price"), QStringLiteral("Price")), {Line({m_txtPrice, m_lblPriceCurrency})});
    m_txtTax = AmountBox(body, "txtTax", true);
    auto *percent = new QLabel(QStringLiteral("%"));
    percent->setObjectName(QStringLiteral("lblPercent"));
    AddRow(RowLabel("lblTax", tr("Tax"), QStringLiteral("Tax")), {Line({m_txtTax, percent})});
    m_txtTotalPrice = AmountBox(body, "txtTotalPrice", true);
    m_lblTotalPriceCurrency = CurrencyLabel("lblTotalPriceCurrency");
    AddRow(RowLabel("lblTotalPrice", tr("Total price"), QStringLiteral("TotalPrice")),
           {Line({m_txtTotalPrice, m_lblTotalPriceCurrency})});

    // Columns are number, bill id, stored id, row key, name and quantity. ShowRow writes and
    // GetRow reads them in this order, and CalculateRow sums column 5, so a change of columns
    // touches all three.
    m_flexBOM = Grid("flexBOM", 6, QStringLiteral("List 0###0 Number 0###4 Name 0###5 Quantity"));
    m_cmdAddNewBOM = TaggedButton(body, "cmdAddNewBOM", tr("Add New"), QStringLiteral("AddNew"));
    m_cmdDeleteBOM = TaggedButton(body, "cmdDeleteBOM", tr("Delete"), QStringLiteral("Delete"));
    m_fraBOM = GridFrame(body, "fraBOM", tr("Bill of Materials"), QStringLiteral("BillOfMaterial"), m_flexBOM,
                         {m_cmdAddNewBOM, m_cmdDeleteBOM});
    AddBelow(m_fraBOM);
    // Column 1 holds the order id by which allocations are matched. Columns 4 and 5 hold the unit
    // and document type as numbers, from which LoadOrders fills the texts in 8 and 7.
    m_flexOrders = Grid("flexOrders", 14,
                        QStringLiteral("List 0###0 Number 0###6 SpecialNumber 0###7 DocumentTypeText 0###8 Units "
                                       "0###9 DeliveryDate 0###10 OrderDate 0###11 TotalQuantity 0###12 "
                                       "RestQuantity 0###13 Quantity"));
    // The quantity given to the selected order row: typed (Enter), or what
    // the row's quantity still has to give (Allocate or a double click).
    auto *orderQuantity = new QLabel(tr("Quantity for the order row"), body);
    orderQuantity->setObjectName(QStringLiteral("lblOrderQuantity"));
    orderQuantity->setProperty("Tag", QStringLiteral("InvoiceOrderQuantity"));
    m_txtOrderQuantity = TaggedTextBox(body, "txtOrderQuantity", QStringLiteral("InvoiceOrderQuantityText"));
    m_txtOrderQuantity->setAlignment(Qt::AlignRight);
    m_cmdAllocate = TaggedButton(body, "cmdAllocate", tr("Allocate"), QStringLiteral("InvoiceAllocate"));
    m_fraOrders = GridFrame(body, "fraOrders", tr("Orders"), QStringLiteral("InvoiceOrders"), m_flexOrders,
                            {orderQuantity, m_txtOrderQuantity, m_cmdAllocate}, true);
    AddBelow(m_fraOrders);
    // Width 0 hides the id columns from the person while their cells stay readable for GetRow.
    for (int c : {1, 2, 3}) m_flexBOM->SetColWidth(c, 0);
    for (int c = 1; c <= 5; ++c) m_flexOrders->SetColWidth(c, 0);
    // Wide enough for their captions.
    const std::pair<int, int> widths[] = {{0, 900}, {6, 1600}, {7, 1600}, {8, 900}};
    for (const auto &[column, width] : widths) m_flexOrders->SetColWidth(column, width);

    // A material belongs to the table of its kind, so another kind drops the material together
    // with what was filled in for it. Code that sets the kind without wanting this blocks the
    // combo's signals.
    connect(m_cboType, &QComboBox::currentIndexChanged, this, [this] { ClearFields(); });
    connect(m_cmdChooseMaterial, &QPushButton::clicked, this, [this] { ChooseMaterial(); });
    connect(m_cmdSelectQuantity, &QPushButton::clicked, this, [this] { OpenProductChooser(); });
    // The quantity and the price per unit are read as typed when left, and at
    // OK or Enter when typed and not left: refused with the box's own
    // message (the focus and the text's selection stay in the box), else
    // they compute the row.
    KeepNumberBox(
        m_txtQuantity, NumberBox::Decimal, [this] { return BoxRefusal(m_txtQuantity); },
        AlwaysTaken([this] { CalculateRow(); }));
    KeepNumberBox(
        m_txtUnitPrice, NumberBox::Decimal, [this] { return BoxRefusal(m_txtUnitPrice); },
        AlwaysTaken([this] { CalculateRow(); }));
    connect(m_flexBOM, &Platform::FlexGrid::SelChange, this, [this] { MivoCommon::SelectFlexRow(*m_flexBOM, 4); });
    connect(m_flexOrders, &Platform::FlexGrid::SelChange, this, [this] { OrderRowSelected(); });
    // The order quantity is refused when left, at Enter and at OK alike; an
    // accepted one goes to the selected order row.
    KeepNumberBox(
        m_txtOrderQuantity, NumberBox::Decimal, [this] { return OrderQuantityRefusal(); },
        AlwaysTaken([this] { StoreOrderQuantity(); }));
    connect(m_txtOrderQuantity, &QLineEdit::returnPressed, this, [this] {
        // Enter gives the quantity to the order row and moves to the next
        // one; a refused quantity is told as the box is left (right after).
        if (!OrderQuantityRefusal().isEmpty() || !Allocate() || m_flexOrders->Rows() < 2) return;
        // Wraps from the last order row to the first data row: with 4 grid rows, row 2 leads to 3,
        // and row 3 leads back to 1, passing over the caption row 0.
        const int next = m_flexOrders->Row() + 1 < m_flexOrders->Rows() ? m_flexOrders->Row() + 1 : 1;
        m_flexOrders->SetRow(next);
        m_flexOrders->SetRowSel(next);
        // Puts the new row's quantity in the box and selects it, so that the next number can be
        // typed at once.
        OrderRowSelected();
    });
    connect(m_cmdAllocate, &QPushButton::clicked, this, [this] { Allocate(); });
    connect(m_flexOrders, &Platform::FlexGrid::DblClick, this, [this] {
        if (m_txtOrderQuantity->isReadOnly() || m_flexOrders->Row() < 1) return;
        // Selecting the row may have put its present quantity in the box. Emptying it makes
        // Allocate work out what is left instead of storing that old number again.
        m_txtOrderQuantity->clear();
        Allocate();
    });
}

void frmInvoiceRow::PrepareRow()
{
    // The row's price from its boxes as they are, however they were filled.
    CalculateRow();
}

void frmInvoiceRow::SetUpRow()
{
    // Forgets a chooser opened for an earlier row, so that its late answer is not taken into this
    // one.
    m_marker = 0;
    {
        // Setting the default kind would run ClearFields through the combo's signal; it is called
        // once below instead, which also covers the case where the index does not change.
        const QSignalBlocker quiet(m_cboType);
        // The default kind: a product for an outgoing row, else the first.
        if (m_outgoing && m_cboType->count() > 7)
            MivoCommon::SelectComboByID(m_cboType, 8, false, QString());
        else if (!m_outgoing && m_cboType->count() > 0)
            m_cboType->setCurrentIndex(0);
    }
    ClearFields();
    // Action 1 opens the row for typing and 4 only shows it, without an OK. Other actions leave
    // the locks as they are.
    if (m_action == 1) LockControls(false);
    if (m_action == 4) LockControls(true);
    CaptionBar()->setOKvisible(m_action != 4);
}

// Sets what can be seen and typed from both the direction and the lock, so it must run again when
// either changes.
void frmInvoiceRow::LockControls(bool locked)
{
    m_txtUnitPrice->setReadOnly(locked);
    // An outgoing row keeps the product kind chosen for it, so its combo stays disabled even when
    // the row is open for typing.
    m_cboType->setEnabled(!m_outgoing && !locked);
    m_fraBOM->setVisible(!m_outgoing);
    m_fraOrders->setVisible(m_outgoing);
    // The quantity of an outgoing row is not typed: TakeChosenLots sets it from the lots chosen.
    m_txtQuantity->setReadOnly(m_outgoing || locked);
    m_cmdSelectQuantity->setVisible(m_outgoing);
    bool chosen = false;
    // Only the success flag matters here: an id that reads as a whole number means that a material
    // has been chosen.
    m_row.materialId.toLongLong(&chosen);
    // Viewing opens the chooser on the lots kept with the row and so needs no check of the
    // material. Otherwise a material must come first, and TakeMaterial enables the button once
    // there is one.
    m_cmdSelectQuantity->setEnabled(HasProductChooser() && (m_action == 4 || chosen));
    m_cmdChooseMaterial->setEnabled(!locked);
    m_cmdAddNewBOM->setEnabled(false);
    m_cmdDeleteBOM->setEnabled(false);
    m_txtOrderQuantity->setReadOnly(locked);
    m_cmdAllocate->setEnabled(!locked);
}

// Drops the material and what depends on it. The tax and the currency texts stay, since SetTax and
// SetCurrencyTypeText bring them from outside and no choice of material changes them.
void frmInvoiceRow::ClearFields()
{
    for (QLineEdit *box : std::initializer_list<QLineEdit *>{m_txtQuantity, m_txtUnitPrice, m_txtPrice, m_txtTotalPrice,
                                                             m_txtUnits, m_txtName})
        box->clear();
    m_row = InvoiceRowData();
    m_flexBOM->SetRows(1);
    m_flexOrders->SetRows(1);
}

void frmInvoiceRow::SetOutgoingInvoise(bool outgoing)
{
    // Stored before loading, so that any set-up run by the loading already sees the new direction.
    m_outgoing = outgoing;
    EnsureLoaded();
    {
        // Without the block, moving to the product kind would run ClearFields and wipe the row.
        const QSignalBlocker quiet(m_cboType);
        if (m_outgoing) MivoCommon::SelectComboByID(m_cboType, 8, false, QString());
    }
    LockControls(m_action == 4);
}

void frmInvoiceRow::SetTax(Currency tax)
{
    EnsureLoaded();
    m_tax = tax;
    m_txtTax->setValue(tax);
    CalculateRow();
}

void frmInvoiceRow::SetCustomerID(const QString &id)
{
    bool numeric = false;
    id.toLongLong(&numeric);
    // LoadOrders puts this id into its query, so a text that is no whole number, the empty one
    // included, becomes 0.
    m_customerId = numeric ? id : QStringLiteral("0");
}

void frmInvoiceRow::SetCurrencyTypeText(const QString &text)
{
    EnsureLoaded();
    m_currencyText = text;
    for (QLabel *label : {m_lblUnitPriceCurrency, m_lblPriceCurrency, m_lblTotalPriceCurrency}) label->setText(text);
}

qint32 frmInvoiceRow::MaterialType() const { return MivoCommon::GetComboValue(m_cboType).toInt(); }
// Gives 0 for a box without a value, so it cannot tell "none" from 0. Code that needs the
// difference reads the box itself, as UnallocatedFor does.
Currency frmInvoiceRow::Quantity() const { return m_txtQuantity->value().value_or(Currency()); }

void frmInvoiceRow::ShowRow(const InvoiceRowValue &value)
{
    bool numeric = false;
    const int type = value.row.materialType.toInt(&numeric);
    // A kind chosen clears the row, so it comes first.
    if (numeric) MivoCommon::SelectComboByID(m_cboType, type, false, QString());
    // Keeps the parts that have no box of their own, such as the material's id and unit type, for
    // GetRow to give back.
    m_row = value.row;
    m_txtName->setText(value.row.materialNumber + QStringLiteral("   ") + value.row.materialName);
    m_txtQuantity->setValue(value.row.quantity);
    m_txtUnitPrice->setValue(value.row.pricePerUnit);
    m_txtUnits->setText(value.row.unitName);
    for (const BillOfMaterialEntry &e : value.billOfMaterials) {
        m_flexBOM->AddItem(QString());
        // The index of the row just added: with only the caption row before, Rows() is now 2 and
        // the entry goes to row 1.
        const int row = m_flexBOM->Rows() - 1;
        const QString cells[] = {e.number, e.billOfMaterialId, e.storedId, e.rowKey, e.name, Shown(e.quantity)};
        for (int c = 0; c < 6; ++c) m_flexBOM->SetTextMatrix(row, c, cells[c]);
    }
    if (m_outgoing) {
        // The order rows must be in the grid before the allocations can be put beside them by
        // order id.
        LoadOrders();
        for (int r = 1; r < m_flexOrders->Rows(); ++r)
            for (const OrderAllocation &a : value.allocations)
                if (a.orderInvoiceId == m_flexOrders->TextMatrix(r, 1))
                    m_flexOrders->SetTextMatrix(r, OrderQuantityColumn, Shown(a.quantity));
    }
    m_lots = value.lots;
    // Price and total are worked out anew from the boxes; the price that came with the value is
    // not used.
    CalculateRow();
}

// Starts from m_row for the parts without a box and lays the present contents of the boxes over
// it. An incoming row returns with its bill entries, an outgoing one with allocations and lots.
InvoiceRowValue frmInvoiceRow::GetRow() const
{
    InvoiceRowValue value;
    value.row = m_row;
    // The allocations below carry this same key, which ties them to their row.
    value.row.key = QString::number(m_greatNumber);
    value.row.materialType = MivoCommon::GetComboValue(m_cboType);
    value.row.unitName = m_txtUnits->text();
    // The boxes' values, each read once as it was typed.
    value.row.quantity = m_txtQuantity->value();
    value.row.pricePerUnit = m_txtUnitPrice->value();
    // Worked out from the two values just read and not from the price box, so it fits them even if
    // the box was not yet refreshed.
    value.price = RowPrice(value.row.quantity, value.row.pricePerUnit);
    if (!m_outgoing) {
        for (int r = 1; r < m_flexBOM->Rows(); ++r) {
            const auto cell = [this, r](int c) { return m_flexBOM->TextMatrix(r, c); };
            value.billOfMaterials.push_back({cell(0), cell(1), cell(2), cell(3), cell(4), Kept(cell(5))});
        }
        return value;
    }
    // Order rows whose cell is empty, unreadable or 0 give no allocation. This is how a typed 0
    // takes an allocation back.
    for (int r = 1; r < m_flexOrders->Rows(); ++r) {
        Currency q;
        const QString text = m_flexOrders->TextMatrix(r, OrderQuantityColumn);
        if (MivoCommon::NumericCurrency(text, q) && q != Currency())
            value.allocations.push_back({m_flexOrders->TextMatrix(r, 1), value.row.key, q.toString()});
    }
    value.lots = m_lots;
    return value;
}

RowMessages frmInvoiceRow::CheckRow(const InvoiceRowValue &value) const { return CheckInvoiceRow(value, m_outgoing); }

// Flattens the row into two lists. The first has 10 fixed cells, then 6 for each bill entry or 3
// for each allocation: two bill entries make 22 cells, three allocations 19. Nothing marks where
// the groups begin, so a reader must know the direction and these sizes. The second has 10 cells
// for each lot and is returned even when empty.
QList<QStringList> frmInvoiceRow::ReturnCells(const InvoiceRowValue &value) const
{
    const InvoiceRowData &r = value.row;
    // The amounts in the canonical form ("" for none).
    const auto written = [](std::optional<Currency> v) { return v ? v->toString() : QString(); };
    QStringList row = {r.materialId,
                       r.materialNumber,
                       r.key,
                       r.materialType,
                       r.unitType,
                       r.materialName,
                       r.unitName,
                       written(r.quantity),
                       written(r.pricePerUnit),
                       value.price ? FormatAmount(*value.price) : QString()};
    for (const BillOfMaterialEntry &e : value.billOfMaterials)
        row << e.number << e.billOfMaterialId << e.storedId << e.rowKey << e.name << e.quantity;
    for (const OrderAllocation &a : value.allocations) row << a.orderInvoiceId << a.rowKey << a.quantity;
    QStringList lots;
    for (const ChosenLot &l : value.lots)
        lots << l.rowKey << l.productNumber << l.productId << l.lotId << l.productName << l.lotNumber << l.barCode
             << l.totalQuantity << l.restQuantity << l.amount;
    return {row, lots};
}

// Refreshes the price and total from the quantity and price per unit. With bill entries in the
// grid the quantity is their sum and replaces what the box held: entries of 2 and 3.5 give 5.5.
// Returns false when a bill quantity cannot be read or something throws.
bool frmInvoiceRow::CalculateRow()
{
    try {
        if (m_flexBOM->Rows() > 1) {
            Currency sum;
            for (int r = 1; r < m_flexBOM->Rows(); ++r) {
                Currency q;
                // Leaves before any box is written, so the quantity, price and total stay as they
                // were.
                if (!MivoCommon::NumericCurrency(m_flexBOM->TextMatrix(r, 5).trimmed(), q)) return false;
                sum += q;
            }
            m_txtQuantity->setValue(sum);
        }
        // The values are passed on as optionals, so a missing quantity or price reaches RowPrice
        // as missing and not as 0.
        const std::optional<Currency> price = RowPrice(m_txtQuantity->value(), m_txtUnitPrice->value());
        m_txtPrice->setMoney(price);
        m_txtTotalPrice->setMoney(TotalWithTax(price, m_tax));
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("CalculateRow", false);
    }
}

QString frmInvoiceRow::MaterialTable() const { return MivoCommon::MaterialTypeOf(MaterialType()).materialTable; }

void frmInvoiceRow::ChooseMaterial()
{
    // The array is shared between forms. Emptied first, it cannot hand an older answer to
    // SecondryFormReturn if the person chooses nothing.
    MivoCommon::ReturnArray().Erase();
    if (OpenMaterialChooser(this, MaterialType(), true) != 0) m_marker = MarkerMaterial;
}

void frmInvoiceRow::TakeMaterial(const MivoCommon::TextArray &answer)
{
    // Must come first: it replaces m_row and would wipe the new material if called later.
    ClearFields();
    // The answer is read as column, then row, both from 1: id, number, unit type and name stand in
    // columns 1 to 4.
    m_row.materialId = answer.value(1, 1);
    m_row.materialNumber = answer.value(2, 1);
    m_row.materialName = answer.value(4, 1);
    m_txtName->setText(m_row.materialNumber + QStringLiteral("   ") + m_row.materialName);
    bool unit = false;
    const int unitType = answer.value(3, 1).toInt(&unit);
    // Without a unit number the material's id, number and name are taken, but unit, price and
    // orders stay cleared.
    if (!unit) return;
    m_row.unitType = answer.value(3, 1);
    m_txtUnits->setText(MivoDataBase::GetConstantCaption(QStringLiteral("Unit"), unitType));
    QString price;
    const QString table = MaterialTable();
    // The table's name goes into the query as text, so it is used only when the schema declares
    // it. A kind without a table skips the query and leaves the price text empty.
    if (!table.isEmpty() && MivoDataBase::FindTableDecl(table)) {
        Db::Recordset rs;
        if (MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {table},
                                       QStringLiteral("SELECT Price FROM ") + table
                                           + QStringLiteral(" WHERE ObjectID = ")
                                           + MivoDataBase::IDToSQL(m_row.materialId),
                                       MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs)
            && rs.isOpen() && !rs.eof())
            price = MivoDataBase::GetFieldValue(rs.field(0), QString());
    }
    // When no price is found the box gets 0 and not an empty text, so it does hold a number.
    m_txtUnitPrice->setValue(price.isEmpty() ? Currency() : MivoCommon::ProgramAmount(price));
    if (m_outgoing) {
        m_cmdSelectQuantity->setEnabled(HasProductChooser());
        LoadOrders();
    }
}

bool frmInvoiceRow::SecondryFormReturn()
{
    // Taken and reset before the answer is read, so a second return, or one after an exception,
    // finds nothing awaited.
    const int marker = m_marker;
    m_marker = 0;
    try {
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        const bool rows = answer.UBound(1) > 0 && answer.UBound(2) > 0;
        // An empty answer leaves the present material and its fields untouched.
        if (marker == MarkerMaterial && rows) TakeMaterial(answer);
        // Runs for an empty answer too: no lots chosen means a quantity of 0. When the row is only
        // viewed the answer is ignored, so the kept lots stay.
        if (marker == MarkerLots && m_action != 4) TakeChosenLots(answer);
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

bool frmInvoiceRow::LoadOrders()
{
    const QString material = MaterialID();
    // Without a customer or a material there is nothing to look up. That counts as success, and
    // the grid is left as it is.
    if (m_customerId.isEmpty() || material.isEmpty()) return true;
    m_flexOrders->SetRows(1);
    const qint32 loaded = MivoDataBase::LoadDBFlex(
        *m_flexOrders, MivoDataBase::MainIndex,
        {QStringLiteral("OrderInvoice"), QStringLiteral("CustomerOrder"), QStringLiteral("CustomerOrderRow")},
        OrderRowsSQL(m_customerId, material, m_action == 4, m_id), MivoCommon::EmptyDate(), true, true,
        MivoDataBase::ViewAtDate, 0, QString());
    // Unit and document type are numbers of their constant groups.
    MivoDataBase::SetFlexColumnConstants(*m_flexOrders, QStringLiteral("Unit"), 4, 8, true);
    MivoDataBase::SetFlexColumnConstants(*m_flexOrders, QStringLiteral("DocumentType"), 5, 7, true);
    // Finding no orders is no failure; only a negative result is.
    return loaded >= 0;
}

void frmInvoiceRow::OrderRowSelected()
{
    MivoCommon::SelectFlexRow(*m_flexOrders, 4);
    const int row = m_flexOrders->Row();
    // Row 0 holds the captions and takes no quantity.
    if (row < 1) return;
    Currency q;
    const QString text = m_flexOrders->TextMatrix(row, OrderQuantityColumn);
    // A row that was given nothing yet leaves the box empty, and the empty box is what makes
    // Allocate propose the remainder.
    m_txtOrderQuantity->setText(PositiveAmount(text, q) ? text : QString());
    m_txtOrderQuantity->setFocus();
    m_txtOrderQuantity->selectAll();
}

// With a quantity of 10 and other order rows given 3 and 2, 5 is left; if this order row has a
// rest of 4, the answer is 4. What this row was already given is not subtracted, since the new
// number replaces it. Empty when nothing is left or the quantity is missing.
QString frmInvoiceRow::UnallocatedFor(int orderRow) const
{
    // What the row's quantity has not given to the other order rows, at most
    // the order row's rest.
    const std::optional<Currency> quantity = m_txtQuantity->value();
    if (!quantity) return QString();
    Currency left = *quantity;
    for (int r = 1; r < m_flexOrders->Rows(); ++r) {
        Currency given;
        if (r != orderRow && PositiveAmount(m_flexOrders->TextMatrix(r, OrderQuantityColumn), given)) left -= given;
    }
    // A rest that cannot be read sets no limit, and the unallocated amount stands.
    Currency rest;
    if (MivoCommon::NumericCurrency(m_flexOrders->TextMatrix(orderRow, OrderRestColumn), rest) && rest < left)
        left = rest;
    return left > Currency() ? MivoCommon::ShownAmount(left) : QString();
}

// Looks at the chosen order row alone. With a row quantity of 5, two order rows given 4 each can
// both pass here; their sum of 8 is refused later by CheckInvoiceRow.
RowMessages frmInvoiceRow::OrderQuantityRefusal() const
{
    const int row = m_flexOrders->Row();
    const QString text = m_txtOrderQuantity->text().trimmed();
    if (text.isEmpty()) return {};
    // A number, not below 0 (0 takes the allocation back) and not above the
    // rest of the order row chosen (with none chosen it goes nowhere).
    Currency limit;
    // The row's range is tested first, so the caption row is never read for a limit.
    const bool bounded = row >= 1 && row < m_flexOrders->Rows()
                         && MivoCommon::NumericCurrency(m_flexOrders->TextMatrix(row, OrderRestColumn), limit);
    using MivoCommon::ValueCondition;
    const ValueCondition condition = bounded ? ValueCondition::AmountBetween(Currency(), limit, QString())
                                             : ValueCondition::AmountAtLeast(Currency(), QString());
    return ConditionRefusal(condition, text, QStringLiteral("txtOrderQuantity"));
}

// Writes the typed quantity into the chosen order row and returns true only when it did. An empty
// box changes nothing; taking an allocation back needs a typed 0.
bool frmInvoiceRow::StoreOrderQuantity()
{
    const int row = m_flexOrders->Row();
    const QString text = m_txtOrderQuantity->text().trimmed();
    if (text.isEmpty() || m_txtOrderQuantity->isReadOnly() || row < 1 || row >= m_flexOrders->Rows()) return false;
    // The check is made here too, because Allocate reaches this point without the box being left.
    if (!ShowRowMessages(this, OrderQuantityRefusal())) {
        m_txtOrderQuantity->selectAll();
        return false;
    }
    Currency given;
    MivoCommon::NumericCurrency(text, given);
    m_flexOrders->SetTextMatrix(row, OrderQuantityColumn, MivoCommon::ShownAmount(given));
    // The text now stands in the grid, so the box no longer counts as changed by typing.
    m_txtOrderQuantity->setModified(false);
    return true;
}

// A typed quantity goes to the order row as it is; an empty box is first filled with what
// UnallocatedFor finds. False when there is nothing left to give, with the grid unchanged.
bool frmInvoiceRow::Allocate()
{
    const int row = m_flexOrders->Row();
    if (m_txtOrderQuantity->isReadOnly() || row < 1 || row >= m_flexOrders->Rows()) return false;
    if (m_txtOrderQuantity->text().trimmed().isEmpty()) {
        const QString left = UnallocatedFor(row);
        if (left.isEmpty()) return false;
        m_txtOrderQuantity->setText(left);
    }
    return StoreOrderQuantity();
}

void frmInvoiceRow::OpenProductChooser()
{
    MivoCommon::ReturnArray().Erase();
    if (m_action != 4) m_lots.clear();
    // The finished-product chooser belongs to the customer orders.
    QWidget *chooser = NewForm(QStringLiteral("frmStockProductsOut"));
    if (!chooser) return;
    if (!MaterialID().isEmpty()) chooser->setProperty("ID", MaterialID());
    // The chooser is known here only as a QWidget, so its values are handed over as properties by
    // name, and before it is shown.
    chooser->setProperty("Action", m_action);
    chooser->setProperty("MaterialType", MaterialType());
    chooser->setProperty("MaterialID", MaterialID());
    chooser->setProperty("MaterialName", m_txtName->text());
    chooser->setProperty("GreatNumber", m_greatNumber);
    if (m_action == 4) {
        // The kept lots in the chooser's columns (no serial number kept).
        QList<QStringList> kept;
        for (const ChosenLot &lot : m_lots)
            kept << QStringList{lot.rowKey, lot.productNumber, lot.productId,    lot.lotId,
                                QString(),  lot.productName,   lot.lotNumber,    lot.barCode,
                                QString(),  lot.totalQuantity, lot.restQuantity, lot.amount};
        // The form came by name from the registry, so the cast finds out whether it can take lots;
        // if not, it opens without them.
        if (auto *lots = dynamic_cast<StockLotsChooser *>(chooser)) lots->LoadStockProducts(kept);
    }
    // Set only when the chooser was shown, so that no answer is awaited from one that never
    // opened.
    if (ShowMivoForm(chooser, this, false)) m_marker = MarkerLots;
}

// Replaces the kept lots by the chosen ones and makes their sum the row's quantity. An empty
// answer leaves no lots and a quantity of 0.
void frmInvoiceRow::TakeChosenLots(const MivoCommon::TextArray &chosen)
{
    Currency total;
    m_lots.clear();
    if (chosen.UBound(1) > 0) {
        // The chooser's columns of the lot's values.
        for (int e = 1; e <= chosen.UBound(2); ++e) {
            const auto v = [&chosen, e](int c) { return chosen.value(c, e); };
            // Columns 5 and 9 are left out; they are the ones OpenProductChooser fills with empty
            // texts. The rest must follow the order of the fields of ChosenLot.
            m_lots.push_back({v(1), v(2), v(3), v(4), v(6), v(7), v(8), v(10), v(11), v(12)});
            Currency amount;
            // A lot whose amount cannot be read is still kept but adds nothing to the sum.
            if (MivoCommon::ProgramCurrency(v(12), amount)) total += amount;
        }
    }
    // The row's quantity is kept without a sign: amounts of -2 and -3 add up to -5 and are shown
    // as 5.
    m_txtQuantity->setValue(total < Currency() ? -total : total);
    // The quantity was set by code and not typed, so the price and total are refreshed here.
    CalculateRow();
}

} // namespace MivoInvoices
