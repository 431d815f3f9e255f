#include "database/AsOf.h"
#include "database/AsOfClock.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/ReadText.h"
#include "database/ReadsTogether.h"
#include "database/Schema.h"
#include "database/SqlDialect.h"
#include "database/SqlLiterals.h"
#include "platform/ReadsTogether.h"
#include "platform/SqlText.h"
#include "platform/TransactionEnd.h"

#include <QDateTime>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <limits>
#include <utility>
#include <unordered_map>

namespace MivoDataBase {

namespace {

MaterialSqlBuilder &Builder()
{
    static MaterialSqlBuilder builder;
    return builder;
}

QString ViewName(const QString &table) { return table + QStringLiteral("Query"); }

// Whether the word is the name of the table's subset, compared without case.
bool IsViewName(QStringView word, const QString &table)
{
    constexpr QLatin1StringView suffix("Query");
    return word.size() == table.size() + suffix.size() && word.startsWith(table, Qt::CaseInsensitive)
           && word.endsWith(suffix, Qt::CaseInsensitive);
}

// What reads learn about a database once per session (and again after a
// change of the tables): whether it has a MivoTableName table (only the
// embedded engine can lack it: the dictionary) and which tables keep
// versions, by lower-case name.
struct TableFlags {
    quint64 session = 0;
    quint64 generation = 0;
    QSet<QString> versioned;
};

QMutex &FlagsLock()
{
    static QMutex lock;
    return lock;
}

std::unordered_map<const Db::Connection *, TableFlags> &FlagsCache()
{
    static std::unordered_map<const Db::Connection *, TableFlags> cache;
    return cache;
}

// The lower-case names of the tables that keep versions, from a read of
// MivoTableName's TableName and TrackChanges.
void VersionedFrom(Db::Recordset &rs, QSet<QString> &versioned)
{
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        if (GetFieldValue(rs.field(1), QStringLiteral("False")) == QStringLiteral("True"))
            versioned.insert(rs.value(0).toString().toLower()); // the stored name compares without case
}

// The entry of a connection in one of the per-connection memos, which
// start again empty when many connections have come and gone (tests).
template <typename Kept>
Kept &EntryOf(std::unordered_map<const Db::Connection *, Kept> &cache, const Db::Connection *conn)
{
    if (cache.size() > 64 && !cache.count(conn)) cache.clear();
    return cache[conn];
}

// Reads the flags of every table; false (logged) when they cannot be read.
bool LoadTableFlags(Db::Connection *conn, TableFlags &flags)
{
    flags.versioned.clear();
    const QString sql = QStringLiteral("SELECT TableName, TrackChanges FROM MivoTableName");
    Db::Recordset rs;
    if (!RunQuery(conn, sql, rs)) {
        const QString code = QString::number(conn->lastErrorCode()), error = conn->lastError();
        // A database that may lack the table (the dictionary) is asked
        // whether it has it only when the read failed: the read itself
        // answers for every database that has it.
        if (DialectOf(conn->engine()).mayLackTableNames()) {
            Db::Recordset found;
            if (!conn->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = "
                                            "'MivoTableName' COLLATE NOCASE"),
                             found))
                return false; // let the real query show the failure
            if (found.eof()) return true;
        }
        MivoCommon::ReportError(QStringLiteral("MivoTableName"), code, error, sql, false);
        return false;
    }
    VersionedFrom(rs, flags.versioned);
    return true;
}

// A table's name in lower case, as the list of tables that keep versions
// holds it: plain ASCII names (all of ours) lowered here, letter by letter;
// anything else by the library.
QString LowerName(const QString &name)
{
    qsizetype first = 0; // the first letter to lower
    for (; first < name.size(); ++first) {
        const char16_t c = name[first].unicode();
        if (c >= 0x80) return name.toLower();
        if (c >= u'A' && c <= u'Z') break;
    }
    if (first == name.size()) return name;
    QString lower = name;
    char16_t *to = reinterpret_cast<char16_t *>(lower.data());
    for (qsizetype i = first; i < lower.size(); ++i) {
        const char16_t c = to[i];
        if (c >= 0x80) return name.toLower();
        if (c >= u'A' && c <= u'Z') to[i] = static_cast<char16_t>(c + 32);
    }
    return lower;
}

// Calls found(i) for each listed table that keeps versions (i its place in
// the list).
template <typename Found>
void ForVersionedTables(Db::Connection *conn, const QStringList &tables, Found found)
{
    bool any = false;
    for (const QString &t : tables) any = any || !t.isEmpty();
    if (!any) return;
    QMutexLocker locker(&FlagsLock());
    TableFlags &flags = EntryOf(FlagsCache(), conn);
    const quint64 generation = SchemaGeneration();
    if (flags.session != conn->session() || flags.generation != generation) {
        flags.session = 0;
        if (!LoadTableFlags(conn, flags)) return; // read again next time
        flags.session = conn->session();
        flags.generation = generation;
    }
    for (qsizetype i = 0; i < tables.size(); ++i)
        if (!tables[i].isEmpty() && flags.versioned.contains(LowerName(tables[i]))) found(i);
}

// The listed tables that keep versions. Names come back as listed.
QSet<QString> VersionedTables(Db::Connection *conn, const QStringList &tables)
{
    QSet<QString> out;
    ForVersionedTables(conn, tables, [&](qsizetype i) { out.insert(tables[i]); });
    return out;
}

// The same of at most 64 tables as bits: bit i for tables[i].
quint64 VersionedBits(Db::Connection *conn, const QStringList &tables)
{
    quint64 bits = 0;
    ForVersionedTables(conn, tables, [&](qsizetype i) { bits |= quint64(1) << i; });
    return bits;
}

