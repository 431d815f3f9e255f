#pragma once
// The charts of the forms are drawn by a module of their own (a shared
// library beside the program), opened when the first chart is made: the
// program starts without loading the chart library and the graphics
// libraries beneath it. The forms hand the module plain data; the views it
// makes are ordinary widgets to them.

#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace Charts {

// A line of a line chart.
struct Line {
    QString name;
    QList<QPointF> points;
};

// A sampling's run chart: the values in their order of entry (x from 1)
// with points shown, and the limits of a value criterion as dashed red
// lines over the whole run.
struct RunChart {
    QList<double> values;
    QList<double> limits;
};

// The distinct values of a sampling (their labels) with their counts.
struct Frequencies {
    QStringList labels;
    QList<int> counts;
    QFont labelFont;
};

// A line chart of measured values against a lower and an upper limit.
struct LimitChart {
    QList<double> values;
    double lower = 0, upper = 0;
};

class Module {
public:
    virtual ~Module() = default;

    // An empty chart view (antialiased, legend hidden).
    virtual QWidget *NewView(QWidget *parent) const = 0;
    // The chart of a view drawn afresh.
    virtual void DrawRunChart(QWidget *view, const RunChart &run) const = 0;
    virtual void DrawHistogram(QWidget *view, const Frequencies &bars) const = 0;
    // The pie's slices say their share in percent, the legend their value.
    virtual void DrawPie(QWidget *view, const Frequencies &slices) const = 0;

    // A line chart with two value axes (x labelled with two decimals) whose
    // lines are replaced as a whole by SetLines: lines already on the chart
    // take the new points, only a change in their number adds or removes
    // lines; the axes span all points, ticked at round numbers (steps of 1,
    // 2, 2.5 or 5 times a power of ten) from a tick at or below the least to
    // one at or above the greatest.
    virtual QWidget *NewLineChart(QWidget *parent) const = 0;
    virtual void SetLines(QWidget *view, const std::vector<Line> &lines, bool showLegend) const = 0;

    // A view of the limit chart (measured values, lower and upper limit;
    // x numbered from 1 in whole numbers).
    virtual QWidget *NewLimitChart(QWidget *parent, const LimitChart &chart) const = 0;

    // Translated labels of a chart view: row n of the first category axis
    // that has one (a label the axis already has is skipped), column n of
    // the series (a bar series counts its bar sets).
    virtual void SetRowLabel(QWidget *view, int row, const QString &text) const = 0;
    virtual void SetColumnLabel(QWidget *view, int column, const QString &text) const = 0;
};

// The module, opened on first call. When it cannot be opened the reason is
// logged once and the views made are empty widgets.
const Module &Charts();
// Whether the module has been opened in this run.
bool ModuleLoaded();
// Whether the widget is one of the module's chart views (never opens it).
bool IsChartView(const QWidget *widget);

} // namespace Charts

// The module's one entry point.
extern "C" {
using PelvarineChartsEntry = const Charts::Module *(*)();
}
