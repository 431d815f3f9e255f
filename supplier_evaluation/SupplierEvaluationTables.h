#pragma once
// The tables of the supplier evaluation: the evaluation schemes.

namespace MivoSupplierEvaluation {

void RegisterSupplierEvaluationTables();

} // namespace MivoSupplierEvaluation
