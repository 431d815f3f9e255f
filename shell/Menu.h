#pragma once
// The menu tree read from the dictionary in the current language, cut down
// to the items the logged-in user may use.

#include "ui/TreeRoutines.h"

#include <QString>

class QTreeWidget;

namespace MivoForms {

// Fills the tree with the menu (all items, or the user's), every node
// expanded when asked; folders show "MenuOpen" / "MenuClose".
bool LoadMenuTextImage(QTreeWidget *tree, bool allItems, bool expanded);
// " AND MivoMenuIndex.ObjectID IN (…)" with the user's enabled menu rights;
// no right (and any failure) gives a list that admits nothing.
QString GetUserMenuFilter();
// The key when the list has its picture, else "MenuCommon" when it has that, else "".
QString GetMenuImageKey(const MivoCommon::ImageList *images, const QString &key);
// The command of a node (its Tag); empty for none.
QString MenuNodeCommand(const QTreeWidgetItem *node);

} // namespace MivoForms
