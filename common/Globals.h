#pragma once
// Values shared by every layer.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace MivoCommon {

// "No date given": 0100-01-01 00:00:00 (made once: a local date and time
// asks the C library for the zone's offset, which the writes would feel).
inline const QDateTime &EmptyDateValue()
{
    static const QDateTime empty(QDate(100, 1, 1), QTime(0, 0, 0));
    return empty;
}
inline QDateTime EmptyDate() { return EmptyDateValue(); }
inline bool IsEmptyDate(const QDateTime &d) { return !d.isValid() || d == EmptyDateValue(); }

// The program's folder (no trailing separator) and the platform separator.
QString ProgramFolder();
inline constexpr QChar PathSeparator = u'/';

// The program's command line after the program name, joined by blanks;
// settable so that tests and the set-up tool can run start-up on any file.
QString CommandLine();
void SetCommandLine(const QString &commandLine);

} // namespace MivoCommon
