// What the production materials subsystem registers at start (app/Subsystems.h).

#include "production_materials/ProductionMaterialTables.h"
#include "production_materials/ProductionMaterialsForms.h"

namespace Subsystems {

void RegisterProductionMaterialsSubsystem()
{
    MivoProductionMaterials::RegisterProductionMaterialTables();
    MivoProductionMaterials::RegisterProductionMaterialsForms();
}

} // namespace Subsystems
