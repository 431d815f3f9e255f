// Operators booking one operation on the same lots at once, each in a
// process of its own (four on the server, two on the embedded file): every
// lot passes the operation once, every passage has a running number of its
// own, and the others are told the lot may not pass it again.

#include "lots/service/LotData_test.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <memory>

using namespace LotTesting;

namespace {

constexpr int Lots = 12;

class LotBookingRace : public LotData {};

TEST_P(LotBookingRace, EachLotPassesOnceWithItsOwnRunningNumber)
{
    operation(1, 1, true);
    operation(2, 1, true);
    planRow(11, 1, 1, 1, false);
    planRow(12, 1, 2, 2, true);
    product(40, 1);
    for (int i = 1; i <= Lots; ++i) lot(i, QStringLiteral("L-%1").arg(i), 40, 8, "3");
    again();
    const int workers = GetParam() == Db::Engine::Postgres ? 4 : 2;
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/lot_booking_worker");
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 1; w <= workers; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, {install->settingsPath(), QString::number(w), QString::number(Lots),
                           install->folder() + QStringLiteral("/operator%1.txt").arg(w)});
        ASSERT_TRUE(p->waitForStarted(10000)) << program.toStdString();
        processes.push_back(std::move(p));
    }
    for (auto &p : processes) {
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    int booked = 0;
    for (int w = 1; w <= workers; ++w) {
        QFile f(install->folder() + QStringLiteral("/operator%1.txt").arg(w));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QByteArray &raw : f.readAll().split('\n')) {
            if (raw.isEmpty()) continue;
            const QStringList parts = QString::fromUtf8(raw).split(u' ');
            if (parts[0] == QStringLiteral("ok"))
                ++booked;
            else
                EXPECT_EQ(raw.toStdString(),
                          "refused " + parts.value(1).toStdString() + " NotSuitableOperationForLotNumber");
        }
    }
    EXPECT_EQ(booked, Lots);
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT ProductLotID), COUNT(DISTINCT OrderRow), MIN(OrderRow), MAX(OrderRow)"
                   + current("ProductLotOperation")),
              QStringList({QStringLiteral("%1|%1|1|%1").arg(Lots)}));
}

} // namespace

PELVARINE_BOTH_ENGINES(LotBookingRace);
