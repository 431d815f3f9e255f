/*
 * Checks the chart control on its own and as a host's page, with the database engine as test
 * parameter. The fixture makes a translated, visible control for each test; the tests load small
 * arrays or a real sampling, change the lists as a person would, and read the results back from
 * the statistic grid and the Qt Charts series. The expected figures can be worked out by hand from
 * the rows in GraphArrays.
 */
#include "sampling_controls/MivoAcceptanceSamplingGraph.h"

#include "ui/FlexGrid.h"
#include "sampling_controls/MivoAcceptanceSampling.h"
#include "testing/EngineTest.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLineSeries>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace MivoSamplingControls;
using MivoCommon::TextArray;

namespace {

// The chart of one of the control's chart views.
QChart *ChartOf(QWidget *view)
{
    // A view of another class gives null, which an ASSERT_NE can report before the chart is used.
    auto *chartView = qobject_cast<QChartView *>(view);
    return chartView ? chartView->chart() : nullptr;
}

// Criterion 1 a value (limits 1 and 6), criterion 2 yes/no; three steps.
void GraphArrays(TextArray &criteria, TextArray &data, TextArray &limits)
{
    criteria = TextArray(2, 2);
    criteria(1, 1) = QStringLiteral("L1   Length");
    criteria(2, 1) = QStringLiteral("1");
    criteria(1, 2) = QStringLiteral("V1   Visual");
    criteria(2, 2) = QStringLiteral("2");
    limits = TextArray(2, 2);
    limits(1, 1) = QStringLiteral("1");
    limits(2, 1) = QStringLiteral("6");
    // Each row is step, criterion, value. Criterion 1 gets 2 and 4 in step 1, 4 and 5 in step 2,
    // 3.5 in step 3; criterion 2 gets 1, 0, then 1, 1, then 1.
    const char *rows[][3] = {{"1", "1", "2"}, {"1", "2", "1"}, {"1", "1", "4"}, {"1", "2", "0"},   {"2", "1", "4"},
                             {"2", "2", "1"}, {"2", "1", "5"}, {"2", "2", "1"}, {"3", "1", "3.5"}, {"3", "2", "1"}};
    data = TextArray(3, 10);
    for (int j = 1; j <= 10; ++j)
        for (int c = 1; c <= 3; ++c) data(c, j) = QString::fromLatin1(rows[j - 1][c - 1]);
}

class SamplingGraph : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        // The tests compare number texts such as "3.75", so the default locale is fixed to one
        // with a decimal point, whatever the machine uses.
        QLocale::setDefault(QLocale::c());
        graph = std::make_unique<MivoAcceptanceSamplingGraph>();
        graph->SetLanguage();
        graph->resize(640, 520);
        graph->show();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the control goes while the base class is still set
        // up.
        graph.reset();
        QLocale::setDefault(QLocale::system());
        Testing::EngineTest::TearDown();
    }
    QStringList Statistics() const
    {
        QStringList texts;
        // Index i of the result is grid row i + 1, so Statistics()[5] is row 6, the mean.
        for (int r = 1; r <= 13; ++r) texts << graph->StatisticGrid()->TextMatrix(r, 1);
        return texts;
    }
    std::unique_ptr<MivoAcceptanceSamplingGraph> graph;
};

} // namespace

