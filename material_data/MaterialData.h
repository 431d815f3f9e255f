#pragma once
// Reads for forms of other subsystems: whether one document category lies
// above another in the category tree (the two grids filled from one query:
// LoadMaterialIncomeFlex in material_data/grids).

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace MivoMaterialData {

// True when the candidate is the parent, grandparent or any higher
// ancestor of the category among the current categories; also true in every
// doubtful case (an empty key, a failed read, no category), so that a caller
// refusing on true refuses. A loop in the stored links ends the walk.
bool IsParentCategory(const QString &category, const QString &candidate);

} // namespace MivoMaterialData
