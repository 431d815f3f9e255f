// Saves per second of one writer against eight writing at once on
// PostgreSQL (PELVARINE_TEST_PG names the server). Each writer is a process
// of its own, as a workstation is; a save is one database action that adds a
// record to a table all writers add to, changes the writer's own record and
// takes one unit from the writer's own stock row. Prints both rates and
// their ratio: the total must grow with the writers.
//
// The writers are this program again: concurrency_bench --writer <settings>
// <writer> <saves>.

#include "bench/BenchSupport.h"
#include "core/Currency.h"
#include "core/TextArray.h"
#include "database/CurrentUser.h"
#include "database/Schema.h"
#include "database/StockQuantity.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

using namespace MivoDataBase;

namespace {

constexpr int MaxWriters = 8;
constexpr int SavesPerWriter = 150;

MivoCommon::TextArray Fields(const QString &name, int count)
{
    MivoCommon::TextArray a(3, 2);
    a(1, 1) = QStringLiteral("Name");
    a(2, 1) = name;
    a(1, 2) = QStringLiteral("Count");
    a(2, 2) = QString::number(count);
    return a;
}

// One writer: its saves, one after the other. 0 when every save worked.
int Writer(const QString &settings, int writer, int saves)
{
    MivoCommon::SetTempFolder(QFileInfo(settings).absolutePath() + QStringLiteral("/temp"));
    MivoCommon::SetCommandLine(settings);
    if (!InitializeMivoDB()) return 4;
    SetCurrentUser(QString::number(100 + writer), QStringLiteral("writer"));
    const QString own = QString::number(writer);
    int failed = 0;
    for (int i = 1; i <= saves; ++i) {
        const bool ok = RunDBAction(
            MainIndex,
            [&] {
                QString key;
                MivoCommon::TextArray item = Fields(QStringLiteral("w%1-%2").arg(writer).arg(i), i);
                InsertDBObject(item, QStringLiteral("BenchItem"), MivoCommon::EmptyDate(), key,
                               QStringLiteral("ObjectID"), QStringLiteral("0"));
                UpdateDBObject(Fields(QStringLiteral("save %1").arg(i), i), QStringLiteral("BenchOwn"), own,
                               MivoCommon::EmptyDate(), false);
                MivoCommon::TextArray stock(3, 0);
                ChangeDBStockQuantityArray(MainIndex, stock, QStringLiteral("BenchStock"), own, MivoCommon::EmptyDate(),
                                           Currency::fromInt(-1), QStringLiteral("ChangeDate"), false, true, false);
            },
            false);
        if (!ok) ++failed;
    }
    return failed == 0 ? 0 : 5;
}

std::unique_ptr<Testing::Installation> g_install;
// The best wall time in seconds of each number of writers.
std::map<int, double> g_best;

bool Prepare()
{
    g_install = std::make_unique<Testing::Installation>(Db::Engine::Postgres);
    if (!BenchSupport::InstallationReady(*g_install)) return false;
    auto conn = g_install->connectMain();
    QString error;
    const std::vector<TableDecl> tables = {
        {"BenchItem", {{"Name", ColumnKind::Text, 50}, {"Count", ColumnKind::Integer}}, true, {}},
        {"BenchOwn", {{"Name", ColumnKind::Text, 50}, {"Count", ColumnKind::Integer}}, true, {}},
        {"BenchStock",
         {{"TotalQuantity", ColumnKind::Currency},
          {"RestQuantity", ColumnKind::Currency},
          {"Quantity", ColumnKind::Currency},
          {"ChangeDate", ColumnKind::DateTime}},
         true,
         {}},
    };
    if (!CreateTables(*conn, tables, true, &error)) {
        std::fprintf(stderr, "tables: %s\n", qPrintable(error));
        return false;
    }
    for (int w = 1; w <= MaxWriters; ++w) {
        if (!conn->execute(
                QStringLiteral("INSERT INTO BenchOwn (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Name, Count)"
                               " VALUES (?, '2020-01-01 00:00:00', '9999-12-31 23:59:59', 1, 'own', 0)"),
                {w})
            || !conn->execute(
                QStringLiteral("INSERT INTO BenchStock (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, TotalQuantity,"
                               " RestQuantity, Quantity) VALUES (?, '2020-01-01 00:00:00', '9999-12-31 23:59:59', 1,"
                               " 1000000, 1000000, 1000000)"),
                {w})) {
            std::fprintf(stderr, "rows: %s\n", qPrintable(conn->lastError()));
            return false;
        }
    }
    return conn->execute(QStringLiteral("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));
}

// The writers at once, each with its saves; the time of the whole.
void BM_Writers(benchmark::State &state)
{
    const int writers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<std::unique_ptr<QProcess>> processes;
        QElapsedTimer timer;
        timer.start();
        for (int w = 1; w <= writers; ++w) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedChannels);
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--writer"), g_install->settingsPath(),
                                                               QString::number(w), QString::number(SavesPerWriter)});
            processes.push_back(std::move(p));
        }
        bool ok = true;
        for (auto &p : processes)
            ok = p->waitForFinished(600000) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0 && ok;
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        if (!g_best.count(writers) || seconds < g_best[writers]) g_best[writers] = seconds;
        if (!ok) state.SkipWithError("a writer failed");
    }
    state.counters["saves_per_second"] = benchmark::Counter(static_cast<double>(writers) * SavesPerWriter,
                                                            benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Writers)->Arg(1)->Arg(8)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    QCoreApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--writer")
        return Writer(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    if (Testing::PostgresConninfo().isEmpty()) {
        std::fprintf(stderr, "PELVARINE_TEST_PG names no server: nothing to measure\n");
        return 1;
    }
    if (!Prepare()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_best.count(1) && g_best.count(MaxWriters)) {
        // From the best wall time of each: saves per second.
        const double rateOne = SavesPerWriter / g_best[1];
        const double rateEight = MaxWriters * SavesPerWriter / g_best[MaxWriters];
        std::printf("saves per second: 1 writer %.1f, 8 writers %.1f in all, ratio %.2f\n", rateOne, rateEight,
                    rateEight / rateOne);
    }
    g_install.reset();
    benchmark::Shutdown();
    return 0;
}
