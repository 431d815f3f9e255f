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
#include <string>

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
    MenuCommand help{QStringLiteral("Help")};
    help.run = [](QWidget *mainWindow) { MivoCommon::ShowHelp(mainWindow, 0); };
    RegisterMenuCommand(help);
}

void RegisterPlannedCommands()
{
    auto add = [](const std::string &name, const char *form, int type, int action, int material, bool sp) {
        DeclarePlannedCommand({QString::fromStdString(name), QString::fromLatin1(form), type, action, material, sp});
    };
    // Orders, stock and production.
    add("BookInTheOutgoingStore", "frmStockProducts", 0, 2, 8, false);
    MenuCommand plan{QStringLiteral("CreateProductionPlan"), QStringLiteral("frmPlaning")};
    plan.prepare = [](QWidget *form, QWidget *) { form->setProperty("LongPlan", false); };
    DeclarePlannedCommand(plan);
    add("ViewProductionPlan", "frmPlannings", 0, 0, 0, true);
    add("LotAddMaterial", "frmLotOperation", 0, 0, 0, false);
    add("LotRemoveMaterial", "frmLotRemoveMaterials", 0, 0, 0, false);
}

void RegisterShell()
{
    RegisterCommonForms();
    RegisterShellCommands();
    RegisterPlannedCommands();
}

} // namespace MivoForms
