#include "database/Transactions.h"

#include "common/ErrorLog.h"
#include "database/AsOfClock.h"
#include "database/Connections.h"
#include "database/SqlLiterals.h"
#include "platform/SessionCounts.h"
#include "testing/EngineTest.h"
#include "testing/TableFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <set>
#include <thread>

using namespace MivoDataBase;

namespace {

class Action : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        direct = install->connectMain();
        ASSERT_TRUE(direct->execute("CREATE TABLE Probe (Id INTEGER)"));
    }
    void setStamp(const QString &value)
    {
        ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = ? WHERE Name = 'LastDateChange'", {value}));
    }
    QString stamp()
    {
        Db::Recordset rs;
        direct->query("SELECT Value FROM MivoProperty WHERE Name = 'LastDateChange'", rs);
        return rs.value(0).toString();
    }
    int probeRows()
    {
        Db::Recordset rs;
        direct->query("SELECT COUNT(*) FROM Probe", rs);
        return rs.value(0).toInt();
    }
    bool insertProbe(int id)
    {
        return ExecuteOneSQL(MivoCommon::GetOpenConnection(), QString("INSERT INTO Probe (Id) VALUES (%1)").arg(id));
    }
    std::unique_ptr<Db::Connection> direct;
};

} // namespace

// The keys of locks, put in ascending and out of order, again, and for
// several tables: each is there once, in the order the locks are taken (as
// an ordered set of pairs keeps them), the table's own lock first.
TEST(LockKeys, KeepEachKeyOnceInTheOrderTheLocksAreTaken)
{
    using Key = LockKeys::Key;
    const std::vector<Key> put = {{"item", 5},    {"item", 6},  {"item", 9},  {"item", 7},
                                  {"item", 6},    {"stock", 1}, {"item", 1},  {"alpha", 100},
                                  {"stock", 1},   {"item", 10}, {"item", 8},  {"item", LockSet::TableLock},
                                  {"alpha", 100}, {"stock", 0}, {"zulu", -3}, {"item", 11}};
    LockKeys keys;
    std::set<Key> expected;
    for (const Key &key : put) {
        keys.insert(key);
        expected.insert(key);
        EXPECT_EQ(keys.size(), expected.size());
        EXPECT_EQ(keys.last(), *expected.rbegin());
    }
    std::vector<Key> visited;
    keys.forEach([&](const Key &key) { visited.push_back(key); });
    EXPECT_EQ(visited, std::vector<Key>(expected.begin(), expected.end()));
    for (const Key &key : put) EXPECT_TRUE(keys.contains(key));
    for (const Key &absent : std::vector<Key>{{"item", 2}, {"item", 12}, {"Item", 5}, {"beta", 5}, {"stock", 2}})
        EXPECT_FALSE(keys.contains(absent)) << absent.first.toStdString() << absent.second;
    keys.clear();
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(keys.contains({"item", 5}));
}

TEST_P(Action, CommitWritesAndMovesTheStampToTheServerClock)
{
    ASSERT_TRUE(BeginDBAction(1, 1));
    EXPECT_TRUE(IsDBActionActive());
    EXPECT_FALSE(GetActionDate().isNull());
    EXPECT_EQ(CurrentConnectionIndex(), MainIndex);
    ASSERT_TRUE(insertProbe(1));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_TRUE(CommitDBAction(1, true));
    EXPECT_EQ(probeRows(), 1);
    EXPECT_EQ(CurrentConnectionIndex(), 0);
    EXPECT_FALSE(IsDBActionActive());
    const QDateTime written = Db::dbTextToDateTime(stamp());
    EXPECT_GE(written, before);
    EXPECT_LE(written, QDateTime::currentDateTime().addSecs(1));
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_TRUE(presenter->reports.empty());
}

