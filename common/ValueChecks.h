#pragma once
// Typed values checked with a message to the person (the buttons that need
// grid rows: EnableFlexButtons in ui/GridRoutines.h). The checks and conversions without messages live in
// core/Values.h.

#include "core/Values.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace MivoCommon {

// Why a typed value is refused: a message key and its parameters; an empty
// key when the value passes.
struct ValueRefusal {
    QString key;
    QStringList parameters;
};

// The refusal of CheckValueCondition without showing it, for checks that run
// inside a save.
ValueRefusal ValueConditionRefusal(const QString &text, bool wholeNumber, const QString &op, const QString &limit,
                                   const QString &secondLimit);

// Shows a refusal's message (nothing for an empty key).
void ShowValueRefusal(const ValueRefusal &refusal);

// True when the typed text was refused (and a message shown): not a number
// ("EnterDigit"), not a whole number when one is wanted ("EnterIntegerDigit"),
// or failing the operator's test against the limit(s). False when it passes.
// Operators: "=", ">", "<", ">=", "<=", "<>", "><" (between both limits).
bool CheckValueCondition(const QString &text, bool wholeNumber, const QString &op, const QString &limit,
                         const QString &secondLimit);

// True when the barcode is empty, no length is required (0 or less) or it
// has the required length.
bool IsBarcodeLengthValid(const QString &barcode, qint32 requiredLength);

} // namespace MivoCommon
