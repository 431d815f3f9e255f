#pragma once
// The list of invoices of one kind (purchase or outgoing) and the list of
// deliveries: searched by number pattern and date range (invoices also by
// status), working lists from the menu or choosers with OK.
#include "shell/WorkingList.h"

#include <QDate>

class QComboBox;
class QLabel;
class QDateEdit;
class QLineEdit;

namespace MivoInvoices {

// The invoices of the table dated in the range with the status, the typed
// number pattern kept as a pattern; every value bound. With a key, only
// that invoice (a list shows one added from it whatever its search).
MivoForms::ListQuery InvoiceListQuery(const QString &table, const QDate &from, const QDate &to, int status,
                                      const QString &pattern, const QString &key = QString());
// The deliveries as the invoices, without a status.
MivoForms::ListQuery DeliveryListQuery(const QDate &from, const QDate &to, const QString &pattern,
                                       const QString &key = QString());

// A list searched by a number pattern and a date range (today to today at
// first).
class DatedList : public MivoForms::WorkingList {
    Q_OBJECT

public:
    // Today to today, no number.
    virtual void ClearSearch();

protected:
    DatedList(const MivoForms::ListDescription &description, const QString &numberTag, QWidget *parent);

    QLineEdit *m_txtNumber;
    QDateEdit *m_dtpFromDate, *m_dtpToDate;
};

class frmInvoices : public DatedList {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(bool OutgoingInvoise READ OutgoingInvoise WRITE SetOutgoingInvoise)
    // The opener takes only an invoice of a delivery: a line under the
    // search says so and where such an invoice is made.
    Q_PROPERTY(bool DeliveredOnly READ DeliveredOnly WRITE SetDeliveredOnly)

public:
    explicit frmInvoices(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action);
    bool OutgoingInvoise() const { return m_table == QStringLiteral("OutgoingInvoice"); }
    void SetOutgoingInvoise(bool outgoing);
    bool DeliveredOnly() const;
    void SetDeliveredOnly(bool deliveredOnly);

    bool ReloadInvoiceList() { return Load() >= 0; }
    void ClearSearch() override;
    // Opens the invoice: 0 in the list's own mode, 1 add, 2 update.
    bool OpenInvoice(int action) { return OpenRow(action == 0 ? 4 : action); }

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override;
    MivoForms::ListQuery RecordQuery(const QString &key) const override;
    bool OpenRow(int action) override;
    void PrepareTexts() override;
    void EnableButtons() override;

private:
    QString m_table;
    qint32 m_action = 0;
    QComboBox *m_cboStatus;
    QLabel *m_lblDeliveredOnly;
};

class frmDeliveries : public DatedList {
    Q_OBJECT

public:
    explicit frmDeliveries(QWidget *parent = nullptr);

    bool LoadList() { return Load() >= 0; }
    bool OpenDelivery(int action) { return OpenRow(action); }

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override;
    MivoForms::ListQuery RecordQuery(const QString &key) const override;
    bool OpenRow(int action) override;
    void PrepareTexts() override;
};

} // namespace MivoInvoices
