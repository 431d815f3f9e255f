// What the material data registers at start (app/Subsystems.h).

#include "material_data/MaterialQueries.h"

namespace Subsystems {

void RegisterMaterialDataSubsystem() { MivoDataBase::InstallMaterialSqlBuilder(); }

} // namespace Subsystems
