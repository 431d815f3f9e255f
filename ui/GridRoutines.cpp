/*
 * Moves texts between grids and text arrays, and selects, reorders, formats, colours and sums grid
 * rows. Rows often travel by way of the shared array that ReturnArray() hands out: one routine
 * puts them there and a later one adds them to a grid, so the routines depend on what was stored
 * last. Arrays are indexed column first, then row, with data from 1 up; grid columns count from 0,
 * hence the many c + 1, and grid row 0 is the header. The small helpers throw OutOfRange, and the
 * routines that use them catch it, report it and return their failure value. Nothing is rolled
 * back then: cells written before the failure keep their new text.
 */
#include "ui/GridRoutines.h"
#include "common/ErrorLog.h"

#include "common/Messages.h"
#include "core/DayTexts.h"
#include "core/Numbers.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"

#include <QDateTime>
#include <QLocale>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace MivoCommon {

namespace {

// A cell or index outside its grid or array: the routine stops there and
// answers its failure value.
struct OutOfRange : std::exception {
    // The catch blocks pass this text to ReportError as the description, so it is what the error
    // report shows for a bad index.
    const char *what() const noexcept override { return "outside the grid"; }
};

// Turns a read outside the grid into an exception, so a bad column number ends the calling routine
// instead of being taken for an empty cell. Loops already bounded by Rows() and Cols() read
// TextMatrix directly.
QString Cell(const FlexGrid &grid, int row, int col)
{
    if (row < 0 || row >= grid.Rows() || col < 0 || col >= grid.Cols()) throw OutOfRange();
    return grid.TextMatrix(row, col);
}

// The writing counterpart of Cell. It does no range test of its own but relies on SetTextMatrix
// answering false when it refuses the cell.
void Put(FlexGrid &grid, int row, int col, const QString &text)
{
    if (!grid.SetTextMatrix(row, col, text)) throw OutOfRange();
}

// Wraps grid calls that answer false on refusal, so a sequence of them stops at the first one that
// fails.
void Require(bool ok)
{
    if (!ok) throw OutOfRange();
}

// Selects the whole row.
void SelectRow(FlexGrid &grid, int row)
{
    // Row and column are each set before their selection end: the first call of a pair fixes where
    // the block starts, the second stretches it.
    Require(grid.SetRow(row));
    Require(grid.SetRowSel(row));
    Require(grid.SetCol(0));
    Require(grid.SetColSel(grid.Cols() - 1));
}

// A whole number written as text; false when the text is not a number.
bool WholeNumber(const QString &text, qint64 &value)
{
    if (!IsNumeric(text)) return false;
    const double d = NumericValue(text);
    // The bound is tested before rounding, so the result fits an int and the casts made by callers
    // lose nothing. 2147483647 passes; 2147483648 and -2147483648 are both refused.
    if (!std::isfinite(d) || std::fabs(d) > 2147483647.0) return false;
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    value = RoundHalfEven(d);
    return true;
}

// For arguments that arrive as text: one that is not a whole number in int range, the empty text
// included if IsNumeric refuses it, ends the routine with its failure value.
int WholeNumberOrFail(const QString &text)
{
    qint64 v = 0;
    if (!WholeNumber(text, v)) throw OutOfRange();
    return static_cast<int>(v);
}

// The currency value of a cell that the numeric test accepts, under the
// decimal separator the caller looked up once for the column.
bool CellValue(const QString &text, QChar separator, Currency &value)
{
    bool ok = false;
    const double number = NumericValue(text, separator, &ok);
    if (!ok) return false;
    // Exact from its digits, read in the canonical form.
    QString canonical = text.trimmed();
    // The parser is given a point as separator whatever the desktop uses: with a comma as
    // separator, "12,5" becomes "12.5".
    if (separator != u'.') canonical.replace(separator, u'.');
    // The digits are tried first because a double cannot hold every decimal fraction exactly. A
    // text that passed the numeric test but is not taken by parse still counts, with the value of
    // its double.
    if (Currency::parse(canonical, value)) return true;
    value = Currency::fromDouble(number);
    return true;
}

// The grid loaders' own form of a date, "yyyy-MM-dd" or "yyyy-MM-dd
// hh:mm:ss", read without a format parser.
bool LoaderForm(const QString &t, QDate &day, QTime &time)
{
    // The length is tested first, which keeps the fixed positions 4, 7 and 10 inside the text. The
    // two lengths are those of the day alone and of the day with its time.
    if ((t.size() != 10 && t.size() != 19) || t[4] != u'-' || t[7] != u'-' || (t.size() == 19 && t[10] != u' '))
        return false;
    // A part that is not a number reads as 0, and a day with year, month or day 0 is invalid, so
    // such a text is refused by the validity test below.
    day = QDate(QStringView(t).mid(0, 4).toInt(), QStringView(t).mid(5, 2).toInt(), QStringView(t).mid(8, 2).toInt());
    time = t.size() == 10 ? QTime(0, 0, 0)
                          : QTime(QStringView(t).mid(11, 2).toInt(), QStringView(t).mid(14, 2).toInt(),
                                  QStringView(t).mid(17, 2).toInt());
    return day.isValid() && time.isValid();
}

// Tries the readings from the strictest to the loosest and takes the first that fits, so a text in
// year-month-day order is never left to the desktop's day and month order. When nothing fits, or
// the text is blank, ok stays false and the result is an invalid date.
QDateTime ReadDate(const QString &text, bool &ok)
{
    ok = false;
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    QDate day;
    QTime time;
    // Answers the usual case without the slower format parsing below, which matters when a whole
    // column is converted.
    if (LoaderForm(t, day, time)) {
        ok = true;
        return QDateTime(day, time);
    }
    for (const char *f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) {
            ok = true;
            return d;
        }
    }
    if (const QDateTime shown = MivoCommon::ReadShortDateText(t); shown.isValid()) {
        ok = true;
        return shown;
    }
    // The default locale's own short and long forms come last. For each, a day with a time is
    // tried before a day alone, which then counts as midnight.
    const QLocale locale;
    for (QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDateTime d = locale.toDateTime(t, type);
        if (d.isValid()) {
            ok = true;
            return d;
        }
        const QDate day = locale.toDate(t, type);
        if (day.isValid()) {
            ok = true;
            return QDateTime(day, QTime(0, 0, 0));
        }
    }
    return {};
}