// Where the caller's own WITH clause (if any) ends its keyword: the text
// after "WITH" or "WITH RECURSIVE", and the keyword itself.
bool SplitOwnWith(const QString &sql, QString &keyword, QString &rest)
{
    // Most texts start with SELECT: no need to ask the expression.
    int first = 0;
    while (first < sql.size() && sql[first].isSpace()) ++first;
    if (QStringView(sql).mid(first, 4).compare(QLatin1String("WITH"), Qt::CaseInsensitive) != 0) return false;
    static const QRegularExpression rx(QStringLiteral(R"(^\s*(WITH(?:\s+RECURSIVE)?)\s+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = rx.match(sql);
    if (!m.hasMatch()) return false;
    keyword = m.captured(1);
    rest = sql.mid(m.capturedEnd(0));
    return true;
}

// The server's clock as each connection last read it (by the session it
// was read in), or when reading it last failed.
struct KeptClock {
    quint64 session = 0;
    ServerClockReading reading;
    bool failed = false;
};

QMutex &ClockLock()
{
    static QMutex lock;
    return lock;
}

std::unordered_map<const Db::Connection *, KeptClock> &ClockCache()
{
    static std::unordered_map<const Db::Connection *, KeptClock> cache;
    return cache;
}

qint64 SteadyMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 WallMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

qint64 FloorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// The server's clock from the answer of the dialect's clock reading.
bool ServerClockFrom(Db::Recordset &rs, ServerClockReading &out)
{
    rs.moveFirst();
    if (rs.eof() || rs.fieldCount() < 3) return false;
    bool read[3] = {};
    out.serverMicros = rs.value(0).toLongLong(&read[0]);
    out.offsetSeconds = rs.value(1).toInt(&read[1]);
    out.laterOffsetSeconds = rs.value(2).toInt(&read[2]);
    return read[0] && read[1] && read[2];
}

std::atomic<quint64> &ClockQuestions()
{
    static std::atomic<quint64> questions{0};
    return questions;
}

bool ReadServerClock(Db::Connection *conn, const QString &sql, ServerClockReading &out)
{
    Db::Recordset rs;
    ClockQuestions().fetch_add(1, std::memory_order_relaxed);
    out.sentMicros = SteadyMicros();
    const bool ok = conn->query(sql, rs);
    out.receivedMicros = SteadyMicros();
    out.wallMicros = WallMicros();
    return ok && ServerClockFrom(rs, out);
}

// The server's second now from the connection's kept reading, read again
// when it is stale (outside a transaction only: a statement inside one
// costs the statement's guard as well); false when the server must be
// asked within the read. A caller that would ask the server anyway
// (`asking`) has the reading made again when it cannot tell the second as
// well: the question costs the same, and a fresh reading tells the next
// seconds without one; the reading's own second answers it where even
// that one cannot tell the second now.
bool KeptServerSecond(Db::Connection *conn, const QString &sql, qint64 &second, bool inTransactionToo = false,
                      bool asking = false)
{
    // A lock still on its way to the server: only the server's clock is
    // read after it is held.
    if (const Db::TransactionEnd *ahead = Db::TransactionEndOf(*conn); ahead && ahead->holdsUnsent()) return false;
    KeptClock kept;
    bool known = false;
    {
        QMutexLocker locker(&ClockLock());
        const auto &cache = ClockCache();
        if (const auto it = cache.find(conn); it != cache.end() && it->second.session == conn->session()) {
            kept = it->second;
            known = true;
        }
    }
    if (known) {
        if (kept.failed) {
            // Not asked again for a while: a read must not cost a second
            // question each time.
            if (SteadyMicros() - kept.reading.sentMicros <= ServerClockKeptMicros) return false;
        } else {
            switch (ServerSecondAt(kept.reading, SteadyMicros(), WallMicros(), second)) {
            case ServerSecond::Known: return true;
            case ServerSecond::Uncertain:
                if (!asking) return false;
                break;
            case ServerSecond::Stale: break;
            }
        }
    }
    if (conn->inTransaction() && !inTransactionToo && !asking) return false;
    kept.session = conn->session();
    kept.failed = !ReadServerClock(conn, sql, kept.reading);
    {
        QMutexLocker locker(&ClockLock());
        EntryOf(ClockCache(), conn) = kept;
    }
    if (kept.failed) return false;
    if (ServerSecondAt(kept.reading, SteadyMicros(), WallMicros(), second) == ServerSecond::Known) return true;
    if (!asking) return false;
    second = FloorDiv(kept.reading.serverMicros + qint64(kept.reading.offsetSeconds) * 1'000'000, 1'000'000);
    return true;
}

// The date of a dated subset: the caller's date, else the working as-of
// date, bound to the text's marks (so that the text is the same whatever
// the date, and the engine can use its statement again); else the clock,
// bound as well: the server's as the connection keeps it, the embedded
// engine's this computer's. Where the kept clock cannot tell the server's
// second (a read near a second's turn, a reading not made again inside a
// transaction), null is bound and the server reads its clock within the
// query (the start of the statement: a stable value, so the subset can
// still be expanded and restricted where it is used; outside a transaction
// the transaction's start, which is cheaper to plan, is the statement's
// start). Whether the clock could be told is no part of the text: a read
// at a second's turn runs the statement prepared for its text, as every
// other read of it does. A bound date lets the planner weigh the conditions
// on it (a value bound stands for the whole mark where the server plans
// with it), which it cannot do for a clock it reads itself.
struct DateArgument {
    QString sql;    // holds one '?' when `value` is valid
    QVariant value; // null where the server reads its clock; invalid when nothing is bound
};

// The mark of a date bound, or null for the server to read the clock given
// (one of a transaction, one outside): made once for each.
const QString &BoundOrClock(const QString &clock, bool inTransaction)
{
    thread_local QString madeFor[2], mark[2];
    if (madeFor[inTransaction] != clock) {
        madeFor[inTransaction] = clock;
        mark[inTransaction] = QStringLiteral("COALESCE(?, ") + clock + u')';
    }
    return mark[inTransaction];
}

DateArgument DateCondition(const QDateTime &date, Db::Connection *conn)
{
    // (Compared by its parts: comparing whole local dates consults the time
    // zone, which costs more than the rest of a key read.)
    const auto empty = [](const QDateTime &d) {
        return !d.isValid() || (d.date() == QDate(100, 1, 1) && d.time() == QTime(0, 0));
    };
    QDateTime at = date;
    if (empty(at)) at = GetViewDate();
    if (!empty(at)) return {QStringLiteral("?"), QVariant(Db::dateTimeToDbText(at))};
    const Dialect &dialect = DialectOf(conn->engine());
    const QString reading = dialect.clockReadingQuery(ServerClockAheadSeconds);
    qint64 second = 0;
    const bool known = !reading.isEmpty() && KeptServerSecond(conn, reading, second);
    const bool inTransaction = conn->inTransaction();
    if (const QString clock = dialect.clockExpression(inTransaction); !clock.isEmpty())
        return {BoundOrClock(clock, inTransaction),
                known ? QVariant(LocalSecondText(second)) : QVariant(QMetaType::fromType<QString>())};
    if (known) return {QStringLiteral("?"), QVariant(LocalSecondText(second))};
    // The local time is looked up once a second (each lookup consults the
    // time zone files).
    thread_local qint64 localSecond = -1;
    thread_local QString text;
    const qint64 now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (now != localSecond) {
        text = Db::dateTimeToDbText(QDateTime::currentDateTime());
        localSecond = now;
    }
    return {QStringLiteral("?"), QVariant(text)};
}

// The '?' marks of the text before `end` (outside literals and quoted names,
// as the engines count them).
int MarksBefore(const QString &sql, qsizetype end)
{
    int marks = 0;
    for (const Db::SqlPiece &p : Db::ScanSql(sql)) {
        if (p.start >= end) break;
        if (p.kind != Db::SqlPiece::Plain) continue;
        const qsizetype stop = std::min(end, p.start + p.length);
        for (qsizetype i = p.start; i < stop; ++i)
            if (sql[i] == u'?') ++marks;
    }
    return marks;
}

// The caller's values with `count` copies of the date's value put in at
// position `at` (nothing when the date is not bound).
QVariantList WithDates(const QVariantList &params, int at, const DateArgument &date, int count)
{
    if (!date.value.isValid() || count == 0) return params;
    QVariantList out;
    out.reserve(params.size() + count);
    for (int i = 0; i < at && i < params.size(); ++i) out << params[i];
    for (int i = 0; i < count; ++i) out << date.value;
    for (int i = at; i < params.size(); ++i) out << params[i];
    return out;
}

// The subset in neutral SQL, or (inList) with IN for ANY, which both
// engines read alike and which needs no further translation.
QString VersionViewSql(const QString &table, const QString &dateSql, const QString &keySql, int viewMode,
                       bool inList = false)
{
    QString text;
    switch (viewMode) {
    case ViewAtDate:
        // A version covers the seconds from its ObjectDate through its
        // ObjectEndDate, both included: one that lasted one second is valid
        // at that second. The writers close a version one second before its
        // successor starts (a removal ends the current version at its own
        // second, and nothing follows it), so the versions of a record share
        // no second and one of them is valid at each moment; a version
        // superseded within its own second ends before it starts and is
        // valid at none. (Rows written by other means whose versions touch,
        // one ending at the second the next starts, show both at that
        // second: telling them apart would cost every read a look at the
        // record's other versions.)
        text = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ObjectDate <= ") + dateSql
               + QStringLiteral(" AND ObjectEndDate >= ") + dateSql;
        break;
    case ViewFirstVersion:
    case ViewLastVersion:
        text = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" AS TempTable WHERE ObjectDate ")
               + (inList ? QStringLiteral("IN (") : QStringLiteral("= ANY("))
               + (viewMode == ViewFirstVersion ? QStringLiteral(" SELECT MIN(") : QStringLiteral(" SELECT MAX("))
               + QStringLiteral("ObjectDate) FROM ") + table
               + QStringLiteral(" WHERE ObjectEndDate >= ObjectDate AND ObjectID = TempTable.ObjectID)");
        break;
    case ViewAllVersions: text = QStringLiteral("SELECT * FROM ") + table; break;
    default: return QString();
    }
    // Mode 4 has no condition yet for the key to join.
    if (!keySql.isEmpty())
        text +=
            (viewMode == ViewAllVersions ? QStringLiteral(" WHERE ObjectID = ") : QStringLiteral(" AND ObjectID = "))
            + keySql;
    return text;
}

// A plain SELECT that reads the listed tables only in its FROM clause, each
// joined to the others (and to tables not listed) by INNER JOIN or a comma,
// in parentheses or not: where the subsets' conditions go. Such a query gets
// them written straight into its own WHERE instead of WITH members (which
// both engines plan as derived tables: for a key read that costs as much as
// the read). An inner join keeps a row only where each side has one, so a
// side's conditions may as well stand in the WHERE.
struct TableReference {
    QString table;
    QString name; // what the text calls the table: its alias, else the table
};

struct References {
    std::vector<TableReference> refs; // each reference of a listed table, in the text's order
    QStringList read;                 // the listed tables referenced, each once
    qsizetype whereAt = -1;           // just after the text's WHERE, or -1 when it has none
    qsizetype whereEnd = 0;           // the end of the text's condition
    qsizetype insertAt = 0;           // without a WHERE: where one goes
};

bool IsNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Whether the text is the upper-case word, its letters compared without
// case (the words of a text are ASCII: see IsNameChar).
bool IsKeyword(QStringView text, const char *word)
{
    if (text.isEmpty() || (text[0].unicode() & ~0x20) != word[0]) return false;
    qsizetype i = 0;
    for (; word[i]; ++i) {
        if (i >= text.size()) return false;
        const char16_t c = text[i].unicode();
        if ((c >= u'a' && c <= u'z' ? char16_t(c - 32) : c) != char16_t(word[i])) return false;
    }
    return i == text.size();
}

bool IsWord(QStringView word, const char *const *words, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (IsKeyword(word, words[i])) return true;
    return false;
}

// Whether the word is one that ends the FROM clause or the WHERE condition.
bool EndsClause(QStringView word)
{
    static const char *const words[] = {"WHERE",  "GROUP", "ORDER",  "LIMIT", "HAVING",
                                        "OFFSET", "FOR",   "WINDOW", "FETCH"};
    return IsWord(word, words, std::size(words));
}

// Whether the word belongs to a join (or ends the FROM clause): never a
// table's alias.
bool JoinWord(QStringView word)
{
    static const char *const words[] = {"INNER", "JOIN",  "LEFT", "RIGHT", "FULL",    "OUTER",  "CROSS",
                                        "ON",    "USING", "AS",   "NOT",   "INDEXED", "NATURAL"};
    return EndsClause(word) || IsWord(word, words, std::size(words));
}

struct Token {
    qsizetype start, end;
    int depth;
    bool word;
};

// Reads the FROM clause from its tokens: items joined by commas and INNER
// JOIN … ON, each a table (with or without an alias) or such a chain in
// parentheses. Anything else is not read.
class FromClause {
public:
    FromClause(const QString &sql, const std::vector<Token> &tokens, const QStringList &listed, References &out)
        : sql_(sql), tokens_(tokens), listed_(listed), out_(out)
    {
    }

    // The chain at `level` (0: the FROM clause itself), from token i on;
    // i ends at the first token after it.
    bool chain(size_t &i, int level)
    {
        if (!item(i, level)) return false;
        while (i < tokens_.size() && tokens_[i].depth == level) {
            if (symbol(i, u',')) {
                if (!item(++i, level)) return false;
                continue;
            }
            const size_t join = is(i, "INNER") ? i + 1 : i;
            if (!is(join, "JOIN")) break;
            i = join + 1;
            if (!item(i, level) || !is(i, "ON")) return false;
            // The join's condition, up to what follows it at this level.
            const size_t on = ++i;
            while (i < tokens_.size() && (tokens_[i].depth > level || !endsCondition(i))) ++i;
            if (i == on) return false;
        }
        return true;
    }

    bool is(size_t i, const char *word) const
    {
        return i < tokens_.size() && tokens_[i].word && IsKeyword(text(i), word);
    }
    bool symbol(size_t i, char16_t c) const
    {
        return i < tokens_.size() && !tokens_[i].word && tokens_[i].end == tokens_[i].start + 1
               && sql_[tokens_[i].start] == c;
    }
    // A word that is not a column's name (after a qualifier's dot).
    bool keyword(size_t i) const { return tokens_[i].word && !(i > 0 && symbol(i - 1, u'.')); }
    QStringView text(size_t i) const
    {
        return QStringView(sql_).mid(tokens_[i].start, tokens_[i].end - tokens_[i].start);
    }

private:
    bool endsCondition(size_t i) const
    {
        if (symbol(i, u',') || symbol(i, u')') || symbol(i, u';')) return true;
        return keyword(i) && JoinWord(text(i)) && !is(i, "ON") && !is(i, "AS") && !is(i, "NOT");
    }

    bool alias(size_t i) const { return i < tokens_.size() && tokens_[i].word && !JoinWord(text(i)); }

    bool item(size_t &i, int level)
    {
        if (symbol(i, u'(')) {
            if (!chain(++i, level + 1) || !symbol(i, u')') || tokens_[i].depth != level + 1) return false;
            ++i;
            return true;
        }
        if (!alias(i) || tokens_[i].depth != level) return false;
        const size_t table = i++;
        size_t name = table;
        if (is(i, "AS")) {
            if (!alias(++i)) return false;
            name = i++;
        } else if (alias(i)) {
            name = i++;
        }
        // Two items of one name: the text is in error, or needs the subsets' names.
        const QStringView called = text(name);
        for (const QStringView n : names_)
            if (n.compare(called, Qt::CaseInsensitive) == 0) return false;
        names_.push_back(called);
        const QStringView t = text(table);
        if (listed_.contains(t)) {
            out_.refs.push_back({t.toString(), called.toString()});
            if (!out_.read.contains(t)) out_.read << t.toString();
        }
        return true;
    }

    const QString &sql_;
    const std::vector<Token> &tokens_;
    const QStringList &listed_;
    References &out_;
    std::vector<QStringView> names_;
};

// Finds the references, or false for any other text (the subsets then go
// in front as WITH members). Occurrences of a listed name follow the
// rewriting's rule (whole words with case, outside literals): each must be
// a column's qualifier or a table the FROM clause reads.
bool FindReferences(const QString &sql, const QStringList &tables, References &out)
{
    QStringList listed;
    for (const QString &t : tables) {
        if (t.isEmpty() || listed.contains(t) || !sql.contains(t)) continue;
        for (const QChar c : t)
            if (!IsNameChar(c)) return false;
        listed << t;
    }
    if (listed.isEmpty()) return false;

    std::vector<Token> tokens;
    tokens.reserve(64);
    int depth = 0;
    int references = 0;
    for (const Db::SqlPiece &p : Db::ScanSql(sql)) {
        if (p.kind != Db::SqlPiece::Plain) {
            if (p.kind == Db::SqlPiece::QuotedName)
                for (const QString &t : listed)
                    if (QStringView(sql).mid(p.start, p.length).contains(t, Qt::CaseInsensitive)) return false;
            tokens.push_back({p.start, p.start + p.length, depth, false});
            continue;
        }
        const qsizetype end = p.start + p.length;
        for (qsizetype i = p.start; i < end;) {
            const QChar c = sql[i];
            if (IsNameChar(c)) {
                qsizetype j = i + 1;
                while (j < end && IsNameChar(sql[j])) ++j;
                // A text that names a subset reads the real table here.
                for (const QString &t : listed)
                    if (IsViewName(QStringView(sql).mid(i, j - i), t)) return false;
                tokens.push_back({i, j, depth, true});
                i = j;
                continue;
            }
            if (c.isSpace()) {
                ++i;
                continue;
            }
            if (c == u'-' && i + 1 < end && sql[i + 1] == u'-') return false; // comments: not worth reading
            if (c == u'/' && i + 1 < end && sql[i + 1] == u'*') return false;
            if (c == u'(') ++depth;
            tokens.push_back({i, i + 1, depth, false});
            if (c == u')') --depth;
            ++i;
        }
        // Occurrences as the rewriting finds them: each must be a word of
        // its own here too.
        for (const QString &table : listed)
            for (qsizetype at = sql.indexOf(table, p.start); at >= 0 && at + table.size() <= end;
                 at = sql.indexOf(table, at + table.size())) {
                if (IsLetter(sql, static_cast<int>(at)) || IsLetter(sql, static_cast<int>(at + table.size() + 1)))
                    continue;
                if ((at > 0 && IsNameChar(sql[at - 1]))
                    || (at + table.size() < sql.size() && IsNameChar(sql[at + table.size()])))
                    return false;
                if (at + table.size() < sql.size() && sql[at + table.size()] == u'.') continue; // a column's qualifier
                ++references;
            }
    }
    if (references == 0 || depth != 0 || tokens.empty()) return false;
    FromClause clause(sql, tokens, listed, out);
    if (!clause.is(0, "SELECT")) return false;
    size_t from = 0;
    static const char *const others[] = {"SELECT", "UNION", "INTERSECT", "EXCEPT", "WITH"};
    for (size_t i = 1; i < tokens.size(); ++i) {
        if (!tokens[i].word) continue;
        const QStringView word = clause.text(i);
        if (IsWord(word, others, std::size(others))) return false;
        if (tokens[i].depth == 0 && IsKeyword(word, "FROM")) {
            if (from) return false;
            from = i;
        }
    }
    if (!from) return false;
    size_t next = from + 1;
    if (!clause.chain(next, 0) || static_cast<int>(out.refs.size()) != references) return false;
    out.insertAt = tokens[next - 1].end;
    if (next >= tokens.size()) return true;
    if (clause.symbol(next, u';')) return next + 1 == tokens.size();
    if (!clause.keyword(next) || !EndsClause(clause.text(next))) return false;
    if (!clause.is(next, "WHERE")) return true;
    out.whereAt = tokens[next].end;
    out.whereEnd = sql.size();
    for (size_t i = next + 1; i < tokens.size(); ++i)
        if (tokens[i].depth == 0 && ((clause.keyword(i) && EndsClause(clause.text(i))) || clause.symbol(i, u';'))) {
            out.whereEnd = tokens[i].start;
            break;
        }
    return true;
}

// The text with the conditions written in (none: the text as it stands).
QString WithConditions(const QString &sql, const References &ref, const QString &conditions)
{
    if (conditions.isEmpty()) return sql;
    if (ref.whereAt < 0) return sql.left(ref.insertAt) + QStringLiteral(" WHERE ") + conditions + sql.mid(ref.insertAt);
    QString out;
    out.reserve(sql.size() + conditions.size() + 8);
    out += QStringView(sql).left(ref.whereAt);
    out += u' ';
    out += conditions;
    out += QStringLiteral(" AND (");
    out += QStringView(sql).mid(ref.whereAt, ref.whereEnd - ref.whereAt);
    out += QStringLiteral(") ");
    out += QStringView(sql).mid(ref.whereEnd);
    return out;
}

// Adds the conditions of a subset on the rows the text calls `name` to
// `out` (after AND when it holds some already): false when the subset has
// none that a WHERE can hold (first and last versions, an unknown mode).
// dateSql: the date for a table that keeps versions, else its removal
// date's literal.
bool AddSubsetConditions(bool versioned, const QString &name, const QString &dateSql, int viewMode, QString &out)
{
    if (viewMode == ViewAllVersions) return true;
    if (versioned && viewMode != ViewAtDate) return false;
    if (!out.isEmpty()) out += QLatin1StringView(" AND ");
    out += name;
    if (!versioned) {
        out += QLatin1StringView(".ObjectEndDate > ");
        out += dateSql;
        return true;
    }
    // Both ends of a version count, as in VersionViewSql.
    out += QLatin1StringView(".ObjectDate <= ");
    out += dateSql;
    out += QLatin1StringView(" AND ");
    out += name;
    out += QLatin1StringView(".ObjectEndDate >= ");
    out += dateSql;
    return true;
}

} // namespace

