/*
 * Declares the tables of operations, their detail rows and the operation plans to the database
 * layer in a single call. The column names are the ones the detail row descriptions and the
 * operation card's queries use, so a name changed here must be changed there too.
 */
#include "routing/RoutingTables.h"

#include "database/Schema.h"

namespace MivoRouting {

// Both detail tables of an operation list OperationID and MaterialType first, the two columns by
// which the card looks up whether a kind has rows.
void RegisterRoutingTables()
{
    using MivoDataBase::Column;
    using MivoDataBase::ColumnKind;
    using MivoDataBase::ColumnNames;
    // Shared by operations and plans; the operation card limits its number and name boxes to the
    // same 100 characters.
    const auto number = Column("Number", ColumnKind::Text, 100);
    const auto name = Column("Name", ColumnKind::Text, 100);
    MivoDataBase::RegisterTables({
        {QStringLiteral("Operation"),
         {number, name, Column("Price", ColumnKind::Currency), Column("EmployeeCount"), Column("EmployeeTime"),
          Column("EmployeeTimeUnitType"), Column("Obligatory", ColumnKind::Boolean), Column("OperationType"),
          Column("AddMaterials", ColumnKind::Boolean), Column("TestID"), Column("ExtraInfoID")},
         true,
         {}},
        {QStringLiteral("OperationMaterial"),
         {Column("OperationID"), Column("MaterialID"), Column("MaterialType"), Column("Quantity", ColumnKind::Currency),
          Column("UnitType")},
         true,
         // An operation's rows of one kind in the order they were added.
         {ColumnNames({"OperationID", "MaterialType", "ObjectID"})}},
        {QStringLiteral("OperationMachineTool"),
         {Column("OperationID"), Column("MaterialID"), Column("MaterialType"), Column("Quantity", ColumnKind::Currency),
          Column("UnitType"), Column("TimeValue", ColumnKind::Currency), Column("TimeUnitType")},
         true,
         // An operation's rows of one kind in the order they were added.
         {ColumnNames({"OperationID", "MaterialType", "ObjectID"})}},
        {QStringLiteral("OperationPlan"), {number, name}, true, {}},
        {QStringLiteral("OperationPlanRow"),
         {Column("OperationPlanID"), Column("OperationID"), Column("Obligatory", ColumnKind::Boolean),
          Column("OrderRow")},
         true,
         {ColumnNames({"OperationPlanID", "OrderRow"})}},
    });
}

} // namespace MivoRouting
