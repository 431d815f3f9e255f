#include "database/VersionedWrites.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "core/Numbers.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/FieldWriter.h"
#include "database/Schema.h"
#include "database/SqlDialect.h"
#include "database/TextRules.h"
#include "database/Transactions.h"
#include "platform/ReadsTogether.h"
#include "platform/RowRuns.h"
#include "platform/SqlText.h"
#include "platform/TransactionEnd.h"

#include <QHash>
#include <QMutex>
#include <limits>
#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <utility>
#include <unordered_map>
#include <vector>

namespace MivoDataBase {

namespace {

const QString NoConnectionText = QStringLiteral("The connection cannot be used to perform this operation.");
constexpr int NoConnectionNumber = 3709;
// Bound values per statement of a batch insert, well inside both engines' limits.
constexpr int MaxBoundValues = 8000;

bool IsSystemColumn(const QString &name)
{
    static const QStringList names = {QStringLiteral("ObjectID"), QStringLiteral("ObjectDate"),
                                      QStringLiteral("ObjectEndDate"), QStringLiteral("ObjectUser"),
                                      QStringLiteral("MainID")};
    return names.contains(name); // exact, case included
}

// Table and column names enter the statements as written: only plain names.
// A write checks its table's name several times: the name last found plain
// is known.
bool IsPlainName(const QString &name)
{
    thread_local QString lastPlain;
    if (!lastPlain.isNull() && name == lastPlain) return true;
    if (!Db::IsPlainName(name)) return false;
    lastPlain = name;
    return true;
}

QString Quoted(const QString &name) { return u'"' + name + u'"'; }

QDateTime OpenEnd() { return Db::dbTextToDateTime(OpenEndDateText()); }
QDateTime RemovedEnd() { return Db::dbTextToDateTime(RemovedEndDateText()); }

// The working as-of date is put aside for the length of a write.
class ViewDateAside {
public:
    ViewDateAside() : m_kept(GetViewDate()) { SetViewDate(MivoCommon::EmptyDate()); }
    ~ViewDateAside() { SetViewDate(m_kept); }
    ViewDateAside(const ViewDateAside &) = delete;
    ViewDateAside &operator=(const ViewDateAside &) = delete;

private:
    QDateTime m_kept;
};

// The action's date; else (no action, or one begun without a date) the
// server clock.
QDateTime ActionOrClock()
{
    const QDateTime action = GetActionDate();
    if (!MivoCommon::IsEmptyDate(action)) return action;
    return GetServerDate(false);
}

// The given date; else the action's date; else the server clock.
QDateTime ResolveVersionDate(const QDateTime &date)
{
    if (!MivoCommon::IsEmptyDate(date)) return date;
    return ActionOrClock();
}

// The rule of the running action for a write with the given date.
VersionRule ActionRule(const QDateTime &date, bool useClock)
{
    VersionRule rule;
    if (!useClock && !MivoCommon::IsEmptyDate(date)) rule.date = date;
    rule.useClock = useClock;
    rule.clock = [] { return ReadActionClock(); };
    rule.actionDate = ActionOrClock;
    rule.own = IsOwnVersion;
    rule.locks = ActionLocks();
    return rule;
}

qint32 RunTimeFailure(const QString &procedure, const QString &extra, int number, const QString &text,
                      bool record = true)
{
    if (number <= 0) number = 1;
    if (record) SetDBActionFailureCode(FailureRunTime);
    MivoCommon::ReportError(procedure, QString::number(number), text, extra, false);
    return number;
}

// A failed statement: logged; recorded as a lock conflict or a lost
// connection when it was one (so that the user never reads a wrong cause),
// else as a run-time failure.
qint32 ConnectionFailure(Db::Connection *conn, const QString &procedure, const QString &extra, bool record = true)
{
    // Recorded before the report: writing the log reads the clock on the
    // same connection.
    const int number = conn->lastErrorCode();
    const QString text = conn->lastError();
    if (record) RecordStatementFailure(conn, FailureRunTime);
    return RunTimeFailure(procedure, extra, number, text, false);
}

QString ReserveKey(Db::Connection *conn, const QString &table, qlonglong key, LockSet *locks);
bool ReserveKeys(Db::Connection *conn, const QString &table, qlonglong key, int count, LockSet *locks,
                 std::vector<qlonglong> &keys);
bool TakeActionKeys(Db::Connection *conn, const QString &table, int count, TableKeys &reserved, LockSet &locks,
                    std::vector<qlonglong> &keys);

// The keys of `count` new records of the table, ascending (fewer when no
// more were free); false when the server failed, with why in `kind`.
bool NewKeys(const QString &table, int count, Db::ErrorKind &kind, std::vector<qlonglong> &keys)
{
    kind = Db::ErrorKind::None;
    keys.clear();
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    if (!conn) {
        MivoCommon::ReportError(QStringLiteral("GetMaxID"), QString::number(NoConnectionNumber), NoConnectionText,
                                table, false);
        return false;
    }
    if (!IsPlainName(table)) {
        MivoCommon::ReportError(QStringLiteral("GetMaxID"), QStringLiteral("5"),
                                QStringLiteral("Invalid procedure call or argument"), table, false);
        return false;
    }
    bool ok = true;
    std::map<QString, TableKeys> *actionKeys = ActionKeys();
    LockSet *locks = ActionLocks();
    if (actionKeys && locks) {
        // Inside an action: from the keys it reserved for the table.
        ok = TakeActionKeys(conn, table, count, (*actionKeys)[table.toLower()], *locks, keys);
    } else if (count > 0) {
        const QString first = NextObjectID(conn, table);
        ok = !first.isEmpty();
        if (ok) {
            keys.push_back(first.toLongLong());
            std::vector<qlonglong> more;
            ok = ReserveKeys(conn, table, keys.front() + 1, count - 1, nullptr, more);
            keys.insert(keys.end(), more.begin(), more.end());
        }
    }
    if (!ok) {
        kind = conn->lastErrorKind();
        MivoCommon::ReportError(QStringLiteral("GetMaxID"), QString::number(std::max(1, conn->lastErrorCode())),
                                conn->lastError(), table, false);
        keys.clear();
    }
    return ok;
}

// A key that could not be read for a lock conflict or a lost connection is
// not a table without keys: recorded as what it was.
bool RecordKeyFailure(Db::ErrorKind kind)
{
    if (kind == Db::ErrorKind::Conflict)
        SetDBActionFailureCode(FailureBusy);
    else if (kind == Db::ErrorKind::ConnectionLost)
        SetDBActionFailureCode(FailureConnectionLost);
    else
        return false;
    return true;
}

// After a lock conflict or a lost connection the action can only be rolled
// back and run again: the writes that follow do nothing.
bool Doomed(qint32 &answer)
{
    if (!IsDBActionDoomed()) return false;
    answer = DBActionFailureCode();
    return true;
}

// The first checks of a write routine: the action doomed, no connection, a
// table name that is no plain name. 0 with the connection, else the answer.
qint32 StartWrite(const QString &procedure, const QString &table, Db::Connection *&conn)
{
    qint32 doomed = 0;
    if (Doomed(doomed)) return doomed;
    conn = MivoCommon::GetOpenConnection();
    if (!conn) return RunTimeFailure(procedure, table, NoConnectionNumber, NoConnectionText);
    if (!IsPlainName(table))
        return RunTimeFailure(procedure, table, 5, QStringLiteral("Invalid procedure call or argument"));
    return FailureNone;
}

// Nothing leaves a write routine as an exception: a trapped one is a
// run-time failure of the routine.
template <typename Body>
qint32 Guarded(const QString &procedure, const QString &extra, Body &&body)
{
    try {
        return body();
    } catch (const std::exception &e) {
        return RunTimeFailure(procedure, extra, 5, QString::fromUtf8(e.what()));
    }
}

bool IsServer(const Db::Connection *conn) { return DialectOf(conn->engine()).takesTransactionLocks(); }

// Per-table and per-record transaction locks on the server; the embedded
// engine already lets one writer at a time begin its action. Inside an
// action they go through its lock set, in order.
bool LockTable(Db::Connection *conn, const QString &table, LockSet *locks)
{
    if (!IsServer(conn)) return true;
    if (locks) return locks->take(conn, table, LockSet::TableLock);
    return conn->execute(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?::text))"), {table.toLower()});
}

// Whether a key can name a stored record: ObjectID is a 32-bit column, so
// a key beyond its range names none (and is never bound as a parameter,
// which the server would take for a 32-bit value and refuse).
bool StorableKey(qlonglong key)
{
    return key >= std::numeric_limits<qint32>::min() && key <= std::numeric_limits<qint32>::max();
}

bool LockRecord(Db::Connection *conn, const QString &table, qlonglong key, LockSet *locks)
{
    if (!IsServer(conn)) return true;
    if (locks) return locks->take(conn, table, key);
    return conn->execute(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?::text), ?::integer)"),
                         {table.toLower(), key});
}

// "?, ?, ?": the places of `count` bound values.
QString Places(size_t count)
{
    QString out;
    out.reserve(static_cast<qsizetype>(count * 3));
    for (size_t i = 0; i < count; ++i) out += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return out;
}

// "(?, ?, ?)": the places of a row of `count` values.
QString RowPlaces(size_t count) { return u'(' + Places(count) + u')'; }

// The columns of a row that go into its INSERT: those set, never MainID.
std::vector<int> InsertColumns(const EditRow &row)
{
    std::vector<int> cols;
    for (int i = 0; i < row.fieldCount(); ++i)
        if (row.isSet(i) && row.name(i).compare(QStringLiteral("MainID"), Qt::CaseInsensitive) != 0) cols.push_back(i);
    return cols;
}