ServerSecond ServerSecondAt(const ServerClockReading &reading, qint64 steadyMicros, qint64 wallMicros, qint64 &second)
{
    constexpr qint64 Second = 1'000'000;
    // The time passed since the server read its clock, at least and at
    // most, by the steady clock; where the wall clock ran further (the
    // computer slept, which stops the steady clock) or less, by that too.
    const qint64 took = reading.receivedMicros - reading.sentMicros;
    const qint64 wallSince = wallMicros - reading.wallMicros;
    const qint64 least = std::min(steadyMicros - reading.receivedMicros, wallSince);
    const qint64 most = std::max(steadyMicros - reading.sentMicros, wallSince + took);
    if (took < 0 || least < 0 || most > ServerClockKeptMicros || most - least > Second) return ServerSecond::Stale;
    if (reading.offsetSeconds != reading.laterOffsetSeconds) return ServerSecond::Uncertain;
    const qint64 apart = most / 1000; // the two clocks' rates may differ by a thousandth
    const qint64 local = reading.serverMicros + qint64(reading.offsetSeconds) * Second;
    const qint64 first = FloorDiv(local + least - apart, Second);
    const qint64 last = FloorDiv(local + most + apart, Second);
    if (first != last) return ServerSecond::Uncertain;
    second = first;
    return ServerSecond::Known;
}

