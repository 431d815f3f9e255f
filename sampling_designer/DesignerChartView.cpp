/*
 * Keeps a copy of the latest chart table and passes it to the chart module as lines, at once when
 * visible or at the next show event otherwise.
 */
#include "sampling_designer/DesignerChartView.h"

#include "charts/Charts.h"

#include <QVBoxLayout>

namespace MivoDesigner {

DesignerChartView::DesignerChartView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = Charts::Charts().NewLineChart(this);
    layout->addWidget(m_view);
}

// Goes through SetTable, so emptying a hidden chart is put off in the same way.
void DesignerChartView::Clear() { SetTable(ChartTable()); }

void DesignerChartView::SetTable(const ChartTable &table)
{
    m_table = table;
    // A chart out of view (on another tab page) draws its lines when shown.
    m_pending = !isVisible();
    if (!m_pending) Draw();
}

void DesignerChartView::showEvent(QShowEvent *event)
{
    // However many tables were set while hidden, just the last one is drawn.
    if (m_pending) {
        m_pending = false;
        Draw();
    }
    QWidget::showEvent(event);
}

void DesignerChartView::Draw()
{
    std::vector<Charts::Line> lines;
    lines.reserve(m_table.series.size());
    for (const ChartSeries &s : m_table.series) lines.push_back({s.label, s.points});
    Charts::Charts().SetLines(m_view, lines, m_table.showLegend);
}

} // namespace MivoDesigner