TEST_P(SamplingGraph, ListsStatisticsAndCharts)
{
    TextArray criteria, data, limits;
    GraphArrays(criteria, data, limits);
    ASSERT_TRUE(graph->LoadGraphInfo(criteria, data, 3, limits));
    QComboBox *steps = graph->StepList();
    // Three steps plus the entry for all of them.
    ASSERT_EQ(steps->count(), 4);
    EXPECT_EQ(steps->itemText(0), "All");
    EXPECT_EQ(steps->itemText(3), "Sample   3");
    EXPECT_EQ(steps->currentIndex(), 0);
    EXPECT_EQ(graph->CriterionList()->itemText(1), "V1   Visual");
    EXPECT_EQ(graph->StatisticGrid()->TextMatrix(8, 0), "Mode") << "the grid's names are translated";
    EXPECT_EQ(graph->Tabs()->tabText(0), "Statistics");

    // All steps, criterion 1: 2, 4, 4, 5, 3.5 in their order.
    for (QWidget *view : {graph->RunChart(), graph->Histogram(), graph->Pie()})
        ASSERT_NE(ChartOf(view), nullptr) << "a chart view of the chart module";
    auto *run = qobject_cast<QLineSeries *>(ChartOf(graph->RunChart())->series().value(0));
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->count(), 5);
    EXPECT_EQ(run->at(4).y(), 3.5);
    // The limits 1 and 6 are drawn as a series each, behind the values at index 0.
    EXPECT_EQ(ChartOf(graph->RunChart())->series().size(), 3) << "the value series and both limits";

    // Going to step 1 and back has to bring back the values of all steps. The criterion is already
    // at index 0, so setting it again changes nothing.
    steps->setCurrentIndex(1); // step 1 alone
    steps->setCurrentIndex(0);
    graph->CriterionList()->setCurrentIndex(0);
    QStringList all = Statistics();
    // Five values with the sum 18.5, so the mean is 18.5 / 5 = 3.7.
    EXPECT_EQ(all[0], "5");
    EXPECT_EQ(all[5], "3.7");

    // Steps 1 and 2 give the values 2, 4, 4, 5 when step 3 is left out:
    // pick them through the arrays of those steps only.
    TextArray twoSteps(3, 8);
    for (int j = 1; j <= 8; ++j)
        for (int c = 1; c <= 3; ++c) twoSteps(c, j) = data(c, j);
    ASSERT_TRUE(graph->LoadGraphInfo(criteria, twoSteps, 2, limits));
    // For 2, 4, 4, 5: count 4, smallest 2, largest 5, range 3, sum 15, mean 15 / 4 = 3.75. The
    // squared deviations add up to 4.75, and 4.75 / 3 = 1.5833333 is the variance with n - 1; its
    // root is 1.2583057, and that divided by the root of 4 gives the last figure, 0.6291529.
    EXPECT_EQ(Statistics(), (QStringList{"4", "2.0", "5.0", "3.0", "15.0", "3.75", "4.0", "4.0", "1.5833333",
                                         "1.2583057", "2.2271468", "-1.1293381", "0.6291529"}));
    auto *bars = qobject_cast<QBarSeries *>(ChartOf(graph->Histogram())->series().value(0));
    ASSERT_NE(bars, nullptr);
    // The distinct values are 2, 4 and 5; the bar at index 1 stands for the 4, which occurs twice.
    ASSERT_EQ(bars->barSets().value(0)->count(), 3);
    EXPECT_EQ(bars->barSets()[0]->at(1), 2.0);
    EXPECT_EQ(bars->barSets()[0]->color(), QColor(0, 0, 255));
    auto *pie = qobject_cast<QPieSeries *>(ChartOf(graph->Pie())->series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 3);
    // One of four values is 25%, two of four are 50%.
    EXPECT_EQ(pie->slices()[0]->label(), "25%");
    EXPECT_EQ(pie->slices()[1]->label(), "50%");

    // Screenshots of the run chart and the histogram into the build folder.
    graph->Tabs()->setCurrentIndex(1);
    // The tab is chosen first because grab renders what is showing. The engine in the file name
    // keeps one run from overwriting the picture of the other.
    EXPECT_TRUE(graph->grab().save(
        QStringLiteral("sampling-run-chart-%1.png").arg(GetParam() == Db::Engine::Sqlite ? "sqlite" : "pg")));
    graph->Tabs()->setCurrentIndex(2);
    EXPECT_TRUE(graph->grab().save(
        QStringLiteral("sampling-histogram-%1.png").arg(GetParam() == Db::Engine::Sqlite ? "sqlite" : "pg")));

    // The yes/no criterion: yes 1, no 0.
    graph->CriterionList()->setCurrentIndex(1);
    // The two steps still loaded give 1, 0, 1, 1 for this criterion, so the mean is 3 / 4.
    EXPECT_EQ(Statistics()[5], "0.75");
    steps->setCurrentIndex(1);
    EXPECT_EQ(Statistics()[0], "2") << "step 1 alone, a whole count";
}