// "INSERT INTO t ("A", "B") VALUES " for the columns (of the row's table),
// or "INSERT INTO t DEFAULT VALUES" for none.
QString InsertHead(const QString &table, const EditRow &row, const std::vector<int> &cols)
{
    if (cols.empty()) return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES");
    QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (");
    for (size_t i = 0; i < cols.size(); ++i) {
        if (i) sql += QStringLiteral(", ");
        sql += u'"';
        sql += row.name(cols[i]);
        sql += u'"';
    }
    return sql + QStringLiteral(") VALUES ");
}

// What the writes of a table on a connection learn of it once per session
// of the connection (and again after a change of the tables): its columns
// as an empty row, and the one-row INSERT of each set of columns its rows
// have set.
struct TableFacts {
    EditRow blank;
    int keyColumn = -1, endColumn = -1;
    std::vector<bool> mainColumns; // MainID, never inserted
    struct Insert {
        std::vector<int> columns;
        QString sql;
    };
    std::vector<Insert> inserts;

    // InsertColumns of a row made from the blank one.
    std::vector<int> insertColumns(const EditRow &row) const
    {
        std::vector<int> cols;
        cols.reserve(mainColumns.size());
        for (int i = 0; i < row.fieldCount(); ++i)
            if (row.isSet(i) && !mainColumns[static_cast<size_t>(i)]) cols.push_back(i);
        return cols;
    }
    // The one-row INSERT of the columns (not none).
    const QString &insertOf(const QString &table, const std::vector<int> &cols)
    {
        for (const Insert &known : inserts)
            if (known.columns == cols) return known.sql;
        constexpr size_t KeptTexts = 16;
        if (inserts.size() >= KeptTexts) inserts.erase(inserts.begin());
        inserts.push_back({cols, InsertHead(table, blank, cols) + RowPlaces(cols.size())});
        return inserts.back().sql;
    }

    // ColumnsOfRecords of records with these field names: the same names
    // come with every save of a form (an extra-information record has a
    // hundred).
    struct Header {
        QStringList names;
        std::vector<int> columns;
    };
    std::vector<Header> headers;
    std::vector<int> columnsOf(const MivoCommon::TextArray &records)
    {
        QStringList names;
        names.reserve(records.UBound(1));
        for (int f = 1; f <= records.UBound(1); ++f) names << records.value(f, 0);
        for (const Header &known : headers)
            if (known.names == names) return known.columns;
        constexpr size_t KeptHeaders = 16;
        if (headers.size() >= KeptHeaders) headers.erase(headers.begin());
        headers.push_back({names, ColumnsOfRecords(blank, records)});
        return headers.back().columns;
    }
    // The same of field names given as a list (the typed records).
    std::vector<int> columnsOfNames(const QStringList &names)
    {
        for (const Header &known : headers)
            if (known.names == names) return known.columns;
        constexpr size_t KeptHeaders = 16;
        if (headers.size() >= KeptHeaders) headers.erase(headers.begin());
        headers.push_back({names, ColumnsOfNames(blank, names)});
        return headers.back().columns;
    }
    // The engine copies of versions (InsertCopies) by the columns they bind
    // and their number of rows: a long text, made once.
    struct Copy {
        std::vector<int> bound;
        size_t places = 0;
        QString sql;
    };
    std::vector<Copy> copies;
    const QString *knownCopy(const std::vector<int> &bound, size_t places) const
    {
        for (const Copy &known : copies)
            if (known.places == places && known.bound == bound) return &known.sql;
        return nullptr;
    }
    const QString &keepCopy(std::vector<int> bound, size_t places, QString sql)
    {
        constexpr size_t KeptCopies = 8;
        if (copies.size() >= KeptCopies) copies.erase(copies.begin());
        copies.push_back({std::move(bound), places, std::move(sql)});
        return copies.back().sql;
    }

    // How each column takes a value (StampOfRecords), found once.
    std::vector<ColumnWrite> writes;
    bool writesKnown = false;
    RowStamp stampOf(const QString &table, const QDateTime &date)
    {
        if (!writesKnown) {
            writes = StampOfRecords(blank, table, date).columns;
            writesKnown = true;
        }
        return StampOfRecords(blank, table, date, writes);
    }
};

// The facts of the table (by its name as written) on the connection; null
// when its columns could not be read (the connection's error set), or with
// `knownOnly` when they are not known yet (nothing read). Each thread keeps
// those of the connections it wrote through.
std::shared_ptr<TableFacts> FactsOf(Db::Connection *conn, const QString &table, bool knownOnly = false)
{
    struct Known {
        quint64 session = 0;
        quint64 generation = 0;
        QHash<QString, std::shared_ptr<TableFacts>> tables;
    };
    thread_local std::unordered_map<const Db::Connection *, Known> cache;
    if (cache.size() > 64 && !cache.count(conn)) cache.clear(); // connections come and go (tests)
    Known &known = cache[conn];
    if (known.session != conn->session() || known.generation != SchemaGeneration()) {
        known.tables.clear();
        known.session = conn->session();
        known.generation = SchemaGeneration();
    }
    if (const auto hit = known.tables.constFind(table); hit != known.tables.cend()) return *hit;
    if (knownOnly) return nullptr;
    Db::Recordset shape;
    if (!conn->query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"), shape)) return nullptr;
    auto facts = std::make_shared<TableFacts>();
    facts->blank = EditRow::emptyOf(shape);
    facts->keyColumn = facts->blank.fieldIndex(QStringLiteral("ObjectID"));
    facts->endColumn = facts->blank.fieldIndex(QStringLiteral("ObjectEndDate"));
    for (int i = 0; i < facts->blank.fieldCount(); ++i)
        facts->mainColumns.push_back(facts->blank.name(i).compare(QStringLiteral("MainID"), Qt::CaseInsensitive) == 0);
    known.tables.insert(table, facts);
    return facts;
}

// The table's columns as an empty row.
bool BlankRow(Db::Connection *conn, const QString &table, EditRow &blank)
{
    const std::shared_ptr<TableFacts> facts = FactsOf(conn, table);
    if (!facts) return false;
    blank = facts->blank;
    return true;
}

// Whether an insert routine's rows are held to go with the action's next
// statement: one rule for a record inserted on its own and records inserted
// together. Inside an action they are (where the connection holds rows: on
// the server, a few rows of an all-or-nothing transaction none of whose
// statements failed), as writes of the routine: their failure there is the
// insert's all the same (see HoldWrite), and records inserted one after
// another do not wait for each other. The routine to give InsertRows.
QString HeldInsertBy(const QString &procedure) { return IsDBActionActive() ? procedure : QString(); }

// Inserts the rows with bound values, bound where they lie in the rows.
// Consecutive rows that set the same columns go together: one one-row INSERT
// prepared once and run for each of them (a connection that cannot run rows
// so takes them out of the rows into as few multi-row INSERTs as they allow).
// `facts`, when given, are the table's: the statements of rows made from
// its blank row are those it keeps. `heldBy`, when given: nothing the caller
// does next waits for the rows' answer, and inside an action on the server
// they are held to go with the action's next statement, as writes of that
// routine (see HoldWrite).
bool InsertRows(Db::Connection *conn, const QString &table, std::vector<EditRow> &rows, TableFacts *facts = nullptr,
                const QString &heldBy = QString())
{
    Db::RowRunner *const runner = Db::RowRunnerOf(*conn);
    Db::TransactionEnd *const holder = heldBy.isEmpty() || !IsDBActionActive() ? nullptr : Db::TransactionEndOf(*conn);
    const bool rowByRow = runner != nullptr;
    size_t at = 0;
    while (at < rows.size()) {
        const bool known = facts && rows[at].sameShape(facts->blank);
        const std::vector<int> cols = known ? facts->insertColumns(rows[at]) : InsertColumns(rows[at]);
        const int perRow = std::max<int>(1, static_cast<int>(cols.size()));
        const size_t limit = rowByRow ? rows.size() : static_cast<size_t>(std::max(1, MaxBoundValues / perRow));
        size_t end = at + 1;
        while (end < rows.size() && end - at < limit && rows[end].setsSameColumns(rows[at])) ++end;
        if (cols.empty()) end = at + 1; // DEFAULT VALUES inserts one row

        if (rowByRow && !cols.empty()) {
            // The values are bound where they lie in the rows.
            const QString sql =
                known ? facts->insertOf(table, cols) : InsertHead(table, rows[at], cols) + RowPlaces(cols.size());
            const auto valueAt = [&rows, &cols, at](size_t r, int i) -> const QVariant & {
                return rows[at + r].value(cols[static_cast<size_t>(i)]);
            };
            const bool held = holder && holder->holdRows(sql, end - at, perRow, valueAt, HoldWrite(table, heldBy));
            if (!held && !runner->executeRows(sql, end - at, perRow, valueAt)) return false;
            at = end;
            continue;
        }
        const QString one = RowPlaces(cols.size());
        QString sql = InsertHead(table, rows[at], cols);
        std::vector<QVariant> values;
        values.reserve(cols.size() * (end - at));
        for (size_t r = at; r < end && !cols.empty(); ++r) {
            sql += (r > at ? QStringLiteral(", ") : QString()) + one;
            for (int c : cols) values.push_back(rows[r].takeValue(c));
        }
        const bool ok = conn->execute(sql, QVariantList(values.begin(), values.end()));
        if (!ok) return false;
        at = end;
    }
    return true;
}

bool InsertRows(Db::Connection *conn, const QString &table, std::vector<EditRow> &&rows)
{
    return InsertRows(conn, table, rows);
}

// The rows of `count` records inserted as they are made: `make(i)` (i from
// 0, in order) makes row i at the end of `rows` and answers false when it is
// refused (which fails the run it was to go in, none of whose rows stays).
// Consecutive rows that set the same columns go in one run, as InsertRows
// sends them, each row made as the one before it goes out.
bool InsertRowsAsMade(Db::RowRunner &runner, const QString &table, std::vector<EditRow> &rows, size_t count,
                      const std::function<bool(size_t)> &make, TableFacts *facts)
{
    using Made = Db::RowRunner::RowMade;
    size_t at = 0;
    while (at < count) {
        if (rows.size() <= at && !make(at)) return false;
        // A new record sets its key at least: its row has columns.
        const bool known = facts && rows[at].sameShape(facts->blank);
        const std::vector<int> cols = known ? facts->insertColumns(rows[at]) : InsertColumns(rows[at]);
        const QString sql =
            known ? facts->insertOf(table, cols) : InsertHead(table, rows[at], cols) + RowPlaces(cols.size());
        const size_t first = at;
        const auto madeRow = [&](size_t r) {
            const size_t i = first + r;
            if (rows.size() <= i && !make(i)) return Made::Refused;
            return rows[i].setsSameColumns(rows[first]) ? Made::Go : Made::End;
        };
        const auto valueAt = [&rows, &cols, first](size_t r, int i) -> const QVariant & {
            return rows[first + r].value(cols[static_cast<size_t>(i)]);
        };
        size_t ran = 0;
        if (!runner.executeMadeRows(sql, count - first, static_cast<int>(cols.size()), madeRow, valueAt, ran))
            return false;
        if (ran == 0) return false; // the run took not even the row that began it
        at = first + ran;
    }
    return true;
}

// Writes the set columns of the row back into its own row.
bool UpdateRowInPlace(Db::Connection *conn, const QString &table, const EditRow &row, const QVariant &mainId)
{
    QStringList sets;
    QVariantList params;
    for (int c : InsertColumns(row)) {
        sets << Quoted(row.name(c)) + QStringLiteral(" = ?");
        params << row.value(c);
    }
    if (sets.isEmpty()) return true;
    params << mainId;
    return conn->execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                             + QStringLiteral(" WHERE MainID = ?"),
                         params);
}

MivoCommon::TextArray OneField(const QString &field, const QString &value, const QString &op = QString())
{
    MivoCommon::TextArray a(3, 1);
    a(1, 1) = field;
    a(2, 1) = value;
    a(3, 1) = op;
    return a;
}

} // namespace

QString GetMaxID(const QString &table)
{
    Db::ErrorKind kind;
    std::vector<qlonglong> keys;
    return NewKeys(table, 1, kind, keys) && !keys.empty() ? QString::number(keys.front()) : QString();
}

bool HasSystemFields(const MivoCommon::TextArray &fields)
{
    if (fields.UBound(2) >= 1 && fields.UBound(1) < 1) return true; // no name column to read
    for (int i = 1; i <= fields.UBound(2); ++i)
        if (IsSystemColumn(fields(1, i))) return true;
    return false;
}

bool HasSystemFieldsInRows(const MivoCommon::TextArray &records)
{
    for (int i = 1; i <= records.UBound(1); ++i)
        if (IsSystemColumn(records(i, 0))) return true;
    return false;
}

qint32 InsertDBObject(MivoCommon::TextArray &fields, const QString &table, const QDateTime &date, QString &newKey,
                      const QString &templateField, const QString &templateValue)
{
    // A record that would lose its system columns must not be committed
    // without it either: the failure makes the action roll back.
    if (HasSystemFields(fields)) {
        SetDBActionFailureCode(FailureSystemColumn);
        return FailureSystemColumn;
    }
    return InsertDBSubObject(fields, table, date, newKey, templateField, templateValue);
}

