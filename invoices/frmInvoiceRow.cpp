#include "invoices/frmInvoiceRow.h"

#include "common/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/Globals.h"
#include "common/GridRoutines.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "database/FieldText.h"
#include "database/Scalars.h"
#include "database/Schema.h"
#include "fillers/GridLoaders.h"
#include "invoices/InvoiceData.h"
#include "platform/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"
#include "shell/RecordSave.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace MivoInvoices {

using namespace MivoForms;

namespace {
enum { MarkerMaterial = 30, MarkerLots = 31 };
enum { OrderQuantityColumn = 13 };

QLabel *CurrencyLabel(QWidget *pane, const char *name, int top)
{
    auto *label = new QLabel(pane);
    label->setObjectName(QString::fromLatin1(name));
    Place(label, 4320, top, 900, 285);
    return label;
}

QLineEdit *ReadOnlyBox(QWidget *pane, const char *name, int left, int top, int width)
{
    QLineEdit *box = PaneTextBox(pane, name, QString(), left, top, width);
    box->setReadOnly(true);
    return box;
}
} // namespace

frmInvoiceRow::frmInvoiceRow(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmInvoiceRow"));
    resize(TwipsToPixels(9900), TwipsToPixels(6600));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 9300, 5900);

    PaneLabel(pane, "lblType", tr("Material type"), QStringLiteral("ArticleTypeText"), 120, 1935);
    m_cboType = new QComboBox(pane);
    m_cboType->setObjectName(QStringLiteral("cboType"));
    Place(m_cboType, 2160, 120, 3015, 315);
    PaneLabel(pane, "lblName", tr("Material"), QStringLiteral("InvoiceMaterial"), 600, 1935);
    m_txtName = ReadOnlyBox(pane, "txtName", 2160, 600, 5535);
    m_cmdChooseMaterial = TaggedButton(pane, "cmdChooseMaterial", QStringLiteral("=>"), QString());
    Place(m_cmdChooseMaterial, 7800, 600, 495, 315);
    PaneLabel(pane, "lblUnits", tr("Unit"), QStringLiteral("Units"), 1080, 1935);
    m_txtUnits = ReadOnlyBox(pane, "txtUnits", 2160, 1080, 2055);
    PaneLabel(pane, "lblQuantity", tr("Quantity"), QStringLiteral("Quantity"), 1560, 1935);
    m_txtQuantity = PaneTextBox(pane, "txtQuantity", QString(), 2160, 1560, 2055);
    m_cmdSelectQuantity = TaggedButton(pane, "cmdSelectQuantity", QStringLiteral("=>"), QString());
    Place(m_cmdSelectQuantity, 4320, 1560, 495, 315);
    PaneLabel(pane, "lblUnitPrice", tr("Price per unit"), QStringLiteral("PricePerUnit"), 2040, 1935);
    m_txtUnitPrice = PaneTextBox(pane, "txtUnitPrice", QString(), 2160, 2040, 2055);
    m_lblUnitPriceCurrency = CurrencyLabel(pane, "lblUnitPriceCurrency", 2040);
    PaneLabel(pane, "lblPrice", tr("Price"), QStringLiteral("Price"), 2520, 1935);
    m_txtPrice = ReadOnlyBox(pane, "txtPrice", 2160, 2520, 2055);
    m_lblPriceCurrency = CurrencyLabel(pane, "lblPriceCurrency", 2520);
    PaneLabel(pane, "lblTax", tr("Tax"), QStringLiteral("Tax"), 3000, 1935);
    m_txtTax = ReadOnlyBox(pane, "txtTax", 2160, 3000, 2055);
    auto *percent = new QLabel(QStringLiteral("%"), pane);
    percent->setObjectName(QStringLiteral("lblPercent"));
    Place(percent, 4320, 3000, 375, 285);
    PaneLabel(pane, "lblTotalPrice", tr("Total price"), QStringLiteral("TotalPrice"), 3480, 1935);
    m_txtTotalPrice = ReadOnlyBox(pane, "txtTotalPrice", 2160, 3480, 2055);
    m_lblTotalPriceCurrency = CurrencyLabel(pane, "lblTotalPriceCurrency", 3480);
    for (QLineEdit *box : {m_txtQuantity, m_txtUnitPrice, m_txtPrice, m_txtTax, m_txtTotalPrice})
        box->setAlignment(Qt::AlignRight);

    m_fraBOM = new QGroupBox(tr("Bill of Materials"), pane);
    m_fraBOM->setObjectName(QStringLiteral("fraBOM"));
    m_fraBOM->setProperty("Tag", QStringLiteral("BillOfMaterial"));
    Place(m_fraBOM, 120, 3960, 9060, 1860);
    m_flexBOM = new Platform::FlexGrid(m_fraBOM);
    m_flexBOM->setObjectName(QStringLiteral("flexBOM"));
    m_flexBOM->SetCols(6);
    m_flexBOM->SetRows(1);
    m_flexBOM->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    m_flexBOM->SetTag(QStringLiteral("List 0###0 Number 0###4 Name 0###5 Quantity"));
    Place(m_flexBOM, 120, 300, 7500, 1440);
    m_cmdAddNewBOM = TaggedButton(m_fraBOM, "cmdAddNewBOM", tr("Add New"), QStringLiteral("AddNew"));
    Place(m_cmdAddNewBOM, 7740, 300, 1215, 375);
    m_cmdDeleteBOM = TaggedButton(m_fraBOM, "cmdDeleteBOM", tr("Delete"), QStringLiteral("Delete"));
    Place(m_cmdDeleteBOM, 7740, 780, 1215, 375);

    m_fraOrders = new QGroupBox(tr("Orders"), pane);
    m_fraOrders->setObjectName(QStringLiteral("fraOrders"));
    m_fraOrders->setProperty("Tag", QStringLiteral("InvoiceOrders"));
    Place(m_fraOrders, 120, 3960, 9060, 1860);
    m_flexOrders = new Platform::FlexGrid(m_fraOrders);
    m_flexOrders->setObjectName(QStringLiteral("flexOrders"));
    m_flexOrders->SetCols(14);
    m_flexOrders->SetRows(1);
    m_flexOrders->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    m_flexOrders->SetTag(QStringLiteral("List 0###0 Number 0###6 SpecialNumber 0###7 DocumentTypeText 0###8 Units "
                                        "0###9 DeliveryDate 0###10 OrderDate 0###11 TotalQuantity 0###12 "
                                        "RestQuantity 0###13 Quantity"));
    Place(m_flexOrders, 120, 300, 7500, 1440);
    m_txtOrderQuantity = PaneTextBox(m_fraOrders, "txtOrderQuantity", QString(), 7740, 300, 1215);
    m_txtOrderQuantity->setAlignment(Qt::AlignRight);

    connect(m_cboType, &QComboBox::currentIndexChanged, this, [this] { ClearRow(); });
    connect(m_cmdChooseMaterial, &QPushButton::clicked, this, [this] { ChooseMaterial(); });
    connect(m_cmdSelectQuantity, &QPushButton::clicked, this, [this] { OpenProductChooser(); });
    connect(m_txtQuantity, &QLineEdit::editingFinished, this, [this] { CalculateRow(); });
    connect(m_txtUnitPrice, &QLineEdit::editingFinished, this, [this] { CalculateRow(); });
    connect(m_flexBOM, &Platform::FlexGrid::SelChange, this, [this] { MivoCommon::SelectFlexRow(*m_flexBOM, 4); });
    connect(m_flexOrders, &Platform::FlexGrid::SelChange, this, [this] { OrderRowSelected(); });
    connect(m_txtOrderQuantity, &QLineEdit::editingFinished, this, [this] { StoreOrderQuantity(); });
    connect(m_txtOrderQuantity, &QLineEdit::returnPressed, this, [this] {
        // Enter stores the quantity and moves to the next order line.
        if (m_flexOrders->Rows() < 2) return;
        const int next = m_flexOrders->Row() + 1 < m_flexOrders->Rows() ? m_flexOrders->Row() + 1 : 1;
        m_flexOrders->SetRow(next);
        MivoCommon::SelectFlexRow(*m_flexOrders, 4);
        OrderRowSelected();
    });
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { CloseFormWithoutReturn(this); });
}

