// What the materials subsystem registers at start (app/Subsystems.h).

#include "materials/MaterialKinds.h"
#include "materials/MaterialTables.h"

namespace Subsystems {

void RegisterMaterialsSubsystem()
{
    MivoMaterials::RegisterMaterialLinkTables();
    MivoMaterials::RegisterMaterialForms();
}

} // namespace Subsystems
