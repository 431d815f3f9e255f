#pragma once
// The record kinds of the supplier evaluation.

#include "common/ValueChecks.h"

namespace MivoSupplierEvaluation {

// The percent of a scheme's criterion and of a rate: a number from 0 to 100,
// its box showing the plain message with both limits.
MivoCommon::ValueCondition PercentFrom0To100();

// Evaluation schemes, rating schemes and supplier criteria.
void RegisterSupplierEvaluationForms();

} // namespace MivoSupplierEvaluation
