#pragma once
// The queries of the stock list and the stock report of one material kind,
// without widgets: the kind's warehouse rows with their material, parent and
// warehouse, narrowed by the filters the person set.

#include "shell/ListQuery.h"

#include <QString>
#include <QStringList>

namespace MivoStock {

struct StockFilter {
    qint32 materialType = 0;
    qint32 productType = 8;                    // the parent's kind for articles, consumables, packing materials
    QString materialId, parentId, warehouseId; // chosen keys
    QString lotNumber, barCode;                // typed (% and _ are wildcards)
    bool out = false;                          // the used-up rows instead of those with stock
};

// The grid columns of the stock list (30) and of the report (11).
inline constexpr int StockListColumns = 30;
inline constexpr int StockReportColumns = 11;

// The parent table of the kind (for 1, 3, 4 that of the product type).
QString StockParentTable(const StockFilter &filter);
// The stock list's query, reading the material, stock, parent and Warehouse
// tables; with a key only that row. Empty for a kind without stock. The
// filter's keys, texts and product type are bound values.
MivoForms::ListQuery BuildStockQuery(const StockFilter &filter, const QString &key);
// The report's query: per material and parent, the free quantity (with
// "out" the booked quantity of rows without free quantity).
MivoForms::ListQuery BuildStockReportQuery(const StockFilter &filter);

} // namespace MivoStock
