#pragma once
// Typed values checked with a message to the person, and the buttons that
// need grid rows. The checks and conversions without messages live in
// core/Values.h.

#include "core/Values.h"

#include <QDateTime>
#include <QString>

class QObject;
class QWidget;

namespace MivoCommon {

// True when the typed text was refused (and a message shown): not a number
// ("EnterDigit"), not a whole number when one is wanted ("EnterIntegerDigit"),
// or failing the operator's test against the limit(s). False when it passes.
// Operators: "=", ">", "<", ">=", "<=", "<>", "><" (between both limits).
bool CheckValueCondition(const QString &text, bool wholeNumber, const QString &op, const QString &limit,
                         const QString &secondLimit);

// Enables both buttons when the grid (its property "Rows") has data rows
// enough for HasDataRows, disables them otherwise.
bool EnableFlexButtons(const QObject *grid, QWidget *first, QWidget *second);

} // namespace MivoCommon
