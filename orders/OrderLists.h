#pragma once
// The lists of customer orders: frmOrders, one row per order with a row
// that matches the search (the menu's working list and the order chooser of
// the product lots), and frmOrderRows, one row per matching order row (the
// order-row chooser of stock issues, lots and materials in production).
// Both are searched by the delivery dates of the rows, order number,
// special number and product, and view an order in its card.

#include "orders/OrderData.h"
#include "shell/WorkingList.h"

class QDateEdit;
class QLineEdit;

namespace MivoOrders {

// The search fields and buttons both lists share.
class OrderSearchList : public MivoForms::WorkingList {
    Q_OBJECT

public:
    // Today to today, no number, no product; the list stays as it is.
    void ClearSearch();
    OrderSearch Search() const;

protected:
    OrderSearchList(const MivoForms::ListDescription &description, QWidget *parent);

    // Opens the order card for the order of the current row (4) or a new order (1).
    bool OpenOrder(int action, int orderColumn);

    QLineEdit *m_txtNumber, *m_txtSpecialNumber, *m_txtProduct;
    QDateEdit *m_dtpFromDate, *m_dtpToDate;
};

class frmOrders : public OrderSearchList {
    Q_OBJECT

public:
    explicit frmOrders(QWidget *parent = nullptr);

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override;
    MivoForms::ListQuery RecordQuery(const QString &key) const override;
    bool OpenRow(int action) override;
    void PrepareTexts() override;
};

class frmOrderRows : public OrderSearchList {
    Q_OBJECT

public:
    explicit frmOrderRows(QWidget *parent = nullptr);

protected:
    void LoadForm() override;
    MivoForms::ListQuery Query() const override;
    bool OpenRow(int action) override;
    void PrepareTexts() override;
};

} // namespace MivoOrders
