// The inspection wizard's steps walked headless: the step lists of the
// material types, the skipped preliminary sampling, Back over skipped steps,
// the jumps past the sampling after a block, and the block decision.

#include "incoming/IncomeSteps.h"

#include <gtest/gtest.h>

namespace {

using namespace MivoIncoming;
using MivoForms::StepFlow;

// Walks the declared steps through a bare StepFlow, with counters and lists standing where the
// pages would act. Its lambdas capture this and the step rules hold references to state and
// routines, so a Walk has to stay where it was constructed and must not be copied or moved. The
// tests change state and routines after construction and rely on the rules reading them at the
// moment of each move.
struct Walk {
    IncomeWizardState state;
    IncomeStepRoutines routines;
    StepFlow flow;
    // Keys from notify pile up here over the whole walk; a test that wants the messages of one
    // move clears the list first.
    QStringList notified;
    int depotLoads = 0, testLoads = 0, removed = 0, resets = 0;

    explicit Walk(int type)
    {
        state.materialType = type;
        routines.notify = [this](const QStringList &keys) { notified << keys; };
        routines.loadDepotQuantity = [this] { ++depotLoads; };
        routines.loadTestList = [this] { ++testLoads; };
        routines.removeSamplingData = [this] { ++removed; };
        routines.resetSampling = [this] { ++resets; };
        DeclareIncomeSteps(
            state, routines, [this](const QString &key, StepFlow::Page page) { flow.AddPage(key, std::move(page)); },
            [this](int kind, const QStringList &keys) { flow.SetPageList(kind, keys); });
        // Start comes last because the page list of the type has to be declared before the flow
        // can stand on its first step.
        flow.Start(type);
    }
    // Pages are keyed by the step number as text, so the current key converts straight back to the
    // number.
    int Step() const { return flow.Current().toInt(); }
    // Presses Next or Back ('n' / 'b') in turn; the steps shown after each.
    std::vector<int> Press(const std::string &keys)
    {
        std::vector<int> shown;
        for (char key : keys) {
            // Any character other than 'n' counts as Back. The result of the move is ignored, so a
            // refused move records the same step once more, as the repeated 12 at the end of the
            // first navigation case shows.
            key == 'n' ? flow.Next() : flow.Back();
            shown.push_back(Step());
        }
        return shown;
    }
};

TEST(IncomeSteps, StepListsOfTheWizardTypes)
{
    const std::vector<int> full{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};
    for (int type : {1, 3, 4, 5, 6, 11}) EXPECT_EQ(IncomeSteps(type), full) << type;
    EXPECT_EQ(IncomeSteps(8), (std::vector<int>{1, 4, 11}));
    // Types outside the wizard, 0 and 13 at the edges included, answer with an empty list and not
    // with an error.
    for (int type : {0, 2, 7, 9, 10, 12, 13}) EXPECT_TRUE(IncomeSteps(type).empty()) << type;
}

TEST(IncomeSteps, NavigationTable)
{
    struct Case {
        const char *what;
        int type;
        bool preliminary;
        // Written into the state when step 6 is left; 0 stands for a sampling that ended without a
        // block.
        int blockAtPreliminary; // block state the preliminary sampling leaves
        BlockFindings findings; // of the quantity step
        std::string keys;
        std::vector<int> shown;
        // Holds the steps Back can still return to. A skipped step must not appear here, or Back
        // would land on a page the user never saw.
        std::vector<QString> history; // after the walk, oldest first
    };
    BlockFindings supplierBlock;
    supplierBlock.supplierChosen = true;
    supplierBlock.supplierEvaluation = 2;
    // In the first case ten presses lead from 1 to 12, two more stay on 12, and two Backs return
    // to 10 and 9, which leaves 1 to 8 in the history. The last case shows the other end: Back on
    // step 1 stays on 1.
    const Case cases[] = {
        {"articles with preliminary sampling, to the end and back",
         1,
         true,
         0,
         {},
         "nnnnnnnnnnnnbb",
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 12, 12, 10, 9},
         {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"without preliminary plan steps step 5 goes to 7 and Back returns to 5",
         3,
         false,
         0,
         {},
         "nnnnnbn",
         {2, 3, 4, 5, 7, 5, 7},
         {"1", "2", "3", "4", "5"}},
        {"a block found at step 4 goes to 9; Back returns to 4",
         11,
         true,
         0,
         supplierBlock,
         "nnnnbn",
         {2, 3, 4, 9, 4, 9},
         {"1", "2", "3", "4"}},
        {"a block after the preliminary sampling goes from 6 to 9; Back to 6, then 5, and again",
         5,
         true,
         7,
         {},
         "nnnnnnbbnn",
         {2, 3, 4, 5, 6, 9, 6, 5, 6, 9},
         {"1", "2", "3", "4", "5", "6"}},
        {"rejected material walks 1, 4, 11", 8, false, 0, {}, "nnnbbb", {4, 11, 11, 4, 1, 1}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Walk walk(c.type);
        // Set after the flow has started; it still counts because the skip of step 6 is decided
        // when step 5 is left.
        walk.state.hasPreliminarySampling = c.preliminary;
        walk.routines.blockFindings = [&c] { return c.findings; };
        // Returns no keys, so the check itself passes; the block travels through state.blockType,
        // which the rules look at afterwards to choose between 7 and 9.
        walk.routines.checkPreliminary = [&walk, &c] {
            walk.state.blockType = c.blockAtPreliminary;
            return QStringList();
        };
        // A fatal assertion, since a walk that starts elsewhere makes the comparisons below
        // meaningless; it ends the whole table and not just this case.
        ASSERT_EQ(walk.Step(), 1);
        EXPECT_FALSE(walk.flow.CanGoBack()) << "Back is disabled on step 1";
        EXPECT_EQ(walk.Press(c.keys), c.shown);
        EXPECT_EQ(walk.flow.History(), QStringList(c.history.begin(), c.history.end()));
    }
}

TEST(IncomeSteps, ChecksKeepTheStepAndRunTheirFollowUps)
{
    // The scenario below is one continuous walk: each block starts on the step and with the state
    // the one before it left, so moving or removing a block changes what the later ones test.
    Walk walk(1);
    QStringList keys;
    walk.routines.checkSupplier = [] { return QStringList{"ChooseSupplier", "ChooseManufacturer"}; };
    walk.Press("n");
    EXPECT_FALSE(walk.flow.Next(&keys));
    EXPECT_EQ(keys, QStringList({"ChooseSupplier", "ChooseManufacturer"}));
    EXPECT_EQ(walk.Step(), 2);
    // An empty routine passes, so clearing the check lets the next two presses go from 2 over 3 to
    // 4.
    walk.routines.checkSupplier = {};
    walk.Press("nn");
    EXPECT_EQ(walk.Step(), 4);
    EXPECT_EQ(walk.testLoads, 1) << "the test list is loaded when step 3 is left";
    EXPECT_EQ(walk.depotLoads, 0);

    // A wrong quantity keeps step 4 and decides nothing, even with a block finding.
    BlockFindings stop;
    stop.manufacturerChosen = true;
    stop.manufacturerEvaluation = 3;
    // Captures stop by reference, so resetting it further down changes what the next decision sees
    // without assigning the routine again.
    walk.routines.blockFindings = [&stop] { return stop; };
    walk.routines.checkQuantity = [] { return QStringList{"QuantityGreaterThanZero"}; };
    walk.routines.checkTest = [] { return QStringList{"ChooseTest"}; };
    // The quantity is judged before everything else: its key comes back alone, without ChooseTest,
    // and neither the block state nor the messages are touched.
    EXPECT_FALSE(walk.flow.Next(&keys));
    EXPECT_EQ(keys, QStringList({"QuantityGreaterThanZero"}));
    EXPECT_EQ(walk.state.blockType, 0);
    EXPECT_TRUE(walk.notified.isEmpty());
    // A block goes on although no test is chosen; its messages come first,
    // and the test's problem is not offered to be mended.
    QList<QStringList> mendOffers;
    // Records each offer and answers with one empty key. The list is not empty, so the user is
    // kept, yet there is nothing left to show.
    walk.routines.mendTest = [&mendOffers](const QStringList &test) {
        mendOffers << test;
        return QStringList{QString()};
    };
    walk.routines.checkQuantity = {};
    // The stop wins over the missing test: manufacturer value 3 gives state 14, the walk jumps
    // from 4 to 9 and the sampling is reset once.
    EXPECT_TRUE(walk.flow.Next(&keys));
    EXPECT_TRUE(mendOffers.isEmpty());
    EXPECT_EQ(walk.Step(), 9);
    EXPECT_EQ(walk.state.blockType, 14);
    EXPECT_EQ(walk.notified, QStringList({"StopManufacturerEvaluation", "ChooseTest"}));
    EXPECT_EQ(walk.resets, 1);
    // Back to 4 without the block: the missing test keeps the user, with
    // what the offer to mend it answers; the state is cleared.
    walk.Press("b");
    stop = {};
    EXPECT_FALSE(walk.flow.Next(&keys));
    EXPECT_EQ(keys, QStringList({QString()}));
    // Exactly one offer in the whole walk so far, so the earlier pass with the block made none.
    EXPECT_EQ(mendOffers, QList<QStringList>({{"ChooseTest"}}));
    // Without a mending routine the keys of the test check come back unchanged.
    walk.routines.mendTest = {};
    EXPECT_FALSE(walk.flow.Next(&keys));
    EXPECT_EQ(keys, QStringList({"ChooseTest"}));
    EXPECT_EQ(walk.state.blockType, 0);
    walk.routines.checkTest = {};
    // The preliminary sampling is off by default in the state, so step 5 leads to 7.
    EXPECT_EQ(walk.Press("nn"), (std::vector<int>{5, 7}));

    // A failed sampling check keeps step 7; the after evaluations add their block.
    walk.routines.checkData = [] { return QStringList{"SamplingNotFinished"}; };
    EXPECT_FALSE(walk.flow.Next(&keys));
    walk.routines.checkData = {};
    // Emptied so that the comparison below sees just the message of the after evaluations.
    walk.notified.clear();
    walk.routines.afterFindings = [] {
        BlockFindings after;
        after.supplierChosen = true;
        after.supplierEvaluation = 2;
        return after;
    };
    // From 7 the presses lead to 8, 9 and 10; leaving 9 applies the after findings, and supplier
    // value 2 turns state 0 into 7.
    EXPECT_EQ(walk.Press("nnn"), (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(walk.state.blockType, 7);
    EXPECT_EQ(walk.notified, QStringList({"BlockSupplierEvaluation"}));

    // Rejected material: the depot row is read when step 1 is left.
    Walk rejected(8);
    rejected.Press("n");
    EXPECT_EQ(rejected.depotLoads, 1);
}

TEST(IncomeSteps, BlockDecisionTable)
{
    struct Case {
        const char *what;
        BlockFindings f;
        int state;
        QStringList messages;
    };
    // Marks both parties as chosen before the case sets its findings, because findings of a party
    // that is not chosen are ignored.
    auto with = [](auto set) {
        BlockFindings f;
        f.supplierChosen = f.manufacturerChosen = true;
        set(f);
        return f;
    };
    // Each case names the final state and all messages, since a finding that loses on severity is
    // still reported. Supplier value 3 gives 8; the manufacturer value 2 after it is milder, so 8
    // stands with both messages. Supplier value 2 gives 7, and the bad supplier number checked
    // after it is at least as severe, so 6 replaces it.
    const Case cases[] = {
        {"nothing found", with([](BlockFindings &) {}), 0, {}},
        {"normal evaluation values",
         with([](BlockFindings &f) { f.supplierEvaluation = f.manufacturerEvaluation = 1; }),
         0,
         {}},
        {"supplier block value",
         with([](BlockFindings &f) { f.supplierEvaluation = 2; }),
         7,
         {"BlockSupplierEvaluation"}},
        {"supplier block, manufacturer stop",
         with([](BlockFindings &f) {
             f.supplierEvaluation = 2;
             f.manufacturerEvaluation = 3;
         }),
         14,
         {"BlockSupplierEvaluation", "StopManufacturerEvaluation"}},
        {"a stop is not overwritten by a later block",
         with([](BlockFindings &f) {
             f.supplierEvaluation = 3;
             f.manufacturerEvaluation = 2;
         }),
         8,
         {"StopSupplierEvaluation", "BlockManufacturerEvaluation"}},
        {"supplier not fixed survives a fixed manufacturer",
         with([](BlockFindings &f) { f.supplierNotFixed = true; }),
         3,
         {"FixedSupplier"}},
        {"every finding, in order; the bad manufacturer stands",
         with([](BlockFindings &f) {
             f.supplierEvaluation = 3;
             f.manufacturerEvaluation = 3;
             f.supplierNotFixed = f.badSupplierNumber = true;
             f.manufacturerNotFixed = f.badManufacturerNumber = f.badManufacturer = true;
         }),
         15,
         {"StopSupplierEvaluation", "StopManufacturerEvaluation", "FixedSupplier", "BadSupplierNumber",
          "FixedManufacturer", "BadManufacturerNumber", "BadManufacturer"}},
        {"bad supplier number after a block value",
         with([](BlockFindings &f) {
             f.supplierEvaluation = 2;
             f.badSupplierNumber = true;
         }),
         6,
         {"BlockSupplierEvaluation", "BadSupplierNumber"}},
        {"findings of a party not chosen count for nothing",
         [] {
             // Neither party is marked as chosen here, so even a stop value gives state 0 and no
             // message.
             BlockFindings f;
             f.supplierEvaluation = 3;
             f.badSupplierNumber = f.badManufacturer = true;
             return f;
         }(),
         0,
         {}},
    };
    for (const Case &c : cases) {
        const BlockDecision d = DecideBlockState(c.f);
        EXPECT_EQ(d.state, c.state) << c.what;
        EXPECT_EQ(d.messages, c.messages) << c.what;
    }

    // The after evaluations keep a more severe state found earlier.
    const BlockFindings block = with([](BlockFindings &f) { f.manufacturerEvaluation = 2; });
    // Manufacturer value 2 means state 13. It replaces 0 and the equally severe 7, but not 15,
    // where its message is reported all the same. Without findings the earlier state, 12, is
    // handed back.
    EXPECT_EQ(DecideAfterEvaluations(0, block).state, 13);
    EXPECT_EQ(DecideAfterEvaluations(7, block).state, 13);
    EXPECT_EQ(DecideAfterEvaluations(15, block).state, 15);
    EXPECT_EQ(DecideAfterEvaluations(15, block).messages, QStringList({"BlockManufacturerEvaluation"}));
    EXPECT_EQ(DecideAfterEvaluations(12, {}).state, 12);
}

} // namespace
