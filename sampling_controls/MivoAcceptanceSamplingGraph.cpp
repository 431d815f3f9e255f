/*
 * Shows the values of one selection as statistics, run chart, histogram and pie, and adds this
 * control to a host as a tab. LoadGraphInfo keeps the arrays and refills the two lists; afterwards
 * a change in either list runs LoadSelectedData, which picks m_values and lets DrawCharts redraw
 * from it. The lists carry numbers as item data, and these numbers, not the texts, choose the
 * values. AddSamplingCharts fetches fresh arrays from the sampling whenever its tab becomes
 * current.
 */
#include "sampling_controls/MivoAcceptanceSamplingGraph.h"

#include "charts/Charts.h"
#include "core/Numbers.h"
#include "database/Texts.h"
#include "fillers/FormTranslation.h"
#include "ui/FlexGrid.h"
#include "sampling/Statistics.h"
#include "sampling_controls/SamplingGraphData.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>

namespace MivoSamplingControls {

using MivoCommon::TextArray;

namespace {

// The chart module makes the view and later draws into it, so this class handles it as a plain
// QWidget.
QWidget *NewChart(QWidget *parent, const char *name)
{
    QWidget *view = Charts::Charts().NewView(parent);
    view->setObjectName(QString::fromLatin1(name));
    return view;
}

QLabel *ListCaption(QWidget *parent, const char *name, const char *key, const char *text)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty("Tag", QString::fromLatin1(key));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    l->setFont(f);
    return l;
}

} // namespace

MivoAcceptanceSamplingGraph::MivoAcceptanceSamplingGraph(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MivoAcceptanceSamplingGraph"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    setFont(font);
    auto *layout = new QGridLayout(this);
    m_lblStep = ListCaption(this, "lblStep", "Step", "Step");
    m_lblCriterion = ListCaption(this, "lblCriterion", "Criterion", "Criterion");
    m_cboSteps = new QComboBox(this);
    m_cboSteps->setObjectName(QStringLiteral("cboSteps"));
    m_cboCriterion = new QComboBox(this);
    m_cboCriterion->setObjectName(QStringLiteral("cboCriterion"));
    m_cboCriterion->setMinimumWidth(250);
    layout->addWidget(m_lblStep, 0, 0);
    layout->addWidget(m_lblCriterion, 0, 1);
    layout->addWidget(m_cboSteps, 1, 0);
    layout->addWidget(m_cboCriterion, 1, 1);
    layout->setColumnStretch(2, 1);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("sstabChart"));
    m_flexStatistic = new Platform::FlexGrid(m_tabs);
    m_flexStatistic->setObjectName(QStringLiteral("flexStatistic"));
    m_runChart = NewChart(m_tabs, "chrtRunChart");
    m_histogram = NewChart(m_tabs, "chrtHistogram");
    m_pie = NewChart(m_tabs, "chrtPie");
    m_tabs->addTab(m_flexStatistic, QStringLiteral("Statistic"));
    m_tabs->addTab(m_runChart, QStringLiteral("Run chart"));
    m_tabs->addTab(m_histogram, QStringLiteral("Histogram"));
    m_tabs->addTab(m_pie, QStringLiteral("Pie"));
    layout->addWidget(m_tabs, 2, 0, 1, 3);
    layout->setRowStretch(2, 1);

    m_flexStatistic->SetRows(14);
    m_flexStatistic->SetCols(2);
    const QStringList keys = StatisticKeys();
    QStringList tag{QStringLiteral("List")};
    // Row 0 is the heading, so row r belongs to keys[r - 1] and the list needs 13 keys. Each turn
    // also adds a cell address and its key to the tag: r = 1 gives "1###0" and then the first key.
    for (int r = 1; r <= 13; ++r) {
        tag << QStringLiteral("%1###0").arg(r) << keys[r - 1];
        m_flexStatistic->SetTextMatrix(r, 0, keys[r - 1]);
    }
    m_flexStatistic->setProperty("Tag", tag.join(u' '));
    m_tabs->setProperty("Tag",
                        QStringLiteral("Result ChartTypeStatistic ChartTypeRunChart ChartTypeHistogram ChartTypePie"));

    // Either list redraws everything. Code that refills the lists has to block these signals, as
    // LoadGraphInfo does.
    connect(m_cboSteps, &QComboBox::currentIndexChanged, this, [this] { LoadSelectedData(); });
    connect(m_cboCriterion, &QComboBox::currentIndexChanged, this, [this] { LoadSelectedData(); });
}

bool MivoAcceptanceSamplingGraph::SetLanguage()
{
    // The size is set before the translation, because the grid's tag addresses cells down to row
    // 13.
    m_flexStatistic->SetRows(14);
    m_flexStatistic->SetCols(2);
    m_flexStatistic->SetColWidth(0, 2500);
    m_flexStatistic->SetColWidth(1, 2500);
    // findChildren searches recursively, so the grid inside the tab widget is found as well as the
    // direct children.
    MivoDataBase::SetFormLanguage(findChildren<QWidget *>());
    return true;
}

