#pragma once
// Operating-characteristic tables of single, double and multiple plans.
//
// DistributionTestMatrix: element (0, 0) holds the step count S; row r >= 1
// belongs to the r-th fraction defective; step u owns columns
// (u-1)*33 + 1 .. (u-1)*33 + 33:
//   1 p, 2 cost of no inspection, 3 cost of full inspection, then per model
//   (binomial 4-13, hypergeometric 14-23, Poisson 24-33): acceptance at step u,
//   acceptance at steps 1..u, rejection at u, rejection at 1..u, AOQ, ATI,
//   ASN, inspection cost, external failure cost, total cost.

#include "core/Currency.h"
#include "sampling/SamplingArrays.h"

#include <functional>

namespace MivoDataBase {

// Fills the matrix over p = 0, step, 2*step ... up to maxProbability percent,
// step being stepProbability tenths of a percent. False after a failure, with
// the matrix as far as it was filled. progress, when given, hears the share
// of the grid done (0 to 1) after each row; answering false stops the table,
// which then fails.
bool CalcDistributionTest(const PlanStepMatrix &steps, DistributionTestMatrix &matrix, qint32 N,
                          Currency inspectionCost, Currency externalFailureCost, float maxProbability,
                          float stepProbability, const std::function<bool(double)> &progress = {});

// Column k of step u in the row; 0 for a step outside 1..S or a missing element.
double GetDistributionValue(const DistributionTestMatrix &matrix, int k, int u, int row);

// Every sequence of per-step defect counts that accepts, or rejects, exactly
// at its last step. A rejection path carries the smallest count that rejects
// after its prefix.
bool BuildPlanPaths(const PlanStepMatrix &steps, PlanPathTable &acceptance, PlanPathTable &rejection);

// Probability of accepting (rejection false) or rejecting at step u: the sum
// over the paths of length u of the product of their per-step terms, the last
// factor of a rejection path being P(X >= d_u) in the step-u sample.
double CalcStepProbability(const PlanStepMatrix &steps, const StepProbabilityTable &table, const PlanPathTable &paths,
                           int u, int model, bool rejection, qint32 N, float p);

} // namespace MivoDataBase

namespace MivoQuality {

// AOQ, ATI, ASN and the cumulative acceptance and rejection probabilities of
// steps 1..u, from the step probabilities of the model in the matrix row.
bool CalcMultiplePlanValues(const MivoDataBase::PlanStepMatrix &steps,
                            const MivoDataBase::DistributionTestMatrix &matrix, qint32 N, float p, int u, int row,
                            int model, double &aoq, double &ati, double &asn, double &cumulativeAcceptance,
                            double &cumulativeRejection);

} // namespace MivoQuality
