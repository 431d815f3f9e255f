#pragma once
// The record kinds and menu commands of the material master data.

namespace MivoMaterials {

// Articles, consumables, packing materials, machines, spare parts, tools,
// other materials and products, the commands that keep them and the
// descriptions of their material types.
void RegisterMaterialForms();

} // namespace MivoMaterials
