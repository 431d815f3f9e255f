// What the lots subsystem registers at start (app/Subsystems.h).

#include "lots/LotTables.h"

namespace Subsystems {

void RegisterLotsSubsystem() { MivoLots::RegisterLotTables(); }

} // namespace Subsystems
