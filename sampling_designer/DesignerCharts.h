#pragma once
// What the sampling-plan designer computes and draws, without widgets: the
// design of a single plan under the three models with its cost table, the
// table of a user-defined multi-step plan, and the nine chart tables read
// from them (points in rows, one series per drawn step).

#include "core/Currency.h"
#include "sampling/SamplingArrays.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace MivoDesigner {

// The charts, in the order of their tab pages.
enum Chart : int {
    ChartOC,
    ChartAOQ,
    ChartATI,
    ChartInspectionCost,
    ChartExternalFailureCost,
    ChartTotalInspectionCost,
    ChartNoInspectionCost,
    ChartFullInspectionCost,
    ChartASN,
    ChartCount
};

// One series: its label and its points, x the percent defective of the point
// and y the value shown.
struct ChartSeries {
    QString label;
    QList<QPointF> points;
};

// The data grid of one chart: a label per point (the percent defective with
// two decimals) and its series; the legend only for multi-step plans.
struct ChartTable {
    QStringList rowLabels;
    std::vector<ChartSeries> series;
    bool showLegend = false;
};
using ChartTables = std::array<ChartTable, ChartCount>;

// The inputs of one design as the designer read them from its boxes.
struct DesignInputs {
    qint32 testType = 0;                    // 5 designed, 6 user-defined
    MivoDataBase::PlanDesignArray design{}; // 1..5 filled for a designed plan
    MivoDataBase::PlanStepMatrix steps;     // the applicable steps of a user-defined plan
    qint32 lotSize = 0;
    Currency inspectionCost, externalFailureCost;
    float maxProbability = 0, stepProbability = 0;
    int model = MivoDataBase::ModelBinomial; // the model the charts show
    QString seriesBase;                      // the series label of a multi-step plan's steps
};

// What a design produced: the filled design array and the cost table of a
// designed plan, or the table of a multi-step plan; and the charts of the model.
struct DesignOutcome {
    MivoDataBase::PlanDesignArray design{};
    MivoDataBase::SamplingCostMatrix costs;
    MivoDataBase::DistributionTestMatrix distribution;
    ChartTables charts;
    bool ok = false;
};

// Hears the share done (0 to 1); answering false stops the work.
using Progress = std::function<bool(double)>;

// The design of a designed plan (three models, then the cost table) or the
// table of a multi-step plan, then the chart tables of inputs.model. False
// when stopped or when the tables failed (the outcome keeps what was made).
bool RunDesign(const DesignInputs &inputs, DesignOutcome &outcome, const Progress &progress = {});

// The chart tables of a designed plan under one model (2, 3 or 4).
ChartTables DesignedPlanCharts(const MivoDataBase::SamplingCostMatrix &costs, int model);
// The chart tables of a multi-step plan under one model; every step with an
// acceptance number of 0 or more gets a series labelled with seriesBase.
ChartTables MultiStepPlanCharts(const MivoDataBase::PlanStepMatrix &steps,
                                const MivoDataBase::DistributionTestMatrix &table, int model,
                                const QString &seriesBase);

// Whether a multi-step plan has a step that gets a series (an acceptance
// number of 0 or more).
bool HasDrawnStep(const MivoDataBase::PlanStepMatrix &steps);

// The label of a point: the fraction defective as a single-precision number
// times 100 with two decimals ("0.10").
QString PointLabel(double fraction);
// The label of the i-th drawn step: the base, a blank, two blanks and i.
QString StepLabel(const QString &base, int i);

// The applicable steps of a user-defined plan: the step rows (the step grid's
// columns: 0 lot size from, 1 key, 2 lot size to, 3 sample size, 4 acceptance
// number, 5 rejection number) whose range holds the lot size, both ends
// included, in order, with the running sum of their sample sizes and the lot
// size. Texts that are no number count as 0.
MivoDataBase::PlanStepMatrix ApplicableSteps(const std::vector<QStringList> &rows, qint32 lotSize);

} // namespace MivoDesigner
