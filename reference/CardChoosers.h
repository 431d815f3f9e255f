#pragma once
// Choosers opened from inside a record card. A chooser lets the user add
// records of its kind only when the user holds that kind's right; a read-only
// box with its "=>" button holds the chosen key in its Tag.

#include <QString>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace MivoReference {

// The generic list of the kind as a chooser above the card; its Add New and
// Update buttons are locked without the kind's right. The kind's code, 0
// when nothing opened.
int OpenKindChooser(QWidget *card, int kind);

// The department tree as a chooser above the card (the generic list of
// departments while no tree is registered). 16, or 0 when nothing opened.
int OpenDepartmentChooser(QWidget *card);

// The read-only box of a chosen record, grey, and its "=>" button.
QLineEdit *ChosenBox(QWidget *pane, const char *name);
QPushButton *ChooseButton(QWidget *pane, const char *name, const QString &tag);
// The box with its button at its right, for a row of the pane.
QHBoxLayout *ChosenField(QLineEdit *box, QPushButton *button);
// The same placed by coordinates in twips, for a pane not laid out in rows.
QLineEdit *ChosenBox(QWidget *pane, const char *name, int left, int top, int width);
QPushButton *ChooseButton(QWidget *pane, const char *name, const QString &tag, int left, int top);

// Fills the box from the first row of the chooser's answer: the key into the
// Tag and the linked row's two columns (joined by three blanks) as its text.
// False when the answer holds no row (the box stays as it was).
bool TakeChosenRecord(QLineEdit *box, const QString &table, const QString &first, const QString &second);

} // namespace MivoReference
