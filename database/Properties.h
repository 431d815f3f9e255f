#pragma once
// System settings kept as named properties in MivoProperty.

#include "core/TextArray.h"

#include <QString>

namespace MivoDataBase {

// Request array (column, row): for each row i from 1, (1, i) names a property
// and (2, i) receives its value as of the working date (else now). Rows with
// an empty name, and names without a property, keep their value. Answers 0,
// or the number of the error that stopped it (logged).
int GetPropertyByArray(MivoCommon::TextArray &requests);
// The value of one property; empty when it is missing or on failure.
QString GetPropertyValue(const QString &name);

} // namespace MivoDataBase
