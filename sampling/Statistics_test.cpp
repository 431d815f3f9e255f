/*
 * Checks the statistics, frequency, mode, percentile and sorting functions against small samples
 * whose answers can be worked out by hand. Data starts at element 1 of a value array, so valuesOf
 * puts a placeholder in front and the comparison loops count from 1. columnsOf flattens a
 * frequency table into pairs so that a whole table is compared at once. The sorting tests take
 * std::sort as their reference, and further tests cover empty, overflowing and out-of-range input.
 */
#include "sampling/Statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace MivoQuality;

namespace {

// Element 0 is not a value.
ValueArray valuesOf(std::initializer_list<double> list)
{
    // An empty list still gives an array of one element. That is a valid sample of no values,
    // unlike an array with no elements, which SortArray refuses.
    ValueArray v{0.0};
    v.insert(v.end(), list);
    return v;
}

// Row 1 of the table holds the values and row 2 their counts. A table without columns has an upper
// bound of 0, so the loop does not run and the result is empty.
std::vector<std::pair<double, double>> columnsOf(const FrequencyTable &t)
{
    std::vector<std::pair<double, double>> out;
    for (int j = 1; j <= t.upperBound(2); ++j) out.emplace_back(t(1, j), t(2, j));
    return out;
}

TEST(GetStatistics, TextbookSample)
{
    const StatisticsArray s = GetStatistics(valuesOf({2, 4, 4, 4, 5, 5, 7, 9}));
    // The mean is 40 / 8 = 5 and the squared deviations add up to 32. Dividing by n - 1 gives 32 /
    // 7 = 4.5714286, its root is 2.1380899, and that over the root of 8 is 0.7559289.
    const double expected[] = {0, 8, 2, 9, 7, 40, 5, 4.5, 4, 4.5714286, 2.1380899, 0.940625, 0.8184876, 0.7559289};
    EXPECT_EQ(s[0], 0.0);
    for (int i = 1; i <= 13; ++i) EXPECT_NEAR(s[i], expected[i], 5e-7) << "element " << i;
}

struct StatisticsCase {
    const char *name;
    std::vector<double> values; // without element 0
    StatisticsArray expected;
    // With 0 the results must match exactly, because EXPECT_NEAR accepts differences up to and
    // including this bound.
    double tolerance;
};

class GetStatisticsCases : public ::testing::TestWithParam<StatisticsCase> {};

TEST_P(GetStatisticsCases, AllThirteen)
{
    const StatisticsCase &k = GetParam();
    // Built by hand because valuesOf takes an initializer list and the case holds a vector.
    ValueArray v{0.0};
    v.insert(v.end(), k.values.begin(), k.values.end());
    const StatisticsArray s = GetStatistics(v);
    for (int i = 0; i <= 13; ++i) EXPECT_NEAR(s[i], k.expected[i], k.tolerance) << "element " << i;
}

// The lambda makes each case name part of the test name, so names must be unique and use only
// letters, digits and underscores. The inexact case needs its 1e-15 because 0.1 + 0.1 + 0.1 is not
// exactly 0.3 in binary.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetStatisticsCases,
    ::testing::Values(
        StatisticsCase{"empty", {}, {}, 0},
        // One value is its own minimum, maximum, mean, median and mode.
        StatisticsCase{"single_value", {7.25}, {0, 1, 7.25, 7.25, 0, 7.25, 7.25, 7.25, 7.25, 0, 0, 0, 0, 0}, 0},
        StatisticsCase{"three_equal", {5, 5, 5}, {0, 3, 5, 5, 0, 15, 5, 5, 5, 0, 0, 0, 0, 0}, 0},
        StatisticsCase{
            "three_equal_inexact", {0.1, 0.1, 0.1}, {0, 3, 0.1, 0.1, 0, 0.3, 0.1, 0.1, 0.1, 0, 0, 0, 0, 0}, 1e-15},
        // Three values: skewness, and no kurtosis (needs four).
        StatisticsCase{
            "three_values", {1, 2, 6}, {0, 3, 1, 6, 5, 9, 3, 2, 1, 7, 2.6457513, 0, 1.4578629, 1.5275252}, 5e-7},
        // Large values with small differences: the variance must not cancel.
        StatisticsCase{"large_offset",
                       {1000000.01, 1000000.02, 1000000.03},
                       {0, 3, 1000000.01, 1000000.03, 0.02, 3000000.06, 1000000.02, 1000000.02, 1000000.01, 0.0001,
                        0.01, 0, 0, 0.0057735027},
                       1e-6}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GetStatistics, OverflowAnswersZeros)
{
    // The first two values already add up to more than the largest double, about 1.8e308, and so
    // does the range of 2e308.
    const StatisticsArray s = GetStatistics(valuesOf({1e308, 1e308, -1e308}));
    for (double x : s) EXPECT_EQ(x, 0.0);
}

TEST(GetFrequencyTable, SortedAndFirstAppearance)
{
    using Columns = std::vector<std::pair<double, double>>;
    EXPECT_EQ(columnsOf(GetFrequencyTable(valuesOf({2, 4, 4, 4, 5, 5, 7, 9}), true)),
              (Columns{{2, 1}, {4, 3}, {5, 2}, {7, 1}, {9, 1}}));
    EXPECT_EQ(columnsOf(GetFrequencyTable(valuesOf({-2, 5, -7}), true)), (Columns{{-7, 1}, {-2, 1}, {5, 1}}));
    // With false the columns follow first appearance, so 3 comes before 1 although it is larger.
    EXPECT_EQ(columnsOf(GetFrequencyTable(valuesOf({3, 1, 3}), false)), (Columns{{3, 2}, {1, 1}}));

    // An empty sample keeps the two rows but has no columns.
    const FrequencyTable empty = GetFrequencyTable(valuesOf({}), true);
    EXPECT_EQ(empty.upperBound(1), 2);
    EXPECT_EQ(empty.upperBound(2), 0);
    // Row 0 and column 0 hold 0.
    const FrequencyTable t = GetFrequencyTable(valuesOf({4, 1}), true);
    EXPECT_EQ(t(0, 1), 0.0);
    EXPECT_EQ(t(1, 0), 0.0);
}

TEST(GetMode, FirstOfTheMostFrequent)
{
    EXPECT_EQ(GetMode(valuesOf({1, 2, 3})), 1.0);
    // Both 3 and 1 occur twice. The 1 reaches its second occurrence sooner, yet 3 wins because it
    // appears first in the data.
    EXPECT_EQ(GetMode(valuesOf({3, 1, 1, 3, 2})), 3.0);
    EXPECT_EQ(GetMode(valuesOf({3, 1, 1, 2})), 1.0);
    EXPECT_EQ(GetMode(valuesOf({})), 0.0);
}

TEST(GetPercentile, InterpolatesBetweenNeighbours)
{
    const ValueArray v = valuesOf({9, 1, 5, 3});
    EXPECT_EQ(GetPercentile(v, 0.0, true), 1.0);
    EXPECT_EQ(GetPercentile(v, 1.0, true), 9.0);
    EXPECT_EQ(GetPercentile(v, 0.5, true), 4.0);
    // The sorted values are 1, 3, 5, 9 and the position is 0.25 * 3 = 0.75, so the answer is 1 +
    // 0.75 * (3 - 1) = 2.5.
    EXPECT_DOUBLE_EQ(GetPercentile(v, 0.25, true), 2.5);
    EXPECT_EQ(GetPercentile(valuesOf({1, 5, 3}), 0.5, true), 3.0);
    // Without sorting, the order given is taken as ascending.
    EXPECT_EQ(GetPercentile(v, 0.0, false), 9.0);
    // An empty sample and a fraction above 1 both answer 0, which a caller cannot tell from a real
    // percentile of 0.
    EXPECT_EQ(GetPercentile(valuesOf({}), 0.5, true), 0.0);
    EXPECT_EQ(GetPercentile(v, 1.5, true), 0.0);
}

TEST(SortArray, SortsElementsOneToNAndLeavesElementZero)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(-50, 50);
    for (int size : {0, 1, 2, 3, 10, 257, 5000}) {
        // The picks lie between -12.5 and 12.5, so 99 would change place if element 0 took part in
        // the sort.
        ValueArray v{99.0};
        for (int i = 0; i < size; ++i) v.push_back(pick(random) / 4.0);
        ValueArray expected = v;
        std::sort(expected.begin() + 1, expected.end());
        ValueArray ascending = v;
        ASSERT_TRUE(SortArray(ascending, true));
        EXPECT_EQ(ascending, expected) << size;
        ValueArray descending = v;
        ASSERT_TRUE(SortArray(descending, false));
        std::reverse(expected.begin() + 1, expected.end());
        EXPECT_EQ(descending, expected) << size;
    }
    // Already sorted and reversed inputs.
    ValueArray up{0}, down{0};
    // Ordered input is the worst case for a quicksort that takes its pivot from an end, as the
    // recursion then grows as deep as the array is long.
    for (int i = 0; i < 10000; ++i) {
        up.push_back(i);
        down.push_back(-i);
    }
    ValueArray sortedUp = up;
    EXPECT_TRUE(SortArray(sortedUp, true));
    EXPECT_EQ(sortedUp, up);
    EXPECT_TRUE(SortArray(down, true));
    EXPECT_TRUE(std::is_sorted(down.begin() + 1, down.end()));
}

TEST(SortingHelpers, BoundsAndFailures)
{
    ValueArray none;
    EXPECT_FALSE(SortArray(none, true));
    EXPECT_EQ(GetValueCount(none), 0);
    EXPECT_EQ(CopyArray(none), ValueArray(1, 0.0));

    ValueArray v = valuesOf({4, 3, 2, 1});
    EXPECT_EQ(GetValueCount(v), 4);
    // Upper index 0 stands for the array's own bound.
    EXPECT_TRUE(QuickSort(v, 2, 0));
    EXPECT_EQ(v, valuesOf({4, 1, 2, 3}));
    // Index 9 is past the last element, 4. The call is refused and the order stays as it was,
    // which the check after the swap relies on.
    EXPECT_FALSE(QuickSort(v, 1, 9));
    EXPECT_TRUE(SwapValues(v, 1, 4));
    EXPECT_EQ(v, valuesOf({3, 1, 2, 4}));
    EXPECT_FALSE(SwapValues(v, 0, 5));
    EXPECT_EQ(CopyArray(v), v);
}

} // namespace
