#include "lots/LotTables.h"

#include "database/Schema.h"

namespace MivoLots {

void RegisterLotTables()
{
    using MivoDataBase::Column;
    using MivoDataBase::ColumnDecl;
    using MivoDataBase::ColumnKind;
    using MivoDataBase::ColumnNames;
    const ColumnDecl total = Column("TotalQuantity", ColumnKind::Currency);
    const ColumnDecl rest = Column("RestQuantity", ColumnKind::Currency);
    const ColumnDecl quantity = Column("Quantity", ColumnKind::Currency);

    // Materials and machines taken by an operation share their leading columns.
    const std::vector<ColumnDecl> taken = {Column("MaterialProductionID"),
                                           Column("MaterialID"),
                                           Column("MaterialType"),
                                           total,
                                           rest,
                                           quantity,
                                           Column("UnitType"),
                                           Column("OperationID"),
                                           Column("MaterialIncomeID"),
                                           Column("WarehouseID"),
                                           Column("BarCode", ColumnKind::Text, 100),
                                           Column("LotNumber", ColumnKind::Text, 100),
                                           Column("ProductLotOperationID")};
    std::vector<ColumnDecl> material = taken;
    material.push_back(Column("ProductLotID"));
    material.push_back(Column("ProductLotBarcodeID"));
    std::vector<ColumnDecl> machineTool = taken;
    machineTool.push_back(Column("TimeValue", ColumnKind::Currency));
    machineTool.push_back(Column("TimeUnitType"));

    // Ten groups of extra information, one per condition of the set.
    std::vector<ColumnDecl> extraInfo = {Column("ProductLotOperationID")};
    for (int group = 1; group <= 10; ++group) {
        const QString g = QString::number(group);
        for (const char *key : {"ExtraInfoID", "ExtraInfoRowID", "ConditionID", "ConditionType", "ConditionRowID"})
            extraInfo.push_back({QString::fromLatin1(key) + g, ColumnKind::Integer, 0});
        for (const char *value : {"ConditionRowPercent", "ValueFrom", "ValueTo", "CurrentValue"})
            extraInfo.push_back({QString::fromLatin1(value) + g, ColumnKind::Currency, 0});
        extraInfo.push_back({QStringLiteral("CurrentText") + g, ColumnKind::Text, 250});
    }

    MivoDataBase::RegisterTables({
        {QStringLiteral("ProductLot"),
         {Column("Number", ColumnKind::Text, 100), Column("LotStartDate", ColumnKind::DateTime), Column("LotStatus"),
          Column("MaterialType"), Column("MaterialID"), Column("CustomerOrderRowID"), total, rest, quantity},
         true,
         // The lot list looks up a kind's lots started in its days.
         {ColumnNames({"Number"}), ColumnNames({"MaterialID", "MaterialType"}),
          ColumnNames({"MaterialType", "LotStartDate"})}},
        {QStringLiteral("ProductLotBarcode"),
         {Column("ProductLotID"), Column("Barcode", ColumnKind::Text, 100), total, rest, quantity,
          Column("LotBarcodeStatus")},
         true,
         {ColumnNames({"Barcode"}), ColumnNames({"ProductLotID", "LotBarcodeStatus"})}},
        {QStringLiteral("ProductLotOperation"),
         {Column("ProductLotID"), Column("ProductLotBarcodeID"), Column("OperationPlanRowID"), Column("OperationID"),
          Column("WorkplaceID"), Column("OperationObligatory", ColumnKind::Boolean), Column("OperationType"),
          Column("OperationDate", ColumnKind::DateTime), total, rest, quantity, Column("BarcodeType"),
          Column("OperationPrice", ColumnKind::Currency), Column("OrderRow")},
         true,
         // The passed operations of a lot, or of one barcode, are read by
         // kind in booking order: without the barcode's own index its list
         // would go through every operation of every lot. A lot's last
         // passed operation (each scan looks it up) is the end of its own
         // run in booking order, the key breaking ties: the read walks down
         // from the end and stops at the first row, with one plan for every
         // lot.
         {ColumnNames({"ProductLotID", "ProductLotBarcodeID", "OrderRow"}), ColumnNames({"OrderRow"}),
          ColumnNames({"WorkplaceID", "OperationDate"}), ColumnNames({"ProductLotID", "BarcodeType", "OrderRow"}),
          ColumnNames({"ProductLotBarcodeID", "BarcodeType", "OrderRow"}),
          ColumnNames({"ProductLotID", "OrderRow", "ObjectID"})}},
        {QStringLiteral("ProductLotMaterial"),
         material,
         true,
         {ColumnNames({"ProductLotOperationID"}), ColumnNames({"MaterialProductionID"})}},
        {QStringLiteral("ProductLotMachineTool"), machineTool, true, {ColumnNames({"ProductLotOperationID"})}},
        {QStringLiteral("ProductLotEmployee"),
         {Column("ProductLotOperationID"), Column("EmployeeID")},
         true,
         {ColumnNames({"ProductLotOperationID"})}},
        {QStringLiteral("ProductLotExtraInfo"), extraInfo, true, {ColumnNames({"ProductLotOperationID"})}},
    });
}

} // namespace MivoLots
