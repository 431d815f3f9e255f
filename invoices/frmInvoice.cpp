/*
 * Records a new purchase or outgoing invoice, views a stored one or cancels it; m_outgoing picks
 * the side and m_action the mode (1 new, 3 cancel, 4 view). Material rows live in two places that
 * must stay in step: the grid shows them, while m_rows holds the values used for sums and saving,
 * with grid row r at m_rows[r - 1]. Bill of material entries, allocations and lots hang on a row
 * by its key. Once a party is chosen, frmInvoiceRow hands each new row to TakeRow, and OnOK checks
 * and saves what Data gathers.
 */
#include "invoices/frmInvoice.h"

#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "database/FieldText.h"
#include "database/Properties.h"
#include "database/Schema.h"
#include "fillers/RowArrays.h"
#include "invoices/frmInvoiceRow.h"
#include "ui/AmountBox.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"
#include "shell/SaveNotice.h"
#include "shell/records/RecordSave.h"
#include "ui/DateBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace MivoInvoices {

using namespace MivoForms;

namespace {
enum { MarkerParty = 56 };
// The quantity and price per unit are shown as the person reads them; the
// form computes with the rows' values it keeps beside the grid.
enum {
    // Loops run over ranges of these columns, and the cell arrays in LoadRecordset and TakeRow
    // follow the same order, so a new column must be fitted into all of them. Columns is the count
    // given to the grid.
    ColNumber,
    ColMaterialID,
    ColKey,
    ColType,
    ColUnitType,
    ColName,
    ColUnit,
    ColQuantity,
    ColUnitPrice,
    ColPrice,
    Columns
};

// The number and name of a material from its own table, when it has one.
std::pair<QString, QString> MaterialNumberName(const QString &type, const QString &id)
{
    const QString table = MivoCommon::MaterialTypeOf(type.toInt()).materialTable;
    // The table name is joined into the SQL, so it must be one that FindTableDecl knows. A type
    // without such a table gives an empty pair, and a loaded row then shows no number or name.
    if (table.isEmpty() || !MivoDataBase::FindTableDecl(table)) return {};
    Db::Recordset rs;
    if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {table},
                                    QStringLiteral("SELECT Number, Name FROM ") + table
                                        + QStringLiteral(" WHERE ObjectID = ") + MivoDataBase::IDToSQL(id),
                                    MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs)
        || !rs.isOpen() || rs.eof())
        return {};
    return {MivoDataBase::GetFieldValue(rs.field(0), QString()), MivoDataBase::GetFieldValue(rs.field(1), QString())};
}

QLabel *Caption(QWidget *pane, const char *name, const QString &text, const QString &tag)
{
    auto *label = new QLabel(text, pane);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("Tag", tag);
    return label;
}

// A box at least as wide as the width given in twips.
QLineEdit *Box(QWidget *pane, const char *name, const QString &tag, int widthTwips)
{
    QLineEdit *box = TaggedTextBox(pane, name, tag);
    box->setMinimumWidth(TwipsToPixels(widthTwips));
    return box;
}

// A box of an amount at least as wide as the width given in twips.
Platform::AmountBox *AmountBox(QWidget *pane, const char *name, int widthTwips)
{
    auto *box = new Platform::AmountBox(pane);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("Tag", QString());
    box->setMinimumWidth(TwipsToPixels(widthTwips));
    box->setAlignment(Qt::AlignRight);
    return box;
}
} // namespace

