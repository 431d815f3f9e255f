#pragma once
// The finished-product chooser an outgoing invoice row opens: a form of the
// customer orders, reached by its registered name ("frmStockProductsOut"),
// that implements this.

#include <QList>
#include <QStringList>

namespace MivoInvoices {

class StockLotsChooser {
public:
    // Shows an earlier choice (each row the invoice row's key, then the
    // chooser's columns, the taken quantity as the stock change) instead of
    // the list.
    virtual bool LoadStockProducts(const QList<QStringList> &rows) = 0;

protected:
    ~StockLotsChooser() = default;
};

} // namespace MivoInvoices
