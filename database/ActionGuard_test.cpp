/*
 * Exercises how a DBActionGuard ends an action: committed clean, committed after a failure, left
 * without a commit, or failed by a caught exception. Probe rows are inserted through the open
 * connection while a guard lives, then counted through a connection the fixture holds itself. The
 * count thus shows what outlasted the action, not what it wrote. Guards sit in inner blocks so
 * that their destructors have run before the count.
 */
#include "database/ActionGuard.h"

#include "database/Connections.h"
#include "database/Transactions.h"
#include "testing/TableFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace MivoDataBase;

namespace {

class Guard : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        direct = install->connectMain();
        // Created before any guard exists, so no action's rollback can take the table away with
        // the rows.
        ASSERT_TRUE(direct->execute("CREATE TABLE Probe (Id INTEGER)"));
    }
    bool insertProbe(int id)
    {
        return ExecuteOneSQL(MivoCommon::GetOpenConnection(), QString("INSERT INTO Probe (Id) VALUES (%1)").arg(id));
    }
    int probeRows()
    {
        Db::Recordset rs;
        // COUNT answers one row even for an empty table, so a full rollback reads as 0.
        direct->query("SELECT COUNT(*) FROM Probe", rs);
        return rs.value(0).toInt();
    }
    std::unique_ptr<Db::Connection> direct;
};

} // namespace

TEST_P(Guard, CommitAnswersTheFailureCodeAndOnlyACleanActionIsKept)
{
    {
        DBActionGuard action(MainIndex, 1);
        ASSERT_TRUE(action.ok());
        ASSERT_TRUE(insertProbe(1));
        EXPECT_TRUE(action.check(0));
        EXPECT_EQ(action.commit(true), FailureNone);
    }
    EXPECT_EQ(probeRows(), 1);
    EXPECT_FALSE(IsDBActionActive());

    // The next action may begin within the same second of the clock.
    ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2000-01-01 00:00:00' WHERE Name = 'LastDateChange'"));
    {
        DBActionGuard action(MainIndex, 1);
        ASSERT_TRUE(insertProbe(2));
        EXPECT_FALSE(action.check(FailureNotFound));
        EXPECT_FALSE(action.check(FailureCondition)); // the first code stays
        EXPECT_EQ(action.commit(false), FailureNotFound);
    }
    // Still 1: row 1 stays from the first action, while row 2 went with the failed one.
    EXPECT_EQ(probeRows(), 1);
    EXPECT_TRUE(presenter->boxes.empty());
}

TEST_P(Guard, LeavingWithoutCommitRollsBack)
{
    {
        DBActionGuard action(MainIndex, 1);
        ASSERT_TRUE(action.ok());
        ASSERT_TRUE(insertProbe(1));
        EXPECT_TRUE(IsDBActionActive());
    }
    EXPECT_FALSE(IsDBActionActive());
    EXPECT_EQ(CurrentConnectionIndex(), 0);
    EXPECT_EQ(probeRows(), 0);
    EXPECT_TRUE(presenter->boxes.empty());

    // The next action starts clean.
    DBActionGuard next(MainIndex, 1);
    ASSERT_TRUE(next.ok());
    ASSERT_TRUE(insertProbe(3));
    EXPECT_EQ(next.commit(true), FailureNone);
    // Were row 1 still there, this would be 2. The guard is still in scope, so commit itself must
    // have made row 3 visible.
    EXPECT_EQ(probeRows(), 1);
}

TEST_P(Guard, ACaughtExceptionIsLoggedAndFailsTheAction)
{
    // Compared as a difference, so entries already in the log do not matter.
    const int before = Testing::LogCount("SaveProbe");
    {
        DBActionGuard action(MainIndex, 1);
        ASSERT_TRUE(insertProbe(1));
        try {
            throw std::runtime_error("probe broke");
        } catch (const std::exception &e) {
            // The exception ends in this handler, so commit is still reached and must answer the
            // failure recorded here.
            action.fail("SaveProbe", e);
        }
        EXPECT_EQ(action.commit(false), FailureRunTime);
    }
    EXPECT_EQ(Testing::LogCount("SaveProbe"), before + 1);
    EXPECT_EQ(probeRows(), 0);
}

PELVARINE_BOTH_ENGINES(Guard);
