// What production planning registers at start (app/Subsystems.h): the
// tables of the production plans.

#include "production/ProductionTables.h"

namespace Subsystems {

void RegisterProductionSubsystem() { MivoProduction::RegisterPlanningTables(); }

} // namespace Subsystems
