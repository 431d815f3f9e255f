#include "sampling_designer/DesignerChartView.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <limits>

namespace MivoDesigner {

DesignerChartView::DesignerChartView(QWidget *parent) : QChartView(new QChart, parent)
{
    chart()->legend()->setVisible(false);
    m_axisX = new QValueAxis;
    m_axisX->setLabelFormat(QStringLiteral("%.2f"));
    m_axisY = new QValueAxis;
    chart()->addAxis(m_axisX, Qt::AlignBottom);
    chart()->addAxis(m_axisY, Qt::AlignLeft);
}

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
    if (m_pending) {
        m_pending = false;
        Draw();
    }
    QChartView::showEvent(event);
}

void DesignerChartView::Draw()
{
    QChart *c = chart();
    // The lines already on the chart take the new points; only a change in
    // their number adds or removes lines.
    QList<QAbstractSeries *> lines = c->series();
    const qsizetype wanted = static_cast<qsizetype>(m_table.series.size());
    while (lines.size() > wanted) {
        QAbstractSeries *last = lines.takeLast();
        c->removeSeries(last);
        delete last;
    }
    while (lines.size() < wanted) {
        auto *line = new QLineSeries;
        c->addSeries(line);
        line->attachAxis(m_axisX);
        line->attachAxis(m_axisY);
        lines << line;
    }
    double minX = std::numeric_limits<double>::max(), maxX = std::numeric_limits<double>::lowest();
    double minY = minX, maxY = maxX;
    for (qsizetype i = 0; i < wanted; ++i) {
        const ChartSeries &s = m_table.series[static_cast<size_t>(i)];
        auto *line = static_cast<QLineSeries *>(lines[i]);
        line->setName(s.label);
        line->replace(s.points);
        for (const QPointF &p : s.points) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    }
    if (minX > maxX) minX = maxX = minY = maxY = 0;
    if (maxX <= minX) maxX = minX + 1;
    if (maxY <= minY) maxY = minY + 1;
    m_axisX->setRange(minX, maxX);
    m_axisY->setRange(minY, maxY);
    c->legend()->setVisible(m_table.showLegend);
}

} // namespace MivoDesigner
