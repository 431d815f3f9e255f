/*
 * Feeds a sampling model with text tables for plan, criteria and info, types values into its cells
 * and compares the decision it reaches. Load makes the calls in a fixed order: reset, info, steps,
 * criteria, grids, then the move that opens step 0. The tests then change cells, judge again
 * through CheckStep or a step move, and read back block type, result key and counts. Some cases go
 * past the plan to the free functions for quality index, cell moves and key texts. The default
 * locale is process-wide state, so the fixture sets it around each test.
 */
#include "sampling_controls/SamplingModel.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace MivoSamplingControls;

namespace {

// One criterion as the raw text the model reads, so a case can also hold text that is no number.
// The defaults give a value of 5 within limits 0 to 10, which passes until a test changes a cell.
// Type 1 is a value and type 2 a yes/no answer; block type 1 is normal, 2 blocks and 3 stops.
struct Crit {
    const char *type = "1";
    const char *from = "0";
    const char *to = "10";
    const char *blockType = "2";
    const char *defaultValue = "5";
};

// Attribute cases fill acceptance and rejection; variable cases leave both empty and use the
// constants behind them. An empty text means the number is absent, which is judged differently
// from "0".
struct Step {
    int size;
    const char *acceptance;
    const char *rejection;
    const char *lower = "";
    const char *upper = "";
    const char *range = "";
    const char *subgroup = "";
};

TextArray CriteriaArray(const std::vector<Crit> &crits)
{
    // The column index comes first and rows count from 1, hence the i - 1 when reading the vector.
    TextArray a(CritLastColumn, static_cast<int>(crits.size()));
    for (int i = 1; i <= static_cast<int>(crits.size()); ++i) {
        const Crit &c = crits[static_cast<size_t>(i - 1)];
        a(CritObjectID, i) = QString::number(100 + i);
        a(CritNumber, i) = QStringLiteral("C%1").arg(i);
        a(CritName, i) = QStringLiteral("Criterion %1").arg(i);
        a(CritType, i) = QString::fromLatin1(c.type);
        a(CritValueFrom, i) = QString::fromLatin1(c.from);
        a(CritValueTo, i) = QString::fromLatin1(c.to);
        a(CritDefault, i) = QString::fromLatin1(c.defaultValue);
        a(CritBlockType, i) = QString::fromLatin1(c.blockType);
        a(CritToolID, i) = QStringLiteral("0");
        // Every criterion starts with a calibrated tool in production and outside its notification
        // period, so a tool finding comes from the columns a test overwrites.
        a(CritToolCalibrated, i) = a(CritToolInProduction, i) = QStringLiteral("True");
        a(CritToolInNotification, i) = a(CritSubstituted, i) = QStringLiteral("False");
    }
    return a;
}

TextArray StepsArray(const std::vector<Step> &steps)
{
    TextArray a(StepLastColumn, static_cast<int>(steps.size()));
    int cumulative = 0;
    for (int i = 1; i <= static_cast<int>(steps.size()); ++i) {
        const Step &s = steps[static_cast<size_t>(i - 1)];
        // Running total over the steps: sizes 13 and 13 give cumulative sizes 13 and 26.
        cumulative += s.size;
        a(StepNumberColumn, i) = QString::number(i);
        a(StepSampleSize, i) = QString::number(s.size);
        a(StepCumulativeSize, i) = QString::number(cumulative);
        a(StepSubGroups, i) = QStringLiteral("1");
        a(StepSubGroupSize, i) = QString::fromLatin1(s.subgroup);
        a(StepAcceptance, i) = QString::fromLatin1(s.acceptance);
        a(StepRejection, i) = QString::fromLatin1(s.rejection);
        a(StepRangeConstant, i) = QString::fromLatin1(s.range);
        a(StepLowerConstant, i) = QString::fromLatin1(s.lower);
        a(StepUpperConstant, i) = QString::fromLatin1(s.upper);
    }
    return a;
}

// Test type 3 is attribute sampling and 4 is variable sampling. For the latter, method 1 estimates
// s from the samples, 2 takes the given sigma and 3 works with subgroup ranges; limit type 1 tests
// both limits, 2 the lower and 3 the upper one.
TextList Info(int testType, int method = 0, int limitType = 0, const char *sigma = "0")
{
    TextList info(InfoLastSlot);
    info[InfoTestType] = QString::number(testType);
    info[InfoVariableMethod] = QString::number(method);
    info[InfoLimitType] = QString::number(limitType);
    info[InfoSigma] = QString::fromLatin1(sigma);
    return info;
}

void Load(SamplingModel &m, const TextList &info, const std::vector<Crit> &crits, const std::vector<Step> &steps)
{
    // The tests call Load repeatedly on one model, so the previous case has to go first. The
    // preliminary flag is set by the caller before Load and must outlive this reset.
    m.Reset();
    m.SetInfo(info);
    m.SetSteps(StepsArray(steps));
    m.SetCriteria(CriteriaArray(crits));
    // Needs steps and criteria in place, because the step sizes give the rows and the criteria
    // give the columns.
    m.BuildGrids();
    // Opens step 0 and judges it with the default values, so a test can read a result without
    // calling CheckStep.
    m.MoveStep(true);
}

// Steps count from 0, but rows and columns of samples and criteria from 1: row 0 holds the headers
// and column 0 the sample numbers.
struct Entry {
    int step, row, col;
    const char *text;
};

class Model : public ::testing::Test {
protected:
    // Texts such as "10.0001" must be read with a decimal point whatever the machine's own locale
    // is.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    // Also clears the German or French default that a test may leave behind when it ends or fails
    // early.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    SamplingModel m;
};

} // namespace

