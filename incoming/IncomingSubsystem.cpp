// What incoming inspection registers at start (app/Subsystems.h): its
// tables, its forms and the menu's commands that open an inspection of each
// material type.

#include "incoming/IncomingSubsystem.h"

#include "incoming/IncomeTables.h"
#include "incoming/frmMaterialIncome.h"
#include "incoming/save/IncomeSave.h"
#include "shell/MenuDispatcher.h"

namespace Subsystems {

void RegisterIncomingSubsystem()
{
    MivoIncoming::RegisterIncomeTables();
    MivoIncoming::RegisterIncomeForms();
    // The command of each inspected material type, whose right the save asks again.
    for (const int materialType : {1, 3, 4, 5, 6, 11, 8})
        MivoForms::RegisterMenuCommand({MivoIncoming::IncomeCommand(materialType), QStringLiteral("frmMaterialIncome"),
                                        0, 0, materialType, false});
}

} // namespace Subsystems
