#pragma once
// The record kinds of the supplier evaluation.

namespace MivoSupplierEvaluation {

// Evaluation schemes, rating schemes and supplier criteria.
void RegisterSupplierEvaluationForms();

} // namespace MivoSupplierEvaluation
