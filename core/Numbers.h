#pragma once
// Number texts, and which reader or writer is for which. A text is read by
// where it comes from:
//
// - Typed: what a person typed into a box, read once where it is typed, by
//   the strict reader of the person's locale (digits, at most one regional
//   decimal separator, no grouping): IsNumeric, NumericValue (here),
//   NumericCurrency and QuantityRefusal (core/Values.h), JudgeQuantity
//   (core/Quantities.h). Only for what a person typed; what leaves the form
//   is the value or its canonical text.
// - Program: a number text the program was handed rather than typed (a
//   value kept in a grid cell, a stored text): the canonical form first,
//   then the regional one for texts stored by earlier versions:
//   ProgramNumberValue, IsProgramNumber (here), ProgramCurrency and
//   ProgramQuantityRefusal (core/Values.h), JudgeProgramQuantity
//   (core/Quantities.h). Never for typed input: a typed German "1.000" is a
//   valid canonical text, so it would pass as 1.
// - Shown: the regional form, made only where a person reads it (a box, a
//   cell, a label, a message): ShownNumber (here), ShownAmount and ShownMoney
//   (core/Values.h).
//
// The two lenient readers, NormalizeNumber (here) and TextToCurrency
// (core/Values.h), take either separator and are for stored texts only,
// never for typed input.

#include <QString>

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
double ProgramNumberValue(const QString &text, bool *ok = nullptr);
bool IsProgramNumber(const QString &text);
// A number as a person reads it: the regional decimal separator, no grouping,
// the given decimals.
QString ShownNumber(double value, int decimals);
// Rounds to the nearest whole number, halves to the even neighbour.
qint64 RoundHalfEven(double value);
// Lenient, for stored texts only (never typed input): the first of the text,
// its commas as points, its points as commas that is a number; with the whole-number flag, rounded to a 32-bit whole number.
QString NormalizeNumber(const QString &text, bool wholeNumber, const QString &defaultText);

} // namespace MivoCommon
