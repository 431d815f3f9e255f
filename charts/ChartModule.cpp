// The chart module: every use of the chart library is here, in a shared
// library the program opens on first use (Charts.h).

#include "charts/Charts.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Charts {

namespace {

// Gives nullptr for a null widget or one that is not a QChartView, and the methods below then
// return without drawing.
QChart *ChartOf(QWidget *view)
{
    auto *chartView = qobject_cast<QChartView *>(view);
    return chartView ? chartView->chart() : nullptr;
}

void RemoveAll(QChart *chart)
{
    // Removing the series also deletes them, but axes stay on the chart, so without the loop each
    // redraw would put new axes beside the old. The loop walks the list that axes() returned,
    // which removeAxis does not change.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) chart->removeAxis(axis);
}

// The distance between numbered samples on an axis of count samples: 1, 2,
// 5, 10, 20 … whichever keeps it to ten numbers at most.
int SampleStep(int count)
{
    // The steps are tried in rising order, so the first that fits is the smallest. A count of 10
    // gives 1, 11 gives 2, and 30 passes over 1 (10 numbers) and 2 (20) to give 5; 101 gives 20.
    for (int step = 1;; step *= 10)
        for (int factor : {1, 2, 5})
            if (count <= 10 * step * factor) return step * factor;
}

// A horizontal line over the run chart at a limit of the criterion.
void AddLimit(QChart *chart, double limit, int n)
{
    auto *line = new QLineSeries;
    line->append(1, limit);
    // With no samples or one, both ends lie at 1, so the line never runs backwards from 1 to 0.
    line->append(std::max(n, 1), limit);
    QPen pen(Qt::red);
    pen.setStyle(Qt::DashLine);
    pen.setWidth(2);
    line->setPen(pen);
    chart->addSeries(line);
}

// Ticks on whole numbers only, about ten of them at most.
void WholeNumberTicks(QValueAxis *axis, int upTo)
{
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    // The division rounds up: 25 gives (25 + 9) / 10 = 3, so ticks fall on 3, 6 … 24. For upTo of
    // 0 it gives 0, which is no usable distance, hence the floor of 1.
    axis->setTickInterval(std::max(1, (upTo + 9) / 10));
}

// A value axis over low to high ticked at round numbers: the distance
// between ticks is 1, 2, 2.5 or 5 times a power of ten, the smallest that
// keeps to eight steps at most, and the axis runs from the tick at or below
// low to the one at or above high. Labels show as many decimals as the
// distance has (the label format given, when there is one, stays).
void RoundTicks(QValueAxis *axis, double low, double high, bool keepFormat)
{
    constexpr int MostSteps = 8;
    // What the divisions below may be off by.
    constexpr double Slack = 1e-9;
    const double span = high - low;
    // The logarithm below needs a finite span above zero. Otherwise the range is set as given and
    // the ticks and label format stay as they were.
    if (!std::isfinite(span) || span <= 0) {
        axis->setRange(low, high);
        return;
    }
    // The first power tried is at most an eighth of the span, so the search starts at or below the
    // smallest step that can fit. For 0 to 9.9 an eighth is 1.2375 and the power is 1: step 1
    // would need ten steps to reach 10, step 2 needs five and is taken.
    double power = std::pow(10.0, std::floor(std::log10(span / MostSteps)));
    double step = 0, from = low, to = high;
    for (bool found = false; !found; power *= 10)
        for (double mantissa : {1.0, 2.0, 2.5, 5.0}) {
            step = mantissa * power;
            // Slack keeps a bound that already lies on a tick from moving a whole step outwards:
            // 0.3 / 0.1 comes out just below 3, and a bare floor would make it 2.
            from = std::floor(low / step + Slack) * step;
            to = std::ceil(high / step - Slack) * step;
            if ((to - from) / step <= MostSteps + Slack) {
                found = true;
                break;
            }
        }
    axis->setRange(from, to);
    axis->setTickType(QValueAxis::TicksDynamic);
    // Both ends of the range are multiples of step, so counting ticks from 0 puts one on each end.
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    if (!keepFormat) {
        int decimals = 0;
        // The step is multiplied by ten until it is whole, and the rounds are counted: 2.5 becomes
        // 25 after one, 0.05 becomes 5 after two. The tolerance is relative to the value because
        // the step carries rounding error, and six decimals are the limit.
        for (double scaled = step; decimals < 6 && std::abs(scaled - std::round(scaled)) > 1e-6 * scaled; scaled *= 10)
            ++decimals;
        axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
    }
}

// The numbers on the axes and bars are read by the person: in the regional
// form of the program's locale (its decimal separator, no grouping), as the
// cells and boxes beside the chart show them.
QChart *InPersonsForm(QChart *chart)
{
    // A default QLocale is the program's locale at this moment, so a later change of it does not
    // reach charts already made.
    QLocale shown;
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    chart->setLocale(shown);
    // Without this the axes ignore the chart's locale and write their numbers in the C form.
    chart->setLocalizeNumbers(true);
    return chart;
}

// Holds no state of its own: what a chart shows lives in the view passed to each call, so one
// const object can serve every view.
class ChartModule : public Module {
public:
    // The view takes ownership of the chart. The chart has no series or axes until one of the Draw
    // methods fills it, and each of these sets the legend's visibility again, so one view can
    // change from one kind to another.
    QWidget *NewView(QWidget *parent) const override
    {
        auto *view = new QChartView(InPersonsForm(new QChart), parent);
        view->setRenderHint(QPainter::Antialiasing);
        view->chart()->legend()->hide();
        return view;
    }