frmInvoice::frmInvoice(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmInvoice"));
    resize(TwipsToPixels(11400), TwipsToPixels(7800));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 10800, 7100);

    // Head fields in two columns, the rows grid with its buttons at the
    // right, the totals under the grid's right half, Cancel at the left.
    enum { LabelColumn, BoxColumn, Label2Column, Box2Column, UnitColumn, ButtonColumn };
    QGridLayout *grid = PaneRows(pane);
    grid->setRowStretch(0, 0);
    grid->addWidget(Caption(pane, "lblNumber", tr("Number"), QStringLiteral("Number")), 0, LabelColumn);
    m_txtNumber = Box(pane, "txtNumber", QStringLiteral("InvoiceNumberText"), 2895);
    grid->addWidget(m_txtNumber, 0, BoxColumn);
    grid->addWidget(Caption(pane, "lblInvoiceDate", tr("Invoice date"), QStringLiteral("InvoiceDate")), 0,
                    Label2Column);
    m_dtpInvoiceDate = new Platform::DateBox(pane);
    m_dtpInvoiceDate->setObjectName(QStringLiteral("dtpInvoiceDate"));
    m_dtpInvoiceDate->setCalendarPopup(true);
    m_dtpInvoiceDate->setMinimumWidth(TwipsToPixels(1815));
    grid->addWidget(m_dtpInvoiceDate, 0, Box2Column);
    grid->addWidget(Caption(pane, "lblDocumentType", tr("Document"), QStringLiteral("DocumentTypeText")), 1,
                    LabelColumn);
    m_cboDocumentType = new QComboBox(pane);
    m_cboDocumentType->setObjectName(QStringLiteral("cboDocumentType"));
    grid->addWidget(m_cboDocumentType, 1, BoxColumn);
    grid->addWidget(Caption(pane, "lblCurrency", tr("Currency"), QStringLiteral("InvoiceCurrency")), 1, Label2Column);
    m_cboCurrency = new QComboBox(pane);
    m_cboCurrency->setObjectName(QStringLiteral("cboCurrency"));
    grid->addWidget(m_cboCurrency, 1, Box2Column);
    m_lblSupplier = Caption(pane, "lblSupplier", tr("Supplier"), QStringLiteral("InvoiceSupplier"));
    grid->addWidget(m_lblSupplier, 2, LabelColumn);
    m_txtSupplier = Box(pane, "txtSupplier", QStringLiteral("InvoiceSupplierText"), 6015);
    m_txtSupplier->setReadOnly(true);
    grid->addWidget(m_txtSupplier, 2, BoxColumn, 1, 3);
    m_cmdChooseSupplier =
        TaggedButton(pane, "cmdChooseSupplier", QStringLiteral("=>"), QStringLiteral("InvoiceSupplierChoose"));
    grid->addWidget(m_cmdChooseSupplier, 2, UnitColumn);

    m_flexInvoice = new Platform::FlexGrid(pane);
    m_flexInvoice->setObjectName(QStringLiteral("flexInvoice"));
    m_flexInvoice->SetCols(Columns);
    m_flexInvoice->SetRows(1);
    m_flexInvoice->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    // Spans ButtonColumn columns, that is 0 to 4, so the grid ends just before the buttons in
    // column 5.
    grid->addWidget(m_flexInvoice, 3, LabelColumn, 1, ButtonColumn);
    grid->setRowStretch(3, 1);
    auto *rowButtons = new QVBoxLayout;
    m_cmdAddNewRow = TaggedButton(pane, "cmdAddNewRow", tr("Add New"), QStringLiteral("AddNew"));
    rowButtons->addWidget(m_cmdAddNewRow);
    m_cmdDeleteRow = TaggedButton(pane, "cmdDeleteRow", tr("Delete"), QStringLiteral("Delete"));
    rowButtons->addWidget(m_cmdDeleteRow);
    rowButtons->addStretch(1);
    grid->addLayout(rowButtons, 3, ButtonColumn);

    grid->addWidget(Caption(pane, "lblPrice", tr("Price"), QStringLiteral("Price")), 4, Label2Column);
    m_txtPrice = AmountBox(pane, "txtPrice", 1815);
    grid->addWidget(m_txtPrice, 4, Box2Column);
    m_lblPriceCurrency = Caption(pane, "lblPriceCurrency", QString(), QString());
    grid->addWidget(m_lblPriceCurrency, 4, UnitColumn);
    grid->addWidget(Caption(pane, "lblTax", tr("Tax"), QStringLiteral("Tax")), 5, Label2Column);
    m_txtTax = AmountBox(pane, "txtTax", 1815);
    m_txtTax->setRefusals(QStringLiteral("EnterDigitTax"), QStringLiteral("EnterDigitTax"),
                          [](Currency tax) { return IsValidTax(tax) ? QString() : QStringLiteral("EnterDigitTax"); });
    grid->addWidget(m_txtTax, 5, Box2Column);
    grid->addWidget(Caption(pane, "lblPercent", QStringLiteral("%"), QString()), 5, UnitColumn);
    grid->addWidget(Caption(pane, "lblTotalPrice", tr("Total price"), QStringLiteral("TotalPrice")), 6, Label2Column);
    m_txtTotalPrice = AmountBox(pane, "txtTotalPrice", 1815);
    grid->addWidget(m_txtTotalPrice, 6, Box2Column);
    m_lblTotalPriceCurrency = Caption(pane, "lblTotalPriceCurrency", QString(), QString());
    grid->addWidget(m_lblTotalPriceCurrency, 6, UnitColumn);
    m_txtPrice->setReadOnly(true);
    m_txtTotalPrice->setReadOnly(true);
    m_cmdCancel = TaggedButton(pane, "cmdCancel", tr("Cancel invoice"), QStringLiteral("InvoiceCancel"));
    grid->addWidget(m_cmdCancel, 6, LabelColumn, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(BoxColumn, 1);
    grid->setColumnStretch(Box2Column, 1);

    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
    connect(m_cmdAddNewRow, &QPushButton::clicked, this, [this] { AddRow(); });
    connect(m_cmdDeleteRow, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(m_flexInvoice, &Platform::FlexGrid::DblClick, this, [this] { ViewRow(); });
    connect(m_flexInvoice, &Platform::FlexGrid::SelChange, this,
            [this] { MivoCommon::SelectFlexRow(*m_flexInvoice, 10); });
    connect(m_cmdChooseSupplier, &QPushButton::clicked, this, [this] { ChooseParty(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { CancelInvoice(); });
    // The total depends on the tax, so a tax the box accepts leads to a new calculation;
    // TaxRefusal supplies the message for one it does not.
    KeepNumberBox(
        m_txtTax, NumberBox::Decimal, [this] { return TaxRefusal(); }, AlwaysTaken([this] { CalculateAll(); }));
    connect(m_cboCurrency, &QComboBox::currentIndexChanged, this, [this] {
        m_lblPriceCurrency->setText(m_cboCurrency->currentText());
        m_lblTotalPriceCurrency->setText(m_cboCurrency->currentText());
    });
}

// The order counts: InitForm sets the tags that SetFormLanguage then works from, and the currency
// list must be filled before InitAction, because LoadRecordset selects the invoice's currency in
// it. The lists kept beside the grid are emptied together with it.
void frmInvoice::LoadForm()
{
    m_marker = 0;
    m_flexInvoice->SetRows(1);
    for (int c = ColMaterialID; c <= ColUnitType; ++c) m_flexInvoice->SetColWidth(c, 0);
    m_flexInvoice->SetColWidth(ColName, 2490);
    const std::pair<int, int> widths[] = {
        {ColNumber, 1200}, {ColUnit, 900}, {ColQuantity, 1100}, {ColUnitPrice, 1300}, {ColPrice, 1200}};
    for (const auto &[column, width] : widths) m_flexInvoice->SetColWidth(column, width);
    m_billOfMaterials.clear();
    m_allocations.clear();
    m_lots.clear();
    m_rows.clear();
    InitForm();
    MivoCommon::LoadCurrencyCombo(m_cboCurrency);
    SetFormLanguage();
    InitAction();
}

// Sets the tags that differ between a purchase and an outgoing invoice. The tag of m_txtSupplier
// has two uses: here it is a text key such as InvoiceCustomerText, and once a party is chosen it
// holds that party's ID.
void frmInvoice::InitForm()
{
    m_caption->setCaption(QStringLiteral("Invoice"));
    MivoCommon::SetComboTypeTag(m_cboDocumentType, 10);
    m_flexInvoice->SetTag(QStringLiteral(
        "InvoiceList 0###0 Number 0###5 Name 0###6 Units 0###7 Quantity 0###8 PricePerUnit 0###9 Price"));
    const QString party = m_outgoing ? QStringLiteral("InvoiceCustomer") : QStringLiteral("InvoiceSupplier");
    m_lblSupplier->setProperty("Tag", party);
    m_txtSupplier->setProperty("Tag", party + QStringLiteral("Text"));
    m_cmdChooseSupplier->setProperty("Tag", party + QStringLiteral("Choose"));
}

bool frmInvoice::SetFormLanguage() { return TranslateChildForm(this, m_caption, false); }

// Starts from the server's date, an empty number and status 0, then sets up the mode. There is no
// case 2: a stored invoice is viewed or cancelled here, not edited.
void frmInvoice::InitAction()
{
    m_dtpInvoiceDate->setDate(MivoDataBase::GetServerDate(true).date());
    m_txtNumber->clear();
    if (m_cboDocumentType->count() > 0) m_cboDocumentType->setCurrentIndex(0);
    m_status = 0;
    switch (m_action) {
    case 1: {
        LockForm(false);
        // The stored setting as this user reads it: an earlier version kept it
        // as the typing desktop showed it.
        const QString tax = MivoDataBase::GetPropertyValue(QStringLiteral("Tax"));
        Currency taxValue;
        // A setting that does not convert to an amount is shown as its raw text instead of being
        // dropped.
        if (MivoCommon::StoredCurrency(tax, taxValue))
            m_txtTax->setValue(taxValue);
        else
            m_txtTax->setText(tax);
        m_caption->setOKvisible(true);
        m_cmdCancel->setVisible(false);
        break;
    }
    case 3:
    case 4:
        // Loading comes first because LockForm reads m_status to decide on Cancel. If LoadInvoice
        // fails, m_status stays 0 and the button stays disabled.
        LoadRecordset();
        LockForm(true);
        m_caption->setOKvisible(false);
        m_cmdCancel->setVisible(m_action == 3);
        break;
    default: break;
    }
}

// A party counts as chosen when the tag is a whole number: 15 passes, while the text key
// InvoiceSupplierText or an empty tag does not.
bool frmInvoice::PartyChosen() const
{
    bool numeric = false;
    m_txtSupplier->property("Tag").toString().toLongLong(&numeric);
    return numeric;
}

// Rows can be added only with the fields unlocked and a party chosen, so a new invoice starts with
// both row buttons disabled until SecondryFormReturn enables them. Cancel works the other way: it
// needs the locked form and status 1.
void frmInvoice::LockForm(bool locked)
{
    m_txtNumber->setReadOnly(locked);
    m_txtTax->setReadOnly(locked);
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_dtpInvoiceDate, m_cboDocumentType, m_cboCurrency, m_cmdChooseSupplier})
        w->setEnabled(!locked);
    const bool rows = !locked && m_action != 4 && PartyChosen();
    m_cmdAddNewRow->setEnabled(rows);
    m_cmdDeleteRow->setEnabled(rows);
    m_cmdCancel->setEnabled(m_status == 1 && locked);
}

// Fills the boxes, the grid and the lists beside it from one LoadInvoice call. An empty m_id
// counts as success; failures are reported and give false, which InitAction ignores, locking the
// form in any case.
bool frmInvoice::LoadRecordset()
{
    if (m_id.isEmpty()) return true;
    try {
        InvoiceData data;
        if (!LoadInvoice(m_outgoing, m_id, data)) {
            MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("0"),
                                    QStringLiteral("The invoice could not be read."), QString(), false);
            return false;
        }
        m_dtpInvoiceDate->setDate(data.invoiceDate);
        m_txtNumber->setText(data.number);
        MivoCommon::SelectComboByID(m_cboCurrency, data.currencyType.toInt(), false, QString());
        m_txtTax->setValue(data.tax);
        m_status = data.status;
        MivoCommon::SelectComboByID(m_cboDocumentType, data.documentType.toInt(), false, QString());
        MivoDataBase::SetDBTextBoxNameID(
            m_txtSupplier, m_outgoing ? QStringLiteral("Customer") : QStringLiteral("Supplier"), data.partyId,
            MivoCommon::EmptyDate(), QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("   "), false);
        m_flexInvoice->SetRows(1);
        // m_rows is set as a whole and the grid gets its rows in the same order, which keeps grid
        // row r and m_rows[r - 1] together.
        m_rows = data.rows;
        for (const InvoiceRowData &row : data.rows) {
            const auto [number, name] = MaterialNumberName(row.materialType, row.materialId);
            m_flexInvoice->AddItem(QString());
            const int r = m_flexInvoice->Rows() - 1;
            // Cells in the order of the enum, from ColNumber to ColName; the price column is
            // filled by CalculateAll below.
            const QString cells[] = {number, row.materialId, row.key, row.materialType, row.unitType, name};
            for (int c = ColNumber; c <= ColName; ++c) m_flexInvoice->SetTextMatrix(r, c, cells[c]);
            SetAmounts(r, row);
            m_flexInvoice->SetTextMatrix(
                r, ColUnit, MivoDataBase::GetConstantCaption(QStringLiteral("Unit"), row.unitType.toInt()));
        }
        m_billOfMaterials = data.billOfMaterials;
        m_allocations = data.allocations;
        m_lots = data.lots;
        CalculateAll();
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("1"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

// Gathers what CheckInvoice and SaveInvoice are given. The party is left empty unless PartyChosen,
// so the text key in the tag is not passed on as an ID. The namespace before CalculateAll is
// needed: without it the name would mean the member function, which takes no argument.
InvoiceData frmInvoice::Data() const
{
    InvoiceData data;
    data.outgoing = m_outgoing;
    data.invoiceDate = m_dtpInvoiceDate->date();
    data.number = m_txtNumber->text();
    data.currencyType = MivoCommon::GetComboValue(m_cboCurrency);
    data.partyId = PartyChosen() ? m_txtSupplier->property("Tag").toString() : QString();
    data.tax = Tax();
    data.documentType = MivoCommon::GetComboValue(m_cboDocumentType);
    data.rows = m_rows;
    data.billOfMaterials = m_billOfMaterials;
    data.allocations = m_allocations;
    data.lots = m_lots;
    // The price and the total as the boxes show them.
    MivoInvoices::CalculateAll(data);
    return data;
}

// Recomputes the price cells and both totals from m_rows, not from the shown text, so the way
// amounts are displayed does not affect the sums. The second loop bound keeps the index inside
// m_rows should the grid have more rows.
bool frmInvoice::CalculateAll()
{
    try {
        std::vector<std::optional<Currency>> prices;
        for (int r = 1; r < m_flexInvoice->Rows() && r <= static_cast<int>(m_rows.size()); ++r) {
            const InvoiceRowData &row = m_rows[static_cast<size_t>(r - 1)];
            const std::optional<Currency> price = RowPrice(row.quantity, row.pricePerUnit);
            // A row for which RowPrice gives no value adds nothing to the sum, and its price cell
            // is left as it was.
            if (!price) continue;
            m_flexInvoice->SetTextMatrix(r, ColPrice, MivoCommon::ShownMoney(*price));
            prices.push_back(price);
        }
        const std::optional<Currency> sum = PriceSum(prices);
        m_txtPrice->setMoney(sum);
        m_txtTotalPrice->setMoney(TotalWithTax(sum, Tax()));
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("CalculateAll", false);
    }
}

// Writes display text only; the values to compute with stay in m_rows. A missing amount gives an
// empty cell, not a 0.
void frmInvoice::SetAmounts(int r, const InvoiceRowData &row)
{
    const auto shown = [](std::optional<Currency> v) { return v ? MivoCommon::ShownAmount(*v) : QString(); };
    m_flexInvoice->SetTextMatrix(r, ColQuantity, shown(row.quantity));
    m_flexInvoice->SetTextMatrix(r, ColUnitPrice, shown(row.pricePerUnit));
}

// An invalid tax is treated like a missing one, so callers have one case to test. AddRow and
// ViewRow then leave the editor's Tax property unset.
std::optional<Currency> frmInvoice::Tax() const
{
    const std::optional<Currency> tax = m_txtTax->value();
    return IsValidTax(tax) ? tax : std::nullopt;
}

// An empty result means that the tax is accepted; otherwise the message carries the box's object
// name, which tells which field it concerns.
MivoForms::RowMessages frmInvoice::TaxRefusal() const
{
    const QString key = m_txtTax->refusal();
    if (key.isEmpty()) return {};
    return {{key, {}, m_txtTax->objectName()}};
}

// Gives the next row key: keys 1, 2 and 5 give 6, and an empty grid gives 1. Keys that are not
// numbers are passed over. After the row with the highest key is deleted, that key can be given
// out again, so DeleteRow has to clear the entries tied to it.
int frmInvoice::GetGreatNumber() const
{
    int great = 0;
    for (int r = 1; r < m_flexInvoice->Rows(); ++r) {
        bool numeric = false;
        const int key = m_flexInvoice->TextMatrix(r, ColKey).toInt(&numeric);
        if (numeric && key > great) great = key;
    }
    return great + 1;
}

// Opens the row editor with the invoice's currency, party and tax. The grid changes only when the
// editor calls back with a row; the callback holds this form's pointer, so it must not run after
// the form is gone.
void frmInvoice::AddRow()
{
    auto *editor = qobject_cast<frmInvoiceRow *>(NewForm(QStringLiteral("frmInvoiceRow")));
    if (!editor) return;
    editor->setProperty("Action", 1);
    editor->setProperty("OutgoingInvoise", m_outgoing);
    editor->setProperty("CurrencyTypeText", m_cboCurrency->currentText());
    const QString party = m_txtSupplier->property("Tag").toString();
    if (!party.isEmpty()) editor->setProperty("CustomerID", party);
    if (const std::optional<Currency> tax = Tax()) editor->setProperty("Tax", QVariant::fromValue(*tax));
    editor->setProperty("GreatNumber", GetGreatNumber());
    editor->SetHandBack([this](const InvoiceRowValue &row) { TakeRow(row); });
    ShowMivoForm(editor, this, false);
}

// Shows one row in view mode: no callback is set, so the editor hands nothing back. The amounts
// come from m_rows and the side lists, the key from the grid.
void frmInvoice::ViewRow()
{
    const int r = m_flexInvoice->Row();
    if (r < 1 || r >= m_flexInvoice->Rows()) return;
    auto *editor = qobject_cast<frmInvoiceRow *>(NewForm(QStringLiteral("frmInvoiceRow")));
    if (!editor) return;
    const auto cell = [&](int c) { return m_flexInvoice->TextMatrix(r, c); };
    const QString key = cell(ColKey);
    editor->setProperty("Action", 4);
    editor->setProperty("OutgoingInvoise", m_outgoing);
    editor->setProperty("CurrencyTypeText", m_cboCurrency->currentText());
    // A stored row (viewed or cancelled) offers the order rows it gave to.
    const bool stored = m_action == 3 || m_action == 4;
    // Rows of an invoice not yet saved have keys from GetGreatNumber, which mean nothing to the
    // database, so they pass 0.
    editor->setProperty("ID", stored && !key.isEmpty() ? key : QStringLiteral("0"));
    const QString party = m_txtSupplier->property("Tag").toString();
    if (!party.isEmpty()) editor->setProperty("CustomerID", party);
    if (const std::optional<Currency> tax = Tax()) editor->setProperty("Tax", QVariant::fromValue(*tax));
    InvoiceRowValue row;
    if (r <= static_cast<int>(m_rows.size())) row.row = m_rows[static_cast<size_t>(r - 1)];
    row.row.key = key;
    row.price = RowPrice(row.row.quantity, row.row.pricePerUnit);
    // Each list is filtered by the row's key; bill of material entries go with purchase invoices,
    // allocations and lots with outgoing ones.
    for (const BillOfMaterialEntry &e : m_billOfMaterials)
        if (!m_outgoing && e.rowKey == key) row.billOfMaterials.push_back(e);
    for (const OrderAllocation &a : m_allocations)
        if (m_outgoing && a.rowKey == key) row.allocations.push_back(a);
    for (const ChosenLot &l : m_lots)
        if (m_outgoing && l.rowKey == key) row.lots.push_back(l);
    editor->SetRow(row);
    ShowMivoForm(editor, this, false);
}

void frmInvoice::TakeRow(const InvoiceRowValue &row)
{
    m_flexInvoice->AddItem(QString());
    const int r = m_flexInvoice->Rows() - 1;
    const InvoiceRowData &d = row.row;
    const QString cells[] = {d.materialNumber, d.materialId,   d.key,     d.materialType,
                             d.unitType,       d.materialName, d.unitName};
    for (int c = ColNumber; c <= ColUnit; ++c) m_flexInvoice->SetTextMatrix(r, c, cells[c]);
    // The resize puts the new values at the index that matches the grid row: for grid row 3,
    // m_rows is brought to 2 elements and the push puts the row at index 2.
    m_rows.resize(static_cast<size_t>(r - 1));
    m_rows.push_back(d);
    SetAmounts(r, d);
    const QString &key = d.key;
    if (!m_outgoing) {
        // Entries under this key are removed before the new ones go in, since GetGreatNumber can
        // give a key out twice.
        std::erase_if(m_billOfMaterials, [&](const BillOfMaterialEntry &e) { return e.rowKey == key; });
        m_billOfMaterials.insert(m_billOfMaterials.end(), row.billOfMaterials.begin(), row.billOfMaterials.end());
    } else {
        std::erase_if(m_allocations, [&](const OrderAllocation &a) { return a.rowKey == key; });
        // Allocations without an order invoice ID, and below them lots without a row key, have
        // nothing to point to and are not kept.
        for (const OrderAllocation &a : row.allocations)
            if (!a.orderInvoiceId.isEmpty()) m_allocations.push_back(a);
        std::erase_if(m_lots, [&](const ChosenLot &l) { return l.rowKey == key; });
        for (const ChosenLot &l : row.lots)
            if (!l.rowKey.isEmpty()) m_lots.push_back(l);
    }
    CalculateAll();
    EnableParty();
}

// The key must be read before the grid row goes, as the three lists are cleared by it. The m_rows
// entry is removed at r - 1, so later rows move up in both places and stay matched.
void frmInvoice::DeleteRow()
{
    const int r = m_flexInvoice->Row();
    if (r < 1 || r >= m_flexInvoice->Rows()) return;
    const QString key = m_flexInvoice->TextMatrix(r, ColKey);
    std::erase_if(m_billOfMaterials, [&](const BillOfMaterialEntry &e) { return e.rowKey == key; });
    std::erase_if(m_allocations, [&](const OrderAllocation &a) { return a.rowKey == key; });
    std::erase_if(m_lots, [&](const ChosenLot &l) { return l.rowKey == key; });
    if (r <= static_cast<int>(m_rows.size())) m_rows.erase(m_rows.begin() + (r - 1));
    MivoCommon::DeleteFlexRow(*m_flexInvoice, r);
    CalculateAll();
    EnableParty();
}

// Rows() counts the header, so below 2 means no material rows. Once a row exists the party is
// fixed, because the editor was given that party's ID.
void frmInvoice::EnableParty() { m_cmdChooseSupplier->setEnabled(m_flexInvoice->Rows() < 2); }

// The return array is cleared first so that a chooser closed without a choice leaves no old
// answer, and the mark is set only if OpenCommonChooser answers other than 0.
void frmInvoice::ChooseParty()
{
    MivoCommon::ClearReturnArray();
    if (OpenCommonChooser(this, m_outgoing ? 38 : 56, false, true, 0, QString(), QStringLiteral("0")) != 0)
        m_marker = MarkerParty;
}

// Takes the chosen party. The mark is cleared before anything else, so the return of another form
// is not read as a party.
bool frmInvoice::SecondryFormReturn()
{
    const int marker = m_marker;
    m_marker = 0;
    try {
        if (marker == MarkerParty && MivoForms::HasReturnRows()) {
            const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
            // The ID replaces the text key in the tag, which is what PartyChosen tests; the row
            // buttons can therefore be enabled below.
            m_txtSupplier->setProperty("Tag", answer.value(1, 1));
            m_txtSupplier->setText(answer.value(2, 1) + QStringLiteral("   ") + answer.value(4, 1));
            m_cmdAddNewRow->setEnabled(true);
            m_cmdDeleteRow->setEnabled(true);
        }
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

// A new invoice must pass CheckInvoice, whose messages are shown to the user. The sums are renewed
// first so that the boxes agree with the data being checked.
bool frmInvoice::CanDoAction()
{
    if (m_action == 3) return true;
    if (m_action != 1) return false;
    CalculateAll();
    return ShowCheckMessages(CheckInvoice(Data()));
}

// Saves only a new invoice. The ID goes to m_id and SetAddedID only after SaveInvoice has
// succeeded, so a failed save leaves both untouched.
bool frmInvoice::DoAction()
{
    if (m_action == 4) return true;
    if (m_action != 1) return false;
    QString id;
    if (!SaveInvoice(Data(), id)) return false;
    m_id = id;
    SetAddedID(id);
    return true;
}

// A refused check or a failed save returns early and leaves the form open with its entries.
void frmInvoice::OnOK()
{
    if (!CanDoAction() || !DoAction()) return;
    // The total as stored: rows that sum to nothing leave the box empty and store 0.
    const QString total = MivoCommon::ShownMoney(m_txtTotalPrice->value().value_or(Currency()));
    // The row count leaves out the header: a grid of 4 rows reports 3.
    if (m_action == 1)
        TellSaved(
            m_outgoing ? QStringLiteral("OutgoingInvoiceSaved") : QStringLiteral("PurchaseInvoiceSaved"),
            {m_txtNumber->text(), QString::number(m_flexInvoice->Rows() - 1), total, m_cboCurrency->currentText()});
    close();
}

// The namespace picks the free function that does the cancelling, not this member. The form closes
// only on Cancelled; any other answer leaves it open.
void frmInvoice::CancelInvoice()
{
    if (MivoInvoices::CancelInvoice(m_outgoing, m_id) == CancelAnswer::Cancelled) close();
}

} // namespace MivoInvoices