// Attribute steps: every case enters its values into step 1 and decides it.
TEST_F(Model, AttributeDecisions)
{
    struct Case {
        const char *name;
        std::vector<Crit> crits;
        Step step;
        std::vector<Entry> entries;
        bool preliminary;
        // 0 stands for no block, whether the step is accepted or still undecided. A block gives 1
        // and a stop 4; in a preliminary step they become 16 and 17.
        int blockType;
        bool finished;
        // Stays empty as long as neither the acceptance nor the rejection number decides.
        const char *resultKey;
        // Counts failed samples, not failed cells, and leaves out samples that fail normal
        // criteria alone.
        int defectives;
    };
    const Crit block{"1", "0", "10", "2"}, stop{"1", "0", "10", "3"}, normal{"1", "0", "10", "1"};
    // A yes/no criterion has no limits, so empty ones must not make it invalid. The default "True"
    // lets untouched rows pass.
    const Crit yesNoBlock{"2", "", "", "2", "True"};
    // Rejection is tested before acceptance: with numbers 3 and 2, two defectives meet both 2 <= 3
    // and 2 >= 2, and the step rejects. Counting per sample matters in the case with numbers 1 and
    // 2: one sample failing two criteria gives 1 <= 1 and accepts, where counting cells would give
    // 2 >= 2. A rejection number of 0 is met by 0 defectives, and the result is then a stop
    // although the criterion itself would block.
    const std::vector<Case> cases = {
        {"nothing failed accepts", {block}, {5, "0", "1"}, {}, false, 0, true, "Accepted", 0},
        {"a block defective rejects with a block",
         {block, stop},
         {5, "0", "1"},
         {{0, 1, 1, "11"}},
         false,
         1,
         true,
         "RejectedBlock",
         1},
        {"a stop defective beside it makes it a stop",
         {block, stop},
         {5, "0", "1"},
         {{0, 1, 1, "11"}, {0, 2, 2, "-1"}},
         false,
         4,
         true,
         "RejectedStop",
         2},
        {"one sample failing block and stop counts once, as stop",
         {block, stop},
         {5, "1", "2"},
         {{0, 1, 1, "11"}, {0, 1, 2, "11"}},
         false,
         0,
         true,
         "Accepted",
         1},
        {"only normal criteria failed: accepted",
         {normal},
         {5, "0", "1"},
         {{0, 1, 1, "99"}},
         false,
         0,
         true,
         "Accepted",
         0},
        {"values on the limits pass",
         {block},
         {5, "0", "1"},
         {{0, 1, 1, "0"}, {0, 2, 1, "10.0000"}},
         false,
         0,
         true,
         "Accepted",
         0},
        {"0.0001 outside a limit fails",
         {block},
         {5, "0", "1"},
         {{0, 1, 1, "10.0001"}},
         false,
         1,
         true,
         "RejectedBlock",
         1},
        {"an empty value cell fails", {block}, {5, "0", "1"}, {{0, 3, 1, ""}}, false, 1, true, "RejectedBlock", 1},
        {"No fails a yes/no criterion",
         {yesNoBlock},
         {5, "0", "1"},
         {{0, 1, 1, "No"}},
         false,
         1,
         true,
         "RejectedBlock",
         1},
        {"an empty yes/no cell and another language's No pass",
         {yesNoBlock},
         {5, "0", "1"},
         {{0, 1, 1, ""}, {0, 2, 1, "Ne"}, {0, 3, 1, "no"}},
         false,
         0,
         true,
         "Accepted",
         0},
        {"rejection number 0 without defectives stops", {block}, {5, "0", "0"}, {}, false, 4, true, "RejectedStop", 0},
        {"acceptance not below rejection: rejection wins",
         {block},
         {5, "3", "2"},
         {{0, 1, 1, "11"}, {0, 2, 1, "11"}},
         false,
         1,
         true,
         "RejectedBlock",
         2},
        {"no acceptance number never accepts", {block}, {5, "", "3"}, {}, false, 0, false, "", 0},
        {"no rejection number never rejects", {block}, {5, "0", ""}, {{0, 1, 1, "11"}}, false, 0, false, "", 1},
        {"preliminary block is 16", {block}, {3, "0", "1"}, {{0, 1, 1, "11"}}, true, 16, true, "RejectedBlock", 1},
        {"preliminary stop is 17", {stop}, {3, "0", "1"}, {{0, 1, 1, "11"}}, true, 17, true, "RejectedStop", 1},
        {"a fraction in a limit is read",
         {{"1", "0.5", "10", "2"}},
         {5, "0", "1"},
         {{0, 1, 1, "0.4"}},
         false,
         1,
         true,
         "RejectedBlock",
         1},
    };
    for (const Case &c : cases) {
        // Set for each case, since the model is shared and the flag of the case before would carry
        // over.
        m.SetPreliminaryStep(c.preliminary);
        Load(m, Info(3), c.crits, {c.step});
        // A refused entry would leave the passing default in the cell, and the decision below
        // would then say nothing about the case.
        for (const Entry &e : c.entries) ASSERT_TRUE(m.SetCell(e.step, e.row, e.col, QString::fromLatin1(e.text)));
        m.CheckStep(0);
        EXPECT_EQ(m.BlockType(), c.blockType) << c.name;
        EXPECT_EQ(m.Finished(), c.finished) << c.name;
        EXPECT_EQ(m.ResultKey(), QString::fromLatin1(c.resultKey)) << c.name;
        EXPECT_EQ(m.DefectiveCount(), c.defectives) << c.name;
        if (c.blockType != 0) { EXPECT_FALSE(m.Accepted()) << c.name; }
    }
}

