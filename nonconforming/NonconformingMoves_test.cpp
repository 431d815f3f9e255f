// The writes of nonconforming material on both engines: what a move and a
// decision leave in the rows, the re-read that refuses a quantity already
// gone, the rollback of the whole action, the right asked where the write
// happens, and quantities typed with a decimal comma.

#include "nonconforming/NonconformingFixture_test.h"
#include "nonconforming/NonconformingMoves.h"

#include <QLocale>

namespace {

using namespace MivoNonconforming;
using NonconformingTesting::NonconformingTest;

// The checks both row editors make on OK.
struct QuantityCase {
    const char *name, *quantity, *rest;
    QStringList keys;
};

TEST(QuantityChecks, RefuseWhatCannotMove)
{
    const QString digit = QStringLiteral("EnterDigitQuantity"), zero = QStringLiteral("QuantityGreaterThanZero"),
                  above = QStringLiteral("QuantityRestQuantity");
    const QuantityCase cases[] = {
        {"letters stop the checks", "abc", "xyz", {digit}},
        {"below zero", "-1", "5", {zero}},
        {"below zero and below a negative rest", "-1", "-3", {zero, above}},
        {"below zero, rest no number", "-1", "x", {zero, digit}},
        {"above the rest", "7", "5", {above}},
        {"the whole rest", "5", "5", {}},
        {"zero", "0", "5", {}},
        {"a fraction of the rest", "2.5", "5", {}},
        {"rest no number", "1", "", {digit}},
    };
    for (const QuantityCase &c : cases)
        EXPECT_EQ(QuantityChecks(QString::fromLatin1(c.quantity), QString::fromLatin1(c.rest)), c.keys) << c.name;
}

class Moves : public NonconformingTest {};

TEST_P(Moves, RestTenMoveFourReadsBack)
{
    ASSERT_TRUE(MoveToIsolator({{"1", "4", "see the lab", "Cracks"}, {"2", "0", "", ""}}));
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "6");
    EXPECT_EQ(current("BlockDepot", 1, "Quantity"), "-4");
    EXPECT_EQ(current("BlockDepot", 1, "TotalQuantity"), "10");
    EXPECT_EQ(current("BlockDepot", 2, "RestQuantity"), "5") << "a row of quantity 0 is not written";
    EXPECT_EQ(isolator(), QStringList{"1|4|4|4|0|see the lab|Cracks|"});
    // Both rows of the movement carry the action's date.
    EXPECT_EQ(rows("SELECT StoreDate FROM Isolator"), rows("SELECT ObjectDate FROM Isolator"));
    EXPECT_EQ(current("BlockDepot", 1, "StoreDate"), rows("SELECT StoreDate FROM Isolator").value(0));
}

TEST_P(Moves, DecideFourOfTenReadsBack)
{
    isolatorRow(1, 1, "10", "10");
    ASSERT_TRUE(SaveDecisions({{"1", "4", "1", "scrapped, see the report"}}));
    EXPECT_EQ(isolator(), QStringList{"1|-4|6|10|1|kept apart|Cracks|scrapped, see the report"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Isolator WHERE ObjectID = 1"), QStringList{"2"}) << "the earlier state kept";
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "10") << "a decision moves no stock";
}

TEST_P(Moves, AQuantityAlreadyMovedIsRefused)
{
    // Two lists loaded with the same rest of 10: the second OK finds it gone.
    ASSERT_TRUE(MoveToIsolator({{"1", "10", "", ""}}));
    EXPECT_FALSE(MoveToIsolator({{"1", "10", "", ""}}));
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "0");
    EXPECT_EQ(isolator(), QStringList{"1|10|10|10|0|||"});
    EXPECT_TRUE(boxTexts().contains("There is not enough quantity left for this withdrawal."))
        << boxTexts().join('/').toStdString();

    isolatorRow(7, 2, "3", "3");
    ASSERT_TRUE(SaveDecisions({{"7", "3", "2", ""}}));
    EXPECT_FALSE(SaveDecisions({{"7", "3", "2", ""}}));
    EXPECT_EQ(current("Isolator", 7, "RestQuantity"), "0");
}

TEST_P(Moves, AFailureInTheMiddleRollsEverythingBack)
{
    // The second row no longer exists: the first row's writes go as well.
    EXPECT_FALSE(MoveToIsolator({{"1", "4", "", ""}, {"99", "1", "", ""}, {"2", "1", "", ""}}));
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "10");
    EXPECT_EQ(current("BlockDepot", 2, "RestQuantity"), "5");
    EXPECT_TRUE(isolator().isEmpty());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM BlockDepot"), QStringList{"3"});

    isolatorRow(1, 1, "10", "10");
    EXPECT_FALSE(SaveDecisions({{"1", "4", "1", "x"}, {"1", "7", "1", "y"}}));
    EXPECT_EQ(current("Isolator", 1, "RestQuantity"), "10");
}

TEST_P(Moves, TheRightIsAskedWhereTheWriteHappens)
{
    denied = {"BlockedMaterials", "Isolator"};
    isolatorRow(1, 1, "10", "10");
    EXPECT_FALSE(MoveToIsolator({{"1", "4", "", ""}}));
    EXPECT_FALSE(SaveDecisions({{"1", "4", "1", ""}}));
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "10");
    EXPECT_EQ(current("Isolator", 1, "RestQuantity"), "10");
    EXPECT_EQ(presenter->boxes.size(), 2u);
}

TEST_P(Moves, ADecimalCommaIsStoredAsTheSameValueInBothRows)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const bool moved = MoveToIsolator({{"1", "2,5", "", ""}});
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(moved);
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "7.5");
    EXPECT_EQ(current("BlockDepot", 1, "Quantity"), "-2.5");
    EXPECT_EQ(isolator(), QStringList{"1|2.5|2.5|2.5|0|||"});
}

TEST_P(Moves, RemarksReachTheRowsAsTyped)
{
    const QString remark = QStringLiteral("it's 'quoted'; DROP TABLE Isolator; --") + QString(3000, u'x');
    ASSERT_TRUE(MoveToIsolator({{"1", "1", remark, "Cracks"}}));
    EXPECT_EQ(rows("SELECT Remark FROM Isolator"), QStringList{remark});
}

PELVARINE_BOTH_ENGINES(Moves);

} // namespace
