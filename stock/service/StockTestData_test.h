/*
 * Seeds the tables with known rows and reads single columns back, so that a test can run a save
 * and compare its effect. A test writes the master rows first, then its stock rows and block
 * lines, passes the save an ArticleStockRow with the same key and checks the outcome with current
 * and count. ArticleStockValues, ArticleStockColumns and ArticleStockRow describe the same stock
 * row and have to be changed together.
 */
#pragma once
// The rows the stock tests start from, written straight into the tables as
// the booking writes them: one article in two warehouses, its parent, an
// employee and a workplace.

#include "core/Currency.h"
#include "database/FieldText.h"
#include "stock/service/StockIssue.h"
#include "testing/TableFixture.h"

#include <QString>

namespace StockTesting {

inline const char *const From = "2020-01-01 00:00:00";
// The end date of a row still in force; current looks for this value, so a row seeded with an
// earlier end would not be found.
inline const char *const Open = "9999-12-31 23:59:59";

// An ArticleEndStore row with its total, rest and blocked quantity.
inline QVariantList ArticleStockValues(int material, int warehouse, const char *lot, const char *barCode,
                                       const char *total, const char *rest, const char *blocked)
{
    // The values stand in the order of ArticleStockColumns. The total is given twice, for Quantity
    // and TotalQuantity, so an untouched row shows its total as its last movement.
    return {material, 1, lot,       barCode, total, total, rest, blocked, From,
            From,     5, warehouse, 1,       1,     "2.5", 1,    1,       "2030-06-30 00:00:00",
            8,        0, 0};
}
inline const char *const ArticleStockColumns =
    "MaterialID, ProductID, LotNumber, BarCode, Quantity, TotalQuantity, RestQuantity, BlockedQuantity, StoreDate, "
    "ChangeDate, MaterialIncomeID, WarehouseID, MovementType, UnitType, PricePerUnit, BarcodeType, LotNumberType, "
    "ExpiryDate, ProductType, ProductionID, ArticleStoreID";

// The stock row of ArticleStockValues as the stock list hands it over.
inline MivoStock::StockRow ArticleStockRow(int id)
{
    // Apart from the key everything is fixed, so a test that seeds another lot or warehouse must
    // set those members itself if they matter.
    MivoStock::StockRow row;
    row.materialType = 1;
    row.id = QString::number(id);
    row.materialId = QStringLiteral("1");
    row.parentId = QStringLiteral("1");
    row.warehouseId = QStringLiteral("1");
    row.lotNumber = QStringLiteral("L-1");
    row.barCode = QStringLiteral("B-1");
    row.startDate = QStringLiteral("2030-06-30");
    row.materialIncomeId = QStringLiteral("5");
    row.unitType = 1;
    row.pricePerUnit = Currency::fromDouble(2.5);
    row.productType = 8;
    return row;
}

class StockData : public Testing::TableTest {
protected:
    void masterRows()
    {
        insertRow("Article", 1, From, Open, "Number, Name, AllQuantity", {"A-1", "Bolt", false});
        // The one article that must be taken all at once.
        insertRow("Article", 2, From, Open, "Number, Name, AllQuantity", {"A-2", "Drum", true});
        insertRow("Product", 1, From, Open, "Number, Name", {"P-1", "Pump"});
        insertRow("SubModule", 1, From, Open, "Number, Name", {"S-1", "Motor"});
        insertRow("Warehouse", 1, From, Open, "Number, Name", {"W-1", "Main"});
        insertRow("Warehouse", 2, From, Open, "Number, Name", {"W-2", "Annex"});
        insertRow("Employee", 1, From, Open, "Number, Name", {"E-1", "Ann"});
        insertRow("Workplace", 1, From, Open, "Number, Name", {"WP-1", "Press"});
    }
    void stockRow(int id, int material, int warehouse, const char *lot, const char *barCode, const char *total,
                  const char *rest, const char *blocked = "0")
    {
        insertRow("ArticleEndStore", id, From, Open, ArticleStockColumns,
                  ArticleStockValues(material, warehouse, lot, barCode, total, rest, blocked));
    }
    void blockLine(int id, int stockRow, const char *total, const char *rest, int type = 1)
    {
        // Type 2 makes a plan's line, with its total as Quantity and a PlanningID. The stock row's
        // blocked quantity is not touched, so the caller has to seed it to match.
        insertRow("ArticleBlockStore", id, From, Open,
                  "EndStoreID, Quantity, TotalQuantity, RestQuantity, StoreDate, BlockQuantityType, "
                  "BlockQuantityReason, PlanningID",
                  {stockRow, type == 2 ? total : "0", total, rest, From, type, "seed", type == 2 ? 9 : 0});
    }
    // The current value of a column of a row.
    QString current(const QString &table, int id, const QString &column)
    {
        Db::Recordset rs;
        if (!direct->query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table
                               + QStringLiteral(" WHERE ObjectID = ? AND ObjectEndDate >= '9999-12-31 23:59:59'"),
                           rs, {id})
            || rs.recordCount() != 1)
            return QStringLiteral("<none>");
        // Numbers go through Currency, so 2.5000 and 2.5 compare equal; other text is returned
        // unchanged.
        const QString text = MivoDataBase::GetFieldValue(rs.field(0), QString());
        Currency c;
        return Currency::parse(text, c) ? c.toString() : text;
    }
    int count(const QString &sql)
    {
        Db::Recordset rs;
        // -1 keeps a failed query from passing as a count of 0.
        if (!direct->query(sql, rs) || rs.recordCount() != 1) return -1;
        return rs.value(0).toInt();
    }
};

} // namespace StockTesting
