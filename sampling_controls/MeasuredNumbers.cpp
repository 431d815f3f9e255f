/*
 * Converts measured values between the stored text with a point and the reader's regional
 * separator, changing nothing but that separator and outer blanks.
 */
#include "sampling_controls/MeasuredNumbers.h"

#include "core/Numbers.h"

namespace MivoSamplingControls {

QString CanonicalMeasuredText(const QString &text)
{
    const QString t = text.trimmed();
    // The order matters: the point is tried first, so "12.5" is accepted unchanged whatever the
    // desktop's own separator is.
    for (const QChar separator : {QChar(u'.'), QChar(u','), MivoCommon::DecimalSeparator()}) {
        if (!MivoCommon::IsNumeric(t, separator)) continue;
        QString canonical = t;
        if (separator != u'.') canonical.replace(separator, u'.');
        return canonical;
    }
    return QString();
}

QString ShownMeasuredText(const QString &canonical)
{
    if (!MivoCommon::IsNumeric(canonical, u'.')) return canonical;
    QString shown = canonical.trimmed();
    const QChar separator = MivoCommon::DecimalSeparator();
    if (separator != u'.') shown.replace(u'.', separator);
    return shown;
}

} // namespace MivoSamplingControls