quint64 ServerClockQuestions() { return ClockQuestions().load(std::memory_order_relaxed); }

bool KeptServerTime(Db::Connection *conn, QDateTime &now, bool asking)
{
    if (!conn) return false;
    const QString reading = DialectOf(conn->engine()).clockReadingQuery(ServerClockAheadSeconds);
    qint64 second = 0;
    if (reading.isEmpty() || !KeptServerSecond(conn, reading, second, true, asking)) return false;
    // The moment LocalSecondText writes, made without the text.
    const qint64 days = FloorDiv(second, 86400);
    const qint64 inDay = second - days * 86400;
    const QDate day = QDate(1970, 1, 1).addDays(days);
    if (day.year() < 1 || day.year() > 9999) {
        now = Db::dbTextToDateTime(LocalSecondText(second));
        return now.isValid();
    }
    now = QDateTime(
        day, QTime(static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60)));
    return now.isValid();
}

namespace {
QString LocalSecondTextAfresh(qint64 second)
{
    const qint64 days = FloorDiv(second, 86400);
    const qint64 inDay = second - days * 86400;
    const QDate day = QDate(1970, 1, 1).addDays(days);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", day.year(), day.month(), day.day(),
                             static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60),
                             static_cast<int>(inDay % 60));
}
} // namespace