void frmInvoiceRow::LoadForm()
{
    m_marker = 0;
    m_caption->setOKvisible(true);
    m_customerId = QStringLiteral("0");
    for (int c : {1, 2, 3}) m_flexBOM->SetColWidth(c, 0);
    for (int c = 1; c <= 5; ++c) m_flexOrders->SetColWidth(c, 0);
    m_flexOrders->SetColWidth(0, 900);
    m_flexOrders->SetColWidth(6, 900);
    m_flexOrders->SetColWidth(7, 700);
    m_flexOrders->SetColWidth(8, 700);
    m_caption->setCaption(QStringLiteral("InvoiceItem"));
    MivoCommon::SetComboTypeTag(m_cboType, 1);
    InitAction();
    SetFormLanguage();
}

bool frmInvoiceRow::SetFormLanguage()
{
    if (!TranslateChildForm(this, m_caption, false)) return false;
    const QSignalBlocker quiet(m_cboType);
    // The default kind: a product for an outgoing row, else the first.
    if (m_outgoing && m_cboType->count() > 7)
        MivoCommon::SelectComboByID(m_cboType, 8, false, QString());
    else if (!m_outgoing && m_cboType->count() > 0)
        m_cboType->setCurrentIndex(0);
    ClearRow();
    return true;
}

