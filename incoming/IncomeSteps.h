#pragma once
// The steps of the incoming-inspection wizard without widgets: which steps a
// material type walks (from its descriptor), the check that must pass before
// a step is left forward, the skips (the preliminary sampling of a test
// without preliminary plan steps; the sampling after a block found by the
// quantity step or by the preliminary sampling), and the block decision.
//
// Steps: 1 invoice and material, 2 supplier and manufacturer, 3 evaluations
// before, 4 quantity and test, 5 sampling set-up, 6 preliminary sampling,
// 7 sampling data, 8 chart, 9 evaluations after, 10 block state, 11 person
// and delivery date, 12 lots. Pages are keyed by the step number as text.

#include "shell/StepFlow.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace MivoIncoming {

// The steps the wizard shows for a material type, in order (the start marker
// of the descriptor's list left out); empty for a type the wizard does not offer.
std::vector<int> IncomeSteps(int materialType);
// Whether the wizard is offered for the type (1, 3, 4, 5, 6, 8, 11).
bool IsIncomeWizardType(int materialType);
inline QString StepKey(int step) { return QString::number(step); }

// What the checks found that bears on the block state.
struct BlockFindings {
    bool supplierChosen = false, manufacturerChosen = false;
    // Largest consequence of the chosen evaluation values (1 normal, 2 block,
    // 3 stop; 0 no rows).
    int supplierEvaluation = 0, manufacturerEvaluation = 0;
    bool supplierNotFixed = false, badSupplierNumber = false;
    bool manufacturerNotFixed = false, badManufacturerNumber = false, badManufacturer = false;
};

struct BlockDecision {
    int state = 0;        // the BlockType of the income (0: not blocked)
    QStringList messages; // one key per finding, in the order checked
};

// The block decision of the quantity step. Every finding is reported; the
// state is the most severe one found (a stop over a block), the later one
// among equally severe ones. A finding is never cleared by a later check.
BlockDecision DecideBlockState(const BlockFindings &findings);
// The "after" evaluations on top of the state the earlier steps left: their
// findings are reported and replace the state when at least as severe.
BlockDecision DecideAfterEvaluations(int currentState, const BlockFindings &findings);
// 1 normal, 2 warning, 3 stop (the block type's level).
int BlockSeverity(int blockType);

// The state of the wizard the step rules read and write.
struct IncomeWizardState {
    int materialType = 0;
    int blockType = 0;
    bool hasPreliminarySampling = false;
    bool blockedAtQuantity = false;    // the quantity step found a block: sampling skipped
    bool blockedAtPreliminary = false; // the preliminary sampling ended blocked: main sampling skipped
};

// What the pages do; an unset routine passes (a check) or does nothing.
struct IncomeStepRoutines {
    using Check = std::function<QStringList()>;
    Check checkMaterial, checkSupplier, checkEvaluationBefore;
    // Step 4: the quantity and test problems (keep the user there) and the
    // findings of the block decision.
    Check checkQuantity, checkTest;
    std::function<BlockFindings()> blockFindings, afterFindings;
    Check checkPreliminary, checkData;
    // Run when step 1 is left forward for the rejected-material type, when
    // step 3 is left forward, when the main sampling is skipped.
    std::function<void()> loadDepotQuantity, loadTestList, removeSamplingData, resetSampling;
    // Run on every entry into a step (forward or with Back), with its number.
    std::function<void(int)> entered;
    // Shows the messages of a decision that does not keep the user.
    std::function<void(const QStringList &)> notify;
    // Step 4 kept by the test's problems (no block found): may offer to mend
    // them above the wizard; answers what keeps the user (an empty key: the
    // message was shown).
    std::function<QStringList(const QStringList &)> mendTest;
};

// Declares the twelve steps with their rules through `add` (a StepFlow's or
// a wizard's AddPage) and the step lists of every wizard type through `setList`.
void DeclareIncomeSteps(IncomeWizardState &state, IncomeStepRoutines &routines,
                        const std::function<void(const QString &, MivoForms::StepFlow::Page)> &add,
                        const std::function<void(int, const QStringList &)> &setList);

} // namespace MivoIncoming
