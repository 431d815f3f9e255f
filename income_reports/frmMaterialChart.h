#pragma once
// The measured-value charts: for one material of a type and a range of
// days, every criterion its inspections used, one at a time, with a line
// chart of the values measured against the criterion's limits and the
// counts, minimum, maximum and average. Computes only on "Chart"; writes
// nothing. The charts themselves are drawn in this form's source file only.

#include "income_reports/MeasuredValues.h"
#include "shell/StackedForm.h"

#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace MivoForms {
class MivoCaption;
}

namespace MivoIncomeReports {

class frmMaterialChart : public MivoForms::StackedForm {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)

public:
    explicit frmMaterialChart(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }

    Q_INVOKABLE bool SetFormLanguage();
    // Chart: the checks, then the criteria and their values read afresh.
    Q_INVOKABLE bool PrepareChart();
    Q_INVOKABLE bool ShowCriteriaChart(bool nextCriteria);
    Q_INVOKABLE bool SecondryFormReturn() override;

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

    qint32 m_action = 0;
    QString m_id;
    int m_current = 0;
    qint32 m_pendingChooser = 0;
    std::vector<CriterionValues> m_criteria;
    std::vector<QWidget *> m_charts;
    MivoForms::MivoCaption *m_caption;
    QComboBox *m_cboType;
    QLineEdit *m_txtName, *m_txtCriteria, *m_txtMeasured, *m_txtGood, *m_txtNonConformity, *m_txtMinValue,
        *m_txtMaxValue, *m_txtAverageValue;
    QDateEdit *m_dtpFromDate, *m_dtpToDate;
    QPushButton *m_cmdChart, *m_cmdBack, *m_cmdNext;
    QStackedWidget *m_chartPages;
};

} // namespace MivoIncomeReports
