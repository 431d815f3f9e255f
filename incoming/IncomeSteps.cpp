/*
 * Holds the rules of the incoming-inspection wizard: which steps a material type has, how findings
 * add up to one block type, and when each step is shown, checked and left. DeclareIncomeSteps
 * hands the pages and their order to the step flow through two callbacks. The pages share one
 * IncomeWizardState: leaving steps 4, 5 and 6 sets or clears its block flags, and the conditions
 * of steps 5 to 8 read them. An empty key list from a check lets the flow move on, while keys keep
 * the user on the step.
 */
#include "incoming/IncomeSteps.h"

#include "ui/ComboRoutines.h"
#include "common/MaterialType.h"

namespace MivoIncoming {

// Zeros in the wizardSteps of a material type are empty places and are dropped, the order of the
// rest being kept: 1, 2, 0, 4 gives 1, 2, 4. A type without an incoming wizard gives an empty
// list.
std::vector<int> IncomeSteps(int materialType)
{
    if (!IsIncomeWizardType(materialType)) return {};
    std::vector<int> steps;
    for (qint32 step : MivoCommon::MaterialTypeOf(materialType).wizardSteps)
        if (step != 0) steps.push_back(step);
    return steps;
}

bool IsIncomeWizardType(int materialType) { return MivoCommon::MaterialTypeOf(materialType).incomeWizard; }

int BlockSeverity(int blockType) { return MivoCommon::GetBlockTypeLevel(blockType); }

namespace {

// The message is kept whatever the severity, but the state changes only when the new one is at
// least as severe. On equal severity the later finding wins, so the order of the calls matters.
void Find(BlockDecision &decision, const QString &message, int state)
{
    decision.messages << message;
    if (BlockSeverity(state) >= BlockSeverity(decision.state)) decision.state = state;
}

// Only evaluations 2 and 3 count as findings, and only for a party that was chosen.
void Evaluations(BlockDecision &decision, const BlockFindings &f)
{
    if (f.supplierChosen) {
        if (f.supplierEvaluation == 2)
            Find(decision, QStringLiteral("BlockSupplierEvaluation"), 7);
        else if (f.supplierEvaluation == 3)
            Find(decision, QStringLiteral("StopSupplierEvaluation"), 8);
    }
    if (f.manufacturerChosen) {
        if (f.manufacturerEvaluation == 2)
            Find(decision, QStringLiteral("BlockManufacturerEvaluation"), 13);
        else if (f.manufacturerEvaluation == 3)
            Find(decision, QStringLiteral("StopManufacturerEvaluation"), 14);
    }
}

} // namespace

BlockDecision DecideBlockState(const BlockFindings &f)
{
    BlockDecision decision;
    Evaluations(decision, f);
    if (f.supplierChosen && f.supplierNotFixed) Find(decision, QStringLiteral("FixedSupplier"), 3);
    if (f.supplierChosen && f.badSupplierNumber) Find(decision, QStringLiteral("BadSupplierNumber"), 6);
    if (f.manufacturerChosen && f.manufacturerNotFixed) Find(decision, QStringLiteral("FixedManufacturer"), 11);
    if (f.manufacturerChosen && f.badManufacturerNumber) Find(decision, QStringLiteral("BadManufacturerNumber"), 12);
    if (f.manufacturerChosen && f.badManufacturer) Find(decision, QStringLiteral("BadManufacturer"), 15);
    return decision;
}

// Starts from the state already reached, so a milder finding adds its message without lowering the
// block. With 17 carried in and a supplier evaluation of 3, state 8 replaces 17 only if its level
// is at least as high.
BlockDecision DecideAfterEvaluations(int currentState, const BlockFindings &findings)
{
    BlockDecision decision;
    decision.state = currentState;
    Evaluations(decision, findings);
    return decision;
}

void DeclareIncomeSteps(IncomeWizardState &state, IncomeStepRoutines &routines,
                        const std::function<void(const QString &, MivoForms::StepFlow::Page)> &add,
                        const std::function<void(int, const QStringList &)> &setList)
{
    using Page = MivoForms::StepFlow::Page;
    // The pages keep pointers to `routines` and `state`, so both must outlive the flow. Routines
    // are looked up when a step runs, which lets them be set or replaced after this call.
    auto *r0 = &routines;
    // Every step tells the page routines when it is entered.
    auto addStep = [&add, r0](const QString &key, Page page) {
        const int step = key.toInt();
        page.entered = [r0, step] {
            if (r0->entered) r0->entered(step);
        };
        add(key, std::move(page));
    };
    auto *s = &state;
    auto *r = &routines;
    // A check that is not set counts as passed.
    auto run = [](const IncomeStepRoutines::Check &check) { return check ? check() : QStringList(); };
    auto call = [](const std::function<void()> &routine) {
        if (routine) routine();
    };

    addStep(StepKey(1), {{}, [s, r, run, call] {
                             QStringList keys = run(r->checkMaterial);
                             if (keys.isEmpty() && MivoCommon::MaterialTypeOf(s->materialType).returnedProducts)
                                 call(r->loadDepotQuantity);
                             return keys;
                         }});
    addStep(StepKey(2), {{}, [r, run] { return run(r->checkSupplier); }});
    addStep(StepKey(3), {{}, [r, run, call] {
                             QStringList keys = run(r->checkEvaluationBefore);
                             if (keys.isEmpty()) call(r->loadTestList);
                             return keys;
                         }});
    // Quantity and test: a wrong quantity keeps the user and decides nothing;
    // a block found goes on past the sampling (the test is then not needed);
    // otherwise a missing test keeps the user.
    addStep(StepKey(4), {{}, [s, r, run, call] {
                             // Cleared before the checks, so a user who comes back and corrects
                             // the entries is not held by an earlier block.
                             s->blockedAtQuantity = s->blockedAtPreliminary = false;
                             s->blockType = 0;
                             const QStringList quantity = run(r->checkQuantity);
                             if (!quantity.isEmpty()) return quantity;
                             const BlockDecision decision =
                                 DecideBlockState(r->blockFindings ? r->blockFindings() : BlockFindings{});
                             // Run even when a block was found, because its keys then join the
                             // block's messages instead of keeping the user here.
                             const QStringList test = run(r->checkTest);
                             if (decision.state != 0) {
                                 s->blockType = decision.state;
                                 s->blockedAtQuantity = true;
                                 call(r->resetSampling);
                                 if (r->notify) r->notify(decision.messages + test);
                                 return QStringList();
                             }
                             // The answer of mendTest replaces the keys: an empty one moves on.
                             if (!test.isEmpty() && r->mendTest) return r->mendTest(test);
                             return test;
                         }});
    addStep(StepKey(5), {[s] { return !s->blockedAtQuantity; },
                         [s] {
                             // Brings steps 7 and 8 back after an earlier preliminary rejection.
                             s->blockedAtPreliminary = false;
                             return QStringList();
                         }});
    addStep(StepKey(6), {[s] { return !s->blockedAtQuantity && s->hasPreliminarySampling; },
                         [s, r, run, call] {
                             QStringList keys = run(r->checkPreliminary);
                             // A rejection still returns no keys, so the flow moves on; the flag
                             // then hides steps 7 and 8, and step 6 leads to step 9.
                             if (keys.isEmpty() && s->blockType != 0) {
                                 s->blockedAtPreliminary = true;
                                 call(r->removeSamplingData);
                             }
                             return keys;
                         }});
    auto sampling = [s] { return !s->blockedAtQuantity && !s->blockedAtPreliminary; };
    addStep(StepKey(7), {sampling, [r, run] { return run(r->checkData); }});
    addStep(StepKey(8), {sampling, {}});
    addStep(StepKey(9), {{}, [s, r] {
                             const BlockDecision decision = DecideAfterEvaluations(
                                 s->blockType, r->afterFindings ? r->afterFindings() : BlockFindings{});
                             s->blockType = decision.state;
                             if (!decision.messages.isEmpty() && r->notify) r->notify(decision.messages);
                             return QStringList();
                         }});
    for (int step : {10, 11, 12}) addStep(StepKey(step), Page{});

    // A type left out here gets no page list, even if its material type names wizard steps.
    for (int type : {1, 3, 4, 5, 6, 8, 11}) {
        QStringList keys;
        for (int step : IncomeSteps(type)) keys << StepKey(step);
        setList(type, keys);
    }
}

} // namespace MivoIncoming