qint32 InsertDBSubObject(MivoCommon::TextArray &fields, const QString &table, const QDateTime &date, QString &newKey,
                         const QString &templateField, const QString &templateValue)
{
    return Guarded(QStringLiteral("InsertDBSubObject"), table, [&]() -> qint32 {
        const QString procedure = QStringLiteral("InsertDBSubObject");
        Db::Connection *conn = nullptr;
        if (const qint32 refused = StartWrite(procedure, table, conn)) return refused;
        ViewDateAside aside;
        // The key first: its lock is held before the version date is read.
        Db::ErrorKind kind;
        std::vector<qlonglong> keys;
        NewKeys(table, 1, kind, keys);
        newKey = keys.empty() ? QString() : QString::number(keys.front());
        if (newKey.isEmpty()) {
            if (RecordKeyFailure(kind)) return DBActionFailureCode();
            SetDBActionFailureCode(FailureMissingIdentifier);
        }
        const QDateTime versionDate = ResolveVersionDate(date);

        Db::Recordset templ;
        const bool withTemplate =
            !templateField.isEmpty() && !templateValue.isEmpty() && templateValue != QStringLiteral("0");
        if (withTemplate) {
            if (!IsPlainName(templateField))
                return RunTimeFailure(procedure, table, 5, QStringLiteral("Invalid procedure call or argument"));
            if (!conn->query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + templateField
                                 + QStringLiteral(" = ") + IDToSQL(templateValue) + QStringLiteral(" LIMIT 1"),
                             templ))
                return ConnectionFailure(conn, procedure, table);
        }
        const std::shared_ptr<TableFacts> facts = FactsOf(conn, table);
        if (!facts) return ConnectionFailure(conn, procedure, table);
        std::vector<EditRow> rows;
        rows.push_back(facts->blank.emptyLike());
        EditRow &row = rows.front();
        if (withTemplate && !templ.eof()) {
            templ.moveFirst();
            for (int i = 0; i < row.fieldCount() && i < templ.fieldCount(); ++i) {
                const QString name = row.name(i);
                bool system = false;
                for (const char *s : {"ObjectUser", "ObjectEndDate", "ObjectDate", "ObjectID", "MainID"})
                    system = system || name.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
                if (!system) row.setValue(i, templ.value(i));
            }
        }

        const bool ok = WriteFieldValues(row, fields, table, versionDate, true);
        // A refused text sends no statement.
        if (!ok && IsTextRefusal(DBActionFailureCode())) return DBActionFailureCode();
        row.setValue(facts->endColumn, OpenEndDateText());
        if (!keys.empty()) row.setValue(facts->keyColumn, keys.front());
        // Inside an action the record goes to the server with the action's
        // next statement.
        if (!InsertRows(conn, table, rows, facts.get(), HeldInsertBy(procedure)))
            return ConnectionFailure(conn, procedure, table);
        if (!keys.empty()) MarkOwnVersion(table, keys.front(), versionDate);
        return ok ? FailureNone : FailureFieldValue;
    });
}

namespace {

// Writes record `record` (from 1) into its row (a blank row of the table),
// its fields at the version date, stamped as `stamp` says; false when a value
// was refused (recorded by the field writer).
using RecordWrite = std::function<bool(EditRow &row, int record, const QDateTime &versionDate, const RowStamp &stamp)>;

// `count` records inserted together, each written into its row by `write`
// (`columns`, the columns of the records' fields, found from the table's
// blank row first); their new keys handed to `keyOf`, record by record.
qint32 InsertRecordRows(const QString &table, const QDateTime &date, int count,
                        const std::function<bool(TableFacts &, const QDateTime &)> &columns, const RecordWrite &write,
                        const std::function<void(int, qlonglong)> &keyOf)
{
    return Guarded(QStringLiteral("InsertMultipleDBSubObject"), QString(), [&]() -> qint32 {
        const QString procedure = QStringLiteral("InsertMultipleDBSubObject");
        qint32 doomed = 0;
        if (Doomed(doomed)) return doomed;
        Db::Connection *conn = MivoCommon::GetOpenConnection();
        if (!conn) return RunTimeFailure(procedure, QString(), NoConnectionNumber, NoConnectionText);
        if (!IsPlainName(table))
            return RunTimeFailure(procedure, QString(), 5, QStringLiteral("Invalid procedure call or argument"));
        const std::shared_ptr<TableFacts> facts = FactsOf(conn, table);
        if (!facts) return ConnectionFailure(conn, procedure, QString());
        const EditRow &blank = facts->blank;
        const int endColumn = facts->endColumn;
        const int keyColumn = facts->keyColumn;

        // The keys of the rows, reserved together.
        Db::ErrorKind kind;
        std::vector<qlonglong> newKeys;
        count = std::max(0, count);
        if (!NewKeys(table, count, kind, newKeys) && RecordKeyFailure(kind)) return DBActionFailureCode();
        const QDateTime versionDate = ResolveVersionDate(date);
        // What is the same in every record is converted once: the columns
        // of the fields, the end date and the stamp.
        bool ok = columns(*facts, versionDate);
        const RowStamp stamp = facts->stampOf(table, versionDate);
        const QVariant openEnd = OpenEndDateText();
        std::vector<EditRow> rows;
        rows.reserve(static_cast<size_t>(count));
        std::vector<qlonglong> written;
        written.reserve(static_cast<size_t>(count));
        // Record i (from 1) made into the next row; false when it has no key.
        const auto make = [&](int i) {
            if (static_cast<size_t>(i) > newKeys.size()) {
                SetDBActionFailureCode(FailureMissingIdentifier);
                return false;
            }
            const qlonglong key = newKeys[static_cast<size_t>(i - 1)];
            EditRow row = blank.emptyLike();
            ok = write(row, i, versionDate, stamp) && ok;
            row.setValue(endColumn, openEnd);
            row.setValue(keyColumn, key);
            rows.push_back(std::move(row));
            written.push_back(key);
            keyOf(i, key);
            return true;
        };
        // Many rows of an action are made while the server writes those
        // before them (more than are ever held for the action's next
        // statement); a row refused as it is made takes back those sent
        // before it, and the action fails with its refusal. Else the rows are
        // made first: nothing of a failed action reaches the database, and
        // inside an action a few go with its next statement, as a record
        // inserted on its own does.
        constexpr int MadeWhileSentFrom = 128;
        Db::RowRunner *const runner = Db::RowRunnerOf(*conn);
        if (runner && IsDBActionActive() && count >= MadeWhileSentFrom && DBActionFailureCode() == FailureNone) {
            const auto made = [&](size_t at) {
                return make(static_cast<int>(at) + 1) && DBActionFailureCode() == FailureNone;
            };
            if (!InsertRowsAsMade(*runner, table, rows, static_cast<size_t>(count), made, facts.get())
                && DBActionFailureCode() == FailureNone)
                return ConnectionFailure(conn, procedure, table);
        } else {
            for (int i = 1; i <= count; ++i)
                if (!make(i)) break;
            if (DBActionFailureCode() == FailureNone
                && !InsertRows(conn, table, rows, facts.get(), HeldInsertBy(procedure)))
                return ConnectionFailure(conn, procedure, table);
        }
        if (DBActionFailureCode() == FailureNone) MarkOwnVersions(table, written, versionDate);
        // After a bulk load the planner's old statistics would mislead it
        // (advisory: a failure changes nothing of the load).
        constexpr size_t BulkLoadRows = 10000;
        if (ok && rows.size() >= BulkLoadRows && DBActionFailureCode() == FailureNone) RefreshStatistics(*conn, table);
        return ok ? FailureNone : FailureFieldValue;
    });
}

// The records of a FieldValueTable inserted together (InsertMultipleDBObject):
// `keys`, when given, takes the new keys in column 0; field `fixedField`
// (when above 0) of every record takes `fixedValue` instead of its own.
qint32 InsertRecords(const MivoCommon::TextArray &records, const QString &table, const QDateTime &date,
                     MivoCommon::TextArray *keys, int fixedField = 0, const QString &fixedValue = QString())
{
    std::vector<int> columns;
    int fixedColumn = -1;
    QVariant fixed;
    return InsertRecordRows(
        table, date, records.UBound(2),
        [&](TableFacts &facts, const QDateTime &versionDate) {
            columns = facts.columnsOf(records);
            if (fixedField < 1 || static_cast<size_t>(fixedField) > columns.size()) return true;
            EditRow one = facts.blank;
            const bool ok = UpdateCurrentDBFields(one, table, records.value(fixedField, 0), fixedValue, versionDate);
            fixedColumn = columns[static_cast<size_t>(fixedField - 1)];
            if (fixedColumn >= 0 && one.isSet(fixedColumn))
                fixed = one.value(fixedColumn);
            else
                fixedColumn = -1;
            if (fixedColumn >= 0) columns[static_cast<size_t>(fixedField - 1)] = SkippedColumn;
            return ok;
        },
        [&](EditRow &row, int i, const QDateTime &versionDate, const RowStamp &stamp) {
            const bool ok = WriteFieldValuesOfRow(row, records, i, table, versionDate, &columns, &stamp);
            if (fixedColumn >= 0) row.setValue(fixedColumn, fixed);
            return ok;
        },
        [keys](int i, qlonglong key) {
            if (keys) (*keys)(0, i) = QString::number(key);
        });
}

} // namespace

qint32 InsertMultipleDBObject(MivoCommon::TextArray &records, const QString &table, const QDateTime &date)
{
    if (HasSystemFieldsInRows(records)) {
        SetDBActionFailureCode(FailureSystemColumn);
        return FailureSystemColumn;
    }
    return InsertRecords(records, table, date, &records);
}

qint32 InsertMultipleDBObjectWith(const MivoCommon::TextArray &records, const QString &table, const QDateTime &date,
                                  int fixedField, const QString &fixedValue)
{
    if (HasSystemFieldsInRows(records)) {
        SetDBActionFailureCode(FailureSystemColumn);
        return FailureSystemColumn;
    }
    return InsertRecords(records, table, date, nullptr, fixedField, fixedValue);
}

qint32 InsertMultipleDBSubObject(MivoCommon::TextArray &records, const QString &table, const QDateTime &date)
{
    return InsertRecords(records, table, date, &records);
}

qint32 InsertTypedRecords(const QStringList &names, const std::vector<std::vector<QVariant>> &records,
                          const QString &table, const QDateTime &date, std::vector<qlonglong> &keys)
{
    return InsertTypedRecords(
        names, records.size(), [&records](size_t i) -> const std::vector<QVariant> & { return records[i]; }, table,
        date, keys);
}

qint32 InsertTypedRecords(const QStringList &names, size_t count,
                          const std::function<const std::vector<QVariant> &(size_t)> &valuesOf, const QString &table,
                          const QDateTime &date, std::vector<qlonglong> &keys)
{
    keys.assign(count, 0);
    for (const QString &name : names) {
        if (IsSystemColumn(name)) {
            SetDBActionFailureCode(FailureSystemColumn);
            return FailureSystemColumn;
        }
    }
    std::vector<int> columns;
    return InsertRecordRows(
        table, date, static_cast<int>(count),
        [&](TableFacts &facts, const QDateTime &) {
            columns = facts.columnsOfNames(names);
            return true;
        },
        [&](EditRow &row, int i, const QDateTime &versionDate, const RowStamp &stamp) {
            return WriteTypedValuesOfRow(row, names, valuesOf(static_cast<size_t>(i - 1)), columns, table, versionDate,
                                         stamp);
        },
        [&keys](int i, qlonglong key) { keys[static_cast<size_t>(i - 1)] = key; });
}

namespace {
// Inside an action on the server a new key is reserved rather than the whole
// table locked until commit, so that writers of one table do not wait for
// each other: the first key from `key` on whose record lock no running
// transaction holds (tried, never waited for) and that no commit took
// meanwhile. Elsewhere `key` itself.
QString ReserveKey(Db::Connection *conn, const QString &table, qlonglong key, LockSet *locks)
{
    if (!IsServer(conn) || !locks) return QString::number(key);
    for (int tries = 0; tries < 10000; ++tries, ++key) {
        bool taken = false;
        if (!locks->reserve(conn, table, key, taken)) return QString();
        if (!taken) continue;
        Db::Recordset used;
        if (!conn->query(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ObjectID = ?"), used,
                         {key}))
            return QString();
        if (used.eof() || used.value(0).toLongLong() == 0) return QString::number(key);
    }
    return QString();
}

// The keys of `count` further new records from `key` on, ascending: on the
// server the locks of a run of keys are tried in one round trip and the keys
// in use read in another, until enough are free. False when the server
// failed (the connection's error set) or too few keys were found.
bool ReserveKeys(Db::Connection *conn, const QString &table, qlonglong key, int count, LockSet *locks,
                 std::vector<qlonglong> &keys)
{
    keys.clear();
    if (!IsServer(conn) || !locks) {
        for (int i = 0; i < count; ++i) keys.push_back(key + i);
        return true;
    }
    for (int rounds = 0; static_cast<int>(keys.size()) < count && rounds < 100; ++rounds) {
        const int need = count - static_cast<int>(keys.size());
        std::vector<qlonglong> taken;
        if (!locks->reserveRange(conn, table, key, need, taken)) return false;
        key += need;
        if (taken.empty()) continue;
        Db::Recordset used;
        if (!conn->query(QStringLiteral("SELECT DISTINCT ObjectID FROM ") + table
                             + QStringLiteral(" WHERE ObjectID BETWEEN ? AND ?"),
                         used, {taken.front(), taken.back()}))
            return false;
        std::set<qlonglong> inUse;
        for (; !used.eof(); used.moveNext()) inUse.insert(used.value(0).toLongLong());
        for (qlonglong k : taken)
            if (!inUse.count(k)) keys.push_back(k);
    }
    return static_cast<int>(keys.size()) == count;
}

// The keys of `count` new records from those the action reserved for the
// table. When too few are left, a run of keys is reserved: on the server
// their locks are tried and the keys that a commit took meanwhile read once
// they are held, in one round trip (the first run starts after the table's
// largest key, read in the same round trip). Each run is twice as long as
// the one before, up to a limit: records inserted one by one cost a few
// reservations, and their inserts go with them.
bool TakeActionKeys(Db::Connection *conn, const QString &table, int count, TableKeys &reserved, LockSet &locks,
                    std::vector<qlonglong> &keys)
{
    constexpr int LongestRun = 256;
    const auto wanted = static_cast<size_t>(std::max(0, count));
    for (int rounds = 0; reserved.free.size() < wanted && rounds < 100; ++rounds) {
        const int need = std::max(static_cast<int>(wanted - reserved.free.size()), reserved.batch);
        reserved.batch = std::min(reserved.batch * 2, LongestRun);
        std::vector<qlonglong> taken;
        if (!locks.reserveUnused(conn, table, reserved.next, need, taken, reserved.next)) return false;
        for (qlonglong k : taken) reserved.free.push_back(k);
    }
    while (keys.size() < wanted && !reserved.free.empty()) {
        keys.push_back(reserved.free.front());
        reserved.free.pop_front();
    }
    return true;
}
} // namespace

