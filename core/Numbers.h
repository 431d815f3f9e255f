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
// Rounds to the nearest whole number, halves to the even neighbour.
qint64 RoundHalfEven(double value);
// The first of the text, its commas as points, its points as commas that is
// a number; with the whole-number flag, rounded to a 32-bit whole number.
QString NormalizeNumber(const QString &text, bool wholeNumber, const QString &defaultText);

} // namespace MivoCommon