// Swaps two rows' texts in the columns from first to the last.
void SwapRows(FlexGrid &grid, int a, int b, int firstColumn)
{
    // A row swapped with itself needs no writes. OrderFlexRowsByArray gets here whenever a row is
    // already in its place.
    if (a == b) return;
    // Columns left of firstColumn stay with their position, so a column of row numbers there keeps
    // its order. A negative firstColumn means the whole row.
    for (int c = std::max(0, firstColumn); c < grid.Cols(); ++c) {
        const QString t = Cell(grid, a, c);
        Put(grid, a, c, Cell(grid, b, c));
        Put(grid, b, c, t);
    }
}

// GetFlexColumnMinMax starts from this bound, negated when it looks for the maximum, so that a
// cell inside the bounds replaces it.
constexpr std::int64_t LargestWholeCurrency = 922337203685477;

} // namespace

// Writes the return rows into the grid, repeating the whole set rowCount times. updateRow picks
// the target: 0 appends a new row for each, a negative value means the current row, and a positive
// one is the row itself; in the last two cases several return rows land on the same grid row and
// the last one stands. Returns the last row written, or 0 if a row was refused as duplicate,
// nothing was written or an error occurred.
qint32 AddReturnRowsToFlex(FlexGrid &grid, const QString &messageName, qint32 columnID, qint32 indexID,
                           qint32 columnEmpty, const QString &otherColumnsDefaultValue,
                           const QString &notUsedColumnIndex, const QString &rowCount, const QString &setRowsCount,
                           const QString &columnEmptyText, qint32 updateRow, qint32 checkColumn, qint32 checkIndex,
                           qint32 increaseColumn, qint32 increaseStart, qint32 increaseStep, qint32 checkColumn2,
                           qint32 checkIndex2)
{
    try {
        const TextArray &ret = ReturnArray();
        // Left at -1, both check pairs fall back to the ID column, so the duplicate test below
        // compares the ID alone.
        if (checkColumn == -1) checkColumn = columnID;
        if (checkIndex == -1) checkIndex = indexID;
        if (checkColumn2 == -1) checkColumn2 = columnID;
        if (checkIndex2 == -1) checkIndex2 = indexID;
        const int notUsed = WholeNumberOrFail(notUsedColumnIndex);
        const int copies = WholeNumberOrFail(rowCount);
        int n = ret.UBound(2);
        const int wanted = WholeNumberOrFail(setRowsCount);
        // setRowsCount can only lower the number of rows: with 5 return rows, 3 gives 3, 9 gives
        // 5, and 0 means no limit.
        if (wanted != 0) n = std::min(wanted, n);
        const int lastReturnColumn = ret.UBound(1);

        // One less than the start because the step is added before the number is written: start 10
        // with step 1 gives 10, 11, 12. Refused rows skip that step and use up no number.
        qint64 running = static_cast<qint64>(increaseStart) - 1;
        bool refused = false;
        int lastRow = 0;
        for (int copy = 0; copy < copies; ++copy) {
            for (int i = 1; i <= n; ++i) {
                // The duplicate test runs only when a message is named and both check texts of the
                // return row are filled. It searches the grid as it stands now, so rows added
                // earlier in this call count too, and a second copy of the same row is refused.
                if (!messageName.isEmpty() && !ret(checkIndex, i).isEmpty() && !ret(checkIndex2, i).isEmpty()) {
                    bool duplicate = false;
                    for (int k = 1; k < grid.Rows() && !duplicate; ++k) {
                        const QString a = Cell(grid, k, checkColumn), b = Cell(grid, k, checkColumn2);
                        duplicate = !a.isEmpty() && !b.isEmpty() && a == ret(checkIndex, i) && b == ret(checkIndex2, i);
                    }
                    if (duplicate) {
                        ShowMessage(messageName, Platform::vbExclamation);
                        refused = true;
                        // Only this row is left out; the loop goes on, so other rows may be added
                        // although the routine returns 0 in the end.
                        continue;
                    }
                }
                int target = updateRow;
                if (updateRow < 0)
                    target = grid.Row();
                else if (updateRow == 0) {
                    Require(grid.AddItem(QString(), grid.Rows()));
                    target = grid.Rows() - 1;
                }
                // Never into the header row.
                Require(target >= 1 && target < grid.Rows());
                // s counts through the return columns, while c counts through the grid's. It moves
                // on only for cells filled in order, not for the ID, the emptied column or the
                // defaults.
                int s = 0;
                for (int c = 0; c < grid.Cols(); ++c) {
                    if (c == columnEmpty)
                        Put(grid, target, c, columnEmptyText);
                    else if (c == columnID)
                        Put(grid, target, c, ret(indexID, i));
                    else if (c > lastReturnColumn)
                        Put(grid, target, c, otherColumnsDefaultValue);
                    else {
                        ++s;
                        // The ID has its own grid column, so it is passed over here. With columnID
                        // 0, indexID 1, notUsed 0 and 3 return columns, grid column 0 takes return
                        // column 1, column 1 takes 2 and column 2 takes 3; column 3 finds s at 4
                        // and is not written, and columns from 4 on get the default text.
                        if (s == notUsed || s == indexID) ++s;
                        if (s <= lastReturnColumn) Put(grid, target, c, ret(s, i));
                    }
                    // Stands after the other cases so that the running number replaces whatever
                    // they wrote to this column.
                    if (c == increaseColumn) {
                        running += increaseStep;
                        Put(grid, target, c, QString::number(running));
                    }
                }
                lastRow = target;
            }
        }
        return refused ? 0 : lastRow;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("AddReturnRowsToFlex"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return 0;
    }
}

// Looks for a grid row that equals a return row in every listed column; each column number is used
// for the array and the grid alike. True means no duplicate, or that no message was named and
// nothing was compared. False means a duplicate was shown to the user or an error was reported.
bool CheckReturnRowsUnique(FlexGrid &grid, const TextList &columns, const QString &messageName)
{
    if (messageName.isEmpty()) return true;
    try {
        const TextArray &ret = ReturnArray();
        const int entries = columns.UBound();
        bool duplicate = false;
        for (int b = 1; b < grid.Rows() && !duplicate; ++b) {
            for (int i = 1; i <= ret.UBound(2) && !duplicate; ++i) {
                int column = 0, equal = 0;
                for (int j = 1; j <= entries; ++j) {
                    qint64 v = 0;
                    // An entry that is not a whole number keeps the column of the entry before it,
                    // or 0 at the start, and that column is compared again.
                    if (WholeNumber(columns[j], v)) column = static_cast<int>(v);
                    if (ret(column, i) == Cell(grid, b, column)) ++equal;
                }
                // Without the test for entries, an empty list would make 0 equal 0 and report
                // every row as duplicate.
                duplicate = entries > 0 && equal == entries;
            }
        }
        if (!duplicate) return true;
        ShowMessage(messageName, Platform::vbExclamation);
        return false;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("CheckReturnRowsUnique"), QStringLiteral("5"),
                                QString::fromUtf8(e.what()), QString(), false);
        return false;
    }
}

