#include "core/Numbers.h"

#include <atomic>

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace MivoCommon {

namespace {

// The separators of the locale last asked, kept: the locale's own answer
// is a new text each time. The default locale can change (tests set one),
// so the current one is still compared with the kept one.
struct KeptSeparators {
    QLocale locale = QLocale::c();
    QChar decimal = u'.';
    QChar group = u',';
};

const KeptSeparators &Separators()
{
    thread_local KeptSeparators kept;
    const QLocale now;
    if (now != kept.locale) {
        const QString dp = now.decimalPoint();
        kept.decimal = dp.isEmpty() ? QChar(u'.') : dp.at(0);
        const QString gs = now.groupSeparator();
        kept.group = gs.size() == 1 ? gs.at(0) : QChar();
        kept.locale = now;
    }
    return kept;
}

} // namespace

QChar DecimalSeparator() { return Separators().decimal; }

double NumericValue(const QString &text, bool *ok) { return NumericValue(text, DecimalSeparator(), ok); }

double NumericValue(const QString &text, QChar sep, bool *ok)
{
    if (ok) *ok = false;
    const QString t = text.trimmed(); // const: reading it by index does not copy it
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
    const bool exponent = i < t.size() && (t[i] == u'e' || t[i] == u'E');
    if (exponent) {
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
    // Up to 15 digits without an exponent, with digits on both sides of any
    // separator: the digits as a whole number are exact in a double, and so
    // is the power of ten they are divided by, so that the one rounding of
    // the division gives the nearest double, as the general reader does.
    const int sign = t[0] == u'+' || t[0] == u'-' ? 1 : 0;
    if (!exponent && digits <= 15 && !(seenSep && (t[sign] == sep || t[t.size() - 1] == sep))) {
        double whole = 0, scale = 1;
        bool fraction = false;
        for (int k = sign; k < t.size(); ++k) {
            if (t[k] == sep) {
                fraction = true;
                continue;
            }
            whole = whole * 10 + (t[k].unicode() - u'0');
            if (fraction) scale *= 10;
        }
        if (ok) *ok = true;
        const double v = whole / scale;
        return t[0] == u'-' ? -v : v;
    }
    QString c = t;
    if (sep != u'.') c.replace(sep, u'.');
    bool parsed = false;
    double v = c.toDouble(&parsed);
    if (!parsed || !std::isfinite(v)) return 0;
    if (ok) *ok = true;
    return v;
}

bool IsNumeric(const QString &text) { return IsNumeric(text, DecimalSeparator()); }

QString ProgramNumberText(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals); // QString::number writes the C form
    // A value that rounds to zero has no sign: "0.00", not "-0.00".
    if (text.startsWith(u'-')
        && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c > u'0' && c <= u'9'; }))
        text.remove(0, 1);
    return text;
}

QString ProgramShortestText(double value)
{
    // QString::number writes the C form; 'f' with the shortest precision
    // never writes an exponent.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (text.startsWith(u'-')
        && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c > u'0' && c <= u'9'; }))
        text.remove(0, 1);
    return text;
}

int DecimalsOf(const QString &text, QChar sep)
{
    bool ok = false;
    NumericValue(text, sep, &ok);
    if (!ok) return 0;
    const QString t = text.trimmed();
    qsizetype end = t.size();
    int exponent = 0;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i] == u'e' || t[i] == u'E') {
            end = i;
            exponent = t.mid(i + 1).toInt();
            break;
        }
    const qsizetype at = t.left(end).indexOf(sep);
    int decimals = 0;
    if (at >= 0) {
        qsizetype last = end - 1;
        while (last > at && t[last] == u'0') --last;
        decimals = static_cast<int>(last - at);
    }
    // An exponent moves the point: "1e-5" holds five decimals, "1.5e1" none.
    return std::max(0, decimals - exponent);
}

namespace {
std::atomic<RegionalTextWatcher> g_regionalWatcher{nullptr};

// A number grouped in threes by `group` ("1.000", "-12,345,678.5" with a
// decimal separator `sep`): digits, then groups of a separator and three
// digits, then an optional decimal part.
bool IsGroupedNumber(const QString &text, QChar group, QChar sep)
{
    if (group.isNull() || group == sep) return false;
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    qsizetype lead = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) ++i, ++lead;
    if (lead == 0 || lead > 3) return false;
    int groups = 0;
    while (i < t.size() && t[i] == group) {
        for (int k = 1; k <= 3; ++k)
            if (i + k >= t.size() || !t[i + k].isDigit() || t[i + k].unicode() >= 128) return false;
        i += 4;
        ++groups;
    }
    if (groups == 0) return false;
    if (i == t.size()) return true;
    if (t[i] != sep || i + 1 == t.size()) return false;
    for (++i; i < t.size(); ++i)
        if (!t[i].isDigit() || t[i].unicode() >= 128) return false;
    return true;
}

void TellWatcher(const QString &text, const std::source_location &where)
{
    if (const RegionalTextWatcher watcher = g_regionalWatcher.load()) watcher(text, where);
}

} // namespace

