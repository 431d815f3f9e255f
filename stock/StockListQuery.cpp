#include "stock/StockListQuery.h"

#include "common/MaterialType.h"
#include "database/SqlConditions.h"

namespace MivoStock {

namespace {

// The conditions of the chosen keys and typed texts; keys only as whole numbers.
QString Filters(const StockFilter &f, const QString &e, const QString &parentColumn, const QString &key, bool typed)
{
    using namespace MivoDataBase;
    QString where;
    auto id = [&](const QString &field, const QString &value) {
        if (!value.trimmed().isEmpty()) where += QStringLiteral(" AND ") + IDCondition(field, QStringLiteral("="), value);
    };
    id(e + QStringLiteral(".MaterialID"), f.materialId);
    if (typed) {
        if (!f.lotNumber.isEmpty())
            where += QStringLiteral(" AND ") + LikeCondition(e + QStringLiteral(".LotNumber"), f.lotNumber, LikeText::Pattern);
        if (!f.barCode.isEmpty())
            where += QStringLiteral(" AND ") + LikeCondition(e + QStringLiteral(".BarCode"), f.barCode, LikeText::Pattern);
    }
    id(e + u'.' + parentColumn, f.parentId);
    id(e + QStringLiteral(".WarehouseID"), f.warehouseId);
    id(e + QStringLiteral(".ObjectID"), key);
    return where;
}

} // namespace

QString StockParentTable(const StockFilter &filter)
{
    if (MivoCommon::MaterialTypeOf(filter.materialType).productTyped)
        return MivoCommon::MaterialTypeOf(filter.productType == 10 ? 10 : 8).materialTable;
    return MivoCommon::MaterialTypeOf(filter.materialType).parentTable;
}

QString BuildStockQuery(const StockFilter &f, const QString &key, QStringList &tables)
{
    const QString m = MivoCommon::MaterialTypeOf(f.materialType).materialTable;
    const QString e = MivoCommon::MaterialTypeOf(f.materialType).endStoreTable;
    const QString pc = MivoCommon::MaterialTypeOf(f.materialType).parentIdColumn;
    const QString p = StockParentTable(f);
    const QString w = QStringLiteral("Warehouse");
    tables = {m, e, p, w};
    if (m.isEmpty() || e.isEmpty() || p.isEmpty() || pc.isEmpty()) return QString();
    QString sql = QStringLiteral("SELECT ") + m + QStringLiteral(".Number, ") + e + QStringLiteral(".ObjectID, ") + e
                  + QStringLiteral(".MaterialID, ") + e + u'.' + pc + QStringLiteral(", ") + e
                  + QStringLiteral(".WarehouseID, ") + e + QStringLiteral(".MaterialIncomeID, ") + e
                  + QStringLiteral(".ProductionID, ") + e + QStringLiteral(".StoreDate, ") + e
                  + QStringLiteral(".UnitType, ") + e + QStringLiteral(".PricePerUnit, ")
                  + MivoCommon::GetMaterialSqlColumns(f.materialType, e)
                  + (MivoCommon::MaterialTypeOf(f.materialType).IsCalibrated() ? e + QStringLiteral(".ToolCalibrationID, ")
                                          : QStringLiteral("'0' AS ToolCalibrationID, "))
                  + e + QStringLiteral(".BarcodeType, ") + e + QStringLiteral(".LotNumberType, ") + m
                  + QStringLiteral(".Name, ") + p + QStringLiteral(".Number, ") + p + QStringLiteral(".Name, ") + w
                  + QStringLiteral(".Number, ") + w + QStringLiteral(".Name, '' AS StoreDateText, ") + e
                  + QStringLiteral(".LotNumber, ") + e + QStringLiteral(".BarCode, ") + e
                  + QStringLiteral(".TotalQuantity AS TotalQuantity, ") + e + QStringLiteral(".RestQuantity, ") + e
                  + QStringLiteral(".BlockedQuantity");
    sql += QStringLiteral(" FROM ((") + m + QStringLiteral(" INNER JOIN ") + e + QStringLiteral(" ON ") + e
           + QStringLiteral(".MaterialID = ") + m + QStringLiteral(".ObjectID) INNER JOIN ") + p + QStringLiteral(" ON ")
           + e + u'.' + pc + QStringLiteral(" = ") + p + QStringLiteral(".ObjectID) INNER JOIN ") + w
           + QStringLiteral(" ON ") + e + QStringLiteral(".WarehouseID = ") + w + QStringLiteral(".ObjectID");
    sql += f.out ? QStringLiteral(" WHERE (") + e + QStringLiteral(".RestQuantity = 0 AND ") + e
                       + QStringLiteral(".BlockedQuantity = 0)")
                 : QStringLiteral(" WHERE (") + e + QStringLiteral(".RestQuantity > 0 OR ") + e
                       + QStringLiteral(".BlockedQuantity > 0)");
    if (MivoCommon::MaterialTypeOf(f.materialType).productTyped)
        sql += QStringLiteral(" AND ") + e + QStringLiteral(".ProductType = ") + QString::number(f.productType);
    sql += Filters(f, e, pc, key, true);
    sql += QStringLiteral(" ORDER BY ") + m + QStringLiteral(".Number, ") + m + QStringLiteral(".Name, ") + p
           + QStringLiteral(".Number, ") + p + QStringLiteral(".Name");
    return sql;
}

QString BuildStockReportQuery(const StockFilter &f, QStringList &tables)
{
    const QString m = MivoCommon::MaterialTypeOf(f.materialType).materialTable;
    const QString e = MivoCommon::MaterialTypeOf(f.materialType).endStoreTable;
    const QString pc = MivoCommon::MaterialTypeOf(f.materialType).parentIdColumn;
    const QString p = StockParentTable(f);
    const QString w = QStringLiteral("Warehouse");
    tables = {m, e, p, w};
    if (m.isEmpty() || e.isEmpty() || p.isEmpty() || pc.isEmpty()) return QString();
    const QString q = f.out ? QStringLiteral("TotalQuantity") : QStringLiteral("RestQuantity");
    QString sql = QStringLiteral("SELECT MAX(") + m + QStringLiteral(".Number), MAX(") + e
                  + QStringLiteral(".ObjectID), MAX(") + e + QStringLiteral(".MaterialID), MAX(") + e + u'.' + pc
                  + QStringLiteral("), MAX(") + e + QStringLiteral(".WarehouseID), MAX(") + m
                  + QStringLiteral(".Name), MAX(") + p + QStringLiteral(".Number), MAX(") + p
                  + QStringLiteral(".Name), MAX(") + w + QStringLiteral(".Number), MAX(") + w
                  + QStringLiteral(".Name), SUM(") + e + u'.' + q + u')';
    sql += QStringLiteral(" FROM ((") + m + QStringLiteral(" INNER JOIN ") + e + QStringLiteral(" ON ") + e
           + QStringLiteral(".MaterialID = ") + m + QStringLiteral(".ObjectID) INNER JOIN ") + p + QStringLiteral(" ON ")
           + e + u'.' + pc + QStringLiteral(" = ") + p + QStringLiteral(".ObjectID) INNER JOIN ") + w
           + QStringLiteral(" ON ") + e + QStringLiteral(".WarehouseID = ") + w + QStringLiteral(".ObjectID");
    sql += QStringLiteral(" WHERE ") + e + (f.out ? QStringLiteral(".RestQuantity = 0") : QStringLiteral(".RestQuantity > 0"));
    if (MivoCommon::MaterialTypeOf(f.materialType).productTyped)
        sql += QStringLiteral(" AND ") + e + QStringLiteral(".ProductType = ") + QString::number(f.productType);
    sql += Filters(f, e, pc, QString(), false);
    sql += QStringLiteral(" GROUP BY ") + e + QStringLiteral(".MaterialID, ") + e + u'.' + pc;
    sql += QStringLiteral(" ORDER BY MAX(") + m + QStringLiteral(".Number), MAX(") + m + QStringLiteral(".Name), MAX(") + p
           + QStringLiteral(".Number), MAX(") + p + QStringLiteral(".Name), MAX(") + w + QStringLiteral(".Number), MAX(")
           + w + QStringLiteral(".Name)");
    return sql;
}

} // namespace MivoStock
