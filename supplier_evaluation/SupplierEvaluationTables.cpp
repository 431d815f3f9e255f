#include "supplier_evaluation/SupplierEvaluationTables.h"

#include "database/Schema.h"

namespace MivoSupplierEvaluation {

void RegisterSupplierEvaluationTables()
{
    using MivoDataBase::ColumnKind;
    MivoDataBase::RegisterTables({
        {QStringLiteral("SupplierEvaluation"),
         {{QStringLiteral("Number"), ColumnKind::Text, 100},
          {QStringLiteral("Name"), ColumnKind::Text, 100},
          {QStringLiteral("SupplierEvaluationRateID"), ColumnKind::Integer, 0}},
         true,
         {}},
    });
}

} // namespace MivoSupplierEvaluation
