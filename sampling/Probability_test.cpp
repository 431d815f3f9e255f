/*
 * Checks the acceptance-sampling probabilities, the AOQ and ATI formulas, the defective count of a
 * lot and the incremental stepper. Two value-parameterised suites run tables of cases: one
 * compares the public functions with a slow quadruple-precision sum, the other compares a moving
 * TermStepper with the public functions. So the stepper check is only as good as the first suite.
 * The remaining tests pin literal or closed-form values for edges such as impossible counts,
 * invalid arguments, underflow and sums that could pass 1. Tests share no mutable state and can
 * run in any order.
 */
#include "sampling/Probability.h"
#include "sampling/ProbabilityTerms.h"

#include <gtest/gtest.h>
#include <quadmath.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

using namespace MivoQuality;

namespace {

// Independent reference: every term straight from log-gamma in quadruple
// precision and summed term by term, no recurrence shared with the code.
using Quad = __float128;

// Natural logarithm of "a choose k". It needs 0 <= k <= a, since log-gamma has poles at zero and
// the negative integers; termQ returns 0 for larger or impossible counts before calling it.
Quad logChooseQ(long long a, long long k) { return lgammaq(a + 1) - lgammaq(k + 1) - lgammaq(a - k + 1); }

enum class Model { Binomial, Hypergeometric, Poisson };

// P(X = k) in quadruple precision, computed as a sum of logarithms so that huge factorials never
// appear. The hypergeometric model reads D and ignores p; the other two read p and ignore N and D.
// The binomial branch needs p below 1, because log1pq(-1) is minus infinity; the p = 1 cases are
// therefore tested with literal values instead.
Quad termQ(Model model, long long N, long long n, long long D, Quad p, long long k)
{
    // At p = 0 the formulas would multiply k = 0 by log(0), which gives NaN, so the certain
    // outcome is answered directly. The hypergeometric model needs no such exit: its D is then 0
    // and the formula stays finite.
    if (p == 0 && model != Model::Hypergeometric) return k == 0 ? 1 : 0;
    switch (model) {
    case Model::Binomial:
        if (k > n) return 0;
        return expq(logChooseQ(n, k) + k * logq(p) + (n - k) * log1pq(-p));
    case Model::Poisson: {
        // A float has 24 significant bits and the sample sizes used here fit in 24 bits, so the
        // product fits in a double's 53 bits and the mean is exact.
        const Quad lambda = static_cast<Quad>(static_cast<double>(p) * static_cast<double>(n));
        // The zero term uses the decimal base 2.718281828459, as the code does.
        return expq(-lambda * logq(static_cast<Quad>(2.718281828459)) + k * logq(lambda) - lgammaq(k + 1));
    }
    case Model::Hypergeometric:
        // Impossible draws: more defectives than the lot has, or more good items than the lot has.
        // With N = 10, D = 8, n = 5, a count of 2 would need 3 good items out of 2.
        if (k > D || n - k > N - D || k < 0 || n - k < 0) return 0;
        return expq(logChooseQ(D, k) + logChooseQ(N - D, n - k) - logChooseQ(N, n));
    }
    return 0;
}

// Reference answer for one case. c must not be negative: the rule that a negative count answers
// P(X = 0) is not modelled here, and ZeroDefectTermForZeroAndNegativeCounts covers it with closed
// forms.
double referenceProbability(Model model, long long N, long long n, long long D, float p, long long c, bool cumulative)
{
    // Widening from float is exact, so the reference works on the very value the tested function
    // receives, 0.0500000007 for 0.05f, and not on the decimal.
    const Quad pq = static_cast<double>(p);
    if (!cumulative) return static_cast<double>(termQ(model, N, n, D, pq, c));
    // Terms more than 60 standard deviations below the mean or below c add
    // nothing a double can hold.
    const double mean = model == Model::Hypergeometric ? double(n) * D / N : double(n) * double(p);
    // The root of the mean is at least the standard deviation in all three models, so the window
    // is never too narrow, and the extra 10 covers tiny means. For a million items at p = 0.5 and
    // c = 500,000 the sum starts at 500,000 - 42,426.4 - 10, cut to 457,563, which leaves 42,438
    // terms instead of 500,001.
    const long long from = std::max(0LL, static_cast<long long>(std::min<double>(mean, c) - 60 * std::sqrt(mean) - 10));
    Quad sum = 0;
    for (long long k = from; k <= c; ++k) sum += termQ(model, N, n, D, pq, k);
    // The decimal Poisson base lets the plain sum pass 1 by a few ulps; a
    // probability stays at most 1.
    return std::min(1.0, static_cast<double>(sum));
}

// Routes a case to the public function of its model. N matters only for the hypergeometric one,
// which takes p and not D. The final -1 is no probability, so an unhandled model would fail every
// comparison.
double ours(Model model, qint32 N, qint32 n, qint32 c, float p, bool cumulative)
{
    switch (model) {
    case Model::Binomial: return BinomialProbability(n, c, p, cumulative);
    case Model::Poisson: return PoissonProbability(n, c, p, cumulative);
    case Model::Hypergeometric: return HypergeometricProbability(N, n, c, p, cumulative);
    }
    return -1;
}

// One row of the reference comparison. N is 0 for the models without a lot. The tolerance is a
// fraction of the expected value, and it loosens as means grow because longer sums gather more
// rounding.
struct ProbabilityCase {
    const char *name;
    Model model;
    qint32 N, n, c;
    float p;
    double relativeTolerance;
};

// Small plans, the sizes of the design search, and the large lots and samples
// where the zero term underflows or the count products overflow 32 bits.
const ProbabilityCase kCases[] = {
    {"binomial_n133_c3_aql", Model::Binomial, 0, 133, 3, 0.01f, 1e-13},
    {"binomial_n133_c3_ltpd", Model::Binomial, 0, 133, 3, 0.05f, 1e-13},
    {"binomial_n20_c20_all", Model::Binomial, 0, 20, 20, 0.3f, 1e-13},
    {"binomial_n5000_p02_mean", Model::Binomial, 0, 5000, 1000, 0.2f, 1e-12},
    {"binomial_n5000_p02_lowtail", Model::Binomial, 0, 5000, 850, 0.2f, 1e-11},
    {"binomial_n1e6_p05_mean", Model::Binomial, 0, 1000000, 500000, 0.5f, 1e-9},
    {"binomial_n1e7_p001", Model::Binomial, 0, 10000000, 100200, 0.01f, 1e-9},
    {"poisson_n134_c3", Model::Poisson, 0, 134, 3, 0.05f, 1e-13},
    {"poisson_lambda1000", Model::Poisson, 0, 5000, 1010, 0.2f, 1e-11},
    {"poisson_lambda5e6", Model::Poisson, 0, 10000000, 5000000, 0.5f, 1e-8},
    {"hyper_N1000_n128_c3", Model::Hypergeometric, 1000, 128, 3, 0.01f, 1e-13},
    {"hyper_N1000_n128_c3_ltpd", Model::Hypergeometric, 1000, 128, 3, 0.05f, 1e-13},
    {"hyper_N100_n100_all", Model::Hypergeometric, 100, 100, 40, 0.4f, 1e-13},
    {"hyper_N100_n60_fewgood", Model::Hypergeometric, 100, 60, 20, 0.5f, 1e-13},
    {"hyper_N1e5_n5000_c260", Model::Hypergeometric, 100000, 5000, 260, 0.05f, 1e-11},
    {"hyper_N1e7_n1e5_overflow", Model::Hypergeometric, 10000000, 100000, 30100, 0.3f, 1e-9},
    {"hyper_N1e7_n9999000_nearlyall", Model::Hypergeometric, 10000000, 9999000, 299800, 0.03f, 1e-8},
    // Counts far from the lowest possible one, on either side of the peak.
    {"binomial_n5000_p02_uppertail", Model::Binomial, 0, 5000, 1150, 0.2f, 1e-12},
    {"binomial_n5000_p02_farlowtail", Model::Binomial, 0, 5000, 700, 0.2f, 1e-11},
    {"poisson_lambda1000_farlowtail", Model::Poisson, 0, 5000, 800, 0.2f, 1e-11},
    {"hyper_N1e5_n5000_uppertail", Model::Hypergeometric, 100000, 5000, 400, 0.05f, 1e-11},
    {"hyper_N2000_n1500_below_peak", Model::Hypergeometric, 2000, 1500, 700, 0.5f, 1e-12},
    {"hyper_N2000_n1500_near_lowest", Model::Hypergeometric, 2000, 1500, 560, 0.5f, 1e-11},
};

class ProbabilityAgainstReference : public ::testing::TestWithParam<ProbabilityCase> {};

TEST_P(ProbabilityAgainstReference, CumulativeAndSingleTermMatch)
{
    const ProbabilityCase &k = GetParam();
    // The reference takes D from the library's own function, so a wrong D could pass here
    // unnoticed; DefectivesOfALotFollowTheFractionAsWritten checks that function against literals.
    const long long D = k.model == Model::Hypergeometric ? DefectivesInLot(k.p, k.N) : 0;
    for (bool cumulative : {true, false}) {
        const double expected = referenceProbability(k.model, k.N, k.n, D, k.p, k.c, cumulative);
        const double actual = ours(k.model, k.N, k.n, k.c, k.p, cumulative);
        // The allowed error scales with the expected value. An answer of 0 would demand an exact
        // match, and one below DBL_MIN has lost digits, so such a row is rejected as a bad case.
        ASSERT_GT(expected, DBL_MIN) << "the case must have a representable answer";
        EXPECT_NEAR(actual, expected, expected * k.relativeTolerance) << (cumulative ? "cumulative" : "single term");
    }
}

// gtest builds the test names from the name field, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ProbabilityAgainstReference, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Probability, EveryCountOfASmallSampleMatchesTheReference)
{
    for (float p : {0.0f, 0.013f, 0.1f, 0.5f, 0.93f}) {
        for (qint32 c = 0; c <= 12; ++c) {
            for (bool cumulative : {true, false}) {
                // The five fractions give D = 0, 0, 4, 20 and 37. With 37 only 3 good items exist,
                // so 12 drawn hold at least 9 defectives and counts 0 to 8 must answer 0; with 4,
                // counts above 4 have no term.
                const long long D = DefectivesInLot(p, 40);
                EXPECT_NEAR(BinomialProbability(12, c, p, cumulative),
                            referenceProbability(Model::Binomial, 0, 12, 0, p, c, cumulative), 1e-15);
                EXPECT_NEAR(PoissonProbability(12, c, p, cumulative),
                            referenceProbability(Model::Poisson, 0, 12, 0, p, c, cumulative), 1e-15);
                EXPECT_NEAR(HypergeometricProbability(40, 12, c, p, cumulative),
                            referenceProbability(Model::Hypergeometric, 40, 12, D, p, c, cumulative), 1e-15)
                    << "p " << p << " c " << c;
            }
        }
    }
}

TEST(Probability, ZeroDefectTermForZeroAndNegativeCounts)
{
    // The float is widened before the power is taken. Using the literal 0.05 would move the result
    // by about 3e-9, far beyond the 1e-15 allowed.
    const double binomialZero = std::pow(1.0 - static_cast<double>(0.05f), 50);
    for (qint32 c : {0, -1, -7}) {
        for (bool cumulative : {true, false}) {
            EXPECT_NEAR(BinomialProbability(50, c, 0.05f, cumulative), binomialZero, 1e-15);
            // The truncated base matters even at a mean of 2.5: true e would change the value by
            // about 3.4e-15, more than the tolerance.
            EXPECT_NEAR(PoissonProbability(50, c, 0.05f, cumulative),
                        std::pow(2.718281828459, -static_cast<double>(0.05f) * 50), 1e-15);
            // 5 defectives in 100, none of them among 10 drawn.
            EXPECT_NEAR(HypergeometricProbability(100, 10, c, 0.05f, cumulative),
                        (95.0 * 94 * 93 * 92 * 91) / (100.0 * 99 * 98 * 97 * 96) * (90.0 / 95) * (89.0 / 94)
                            * (88.0 / 93) * (87.0 / 92) * (86.0 / 91),
                        1e-15);
        }
    }
}

TEST(Probability, PerfectLotsAreAlwaysAccepted)
{
    for (qint32 c : {0, 1, 5}) {
        const double single = c == 0 ? 1.0 : 0.0;
        EXPECT_EQ(BinomialProbability(80, c, 0.0f, true), 1.0);
        EXPECT_EQ(BinomialProbability(80, c, 0.0f, false), single);
        EXPECT_EQ(PoissonProbability(80, c, 0.0f, true), 1.0);
        EXPECT_EQ(PoissonProbability(80, c, 0.0f, false), single);
        EXPECT_EQ(HypergeometricProbability(500, 80, c, 0.0f, true), 1.0);
        EXPECT_EQ(HypergeometricProbability(500, 80, c, 0.0f, false), single);
    }
}

TEST(Probability, CountsOutsideTheSupport)
{
    // All items defective: the sample holds exactly n defectives.
    EXPECT_EQ(BinomialProbability(10, 0, 1.0f, true), 0.0);
    EXPECT_EQ(BinomialProbability(10, 9, 1.0f, true), 0.0);
    EXPECT_EQ(BinomialProbability(10, 10, 1.0f, true), 1.0);
    EXPECT_EQ(BinomialProbability(10, 10, 1.0f, false), 1.0);
    EXPECT_EQ(BinomialProbability(10, 11, 1.0f, false), 0.0);
    // Only 2 good items in 10: at least 3 of 5 drawn are defective.
    EXPECT_EQ(HypergeometricProbability(10, 5, 2, 0.8f, true), 0.0);
    EXPECT_EQ(HypergeometricProbability(10, 5, 0, 0.8f, false), 0.0);
    // Of the 252 ways to draw 5 from 10, C(8,3) * C(2,2) = 56 hold 3 defectives, 140 hold 4 and 56
    // hold 5. The first group gives this value, and all three together give the 1 expected next.
    EXPECT_NEAR(HypergeometricProbability(10, 5, 3, 0.8f, true), 56.0 / 252.0, 1e-15);
    EXPECT_NEAR(HypergeometricProbability(10, 5, 5, 0.8f, true), 1.0, 1e-15);
    EXPECT_EQ(HypergeometricProbability(10, 5, 6, 0.8f, false), 0.0);
    // A count above the sample: the whole distribution, and no single term.
    EXPECT_NEAR(BinomialProbability(10, 50, 0.3f, true), 1.0, 1e-15);
    EXPECT_EQ(BinomialProbability(10, 50, 0.3f, false), 0.0);
    // The same for samples whose peak lies far above the lowest count: 1000
    // defectives in 2000, at least 500 of 1500 drawn.
    EXPECT_NEAR(HypergeometricProbability(2000, 1500, 1200, 0.5f, true), 1.0, 1e-13);
    // Only 1000 defectives exist, so 1200 has no term; 499 lies just below the lowest possible
    // count of 500. Both must be exactly 0, not merely small.
    EXPECT_EQ(HypergeometricProbability(2000, 1500, 1200, 0.5f, false), 0.0);
    EXPECT_EQ(HypergeometricProbability(2000, 1500, 499, 0.5f, true), 0.0);
    EXPECT_NEAR(BinomialProbability(5000, 6000, 0.2f, true), 1.0, 1e-13);
    EXPECT_EQ(BinomialProbability(5000, 6000, 0.2f, false), 0.0);
}

TEST(Probability, InvalidArgumentsAnswerZero)
{
    EXPECT_EQ(HypergeometricProbability(100, 101, 3, 0.1f, true), 0.0);
    EXPECT_EQ(HypergeometricProbability(-5, 1, 0, 0.1f, true), 0.0);
    EXPECT_EQ(BinomialProbability(-1, 0, 0.1f, true), 0.0);
    EXPECT_EQ(PoissonProbability(-1, 0, 0.1f, true), 0.0);
    EXPECT_EQ(BinomialProbability(10, 2, 1.5f, true), 0.0);
    EXPECT_EQ(PoissonProbability(10, 2, -0.1f, true), 0.0);
    // NaN makes every ordered comparison false, so a range test written as p < 0 || p > 1 would
    // let it through.
    EXPECT_EQ(HypergeometricProbability(10, 2, 2, std::nanf(""), true), 0.0);
}

TEST(Probability, LargeSamplesNoLongerUnderflowToZero)
{
    // (1 - 0.2)^5000 is far below the smallest double, yet the distribution
    // around its mean is not.
    EXPECT_EQ(BinomialProbability(5000, 0, 0.2f, true), 0.0);
    EXPECT_NEAR(BinomialProbability(5000, 5000, 0.2f, true), 1.0, 1e-12);
    // The peak is about 1 / sqrt(2 pi * 800) = 0.014, with 800 the variance n p (1 - p). The
    // Poisson bound below follows the same way: a variance of 9,000,000 gives about 1.3e-4.
    EXPECT_GT(BinomialProbability(5000, 1000, 0.2f, false), 0.01);
    // The decimal base 2.718281828459 sits 1.7e-14 below e; over a mean of
    // 9,000,000 that leaves the whole distribution summing to 1 + 1.5e-7.
    EXPECT_NEAR(PoissonProbability(10000000, 10000000, 0.9f, true), 1.0, 2e-7);
    EXPECT_GT(PoissonProbability(10000000, 9000000, 0.9f, false), 1e-4);
    EXPECT_NEAR(HypergeometricProbability(10000000, 10000000, 3000000, 0.3f, true), 1.0, 1e-12);
    EXPECT_NEAR(HypergeometricProbability(10000000, 10000000, 3000000, 0.3f, false), 1.0, 1e-12);
}

TEST(Probability, RoundingNeverCarriesAProbabilityPastOne)
{
    // Long sums at very large means gather rounding of either sign.
    for (qint32 c : {998000, 999000, 999500, 1000000}) {
        for (double pa : {BinomialProbability(1000000, c, 0.999f, true), PoissonProbability(1000000, c, 0.999f, true),
                          HypergeometricProbability(1000000, 1000000, c, 0.999f, true),
                          PoissonProbability(10000000, 10 * c, 0.9f, true)}) {
            EXPECT_LE(pa, 1.0) << c;
            EXPECT_GE(pa, 0.0) << c;
        }
    }
    // Exact equality is intended: the decimal base makes the raw sum about 1 + 1.5e-7, so only a
    // result capped at 1 passes.
    EXPECT_EQ(PoissonProbability(10000000, 10000000, 0.9f, true), 1.0);
}

struct DefectivesCase {
    const char *name;
    float p;
    qint32 N;
    qint64 expected;
};

// The rows where reading p as a decimal matters are those such as 0.29f, which is stored as
// 0.28999999: times 100 and rounded down it would give 28, not 29. Rounding is always down, so
// 0.1234567 * 9,999,999 = 1,234,566.88 gives 1,234,566.
TEST(Probability, DefectivesOfALotFollowTheFractionAsWritten)
{
    const DefectivesCase cases[] = {
        {"one_percent_of_100", 0.01f, 100, 1},    {"29_percent_of_100", 0.29f, 100, 29},
        {"one_percent_of_1000", 0.01f, 1000, 10}, {"five_percent_of_1000", 0.05f, 1000, 50},
        {"rounds_down", 0.015f, 100, 1},          {"seven_digits_large_lot", 0.1234567f, 9999999, 1234566},
        {"whole_lot", 1.0f, 10000000, 10000000},  {"none", 0.0f, 500, 0},
        {"tiny_fraction", 1e-9f, 10000000, 0},    {"not_a_fraction", 1.01f, 10, -1},
    };
    for (const DefectivesCase &k : cases) EXPECT_EQ(DefectivesInLot(k.p, k.N), k.expected) << k.name;
}

TEST(Probability, SinglePlanAoqAndAti)
{
    // The designed binomial plan n = 133, c = 3 of a lot of 1000 at p = 0.05.
    const double pa = BinomialProbability(133, 3, 0.05f, true);
    EXPECT_NEAR(pa, 0.09610, 5e-5);
    // The expected value matches a scheme where defectives found are removed and not replaced:
    // 0.05 * 0.0961 * 867 = 4.166 defectives remain among about 954.17 items. Dividing by the full
    // 1000 would give 0.004166 and fail.
    EXPECT_NEAR(CalcAOQ(1000, 133, 0.05, pa), 0.0043659, 5e-7);
    // The sample plus the rest of the lot when it is rejected: 133 + (1 - 0.0961) * 867 = 916.68.
    EXPECT_NEAR(CalcATI(1000, 133, pa), 916.6848, 5e-4);

    // Everything is defective and removed, so no items are left to divide by; the answer is
    // defined as 0.
    EXPECT_EQ(CalcAOQ(1000, 50, 1.0, 0.0), 0.0);
    EXPECT_EQ(CalcAOQ(1000, 1000, 0.1, 0.5), 0.0);
    EXPECT_EQ(CalcATI(1000, 50, 1.0), 50.0);
    EXPECT_EQ(CalcATI(1000, 50, 0.0), 1000.0);
}

} // namespace

