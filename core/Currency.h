#pragma once
// Header-only so that the lowest layers can use it without linking.
// Fixed-point money and quantity type: a signed 64-bit count of ten-thousandths.
// Quantities, prices and costs use it so that sums and comparisons are exact
// to four decimals; never store such values in a double.

#include <QMetaType>
#include <QString>
#include <charconv>
#include <cmath>
#include <compare>
#include <cstdint>

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;
    // The one limit of every amount and quantity the program checks or
    // stores, in whole units: an amount is taken only strictly between
    // -Limit and Limit, up to 99,999,999,999.9999. Such an amount has at most
    // 15 significant digits (11 whole, 4 decimal), which a double keeps
    // exactly: the embedded engine keeps its amount columns as doubles, and
    // every amount within the limit reads back there as written, as it does
    // from the server's numeric columns. (The parse below reads amounts up
    // to about 9.2e14, what 64 bits of ten-thousandths hold; beyond the
    // limit they are read, never stored.)
    static constexpr std::int64_t Limit = 100000000000LL;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t raw)
    {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    static constexpr Currency fromInt(std::int64_t units) { return fromRaw(units * Scale); }
    // Rounds half away from zero to four decimals.
    static Currency fromDouble(double v) { return fromRaw(static_cast<std::int64_t>(std::llround(v * Scale))); }
    // Parses the canonical form: "12", "-3.5", " 0.25 " (ASCII digits, at
    // most one point, no grouping, an optional sign; blanks around it);
    // false for any other text, a comma ("0,25") among them: a person's
    // regional text is read by the typed readers of core/Numbers.h.
    static bool parse(const QString &text, Currency &out);

    constexpr std::int64_t raw() const { return m_raw; }
    // Whether the amount lies within Limit, so that it may be stored.
    constexpr bool withinLimit() const { return m_raw > -Limit * Scale && m_raw < Limit * Scale; }
    // The double nearest the amount's decimal, the one the decimal's text
    // reads as (so the embedded engine stores it as it stores that text).
    double toDouble() const;
    // Plain text with a point and no trailing zeros: "12", "12.5", "-0.0001".
    QString toString() const { return toString(QChar(u'.')); }
    // The same with another decimal separator.
    QString toString(QChar point) const;
    // The plain text written from `end` backwards (room for 24 characters
    // before it); returns where it begins.
    template <typename Char>
    Char *writeText(Char *end, Char point) const;

    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    Currency &operator+=(Currency o)
    {
        m_raw += o.m_raw;
        return *this;
    }
    Currency &operator-=(Currency o)
    {
        m_raw -= o.m_raw;
        return *this;
    }
    // Products and quotients round half away from zero to four decimals.
    Currency operator*(Currency o) const;
    Currency operator/(Currency o) const;
    Currency operator*(std::int64_t n) const { return fromRaw(m_raw * n); }

    constexpr auto operator<=>(const Currency &) const = default;

private:
    std::int64_t m_raw = 0;
};

namespace currency_detail {
inline std::int64_t roundedDiv(__int128 num, __int128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) r = -r;
    if (2 * r >= den) q += (num < 0 ? -1 : 1);
    return static_cast<std::int64_t>(q);
}
} // namespace currency_detail

inline bool Currency::parse(const QString &text, Currency &out)
{
    const QStringView t = QStringView(text).trimmed();
    if (t.isEmpty()) return false;
    bool neg = false;
    int i = 0;
    if (t[0] == u'-' || t[0] == u'+') {
        neg = t[0] == u'-';
        i = 1;
    }
    std::int64_t whole = 0, frac = 0;
    int fracDigits = 0;
    bool seenSep = false, anyDigit = false, roundUp = false;
    for (; i < t.size(); ++i) {
        const char16_t ch = t[i].unicode();
        if (ch == u'.') {
            if (seenSep) return false;
            seenSep = true;
            continue;
        }
        if (ch < u'0' || ch > u'9') return false;
        const int d = ch - u'0';
        anyDigit = true;
        if (!seenSep) {
            if (whole > (INT64_MAX / Scale - 9) / 10) return false;
            whole = whole * 10 + d;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (fracDigits == 4) {
            roundUp = d >= 5;
            ++fracDigits;
        }
    }
    if (!anyDigit) return false;
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    std::int64_t raw = whole * Scale + frac + (roundUp ? 1 : 0);
    out = fromRaw(neg ? -raw : raw);
    return true;
}

template <typename Char>
Char *Currency::writeText(Char *end, Char point) const
{
    // Written digit by digit from the right into one buffer: lists show
    // many thousand quantities, and the general number formatting costs
    // several allocations each.
    const bool negative = m_raw < 0;
    std::uint64_t a = negative ? 0 - static_cast<std::uint64_t>(m_raw) : static_cast<std::uint64_t>(m_raw);
    Char *at = end;
    std::uint64_t fraction = a % Scale;
    a /= Scale;
    if (fraction != 0) {
        int digits = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        for (int i = 0; i < digits; ++i, fraction /= 10) *--at = static_cast<Char>('0' + fraction % 10);
        *--at = point;
    }
    do {
        *--at = static_cast<Char>('0' + a % 10);
        a /= 10;
    } while (a != 0);
    if (negative) *--at = static_cast<Char>('-');
    return at;
}

inline QString Currency::toString(QChar point) const
{
    char16_t text[32];
    const char16_t *begin = writeText(text + 32, point.unicode());
    return QString(reinterpret_cast<const QChar *>(begin), text + 32 - begin);
}

inline double Currency::toDouble() const
{
    // Up to 2^53 ten-thousandths the count is a double as it is, and the one
    // division rounds once. Beyond it the count itself would be rounded
    // before the division rounds again (912,345,678,901.2345 would become
    // ...901.2344): the decimal's digits are read instead.
    constexpr std::int64_t Exact = std::int64_t(1) << 53;
    if (m_raw >= -Exact && m_raw <= Exact) return static_cast<double>(m_raw) / Scale;
    const bool negative = m_raw < 0;
    std::uint64_t a = negative ? 0 - static_cast<std::uint64_t>(m_raw) : static_cast<std::uint64_t>(m_raw);
    char text[32];
    int at = 32;
    for (int i = 0; i < 4; ++i, a /= 10) text[--at] = static_cast<char>('0' + a % 10);
    text[--at] = '.';
    do {
        text[--at] = static_cast<char>('0' + a % 10);
        a /= 10;
    } while (a != 0);
    if (negative) text[--at] = '-';
    double v = 0;
    std::from_chars(text + at, text + 32, v);
    return v;
}

inline Currency Currency::operator*(Currency o) const
{
    return fromRaw(currency_detail::roundedDiv(static_cast<__int128>(m_raw) * o.m_raw, Scale));
}

inline Currency Currency::operator/(Currency o) const
{
    if (o.m_raw == 0) return Currency();
    return fromRaw(currency_detail::roundedDiv(static_cast<__int128>(m_raw) * Scale, o.m_raw));
}

Q_DECLARE_METATYPE(Currency)
