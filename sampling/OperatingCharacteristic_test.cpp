/*
 * Checks the path lists, the step probabilities and the finished table against hand-written paths,
 * worked figures and a second way of computing them. Plans are written as short step lists, which
 * planOf turns into the matrix the tested functions take, and results are read back through
 * pathsOf or GetDistributionValue. Comparisons with recomputed probabilities take p from the table
 * row, because the grid is a running single-precision sum. The seven-step plan is also recomputed
 * by carrying the undecided lots from step to step, without using paths.
 */
#include "sampling/OperatingCharacteristic.h"

#include "sampling/Probability.h"

#include <gtest/gtest.h>

#include <vector>

using namespace MivoDataBase;

namespace {

// The acceptance and rejection numbers apply to the defects found over all steps so far, while n
// is the sample of this step alone.
struct Step {
    qint32 n, acceptance, rejection;
};

// Builds one column per step, counted from 1, with the cumulative sample in row 4: two steps of 50
// give 50 and 100. CalcDistributionTest takes its lot size as a separate argument, and some tests
// pass one that differs from the lot in row 5.
PlanStepMatrix planOf(std::initializer_list<Step> steps, qint32 lot = 1000)
{
    PlanStepMatrix m(5, static_cast<int>(steps.size()));
    int u = 0;
    qint32 cumulative = 0;
    for (const Step &s : steps) {
        ++u;
        cumulative += s.n;
        m(1, u) = s.n;
        m(2, u) = s.acceptance;
        m(3, u) = s.rejection;
        m(4, u) = cumulative;
        m(5, u) = lot;
    }
    return m;
}

// Element (0, r) holds the length of path r and its counts start at index 1, so a short path comes
// out without the unused places of the longer ones.
std::vector<std::vector<int>> pathsOf(const PlanPathTable &t)
{
    std::vector<std::vector<int>> out;
    for (int r = 1; r <= t.upperBound(2); ++r) {
        std::vector<int> path;
        for (int j = 1; j <= t(0, r); ++j) path.push_back(t(j, r));
        out.push_back(path);
    }
    return out;
}

// Independent check: carry the distribution of the cumulative count of the
// lots still undecided from step to step (binomial samples).
void decisionsByStep(const std::vector<Step> &plan, float p, std::vector<double> &accept, std::vector<double> &reject)
{
    std::vector<double> open{1.0}; // open[count]
    for (const Step &s : plan) {
        // The highest count so far is open.size() - 1, so adding up to s.n defects just fits this
        // size.
        std::vector<double> next(open.size() + s.n, 0.0);
        for (size_t count = 0; count < open.size(); ++count)
            for (int d = 0; d <= s.n; ++d)
                next[count + d] += open[count] * MivoQuality::BinomialProbability(s.n, d, p, false);
        double a = 0, r = 0;
        for (size_t count = 0; count < next.size(); ++count) {
            // The cast keeps the comparison signed. Against an unsigned count, an acceptance
            // number of -1 would turn into a huge value and accept every lot.
            if (static_cast<int>(count) <= s.acceptance) {
                a += next[count];
                // Decided lots are taken out, so the next step spreads only the probability still
                // open.
                next[count] = 0;
            } else if (static_cast<int>(count) >= s.rejection) {
                r += next[count];
                next[count] = 0;
            }
        }
        accept.push_back(a);
        reject.push_back(r);
        open = next;
    }
}

TEST(BuildPlanPaths, SingleAndDoublePlans)
{
    PlanPathTable accepted, rejected;
    ASSERT_TRUE(BuildPlanPaths(planOf({{80, 2, 3}}), accepted, rejected));
    EXPECT_EQ(pathsOf(accepted), (std::vector<std::vector<int>>{{0}, {1}, {2}}));
    EXPECT_EQ(pathsOf(rejected), (std::vector<std::vector<int>>{{3}}));

    ASSERT_TRUE(BuildPlanPaths(planOf({{50, 1, 4}, {50, 4, 5}}), accepted, rejected));
    // One defect or fewer accepts at once. Two or three leave the lot open, and the second sample
    // may then add defects up to a total of 4: after 2 that allows 0 to 2, after 3 only 0 or 1.
    EXPECT_EQ(pathsOf(accepted), (std::vector<std::vector<int>>{{0}, {1}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}}));
    // The second count is the smallest that brings the total to 5: 3 after 2, and 2 after 3.
    EXPECT_EQ(pathsOf(rejected), (std::vector<std::vector<int>>{{4}, {2, 3}, {3, 2}}));
    EXPECT_EQ(accepted.upperBound(1), 2);