bool MivoAcceptanceSamplingGraph::LoadGraphInfo(const TextArray &criteriaData, const TextArray &data, qint32 stepCount,
                                                const TextArray &limits)
{
    // The members are set before anything is drawn, since LoadSelectedData and DrawCharts read
    // them and not the parameters, also on later changes of the lists.
    m_criteriaData = criteriaData;
    m_data = data;
    m_limits = limits;
    // Clearing a list and adding its first item both change the current index, which would draw
    // with half-filled lists. The blockers last until the method returns, so only the explicit
    // LoadSelectedData below draws.
    const QSignalBlocker stepsBlocker(m_cboSteps), criteriaBlocker(m_cboCriterion);
    m_cboSteps->clear();
    QString toolTip;
    // "All" carries the number 0 and appears only with several steps: three steps give four
    // entries numbered 0 to 3, one step gives a single entry numbered 1.
    if (stepCount > 1) m_cboSteps->addItem(MivoDataBase::GetControlCaption(QStringLiteral("All"), toolTip), 0);
    const QString sample = MivoDataBase::GetControlCaption(QStringLiteral("Sample"), toolTip);
    for (int k = 1; k <= stepCount; ++k) m_cboSteps->addItem(sample + QStringLiteral("   ") + QString::number(k), k);
    m_cboCriterion->clear();
    // The item data b is also the criterion's row in the criteria and limits arrays, which
    // DrawCharts relies on.
    for (int b = 1; b <= criteriaData.UBound(2); ++b) m_cboCriterion->addItem(criteriaData.value(1, b), b);
    if (m_cboSteps->count() > 0) m_cboSteps->setCurrentIndex(0);
    if (m_cboCriterion->count() > 0) m_cboCriterion->setCurrentIndex(0);
    if (m_cboSteps->count() > 0 && m_cboCriterion->count() > 0) LoadSelectedData();
    return true;
}

void MivoAcceptanceSamplingGraph::LoadSelectedData()
{
    // A list without a current entry gives an invalid QVariant. It is passed on as -1, a number no
    // entry carries, as steps start at 0 and criteria at 1.
    const QVariant step = m_cboSteps->currentData(), criterion = m_cboCriterion->currentData();
    m_values = SelectGraphValues(m_data, step.isValid() ? step.toString() : QStringLiteral("-1"),
                                 criterion.isValid() ? criterion.toString() : QStringLiteral("-1"));
    DrawCharts();
}

void MivoAcceptanceSamplingGraph::LoadStatistics()
{
    const QStringList texts = StatisticTexts(m_values);
    // Names and values meet by position only: StatisticTexts has to return its 13 texts in the
    // order of StatisticKeys.
    for (int r = 1; r <= 13; ++r) m_flexStatistic->SetTextMatrix(r, 1, texts[r - 1]);
}

void MivoAcceptanceSamplingGraph::DrawCharts()
{
    // All views are redrawn, also those on hidden tabs, so changing the tab needs no drawing.
    LoadStatistics();
    const int n = MivoQuality::GetValueCount(m_values);
    const Charts::Module &charts = Charts::Charts();

    // Run chart: the values in their order, with the limits of a value criterion.
    Charts::RunChart run;
    for (int i = 1; i <= n; ++i) run.values << m_values[static_cast<size_t>(i)];
    const int criterion = m_cboCriterion->currentData().isValid() ? m_cboCriterion->currentData().toInt() : 0;
    if (n > 0 && m_criteriaData.value(2, criterion).trimmed() == QStringLiteral("1")) {
        for (int column = 1; column <= 2; ++column) {
            bool given = false;
            // A column that holds no number adds no line, rather than a line at 0, so a criterion
            // can have no, one or two limits on the chart.
            const double limit = MivoCommon::ProgramNumberValue(m_limits.value(column, criterion), &given);
            if (given) run.limits << limit;
        }
    }
    charts.DrawRunChart(m_runChart, run);

    // Histogram and pie of the distinct values.
    Charts::Frequencies bars;
    // One bar per distinct value: 2, 4, 4, 5 give three bars with the counts 1, 2, 1. The
    // histogram and the pie share this one set.
    for (const FrequencyBar &bar : GraphFrequencies(m_values)) {
        bars.labels << GraphNumberText(bar.value);
        bars.counts << bar.count;
    }
    bars.labelFont = font();
    bars.labelFont.setPointSize(10);
    charts.DrawHistogram(m_histogram, bars);
    charts.DrawPie(m_pie, bars);
}

} // namespace MivoSamplingControls

#include "sampling_controls/MivoAcceptanceSampling.h"

namespace MivoSamplingControls {

MivoAcceptanceSamplingGraph *AddSamplingCharts(QTabWidget *tabs, MivoAcceptanceSampling *sampling)
{
    auto *graph = new MivoAcceptanceSamplingGraph(tabs);
    graph->setObjectName(QStringLiteral("tasgAcceptanceSamplingGraph"));
    tabs->addTab(graph, QStringLiteral("Charts"));
    // With the graph as context object the connection ends when the graph is destroyed. The
    // sampling is held as a plain pointer and has to exist as long as tab changes can reach this
    // handler.
    QObject::connect(tabs, &QTabWidget::currentChanged, graph, [tabs, graph, sampling](int index) {
        if (tabs->widget(index) != graph) return;
        // The translation runs at the first showing only; the flag is kept as a dynamic property
        // on the graph itself.
        if (!graph->property("Translated").toBool()) {
            graph->SetLanguage();
            graph->setProperty("Translated", true);
        }
        TextArray criteriaData, data;
        const qint32 steps = sampling->GetDataArray(criteriaData, data);
        const TextArray &criteria = sampling->Model().Criteria();
        // Row c has to be the same criterion here as in criteriaData, because one number from the
        // criterion list indexes both arrays.
        TextArray limits(2, criteria.UBound(2));
        for (int c = 1; c <= criteria.UBound(2); ++c) {
            limits(1, c) = criteria.value(CritValueFrom, c);
            limits(2, c) = criteria.value(CritValueTo, c);
        }
        graph->LoadGraphInfo(criteriaData, data, steps, limits);
    });
    return graph;
}

} // namespace MivoSamplingControls
