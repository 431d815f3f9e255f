// What production planning registers at start (app/Subsystems.h): the
// tables of the production plans, the plan's record kind, the wizard, the
// list and the view with their menu commands.

#include "production/PlanForms.h"
#include "production/ProductionTables.h"

namespace Subsystems {

void RegisterProductionSubsystem()
{
    MivoProduction::RegisterPlanningTables();
    MivoProduction::RegisterPlanForms();
}

} // namespace Subsystems
