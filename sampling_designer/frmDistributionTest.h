#pragma once
// The sampling-plan designer: for a designed test it searches single plans
// from AQL, LTPD and the two risks under the binomial, hypergeometric and
// Poisson models and shows the plan of the chosen model; for a user-defined
// test it keeps the test's plan steps by lot-size range. Both draw the nine
// charts over a grid of fractions defective. The design runs on a thread of
// its own with its progress in the caption bar and a Cancel button.
//
// It reads and writes no table. OK hands back, for a designed test, one row
// of five texts (AQL, producer's risk, LTPD, consumer's risk, model code 2, 3
// or 4); for a user-defined test the step array (rows from 1, columns 1 lot
// size from, 2 step key, 3 lot size to, 4 sample size, 5 acceptance number,
// 6 rejection number). Openers set Action first; setting TestType loads the
// form, so values set after it replace the defaults.

#include "core/TextArray.h"
#include "sampling_designer/DesignerCharts.h"
#include "shell/RecordFormParts.h"

#include <array>

class QAbstractButton;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace Platform {
class FlexGrid;
}

namespace MivoDesigner {

class DesignRun;
class DesignerChartView;

class frmDistributionTest : public MivoForms::RecordForm {
    Q_OBJECT
    Q_PROPERTY(qint32 LotSize READ LotSize WRITE SetLotSize)
    Q_PROPERTY(qint32 TestType READ TestType WRITE SetTestType)
    Q_PROPERTY(QString AQL READ AQL WRITE SetAQL)
    Q_PROPERTY(QString ProducersRisk READ ProducersRisk WRITE SetProducersRisk)
    Q_PROPERTY(QString LTPD READ LTPD WRITE SetLTPD)
    Q_PROPERTY(QString ConsumersRisk READ ConsumersRisk WRITE SetConsumersRisk)
    Q_PROPERTY(qint32 Distribution READ Distribution WRITE SetDistribution)

public:
    explicit frmDistributionTest(QWidget *parent = nullptr);
    ~frmDistributionTest() override;

    void SetSecondryFormType(qint32 code) override { m_formType = code; }
    qint32 LotSize() const { return m_lotSize; }
    void SetLotSize(qint32 lotSize);
    qint32 TestType() const { return m_testType; }
    void SetTestType(qint32 testType);
    QString AQL() const;
    void SetAQL(const QString &text);
    QString ProducersRisk() const;
    void SetProducersRisk(const QString &text);
    QString LTPD() const;
    void SetLTPD(const QString &text);
    QString ConsumersRisk() const;
    void SetConsumersRisk(const QString &text);
    qint32 Distribution() const;
    void SetDistribution(qint32 model);

    Q_INVOKABLE bool SetFormLanguage();
    // Loads a user-defined plan (a step array) into the step grid.
    bool ShowMultiplePlan(const MivoCommon::TextArray &steps);
    Q_INVOKABLE bool SecondryFormReturn() override;

    // Starts the design of the test type (the Design button); false when
    // nothing was started.
    bool Design();
    // Whether a design is running.
    bool Designing() const;
    // Stops a running design (the Cancel button); the charts keep what they showed.
    void CancelDesign();
    // The chart table a chart shows.
    const ChartTable &ChartData(Chart chart) const;
    DesignerChartView *ChartView(Chart chart) const { return m_charts[chart]; }

signals:
    // A design ended and its charts are drawn (ok false when it failed).
    void DesignShown(bool ok);

protected:
    void LoadForm() override;

private:
    void BuildInputs(QWidget *area);
    void BuildResults(QWidget *area);
    void BuildSteps(QWidget *area);
    void BuildCharts();
    void ShowPanels();
    void ApplyLock(bool locked);
    void EnableMoveButtons();
    // The conditions of the inputs, kept on their boxes.
    void KeepInputs();
    bool CompletenessCheck();
    void OnModelClicked();
    // Shows the last design under the chosen model; ready holds its charts
    // when they were drawn up with the design.
    void ShowDesignedPlan(const ChartTables *ready = nullptr);
    void ShowMultiStepPlan(const ChartTables *ready = nullptr);
    void OnDesignFinished(const DesignOutcome &outcome);
    void OnProgress(int percent);
    void SetWorking(bool working);
    void OpenStepEditor(int action);
    void DeleteStep();
    void MoveStep(int distance);
    void OnOK();
    int ChosenModel() const;
    QString SeriesBase() const;

    MivoForms::MivoCaption *m_caption = nullptr;
    QWidget *m_picDesigned = nullptr, *m_picResult = nullptr, *m_picUserDefined = nullptr;
    // The row of inputs under the step grid: the designed inputs, the common
    // inputs and the distribution's column.
    QHBoxLayout *m_inputRow = nullptr;
    QWidget *m_commonInputs = nullptr;
    QVBoxLayout *m_runColumn = nullptr;
    QLineEdit *m_txtAQL, *m_txtProducersRisk, *m_txtLTPD, *m_txtConsumersRisk, *m_txtLotSize, *m_txtMaxProbability,
        *m_txtStepProbability, *m_txtInspectionCost, *m_txtExternalFailureCost;
    std::array<QLineEdit *, 6> m_results{};
    std::array<QRadioButton *, 3> m_optDistribution{};
    QPushButton *m_cmdDesign = nullptr, *m_cmdCancel = nullptr;
    QPushButton *m_cmdAddNew = nullptr, *m_cmdChange = nullptr, *m_cmdDelete = nullptr, *m_cmdUp = nullptr,
                *m_cmdDown = nullptr;
    Platform::FlexGrid *m_grid = nullptr;
    QTabWidget *m_tabs = nullptr;
    std::array<DesignerChartView *, ChartCount> m_charts{};
    DesignRun *m_run = nullptr;

    qint32 m_testType = 0;
    qint32 m_lotSize = 0;
    bool m_lotFixed = false;
    bool m_locked = false;
    enum PendingEdit { NoEdit, AddStep, ChangeStep } m_pendingEdit = NoEdit;
    // The tables of the last design, read again by a model click.
    MivoDataBase::PlanDesignArray m_design{};
    MivoDataBase::SamplingCostMatrix m_costs;
    MivoDataBase::PlanStepMatrix m_steps;
    MivoDataBase::DistributionTestMatrix m_distribution;
    bool m_designed = false;
    int m_runModel = 0;
};

void RegisterSamplingDesignerForms();

} // namespace MivoDesigner