    // An acceptance number of -1 never accepts at that step.
    ASSERT_TRUE(BuildPlanPaths(planOf({{20, -1, 2}, {20, 1, 2}}), accepted, rejected));
    // Zero or one defect leaves the lot open after step 1, so no path of length 1 may appear here.
    EXPECT_EQ(pathsOf(accepted), (std::vector<std::vector<int>>{{0, 0}, {0, 1}, {1, 0}}));
    EXPECT_EQ(pathsOf(rejected), (std::vector<std::vector<int>>{{2}, {0, 2}, {1, 1}}));
}

TEST(CalcDistributionTest, SingleStepMatchesTheBinomialPlan)
{
    DistributionTestMatrix m;
    ASSERT_TRUE(
        CalcDistributionTest(planOf({{80, 2, 3}}), m, 1000, Currency::fromInt(2), Currency::fromInt(10), 10, 5));
    ASSERT_EQ(m(0, 0), 1.0);
    for (int row = 1; row <= m.upperBound(2); ++row) {
        // The cast restores the single-precision p of the row, so that both sides compute from the
        // same value.
        const float p = static_cast<float>(GetDistributionValue(m, 1, 1, row));
        const double pa = MivoQuality::BinomialProbability(80, 2, p, true);
        EXPECT_DOUBLE_EQ(GetDistributionValue(m, 4, 1, row), pa);
        // With a rejection number one above the acceptance number, a single sample leaves nothing
        // undecided, so rejection is the complement of acceptance.
        EXPECT_NEAR(GetDistributionValue(m, 6, 1, row), 1.0 - pa, 1e-15);
        EXPECT_NEAR(GetDistributionValue(m, 4, 1, row) + GetDistributionValue(m, 6, 1, row), 1.0, 1e-15);
        EXPECT_NEAR(GetDistributionValue(m, 14, 1, row) + GetDistributionValue(m, 16, 1, row), 1.0, 1e-14);
        EXPECT_NEAR(GetDistributionValue(m, 24, 1, row) + GetDistributionValue(m, 26, 1, row), 1.0, 1e-14);
    }
}

TEST(CalcDistributionTest, DoublePlanAtTwoPercent)
{
    DistributionTestMatrix m;
    ASSERT_TRUE(CalcDistributionTest(planOf({{50, 1, 4}, {50, 4, 5}}), m, 1000, Currency::fromInt(1),
                                     Currency::fromInt(10), 10, 1));
    // Row 1 is p = 0 and the step is 0.1 %, so 2 % is reached 20 rows later.
    const int row = 21;
    ASSERT_NEAR(GetDistributionValue(m, 1, 1, row), 0.02, 1e-6);
    EXPECT_NEAR(GetDistributionValue(m, 4, 1, row), 0.7358, 5e-5);
    EXPECT_NEAR(GetDistributionValue(m, 6, 1, row), 0.0178, 5e-5);
    EXPECT_NEAR(GetDistributionValue(m, 4, 2, row), 0.2159, 5e-5);
    EXPECT_NEAR(GetDistributionValue(m, 6, 2, row), 0.0306, 5e-5);

    EXPECT_NEAR(GetDistributionValue(m, 5, 1, row), 0.7358, 5e-5);
    // AOQ is p times the accepted share times the part of the lot not inspected: 0.02 * 0.7358 *
    // 950 / 1000 = 0.01398.
    EXPECT_NEAR(GetDistributionValue(m, 8, 1, row), 0.01398, 5e-6);
    // Lots still undecided after step 1 count as fully inspected here: 50 * 0.7358 + 1000 * (1 -
    // 0.7358) is about 301.
    EXPECT_NEAR(GetDistributionValue(m, 9, 1, row), 301.02, 5e-2);
    // ASN counts only lots decided by step u: 50 * (0.7358 + 0.0178) = 37.68. Step 2 adds 100 *
    // (0.2159 + 0.0306), which gives about 62.3.
    EXPECT_NEAR(GetDistributionValue(m, 10, 1, row), 37.68, 5e-3);
    EXPECT_NEAR(GetDistributionValue(m, 5, 2, row), 0.9516, 1e-4);
    EXPECT_NEAR(GetDistributionValue(m, 7, 2, row), 0.0484, 1e-4);
    EXPECT_NEAR(GetDistributionValue(m, 8, 2, row), 0.01787, 5e-6);
    // Each accepting step brings in its cumulative sample: 50 * 0.7358 + 100 * 0.2159 + 1000 *
    // 0.0484 is about 106.7.
    EXPECT_NEAR(GetDistributionValue(m, 9, 2, row), 106.74, 5e-2);
    EXPECT_NEAR(GetDistributionValue(m, 10, 2, row), 62.32, 1e-2);
    // The last step of a complete plan decides every lot.
    for (int base : {4, 14, 24})
        EXPECT_NEAR(GetDistributionValue(m, base + 1, 2, row) + GetDistributionValue(m, base + 3, 2, row), 1.0, 1e-12);

    // Costs: no inspection 10 * p * N, full inspection N * 1, inspection
    // cost the ATI, external failure 10 * AOQ * N.
    const double p = GetDistributionValue(m, 1, 2, row);
    EXPECT_NEAR(GetDistributionValue(m, 2, 2, row), 10 * p * 1000, 1e-4);
    EXPECT_EQ(GetDistributionValue(m, 3, 2, row), 1000.0);
    const double ati = GetDistributionValue(m, 9, 2, row);
    const double aoq = GetDistributionValue(m, 8, 2, row);
    EXPECT_NEAR(GetDistributionValue(m, 11, 2, row), ati, 5e-5);
    EXPECT_NEAR(GetDistributionValue(m, 12, 2, row), 10 * aoq * 1000, 5e-5);
    EXPECT_NEAR(GetDistributionValue(m, 13, 2, row),
                GetDistributionValue(m, 11, 2, row) + GetDistributionValue(m, 12, 2, row), 1e-9);
}

