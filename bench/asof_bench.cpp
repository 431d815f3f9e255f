// Reading as of a date against the plain SELECT of the same rows, on the same
// connection in the same run: 100,000 current records of a versioned table
// that also holds three older versions of each. Prints the ratio at the end.

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "testing/TestEnvironment.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace MivoDataBase;

namespace {

constexpr int Records = 100000;
const QString Columns = QStringLiteral("ObjectID, Number, Name, Price");

bool Fill(Db::Connection &conn)
{
    QString error;
    const std::vector<TableDecl> tables = {
        {QStringLiteral("Article"),
         {{QStringLiteral("Number"), ColumnKind::Text, 20}, {QStringLiteral("Name"), ColumnKind::Text, 80},
          {QStringLiteral("Price"), ColumnKind::Currency}},
         true,
         {}}};
    if (!conn.beginTransaction() || !CreateTables(conn, tables, true, &error)) return false;
    // Versions 0..2 are closed, version 3 is current.
    const char *const starts[] = {"2020-01-01 00:00:00", "2021-01-01 00:00:00", "2022-01-01 00:00:00", "2023-01-01 00:00:00"};
    for (int v = 0; v < 4; ++v) {
        const QString end = v < 3 ? QString::fromLatin1(starts[v + 1]) : OpenEndDateText();
        const QString sql = QStringLiteral(
                                "INSERT INTO Article (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, Price) "
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "SELECT i, '%2', '%3', 1, 'A-' || i, 'Article number ' || i || ' version %4', i * 0.25 FROM n")
                                .arg(Records)
                                .arg(QString::fromLatin1(starts[v]), end)
                                .arg(v);
        if (!conn.execute(sql)) return false;
    }
    return conn.commit();
}

void BM_AsOfRead(benchmark::State &state)
{
    const QString sql = QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM Article");
    for (auto _ : state) {
        Db::Recordset rs;
        if (!GetDBObjects(MainIndex, {QStringLiteral("Article")}, sql, MivoCommon::EmptyDate(), ViewAtDate, rs)
            || rs.recordCount() != Records) {
            state.SkipWithError("the as-of read failed");
            return;
        }
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

void BM_PlainSelect(benchmark::State &state)
{
    const QString sql = QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM Article WHERE ObjectEndDate = '")
                        + OpenEndDateText() + u'\'';
    for (auto _ : state) {
        Db::Recordset rs;
        if (!RunQuery(MivoCommon::GetOpenConnection(), sql, rs) || rs.recordCount() != Records) {
            state.SkipWithError("the plain read failed");
            return;
        }
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

// Repetitions: the ratio takes the best repetition of each, which is the
// least disturbed by other work on the machine.
BENCHMARK(BM_PlainSelect)->Unit(benchmark::kMillisecond)->MinTime(0.4)->Repetitions(5);
BENCHMARK(BM_AsOfRead)->Unit(benchmark::kMillisecond)->MinTime(0.4)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Testing::Installation install(Db::Engine::Sqlite);
    BenchSupport::BestTimes reporter;
    if (!BenchSupport::RunOnFilled(install, Fill, reporter)) return 1;
    if (const double ratio = reporter.ratio("BM_AsOfRead", "BM_PlainSelect"); ratio > 0)
        std::printf("as-of read / plain select: %.3f (must stay below 1.5)\n", ratio);
    benchmark::Shutdown();
    return 0;
}
