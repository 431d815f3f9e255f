/*
 * Computes a design and turns its result tables into the data of the nine charts. RunDesign
 * chooses by test type: a designed plan is searched under three models, costed and passed to
 * DesignedPlanCharts; a user-defined plan goes through the distribution table to
 * MultiStepPlanCharts. ApplicableSteps prepares the steps of the second kind beforehand. Both
 * tables are read as (column, point), with a block of columns per model, and ModelColumn gives the
 * start of that block.
 */
#include "sampling_designer/DesignerCharts.h"

#include "core/Numbers.h"
#include "sampling/OperatingCharacteristic.h"
#include "sampling/PlanDesign.h"
#include "sampling/SamplingCosts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace MivoDesigner {

using namespace MivoDataBase;

namespace {

// The first column of a model's block in the cost table and in a step's
// columns of the multi-step table.
int ModelColumn(int model)
{
    // The blocks lie ten columns apart; the binomial model, like any unknown value, takes the
    // default block at 4.
    switch (model) {
    case ModelHypergeometric: return 14;
    case ModelPoisson: return 24;
    default: return 4;
    }
}

double Money(double value) { return Currency::fromDouble(value).toDouble(); }

// Multiplied in single precision exactly as in PointLabel, so a point's position and its label
// come from the same number.
double PointX(double fraction) { return static_cast<double>(static_cast<float>(fraction) * 100.0f); }

// A whole number of the step grid as the person reads it there; 0 for a cell
// that holds none (or one beyond 32 bits).
qint32 WholeNumber(const QString &text)
{
    bool ok = false;
    const double value = MivoCommon::NumericValue(text, &ok);
    // Written as a negated comparison so that NaN is refused too, and placed before the rounding
    // so that a huge value is not converted.
    if (!ok || !(std::fabs(value) < 2147483648.0)) return 0;
    const qint64 rounded = MivoCommon::RoundHalfEven(value);
    // Rounding can still leave the range: 2147483647.6 passes the test above, rounds to 2147483648
    // and gives 0.
    return rounded > std::numeric_limits<qint32>::max() || rounded < std::numeric_limits<qint32>::min()
               ? 0
               : static_cast<qint32>(rounded);
}

// Reserves room in the series that already exist, so the series must be added before this is
// called.
void SizeTables(ChartTables &charts, qsizetype points)
{
    for (ChartTable &chart : charts) {
        chart.rowLabels.reserve(points);
        for (ChartSeries &series : chart.series) series.points.reserve(points);
    }
}

} // namespace

QString PointLabel(double fraction)
{
    return QString::number(static_cast<double>(static_cast<float>(fraction) * 100.0f), 'f', 2);
}

QString StepLabel(const QString &base, int i) { return base + QStringLiteral("   ") + QString::number(i); }

ChartTables DesignedPlanCharts(const SamplingCostMatrix &costs, int model)
{
    ChartTables charts;
    const int b = ModelColumn(model);
    // A table without bounds gives no points: each chart then has one empty series.
    const int rows = costs.hasBounds() ? costs.upperBound(2) : 0;
    for (ChartTable &chart : charts) chart.series.resize(1);
    SizeTables(charts, rows);
    for (int i = 1; i <= rows; ++i) {
        const double p = costs(1, i);
        const QString label = PointLabel(p);
        const double x = PointX(p);
        // The values must stand in the order of the Chart enumeration, because the loop below uses
        // the position as the chart's index. Columns 2 and 3 lie outside the model blocks and are
        // the same for every model. The acceptance is in column b here, whereas the multi-step
        // table has it in b + 1.
        const double values[ChartCount] = {costs(b, i) * 100,      costs(b + 4, i) * 100,  costs(b + 5, i),
                                           Money(costs(b + 7, i)), Money(costs(b + 8, i)), Money(costs(b + 9, i)),
                                           Money(costs(2, i)),     Money(costs(3, i)),     costs(b + 6, i)};
        for (int c = 0; c < ChartCount; ++c) {
            charts[c].rowLabels << label;
            charts[c].series[0].points << QPointF(x, values[c]);
        }
    }
    return charts;
}

bool HasDrawnStep(const PlanStepMatrix &steps)
{
    const int S = steps.hasBounds() ? steps.upperBound(2) : 0;
    for (int i = 1; i <= S; ++i)
        if (steps(2, i) >= 0) return true;
    return false;
}

