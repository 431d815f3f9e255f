#include "database/FieldText.h"

#include "core/Currency.h"
#include "core/Numbers.h"
#include "platform/DbConnection.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>

namespace MivoDataBase {

namespace {

// The digits of a whole number (a minus in front of a negative one), as
// QString::number writes them, without its general formatting: most values
// read are keys, counts and flags.
QString WholeText(qint64 value)
{
    // The small ones (flags, counts, types) made once and shared.
    constexpr qint64 kept = 100;
    static const std::array<QString, kept> small = [] {
        std::array<QString, kept> texts;
        for (qint64 i = 0; i < kept; ++i) texts[static_cast<size_t>(i)] = QString::number(i);
        return texts;
    }();
    if (value >= 0 && value < kept) return small[static_cast<size_t>(value)];
    char16_t digits[24];
    char16_t *end = digits + std::size(digits), *at = end;
    quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    do {
        *--at = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--at = u'-';
    return QString(reinterpret_cast<const QChar *>(at), end - at);
}

// NumberText with the separator already known.
QString NumberTextWith(double value, QChar sep)
{
    if (!std::isfinite(value)) return QStringLiteral("0");
    const double a = std::fabs(value);
    // Whole numbers (most quantities and keys): their digits, nothing to trim.
    if (a < 1e15 && value == std::trunc(value)) return WholeText(static_cast<qint64>(value));
    QString t;
    if (a >= 1e15 || a < 1e-4)
        t = QString::number(value, 'g', 15);
    else {
        const int decimals = 15 - std::max(0, static_cast<int>(std::floor(std::log10(a))) + 1);
        // The shortest digits that read back as the value are what rounding
        // it to these decimals gives wherever they fit in them (the value
        // lies nearer to them than half its last decimal): they are made
        // without the general formatting, the rest rounded by it.
        char shortest[64];
        const auto made = std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::fixed);
        const char *point = made.ec == std::errc() ? std::find(shortest, made.ptr, '.') : made.ptr;
        if (made.ec == std::errc() && point != made.ptr && made.ptr - point - 1 <= decimals)
            t = QString::fromLatin1(shortest, made.ptr - shortest);
        else
            t = QString::number(value, 'f', decimals);
        if (t.contains(u'.')) {
            while (t.endsWith(u'0')) t.chop(1);
            if (t.endsWith(u'.')) t.chop(1);
        }
        if (t == QStringLiteral("-0")) t = QStringLiteral("0");
    }
    if (sep != u'.') t.replace(u'.', sep);
    return t;
}

// The text of a value; sep is the decimal separator, or null to look it up
// only when a number needs it.
QString ValueText(int type, const QVariant &v, const QString &defaultText, QChar sep)
{
    if (!v.isValid() || v.isNull()) {
        if (!defaultText.isEmpty()) return defaultText;
        if (Db::isNumberType(type)) return QStringLiteral("0");
        if (Db::isDateType(type)) return QStringLiteral("1753-01-01 00:00:00");
        if (type == Db::adBoolean) return QStringLiteral("False");
        return defaultText;
    }
    const int id = v.metaType().id();
    if (Db::isDateType(type) || id == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        if (dt.isValid()) return Db::dateTimeToDbText(dt);
    }
    const auto orFallback = [&](const QString &text) {
        return text.isEmpty() ? ValueText(type, QVariant(), defaultText, sep) : text;
    };
    // The kinds of value the drivers hand over, read in place.
    if (type != Db::adBoolean) {
        switch (id) {
        case QMetaType::QString: return orFallback(*static_cast<const QString *>(v.constData()));
        case QMetaType::Int: return WholeText(*static_cast<const int *>(v.constData()));
        case QMetaType::LongLong: return WholeText(*static_cast<const qlonglong *>(v.constData()));
        default: break;
        }
    }
    QString text;
    switch (id) {
    case QMetaType::Bool: text = v.toBool() ? QStringLiteral("True") : QStringLiteral("False"); break;
    case QMetaType::Double:
    case QMetaType::Float:
        text = NumberTextWith(v.toDouble(), sep.isNull() ? MivoCommon::DecimalSeparator() : sep);
        break;
    case QMetaType::QByteArray: text = QString::fromLatin1(v.toByteArray()); break;
    default:
        if (v.metaType() == QMetaType::fromType<Currency>()) {
            text = static_cast<const Currency *>(v.constData())
                       ->toString(sep.isNull() ? MivoCommon::DecimalSeparator() : sep);
        } else if (type == Db::adBoolean) {
            text = v.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
        } else {
            text = v.toString();
        }
    }
    return orFallback(text);
}

} // namespace

QString NumberText(double value) { return NumberTextWith(value, u'.'); }

QString GetFieldValue(const Db::Field &field, const QString &defaultText)
{
    return ValueText(field.type, field.value, defaultText, u'.');
}

QString FieldValueText(int type, const QVariant &value, const QString &defaultText)
{
    return ValueText(type, value, defaultText, u'.');
}

QString ShownFieldValue(const Db::Field &field, const QString &defaultText)
{
    return ValueText(field.type, field.value, defaultText, QChar());
}

QString FieldValueText(int type, const QVariant &value, const QString &defaultText, QChar decimalSeparator)
{
    return ValueText(type, value, defaultText, decimalSeparator);
}

} // namespace MivoDataBase
