#pragma once
// One row of an invoice, entered or looked at: the material, its unit, the
// quantity and the price per unit, with the row price and the total with
// tax. A purchase row shows its bill of materials; an outgoing row takes its
// quantity from the finished-product lots chosen for it and is allocated to
// the customer's open order rows. The dialog writes nothing: OK hands the
// row back to the invoice form (or, opened without a taker, into the return
// array: row 1 the row's ten values, then six per bill-of-materials line or
// three per allocation; row 2 ten per chosen lot).
#include "core/TextArray.h"
#include "invoices/InvoiceData.h"
#include "shell/RowEditor.h"

#include <optional>
#include <vector>

class QComboBox;
namespace Platform {
class AmountBox;
}
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoInvoices {

// A row as the invoice form holds it, with what it carries.
struct InvoiceRowValue {
    InvoiceRowData row;            // key: the row number given while unsaved (GreatNumber)
    std::optional<Currency> price; // quantity x price per unit
    std::vector<BillOfMaterialEntry> billOfMaterials;
    std::vector<OrderAllocation> allocations; // only those with a quantity
    std::vector<ChosenLot> lots;
};

// The checks of OK, in order: a material, a quantity above 0, a price per
// unit, and for an outgoing row allocations within the quantity.
MivoForms::RowMessages CheckInvoiceRow(const InvoiceRowValue &value, bool outgoing);

class frmInvoiceRow : public MivoForms::RowEditorOf<InvoiceRowValue> {
    Q_OBJECT
    Q_PROPERTY(bool OutgoingInvoise READ OutgoingInvoise WRITE SetOutgoingInvoise)
    Q_PROPERTY(Currency Tax READ Tax WRITE SetTax)
    Q_PROPERTY(qint32 GreatNumber READ GreatNumber WRITE SetGreatNumber)
    Q_PROPERTY(QString CustomerID READ CustomerID WRITE SetCustomerID)
    Q_PROPERTY(QString CurrencyTypeText READ CurrencyTypeText WRITE SetCurrencyTypeText)
    Q_PROPERTY(qint32 MaterialType READ MaterialType)
    Q_PROPERTY(QString MaterialID READ MaterialID)
    Q_PROPERTY(Currency Quantity READ Quantity)

public:
    explicit frmInvoiceRow(QWidget *parent = nullptr);

    // The invoice the row belongs to (set before the row).
    bool OutgoingInvoise() const { return m_outgoing; }
    void SetOutgoingInvoise(bool outgoing);
    // The invoice's tax, as a value (0 until one is given).
    Currency Tax() const { return m_tax.value_or(Currency()); }
    void SetTax(Currency tax);
    qint32 GreatNumber() const { return m_greatNumber; }
    void SetGreatNumber(qint32 key) { m_greatNumber = key; }
    QString CustomerID() const { return m_customerId; }
    void SetCustomerID(const QString &id);
    QString CurrencyTypeText() const { return m_currencyText; }
    void SetCurrencyTypeText(const QString &text);

    qint32 MaterialType() const;
    QString MaterialID() const { return m_row.materialId; }
    // The quantity the box holds (0 when it holds none).
    Currency Quantity() const;

    Q_INVOKABLE bool SecondryFormReturn() override;
    InvoiceRowValue GetRow() const override;
    bool CalculateRow();
    // Takes the finished-product chooser's lines as the row's lots.
    void TakeChosenLots(const MivoCommon::TextArray &chosen);
    // Takes the material chooser's row: its key, number, unit and name.
    void TakeMaterial(const MivoCommon::TextArray &answer);

protected:
    bool CanConfirm() const override { return m_action == 1; }
    void SetUpRow() override;
    void ShowRow(const InvoiceRowValue &value) override;
    MivoForms::RowMessages CheckRow(const InvoiceRowValue &value) const override;
    QList<QStringList> ReturnCells(const InvoiceRowValue &value) const override;
    void PrepareRow() override;

private:
    void LockControls(bool locked);
    void ClearFields();
    void ChooseMaterial();
    void OpenProductChooser();
    bool LoadOrders();
    void OrderRowSelected();
    // What refuses the order-quantity box's text for the selected order row:
    // a number from 0 to the row's rest (none when empty or no row).
    MivoForms::RowMessages OrderQuantityRefusal() const;
    // The order-quantity box's quantity into the selected order row; false
    // (the message shown) when refused or nothing to give.
    bool StoreOrderQuantity();
    // As StoreOrderQuantity; an empty box gives what is left to allocate.
    bool Allocate();
    QString UnallocatedFor(int orderRow) const;
    QString MaterialTable() const;

    bool m_outgoing = false;
    qint32 m_greatNumber = 0;
    QString m_customerId = QStringLiteral("0");
    QString m_currencyText;
    int m_marker = 0;
    InvoiceRowData m_row; // the material's key, number, name and unit type
    std::vector<ChosenLot> m_lots;
    std::optional<Currency> m_tax; // the invoice's

    QComboBox *m_cboType;
    QLineEdit *m_txtName, *m_txtUnits, *m_txtOrderQuantity;
    Platform::AmountBox *m_txtQuantity, *m_txtUnitPrice, *m_txtPrice, *m_txtTax, *m_txtTotalPrice;
    QLabel *m_lblUnitPriceCurrency, *m_lblPriceCurrency, *m_lblTotalPriceCurrency;
    QPushButton *m_cmdChooseMaterial, *m_cmdAddNewBOM, *m_cmdDeleteBOM, *m_cmdSelectQuantity, *m_cmdAllocate;
    QGroupBox *m_fraBOM, *m_fraOrders;
    Platform::FlexGrid *m_flexBOM, *m_flexOrders;
};

} // namespace MivoInvoices
