/*
 * Turns failures into entries of a daily text file and, on request, into a message box. A trapped
 * exception goes through ReportCaught to ReportError, which offers the report to the filter before
 * it hands it to WriteErrorLog; information reports go to WriteErrorLog directly. The clock, the
 * filter, the counters and the nesting flag are shared by all calls. Clock and filter are
 * optional: without them the local time is used and no report is held back.
 */
#include "common/ErrorLog.h"

#include "common/Files.h"
#include "common/Messages.h"
#include "platform/MessagePresenter.h"

#include <QFile>
#include <exception>
#include <new>
#include <stdexcept>

namespace MivoCommon {

namespace {
std::function<QDateTime()> g_serverClock;
bool g_writing = false; // the log file is open: a nested report cannot reach it
std::function<bool(const QStringList &)> g_filter;
quint64 g_written = 0, g_mark = 0; // reports written, and their number at the mark
} // namespace

void MarkReports() { g_mark = g_written; }

bool ReportedSinceMark() { return g_written != g_mark; }

void SetReportFilter(std::function<bool(const QStringList &report)> filter) { g_filter = std::move(filter); }

void SetServerClock(std::function<QDateTime()> clock) { g_serverClock = std::move(clock); }

QString ErrorLogPath(const QDate &day)
{
    return GetTempFolder() + QStringLiteral("pelvarineLOG ") + day.toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral(".tl");
}

bool WriteErrorLog(const QStringList &report)
{
    // The server clock may report a failure of its own while it is read below. Refusing that
    // nested report, before it is counted, keeps it from calling the clock again without end.
    if (g_writing) return false;
    // Only an entry of a failure answers for a message that points here.
    if (report.value(2) != InformationNumber()) ++g_written;
    const QString folder = GetTempFolder();
    // Without a folder there is nowhere to write; this is answered with true, unlike a file that
    // cannot be opened.
    if (!FolderExists(folder)) return true;
    // The file is chosen by this machine's date while the stamp inside comes from the server
    // clock, so the two can name different days.
    QFile file(ErrorLogPath(QDate::currentDate()));
    if (!file.open(QIODevice::Append | QIODevice::WriteOnly)) return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    g_writing = true;
    QDateTime stamp = g_serverClock ? g_serverClock() : QDateTime::currentDateTime();
    g_writing = false;
    // A clock that could not be read answers an invalid time; the local time takes its place so
    // that the entry is still written.
    if (!stamp.isValid()) stamp = QDateTime::currentDateTime();
    QByteArray block = stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + "\r\n";
    for (int i = 1; i < report.size(); ++i) block += report[i].toUtf8() + "\r\n";
    block += QByteArray(83, '=') + "\r\n" + " \r\n";
    bool ok = file.write(block) == block.size();
    file.close();
    return ok;
}

bool ReportError(const QString &procedure, const QString &number, const QString &description, const QString &extra,
                 bool showMessage)
{
    QStringList report = {QString(), procedure, number, description};
    if (!extra.isEmpty()) report << extra;
    // A report the filter keeps back is the filter's to write: it counts as written.
    const bool kept = g_filter && g_filter(report);
    if (kept) ++g_written;
    bool ok = kept ? true : WriteErrorLog(report);
    // The box stands first in the condition, so it is shown even when writing failed.
    if (showMessage) ok = ShowErrorMessage(number, description, Platform::vbExclamation) != 0 && ok;
    return ok;
}

// Does not ask the filter, and its number line keeps WriteErrorLog from counting it, so
// ReportedSinceMark is not affected.
bool ReportInformation(const QString &procedure, const QString &description, const QString &extra)
{
    QStringList report = {QString(), procedure, InformationNumber(), description};
    if (!extra.isEmpty()) report << extra;
    return WriteErrorLog(report);
}

void ReportCaught(QAnyStringView routine)
{
    QString number = QStringLiteral("5");
    QString text;
    const std::exception_ptr caught = std::current_exception();
    // Rethrowing a null exception pointer is undefined, so a call outside a catch block gets a
    // text of its own.
    if (!caught) {
        text = QStringLiteral("No exception is being handled");
    } else {
        try {
            // Rethrown only to sort it by type. The derived classes must stand before
            // std::exception, which would otherwise take them and leave the number at 5.
            std::rethrow_exception(caught);
        } catch (const std::out_of_range &e) {
            number = QStringLiteral("9");
            text = QString::fromUtf8(e.what());
        } catch (const std::overflow_error &e) {
            number = QStringLiteral("6");
            text = QString::fromUtf8(e.what());
        } catch (const std::bad_alloc &e) {
            number = QStringLiteral("7");
            text = QString::fromUtf8(e.what());
        } catch (const std::exception &e) {
            text = QString::fromUtf8(e.what());
        } catch (const QString &e) {
            text = e;
        } catch (const char *e) {
            text = QString::fromUtf8(e);
        } catch (...) {
            text = QStringLiteral("An exception of unknown type");
        }
    }
    ReportError(routine.toString(), number, text, QString(), false);
}

bool SaveErrorLogAs(const QString &target)
{
    const QString log = ErrorLogPath(QDate::currentDate());
    if (FolderExists(GetTempFolder()) && FileExists(log)) {
        // QFile::copy does not overwrite, so an existing target has to go first.
        if (QFile::exists(target) && !QFile::remove(target)) {
            ShowErrorMessage(QStringLiteral("0000"), QStringLiteral("Cannot replace ") + target,
                             Platform::vbExclamation);
            return false;
        }
        if (!QFile::copy(log, target)) {
            ShowErrorMessage(QStringLiteral("0000"), QStringLiteral("Cannot write ") + target, Platform::vbExclamation);
            return false;
        }
        return true;
    }
    // A day without a log is told as information and answered with true; false is kept for a
    // target that could not be replaced or written.
    ShowMessage(QStringLiteral("CannotGenerateReport"), Platform::vbInformation);
    return true;
}

int ShowErrorMessage(const QString &number, const QString &description, int style)
{
    return Platform::MsgBox(number + QStringLiteral("     ") + description, style, MessageTitle());
}

} // namespace MivoCommon
