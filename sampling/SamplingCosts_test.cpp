/*
 * Runs the cost table on plans designed for a lot of 1000 and checks it by column and row. The
 * cases cover one row worked out in money, the grid of fractions, the edge p = 0 with a plan that
 * inspects the whole lot, and failures that must leave no rows. One matrix is reused within
 * several tests, so each call must also clear what the call before it left.
 */
#include "sampling/SamplingCosts.h"

#include "sampling/PlanDesign.h"
#include "sampling/Probability.h"

#include <gtest/gtest.h>

using namespace MivoDataBase;

namespace {

// The designed plans of a lot of 1000 (AQL 1 %, alpha 5 %, LTPD 5 %, beta 10 %).
PlanDesignArray designedLotOfThousand()
{
    PlanDesignArray d{};
    d[1] = 1000;
    d[2] = 0.01;
    d[3] = 0.05;
    d[4] = 0.05;
    d[5] = 0.10;
    DesignSamplingPlan(d);
    return d;
}

int rowAt(const SamplingCostMatrix &m, double p)
{
    // Exact comparison works because each grid value is a four-decimal number converted once to
    // double, not a running sum of doubles.
    for (int row = 1; row <= m.upperBound(2); ++row)
        if (m(1, row) == p) return row;
    return -1;
}

TEST(CalcSamplingCosts, BinomialPlanAtFivePercent)
{
    const PlanDesignArray d = designedLotOfThousand();
    // The expected figures below hold for a sample of 133, so a different design stops the test
    // here.
    ASSERT_EQ(d[6], 133);
    SamplingCostMatrix m;
    ASSERT_TRUE(CalcSamplingCosts(m, d, 1000, Currency::fromInt(2), Currency::fromInt(10), 10, 1));
    EXPECT_EQ(m.upperBound(1), 33);
    const int row = rowAt(m, 0.05);
    ASSERT_GT(row, 0);
    EXPECT_NEAR(m(4, row), 0.09610, 5e-6);
    EXPECT_EQ(m(5, row), 0.0);
    EXPECT_EQ(m(6, row), 0.0);
    EXPECT_EQ(m(7, row), 0.0);
    EXPECT_NEAR(m(8, row), 0.0043659, 5e-8);
    // 133 items are always inspected, and the other 867 when the lot is rejected: 133 + (1 -
    // 0.0961) * 867 is about 916.68.
    EXPECT_NEAR(m(9, row), 916.6848, 5e-5);
    EXPECT_EQ(m(10, row), 133);
    // Costs are rounded to four decimals, so they can be compared exactly: 2 * 916.68475 gives
    // 1833.3695.
    EXPECT_EQ(m(11, row), 1833.3695);
    // External failure: 10 per defective item that passes, 0.0043659 * 1000 of them.
    EXPECT_EQ(m(12, row), 43.6587);
    EXPECT_EQ(m(13, row), 1877.0282);
    // Without inspection, 1000 * 0.05 = 50 defective items cost 10 each; full inspection costs 2
    // for each of 1000 items.
    EXPECT_EQ(m(2, row), 500.0);
    EXPECT_EQ(m(3, row), 2000.0);
    // The other blocks hold their own plans.
    EXPECT_EQ(m(20, row), d[13]);
    EXPECT_EQ(m(30, row), d[20]);
    // The fraction is passed as a float because the table narrows it before asking for the
    // probability.
    EXPECT_DOUBLE_EQ(m(14, row), MivoQuality::HypergeometricProbability(1000, 128, 3, 0.05f, true));
}

TEST(CalcSamplingCosts, GridOfExactDecimalSteps)
{
    const PlanDesignArray d = designedLotOfThousand();
    SamplingCostMatrix m;
    ASSERT_TRUE(CalcSamplingCosts(m, d, 1000, Currency::fromInt(1), Currency::fromInt(1), 10, 1));
    // Both ends count: 0 to 0.1 by 0.001 makes 101 rows.
    ASSERT_EQ(m.upperBound(2), 101);
    for (int row = 1; row <= 101; ++row) EXPECT_EQ(m(1, row), (row - 1) / 1000.0);

    // At 100 percent the grid stops before 1, so steps of 0.01 end at 0.99 in row 100.
    ASSERT_TRUE(CalcSamplingCosts(m, d, 1000, Currency::fromInt(1), Currency::fromInt(1), 100, 10));
    ASSERT_EQ(m.upperBound(2), 100);
    EXPECT_EQ(m(1, 100), 0.99);

    // A zero maximum and a negative step both succeed, and the 100 rows from above must be gone.
    for (auto [maximum, step] : {std::pair{0.0f, 1.0f}, std::pair{10.0f, -1.0f}}) {
        ASSERT_TRUE(CalcSamplingCosts(m, d, 1000, Currency::fromInt(1), Currency::fromInt(1), maximum, step));
        EXPECT_EQ(m.upperBound(1), 33);
        EXPECT_EQ(m.upperBound(2), 0);
    }
}

TEST(CalcSamplingCosts, PerfectLotsAndTheFallbackPlan)
{
    PlanDesignArray d = designedLotOfThousand();
    // No Poisson plan: inspect the whole lot with acceptance number 0.
    d[20] = 1000;
    d[21] = 0;
    SamplingCostMatrix m;
    ASSERT_TRUE(CalcSamplingCosts(m, d, 1000, Currency::fromDouble(1.5), Currency::fromInt(10), 5, 5));
    // p = 0: everything accepted, nothing passes.
    EXPECT_EQ(m(4, 1), 1.0);
    EXPECT_EQ(m(8, 1), 0.0);
    EXPECT_EQ(m(9, 1), 133.0);
    // With every lot accepted just the sample is inspected: 133 * 1.5.
    EXPECT_EQ(m(11, 1), 199.5);
    EXPECT_EQ(m(12, 1), 0.0);
    EXPECT_EQ(m(2, 1), 0.0);
    for (int row = 1; row <= m.upperBound(2); ++row) {
        const float p = static_cast<float>(m(1, row));
        EXPECT_DOUBLE_EQ(m(24, row), MivoQuality::PoissonProbability(1000, 0, p, true));
        // With n equal to N no item goes uninspected, so AOQ is 0 and ATI is 1000 whatever the
        // acceptance probability, and the total equals the cost of full inspection.
        EXPECT_EQ(m(28, row), 0.0);
        EXPECT_EQ(m(29, row), 1000.0);
        EXPECT_EQ(m(31, row), m(3, row));
    }
}

TEST(CalcSamplingCosts, FailuresEmptyTheMatrix)
{
    const PlanDesignArray d = designedLotOfThousand();
    SamplingCostMatrix m;
    // Fills the matrix first, so that the failing calls have rows to remove.
    ASSERT_TRUE(CalcSamplingCosts(m, d, 1000, Currency::fromInt(1), Currency::fromInt(1), 10, 1));
    // A full-inspection cost beyond the range of Currency.
    EXPECT_FALSE(CalcSamplingCosts(m, d, 1000000, Currency::fromRaw(INT64_MAX / 1000), Currency::fromInt(1), 10, 1));
    EXPECT_EQ(m.upperBound(1), 33);
    EXPECT_EQ(m.upperBound(2), 0);
    // A step that rounds to no step at all.
    EXPECT_FALSE(CalcSamplingCosts(m, d, 1000, Currency::fromInt(1), Currency::fromInt(1), 10, 0.00001f));
    EXPECT_EQ(m.upperBound(2), 0);
}

} // namespace
