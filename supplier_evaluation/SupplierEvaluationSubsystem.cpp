// What the supplier evaluation registers at start (app/Subsystems.h).

#include "supplier_evaluation/SupplierEvaluationKinds.h"
#include "supplier_evaluation/SupplierEvaluationTables.h"

namespace Subsystems {

void RegisterSupplierEvaluationSubsystem()
{
    MivoSupplierEvaluation::RegisterSupplierEvaluationTables();
    MivoSupplierEvaluation::RegisterSupplierEvaluationForms();
}

} // namespace Subsystems
