#pragma once
// The tables of the material master data: the eight material tables, the
// machines of a spare part, and the tables that link a material to its
// suppliers, manufacturers and tests.

namespace MivoMaterials {

void RegisterMaterialLinkTables();

} // namespace MivoMaterials
