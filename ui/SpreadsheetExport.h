#pragma once
// A grid offered to the user as a spreadsheet: the visible columns of every
// row, the header row included, are written to a new workbook with one sheet
// "pelvarine_extract", which then opens in the desktop's spreadsheet program.

#include <QString>
#include <functional>

namespace MivoCommon {

// What the export reads of a grid.
class GridSource {
public:
    virtual ~GridSource() = default;
    virtual int Rows() const = 0;
    virtual int Cols() const = 0;
    virtual int FixedRows() const { return 1; }
    // Width in twips; 0 is a hidden column, which is not exported.
    virtual int ColWidth(int col) const = 0;
    virtual QString TextMatrix(int row, int col) const = 0;
};

// Reads any grid that offers Rows, Cols, FixedRows, ColWidth and TextMatrix.
template <class Grid>
class GridSourceOf final : public GridSource {
public:
    explicit GridSourceOf(Grid &grid) : m_grid(grid) {}
    int Rows() const override { return static_cast<int>(m_grid.Rows()); }
    int Cols() const override { return static_cast<int>(m_grid.Cols()); }
    int FixedRows() const override { return static_cast<int>(m_grid.FixedRows()); }
    int ColWidth(int col) const override { return static_cast<int>(m_grid.ColWidth(col)); }
    QString TextMatrix(int row, int col) const override { return m_grid.TextMatrix(row, col); }

private:
    Grid &m_grid;
};

// Told the share of the export done (0 to 1, the rows first, then the
// packing of the file) while the export runs; a list
// passes its caption bar's progress, e.g.
//   tcCaption->setProgressVisible(true);
//   MivoCommon::ExportFlexToExcel(*flexList, [&](double f) { tcCaption->UpdateStatus(f); });
using ExportProgress = std::function<void(double fraction)>;

// Writes the workbook. Rows below FixedRows are written as texts; other cells
// as numbers when they hold a plain number, as dates (with a date format) when
// they hold a date, else as texts. Column widths fit the longest text.
// Between groups of rows it reports progress and lets the window repaint; the
// packing of the file that follows the rows runs on a worker thread while
// the window repaints, its progress shown on the rest of the bar.
bool WriteGridWorkbook(const GridSource &grid, const QString &path, const ExportProgress &progress = {});

// Writes the grid to a new workbook with a unique name in the per-user
// temporary folder and opens it; True when it was written and opened, False on
// any failure (nothing is logged or shown). The written file's path goes to
// written when it is given (empty when nothing was written).
bool ExportGridToSpreadsheet(const GridSource &grid, const ExportProgress &progress = {}, QString *written = nullptr);

template <class Grid>
bool ExportFlexToExcel(Grid &grid, const ExportProgress &progress = {})
{
    GridSourceOf<Grid> source(grid);
    return ExportGridToSpreadsheet(source, progress);
}

// The program that shows a written workbook: the desktop's handler of the
// file unless replaced (tests install one that launches nothing). An empty
// function restores the default. Answers the previous opener.
using SpreadsheetOpener = std::function<bool(const QString &path)>;
SpreadsheetOpener SetSpreadsheetOpener(SpreadsheetOpener opener);

// How a grid text goes into a cell (exposed for the tests of the export).
struct SpreadsheetCell {
    enum Kind { Text, Number, Date };
    Kind kind = Text;
    double number = 0;    // Number: the value; Date: the serial day count
    QString numberFormat; // Date: the cell's date format
};
SpreadsheetCell ClassifyGridText(const QString &text);

} // namespace MivoCommon
