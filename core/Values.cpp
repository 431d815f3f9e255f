/*
 * Turns text into dates, decides whether texts count as Boolean values or record keys, and grows
 * or filters small text tables. Date arithmetic goes through ReadDate, which tries fixed formats
 * before regional ones, and then applies a rounded amount. Both functions that add to a table
 * build a wider copy through WithExtraColumn and assign it back, so column 0 stays in place and
 * entries start at column 1.
 */
#include "core/Values.h"

#include "core/DayTexts.h"
#include "core/Numbers.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace MivoCommon {

namespace {

QDateTime ReadDate(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    *ok = false;
    if (t.isEmpty()) return {};
    static const char *const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
                                          "yyyy-MM-ddTHH:mm:ss"};
    // The fixed formats come first, so a text such as "2024-01-31" reads alike under every locale.
    // Each must match the whole text: "2024-01-31 14:30" fails the first and matches the second.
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
        // A regional text without a time is no date-time, so it is tried as a plain day and put at
        // midnight.
        const QDate day = locale.toDate(t, type);
        if (day.isValid()) {
            *ok = true;
            return QDateTime(day, QTime(0, 0, 0));
        }
    }
    return {};
}

} // namespace

QDateTime AddPeriodToDate(const QString &dateText, const QString &amount, const QString &unit, bool calendar)
{
    QDateTime result(QDate(1753, 1, 1), QTime(0, 0, 0));
    bool ok = false;
    const QDateTime start = ReadDate(dateText, &ok);
    if (!ok) return result;
    result = start;
    if (IsProgramNumber(amount) && IsProgramNumber(unit)) {
        const double real = ProgramNumberValue(amount);
        // Halves go to the even neighbour under the default rounding mode: "2.5" counts as 2,
        // "3.5" as 4.
        const double rounded = std::nearbyint(real);
        // The limit keeps the later casts to int in range, and 1e9 hours times 3600 well within
        // qint64.
        if (std::fabs(rounded) > 1.0e9) return result;
        const qint64 n = static_cast<qint64>(rounded);
        const int code = static_cast<int>(std::nearbyint(ProgramNumberValue(unit)));
        if (calendar) {
            // Months and years clamp to the last day of a shorter month: 2024-01-31 plus one month
            // is 2024-02-29. An unknown unit adds nothing.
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
    // This also runs when the amount is no number, so "x" still turns 2024-01-31 14:30 into
    // 2024-01-31 00:00.
    if (calendar) result = QDateTime(result.date(), QTime(0, 0, 0));
    return result;
}

QString FormatDateTimeText(const QDateTime &date)
{
    const QString day = ShortDateText(date.date());
    const QString time = date.time().toString(QStringLiteral("HH:mm:ss"));
    // Comparing the formatted text ignores milliseconds, so half a second past midnight still
    // shows the day alone.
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
    // The text is returned as given; surrounding blanks, ignored by the check, are kept.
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
    // The constructor takes upper bounds, not counts, so UBound(1) + 1 means exactly one more
    // column.
    TextArray out(table.UBound(1) + 1, rows);
    for (int c = 0; c <= table.UBound(1); ++c)
        for (int r = 0; r <= table.UBound(2); ++r) out(c, r) = table(c, r);
    return out;
}
} // namespace

bool AddArrayPair(TextArray &table, TextList &list, const QString &first, const QString &second)
{
    // Table column and list position match only if both start out level: from TextArray(0, 1) and
    // an empty list, the first pair lands at column 1 and position 1.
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
        // The search skips column 0, which holds no entry. Adding "A", "B", "A" leaves two
        // entries.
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
    // Matches are gathered first because the result's size must be known when it is built.
    std::vector<int> columns;
    for (int c = 1; c <= table.UBound(1); ++c)
        if (table(c, row) == text) columns.push_back(c);
    TextArray out(static_cast<int>(columns.size()), rows);
    // Matching columns close up in their old order: if columns 1 and 3 match, they become 1 and 2.
    // Row 0 is not copied.
    for (size_t i = 0; i < columns.size(); ++i)
        for (int r = 1; r <= rows; ++r) out(static_cast<int>(i) + 1, r) = table(columns[i], r);
    return out;
}

bool IsInArray(const TextList &list, const QString &text)
{
    // Position 0 counts here, so a list whose position 0 is blank contains the empty text.
    for (int i = 0; i <= list.UBound(); ++i)
        if (list[i] == text) return true;
    return false;
}

bool HasDataRows(int rowCount) { return rowCount > 2; }

bool IsKeyText(const QString &text)
{
    // Eighteen digits always fit a signed 64-bit integer.
    if (text.isEmpty() || text.size() > 18) return false;
    // Comparing code units admits ASCII digits alone; signs, blanks and other scripts' digits are
    // refused.
    for (QChar c : text)
        if (c.unicode() < u'0' || c.unicode() > u'9') return false;
    return true;
}

} // namespace MivoCommon
