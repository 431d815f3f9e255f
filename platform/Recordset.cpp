/*
 * Keeps a query's result in memory and answers positioning, field lookups, searches and filters
 * from it. Rows are appended to blocks in a shared `Data`, and `finish` then builds `m_view`, the
 * list of row numbers that `m_pos` moves through. `find` and `setFilter` parse their text into
 * OR-joined clauses of AND-joined conditions and test rows against them; `find` moves `m_pos`,
 * while `setFilter` rebuilds `m_view`. The rows themselves stay in place, which lets `rowOf` hand
 * out results that share them. Columns must be set before the first row, because the width of
 * every row is taken from them.
 */
#include "platform/Recordset.h"

#include "core/Currency.h"
#include "platform/DriverUtil.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <functional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Db {

namespace {

// One comparison, resolved against the recordset: `column` is an index already checked to exist
// and `op` is in upper case, so testing a row needs no further parsing.
struct Condition {
    int column = -1;
    QString op;
    QVariant value; // invalid for Null
    // Chooses comparison as strings without regard to case. A quoted value sets it, but
    // parseCriteria clears it again for number, date and Boolean columns unless the operator is
    // LIKE.
    bool isText = false;
};
using Clause = std::vector<Condition>; // joined by AND
using Criteria = std::vector<Clause>;  // joined by OR

// Splits on a keyword (AND / OR) outside quotes and #…#.
QStringList splitKeyword(const QString &text, const QString &keyword)
{
    QStringList parts;
    QChar quote;
    int start = 0;
    const int kl = keyword.size();
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        // A doubled quote inside a text closes the quote and opens it again at once, so the words
        // around it still count as quoted.
        if (c == u'\'' || c == u'#') {
            quote = c;
            continue;
        }
        // White space is required on both sides, so the "or" in "Color" does not split. In "A=1 OR
        // B=2" the keyword is found at 4, giving "A=1 " and " B=2"; the pattern in parseCriteria
        // drops the spaces.
        if (i > 0 && text[i - 1].isSpace() && i + kl < text.size() && text[i + kl].isSpace()
            && text.mid(i, kl).compare(keyword, Qt::CaseInsensitive) == 0) {
            parts << text.mid(start, i - start);
            start = i + kl;
            i += kl - 1;
        }
    }
    parts << text.mid(start);
    return parts;
}

