#pragma once
// The chart control of a sampling: for one criterion in one plan step (or
// all steps) the thirteen statistics, a run chart of the values in their
// order of entry with the criterion's limits, a histogram of the distinct
// values and a pie of their shares. The host hands it the graph data arrays
// of a sampling control or of the read-only view; it reads no table.

#include "core/TextArray.h"
#include "sampling/SamplingArrays.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QTabWidget;

namespace Platform {
class FlexGrid;
}

namespace MivoSamplingControls {

class MivoAcceptanceSamplingGraph : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool UserControl READ IsUserControl CONSTANT)

public:
    explicit MivoAcceptanceSamplingGraph(QWidget *parent = nullptr);

    bool IsUserControl() const { return true; }
    Q_INVOKABLE bool SetLanguage();
    // Takes copies of the arrays, fills the step and criterion lists and
    // draws the first selection (all steps when there are several).
    // `limits` (optional, columns 1 from and 2 to per criterion row) draws
    // the limits of a value criterion on the run chart.
    bool LoadGraphInfo(const MivoCommon::TextArray &criteriaData, const MivoCommon::TextArray &data, qint32 stepCount,
                       const MivoCommon::TextArray &limits = MivoCommon::TextArray());

    QComboBox *StepList() const { return m_cboSteps; }
    QComboBox *CriterionList() const { return m_cboCriterion; }
    Platform::FlexGrid *StatisticGrid() const { return m_flexStatistic; }
    QTabWidget *Tabs() const { return m_tabs; }
    // The chart views (made by the chart module, Charts.h).
    QWidget *RunChart() const { return m_runChart; }
    QWidget *Histogram() const { return m_histogram; }
    QWidget *Pie() const { return m_pie; }
    // The values of the current selection (elements 1..n).
    const MivoQuality::ValueArray &SelectedValues() const { return m_values; }

private:
    void LoadSelectedData();
    void DrawCharts();
    void LoadStatistics();

    MivoCommon::TextArray m_criteriaData, m_data, m_limits;
    MivoQuality::ValueArray m_values;
    QLabel *m_lblStep, *m_lblCriterion;
    QComboBox *m_cboSteps, *m_cboCriterion;
    QTabWidget *m_tabs;
    Platform::FlexGrid *m_flexStatistic;
    QWidget *m_runChart, *m_histogram, *m_pie;
};

} // namespace MivoSamplingControls

class QTabWidget;

namespace MivoSamplingControls {

class MivoAcceptanceSampling;

// A host's chart page: a chart control as the last tab, loaded with the
// sampling's values (and its criteria's limits) whenever the tab is shown.
MivoAcceptanceSamplingGraph *AddSamplingCharts(QTabWidget *tabs, MivoAcceptanceSampling *sampling);

} // namespace MivoSamplingControls
