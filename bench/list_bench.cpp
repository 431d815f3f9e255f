// Loading the generic list with 100,000 records into its grid (query, rows
// into the model, the view ready to paint) against the as-of read alone of
// the same rows, on the same connection in the same run. Sorting the loaded
// list works on the rows held by the grid. Prints the ratio at the end.

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "platform/FlexGrid.h"
#include "shell/FormRegistry.h"
#include "shell/frmCommon.h"
#include "testing/TestEnvironment.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace MivoDataBase;

namespace {

constexpr int Records = 100000;

bool Fill(Db::Connection &conn)
{
    if (!conn.beginTransaction()) return false;
    const QString sql = QStringLiteral(
                            "INSERT INTO Organization (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name) "
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "SELECT i, '2020-01-01 00:00:00', '%2', 1, 'O-' || i, 'Organisation number ' || i FROM n")
                            .arg(Records)
                            .arg(OpenEndDateText());
    if (!conn.execute(sql)) return false;
    return conn.commit();
}

void BM_AsOfRead(benchmark::State &state)
{
    const QString sql = QStringLiteral("SELECT Number, ObjectID, '', Name FROM Organization ORDER BY Number");
    for (auto _ : state) {
        Db::Recordset rs;
        if (!GetDBObjects(MainIndex, {QStringLiteral("Organization")}, sql, MivoCommon::EmptyDate(), ViewAtDate, rs) ||
            rs.recordCount() != Records) {
            state.SkipWithError("the as-of read failed");
            return;
        }
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

MivoForms::frmCommon *OpenList()
{
    auto *list = new MivoForms::frmCommon;
    list->SetSecondryFormType(6);
    list->SetLoadFlexData(false);
    list->SetStartPosition(true);
    list->resize(800, 600);
    list->show();
    QApplication::processEvents();
    return list;
}

void BM_ListLoad(benchmark::State &state)
{
    std::unique_ptr<MivoForms::frmCommon> list(OpenList());
    auto *grid = list->findChild<Platform::FlexGrid *>(QStringLiteral("flexCommon"));
    for (auto _ : state) {
        if (!list->LoadList() || grid->Rows() != Records + 1) {
            state.SkipWithError("the list did not load");
            return;
        }
        QApplication::processEvents(); // the view takes the new rows and is ready to paint
    }
}

void BM_SortLoadedList(benchmark::State &state)
{
    std::unique_ptr<MivoForms::frmCommon> list(OpenList());
    auto *grid = list->findChild<Platform::FlexGrid *>(QStringLiteral("flexCommon"));
    if (!list->LoadList()) {
        state.SkipWithError("the list did not load");
        return;
    }
    int column = 3;
    for (auto _ : state) {
        grid->SetRow(1);
        grid->SetCol(column);
        grid->SetSort(column == 3 ? 2 : 1);
        column = column == 3 ? 0 : 3;
        QApplication::processEvents();
    }
}

BENCHMARK(BM_AsOfRead)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_ListLoad)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_SortLoadedList)->Unit(benchmark::kMillisecond)->MinTime(0.2);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Testing::Installation install(Db::Engine::Sqlite);
    BenchSupport::BestTimes reporter;
    if (!BenchSupport::RunOnFilled(install, Fill, reporter)) return 1;
    if (const double ratio = reporter.ratio("BM_ListLoad", "BM_AsOfRead"); ratio > 0)
        std::printf("list load of %d records: %.1f ms; as-of read alone: %.1f ms; ratio %.3f (must stay below 2)\n",
                    Records, reporter.times.at("BM_ListLoad"), reporter.times.at("BM_AsOfRead"), ratio);
    benchmark::Shutdown();
    return 0;
}
