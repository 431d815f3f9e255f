/*
 * Writes dates, Booleans and numbers as SQL text and works out the code that follows a given one.
 * Dates and Booleans take their engine's form through DialectAt. Unusable input gives an empty
 * text for dates and NULL for Booleans and numbers.
 */
#include "database/SqlLiterals.h"

#include "common/ErrorLog.h"
#include "core/Numbers.h"
#include "database/Connections.h"
#include "database/SqlDialect.h"

#include <QRegularExpression>

namespace MivoDataBase {

// Only the main connection can be PostgreSQL; every other index counts as SQLite without being
// looked up.
bool IsJetConnection(int index)
{
    if (index != MainIndex) return true;
    return EngineOf(MainIndex) == Db::Engine::Sqlite;
}

const Dialect &DialectAt(int index)
{
    return DialectOf(IsJetConnection(index) ? Db::Engine::Sqlite : Db::Engine::Postgres);
}

QString DateToSQL(const QDateTime &date, bool delimit, bool withTime, int index, bool compact)
{
    if (!date.isValid()) return QString();
    const int current = CurrentConnectionIndex();
    // A current connection overrides the index passed in, which counts only when there is none.
    // Without delimiters no dialect is asked and compact has no effect.
    if (delimit) return DialectAt(current != NoConnection ? current : index).dateLiteral(date, withTime, compact);
    return DateToText(date, withTime);
}

QString DayToSQL(const QDateTime &date, bool endOfDay, int index)
{
    if (!date.isValid()) return QString();
    // For 2010-07-08 on PostgreSQL the bounds are '20100708' and '20100708 23:59:59'.
    const QDateTime day(date.date(), endOfDay ? QTime(23, 59, 59) : QTime(0, 0, 0));
    return DateToSQL(day, true, true, index, true);
}

QString DateToText(const QDateTime &date, bool withTime)
{
    if (!date.isValid()) return QString();
    QString text = date.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = date.time().toString(QStringLiteral("HH:mm:ss"));
    if (withTime && time != QStringLiteral("00:00:00")) text += u' ' + time;
    return text;
}

QString BoolToSQL(const QString &text, int index)
{
    const QString t = text.trimmed().toLower();
    QString word;
    if (t == QLatin1String("true") || t == QLatin1String("-1") || t == QLatin1String("1"))
        word = QStringLiteral("True");
    else if (t == QLatin1String("false") || t == QLatin1String("0"))
        word = QStringLiteral("False");
    else
        return QStringLiteral("NULL"); // not a Boolean: nothing of it enters SQL
    return DialectAt(index).boolLiteral(word);
}

QString NumberToSQL(const QString &text)
{
    const QString t = text.trimmed();
    if (!MivoCommon::IsNumeric(t)) {
        // A text that is not a number must not become SQL; as a point-decimal
        // number it may still be one.
        static const QRegularExpression plain(QStringLiteral(R"(^[+-]?\d+([.,]\d+)?$)"));
        // Once IsNumeric has refused it, 12,5 still passes as 12.5, but 1,000.5 gives NULL.
        if (!plain.match(t).hasMatch()) return QStringLiteral("NULL");
        QString asPoint = t;
        asPoint.replace(u',', u'.');
        return asPoint;
    }
    QString out = t;
    const int comma = out.indexOf(u',');
    if (comma >= 0) out[comma] = u'.';
    return out;
}

QString GetNextID(const QString &code)
{
    static const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Ten digits or more skip this branch and count in the alphabet: 0000000009 becomes
    // 000000000A, not 10.
    if (code.size() < 10 && MivoCommon::IsNumeric(code)) {
        const qint64 v = MivoCommon::RoundHalfEven(MivoCommon::NumericValue(code));
        return QString::number(v + 1);
    }
    QString next = code;
    int i = 0;
    // Each trailing Z turns to 0 and carries to the left: A9Z becomes AA0.
    while (i < next.size() && next[next.size() - 1 - i] == u'Z') {
        next[next.size() - 1 - i] = u'0';
        ++i;
    }
    // A code made only of Z, or an empty one, has no successor of the same length; it is reported
    // and returned unchanged.
    if (i >= next.size()) {
        MivoCommon::ReportError(QStringLiteral("GetNextID"), QStringLiteral("5"),
                                QStringLiteral("Invalid procedure call or argument"), QString(), false);
        return code;
    }
    const int at = next.size() - 1 - i;
    const int p = alphabet.indexOf(next[at]); // exact: other characters count as standing before "0"
    // The character here is never Z, so p + 1 stays within the alphabet.
    next[at] = alphabet[p + 1];
    return next;
}

} // namespace MivoDataBase
