#include "charts/Charts.h"

#include "testing/ScopedLocale.h"

#include <QApplication>
#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives nullptr for the plain widget handed out when the module could not be opened, so the
// ASSERT_NE after each use ends the test there.
QChart *ChartOf(QWidget *view)
{
    auto *chartView = qobject_cast<QChartView *>(view);
    return chartView ? chartView->chart() : nullptr;
}

// The texts the chart view draws (axis labels among them).
QStringList DrawnTexts(QWidget *view)
{
    // Labels are laid out only once the view has a size and its events have run, so reading the
    // scene straight away could miss them. A fixed size keeps the number of labels that fit the
    // same from run to run.
    view->resize(640, 480);
    view->show();
    QApplication::processEvents();
    QStringList texts;
    auto *chartView = qobject_cast<QChartView *>(view);
    if (!chartView || !chartView->scene()) return texts;
    // The scene may hold text items that are not shown, so hidden ones are left out.
    for (QGraphicsItem *item : chartView->scene()->items())
        if (auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item); text && text->isVisible())
            texts << text->toPlainText();
    return texts;
}

} // namespace

// Lines are replaced as a whole; the axes span every point, a single point
// or none still gets a range of one.
TEST(ChartModule, LineChartTakesItsLinesAsAWhole)
{
    const Charts::Module &charts = Charts::Charts();
    // Without a parent the widget belongs to the test, and the unique_ptr deletes it together with
    // its chart.
    std::unique_ptr<QWidget> view(charts.NewLineChart(nullptr));
    QChart *chart = ChartOf(view.get());
    ASSERT_NE(chart, nullptr);
    // value(0) gives null when there is no axis; the answer is then -99, which no case expects, so
    // the comparison fails instead of the test crashing.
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
    // The cases share one view and their order matters: two lines are added, one is removed, the
    // remaining one gets new points, and finally it goes too. The bounds already lie on round
    // ticks, so RoundTicks leaves them: 0.5 to 4 takes seven steps of 0.5.
    const Case cases[] = {
        {"two lines", {{"A", {{0.5, 1}, {2, 3}}}, {"B", {{1, -1}, {4, 2}}}}, true, {0.5, 4}, {-1, 3}},
        {"one line left, its points replaced", {{"C", {{1, 5}, {3, 7}}}}, false, {1, 3}, {5, 7}},
        {"a single point", {{"D", {{2, 2}}}}, false, {2, 3}, {2, 3}},
        {"no lines", {}, false, {0, 1}, {0, 1}},
    };
    for (const Case &c : cases) {
        charts.SetLines(view.get(), c.lines, c.legend);
        const QList<QAbstractSeries *> series = chart->series();
        // Must stop the test on a mismatch, because the loop uses the same index for c.lines.
        ASSERT_EQ(series.size(), static_cast<qsizetype>(c.lines.size())) << c.what;
        for (qsizetype i = 0; i < series.size(); ++i) {
            auto *line = qobject_cast<QLineSeries *>(series[i]);
            ASSERT_NE(line, nullptr) << c.what;
            EXPECT_EQ(line->name(), c.lines[static_cast<size_t>(i)].name) << c.what;
            EXPECT_EQ(line->points(), c.lines[static_cast<size_t>(i)].points) << c.what;
            // A line not attached to both axes would not be drawn to the scale they show.
            EXPECT_EQ(line->attachedAxes().size(), 2) << c.what;
        }
        EXPECT_EQ(range(Qt::Horizontal), c.x) << c.what;
        EXPECT_EQ(range(Qt::Vertical), c.y) << c.what;
        EXPECT_EQ(chart->legend()->isVisible(), c.legend) << c.what;
    }
}

