#include "core/Values.h"

#include "core/DayTexts.h"
#include "core/Numbers.h"
#include "core/Quantities.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace MivoCommon {

namespace {

bool CurrencyWith(const QString &text, QChar sep, Currency &out)
{
    if (!IsNumeric(text, sep)) return false;
    QString t = text.trimmed();
    if (sep != u'.') t.replace(sep, u'.');
    if (Currency::parse(t, out)) return true;
    bool ok = false;
    // Exponent forms, as far as an amount can be read (what Currency::parse
    // reads); whether it may be stored is Currency::Limit's to say.
    const double v = NumericValue(text, sep, &ok);
    if (!ok || std::fabs(v) > 9.0e14) return false;
    out = Currency::fromDouble(v);
    return true;
}

Currency RoundedToCents(Currency value)
{
    const std::int64_t raw = value.raw();
    return Currency::fromRaw((raw >= 0 ? raw + 50 : raw - 50) / 100 * 100);
}

} // namespace

bool NumericCurrency(const QString &text, Currency &out) { return CurrencyWith(text, DecimalSeparator(), out); }

bool ProgramCurrency(const QString &text, Currency &out, std::source_location where)
{
    if (CurrencyWith(text, u'.', out)) return true;
    if (!CurrencyWith(text, DecimalSeparator(), out)) return false;
    RegionalProgramText(text, where);
    return true;
}

QString ShownAmount(Currency value) { return value.toString(DecimalSeparator()); }

QString MoneyText(Currency value)
{
    const std::int64_t raw = RoundedToCents(value).raw();
    const std::uint64_t cents = (raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw)) / 100;
    return (raw < 0 ? QStringLiteral("-") : QString()) + QString::number(cents / 100) + u'.'
           + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString ShownMoney(Currency value)
{
    QString text = MoneyText(value);
    const QChar sep = DecimalSeparator();
    if (sep != u'.') text.replace(u'.', sep);
    return text;
}

namespace {

QDateTime ReadDate(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    *ok = false;
    if (t.isEmpty()) return {};
    static const char *const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
                                          "yyyy-MM-ddTHH:mm:ss"};
    for (const char *f : formats) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) {
            *ok = true;
            return d;
        }
    }
    if (const QDateTime shown = ReadShortDateText(t); shown.isValid()) {
        *ok = true;
        return shown;
    }
    const QLocale locale;
    for (QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QDateTime d = locale.toDateTime(t, type);
        if (d.isValid()) {
            *ok = true;
            return d;
        }
        const QDate day = locale.toDate(t, type);
        if (day.isValid()) {
            *ok = true;
            return QDateTime(day, QTime(0, 0, 0));
        }
    }
    return {};
}

} // namespace

namespace {

ValueOutcome JudgeQuantityAs(bool program, const QString &text, Currency &value, bool zeroAllowed,
                             const std::source_location &where)
{
    value = Currency();
    if (!(program ? IsProgramNumber(text, where) : IsNumeric(text))) return ValueOutcome::NotNumber;
    if (!(program ? ProgramCurrency(text, value, where) : NumericCurrency(text, value)) || !value.withinLimit()) {
        value = Currency();
        return ValueOutcome::TooLarge;
    }
    if (value < Currency() || (!zeroAllowed && value == Currency())) return ValueOutcome::OutOfBounds;
    return ValueOutcome::Passed;
}

} // namespace

ValueOutcome JudgeQuantity(const QString &text, Currency &value, bool zeroAllowed)
{
    return JudgeQuantityAs(false, text, value, zeroAllowed, std::source_location::current());
}

ValueOutcome JudgeProgramQuantity(const QString &text, Currency &value, bool zeroAllowed, std::source_location where)
{
    return JudgeQuantityAs(true, text, value, zeroAllowed, where);
}

