#pragma once
// The answer of a material chooser for one chosen material, as the row
// dialogs take it (TakeMaterial): its key, number, material type and name.

#include "core/TextArray.h"

#include <QString>

namespace Testing {

inline MivoCommon::TextArray ChosenMaterial(const QString &id, const QString &number, const QString &type,
                                            const QString &name)
{
    MivoCommon::TextArray chosen(4, 1);
    chosen(1, 1) = id;
    chosen(2, 1) = number;
    chosen(3, 1) = type;
    chosen(4, 1) = name;
    return chosen;
}

} // namespace Testing
