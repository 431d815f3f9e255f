/*
 * Gives the form registry factories rather than built forms, and the menu dispatcher the shell's
 * commands; RegisterShell runs both steps, forms first.
 */
#include "shell/ShellRegistrations.h"

#include "shell/FormOpeners.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"
#include "shell/frmCommon.h"
#include "shell/frmCommonSingle.h"
#include "shell/frmMivoHistory.h"

#include <QVariant>
#include <QWidget>

namespace MivoForms {

void RegisterCommonForms()
{
    RegisterForm(QStringLiteral("frmCommon"), [] { return new frmCommon; });
    RegisterForm(QStringLiteral("frmCommonSingle"), [] { return new frmCommonSingle; });
    RegisterHistoryForm();
}

void RegisterShellCommands()
{
    RegisterMenuCommand({QStringLiteral("About"), QStringLiteral("frmMivoAbout")});
    // Unlike About, which names a form, Help carries a function, set before registering, that
    // passes the main window on to ShowHelp.
    MenuCommand help{QStringLiteral("Help")};
    help.run = [](QWidget *mainWindow) { MivoCommon::ShowHelp(mainWindow, 0); };
    RegisterMenuCommand(help);
}

void RegisterShell()
{
    RegisterCommonForms();
    RegisterShellCommands();
}

} // namespace MivoForms
