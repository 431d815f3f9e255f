/*
 * Composes the SQL text, bound conditions and table list for the stock list and the stock report
 * of one material kind. Both builders resolve the kind to its table names first and return an
 * empty query if a name is missing. They share the joins and the key filters, and differ in their
 * columns, their rule for used-up rows and the report's grouping. Table and column names are
 * joined into the text, while the person's filter values go through ListConditions.
 */
#include "stock/StockListQuery.h"

#include "common/MaterialType.h"

namespace MivoStock {

using MivoForms::ListConditions;
using MivoForms::ListQuery;

namespace {

// The tables of the kind: material m, its stock e, the parent p with e's
// column pc, and the warehouses.
struct StockTables {
    // TablesOf fills these four by position, so their order must match its braces; w keeps its
    // default.
    QString m, e, pc, p;
    QString w = QStringLiteral("Warehouse");
    bool ok() const { return !m.isEmpty() && !e.isEmpty() && !p.isEmpty() && !pc.isEmpty(); }
    QStringList list() const { return {m, e, p, w}; }
    QString joins() const
    {
        // For tools this reads Tool joined to ToolEndStore by MaterialID, then Department by
        // DepartmentID, then Warehouse by WarehouseID. The joins are inner, so a stock row whose
        // material, parent or warehouse finds no match is not listed.
        return QStringLiteral(" FROM ((") + m + QStringLiteral(" INNER JOIN ") + e + QStringLiteral(" ON ") + e
               + QStringLiteral(".MaterialID = ") + m + QStringLiteral(".ObjectID) INNER JOIN ") + p
               + QStringLiteral(" ON ") + e + u'.' + pc + QStringLiteral(" = ") + p
               + QStringLiteral(".ObjectID) INNER JOIN ") + w + QStringLiteral(" ON ") + e
               + QStringLiteral(".WarehouseID = ") + w + QStringLiteral(".ObjectID");
    }
};

StockTables TablesOf(const StockFilter &f)
{
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(f.materialType);
    return {type.materialTable, type.endStoreTable, type.parentIdColumn, StockParentTable(f)};
}

// The kind's product type, the chosen keys (only as whole numbers) and,
// in the list, the typed texts as patterns.
void Filters(ListConditions &where, const StockFilter &f, const StockTables &t, const QString &key, bool typed)
{
    // An empty key adds no condition, but a key that is no whole number, such as "2 OR 1=1",
    // matches no row instead of being ignored.
    const QString &e = t.e;
    // One parent column serves two parent tables here. Without this condition a row of type 10
    // with parent key 1 would also join to the parent with key 1 of type 8 and show the wrong
    // name.
    if (MivoCommon::MaterialTypeOf(f.materialType).productTyped)
        where.compare(e + QStringLiteral(".ProductType"), QStringLiteral("="), f.productType);
    where.key(e + QStringLiteral(".MaterialID"), f.materialId);
    if (typed)
        where.like(e + QStringLiteral(".LotNumber"), f.lotNumber).like(e + QStringLiteral(".BarCode"), f.barCode);
    where.key(e + u'.' + t.pc, f.parentId)
        .key(e + QStringLiteral(".WarehouseID"), f.warehouseId)
        .key(e + QStringLiteral(".ObjectID"), key);
}

} // namespace

QString StockParentTable(const StockFilter &filter)
{
    // The parent of a product-typed kind is itself a material, so the material table of kind 10 or
    // 8 serves as the parent table. Product types other than 10 lead to the table of kind 8.
    if (MivoCommon::MaterialTypeOf(filter.materialType).productTyped)
        return MivoCommon::MaterialTypeOf(filter.productType == 10 ? 10 : 8).materialTable;
    return MivoCommon::MaterialTypeOf(filter.materialType).parentTable;
}

ListQuery BuildStockQuery(const StockFilter &f, const QString &key)
{
    const StockTables t = TablesOf(f);
    if (!t.ok()) return {};
    const QString &m = t.m, &e = t.e, &pc = t.pc, &p = t.p, &w = t.w;
    // The grid and its callers address these columns by position, so the order is fixed: the keys
    // come first, the parent's number is column 20, the barcode 26 and the blocked quantity 29. A
    // kind without calibration selects '0' in column 16 so that the later columns do not shift.
    // The text from GetMaterialSqlColumns has to end with a comma, as the next column follows it
    // directly.
    const QString head =
        QStringLiteral("SELECT ") + m + QStringLiteral(".Number, ") + e + QStringLiteral(".ObjectID, ") + e
        + QStringLiteral(".MaterialID, ") + e + u'.' + pc + QStringLiteral(", ") + e + QStringLiteral(".WarehouseID, ")
        + e + QStringLiteral(".MaterialIncomeID, ") + e + QStringLiteral(".ProductionID, ") + e
        + QStringLiteral(".StoreDate, ") + e + QStringLiteral(".UnitType, ") + e + QStringLiteral(".PricePerUnit, ")
        + MivoCommon::GetMaterialSqlColumns(f.materialType, e)
        + (MivoCommon::MaterialTypeOf(f.materialType).IsCalibrated() ? e + QStringLiteral(".ToolCalibrationID, ")
                                                                     : QStringLiteral("'0' AS ToolCalibrationID, "))
        + e + QStringLiteral(".BarcodeType, ") + e + QStringLiteral(".LotNumberType, ") + m + QStringLiteral(".Name, ")
        + p + QStringLiteral(".Number, ") + p + QStringLiteral(".Name, ") + w + QStringLiteral(".Number, ") + w
        + QStringLiteral(".Name, '' AS StoreDateText, ") + e + QStringLiteral(".LotNumber, ") + e
        + QStringLiteral(".BarCode, ") + e + QStringLiteral(".TotalQuantity AS TotalQuantity, ") + e
        + QStringLiteral(".RestQuantity, ") + e + QStringLiteral(".BlockedQuantity") + t.joins();
    // A row with nothing free but 3 blocked still counts as stock; only when both are 0 does it
    // move to "Out". The parentheses hold the OR together beside the conditions added after it.
    ListConditions where;
    where.add(f.out ? u'(' + e + QStringLiteral(".RestQuantity = 0 AND ") + e + QStringLiteral(".BlockedQuantity = 0)")
                    : u'(' + e + QStringLiteral(".RestQuantity > 0 OR ") + e + QStringLiteral(".BlockedQuantity > 0)"));
    Filters(where, f, t, key, true);
    return MivoForms::MakeListQuery(head, where,
                                    QStringLiteral(" ORDER BY ") + m + QStringLiteral(".Number, ") + m
                                        + QStringLiteral(".Name, ") + p + QStringLiteral(".Number, ") + p
                                        + QStringLiteral(".Name"),
                                    t.list());
}

ListQuery BuildStockReportQuery(const StockFilter &f)
{
    const StockTables t = TablesOf(f);
    if (!t.ok()) return {};
    const QString &m = t.m, &e = t.e, &pc = t.pc, &p = t.p, &w = t.w;
    // Rows picked by "Out" have a free quantity of 0, so summing that would give 0 for each group;
    // their total quantity is summed instead.
    const QString q = f.out ? QStringLiteral("TotalQuantity") : QStringLiteral("RestQuantity");
    // Rows are grouped by material and parent only, so the other columns need an aggregate. For a
    // group spread over W-1 and W-2 the warehouse columns show the larger value, W-2, while the
    // sum covers both.
    const QString head = QStringLiteral("SELECT MAX(") + m + QStringLiteral(".Number), MAX(") + e
                         + QStringLiteral(".ObjectID), MAX(") + e + QStringLiteral(".MaterialID), MAX(") + e + u'.' + pc
                         + QStringLiteral("), MAX(") + e + QStringLiteral(".WarehouseID), MAX(") + m
                         + QStringLiteral(".Name), MAX(") + p + QStringLiteral(".Number), MAX(") + p
                         + QStringLiteral(".Name), MAX(") + w + QStringLiteral(".Number), MAX(") + w
                         + QStringLiteral(".Name), SUM(") + e + u'.' + q + u')' + t.joins();
    // Unlike the list, the report looks at the free quantity alone: a row with 0 free and 2
    // blocked falls under "Out" here, but under stock in the list.
    ListConditions where;
    where.add(e + (f.out ? QStringLiteral(".RestQuantity = 0") : QStringLiteral(".RestQuantity > 0")));
    Filters(where, f, t, QString(), false);
    // Number and name are not grouping columns, so the sort has to use their MAX as well.
    const QString tail = QStringLiteral(" GROUP BY ") + e + QStringLiteral(".MaterialID, ") + e + u'.' + pc
                         + QStringLiteral(" ORDER BY MAX(") + m + QStringLiteral(".Number), MAX(") + m
                         + QStringLiteral(".Name), MAX(") + p + QStringLiteral(".Number), MAX(") + p
                         + QStringLiteral(".Name), MAX(") + w + QStringLiteral(".Number), MAX(") + w
                         + QStringLiteral(".Name)");
    return MivoForms::MakeListQuery(head, where, tail, t.list());
}

} // namespace MivoStock