// A criterion that cannot be read counts neither as passed nor as failed. The step stays undecided
// with no defectives, the result key carries the reason, and the way forward is closed.
TEST_F(Model, MalformedCriterionLeavesTheStepUndecidedAndClosed)
{
    struct Case {
        const char *name;
        Crit crit;
    };
    const Case cases[] = {
        {"type not a number", {"x", "0", "10", "2"}},
        {"block type not a number", {"1", "0", "10", ""}},
        {"block type out of the list", {"1", "0", "10", "7"}},
        {"lower limit not a number", {"1", "abc", "10", "2"}},
        {"upper limit empty", {"1", "0", "", "2"}},
    };
    for (const Case &c : cases) {
        // Every value passes and the plan would accept at once; the second
        // criterion fails a sample that would otherwise reject.
        Load(m, Info(3), {{"1", "0", "10", "2"}, c.crit}, {{5, "0", "1"}, {5, "1", "2"}});
        // 50 lies above the limit of 10, so the first criterion alone would give one defective and
        // reject at 1 >= 1.
        m.SetCell(0, 1, 1, QStringLiteral("50"));
        // True does not mean decided: the caller has to look at Finished and ResultKey for the
        // outcome.
        EXPECT_TRUE(m.CheckStep(0)) << c.name;
        EXPECT_FALSE(m.Finished()) << c.name;
        EXPECT_EQ(m.BlockType(), 0) << c.name;
        EXPECT_EQ(m.ResultKey(), QStringLiteral("SamplingCriterionNotValid")) << c.name;
        EXPECT_EQ(m.DefectiveCount(), 0) << c.name;
        // The plan has a second step, so staying at 0 comes from the missing judgement and not
        // from the end of the plan.
        m.MoveStep(true);
        EXPECT_EQ(m.CurrentStep(), 0) << c.name << ": the next step stays closed";
    }
    // There is no CheckStep here; the judgement made when Load opens the step already reports the
    // unreadable limit.
    Load(m, Info(4, 1, 1), {{"1", "0", "x", "3"}}, {{5, "", "", "1", "1"}});
    EXPECT_FALSE(m.Finished()) << "variable sampling";
    EXPECT_EQ(m.ResultKey(), QStringLiteral("SamplingCriterionNotValid"));
}

TEST_F(Model, DoublePlanDecidesOnCumulativeCounts)
{
    const Crit block{"1", "0", "10", "2"};
    Load(m, Info(3), {block}, {{13, "0", "3"}, {13, "3", "4"}});
    ASSERT_EQ(m.CurrentStep(), 0);
    EXPECT_EQ(m.Cell(0, 1, 0), QStringLiteral("1"));
    EXPECT_EQ(m.Cell(0, 13, 0), QStringLiteral("13"));
    // Sample numbers run on across the steps while the rows start again at 1, so row 1 of the
    // second step is sample 14.
    EXPECT_EQ(m.Cell(1, 1, 0), QStringLiteral("14"));
    EXPECT_EQ(m.Cell(1, 13, 0), QStringLiteral("26"));
    EXPECT_EQ(m.SampleCount(), 13);

    // 12 is above the limit of 10 and makes one defective. That is more than the acceptance number
    // 0 and less than the rejection number 3, so the plan goes on.
    m.SetCell(0, 4, 1, QStringLiteral("12"));
    EXPECT_TRUE(m.CheckStep(0));
    EXPECT_FALSE(m.Finished());
    EXPECT_EQ(m.ResultKey(), QString());
    EXPECT_EQ(m.DefectiveCount(), 1);

    // The move keeps the defective of step 1 and judges step 2 at once on its default values,
    // which is why it is accepted before anything is typed there.
    ASSERT_TRUE(m.MoveStep(true));
    EXPECT_EQ(m.CurrentStep(), 1);
    EXPECT_TRUE(m.Accepted()) << "cumulative 1 <= 3";
    EXPECT_EQ(m.SampleCount(), 26);
    EXPECT_EQ(m.BlockCount(), 1);

    // Three more defectives in step 2: 4 >= 4 rejects.
    for (int r = 1; r <= 3; ++r) m.SetCell(1, r, 1, QStringLiteral("-5"));
    m.CheckStep(1);
    EXPECT_EQ(m.BlockType(), 1);
    EXPECT_EQ(m.DefectiveCount(), 4);

    // A decided step stays current; back re-judges step 1 alone.
    m.MoveStep(true);
    EXPECT_EQ(m.CurrentStep(), 1);
    // Going back takes the samples of step 2 out of the counts. What remains is 1 defective among
    // 13 samples, undecided between 0 and 3 as before.
    m.MoveStep(false);
    EXPECT_EQ(m.CurrentStep(), 0);
    EXPECT_FALSE(m.Finished());
    EXPECT_EQ(m.SampleCount(), 13);
}