// On the server an action's own statements (the BEGIN, the stamp read and
// update, the commit, the clock) cost one round trip more than its writes:
// the BEGIN and the stamp read go with its first statement, the stamp
// update with the commit, and the clock is told by the connection's kept
// reading (made again, a trip of its own, where that reading cannot tell
// the second).
TEST_P(Action, AnActionCostsOneRoundTripMoreThanItsStatements)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine has no round trips";
    ConnectionUse held(MainIndex);
    ASSERT_TRUE(held.ok());
    Db::SessionCounts *counts = Db::SessionCountsOf(*held.connection());
    ASSERT_NE(counts, nullptr);
    ASSERT_TRUE(RunDBAction(1, [this] { insertProbe(1); })); // the texts prepared, the clock read
    const quint64 before = counts->roundTrips(), asked = ServerClockQuestions();
    QDateTime date;
    ASSERT_TRUE(RunDBAction(1, [&] {
        date = GetActionDate();
        insertProbe(2);
    }));
    const quint64 clock = ServerClockQuestions() - asked;
    EXPECT_LE(clock, 1u);
    EXPECT_EQ(counts->roundTrips() - before - clock, 2u);
    EXPECT_EQ(probeRows(), 2);
    EXPECT_LE(qAbs(date.secsTo(QDateTime::currentDateTime())), 2);
    const qint64 stampAfterDate = date.secsTo(Db::dbTextToDateTime(stamp()));
    EXPECT_GE(stampAfterDate, 0);
    EXPECT_LE(stampAfterDate, 1);
}

