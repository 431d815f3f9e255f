#include "shell/MenuDispatcher.h"

#include "common/ErrorLog.h"
#include "common/Messages.h"
#include "platform/MessagePresenter.h"
#include "shell/FormOpeners.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/MainWindow.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "shell/ShellRegistrations.h"

#include <QVariant>
#include <QWidget>
#include <exception>
#include <vector>

namespace MivoForms {

namespace {

std::vector<MenuCommand> &Commands()
{
    static std::vector<MenuCommand> commands;
    return commands;
}

} // namespace

void RegisterMenuCommand(const MenuCommand &command)
{
    for (MenuCommand &known : Commands())
        if (known.name == command.name) {
            known = command;
            return;
        }
    Commands().push_back(command);
}

void ClearMenuCommands() { Commands().clear(); }

const MenuCommand *FindMenuCommand(const QString &name)
{
    for (const MenuCommand &command : Commands())
        if (command.name == name) return &command;
    return nullptr;
}

QStringList MenuCommandNames()
{
    QStringList names;
    for (const MenuCommand &command : Commands()) names << command.name;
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

bool RunMenuCommand(const QString &name, QWidget *mainWindow, const MenuFormOpener &open)
{
    try {
        const MenuCommand *command = FindMenuCommand(name);
        if (!command) return true;
        // A command run by its name is checked as the menu is.
        if (!UserHasCommandRight(name)) {
            ShowNoRight();
            return true;
        }
        if (command->form.isEmpty()) {
            if (command->run) command->run(mainWindow);
            return true;
        }
        QWidget *form = IsMenuCommandAvailable(name) ? SharedForm(command->form) : nullptr;
        if (!form) {
            // Its subsystem is not built into the program yet.
            MivoCommon::ShowMessage(QStringLiteral("FormNotAvailable"), Platform::vbInformation);
            return true;
        }
        // A form already on the stack is not pushed again.
        if (FormStack::PositionOf(form) > 0) return true;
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
    RegisterShellCommands();
    SetMenuCommandHandler(DispatchMenuCommand);
}

} // namespace MivoForms
