#pragma once
// The queries of the stock list and the stock report of one material kind,
// without widgets: the kind's warehouse rows with their material, parent and
// warehouse, narrowed by the filters the person set.

#include <QString>
#include <QStringList>

namespace MivoStock {

struct StockFilter {
    qint32 materialType = 0;
    qint32 productType = 8;  // the parent's kind for articles, consumables, packing materials
    QString materialId, parentId, warehouseId; // chosen keys
    QString lotNumber, barCode;                // typed (% and _ are wildcards)
    bool out = false;                          // the used-up rows instead of those with stock
};

// The grid columns of the stock list (30) and of the report (11).
inline constexpr int StockListColumns = 30;
inline constexpr int StockReportColumns = 11;

// The parent table of the kind (for 1, 3, 4 that of the product type).
QString StockParentTable(const StockFilter &filter);
// The stock list's query and its tables (material, stock, parent,
// Warehouse); with a key only that row. Empty for a kind without stock.
QString BuildStockQuery(const StockFilter &filter, const QString &key, QStringList &tables);
// The report's query: per material and parent, the free quantity (with
// "out" the booked quantity of rows without free quantity).
QString BuildStockReportQuery(const StockFilter &filter, QStringList &tables);

} // namespace MivoStock
