#pragma once
// The sampling steps of the incoming-inspection wizard: step 5 shows the
// sampling set-up and plan of the chosen test for the quantity inspected,
// step 6 the preliminary sampling (only when the plan has a preliminary
// step), step 7 the sampling itself and step 8 the chart of the measured
// values. The class builds the four pages, owns the sampling controls and
// drives them from what the earlier steps chose (an IncomeContext read when
// a page is entered); the wizard hooks its routines into the step rules.

#include "incoming/save/IncomeContext.h"
#include "incoming/IncomeSteps.h"

#include <QObject>
#include <functional>

class QWidget;

namespace MivoSamplingControls {
class MivoAcceptanceSampling;
class MivoAcceptanceSamplingGraph;
class MivoAcceptanceSamplingInfo;
} // namespace MivoSamplingControls

namespace MivoIncoming {

class IncomeSampling : public QObject {
    Q_OBJECT

public:
    using ContextProvider = std::function<IncomeContext()>;

    // The controls open their forms (tools, drawings) over `host`.
    IncomeSampling(QWidget *host, ContextProvider context);

    static bool IsSamplingStep(int step) { return step >= 5 && step <= 8; }
    // The page of a sampling step (5 to 8), built once; nullptr for another step.
    QWidget *Page(int step) const;
    void SetContextProvider(ContextProvider context) { m_context = std::move(context); }

    // At every opening of the wizard: the controls translated, the
    // samplings emptied.
    bool Prepare();
    // What entering a sampling step does, forward or back.
    void Entered(int step);

    // Step 5: the plan of the chosen test for the quantity into the set-up
    // panel, and the sampling that comes next prepared (the preliminary one
    // when the plan has a preliminary step, else the main one).
    bool LoadSamplingInfo();
    // Step 6: the main sampling prepared afresh.
    bool LoadDataSampling();
    // Step 7: the known standard deviation of the set-up page to the main sampling.
    bool SetSamplingSigma();
    // Step 8: the measured values of the main sampling into the chart.
    bool LoadSamplingGraph();

    // The checks when step 6 or 7 is left forward. Empty when the sampling
    // has reached its decision; then `blockType` is the decision (0 accepted).
    // "AcceptRejectQuantity" while it is undecided; a list holding one empty
    // key when a measuring tool cannot be used (the control has said why).
    QStringList CheckPreliminarySampling(int &blockType);
    QStringList CheckDataSampling(int &blockType);

    // The main sampling's measurements removed (the preliminary sampling
    // blocked the lot); both samplings cleared (a new opening, a block found
    // before the sampling).
    bool RemoveSamplingData();
    bool ResetSampling();

    // Whether the plan loaded on step 5 has a preliminary step.
    bool HasPreliminarySampling() const { return m_hasPreliminary; }

    // For the save and the lot step.
    MivoSamplingControls::MivoAcceptanceSampling *SamplingData() const { return m_data; }
    MivoSamplingControls::MivoAcceptanceSampling *PreliminarySamplingData() const { return m_preliminary; }
    // Steps 5 and 8: made on their pages the first time they are asked for.
    MivoSamplingControls::MivoAcceptanceSamplingInfo *SamplingInfo() const;
    MivoSamplingControls::MivoAcceptanceSamplingGraph *SamplingGraph() const;
    qint32 DefectiveCount() const;
    qint32 SampleCount() const;

private:
    QStringList CheckSampling(MivoSamplingControls::MivoAcceptanceSampling *control, int &blockType);

    ContextProvider m_context;
    QWidget *m_pages[4] = {};
    mutable MivoSamplingControls::MivoAcceptanceSamplingInfo *m_info = nullptr;
    MivoSamplingControls::MivoAcceptanceSampling *m_preliminary, *m_data;
    mutable MivoSamplingControls::MivoAcceptanceSamplingGraph *m_graph = nullptr;
    bool m_hasPreliminary = false;
};

// Plugs the sampling steps into the wizard's step rules: entering steps 5 to
// 8 runs their routines (after any routine already set for entering, which
// still runs for every step) and step 5 tells the state whether the
// preliminary sampling follows; the checks of steps 6 and 7 write the block
// type into the state; removing and resetting the sampling act on the main
// sampling. `sampling` and `state` must outlive the routines.
void HookSamplingSteps(IncomeSampling &sampling, IncomeWizardState &state, IncomeStepRoutines &routines);

} // namespace MivoIncoming