TEST_P(Action, StampNotEarlierThanTheClockRefusesTheAction)
{
    setStamp(QDateTime::currentDateTime().addDays(1).toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_FALSE(BeginDBAction(1, 1));
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(presenter->boxes[0].text.contains("earlier than the last saved change"));
    EXPECT_EQ(presenter->boxes[0].style, 16);
    EXPECT_FALSE(IsDBActionActive());
    EXPECT_EQ(CurrentConnectionIndex(), 0);
}

// An action run by RunDBAction checks the stamp as BeginDBAction does
// (on the server its read goes with the action's first statement): a stamp
// ahead of the clock refuses it with its message alone, a missing one with
// its own message and one report naming it, and nothing the body wrote is
// kept, whatever the body did; the action then ends as one its begin
// refused.
TEST_P(Action, RunActionsAreRefusedByTheStampAsTheBeginRefusesThem)
{
    struct Case {
        const char *what;
        bool ahead;
        std::function<void()> body;
    };
    const Case cases[] = {
        {"ahead, a write", true, [this] { insertProbe(1); }},
        {"ahead, no statement", true, [] {}},
        {"ahead, a write then a failure code", true,
         [this] {
             insertProbe(1);
             if (!IsDBActionFailed()) SetDBActionFailureCode(FailureNotEnoughQuantity);
         }},
        {"missing, a write", false, [this] { insertProbe(1); }},
        {"missing, no statement", false, [] {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        presenter->boxes.clear();
        presenter->reports.clear();
        setStamp(c.ahead ? QDateTime::currentDateTime().addDays(1).toString("yyyy-MM-dd HH:mm:ss") : QString());
        const qsizetype logged = Testing::LogReports().size();
        EXPECT_FALSE(RunDBAction(1, c.body));
        // As a begin that refused it: no failure code to show or act on.
        EXPECT_EQ(DBActionFailureCode(), 0);
        EXPECT_EQ(probeRows(), 0);
        EXPECT_FALSE(IsDBActionActive());
        EXPECT_EQ(CurrentConnectionIndex(), 0);
        EXPECT_EQ(LastDBActionAttempts(), 1);
        ASSERT_EQ(presenter->boxes.size(), 1u);
        EXPECT_EQ(presenter->boxes[0].style, 16);
        const QList<QStringList> reports = Testing::LogReports(logged);
        if (c.ahead) {
            EXPECT_TRUE(presenter->boxes[0].text.contains("earlier than the last saved change"));
            EXPECT_TRUE(reports.isEmpty()) << reports.value(0).join(" | ").toStdString();
        } else {
            EXPECT_TRUE(presenter->boxes[0].text.startsWith("Nothing can be saved: the date of the last saved change"))
                << presenter->boxes[0].text.toStdString();
            ASSERT_EQ(reports.size(), 1) << reports.value(1).join(" | ").toStdString();
            EXPECT_TRUE(reports[0].value(2).contains("LastDateChange")) << reports[0].join(" | ").toStdString();
        }
        EXPECT_TRUE(presenter->reports.empty());
    }
    // A stamp behind the clock again: the next action runs.
    setStamp("2000-01-01");
    presenter->boxes.clear();
    EXPECT_TRUE(RunDBAction(1, [this] { insertProbe(2); }));
    EXPECT_EQ(probeRows(), 1);
    EXPECT_TRUE(presenter->boxes.empty());
}

// A stamp missing (empty, blank, no date, or no row of it valid now) refuses
// every action, begun or run: the user is told that nothing can be saved
// and why, the log says what was found and how it is mended, nothing is
// stored and the stamp is left as it was. Mended, the next action runs.
TEST_P(Action, AMissingStampRefusesEveryActionNamingItsCauseAndItsMend)
{
    const struct {
        const char *what, *value;
        bool noRow;
        const char *found;
    } cases[] = {
        {"empty", "", false, "it holds ''"},
        {"blank", "   ", false, "it holds '   '"},
        {"no date", "not a date", false, "it holds 'not a date'"},
        {"no row valid now", "2000-01-01", true, "no row of it is valid at"},
    };
    for (const auto &c : cases) {
        for (const bool run : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (run ? ", run" : ", begun"));
            setStamp(QString::fromLatin1(c.value));
            ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET ObjectEndDate = ? WHERE Name = 'LastDateChange'",
                                        {c.noRow ? "2001-01-01 00:00:00" : "9999-12-31 23:59:59"}));
            presenter->boxes.clear();
            presenter->reports.clear();
            const qsizetype logged = Testing::LogReports().size();
            if (run)
                EXPECT_FALSE(RunDBAction(1, [this] { insertProbe(1); }));
            else
                EXPECT_FALSE(BeginDBAction(1, 1));
            EXPECT_FALSE(IsDBActionActive());
            EXPECT_EQ(DBActionFailureCode(), 0);
            EXPECT_EQ(probeRows(), 0);
            EXPECT_EQ(stamp(), QString::fromLatin1(c.value));
            ASSERT_EQ(presenter->boxes.size(), 1u);
            EXPECT_EQ(presenter->boxes[0].style, 16);
            EXPECT_EQ(presenter->boxes[0].text.toStdString(),
                      "Nothing can be saved: the date of the last saved change (the setting LastDateChange) is "
                      "missing in the database.\r\nPlease ask your administrator to store the current date and time "
                      "of the database server in it; the details are in today's error log.");
            EXPECT_TRUE(presenter->reports.empty());
            const QList<QStringList> reports = Testing::LogReports(logged);
            ASSERT_EQ(reports.size(), 1) << reports.value(1).join(" | ").toStdString();
            EXPECT_EQ(reports[0].value(0), "BeginDBAction");
            EXPECT_TRUE(reports[0].value(2).contains("LastDateChange")) << reports[0].join(" | ").toStdString();
            EXPECT_TRUE(reports[0].value(2).contains(QString::fromLatin1(c.found)))
                << reports[0].join(" | ").toStdString();
            EXPECT_TRUE(reports[0].value(3).contains("current date and time")) << reports[0].join(" | ").toStdString();
        }
    }
    // Mended as the log says: the next action runs.
    ASSERT_TRUE(
        direct->execute("UPDATE MivoProperty SET ObjectEndDate = '9999-12-31 23:59:59' WHERE Name = 'LastDateChange'"));
    setStamp(QDateTime::currentDateTime().addSecs(-5).toString("yyyy-MM-dd HH:mm:ss"));
    presenter->boxes.clear();
    EXPECT_TRUE(RunDBAction(1, [this] { insertProbe(2); }));
    EXPECT_EQ(probeRows(), 1);
    EXPECT_TRUE(presenter->boxes.empty());
}

