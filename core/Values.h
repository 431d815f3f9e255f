#pragma once
// Typed values without widgets or messages: currency and dates read from
// text, Boolean texts, and the small text arrays in which forms collect
// message keys, parameters and rows. (NormalizeNumber lives in core/Numbers.h.)

#include "core/Currency.h"
#include "core/Numbers.h"
#include "core/TextArray.h"

#include <QDateTime>
#include <QString>

namespace MivoCommon {

// The currency value of a text that IsNumeric accepts; false for any other.
bool NumericCurrency(const QString &text, Currency &out);
// The currency value of a number text the program was handed rather than
// typed: the canonical form (Currency::toString), else the regional one
// (ProgramNumberValue in core/Numbers.h).
bool ProgramCurrency(const QString &text, Currency &out, std::source_location where = std::source_location::current());
// An amount as a person reads it: the regional decimal separator, no
// trailing zeros ("12,5" on a desktop with a decimal comma).
QString ShownAmount(Currency value);
// An amount of money as a person reads it: rounded to cents, two decimals.
QString ShownMoney(Currency value);
// The same in the canonical form ("125.00"), for texts the program keeps.
QString MoneyText(Currency value);

// The message key that refuses a typed quantity, "" when it is a number a
// quantity holds and above 0 (at least 0 with zeroAllowed), its value then in
// value: notNumberKey for a text that is no number, "QuantityTooLarge" for a
// number beyond Currency::Limit (99,999,999,999.9999 the largest that
// passes, either way), "QuantityGreaterThanZero" for one below 0 (or 0).
QString QuantityRefusal(const QString &text, const QString &notNumberKey, Currency &value, bool zeroAllowed = false);
// The same for a quantity handed to a service: its canonical text or a
// regional one (JudgeProgramQuantity).
QString ProgramQuantityRefusal(const QString &text, const QString &notNumberKey, Currency &value,
                               bool zeroAllowed = false, std::source_location where = std::source_location::current());

// Lenient, for stored texts only (never typed input): the currency value of
// a text; a decimal comma or point that the regional format does not know is
// still read as the decimal separator.
// 0 when nothing can be read.
Currency TextToCurrency(const QString &text);

// The date and time of the text plus the amount: calendar units 1 days,
// 2 months, 3 years (the result at midnight); else 1 seconds, 2 minutes,
// 3 hours. 1753-01-01 00:00:00 when the text is not a date.
QDateTime AddPeriodToDate(const QString &dateText, const QString &amount, const QString &unit, bool calendar);

// The regional short date, followed by a blank and hh:mm:ss unless midnight.
QString FormatDateTimeText(const QDateTime &date);

// Whether the text converts to a Boolean ("True"/"False" in any case, or a number).
bool IsBoolText(const QString &text);
QString GetBoolTextOrDefault(const QString &text, const QString &defaultText);

// Upper (or lower) bound of a dimension (1 columns, 2 rows); 0 on error.
int GetArrayBound(const TextArray &array, int dimension, bool upper);
int GetArrayBound(const TextList &list, bool upper);

// Adds a column to the table (rows 0 and 1) with the first text in row 1,
// and a position to the list with the second text.
bool AddArrayPair(TextArray &table, TextList &list, const QString &first, const QString &second);
// Adds a column holding the text in row 1, unless the text is empty or
// (without allowDuplicates) row 1 of a column already holds it.
bool AddUniqueArrayValue(TextArray &table, const QString &text, bool allowDuplicates);
// The columns whose cell in the row equals the text, rows 1.. copied, as a
// new table (column 0 empty).
TextArray FilterArrayRows(const TextArray &table, const QString &text, int row);
// Whether a position 0..UBound holds exactly the text.
bool IsInArray(const TextList &list, const QString &text);
// More than the header row and one data row.
bool HasDataRows(int rowCount);
// Whether a text is a record key: a whole number of digits only (at most 18).
bool IsKeyText(const QString &text);

} // namespace MivoCommon