namespace {

// The tables of a reservation the action has not reserved keys of yet,
// with their counts (each table once).
void KeysWanted(std::map<QString, TableKeys> &actionKeys, const QStringList &tables, const std::vector<int> &counts,
                QStringList &wanted, std::vector<int> &wantedCounts)
{
    for (qsizetype i = 0; i < tables.size() && static_cast<size_t>(i) < counts.size(); ++i) {
        if (counts[static_cast<size_t>(i)] <= 0 || !IsPlainName(tables[i]) || wanted.contains(tables[i])) continue;
        if (actionKeys[tables[i].toLower()].next != 0) continue;
        wanted << tables[i];
        wantedCounts.push_back(counts[static_cast<size_t>(i)]);
    }
}

} // namespace

void ReserveActionKeysWithNext(const QStringList &tables, const std::vector<int> &counts)
{
    std::map<QString, TableKeys> *actionKeys = ActionKeys();
    LockSet *locks = ActionLocks();
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    if (!actionKeys || !locks || !conn) return;
    QStringList wanted;
    std::vector<int> wantedCounts;
    KeysWanted(*actionKeys, tables, counts, wanted, wantedCounts);
    if (!wanted.isEmpty()) locks->reserveAfterMaxOfTablesWithNext(conn, wanted, wantedCounts);
}

bool ReserveActionKeys(const QStringList &tables, const std::vector<int> &counts)
{
    std::map<QString, TableKeys> *actionKeys = ActionKeys();
    LockSet *locks = ActionLocks();
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    if (!actionKeys || !locks || !conn) return true;
    QStringList wanted;
    std::vector<int> wantedCounts;
    KeysWanted(*actionKeys, tables, counts, wanted, wantedCounts);
    if (wanted.isEmpty()) return true;
    auto failed = [&] {
        if (!RecordKeyFailure(conn->lastErrorKind())) SetDBActionFailureCode(FailureRunTime);
        MivoCommon::ReportError(QStringLiteral("GetMaxID"), QString::number(std::max(1, conn->lastErrorCode())),
                                conn->lastError(), wanted.join(QStringLiteral(", ")), false);
        return false;
    };
    // The keys whose locks were taken and that no commit took meanwhile.
    std::vector<std::vector<qlonglong>> taken;
    std::vector<qlonglong> next;
    if (!locks->reserveAfterMaxOfTables(conn, wanted, wantedCounts, taken, next)) return failed();
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        TableKeys &reserved = (*actionKeys)[wanted[i].toLower()];
        reserved.next = next[static_cast<size_t>(i)];
        reserved.batch = std::min(std::max(reserved.batch, wantedCounts[static_cast<size_t>(i)]) * 2, 256);
        for (qlonglong k : taken[static_cast<size_t>(i)]) reserved.free.push_back(k);
    }
    return true;
}

QString NextObjectID(Db::Connection *conn, const QString &table, LockSet *locks)
{
    Db::Recordset rs;
    if (!IsPlainName(table)) return QString();
    // The embedded engine has one writer at a time: the maximum plus one.
    // On the server, without the caller's lock set, the table's lock is held
    // until the transaction ends; with it, the key is reserved.
    if (!(IsServer(conn) && locks) && !LockTable(conn, table, locks)) return QString();
    if (!conn->query(QStringLiteral("SELECT MAX(ObjectID) FROM ") + table, rs)) return QString();
    if (!rs.isOpen() || rs.eof()) return QString();
    const double v = MivoCommon::ProgramNumberValue(GetFieldValue(rs.field(0), QStringLiteral("0")));
    return ReserveKey(conn, table, MivoCommon::RoundHalfEven(v + 1), locks);
}

namespace {

// The latest version of a record, read into version.row (positioned on it,
// or empty when the record has none), settled as the rule dates a write
// without a date: changed again in the version this transaction wrote, else
// a new version at the action's date or the clock, never before the start
// of the latest version. 0 or FailureNotFound.
// Where a version's dates lie in the rows of a read: found once for all the
// rows of one read rather than by name at every row.
struct VersionDateColumns {
    explicit VersionDateColumns(const Db::Recordset &rows)
        : start(rows.fieldIndex(QStringLiteral("ObjectDate"))), end(rows.fieldIndex(QStringLiteral("ObjectEndDate")))
    {
    }
    int start;
    int end;
};

qint32 SettleLatestVersion(const QString &table, const VersionRule &rule, RecordVersion &version,
                           const VersionDateColumns &dates)
{
    auto clock = [&] { return rule.clock ? rule.clock() : QDateTime::currentDateTime(); };
    auto isOwn = [&](const QDateTime &start) { return rule.own && rule.own(table, version.key, start); };
    if (!version.row.isOpen() || version.row.eof()) return FailureNotFound;
    version.row.moveFirst();
    const QDateTime latestStart = version.row.value(dates.start).toDateTime();
    const QDateTime latestEnd = version.row.value(dates.end).toDateTime();
    if (isOwn(latestStart) && latestEnd >= OpenEnd()) {
        // Changed again by the action that wrote it: one version.
        version.versionDate = latestStart;
    } else {
        // Read only now, with the lock held.
        QDateTime date = rule.useClock || !rule.actionDate ? clock() : rule.actionDate();
        if (date <= latestStart) {
            // Another user's change came in meanwhile: this one follows
            // it, at the clock read now (never before that change).
            const QDateTime now = rule.useClock ? date : clock();
            date = std::max(now, latestStart);
        }
        version.versionDate = date;
        // Only the latest version can be valid at that date: a record
        // removed before it is not found.
        if (latestEnd < date) {
            version.row = Db::Recordset();
            return FailureNotFound;
        }
    }
    version.oldStart = latestStart;
    version.inPlace = version.oldStart == version.versionDate && isOwn(version.oldStart);
    return FailureNone;
}

qint32 SettleLatestVersion(const QString &table, const VersionRule &rule, RecordVersion &version)
{
    return SettleLatestVersion(table, rule, version, VersionDateColumns(version.row));
}

// The latest version of a record, its key bound twice (a version closed
// before its own start was superseded within its second and does not
// count). Versions that count do not overlap, so the latest one also ends
// last: the order by the end first walks the record's index from its top
// instead of sorting every version. The index ends with the dates, not with
// the MainID that settles a tie, so the latest dates are found first and
// only the versions with those dates are sorted: else the server may sort
// every version of a record with many.
QString LatestVersionSql(const QString &table, const QString &forUpdate)
{
    return QStringLiteral("SELECT * FROM ") + table
           + QStringLiteral(" WHERE ObjectID = ? AND ObjectEndDate >= ObjectDate AND (ObjectEndDate, "
                            "ObjectDate) = (SELECT ObjectEndDate, ObjectDate FROM ")
           + table
           + QStringLiteral(" WHERE ObjectID = ? AND ObjectEndDate >= ObjectDate ORDER BY "
                            "ObjectEndDate DESC, ObjectDate DESC LIMIT 1) ORDER BY MainID DESC LIMIT 1")
           + forUpdate;
}

} // namespace

namespace {

// The columns of a new version that keep a stored text the server cannot
// give back (the write left the text as it read it, see WriteValueAt): they
// go in empty, and CopyKeptTexts copies them from the superseded version on
// the server, so that the stored bytes stay as they are. None on a
// database that gives back every text.
std::vector<int> TakeKeptTexts(EditRow &row)
{
    std::vector<int> kept;
    if (DatabaseHoldsEveryText()) return kept;
    for (int c = 0; c < row.fieldCount(); ++c) {
        const QVariant &value = row.value(c);
        if (value.metaType() == QMetaType::fromType<QString>()
            && IsUnreadableText(*static_cast<const QString *>(value.constData()))) {
            kept.push_back(c);
            row.setValue(c, QVariant());
        }
    }
    return kept;
}

// A new version's columns of TakeKeptTexts, and the version it supersedes.
struct KeptTexts {
    qlonglong superseded = 0; // its MainID
    QDateTime versionDate;    // the new version's start
    QStringList columns;
};

// The kept columns of the new version of the superseded one (its record's
// version from the date on, inserted after it) copied from that one; false
// when the statement failed.
bool CopyKeptTexts(Db::Connection *conn, const QString &table, const KeptTexts &kept)
{
    QStringList sets;
    for (const QString &column : kept.columns) sets << Quoted(column) + QStringLiteral(" = o.") + Quoted(column);
    return conn->execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" AS n SET ")
                             + sets.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table
                             + QStringLiteral(" AS o WHERE o.MainID = ? AND n.ObjectID = o.ObjectID AND n.ObjectDate = "
                                              "? AND n.MainID > o.MainID"),
                         {kept.superseded, kept.versionDate});
}

KeptTexts KeptTextsOf(EditRow &row, qlonglong superseded, const QDateTime &versionDate)
{
    KeptTexts kept{superseded, versionDate, {}};
    for (const int c : TakeKeptTexts(row)) kept.columns << row.name(c);
    return kept;
}

} // namespace

qint32 LocateVersionOn(Db::Connection *conn, const QString &table, qlonglong key, bool versioned,
                       const VersionRule &rule, RecordVersion &version)
{
    version = RecordVersion();
    version.versioned = versioned;
    version.key = key;
    if (!LockRecord(conn, table, key, rule.locks)) return StatementFailed;
    const QString forUpdate = DialectOf(conn->engine()).forUpdate();
    const bool given = rule.date.isValid();
    auto clock = [&] { return rule.clock ? rule.clock() : QDateTime::currentDateTime(); };
    auto isOwn = [&](const QDateTime &start) { return rule.own && rule.own(table, key, start); };

    if (!versioned) {
        // Read only now, with the lock held.
        version.versionDate = given ? rule.date : rule.useClock || !rule.actionDate ? clock() : rule.actionDate();
        version.inPlace = true;
        const QString sql = QStringLiteral("SELECT * FROM ") + table
                            + QStringLiteral(" WHERE ObjectID = ? AND ObjectEndDate > ? ORDER BY MainID LIMIT 1")
                            + forUpdate;
        if (!conn->query(sql, version.row, {key, RemovedEnd()})) return StatementFailed;
    } else if (given) {
        // A dated change: the version valid at that date, split there (or
        // changed in place when this transaction wrote it from that date).
        // Both ends count (a version of one second is valid at it); where
        // one version ends at the second the next starts, the later one.
        version.versionDate = rule.date;
        const QString sql = QStringLiteral("SELECT * FROM ") + table
                            + QStringLiteral(" WHERE ObjectID = ? AND ObjectDate <= ? AND ObjectEndDate >= ?"
                                             " ORDER BY ObjectDate DESC, MainID DESC LIMIT 1")
                            + forUpdate;
        if (!conn->query(sql, version.row, {key, rule.date, rule.date})) return StatementFailed;
    } else {
        if (!conn->query(LatestVersionSql(table, forUpdate), version.row, {key, key})) return StatementFailed;
        return SettleLatestVersion(table, rule, version);
    }
    if (!version.row.isOpen() || version.row.eof()) return FailureNotFound;
    version.row.moveFirst();
    version.oldStart = version.row.value(QStringLiteral("ObjectDate")).toDateTime();
    if (versioned) version.inPlace = version.oldStart == version.versionDate && isOwn(version.oldStart);
    return FailureNone;
}