TEST_P(SamplingGraph, OneStepAndNoValues)
{
    TextArray criteria, data, limits;
    GraphArrays(criteria, data, limits);
    // The data array has its three columns but no rows, and the limits are left at their default.
    ASSERT_TRUE(graph->LoadGraphInfo(criteria, TextArray(3, 0), 1));
    ASSERT_EQ(graph->StepList()->count(), 1);
    EXPECT_EQ(graph->StepList()->itemText(0), "Sample   1");
    // The count stays a whole "0", while the other twelve statistics show "0.0" when there is
    // nothing to calculate from.
    EXPECT_EQ(Statistics(), QStringList({"0"}) + QStringList(12, QStringLiteral("0.0")));
    auto *pie = qobject_cast<QPieSeries *>(ChartOf(graph->Pie())->series().value(0));
    ASSERT_NE(pie, nullptr);
    // The pie series exists even without values; it just has no slices.
    EXPECT_EQ(pie->count(), 0);
}

TEST_P(SamplingGraph, ChartPageOfAHost)
{
    TextArray criteria(CritLastColumn, 1), steps(StepLastColumn, 1);
    criteria(CritObjectID, 1) = QStringLiteral("5");
    criteria(CritNumber, 1) = QStringLiteral("D1");
    criteria(CritName, 1) = QStringLiteral("Diameter");
    criteria(CritType, 1) = QStringLiteral("1");
    criteria(CritValueFrom, 1) = QStringLiteral("2");
    criteria(CritValueTo, 1) = QStringLiteral("8");
    criteria(CritDefault, 1) = QStringLiteral("4");
    criteria(CritBlockType, 1) = QStringLiteral("2");
    steps(StepNumberColumn, 1) = QStringLiteral("1");
    steps(StepSampleSize, 1) = QStringLiteral("4");
    steps(StepCumulativeSize, 1) = QStringLiteral("4");
    steps(StepAcceptance, 1) = QStringLiteral("0");
    steps(StepRejection, 1) = QStringLiteral("1");
    QTabWidget tabs;
    // The tab widget owns the sampling and the chart page, so both go with it at the end of the
    // test.
    auto *sampling = new MivoAcceptanceSampling(&tabs);
    tabs.addTab(sampling, QStringLiteral("Sampling"));
    sampling->SetLanguage();
    sampling->SetStepsArray(steps);
    ASSERT_TRUE(sampling->LoadAllWith(criteria));
    MivoAcceptanceSamplingGraph *charts = AddSamplingCharts(&tabs, sampling);
    // Changing from the first tab to the chart page emits currentChanged, which translates and
    // loads the control; the test never calls LoadGraphInfo itself.
    tabs.setCurrentWidget(charts);
    EXPECT_EQ(charts->StepList()->count(), 1);
    EXPECT_EQ(charts->CriterionList()->itemText(0), "D1   Diameter");
    // No value is entered here; the four values follow from the step's sample size of 4.
    EXPECT_EQ(charts->StatisticGrid()->TextMatrix(1, 1), "4") << "four samples";
    ASSERT_NE(ChartOf(charts->RunChart()), nullptr);
    EXPECT_EQ(ChartOf(charts->RunChart())->series().size(), 3) << "values and the limits 2 and 8";
}

// TEST_P cases run only once they are instantiated with parameters.
PELVARINE_BOTH_ENGINES(SamplingGraph);
