#pragma once
// Named groups of constants from the dictionary: a number inside a group and
// its caption in the current language.

#include "core/TextArray.h"

#include <QString>

namespace Platform {
class FlexGrid;
}

namespace MivoDataBase {

// The caption of one constant; empty when the group has no such number.
QString GetConstantCaption(const QString &group, qint32 number);
// Constant table constants(item, i), i from 1: item 1 the number as text
// (filled by the caller), item 2 its caption (filled here). Numbers that are
// not numeric or not in the group keep their caption.
void GetConstantByArray(const QString &group, MivoCommon::TextArray &constants);
// Lists the group in the grid, cut back to its header row first: one row
// per constant, column 0 the caption, column 1 the number, in number order.
// Answers the number of rows, 0 when the group has none, -1 on failure.
int LoadConstantsFlex(Platform::FlexGrid *grid, const QString &group);
// The query of a group's constants in the current language, ordered by
// number; captionFirst puts the caption before the number (list form).
QString ConstantGroupSQL(const QString &group, bool captionFirst);

} // namespace MivoDataBase
