#pragma once
// The forms and menu commands of materials in production.

namespace MivoProductionMaterials {

// The list, its report, the row editor, the calibration history and its
// period dialog, and the seven "Production…" commands of the kinds.
void RegisterProductionMaterialsForms();

} // namespace MivoProductionMaterials