    void DrawRunChart(QWidget *view, const RunChart &data) const override
    {
        QChart *run = ChartOf(view);
        if (!run) return;
        RemoveAll(run);
        const int n = static_cast<int>(data.values.size());
        auto *series = new QLineSeries;
        series->setPointsVisible(true);
        double low = 0, high = 0;
        for (int i = 1; i <= n; ++i) {
            const double value = data.values[i - 1];
            series->append(i, value);
            // The first value replaces the starting zeros; otherwise a run between 50 and 60 would
            // be drawn on an axis reaching down to 0.
            low = i == 1 ? value : std::min(low, value);
            high = i == 1 ? value : std::max(high, value);
        }
        run->addSeries(series);
        // Limits widen the range too, so a limit far from the measured values still shows.
        for (double limit : data.limits) {
            AddLimit(run, limit, n);
            low = std::min(low, limit);
            high = std::max(high, limit);
        }
        // Default axes are made for the series already on the chart, so this has to follow the
        // values and the limits.
        run->createDefaultAxes();
        if (!run->axes(Qt::Vertical).isEmpty()) {
            // A tenth of the span is left free above and below: 12 to 14 becomes 11.8 to 14.2.
            // When all values and limits are equal the span is zero, and a margin of 1 keeps the
            // axis from collapsing.
            const double margin = high > low ? (high - low) * 0.1 : 1.0;
            run->axes(Qt::Vertical).first()->setRange(low - margin, high + margin);
        }
        if (!run->axes(Qt::Horizontal).isEmpty()) {
            // At least 1 to 2, since a single sample would otherwise give an axis of no width.
            run->axes(Qt::Horizontal).first()->setRange(1, std::max(n, 2));
            if (auto *axis = qobject_cast<QValueAxis *>(run->axes(Qt::Horizontal).first())) WholeNumberTicks(axis, n);
        }
        run->legend()->hide();
    }

    void DrawHistogram(QWidget *view, const Frequencies &bars) const override
    {
        QChart *histogram = ChartOf(view);
        if (!histogram) return;
        RemoveAll(histogram);
        auto *set = new QBarSet(QString());
        set->setColor(QColor(0, 0, 255));
        set->setLabelColor(QColor(255, 0, 0));
        set->setLabelFont(bars.labelFont);
        int most = 0;
        for (int count : bars.counts) {
            *set << count;
            most = std::max(most, count);
        }
        auto *barSeries = new QBarSeries;
        barSeries->append(set);
        barSeries->setLabelsVisible(true);
        barSeries->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        histogram->addSeries(barSeries);
        auto *categoryAxis = new QBarCategoryAxis;
        categoryAxis->append(bars.labels);
        // An axis must be on the same chart as the series before attachAxis can join them, so
        // addSeries and addAxis come first for both axes.
        histogram->addAxis(categoryAxis, Qt::AlignBottom);
        barSeries->attachAxis(categoryAxis);
        auto *countAxis = new QValueAxis;
        // One count more than the tallest bar leaves room for the label above it, and with no
        // counts or only zeros the axis still runs from 0 to 1.
        countAxis->setRange(0, most + 1);
        WholeNumberTicks(countAxis, most + 1);
        histogram->addAxis(countAxis, Qt::AlignLeft);
        barSeries->attachAxis(countAxis);
        histogram->legend()->hide();
    }

