/*
 * Turns a ProductionFilter into the SQL of the list and of the report, and derives a kind's
 * caption keys and command name from its MaterialTypeInfo. Both builders first get the kind's
 * table names from TablesOf and return an empty query when one is absent. Filters then adds the
 * conditions, the same for both except the typed texts, and MakeListQuery takes them between the
 * head and the tail. Table and column names are written into the text, while the filter's values
 * go through ListConditions.
 */
#include "production_materials/ProductionListQuery.h"

#include "common/MaterialType.h"

namespace MivoProductionMaterials {

using MivoForms::ListConditions;
using MivoForms::ListQuery;

namespace {

// The tables of the kind: material m, its production rows p with the parent
// column pc, the parent q, the workplaces and the warehouses.
struct ProductionTables {
    QString m, p, pc, q;
    QString wp = QStringLiteral("Workplace"), wh = QStringLiteral("Warehouse");
    // Workplace and Warehouse are fixed names, so only the four that depend on the kind can be
    // absent.
    bool ok() const { return !m.isEmpty() && !p.isEmpty() && !q.isEmpty() && !pc.isEmpty(); }
    // The three brackets opened after FROM are closed here, so a caller can append a further join
    // directly, as the list does with the warehouse.
    QString materialAndParent() const
    {
        return QStringLiteral(" FROM (((") + m + QStringLiteral(" INNER JOIN ") + p + QStringLiteral(" ON ") + p
               + QStringLiteral(".MaterialID = ") + m + QStringLiteral(".ObjectID) INNER JOIN ") + q
               + QStringLiteral(" ON ") + p + u'.' + pc + QStringLiteral(" = ") + q
               + QStringLiteral(".ObjectID)")
               // A row without a workplace is listed all the same.
               + QStringLiteral(" LEFT OUTER JOIN ") + wp + QStringLiteral(" ON ") + p
               + QStringLiteral(".WorkplaceID = ") + wp + QStringLiteral(".ObjectID)");
    }
};

ProductionTables TablesOf(const ProductionFilter &f)
{
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(f.materialType);
    // Filled by position in the order m, p, pc, q; all are strings, so a swapped pair would still
    // compile. The two fixed names keep their defaults.
    return {type.materialTable, type.productionTable, type.parentIdColumn, ProductionParentTable(f)};
}

// Every condition names a column of the production table. The report depends on this: its
// conditions stand inside a subquery that reads no other table.
void Filters(ListConditions &where, const ProductionFilter &f, const ProductionTables &t, const QString &key,
             bool typed)
{
    const QString &p = t.p;
    where.add(p + (f.out ? QStringLiteral(".RestQuantity = 0") : QStringLiteral(".RestQuantity > 0")));
    // ProductType is compared as the filter gives it, whereas ProductionParentTable maps each
    // value but 10 to the table of 8.
    if (MivoCommon::MaterialTypeOf(f.materialType).productTyped)
        where.compare(p + QStringLiteral(".ProductType"), QStringLiteral("="), f.productType);
    where.key(p + QStringLiteral(".MaterialID"), f.materialId);
    // Only the list passes typed, so a lot number or bar code in the filter does not narrow the
    // report's sums.
    if (typed)
        where.like(p + QStringLiteral(".LotNumber"), f.lotNumber).like(p + QStringLiteral(".BarCode"), f.barCode);
    where.key(p + u'.' + t.pc, f.parentId)
        .key(p + QStringLiteral(".WorkplaceID"), f.workplaceId)
        .key(p + QStringLiteral(".ObjectID"), key);
}

// The stock caption of the kind with its last word replaced.
QString CaptionOf(const QString &stockCaption, const QString &storeWord, const QString &fallback)
{
    // Also covers a kind whose stock caption is empty.
    if (!stockCaption.endsWith(storeWord)) return fallback;
    // "ToolsStore" without "Store" gives "ToolsInProduction".
    return stockCaption.chopped(storeWord.size()) + QStringLiteral("InProduction");
}

} // namespace

QString ProductionParentTable(const ProductionFilter &filter)
{
    // The parent is itself a material here: 10 reads that kind's material table, and any other
    // value, the form's -1 included, that of kind 8. So the join has a parent table even with no
    // product type chosen.
    if (MivoCommon::MaterialTypeOf(filter.materialType).productTyped)
        return MivoCommon::MaterialTypeOf(filter.productType == 10 ? 10 : 8).materialTable;
    // A kind without a parent table yields an empty name, which ok() turns into an empty query.
    return MivoCommon::MaterialTypeOf(filter.materialType).parentTable;
}

QString ProductionListCaption(qint32 materialType)
{
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(materialType);
    return type.productionTable.isEmpty()
               ? QStringLiteral("MaterialsInProduction")
               : CaptionOf(type.stockCaption, QStringLiteral("Store"), QStringLiteral("MaterialsInProduction"));
}

QString ProductionRowCaption(qint32 materialType)
{
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(materialType);
    // The ending cut off is "InStore", not "Store", because the new one brings its own "In":
    // "ToolInStore" becomes "ToolInProduction".
    return type.productionTable.isEmpty()
               ? QStringLiteral("MaterialInProduction")
               : CaptionOf(type.stockRowCaption, QStringLiteral("InStore"), QStringLiteral("MaterialInProduction"));
}

QString ProductionCommand(qint32 materialType)
{
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(materialType);
    if (type.productionTable.isEmpty() || type.materialTable.isEmpty()) return QString();
    // The table name in the plural: "Tool" gives "ProductionTools". The menu registration uses
    // this same function, so the names agree.
    return QStringLiteral("Production") + type.materialTable + u's';
}

ListQuery BuildProductionQuery(const ProductionFilter &f, const QString &key)
{
    const ProductionTables t = TablesOf(f);
    if (!t.ok()) return {};
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(f.materialType);
    const QString &m = t.m, &p = t.p, &q = t.q, &wp = t.wp, &wh = t.wh;
    // Ends with a comma, so it cannot write the last column; RestQuantity is therefore spelled
    // out.
    auto of = [](const QString &table, const char *column) {
        return table + u'.' + QString::fromLatin1(column) + QStringLiteral(", ");
    };
    // The columns must stand in the order of ProductionColumn, since readers take them by number.
    // Kinds without order rows or calibration select '0' under the same names to hold positions 7,
    // 18 and 19. GetMaterialSqlColumns has to fill 12 to 17 and end with a comma, as the next
    // column follows directly.
    const QString head =
        QStringLiteral("SELECT ") + of(m, "Number") + of(p, "ObjectID") + of(p, "MaterialID") + p + u'.' + t.pc
        + QStringLiteral(", ") + of(p, "WorkplaceID") + of(p, "WarehouseID") + of(p, "MaterialIncomeID")
        + (type.orderRows ? of(p, "CustomerOrderRowID") : QStringLiteral("'0' AS CustomerOrderRowID, "))
        + of(p, "StoreDate") + of(p, "Reason") + of(p, "UnitType") + of(p, "PricePerUnit")
        + MivoCommon::GetMaterialSqlColumns(f.materialType, p)
        + (type.IsCalibrated() ? of(p, "ToolCalibrationID") + of(p, "ToolSubstituteID")
                               : QStringLiteral("'0' AS ToolCalibrationID, '0' AS ToolSubstituteID, "))
        + of(p, "BarcodeType") + of(p, "LotNumberType") + of(m, "Name") + of(q, "Number") + of(q, "Name")
        + of(wp, "Number") + of(wp, "Name") + of(wh, "Number") + of(wh, "Name")
        + QStringLiteral("'' AS StoreDateText, ") + of(p, "LotNumber") + of(p, "BarCode") + p
        + QStringLiteral(".TotalQuantity AS TotalQuantity, ") + p + QStringLiteral(".RestQuantity")
        + t.materialAndParent() + QStringLiteral(" INNER JOIN ") + wh + QStringLiteral(" ON ") + p
        + QStringLiteral(".WarehouseID = ") + wh + QStringLiteral(".ObjectID");
    ListConditions where;
    Filters(where, f, t, key, true);
    // The production row's ObjectID comes last to settle ties between otherwise equal rows.
    const QString order = QStringLiteral(" ORDER BY ") + m + QStringLiteral(".Number, ") + m + QStringLiteral(".Name, ")
                          + p + QStringLiteral(".StoreDate, ") + q + QStringLiteral(".Number, ") + q
                          + QStringLiteral(".Name, ") + p + QStringLiteral(".ObjectID");
    return MivoForms::MakeListQuery(head, where, order, {m, p, q, wp, wh});
}

ListQuery BuildProductionReportQuery(const ProductionFilter &f)
{
    const ProductionTables t = TablesOf(f);
    if (!t.ok()) return {};
    const QString &m = t.m, &p = t.p, &q = t.q, &wp = t.wp;
    // Used-up rows have a rest of 0, so their sum would say nothing. A row of 10 with 4 left
    // counts 4 in the normal report; once used up, it counts 10 under "out".
    const QString quantity = f.out ? QStringLiteral("TotalQuantity") : QStringLiteral("RestQuantity");
    auto max = [](const QString &table, const QString &column) {
        return QStringLiteral("MAX(") + table + u'.' + column + u')';
    };
    // The production rows are summed per material, parent and workplace
    // first, and only those sums are joined to the material, parent and
    // workplace: the names are then compared per sum, not per row. A sum
    // joined to n versions counts n times, as each of its rows would.
    const QString sums = QStringLiteral("Sums");
    // Used for both the subquery's SELECT and its GROUP BY, which must match.
    const QString keys = p + QStringLiteral(".MaterialID, ") + p + u'.' + t.pc + QStringLiteral(", ") + p
                         + QStringLiteral(".WorkplaceID");
    // Selects the eleven report columns and stops inside the subquery, after its FROM, so that the
    // conditions apply before the rows are summed.
    const QString head = QStringLiteral("SELECT ") + max(m, QStringLiteral("Number")) + QStringLiteral(", ")
                         + max(sums, QStringLiteral("ObjectID")) + QStringLiteral(", ")
                         + max(sums, QStringLiteral("MaterialID")) + QStringLiteral(", ") + max(sums, t.pc)
                         + QStringLiteral(", ") + max(sums, QStringLiteral("WorkplaceID")) + QStringLiteral(", ")
                         + max(m, QStringLiteral("Name")) + QStringLiteral(", ") + max(q, QStringLiteral("Number"))
                         + QStringLiteral(", ") + max(q, QStringLiteral("Name")) + QStringLiteral(", ")
                         + max(wp, QStringLiteral("Number")) + QStringLiteral(", ") + max(wp, QStringLiteral("Name"))
                         + QStringLiteral(", SUM(") + sums + QStringLiteral(".Quantity) FROM (((") + m
                         + QStringLiteral(" INNER JOIN (SELECT ") + keys + QStringLiteral(", MAX(") + p
                         + QStringLiteral(".ObjectID) AS ObjectID, SUM(") + p + u'.' + quantity
                         + QStringLiteral(") AS Quantity FROM ") + p;
    ListConditions where;
    Filters(where, f, t, QString(), false);
    // Closes the subquery, then groups again without the workplace: sums of 3 and 5 at two
    // workplaces become one row of 8. Columns outside this grouping therefore need MAX.
    const QString tail = QStringLiteral(" GROUP BY ") + keys + QStringLiteral(") ") + sums + QStringLiteral(" ON ")
                         + sums + QStringLiteral(".MaterialID = ") + m + QStringLiteral(".ObjectID) INNER JOIN ") + q
                         + QStringLiteral(" ON ") + sums + u'.' + t.pc + QStringLiteral(" = ") + q
                         + QStringLiteral(".ObjectID) LEFT OUTER JOIN ") + wp + QStringLiteral(" ON ") + sums
                         + QStringLiteral(".WorkplaceID = ") + wp + QStringLiteral(".ObjectID) GROUP BY ") + sums
                         + QStringLiteral(".MaterialID, ") + sums + u'.' + t.pc + QStringLiteral(" ORDER BY ")
                         + max(m, QStringLiteral("Number")) + QStringLiteral(", ") + max(m, QStringLiteral("Name"))
                         + QStringLiteral(", ") + max(q, QStringLiteral("Number")) + QStringLiteral(", ")
                         + max(q, QStringLiteral("Name")) + QStringLiteral(", ") + max(wp, QStringLiteral("Number"))
                         + QStringLiteral(", ") + max(wp, QStringLiteral("Name")) + QStringLiteral(", ") + sums
                         + QStringLiteral(".MaterialID, ") + sums + u'.' + t.pc;
    return MivoForms::MakeListQuery(head, where, tail, {m, p, q, wp});
}

} // namespace MivoProductionMaterials
