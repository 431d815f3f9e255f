#pragma once
// The record kinds and menu commands of the material master data.

namespace MivoMaterials {

// Articles, consumables, packing materials, machines, spare parts, tools,
// other materials and products, and the commands that keep them.
void RegisterMaterialForms();

} // namespace MivoMaterials
