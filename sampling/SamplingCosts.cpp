/*
 * Builds the cost table one fraction defective at a time. For each row, the acceptance probability
 * of a plan gives its AOQ and ATI, and these are turned into money. The public function sets up a
 * matrix without rows, a helper appends to it, and a failure or a stop at any point discards the
 * rows written so far. The fraction runs as a Currency value, not a double, so adding the step
 * many times does not drift.
 */
#include "sampling/SamplingCosts.h"

#include "sampling/Probability.h"
#include "sampling/SamplingCurrency.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MivoDataBase {

namespace {

// designBase is the index of n in the design array, with c right after it; column is the first of
// the plan's ten matrix columns. The binomial plan reads elements 6 and 7 and owns columns 4 to
// 13.
struct ModelPlan {
    int model;
    int designBase;
    int column;
    qint32 n = 0;
    qint32 c = 0;
};

bool readCount(double value, qint32 &out)
{
    const double rounded = std::nearbyint(value);
    // The test is negated so that NaN fails too, and it comes before the cast because converting
    // an out-of-range double to an integer is undefined.
    if (!(rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max())) return false;
    out = static_cast<qint32>(rounded);
    return true;
}

double acceptance(int model, qint32 N, qint32 n, qint32 c, float p)
{
    switch (model) {
    case ModelHypergeometric: return MivoQuality::HypergeometricProbability(N, n, c, p, true);
    case ModelPoisson: return MivoQuality::PoissonProbability(n, c, p, true);
    default: return MivoQuality::BinomialProbability(n, c, p, true);
    }
}

bool fill(SamplingCostMatrix &matrix, const PlanDesignArray &design, qint32 N, Currency inspectionCost,
          Currency externalFailureCost, float maxProbability, float stepProbability,
          const std::function<bool(double)> &progress)
{
    ModelPlan plans[] = {{ModelBinomial, 6, 4}, {ModelHypergeometric, 13, 14}, {ModelPoisson, 20, 24}};
    for (ModelPlan &plan : plans) {
        if (!readCount(design[plan.designBase], plan.n) || !readCount(design[plan.designBase + 1], plan.c))
            return false;
    }
    // No range or no step is a success without rows, but it is tested after the plans are read, so
    // an unreadable design still fails.
    if (maxProbability <= 0 || stepProbability <= 0) return true;
    Currency upper, step, fullInspection;
    // Percent and tenths of a percent become fractions: 10 and 1 give 0.1 and 0.001. A step that
    // rounds to 0 must be refused, since p would never advance and the loop would not end.
    if (!MivoQuality::CurrencyFromDouble(static_cast<float>(static_cast<double>(maxProbability) / 100), upper)
        || !MivoQuality::CurrencyFromDouble(static_cast<float>(static_cast<double>(stepProbability) / 1000), step)
        || step.raw() <= 0 || !MivoQuality::FullInspectionCost(inspectionCost, N, fullInspection))
        return false;
    const Currency one = Currency::fromInt(1);
    for (Currency p; p <= upper && p < one; p += step) {
        const double fraction = p.toDouble();
        Currency noInspection;
        if (!MivoQuality::NoInspectionCost(externalFailureCost, N, fraction, noInspection)) return false;
        const int row = matrix.upperBound(2) + 1;
        matrix.redimPreserve(row);
        matrix(1, row) = fraction;
        matrix(2, row) = noInspection.toDouble();
        matrix(3, row) = fullInspection.toDouble();
        for (const ModelPlan &plan : plans) {
            const double pa = acceptance(plan.model, N, plan.n, plan.c, static_cast<float>(fraction));
            const double aoq = MivoQuality::CalcAOQ(N, plan.n, fraction, pa);
            const double ati = MivoQuality::CalcATI(N, plan.n, pa);
            Currency inspection, externalFailure, total;
            if (!MivoQuality::PlanCosts(inspectionCost, externalFailureCost, N, aoq, ati, inspection, externalFailure,
                                        total))
                return false;
            // Offsets 1 to 3 of the block are not written and keep the zeros of the resize.
            matrix(plan.column, row) = pa;
            matrix(plan.column + 4, row) = aoq;
            matrix(plan.column + 5, row) = ati;
            matrix(plan.column + 6, row) = plan.n;
            matrix(plan.column + 7, row) = inspection.toDouble();
            matrix(plan.column + 8, row) = externalFailure.toDouble();
            matrix(plan.column + 9, row) = total.toDouble();
        }
        // A tiny maximum can round to 0; the single row p = 0 is then the whole grid.
        const double done = upper.raw() > 0 ? static_cast<double>(p.raw()) / static_cast<double>(upper.raw()) : 1.0;
        if (progress && !progress(std::min(1.0, done))) return false;
    }
    return true;
}

} // namespace

bool CalcSamplingCosts(SamplingCostMatrix &matrix, const PlanDesignArray &design, qint32 N, Currency inspectionCost,
                       Currency externalFailureCost, float maxProbability, float stepProbability,
                       const std::function<bool(double)> &progress)
{
    matrix.redim(33, 0);
    if (fill(matrix, design, N, inspectionCost, externalFailureCost, maxProbability, stepProbability, progress))
        return true;
    matrix.redim(33, 0);
    return false;
}

} // namespace MivoDataBase
