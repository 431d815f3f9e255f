#pragma once
// Trees and combo boxes filled from queries read as of a date.

#include "core/TextArray.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace MivoDataBase {

// The picture keys a node shows (its icon comes from the tree's image list).
inline constexpr int TreeNodeImageRole = Qt::UserRole + 20;
inline constexpr int TreeNodeSelectedImageRole = Qt::UserRole + 21;

// Builds the tree from rows with the fields ID, Name and ParentID (0: a
// root), plus Number when numberToTag is set and the image field when one is
// named. Node keys are the ID followed by "c". Children go under their
// parents in result order; rows whose parent never enters the tree are left
// out. With expand set, every node that has children is open (a leaf is
// never marked open). Selects the first root. False (logged) on failure.
bool LoadDBTreeView(int index, QTreeWidget *tree, const QStringList &tables, const QString &sql, const QDateTime &date,
                    bool numberToTag, bool expand, const QString &selectedImageKey, const QString &imageKey,
                    const QString &imageField);
// Shows the picture of the key from the tree's image list; True when the key
// is empty or was set.
bool SetNodeImage(QTreeWidgetItem *node, const QString &imageKey);

// Fills the combo box: each item the named fields' texts joined by a blank
// (fieldNames from position 1). side(j, 0) names side field j; each loaded
// row appends a row of those fields to side and the item's code is that row
// (0 when side names no field). Selects the first item. False when the query
// finds no row or fails.
bool LoadDBComboByArray(int index, QComboBox *combo, const QStringList &tables, const QString &sql,
                        MivoCommon::TextArray &side, const MivoCommon::TextList &fieldNames, const QDateTime &date);
bool LoadDBCombo(int index, QComboBox *combo, const QStringList &tables, const QString &sql,
                 MivoCommon::TextArray &side, const QDateTime &date, const QString &field);

// Fills the combo box with the dictionary's languages (item code: the
// language's ObjectID) and selects the language (0: the current one).
bool LoadLanguageCombo(QComboBox *combo, qint16 language = 0);

// The combo services of the common routines (combos filled from queries,
// property values, constant captions) through this layer.
void InstallComboServices();

} // namespace MivoDataBase
