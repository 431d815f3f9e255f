#pragma once
// The code lists offered in combo boxes. Each enumeration is written into a
// combo box's Tag as its definition (SetComboTypeTag in ui/ComboRoutines.h): the title key, then pairs of a value and
// the value's text key, single blanks between tokens. The form translation
// turns such a Tag into the items.

#include <QString>
#include <optional>

namespace MivoCommon {

// The definition of an enumeration number; std::nullopt for a number without
// one (20, and numbers outside 1 to 38). Number 3 is defined as the empty text.
std::optional<QString> EnumerationDefinition(qint32 number);

} // namespace MivoCommon