namespace {
bool CloseAndInsert(Db::Connection *conn, const QString &table,
                    const std::map<QDateTime, std::vector<qlonglong>> &superseded, std::vector<EditRow> &rows,
                    qint32 &answer, const QString &withCommitBy = QString());
} // namespace

qint32 WriteVersionOn(Db::Connection *conn, const MivoCommon::TextArray &fields, const QString &table,
                      RecordVersion &version)
{
    version.row.moveFirst();
    // The table's columns, when known already, serve the row read of it.
    const std::shared_ptr<TableFacts> facts = FactsOf(conn, table, true);
    EditRow row = facts ? EditRow::fromCurrentRow(version.row, facts->blank) : EditRow::fromCurrentRow(version.row);
    const int mainColumn = row.fieldIndex(QStringLiteral("MainID"));
    if (mainColumn < 0) return FailureNotFound;
    const QVariant mainId = row.value(mainColumn);
    const QDateTime versionDate = version.versionDate;

    bool ok = true;
    if (version.versioned && !version.inPlace) {
        // Close the superseded version a second before the new one, only
        // while it is still valid then. A version that began within the
        // same second (another user's) so ends before its own start: valid
        // at no moment, kept for the history.
        for (int i = 0; i < row.fieldCount(); ++i)
            if (i != mainColumn) row.markSet(i);
        // On the server the version is closed and its successor inserted
        // by one statement, in one round trip.
        const bool together = IsServer(conn);
        KeptTexts kept;
        if (together) {
            ok = WriteFieldValues(row, fields, table, versionDate, true);
            if (!ok && IsTextRefusal(DBActionFailureCode())) return DBActionFailureCode();
            kept = KeptTextsOf(row, mainId.toLongLong(), versionDate);
            std::vector<EditRow> rows;
            rows.push_back(std::move(row));
            qint32 answer = FailureNone;
            if (ok && CloseAndInsert(conn, table, {{versionDate, {mainId.toLongLong()}}}, rows, answer)) {
                if (answer == FailureNone && !kept.columns.isEmpty() && !CopyKeptTexts(conn, table, kept))
                    return StatementFailed;
                return answer;
            }
            row = std::move(rows.front());
        } else {
            ok = WriteFieldValues(row, fields, table, versionDate, true);
            // A refused text closes nothing.
            if (!ok && IsTextRefusal(DBActionFailureCode())) return DBActionFailureCode();
        }
        qint64 closed = 0;
        if (!conn->execute(QStringLiteral("UPDATE ") + table
                               + QStringLiteral(" SET ObjectEndDate = ? WHERE MainID = ? AND ObjectEndDate >= ?"),
                           {versionDate.addSecs(-1), mainId, versionDate}, &closed))
            return StatementFailed;
        if (closed != 1) return FailureNotFound;
        if (!InsertRows(conn, table, {row})) return StatementFailed;
        if (!kept.columns.isEmpty() && !CopyKeptTexts(conn, table, kept)) return StatementFailed;
    } else {
        ok = WriteFieldValues(row, fields, table, versionDate, version.versioned);
        if (!ok && IsTextRefusal(DBActionFailureCode())) return DBActionFailureCode();
        if (!UpdateRowInPlace(conn, table, row, mainId)) return StatementFailed;
    }
    return ok ? FailureNone : FailureFieldValue;
}

qint32 LocateRecordVersion(const QString &table, const QString &objectId, const QDateTime &date, bool useClock,
                           RecordVersion &version, const QString &procedure)
{
    return Guarded(procedure, table, [&]() -> qint32 {
        version = RecordVersion();
        Db::Connection *conn = MivoCommon::GetOpenConnection();
        if (!conn) return RunTimeFailure(procedure, table, NoConnectionNumber, NoConnectionText);
        if (!IsPlainName(table))
            return RunTimeFailure(procedure, table, 5, QStringLiteral("Invalid procedure call or argument"));
        qint32 doomed = 0;
        if (Doomed(doomed)) return doomed;
        const qlonglong key = IDToSQL(objectId).toLongLong();
        if (!StorableKey(key)) {
            SetDBActionFailureCode(FailureNotFound);
            return FailureNotFound;
        }
        const bool versioned = MivoTableName(conn, table);
        const qint32 answer = LocateVersionOn(conn, table, key, versioned, ActionRule(date, useClock), version);
        if (answer == StatementFailed) return ConnectionFailure(conn, procedure, table);
        if (answer != FailureNone) SetDBActionFailureCode(answer);
        return answer;
    });
}

qint32 LocateShownVersion(const QString &table, const QString &objectId, const QString &shownMainId,
                          RecordVersion &version, bool &changed)
{
    changed = false;
    const QString procedure = QStringLiteral("UpdateDBObject");
    return Guarded(procedure, table, [&]() -> qint32 {
        version = RecordVersion();
        Db::Connection *conn = MivoCommon::GetOpenConnection();
        if (!conn) return RunTimeFailure(procedure, table, NoConnectionNumber, NoConnectionText);
        if (!IsPlainName(table))
            return RunTimeFailure(procedure, table, 5, QStringLiteral("Invalid procedure call or argument"));
        qint32 doomed = 0;
        if (Doomed(doomed)) return doomed;
        ViewDateAside aside;
        const qlonglong key = IDToSQL(objectId).toLongLong();
        bool shownOk = false;
        const qlonglong shown = shownMainId.trimmed().toLongLong(&shownOk);
        qint32 answer = FailureNotFound;
        if (StorableKey(key) && shownOk) {
            answer = LocateVersionOn(conn, table, key, MivoTableName(conn, table),
                                     ActionRule(MivoCommon::EmptyDate(), false), version);
            if (answer == StatementFailed) return ConnectionFailure(conn, procedure, table);
        }
        // The version read under the lock is the one shown, or the record
        // is no longer as it was shown.
        if (answer == FailureNone) {
            version.row.moveFirst();
            if (version.row.value(QStringLiteral("MainID")).toLongLong() == shown) return FailureNone;
        }
        version = RecordVersion();
        changed = true;
        return FailureNotFound;
    });
}

qint32 WriteRecordVersion(const MivoCommon::TextArray &fields, const QString &table, RecordVersion &version,
                          const QString &procedure)
{
    return Guarded(procedure, table, [&]() -> qint32 {
        Db::Connection *conn = MivoCommon::GetOpenConnection();
        if (!conn) return RunTimeFailure(procedure, table, NoConnectionNumber, NoConnectionText);
        qint32 doomed = 0;
        if (Doomed(doomed)) return doomed;
        const qint32 answer = WriteVersionOn(conn, fields, table, version);
        if (answer == StatementFailed) return ConnectionFailure(conn, procedure, table);
        if (answer == FailureNotFound) SetDBActionFailureCode(answer); // the field writer records its own 12
        if (version.versioned && answer != FailureNotFound) MarkOwnVersion(table, version.key, version.versionDate);
        return answer;
    });
}

namespace {

// The MainIDs of rows as the statements list them, a run at a time.
constexpr size_t KeysPerStatement = 1000;

// How many places a bound list of `count` keys takes: a few sizes only, so
// that the texts of lists of other lengths are the same statement, which
// the server keeps prepared; the last key fills the places left.
size_t ListPlaces(size_t count)
{
    size_t places = 1;
    while (places < count) places *= 2;
    return std::min(places, std::max(count, KeysPerStatement));
}

} // namespace

namespace {

// Whether a write of `count` new versions on the connection has the engine
// copy each version into its successor (InsertCopies).
bool EngineCopiesVersions(Db::Connection *conn, size_t count);

// LocateRecordVersions; with an owner (on a table that keeps versions, its
// key one that can name a record), that record first locked and located as
// LocateRecordVersion locates it without a date, its lock and read going
// with the rows' own where they go together. An owner not found answers
// FailureNotFound (recorded) before any row is looked at.
qint32 LocateVersions(const QString &table, const QStringList &objectIds, std::vector<RecordVersion> &versions,
                      std::vector<qint32> &answers, const QString &procedure, bool useClock, const OwnerCheck *owner,
                      const QStringList &reads = {})
{
    return Guarded(procedure, table, [&]() -> qint32 {
        versions.assign(static_cast<size_t>(objectIds.size()), RecordVersion());
        answers.assign(static_cast<size_t>(objectIds.size()), FailureNotFound);
        Db::Connection *conn = nullptr;
        if (const qint32 refused = StartWrite(procedure, table, conn)) return refused;
        const bool versioned = MivoTableName(conn, table);
        VersionRule rule = ActionRule(MivoCommon::EmptyDate(), useClock);
        std::vector<qlonglong> keys;
        std::unordered_map<qlonglong, size_t> at; // key -> its place in objectIds
        for (qsizetype i = 0; i < objectIds.size(); ++i) {
            const qlonglong key = IDToSQL(objectIds[i]).toLongLong();
            if (!StorableKey(key)) continue; // names no record
            keys.push_back(key);
            at[key] = static_cast<size_t>(i);
        }
        const qlonglong ownerKey = owner ? IDToSQL(owner->id).toLongLong() : 0;
        if (!rule.locks || !versioned || (owner && keys.empty())) {
            if (owner) {
                RecordVersion located;
                if (const qint32 answer = LocateRecordVersion(owner->table, owner->id, MivoCommon::EmptyDate(), false,
                                                              located, owner->procedure))
                    return answer;
            }
            // One by one, as LocateRecordVersion locates each.
            for (const qlonglong key : keys) {
                const size_t i = at[key];
                answers[i] = LocateVersionOn(conn, table, key, versioned, rule, versions[i]);
                if (answers[i] == StatementFailed) return ConnectionFailure(conn, procedure, table);
            }
            return FailureNone;
        }
        // With an owner, the action's date is settled before the locks: they
        // go ahead of the reads, and with a lock on its way the server's
        // clock could only be asked on its own. (Only the action's own date:
        // the clock is read once the locks are held.)
        const QDateTime actionDate = owner && !useClock ? GetActionDate() : QDateTime();
        // The owner's lock and the rows' in the order of the lock set, so
        // that none of them is only tried (on the server all go ahead of the
        // reads).
        const bool ownerFirst = owner
                                && std::make_pair(owner->table.toLower(), ownerKey)
                                       < std::make_pair(table.toLower(), *std::min_element(keys.begin(), keys.end()));
        if (ownerFirst && !rule.locks->take(conn, owner->table, ownerKey))
            return ConnectionFailure(conn, owner->procedure, owner->table);
        if (!rule.locks->takeAll(conn, table, keys)) return ConnectionFailure(conn, procedure, table);
        if (owner && !ownerFirst && !rule.locks->take(conn, owner->table, ownerKey))
            return ConnectionFailure(conn, owner->procedure, owner->table);
        // The clock once, with every lock held: at once for writes at the
        // clock; for writes at the action's date only when a record was
        // changed by another action since that date.
        QDateTime now;
        rule.clock = [&now] {
            if (!now.isValid()) now = ReadActionClock();
            return now;
        };
        // Versions that ended before the date can only leave their record
        // not found.
        const QDateTime from = useClock                               ? rule.clock()
                               : !MivoCommon::IsEmptyDate(actionDate) ? actionDate
                                                                      : ActionOrClock();
        if (!useClock) rule.actionDate = [from] { return from; };
        const QString forUpdate = DialectOf(conn->engine()).forUpdate();
        // Versions the engine copies into their successors are read for the
        // columns the caller reads and their own only (the rest goes from
        // row to row in the engine); else whole, to be copied here.
        QString columns = QStringLiteral("*");
        if (!reads.isEmpty() && EngineCopiesVersions(conn, static_cast<size_t>(objectIds.size()))) {
            QStringList names{QStringLiteral("MainID"), QStringLiteral("ObjectID"), QStringLiteral("ObjectDate"),
                              QStringLiteral("ObjectEndDate")};
            for (const QString &name : reads)
                if (IsPlainName(name) && !names.contains(name, Qt::CaseInsensitive)) names << name;
            columns = names.join(QStringLiteral(", "));
        }
        for (size_t first = 0; first < keys.size(); first += KeysPerStatement) {
            const size_t last = std::min(keys.size(), first + KeysPerStatement);
            // Each record's versions in the order of its index (ObjectID,
            // ObjectEndDate, ObjectDate, then the MainID every index entry
            // ends with), so that the engine reads them as the index holds
            // them and sorts nothing: the latest version, the one
            // LocateVersionOn finds, is the record's last row. The keys
            // bound, so that the next save's read is the same statement.
            const size_t places = ListPlaces(last - first);
            QVariantList params;
            params.reserve(static_cast<qsizetype>(places + 1));
            for (size_t i = 0; i < places; ++i) params << keys[std::min(first + i, last - 1)];
            params << from;
            Db::Recordset rs;
            const QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table
                                + QStringLiteral(" WHERE ObjectID IN (") + Places(places)
                                + QStringLiteral(") AND ObjectEndDate >= ? AND ObjectEndDate >= ObjectDate ORDER BY "
                                                 "ObjectID, ObjectEndDate, ObjectDate, MainID")
                                + forUpdate;
            if (owner && first == 0) {
                // The owner's version read with the first rows' (they do not
                // depend on each other), and settled before any of them. Its
                // record lock is held and its version is not written: the
                // row itself is not locked.
                Db::Recordset ownerRow;
                const QString ownerSql = LatestVersionSql(owner->table, QString());
                Db::ReadsTogether *together = Db::ReadsTogetherOf(*conn);
                const bool read =
                    together
                        ? together->queryTogether({{ownerSql, {ownerKey, ownerKey}, &ownerRow}, {sql, params, &rs}})
                        : conn->query(ownerSql, ownerRow, {ownerKey, ownerKey}) && conn->query(sql, rs, params);
                if (!read) {
                    if (!ownerRow.isOpen()) return ConnectionFailure(conn, owner->procedure, owner->table);
                    return ConnectionFailure(conn, procedure, table);
                }
                RecordVersion located;
                located.versioned = true;
                located.key = ownerKey;
                located.row = ownerRow;
                if (const qint32 answer =
                        SettleLatestVersion(owner->table, ActionRule(MivoCommon::EmptyDate(), false), located)) {
                    SetDBActionFailureCode(answer);
                    return answer;
                }
            } else if (!conn->query(sql, rs, params))
                return ConnectionFailure(conn, procedure, table);
            const int keyColumn = rs.fieldIndex(QStringLiteral("ObjectID"));
            const VersionDateColumns dates(rs);
            const int rows = rs.rawRowCount();
            for (int r = 0; r < rows; ++r) {
                const qlonglong key = rs.rawValue(r, keyColumn).toLongLong();
                // An older version: the record's next row follows it.
                if (r + 1 < rows && rs.rawValue(r + 1, keyColumn).toLongLong() == key) continue;
                const auto place = at.find(key);
                if (place == at.end()) continue;
                RecordVersion &version = versions[place->second];
                version.versioned = true;
                version.key = key;
                // The version as a result of its own, as LocateVersionOn reads
                // it: open on its one row of the read's rows.
                version.row = rs.rowOf(r);
                answers[place->second] = SettleLatestVersion(table, rule, version, dates);
            }
        }
        return FailureNone;
    });
}

} // namespace

