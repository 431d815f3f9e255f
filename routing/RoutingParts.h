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

namespace Platform {
class FlexGrid;
}

namespace MivoRouting {

// A drop-down list of the code list (its items come with the translation).
QComboBox *CodeListCombo(QWidget *parent, const char *name, int codeList);
// A right-aligned box of at most 100 characters, at least as wide as given.
QLineEdit *AmountBox(QWidget *parent, const char *name, int widthTwips);
// The grid emptied to its header row and filled from the query, the values
// bound to its '?' placeholders in order; a read that fails is logged as
// "LoadRecordset" (no message box) and answers false.
bool FillGrid(Platform::FlexGrid &grid, const QStringList &tables, const QString &sql, const QVariantList &params = {});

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
