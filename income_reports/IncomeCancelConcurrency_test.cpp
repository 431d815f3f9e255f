// Cancelling an inspection while another workstation moves part of its
// blocked stock into the isolator: the cancellation reads the blocked rows
// and their isolator rows only once it holds their locks, so it takes back
// what the move left in the blocked row and what the move put into the
// isolator, and no isolator row is left holding stock of a cancelled
// inspection. Two workstations cancelling one inspection: it is taken back
// once.

#include "income_reports/IncomeReportsFixture_test.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <memory>

namespace {

using namespace IncomeReportsTesting;

class IncomeCancelRace : public IncomeReportsTest {
protected:
    // Starts a workstation with its arguments and waits until it is set up;
    // it acts once its go file exists.
    std::unique_ptr<QProcess> start(QStringList args, const QString &name)
    {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/income_cancel_worker");
        args.prepend(install->settingsPath());
        args << go(name) << output(name);
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, args);
        EXPECT_TRUE(p->waitForStarted(10000)) << program.toStdString();
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(output(name) + QStringLiteral(".ready")) && waited.elapsed() < 60000) QThread::msleep(5);
        EXPECT_TRUE(QFile::exists(output(name) + QStringLiteral(".ready"))) << name.toStdString() << " never got ready";
        QFile flag(go(name));
        EXPECT_TRUE(flag.open(QIODevice::WriteOnly));
        return p;
    }
    // Waits until that many actions of the installation wait for a lock.
    bool waitingForLocks(int count)
    {
        const QString waiting =
            QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                           "AND wait_event_type = 'Lock'");
        QElapsedTimer waited;
        waited.start();
        while (rows(waiting) != QStringList{QString::number(count)}) {
            if (waited.elapsed() > 60000) return false;
            QThread::msleep(10);
        }
        return true;
    }
    QString outcome(QProcess &p, const QString &name)
    {
        EXPECT_TRUE(p.waitForFinished(120000)) << name.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << name.toStdString();
        QFile out(output(name));
        if (!out.open(QIODevice::ReadOnly)) return QStringLiteral("<no output>");
        return QString::fromUtf8(out.readAll()).trimmed();
    }
    QString go(const QString &name) const { return install->folder() + u'/' + name + QStringLiteral(".go"); }
    QString output(const QString &name) const { return install->folder() + u'/' + name + QStringLiteral(".txt"); }
};

// The move waits for the blocked row first, the cancellation after it: the
// move goes through first, and the cancellation must then see its result.
TEST_P(IncomeCancelRace, CancellationTakesBackWhatAMoveMeanwhilePutIntoTheIsolator)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "one writer at a time on the embedded engine";
    income({.id = 1});
    storeRow(5, 1, "12", "12");
    blockRow(3, 1, "8", "8");
    // A third transaction holds the blocked row until both wait for it.
    auto holder = install->connectMain();
    ASSERT_TRUE(holder->beginTransaction());
    ASSERT_TRUE(holder->execute(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('blockdepot'), 3)")));
    auto move = start({QStringLiteral("move"), QStringLiteral("3"), QStringLiteral("5")}, QStringLiteral("move"));
    ASSERT_TRUE(waitingForLocks(1)) << "the move never waited for the blocked row";
    auto cancel = start({QStringLiteral("cancel"), QStringLiteral("1"), QStringLiteral("221"), QStringLiteral("20")},
                        QStringLiteral("cancel"));
    ASSERT_TRUE(waitingForLocks(2)) << "the cancellation never waited for the blocked row";
    ASSERT_TRUE(holder->commit());
    const QString moved = outcome(*move, QStringLiteral("move"));
    const QString cancelled = outcome(*cancel, QStringLiteral("cancel"));
    EXPECT_TRUE(moved.startsWith(QStringLiteral("ok "))) << moved.toStdString();
    EXPECT_TRUE(cancelled.startsWith(QStringLiteral("ok "))) << cancelled.toStdString();
    EXPECT_EQ(current("Isolator", "BlockDepotID, Quantity, RestQuantity"), QStringList{"1|3|-5|0"})
        << "the moved quantity is taken back with the inspection";
    EXPECT_EQ(current("BlockDepot", "Quantity, RestQuantity"), QStringList{"3|-3|0"});
    EXPECT_EQ(current("ArticleStore", "RestQuantity"), QStringList{"5|0"});
    EXPECT_EQ(current("ArticleIncome", "IncomeStatus"), QStringList{"1|3"});
    EXPECT_EQ(current("Depot", "RestQuantity, TestQuantity"), QStringList{"221|20|20"});
}

// Two workstations cancel the same inspection at once. Each takes the depot
// row's lock before it reads the inspections in force on it: the second
// finds the inspection cancelled and takes nothing back a second time. (Read
// before the lock, both would find it in force, and the second would give
// the depot row its quantity back once more.)
TEST_P(IncomeCancelRace, TwoCancellationsOfOneDepotRowTakeItBackOnce)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "one writer at a time on the embedded engine";
    income({.id = 1});
    // A third transaction holds the depot row until both wait for it.
    auto holder = install->connectMain();
    ASSERT_TRUE(holder->beginTransaction());
    ASSERT_TRUE(holder->execute(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('depot'), 221)")));
    const QStringList args{QStringLiteral("cancel"), QStringLiteral("1"), QStringLiteral("221"), QStringLiteral("20")};
    auto first = start(args, QStringLiteral("first"));
    ASSERT_TRUE(waitingForLocks(1)) << "the first cancellation never waited for the depot row";
    auto second = start(args, QStringLiteral("second"));
    ASSERT_TRUE(waitingForLocks(2)) << "the second cancellation never waited for the depot row";
    ASSERT_TRUE(holder->commit());
    QStringList outcomes{outcome(*first, QStringLiteral("first")), outcome(*second, QStringLiteral("second"))};
    outcomes.sort();
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_TRUE(outcomes[0].startsWith(QStringLiteral("failed "))) << outcomes.join(u'|').toStdString();
    EXPECT_TRUE(outcomes[1].startsWith(QStringLiteral("ok "))) << outcomes.join(u'|').toStdString();
    EXPECT_EQ(current("ArticleIncome", "IncomeStatus"), QStringList{"1|3"});
    EXPECT_EQ(current("Depot", "RestQuantity, TestQuantity"), QStringList{"221|20|20"})
        << "the inspected quantity is given back once";
}

PELVARINE_BOTH_ENGINES(IncomeCancelRace);

} // namespace
