// What the routing registers at start (app/Subsystems.h): its tables, the
// record kinds of operation plans and operations with their cards and row
// dialogs, and the list of plans.

#include "routing/RoutingKinds.h"
#include "routing/RoutingTables.h"

namespace Subsystems {

void RegisterRoutingSubsystem()
{
    MivoRouting::RegisterRoutingTables();
    MivoRouting::RegisterRoutingForms();
}

} // namespace Subsystems
