#pragma once
// Parts the routing's cards and row dialogs share: the combo box of a code
// list, the right-aligned box of an amount, and the filling of a grid from
// a query as of the view date.

#include <QString>
#include <QStringList>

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
// The grid emptied to its header row and filled from the query; a read that
// fails is logged as "LoadRecordset" (no message box) and answers false.
bool FillGrid(Platform::FlexGrid &grid, const QStringList &tables, const QString &sql);

} // namespace MivoRouting
