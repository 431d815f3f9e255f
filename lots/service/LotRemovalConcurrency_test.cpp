// Two operators giving back the same booked quantity of a lot at once, each
// in a process of its own, both having read the booked list before either
// saved: one removal passes, the other is refused, and the lot is never
// given back more than was booked.

#include "lots/service/LotRemovalData_test.h"

#include "shell/records/Rights.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <memory>

using namespace LotTesting;

namespace {

class LotRemovalRace : public LotRemovalData {};

TEST_P(LotRemovalRace, OneOfTwoRemovalsOfTheSameQuantityPasses)
{
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    removalData();
    bookFive();
    MivoForms::SetCommandRightCheck({});
    again();
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/lot_removal_worker");
    const QString folder = install->folder();
    auto file = [&folder](const char *name, int w) { return folder + QStringLiteral("/%1%2.txt").arg(name).arg(w); };
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 1; w <= 2; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, {install->settingsPath(), QString::number(w), file("ready", w),
                           folder + QStringLiteral("/go.txt"), file("operator", w)});
        ASSERT_TRUE(p->waitForStarted(10000)) << program.toStdString();
        processes.push_back(std::move(p));
    }
    QElapsedTimer waited;
    waited.start();
    while (!(QFile::exists(file("ready", 1)) && QFile::exists(file("ready", 2)))) {
        ASSERT_LT(waited.elapsed(), 120000);
        QThread::msleep(20);
    }
    QFile go(folder + QStringLiteral("/go.txt"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    QStringList outcomes;
    for (int w = 1; w <= 2; ++w) {
        ASSERT_TRUE(processes[w - 1]->waitForFinished(300000));
        EXPECT_EQ(processes[w - 1]->exitCode(), 0);
        QFile f(file("operator", w));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        outcomes << QString::fromUtf8(f.readAll()).trimmed();
    }
    outcomes.sort();
    EXPECT_EQ(outcomes, QStringList({"ok", "refused WrongQuantityFor"}));
    EXPECT_EQ(rows("SELECT SUM(Quantity)" + current("ProductLotMaterial")), QStringList({"0"}));
    EXPECT_EQ(rows("SELECT RestQuantity" + current("ArticleProduction")), QStringList({"10"}));
    EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLotOperation")), QStringList({"2"}));
}

} // namespace

PELVARINE_BOTH_ENGINES(LotRemovalRace);
