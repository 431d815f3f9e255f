#pragma once
// Cost table of the three designed single plans over a range of fractions
// defective.
//
// SamplingCostMatrix (column, row), row r >= 1 the r-th fraction defective:
//   1 p, 2 cost of no inspection, 3 cost of full inspection; per model
//   (binomial 4-13, hypergeometric 14-23, Poisson 24-33): Pa, three zeros,
//   AOQ, ATI, the plan's sample size, inspection cost, external failure cost,
//   total cost.

#include "core/Currency.h"
#include "sampling/SamplingArrays.h"

#include <functional>

namespace MivoDataBase {

// The plans are read from the design array (n and c of each block). p runs
// from 0 by stepProbability tenths of a percent up to maxProbability percent,
// in exact four-decimal steps, below 1. False after a failure (a cost beyond
// the range of Currency, a step that rounds to 0), with the matrix emptied.
// progress, when given, hears the share of the grid done (0 to 1) after each
// row; answering false stops the table, which then fails.
bool CalcSamplingCosts(SamplingCostMatrix &matrix, const PlanDesignArray &design, qint32 N, Currency inspectionCost,
                       Currency externalFailureCost, float maxProbability, float stepProbability,
                       const std::function<bool(double)> &progress = {});

} // namespace MivoDataBase
