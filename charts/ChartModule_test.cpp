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

QChart *ChartOf(QWidget *view)
{
    auto *chartView = qobject_cast<QChartView *>(view);
    return chartView ? chartView->chart() : nullptr;
}

// The texts the chart view draws (axis labels among them).
QStringList DrawnTexts(QWidget *view)
{
    view->resize(640, 480);
    view->show();
    QApplication::processEvents();
    QStringList texts;
    auto *chartView = qobject_cast<QChartView *>(view);
    if (!chartView || !chartView->scene()) return texts;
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

// The axes are read by the person: their numbers in the regional form of the
// program's locale ("2,25" on a German desktop, "2.25" under C), never with
// a point beside the comma of the cells.
TEST(ChartModule, AxesAreLabelledInThePersonsForm)
{
    const struct {
        const char *locale;
        QChar separator;
    } cases[] = {{"de_DE", u','}, {"C", u'.'}};
    const QRegularExpression number(QStringLiteral("^-?\\d+[.,]\\d+$"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const Testing::ScopedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        const Charts::Module &charts = Charts::Charts();
        std::unique_ptr<QWidget> line(charts.NewLineChart(nullptr));
        charts.SetLines(line.get(), {{"A", {{0.5, 1}, {4, 3.5}}}}, false);
        std::unique_ptr<QWidget> limits(charts.NewLimitChart(nullptr, {{12.5, 13.25}, 12, 14}));
        std::unique_ptr<QWidget> run(charts.NewView(nullptr));
        charts.DrawRunChart(run.get(), {{12.5, 13.25}, {12, 14}});
        for (QWidget *view : {line.get(), limits.get(), run.get()}) {
            const QStringList texts = DrawnTexts(view);
            const QStringList numbers = texts.filter(number);
            ASSERT_FALSE(numbers.isEmpty()) << texts.join(u' ').toStdString();
            for (const QString &text : numbers) EXPECT_TRUE(text.contains(c.separator)) << text.toStdString();
        }
        EXPECT_TRUE(DrawnTexts(line.get()).contains(QLocale().toString(2.25, 'f', 2)))
            << DrawnTexts(line.get()).join(u' ').toStdString();
    }
}
