#pragma once
// One delivery: its number, its date and the purchase invoices it groups.
// Invoices are chosen (and new ones created) in the invoice list, removed
// from the grid and viewed read-only; OK saves the delivery and its invoice
// links in one database action.
#include "invoices/InvoiceData.h"
#include "shell/RecordFormParts.h"

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoInvoices {

class frmDelivery : public MivoForms::RecordForm {
    Q_OBJECT

public:
    explicit frmDelivery(QWidget *parent = nullptr);
    void SetSecondryFormType(qint32) override {}

    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool SecondryFormReturn() override;
    bool DoAction();

protected:
    void LoadForm() override;

private:
    void InitAction();
    void LockForm(bool locked);
    bool LoadRecordset();
    void AddInvoice();
    void DeleteInvoice();
    void OpenInvoice();
    std::vector<DeliveryLink> GridLinks() const;
    void OnOK();

    int m_pending = 0;
    std::vector<DeliveryLink> m_snapshot;
    MivoForms::MivoCaption *m_caption;
    QLineEdit *m_txtNumber;
    QDateEdit *m_dtpDeliveryDate;
    QGroupBox *m_fraInvoices;
    Platform::FlexGrid *m_flexInvoice;
    QPushButton *m_cmdAddNewInvoice, *m_cmdDeleteInvoice;
};

} // namespace MivoInvoices
