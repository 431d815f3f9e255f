#pragma once
// The menu's commands, registered by the subsystem that owns each: the name
// the menu tree and the personal toolbar use, the form it opens (its shared
// instance) and the opening properties it sets on it. Running a command
// checks the user's menu right first.

#include <QString>
#include <QStringList>
#include <functional>
#include <source_location>

class QWidget;

namespace MivoForms {

struct MenuCommand {
    MenuCommand(QString name = {}, QString form = {}, int formType = 0, int action = 0, int materialType = 0,
                bool startPosition = false)
        : name(std::move(name)),
          form(std::move(form)),
          formType(formType),
          action(action),
          materialType(materialType),
          startPosition(startPosition)
    {
    }
    QString name;
    QString form;               // empty: the command runs `run` instead of opening a form
    int formType = 0;           // SecondryFormType (0: not set)
    int action = 0;             // Action (0: not set)
    int materialType = 0;       // MaterialType (0: not set)
    bool startPosition = false; // StartPosition True
    // A setting of the command's own, given to the form before it opens.
    std::function<void(QWidget *form, QWidget *mainWindow)> prepare;
    // A command without a form: what it does.
    std::function<void(QWidget *mainWindow)> run;
};

// Registers a command. A second registration of its name from another place
// is refused and recorded (core/Registration.h); the same place registering
// it again replaces its own command.
void RegisterMenuCommand(const MenuCommand &command, std::source_location where = std::source_location::current());
// A deliberate stand-in (tests): replaces whatever command has the name, and
// later registrations of the name leave it in place.
void ReplaceMenuCommand(const MenuCommand &command, std::source_location where = std::source_location::current());
// A command of a subsystem that is not built yet, as the menu names it:
// until a command of that name is registered, the menu shows it disabled and
// running it says "FormNotAvailable". A registered command of the name takes
// its place (that is no duplicate), so the subsystem that builds it needs no
// change here.
void DeclarePlannedCommand(const MenuCommand &command);
// Forgets every command, registered and planned (tests).
void ClearMenuCommands();

// The registered command of exactly that name (case and blanks count); none
// otherwise (a planned command is none).
const MenuCommand *FindMenuCommand(const QString &name);
// The registered commands, in the order registered.
QStringList MenuCommandNames();
// Whether the name is a planned command that no subsystem has registered.
bool IsPlannedCommand(const QString &name);
// The planned commands that no subsystem has registered, in the order declared.
QStringList PlannedCommandNames();
// Whether the command's form is built into the program ("Help" always is)
// and, for the list of a record kind, the kind is available
// (IsRecordKindAvailable); the menu shows the others disabled. False for a
// name that is no registered command.
bool IsMenuCommandAvailable(const QString &name);
// Whether the record kind the command lists can be worked with (its table
// and its card registered); true for a command that lists no kind, false for
// a name that is no command.
bool IsMenuCommandKindAvailable(const QString &name);

// Opens a form from the menu: sets the opening properties and pushes it (the
// main window's OpenFromMenu).
using MenuFormOpener =
    std::function<bool(QWidget *form, int action, int materialType, int formType, bool startPosition)>;

// Runs a command: without the user's menu right for it "NoRight" is shown
// and nothing opens; otherwise its form's shared instance gets the command's
// own setting, then opens through the opener (a command without a form runs
// its own routine). A planned command says "FormNotAvailable"; a name that
// is no command does nothing. False only when an error escapes.
bool RunMenuCommand(const QString &name, QWidget *mainWindow, const MenuFormOpener &open);
// The same on the program's main window.
bool DispatchMenuCommand(const QString &name);
// Makes the main window run its commands here (with the shell's own commands registered).
void InstallMenuDispatcher();

} // namespace MivoForms
