/*
 * Opens the chart library on the first call of Charts() and hands out the same Module from then
 * on. Open() looks up the entry function and asks it for the module; if either step fails, it logs
 * a warning and returns a Missing, whose views are plain widgets and whose drawing does nothing.
 * That outcome is kept too, so a failed opening is not tried again.
 */
#include "charts/Charts.h"

#include "platform/SharedLibrary.h"

#include <QCoreApplication>
#include <QWidget>
#include <QtDebug>

namespace Charts {

namespace {

// Without the module the forms still open; their charts stay blank.
class Missing : public Module {
public:
    QWidget *NewView(QWidget *parent) const override { return new QWidget(parent); }
    void DrawRunChart(QWidget *, const RunChart &) const override {}
    void DrawHistogram(QWidget *, const Frequencies &) const override {}
    void DrawPie(QWidget *, const Frequencies &) const override {}
    QWidget *NewLineChart(QWidget *parent) const override { return new QWidget(parent); }
    void SetLines(QWidget *, const std::vector<Line> &, bool) const override {}
    QWidget *NewLimitChart(QWidget *parent, const LimitChart &) const override { return new QWidget(parent); }
    void SetRowLabel(QWidget *, int, const QString &) const override {}
    void SetColumnLabel(QWidget *, int, const QString &) const override {}
};

bool g_loaded = false;

const Module *Open()
{
    // Beside the program first, then where the build put it (the tests run
    // from their own folders).
    const QByteArray besideProgram =
        (QCoreApplication::applicationDirPath() + QStringLiteral("/" PELVARINE_CHARTS_FILE)).toLocal8Bit();
    Platform::SharedLibrary lib({besideProgram.constData(), PELVARINE_CHARTS_BUILT});
    PelvarineChartsEntry entry = nullptr;
    if (lib.resolve(entry, "pelvarine_charts_module")) {
        if (const Module *module = entry()) {
            g_loaded = true;
            return module;
        }
    }
    qWarning().noquote() << "The chart module could not be opened:" << lib.error();
    static const Missing missing;
    return &missing;
}

} // namespace

const Module &Charts()
{
    static const Module *module = Open();
    return *module;
}

// False until the first call of Charts(), since nothing is opened before that.
bool ModuleLoaded() { return g_loaded; }

// Asks by class name, so this file needs no header of the chart library.
bool IsChartView(const QWidget *widget) { return widget && widget->inherits("QChartView"); }

} // namespace Charts
