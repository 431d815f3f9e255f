// Grid loading speed: 100,000 rows of 10 columns into the grid, row by row
// with drawing off (as the list loaders add them) and all at once, against
// merely building the same texts; and sorting such a grid by one column.

#include "platform/FlexGrid.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int RowCount = 100000;
constexpr int ColumnCount = 10;

QStringList RowCells(int r)
{
    QStringList cells;
    cells.reserve(ColumnCount);
    cells << QString::number(r) << QString::number(100000 + (r * 7919) % RowCount);
    for (int c = 2; c < ColumnCount; ++c) cells << QStringLiteral("text %1-%2").arg(r).arg(c);
    return cells;
}

// Baseline: the texts alone, as a query would hand them over.
void BM_BuildTextsOnly(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<QStringList> rows;
        rows.reserve(RowCount);
        for (int r = 0; r < RowCount; ++r) rows.push_back(RowCells(r));
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_AddItemWithRedrawOff(benchmark::State &state)
{
    for (auto _ : state) {
        Platform::FlexGrid grid;
        grid.SetCols(ColumnCount);
        grid.SetRedraw(false);
        for (int r = 0; r < RowCount; ++r) grid.AddItem(RowCells(r).join(u'\t'));
        grid.SetRedraw(true);
        benchmark::DoNotOptimize(grid.Rows());
    }
}

void BM_SetRowsData(benchmark::State &state)
{
    for (auto _ : state) {
        Platform::FlexGrid grid;
        grid.SetCols(ColumnCount);
        std::vector<QStringList> rows;
        rows.reserve(RowCount);
        for (int r = 0; r < RowCount; ++r) rows.push_back(RowCells(r));
        grid.setRowsData(std::move(rows));
        benchmark::DoNotOptimize(grid.Rows());
    }
}

void BM_SortByColumn(benchmark::State &state)
{
    Platform::FlexGrid grid;
    grid.SetCols(ColumnCount);
    std::vector<QStringList> rows;
    for (int r = 0; r < RowCount; ++r) rows.push_back(RowCells(r));
    grid.setRowsData(std::move(rows));
    int setting = 1;
    for (auto _ : state) {
        grid.SetRow(1);
        grid.SetCol(1);
        grid.SetSort(setting);
        setting = setting == 1 ? 2 : 1;
    }
}

} // namespace

BENCHMARK(BM_BuildTextsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddItemWithRedrawOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetRowsData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByColumn)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
