// What the lots subsystem registers at start (app/Subsystems.h).

#include "lots/LotKinds.h"
#include "lots/LotTables.h"
#include "lots/frmLotOperation.h"

namespace Subsystems {

void RegisterLotsSubsystem()
{
    MivoLots::RegisterLotTables();
    MivoLots::RegisterLotForms();
    MivoLots::RegisterLotOperationForms();
}

} // namespace Subsystems
