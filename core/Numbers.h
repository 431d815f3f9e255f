#pragma once
// Every reader and writer of number texts, in three families named by where
// a text comes from. No other header declares one; a routine that reads a
// number text picks its family here.
//
// - Typed: what a person typed into a box, read once where it is typed, by
//   the strict reader of the person's locale (digits, at most one regional
//   decimal separator, no grouping). Also a cell that shows a number as the
//   Shown writers made it (the typed reader is their exact inverse). What
//   leaves the form is the value, or its canonical text.
// - Program: a number text the program wrote for itself (a value read from
//   the database, one routine's number handed to another, a hidden cell):
//   the canonical form only, ASCII digits with an optional minus and point,
//   no grouping (Currency::toString, ProgramNumberText). Any other text is
//   no number to these readers, whatever the desktop; one that a person's
//   form would read (a decimal comma, a grouping, "1.000" where the point
//   groups thousands) is told to the watcher (WatchRegionalProgramTexts),
//   and the tests fail on it. Never for typed input: a typed German "1.000"
//   is a valid canonical text, so it would pass as 1. Texts that earlier
//   versions kept as the typing desktop showed them are read by the Stored
//   readers alone, where a stored column may hold one.
// - Shown: the regional form, made only where a person reads it (a box, a
//   cell, a label, a message, an axis).

#include "core/Currency.h"

#include <QString>
#include <optional>
#include <source_location>

