// The writes of nonconforming material on both engines: what a move and a
// decision leave in the rows, the re-read that refuses a quantity already
// gone, the rollback of the whole action, the right asked where the write
// happens, and quantities typed with a decimal comma.

#include "nonconforming/NonconformingFixture_test.h"
#include "nonconforming/NonconformingMoves.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <memory>
#include <vector>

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

// Two workstations, both having listed the blocked row with its rest of 10,
// move the whole rest at the same time: one moves it, the other is refused,
// and the isolator holds exactly 10.
TEST_P(Moves, TwoWorkstationsMovingOneBlockedRowAtOnce)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "one writer at a time on the embedded engine";
    // A third transaction holds the row until both moves wait for it.
    auto holder = install->connectMain();
    ASSERT_TRUE(holder->beginTransaction());
    Db::Recordset held;
    ASSERT_TRUE(holder->query(QStringLiteral("SELECT ObjectID FROM BlockDepot WHERE ObjectID = 1 FOR UPDATE"), held));
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/nonconforming_move_worker");
    const QString go = install->folder() + QStringLiteral("/go");
    auto output = [this](int w) { return install->folder() + QStringLiteral("/workstation%1.txt").arg(w); };
    std::vector<std::unique_ptr<QProcess>> workstations;
    for (int w = 1; w <= 2; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, {install->settingsPath(), QStringLiteral("1"), QStringLiteral("10"), go, output(w)});
        ASSERT_TRUE(p->waitForStarted(10000)) << program.toStdString();
        workstations.push_back(std::move(p));
    }
    QElapsedTimer waited;
    waited.start();
    for (int w = 1; w <= 2; ++w)
        while (!QFile::exists(output(w) + QStringLiteral(".ready"))) {
            ASSERT_LT(waited.elapsed(), 60000) << "workstation " << w << " never got ready";
            QThread::msleep(5);
        }
    {
        QFile flag(go);
        ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    }
    // Both actions are under way once both wait for a lock.
    const QString waiting = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                           "AND wait_event_type = 'Lock'");
    while (rows(waiting) != QStringList{"2"}) {
        ASSERT_LT(waited.elapsed(), 60000) << "the two moves never waited together";
        QThread::msleep(10);
    }
    ASSERT_TRUE(holder->commit());
    QStringList outcomes;
    for (int w = 1; w <= 2; ++w) {
        ASSERT_TRUE(workstations[static_cast<size_t>(w - 1)]->waitForFinished(120000));
        EXPECT_EQ(workstations[static_cast<size_t>(w - 1)]->exitCode(), 0);
        QFile out(output(w));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        outcomes << QString::fromUtf8(out.readAll()).trimmed();
    }
    EXPECT_EQ(outcomes.filter(QRegularExpression(QStringLiteral("^ok "))).size(), 1)
        << outcomes.join(u'\n').toStdString();
    const QString refused = outcomes.filter(QRegularExpression(QStringLiteral("^failed "))).value(0);
    EXPECT_TRUE(refused.contains(QStringLiteral("not enough quantity"))) << refused.toStdString();
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "0");
    EXPECT_EQ(isolator(), QStringList{"1|10|10|10|0|||"});
    EXPECT_EQ(fixedRows(QStringLiteral("SELECT SUM(Quantity) FROM Isolator")), QStringList{"10"});
}

PELVARINE_BOTH_ENGINES(Moves);

} // namespace