    void DrawPie(QWidget *view, const Frequencies &data) const override
    {
        QChart *pie = ChartOf(view);
        if (!pie) return;
        pie->removeAllSeries();
        auto *pieSeries = new QPieSeries;
        // Stops at the end of the shorter list, so a label without a count, or a count without a
        // label, gets no slice.
        for (qsizetype i = 0; i < data.labels.size() && i < data.counts.size(); ++i)
            pieSeries->append(data.labels[i], data.counts[i]);
        pie->addSeries(pieSeries);
        pie->legend()->show();
        pie->legend()->setAlignment(Qt::AlignRight);
        const QList<QLegendMarker *> markers = pie->legend()->markers(pieSeries);
        const QList<QPieSlice *> slices = pieSeries->slices();
        // A slice's label first serves as its name and is then overwritten with the percentage,
        // which the legend marker follows. The names are kept here and put back on the markers
        // after the loop, when no further label change can undo them.
        QStringList valueTexts;
        for (QPieSlice *slice : slices) {
            valueTexts << slice->label();
            // The percentage is a fraction of 1 and each slice is rounded by itself, so the sum
            // may miss 100: three equal counts show 33% each.
            slice->setLabel(QStringLiteral("%1%").arg(std::lround(slice->percentage() * 100)));
            slice->setLabelVisible(true);
            slice->setLabelPosition(QPieSlice::LabelOutside);
            slice->setLabelFont(data.labelFont);
            slice->setLabelColor(slice->color());
        }
        // The legend names each slice by its value.
        for (int i = 0; i < markers.size() && i < valueTexts.size(); ++i) markers[i]->setLabel(valueTexts[i]);
    }

    // Makes both axes once, and SetLines relies on finding them: it returns without drawing when
    // either is absent. The fixed two decimals of the horizontal axis are why SetLines tells
    // RoundTicks to keep its format.
    QWidget *NewLineChart(QWidget *parent) const override
    {
        auto *view = new QChartView(InPersonsForm(new QChart), parent);
        QChart *chart = view->chart();
        chart->legend()->setVisible(false);
        auto *axisX = new QValueAxis;
        axisX->setLabelFormat(QStringLiteral("%.2f"));
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(new QValueAxis, Qt::AlignLeft);
        return view;
    }

    void SetLines(QWidget *view, const std::vector<Line> &wantedLines, bool showLegend) const override
    {
        QChart *c = ChartOf(view);
        if (!c || c->axes(Qt::Horizontal).isEmpty() || c->axes(Qt::Vertical).isEmpty()) return;
        auto *axisX = qobject_cast<QValueAxis *>(c->axes(Qt::Horizontal).first());
        auto *axisY = qobject_cast<QValueAxis *>(c->axes(Qt::Vertical).first());
        if (!axisX || !axisY) return;
        // This is a copy of the chart's list, so the loops below change it together with the
        // chart. Existing series are reused and only the difference in number is removed or added.
        QList<QAbstractSeries *> lines = c->series();
        const auto wanted = static_cast<qsizetype>(wantedLines.size());
        while (lines.size() > wanted) {
            QAbstractSeries *last = lines.takeLast();
            // removeSeries hands the series back to the caller, so it has to be deleted here.
            c->removeSeries(last);
            delete last;
        }
        while (lines.size() < wanted) {
            auto *line = new QLineSeries;
            c->addSeries(line);
            line->attachAxis(axisX);
            line->attachAxis(axisY);
            lines << line;
        }
        // The bounds start the wrong way round, so the first point replaces them all; if minX is
        // still above maxX afterwards, there was no point at all.
        double minX = std::numeric_limits<double>::max(), maxX = std::numeric_limits<double>::lowest();
        double minY = minX, maxY = maxX;
        for (qsizetype i = 0; i < wanted; ++i) {
            const Line &s = wantedLines[static_cast<size_t>(i)];
            // The cast is unchecked: the view must come from NewLineChart, whose series are all
            // made in the loop above as QLineSeries.
            auto *line = static_cast<QLineSeries *>(lines[i]);
            line->setName(s.name);
            line->replace(s.points);
            for (const QPointF &p : s.points) {
                minX = std::min(minX, p.x());
                maxX = std::max(maxX, p.x());
                minY = std::min(minY, p.y());
                maxY = std::max(maxY, p.y());
            }
        }
        // The order matters: no points first becomes 0 to 0, and the next two lines widen any
        // range of no width by 1. No points thus give 0 to 1, a single point at 2 gives 2 to 3,
        // and RoundTicks gets a span above zero.
        if (minX > maxX) minX = maxX = minY = maxY = 0;
        if (maxX <= minX) maxX = minX + 1;
        if (maxY <= minY) maxY = minY + 1;
        RoundTicks(axisX, minX, maxX, true);
        RoundTicks(axisY, minY, maxY, false);
        c->legend()->setVisible(showLegend);
    }