QString LocalSecondText(qint64 second)
{
    // Most reads come within the second of the one before.
    thread_local qint64 last = std::numeric_limits<qint64>::min();
    thread_local QString lastText;
    if (second == last) return lastText;
    last = second;
    return lastText = LocalSecondTextAfresh(second);
}

bool IsLetter(const QString &text, int position)
{
    if (position < 1 || position > text.size()) return false;
    const char16_t c = text[position - 1].unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

QString ReplaceTableNames(const QStringList &tables, const QStringList &views, const QString &sql)
{
    return RewriteTableNames(tables, views, sql, nullptr);
}

QString GetVersionViewSQL(const QString &table, const QDateTime &date, const QString &objectId, int viewMode)
{
    const QString dateSql = viewMode == ViewAtDate ? DateToSQL(date, true, true, MainIndex, true) : QString();
    return VersionViewSql(table, dateSql, objectId.isEmpty() ? QString() : IDToSQL(objectId), viewMode);
}

// A key bound as a 64-bit number: a key beyond the 32 bits of the key
// columns names no record, and the server would refuse it as a 32-bit value.
QString BoundKey() { return QStringLiteral("CAST(? AS BIGINT)"); }

QString GetBoundVersionViewSQL(const QString &table, const QDateTime &date, const QString &objectId, int viewMode,
                               QVariantList &params)
{
    params.clear();
    const bool dated = viewMode == ViewAtDate;
    const QString text = VersionViewSql(table, dated ? QStringLiteral("?") : QString(),
                                        objectId.isEmpty() ? QString() : BoundKey(), viewMode);
    if (text.isEmpty()) return text;
    if (dated) params << Db::dateTimeToDbText(date) << Db::dateTimeToDbText(date);
    if (!objectId.isEmpty()) params << IDToSQL(objectId).toLongLong();
    return text;
}

namespace {
// The removal date's literal in the dialect of the connection `index`: a
// table without versions keeps the rows whose end is after it.
QString RemovalDateLiteral(int index)
{
    // The literal DateToSQL writes, the same for every read in a dialect:
    // made once for each (every read of a table without versions asks).
    const int current = CurrentConnectionIndex();
    const Dialect *dialect = &DialectAt(current != NoConnection ? current : index);
    thread_local const Dialect *madeFor = nullptr;
    thread_local QString made;
    if (dialect != madeFor) {
        made = DateToSQL(Db::dbTextToDateTime(RemovedEndDateText()), true, true, index, true);
        madeFor = dialect;
    }
    return made;
}
} // namespace

QString GetPlainViewSQL(const QString &table, int viewMode, int index)
{
    if (viewMode == ViewAllVersions) return QStringLiteral("SELECT * FROM ") + table;
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ObjectEndDate > ")
           + RemovalDateLiteral(index);
}

bool MivoTableName(Db::Connection *conn, const QString &table)
{
    if (!conn || table.isEmpty()) return false;
    return VersionedTables(conn, {table}).contains(table);
}

namespace {
// Runs the finished text; a failure is logged with the caller's text.
bool RunRead(Db::Connection *conn, const QString &full, const QString &sql, const QVariantList &params,
             Db::Recordset &out)
{
    if (!conn->query(full, out, params)) {
        MivoCommon::ReportError(QStringLiteral("GetDBObjects"), QString::number(conn->lastErrorCode()),
                                conn->lastError(), sql, false);
        out.close();
        return false;
    }
    out.moveFirst();
    return true;
}
} // namespace

namespace {

// A plain read with its subsets' conditions written in, in the engine's
// dialect: the text, and where the conditions' dates go among the caller's
// values. Made once per shape of read (the caller's text and tables, the
// engine and connection, the mode, which tables keep versions, how the date
// is given) on each thread; the values are bound afresh at every read.
struct FoundReferences {
    bool found = false; // false: the text is no such read (the general way then)
    References refs;
};

struct WrittenText {
    bool made = false; // false: a subset has no conditions a WHERE can hold
    QString text;
    int before = 0; // the caller's values ahead of the dates
    int dates = 0;  // the dates' marks: two for each reference of a table read at a date
};

struct ShapeKey {
    QString sql;
    QStringList tables;
    QString dateSql;
    int engine = 0, index = 0, viewMode = 0;
    quint64 versioned = 0;
    size_t textHash = 0; // TextHash of sql and tables, made once for all the memos a read asks
    bool operator==(const ShapeKey &o) const
    {
        return engine == o.engine && index == o.index && viewMode == o.viewMode && versioned == o.versioned
               && dateSql == o.dateSql && sql == o.sql && tables == o.tables;
    }
};

size_t qHash(const ShapeKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.textHash, key.dateSql, key.engine, key.index, key.viewMode, key.versioned);
}

// The hash of a read's text and tables: a long text is read once per read
// for it, not once per memo asked.
size_t TextHash(const QString &sql, const QStringList &tables) { return qHashMulti(0, sql, tables); }

// The kept shapes of a thread; a full memo starts again empty.
template <typename Key, typename Value>
class ShapeMemo {
public:
    static constexpr qsizetype Size = 512;
    template <typename Make>
    const Value &of(const Key &key, Make make)
    {
        if (const auto it = kept_.constFind(key); it != kept_.cend()) return it.value();
        if (kept_.size() >= Size) kept_.clear();
        return kept_.insert(key, make()).value();
    }
    bool has(const Key &key) const { return kept_.contains(key); }
    void keep(const Key &key, const Value &value)
    {
        if (kept_.size() >= Size) kept_.clear();
        kept_.insert(key, value);
    }

private:
    QHash<Key, Value> kept_;
};

const FoundReferences &ReferencesOf(const QString &sql, const QStringList &tables, size_t textHash)
{
    thread_local ShapeMemo<ShapeKey, FoundReferences> memo;
    return memo.of(ShapeKey{sql, tables, QString(), 0, 0, 0, 0, textHash}, [&] {
        FoundReferences read;
        read.found = FindReferences(sql, tables, read.refs);
        return read;
    });
}

// versioned: bit i for refs.read[i]; dateSql the date's mark (or the
// clock), plainDate the removal date's literal of the tables without
// versions.
const WrittenText &WrittenTextOf(Db::Engine engine, int index, int viewMode, quint64 versioned, const QString &dateSql,
                                 const QString &plainDate, const QString &sql, const QStringList &tables,
                                 size_t textHash, const References &refs)
{
    thread_local ShapeMemo<ShapeKey, WrittenText> memo;
    const ShapeKey key{sql,       tables,  dateSql + u'|' + plainDate, static_cast<int>(engine), index, viewMode,
                       versioned, textHash};
    return memo.of(key, [&] {
        WrittenText made;
        QString conditions;
        conditions.reserve(96 * static_cast<qsizetype>(refs.refs.size()));
        int dates = 0;
        for (const TableReference &ref : refs.refs) {
            const bool dated = versioned & (quint64(1) << refs.read.indexOf(ref.table));
            if (!AddSubsetConditions(dated, ref.name, dated ? dateSql : plainDate, viewMode, conditions)) return made;
            if (dated && viewMode == ViewAtDate) dates += 2;
        }
        made.made = true;
        made.text = TranslateSql(WithConditions(sql, refs, conditions), engine);
        // The conditions' dates come where the conditions go.
        made.before = MarksBefore(sql, refs.whereAt >= 0 ? refs.whereAt : refs.insertAt);
        made.dates = dates;
        return made;
    });
}

// Whether the text holds "ObjectID" in any letter case (a plain ASCII
// search: the library's search without case folds every character of a long
// text, and every dated read asks). The rare letter J is looked for first,
// by the library's fast search of one character, and only its places are
// compared.
bool MentionsObjectId(QStringView sql)
{
    static constexpr char16_t lower[] = u"objectid";
    constexpr qsizetype length = 8, j = 2; // where the J stands in the name
    const auto nameAround = [&](qsizetype at) {
        if (at < j || at - j + length > sql.size()) return false;
        for (qsizetype k = 0; k < length; ++k)
            if ((sql[at - j + k].unicode() | 0x20) != lower[k]) return false;
        return true;
    };
    for (const QChar letter : {QChar(u'j'), QChar(u'J')})
        for (qsizetype at = sql.indexOf(letter, j); at >= 0; at = sql.indexOf(letter, at + 1))
            if (nameAround(at)) return true;
    return false;
}

// A key written into the caller's text as a whole number compared with
// ObjectID ("ObjectID = 123", the column alone or after its table's name)
// becomes a bound key, its number put among the caller's values in the
// place of its mark: every key read of one shape is then the same text,
// which each engine prepares once and runs again (and the shapes kept below
// stay one). False when the text holds no such key.
bool BindWrittenKeys(const QString &sql, const QVariantList &params, QString &outSql, QVariantList &outParams)
{
    static const QString column = QStringLiteral("ObjectID");
    if (!MentionsObjectId(sql)) return false;
    const auto nameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    struct Key {
        qsizetype start, end; // the number's place in the text
        int marksBefore;
        qlonglong value;
    };
    std::vector<Key> keys;
    int marks = 0;
    for (const Db::SqlPiece &p : Db::ScanSql(sql)) {
        if (p.kind != Db::SqlPiece::Plain) continue;
        const qsizetype end = p.start + p.length;
        for (qsizetype i = p.start; i < end; ++i) {
            if (sql[i] == u'?') {
                ++marks;
                continue;
            }
            if ((sql[i].unicode() | 0x20) != u'o' || i + column.size() > end || (i > p.start && nameChar(sql[i - 1]))
                || QStringView(sql).mid(i, column.size()).compare(column, Qt::CaseInsensitive) != 0)
                continue;
            qsizetype at = i + column.size();
            if (at < end && nameChar(sql[at])) continue;
            while (at < end && sql[at].isSpace()) ++at;
            if (at >= end || sql[at] != u'=' || (at + 1 < end && sql[at + 1] == u'=')) continue;
            ++at;
            while (at < end && sql[at].isSpace()) ++at;
            const qsizetype digits = at;
            while (at < end && sql[at].isDigit()) ++at;
            if (at == digits || (at < end && (nameChar(sql[at]) || sql[at] == u'.'))) continue;
            bool ok = false;
            const qlonglong value = QStringView(sql).mid(digits, at - digits).toLongLong(&ok);
            if (!ok) continue;
            keys.push_back({digits, at, marks, value});
            i = at - 1;
        }
    }
    if (keys.empty()) return false;
    outSql.clear();
    outSql.reserve(sql.size() + 16 * static_cast<qsizetype>(keys.size()));
    outParams.clear();
    outParams.reserve(params.size() + static_cast<qsizetype>(keys.size()));
    qsizetype from = 0;
    int taken = 0;
    for (const Key &k : keys) {
        outSql += QStringView(sql).mid(from, k.start - from);
        outSql += BoundKey();
        from = k.end;
        for (; taken < k.marksBefore && taken < params.size(); ++taken) outParams << params[taken];
        outParams << k.value;
    }
    outSql += QStringView(sql).mid(from);
    for (; taken < params.size(); ++taken) outParams << params[taken];
    return true;
}

Db::ReadTogether FullReadOf(Db::Connection *conn, int index, const QStringList &tables, const QString &sql,
                            size_t textHash, const QDateTime &date, int viewMode, const QVariantList &params);

// The text the engine runs for a read at a date, and its values. The texts
// found to hold no written key (most) are kept, and not searched again.
Db::ReadTogether FullRead(Db::Connection *conn, int index, const QStringList &tables, const QString &sql,
                          const QDateTime &date, int viewMode, const QVariantList &params)
{
    const size_t textHash = TextHash(sql, tables);
    thread_local ShapeMemo<ShapeKey, bool> withoutKeys;
    const ShapeKey key{sql, tables, QString(), 0, 0, 0, 0, textHash};
    if (!withoutKeys.has(key)) {
        QString keyed;
        QVariantList keyedParams;
        if (BindWrittenKeys(sql, params, keyed, keyedParams))
            return FullReadOf(conn, index, tables, keyed, TextHash(keyed, tables), date, viewMode, keyedParams);
        withoutKeys.keep(key, true);
    }
    return FullReadOf(conn, index, tables, sql, textHash, date, viewMode, params);
}

Db::ReadTogether FullReadOf(Db::Connection *conn, int index, const QStringList &tables, const QString &sql,
                            size_t textHash, const QDateTime &date, int viewMode, const QVariantList &params)
{
    // A plain read of tables joined by inner joins: their conditions go into
    // the text itself.
    if (viewMode == ViewAtDate || viewMode == ViewAllVersions) {
        const FoundReferences &found = ReferencesOf(sql, tables, textHash);
        if (found.found && found.refs.read.size() < 64) {
            const References &refs = found.refs;
            const quint64 versioned = VersionedBits(conn, refs.read);
            const bool plain = versioned != (quint64(1) << refs.read.size()) - 1;
            const DateArgument at = versioned && viewMode == ViewAtDate ? DateCondition(date, conn) : DateArgument();
            // A table without versions is read by its removal date's literal,
            // in the dialect of the connection in use: part of the shape.
            const QString plainDate = plain && viewMode != ViewAllVersions ? RemovalDateLiteral(index) : QString();
            const WrittenText &made = WrittenTextOf(conn->engine(), index, viewMode, versioned, at.sql, plainDate, sql,
                                                    tables, textHash, refs);
            if (made.made) return {made.text, WithDates(params, made.before, at, made.dates)};
        }
    }
    QStringList views;
    for (const QString &table : tables) views << (table.isEmpty() ? QString() : ViewName(table));
    // The caller's text is put in the engine's dialect before the dated
    // subsets go in front of it: "SELECT TOP n" is only known at the start.
    ReadText translated = TranslateRead(conn->engine(), tables, views, sql);
    QString full = std::move(translated.text);
    const QStringList &read = translated.read;
    const QSet<QString> versioned = VersionedTables(conn, read);
    // Only subsets at a date need it.
    const DateArgument at = !versioned.isEmpty() && viewMode == ViewAtDate ? DateCondition(date, conn) : DateArgument();

    // The shape of the text: which tables read keep versions, how the date
    // is given, and for tables without versions their removal date's literal
    // in the dialect of the connection in use.
    QString shape = at.sql + u'|';
    bool plain = false;
    for (const QString &table : read) {
        const bool dated = versioned.contains(table);
        shape += dated ? u'1' : u'0';
        plain = plain || !dated;
    }
    if (plain && viewMode != ViewAllVersions) shape += RemovalDateLiteral(index);
    thread_local ShapeMemo<ShapeKey, std::pair<QString, int>> memo;
    const ShapeKey key{sql, tables, shape, static_cast<int>(conn->engine()), index, viewMode, 1, textHash};
    const std::pair<QString, int> &made = memo.of(key, [&] {
        int dates = 0; // the date's marks in the subsets, all in front of the caller's text
        // One dated subset per table that the text reads, in list order. Each is
        // expanded where it is used, never computed once in full: the engine
        // restricts it by the conditions of each reference (a key read of a
        // table joined to itself reads two keys, not the whole table twice).
        QStringList parts;
        for (const QString &table : read) {
            const bool dated = versioned.contains(table);
            const QString text = dated ? VersionViewSql(table, at.sql, QString(), viewMode, true)
                                       : GetPlainViewSQL(table, viewMode, index);
            if (text.isEmpty()) continue; // the query then fails on the missing name
            if (dated && viewMode == ViewAtDate) dates += 2;
            parts << ViewName(table) + QStringLiteral(" AS NOT MATERIALIZED (") + text + u')';
        }
        if (!parts.isEmpty()) {
            QString keyword, rest;
            if (SplitOwnWith(full, keyword, rest))
                full = keyword + u' ' + parts.join(QStringLiteral(", ")) + QStringLiteral(", ") + rest;
            else
                full = QStringLiteral("WITH ") + parts.join(QStringLiteral(", ")) + u' ' + full;
        }
        return std::make_pair(full, dates);
    });
    // Only the caller's text needs the engine's dialect: the subsets are
    // written in SQL that both engines read.
    return {made.first, WithDates(params, 0, at, made.second)};
}

void ReportNoConnection(const QString &sql)
{
    MivoCommon::ReportError(QStringLiteral("GetDBObjects"), QStringLiteral("3709"),
                            QStringLiteral("The connection cannot be used to perform this operation."), sql, false);
}
} // namespace