TEST_P(Action, FailureCodeRollsEverythingBackWithItsMessage)
{
    struct Case {
        int code;
        const char *boxText;
        bool report;
    };
    const Case cases[] = {
        {FailureNotEnoughQuantity, "not enough quantity", false},
        {FailureCannotDelete, "could not be deleted", false},
        {FailureNotFound, nullptr, true},
        {11, nullptr, true},
        {FailureFieldValue, nullptr, true},
        {FailureSilent, nullptr, false},
    };
    for (const Case &c : cases) {
        presenter->boxes.clear();
        presenter->reports.clear();
        setStamp("2000-01-01");
        ASSERT_TRUE(BeginDBAction(1, 1)) << c.code;
        ASSERT_TRUE(insertProbe(c.code));
        SetDBActionFailureCode(c.code);
        ASSERT_TRUE(insertProbe(c.code + 1)); // a later success does not clear the code
        EXPECT_FALSE(CommitDBAction(1, true)) << c.code;
        EXPECT_EQ(probeRows(), 0) << c.code;
        EXPECT_EQ(stamp(), "2000-01-01") << c.code;
        EXPECT_EQ(presenter->boxes.size(), c.boxText ? 1u : 0u) << c.code;
        if (c.boxText) {
            EXPECT_TRUE(presenter->boxes[0].text.contains(c.boxText)) << c.code;
            EXPECT_EQ(presenter->boxes[0].style, 16);
        }
        ASSERT_EQ(presenter->reports.size(), c.report ? 1u : 0u) << c.code;
        if (c.report) { EXPECT_TRUE(presenter->reports[0].text.contains("could not be saved")) << c.code; }
        EXPECT_EQ(DBActionFailureCode(), c.code); // kept until the next begin
    }
}

TEST_P(Action, RollbackWithoutCodeSaysCannotSaveData)
{
    ASSERT_TRUE(BeginDBAction(1, 1));
    ASSERT_TRUE(insertProbe(1));
    EXPECT_FALSE(RollbackDBAction(1, true));
    EXPECT_EQ(probeRows(), 0);
    ASSERT_EQ(presenter->reports.size(), 1u);
    EXPECT_EQ(CurrentConnectionIndex(), 0);
}

TEST_P(Action, OneActionAtATimeAndInnerTransactionsJoinIt)
{
    ASSERT_TRUE(BeginDBAction(1, 1));
    EXPECT_FALSE(BeginDBAction(1, 1)); // refused: would end the running action early
    EXPECT_TRUE(IsDBActionActive());
    EXPECT_TRUE(BeginTransaction(1));
    ASSERT_TRUE(insertProbe(1));
    EXPECT_TRUE(CommitTransaction()); // does nothing inside the action
    EXPECT_TRUE(IsDBActionActive());
    EXPECT_EQ(CurrentConnectionIndex(), MainIndex);
    EXPECT_FALSE(RollbackDBAction(1, false));
    EXPECT_EQ(probeRows(), 0);
}

TEST_P(Action, ExecuteSqlRunsPositionsFromOneAndStopsAtAFailure)
{
    ASSERT_TRUE(BeginTransaction(1));
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    EXPECT_FALSE(ExecuteSQL(conn, {"INSERT INTO Probe (Id) VALUES (100)", "INSERT INTO Probe (Id) VALUES (1)",
                                   "INSERT INTO Nowhere (Id) VALUES (2)", "INSERT INTO Probe (Id) VALUES (3)"}));
    EXPECT_FALSE(ExecuteOneSQL(conn, ""));
    ASSERT_TRUE(CommitTransaction());
    Db::Recordset rs;
    direct->query("SELECT Id FROM Probe ORDER BY Id", rs);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0).toInt(), 1);
    QFile log(MivoCommon::ErrorLogPath(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_EQ(text.count("ExecuteSQL"), 1);
    EXPECT_FALSE(text.contains("INSERT INTO Nowhere")); // the statement itself is not logged
}

// Saves that follow each other within one second are not refused.
TEST_P(Action, SavesWithinOneSecondFollowEachOther)
{
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(BeginDBAction(1, 1)) << i;
        ASSERT_TRUE(insertProbe(i));
        ASSERT_TRUE(CommitDBAction(1, true)) << i;
    }
    EXPECT_EQ(probeRows(), 3);
    EXPECT_TRUE(presenter->boxes.empty());
}

