// What the production materials subsystem registers at start (app/Subsystems.h).

#include "production_materials/ProductionMaterialTables.h"

namespace Subsystems {

void RegisterProductionMaterialsSubsystem() { MivoProductionMaterials::RegisterProductionMaterialTables(); }

} // namespace Subsystems
