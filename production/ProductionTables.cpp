/*
 * Declares the tables a production plan is stored in and hands them to the schema registry.
 * Planning holds the header; the other tables point to it through PlanningID, which each of them
 * also lists as its lookup column. The same declarations serve registration at start and the test
 * fixture, so a changed column reaches both.
 */
#include "production/ProductionTables.h"

namespace MivoProduction {

using MivoDataBase::Column;
using MivoDataBase::ColumnKind;
using MivoDataBase::ColumnNames;

std::vector<MivoDataBase::TableDecl> PlanningTables()
{
    // Hours and EmployeeCount use this kind as well as material amounts, so the plan's figures
    // share one numeric type.
    const auto quantity = [](const char *name) { return Column(name, ColumnKind::Currency); };
    return {
        {QStringLiteral("Planning"),
         {Column("Number", ColumnKind::Text, 100), Column("FromDate", ColumnKind::DateTime),
          Column("ToDate", ColumnKind::DateTime), Column("StoreDate", ColumnKind::DateTime), quantity("WorkTime"),
          quantity("OverTime"), Column("Finished", ColumnKind::Boolean)},
         true,
         // The list of the plans whose period holds a day looks them up by
         // the end of their period.
         {ColumnNames({"Number"}), ColumnNames({"ToDate", "FromDate"})}},
        {QStringLiteral("PlanningOrder"),
         {Column("PlanningID"), Column("OrderPlanningID"), quantity("TotalQuantity"), quantity("RestQuantity"),
          quantity("Quantity")},
         true,
         {ColumnNames({"PlanningID"})}},
        {QStringLiteral("PlanningMaterials"),
         {Column("PlanningID"), Column("MaterialID"), Column("MaterialType"), Column("UnitType"), quantity("Quantity"),
          Column("OperationPlanMaterialID"), quantity("StockQuantity"), quantity("ProductionQuantity"),
          quantity("OutgoingQuantity"), quantity("MissingQuantity"), quantity("BlockQuantity")},
         true,
         {ColumnNames({"PlanningID"})}},
        {QStringLiteral("PlanningMachineTools"),
         {Column("PlanningID"), Column("MaterialID"), Column("MaterialType"), Column("UnitType"), quantity("Quantity"),
          Column("OperationPlanMachineToolID")},
         true,
         {ColumnNames({"PlanningID"})}},
        {QStringLiteral("PlanningTimes"),
         {Column("PlanningID"), Column("OperationPlanRowID"), Column("OperationID"), quantity("WorkTime"),
          quantity("OverTime"), quantity("EmployeeCount")},
         true,
         {ColumnNames({"PlanningID"})}},
    };
}

// This only hands the declarations over at start, called from RegisterProductionSubsystem() ahead
// of the forms. The fixture does without it and passes PlanningTables() straight to
// createTables().
void RegisterPlanningTables() { MivoDataBase::RegisterTables(PlanningTables()); }

} // namespace MivoProduction
