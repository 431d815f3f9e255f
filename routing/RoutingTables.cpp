#include "routing/RoutingTables.h"

#include "database/Schema.h"

namespace MivoRouting {

void RegisterRoutingTables()
{
    using MivoDataBase::Column;
    using MivoDataBase::ColumnKind;
    using MivoDataBase::ColumnNames;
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
         {ColumnNames({"OperationID"})}},
        {QStringLiteral("OperationMachineTool"),
         {Column("OperationID"), Column("MaterialID"), Column("MaterialType"), Column("Quantity", ColumnKind::Currency),
          Column("UnitType"), Column("TimeValue", ColumnKind::Currency), Column("TimeUnitType")},
         true,
         {ColumnNames({"OperationID"})}},
        {QStringLiteral("OperationPlan"), {number, name}, true, {}},
        {QStringLiteral("OperationPlanRow"),
         {Column("OperationPlanID"), Column("OperationID"), Column("Obligatory", ColumnKind::Boolean),
          Column("OrderRow")},
         true,
         {ColumnNames({"OperationPlanID", "OrderRow"})}},
    });
}

} // namespace MivoRouting