bool CopyFlexSelectionToReturn(FlexGrid &grid, qint32 idColumn, qint32 idReturnColumn, const QString &messageName)
{
    try {
        if (grid.Rows() <= 1) {
            if (!messageName.isEmpty()) ShowMessage(messageName, Platform::vbOKOnly);
            return false;
        }
        const int cols = grid.Cols();
        // Both ID positions are checked up front because the copy below rests on them: the other
        // cols - 1 columns fill exactly the return columns that idReturnColumn leaves free.
        Require(idColumn >= 0 && idColumn < cols && idReturnColumn >= 1 && idReturnColumn <= cols);
        // From the top of the selection to its bottom, whichever way it was made.
        const int first = std::max(1, std::min(grid.Row(), grid.RowSel()));
        const int last = std::max(grid.Row(), grid.RowSel());
        // Built apart from the shared array, which is replaced only at the end, so a failure
        // leaves the earlier return rows as they were. A selection of the header alone gives last
        // 0 and an array without data rows.
        TextArray result(cols, std::max(0, last - first + 1));
        int r = 0;
        for (int d = first; d <= last; ++d) {
            ++r;
            result(idReturnColumn, r) = Cell(grid, d, idColumn);
            int next = 0;
            for (int c = 0; c < cols; ++c) {
                if (c == idColumn) continue;
                ++next;
                // Leaves the ID's place free. With 3 columns, idColumn 2 and idReturnColumn 1,
                // grid column 0 goes to return column 2, column 1 to 3 and column 2 to 1.
                if (next == idReturnColumn) ++next;
                result(next, r) = Cell(grid, d, c);
            }
        }
        ReturnArray() = std::move(result);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("CopyFlexSelectionToReturn"), QStringLiteral("5"),
                                QString::fromUtf8(e.what()), QString(), false);
        return false;
    }
}