TEST_F(Model, MultiplePlanOpensStepsUntilDecided)
{
    const Crit stop{"1", "0", "10", "3"};
    // One defective goes through three steps: without an acceptance number 1 < 2 leaves step 1
    // open, 0 < 1 < 3 leaves step 2 open, and 1 <= 1 accepts in step 3.
    Load(m, Info(3), {stop}, {{2, "", "2"}, {2, "0", "3"}, {2, "1", "2"}});
    m.SetCell(0, 1, 1, QStringLiteral("11"));
    m.MoveStep(true);
    ASSERT_EQ(m.CurrentStep(), 1);
    EXPECT_FALSE(m.Finished()) << "1 defective, acceptance 0, rejection 3";
    m.MoveStep(true);
    ASSERT_EQ(m.CurrentStep(), 2);
    EXPECT_TRUE(m.Accepted()) << "1 <= 1";
    EXPECT_FALSE(m.CanMoveForward());
    // An accepted step can still be edited and judged again. The second defective gives 2 >= 2 and
    // turns the acceptance into a stop.
    m.SetCell(2, 2, 1, QStringLiteral("11"));
    m.CheckStep(2);
    EXPECT_EQ(m.BlockType(), 4);
    EXPECT_EQ(m.StopCount(), 2);
}

// Variable sampling: values 9, 9, 10, 11, 11 have mean 10 and s = 1, so the
// lower quality index is 10 - L exactly.
TEST_F(Model, VariableDecisions)
{
    struct Case {
        const char *name;
        TextList info;
        Crit crit;
        Step step;
        std::vector<const char *> values;
        int blockType;
        const char *deviation; // column 13, "" when not written
    };
    // The squared deviations 1, 1, 0, 1, 1 add up to 4, and dividing by n - 1 = 4 gives s = 1.
    const std::vector<const char *> five = {"9", "9", "10", "11", "11"};
    // The index must be strictly greater than the constant, which is held in single precision.
    // 1.72f is slightly above 1.72, so an index of 1.7200 fails; 1.3f is slightly below 1.3, so
    // 1.3000 passes; 1.5f is exact, and equal is not enough. With limit type 3 the lower index 10
    // - 9.9 = 0.1 would fail but is not tested, while the upper one, 12 - 10 = 2, exceeds 1.5. For
    // the R method the mean range divides: (10 - 7) / 2 = 1.5, and 2 / 2.326 is the deviation
    // written.
    const std::vector<Case> cases = {
        {"s: index 1.7200 does not exceed 1.72f",
         Info(4, 1, 2),
         {"1", "8.28", "20", "3"},
         {5, "", "", "1.72", "0"},
         five,
         4,
         "1"},
        {"s: index 1.3000 exceeds 1.3f", Info(4, 1, 2), {"1", "8.7", "20", "3"}, {5, "", "", "1.3", "0"}, five, 0, "1"},
        {"s: index 1.5000 does not exceed 1.5f",
         Info(4, 1, 2),
         {"1", "8.5", "20", "2"},
         {5, "", "", "1.5", "0"},
         five,
         1,
         "1"},
        {"s: upper limit checked for type 3 only",
         Info(4, 1, 3),
         {"1", "9.9", "12", "3"},
         {5, "", "", "1.5", "1.5"},
         five,
         0,
         "1"},
        {"s: both limits", Info(4, 1, 1), {"1", "7", "11.5", "3"}, {5, "", "", "1.5", "1.5"}, five, 4, "1"},
        {"s: one sample fails", Info(4, 1, 1), {"1", "0", "100", "3"}, {1, "", "", "1", "1"}, {"50"}, 4, ""},
        {"s: equal values skip both tests",
         Info(4, 1, 1),
         {"1", "0", "1", "3"},
         {3, "", "", "1", "1"},
         {"7", "7", "7"},
         0,
         "0"},
        {"s: failing normal criterion accepts",
         Info(4, 1, 2),
         {"1", "9.5", "20", "1"},
         {5, "", "", "2", "2"},
         five,
         0,
         "1"},
        {"limit type outside 1..3 passes",
         Info(4, 1, 0),
         {"1", "9.5", "10.5", "3"},
         {5, "", "", "2", "2"},
         five,
         0,
         "1"},
        {"sigma 0: inside the limits passes",
         Info(4, 2, 1, "0"),
         {"1", "9.9", "10.1", "3"},
         {5, "", "", "2", "2"},
         five,
         0,
         ""},
        {"sigma 0: mean on the limit fails",
         Info(4, 2, 1, "0"),
         {"1", "10", "12", "3"},
         {5, "", "", "2", "2"},
         five,
         4,
         ""},
        {"sigma 0.5: lower acceptance limit 9 + 1.1",
         Info(4, 2, 2, "0.5"),
         {"1", "9", "12", "2"},
         {5, "", "", "2.2", "0"},
         five,
         1,
         ""},
        {"sigma 0.5: lower acceptance limit 8.5 + 1.1",
         Info(4, 2, 2, "0.5"),
         {"1", "8.5", "12", "2"},
         {5, "", "", "2.2", "0"},
         five,
         0,
         ""},
        // R method, subgroups of 5 among 12 samples: ranges 2 and 2 (the
        // last two samples, 0 and 100, are ignored); mean range 2.
        {"R: two full subgroups, the rest ignored",
         Info(4, 3, 2),
         {"1", "7", "20", "3"},
         {12, "", "", "1.4", "0", "2.326", "5"},
         {"9", "9", "10", "11", "11", "9", "9", "10", "11", "11", "0", "100"},
         0,
         "0.859845237025073"},
        {"R: index 1.5000 does not exceed 1.5f",
         Info(4, 3, 2),
         {"1", "7", "20", "3"},
         {10, "", "", "1.5", "0", "", "5"},
         {"9", "9", "10", "11", "11", "9", "9", "10", "11", "11"},
         4,
         ""},
        {"R: no complete subgroup fails",
         Info(4, 3, 2),
         {"1", "0", "20", "2"},
         {4, "", "", "0.1", "0", "2", "5"},
         {"9", "9", "10", "11"},
         1,
         ""},
        {"unknown method fails", Info(4, 5, 1), {"1", "0", "20", "2"}, {5, "", "", "0.1", "0.1"}, five, 1, ""},
    };
    for (const Case &c : cases) {
        Load(m, c.info, {c.crit}, {c.step});
        // Each case gives as many values as its step has samples; a row left out would bring the
        // default 5 into the mean.
        for (int r = 1; r <= static_cast<int>(c.values.size()); ++r)
            m.SetCell(0, r, 1, QString::fromLatin1(c.values[static_cast<size_t>(r - 1)]));
        m.CheckStep(0);
        EXPECT_EQ(m.BlockType(), c.blockType) << c.name;
        EXPECT_TRUE(m.Finished()) << c.name << ": variable sampling always decides";
        // Row 1 of the steps table belongs to step 0. The deviation is written by the s method
        // from two samples on, and by the R method if it has a range constant and a full subgroup.
        // Equal values write "0", which differs from an empty cell.
        EXPECT_EQ(m.Steps()(StepStandardDeviation, 1), QString::fromLatin1(c.deviation)) << c.name;
        EXPECT_EQ(m.DefectiveCount(), 0) << c.name << ": no defective counts in variable sampling";
    }
}

