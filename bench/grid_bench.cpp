// Grid speed on 100,000 rows of 10 columns, baseline and grid work run in
// turns:
//  - loading the rows at once, against building their texts alone;
//  - loading them row by row with drawing off (as older loaders add them),
//    against the same;
//  - sorting the loaded grid by one column (a whole-row sort, the view kept
//    up to date), against a plain program sorting the same rows the same
//    way (without case, stable, up then down; its keys folded to one case
//    once, the rows moved into their order).

#include "bench/BenchCompare.h"
#include "bench/PlainSort.h"
#include "ui/FlexGrid.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int RowCount = 100000;
constexpr int ColumnCount = 10;

QStringList RowCells(int r)
{
    QStringList cells;
    cells.reserve(ColumnCount);
    cells << QString::number(r) << QStringLiteral("N-%1").arg((r * 7919) % RowCount);
    for (int c = 2; c < ColumnCount; ++c) cells << QStringLiteral("text %1-%2").arg(r).arg(c);
    return cells;
}

std::vector<QStringList> Texts()
{
    std::vector<QStringList> rows;
    rows.reserve(RowCount);
    for (int r = 0; r < RowCount; ++r) rows.push_back(RowCells(r));
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using namespace BenchSupport;
    bool ok = true;

    std::vector<QStringList> kept;
    ok = PrintComparison("grid", "loading 100,000 rows at once / building their texts",
                         Interleave(
                             [&] {
                                 kept = Texts();
                                 return kept.size() == RowCount;
                             },
                             [&] {
                                 Platform::FlexGrid grid;
                                 grid.SetCols(ColumnCount);
                                 grid.setRowsData(Texts());
                                 return grid.Rows() == RowCount + 1;
                             },
                             5, 0.5),
                         1.3)
         && ok;

    PrintComparison("grid", "adding 100,000 rows one by one with drawing off / building their texts",
                    Interleave(
                        [&] {
                            kept = Texts();
                            return kept.size() == RowCount;
                        },
                        [&] {
                            Platform::FlexGrid grid;
                            grid.SetCols(ColumnCount);
                            grid.SetRedraw(false);
                            for (int r = 0; r < RowCount; ++r) grid.AddItem(RowCells(r).join(u'\t'));
                            grid.SetRedraw(true);
                            return grid.Rows() == RowCount + 1;
                        },
                        5, 0.5),
                    0);
    kept.clear();

    // The grid shown, as a list shows it.
    Platform::FlexGrid grid;
    grid.SetCols(ColumnCount);
    grid.setRowsData(Texts());
    grid.resize(800, 600);
    grid.show();
    QApplication::processEvents();
    // The same rows held by a plain program as they were built (a list of
    // texts each).
    BenchSupport::PlainRows<QStringList> plain(grid, 1);
    bool gridUp = true;
    ok = PrintComparison("grid", "sorting 100,000 rows by one column / the same rows sorted by a plain program",
                         Interleave([&] { return plain.sortInTurn(); },
                                    [&] {
                                        grid.SetRow(1);
                                        grid.SetCol(1);
                                        const bool sorted = grid.SetSort(gridUp ? 1 : 2);
                                        gridUp = !gridUp;
                                        QApplication::processEvents();
                                        return sorted;
                                    },
                                    7, 0.3),
                         2)
         && ok;
    return ok ? 0 : 1;
}