void frmInvoiceRow::InitAction()
{
    ClearRow();
    if (m_action == 1) LockControls(false);
    if (m_action == 4) {
        LoadOrders();
        LockControls(true);
        m_caption->setOKvisible(false);
    }
}

void frmInvoiceRow::LockControls(bool locked)
{
    m_txtUnitPrice->setReadOnly(locked);
    m_cboType->setEnabled(!m_outgoing && !locked);
    m_fraBOM->setVisible(!m_outgoing);
    m_fraOrders->setVisible(m_outgoing);
    m_txtQuantity->setReadOnly(m_outgoing || locked);
    m_cmdSelectQuantity->setVisible(m_outgoing);
    bool chosen = false;
    m_txtName->property("Tag").toString().toLongLong(&chosen);
    m_cmdSelectQuantity->setEnabled(m_action == 4 || chosen);
    m_cmdChooseMaterial->setEnabled(!locked);
    m_cmdAddNewBOM->setEnabled(false);
    m_cmdDeleteBOM->setEnabled(false);
    m_txtOrderQuantity->setReadOnly(locked);
}

void frmInvoiceRow::ClearRow()
{
    for (QLineEdit *box : {m_txtQuantity, m_txtUnitPrice, m_txtPrice, m_txtTotalPrice, m_txtUnits, m_txtName}) {
        box->clear();
        box->setProperty("Tag", QString());
    }
    m_flexBOM->SetRows(1);
    m_flexOrders->SetRows(1);
}

void frmInvoiceRow::resizeEvent(QResizeEvent *event)
{
    RecordForm::resizeEvent(event);
    ResizeChildForm(this);
}

void frmInvoiceRow::SetOutgoingInvoise(bool outgoing)
{
    m_outgoing = outgoing;
    EnsureLoaded();
    {
        const QSignalBlocker quiet(m_cboType);
        if (m_outgoing) MivoCommon::SelectComboByID(m_cboType, 8, false, QString());
    }
    LockControls(m_action == 4);
}

QString frmInvoiceRow::Tax() const { return m_txtTax->text(); }
void frmInvoiceRow::SetTax(const QString &tax)
{
    EnsureLoaded();
    m_txtTax->setText(tax);
    CalculateRow();
}

void frmInvoiceRow::SetCustomerID(const QString &id)
{
    bool numeric = false;
    id.toLongLong(&numeric);
    m_customerId = numeric ? id : QStringLiteral("0");
}

void frmInvoiceRow::SetCurrencyTypeText(const QString &text)
{
    EnsureLoaded();
    m_currencyText = text;
    for (QLabel *label : {m_lblUnitPriceCurrency, m_lblPriceCurrency, m_lblTotalPriceCurrency}) label->setText(text);
}

qint32 frmInvoiceRow::MaterialType() const
{
    return MivoCommon::GetComboValue(m_cboType).toInt();
}

void frmInvoiceRow::SetMaterialType(qint32 type)
{
    EnsureLoaded();
    MivoCommon::SelectComboByID(m_cboType, type, false, QString());
}

