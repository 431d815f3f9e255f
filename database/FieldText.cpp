#include "database/FieldText.h"

#include "core/Currency.h"
#include "core/Numbers.h"
#include "platform/DbConnection.h"

#include <QDateTime>
#include <cmath>

namespace MivoDataBase {

QString NumberText(double value)
{
    if (!std::isfinite(value)) return QStringLiteral("0");
    QString t;
    const double a = std::fabs(value);
    if (a != 0 && (a >= 1e15 || a < 1e-4))
        t = QString::number(value, 'g', 15);
    else {
        t = QString::number(value, 'f', 15 - std::max(0, static_cast<int>(std::floor(std::log10(a > 0 ? a : 1))) + 1));
        if (t.contains(u'.')) {
            while (t.endsWith(u'0')) t.chop(1);
            if (t.endsWith(u'.')) t.chop(1);
        }
        if (t == QStringLiteral("-0")) t = QStringLiteral("0");
    }
    const QChar sep = MivoCommon::DecimalSeparator();
    if (sep != u'.') t.replace(u'.', sep);
    return t;
}

QString GetFieldValue(const Db::Field &field, const QString &defaultText)
{
    return FieldValueText(field.type, field.value, defaultText);
}

QString FieldValueText(int type, const QVariant &v, const QString &defaultText)
{
    QString fallback = defaultText;
    if (fallback.isEmpty()) {
        if (Db::isNumberType(type))
            fallback = QStringLiteral("0");
        else if (Db::isDateType(type))
            fallback = QStringLiteral("1753-01-01 00:00:00");
        else if (type == Db::adBoolean)
            fallback = QStringLiteral("False");
    }
    if (!v.isValid() || v.isNull()) return fallback;
    if (Db::isDateType(type) || v.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        if (dt.isValid()) return Db::dateTimeToDbText(dt);
    }
    QString text;
    switch (v.metaType().id()) {
    case QMetaType::Bool: text = v.toBool() ? QStringLiteral("True") : QStringLiteral("False"); break;
    case QMetaType::Double:
    case QMetaType::Float: text = NumberText(v.toDouble()); break;
    case QMetaType::QByteArray: text = QString::fromLatin1(v.toByteArray()); break;
    default:
        if (v.metaType() == QMetaType::fromType<Currency>()) {
            text = v.value<Currency>().toString();
            const QChar sep = MivoCommon::DecimalSeparator();
            if (sep != u'.') text.replace(u'.', sep);
        } else if (type == Db::adBoolean) {
            text = v.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
        } else {
            text = v.toString();
        }
    }
    return text.isEmpty() ? fallback : text;
}

} // namespace MivoDataBase