TEST_F(Model, SettingSigmaJudgesTheOpenStepsAgain)
{
    Load(m, Info(4, 2, 2, "0"), {{"1", "9", "12", "2"}}, {{5, "", "", "2.2", "0"}});
    // Five equal values have no spread of their own, so the change of result below comes from the
    // given sigma alone.
    for (int r = 1; r <= 5; ++r) m.SetCell(0, r, 1, QStringLiteral("10"));
    m.CheckStep(0);
    EXPECT_EQ(m.BlockType(), 0);
    // Currency keeps four decimals, so raw 5000 is 0.5. The setter stores it in the info list as
    // text and judges again without a CheckStep call. The lower acceptance limit rises from 9 to
    // 10.1, and the mean of 10 no longer passes.
    ASSERT_TRUE(m.SetVariableSigma(Currency::fromRaw(5000)));
    EXPECT_EQ(m.Info()[InfoSigma], QStringLiteral("0.5"));
    EXPECT_EQ(m.VariableSigma(), Currency::fromRaw(5000));
    EXPECT_EQ(m.BlockType(), 1) << "10 is not above 9 + 2.2 * 0.5";
    EXPECT_EQ(m.ResultKey(), QStringLiteral("RejectedBlock"));

    // Without any info loaded the getters still answer, with sigma zero and test type 1.
    SamplingModel empty;
    EXPECT_EQ(empty.VariableSigma(), Currency());
    EXPECT_EQ(empty.GetTestType(), 1);
}

