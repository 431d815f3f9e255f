// Sampling-plan designer speed: a design with its nine chart tables of 1,000
// points at lot 1,000 and lot 1,000,000, and the filling of the nine charts
// against that computation (whole series replaced, and point by point for
// comparison).

#include "bench/BenchCompare.h"
#include "sampling_designer/DesignerChartView.h"
#include "sampling_designer/DesignerCharts.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>

#include <array>
#include <cstdio>
#include <memory>

namespace {

using namespace MivoDesigner;

// The form's default costs over a grid of 1,000 points (Max Probability 100,
// Step Probability 1); the risks of the worked example or the form's zeros.
DesignInputs Inputs(qint32 lot, bool zeros)
{
    DesignInputs in;
    in.testType = 5;
    in.design[1] = lot;
    if (!zeros) {
        in.design[2] = 0.01;
        in.design[3] = 0.05;
        in.design[4] = 0.1;
        in.design[5] = 0.1;
    }
    in.lotSize = lot;
    in.inspectionCost = Currency::fromDouble(0.03);
    in.externalFailureCost = Currency::fromInt(1);
    in.maxProbability = 100;
    in.stepProbability = 1;
    return in;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using namespace BenchSupport;
    bool ok = true;

    for (bool zeros : {false, true}) {
        for (qint32 lot : {1000, 1000000}) {
            const DesignInputs in = Inputs(lot, zeros);
            DesignOutcome out;
            Sample sample;
            bool ran = true;
            for (int r = 0; r < 5 && ran; ++r)
                sample.seconds.push_back(SecondsOf([&] { return RunDesign(in, out); }, 1, ran));
            const bool fast = lot < 1000000 || sample.median() < 0.5;
            std::printf("designer: design and nine chart tables of %lld points, lot %d, %s: median %s per design, "
                        "minimum %s%s%s\n",
                        static_cast<long long>(out.charts[ChartOC].rowLabels.size()), lot,
                        zeros ? "risks 0 (no plan)" : "AQL 0.01, alpha 0.05, LTPD 0.1, beta 0.1",
                        Duration(sample.median()).c_str(), Duration(sample.minimum()).c_str(),
                        lot >= 1000000 ? " (must stay below 0.5 s)" : "", fast ? "" : " EXCEEDED");
            ok = ok && ran && fast;
        }
    }

    // The nine charts on screen, filled from the tables of one design.
    const DesignInputs in = Inputs(1000000, false);
    DesignOutcome out;
    RunDesign(in, out);
    // As on the designer's tab pages: one chart in view, the others hidden.
    std::array<std::unique_ptr<DesignerChartView>, ChartCount> views;
    for (auto &view : views) {
        view = std::make_unique<DesignerChartView>();
        view->resize(900, 600);
    }
    views[ChartOC]->show();
    QApplication::processEvents();
    ok = PrintComparison("designer",
                         "filling the nine charts of 1,000 points / the design with its tables, lot 1,000,000",
                         Interleave([&] { return RunDesign(in, out); },
                                    [&] {
                                        for (int c = 0; c < ChartCount; ++c) views[c]->SetTable(out.charts[c]);
                                        QApplication::processEvents();
                                        return true;
                                    },
                                    5, 0.5),
                         1)
         && ok;
    PrintComparison("designer", "the nine charts filled point by point / the design with its tables, lot 1,000,000",
                    Interleave([&] { return RunDesign(in, out); },
                               [&] {
                                   for (int c = 0; c < ChartCount; ++c) {
                                       QChart *chart = qobject_cast<QChartView *>(views[c]->View())->chart();
                                       chart->removeAllSeries();
                                       auto *line = new QLineSeries;
                                       chart->addSeries(line);
                                       for (const QPointF &p : out.charts[c].series[0].points) line->append(p);
                                   }
                                   QApplication::processEvents();
                                   return true;
                               },
                               5, 0.5),
                    0);
    return ok ? 0 : 1;
}
