/*
 * Checks the selection of values, the statistic texts and the frequency bars against small inputs
 * worked out by hand. Expected texts are written with a decimal point, so the fixture sets the
 * default locale to C before each test and puts the system locale back afterwards. Input arrays
 * keep the unused element 0 that the functions under test skip.
 */
#include "sampling_controls/SamplingGraphData.h"

#include "sampling/Statistics.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace MivoSamplingControls;
using MivoCommon::TextArray;

namespace {

// Graph rows (step, criterion, value).
TextArray GraphData(const std::vector<std::array<const char *, 3>> &rows)
{
    // The column is the first index and the row the second, both from 1, while the vector counts
    // from 0.
    TextArray data(3, static_cast<int>(rows.size()));
    for (int j = 1; j <= static_cast<int>(rows.size()); ++j)
        for (int c = 1; c <= 3; ++c) data(c, j) = QString::fromLatin1(rows[static_cast<size_t>(j - 1)][c - 1]);
    return data;
}

class GraphDataTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

TEST_F(GraphDataTest, SelectionByStepAndCriterion)
{
    const TextArray data = GraphData({{"1", "1", "2"},
                                      {"1", "2", "1"},
                                      {"1", "1", "4"},
                                      {"2", "1", "4"},
                                      {"2", "2", "0"},
                                      {"2", "1", "5"},
                                      {"3", "1", "2.5"},
                                      {"3", "1", "x"}});
    auto values = [&](const char *step, const char *criterion) {
        const MivoQuality::ValueArray v =
            SelectGraphValues(data, QString::fromLatin1(step), QString::fromLatin1(criterion));
        // Leaves out the placeholder so that the expected lists hold selected values alone.
        return std::vector<double>(v.begin() + 1, v.end());
    };
    // Six rows have criterion 1 across the three steps; the last one contains x and comes out as
    // 0.
    EXPECT_EQ(values("0", "1"), (std::vector<double>{2, 4, 4, 5, 2.5, 0}));
    EXPECT_EQ(values("2", "1"), (std::vector<double>{4, 5}));
    EXPECT_EQ(values("0", "2"), (std::vector<double>{1, 0}));
    // Only step 0 is a wildcard. A step of -1 matches no row, and neither does a criterion of -1.
    EXPECT_TRUE(values("-1", "1").empty());
    EXPECT_TRUE(values("0", "-1").empty());
}

TEST_F(GraphDataTest, StatisticsAsTheGridShowsThem)
{
    struct Case {
        std::vector<double> values;
        QStringList expected;
    };
    // For 2, 4, 4, 5 the mean is 3.75 and the squared deviations add up to 4.75; divided by n - 1
    // = 3 they give the sample variance 1.5833333. In the pair 1 and 3 each value occurs once, and
    // the mode is expected to be 1. Without values every statistic is 0.
    const std::vector<Case> cases = {
        {{2, 4, 4, 5},
         {"4", "2.0", "5.0", "3.0", "15.0", "3.75", "4.0", "4.0", "1.5833333", "1.2583057", "2.2271468", "-1.1293381",
          "0.6291529"}},
        {{1, 3}, {"2", "1.0", "3.0", "2.0", "4.0", "2.0", "2.0", "1.0", "2.0", "1.4142136", "0.0", "0.0", "1.0"}},
        {{5, 5, 5}, {"3", "5.0", "5.0", "0.0", "15.0", "5.0", "5.0", "5.0", "0.0", "0.0", "0.0", "0.0", "0.0"}},
        {{}, QStringList({"0"}) + QStringList(12, QStringLiteral("0.0"))},
    };
    for (const Case &c : cases) {
        MivoQuality::ValueArray v(1, 0.0);
        v.insert(v.end(), c.values.begin(), c.values.end());
        EXPECT_EQ(StatisticTexts(v), c.expected);
        // The grid shows exactly the sampling library's statistics, the count as a whole number.
        const MivoQuality::StatisticsArray s = MivoQuality::GetStatistics(v);
        EXPECT_EQ(StatisticTexts(v)[0], QString::number(c.values.size()));
        for (int r = 2; r <= 13; ++r) EXPECT_EQ(StatisticTexts(v)[r - 1], FormatStatistic(s[static_cast<size_t>(r)]));
    }
    EXPECT_EQ(FormatStatistic(1.0 / 3.0), "0.3333333");
    EXPECT_EQ(FormatStatistic(-0.00000001), "0.0");
    EXPECT_EQ(StatisticKeys().size(), 13);
}

TEST_F(GraphDataTest, FrequenciesAscending)
{
    // The leading 0 is the placeholder; the later 0 is a real value and gets the second bar.
    MivoQuality::ValueArray v{0, 2, -1.5, 4, 0, 4};
    const std::vector<FrequencyBar> bars = GraphFrequencies(v);
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars[0].value, -1.5);
    EXPECT_EQ(bars[1].value, 0);
    EXPECT_EQ(bars[2].value, 2);
    EXPECT_EQ(bars[3].value, 4);
    EXPECT_EQ(bars[3].count, 2);
    EXPECT_TRUE(GraphFrequencies(MivoQuality::ValueArray(1, 0.0)).empty());
}
