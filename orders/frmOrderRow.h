#pragma once
// The row dialog of a customer order: a product chosen through the product
// chooser, the quantity and the delivery date. It reads and writes nothing:
// OK hands the row back to the order card (or, without a taker, as row 1 of
// the return array: 1 material key, 2 number, 3 "0", 4 type, 5 unit type,
// 6 delivery date yyyy-mm-dd, 7 name, 8 quantity (canonical), 9 unit caption,
// 10 the delivery date in the regional short form). Viewing (Action 4)
// shows the row the card sets, locked and without OK.

#include "orders/OrderData.h"
#include "shell/RowEditor.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace MivoOrders {

class frmOrderRow : public MivoForms::RowEditorOf<OrderRowEntry> {
    Q_OBJECT

public:
    explicit frmOrderRow(QWidget *parent = nullptr);

    OrderRowEntry GetRow() const override;
    Q_INVOKABLE bool SecondryFormReturn() override;

protected:
    void ShowRow(const OrderRowEntry &row) override;
    MivoForms::RowMessages CheckRow(const OrderRowEntry &row) const override;
    QList<QStringList> ReturnCells(const OrderRowEntry &row) const override;
    void ClearRow() override;
    void SetUpRow() override;

private:
    void ChooseProduct();

    QComboBox *m_cboType;
    QLineEdit *m_txtName, *m_txtQuantity, *m_txtUnits;
    QPushButton *m_cmdChooseMaterial;
    QDateEdit *m_dtpDeliveryDate;
    QString m_number, m_name; // of the chosen product
    qint32 m_pending = 0;     // the chooser awaited
};

} // namespace MivoOrders
