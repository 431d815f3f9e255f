#pragma once
// Another workstation closing a lot or a lot barcode on a connection of its
// own, for the race tests of the saves that check a lot's status: it locks
// the record as every closing does, writes its closed version at once,
// holds the lock about a second and commits, while the test saves through
// the database layer. Only the server lets two writers overlap so.

#include "core/TextArray.h"
#include "database/VersionedWrites.h"
#include "testing/TestEnvironment.h"

#include <QThread>
#include <atomic>
#include <thread>

namespace StockTesting {

class ClosingElsewhere {
public:
    // table: "ProductLot" or "ProductLotBarcode". Returns once the closed
    // version is written (not yet committed).
    ClosingElsewhere(const Testing::Installation &install, const QString &table, qlonglong key)
    {
        m_thread = std::thread([&install, table, key, this] {
            std::unique_ptr<Db::Connection> conn = install.connectMain();
            MivoDataBase::RecordVersion version;
            MivoDataBase::VersionRule rule;
            rule.useClock = true;
            MivoCommon::TextArray fields(3, 1);
            fields(1, 1) = table == QStringLiteral("ProductLot") ? QStringLiteral("LotStatus")
                                                                 : QStringLiteral("LotBarcodeStatus");
            fields(2, 1) = QStringLiteral("4");
            bool ok = conn && conn->beginTransaction()
                      && MivoDataBase::LocateVersionOn(conn.get(), table, key, true, rule, version) == 0
                      && MivoDataBase::WriteVersionOn(conn.get(), fields, table, version) == 0;
            m_written = true;
            if (ok) {
                QThread::msleep(1000);
                ok = conn->commit();
            }
            if (!ok && conn) conn->rollback();
            m_failed = !ok;
        });
        while (!m_written) std::this_thread::yield();
    }
    ClosingElsewhere(const ClosingElsewhere &) = delete;
    ClosingElsewhere &operator=(const ClosingElsewhere &) = delete;
    ~ClosingElsewhere()
    {
        if (m_thread.joinable()) m_thread.join();
    }
    // Waits for the other workstation's end: true when its closing committed.
    bool committed()
    {
        if (m_thread.joinable()) m_thread.join();
        return !m_failed;
    }

private:
    std::atomic<bool> m_written{false}, m_failed{false};
    std::thread m_thread;
};

} // namespace StockTesting