TEST_F(Model, QualityIndexAndSingleConstants)
{
    const Currency one = Currency::fromInt(1);
    // The arguments are limit, mean, deviation and limit type. The index is the distance from the
    // limit to the mean in deviations: (10 - 7) / 3 = 1 for the lower side, (13 - 10) / 3 = 1 for
    // the upper side, and the result is rounded to four decimals.
    EXPECT_EQ(GetQualityIndex(Currency::fromInt(7), Currency::fromInt(10), Currency::fromInt(3), 2), one);
    EXPECT_EQ(GetQualityIndex(Currency::fromInt(13), Currency::fromInt(10), Currency::fromInt(3), 3), one);
    EXPECT_EQ(GetQualityIndex(Currency::fromInt(0), Currency::fromInt(1), Currency::fromInt(3), 2).toString(),
              QStringLiteral("0.3333"));
    EXPECT_EQ(GetQualityIndex(Currency::fromInt(0), Currency::fromInt(2), Currency::fromInt(3), 2).toString(),
              QStringLiteral("0.6667"));
    // A zero deviation gives zero instead of a division. So does limit type 1, which stands for
    // both limits and therefore names no single side.
    EXPECT_EQ(GetQualityIndex(Currency::fromInt(0), Currency::fromInt(10), Currency(), 2), Currency());
    EXPECT_EQ(GetQualityIndex(Currency::fromInt(0), Currency::fromInt(10), one, 1), Currency());
    // Raw 17200 and 17201 differ by 0.0001, the smallest step Currency can hold, and 1.72f lies
    // between them.
    EXPECT_FALSE(ExceedsSingle(Currency::fromRaw(17200), 1.72f));
    EXPECT_TRUE(ExceedsSingle(Currency::fromRaw(17201), 1.72f));
    EXPECT_TRUE(ExceedsSingle(Currency::fromRaw(13000), 1.3f));
    EXPECT_FALSE(ExceedsSingle(Currency::fromRaw(15000), 1.5f));
}

TEST_F(Model, RowMarks)
{
    // Severity 1 leaves a row unmarked, 2 marks a block and 3 a stop.
    const Crit block{"1", "0", "10", "2"}, stop{"1", "0", "10", "3"}, normal{"1", "0", "10", "1"};
    const Crit yesNo{"2", "", "", "2", "False"};
    Load(m, Info(3), {normal, block, stop, yesNo}, {{4, "0", "1"}});
    EXPECT_EQ(m.Cell(0, 1, 4), QStringLiteral("No")) << "default False shows No";
    EXPECT_EQ(m.Cell(0, 0, 2), QStringLiteral("Criterion 2")) << "header";
    // The yes/no column starts at No and would mark every row, so all four are set to Yes before
    // the other columns are tried.
    m.SetCell(0, 1, 4, QStringLiteral("Yes"));
    m.SetCell(0, 2, 4, QStringLiteral("Yes"));
    m.SetCell(0, 3, 4, QStringLiteral("Yes"));
    m.SetCell(0, 4, 4, QStringLiteral("Yes"));
    m.SetCell(0, 1, 1, QStringLiteral("99"));
    EXPECT_EQ(m.RowSeverity(0, 1), 1) << "a normal criterion never marks";
    m.SetCell(0, 2, 2, QStringLiteral("-1"));
    EXPECT_EQ(m.RowSeverity(0, 2), 2);
    m.SetCell(0, 2, 3, QStringLiteral("11"));
    EXPECT_EQ(m.RowSeverity(0, 2), 3) << "stop wins over block";
    m.SetCell(0, 3, 2, QStringLiteral("abc"));
    EXPECT_EQ(m.RowSeverity(0, 3), 1) << "a text is no failed value for the mark";
    // The mark ignores letter case, while the step decision lets a lower-case "no" pass. The two
    // must not be taken for the same comparison.
    m.SetCell(0, 4, 4, QStringLiteral("NO"));
    EXPECT_EQ(m.RowSeverity(0, 4), 2) << "No in other letter case";
    m.SetCell(0, 3, 3, QStringLiteral("10"));
    EXPECT_EQ(m.RowSeverity(0, 3), 1) << "on the limit";
}

TEST_F(Model, EnteredValues)
{
    Load(m, Info(3), {{"1", "0", "10", "2"}}, {{3, "0", "1"}});
    EXPECT_EQ(m.Cell(0, 1, 1), QStringLiteral("5"));
    EXPECT_EQ(m.Number(0, 1, 1), Currency::fromInt(5)) << "the default's value";
    EXPECT_TRUE(m.EnterValue(0, 1, 1, Currency::fromRaw(75000)));
    // An entered number can be read back as a number, while the cell shows its text without
    // trailing zeros: raw 75000 is 7.5.
    EXPECT_EQ(m.Number(0, 1, 1), Currency::fromRaw(75000)) << "kept as the value";
    EXPECT_EQ(m.Cell(0, 1, 1), QStringLiteral("7.5")) << "shown in the reader's form";
    // The step has three samples, so row 4 is refused and nothing can be read from it afterwards.
    EXPECT_FALSE(m.EnterValue(0, 4, 1, Currency::fromInt(1))) << "beyond the samples";
    EXPECT_EQ(m.Number(0, 4, 1), std::nullopt);
    EXPECT_FALSE(m.SetCell(0, 4, 1, QStringLiteral("1"))) << "beyond the samples";
    EXPECT_FALSE(m.SetCell(0, 1, 0, QStringLiteral("1"))) << "the sample number";
}

