#pragma once
// What a typed value is, as a value the callers compare (QuantityRefusal of
// core/Values.h and the conditions of common/ValueChecks.h word it as a
// message key).

#include "core/Currency.h"

#include <QString>
#include <source_location>

namespace MivoCommon {

// What a condition made of a typed text: it passed; it was empty where a
// value is wanted; no number; no whole number where one is wanted; a number
// beyond Currency::Limit, which no amount column stores (99,999,999,999.9999
// the largest that passes, either way); a number outside the condition's
// bounds (for a quantity: below 0, or 0 when 0 is not allowed).
enum class ValueOutcome { Passed, Empty, NotNumber, NotWhole, TooLarge, OutOfBounds };

// A quantity: a number within the amount limit and above 0 (at least 0 with
// zeroAllowed), its value then in value. Empty texts are no number here.
ValueOutcome JudgeQuantity(const QString &text, Currency &value, bool zeroAllowed = false);
// The same for a quantity the program was handed rather than typed: its
// canonical text (Currency::toString) or a regional one (ProgramCurrency).
ValueOutcome JudgeProgramQuantity(const QString &text, Currency &value, bool zeroAllowed = false,
                                  std::source_location where = std::source_location::current());
// The message key of a quantity's outcome: "" when it passed, notNumberKey
// for no number, "QuantityTooLarge", "QuantityGreaterThanZero".
QString QuantityOutcomeKey(ValueOutcome outcome, const QString &notNumberKey);

} // namespace MivoCommon
