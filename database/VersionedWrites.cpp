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
#include "database/Transactions.h"

#include <QRegularExpression>
#include <algorithm>
#include <exception>

namespace MivoDataBase {

namespace {

const QString NoConnectionText = QStringLiteral("The connection cannot be used to perform this operation.");
constexpr int NoConnectionNumber = 3709;
// Bound values per statement of a batch insert, well inside both engines' limits.
constexpr int MaxBoundValues = 8000;

bool IsSystemColumn(const QString &name)
{
    static const QStringList names = {QStringLiteral("ObjectID"), QStringLiteral("ObjectDate"), QStringLiteral("ObjectEndDate"),
                                      QStringLiteral("ObjectUser"), QStringLiteral("MainID")};
    return names.contains(name); // exact, case included
}

// Table and column names enter the statements as written: only plain names.
bool IsPlainName(const QString &name)
{
    static const QRegularExpression rx(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return rx.match(name).hasMatch();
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

// The given date; else the action's date; else the server clock.
QDateTime ResolveVersionDate(const QDateTime &date)
{
    if (!MivoCommon::IsEmptyDate(date)) return date;
    const QDateTime action = GetActionDate();
    if (!MivoCommon::IsEmptyDate(action)) return action;
    return GetServerDate(false);
}

qint32 RunTimeFailure(const QString &procedure, const QString &extra, int number, const QString &text, bool record = true)
{
    if (number <= 0) number = 1;
    if (record) SetDBActionFailureCode(FailureRunTime);
    MivoCommon::ReportError(procedure, QString::number(number), text, extra, false);
    return number;
}

qint32 ConnectionFailure(Db::Connection *conn, const QString &procedure, const QString &extra, bool record = true)
{
    return RunTimeFailure(procedure, extra, conn->lastErrorCode(), conn->lastError(), record);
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
// engine already lets one writer at a time begin its action.
bool LockTable(Db::Connection *conn, const QString &table)
{
    if (!IsServer(conn)) return true;
    return conn->execute(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?::text))"), {table.toLower()});
}

bool LockRecord(Db::Connection *conn, const QString &table, qlonglong key)
{
    if (!IsServer(conn)) return true;
    return conn->execute(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?::text), ?::integer)"), {table.toLower(), key});
}

// An empty result that carries the table's columns.
bool ReadShape(Db::Connection *conn, const QString &table, Db::Recordset &shape)
{
    return conn->query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"), shape);
}

// The columns of a row that go into its INSERT: those set, never MainID.
std::vector<int> InsertColumns(const EditRow &row)
{
    std::vector<int> cols;
    for (int i = 0; i < row.fieldCount(); ++i)
        if (row.isSet(i) && row.field(i).name.compare(QStringLiteral("MainID"), Qt::CaseInsensitive) != 0) cols.push_back(i);
    return cols;
}

// Inserts the rows with bound values, as few statements as the rows allow:
// consecutive rows that set the same columns share one multi-row INSERT.
bool InsertRows(Db::Connection *conn, const QString &table, const std::vector<EditRow> &rows)
{
    size_t at = 0;
    while (at < rows.size()) {
        const std::vector<int> cols = InsertColumns(rows[at]);
        QStringList names;
        for (int c : cols) names << Quoted(rows[at].field(c).name);
        const int perRow = std::max<int>(1, static_cast<int>(cols.size()));
        const size_t limit = static_cast<size_t>(std::max(1, MaxBoundValues / perRow));
        size_t end = at + 1;
        while (end < rows.size() && end - at < limit && InsertColumns(rows[end]) == cols) ++end;

        const QString one = u'(' + QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
        QString sql = QStringLiteral("INSERT INTO ") + table;
        sql += cols.empty() ? QStringLiteral(" DEFAULT VALUES")
                            : QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
        QVariantList params;
        params.reserve(static_cast<qsizetype>(cols.size() * (end - at)));
        for (size_t r = at; r < end && !cols.empty(); ++r) {
            if (r > at) sql += QStringLiteral(", ");
            sql += one;
            for (int c : cols) params << rows[r].field(c).value;
        }
        if (cols.empty() && end - at > 1) end = at + 1; // DEFAULT VALUES inserts one row
        if (!conn->execute(sql, params)) return false;
        at = end;
    }
    return true;
}

// Writes the set columns of the row back into its own row.
bool UpdateRowInPlace(Db::Connection *conn, const QString &table, const EditRow &row, const QVariant &mainId)
{
    QStringList sets;
    QVariantList params;
    for (int c : InsertColumns(row)) {
        sets << Quoted(row.field(c).name) + QStringLiteral(" = ?");
        params << row.field(c).value;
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
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    if (!conn) {
        MivoCommon::ReportError(QStringLiteral("GetMaxID"), QString::number(NoConnectionNumber), NoConnectionText, table, false);
        return QString();
    }
    if (!IsPlainName(table)) {
        MivoCommon::ReportError(QStringLiteral("GetMaxID"), QStringLiteral("5"), QStringLiteral("Invalid procedure call or argument"),
                                table, false);
        return QString();
    }
    const QString key = NextObjectID(conn, table);
    if (key.isEmpty())
        MivoCommon::ReportError(QStringLiteral("GetMaxID"), QString::number(std::max(1, conn->lastErrorCode())), conn->lastError(),
                                table, false);
    return key;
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
        ViewDateAside aside;
        Db::Connection *conn = MivoCommon::GetOpenConnection();
        if (!conn) return RunTimeFailure(procedure, table, NoConnectionNumber, NoConnectionText);
        if (!IsPlainName(table)) return RunTimeFailure(procedure, table, 5, QStringLiteral("Invalid procedure call or argument"));
        const QDateTime versionDate = ResolveVersionDate(date);

        Db::Recordset templ;
        const bool withTemplate = !templateField.isEmpty() && !templateValue.isEmpty() && templateValue != QStringLiteral("0");
        if (withTemplate) {
            if (!IsPlainName(templateField)) return RunTimeFailure(procedure, table, 5, QStringLiteral("Invalid procedure call or argument"));
            if (!conn->query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + templateField + QStringLiteral(" = ")
                                 + IDToSQL(templateValue) + QStringLiteral(" LIMIT 1"),
                             templ))
                return ConnectionFailure(conn, procedure, table);
        }
        Db::Recordset shape;
        if (!ReadShape(conn, table, shape)) return ConnectionFailure(conn, procedure, table);
        EditRow row = EditRow::emptyOf(shape);
        if (withTemplate && !templ.eof()) {
            templ.moveFirst();
            for (int i = 0; i < row.fieldCount() && i < templ.fieldCount(); ++i) {
                const QString name = row.field(i).name;
                bool system = false;
                for (const char *s : {"ObjectUser", "ObjectEndDate", "ObjectDate", "ObjectID", "MainID"})
                    system = system || name.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
                if (!system) row.setValue(i, templ.value(i));
            }
        }

        const bool ok = WriteFieldValues(row, fields, table, versionDate, true);
        row.setValue(row.fieldIndex(QStringLiteral("ObjectEndDate")), OpenEndDateText());
        newKey = GetMaxID(table);
        if (newKey.isEmpty()) SetDBActionFailureCode(FailureMissingIdentifier);
        else row.setValue(row.fieldIndex(QStringLiteral("ObjectID")), newKey.toLongLong());
        if (!InsertRows(conn, table, {row})) return ConnectionFailure(conn, procedure, table);
        return ok ? FailureNone : FailureFieldValue;
    });
}

qint32 InsertMultipleDBObject(MivoCommon::TextArray &records, const QString &table, const QDateTime &date)
{
    if (HasSystemFieldsInRows(records)) {
        SetDBActionFailureCode(FailureSystemColumn);
        return FailureSystemColumn;
    }
    return InsertMultipleDBSubObject(records, table, date);
}

qint32 InsertMultipleDBSubObject(MivoCommon::TextArray &records, const QString &table, const QDateTime &date)
{
    return Guarded(QStringLiteral("InsertMultipleDBSubObject"), QString(), [&]() -> qint32 {
        const QString procedure = QStringLiteral("InsertMultipleDBSubObject");
        Db::Connection *conn = MivoCommon::GetOpenConnection();
        if (!conn) return RunTimeFailure(procedure, QString(), NoConnectionNumber, NoConnectionText);
        if (!IsPlainName(table)) return RunTimeFailure(procedure, QString(), 5, QStringLiteral("Invalid procedure call or argument"));
        const QDateTime versionDate = ResolveVersionDate(date);
        Db::Recordset shape;
        if (!ReadShape(conn, table, shape)) return ConnectionFailure(conn, procedure, QString());
        const EditRow blank = EditRow::emptyOf(shape);
        const int endColumn = blank.fieldIndex(QStringLiteral("ObjectEndDate"));
        const int keyColumn = blank.fieldIndex(QStringLiteral("ObjectID"));

        QString key = GetMaxID(table);
        bool ok = true;
        std::vector<EditRow> rows;
        rows.reserve(static_cast<size_t>(std::max(0, records.UBound(2))));
        for (int i = 1; i <= records.UBound(2); ++i) {
            if (key.isEmpty()) {
                SetDBActionFailureCode(FailureMissingIdentifier);
                break;
            }
            EditRow row = blank;
            ok = WriteFieldValuesOfRow(row, records, i, table, versionDate) && ok;
            row.setValue(endColumn, OpenEndDateText());
            row.setValue(keyColumn, key.toLongLong());
            rows.push_back(std::move(row));
            records(0, i) = key;
            key = QString::number(key.toLongLong() + 1);
        }
        // Nothing of a failed action reaches the database.
        if (DBActionFailureCode() == FailureNone && !InsertRows(conn, table, rows)) return ConnectionFailure(conn, procedure, QString());
        return ok ? FailureNone : FailureFieldValue;
    });
}

QString NextObjectID(Db::Connection *conn, const QString &table)
{
    Db::Recordset rs;
    if (!IsPlainName(table) || !LockTable(conn, table) || !conn->query(QStringLiteral("SELECT MAX(ObjectID) FROM ") + table, rs))
        return QString();
    if (!rs.isOpen() || rs.eof()) return QString();
    const double v = MivoCommon::NumericValue(GetFieldValue(rs.field(0), QStringLiteral("0")));
    return QString::number(MivoCommon::RoundHalfEven(v + 1));
}

qint32 LocateVersionOn(Db::Connection *conn, const QString &table, qlonglong key, bool versioned, const QDateTime &date,
                       const QDateTime &clock, RecordVersion &version)
{
    version = RecordVersion();
    version.versioned = versioned;
    if (!LockRecord(conn, table, key)) return StatementFailed;
    const QString forUpdate = DialectOf(conn->engine()).forUpdate();
    const bool useClock = clock.isValid();
    QString sql;
    QVariantList params;
    if (versioned) {
        version.versionDate = useClock ? clock : date;
        if (useClock) {
            // The clock's version starts after the record's latest version:
            // a change within the second of the previous one takes the next
            // second, without waiting for the clock.
            Db::Recordset latest;
            if (!conn->query(QStringLiteral("SELECT ObjectDate FROM ") + table
                                 + QStringLiteral(" WHERE ObjectID = ? AND ObjectDate < ObjectEndDate AND ObjectEndDate >= ?"
                                                  " ORDER BY ObjectDate DESC LIMIT 1"),
                             latest, {key, clock}))
                return StatementFailed;
            if (!latest.eof()) {
                const QDateTime start = latest.value(0).toDateTime();
                if (start.isValid() && start >= clock) version.versionDate = start.addSecs(1);
            }
        }
        sql = QStringLiteral("SELECT * FROM ") + table
              + QStringLiteral(" WHERE ObjectID = ? AND ObjectDate <= ? AND ObjectEndDate >= ? AND ObjectDate < ObjectEndDate"
                               " ORDER BY ObjectDate DESC LIMIT 1")
              + forUpdate;
        params = {key, version.versionDate, version.versionDate};
    } else {
        version.versionDate = useClock ? clock : date;
        sql = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ObjectID = ? AND ObjectEndDate > ? ORDER BY MainID LIMIT 1")
              + forUpdate;
        params = {key, RemovedEnd()};
    }
    if (!conn->query(sql, version.row, params)) return StatementFailed;
    if (version.row.eof()) return FailureNotFound;
    version.row.moveFirst();
    version.oldStart = version.row.value(QStringLiteral("ObjectDate")).toDateTime();
    return FailureNone;
}

qint32 WriteVersionOn(Db::Connection *conn, const MivoCommon::TextArray &fields, const QString &table, RecordVersion &version)
{
    version.row.moveFirst();
    EditRow row = EditRow::fromCurrentRow(version.row);
    const int mainColumn = row.fieldIndex(QStringLiteral("MainID"));
    if (mainColumn < 0) return FailureNotFound;
    const QVariant mainId = row.field(mainColumn).value;
    const QDateTime versionDate = version.versionDate;

    bool ok = true;
    if (version.versioned && version.oldStart != versionDate) {
        // Close the superseded version a second before the new one, only
        // while it is still valid then.
        qint64 closed = 0;
        if (!conn->execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ObjectEndDate = ? WHERE MainID = ? AND ObjectEndDate >= ?"),
                           {versionDate.addSecs(-1), mainId, versionDate}, &closed))
            return StatementFailed;
        if (closed != 1) return FailureNotFound;
        for (int i = 0; i < row.fieldCount(); ++i)
            if (i != mainColumn) row.markSet(i);
        ok = WriteFieldValues(row, fields, table, versionDate, true);
        if (!InsertRows(conn, table, {row})) return StatementFailed;
    } else {
        ok = WriteFieldValues(row, fields, table, versionDate, version.versioned);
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
        if (!IsPlainName(table)) return RunTimeFailure(procedure, table, 5, QStringLiteral("Invalid procedure call or argument"));
        const bool versioned = MivoTableName(conn, table);
        const QDateTime clock = useClock ? GetServerDate(false) : QDateTime();
        const qint32 answer = LocateVersionOn(conn, table, IDToSQL(objectId).toLongLong(), versioned,
                                              useClock ? QDateTime() : ResolveVersionDate(date), clock, version);
        if (answer == StatementFailed) return ConnectionFailure(conn, procedure, table);
        if (answer != FailureNone) SetDBActionFailureCode(answer);
        return answer;
    });
}

