// What the lots subsystem registers at start (app/Subsystems.h).

#include "lots/LotKinds.h"
#include "lots/LotTables.h"

namespace Subsystems {

void RegisterLotsSubsystem()
{
    MivoLots::RegisterLotTables();
    MivoLots::RegisterLotForms();
}

} // namespace Subsystems
