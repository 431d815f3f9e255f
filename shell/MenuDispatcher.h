#pragma once
// The menu's vocabulary: every command name of the menu tree and the
// personal toolbar, the form it opens (its shared instance) and the opening
// properties it sets on it.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace MivoForms {

struct MenuCommand {
    QString name;
    QString form;        // empty for "Help"
    int formType = 0;    // SecondryFormType (0: not set)
    int action = 0;      // Action (0: not set)
    int materialType = 0; // MaterialType (0: not set)
    bool startPosition = false; // StartPosition True
};

// The command of exactly that name (case and blanks count); none otherwise.
const MenuCommand *FindMenuCommand(const QString &name);
QStringList MenuCommandNames();
// Whether the command's form is built into the program ("Help" always is)
// and, for the list of a record kind, the kind is available
// (IsRecordKindAvailable); the menu shows the others disabled. False for a
// name that is no command.
bool IsMenuCommandAvailable(const QString &name);

// Opens a form from the menu: sets the opening properties and pushes it (the
// main window's OpenFromMenu).
using MenuFormOpener = std::function<bool(QWidget *form, int action, int materialType, int formType, bool startPosition)>;

// Runs a command: its form's shared instance gets the command's extra
// setting, then opens through the opener; "Help" opens the help of the
// current language. A name that is no command does nothing. False only when
// an error escapes.
bool RunMenuCommand(const QString &name, QWidget *mainWindow, const MenuFormOpener &open);
// The same on the program's main window.
bool DispatchMenuCommand(const QString &name);
// Makes the main window run its commands here.
void InstallMenuDispatcher();

} // namespace MivoForms
