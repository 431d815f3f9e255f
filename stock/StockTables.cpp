/*
 * Declares the stock tables of seven material kinds from one common pattern and hands them to the
 * schema in a single call. StockKinds holds what differs between the kinds: the name stem, the
 * parent column and the extra columns. RegisterStockTables walks that list and builds four tables
 * for each kind, 28 in all, putting the extra columns behind the common ones. The two issued
 * tables grow from one column list and part only in their last column and their indexes.
 */
#include "stock/StockTables.h"

#include "database/Schema.h"

namespace MivoStock {

namespace {

using MivoDataBase::Column;
using MivoDataBase::ColumnDecl;
using MivoDataBase::ColumnKind;
using MivoDataBase::ColumnNames;

// The two pointers refer to string literals, so copies of a kind stay valid however long they are
// kept.
struct StockKind {
    const char *table;                         // the kind's name stem
    // Goes into the EndStore table and both issued tables; an article has ProductID there, a
    // machine or tool DepartmentID, a spare part MachineID.
    const char *parent;                        // the parent column
    std::vector<ColumnDecl> endStoreColumns;   // after the common ones
    // Serves Production and NotProduction alike, so a column added here appears in both.
    std::vector<ColumnDecl> productionColumns; // after the common ones
};

std::vector<StockKind> StockKinds()
{
    const ColumnDecl expiry = Column("ExpiryDate", ColumnKind::DateTime);
    const ColumnDecl start = Column("StartDate", ColumnKind::DateTime);
    const ColumnDecl productType = Column("ProductType");
    const ColumnDecl period = Column("Period");
    const ColumnDecl periodType = Column("PeriodType");
    const ColumnDecl production = Column("ProductionID");
    const ColumnDecl orderRow = Column("CustomerOrderRowID");
    // Makes the key column named after the kind, so "Article" gives ArticleStoreID. SubModule
    // takes none and carries the product lot columns instead.
    auto store = [](const char *stem) { return Column((std::string(stem) + "StoreID").c_str()); };
    // The values fill StockKind by position: stem, parent, EndStore columns, issued columns. The
    // last two have the same type, so swapping them would still compile and put the columns into
    // the wrong tables.
    return {
        {"Article", "ProductID", {expiry, productType, production, store("Article")}, {expiry, productType, orderRow}},
        {"Consumable",
         "ProductID",
         {expiry, productType, production, store("Consumable")},
         {expiry, productType, orderRow}},
        {"PackingMaterial",
         "ProductID",
         {expiry, productType, production, store("PackingMaterial")},
         {expiry, productType, orderRow}},
        {"Machine", "DepartmentID", {expiry, production, store("Machine")}, {expiry}},
        {"MachineSparePart",
         "MachineID",
         {expiry, period, periodType, production, store("MachineSparePart")},
         {expiry, period, periodType}},
        {"SubModule",
         "ProductID",
         {expiry, Column("ProductLotID"), Column("ProductLotBarcodeID"), production},
         {expiry, Column("ProductLotID"), Column("ProductLotBarcodeID"), orderRow}},
        {"Tool",
         "DepartmentID",
         {start, period, periodType, Column("ToolCalibrationID"), production, store("Tool")},
         {start, period, periodType, Column("ToolCalibrationID"), Column("ToolSubstituteID")}},
    };
}

} // namespace

void RegisterStockTables()
{
    // Collects the declarations of all kinds, so that the schema gets them together after the
    // loop.
    std::vector<MivoDataBase::TableDecl> tables;
    for (const StockKind &kind : StockKinds()) {
        const QString stem = QString::fromLatin1(kind.table);

        std::vector<ColumnDecl> endStore = {
            Column("MaterialID"),
            Column(kind.parent),
            Column("LotNumber", ColumnKind::Text, 100),
            Column("BarCode", ColumnKind::Text, 100),
            Column("Quantity", ColumnKind::Currency),
            Column("TotalQuantity", ColumnKind::Currency),
            Column("RestQuantity", ColumnKind::Currency),
            Column("BlockedQuantity", ColumnKind::Currency),
            Column("StoreDate", ColumnKind::DateTime),
            Column("ChangeDate", ColumnKind::DateTime),
            Column("MaterialIncomeID"),
            Column("WarehouseID"),
            Column("MovementType"),
            Column("UnitType"),
            Column("PricePerUnit", ColumnKind::Currency),
            Column("BarcodeType"),
            Column("LotNumberType"),
        };
        // An article ends up with 21 declared columns here: the 17 common ones and its own four.
        endStore.insert(endStore.end(), kind.endStoreColumns.begin(), kind.endStoreColumns.end());
        // Two of the indexes start with MaterialID and differ in what follows, the store date or
        // the rest, so each can serve a different search among one material's lines.
        tables.push_back({stem + QStringLiteral("EndStore"),
                          endStore,
                          true,
                          {ColumnNames({"BarCode"}), ColumnNames({"MaterialID", "StoreDate"}),
                           ColumnNames({"MaterialID", "RestQuantity"}), ColumnNames({"WarehouseID", "MaterialID"})}});

        // Has the same columns for every kind. A block line names its stock row by EndStoreID and
        // repeats neither material nor parent, which have to be read from that row.
        tables.push_back({stem + QStringLiteral("BlockStore"),
                          {Column("EndStoreID"), Column("Quantity", ColumnKind::Currency),
                           Column("TotalQuantity", ColumnKind::Currency), Column("RestQuantity", ColumnKind::Currency),
                           Column("StoreDate", ColumnKind::DateTime), Column("BlockQuantityType"),
                           Column("BlockQuantityReason", ColumnKind::LongText), Column("PlanningID")},
                          true,
                          {ColumnNames({"EndStoreID", "RestQuantity"}), ColumnNames({"PlanningID"})}});

        // The base of both issued tables. EndStoreID keeps the link back to the stock row the
        // goods were taken from.
        std::vector<ColumnDecl> issued = {
            Column("EndStoreID"),
            Column("MaterialID"),
            Column("EmployeeID"),
            Column(kind.parent),
            Column("LotNumber", ColumnKind::Text, 100),
            Column("BarCode", ColumnKind::Text, 100),
            Column("Quantity", ColumnKind::Currency),
            Column("TotalQuantity", ColumnKind::Currency),
            Column("RestQuantity", ColumnKind::Currency),
            Column("StoreDate", ColumnKind::DateTime),
            Column("WarehouseID"),
            Column("MaterialIncomeID"),
            Column("UnitType"),
            Column("PricePerUnit", ColumnKind::Currency),
            Column("WorkplaceID"),
            Column("BarcodeType"),
            Column("LotNumberType"),
        };
        issued.insert(issued.end(), kind.productionColumns.begin(), kind.productionColumns.end());
        // Comes after the kind's own columns, so Reason is the last column the two issued tables
        // share.
        issued.push_back(Column("Reason", ColumnKind::LongText));

        // A copy, so that OperationID stays out of the NotProduction table, which is built from
        // the same list further down.
        std::vector<ColumnDecl> production = issued;
        production.push_back(Column("OperationID"));
        // A production row changes with every take (a lot's scan takes from
        // it): the lock of its latest version walks down from the top of
        // its versions in the order it asks for and stops at the first that
        // counts, past the ones superseded within their second.
        std::vector<QStringList> productionIndexes = {
            ColumnNames({"MaterialID", "WorkplaceID", "RestQuantity"}), ColumnNames({"BarCode"}),
            ColumnNames({"EndStoreID"}), ColumnNames({"ObjectID", "ObjectEndDate", "ObjectDate", "MainID"})};
        // Of all kinds only Tool lists these two columns in StockKinds; for another kind the
        // indexes would name columns its table does not have.
        if (stem == QLatin1String("Tool")) {
            productionIndexes.push_back(ColumnNames({"ToolCalibrationID"}));
            productionIndexes.push_back(ColumnNames({"ToolSubstituteID"}));
        }
        tables.push_back({stem + QStringLiteral("Production"), production, true, productionIndexes});

        // Takes DirectionType where Production takes OperationID, and has one index for every
        // kind, Tool included.
        std::vector<ColumnDecl> elsewhere = issued;
        elsewhere.push_back(Column("DirectionType"));
        tables.push_back({stem + QStringLiteral("NotProduction"), elsewhere, true, {ColumnNames({"EndStoreID"})}});
    }
    MivoDataBase::RegisterTables(tables);
}

} // namespace MivoStock