TEST(CalcDistributionTest, MultiplePlanAgreesWithStepByStepDistribution)
{
    // The last step has 6 and 7 as its numbers, which leaves no gap, so acceptance and rejection
    // over all seven steps must add up to 1.
    const std::vector<Step> plan{{13, -1, 2}, {13, 0, 3}, {13, 1, 4}, {13, 2, 5}, {13, 3, 6}, {13, 4, 6}, {13, 6, 7}};
    PlanStepMatrix steps =
        planOf({{13, -1, 2}, {13, 0, 3}, {13, 1, 4}, {13, 2, 5}, {13, 3, 6}, {13, 4, 6}, {13, 6, 7}});
    DistributionTestMatrix m;
    ASSERT_TRUE(CalcDistributionTest(steps, m, 5000, Currency::fromInt(1), Currency::fromInt(1), 20, 10));
    ASSERT_EQ(m.upperBound(2), 20); // the single-precision sum passes 0.2 just above it
    for (int row : {1, 5, 12, 20}) {
        const float p = static_cast<float>(GetDistributionValue(m, 1, 1, row));
        std::vector<double> accept, reject;
        decisionsByStep(plan, p, accept, reject);
        for (int u = 1; u <= 7; ++u) {
            EXPECT_NEAR(GetDistributionValue(m, 4, u, row), accept[u - 1], 1e-13) << "row " << row << " step " << u;
            EXPECT_NEAR(GetDistributionValue(m, 6, u, row), reject[u - 1], 1e-13) << "row " << row << " step " << u;
        }
        for (int base : {4, 14, 24})
            EXPECT_NEAR(GetDistributionValue(m, base + 1, 7, row) + GetDistributionValue(m, base + 3, 7, row), 1.0,
                        1e-12);
    }
    // p = 0: nothing is accepted at step 1 (acceptance number -1), all at step 2.
    EXPECT_EQ(GetDistributionValue(m, 4, 1, 1), 0.0);
    // At p = 0 the only possible path is 0, 0, and the acceptance number 0 of step 2 takes it.
    EXPECT_EQ(GetDistributionValue(m, 4, 2, 1), 1.0);
}