namespace {

using MivoQuality::Terms::TermStepper;

struct StepperCase {
    const char *name;
    int model; // 2 binomial, 3 hypergeometric, 4 Poisson
    float p;
    qint64 N, n, c;
    qint64 samples, counts; // moves, in rounds of one count then a run of samples
    qint64 run;             // samples per run (a long Poisson run takes one sum)
};

// Fresh value at (n, c) from the public functions, whose arguments are 32-bit; the cases must keep
// every sample and count they reach within that range.
double exactCumulative(const StepperCase &k, qint64 n, qint64 c)
{
    switch (k.model) {
    case 3:
        return HypergeometricProbability(static_cast<qint32>(k.N), static_cast<qint32>(n), static_cast<qint32>(c), k.p,
                                         true);
    case 4: return PoissonProbability(static_cast<qint32>(n), static_cast<qint32>(c), k.p, true);
    default: return BinomialProbability(static_cast<qint32>(n), static_cast<qint32>(c), k.p, true);
    }
}

// D comes from the same p and N that exactCumulative passes on, so both sides describe the same
// lot.
TermStepper stepperOf(const StepperCase &k)
{
    switch (k.model) {
    case 3: return TermStepper::hypergeometric(k.N, DefectivesInLot(k.p, static_cast<qint32>(k.N)));
    case 4: return TermStepper::poisson(k.p);
    default: return TermStepper::binomial(k.p);
    }
}

// Thousands of moves along a ridge where Pa is neither 0 nor 1, from small
// and large samples, with single and long sample moves.
const StepperCase kStepperCases[] = {
    {"binomial_small", 2, 0.05f, 0, 40, 1, 3000, 150, 20},
    {"binomial_large", 2, 0.3f, 0, 600000, 180000, 65536, 19661, 64},
    {"hypergeometric_small_lot", 3, 0.1f, 5000, 100, 9, 2000, 200, 10},
    {"hypergeometric_large_lot", 3, 0.3f, 1000000, 500000, 150000, 65536, 19661, 64},
    {"poisson_single_moves", 4, 0.02f, 0, 500, 9, 10000, 200, 50},
    {"poisson_single_moves_large_mean", 4, 0.9f, 0, 200000, 180000, 4000, 3600, 1},
    {"poisson_strides", 4, 0.9f, 0, 200000, 180000, 65536, 58982, 100},
};

class StepperAgainstFreshSums : public ::testing::TestWithParam<StepperCase> {};

// Places the stepper once and never again, so rounding piles up over the whole path, and compares
// it with a fresh sum after each round of one sample run and the counts that keep pace.
TEST_P(StepperAgainstFreshSums, DriftStaysFarBelowTheDecisionMargin)
{
    const StepperCase &k = GetParam();
    TermStepper s = stepperOf(k);
    s.place(k.n, k.c);
    ASSERT_TRUE(s.ready());
    EXPECT_EQ(s.cumulative(), exactCumulative(k, k.n, k.c));
    qint64 samples = 0;
    qint64 counts = 0;
    double worst = 0;
    while (samples < k.samples) {
        // The last run is cut short when the total is not a multiple of it: 65,536 samples in runs
        // of 100 end with one of 36.
        const qint64 move = std::min(k.run, k.samples - samples);
        s.nextSamples(move);
        samples += move;
        // Keep the count near the mean so that Pa stays between 0 and 1.
        while (counts < k.counts && counts * k.samples < k.counts * samples) {
            // Cross-multiplying keeps counts / samples at the case's ratio without division: 64
            // samples at 19,661 per 65,536 call for 20 counts. The products pass 2^31 in the
            // longest Poisson case, so they need 64 bits.
            s.nextCount();
            ++counts;
        }
        // Once not ready, the stepper still moves its position but stops updating its values, so a
        // comparison would mean nothing.
        ASSERT_TRUE(s.ready()) << "at n " << s.sample() << ", c " << s.count();
        worst = std::max(worst, std::fabs(s.cumulative() - exactCumulative(k, s.sample(), s.count())));
    }
    EXPECT_EQ(s.sample(), k.n + samples);
    EXPECT_EQ(s.count(), k.c + counts);
    // An absolute limit. The 65,536 + 19,661 = 85,197 moves of binomial_large, at one rounding of
    // 2^-53 each, add up to about 9.5e-12.
    EXPECT_LT(worst, 1e-11);
}

INSTANTIATE_TEST_SUITE_P(Cases, StepperAgainstFreshSums, ::testing::ValuesIn(kStepperCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
