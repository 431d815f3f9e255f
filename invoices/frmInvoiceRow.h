#pragma once
// One row of an invoice, entered or looked at: the material, its unit, the
// quantity and the price per unit, with the row price and the total with
// tax. A purchase row shows its bill of materials; an outgoing row takes its
// quantity from the finished-product lots chosen for it and is allocated to
// the customer's open order rows. The dialog writes nothing: OK hands the
// row back to the invoice form.
#include "core/TextArray.h"
#include "shell/RecordFormParts.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoInvoices {

class frmInvoiceRow : public MivoForms::RecordForm {
    Q_OBJECT
    Q_PROPERTY(bool OutgoingInvoise READ OutgoingInvoise WRITE SetOutgoingInvoise)
    Q_PROPERTY(QString Tax READ Tax WRITE SetTax)
    Q_PROPERTY(qint32 GreatNumber READ GreatNumber WRITE SetGreatNumber)
    Q_PROPERTY(QString CustomerID READ CustomerID WRITE SetCustomerID)
    Q_PROPERTY(QString CurrencyTypeText READ CurrencyTypeText WRITE SetCurrencyTypeText)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)
    Q_PROPERTY(QString MaterialID READ MaterialID WRITE SetMaterialID)
    Q_PROPERTY(QString MaterialName READ MaterialName WRITE SetMaterialName)
    Q_PROPERTY(QString Quantity READ Quantity WRITE SetQuantity)
    Q_PROPERTY(QString PricePerUnit READ PricePerUnit WRITE SetPricePerUnit)
    Q_PROPERTY(QString UnitName READ UnitName WRITE SetUnitName)

public:
    explicit frmInvoiceRow(QWidget *parent = nullptr);
    void SetSecondryFormType(qint32) override {}

    bool OutgoingInvoise() const { return m_outgoing; }
    void SetOutgoingInvoise(bool outgoing);
    QString Tax() const;
    void SetTax(const QString &tax);
    qint32 GreatNumber() const { return m_greatNumber; }
    void SetGreatNumber(qint32 key) { m_greatNumber = key; }
    QString CustomerID() const { return m_customerId; }
    void SetCustomerID(const QString &id);
    QString CurrencyTypeText() const { return m_currencyText; }
    void SetCurrencyTypeText(const QString &text);
    qint32 MaterialType() const;
    void SetMaterialType(qint32 type);
    QString MaterialID() const;
    void SetMaterialID(const QString &id);
    QString MaterialName() const;
    void SetMaterialName(const QString &name);
    QString Quantity() const;
    void SetQuantity(const QString &quantity);
    QString PricePerUnit() const;
    void SetPricePerUnit(const QString &price);
    QString UnitName() const;
    void SetUnitName(const QString &name);

    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool SecondryFormReturn() override;
    // Bill-of-materials lines (values 1 to 6, lines 1 to n).
    bool SetFlexBillOfMaterialInfo(const MivoCommon::TextArray &lines);
    // Order allocations (values 1 to 3, entries 1 to n).
    bool SetUsedOrdersInfo(const MivoCommon::TextArray &allocations);
    // Chosen finished-product lots (values 1 to 10, entries 1 to n).
    bool SetCurrentStockInfo(const MivoCommon::TextArray &lots);
    bool CalculateRow();
    // The checks of OK; true when none failed (the failed ones are shown).
    bool CheckRow();
    // Fills the return array with the row and its entries.
    bool FillReturnArray();
    // Takes the finished-product chooser's lines as the row's lots.
    void TakeChosenLots(const MivoCommon::TextArray &chosen);
    // Takes the material chooser's row: its key, number, unit and name.
    void TakeMaterial(const MivoCommon::TextArray &answer);

protected:
    void LoadForm() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void InitAction();
    void LockControls(bool locked);
    void ClearRow();
    void ChooseMaterial();
    void OpenProductChooser();
    bool LoadOrders();
    bool AllocationFits() const;
    void OrderRowSelected();
    void StoreOrderQuantity();
    void OnOK();
    QString MaterialTable() const;

    bool m_outgoing = false;
    qint32 m_greatNumber = 0;
    QString m_customerId = QStringLiteral("0");
    QString m_currencyText;
    int m_marker = 0;
    MivoCommon::TextArray m_lots; // values 1 to 10, entries 1 to n

    MivoForms::MivoCaption *m_caption;
    QComboBox *m_cboType;
    QLineEdit *m_txtName, *m_txtUnits, *m_txtQuantity, *m_txtUnitPrice, *m_txtPrice, *m_txtTax, *m_txtTotalPrice,
        *m_txtOrderQuantity;
    QLabel *m_lblUnitPriceCurrency, *m_lblPriceCurrency, *m_lblTotalPriceCurrency;
    QPushButton *m_cmdChooseMaterial, *m_cmdAddNewBOM, *m_cmdDeleteBOM, *m_cmdSelectQuantity;
    QGroupBox *m_fraBOM, *m_fraOrders;
    Platform::FlexGrid *m_flexBOM, *m_flexOrders;
};

} // namespace MivoInvoices
