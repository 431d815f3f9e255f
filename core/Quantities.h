#pragma once
// What a typed quantity is, as a value the callers compare (QuantityRefusal
// of core/Values.h words it as a message key).

#include "core/Currency.h"

#include <QString>

namespace MivoCommon {

// A number a quantity holds and above 0 (at least 0 with zeroAllowed), its
// value then in value; no number; a number beyond Currency::Limit
// (99,999,999,999.9999 the largest that passes, either way); one below 0
// (or 0).
enum class QuantityOutcome { Passed, NotNumber, TooLarge, NotAboveZero };
QuantityOutcome JudgeQuantity(const QString &text, Currency &value, bool zeroAllowed = false);
// The message key of an outcome: "" when it passed, notNumberKey for no
// number, "QuantityTooLarge", "QuantityGreaterThanZero".
QString QuantityOutcomeKey(QuantityOutcome outcome, const QString &notNumberKey);

} // namespace MivoCommon