qint32 LocateRecordVersions(const QString &table, const QStringList &objectIds, std::vector<RecordVersion> &versions,
                            std::vector<qint32> &answers, const QString &procedure, bool useClock)
{
    return LocateVersions(table, objectIds, versions, answers, procedure, useClock, nullptr);
}

qint32 LocateRecordVersionsReading(const QString &table, const QStringList &objectIds, const QStringList &reads,
                                   std::vector<RecordVersion> &versions, std::vector<qint32> &answers,
                                   const QString &procedure)
{
    return LocateVersions(table, objectIds, versions, answers, procedure, true, nullptr, reads);
}

namespace {

// On the server, the superseded versions closed and their successors
// inserted in one statement, when it can hold them all (every row setting
// the same columns). False when it cannot (nothing done); else answer is 0,
// FailureNotFound (a version no longer valid: nothing may be committed) or
// StatementFailed. The statement itself checks that it closed every version
// (else it fails with the error of VersionsClosedCheck), so that with
// `withCommitBy` (the action's last writes, on a connection that can: the
// routine they are held for) it goes to the server with the commit,
// unanswered till then: answer is 0, and its failure there is its own (see
// HoldWrite).
bool CloseAndInsert(Db::Connection *conn, const QString &table,
                    const std::map<QDateTime, std::vector<qlonglong>> &superseded, std::vector<EditRow> &rows,
                    qint32 &answer, const QString &withCommitBy)
{
    const std::vector<int> cols = InsertColumns(rows.front());
    size_t closing = 0;
    for (const auto &[versionDate, mains] : superseded) closing += mains.size();
    if (cols.empty() || closing != rows.size() || closing > KeysPerStatement
        || rows.size() * cols.size() + closing + 2 * superseded.size() + 1 > static_cast<size_t>(MaxBoundValues))
        return false;
    for (const EditRow &row : rows)
        if (!row.setsSameColumns(rows.front())) return false;
    QVariantList params;
    params.reserve(static_cast<qsizetype>(rows.size() * cols.size() + closing + 2 * superseded.size() + 1));
    // The statement's text depends on the table, the number of keys closed
    // at each date, the number of rows and their columns: a save writing the
    // same shape again finds it made.
    QString shape = table;
    shape.reserve(table.size() + 16 * static_cast<qsizetype>(cols.size() + superseded.size()) + 8);
    for (const auto &[versionDate, mains] : superseded) {
        shape += QChar(0x1f);
        shape += QString::number(mains.size());
        params << versionDate.addSecs(-1);
        for (const qlonglong main : mains) params << main;
        params << versionDate;
    }
    shape += QChar(0x1e);
    shape += QString::number(rows.size());
    for (int c : cols) {
        shape += QChar(0x1f);
        shape += rows.front().name(c);
    }
    thread_local QHash<QString, QString> made;
    auto text = made.constFind(shape);
    if (text == made.constEnd()) {
        // A few shapes come again and again; a full store starts again empty.
        constexpr qsizetype KeptShapes = 64;
        if (made.size() >= KeptShapes) made.clear();
        QStringList closes, counts, names;
        int n = 0;
        for (const auto &[versionDate, mains] : superseded) {
            const QString name = QStringLiteral("closed") + QString::number(n++);
            // The keys bound: the same text for as many rows.
            closes << name + QStringLiteral(" AS (UPDATE ") + table
                          + QStringLiteral(" SET ObjectEndDate = ? WHERE MainID IN (") + Places(mains.size())
                          + QStringLiteral(") AND ObjectEndDate >= ? RETURNING 1)");
            counts << QStringLiteral("(SELECT COUNT(*) FROM ") + name + u')';
        }
        for (int c : cols) names << Quoted(rows.front().name(c));
        const QString one = RowPlaces(cols.size());
        QStringList values;
        for (size_t r = 0; r < rows.size(); ++r) values << one;
        // Every new row answers 0 when as many versions were closed as there
        // are rows; else the statement fails with the check's own error code
        // (see VersionsClosedCheck).
        text = made.insert(
            shape, QStringLiteral("WITH ") + closes.join(QStringLiteral(", ")) + QStringLiteral(" INSERT INTO ") + table
                       + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ")
                       + values.join(QStringLiteral(", ")) + QStringLiteral(" RETURNING ") + VersionsClosedCheck()
                       + u'(' + counts.join(QStringLiteral(" + ")) + QStringLiteral(", ?::bigint)"));
    }
    for (EditRow &row : rows)
        for (int c : cols) params << row.takeValue(c);
    params << static_cast<qlonglong>(closing);
    const QString sql = *text;
    answer = FailureNone;
    if (!VersionsCheckInSession(conn)) {
        answer = StatementFailed;
        return true;
    }
    if (!withCommitBy.isEmpty()) {
        if (Db::TransactionEnd *end = Db::TransactionEndOf(*conn)) {
            if (!end->writeWithNext(sql, params, HoldWrite(table, withCommitBy)))
                answer = IsVersionsChangedFailure(conn) ? FailureNotFound : StatementFailed;
            return true;
        }
    }
    Db::Recordset rs;
    if (!conn->query(sql, rs, params)) answer = IsVersionsChangedFailure(conn) ? FailureNotFound : StatementFailed;
    return true;
}

// The fewest new versions the engine copies itself: each copy statement
// fills a table of its own first (it reads the table it inserts into),
// which costs about what copying a few rows in the program costs.
constexpr size_t CopiesFrom = 16;

bool EngineCopiesVersions(Db::Connection *conn, size_t count)
{
    return !IsServer(conn) && count >= CopiesFrom && Db::RowRunnerOf(*conn);
}

// The statement of InsertCopies that copies `places` rows of the table,
// binding the columns `bound` of each and then the MainID of its version.
QString CopiesSql(const QString &table, const TableFacts &facts, const std::vector<int> &bound, size_t places)
{
    const EditRow &blank = facts.blank;
    QString names, picks;
    size_t next = 0; // of bound
    for (int c = 0; c < blank.fieldCount(); ++c) {
        if (facts.mainColumns[static_cast<size_t>(c)]) continue;
        const QString &name = blank.name(c);
        if (!names.isEmpty()) {
            names += QStringLiteral(", ");
            picks += QStringLiteral(", ");
        }
        names += Quoted(name);
        if (next < bound.size() && bound[next] == c)
            picks += QStringLiteral("v.column") + QString::number(++next);
        else
            picks += QStringLiteral("o.") + Quoted(name);
    }
    const size_t perRow = bound.size() + 1;
    QStringList values;
    const QString one = RowPlaces(perRow);
    for (size_t r = 0; r < places; ++r) values << one;
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names + QStringLiteral(") SELECT ") + picks
           + QStringLiteral(" FROM (VALUES ") + values.join(QStringLiteral(", ")) + QStringLiteral(") AS v JOIN ")
           + table + QStringLiteral(" AS o ON o.MainID = v.column") + QString::number(perRow);
}

// The successors of versions on SQLite: each a copy of its version's row
// (`sources`: their MainIDs, by row) made by the engine, with the columns
// its row sets bound. What the write leaves goes from the old row to the
// new one as stored, neither read into values nor bound again. The rows
// that set the same columns go in one statement (as many as its bound
// values allow): the engine reads the table it inserts into through a
// table of its own, filled once for the statement. Its list of rows has a
// few lengths only (the places left are rows of no version), so that the
// next save's copy is the same statement, kept prepared. False when a
// statement failed; `copied`: the rows inserted.
bool InsertCopies(Db::RowRunner &runner, const QString &table, TableFacts &facts, const std::vector<EditRow> &rows,
                  const std::vector<QVariant> &sources, qint64 &copied)
{
    static const QVariant none;
    const EditRow &blank = facts.blank;
    copied = 0;
    size_t at = 0;
    while (at < rows.size()) {
        std::vector<int> bound; // the columns set, in the table's order
        for (int c = 0; c < blank.fieldCount(); ++c)
            if (rows[at].isSet(c) && !facts.mainColumns[static_cast<size_t>(c)]) bound.push_back(c);
        const size_t perRow = bound.size() + 1;
        const size_t limit = std::max<size_t>(1, static_cast<size_t>(MaxBoundValues) / perRow);
        size_t end = at + 1;
        while (end < rows.size() && end - at < limit && rows[end].setsSameColumns(rows[at])) ++end;
        const size_t places = std::min(ListPlaces(end - at), limit);
        const QString *known = facts.knownCopy(bound, places);
        const QString &sql = known ? *known : facts.keepCopy(bound, places, CopiesSql(table, facts, bound, places));
        const auto valueAt = [&, at, end, perRow](size_t, int i) -> const QVariant & {
            const size_t r = at + static_cast<size_t>(i) / perRow, b = static_cast<size_t>(i) % perRow;
            if (r >= end) return none;
            return b < bound.size() ? rows[r].value(bound[b]) : sources[r];
        };
        qint64 affected = 0;
        if (!runner.executeRows(sql, 1, static_cast<int>(places * perRow), valueAt, &affected)) return false;
        copied += affected;
        at = end;
    }
    return true;
}

// WriteRecordVersions, with what refuses a record before its values are
// written (`refusal`, given: 0 or the answer, recorded).
// The new values of record i written into its row at the version date,
// stamped or not; false when a value was refused. The row is a copy of the
// version, or empty where the engine copies the version (InsertCopies): a
// write sets values and reads none.
using FieldsWrite = std::function<bool(EditRow &row, size_t i, const QDateTime &versionDate, bool stamp)>;

// FieldsWrite of FieldValueArrays.
FieldsWrite TextFieldsWrite(const std::vector<MivoCommon::TextArray> &fields, const QString &table)
{
    return [&fields, &table](EditRow &row, size_t i, const QDateTime &versionDate, bool stamp) {
        return WriteFieldValues(row, fields[i], table, versionDate, stamp);
    };
}

qint32 WriteVersions(size_t count, const FieldsWrite &writeFields, const QString &table,
                     std::vector<RecordVersion> &versions, const QString &procedure,
                     const std::function<qint32(size_t)> &refusal)
{
    return Guarded(procedure, table, [&]() -> qint32 {
        Db::Connection *conn = nullptr;
        if (const qint32 refused = StartWrite(procedure, table, conn)) return refused;
        // The new versions, and the MainIDs of those they supersede by the
        // date the new ones start at; the rows changed in place with their
        // MainIDs. Made in the order of the records, so that the first
        // value refused is the one a write of each in turn refuses.
        std::vector<EditRow> rows;
        rows.reserve(versions.size());
        std::map<QDateTime, std::vector<qlonglong>> superseded;
        std::vector<std::pair<EditRow, QVariant>> inPlace;
        EditRow blank; // the columns of the table's rows, made once
        int mainColumn = -1;
        // On SQLite the engine copies each version into its successor (see
        // InsertCopies) when there are enough of them to pay for its
        // statement's own table; the server gets whole rows, with the close.
        Db::RowRunner *const copier =
            EngineCopiesVersions(conn, std::min(versions.size(), count)) ? Db::RowRunnerOf(*conn) : nullptr;
        // The table's columns on SQLite, where a version may have been read
        // for a few of them (see LocateRecordVersionsReading): it is written
        // through them. (The server reads whole versions.)
        std::shared_ptr<TableFacts> facts;
        if (!IsServer(conn) && !(facts = FactsOf(conn, table))) return ConnectionFailure(conn, procedure, table);
        std::vector<QVariant> sources;     // the MainIDs copied, by row
        std::vector<KeptTexts> kept;       // the texts the new versions keep (see TakeKeptTexts)
        int readWidth = -1, readMain = -1; // the MainID's column in versions of that width
        for (size_t i = 0; i < versions.size() && i < count; ++i) {
            if (refusal)
                if (const qint32 refused = refusal(i)) return refused;
            RecordVersion &version = versions[i];
            version.row.moveFirst();
            // Read for a few columns: written through the table's. (The
            // versions of one width were read with the same columns.)
            const int width = version.row.fieldCount();
            const bool whole = !facts || width == facts->blank.fieldCount();
            if (width != readWidth) {
                readWidth = width;
                readMain = version.row.fieldIndex(QStringLiteral("MainID"));
            }
            const int versionMain = readMain;
            if (versionMain < 0) {
                SetDBActionFailureCode(FailureNotFound);
                return FailureNotFound;
            }
            // A version read for a few columns is copied by the engine only.
            if (!whole && !copier && version.versioned && !version.inPlace)
                return RunTimeFailure(procedure, table, 5, QStringLiteral("Invalid procedure call or argument"));
            if (!version.versioned || version.inPlace) {
                // Only the columns written go back into the row.
                EditRow row = whole ? EditRow::fromCurrentRow(version.row) : facts->blank.emptyLike();
                if (!writeFields(row, i, version.versionDate, version.versioned)) return FailureFieldValue;
                inPlace.emplace_back(std::move(row), version.row.value(versionMain));
                continue;
            }
            if (blank.fieldCount() == 0) {
                blank = copier ? facts->blank.emptyLike() : EditRow::emptyOf(version.row);
                mainColumn = blank.fieldIndex(QStringLiteral("MainID"));
            }
            if (mainColumn < 0 || (whole && version.row.fieldCount() != blank.fieldCount())) {
                SetDBActionFailureCode(FailureNotFound);
                return FailureNotFound;
            }
            const qlonglong main = version.row.value(versionMain).toLongLong();
            superseded[version.versionDate].push_back(main);
            EditRow row = blank.emptyLike();
            if (copier) {
                sources.emplace_back(main);
            } else {
                // Every column of the version but MainID, as read.
                for (int c = 0; c < row.fieldCount(); ++c)
                    if (c != mainColumn) row.setValue(c, version.row.value(c));
            }
            // The field writer records its failure; nothing of a failed action is written.
            if (!writeFields(row, i, version.versionDate, true)) return FailureFieldValue;
            if (!copier)
                if (KeptTexts texts = KeptTextsOf(row, main, version.versionDate); !texts.columns.isEmpty())
                    kept.push_back(std::move(texts));
            rows.push_back(std::move(row));
        }
        // The texts kept are copied once their rows are in, so that those
        // go now rather than with the commit.
        const auto copyKept = [&] {
            for (const KeptTexts &texts : kept)
                if (!CopyKeptTexts(conn, table, texts)) return false;
            return true;
        };
        if (IsServer(conn) && !rows.empty()) {
            qint32 answer = FailureNone;
            // The action's last writes: with the commit when nothing else follows.
            if (CloseAndInsert(conn, table, superseded, rows, answer,
                               inPlace.empty() && kept.empty() && LastWritesGoWithCommit() ? procedure : QString())) {
                if (answer != FailureNone) {
                    if (answer == StatementFailed) return ConnectionFailure(conn, procedure, table);
                    SetDBActionFailureCode(answer);
                    return answer;
                }
                if (!copyKept()) return ConnectionFailure(conn, procedure, table);
                kept.clear();
                superseded.clear();
                rows.clear();
            }
        }
        // On SQLite the successors go in before their versions are closed:
        // closed first, the versions' entries would leave the index of
        // current versions only for the successors to put them back,
        // splitting its pages again (many more pages written in a large
        // save). On a server they go last, with the commit when they can.
        const bool successorsFirst = !IsServer(conn);
        if (copier) {
            qint64 copied = 0;
            if (!InsertCopies(*copier, table, *facts, rows, sources, copied))
                return ConnectionFailure(conn, procedure, table);
            // A version gone meanwhile leaves its successor unmade.
            if (copied != static_cast<qint64>(rows.size())) {
                SetDBActionFailureCode(FailureNotFound);
                return FailureNotFound;
            }
        } else if (successorsFirst && !InsertRows(conn, table, rows)) {
            return ConnectionFailure(conn, procedure, table);
        }
        // Closed a second before their successors start, while still valid
        // then, as WriteVersionOn closes each.
        for (const auto &[versionDate, mains] : superseded) {
            for (size_t from = 0; from < mains.size(); from += KeysPerStatement) {
                const size_t to = std::min(mains.size(), from + KeysPerStatement);
                // The MainIDs bound, in a few lengths of list (the last fills
                // the places left): the next save's close is the same
                // statement, which the connection keeps prepared.
                const size_t places = ListPlaces(to - from);
                QVariantList params;
                params.reserve(static_cast<qsizetype>(places + 2));
                params << versionDate.addSecs(-1);
                for (size_t i = 0; i < places; ++i) params << mains[std::min(from + i, to - 1)];
                params << versionDate;
                qint64 closed = 0;
                if (!conn->execute(QStringLiteral("UPDATE ") + table
                                       + QStringLiteral(" SET ObjectEndDate = ? WHERE MainID IN (") + Places(places)
                                       + QStringLiteral(") AND ObjectEndDate >= ?"),
                                   params, &closed))
                    return ConnectionFailure(conn, procedure, table);
                if (closed != static_cast<qint64>(to - from)) {
                    SetDBActionFailureCode(FailureNotFound);
                    return FailureNotFound;
                }
            }
        }
        if (!successorsFirst
            && !InsertRows(conn, table, rows, nullptr, kept.empty() ? HeldInsertBy(procedure) : QString()))
            return ConnectionFailure(conn, procedure, table);
        if (!copyKept()) return ConnectionFailure(conn, procedure, table);
        for (const auto &[row, mainId] : inPlace)
            if (!UpdateRowInPlace(conn, table, row, mainId)) return ConnectionFailure(conn, procedure, table);
        for (const RecordVersion &version : versions)
            if (version.versioned) MarkOwnVersion(table, version.key, version.versionDate);
        return FailureNone;
    });
}

} // namespace

