#pragma once
// The list of invoices of one kind (purchase or outgoing) and the list of
// deliveries: searched by number pattern and date range (invoices also by
// status), working lists from the menu or choosers with OK.
#include "shell/StackedForm.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoForms {
class MivoCaption;
}

namespace MivoInvoices {

class frmInvoices : public MivoForms::StackedForm {
    Q_OBJECT
    Q_PROPERTY(bool StartPosition READ StartPosition WRITE SetStartPosition)
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(bool OutgoingInvoise READ OutgoingInvoise WRITE SetOutgoingInvoise)

public:
    explicit frmInvoices(QWidget *parent = nullptr);

    bool StartPosition() const;
    void SetStartPosition(bool workingList);
    qint32 Action() const { return m_action; }
    void SetAction(qint32 action);
    bool OutgoingInvoise() const { return m_table == QStringLiteral("OutgoingInvoice"); }
    void SetOutgoingInvoise(bool outgoing);

    Q_INVOKABLE QString GetID() const;
    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool LockButtons(bool blnLock);
    Q_INVOKABLE bool SecondryFormReturn() override;
    bool ReloadInvoiceList();
    void ClearSearch();
    bool OpenInvoice(int action);

protected:
    void LoadForm() override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ChooserOK();

    QString m_table;
    qint32 m_action = 0;
    bool m_reload = false;
    MivoForms::MivoCaption *m_caption;
    QGroupBox *m_frame;
    QLineEdit *m_txtNumber;
    QDateEdit *m_dtpFromDate, *m_dtpToDate;
    QComboBox *m_cboStatus;
    QPushButton *m_cmdSearch, *m_cmdClear, *m_cmdView, *m_cmdAddNew, *m_cmdUpdate;
    Platform::FlexGrid *m_grid;
};

class frmDeliveries : public MivoForms::StackedForm {
    Q_OBJECT
    Q_PROPERTY(bool StartPosition READ StartPosition WRITE SetStartPosition)

public:
    explicit frmDeliveries(QWidget *parent = nullptr);

    bool StartPosition() const;
    void SetStartPosition(bool workingList);

    Q_INVOKABLE QString GetID() const;
    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool LockButtons(bool blnLock);
    Q_INVOKABLE bool SecondryFormReturn() override;
    bool LoadList();
    bool OpenDelivery(int action);

protected:
    void LoadForm() override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ChooserOK();

    bool m_reload = false;
    MivoForms::MivoCaption *m_caption;
    QGroupBox *m_frame;
    QLineEdit *m_txtNumber;
    QDateEdit *m_dtpFromDate, *m_dtpToDate;
    QPushButton *m_cmdSearch, *m_cmdView, *m_cmdAddNew, *m_cmdUpdate;
    Platform::FlexGrid *m_grid;
};

} // namespace MivoInvoices