bool GetDBObjects(int index, const QStringList &tables, const QString &sql, const QDateTime &date, int viewMode,
                  Db::Recordset &out, const QVariantList &params)
{
    out.close();
    ConnectionUse use(index);
    Db::Connection *conn = use.ok() ? use.connection() : nullptr;
    if (!conn) {
        ReportNoConnection(sql);
        return false;
    }
    const Db::ReadTogether read = FullRead(conn, index, tables, sql, date, viewMode, params);
    return RunRead(conn, read.sql, sql, read.params, out);
}

bool DatedReadText(int index, const QStringList &tables, const QString &sql, const QDateTime &date, int viewMode,
                   const QVariantList &params, QString &text, QVariantList &values)
{
    ConnectionUse use(index);
    Db::Connection *conn = use.ok() ? use.connection() : nullptr;
    if (!conn) return false;
    Db::ReadTogether read = FullRead(conn, index, tables, sql, date, viewMode, params);
    text = std::move(read.sql);
    values = std::move(read.params);
    return true;
}

bool GetDBObjectsTogether(int index, const std::vector<DBObjectsRead> &reads)
{
    for (const DBObjectsRead &read : reads) read.out->close();
    ConnectionUse use(index);
    Db::Connection *conn = use.ok() ? use.connection() : nullptr;
    if (!conn) {
        for (const DBObjectsRead &read : reads) ReportNoConnection(read.sql);
        return false;
    }
    Db::ReadsTogether *together = reads.size() > 1 ? Db::ReadsTogetherOf(*conn) : nullptr;
    if (!together) {
        bool all = true;
        for (const DBObjectsRead &read : reads) {
            const Db::ReadTogether full =
                FullRead(conn, index, read.tables, read.sql, read.date, read.viewMode, read.params);
            all = RunRead(conn, full.sql, read.sql, full.params, *read.out) && all;
        }
        return all;
    }
    std::vector<Db::ReadTogether> full;
    full.reserve(reads.size());
    for (const DBObjectsRead &read : reads) {
        full.push_back(FullRead(conn, index, read.tables, read.sql, read.date, read.viewMode, read.params));
        full.back().out = read.out;
    }
    if (together->queryTogether(full)) {
        for (const DBObjectsRead &read : reads) read.out->moveFirst();
        return true;
    }
    if (!conn->inTransaction()) {
        // Outside a transaction the reads ran again each on its own: each
        // answers, and a failed one is logged, as GetDBObjects would.
        for (const DBObjectsRead &read : reads) {
            if (read.out->isOpen())
                read.out->moveFirst();
            else
                MivoCommon::ReportError(QStringLiteral("GetDBObjects"), QString::number(conn->lastErrorCode()),
                                        conn->lastError(), read.sql, false);
        }
        return false;
    }
    // Logged as each read's own failure would be: the first one's.
    MivoCommon::ReportError(QStringLiteral("GetDBObjects"), QString::number(conn->lastErrorCode()), conn->lastError(),
                            reads.front().sql, false);
    for (const DBObjectsRead &read : reads) read.out->close();
    return false;
}