qint32 WriteRecordVersions(const std::vector<MivoCommon::TextArray> &fields, const QString &table,
                           std::vector<RecordVersion> &versions, const QString &procedure)
{
    return WriteVersions(fields.size(), TextFieldsWrite(fields, table), table, versions, procedure, nullptr);
}

qint32 WriteRecordVersions(const std::vector<TypedFields> &fields, const QString &table,
                           std::vector<RecordVersion> &versions, const QString &procedure)
{
    return WriteVersions(
        fields.size(),
        [&](EditRow &row, size_t i, const QDateTime &versionDate, bool stamp) {
            return WriteTypedFieldValues(row, fields[i], table, versionDate, stamp);
        },
        table, versions, procedure, nullptr);
}

qint32 UpdateDBSubObject(const MivoCommon::TextArray &fields, const QString &table, const QString &objectId,
                         const QDateTime &date, const MivoCommon::TextArray &conditions, bool useClock)
{
    return Guarded(QStringLiteral("UpdateDBSubObject"), table, [&]() -> qint32 {
        const QString procedure = QStringLiteral("UpdateDBSubObject");
        ViewDateAside aside;
        RecordVersion version;
        const qint32 located = LocateRecordVersion(table, objectId, date, useClock, version, procedure);
        if (located != FailureNone) return located;
        if (!CheckFieldConditions(version.row, conditions)) {
            SetDBActionFailureCode(FailureCondition);
            return FailureCondition;
        }
        return WriteRecordVersion(fields, table, version, procedure);
    });
}

qint32 UpdateDBObject(const MivoCommon::TextArray &fields, const QString &table, const QString &objectId,
                      const QDateTime &date, bool useClock)
{
    if (HasSystemFields(fields)) {
        SetDBActionFailureCode(FailureSystemColumn);
        return FailureSystemColumn;
    }
    return UpdateDBSubObject(fields, table, objectId, date, MivoCommon::TextArray(3, 0), useClock);
}

