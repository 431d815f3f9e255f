#pragma once
// Parts the routing's cards and row dialogs share: the combo box of a code
// list, the right-aligned box of an amount, and the filling of a grid from
// a query as of the view date.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

namespace Db {
class Recordset;
}
namespace Platform {
class FlexGrid;
}

namespace MivoRouting {

// A drop-down list of the code list (its items come with the translation).
QComboBox *CodeListCombo(QWidget *parent, const char *name, int codeList);
// A right-aligned box of at most 100 characters, at least as wide as given.
QLineEdit *AmountBox(QWidget *parent, const char *name, int widthTwips);
// A column of a grid filled by FillCaptionedGrid: a column of the result
// shown as read, or the caption of the number a column of the result holds.
struct ShownColumn {
    enum Kind { Value, Caption, Mark };
    Kind kind = Value;
    QString result;                  // the name of the result's column shown or captioned
    QHash<double, QString> captions; // Caption: by number (the empty text for a number missing)
    QString marked, unmarked;        // Mark: for a number other than 0, else (0, empty, no number)
    // The column as read.
    static ShownColumn Of(const QString &result) { return {Value, result, {}, {}, {}}; }
    // The caption, in the group, of the column's number: as a CASE of the
    // number in the query, the empty text for an empty value or a number
    // the group lacks.
    static ShownColumn CaptionOf(const QString &result, const QHash<double, QString> &group)
    {
        return {Caption, result, group, {}, {}};
    }
    // One of two captions: as CASE WHEN the column THEN marked ELSE unmarked.
    static ShownColumn MarkOf(const QString &result, const QString &marked, const QString &unmarked)
    {
        return {Mark, result, {}, marked, unmarked};
    }
};
// The grid emptied to its header row and filled from the query, the values
// bound to its '?' placeholders in order; a read that fails is logged as
// "LoadRecordset" (no message box) and answers false, as does a shown
// column the result lacks. The grid's columns are the shown ones: the
// captions are not read with every row but given by the grid when it shows
// a cell. The rows hold numbers and texts (no dates).
bool FillCaptionedGrid(Platform::FlexGrid &grid, const QStringList &tables, const QString &sql,
                       const QVariantList &params, const std::vector<ShownColumn> &shown);
// The same for rows already read; a closed recordset (a failed read) is
// logged as the read of the first table that failed. With orderBy (a column
// of the result) the grid shows the rows in ascending order of its whole
// numbers, rows of one number in the order read.
bool ShowCaptionedRows(Platform::FlexGrid &grid, const QStringList &tables, Db::Recordset &&rs,
                       const std::vector<ShownColumn> &shown, const QString &orderBy = QString());

// A column of constant captions: the target column of each data row gets
// the caption, in the group, of the number in the row's source column (the
// empty text for a number the group lacks or a text that is no number).
struct CaptionColumn {
    Platform::FlexGrid *grid;
    QString group;
    int source, target;
};
// Writes the captions of all the columns, the constants of all their groups
// read at once; false when the read failed (logged, captions left as they are).
bool WriteCaptionColumns(const std::vector<CaptionColumn> &columns);

// The constants of groups by group and number, each number with its first
// caption in number order.
using GroupCaptions = QHash<QString, QHash<double, QString>>;
// The captions of the groups, read at once; false when the read failed
// (logged, nothing added).
bool ReadCaptionGroups(const QStringList &groups, GroupCaptions &captions);
// An SQL expression of the caption, in the group, of the number the given
// expression has: the empty text for a number the group lacks.
QString CaptionCase(const QString &expression, const QHash<double, QString> &group);

} // namespace MivoRouting