QString frmInvoiceRow::MaterialID() const { return m_txtName->property("Tag").toString(); }
void frmInvoiceRow::SetMaterialID(const QString &id)
{
    EnsureLoaded();
    m_txtName->setProperty("Tag", id);
}
QString frmInvoiceRow::MaterialName() const { return m_txtName->text(); }
void frmInvoiceRow::SetMaterialName(const QString &name)
{
    EnsureLoaded();
    m_txtName->setText(name);
}
QString frmInvoiceRow::Quantity() const { return m_txtQuantity->text(); }
void frmInvoiceRow::SetQuantity(const QString &quantity)
{
    EnsureLoaded();
    m_txtQuantity->setText(quantity);
    CalculateRow();
}
QString frmInvoiceRow::PricePerUnit() const { return m_txtUnitPrice->text(); }
void frmInvoiceRow::SetPricePerUnit(const QString &price)
{
    EnsureLoaded();
    m_txtUnitPrice->setText(price);
    CalculateRow();
}
QString frmInvoiceRow::UnitName() const { return m_txtUnits->text(); }
void frmInvoiceRow::SetUnitName(const QString &name)
{
    EnsureLoaded();
    m_txtUnits->setText(name);
}

bool frmInvoiceRow::CalculateRow()
{
    try {
        if (m_flexBOM->Rows() > 1) {
            Currency sum;
            for (int r = 1; r < m_flexBOM->Rows(); ++r) {
                Currency q;
                if (!MivoCommon::NumericCurrency(m_flexBOM->TextMatrix(r, 5), q)) return false;
                sum += q;
            }
            m_txtQuantity->setText(sum.toString());
        }
        m_txtPrice->setText(RowPriceText(m_txtQuantity->text(), m_txtUnitPrice->text()));
        m_txtTotalPrice->setText(TotalWithTaxText(m_txtPrice->text(), m_txtTax->text()));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QString frmInvoiceRow::MaterialTable() const { return MivoCommon::MaterialTypeOf(MaterialType()).materialTable; }

void frmInvoiceRow::ChooseMaterial()
{
    MivoCommon::ReturnArray().Erase();
    if (OpenMaterialChooser(this, MaterialType(), true) != 0) m_marker = MarkerMaterial;
}

void frmInvoiceRow::TakeMaterial(const MivoCommon::TextArray &answer)
{
    ClearRow();
    m_txtName->setProperty("Tag", answer.value(1, 1));
    m_txtName->setText(answer.value(2, 1) + QStringLiteral("   ") + answer.value(4, 1));
    m_lblUnitPriceCurrency->setProperty("Tag", answer.value(2, 1));
    m_lblPriceCurrency->setProperty("Tag", answer.value(4, 1));
    bool unit = false;
    const int unitType = answer.value(3, 1).toInt(&unit);
    if (!unit) return;
    m_txtUnits->setProperty("Tag", answer.value(3, 1));
    m_txtUnits->setText(MivoDataBase::GetConstantCaption(QStringLiteral("Unit"), unitType));
    QString price;
    const QString table = MaterialTable();
    if (!table.isEmpty() && MivoDataBase::FindTableDecl(table)) {
        Db::Recordset rs;
        if (MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {table},
                                       QStringLiteral("SELECT Price FROM ") + table + QStringLiteral(" WHERE ObjectID = ")
                                           + MivoDataBase::IDToSQL(answer.value(1, 1)),
                                       MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs)
            && rs.isOpen() && !rs.eof())
            price = MivoDataBase::GetFieldValue(rs.field(0), QString());
    }
    m_txtUnitPrice->setText(price.isEmpty() ? QStringLiteral("0") : MivoCommon::TextToCurrency(price).toString());
    if (m_outgoing) {
        m_cmdSelectQuantity->setEnabled(true);
        LoadOrders();
    }
}

bool frmInvoiceRow::SecondryFormReturn()
{
    const int marker = m_marker;
    m_marker = 0;
    try {
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        const bool rows = answer.UBound(1) > 0 && answer.UBound(2) > 0;
        if (marker == MarkerMaterial && rows) TakeMaterial(answer);
        if (marker == MarkerLots && m_action != 4) TakeChosenLots(answer);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool frmInvoiceRow::SetFlexBillOfMaterialInfo(const MivoCommon::TextArray &lines)
{
    EnsureLoaded();
    for (int c = 1; c <= lines.UBound(2); ++c) {
        m_flexBOM->AddItem(QString());
        const int row = m_flexBOM->Rows() - 1;
        for (int v = 1; v <= 6; ++v) m_flexBOM->SetTextMatrix(row, v - 1, lines.value(v, c));
    }
    return true;
}

bool frmInvoiceRow::LoadOrders()
{
    const QString material = MaterialID();
    if (m_customerId.isEmpty() || material.isEmpty()) return true;
    m_flexOrders->SetRows(1);
    const qint32 loaded = MivoDataBase::LoadDBFlex(
        *m_flexOrders, MivoDataBase::MainIndex,
        {QStringLiteral("OrderInvoice"), QStringLiteral("CustomerOrder"), QStringLiteral("CustomerOrderRow")},
        OrderRowsSQL(m_customerId, material, m_action == 4, m_id), MivoCommon::EmptyDate(), true, true,
        MivoDataBase::ViewAtDate, 0, QString());
    MivoDataBase::SetFlexColumnConstants(*m_flexOrders, QStringLiteral("Unit"), 4, 8, false);
    MivoDataBase::SetFlexColumnConstants(*m_flexOrders, QStringLiteral("DocumentType"), 5, 7, false);
    return loaded >= 0;
}

bool frmInvoiceRow::SetUsedOrdersInfo(const MivoCommon::TextArray &allocations)
{
    EnsureLoaded();
    LoadOrders();
    for (int r = 1; r < m_flexOrders->Rows(); ++r)
        for (int e = 1; e <= allocations.UBound(2); ++e)
            if (allocations.value(1, e) == m_flexOrders->TextMatrix(r, 1))
                m_flexOrders->SetTextMatrix(r, OrderQuantityColumn, allocations.value(3, e));
    return true;
}

bool frmInvoiceRow::SetCurrentStockInfo(const MivoCommon::TextArray &lots)
{
    m_lots = lots;
    return true;
}

void frmInvoiceRow::OrderRowSelected()
{
    MivoCommon::SelectFlexRow(*m_flexOrders, 4);
    const int row = m_flexOrders->Row();
    if (row < 1) return;
    Currency q;
    const QString text = m_flexOrders->TextMatrix(row, OrderQuantityColumn);
    m_txtOrderQuantity->setText(MivoCommon::NumericCurrency(text, q) && q > Currency() ? text : QString());
    m_txtOrderQuantity->setFocus();
}

void frmInvoiceRow::StoreOrderQuantity()
{
    const QString text = m_txtOrderQuantity->text();
    if (text.isEmpty() || m_txtOrderQuantity->isReadOnly()) return;
    if (MivoCommon::CheckValueCondition(text, false, QString(), QString(), QString())) {
        m_txtOrderQuantity->setFocus();
        return;
    }
    if (m_flexOrders->Row() > 0) m_flexOrders->SetTextMatrix(m_flexOrders->Row(), OrderQuantityColumn, text);
}

bool frmInvoiceRow::AllocationFits() const
{
    Currency quantity, sum;
    if (!MivoCommon::NumericCurrency(m_txtQuantity->text(), quantity)) return false;
    for (int r = 1; r < m_flexOrders->Rows(); ++r) {
        Currency q;
        if (MivoCommon::NumericCurrency(m_flexOrders->TextMatrix(r, OrderQuantityColumn), q) && q > Currency())
            sum += q;
    }
    return quantity >= sum;
}

void frmInvoiceRow::OpenProductChooser()
{
    MivoCommon::ReturnArray().Erase();
    if (m_action != 4) m_lots = MivoCommon::TextArray();
    // The finished-product chooser belongs to the customer orders.
    QWidget *chooser = NewForm(QStringLiteral("frmStockProductsOut"));
    if (!chooser) return;
    if (!MaterialID().isEmpty()) chooser->setProperty("ID", MaterialID());
    chooser->setProperty("Action", m_action);
    chooser->setProperty("MaterialType", MaterialType());
    chooser->setProperty("MaterialID", MaterialID());
    chooser->setProperty("MaterialName", MaterialName());
    chooser->setProperty("GreatNumber", m_greatNumber);
    if (ShowMivoForm(chooser, this, false)) m_marker = MarkerLots;
}

void frmInvoiceRow::TakeChosenLots(const MivoCommon::TextArray &chosen)
{
    Currency total;
    m_lots = MivoCommon::TextArray();
    if (chosen.UBound(1) > 0 && chosen.UBound(2) > 0) {
        const int n = chosen.UBound(2);
        m_lots.ReDim(10, n);
        const int from[] = {0, 1, 2, 3, 4, 6, 7, 8, 10, 11, 12};
        for (int e = 1; e <= n; ++e) {
            for (int v = 1; v <= 10; ++v) m_lots(v, e) = chosen.value(from[v], e);
            Currency amount;
            if (MivoCommon::NumericCurrency(m_lots(10, e), amount)) total += amount;
        }
    }
    m_txtQuantity->setText((total < Currency() ? -total : total).toString());
    CalculateRow();
}

bool frmInvoiceRow::CheckRow()
{
    QStringList keys;
    if (MaterialID().isEmpty()) keys << QStringLiteral("EnterName");
    Currency quantity;
    if (!MivoCommon::NumericCurrency(m_txtQuantity->text(), quantity))
        keys << QStringLiteral("EnterDigitQuantity");
    else if (quantity <= Currency())
        keys << QStringLiteral("QuantityGreaterThanZero");
    if (!MivoCommon::IsNumeric(m_txtUnitPrice->text())) keys << QStringLiteral("EnterDigitPricePerUnit");
    if (m_outgoing && !AllocationFits()) keys << QStringLiteral("WrongQuantity");
    return ShowCheckMessages(keys);
}

bool frmInvoiceRow::FillReturnArray()
{
    try {
        int allocations = 0;
        for (int r = 1; r < m_flexOrders->Rows(); ++r) {
            Currency q;
            if (MivoCommon::NumericCurrency(m_flexOrders->TextMatrix(r, OrderQuantityColumn), q) && q != Currency())
                ++allocations;
        }
        const int lots = m_lots.UBound(1) >= 10 ? m_lots.UBound(2) : 0;
        const int columns = m_outgoing ? std::max(allocations * 3 + 10, lots * 10) : (m_flexBOM->Rows() - 1) * 6 + 10;
        MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        answer.ReDim(columns, 2);
        const QString values[] = {MaterialID(),
                                  m_lblUnitPriceCurrency->property("Tag").toString(),
                                  QString::number(m_greatNumber),
                                  MivoCommon::GetComboValue(m_cboType),
                                  m_txtUnits->property("Tag").toString(),
                                  m_lblPriceCurrency->property("Tag").toString(),
                                  m_txtUnits->text(),
                                  m_txtQuantity->text(),
                                  m_txtUnitPrice->text(),
                                  m_txtPrice->text()};
        for (int c = 0; c < 10; ++c) answer(c + 1, 1) = values[c];
        int column = 11;
        if (!m_outgoing) {
            for (int r = 1; r < m_flexBOM->Rows(); ++r)
                for (int c = 0; c < 6; ++c) answer(column++, 1) = m_flexBOM->TextMatrix(r, c);
        } else {
            for (int r = 1; r < m_flexOrders->Rows(); ++r) {
                Currency q;
                const QString text = m_flexOrders->TextMatrix(r, OrderQuantityColumn);
                if (!MivoCommon::NumericCurrency(text, q) || q == Currency()) continue;
                answer(column++, 1) = m_flexOrders->TextMatrix(r, 1);
                answer(column++, 1) = QString::number(m_greatNumber);
                answer(column++, 1) = text;
            }
            column = 1;
            for (int e = 1; e <= lots; ++e)
                for (int v = 1; v <= 10; ++v) answer(column++, 2) = m_lots.value(v, e);
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void frmInvoiceRow::OnOK()
{
    if (m_action != 1) return;
    CalculateRow();
    if (!CheckRow()) return;
    FillReturnArray();
    close();
}

} // namespace MivoInvoices