qint32 UpdateDBObjects(const MivoCommon::TextArray &fields, const QString &table, const QStringList &objectIds)
{
    if (HasSystemFields(fields)) {
        SetDBActionFailureCode(FailureSystemColumn);
        return FailureSystemColumn;
    }
    return Guarded(QStringLiteral("UpdateDBObjects"), table, [&]() -> qint32 {
        const QString procedure = QStringLiteral("UpdateDBObjects");
        Db::Connection *conn = nullptr;
        if (const qint32 refused = StartWrite(procedure, table, conn)) return refused;
        ViewDateAside aside;
        QStringList alone; // written one by one
        auto writeAlone = [&]() -> qint32 {
            for (const QString &id : alone) {
                UpdateDBObject(fields, table, id, MivoCommon::EmptyDate(), false);
                if (IsDBActionFailed()) return DBActionFailureCode();
            }
            return FailureNone;
        };
        LockSet *locks = ActionLocks();
        if (!locks || !MivoTableName(conn, table)) {
            alone = objectIds;
            return writeAlone();
        }
        // Each record once: named again, it would be changed again in the
        // version just written, to the same values.
        std::vector<qlonglong> keys;
        std::set<qlonglong> seen;
        for (const QString &id : objectIds) {
            const qlonglong key = IDToSQL(id).toLongLong();
            if (!StorableKey(key))
                alone << id;
            else if (seen.insert(key).second)
                keys.push_back(key);
        }
        if (!locks->takeAll(conn, table, keys)) return ConnectionFailure(conn, procedure, table);
        EditRow blank;
        if (!BlankRow(conn, table, blank)) return ConnectionFailure(conn, procedure, table);
        const QDateTime date = ActionOrClock();
        QDateTime clock; // read once, when a record needs it
        const QString forUpdate = DialectOf(conn->engine()).forUpdate();
        constexpr size_t Run = 1000; // keys per statement
        for (size_t from = 0; from < keys.size(); from += Run) {
            const size_t to = std::min(keys.size(), from + Run);
            QStringList list;
            for (size_t i = from; i < to; ++i) list << QString::number(keys[i]);
            // The latest version of each record, first among its versions
            // valid at the date or later, as LocateVersionOn orders them.
            Db::Recordset versions;
            if (!conn->query(QStringLiteral("SELECT MainID, ObjectID, ObjectDate, ObjectEndDate FROM ") + table
                                 + QStringLiteral(" WHERE ObjectID IN (") + list.join(QStringLiteral(", "))
                                 + QStringLiteral(") AND ObjectEndDate >= ? AND ObjectEndDate >= ObjectDate ORDER BY "
                                                  "ObjectID, ObjectEndDate DESC, ObjectDate DESC, MainID DESC")
                                 + forUpdate,
                             versions, {date}))
                return ConnectionFailure(conn, procedure, table);
            // The versions to supersede by the date their successors start
            // at: the action's date, or for a record changed by another
            // action since, the clock, never before that change.
            std::map<QDateTime, std::vector<std::pair<qlonglong, qlonglong>>> byDate; // key and MainID
            std::set<qlonglong> found;
            for (versions.moveFirst(); !versions.eof(); versions.moveNext()) {
                const qlonglong key = versions.value(1).toLongLong();
                if (!found.insert(key).second) continue; // an older version
                const QDateTime start = versions.value(2).toDateTime(), end = versions.value(3).toDateTime();
                QDateTime versionDate = date;
                if (date <= start) {
                    if (!clock.isValid()) clock = ReadActionClock();
                    versionDate = std::max(clock, start);
                }
                // Changed in place or not found there: one by one.
                if ((IsOwnVersion(table, key, start) && (end >= OpenEnd() || start == versionDate))
                    || end < versionDate) {
                    alone << QString::number(key);
                    continue;
                }
                byDate[versionDate].emplace_back(key, versions.value(0).toLongLong());
            }
            for (size_t i = from; i < to; ++i)
                if (!found.count(keys[i])) alone << QString::number(keys[i]); // none current: not found there
            for (const auto &[versionDate, records] : byDate) {
                // The new versions copy their predecessors in the database,
                // with the fields, ObjectDate and ObjectUser as the field
                // writer makes them. (A bound value in a SELECT list takes
                // its column's type from the CASE: the server would read it
                // as text.)
                EditRow values = blank;
                if (!WriteFieldValues(values, fields, table, versionDate, true))
                    return FailureFieldValue; // the field writer recorded its failure
                QStringList names, copies, mains;
                QVariantList params;
                for (int c = 0; c < values.fieldCount(); ++c) {
                    const QString name = Quoted(values.field(c).name);
                    if (values.field(c).name.compare(QStringLiteral("MainID"), Qt::CaseInsensitive) == 0) continue;
                    names << name;
                    if (values.isSet(c)) {
                        copies << QStringLiteral("CASE WHEN 1 = 1 THEN ? ELSE ") + name + QStringLiteral(" END");
                        params << values.field(c).value;
                    } else {
                        copies << name;
                    }
                }
                for (const auto &record : records) mains << QString::number(record.second);
                const QString inMains = QStringLiteral(" WHERE MainID IN (") + mains.join(QStringLiteral(", ")) + u')';
                if (!conn->execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (")
                                       + names.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ")
                                       + copies.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table + inMains
                                       + QStringLiteral(" ORDER BY MainID"),
                                   params))
                    return ConnectionFailure(conn, procedure, table);
                // Closed a second before their successors start, while still
                // valid then; a version begun within the same second so ends
                // before its start, kept for the history.
                qint64 closed = 0;
                if (!conn->execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ObjectEndDate = ?")
                                       + inMains + QStringLiteral(" AND ObjectEndDate >= ?"),
                                   {versionDate.addSecs(-1), versionDate}, &closed))
                    return ConnectionFailure(conn, procedure, table);
                if (closed != static_cast<qint64>(records.size())) {
                    SetDBActionFailureCode(FailureNotFound);
                    return FailureNotFound;
                }
                for (const auto &record : records) MarkOwnVersion(table, record.first, versionDate);
            }
        }
        return writeAlone();
    });
}

namespace {

// UpdateDBObjectsEach; with an owner, as UpdateDBObjectsEachUnder.
qint32 UpdateEach(const std::vector<MivoCommon::TextArray> &fields, const QString &table, const QStringList &objectIds,
                  const QString &fieldName, const QStringList &expected, const OwnerCheck *owner)
{
    const bool checked = !fieldName.isEmpty();
    const auto count = static_cast<size_t>(objectIds.size());
    // The owner on its own, ahead of everything else.
    auto ownerFirst = [&]() -> qint32 {
        if (!owner) return FailureNone;
        RecordVersion located;
        return LocateRecordVersion(owner->table, owner->id, MivoCommon::EmptyDate(), false, located, owner->procedure);
    };
    // Each record in turn: the single updates.
    auto oneByOne = [&]() -> qint32 {
        if (const qint32 answer = ownerFirst()) return answer;
        for (size_t i = 0; i < count && i < fields.size(); ++i) {
            const QString &id = objectIds[static_cast<qsizetype>(i)];
            const qint32 answer =
                checked ? UpdateDBObjectChecked(fields[i], table, id, MivoCommon::EmptyDate(),
                                                expected.value(static_cast<qsizetype>(i)), fieldName, false)
                        : UpdateDBObject(fields[i], table, id, MivoCommon::EmptyDate(), false);
            if (answer != FailureNone) return answer;
        }
        return FailureNone;
    };
    if (count == 0) return ownerFirst();
    for (size_t i = 0; i < count && i < fields.size(); ++i)
        if (HasSystemFields(fields[i])) return oneByOne(); // refused there, in its turn
    return Guarded(QStringLiteral("UpdateDBObjectsEach"), table, [&]() -> qint32 {
        const QString procedure = QStringLiteral("UpdateDBSubObject");
        Db::Connection *conn = nullptr;
        if (const qint32 refused = StartWrite(procedure, table, conn)) return refused;
        if (fields.size() < count || (checked && static_cast<size_t>(expected.size()) < count) || !ActionLocks()
            || !MivoTableName(conn, table))
            return oneByOne();
        std::set<qlonglong> seen;
        for (const QString &id : objectIds) {
            const qlonglong key = IDToSQL(id).toLongLong();
            // Named again, a record is changed again in the version just written.
            if (StorableKey(key) && !seen.insert(key).second) return oneByOne();
        }
        // An owner read with the rows only where LocateRecordVersion would
        // read it as it reads them.
        const OwnerCheck *together = owner;
        if (owner
            && (!IsPlainName(owner->table) || !StorableKey(IDToSQL(owner->id).toLongLong())
                || !MivoTableName(conn, owner->table))) {
            if (const qint32 answer = ownerFirst()) return answer;
            together = nullptr;
        }
        ViewDateAside aside;
        std::vector<RecordVersion> versions;
        std::vector<qint32> answers;
        if (const qint32 failed = LocateVersions(table, objectIds, versions, answers, procedure, false, together))
            return failed;
        // What a single update of each in turn refuses, in turn: a record
        // not found, a field that no longer holds its value, a value.
        return WriteVersions(
            fields.size(), TextFieldsWrite(fields, table), table, versions, procedure, [&](size_t i) -> qint32 {
                if (answers[i] != FailureNone) {
                    SetDBActionFailureCode(answers[i]);
                    return answers[i];
                }
                if (checked
                    && !CheckFieldConditions(versions[i].row, OneField(fieldName, expected[static_cast<qsizetype>(i)],
                                                                       QStringLiteral("=")))) {
                    SetDBActionFailureCode(FailureCondition);
                    if (DBActionFailureCode() == FailureCondition) SetDBActionFailureCode(FailureWrongQuantity);
                    return FailureCondition;
                }
                return FailureNone;
            });
    });
}

} // namespace

qint32 UpdateDBObjectsEach(const std::vector<MivoCommon::TextArray> &fields, const QString &table,
                           const QStringList &objectIds, const QString &fieldName, const QStringList &expected)
{
    return UpdateEach(fields, table, objectIds, fieldName, expected, nullptr);
}

qint32 UpdateDBObjectsEachUnder(const OwnerCheck &owner, const std::vector<MivoCommon::TextArray> &fields,
                                const QString &table, const QStringList &objectIds)
{
    return UpdateEach(fields, table, objectIds, QString(), QStringList(), &owner);
}

qint32 UpdateDBObjectChecked(const MivoCommon::TextArray &fields, const QString &table, const QString &objectId,
                             const QDateTime &date, const QString &expectedValue, const QString &fieldName,
                             bool useClock)
{
    if (HasSystemFields(fields)) {
        SetDBActionFailureCode(FailureSystemColumn);
        return FailureSystemColumn;
    }
    const qint32 answer = UpdateDBSubObject(fields, table, objectId, date,
                                            OneField(fieldName, expectedValue, QStringLiteral("=")), useClock);
    if (answer == FailureCondition && DBActionFailureCode() == FailureCondition)
        SetDBActionFailureCode(FailureWrongQuantity);
    return answer;
}

qint32 UpdateOneField(const QString &field, const QString &value, const QString &table, const QString &objectId,
                      const QDateTime &date, const QVariant &)
{
    return UpdateDBSubObject(OneField(field, value), table, objectId, date, MivoCommon::TextArray(3, 0), true);
}

qint32 DeleteDBObject(const QString &table, const QString &objectId, const QDateTime &date)
{
    return Guarded(QStringLiteral("DeleteDBObject"), table, [&]() -> qint32 {
        const QString procedure = QStringLiteral("DeleteDBObject");
        Db::Connection *conn = nullptr;
        if (const qint32 refused = StartWrite(procedure, table, conn)) return refused;
        ViewDateAside aside;
        const qlonglong key = IDToSQL(objectId).toLongLong();
        if (!StorableKey(key)) return FailureNone; // no such record: nothing to close
        const bool versioned = MivoTableName(conn, table);
        if (!LockRecord(conn, table, key, ActionLocks())) return ConnectionFailure(conn, procedure, table);
        QString sql;
        QVariantList params;
        if (versioned) {
            // Never the action's date: the record ends at the moment of its removal.
            const QDateTime removal = MivoCommon::IsEmptyDate(date) ? ReadActionClock() : date;
            sql = QStringLiteral("UPDATE ") + table
                  + QStringLiteral(" SET ObjectEndDate = ? WHERE ObjectEndDate >= ? AND ObjectID = ?");
            params = {removal, OpenEnd(), key};
        } else {
            sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ObjectEndDate = ? WHERE ObjectID = ?");
            params = {RemovedEnd(), key};
        }
        if (!conn->execute(sql, params)) {
            MivoCommon::ReportError(QStringLiteral("ExecuteSQL"), QString::number(std::max(1, conn->lastErrorCode())),
                                    conn->lastError(), QString(), false);
            RecordStatementFailure(conn, FailureCannotDelete);
            return DBActionFailureCode();
        }
        return FailureNone;
    });
}

} // namespace MivoDataBase
