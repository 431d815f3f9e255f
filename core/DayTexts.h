#pragma once
// The one form in which the program shows a day: the desktop's short date
// with its year in four figures ("17.12.2026" where the desktop writes
// "17.12.26"), so that lists, boxes, dialogs and the status bar agree and no
// year can be read as another century's.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace MivoCommon {

// The desktop's short date format, its year in four figures.
QString ShortDateFormat();

// The day in that format ("" for an invalid day).
QString ShortDateText(const QDate &day);

// The moment of a text in that format, the day alone or followed by a blank
// and hh:mm:ss (midnight for a day alone); invalid for any other text,
// also for a year of fewer than four figures.
QDateTime ReadShortDateText(const QString &text);

} // namespace MivoCommon