// With wholeRows the return array is replaced by one with a row for each data row. Otherwise the
// cells are strung out, row after row, in row 1 of the array already there, whose other cells
// stay.
bool CopyFlexToReturn(FlexGrid &grid, qint32 firstReturnColumn, bool wholeRows)
{
    try {
        TextArray &ret = ReturnArray();
        if (wholeRows) {
            TextArray result(grid.Cols(), grid.Rows() - 1);
            for (int r = 1; r < grid.Rows(); ++r)
                for (int c = 0; c < grid.Cols(); ++c) result(c + 1, r) = grid.TextMatrix(r, c);
            ret = std::move(result);
            return true;
        }
        int k = firstReturnColumn;
        for (int r = 1; r < grid.Rows(); ++r)
            for (int c = 0; c < grid.Cols(); ++c) {
                // Counted up before use, so writing starts one past firstReturnColumn: with 4 and
                // a grid of 3 columns, data row 1 fills return columns 5 to 7 and row 2 fills 8 to
                // 10. The array is not enlarged; running past its last column fails.
                ++k;
                Require(k >= 0 && k <= ret.UBound(1) && ret.UBound(2) >= 1);
                ret(k, 1) = grid.TextMatrix(r, c);
            }
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("CopyFlexToReturn"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

bool AppendReturnRowsToFlex(FlexGrid &grid, bool clearFirst)
{
    try {
        const TextArray &ret = ReturnArray();
        // One row remains because the header counts as a row.
        if (clearFirst) Require(grid.SetRows(1));
        for (int i = 1; i <= ret.UBound(2); ++i) {
            Require(grid.AddItem(QString(), grid.Rows()));
            const int row = grid.Rows() - 1;
            // Stops at the narrower of the two: surplus return columns are dropped, and surplus
            // grid columns keep the empty text of the new row.
            for (int c = 0; c < grid.Cols() && c + 1 <= ret.UBound(1); ++c) Put(grid, row, c, ret(c + 1, i));
        }
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("AppendReturnRowsToFlex"), QStringLiteral("5"),
                                QString::fromUtf8(e.what()), QString(), false);
        return false;
    }
}

bool AddArrayRowsToFlex(FlexGrid &grid, const TextArray &array, bool clearFirst)
{
    try {
        if (clearFirst) Require(grid.SetRows(1));
        for (int i = 1; i <= array.UBound(2); ++i) {
            Require(grid.AddItem(QString(), grid.Rows()));
            const int row = grid.Rows() - 1;
            // Runs over the array's columns, not the grid's, so unlike AppendReturnRowsToFlex an
            // array wider than the grid fails here, with the new row already added.
            for (int c = 0; c <= array.UBound(1) - 1; ++c) Put(grid, row, c, array(c + 1, i));
        }
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("AddArrayRowsToFlex"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

// Row 0 of the result holds the header texts and the data rows keep their grid numbers. Array
// column 0 is not filled. There is no catch here, so an exception would reach the caller.
TextArray FlexToArray(const FlexGrid &grid)
{
    TextArray result(grid.Cols(), grid.Rows() - 1);
    for (int r = 0; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c) result(c + 1, r) = grid.TextMatrix(r, c);
    return result;
}

// Drops the array rows whose key equals keyText and appends new ones read from row 1 of the return
// array, where CopyFlexToReturn without wholeRows strings them out; lastUsedReturnColumn
// corresponds to its firstReturnColumn. The result is built apart, so on failure the array is
// unchanged.
bool ReplaceArrayRowsFromReturn(TextArray &array, const QString &keyText, qint32 keyColumn, qint32 lastUsedReturnColumn,
                                qint32 lastReturnColumn)
{
    try {
        const TextArray &ret = ReturnArray();
        const int m = array.UBound(1);
        Require(m > 1 && keyColumn >= 0 && keyColumn <= m);
        std::vector<int> kept;
        for (int r = 1; r <= array.UBound(2); ++r)
            if (array(keyColumn, r) != keyText) kept.push_back(r);
        const int first = lastUsedReturnColumn + 1;
        const int cells = std::max(0, lastReturnColumn - lastUsedReturnColumn);
        Require(cells == 0 || (first >= 0 && lastReturnColumn <= ret.UBound(1) && ret.UBound(2) >= 1));
        // Rounded up to whole rows: 7 cells in rows of 3 give (7 + 2) / 3 = 3 rows, the last one
        // filled only in its first column.
        const int added = (cells + m - 1) / m;
        TextArray result(m, static_cast<int>(kept.size()) + added);
        int row = 0;
        for (int r : kept) {
            ++row;
            for (int c = 0; c <= m; ++c) result(c, row) = array(c, r);
        }
        // Column 0 is passed over when the cells are folded into rows: with m = 3, k = 0 to 2 fill
        // columns 1 to 3 of the first new row and k = 3 starts the next.
        for (int k = 0; k < cells; ++k) result(1 + k % m, row + 1 + k / m) = ret(first + k, 1);
        array = std::move(result);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("ReplaceArrayRowsFromReturn"), QStringLiteral("5"),
                                QString::fromUtf8(e.what()), QString(), false);
        return false;
    }
}

// Only a request for 2 dimensions copies this two-dimensional array. Other counts from 1 to 5 give
// upper bounds of 0 and the rest give -1; loops running from 1 to UBound find no rows in either.
TextArray CopyTextArray(const TextArray &array, int dimensions)
{
    if (dimensions == 2) return array;
    if (dimensions >= 1 && dimensions <= 5) return TextArray(0, 0);
    return TextArray(-1, -1);
}

// The one-dimensional counterpart: here 1 copies the list, and 2 to 5 give an upper bound of 0.
TextList CopyTextArray(const TextList &list, int dimensions)
{
    if (dimensions == 1) return list;
    if (dimensions >= 2 && dimensions <= 5) return TextList(0);
    return TextList(-1);
}

bool FillArrayColumn(TextArray &array, qint32 column, const QString &text, qint32 firstRow, qint32 lastRow)
{
    try {
        // A negative lastRow means up to the array's end. If firstRow lies beyond the last row,
        // nothing is written and the result is still true.
        if (lastRow < 0) lastRow = array.UBound(2);
        for (int r = firstRow; r <= lastRow; ++r) array(column, r) = text;
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("FillArrayColumn"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

bool SelectFlexRow(FlexGrid &grid, qint32 page)
{
    try {
        // Makes the moving end of the selection the current row, so a selection over several rows
        // is taken at the row reached last.
        Require(grid.SetRow(grid.RowSel()));
        Require(grid.SetColSel(grid.Cols() - 1));
        const int top = grid.TopRow(), row = grid.Row();
        // Scrolls only when the row lies outside the page. With page 10 and top row 1, row 15 is
        // past 11 and the top becomes 5; row 8 leaves the view alone. The test against page keeps
        // the new top row at 1 or more.
        if (row > top + page && row > page)
            Require(grid.SetTopRow(row - page));
        else if (row < top)
            Require(grid.SetTopRow(row));
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("SelectFlexRow"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

bool SelectFlexRowByKey(FlexGrid &grid, qint32 page, qint16 keyCode)
{
    if (keyCode == 13) {
        // From the last row it goes on to row 1, not to the header. With other key codes the row
        // is only selected again.
        const int next = grid.Row() >= grid.Rows() - 1 ? 1 : grid.Row() + 1;
        if (!grid.SetRow(next)) return false;
    }
    return SelectFlexRow(grid, page);
}

// Exchanges the current row with the one distance away, negative being upwards; the rows between
// keep their places. A move past either end, or from the header, returns false without an error
// report.
bool MoveFlexRow(FlexGrid &grid, qint16 distance, qint32 page, qint32 firstColumn)
{
    try {
        const int row = grid.Row(), target = row + distance;
        if (row < 1 || target < 1 || target >= grid.Rows()) return false;
        SwapRows(grid, row, target, firstColumn);
        Require(grid.SetRow(target));
        // Its result is not passed on: the texts have already changed places, so a failure to
        // select or scroll does not make the move count as failed.
        SelectFlexRow(grid, page);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("MoveFlexRow"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

bool DeleteFlexRow(FlexGrid &grid, qint32 row)
{
    try {
        const int r = row > 0 ? row : grid.Row();
        // With a single data row, or none, the grid is cut to its header whatever row was asked
        // for, as no data row would be left to select.
        if (grid.Rows() - 1 <= 1) return grid.SetRows(1);
        Require(grid.RemoveItem(r));
        // The following row has moved up to number r and is selected; if the last row was removed,
        // the new last one is. With data rows 1 to 4, removing 2 selects 2 and removing 4 selects
        // 3.
        SelectRow(grid, r < grid.Rows() ? r : grid.Rows() - 1);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("DeleteFlexRow"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

bool SetFlexDefaultRow(FlexGrid &grid, qint32 flagColumn, qint32 row)
{
    try {
        if (grid.Rows() <= 1) return true;
        // Clearing every row first leaves at most one row marked. The target is checked only
        // afterwards, so if it is refused no row is marked.
        for (int r = 1; r < grid.Rows(); ++r) Put(grid, r, flagColumn, QStringLiteral("False"));
        const int target = row == 0 ? grid.Row() : row;
        Require(target >= 1);
        Put(grid, target, flagColumn, QStringLiteral("True"));
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("SetFlexDefaultRow"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

// Brings the grid rows into the order of the array's rows by swapping. The array's row 0 names the
// grid columns that form the key, and rows 1 up hold the key texts in the wanted order. Keys
// should be distinct and lie in columns from firstColumn on, since only those move with a swap.
bool OrderFlexRowsByArray(FlexGrid &grid, const TextArray &order, qint32 firstColumn)
{
    try {
        const int m = order.UBound(1), n = order.UBound(2);
        std::vector<int> keyColumns;
        for (int j = 1; j <= m; ++j) {
            qint64 v = 0;
            // A column entry that is not a number means there is nothing to order by: the grid
            // stays as it is and that counts as success.
            if (!WholeNumber(order(j, 0), v)) return true;
            keyColumns.push_back(static_cast<int>(v));
        }
        for (int d = 1; d <= n; ++d) {
            Require(d < grid.Rows());
            // Rows already placed hold other keys, so searching from row 1 does not pick them
            // again. For rows B, C, A and the order A, B, C, step 1 swaps rows 1 and 3 to A, C, B,
            // and step 2 swaps 2 and 3 to A, B, C. A key found nowhere leaves row d alone.
            for (int k = 1; k < grid.Rows(); ++k) {
                bool match = true;
                for (int j = 1; j <= m && match; ++j)
                    match = Cell(grid, k, keyColumns[static_cast<size_t>(j - 1)]) == order(j, d);
                if (!match) continue;
                SwapRows(grid, d, k, firstColumn);
                break;
            }
        }
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("OrderFlexRowsByArray"), QStringLiteral("5"),
                                QString::fromUtf8(e.what()), QString(), false);
        return false;
    }
}

bool SetFlexColumns(FlexGrid &grid, const TextArray &definitions)
{
    try {
        const int n = definitions.UBound(2);
        // Without definitions the present columns stay, and this is no failure.
        if (n <= 0) return true;
        Require(definitions.UBound(1) >= 2);
        Require(grid.SetCols(n));
        Require(grid.SetCol(0));
        Require(grid.SetColSel(n - 1));
        QString tag = QStringLiteral("List");
        for (int c = 1; c <= n; ++c) {
            const QString key = definitions(1, c);
            // Columns without a key are left out but still counted: keys "A", "" and "B" give
            // "List 0###0 A 0###2 B". The key is filled in last, so a percent sign in it is not
            // taken for a place marker.
            if (!key.isEmpty()) tag += QStringLiteral(" 0###%1 %2").arg(c - 1).arg(key);
            qint64 width = 0;
            // A width that is not a number, or is negative, becomes 0.
            if (!WholeNumber(definitions(2, c), width) || width < 0) width = 0;
            Require(grid.SetColWidth(c - 1, static_cast<int>(width)));
        }
        grid.SetTag(tag);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("SetFlexColumns"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

namespace {

// Gives the empty text for a cell that cannot be read as a date. The local form adds the time
// unless it is midnight; the other form drops the time.
QString DateCellText(const QString &cell, bool localForm)
{
    // The loaders' yyyy-mm-dd form already starts with the day.
    QDate day;
    QTime time;
    if (!localForm && LoaderForm(cell, day, time)) return cell.left(10);
    bool ok = false;
    const QDateTime date = ReadDate(cell, ok);
    QString text;
    if (ok && localForm) {
        text = MivoCommon::ShortDateText(date.date());
        if (date.time() != QTime(0, 0, 0)) text += u' ' + date.time().toString(QStringLiteral("HH:mm:ss"));
    } else if (ok) {
        text = date.date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    return text;
}

} // namespace

bool FormatFlexDateCell(FlexGrid &grid, qint32 row, qint32 sourceColumn, qint32 targetColumn, bool localForm)
{
    try {
        Put(grid, row, targetColumn, DateCellText(Cell(grid, row, sourceColumn), localForm));
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("FormatFlexDateCell"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

// A row above 0 converts that row alone, 0 or less converts every data row, and a number past the
// end does nothing and counts as success.
bool FormatFlexDateColumn(FlexGrid &grid, qint32 sourceColumn, qint32 targetColumn, bool localForm, qint32 row)
{
    if (row >= grid.Rows()) return true;
    if (row > 0) return FormatFlexDateCell(grid, row, sourceColumn, targetColumn, localForm);
    // A bad column is passed on to the single-cell routine, whose range check fails and reports
    // the error in the usual way.
    if (sourceColumn < 0 || sourceColumn >= grid.Cols() || targetColumn < 0 || targetColumn >= grid.Cols())
        return FormatFlexDateCell(grid, 1, sourceColumn, targetColumn, localForm);
    // Every data row in one change of the target column.
    QStringList texts;
    texts.reserve(grid.Rows() - 1);
    // The source is read completely before the target is written, so both may be the same column.
    // The first text belongs to grid row 1.
    for (int r = 1; r < grid.Rows(); ++r) texts << DateCellText(grid.TextMatrix(r, sourceColumn), localForm);
    return grid.SetColumnTexts(targetColumn, texts);
}

bool SortFlex(FlexGrid &grid, qint16 sortSetting)
{
    // Only a click on the header row sorts; one elsewhere is ignored and counts as success.
    if (grid.MouseRow() != 0) return true;
    try {
        const int col = grid.MouseCol();
        // The selection set here marks out the sort: rows 1 to the last, with the clicked column
        // as key. A grid with only its header fails at this first call if row 1 is refused.
        Require(grid.SetRow(1));
        Require(grid.SetRowSel(grid.Rows() - 1));
        Require(grid.SetCol(col));
        Require(grid.SetColSel(col));
        // Redrawn once, after the sort.
        Require(grid.SetSort(sortSetting));
        SelectRow(grid, 1);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("SortFlex"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(),
                                false);
        return false;
    }
}

bool ColorFlexRow(FlexGrid &grid, qint32 backColor, bool fontBold, qint32 rowNumber)
{
    // A number outside the grid means the current row, but 0 is a valid number here and colours
    // the header.
    const int row = rowNumber < 0 || rowNumber >= grid.Rows() ? grid.Row() : rowNumber;
    return ColorFlexRange(grid, row, row, 0, grid.Cols() - 1, backColor, fontBold);
}

bool ColorFlexRange(FlexGrid &grid, qint32 firstRow, qint32 lastRow, qint32 firstColumn, qint32 lastColumn,
                    qint32 backColor, bool fontBold)
{
    // The cells get their look directly, so the current cell and selection
    // never move and the view repaints once for the whole block.
    Platform::GridModel &model = *grid.gridModel();
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c) {
            // Stops at the first cell outside the grid; cells styled before it keep their new
            // look.
            if (!model.validCell(r, c)) return false;
            // The present style is read first so that the text colour survives the change.
            Platform::GridModel::CellStyle style = model.cellStyle(r, c);
            style.backColor = backColor;
            style.bold = fontBold;
            model.setCellStyle(r, c, style);
        }
    return true;
}

// Adds up the cells that read as numbers and skips the rest, empty ones included. The separator is
// looked up once, not for each row.
Currency SumFlexColumn(const FlexGrid &grid, qint32 columnNumber)
{
    if (columnNumber < 0 || columnNumber >= grid.Cols()) return Currency();
    Currency sum;
    const QChar separator = DecimalSeparator();
    for (int r = 1; r < grid.Rows(); ++r) {
        Currency v;
        if (CellValue(grid.TextMatrix(r, columnNumber), separator, v)) sum += v;
    }
    return sum;
}

Currency SumFlexColumns(const FlexGrid &grid, const FlexGrid &secondGrid, qint32 column)
{
    // The column must exist in both grids; otherwise not even the grid that has it is summed.
    if (column < 0 || column >= grid.Cols() || column >= secondGrid.Cols()) return Currency();
    return SumFlexColumn(grid, column) + SumFlexColumn(secondGrid, column);
}

// Finds the largest or smallest number of a column and its row. If no cell qualifies, the row is 0
// and the returned value is only the starting bound, so callers should look at the row first.
Currency GetFlexColumnMinMax(const FlexGrid &grid, qint32 columnNumber, qint32 &minMaxValueRow, bool maxValue)
{
    Currency running = Currency::fromInt(maxValue ? -LargestWholeCurrency : LargestWholeCurrency);
    minMaxValueRow = 0;
    if (columnNumber < 0 || columnNumber >= grid.Cols()) return running;
    const QChar separator = DecimalSeparator();
    for (int r = 1; r < grid.Rows(); ++r) {
        Currency v;
        if (!CellValue(grid.TextMatrix(r, columnNumber), separator, v)) continue;
        // The comparison is strict, so the first of equal values keeps the row: for the maximum of
        // 5, 9, 9 the answer is row 2.
        if (maxValue ? v > running : v < running) {
            running = v;
            minMaxValueRow = r;
        }
    }
    return running;
}

// Returns the first data row whose text equals the value exactly, case included. 0 can stand for
// not found because the header is never searched.
qint32 FindFlexRow(const FlexGrid &grid, qint32 columnNumber, const QString &value)
{
    if (columnNumber < 0 || columnNumber >= grid.Cols()) return 0;
    for (int r = 1; r < grid.Rows(); ++r)
        if (grid.TextMatrix(r, columnNumber) == value) return r;
    return 0;
}

bool EnableFlexButtons(const QObject *grid, QWidget *first, QWidget *second)
{
    if (!grid || !first || !second) return false;
    bool ok = false;
    // Read through the property system, so the caller may pass any QObject with a "Rows" property.
    // Without one that converts to a number, ok is false and both widgets stay as they were.
    const int rows = grid->property("Rows").toInt(&ok);
    if (!ok) return false;
    const bool enable = HasDataRows(rows);
    first->setEnabled(enable);
    second->setEnabled(enable);
    return true;
}

} // namespace MivoCommon
