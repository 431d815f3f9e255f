#pragma once
// Numbers typed under the user's regional format.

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
// The first of the text, its commas as points, its points as commas that is
// a number; with the whole-number flag, rounded to a 32-bit whole number.
QString NormalizeNumber(const QString &text, bool wholeNumber, const QString &defaultText);

} // namespace MivoCommon
