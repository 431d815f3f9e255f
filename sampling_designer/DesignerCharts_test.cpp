// The designer's computations without widgets: the charts of a designed plan
// read from its cost table, the charts of a multi-step plan with one series
// per drawn step, the steps that apply to a lot size, and a design stopped
// part way.

#include "sampling_designer/DesignerCharts.h"

#include "sampling/OperatingCharacteristic.h"
#include "sampling/PlanDesign.h"

#include <gtest/gtest.h>

namespace {

using namespace MivoDesigner;
using namespace MivoDataBase;

// The worked example: lot 1000, AQL 1 %, producer's risk 5 %, LTPD 10 %,
// consumer's risk 10 %, the form's default grid and costs.
DesignInputs WorkedExample(int testType = 5)
{
    DesignInputs in;
    in.testType = testType;
    in.design[1] = 1000;
    in.design[2] = 0.01;
    in.design[3] = 0.05;
    in.design[4] = 0.1;
    in.design[5] = 0.1;
    in.lotSize = 1000;
    in.inspectionCost = Currency::fromDouble(0.03);
    in.externalFailureCost = Currency::fromInt(1);
    in.maxProbability = 10;
    in.stepProbability = 1;
    return in;
}

std::vector<QStringList> StepRows(const std::vector<std::array<int, 5>> &steps)
{
    std::vector<QStringList> rows;
    for (const auto &s : steps)
        rows.push_back({QString::number(s[0]), "0", QString::number(s[1]), QString::number(s[2]), QString::number(s[3]),
                        QString::number(s[4])});
    return rows;
}

TEST(DesignerCharts, DesignedPlanChartsFollowTheModelOverTheGrid)
{
    DesignOutcome out;
    ASSERT_TRUE(RunDesign(WorkedExample(), out));
    const ChartTable &oc = out.charts[ChartOC];
    ASSERT_EQ(oc.rowLabels.size(), 101);
    EXPECT_EQ(oc.rowLabels.front(), "0.00");
    EXPECT_EQ(oc.rowLabels[1], "0.10");
    EXPECT_EQ(oc.rowLabels.back(), "10.00");
    ASSERT_EQ(oc.series.size(), 1u);
    EXPECT_DOUBLE_EQ(oc.series[0].points.front().y(), 100.0);
    EXPECT_FALSE(oc.showLegend);

    for (int model : {ModelBinomial, ModelHypergeometric, ModelPoisson}) {
        SCOPED_TRACE(model);
        const ChartTables charts = DesignedPlanCharts(out.costs, model);
        const int base = model == ModelBinomial ? 6 : model == ModelHypergeometric ? 13 : 20;
        // A single plan's sample number is its sample size at every point.
        for (const QPointF &pt : charts[ChartASN].series[0].points) ASSERT_EQ(pt.y(), out.design[base]);
        // The reference costs do not depend on the model.
        EXPECT_EQ(charts[ChartNoInspectionCost].series[0].points, out.charts[ChartNoInspectionCost].series[0].points);
        EXPECT_EQ(charts[ChartFullInspectionCost].series[0].points,
                  out.charts[ChartFullInspectionCost].series[0].points);
        // Every chart reads its column of the model's block, scaled.
        const int b = model == ModelBinomial ? 4 : model == ModelHypergeometric ? 14 : 24;
        const int row = 37;
        EXPECT_DOUBLE_EQ(charts[ChartOC].series[0].points[row - 1].y(), out.costs(b, row) * 100);
        EXPECT_DOUBLE_EQ(charts[ChartAOQ].series[0].points[row - 1].y(), out.costs(b + 4, row) * 100);
        EXPECT_DOUBLE_EQ(charts[ChartATI].series[0].points[row - 1].y(), out.costs(b + 5, row));
        EXPECT_NEAR(charts[ChartTotalInspectionCost].series[0].points[row - 1].y(), out.costs(b + 9, row), 1e-9);
        EXPECT_NEAR(charts[ChartOC].series[0].points[row - 1].x(), 3.6, 1e-6);
    }
    // The design itself is the engine's.
    PlanDesignArray expected = WorkedExample().design;
    DesignSamplingPlan(expected);
    EXPECT_EQ(out.design, expected);
}

TEST(DesignerCharts, StepsApplyWhenTheirRangeHoldsTheLot)
{
    struct Case {
        const char *name;
        std::vector<std::array<int, 5>> steps; // from, to, n, c, r
        qint32 lot;
        std::vector<std::array<int, 4>> applied; // n, c, r, cumulative
    };
    const Case cases[] = {
        {"only the second range", {{1, 500, 20, 0, 1}, {501, 100000, 50, 1, 2}}, 1000, {{50, 1, 2, 50}}},
        {"both ends belong",
         {{1000, 1000, 8, 0, 2}, {1, 999, 5, 0, 1}, {500, 1000, 13, 1, 3}},
         1000,
         {{8, 0, 2, 8}, {13, 1, 3, 21}}},
        {"in grid order", {{1, 5000, 13, 1, 3}, {1, 5000, 8, 0, 2}}, 1000, {{13, 1, 3, 13}, {8, 0, 2, 21}}},
        {"none", {{1, 10, 2, 0, 1}}, 1000, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PlanStepMatrix steps = ApplicableSteps(StepRows(c.steps), c.lot);
        ASSERT_EQ(steps.upperBound(2), static_cast<int>(c.applied.size()));
        for (int s = 1; s <= steps.upperBound(2); ++s) {
            for (int k = 0; k < 4; ++k) EXPECT_EQ(steps(k + 1, s), c.applied[s - 1][k]);
            EXPECT_EQ(steps(5, s), c.lot);
        }
    }
}

TEST(DesignerCharts, MultiStepPlanDrawsOneSeriesPerStepWithAnAcceptanceNumber)
{
    DesignInputs in = WorkedExample(6);
    in.seriesBase = "Sample";
    in.steps = ApplicableSteps(StepRows({{1, 5000, 13, 0, 3}, {1, 5000, 13, 3, 4}}), 1000);
    DesignOutcome out;
    ASSERT_TRUE(RunDesign(in, out));
    const ChartTable &oc = out.charts[ChartOC];
    // The user-defined grid stops one point short of the designed one.
    ASSERT_EQ(oc.rowLabels.size(), 100);
    EXPECT_EQ(oc.rowLabels.back(), "9.90");
    ASSERT_EQ(oc.series.size(), 2u);
    EXPECT_EQ(oc.series[0].label, "Sample   1");
    EXPECT_EQ(oc.series[1].label, "Sample   2");
    EXPECT_TRUE(oc.showLegend);
    // The last step's acceptance is that of the whole plan, never below the first's.
    for (int k = 0; k < 100; ++k) ASSERT_GE(oc.series[1].points[k].y() + 1e-9, oc.series[0].points[k].y());
    ASSERT_EQ(out.charts[ChartASN].series.size(), 1u);
    EXPECT_FALSE(out.charts[ChartASN].showLegend);
    EXPECT_DOUBLE_EQ(out.charts[ChartASN].series[0].points[5].y(), GetDistributionValue(out.distribution, 10, 2, 6));

    // A step with a negative acceptance number is computed but not drawn;
    // as the last step it leaves the whole-plan charts empty.
    in.steps = ApplicableSteps(StepRows({{1, 5000, 13, 0, 3}, {1, 5000, 13, -1, 4}}), 1000);
    ASSERT_TRUE(RunDesign(in, out));
    ASSERT_EQ(out.charts[ChartOC].series.size(), 1u);
    EXPECT_EQ(out.charts[ChartOC].series[0].label, "Sample   1");
    EXPECT_TRUE(out.charts[ChartASN].series.empty());
    EXPECT_TRUE(out.charts[ChartNoInspectionCost].series.empty());
    EXPECT_EQ(out.charts[ChartASN].rowLabels.size(), 100);
}

TEST(DesignerCharts, StoppedDesignEndsWithoutCharts)
{
    for (int type : {5, 6}) {
        SCOPED_TRACE(type);
        DesignInputs in = WorkedExample(type);
        in.maxProbability = 100;
        in.steps = ApplicableSteps(StepRows({{1, 5000, 13, 0, 3}}), 1000);
        DesignOutcome out;
        int calls = 0;
        double last = -1;
        bool rising = true;
        EXPECT_FALSE(RunDesign(in, out, [&](double share) {
            rising = rising && share >= last;
            last = share;
            return ++calls < 20;
        }));
        EXPECT_EQ(calls, 20);
        EXPECT_TRUE(rising);
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.charts[ChartOC].series.empty());

        // Run to the end, the share reaches 1.
        last = 0;
        ASSERT_TRUE(RunDesign(in, out, [&](double share) {
            last = share;
            return true;
        }));
        EXPECT_NEAR(last, 1.0, 0.02);
    }
}

} // namespace
