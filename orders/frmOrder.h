#pragma once
// The customer order card: the order's header (number, special number,
// date, document type, status, customer) and its rows, entered through the
// order row dialog. Adding (Action 1) stores the order with every row and,
// per row, its quantities still to invoice and to plan in one database
// action; an order is never changed afterwards, only viewed (Action 4).

#include "core/TextArray.h"
#include "orders/OrderData.h"
#include "shell/RecordCard.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoOrders {

// The form-type code of customer orders.
inline constexpr int OrderKind = 170;

class frmOrder : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmOrder(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;
    // The grid's rows as the save writes them.
    std::vector<OrderRowEntry> Rows() const;
    // Appends a row handed back by the row dialog.
    void TakeRow(const OrderRowEntry &row);

protected:
    void CardOpened() override;
    void CardSetUp() override;
    void ClearCard() override;
    void FillCard(Db::Recordset &record) override;
    void LockCard(bool locked) override;
    void CardSaved() override;
    void AddChecks(MivoForms::RecordSave &save) const override;
    void AddWrites(MivoForms::RecordSave &save) const override;

private:
    bool LoadRows();
    void AddRow();
    void ShowRow();
    void DeleteRow();
    void ChooseCustomer();

    QLineEdit *m_txtNumber, *m_txtSpecialNumber, *m_txtCustomer, *m_txtStatus;
    QDateEdit *m_dtpOrderDate;
    QComboBox *m_cboDocumentType;
    QPushButton *m_cmdAddNewRow, *m_cmdDeleteRow, *m_cmdChooseCustomer;
    Platform::FlexGrid *m_flexOrder;
    MivoCommon::TextArray m_loadedRows; // the rows as loaded: key, key
    qint32 m_pending = 0;               // the chooser awaited
};

} // namespace MivoOrders
