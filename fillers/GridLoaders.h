#pragma once
// Grids filled from queries read as of a date. Each loader runs its query
// once through GetDBObjects and then works on the detached result; none of
// them knows the meaning of the columns: the query decides which fields come
// and in which order (field c into grid column c).
//
// Cell texts: GetFieldValue with an empty default (null numbers "0", null
// booleans "False"); date fields in the local short form (localDates) or as
// yyyy-mm-dd, each with " hh:mm:ss" unless the time is midnight; a null date
// shows as 1753-01-01. A date in the local short form of a loaded row sorts
// by its yyyy-mm-dd form, so a date column sorts by the day.

#include "core/TextArray.h"
#include "fillers/LoadProgress.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <utility>
#include <vector>

namespace Platform {
class FlexGrid;
}

namespace MivoDataBase {

using Platform::FlexGrid;

// Appends one grid row per result row (after emptying the data rows when
// clear is set) and selects the last row whose key column text equals the
// key. The number of rows loaded; 0 when the query found none (the grid is
// left as it is); -1 on failure (reported by GetDBObjects).
qint32 LoadDBFlex(FlexGrid &grid, int index, const QStringList &tables, const QString &sql, const QDateTime &date,
                  bool clear, bool localDates, int viewMode, int keyColumn, const QString &key);
// LoadDBFlex keeping the selection: the key is the current row's text in the
// key column before loading.
qint32 ReloadDBFlex(FlexGrid &grid, int index, const QStringList &tables, const QString &sql, const QDateTime &date,
                    int keyColumn, bool clear, bool localDates, int viewMode);
// LoadDBFlex without reselection that shows its progress between the two
// percents on a caption bar; the progress box is hidden at the end.
qint32 LoadDBFlexProgress(FlexGrid &grid, int index, const QStringList &tables, const QString &sql,
                          const QDateTime &date, LoadProgress *caption, qint16 startPercent, qint16 endPercent,
                          bool clear, bool localDates, int viewMode);
// A column of a loaded grid that shows, in place of the number (or flag)
// its query selects there, the caption of that number in a group of
// constants: the text ConstantCaptionsSql's expression would give the row
// (numbers: a null as 0, a number the group lacks empty; flags: true the
// caption of -1, anything else that of 0; every row empty for a group that
// cannot be read). The group is read once for the load and a cell's caption
// made only when the cell is read.
struct CaptionColumn {
    int column = -1;
    QString group;
    bool numbers = true;
};

// The grid afresh from a query with values bound to its '?' placeholders;
// with a key column (>= 0) the current row stays selected as in
// ReloadDBFlex, with a caption bar the progress shows on it from 0 to 100
// as in LoadDBFlexProgress; the caption columns show their captions.
qint32 ReloadDBFlexBound(FlexGrid &grid, int index, const QStringList &tables, const QString &sql,
                         const QVariantList &params, const QDateTime &date, int keyColumn, bool localDates,
                         int viewMode, LoadProgress *caption, const std::vector<CaptionColumn> &captions = {});
// The rows of a query with bound values appended below the grid's rows,
// made as ReloadDBFlexBound makes its rows (their texts, sorting and
// captions); the rows appended, -1 on failure.
qint32 AppendDBFlexBound(FlexGrid &grid, int index, const QStringList &tables, const QString &sql,
                         const QVariantList &params, const QDateTime &date, bool localDates, int viewMode,
                         const std::vector<CaptionColumn> &captions = {});
// Writes the first result row into one row (0: the current row). When the
// query finds nothing the row's cells from column 1 are emptied, or with
// removeWhenEmpty the row is taken out; False then. params are bound to the
// text's '?' placeholders.
bool LoadDBFlexRow(FlexGrid &grid, int index, const QStringList &tables, const QString &sql, const QDateTime &date,
                   int row, bool removeWhenEmpty, bool localDates, int viewMode, const QVariantList &params = {});
// Fills columns of the rows present, one small query per table matched by
// ObjectID. plan(item, query), queries from 1: 1 table, 2 as-of date (not a
// date: the empty date), 3 the grid column of the ObjectID, then pairs of a
// field name and its grid column. Null values show as "0".
bool LoadDBFlexByQueries(FlexGrid &grid, const MivoCommon::TextArray &plan);
// Fills columns of the rows present from one query, each row matched by the
// conditions filters(1 field, 2 grid column, 3 "True"/"False", condition)
// built from its own cells; columns[0] marks the rows to fill, columns[1..]
// receive fields 0 up. 0 done, 1 no row, else the error number.
qint32 LoadDBFlexByID(FlexGrid &grid, const MivoCommon::TextList &columns, const QString &sql,
                      const QStringList &tables, const QDateTime &date, const MivoCommon::TextArray &filters);
// Fills columns from the version of each row's record valid at the date in
// the row; fields(1 name, 2 grid column, field). 0 done, 1 no row, else the
// error number.
qint32 LoadDBFlexColumnByDate(FlexGrid &grid, int idColumn, int dateColumn, const QString &table,
                              const MivoCommon::TextArray &fields);
// Writes into the target column the captions of the constants of the group
// whose numbers are in the source column (without numbers: "True" is -1,
// anything else 0).
bool SetFlexColumnConstants(FlexGrid &grid, const QString &group, int sourceColumn, int targetColumn, bool numbers);
// The same for several (source, target) column pairs of one group, its
// constants read once for all of them.
bool SetFlexColumnsConstants(FlexGrid &grid, const QString &group, const std::vector<std::pair<int, int>> &columns,
                             bool numbers);

// The captions SetFlexColumnsConstants would write into the loaded rows,
// made by the query itself: an expression for each column, the group read
// once and its numbers and captions appended to params in the order of the
// marks, column after column. With numbers, "CASE COALESCE(column, 0) WHEN
// ? THEN ? … ELSE '' END" for a column of whole numbers (a null reads as 0,
// as its cell does; the first caption of a number counts); without, "CASE
// WHEN column THEN ? ELSE ? END" for a flag, true taking the caption of -1
// and anything else that of 0. A number the group lacks shows empty, and
// every row of a group that cannot be read.
QStringList ConstantCaptionsSql(const QString &group, const QStringList &columns, bool numbers, QVariantList &params);

// Lists the constants of a group (database/Constants.h) in the grid, cut
// back to its header row first: one row per constant, column 0 the caption,
// column 1 the number, in number order. Answers the number of rows, 0 when
// the group has none, -1 on failure.
int LoadConstantsFlex(Platform::FlexGrid *grid, const QString &group);

} // namespace MivoDataBase