namespace MivoCommon {

// ---- Typed -----------------------------------------------------------------

// The regional decimal separator of this user.
QChar DecimalSeparator();
// The platform's numeric test: optional blanks and sign, digits with at most
// one regional decimal separator, an optional exponent.
bool IsNumeric(const QString &text);
// The value of a text that IsNumeric accepts (0 otherwise).
double NumericValue(const QString &text, bool *ok = nullptr);
// The same with the separator looked up once by the caller (loops over many
// texts).
bool IsNumeric(const QString &text, QChar decimalSeparator);
double NumericValue(const QString &text, QChar decimalSeparator, bool *ok = nullptr);
// The currency value of a text that IsNumeric accepts; false for any other,
// and for one finer than an amount's four decimals (the value typed is the
// value kept: none is rounded away).
bool NumericCurrency(const QString &text, Currency &out);

// What a condition made of a typed text: it passed; it was empty where a
// value is wanted; no number; no whole number where one is wanted; a number
// beyond Currency::Limit, which no amount column stores (99,999,999,999.9999
// the largest that passes, either way); a number with more decimals than
// its column keeps (an amount's four: it is refused, never rounded); a
// number outside the condition's bounds (for a quantity: below 0, or 0 when
// 0 is not allowed). The conditions of common/ValueChecks.h word it as a
// message key.
enum class ValueOutcome { Passed, Empty, NotNumber, NotWhole, TooLarge, TooFine, OutOfBounds };

// The decimals an amount or quantity keeps (Currency's ten-thousandths).
constexpr int AmountDecimals = 4;
// The decimals a number text holds, trailing zeros not counted ("12,50" 1,
// "1e-5" 5, "12" 0); 0 for a text that is no number with this separator.
int DecimalsOf(const QString &text, QChar decimalSeparator);

// A typed quantity: a number within the amount limit and above 0 (at least 0
// with zeroAllowed), its value then in value. Empty texts are no number here.
ValueOutcome JudgeQuantity(const QString &text, Currency &value, bool zeroAllowed = false);
// The message key of a quantity's outcome: "" when it passed, notNumberKey
// for no number, "QuantityTooLarge", "NumberTooFine" (the four decimals a
// quantity keeps), "QuantityGreaterThanZero".
QString QuantityOutcomeKey(ValueOutcome outcome, const QString &notNumberKey);
// The message key that refuses a typed quantity (JudgeQuantity worded by
// QuantityOutcomeKey), "" when it passes, its value then in value.
QString QuantityRefusal(const QString &text, const QString &notNumberKey, Currency &value, bool zeroAllowed = false);
// A typed whole number (a count, a lot size), halves rounded to the even
// neighbour; none for a text that is no number or lies beyond 32 bits.
std::optional<qint32> TypedWholeNumber(const QString &text);
// The typed-to-program step: the value of a typed number ("12,50" typed on
// a German desktop is 12.5). None for a text that is no number in the
// person's form, that Currency cannot read (beyond about 9.2e14) or that is
// finer than an amount's four decimals: the box's condition refuses it with
// its message, and the person's text never goes further. A value beyond
// Currency::Limit is answered, for the condition to refuse as too large.
std::optional<Currency> TypedAsProgramValue(const QString &typed);
// The canonical text of such a value (Currency::toString); the empty text,
// which no reader takes for a number, for none. For rows and records whose
// cells hold only what their boxes accepted.
QString ProgramTextOf(const std::optional<Currency> &value);
// The same for a number kept as a double (a designed plan's fractions),
// which keeps every decimal typed; none for a text that is no number.
std::optional<double> TypedAsProgramNumber(const QString &typed);

// ---- Program ---------------------------------------------------------------

// A number in the canonical form with the given decimals ("-0.00" is "0.00").
QString ProgramNumberText(double value, int decimals);
// A double in the canonical form, the shortest text that reads back as it,
// without an exponent ("0.00001").
QString ProgramShortestText(double value);
// An amount of money in the canonical form: rounded to cents, two decimals
// ("125.00").
QString MoneyText(Currency value);

// The value of a canonical number text; no number for any other (a person's
// form told to the watcher).
double ProgramNumberValue(const QString &text, bool *ok = nullptr,
                          std::source_location where = std::source_location::current());
bool IsProgramNumber(const QString &text, std::source_location where = std::source_location::current());
// The currency value of a canonical number text; false for any other (a
// person's form told to the watcher).
bool ProgramCurrency(const QString &text, Currency &out, std::source_location where = std::source_location::current());
// The same, 0 for a text that is no number (an empty stored column).
Currency ProgramAmount(const QString &text, std::source_location where = std::source_location::current());
// A canonical number text as a whole number, halves to the even neighbour;
// fallback for a text that is no number or lies beyond 32 bits (a key, a
// type, a count handed on as text).
int ProgramWholeNumber(const QString &text, int fallback, std::source_location where = std::source_location::current());
// A quantity handed to a service, judged as JudgeQuantity judges a typed one.
ValueOutcome JudgeProgramQuantity(const QString &text, Currency &value, bool zeroAllowed = false,
                                  std::source_location where = std::source_location::current());
QString ProgramQuantityRefusal(const QString &text, const QString &notNumberKey, Currency &value,
                               bool zeroAllowed = false, std::source_location where = std::source_location::current());

// Texts that earlier versions stored as the typing desktop showed them (a
// setting's value, an extra information's default, a measured value): the
// canonical form, else this desktop's, else the other separator of either
// ("12,5" stored on a German desktop reads 12.5 on any). Told to no watcher:
// such a text is expected here. Never for typed input, nor for a text this
// version wrote.
bool StoredNumberValue(const QString &text, double &out);
bool StoredCurrency(const QString &text, Currency &out);

// A program reader handed a text in a person's form (a decimal comma, the
// desktop's or another; a grouping, "1,000", or "1.000" on a desktop whose
// point groups thousands) refuses it and tells the watcher set here where it
// was called from: a number the program hands from one routine to another
// in a person's form is a fault, which the tests show by failing on it. The
// field writer tells it the same of a number text it is handed. No watcher
// by default.
using RegionalTextWatcher = void (*)(const QString &text, const std::source_location &where);
void WatchRegionalProgramTexts(RegionalTextWatcher watcher);
// The watcher set now (none by default).
RegionalTextWatcher RegionalProgramTextWatcher();
// Whether a number text is in a person's form rather than the canonical
// one, as the program readers judge it for the watcher.
bool IsPersonsNumberForm(const QString &text);
// Tells the watcher of a text in a person's form handed where the canonical
// form is wanted (the field writer's number columns); true when it was one.
bool WatchProgramNumberText(const QString &text, std::source_location where = std::source_location::current());

// ---- Shown -----------------------------------------------------------------

// A number as a person reads it: the regional decimal separator, no grouping,
// the given decimals.
QString ShownNumber(double value, int decimals);
// An amount as a person reads it: the regional decimal separator, no
// trailing zeros ("12,5" on a desktop with a decimal comma).
QString ShownAmount(Currency value);
// An amount of money as a person reads it: rounded to cents, two decimals.
QString ShownMoney(Currency value);

// ---- Arithmetic ------------------------------------------------------------

// Rounds to the nearest whole number, halves to the even neighbour.
qint64 RoundHalfEven(double value);

} // namespace MivoCommon