qint32 WriteRecordVersion(const MivoCommon::TextArray &fields, const QString &table, RecordVersion &version,
                          const QString &procedure)
{
    return Guarded(procedure, table, [&]() -> qint32 {
        Db::Connection *conn = MivoCommon::GetOpenConnection();
        if (!conn) return RunTimeFailure(procedure, table, NoConnectionNumber, NoConnectionText);
        const qint32 answer = WriteVersionOn(conn, fields, table, version);
        if (answer == StatementFailed) return ConnectionFailure(conn, procedure, table);
        if (answer == FailureNotFound) SetDBActionFailureCode(answer); // the field writer records its own 12
        return answer;
    });
}

qint32 UpdateDBSubObject(const MivoCommon::TextArray &fields, const QString &table, const QString &objectId, const QDateTime &date,
                         const MivoCommon::TextArray &conditions, bool useClock)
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

qint32 UpdateDBObject(const MivoCommon::TextArray &fields, const QString &table, const QString &objectId, const QDateTime &date,
                      bool useClock)
{
    if (HasSystemFields(fields)) {
        SetDBActionFailureCode(FailureSystemColumn);
        return FailureSystemColumn;
    }
    return UpdateDBSubObject(fields, table, objectId, date, MivoCommon::TextArray(3, 0), useClock);
}