TEST(CalcStepProbability, PathByPathSumMatchesTheTable)
{
    const PlanStepMatrix steps = planOf({{30, 0, 3}, {30, 2, 4}, {30, 4, 5}}, 400);
    PlanPathTable accepted, rejected;
    ASSERT_TRUE(BuildPlanPaths(steps, accepted, rejected));
    const float p = 0.047f;
    DistributionTestMatrix m;
    // 4.7 % is the 48th point of a grid of 0.1 % steps... compute the row's p
    // instead of relying on the drift of the grid.
    ASSERT_TRUE(CalcDistributionTest(steps, m, 400, Currency(), Currency(), 5, 1));
    const int row = 48;
    const float gridP = static_cast<float>(GetDistributionValue(m, 1, 1, row));
    ASSERT_NEAR(gridP, p, 1e-6);
    for (int model : {ModelBinomial, ModelHypergeometric, ModelPoisson}) {
        // Counts up to 5 are enough, since 5 is the largest rejection number and an open or
        // accepted lot has at most 4 defects.
        StepProbabilityTable table(3, 5);
        // The hypergeometric terms draw each sample of 30 from the full lot of 400, not from what
        // earlier steps left, and the table must do the same to match.
        for (int u = 1; u <= 3; ++u)
            for (int i = 0; i <= 5; ++i)
                table(u, i) = model == ModelBinomial ? MivoQuality::BinomialProbability(30, i, gridP, false)
                              : model == ModelPoisson
                                  ? MivoQuality::PoissonProbability(30, i, gridP, false)
                                  : MivoQuality::HypergeometricProbability(400, 30, i, gridP, false);
        const int base = model == ModelBinomial ? 4 : model == ModelHypergeometric ? 14 : 24;
        for (int u = 1; u <= 3; ++u) {
            // Equality is exact, so a change in the order of summing or multiplying in just one of
            // the two computations can break this check.
            EXPECT_EQ(CalcStepProbability(steps, table, accepted, u, model, false, 400, gridP),
                      GetDistributionValue(m, base, u, row));
            EXPECT_EQ(CalcStepProbability(steps, table, rejected, u, model, true, 400, gridP),
                      GetDistributionValue(m, base + 2, u, row));
        }
    }
    // A table without any path gives 0.
    EXPECT_EQ(CalcStepProbability(steps, StepProbabilityTable(3, 5), PlanPathTable(), 1, ModelBinomial, true, 400, p),
              0.0);
}

TEST(CalcDistributionTest, GridRowsFollowSinglePrecisionSums)
{
    const PlanStepMatrix steps = planOf({{20, 1, 2}});
    DistributionTestMatrix m;
    ASSERT_TRUE(CalcDistributionTest(steps, m, 100, Currency(), Currency(), 10, 1));
    // The 101st point would be 10 %, but the rounded sum misses that limit, so the grid ends at
    // 9.9 %.
    EXPECT_EQ(m.upperBound(2), 100);
    EXPECT_NEAR(GetDistributionValue(m, 1, 1, 100), 0.099, 1e-6);
    ASSERT_TRUE(CalcDistributionTest(steps, m, 100, Currency(), Currency(), 100, 10));
    // Here the rounded sum stays just below 1, so the point meant for 100 % is kept as row 101.
    EXPECT_EQ(m.upperBound(2), 101);
    EXPECT_NEAR(GetDistributionValue(m, 1, 1, 101), 0.9999993, 1e-7);
    EXPECT_LT(GetDistributionValue(m, 1, 1, 101), 1.0);

    // No grid: only element (0, 0).
    ASSERT_TRUE(CalcDistributionTest(steps, m, 100, Currency(), Currency(), 0, 1));
    // The 33 columns follow from the single step and exist even without rows.
    EXPECT_EQ(m.upperBound(1), 33);
    EXPECT_EQ(m.upperBound(2), 0);
    EXPECT_EQ(m(0, 0), 1.0);
}

TEST(CalcDistributionTest, PlanWithoutStepsHasEmptyRows)
{
    DistributionTestMatrix m;
    ASSERT_TRUE(CalcDistributionTest(PlanStepMatrix(5, 0), m, 100, Currency(), Currency(), 1, 1));
    EXPECT_EQ(m(0, 0), 0.0);
    // The column bound is 33 times the step count, here 0, while the rows still follow the grid.
    EXPECT_EQ(m.upperBound(1), 0);
    EXPECT_EQ(m.upperBound(2), 10);
    for (int u : {0, 1, 2}) EXPECT_EQ(GetDistributionValue(m, 1, u, 1), 0.0);
}

TEST(GetDistributionValue, StepsOutsideThePlan)
{
    DistributionTestMatrix m(66, 1);
    m(0, 0) = 2;
    // Step 2 starts after the 33 columns of step 1, so this is its column 4.
    m(33 + 4, 1) = 0.5;
    EXPECT_EQ(GetDistributionValue(m, 4, 2, 1), 0.5);
    EXPECT_EQ(GetDistributionValue(m, 4, 0, 1), 0.0);
    EXPECT_EQ(GetDistributionValue(m, 4, 3, 1), 0.0);
    EXPECT_EQ(GetDistributionValue(m, 4, 2, 7), 0.0);
    EXPECT_EQ(GetDistributionValue(DistributionTestMatrix(), 4, 1, 1), 0.0);
}

} // namespace
