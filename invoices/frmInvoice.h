#pragma once
// One purchase or outgoing invoice: its header above the grid of its rows.
// A new invoice gets its rows from the row editor and is saved, with
// everything its rows carry, in one database action; a stored invoice is
// only viewed or cancelled.
#include "invoices/InvoiceData.h"
#include "shell/RecordFormParts.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Platform {
class AmountBox;
class FlexGrid;
} // namespace Platform

namespace MivoInvoices {

struct InvoiceRowValue;

class frmInvoice : public MivoForms::RecordForm {
    Q_OBJECT
    Q_PROPERTY(bool OutgoingInvoise READ OutgoingInvoise WRITE SetOutgoingInvoise)

public:
    explicit frmInvoice(QWidget *parent = nullptr);
    void SetSecondryFormType(qint32) override {}

    bool OutgoingInvoise() const { return m_outgoing; }
    void SetOutgoingInvoise(bool outgoing) { m_outgoing = outgoing; }

    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool CalculateAll();
    Q_INVOKABLE bool SecondryFormReturn() override;
    // The invoice as the form holds it.
    InvoiceData Data() const;
    bool CanDoAction();
    bool DoAction();

protected:
    void LoadForm() override;

private:
    void InitForm();
    void InitAction();
    void LockForm(bool locked);
    bool LoadRecordset();
    void AddRow();
    void ViewRow();
    void DeleteRow();
    void ChooseParty();
    void CancelInvoice();
    void TakeRow(const InvoiceRowValue &row);
    // The row's quantity and price per unit shown in grid row r.
    void SetAmounts(int r, const InvoiceRowData &row);
    void EnableParty();
    int GetGreatNumber() const;
    bool PartyChosen() const;
    // The tax box's value, read once as typed: none for a text that is no
    // tax (no number, a grouped or foreign-separator one, below 0).
    std::optional<Currency> Tax() const;
    // The tax box's refusal as it is left: an empty box is told at OK.
    MivoForms::RowMessages TaxRefusal() const;
    void OnOK();

    bool m_outgoing = false;
    int m_status = 0;
    int m_marker = 0;
    std::vector<BillOfMaterialEntry> m_billOfMaterials;
    std::vector<OrderAllocation> m_allocations;
    std::vector<ChosenLot> m_lots;
    // The rows as values, one for each grid row (row r of the grid is m_rows[r - 1]).
    std::vector<InvoiceRowData> m_rows;

    MivoForms::MivoCaption *m_caption;
    QLineEdit *m_txtNumber, *m_txtSupplier;
    Platform::AmountBox *m_txtTax, *m_txtPrice, *m_txtTotalPrice;
    QDateEdit *m_dtpInvoiceDate;
    QComboBox *m_cboDocumentType, *m_cboCurrency;
    QLabel *m_lblSupplier, *m_lblPriceCurrency, *m_lblTotalPriceCurrency;
    QPushButton *m_cmdChooseSupplier, *m_cmdAddNewRow, *m_cmdDeleteRow, *m_cmdCancel;
    Platform::FlexGrid *m_flexInvoice;
};

} // namespace MivoInvoices