qint32 UpdateDBObjectChecked(const MivoCommon::TextArray &fields, const QString &table, const QString &objectId,
                             const QDateTime &date, const QString &expectedValue, const QString &fieldName, bool useClock)
{
    if (HasSystemFields(fields)) {
        SetDBActionFailureCode(FailureSystemColumn);
        return FailureSystemColumn;
    }
    const qint32 answer = UpdateDBSubObject(fields, table, objectId, date, OneField(fieldName, expectedValue, QStringLiteral("=")), useClock);
    if (answer == FailureCondition && DBActionFailureCode() == FailureCondition) SetDBActionFailureCode(FailureWrongQuantity);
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
        ViewDateAside aside;
        Db::Connection *conn = MivoCommon::GetOpenConnection();
        if (!conn) return RunTimeFailure(procedure, table, NoConnectionNumber, NoConnectionText);
        if (!IsPlainName(table)) return RunTimeFailure(procedure, table, 5, QStringLiteral("Invalid procedure call or argument"));
        const qlonglong key = IDToSQL(objectId).toLongLong();
        const bool versioned = MivoTableName(conn, table);
        if (!LockRecord(conn, table, key)) return ConnectionFailure(conn, procedure, table);
        QString sql;
        QVariantList params;
        if (versioned) {
            // Never the action's date: the record ends at the moment of its removal.
            const QDateTime removal = MivoCommon::IsEmptyDate(date) ? GetServerDate(false) : date;
            sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ObjectEndDate = ? WHERE ObjectEndDate >= ? AND ObjectID = ?");
            params = {removal, OpenEnd(), key};
        } else {
            sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ObjectEndDate = ? WHERE ObjectID = ?");
            params = {RemovedEnd(), key};
        }
        if (!conn->execute(sql, params)) {
            MivoCommon::ReportError(QStringLiteral("ExecuteSQL"), QString::number(std::max(1, conn->lastErrorCode())), conn->lastError(),
                                    QString(), false);
            SetDBActionFailureCode(FailureCannotDelete);
            return FailureCannotDelete;
        }
        return FailureNone;
    });
}

} // namespace MivoDataBase