TEST_F(Model, ZeroSampleStepAndEmptyPlan)
{
    // Without sample rows there are no defectives, and 0 <= 0 accepts as soon as the step opens.
    Load(m, Info(3), {{"1", "0", "10", "2"}}, {{0, "0", "1"}});
    EXPECT_EQ(m.GridCount(), 1);
    EXPECT_EQ(m.SampleRows(0), 0);
    EXPECT_TRUE(m.Accepted());

    SamplingModel empty;
    EXPECT_FALSE(empty.MoveStep(true));
    // -1 means that no step is open, which is also the state after a refused move.
    EXPECT_EQ(empty.CurrentStep(), -1);
    EXPECT_EQ(empty.SampleCount(), 0);
}

// Moves wrap around the grid. Enter normally goes down a column and on to the top of the next, so
// (3,1) leads to (1,2); with alongRow it goes right and on to the next row, so (1,2) leads to
// (2,1). The last cell leads back to the first, and keys that are no moves keep the position.
TEST_F(Model, CellMoves)
{
    using K = NavigationKey;
    struct Case {
        CellPosition from;
        K key;
        bool alongRow;
        CellPosition to;
    };
    // 3 samples, 2 criteria.
    const Case cases[] = {
        {{1, 1}, K::Enter, false, {2, 1}}, {{3, 1}, K::Enter, false, {1, 2}}, {{3, 2}, K::Enter, false, {1, 1}},
        {{3, 2}, K::Down, true, {1, 1}},   {{1, 1}, K::Enter, true, {1, 2}},  {{1, 2}, K::Enter, true, {2, 1}},
        {{3, 2}, K::Enter, true, {1, 1}},  {{2, 2}, K::Up, false, {1, 2}},    {{1, 2}, K::Up, false, {3, 1}},
        {{1, 1}, K::Up, true, {3, 2}},     {{2, 2}, K::Other, false, {2, 2}}, {{2, 2}, K::None, true, {2, 2}},
    };
    for (const Case &c : cases) {
        const CellPosition got = MoveCell(3, 2, c.from, c.key, c.alongRow);
        EXPECT_EQ(got, c.to) << c.from.row << "," << c.from.col << " key " << static_cast<int>(c.key);
    }
}

TEST_F(Model, ToolStatesAndFindings)
{
    struct Tool {
        const char *id, *calibrated, *inProduction, *notification, *substituteId, *subCalibrated, *subInProduction,
            *subNotification, *substituted;
    };
    struct Case {
        const char *name;
        Tool tool;
        int state;
        QStringList keys;
    };
    // A tool must be both in production and calibrated, and empty flags count as neither, which
    // gives two findings. The notification period is reported just for a tool that is otherwise
    // usable. If the tool is substituted, the flags of its substitute decide the state, and the
    // message names the substitution.
    const std::vector<Case> cases = {
        {"usable", {"5", "True", "True", "False", "0", "", "", "", "False"}, ToolPlain, {}},
        {"not in production",
         {"5", "True", "False", "False", "0", "", "", "", "False"},
         ToolRefused,
         {"ToolNotInProduction"}},
        {"not calibrated",
         {"5", "False", "True", "False", "0", "", "", "", "False"},
         ToolRefused,
         {"ToolNotCalibrated"}},
        {"not calibrated within notification: only not calibrated",
         {"5", "False", "True", "True", "0", "", "", "", "False"},
         ToolRefused,
         {"ToolNotCalibrated"}},
        {"within notification",
         {"5", "True", "True", "True", "0", "", "", "", "False"},
         ToolInNotification,
         {"ToolNotificationPeriod"}},
        {"tool not found",
         {"5", "", "", "", "", "", "", "", ""},
         ToolRefused,
         {"ToolNotInProduction", "ToolNotCalibrated"}},
        {"judged by its substitute",
         {"5", "False", "False", "False", "6", "True", "True", "False", "True"},
         ToolSubstitutedUsable,
         {"ToolSubstitutedWithTool"}},
    };
    for (const Case &c : cases) {
        TextArray crit = CriteriaArray({{}, {}});
        // Both criteria get the same tool, so a finding reported per criterion would appear twice
        // in the keys.
        for (int row = 1; row <= 2; ++row) {
            crit(CritToolID, row) = QString::fromLatin1(c.tool.id);
            crit(CritToolBarCode, row) = QStringLiteral("B5");
            crit(CritToolName, row) = QStringLiteral("Gauge");
            crit(CritToolCalibrated, row) = QString::fromLatin1(c.tool.calibrated);
            crit(CritToolInProduction, row) = QString::fromLatin1(c.tool.inProduction);
            crit(CritToolInNotification, row) = QString::fromLatin1(c.tool.notification);
            crit(CritSubstituteID, row) = QString::fromLatin1(c.tool.substituteId);
            crit(CritSubstituteBarCode, row) = QStringLiteral("B6");
            crit(CritSubstituteName, row) = QStringLiteral("Spare");
            crit(CritSubstituteCalibrated, row) = QString::fromLatin1(c.tool.subCalibrated);
            crit(CritSubstituteInProduction, row) = QString::fromLatin1(c.tool.subInProduction);
            crit(CritSubstituteInNotification, row) = QString::fromLatin1(c.tool.subNotification);
            crit(CritSubstituted, row) = QString::fromLatin1(c.tool.substituted);
        }
        m.SetCriteria(crit);
        EXPECT_EQ(m.GetToolState(1), c.state) << c.name;
        const ToolFindings f = m.CheckTools();
        EXPECT_EQ(f.messageKeys, c.keys) << c.name << ": two criteria on one tool report it once";
        // Within the notification period, or through a usable substitute, the tools still count as
        // usable; a refused tool makes the whole check fail.
        EXPECT_EQ(f.usable, c.state != ToolRefused) << c.name;
    }
    TextArray crit = CriteriaArray({{}});
    crit(CritToolID, 1) = QStringLiteral("5");
    crit(CritToolBarCode, 1) = QStringLiteral("B5");
    crit(CritToolName, 1) = QStringLiteral("Gauge");
    // The calibrated flag keeps its "True" from CriteriaArray, so exactly one finding, and with it
    // one parameter, is expected.
    crit(CritToolInProduction, 1) = QStringLiteral("False");
    m.SetCriteria(crit);
    EXPECT_EQ(m.CheckTools().parameters, QStringList{QStringLiteral("\"B5   Gauge\"")});
}

