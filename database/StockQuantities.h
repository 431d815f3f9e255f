#pragma once
// Questions about the stock quantities of materials in production.

#include <QString>

namespace MivoDataBase {

// Whether the tool in production (a ToolProduction key) has a rest: its
// RestQuantity as of now, rounded to a whole number (halves to the even
// neighbour), is above 0. False for an empty key, a row that is not current
// and any failure.
bool HasToolProductionRest(const QString &toolProductionId);

} // namespace MivoDataBase
