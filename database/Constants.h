#pragma once
// Named groups of constants from the dictionary: a number inside a group and
// its caption in the current language.

#include "core/TextArray.h"

#include <QString>

namespace MivoDataBase {

// The caption of one constant; empty when the group has no such number.
QString GetConstantCaption(const QString &group, qint32 number);
// Constant table constants(item, i), i from 1: item 1 the number as text
// (filled by the caller), item 2 its caption (filled here). Numbers that are
// not numeric or not in the group keep their caption.
void GetConstantByArray(const QString &group, MivoCommon::TextArray &constants);
// The query of a group's constants in the current language, ordered by
// number; captionFirst puts the caption before the number (list form, as
// LoadConstantsFlex of fillers/GridLoaders.h shows a group in a grid).
QString ConstantGroupSQL(const QString &group, bool captionFirst);

} // namespace MivoDataBase
