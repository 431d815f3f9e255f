#include "core/Numbers.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace MivoCommon {

QChar DecimalSeparator()
{
    // The separator of the locale last asked, kept: the locale's own answer
    // is a new text each time. The default locale can change (tests set
    // one), so the current one is still compared with the kept one.
    struct Kept {
        QLocale locale = QLocale::c();
        QChar separator = u'.';
    };
    thread_local Kept kept;
    const QLocale now;
    if (now != kept.locale) {
        const QString dp = now.decimalPoint();
        kept.separator = dp.isEmpty() ? QChar(u'.') : dp.at(0);
        kept.locale = now;
    }
    return kept.separator;
}

double NumericValue(const QString &text, bool *ok) { return NumericValue(text, DecimalSeparator(), ok); }

double NumericValue(const QString &text, QChar sep, bool *ok)
{
    if (ok) *ok = false;
    QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    int i = 0;
    if (t[i] == u'+' || t[i] == u'-') ++i;
    int digits = 0;
    bool seenSep = false;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit() && t[i].unicode() < 128) {
            ++digits;
            continue;
        }
        if (t[i] == sep && !seenSep) {
            seenSep = true;
            continue;
        }
        break;
    }
    if (digits == 0) return 0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        int j = i + 1;
        if (j < t.size() && (t[j] == u'+' || t[j] == u'-')) ++j;
        int expDigits = 0;
        while (j < t.size() && t[j].isDigit() && t[j].unicode() < 128) {
            ++j;
            ++expDigits;
        }
        if (expDigits == 0) return 0;
        i = j;
    }
    if (i != t.size()) return 0;
    QString c = t;
    if (sep != u'.') c.replace(sep, u'.');
    bool parsed = false;
    double v = c.toDouble(&parsed);
    if (!parsed || !std::isfinite(v)) return 0;
    if (ok) *ok = true;
    return v;
}

bool IsNumeric(const QString &text) { return IsNumeric(text, DecimalSeparator()); }

bool IsNumeric(const QString &text, QChar sep)
{
    bool ok = false;
    NumericValue(text, sep, &ok);
    return ok;
}

qint64 RoundHalfEven(double value)
{
    return static_cast<qint64>(std::nearbyint(value)); // default rounding mode: to nearest, ties to even
}

QString NormalizeNumber(const QString &text, bool wholeNumber, const QString &defaultText)
{
    const QString candidates[] = {text, QString(text).replace(u',', u'.'), QString(text).replace(u'.', u',')};
    for (const QString &c : candidates) {
        bool ok = false;
        const double v = NumericValue(c, &ok);
        if (!ok) continue;
        if (!wholeNumber) return c;
        const double r = std::nearbyint(v);
        if (r > std::numeric_limits<qint32>::max() || r < std::numeric_limits<qint32>::min()) return defaultText;
        return QString::number(static_cast<qint64>(r));
    }
    return defaultText;
}

} // namespace MivoCommon
