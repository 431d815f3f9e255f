/*
 * Declares the six tables of the supplier evaluation in a single call. Schemes, criteria and rates
 * each have a head table with number and name, and a row table whose first column holds the ID of
 * its head. A scheme also points to a rate, and its rows point to criteria.
 */
#include "supplier_evaluation/SupplierEvaluationTables.h"

#include "database/Schema.h"

namespace MivoSupplierEvaluation {

void RegisterSupplierEvaluationTables()
{
    using MivoDataBase::Column;
    using MivoDataBase::ColumnKind;
    using MivoDataBase::ColumnNames;
    // The criterion card limits its number and name boxes to the same 100 characters, so change
    // both together.
    const auto number = Column("Number", ColumnKind::Text, 100);
    const auto name = Column("Name", ColumnKind::Text, 100);
    // The criterion card selects by SupplierCriteriaID and sorts by OrderRow, the pair named last
    // for SupplierCriteriaRow.
    MivoDataBase::RegisterTables({
        {QStringLiteral("SupplierEvaluation"), {number, name, Column("SupplierEvaluationRateID")}, true, {}},
        {QStringLiteral("SupplierEvaluationRow"),
         {Column("SupplierEvaluationID"), Column("SupplierCriteriaID"),
          Column("SupplierEvaluationPercent", ColumnKind::Currency), Column("VisiblePositionType"), Column("OrderRow")},
         true,
         {ColumnNames({"SupplierEvaluationID", "OrderRow"})}},
        {QStringLiteral("SupplierCriteria"), {number, name}, true, {}},
        {QStringLiteral("SupplierCriteriaRow"),
         {Column("SupplierCriteriaID"), Column("CriteriaNumber", ColumnKind::Text, 100),
          Column("CriteriaName", ColumnKind::Text, 100), Column("CriteriaPercent", ColumnKind::Currency),
          Column("CriteriaBlockType"), Column("DefaultValue", ColumnKind::Boolean), Column("OrderRow")},
         true,
         {ColumnNames({"SupplierCriteriaID", "OrderRow"})}},
        {QStringLiteral("SupplierEvaluationRate"), {number, name}, true, {}},
        {QStringLiteral("SupplierEvaluationRateRow"),
         {Column("SupplierEvaluationRateID"), Column("SupplierEvaluationRatePercent", ColumnKind::Currency), name},
         true,
         {ColumnNames({"SupplierEvaluationRateID"})}},
    });
}

} // namespace MivoSupplierEvaluation