TEST_F(Model, GraphDataCoversTheOpenSteps)
{
    Load(m, Info(3), {{"1", "0", "10", "2"}, {"2", "", "", "2", "True"}}, {{2, "0", "3"}, {1, "0", "3"}});
    m.SetCell(0, 1, 1, QStringLiteral("abc"));
    m.SetCell(0, 2, 2, QStringLiteral("No"));
    // Replaces the text typed above; the graph must show the last entry.
    m.SetCell(0, 1, 1, QStringLiteral("11"));
    TextArray criteria, data;
    // The return value is the number of open steps. The data has one row for each criterion of
    // each sample, here 2 x 2 = 4.
    EXPECT_EQ(m.GetDataArray(criteria, data), 1);
    EXPECT_EQ(criteria.UBound(1), 2);
    EXPECT_EQ(criteria(1, 2), QStringLiteral("C2   Criterion 2"));
    EXPECT_EQ(criteria(2, 2), QStringLiteral("2"));
    ASSERT_EQ(data.UBound(2), 4);
    // The rows go sample by sample and within a sample criterion by criterion. The second column
    // is the criterion and the third its value, with Yes as 1 and No as 0.
    const QStringList expected = {"1 1 11", "1 2 1", "1 1 5", "1 2 0"};
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(QStringList({data(1, r), data(2, r), data(3, r)}).join(u' '), expected[r - 1]) << r;
    // A value typed with the desktop's decimal comma goes to the chart canonical.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    m.SetCell(0, 1, 1, QStringLiteral("12,5"));
    m.GetDataArray(criteria, data);
    EXPECT_EQ(data(3, 1), QStringLiteral("12.5"));
    QLocale::setDefault(QLocale::c());
    // Both samples of step 1 are defective, and 2 lies between 0 and 3, so the next step opens.
    // Its single sample adds two rows, which makes six.
    m.MoveStep(true);
    EXPECT_EQ(m.GetDataArray(criteria, data), 2);
    EXPECT_EQ(data.UBound(2), 6);
}

TEST_F(Model, KeysAreWholeNumbers)
{
    // Accepts digits alone, and 18 of them still pass, an amount that always fits a signed 64-bit
    // integer.
    for (const char *good : {"0", "12", "123456789012345678"}) EXPECT_TRUE(IsKeyText(good)) << good;
    // The last text is refused for its 19 digits. Signs, separators, blanks and an empty text are
    // refused as well.
    for (const char *bad : {"", "-1", "1.5", "1 OR 1=1", "1,2", " 7", "1234567890123456789"})
        EXPECT_FALSE(IsKeyText(bad)) << bad;
}

// A value criterion's default fills the sample rows: the criterion comes from
// the database in the program's form ("9.75"), the rows show it as the
// inspector types a value, and it is judged against the range like a typed
// value on every desktop.
TEST_F(Model, DefaultValuesAreShownInTheDesktopsFormAndJudged)
{
    // The range is 9.5 to 10.5, so 9.75 and 10 stay unmarked while 11.5 and 8.25 are marked as a
    // block. A decimal comma that is misread would show up in the severity.
    const struct {
        const char *locale, *defaultValue, *shown;
        int severity;
    } cases[] = {{"C", "9.75", "9.75", 1},     {"C", "11.5", "11.5", 2},     {"de_DE", "9.75", "9,75", 1},
                 {"de_DE", "11.5", "11,5", 2}, {"fr_FR", "8.25", "8,25", 2}, {"de_DE", "10", "10", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.defaultValue);
        // Has to come before Load, because the defaults are turned into cell text there, in the
        // form of the locale then in force.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        Load(m, Info(3), {{"1", "9.5", "10.5", "2", c.defaultValue}}, {{2, "0", "1"}});
        EXPECT_EQ(m.Cell(0, 1, 1), QString::fromLatin1(c.shown));
        EXPECT_EQ(m.RowSeverity(0, 1), c.severity);
    }
}