ChartTables MultiStepPlanCharts(const PlanStepMatrix &steps, const DistributionTestMatrix &table, int model,
                                const QString &seriesBase)
{
    ChartTables charts;
    const int b = ModelColumn(model);
    const int S = steps.hasBounds() ? steps.upperBound(2) : 0;
    const int points = table.hasBounds() ? table.upperBound(2) : 0;
    // Maps a series to its step number. With acceptance numbers -1, 0 and 3 it holds 2 and 3, and
    // these steps are labelled 1 and 2.
    std::vector<int> drawn;
    for (int i = 1; i <= S; ++i)
        if (steps(2, i) >= 0) drawn.push_back(i);
    // The whole-plan charts read their values at the last step S, so they get a series only when
    // that step is itself drawn.
    const bool lastDrawn = !drawn.empty() && drawn.back() == S;
    const Chart perStep[] = {
        ChartOC, ChartAOQ, ChartATI, ChartInspectionCost, ChartExternalFailureCost, ChartTotalInspectionCost};
    const Chart wholePlan[] = {ChartASN, ChartNoInspectionCost, ChartFullInspectionCost};
    for (Chart c : perStep) {
        charts[c].showLegend = true;
        for (int j = 0; j < static_cast<int>(drawn.size()); ++j)
            charts[c].series.push_back({StepLabel(seriesBase, j + 1), {}});
    }
    if (lastDrawn)
        for (Chart c : wholePlan) charts[c].series.resize(1);
    SizeTables(charts, points);
    for (int k = 1; k <= points; ++k) {
        // The fraction defective is read at the first drawn step, or at step 1 when none is drawn,
        // so the row labels are filled even for charts without series.
        const double p = GetDistributionValue(table, 1, drawn.empty() ? 1 : drawn.front(), k);
        const QString label = PointLabel(p);
        const double x = PointX(p);
        for (ChartTable &chart : charts) chart.rowLabels << label;
        for (int j = 0; j < static_cast<int>(drawn.size()); ++j) {
            const int i = drawn[j];
            // In the same order as perStep, which the loop below indexes alongside.
            const double values[] = {
                GetDistributionValue(table, b + 1, i, k) * 100,  GetDistributionValue(table, b + 4, i, k) * 100,
                GetDistributionValue(table, b + 5, i, k),        Money(GetDistributionValue(table, b + 7, i, k)),
                Money(GetDistributionValue(table, b + 8, i, k)), Money(GetDistributionValue(table, b + 9, i, k))};
            for (int c = 0; c < 6; ++c) charts[perStep[c]].series[j].points << QPointF(x, values[c]);
        }
        if (lastDrawn) {
            charts[ChartASN].series[0].points << QPointF(x, GetDistributionValue(table, b + 6, S, k));
            charts[ChartNoInspectionCost].series[0].points << QPointF(x, Money(GetDistributionValue(table, 2, S, k)));
            charts[ChartFullInspectionCost].series[0].points << QPointF(x, Money(GetDistributionValue(table, 3, S, k)));
        }
    }
    return charts;
}

PlanStepMatrix ApplicableSteps(const std::vector<QStringList> &rows, qint32 lotSize)
{
    PlanStepMatrix steps(5, 0);
    // Summed in 64 bits and clamped when stored, so large sample sizes cannot overflow. Sizes 8
    // and 13 give 8 and then 21.
    qint64 cumulative = 0;
    for (const QStringList &row : rows) {
        // Columns up to 5 are read below, so a shorter row is passed over.
        if (row.size() < 6) continue;
        const qint32 from = WholeNumber(row[0]);
        const qint32 to = WholeNumber(row[2]);
        if (!(to >= lotSize && from <= lotSize)) continue;
        // The matrix starts with no steps, so the first match becomes step 1. Steps are numbered
        // by matches, not by grid rows.
        const int s = steps.upperBound(2) + 1;
        steps.redimPreserve(s);
        steps(1, s) = WholeNumber(row[3]);
        steps(2, s) = WholeNumber(row[4]);
        steps(3, s) = WholeNumber(row[5]);
        cumulative += steps(1, s);
        steps(4, s) = static_cast<qint32>(std::clamp<qint64>(cumulative, INT32_MIN, INT32_MAX));
        steps(5, s) = lotSize;
    }
    return steps;
}

bool RunDesign(const DesignInputs &inputs, DesignOutcome &outcome, const Progress &progress)
{
    // Clears a reused outcome, so a stopped run cannot leave the charts or the ok of an earlier
    // one.
    outcome = DesignOutcome();
    if (inputs.testType == 5) {
        // The three searches take a share each, the cost table the rest.
        constexpr double DesignShare = 0.15;
        outcome.design = inputs.design;
        int done = 0;
        // All three models are designed whichever one is shown, so the charts of another model can
        // be read from the same cost table without a new run. The shares reported are 0.15, 0.30
        // and 0.45.
        for (int model : {ModelBinomial, ModelHypergeometric, ModelPoisson}) {
            DesignSamplingPlanModel(outcome.design, model);
            if (progress && !progress(DesignShare * ++done)) return false;
        }
        // Maps the cost table's own 0 to 1 onto the remaining 0.45 to 1: halfway gives 0.45 + 0.55
        // * 0.5 = 0.725. Without a listener it answers true, so the work goes on.
        const Progress costShare = [&progress](double f) {
            return !progress || progress(3 * DesignShare + (1 - 3 * DesignShare) * f);
        };
        if (!CalcSamplingCosts(outcome.costs, outcome.design, inputs.lotSize, inputs.inspectionCost,
                               inputs.externalFailureCost, inputs.maxProbability, inputs.stepProbability, costShare))
            return false;
        outcome.charts = DesignedPlanCharts(outcome.costs, inputs.model);
    } else if (inputs.testType == 6) {
        if (!CalcDistributionTest(inputs.steps, outcome.distribution, inputs.lotSize, inputs.inspectionCost,
                                  inputs.externalFailureCost, inputs.maxProbability, inputs.stepProbability, progress))
            return false;
        outcome.charts = MultiStepPlanCharts(inputs.steps, outcome.distribution, inputs.model, inputs.seriesBase);
    } else {
        // Any other test type fails with an empty outcome.
        return false;
    }
    // Set last, after the charts, so every early return leaves it false.
    outcome.ok = true;
    return true;
}

} // namespace MivoDesigner
