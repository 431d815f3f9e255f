/*
 * Registers the ToolCalibration table and its columns with the database schema.
 */
#include "production_materials/ProductionMaterialTables.h"

#include "database/Schema.h"

namespace MivoProductionMaterials {

void RegisterProductionMaterialTables()
{
    using MivoDataBase::Column;
    using MivoDataBase::ColumnKind;
    // Only the two dates name a kind; Period and PeriodType leave it to Column's default.
    MivoDataBase::RegisterTables({
        {QStringLiteral("ToolCalibration"),
         {Column("StartDate", ColumnKind::DateTime), Column("Period"), Column("PeriodType"),
          Column("EndDate", ColumnKind::DateTime)},
         true,
         {}},
    });
}

} // namespace MivoProductionMaterials
