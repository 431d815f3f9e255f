/*
 * Keeps the table of menu commands and runs them by name. Registrations and planned declarations
 * go into two separate lists, and the lookup functions combine them when asked, so the order in
 * which subsystems register and declare does not matter. A click reaches DispatchMenuCommand
 * through the handler set by InstallMenuDispatcher, and RunMenuCommand then goes through lookup,
 * right, availability and stack checks before a form is opened. The lists are shared by the whole
 * program and have no lock.
 */
#include "shell/MenuDispatcher.h"

#include "common/ErrorLog.h"
#include "common/Messages.h"
#include "core/Registration.h"
#include "platform/MessagePresenter.h"
#include "shell/FormOpeners.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/MainWindow.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "shell/ShellRegistrations.h"
#include "shell/StackedForm.h"

#include <QVariant>
#include <QWidget>
#include <exception>
#include <vector>

namespace MivoForms {

namespace {

struct Registered {
    MenuCommand command;
    Registration::Origin origin;
};

// Built on the first call, so a registration made during static initialisation finds a ready list
// whichever source file is initialised first.
std::vector<Registered> &Commands()
{
    static std::vector<Registered> commands;
    return commands;
}

std::vector<MenuCommand> &Planned()
{
    static std::vector<MenuCommand> planned;
    return planned;
}

// Keeps each name in the list at most once. When the name is known, Admit decides from the two
// origins whether the newcomer takes over; a refused one is dropped and the older entry stays. A
// replacement is written into the same slot, so the order of MenuCommandNames does not change.
void Register(const MenuCommand &command, const Registration::Origin &origin)
{
    for (Registered &known : Commands())
        if (known.command.name == command.name) {
            if (Registration::Admit(QStringLiteral("menu command"), command.name, &known.origin, origin))
                known = {command, origin};
            return;
        }
    Commands().push_back({command, origin});
}

} // namespace

// The default argument is evaluated at the call, so the origin is the place that registers the
// command and not this function. A wrapper around it must pass its own caller's location on, or
// its registrations would share one origin.
void RegisterMenuCommand(const MenuCommand &command, std::source_location where)
{
    Register(command, Registration::Here(where));
}

void ReplaceMenuCommand(const MenuCommand &command, std::source_location where)
{
    Register(command, Registration::StandIn(where));
}

// The last declaration of a name wins and keeps the position of the first. Origins are not
// compared here, unlike in Register.
void DeclarePlannedCommand(const MenuCommand &command)
{
    for (MenuCommand &known : Planned())
        if (known.name == command.name) {
            known = command;
            return;
        }
    Planned().push_back(command);
}

void ClearMenuCommands()
{
    Commands().clear();
    Planned().clear();
}

// The pointer leads into the vector: a later registration may move the elements and
// ClearMenuCommands destroys them, so look the command up again instead of storing it.
const MenuCommand *FindMenuCommand(const QString &name)
{
    for (const Registered &known : Commands())
        if (known.command.name == name) return &known.command;
    return nullptr;
}

QStringList MenuCommandNames()
{
    QStringList names;
    for (const Registered &known : Commands()) names << known.command.name;
    return names;
}

// A registered command hides its planned entry without removing it. With A and B declared and A
// registered, this is false for A and true for B.
bool IsPlannedCommand(const QString &name)
{
    if (FindMenuCommand(name)) return false;
    for (const MenuCommand &command : Planned())
        if (command.name == name) return true;
    return false;
}

QStringList PlannedCommandNames()
{
    QStringList names;
    for (const MenuCommand &command : Planned())
        if (!FindMenuCommand(command.name)) names << command.name;
    return names;
}

bool IsMenuCommandAvailable(const QString &name)
{
    const MenuCommand *command = FindMenuCommand(name);
    if (!command) return false;
    if (command->form.isEmpty()) return true;
    if (!IsFormRegistered(command->form)) return false;
    // A list of a record kind also needs the kind's tables and record form.
    return command->formType == 0 || IsRecordKindAvailable(command->formType);
}

bool IsMenuCommandKindAvailable(const QString &name)
{
    const MenuCommand *command = FindMenuCommand(name);
    return command && (command->formType == 0 || IsRecordKindAvailable(command->formType));
}

// The right is checked before availability, so a user without it gets that answer even for a
// command that could not open anyway. Refusals that were already shown to the user, and unknown
// names, count as handled and give true.
bool RunMenuCommand(const QString &name, QWidget *mainWindow, const MenuFormOpener &open)
{
    try {
        const MenuCommand *command = FindMenuCommand(name);
        if (!command && !IsPlannedCommand(name)) return true;
        // A command run by its name is checked as the menu is.
        if (!ShowRightAnswer(CommandRightAnswer(name))) return true;
        if (command && command->form.isEmpty()) {
            if (command->run) command->run(mainWindow);
            return true;
        }
        QWidget *form = command && IsMenuCommandAvailable(name) ? SharedForm(command->form) : nullptr;
        if (!form) {
            // Its subsystem is not built into the program yet (a planned
            // command), or its form or record kind is not.
            MivoCommon::ShowMessage(QStringLiteral("FormNotAvailable"), Platform::vbInformation);
            return true;
        }
        // A form already on the stack is not pushed again.
        if (FormStack::PositionOf(form) > 0) return true;
        // Runs only after the stack check, so a form already in use does not have its settings
        // changed by a second click.
        if (command->prepare) command->prepare(form, mainWindow);
        if (!open) return false;
        open(form, command->action, command->materialType, command->formType, command->startPosition);
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("RunMenuCommand", false);
    }
}

bool DispatchMenuCommand(const QString &name)
{
    frmMivoMain *main = frmMivoMain::Instance();
    return RunMenuCommand(name, main, [main](QWidget *form, int action, int materialType, int formType, bool sp) {
        return main && main->OpenFromMenu(form, action, materialType, formType, sp);
    });
}

void InstallMenuDispatcher()
{
    // The commands are registered before the handler is set, so the first call through the handler
    // already finds them.
    RegisterShellCommands();
    SetMenuCommandHandler(DispatchMenuCommand);
}

} // namespace MivoForms