namespace {
// Another connection holds what an action needs: the database file on the
// embedded engine, a record's lock on the server.
class Holder {
public:
    Holder(Testing::Installation &install, qlonglong key) : m_conn(install.connectMain())
    {
        if (m_conn->engine() == Db::Engine::Postgres) {
            m_conn->beginTransaction();
            m_conn->execute("SELECT pg_advisory_xact_lock(hashtext('probe'), ?::integer)", {key});
        } else {
            m_conn->beginTransaction();
        }
    }
    void release() { m_conn->rollback(); }
    // Releases as soon as `met` says the action met what is held (at the
    // latest after 20 s), however busy the machine is.
    void releaseWhen(std::function<bool()> met)
    {
        m_thread = std::thread([this, met = std::move(met)] {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 20000 && !met()) QThread::msleep(10);
            release();
        });
    }
    // Releases as soon as another session waits for one of the server's
    // record locks (at the latest after 20 s), however busy the machine is.
    void releaseWhenWaitedFor(Testing::Installation &install)
    {
        m_watcher = install.connectMain();
        m_thread = std::thread([this] {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 20000) {
                Db::Recordset rs;
                if (m_watcher->query("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted "
                                     "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())",
                                     rs)
                    && !rs.eof() && rs.rawValue(0, 0).toInt() > 0)
                    break;
                QThread::msleep(20);
            }
            release();
        });
    }
    ~Holder()
    {
        if (m_thread.joinable()) m_thread.join();
        release();
    }

private:
    std::unique_ptr<Db::Connection> m_conn;
    std::unique_ptr<Db::Connection> m_watcher;
    std::thread m_thread;
};

// The body of a save that needs the record locks in the given order; a
// lock it cannot have is recorded and reported as the write routines do.
void LockedInsert(const std::vector<qlonglong> &keys, int id)
{
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    for (qlonglong key : keys)
        if (!ActionLocks()->take(conn, "probe", key)) {
            RecordStatementFailure(conn, FailureRunTime);
            MivoCommon::ReportError("LockedInsert", "1", conn->lastError(), QString(), false);
            return;
        }
    if (!ExecuteOneSQL(conn, QString("INSERT INTO Probe (Id) VALUES (%1)").arg(id)))
        RecordStatementFailure(conn, FailureRunTime);
}

// The same with a first lock, then many at once.
void LockedInsertAll(qlonglong first, const std::vector<qlonglong> &keys, int id)
{
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    if (!ActionLocks()->take(conn, "probe", first) || !ActionLocks()->takeAll(conn, "probe", keys)) {
        RecordStatementFailure(conn, FailureRunTime);
        MivoCommon::ReportError("LockedInsertAll", "1", conn->lastError(), QString(), false);
        return;
    }
    if (!ExecuteOneSQL(conn, QString("INSERT INTO Probe (Id) VALUES (%1)").arg(id)))
        RecordStatementFailure(conn, FailureRunTime);
}

// The reports of today's log: procedure and number line of each.
std::vector<std::pair<QString, QString>> LoggedReports()
{
    std::vector<std::pair<QString, QString>> reports;
    QFile log(MivoCommon::ErrorLogPath(QDate::currentDate()));
    if (!log.open(QIODevice::ReadOnly)) return reports;
    for (const QString &block : QString::fromUtf8(log.readAll()).split(QString(83, u'='))) {
        const QStringList lines = block.trimmed().split(QStringLiteral("\r\n"));
        if (lines.size() >= 3) reports.emplace_back(lines[1], lines[2]);
    }
    return reports;
}

int CountReports(bool information)
{
    int n = 0;
    for (const auto &report : LoggedReports()) n += (report.second == MivoCommon::InformationNumber()) == information;
    return n;
}

struct ShortLockWaits {
    ShortLockWaits()
    {
        Db::setLockWaitLimit(300);
        InitializeMivoDB(); // connections opened from now on wait 300 ms
    }
    ~ShortLockWaits()
    {
        Db::setLockWaitLimit(10000);
        InitializeMivoDB();
    }
};
} // namespace