// The ticks of a line chart fall on round numbers (steps of 1, 2, 2.5 or 5
// times a power of ten, eight steps at most), the axis running from a tick
// at or below the least point to one at or above the greatest: a plan's
// fractions defective up to 9.9 % are ticked 0, 2, 4 … 10, never 2.48, 4.95
// or 7.43.
TEST(ChartModule, LineChartAxesTickAtRoundNumbers)
{
    // Has to come before NewLineChart, as a chart takes its locale when it is made.
    const Testing::ScopedLocale locale{QLocale(QStringLiteral("de_DE"))};
    const Charts::Module &charts = Charts::Charts();
    std::unique_ptr<QWidget> view(charts.NewLineChart(nullptr));
    QChart *chart = ChartOf(view.get());
    ASSERT_NE(chart, nullptr);
    struct Axis {
        double from, to, step;
    };
    struct Case {
        const char *what;
        QList<QPointF> points;
        Axis x, y;
        QStringList labels; // some labels the chart draws
    };
    // The rows cover different ways to the step. From 0 to 20, steps of 1 and 2 need twenty and
    // ten, so 2.5 is taken with exactly eight. From -7.5 to 1, step 1 would run from -8 to 1 in
    // nine steps, so 2 is taken and the axis ends at 2.
    const Case cases[] = {
        {"a plan's OC curve up to 9.9 %",
         {{0, 100}, {2.4, 61.3}, {9.9, 0.37}},
         {0, 10, 2},
         {0, 100, 20},
         {"0,00", "2,00", "8,00", "10,00", "0", "20", "100"}},
        {"up to 10 %", {{0, 0.5}, {10, 12}}, {0, 10, 2}, {0, 12, 2}, {"4,00", "12"}},
        {"costs", {{0.1, 12.3}, {0.5, 47.9}}, {0.1, 0.5, 0.05}, {10, 50, 5}, {"0,15", "45"}},
        {"small fractions", {{0, 0.0123}, {1, 0.0871}}, {0, 1, 0.2}, {0.01, 0.09, 0.01}, {"0,40", "0,05"}},
        {"a step of two and a half", {{0, 0}, {1, 20}}, {0, 1, 0.2}, {0, 20, 2.5}, {"17,5", "0,0"}},
        {"below zero", {{-3, -7.5}, {3, 1}}, {-3, 3, 1}, {-8, 2, 2}, {"-3,00", "-8"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        charts.SetLines(view.get(), {{"A", c.points}}, false);
        for (const auto &[orientation, wanted] : {std::pair{Qt::Horizontal, c.x}, std::pair{Qt::Vertical, c.y}}) {
            auto *axis = qobject_cast<QValueAxis *>(chart->axes(orientation).value(0));
            ASSERT_NE(axis, nullptr);
            EXPECT_EQ(axis->tickType(), QValueAxis::TicksDynamic);
            EXPECT_DOUBLE_EQ(axis->tickAnchor(), 0);
            // The step is a product of powers of ten and carries rounding error, so it is compared
            // within a tolerance, as are the ends.
            EXPECT_NEAR(axis->tickInterval(), wanted.step, 1e-12);
            EXPECT_NEAR(axis->min(), wanted.from, 1e-9);
            EXPECT_NEAR(axis->max(), wanted.to, 1e-9);
        }
        const QStringList drawn = DrawnTexts(view.get());
        for (const QString &label : c.labels)
            EXPECT_TRUE(drawn.contains(label)) << label.toStdString() << " not in " << drawn.join(u' ').toStdString();
    }
}

// The axes are read by the person: their numbers in the regional form of the
// program's locale ("2,50" on a German desktop, "2.50" under C), never with
// a point beside the comma of the cells.
TEST(ChartModule, AxesAreLabelledInThePersonsForm)
{
    const struct {
        const char *locale;
        QChar separator;
    } cases[] = {{"de_DE", u','}, {"C", u'.'}};
    // Matches texts with a decimal part only; whole numbers, such as the sample numbers, have no
    // separator to check.
    const QRegularExpression number(QStringLiteral("^-?\\d+[.,]\\d+$"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const Testing::ScopedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        const Charts::Module &charts = Charts::Charts();
        std::unique_ptr<QWidget> line(charts.NewLineChart(nullptr));
        // The points span 0.5 to 4, which gives steps of 0.5 and so a tick at 2.5 for the last
        // check of the loop.
        charts.SetLines(line.get(), {{"A", {{0.5, 1}, {4, 3.5}}}}, false);
        std::unique_ptr<QWidget> limits(charts.NewLimitChart(nullptr, {{12.5, 13.25}, 12, 14}));
        std::unique_ptr<QWidget> run(charts.NewView(nullptr));
        charts.DrawRunChart(run.get(), {{12.5, 13.25}, {12, 14}});
        for (QWidget *view : {line.get(), limits.get(), run.get()}) {
            const QStringList texts = DrawnTexts(view);
            const QStringList numbers = texts.filter(number);
            // Without this a chart that drew no decimal labels would pass, as the loop below would
            // have nothing to check.
            ASSERT_FALSE(numbers.isEmpty()) << texts.join(u' ').toStdString();
            for (const QString &text : numbers) EXPECT_TRUE(text.contains(c.separator)) << text.toStdString();
        }
        EXPECT_TRUE(DrawnTexts(line.get()).contains(QLocale().toString(2.5, 'f', 2)))
            << DrawnTexts(line.get()).join(u' ').toStdString();
    }
}
