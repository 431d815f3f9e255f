#pragma once
// Values without widgets or messages: dates read from text, Boolean texts,
// and the small text arrays in which forms collect message keys, parameters
// and rows. Number texts are read and written by core/Numbers.h alone.

#include "core/Currency.h"
#include "core/Numbers.h"
#include "core/TextArray.h"

#include <QDateTime>
#include <QString>

namespace MivoCommon {

// The date and time of the text plus the amount: calendar units 1 days,
// 2 months, 3 years (the result at midnight); else 1 seconds, 2 minutes,
// 3 hours; the amount and unit in the canonical form. 1753-01-01 00:00:00
// when the text is not a date.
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