TEST_P(Action, ALockConflictIsRunAgainAndOnlyThenReportedAsBusy)
{
    ShortLockWaits shortWaits;
    {
        // Held until an attempt met it and the action runs again: a later
        // attempt gets through, the user sees nothing.
        Holder holder(*install, 1);
        holder.releaseWhen([] { return CountReports(true) > 0; });
        EXPECT_TRUE(RunDBAction(1, [] { LockedInsert({1}, 1); }));
        EXPECT_GT(LastDBActionAttempts(), 1);
    }
    EXPECT_EQ(probeRows(), 1);
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_TRUE(presenter->reports.empty());
    // Each conflict that running the action again resolved is logged once,
    // as information, none as an error.
    const int resolved = LastDBActionAttempts() - 1;
    EXPECT_EQ(CountReports(true), resolved);
    EXPECT_EQ(CountReports(false), 0);
    {
        // Held throughout: every attempt fails, and the user reads that the
        // database is busy, not that the data could not be saved.
        Holder holder(*install, 1);
        EXPECT_FALSE(RunDBAction(1, [] { LockedInsert({1}, 2); }));
        EXPECT_GT(LastDBActionAttempts(), 2);
    }
    EXPECT_EQ(probeRows(), 1);
    // Only the failure of the last attempt is an error.
    EXPECT_EQ(CountReports(true), resolved + LastDBActionAttempts() - 1);
    EXPECT_EQ(CountReports(false), 1);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(presenter->boxes[0].text.contains("busy")) << presenter->boxes[0].text.toStdString();
    EXPECT_TRUE(presenter->reports.empty());
    EXPECT_FALSE(IsDBActionActive());
    EXPECT_EQ(CurrentConnectionIndex(), 0);
}

// A lock conflict or a lost connection met after a write of the action had
// already failed still makes the action run again: the earlier failure does
// not stand against it, and the attempt that follows writes alone.
TEST_P(Action, AConflictOrLostConnectionAfterAFailedWriteStillRunsTheActionAgain)
{
    for (const int trouble : {int(FailureBusy), int(FailureConnectionLost)}) {
        SCOPED_TRACE(trouble);
        ASSERT_TRUE(direct->execute("DELETE FROM Probe"));
        presenter->boxes.clear();
        presenter->reports.clear();
        int runs = 0;
        const bool saved = RunDBAction(1, [&] {
            ++runs;
            ASSERT_TRUE(insertProbe(runs));
            if (runs > 1) return;
            // A write that failed, as the write routines record one.
            Db::Connection *conn = MivoCommon::GetOpenConnection();
            EXPECT_FALSE(conn->execute("INSERT INTO NoSuchTable (Id) VALUES (1)"));
            RecordStatementFailure(conn, FailureRunTime);
            ASSERT_TRUE(IsDBActionFailed());
            SetDBActionFailureCode(trouble);
        });
        EXPECT_TRUE(saved);
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(LastDBActionAttempts(), 2);
        EXPECT_EQ(probeRows(), 1);
        EXPECT_TRUE(presenter->boxes.empty()) << presenter->boxes[0].text.toStdString();
    }
}

// A lock wanted out of order is not waited for: the action gives way at
// once and takes its locks in order on the next attempt.
TEST_P(Action, LocksOutOfOrderGiveWayAndComeBackInOrder)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "one writer at a time on the embedded engine";
    Holder holder(*install, 1);
    // Held until the second attempt waits for it: the first one, wanting it
    // out of order, met it and gave way without waiting.
    holder.releaseWhenWaitedFor(*install);
    EXPECT_TRUE(RunDBAction(1, [] { LockedInsert({2, 1}, 1); }));
    EXPECT_EQ(LastDBActionAttempts(), 2);
    EXPECT_EQ(probeRows(), 1);
    EXPECT_TRUE(presenter->boxes.empty());
}

// Many locks taken at once follow the same rule: waited for when they come
// after those held, else given way at once and taken in order next time.
TEST_P(Action, ManyLocksAtOnceWaitInOrderAndGiveWayOutOfOrder)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "one writer at a time on the embedded engine";
    {
        Holder holder(*install, 3);
        holder.releaseWhenWaitedFor(*install);
        EXPECT_TRUE(RunDBAction(1, [] { LockedInsertAll(1, {4, 3, 2}, 1); }));
        EXPECT_EQ(LastDBActionAttempts(), 1);
    }
    {
        Holder holder(*install, 3);
        holder.releaseWhenWaitedFor(*install);
        EXPECT_TRUE(RunDBAction(1, [] { LockedInsertAll(5, {2, 3}, 2); }));
        EXPECT_EQ(LastDBActionAttempts(), 2);
    }
    EXPECT_EQ(probeRows(), 2);
    EXPECT_TRUE(presenter->boxes.empty());
}

PELVARINE_BOTH_ENGINES(Action);
