#pragma once
// The measured-value charts: for one material of a type and a range of
// days, every criterion its inspections used, one at a time, with a line
// chart of the values measured against the criterion's limits and the
// counts, minimum, maximum and average. Computes only on "Chart"; writes
// nothing. The charts themselves are drawn by the chart module (Charts.h).

#include "income_reports/MeasuredValues.h"
#include "income_reports/ReportForm.h"

#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace MivoIncomeReports {

class frmMaterialChart : public ReportForm {
    Q_OBJECT

public:
    explicit frmMaterialChart(QWidget *parent = nullptr);

    Q_INVOKABLE bool SetFormLanguage();
    // Chart: the checks, then the criteria and their values read afresh.
    Q_INVOKABLE bool PrepareChart();
    Q_INVOKABLE bool ShowCriteriaChart(bool nextCriteria);

    const std::vector<CriterionValues> &Criteria() const { return m_criteria; }
    int CurrentCriterion() const { return m_current; }
    // The chart of criterion i (from 0), nullptr without one.
    QWidget *Chart(int index) const;

protected:
    void LoadForm() override;

private:
    QStringList CheckForm() const;
    void ClearCharts();
    void ShowCriteria();

    int m_current = 0;
    std::vector<CriterionValues> m_criteria;
    std::vector<QWidget *> m_charts;
    QComboBox *m_cboType;
    QLineEdit *m_txtName, *m_txtCriteria, *m_txtMeasured, *m_txtGood, *m_txtNonConformity, *m_txtMinValue,
        *m_txtMaxValue, *m_txtAverageValue;
    QPushButton *m_cmdChart;
    QStackedWidget *m_chartPages;
};

} // namespace MivoIncomeReports