bool IsPersonsNumberForm(const QString &text)
{
    bool canonical = false;
    NumericValue(text, u'.', &canonical);
    // A canonical text the person's desktop would read as a grouped number
    // ("1.000" where the point groups thousands) is the person's "1000"
    // when the program writes no such text: three decimals ending in a zero
    // (Currency::toString writes no trailing zero, the stored amounts four
    // decimals, money two). "1.625" may be either, and is left alone.
    if (canonical) {
        const QString t = text.trimmed();
        const qsizetype lead = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
        if (!t.endsWith(u'0') || t.size() <= lead || t[lead] == u'0') return false;
        if (!IsGroupedNumber(t, u'.', u',')) return false;
        const KeptSeparators &s = Separators();
        return s.group == u'.' && IsGroupedNumber(text, s.group, s.decimal);
    }
    // A decimal comma, this desktop's separator, or a grouping of either
    // common form or of this desktop.
    const KeptSeparators &s = Separators();
    return IsNumeric(text, s.decimal) || IsNumeric(text, u',') || IsGroupedNumber(text, u',', u'.')
           || IsGroupedNumber(text, u'.', u',') || IsGroupedNumber(text, s.group, s.decimal)
           || (s.group.isSpace() && IsGroupedNumber(QString(text).replace(u' ', s.group), s.group, s.decimal));
}

bool WatchProgramNumberText(const QString &text, std::source_location where)
{
    if (!IsPersonsNumberForm(text)) return false;
    TellWatcher(text, where);
    return true;
}

void WatchRegionalProgramTexts(RegionalTextWatcher watcher) { g_regionalWatcher.store(watcher); }

RegionalTextWatcher RegionalProgramTextWatcher() { return g_regionalWatcher.load(); }

double ProgramNumberValue(const QString &text, bool *ok, std::source_location where)
{
    bool canonical = false;
    const double v = NumericValue(text, u'.', &canonical);
    WatchProgramNumberText(text, where);
    if (ok) *ok = canonical;
    return canonical ? v : 0;
}

bool IsProgramNumber(const QString &text, std::source_location where)
{
    bool ok = false;
    ProgramNumberValue(text, &ok, where);
    return ok;
}

QString ShownNumber(double value, int decimals)
{
    QString text = ProgramNumberText(value, decimals);
    const QChar sep = DecimalSeparator();
    if (sep != u'.') text.replace(u'.', sep);
    return text;
}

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

bool NumericCurrency(const QString &text, Currency &out)
{
    const QChar sep = DecimalSeparator();
    if (DecimalsOf(text, sep) > AmountDecimals) return false;
    return CurrencyWith(text, sep, out);
}

bool ProgramCurrency(const QString &text, Currency &out, std::source_location where)
{
    WatchProgramNumberText(text, where);
    return CurrencyWith(text, u'.', out);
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

ValueOutcome JudgeQuantityAs(bool program, const QString &text, Currency &value, bool zeroAllowed,
                             const std::source_location &where)
{
    value = Currency();
    if (!(program ? IsProgramNumber(text, where) : IsNumeric(text))) return ValueOutcome::NotNumber;
    if (DecimalsOf(text, program ? QChar(u'.') : DecimalSeparator()) > AmountDecimals) return ValueOutcome::TooFine;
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
    case ValueOutcome::TooFine: return QStringLiteral("NumberTooFine");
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

std::optional<qint32> TypedWholeNumber(const QString &text)
{
    bool ok = false;
    const double value = NumericValue(text, &ok);
    if (!ok || !(std::fabs(value) <= 2147483647.5)) return std::nullopt;
    const qint64 rounded = RoundHalfEven(value);
    if (rounded > std::numeric_limits<qint32>::max() || rounded < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return static_cast<qint32>(rounded);
}

std::optional<Currency> TypedAsProgramValue(const QString &typed)
{
    Currency amount;
    if (!NumericCurrency(typed, amount)) return std::nullopt;
    return amount;
}

QString ProgramTextOf(const std::optional<Currency> &value) { return value ? value->toString() : QString(); }

std::optional<double> TypedAsProgramNumber(const QString &typed)
{
    bool ok = false;
    const double number = NumericValue(typed, &ok);
    if (!ok) return std::nullopt;
    return number;
}

int ProgramWholeNumber(const QString &text, int fallback, std::source_location where)
{
    bool ok = false;
    const double v = ProgramNumberValue(text, &ok, where);
    if (!ok) return fallback;
    const double r = std::nearbyint(v);
    if (r > std::numeric_limits<qint32>::max() || r < std::numeric_limits<qint32>::min()) return fallback;
    return static_cast<int>(r);
}

Currency ProgramAmount(const QString &text, std::source_location where)
{
    Currency out;
    return ProgramCurrency(text, out, where) ? out : Currency();
}

bool StoredNumberValue(const QString &text, double &out)
{
    bool ok = false;
    out = NumericValue(text, u'.', &ok);
    if (ok) return true;
    out = NumericValue(text, &ok);
    if (ok) return true;
    out = NumericValue(text, u',', &ok);
    if (ok) return true;
    out = 0;
    return false;
}

bool StoredCurrency(const QString &text, Currency &out)
{
    return CurrencyWith(text, u'.', out) || CurrencyWith(text, DecimalSeparator(), out)
           || CurrencyWith(text, u',', out);
}

} // namespace MivoCommon
