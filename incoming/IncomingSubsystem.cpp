// What incoming inspection registers at start (app/Subsystems.h): its
// tables, its forms and the menu's commands that open an inspection of each
// material type.

#include "incoming/IncomingSubsystem.h"

#include "incoming/IncomeTables.h"
#include "incoming/frmMaterialIncome.h"
#include "shell/MenuDispatcher.h"

#include <utility>

namespace Subsystems {

void RegisterIncomingSubsystem()
{
    MivoIncoming::RegisterIncomeTables();
    MivoIncoming::RegisterIncomeForms();
    const std::pair<const char *, int> commands[] = {{"WareIncomeArticles", 1},          {"WareIncomeConsumables", 3},
                                                     {"WareIncomePackingMaterials", 4},  {"WareIncomeMachines", 5},
                                                     {"WareIncomeMachineSpareParts", 6}, {"WareIncomeTools", 11},
                                                     {"IncomeRejectedMaterials", 8}};
    for (const auto &[name, materialType] : commands)
        MivoForms::RegisterMenuCommand(
            {QString::fromLatin1(name), QStringLiteral("frmMaterialIncome"), 0, 0, materialType, false});
}

} // namespace Subsystems
