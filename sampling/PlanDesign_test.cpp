#include "sampling/PlanDesign.h"

#include "sampling/DesignSearchReference.h"
#include "sampling/Probability.h"

#include <gtest/gtest.h>

#include <string>

using namespace MivoDataBase;

namespace {

PlanDesignArray designInputs(double N, double aql, double alpha, double ltpd, double beta)
{
    PlanDesignArray d{};
    d[1] = N;
    d[2] = aql;
    d[3] = alpha;
    d[4] = ltpd;
    d[5] = beta;
    return d;
}

struct SearchCase {
    const char *name;
    qint32 N;
    double aql, alpha, ltpd, beta;
};

// Plans found at small and large c, the risks at their limits, and inputs for
// which no plan exists: zero risks, AQL not better than LTPD, a small lot with
// a tight LTPD, lots of 0 and 1.
const SearchCase kSearchCases[] = {
    {"example_lot_1000", 1000, 0.01, 0.05, 0.05, 0.10},
    {"lot_3000_tight", 3000, 0.01, 0.05, 0.03, 0.10},
    {"lot_2000_close_fractions", 2000, 0.02, 0.05, 0.04, 0.05},
    // Fractions so close that only the hypergeometric model, sampling most of
    // the lot, finds a plan, at a large acceptance number.
    {"lot_600_very_close_fractions", 600, 0.3, 0.05, 0.32, 0.05},
    {"lot_3000_large_acceptance_numbers", 3000, 0.1, 0.05, 0.13, 0.05},
    {"lot_500_loose", 500, 0.02, 0.10, 0.10, 0.10},
    {"lot_800_zero_alpha", 800, 0.001, 0.0, 0.05, 0.10},
    {"lot_300_large_risks", 300, 0.05, 0.3, 0.15, 0.4},
    {"lot_1000_producer_limit", 1000, 0.01, 0.05, 0.08, 0.10},
    {"lot_250_half_percent", 250, 0.005, 0.05, 0.06, 0.05},
    {"lot_120_aql_zero", 120, 0.0, 0.05, 0.05, 0.10},
    {"lot_60_small", 60, 0.02, 0.05, 0.2, 0.10},
    {"no_plan_zero_risks", 400, 0.0, 0.0, 0.0, 0.0},
    {"no_plan_beta_limit", 400, 0.01, 0.05, 0.05, 0.001},
    {"no_plan_aql_above_ltpd", 200, 0.08, 0.05, 0.05, 0.10},
    {"no_plan_equal_fractions", 150, 0.04, 0.05, 0.04, 0.10},
    {"no_plan_small_lot_tight_ltpd", 40, 0.01, 0.05, 0.02, 0.10},
    {"no_plan_close_fractions_small_lot", 200, 0.03, 0.05, 0.035, 0.05},
    {"alpha_above_limit_accepts_all", 100, 0.5, 0.9995, 0.6, 0.10},
    {"beta_above_one", 100, 0.01, 0.05, 0.05, 1.5},
    {"negative_alpha_never_met", 100, 0.01, -0.01, 0.05, 0.10},
    {"lot_of_one", 1, 0.5, 0.05, 0.9, 0.5},
    {"lot_of_zero", 0, 0.01, 0.05, 0.05, 0.10},
};

class SearchAgainstExhaustiveScan : public ::testing::TestWithParam<SearchCase> {};

// Our search and a yardstick search give the same plan under every model.
template <typename Yardstick>
void ExpectSamePlans(const SearchCase &k, Yardstick yardstick)
{
    for (int model : {ModelBinomial, ModelHypergeometric, ModelPoisson}) {
        const float aql = static_cast<float>(k.aql);
        const float ltpd = static_cast<float>(k.ltpd);
        const SinglePlan fast = SearchSinglePlan(model, k.N, aql, 1.0 - k.alpha, ltpd, k.beta);
        const SinglePlan plain = yardstick(model, k.N, aql, 1.0 - k.alpha, ltpd, k.beta);
        EXPECT_EQ(fast.found, plain.found) << "model " << model;
        EXPECT_EQ(fast.n, plain.n) << "model " << model;
        EXPECT_EQ(fast.c, plain.c) << "model " << model;
    }
}

TEST_P(SearchAgainstExhaustiveScan, SamePlanUnderEveryModel)
{
    ExpectSamePlans(GetParam(), Reference::ExhaustivePlanSearch);
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchAgainstExhaustiveScan, ::testing::ValuesIn(kSearchCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Lots too large for the exhaustive scan, against the skipping search on exact
// sums: long runs of single steps, fresh placements of the steppers, a first
// sample size beyond the stepping reach, and no plan after a long search.
const SearchCase kLargeLotCases[] = {
    {"lot_20000_close_fractions", 20000, 0.1, 0.05, 0.11, 0.05},
    {"lot_100000_high_fractions", 100000, 0.6, 0.05, 0.62, 0.05},
    {"lot_200000_usual_risks", 200000, 0.02, 0.05, 0.025, 0.10},
    {"lot_1000000_first_sample_far", 1000000, 0.00001, 0.05, 0.00003, 0.05},
    {"lot_50000_small_beta", 50000, 0.05, 0.01, 0.07, 0.0015},
    {"lot_30000_no_plan_but_hypergeometric", 30000, 0.2, 0.05, 0.205, 0.05},
};

class LargeLotsAgainstSkippingSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(LargeLotsAgainstSkippingSearch, SamePlanUnderEveryModel)
{
    ExpectSamePlans(GetParam(), Reference::SkippingPlanSearch);
}

INSTANTIATE_TEST_SUITE_P(Cases, LargeLotsAgainstSkippingSearch, ::testing::ValuesIn(kLargeLotCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct AoqlCase {
    const char *name;
    qint32 N, n, c;
    int model;
};

// Plans whose Pa stays near 1 over many fractions (the scan starts late) and
// plans where it does not, under each model; the whole lot sampled; a
// negative acceptance number.
const AoqlCase kAoqlCases[] = {
    {"binomial_large_plan", 1000000, 969754, 873261, ModelBinomial},
    {"hypergeometric_large_plan", 1000000, 694688, 208751, ModelHypergeometric},
    {"poisson_mid_plan", 100000, 5000, 60, ModelPoisson},
    {"binomial_small_plan", 5000, 200, 3, ModelBinomial},
    {"hypergeometric_small_lot", 100, 10, 1, ModelHypergeometric},
    {"poisson_zero_acceptance", 1000, 50, 0, ModelPoisson},
    {"whole_lot_sampled", 1000, 1000, 5, ModelBinomial},
    {"negative_acceptance_number", 1000, 50, -1, ModelBinomial},
};

class AoqlAgainstPlainScan : public ::testing::TestWithParam<AoqlCase> {};

TEST_P(AoqlAgainstPlainScan, SamePeakAndFraction)
{
    const AoqlCase &k = GetParam();
    double aoql = -1, fraction = -1, plainAoql = -1, plainFraction = -1;
    ASSERT_TRUE(CalcAOQL(k.N, k.n, k.c, k.model, aoql, fraction));
    Reference::PlainAoqlScan(k.N, k.n, k.c, k.model, plainAoql, plainFraction);
    EXPECT_EQ(aoql, plainAoql);
    EXPECT_EQ(fraction, plainFraction);
}

INSTANTIATE_TEST_SUITE_P(Cases, AoqlAgainstPlainScan, ::testing::ValuesIn(kAoqlCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DesignSamplingPlan, LotOfThousandUnderTheThreeModels)
{
    PlanDesignArray d = designInputs(1000, 0.01, 0.05, 0.05, 0.10);
    const PlanDesignArray returned = DesignSamplingPlan(d);
    EXPECT_EQ(returned, d);

    // Binomial.
    EXPECT_EQ(d[6], 133);
    EXPECT_EQ(d[7], 3);
    EXPECT_EQ(d[8], 4);
    EXPECT_NEAR(d[9], 0.0453, 5e-5);
    EXPECT_NEAR(d[10], 0.0961, 5e-5);
    EXPECT_NEAR(d[11], 0.0128, 5e-5);
    EXPECT_NEAR(d[12], 0.022, 2e-3);
    // One sample fewer fails the consumer's side.
    EXPECT_NEAR(MivoQuality::BinomialProbability(132, 3, 0.05f, true), 0.0992, 5e-5);

    // Hypergeometric: the lot holds 10 defectives at the AQL and 50 at the LTPD.
    EXPECT_EQ(d[13], 128);
    EXPECT_EQ(d[14], 3);
    EXPECT_EQ(d[15], 4);
    EXPECT_NEAR(d[16], 0.0290, 5e-5);
    EXPECT_NEAR(d[17], 0.0968, 5e-5);
    EXPECT_NEAR(d[18], 0.0135, 5e-5);
    EXPECT_NEAR(d[19], 0.022, 2e-3);

    // Poisson.
    EXPECT_EQ(d[20], 134);
    EXPECT_EQ(d[21], 3);
    EXPECT_EQ(d[22], 4);
    EXPECT_NEAR(d[23], 0.0472, 5e-5);
    EXPECT_NEAR(d[24], 0.0988, 5e-5);
    EXPECT_NEAR(d[25], 0.0127, 5e-5);
    EXPECT_NEAR(d[26], 0.022, 2e-3);
}

TEST(DesignSamplingPlan, NoPlanKeepsTheFallbackAndTheCallersAoql)
{
    for (double beta : {0.0, 0.001}) {
        PlanDesignArray d = designInputs(1000, 0.01, 0.05, 0.05, beta);
        for (int b : {6, 13, 20}) {
            d[b + 5] = 7.5;
            d[b + 6] = 8.5;
        }
        DesignSamplingPlan(d);
        for (int b : {6, 13, 20}) {
            EXPECT_EQ(d[b], 1000);
            EXPECT_EQ(d[b + 1], 0);
            EXPECT_EQ(d[b + 2], 1);
            EXPECT_EQ(d[b + 3], 1);
            EXPECT_EQ(d[b + 4], 0);
            EXPECT_EQ(d[b + 5], 7.5);
            EXPECT_EQ(d[b + 6], 8.5);
        }
    }
}

TEST(DesignSamplingPlan, LotSizeRoundsHalfToEven)
{
    PlanDesignArray d = designInputs(12.5, 0.01, 0.05, 0.05, 0.0);
    DesignSamplingPlan(d);
    EXPECT_EQ(d[6], 12);
    d = designInputs(13.5, 0.01, 0.05, 0.05, 0.0);
    DesignSamplingPlan(d);
    EXPECT_EQ(d[6], 14);
    // A lot size beyond 32 bits leaves the array as it was.
    d = designInputs(3e9, 0.01, 0.05, 0.05, 0.1);
    const PlanDesignArray before = d;
    DesignSamplingPlan(d);
    EXPECT_EQ(d, before);
}

TEST(PlanMeetsRisks, BothSidesAreStrictWithTheirTolerance)
{
    // Producer's side: Pa(AQL) may lie up to 0.001 below 1 - alpha.
    EXPECT_TRUE(PlanMeetsRisks(0.95, 0.95 - 0.0005, 0.05, 0.10));
    EXPECT_FALSE(PlanMeetsRisks(0.95, 0.948, 0.05, 0.10));
    // Consumer's side: Pa(LTPD) must lie more than 0.001 below beta.
    EXPECT_FALSE(PlanMeetsRisks(0.95, 0.99, 0.10 - 0.0005, 0.10));
    EXPECT_TRUE(PlanMeetsRisks(0.95, 0.99, 0.098, 0.10));
}

TEST(CalcAOQL, ZeroAcceptancePlanPeaksAndStops)
{
    double aoql = -1;
    double fraction = -1;
    ASSERT_TRUE(CalcAOQL(1000, 50, 0, ModelBinomial, aoql, fraction));
    // Scan the same grid independently for the peak of the rising part.
    double best = 0;
    double bestP = 0;
    float p = 0;
    while (p < 1.0f) {
        const double aoq = MivoQuality::CalcAOQ(1000, 50, p, MivoQuality::BinomialProbability(50, 0, p, true));
        if (aoq < best) break;
        best = aoq;
        bestP = p;
        p = static_cast<float>(static_cast<double>(p) + 0.0001);
    }
    EXPECT_EQ(aoql, best);
    EXPECT_EQ(fraction, bestP);
    EXPECT_NEAR(fraction, 0.02, 0.001);
}

TEST(CalcAOQL, HypergeometricComparesOnlyWhenTheDefectivesChange)
{
    double aoql = 0;
    double fraction = 0;
    ASSERT_TRUE(CalcAOQL(100, 10, 1, ModelHypergeometric, aoql, fraction));
    // Pa moves only at whole defectives, so the peak sits at the first p of a
    // new count: a multiple of 1/100.
    EXPECT_GT(aoql, 0.0);
    const double defectives = fraction * 100;
    EXPECT_NEAR(defectives, std::round(defectives), 1e-3);
}

} // namespace
