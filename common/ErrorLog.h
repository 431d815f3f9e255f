#pragma once
// The central error reporter and the daily error log.

#include <QAnyStringView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace MivoCommon {

// Appends a report to today's log; shows it in a box when asked.
bool ReportError(const QString &procedure, const QString &number, const QString &description, const QString &extra,
                 bool showMessage);
// Called inside a catch block: writes the exception being handled to the log
// under the routine's name (not shown), so that a routine that traps its own
// failure still leaves a trace. The number is the old run-time number where
// one fits (9 out of range, 6 overflow, 7 out of memory), else 5.
void ReportCaught(QAnyStringView routine);
// The same, answering the routine's neutral or failure value:
//     catch (...) { return MivoCommon::ReportCaught("LoadList", false); }
template <typename T>
T ReportCaught(QAnyStringView routine, T neutral)
{
    ReportCaught(routine);
    return neutral;
}
// report[0] is not used; positions 1.. are written one a line.
bool WriteErrorLog(const QStringList &report);
// Appends a report that is no error, only worth knowing (a lock conflict that
// running the action again resolved): its number line reads "Information".
bool ReportInformation(const QString &procedure, const QString &description, const QString &extra);
inline const QString &InformationNumber()
{
    static const QString number = QStringLiteral("Information");
    return number;
}
// Whether a report was written to the log since the mark was last set. The
// database action sets the mark as it begins, and a message that points to
// today's log sets it once it was shown, so that such a message can tell
// whether the log holds an entry for it (and write one when not).
void MarkReports();
bool ReportedSinceMark();
// While set, every report (as WriteErrorLog takes it) is offered to the
// filter first; one it keeps (answers true) is not written. The database
// layer holds back the reports of an action that will run again.
void SetReportFilter(std::function<bool(const QStringList &report)> filter);
bool SaveErrorLogAs(const QString &target);
// Path of the log file of the given day.
QString ErrorLogPath(const QDate &day);
// A box with the number, five blanks and the description, titled "pelvarine".
int ShowErrorMessage(const QString &number, const QString &description, int style);

// The database layer tells the reporter how to read the server clock.
void SetServerClock(std::function<QDateTime()> clock);

} // namespace MivoCommon
