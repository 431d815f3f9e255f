#pragma once
// Number texts, and which reader or writer is for which. A text is read by
// where it comes from:
//
// - Typed: what a person typed into a box, read once where it is typed, by
//   the strict reader of the person's locale (digits, at most one regional
//   decimal separator, no grouping): IsNumeric, NumericValue (here),
//   NumericCurrency and QuantityRefusal (core/Values.h), JudgeQuantity
//   (core/Quantities.h). Only for what a person typed, or a cell that shows
//   a number as the Shown writers made it; what leaves the form is the value
//   or its canonical text.
// - Program: a number text the program wrote for itself (a value read from
//   the database, one routine's number handed to another, a hidden cell):
//   the canonical form: ProgramNumberValue, IsProgramNumber (here),
//   ProgramCurrency and ProgramQuantityRefusal (core/Values.h),
//   JudgeProgramQuantity (core/Quantities.h). A regional text is still read
//   (a stored text of an earlier version may be one) but told to the
//   watcher (WatchRegionalProgramTexts), and the tests fail on it. Never for
//   typed input: a typed German "1.000" is a valid canonical text, so it
//   would pass as 1.
// - Shown: the regional form, made only where a person reads it (a box, a
//   cell, a label, a message): ShownNumber (here), ShownAmount and ShownMoney
//   (core/Values.h).
//
// The two lenient readers, NormalizeNumber (here) and TextToCurrency
// (core/Values.h), take either separator and are for stored texts only,
// never for typed input.

#include <QString>
#include <source_location>

namespace MivoCommon {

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

// Number texts come in two forms. What a person types and reads is in the
// regional form (IsNumeric and NumericValue above read it, ShownNumber below
// writes it). What the program writes for itself (a sum, a value handed from
// one routine to another, a constant) is in the one canonical form: a point
// as the decimal separator, no grouping (Currency::toString, ProgramNumberText).
// A routine that is handed a number text it did not type reads it with
// ProgramNumberValue: the canonical form, else the regional one (a stored
// value's text or a box's), which cannot differ in value from it: the
// regional reader takes no grouping separator.
QString ProgramNumberText(double value, int decimals);
double ProgramNumberValue(const QString &text, bool *ok = nullptr,
                          std::source_location where = std::source_location::current());
bool IsProgramNumber(const QString &text, std::source_location where = std::source_location::current());
// A program reader that finds a number only in the regional form still reads
// it (a stored text of an earlier version may be one), and tells the watcher
// set here where it was called from: a number the program hands from one
// routine to another in a person's form is a fault, which the tests show by
// failing on it. No watcher by default.
using RegionalTextWatcher = void (*)(const QString &text, const std::source_location &where);
void WatchRegionalProgramTexts(RegionalTextWatcher watcher);
// Told by the program readers of core/Values.h too.
void RegionalProgramText(const QString &text, const std::source_location &where);
// A number as a person reads it: the regional decimal separator, no grouping,
// the given decimals.
QString ShownNumber(double value, int decimals);
// Rounds to the nearest whole number, halves to the even neighbour.
qint64 RoundHalfEven(double value);
// Lenient, for stored texts only (never typed input): the first of the text,
// its commas as points, its points as commas that is a number; with the whole-number flag, rounded to a 32-bit whole number.
QString NormalizeNumber(const QString &text, bool wholeNumber, const QString &defaultText);

} // namespace MivoCommon
