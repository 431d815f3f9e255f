/*
 * Writes and reads days through the default locale, with ShortDateFormat giving both directions
 * the same pattern.
 */
#include "core/DayTexts.h"

#include <QLocale>

namespace MivoCommon {

QString ShortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Without the check, a format that already has "yyyy" would end up with eight letters.
    if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString ShortDateText(const QDate &day)
{
    return day.isValid() ? QLocale().toString(day, ShortDateFormat()) : QString();
}

QDateTime ReadShortDateText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    const QLocale locale;
    const QString format = ShortDateFormat();
    QDateTime moment = locale.toDateTime(t, format + QStringLiteral(" HH:mm:ss"));
    if (!moment.isValid()) {
        const QDate day = locale.toDate(t, format);
        if (day.isValid()) moment = QDateTime(day, QTime(0, 0));
    }
    // A year read as 26 is a valid QDate, so the bound refuses it.
    return moment.isValid() && moment.date().year() >= 1000 ? moment : QDateTime();
}

} // namespace MivoCommon
