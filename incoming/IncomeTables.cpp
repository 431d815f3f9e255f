/*
 * Declares the database tables of incoming inspection and hands them to
 * MivoDataBase::RegisterTables. RegisterIncomeTables is the way in: it declares one inspection
 * table per material kind, then calls the two helpers for the store tables and for the evaluation
 * and extra-information tables. Table names are put together from a kind's stem and a suffix, so
 * ArticleIncome, ArticleStore and ArticleIncomeExtraInfo belong together. The six stems are
 * written out in each of the three functions, and a further kind has to be added to all of them.
 * Tables that share a layout are built from one column list, so a change to such a list reaches
 * every kind.
 */
#include "incoming/IncomeTables.h"

#include "database/Schema.h"

namespace MivoIncoming {

namespace {

using MivoDataBase::Column;
using MivoDataBase::ColumnDecl;
using MivoDataBase::ColumnKind;
using MivoDataBase::ColumnNames;

// Accepted lots waiting to be booked into a warehouse (<Type>Store), the lots
// an inspection sent to the isolator (BlockDepot) and the returned or rejected
// products awaiting a decision (BlockedRejectedStore).
void RegisterStoreTables()
{
    // Declared once so that a column shared by several kinds keeps the same name and type in each
    // of their tables.
    const ColumnDecl expiry = Column("ExpiryDate", ColumnKind::DateTime);
    const ColumnDecl period = Column("Period");
    const ColumnDecl periodType = Column("PeriodType");
    // The stem becomes the first part of the table name; the columns are those the kind adds to
    // the common ones.
    struct StoreKind {
        const char *stem;
        std::vector<ColumnDecl> columns;
    };
    // Articles, consumables and packing material refer to a product, machines and tools to a
    // department, spare parts to a machine. Tools carry a start date with a period where the
    // others carry an expiry date; spare parts have the expiry date and the period.
    const std::vector<StoreKind> kinds = {
        {"Article", {Column("ProductID"), expiry, Column("ProductType")}},
        {"Consumable", {Column("ProductID"), expiry, Column("ProductType")}},
        {"PackingMaterial", {Column("ProductID"), expiry, Column("ProductType")}},
        {"Machine", {Column("DepartmentID"), expiry}},
        {"MachineSparePart", {Column("MachineID"), expiry, period, periodType}},
        {"Tool", {Column("DepartmentID"), Column("StartDate", ColumnKind::DateTime), period, periodType}},
    };
    // Shared by the six kinds, so these may name columns of the common block only, never one that
    // a single kind adds. The first serves the lots of one inspection, the second the lots of a
    // material by what is left of them.
    const std::vector<QStringList> indexes = {ColumnNames({"MaterialIncomeID"}),
                                              ColumnNames({"MaterialID", "RestQuantity"})};
    std::vector<MivoDataBase::TableDecl> tables;
    for (const StoreKind &kind : kinds) {
        // Built anew for each kind, because the kind's own columns are appended to it below. The
        // common block has 13 columns, so ArticleStore ends with 13 + 3 + 1 = 17 and MachineStore
        // with 13 + 2 + 1 = 16. Quantities are of the Currency kind like the price, so they need
        // not be whole numbers.
        std::vector<ColumnDecl> columns = {
            Column("DepotID"),
            Column("MaterialID"),
            Column("MaterialIncomeID"),
            Column("LotNumber", ColumnKind::Text, 100),
            Column("StoreDate", ColumnKind::DateTime),
            Column("EndStoreID"),
            Column("PricePerUnit", ColumnKind::Currency),
            Column("UnitType"),
            Column("BarCode", ColumnKind::Text, 100),
            Column("TotalQuantity", ColumnKind::Currency),
            Column("RestQuantity", ColumnKind::Currency),
            Column("Quantity", ColumnKind::Currency),
            Column("WarehouseID"),
        };
        columns.insert(columns.end(), kind.columns.begin(), kind.columns.end());
        // Appended after the kind's own columns, so it closes the column list of each of the six
        // tables.
        columns.push_back(Column("IncomeExtraInfoID"));
        tables.push_back({QString::fromLatin1(kind.stem) + QStringLiteral("Store"), columns, true, indexes});
    }
    // Other material is not inspected: its store rows come from the invoice rows.
    tables.push_back({QStringLiteral("OtherMaterialStore"),
                      {Column("MaterialID"), Column("StoreDate", ColumnKind::DateTime), Column("EndStoreID"),
                       Column("PricePerUnit", ColumnKind::Currency), Column("UnitType"),
                       Column("TotalQuantity", ColumnKind::Currency), Column("RestQuantity", ColumnKind::Currency),
                       Column("Quantity", ColumnKind::Currency), Column("InvoiceRowID"), Column("StoreNumber")},
                      true,
                      {ColumnNames({"MaterialID", "RestQuantity"}), ColumnNames({"InvoiceRowID"})}});
    // One table for the blocked lots of all kinds. A MaterialIncomeID alone does not tell which
    // kind's inspection table it belongs to, so MaterialType has to be read with it, and the first
    // index holds the pair. The unit of the period is called PeriodUnitType here but PeriodType in
    // the store tables; code that moves a lot between them has to map the name.
    tables.push_back(
        {QStringLiteral("BlockDepot"),
         {Column("DepotID"), Column("MaterialID"), Column("MaterialType"), Column("MaterialIncomeID"),
          Column("BlockType"), Column("LotNumber", ColumnKind::Text, 100), Column("BarCode", ColumnKind::Text, 100),
          Column("StoreDate", ColumnKind::DateTime), Column("PricePerUnit", ColumnKind::Currency), Column("UnitType"),
          Column("TotalQuantity", ColumnKind::Currency), Column("RestQuantity", ColumnKind::Currency),
          Column("Quantity", ColumnKind::Currency), Column("WarehouseID"), Column("ParentID"), Column("ParentType"),
          Column("ExpiryDate", ColumnKind::DateTime), Column("Period"), Column("PeriodUnitType")},
         true,
         // The blocked-materials list reads each kind's rows with a rest.
         {ColumnNames({"MaterialIncomeID", "MaterialType"}), ColumnNames({"RestQuantity"}),
          ColumnNames({"MaterialType", "RestQuantity"})}});
    // Rows here name a product and a person and have no MaterialIncomeID, so they cannot be joined
    // to an inspection the way the lots above can.
    tables.push_back(
        {QStringLiteral("BlockedRejectedStore"),
         {Column("Quantity", ColumnKind::Currency), Column("RestQuantity", ColumnKind::Currency),
          Column("TotalQuantity", ColumnKind::Currency), Column("PersonID"), Column("RejectedType"),
          Column("Remark", ColumnKind::LongText), Column("DepotID"), Column("StoreDate", ColumnKind::DateTime),
          Column("ProductID"), Column("DeliveryDate", ColumnKind::DateTime)},
         true,
         {ColumnNames({"RestQuantity"}), ColumnNames({"ProductID"})}});
    MivoDataBase::RegisterTables(tables);
}

// What an inspection stores beside its record: the supplier's and the
// manufacturer's evaluation (ten criteria groups, the manufacturer's under
// the same column names) and the extra information of each stored lot (ten
// value groups).
void RegisterIncomeResultTables()
{
    // One column list for both parties, so the same code can read and write a supplier's and a
    // manufacturer's evaluation by changing just the table name.
    std::vector<ColumnDecl> evaluation = {Column("MaterialIncomeID")};
    // StoreID and StoreType together name the stored lot; MaterialIncomeID ties the row to its
    // inspection.
    std::vector<ColumnDecl> extraInfo = {Column("MaterialIncomeID"), Column("StoreID"),
                                         Column("StoreType", ColumnKind::SmallInt)};
    // The groups are numbered columns, not rows of their own: the third group has
    // CriteriaPercent3, BlockType3 and so on. Numbering starts at 1. An evaluation table gets 1 +
    // 10 × 5 = 51 columns and an extra-information table 3 + 10 × 10 = 103. Raising the limit of
    // ten adds columns, and the code that fills them has to follow.
    for (int g = 1; g <= 10; ++g) {
        const QString n = QString::number(g);
        evaluation.push_back({QStringLiteral("SupplierCriteriaRowID") + n, ColumnKind::Integer, 0});
        evaluation.push_back({QStringLiteral("CriteriaPercent") + n, ColumnKind::Currency, 0});
        evaluation.push_back({QStringLiteral("CriteriaEvaliationPercent") + n, ColumnKind::Currency, 0});
        evaluation.push_back({QStringLiteral("BlockType") + n, ColumnKind::SmallInt, 0});
        evaluation.push_back({QStringLiteral("VisiblePositionType") + n, ColumnKind::SmallInt, 0});
        // References and types are integers, while the percentages and range values below are
        // Currency and so can hold fractions.
        for (const char *key : {"ExtraInfoID", "ExtraInfoRowID", "ConditionID", "ConditionType", "ConditionRowID"})
            extraInfo.push_back({QString::fromLatin1(key) + n, ColumnKind::Integer, 0});
        for (const char *value : {"ConditionRowPercent", "ValueFrom", "ValueTo", "CurrentValue"})
            extraInfo.push_back({QString::fromLatin1(value) + n, ColumnKind::Currency, 0});
        // The text value of a group is limited to 250 characters.
        extraInfo.push_back({QStringLiteral("CurrentText") + n, ColumnKind::Text, 250});
    }
    std::vector<MivoDataBase::TableDecl> tables;
    // Three tables for each of the six kinds, 18 in all.
    for (const char *kind : {"Article", "Consumable", "PackingMaterial", "Machine", "MachineSparePart", "Tool"}) {
        const QString stem = QString::fromLatin1(kind);
        tables.push_back(
            {stem + QStringLiteral("IncomeSupplierEvaluation"), evaluation, true, {ColumnNames({"MaterialIncomeID"})}});
        tables.push_back({stem + QStringLiteral("IncomeManufacturerEvaluation"),
                          evaluation,
                          true,
                          {ColumnNames({"MaterialIncomeID"})}});
        // The index begins with the inspection, so it serves both reading all extra information of
        // an inspection and finding the row of one lot in it.
        tables.push_back({stem + QStringLiteral("IncomeExtraInfo"),
                          extraInfo,
                          true,
                          {ColumnNames({"MaterialIncomeID", "StoreType", "StoreID"})}});
    }
    MivoDataBase::RegisterTables(tables);
}

} // namespace

// Called at start before the forms are registered. It covers the store and result tables too, so
// callers need just this one function.
void RegisterIncomeTables()
{
    using MivoDataBase::ColumnDecl;
    using MivoDataBase::ColumnKind;
    // ObjectID is not declared here although the first index below names it. Like the other table
    // declarations in this file, the list holds just the columns beside that key.
    const std::vector<ColumnDecl> columns = {
        {QStringLiteral("MaterialID"), ColumnKind::Integer, 0},
        {QStringLiteral("MaterialType"), ColumnKind::Integer, 0},
        {QStringLiteral("SupplierID"), ColumnKind::Integer, 0},
        {QStringLiteral("ManufacturerID"), ColumnKind::Integer, 0},
        {QStringLiteral("InvoiceID"), ColumnKind::Integer, 0},
        {QStringLiteral("TestID"), ColumnKind::Integer, 0},
        {QStringLiteral("Quantity"), ColumnKind::Currency, 0},
        {QStringLiteral("IncomeDate"), ColumnKind::DateTime, 0},
        {QStringLiteral("DepotID"), ColumnKind::Integer, 0},
        {QStringLiteral("BlockType"), ColumnKind::Integer, 0},
        {QStringLiteral("BlockText"), ColumnKind::LongText, 0},
        {QStringLiteral("IncomeStatus"), ColumnKind::Integer, 0},
        {QStringLiteral("OutgoingQuantity"), ColumnKind::Currency, 0},
        {QStringLiteral("Finished"), ColumnKind::Boolean, 0},
        {QStringLiteral("TestType"), ColumnKind::Integer, 0},
        {QStringLiteral("AcceptanceNumber"), ColumnKind::Currency, 0},
        {QStringLiteral("RejectionNumber"), ColumnKind::Currency, 0},
        {QStringLiteral("QuantityStore"), ColumnKind::Currency, 0},
        {QStringLiteral("QuantityIsolator"), ColumnKind::Currency, 0},
    };
    // The history of a plan reads the newest controls of a material: under a
    // test (switching), and whatever the test (the previous control).
    const std::vector<QStringList> indexes = {
        {QStringLiteral("MaterialID"), QStringLiteral("TestID"), QStringLiteral("TestType"), QStringLiteral("Finished"),
         QStringLiteral("IncomeDate"), QStringLiteral("ObjectID")},
        {QStringLiteral("MaterialID"), QStringLiteral("IncomeDate")},
        {QStringLiteral("SupplierID")},
        {QStringLiteral("ManufacturerID")},
        {QStringLiteral("DepotID")},
        {QStringLiteral("InvoiceID")},
        {QStringLiteral("IncomeDate")},
    };
    std::vector<MivoDataBase::TableDecl> tables;
    // The six tables differ in name alone. A query can therefore take the table name from the
    // material kind and keep its column names.
    for (const char *kind : {"Article", "Consumable", "PackingMaterial", "Machine", "MachineSparePart", "Tool"})
        tables.push_back({QString::fromLatin1(kind) + QStringLiteral("Income"), columns, true, indexes});
    MivoDataBase::RegisterTables(tables);
    RegisterStoreTables();
    RegisterIncomeResultTables();
}

} // namespace MivoIncoming
