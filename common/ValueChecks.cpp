#include "common/ValueChecks.h"

#include "common/Messages.h"
#include "common/Numbers.h"
#include "platform/MessagePresenter.h"

#include <QLocale>
#include <QObject>
#include <QVariant>
#include <QWidget>
#include <cmath>
#include <exception>
#include <limits>

namespace MivoCommon {

namespace {

// The currency value of a text that IsNumeric accepts.
bool NumericCurrency(const QString &text, Currency &out)
{
    if (!IsNumeric(text)) return false;
    QString t = text.trimmed();
    const QChar sep = DecimalSeparator();
    if (sep != u'.') t.replace(sep, u'.');
    if (Currency::parse(t, out)) return true;
    bool ok = false;
    const double v = NumericValue(text, &ok); // exponent forms
    if (!ok || std::fabs(v) > 9.0e14) return false;
    out = Currency::fromDouble(v);
    return true;
}

// The whole-number conversion of a numeric text (rounded, halves to even);
// false when it does not fit 32 bits.
bool ToLong(const QString &text, qint32 &out)
{
    bool ok = false;
    const double v = NumericValue(text, &ok);
    if (!ok) return false;
    const double r = std::nearbyint(v);
    if (r > std::numeric_limits<qint32>::max() || r < std::numeric_limits<qint32>::min()) return false;
    out = static_cast<qint32>(r);
    return true;
}

QDateTime ReadDate(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    *ok = false;
    if (t.isEmpty()) return {};
    static const char *const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss"};
    for (const char *f : formats) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) { *ok = true; return d; }
    }
    const QLocale locale;
    for (QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QDateTime d = locale.toDateTime(t, type);
        if (d.isValid()) { *ok = true; return d; }
        const QDate day = locale.toDate(t, type);
        if (day.isValid()) { *ok = true; return QDateTime(day, QTime(0, 0, 0)); }
    }
    return {};
}

} // namespace

bool CheckValueCondition(const QString &text, bool wholeNumber, const QString &op, const QString &limit,
                         const QString &secondLimit)
{
    try {
        if (!IsNumeric(text)) {
            ShowMessage(QStringLiteral("EnterDigit"), Platform::vbExclamation);
            return true;
        }
        if (wholeNumber) {
            qint32 whole = 0;
            // A number beyond 32 bits is no whole number this system can keep.
            if (!ToLong(text, whole) || QString::number(whole) != text) {
                ShowMessage(QStringLiteral("EnterIntegerDigit"), Platform::vbExclamation);
                return true;
            }
        }
        Currency value, first;
        if (op.isEmpty() || !NumericCurrency(limit, first)) return false;
        if (!NumericCurrency(text, value)) return true;

        if (op == QStringLiteral("><")) {
            Currency second;
            if (!NumericCurrency(secondLimit, second)) return false;
            if (first <= value && value <= second) return false;
            ShowMessage(QStringLiteral("CheckValueBetween"), Platform::vbExclamation, QStringList{limit, secondLimit});
            return true;
        }
        struct Rule { const char *op; QString key; bool (*passes)(Currency, Currency); };
        // Three keys end in the Cyrillic letters Т and о: they are stored so.
        static const Rule rules[] = {
            {"=", QStringLiteral("CheckValueEqualТо"), [](Currency v, Currency l) { return v == l; }},
            {">", QStringLiteral("CheckValueGreaterThan"), [](Currency v, Currency l) { return v > l; }},
            {"<", QStringLiteral("CheckValueLessThan"), [](Currency v, Currency l) { return v < l; }},
            {">=", QStringLiteral("CheckValueGreaterThanOrEqualТо"), [](Currency v, Currency l) { return v >= l; }},
            {"<=", QStringLiteral("CheckValueLessThanOrEqualТо"), [](Currency v, Currency l) { return v <= l; }},
            {"<>", QStringLiteral("CheckValueDifferentThan"), [](Currency v, Currency l) { return v != l; }},
        };
        for (const Rule &r : rules) {
            if (op != QLatin1String(r.op)) continue;
            if (r.passes(value, first)) return false;
            ShowMessageWithParameter(r.key, limit, Platform::vbExclamation);
            return true;
        }
        return false;
    } catch (const std::exception &) {
        return true;
    }
}

Currency TextToCurrency(const QString &text)
{
    try {
        Currency out;
        if (NumericCurrency(text, out)) return out;
        const qsizetype point = text.indexOf(u'.');
        const qsizetype at = point >= 0 ? point : text.indexOf(u',');
        if (at >= 0) {
            const QString wholeText = text.left(at).trimmed();
            const QString digits = text.mid(at + 1).trimmed();
            Currency whole;
            if (!wholeText.isEmpty() && wholeText != QStringLiteral("-") && !NumericCurrency(wholeText, whole)) return {};
            bool allDigits = !digits.isEmpty() && digits.size() <= 18;
            for (QChar c : digits) allDigits = allDigits && c.isDigit() && c.unicode() < 128;
            if (!allDigits) return {};
            // The digits after the separator are the fraction: 5 a tenth, 05 five hundredths.
            Currency fraction;
            if (!Currency::parse(QStringLiteral("0.") + digits, fraction)) return {};
            const bool negative = wholeText.startsWith(u'-');
            return negative ? whole - fraction : whole + fraction;
        }
        // The lenient leading-number reader: blanks skipped, stops at the first
        // character that cannot belong to the number.
        QString number;
        for (QChar c : text) {
            if (c == u' ' || c == u'\t') continue;
            if ((c == u'-' || c == u'+') && number.isEmpty()) { number += c; continue; }
            if (c.isDigit() && c.unicode() < 128 && number.size() < 15) { number += c; continue; }
            break;
        }
        if (!Currency::parse(number, out)) return {};
        return out;
    } catch (const std::exception &) {
        return {};
    }
}

