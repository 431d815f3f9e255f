/*
 * Runs the rules on tables of cases, without a form or database. The last test sorts its rows once
 * and then looks scores up in them.
 */
#include "supplier_evaluation/EvaluationRules.h"

#include "testing/LocalNumbers.h"

#include <gtest/gtest.h>

using namespace MivoSupplierEvaluation;

TEST(EvaluationRules, WeightsOfAScheme)
{
    struct Case {
        const char *name;
        QStringList weights;
        QStringList keys;
    };
    const QStringList sum = {"PercentSumEqualTo100"};
    // Three times 33.33 is 99.99 and refused; 33.3333 twice with 33.3334 is exactly 100. Ten tens
    // and a 0 still make 100, so that case shows the count key alone.
    const std::vector<Case> cases = {
        {"thirds to the last ten-thousandth", {"33.3333", "33.3333", "33.3334"}, {}},
        {"thirds short of 100", {"33.33", "33.33", "33.33"}, sum},
        {"no criteria", {}, sum},
        {"one criterion of 100", {"100"}, {}},
        {"an empty weight counts 0", {"60", "", "40"}, {}},
        {"a text counts 0", {"60", "abc", "40"}, {}},
        {"above 100", {"60", "41"}, sum},
        {"ten criteria", QStringList(10, "10"), {}},
        {"eleven criteria", QStringList(10, "10") << "0", {"TooManyCriteria"}},
        {"eleven criteria not adding up", QStringList(11, "10"), {"TooManyCriteria", "PercentSumEqualTo100"}},
    };
    // The weights as the scheme's grid holds them: in the desktop's form.
    for (const Case &c : cases) {
        QStringList shown;
        for (const QString &w : c.weights) shown << Testing::Local(w);
        // The lists are compared in order, so the count key must come before the sum key.
        EXPECT_EQ(CheckSchemeWeights(shown), c.keys) << c.name;
    }
}

TEST(EvaluationRules, DefaultOfACriterion)
{
    EXPECT_EQ(CheckCriterionDefaults({}), QStringList());
    EXPECT_EQ(CheckCriterionDefaults({"False", "True"}), QStringList());
    EXPECT_EQ(CheckCriterionDefaults({"0", "-1"}), QStringList());
    // All three spellings count as not set, the empty one included.
    EXPECT_EQ(CheckCriterionDefaults({"False", "0", ""}), QStringList{"ChooseDefaultValue"});
}

TEST(EvaluationRules, RatingOrderAndRateOfAScore)
{
    // B2 stands before B1 at 70, so only the comparison by name can swap them. The row with an
    // empty percent must end up behind the one at 0.
    std::vector<RateRow> rows = {{"50", "C", "1"},  {"", "none", "2"}, {"90", "A", "3"},
                                 {"70", "B2", "4"}, {"70", "B1", "5"}, {"0", "D", "6"}};
    SortRateRows(rows);
    QStringList order;
    for (const RateRow &r : rows) order << r.name;
    EXPECT_EQ(order, (QStringList{"A", "B1", "B2", "C", "D", "none"}));
    struct Case {
        // Each threshold belongs to its own rate: 90 gives A, 89.9999 falls to 70, where B1 comes
        // first by name. For -1 the row without a number is no fallback.
        const char *score, *rate;
    } cases[] = {{"100", "A"}, {"90", "A"}, {"89.9999", "B1"}, {"70", "B1"}, {"50", "C"}, {"0", "D"}, {"-1", ""}};
    for (const Case &c : cases) {
        Currency score;
        ASSERT_TRUE(Currency::parse(c.score, score));
        EXPECT_EQ(RateOfScore(rows, score), c.rate) << c.score;
    }
    // A scheme without a threshold at 0 leaves low scores without a rate.
    EXPECT_EQ(RateOfScore({{"50", "pass", ""}}, Currency::fromInt(49)), "");
}
