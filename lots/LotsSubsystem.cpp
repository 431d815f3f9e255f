// What the lots subsystem registers at start (app/Subsystems.h).

#include "lots/LotKinds.h"
#include "lots/LotTables.h"
#include "lots/frmLotPassedOperations.h"
#include "lots/frmLotRemoveMaterials.h"
#include "lots/frmProductLotEnd.h"
#include "lots/frmLotOperation.h"

namespace Subsystems {

// Registers the lots' tables, card, finder, passed-operation, removal and operation forms, one
// call for each group, so that start-up has this single function to call.
void RegisterLotsSubsystem()
{
    MivoLots::RegisterLotTables();
    MivoLots::RegisterLotForms();
    MivoLots::RegisterLotFinder();
    MivoLots::RegisterPassedOperationForms();
    MivoLots::RegisterLotRemoval();
    MivoLots::RegisterLotOperationForms();
}

} // namespace Subsystems
