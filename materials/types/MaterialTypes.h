#pragma once
// The descriptions of the material types whose tables the material master
// data owns: articles, consumables, packing materials, machines, machine
// spare parts, tools, other materials and products (returned and controlled).

namespace MivoMaterials {

void RegisterMaterialTypes();

} // namespace MivoMaterials
