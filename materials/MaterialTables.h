#pragma once
// The tables of the material master data that link a material to its
// suppliers, manufacturers and tests.

namespace MivoMaterials {

void RegisterMaterialLinkTables();

} // namespace MivoMaterials
