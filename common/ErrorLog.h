#pragma once
// The central error reporter and the daily error log.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace MivoCommon {

// Appends a report to today's log; shows it in a box when asked.
bool ReportError(const QString &procedure, const QString &number, const QString &description, const QString &extra,
                 bool showMessage);
// report[0] is not used; positions 1.. are written one a line.
bool WriteErrorLog(const QStringList &report);
bool SaveErrorLogAs(const QString &target);
// Path of the log file of the given day.
QString ErrorLogPath(const QDate &day);
// A box with the number, five blanks and the description, titled "pelvarine".
int ShowErrorMessage(const QString &number, const QString &description, int style);

// The database layer tells the reporter how to read the server clock.
void SetServerClock(std::function<QDateTime()> clock);

} // namespace MivoCommon