QDateTime AddPeriodToDate(const QString &dateText, const QString &amount, const QString &unit, bool calendar)
{
    QDateTime result(QDate(1753, 1, 1), QTime(0, 0, 0));
    try {
        bool ok = false;
        const QDateTime start = ReadDate(dateText, &ok);
        if (!ok) return result;
        result = start;
        if (IsNumeric(amount) && IsNumeric(unit)) {
            const double real = NumericValue(amount);
            const double rounded = std::nearbyint(real);
            if (std::fabs(rounded) > 1.0e9) return result;
            const qint64 n = static_cast<qint64>(rounded);
            const int code = static_cast<int>(std::nearbyint(NumericValue(unit)));
            if (calendar) {
                if (code == 1) result = result.addDays(n);
                else if (code == 2) result = result.addMonths(static_cast<int>(n));
                else if (code == 3) result = result.addYears(static_cast<int>(n));
            } else {
                if (code == 1) result = result.addSecs(n);
                else if (code == 2) result = result.addSecs(n * 60);
                else if (code == 3) result = result.addSecs(n * 3600);
            }
        }
        if (calendar) result = QDateTime(result.date(), QTime(0, 0, 0));
        return result;
    } catch (const std::exception &) {
        return result;
    }
}

QString FormatDateTimeText(const QDateTime &date)
{
    const QLocale locale;
    const QString day = locale.toString(date.date(), QLocale::ShortFormat);
    const QString time = date.time().toString(QStringLiteral("HH:mm:ss"));
    if (time == QStringLiteral("00:00:00")) return day;
    return day + u' ' + time;
}

bool IsBoolText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return true;
    return IsNumeric(t);
}

QString GetBoolTextOrDefault(const QString &text, const QString &defaultText)
{
    return IsBoolText(text) ? text : defaultText;
}

int GetArrayBound(const TextArray &array, int dimension, bool upper)
{
    if (dimension != 1 && dimension != 2) return 0;
    return upper ? array.UBound(dimension) : array.LBound(dimension);
}

int GetArrayBound(const TextList &list, bool upper) { return upper ? list.UBound() : 0; }

namespace {
// A copy of the table with one more column (rows at least 0..minRows).
TextArray WithExtraColumn(const TextArray &table, int minRows)
{
    const int rows = std::max(table.UBound(2), minRows);
    TextArray out(table.UBound(1) + 1, rows);
    for (int c = 0; c <= table.UBound(1); ++c)
        for (int r = 0; r <= table.UBound(2); ++r) out(c, r) = table(c, r);
    return out;
}
} // namespace

bool AddArrayPair(TextArray &table, TextList &list, const QString &first, const QString &second)
{
    try {
        TextArray grown = WithExtraColumn(table, 1);
        grown(grown.UBound(1), 1) = first;
        list.append(second);
        table = grown;
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool AddUniqueArrayValue(TextArray &table, const QString &text, bool allowDuplicates)
{
    try {
        if (text.isEmpty()) return true;
        if (!allowDuplicates) {
            for (int c = 1; c <= table.UBound(1); ++c)
                if (table.value(c, 1) == text) return true;
        }
        TextArray grown = WithExtraColumn(table, 1);
        grown(grown.UBound(1), 1) = text;
        table = grown;
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

TextArray FilterArrayRows(const TextArray &table, const QString &text, int row)
{
    const int rows = std::max(0, table.UBound(2));
    try {
        std::vector<int> columns;
        for (int c = 1; c <= table.UBound(1); ++c)
            if (table(c, row) == text) columns.push_back(c);
        TextArray out(static_cast<int>(columns.size()), rows);
        for (size_t i = 0; i < columns.size(); ++i)
            for (int r = 1; r <= rows; ++r) out(static_cast<int>(i) + 1, r) = table(columns[i], r);
        return out;
    } catch (const std::exception &) {
        return TextArray(0, rows);
    }
}

bool IsInArray(const TextList &list, const QString &text)
{
    for (int i = 0; i <= list.UBound(); ++i)
        if (list[i] == text) return true;
    return false;
}

bool HasDataRows(int rowCount) { return rowCount > 2; }

bool EnableFlexButtons(const QObject *grid, QWidget *first, QWidget *second)
{
    if (!grid || !first || !second) return false;
    bool ok = false;
    const int rows = grid->property("Rows").toInt(&ok);
    if (!ok) return false;
    const bool enable = HasDataRows(rows);
    first->setEnabled(enable);
    second->setEnabled(enable);
    return true;
}

} // namespace MivoCommon
