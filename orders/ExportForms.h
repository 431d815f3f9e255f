#pragma once
// Export shipments: frmExport, the card of one shipment (number, date and
// the outgoing invoices that travel with it, chosen through the outgoing
// invoice list and viewed in the invoice card), saved with its invoice
// links by difference in one database action; frmExports, the list of
// shipments searched by number and date.

#include "core/TextArray.h"
#include "invoices/InvoiceLists.h"
#include "shell/RecordCard.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoOrders {

// The form-type code of export shipments.
inline constexpr int ExportKind = 171;

class frmExport : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmExport(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;
    // Views the invoice of the current row in the invoice card.
    bool ViewInvoice();

protected:
    void CardOpened() override;
    void CardSetUp() override;
    void ClearCard() override;
    void FillCard(Db::Recordset &record) override;
    void LockCard(bool locked) override;
    void AddChecks(MivoForms::RecordSave &save) const override;
    void AddWrites(MivoForms::RecordSave &save) const override;
    // The status bar tells the export saved with its invoices.
    void CardSaved() override;

private:
    bool LoadInvoices();
    void ChooseInvoice();
    void DeleteInvoice();

    QLineEdit *m_txtNumber;
    QDateEdit *m_dtpExportDate;
    Platform::FlexGrid *m_flexInvoice;
    QPushButton *m_cmdAddNewInvoice, *m_cmdDeleteInvoice;
    MivoCommon::TextArray m_loadedRows; // the links as loaded: invoice key, link key
    qint32 m_pending = 0;               // the chooser awaited
};

class frmExports : public MivoInvoices::DatedList {
    Q_OBJECT

public:
    explicit frmExports(QWidget *parent = nullptr);

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override;
    MivoForms::ListQuery RecordQuery(const QString &key) const override;
    bool OpenRow(int action) override;
    void PrepareTexts() override;
};

} // namespace MivoOrders
