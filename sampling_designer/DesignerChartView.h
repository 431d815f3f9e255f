#pragma once
// One chart of the designer: a line chart whose series are replaced as a
// whole from a chart table (never point by point). The chart itself is a
// view of the chart module (Charts.h) filling this widget.

#include "sampling_designer/DesignerCharts.h"

#include <QWidget>

namespace MivoDesigner {

class DesignerChartView : public QWidget {
    Q_OBJECT

public:
    explicit DesignerChartView(QWidget *parent = nullptr);

    // Shows the table: one line per series, the legend as the table says;
    // a chart out of view draws it when it comes into view.
    void SetTable(const ChartTable &table);
    // Empties the chart.
    void Clear();
    const ChartTable &Table() const { return m_table; }
    // The chart module's view.
    QWidget *View() const { return m_view; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Draw();

    ChartTable m_table;
    bool m_pending = false;
    QWidget *m_view;
};

} // namespace MivoDesigner
