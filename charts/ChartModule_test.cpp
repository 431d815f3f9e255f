#include "charts/Charts.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>
#include <gtest/gtest.h>

#include <memory>

namespace {

QChart *ChartOf(QWidget *view)
{
    auto *chartView = qobject_cast<QChartView *>(view);
    return chartView ? chartView->chart() : nullptr;
}

} // namespace

// Lines are replaced as a whole; the axes span every point, a single point
// or none still gets a range of one.
TEST(ChartModule, LineChartTakesItsLinesAsAWhole)
{
    const Charts::Module &charts = Charts::Charts();
    std::unique_ptr<QWidget> view(charts.NewLineChart(nullptr));
    QChart *chart = ChartOf(view.get());
    ASSERT_NE(chart, nullptr);
    auto range = [chart](Qt::Orientation o) {
        auto *axis = qobject_cast<QValueAxis *>(chart->axes(o).value(0));
        return axis ? QPointF(axis->min(), axis->max()) : QPointF(-99, -99);
    };
    struct Case {
        const char *what;
        std::vector<Charts::Line> lines;
        bool legend;
        QPointF x, y;
    };
    const Case cases[] = {
        {"two lines", {{"A", {{0.5, 1}, {2, 3}}}, {"B", {{1, -1}, {4, 2}}}}, true, {0.5, 4}, {-1, 3}},
        {"one line left, its points replaced", {{"C", {{1, 5}, {3, 7}}}}, false, {1, 3}, {5, 7}},
        {"a single point", {{"D", {{2, 2}}}}, false, {2, 3}, {2, 3}},
        {"no lines", {}, false, {0, 1}, {0, 1}},
    };
    for (const Case &c : cases) {
        charts.SetLines(view.get(), c.lines, c.legend);
        const QList<QAbstractSeries *> series = chart->series();
        ASSERT_EQ(series.size(), static_cast<qsizetype>(c.lines.size())) << c.what;
        for (qsizetype i = 0; i < series.size(); ++i) {
            auto *line = qobject_cast<QLineSeries *>(series[i]);
            ASSERT_NE(line, nullptr) << c.what;
            EXPECT_EQ(line->name(), c.lines[static_cast<size_t>(i)].name) << c.what;
            EXPECT_EQ(line->points(), c.lines[static_cast<size_t>(i)].points) << c.what;
            EXPECT_EQ(line->attachedAxes().size(), 2) << c.what;
        }
        EXPECT_EQ(range(Qt::Horizontal), c.x) << c.what;
        EXPECT_EQ(range(Qt::Vertical), c.y) << c.what;
        EXPECT_EQ(chart->legend()->isVisible(), c.legend) << c.what;
    }
}
