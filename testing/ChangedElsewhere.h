#pragma once
// Another workstation changing one field of a record on a connection of its
// own, for the race tests of the saves that check what they change: it
// locks the record as every write does, writes its new version at once,
// and holds the lock until another session of the database waits for a
// lock (the test's save, through the database layer), then commits. So the
// save surely meets the change under way, however busy the machine is.
// Only the server lets two writers overlap so.

#include "core/TextArray.h"
#include "database/VersionedWrites.h"
#include "testing/TestEnvironment.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace Testing {

// On the server: waits until at least `count` sessions of the installation's
// database wait for a lock, asking on a connection of its own. False when
// they did not within a minute (nothing came to wait).
inline bool WaitForLockWaiters(const Installation &install, int count = 1)
{
    const std::unique_ptr<Db::Connection> watcher = install.connectMain();
    QElapsedTimer waited;
    waited.start();
    while (watcher && waited.elapsed() < 60000) {
        Db::Recordset rs;
        if (watcher->query(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                          "AND wait_event_type = 'Lock'"),
                           rs)
            && !rs.eof() && rs.rawValue(0, 0).toInt() >= count)
            return true;
        QThread::msleep(10);
    }
    return false;
}

class ChangedElsewhere {
public:
    // Returns once the new version is written (not yet committed).
    ChangedElsewhere(const Installation &install, const QString &table, qlonglong key, const QString &field,
                     const QString &value)
        : ChangedElsewhere(install, table, key, {{field, value}})
    {
    }
    ChangedElsewhere(const Installation &install, const QString &table, qlonglong key,
                     const std::vector<std::pair<QString, QString>> &changes)
    {
        m_thread = std::thread([&install, table, key, changes, this] {
            std::unique_ptr<Db::Connection> conn = install.connectMain();
            MivoDataBase::RecordVersion version;
            MivoDataBase::VersionRule rule;
            rule.useClock = true;
            MivoCommon::TextArray fields(3, static_cast<int>(changes.size()));
            for (int i = 0; i < static_cast<int>(changes.size()); ++i) {
                fields(1, i + 1) = changes[static_cast<size_t>(i)].first;
                fields(2, i + 1) = changes[static_cast<size_t>(i)].second;
            }
            bool ok = conn && conn->beginTransaction()
                      && MivoDataBase::LocateVersionOn(conn.get(), table, key, true, rule, version) == 0
                      && MivoDataBase::WriteVersionOn(conn.get(), fields, table, version) == 0;
            m_written = true;
            if (ok) {
                m_waitedFor = WaitForLockWaiters(install);
                ok = conn->commit();
            }
            if (!ok && conn) conn->rollback();
            m_failed = !ok;
        });
        while (!m_written) std::this_thread::yield();
    }
    ChangedElsewhere(const ChangedElsewhere &) = delete;
    ChangedElsewhere &operator=(const ChangedElsewhere &) = delete;
    ~ChangedElsewhere()
    {
        if (m_thread.joinable()) m_thread.join();
    }
    // Waits for the other workstation's end: true when its change committed
    // after the save had waited for it.
    bool committed()
    {
        if (m_thread.joinable()) m_thread.join();
        return !m_failed && m_waitedFor;
    }

private:
    std::atomic<bool> m_written{false}, m_failed{false}, m_waitedFor{false};
    std::thread m_thread;
};

} // namespace Testing