QString QuantityOutcomeKey(ValueOutcome outcome, const QString &notNumberKey)
{
    switch (outcome) {
    case ValueOutcome::Passed: return QString();
    case ValueOutcome::Empty:
    case ValueOutcome::NotNumber:
    case ValueOutcome::NotWhole: return notNumberKey;
    case ValueOutcome::TooLarge: return QStringLiteral("QuantityTooLarge");
    case ValueOutcome::OutOfBounds: return QStringLiteral("QuantityGreaterThanZero");
    }
    return QString();
}

QString QuantityRefusal(const QString &text, const QString &notNumberKey, Currency &value, bool zeroAllowed)
{
    return QuantityOutcomeKey(JudgeQuantity(text, value, zeroAllowed), notNumberKey);
}

QString ProgramQuantityRefusal(const QString &text, const QString &notNumberKey, Currency &value, bool zeroAllowed,
                               std::source_location where)
{
    return QuantityOutcomeKey(JudgeProgramQuantity(text, value, zeroAllowed, where), notNumberKey);
}

Currency TextToCurrency(const QString &text)
{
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
        if ((c == u'-' || c == u'+') && number.isEmpty()) {
            number += c;
            continue;
        }
        if (c.isDigit() && c.unicode() < 128 && number.size() < 15) {
            number += c;
            continue;
        }
        break;
    }
    if (!Currency::parse(number, out)) return {};
    return out;
}

QDateTime AddPeriodToDate(const QString &dateText, const QString &amount, const QString &unit, bool calendar)
{
    QDateTime result(QDate(1753, 1, 1), QTime(0, 0, 0));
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
            if (code == 1)
                result = result.addDays(n);
            else if (code == 2)
                result = result.addMonths(static_cast<int>(n));
            else if (code == 3)
                result = result.addYears(static_cast<int>(n));
        } else {
            if (code == 1)
                result = result.addSecs(n);
            else if (code == 2)
                result = result.addSecs(n * 60);
            else if (code == 3)
                result = result.addSecs(n * 3600);
        }
    }
    if (calendar) result = QDateTime(result.date(), QTime(0, 0, 0));
    return result;
}

QString FormatDateTimeText(const QDateTime &date)
{
    const QString day = ShortDateText(date.date());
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
    TextArray grown = WithExtraColumn(table, 1);
    grown(grown.UBound(1), 1) = first;
    list.append(second);
    table = grown;
    return true;
}

bool AddUniqueArrayValue(TextArray &table, const QString &text, bool allowDuplicates)
{
    if (text.isEmpty()) return true;
    if (!allowDuplicates) {
        for (int c = 1; c <= table.UBound(1); ++c)
            if (table.value(c, 1) == text) return true;
    }
    TextArray grown = WithExtraColumn(table, 1);
    grown(grown.UBound(1), 1) = text;
    table = grown;
    return true;
}

TextArray FilterArrayRows(const TextArray &table, const QString &text, int row)
{
    const int rows = std::max(0, table.UBound(2));
    // A row the table does not have: no column matches.
    if (row < 0 || row > table.UBound(2)) return TextArray(0, rows);
    std::vector<int> columns;
    for (int c = 1; c <= table.UBound(1); ++c)
        if (table(c, row) == text) columns.push_back(c);
    TextArray out(static_cast<int>(columns.size()), rows);
    for (size_t i = 0; i < columns.size(); ++i)
        for (int r = 1; r <= rows; ++r) out(static_cast<int>(i) + 1, r) = table(columns[i], r);
    return out;
}

bool IsInArray(const TextList &list, const QString &text)
{
    for (int i = 0; i <= list.UBound(); ++i)
        if (list[i] == text) return true;
    return false;
}

bool HasDataRows(int rowCount) { return rowCount > 2; }

bool IsKeyText(const QString &text)
{
    if (text.isEmpty() || text.size() > 18) return false;
    for (QChar c : text)
        if (c.unicode() < u'0' || c.unicode() > u'9') return false;
    return true;
}

} // namespace MivoCommon
