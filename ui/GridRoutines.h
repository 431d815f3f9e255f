#pragma once
// Routines that work on any grid without knowing its meaning: chosen rows to
// and from the return array, selecting, moving, deleting and ordering rows,
// column layout, date columns, sorting by a header click, row colours, sums,
// extremes and look-ups, and grids to and from text arrays.
//
// Grid rows: 0 is the header, data rows 1 to Rows() - 1; in lists and
// choosers column 0 holds the visible number and column 1 the hidden ObjectID.
// Selecting a row means Row and RowSel on it, Col 0 and ColSel the last column.
// Cell texts compare exactly (case and blanks count).
//
// Every routine answers its failure value instead of raising and writes
// nothing to the error log; the only message boxes are those asked for with a
// message key. Work done before a failure stays.

#include "core/Currency.h"
#include "core/TextArray.h"

#include <QString>

class QObject;
class QWidget;

namespace Platform {
class FlexGrid;
}

namespace MivoCommon {

using Platform::FlexGrid;

// Writes the return array's rows 1..n into the grid; the target row of the
// last row written, or 0 when a row was refused as a duplicate (one box with
// the message key and icon 48 per refused row), nothing was written, or on
// failure. notUsedColumnIndex, rowCount and setRowsCount are numbers as text.
// updateRow > 0 overwrites that row, < 0 the current row, 0 appends.
qint32 AddReturnRowsToFlex(FlexGrid &grid, const QString &messageName, qint32 columnID, qint32 indexID,
                           qint32 columnEmpty, const QString &otherColumnsDefaultValue,
                           const QString &notUsedColumnIndex, const QString &rowCount, const QString &setRowsCount,
                           const QString &columnEmptyText, qint32 updateRow, qint32 checkColumn = -1,
                           qint32 checkIndex = -1, qint32 increaseColumn = -1, qint32 increaseStart = -1,
                           qint32 increaseStep = 1, qint32 checkColumn2 = -1, qint32 checkIndex2 = -1);

// True when no return row equals a grid row on all listed columns (entries
// from 1; a non-numeric entry repeats the previous column). Else one box with
// the key and icon 48, and False. An empty key answers True at once.
bool CheckReturnRowsUnique(FlexGrid &grid, const TextList &columns, const QString &messageName);
// The selected data rows into a new return array (0..Cols, rows from 1): grid
// column idColumn into return column idReturnColumn, the other grid columns in
// order into return columns 1 up, skipping idReturnColumn. A selection dragged
// either way returns its rows top to bottom. Without data rows: a box with the
// key (OK only, when the key is not empty) and False.
bool CopyFlexSelectionToReturn(FlexGrid &grid, qint32 idColumn, qint32 idReturnColumn, const QString &messageName);
// With whole rows the return array becomes (0..Cols, 0..Rows-1), cell (r, c)
// in (c + 1, r); without, all data cells go row by row into row 1 from
// column firstReturnColumn + 1, False when the array is too small.
bool CopyFlexToReturn(FlexGrid &grid, qint32 firstReturnColumn, bool wholeRows);
// One new grid row per return row: return column c + 1 into grid column c.
// Grid columns beyond the return array stay empty.
bool AppendReturnRowsToFlex(FlexGrid &grid, bool clearFirst);
// One new grid row per array row: array column c + 1 into grid column c.
bool AddArrayRowsToFlex(FlexGrid &grid, const TextArray &array, bool clearFirst);
// (0..Cols, 0..Rows-1) with grid cell (r, c) in (c + 1, r), header included;
// (0..0, 0..0) on failure.
TextArray FlexToArray(const FlexGrid &grid);
// Drops the rows whose key column equals the key text and appends rows cut,
// m cells each (m the array's upper column), from return row 1 columns
// lastUsedReturnColumn + 1 to lastReturnColumn. False (array unchanged) on failure.
bool ReplaceArrayRowsFromReturn(TextArray &array, const QString &keyText, qint32 keyColumn, qint32 lastUsedReturnColumn,
                                qint32 lastReturnColumn);
// A copy with the same bounds. Our arrays always start at index 0; asked for
// another number of dimensions (1 to 5) the copy fails and answers (0..0, 0..0);
// any other number answers an array without elements.
TextArray CopyTextArray(const TextArray &array, int dimensions = 2);
TextList CopyTextArray(const TextList &list, int dimensions = 1);
// Writes the text into the column from the first to the last row (negative:
// the last row of the array).
bool FillArrayColumn(TextArray &array, qint32 column, const QString &text, qint32 firstRow, qint32 lastRow);

// Row becomes RowSel, ColSel the last column; scrolls so that the row is one
// of page + 1 rows shown.
bool SelectFlexRow(FlexGrid &grid, qint32 page);
// Enter (13) first moves to the next row (the last wraps to row 1); then as SelectFlexRow.
bool SelectFlexRowByKey(FlexGrid &grid, qint32 page, qint16 keyCode);
// Swaps the current row's cells from firstColumn on with the row distance
// away and selects that row; False when either is not a data row.
bool MoveFlexRow(FlexGrid &grid, qint16 distance, qint32 page, qint32 firstColumn);
// Removes the row (0 or less: the current row) and selects the row that
// takes its place, or the new last row.
bool DeleteFlexRow(FlexGrid &grid, qint32 row);
// "False" in the flag column of every data row, then "True" in the row (0: the current row).
bool SetFlexDefaultRow(FlexGrid &grid, qint32 flagColumn, qint32 row);
// Rearranges the rows (columns firstColumn on) to follow the key rows 1..n of
// the order array; its row 0 names the grid column of each key part.
bool OrderFlexRowsByArray(FlexGrid &grid, const TextArray &order, qint32 firstColumn);
// Definitions 1..n (caption key at 1, width in twips at 2) lay out the grid
// columns 0..n-1 and its translation tag "List 0###c key ...".
bool SetFlexColumns(FlexGrid &grid, const TextArray &definitions);
// Dates of the source column as text in the target column: local form (the
// regional short date, with the time unless midnight) or yyyy-mm-dd; a source
// cell that is no date empties the target. Row 0 or less: every data row.
bool FormatFlexDateColumn(FlexGrid &grid, qint32 sourceColumn, qint32 targetColumn, bool localForm, qint32 row);
bool FormatFlexDateCell(FlexGrid &grid, qint32 row, qint32 sourceColumn, qint32 targetColumn, bool localForm);
// Sorts every data row by the clicked column when the mouse is on the header
// row, then selects row 1; elsewhere nothing happens (True).
bool SortFlex(FlexGrid &grid, qint16 sortSetting);
// Colours every cell of the row (outside the grid: the current row).
bool ColorFlexRow(FlexGrid &grid, qint32 backColor, bool fontBold, qint32 rowNumber);
bool ColorFlexRange(FlexGrid &grid, qint32 firstRow, qint32 lastRow, qint32 firstColumn, qint32 lastColumn,
                    qint32 backColor, bool fontBold);

// Sums of the numeric cells of the data rows; 0 on failure.
Currency SumFlexColumn(const FlexGrid &grid, qint32 columnNumber);
Currency SumFlexColumns(const FlexGrid &grid, const FlexGrid &secondGrid, qint32 column);
// The largest (maxValue) or smallest numeric value and its row (the first of
// equals; 0 when the column holds no number).
Currency GetFlexColumnMinMax(const FlexGrid &grid, qint32 columnNumber, qint32 &minMaxValueRow, bool maxValue);
// The first data row whose cell equals the text; 0 when none.
qint32 FindFlexRow(const FlexGrid &grid, qint32 columnNumber, const QString &value);

// Enables both buttons when the grid (its property "Rows") has data rows
// enough for HasDataRows (common/ValueChecks.h), disables them otherwise.
bool EnableFlexButtons(const QObject *grid, QWidget *first, QWidget *second);

} // namespace MivoCommon
