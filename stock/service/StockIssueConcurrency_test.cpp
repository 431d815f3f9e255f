// Storekeepers issuing from one stock row at once, each in a process of its
// own (eight on the server, two on the embedded file): the row never goes
// below zero, every issue that was saved is counted once in the row and in
// its issue rows, and the only refusal anybody sees is the missing quantity.

#include "stock/service/StockTestData_test.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {

constexpr int Issues = 25;

class StockIssueRace : public StockTesting::StockData {};

TEST_P(StockIssueRace, ConcurrentIssuersNeverTakeMoreThanTheRest)
{
    masterRows();
    const int writers = GetParam() == Db::Engine::Postgres ? 8 : 2;
    // About a third of what they ask for: the stock runs out on the way.
    const int Stock = 15 * writers;
    const QString stock = QString::number(Stock);
    stockRow(1, 1, 1, "L-1", "B-1", qPrintable(stock), qPrintable(stock));
    ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/stock_issue_worker");
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 1; w <= writers; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, {install->settingsPath(), QString::number(w), QString::number(Issues),
                           install->folder() + QStringLiteral("/issuer%1.txt").arg(w)});
        ASSERT_TRUE(p->waitForStarted(10000)) << program.toStdString();
        processes.push_back(std::move(p));
    }
    for (auto &p : processes) {
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    int saved = 0, taken = 0, refused = 0;
    for (int w = 1; w <= writers; ++w) {
        QFile f(install->folder() + QStringLiteral("/issuer%1.txt").arg(w));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        int lines = 0;
        for (const QByteArray &raw : f.readAll().split('\n')) {
            if (raw.isEmpty()) continue;
            ++lines;
            const QStringList parts = QString::fromUtf8(raw).split(u' ');
            if (parts[0] == QStringLiteral("ok")) {
                ++saved;
                taken += parts[1].toInt();
            } else if (const QString why = parts.mid(2).join(u' ');
                       // Refused for the rest: by the issue's check inside the
                       // action, or under the row's lock by the write.
                       why == QStringLiteral("QuantityRestQuantity")
                       || why == QStringLiteral("NotEnoughSystemQuantity")) {
                ++refused;
            } else {
                ADD_FAILURE() << raw.toStdString();
            }
        }
        EXPECT_EQ(lines, Issues) << "issuer " << w;
    }
    std::cout << "[ issue    ] " << writers << " issuers x " << Issues << ": " << saved << " saved (" << taken
              << " taken), " << refused << " refused for stock" << std::endl;
    EXPECT_GT(saved, 0);
    EXPECT_GT(refused, 0) << "the stock ran out";
    EXPECT_LE(taken, Stock);
    EXPECT_EQ(current("ArticleEndStore", 1, "RestQuantity"), QString::number(Stock - taken));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ArticleEndStore WHERE RestQuantity < 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ArticleEndStore WHERE ObjectID = 1"), saved + 1) << "one version per issue";
    EXPECT_EQ(count("SELECT COUNT(*) FROM ArticleProduction WHERE EndStoreID = 1"), saved);
    EXPECT_EQ(count("SELECT CAST(SUM(TotalQuantity) AS INTEGER) FROM ArticleProduction"), taken);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT ObjectID) FROM ArticleProduction"), saved);
}

PELVARINE_BOTH_ENGINES(StockIssueRace);

} // namespace