    // Draws once from the data given; the limits get a point at each sample, so they run exactly
    // as far as the measured line.
    QWidget *NewLimitChart(QWidget *parent, const LimitChart &data) const override
    {
        QChart *chart = InPersonsForm(new QChart);
        chart->legend()->hide();
        auto *measured = new QLineSeries, *lower = new QLineSeries, *upper = new QLineSeries;
        qreal x = 1;
        for (double point : data.values) {
            measured->append(x, point);
            lower->append(x, data.lower);
            upper->append(x, data.upper);
            ++x;
        }
        for (QLineSeries *series : {measured, lower, upper}) chart->addSeries(series);
        chart->createDefaultAxes();
        // One point per measured value, numbered from 1: the axis is ticked
        // at whole samples only, every one of a short run, every 2nd, 5th,
        // 10th … of a longer one.
        const int count = std::max(1, static_cast<int>(data.values.size()));
        // Half a sample is left free at each end. For 25 values the step is 5 and the range 0.5 to
        // 25.5; counting from 0 puts the ticks on 5, 10 … 25, where counting from 1 would give 1,
        // 6, 11.
        for (QAbstractAxis *axis : chart->axes(Qt::Horizontal))
            if (auto *numbers = qobject_cast<QValueAxis *>(axis)) {
                const int step = SampleStep(count);
                numbers->setRange(0.5, count + 0.5);
                numbers->setTickType(QValueAxis::TicksDynamic);
                numbers->setTickAnchor(step == 1 ? 1 : 0);
                numbers->setTickInterval(step);
                numbers->setLabelFormat(QStringLiteral("%d"));
            }
        auto *view = new QChartView(chart, parent);
        view->setRenderHint(QPainter::Antialiasing);
        return view;
    }

    // Rows count from 1. The first category axis with enough categories takes the text; a row
    // beyond the end, or a chart without such an axis, changes nothing.
    void SetRowLabel(QWidget *view, int row, const QString &text) const override
    {
        QChart *chart = ChartOf(view);
        if (!chart || row < 1) return;
        for (QAbstractAxis *axis : chart->axes()) {
            auto *categories = qobject_cast<QBarCategoryAxis *>(axis);
            if (!categories || row > categories->count()) continue;
            // The axis keeps its categories unique: a label it already has is skipped.
            const QString old = categories->at(row - 1);
            if (old != text && !categories->categories().contains(text)) categories->replace(old, text);
            return;
        }
    }

    // Columns count from 1 across the whole chart in series order: each set of a bar series is one
    // column, and any other series is one. After a bar series of three sets, a line is column 4.
    void SetColumnLabel(QWidget *view, int column, const QString &text) const override
    {
        QChart *chart = ChartOf(view);
        if (!chart || column < 1) return;
        int n = 0;
        for (QAbstractSeries *series : chart->series()) {
            if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
                for (QBarSet *set : bars->barSets())
                    if (++n == column) return set->setLabel(text);
            } else if (++n == column) {
                return series->setName(text);
            }
        }
    }
};

} // namespace

} // namespace Charts

// C linkage keeps the name unmangled, so Charts.cpp can look it up by this text; both must change
// together.
extern "C" Q_DECL_EXPORT const Charts::Module *pelvarine_charts_module()
{
    // Made on the first call and owned by the library, so the caller must not delete it.
    static const Charts::ChartModule module;
    return &module;
}