// Anchored at both ends, so the pattern has to cover the whole text: "ab*" becomes "^ab.*$". Other
// characters are escaped one by one, which keeps a dot or bracket literal.
QString likeToRegex(const QString &pattern)
{
    QString rx = QStringLiteral("^");
    for (QChar c : pattern) {
        if (c == u'*' || c == u'%')
            rx += QStringLiteral(".*");
        else if (c == u'_' || c == u'?')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return rx + u'$';
}

// Returns -1, 0 or 1 for numbers and dates, but any negative or positive number for texts, so
// callers test only the sign. One date among the two values is enough to compare both as dates.
int compareValues(const QVariant &a, const QVariant &b, bool text)
{
    if (text) return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    if (a.metaType().id() == QMetaType::QDateTime || b.metaType().id() == QMetaType::QDateTime) {
        QDateTime da = a.toDateTime(), db = b.toDateTime();
        return da < db ? -1 : (da > db ? 1 : 0);
    }
    double x = a.canConvert<Currency>() && a.metaType() == QMetaType::fromType<Currency>()
                   ? a.value<Currency>().toDouble()
                   : a.toDouble();
    double y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool parseCriteria(const Recordset &rs, const QString &text, Criteria &out)
{
    // The two-character operators stand before the single ones in the alternation; otherwise
    // "A<=5" would be read as "<" with the value "=5".
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*\[?([^\]<>=\s]+)\]?\s*(<=|>=|<>|=|<|>|\bLIKE\b)\s*(.*?)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    // Splitting on OR first and on AND within each part makes AND bind tighter: "A=1 OR B=2 AND
    // C=3" gives the clauses {A=1} and {B=2, C=3}.
    for (const QString &orPart : splitKeyword(text, QStringLiteral("OR"))) {
        Clause clause;
        for (const QString &andPart : splitKeyword(orPart, QStringLiteral("AND"))) {
            auto m = re.match(andPart);
            // A failure may leave earlier clauses in `out`; both callers give up on false before
            // using them.
            if (!m.hasMatch()) return false;
            Condition c;
            c.column = rs.fieldIndex(m.captured(1));
            if (c.column < 0) return false;
            c.op = m.captured(2).toUpper();
            QString v = m.captured(3);
            if (v.size() >= 2 && v.startsWith(u'\'') && v.endsWith(u'\'')) {
                c.value = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
                c.isText = true;
            } else if (v.size() >= 2 && v.startsWith(u'#') && v.endsWith(u'#')) {
                QString d = v.mid(1, v.size() - 2);
                QDateTime dt = QDateTime::fromString(d, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                // A date without a time stands for midnight of that day, so "= #2024-05-01#" does
                // not match a cell of that day at noon.
                if (!dt.isValid()) dt = QDateTime(QDate::fromString(d, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
                if (!dt.isValid()) return false;
                c.value = dt;
            } else if (v.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
                       || v.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
                // True is -1 and False 0, the same numbers rowMatches turns a Boolean cell into,
                // so the two compare as equal.
                c.value = v.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ? -1.0 : 0.0;
            } else if (v.compare(QStringLiteral("Null"), Qt::CaseInsensitive) == 0) {
                c.value = QVariant();
            } else {
                bool ok = false;
                double d = v.toDouble(&ok);
                if (!ok) return false;
                c.value = d;
            }
            if (c.op == QStringLiteral("LIKE") && !c.isText) return false;
            // A quoted value against a number column compares as a number: with '10', a cell of 9
            // is less, whereas as text "9" would come after "10".
            const int t = rs.column(c.column).type;
            if (c.isText && (isNumberType(t) || isDateType(t) || t == adBoolean) && c.op != QStringLiteral("LIKE"))
                c.isText = false;
            clause.push_back(c);
        }
        out.push_back(clause);
    }
    return !out.empty();
}

// True as soon as one clause holds in full. `row` counts the loaded rows, not positions in the
// view.
bool rowMatches(const Recordset &rs, int row, const Criteria &crit)
{
    for (const Clause &clause : crit) {
        bool all = true;
        for (const Condition &c : clause) {
            const QVariant &v = rs.rawValue(row, c.column);
            bool isNull = !v.isValid() || v.isNull();
            bool ok;
            if (!c.value.isValid()) {
                // Null can only be tested with = and <>; any other operator against it matches no
                // row.
                ok = (c.op == QStringLiteral("=")) ? isNull : (c.op == QStringLiteral("<>") ? !isNull : false);
            } else if (isNull) {
                // A null cell fails every comparison with a value, <> included: "A <> 5" leaves
                // out the rows where A is null.
                ok = false;
            } else if (c.op == QStringLiteral("LIKE")) {
                QRegularExpression rx(likeToRegex(c.value.toString()),
                                      QRegularExpression::CaseInsensitiveOption
                                          | QRegularExpression::DotMatchesEverythingOption);
                ok = rx.match(v.toString()).hasMatch();
            } else {
                QVariant left = v;
                if (left.metaType() == QMetaType::fromType<Currency>()) left = left.value<Currency>().toDouble();
                if (left.metaType().id() == QMetaType::Bool && !c.isText) left = left.toBool() ? -1 : 0;
                int cmp = compareValues(left, c.value, c.isText);
                if (c.op == QStringLiteral("="))
                    ok = cmp == 0;
                else if (c.op == QStringLiteral("<>"))
                    ok = cmp != 0;
                else if (c.op == QStringLiteral("<"))
                    ok = cmp < 0;
                else if (c.op == QStringLiteral(">"))
                    ok = cmp > 0;
                else if (c.op == QStringLiteral("<="))
                    ok = cmp <= 0;
                else
                    ok = cmp >= 0;
            }
            if (!ok) {
                all = false;
                break;
            }
        }
        if (all) return true;
    }
    return false;
}

} // namespace

namespace {
// Results of many thousand rows are built and dropped again and again. By
// default the C library hands large blocks back to the system as soon as
// they are freed, and the next result pays a page fault for every page of
// its buffers (most of the time of a large read). Freed memory is kept for
// reuse instead.
[[maybe_unused]] const bool g_allocatorKeepsMemory = [] {
#ifdef __GLIBC__
    // Blocks below 32 MB now come from the heap instead of a mapping of their own, which would be
    // unmapped when freed. The setting holds for the whole process.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // The free top of the heap goes back to the system only once it exceeds 512 MB.
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
    return true;
}();
} // namespace

Recordset::Recordset() : m_data(std::make_shared<Data>()) {}

void Recordset::close()
{
    // A fresh `Data` replaces the old one instead of being emptied, since results made by rowOf
    // may still share those rows.
    m_data = std::make_shared<Data>();
    m_onlyRow = -1;
    m_view.clear();
    m_pos = 0;
    m_open = false;
    m_filter.clear();
}

void Recordset::setColumns(std::vector<Column> columns) { m_data->columns = std::move(columns); }

// A count of zero or less is ignored. beginRow counts the number down, so it holds the rows still
// to come.
void Recordset::reserveRows(int rows)
{
    if (rows > 0) m_data->reserved = rows;
}

void Recordset::newBlock()
{
    // As many rows as announced, else a few at first (most results are
    // short) and a whole block once the result is long.
    Data &d = *m_data;
    // With 10000 rows announced, the blocks get room for 4096, 4096 and 1808 rows. The 8 applies
    // only to a first block without an announcement, which then grows as rows are added.
    const size_t wanted = d.reserved > 0 ? std::min<size_t>(static_cast<size_t>(d.reserved), BlockRows)
                          : d.rows == 0  ? 8
                                         : BlockRows;
    d.blocks.emplace_back().reserve(wanted * d.columns.size());
}

void Recordset::keepAnswer(std::shared_ptr<const void> answer)
{
    if (answer) m_data->answers.push_back(std::move(answer));
}

// The bytes get no terminating zero, so the caller keeps the length. A length of zero or less
// copies nothing and takes no new piece.
const char *Recordset::keepBytes(const char *bytes, qsizetype length)
{
    Data &d = *m_data;
    const size_t n = static_cast<size_t>(std::max<qsizetype>(length, 0));
    if (n > d.keptLeft) {
        // Pieces twice as large as the one before, from a small one (most
        // results are a few rows) up to a largest one; a longer text gets a
        // piece of its own size. What the last piece had left stays unused.
        constexpr size_t First = 256, Largest = 64 * 1024;
        const size_t grown = d.kept.empty() ? First : std::min(d.keptSize * 2, Largest);
        // After the first piece of 256 bytes, a text of 300 that does not fit gets a piece of 512,
        // and one of 100000 gets exactly that. The next piece is then 65536, the largest regular
        // size.
        d.keptSize = std::max(n, grown);
        d.kept.push_back(std::make_unique_for_overwrite<char[]>(d.keptSize));
        d.keptAt = d.kept.back().get();
        d.keptLeft = d.keptSize;
    }
    char *at = d.keptAt;
    if (n) std::memcpy(at, bytes, n);
    d.keptAt += n;
    d.keptLeft -= n;
    return at;
}

void Recordset::makeText(int row, int col, QVariant &cell) const
{
    // Copied out first, because the string is written over the very cell that holds the pointer
    // and length.
    const PendingText text = *static_cast<const PendingText *>(cell.constData());
    // Lists repeat a text row after row (captions of kinds, names of a
    // group): one equal to the text above, made already, shares it.
    if (row > 0) {
        // Read with heldCell, not rawValue: rawValue would make the text above, which would look
        // at the one above it, and so on up the column.
        const QVariant &above = heldCell(row - 1, col);
        if (above.metaType() == QMetaType::fromType<QString>()
            && sameAsciiText(*static_cast<const QString *>(above.constData()), text.bytes, text.length)) {
            cell = above;
            return;
        }
    }
    cell = QVariant(dbText(text.bytes, text.length));
}

// The pointer is good only until the next row is added, as a block that is not yet full may move
// when it grows.
QVariant *Recordset::appendEmptyRow()
{
    beginRow();
    Data &d = *m_data;
    const size_t width = d.columns.size();
    std::vector<QVariant> &block = d.blocks.back();
    block.resize(block.size() + width);
    return block.data() + block.size() - width;
}

void Recordset::appendRow(std::vector<QVariant> row)
{
    QVariant *cells = appendEmptyRow();
    // Values beyond the columns are dropped, and columns without a value stay null.
    const size_t n = std::min(row.size(), m_data->columns.size());
    for (size_t i = 0; i < n; ++i) cells[i] = std::move(row[i]);
}

void Recordset::finish()
{
    m_view.resize(static_cast<size_t>(m_data->rows));
    for (size_t i = 0; i < m_view.size(); ++i) m_view[i] = static_cast<int>(i);
    m_pos = 0;
    m_onlyRow = -1;
    m_open = true;
}

// A row out of range gives an open result with no records. For a valid one, `m_onlyRow` keeps
// later filters from reaching the other shared rows.
Recordset Recordset::rowOf(int row) const
{
    Recordset one;
    one.m_data = m_data;
    if (row >= 0 && row < m_data->rows) {
        one.m_view.push_back(row);
        one.m_onlyRow = row;
    }
    one.m_open = true;
    return one;
}

int Recordset::fieldIndex(const QString &name) const
{
    // Names equal but for case are as long: the length sorts out most
    // columns before any comparison (rows are often read by name, column by
    // column).
    const qsizetype length = name.size();
    // When several columns share a name, the first one wins.
    for (size_t i = 0; i < m_data->columns.size(); ++i) {
        const QString &column = m_data->columns[i].name;
        if (column.size() == length && column.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    }
    return -1;
}

bool Recordset::setAbsolutePosition(int position)
{
    if (position < 1 || position > recordCount()) return false;
    m_pos = position - 1;
    return true;
}

QVariant Recordset::value(int col) const
{
    // With no current row or no such column the value is invalid, which Field::isNull reports as
    // null; a name not found arrives here as -1.
    if (eof() || bof() || col < 0 || col >= fieldCount()) return {};
    return rawValue(m_view[m_pos], col);
}

QVariant Recordset::value(const QString &name) const { return value(fieldIndex(name)); }

Field Recordset::field(int col) const
{
    Field f;
    if (col < 0 || col >= fieldCount()) return f;
    const Column &c = m_data->columns[col];
    f.name = c.name;
    f.type = c.type;
    f.definedSize = c.definedSize;
    f.value = value(col);
    return f;
}

Field Recordset::field(const QString &name) const { return field(fieldIndex(name)); }

// False means only that the criteria could not be read, and the position is then unchanged.
// Callers tell a miss by eof() or bof() afterwards.
bool Recordset::find(const QString &criteria, int skipRecords, bool forward)
{
    Criteria crit;
    if (!parseCriteria(*this, criteria, crit)) return false;
    const int n = recordCount();
    // The current row is tested too unless skipped: from position 1, a forward search with
    // skipRecords 1 starts at 2.
    int i = m_pos + (forward ? skipRecords : -skipRecords);
    if (i < 0) i = forward ? 0 : -1;
    for (; forward ? i < n : i >= 0; forward ? ++i : --i) {
        if (rowMatches(*this, m_view[i], crit)) {
            m_pos = i;
            return true;
        }
    }
    m_pos = forward ? n : -1; // end of file (or beginning) when nothing matches
    return true;
}

bool Recordset::setFilter(const QString &criteria)
{
    if (criteria.trimmed().isEmpty()) {
        clearFilter();
        return true;
    }
    Criteria crit;
    // Parsed before the view is touched, so unreadable criteria leave the filter and position as
    // they were.
    if (!parseCriteria(*this, criteria, crit)) return false;
    m_view.clear();
    // A result of one row of loaded rows filters that row alone.
    const int first = m_onlyRow >= 0 ? m_onlyRow : 0;
    const int end = m_onlyRow >= 0 ? m_onlyRow + 1 : rawRowCount();
    // Runs over the loaded rows, not the current view, so a new filter replaces the old one
    // instead of narrowing it.
    for (int r = first; r < end; ++r)
        if (rowMatches(*this, r, crit)) m_view.push_back(r);
    m_pos = 0;
    m_filter = criteria;
    return true;
}

void Recordset::clearFilter()
{
    m_filter.clear();
    m_pos = 0;
    if (m_onlyRow >= 0) {
        m_view.assign(1, m_onlyRow);
        return;
    }
    m_view.resize(static_cast<size_t>(m_data->rows));
    for (size_t i = 0; i < m_view.size(); ++i) m_view[i] = static_cast<int>(i);
}

} // namespace Db
