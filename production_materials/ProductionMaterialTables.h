#pragma once
// The calibration periods of tools in production, kept as record versions.

namespace MivoProductionMaterials {

void RegisterProductionMaterialTables();

} // namespace MivoProductionMaterials
