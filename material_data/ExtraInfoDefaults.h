#pragma once
// The default extra-information values of a material or an operation: the
// owner row names an extra-information set; each condition of the set gives
// its default (the default row of a list, the default value of a range, the
// default text of a text condition). The rows, ordered by the set's order
// and the list's order, carry eleven fields: 0 condition name, 1 ExtraInfoID,
// 2 the lot key given, 3 ExtraInfoRowID, 4 ConditionID, 5 ConditionType,
// 6 default list row or range start, 7 its percent or range end, 8 the value
// (row name, default number or text), 9 and 10 the two order keys.

#include "core/TextArray.h"

#include <QString>
#include <QStringList>

namespace MivoDataBase {

// The query of the defaults; tables gets the five tables it reads (owner
// table first). "" when the owner type names no owner table.
QString GetExtraInfoDefaultsSQL(QStringList &tables, const QString &ownerId, qint32 ownerType, qint32 lotKey);
// A range value in the regional number form, read with either separator
// (as the array and the grid show range defaults).
QString RegionalRangeValue(const QString &text);
// The defaults into a grid: LoadExtraInfoFlex in material_data/grids.
// The defaults into the array: rows 1 to n, field k in column k + 1. When
// nothing is found the array is left as it was passed.
bool LoadExtraInfoArray(MivoCommon::TextArray &array, const QString &ownerId, qint32 ownerType, qint32 lotKey);

} // namespace MivoDataBase