void SetMaterialSqlBuilder(MaterialSqlBuilder builder) { Builder() = std::move(builder); }

QString GetAllMaterialsSQL(MivoCommon::TextList &fields, QStringList &tables, MivoCommon::TextList &firstJoins,
                           MivoCommon::TextList &secondJoins, QString &linkField, const QString &linkValue,
                           const QString &orderBy, bool withoutProducts)
{
    int n = 0;
    for (int i = tables.size() - 1; i >= 0; --i)
        if (!tables[i].isEmpty()) {
            n = i + 1;
            break;
        }
    tables = tables.mid(0, n);
    tables << QStringLiteral("Article") << QStringLiteral("Consumable") << QStringLiteral("Machine")
           << QStringLiteral("MachineSparePart") << QStringLiteral("PackingMaterial") << QStringLiteral("SubModule")
           << QStringLiteral("Tool") << QStringLiteral("OtherMaterial") << QStringLiteral("Product")
           << QStringLiteral("Department");
    if (fields.UBound() >= 0 && !fields[0].isEmpty()) ++n;

    auto part = [&](int materialType) {
        if (!Builder()) return QString();
        MaterialSqlRequest r{&fields, &tables, &firstJoins, &secondJoins, materialType, &linkField, linkValue, n};
        return Builder()(r);
    };
    // Each part becomes a derived table of its own, a form of UNION member
    // that both engines accept.
    QString query;
    auto add = [&](const QString &p) {
        if (p.isEmpty()) return;
        if (!query.isEmpty()) query += QStringLiteral(" UNION ALL ");
        query += QStringLiteral("SELECT * FROM (") + p + QStringLiteral(") AS MaterialPart");
    };
    for (int type : {1, 3, 5, 6, 4, 11}) add(part(type));
    if (!withoutProducts) {
        add(part(12));
        add(part(10));
        const QString product = part(8);
        add(product);
        if (!product.isEmpty()) tables << QStringLiteral("Product");
    }
    if (!orderBy.isEmpty())
        query += (query.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("ORDER BY ") + orderBy;
    return query;
}

bool ReadSessionStartTogether(Db::Connection *conn, const Db::ReadTogether &own,
                              const std::vector<Db::ReadTogether> &more, bool *versionsRead)
{
    if (versionsRead) *versionsRead = false;
    if (!conn || !own.out) return false;
    Db::ReadsTogether *together = Db::ReadsTogetherOf(*conn);
    const QString clock = DialectOf(conn->engine()).clockReadingQuery(ServerClockAheadSeconds);
    if (!together || clock.isEmpty() || conn->inTransaction()) {
        if (!conn->query(own.sql, *own.out, own.params)) return false;
        own.out->moveFirst();
        return true;
    }
    const QString flagsSql =
        TranslateSql(QStringLiteral("SELECT TableName, TrackChanges FROM MivoTableName"), conn->engine());
    Db::Recordset flagsRead, clockRead;
    KeptClock kept;
    kept.session = conn->session();
    // The clock was read between the question going out and the last
    // answer coming back (or, where the reads ran again each on its own,
    // the last of them): the reading allows for all of that time.
    kept.reading.sentMicros = SteadyMicros();
    std::vector<Db::ReadTogether> reads{own, {flagsSql, {}, &flagsRead}, {clock, {}, &clockRead}};
    reads.insert(reads.end(), more.begin(), more.end());
    together->queryTogether(reads);
    kept.reading.receivedMicros = SteadyMicros();
    kept.reading.wallMicros = WallMicros();
    // Each answer is kept only when it is whole; one that failed is read
    // again, and its failure logged, where it is first needed.
    if (versionsRead) *versionsRead = flagsRead.isOpen();
    if (flagsRead.isOpen()) {
        TableFlags flags;
        VersionedFrom(flagsRead, flags.versioned);
        flags.session = conn->session();
        flags.generation = SchemaGeneration();
        QMutexLocker locker(&FlagsLock());
        EntryOf(FlagsCache(), conn) = std::move(flags);
    }
    if (clockRead.isOpen() && ServerClockFrom(clockRead, kept.reading)) {
        QMutexLocker locker(&ClockLock());
        EntryOf(ClockCache(), conn) = kept;
    }
    if (!own.out->isOpen()) return false;
    own.out->moveFirst();
    return true;
}

} // namespace MivoDataBase
