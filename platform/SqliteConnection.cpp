#include "platform/DbConnection.h"
#include "platform/DriverUtil.h"
#include "platform/RowRuns.h"

#include "core/Characters.h"
#include "core/Currency.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <memory>
#include <string>
#include <unordered_map>
#include <sqlite3.h>

namespace Db {

namespace {

// A file locked by another writer is a lock conflict: worth running the
// transaction again.
ErrorKind kindOf(int rc) { return rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? ErrorKind::Conflict : ErrorKind::Other; }

void sqlNow(sqlite3_context *ctx, int, sqlite3_value **)
{
    QByteArray now = dateTimeToDbText(QDateTime::currentDateTime()).toUtf8();
    sqlite3_result_text(ctx, now.constData(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
}

int typeFromDecl(const char *decl, int *size)
{
    *size = 0;
    if (!decl) return adEmpty;
    QString d = QString::fromLatin1(decl).toUpper().trimmed();
    int p = d.indexOf(u'(');
    if (p >= 0) *size = d.mid(p + 1).section(u',', 0, 0).remove(u')').toInt();
    QString base = (p >= 0 ? d.left(p) : d).trimmed();
    if (base == QLatin1String("SMALLINT")) return adSmallInt;
    if (base == QLatin1String("INTEGER") || base == QLatin1String("INT")) return adInteger;
    if (base == QLatin1String("BIGINT")) return adBigInt;
    if (base == QLatin1String("REAL")) return adSingle;
    if (base == QLatin1String("DOUBLE") || base == QLatin1String("FLOAT")) return adDouble;
    if (base == QLatin1String("NUMERIC") || base == QLatin1String("DECIMAL"))
        return *size == 19 ? adCurrency : adNumeric;
    if (base == QLatin1String("TIMESTAMP") || base == QLatin1String("DATETIME")) return adDBTimeStamp;
    if (base == QLatin1String("BOOLEAN")) return adBoolean;
    if (base == QLatin1String("VARCHAR")) return adVarWChar;
    if (base == QLatin1String("TEXT")) return adLongVarWChar;
    if (base == QLatin1String("BLOB")) return adLongVarBinary;
    return adVarWChar;
}

class SqliteConnection final : public Connection, public RowRunner {
public:
    explicit SqliteConnection(ConnectionSpec spec) : m_spec(std::move(spec)) {}
    ~SqliteConnection() override { close(); }

    Engine engine() const override { return Engine::Sqlite; }

    bool open() override
    {
        if (m_db) return true;
        clearError();
        // A connection serves one thread at a time (each thread that reads
        // or writes opens its own), so the engine need not lock the
        // connection around every call, each value of each row included.
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
        if (m_spec.create) flags |= SQLITE_OPEN_CREATE;
        if (m_spec.path.isEmpty() || (!m_spec.create && !QFileInfo(m_spec.path).isFile())) {
            setError(SQLITE_CANTOPEN, QStringLiteral("Could not find file '%1'.").arg(m_spec.path));
            return false;
        }
        int rc = sqlite3_open_v2(QFile::encodeName(m_spec.path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            setError(rc, m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("cannot open"));
            sqlite3_close(m_db);
            m_db = nullptr;
            return false;
        }
        sqlite3_busy_timeout(m_db, lockWaitLimit());
        sqlite3_extended_result_codes(m_db, 0);
        sqlite3_create_function(m_db, "NOW", 0, SQLITE_UTF8, nullptr, sqlNow, nullptr, nullptr);
        // Reading the schema proves that the file is a database.
        if (!execute(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, nullptr)) {
            QString err = lastError();
            int code = lastErrorCode();
            close();
            setError(code, err);
            return false;
        }
        sessionOpened();
        return true;
    }

    void close() override
    {
        if (!m_db) return;
        if (m_inTransaction) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_inTransaction = false;
        m_prepared.clear();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }

    bool isOpen() const override { return m_db != nullptr; }

    bool isReadOnly() const override
    {
        if (!m_db) return false;
        if (sqlite3_db_readonly(m_db, "main") == 1) return true;
        // A file or folder without any write permission counts as read-only
        // even for a user whom the system would let write anyway.
        const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        QFileInfo fi(m_spec.path);
        QFileInfo dir(fi.absolutePath());
        return !fi.isWritable() || !dir.isWritable() || !(fi.permissions() & anyWrite)
               || !(dir.permissions() & anyWrite);
    }

    bool execute(const QString &sql, const QVariantList &params, qint64 *affected) override
    {
        Prepared *p = prepare(sql, params);
        if (!p) return false;
        int rc;
        while ((rc = sqlite3_step(p->statement)) == SQLITE_ROW) {}
        bool ok = rc == SQLITE_DONE;
        if (!ok) setError(rc, QString::fromUtf8(sqlite3_errmsg(m_db)), kindOf(rc));
        if (affected) *affected = ok ? sqlite3_changes(m_db) : 0;
        done(p);
        return ok;
    }

private:
    bool runRows(const QString &sql, size_t rows, int perRow, const MakeRow *make, const ValueAt &valueAt,
                 qint64 *affected, size_t &ran) override
    {
        ran = 0;
        if (affected) *affected = 0;
        if (perRow < 1) return refuseShape();
        // The rows go in together, as those of one statement do; a single
        // row is one statement, which the engine takes back by itself when
        // it fails.
        const bool together = rows > 1;
        if (together && !execute(QStringLiteral("SAVEPOINT pelvarine_rows"), {}, nullptr)) return false;
        Prepared *p = prepare(sql, {});
        bool ok = p != nullptr;
        sqlite3_stmt *st = p ? p->statement : nullptr;
        // A buffer a column, kept row after row (and run after run), each
        // holding nothing yet.
        std::vector<ColumnText> &columns = m_rowTexts;
        if (columns.size() < static_cast<size_t>(perRow)) columns.resize(static_cast<size_t>(perRow));
        for (ColumnText &column : columns) column.forget();
        for (size_t row = 0; ok && row < rows; ++row) {
            const RowMade made = make ? (*make)(row) : RowMade::Go;
            if (made == RowMade::End) break;
            if (made == RowMade::Refused) {
                setError(1, refusedRowMessage());
                ok = false;
                break;
            }
            for (int i = 0; ok && i < perRow; ++i) {
                const QVariant &value = valueAt(row, i);
                const QVariant::Private &d = value.data_ptr();
                ColumnText &column = columns[static_cast<size_t>(i)];
                const int type = d.is_null ? QMetaType::UnknownType : d.type().id();
                const bool date = type == QMetaType::QDateTime;
                const bool text = type == QMetaType::QString;
                Bound bound = Bound::Done;
                if (date || text) {
                    if (date) column.holdDate(d.get<QDateTime>());
                    if (text && !column.holdText(d.get<QString>()))
                        bound = Bound::Nul;
                    else if (sqlite3_bind_text(st, i + 1, column.utf8.data(), static_cast<int>(column.utf8.size()),
                                               SQLITE_STATIC)
                             != SQLITE_OK)
                        bound = Bound::Failed;
                } else {
                    column.forget();
                    bound = bindRowValue(st, i + 1, value, column.utf8);
                }
                if (bound == Bound::Nul) {
                    setError(NulInTextError, nulMessage());
                    ok = false;
                } else if (bound == Bound::Failed) {
                    setError(SQLITE_MISMATCH, QStringLiteral("Cannot bind parameter %1.").arg(i + 1));
                    ok = false;
                }
            }
            if (!ok) break;
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
            ok = rc == SQLITE_DONE;
            if (!ok) setError(rc, QString::fromUtf8(sqlite3_errmsg(m_db)), kindOf(rc));
            if (ok && affected) *affected += sqlite3_changes(m_db);
            sqlite3_reset(st);
            if (ok) ++ran;
        }
        if (p) done(p);
        if (!together) {
            if (!ok && affected) *affected = 0;
            if (!ok) ran = 0;
            return ok;
        }
        if (ok) return execute(QStringLiteral("RELEASE pelvarine_rows"), {}, nullptr);
        ran = 0;
        const int code = lastErrorCode();
        const QString text = lastError();
        const ErrorKind kind = lastErrorKind();
        execute(QStringLiteral("ROLLBACK TO pelvarine_rows"), {}, nullptr);
        execute(QStringLiteral("RELEASE pelvarine_rows"), {}, nullptr);
        if (affected) *affected = 0;
        setError(code, text, kind);
        return false;
    }

public:
    bool query(const QString &sql, Recordset &out, const QVariantList &params) override
    {
        out.close();
        Prepared *p = prepare(sql, params);
        if (!p) return false;
        sqlite3_stmt *st = p->statement;
        int rc = sqlite3_step(st);
        // The columns are read after the first step: a kept statement whose
        // tables changed is prepared again by the engine within that step,
        // and only then shows the columns as they are now.
        const int preparations = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
        if (p->columnsRead != preparations) {
            readColumns(*p);
            p->columnsRead = preparations;
        }
        const int n = static_cast<int>(p->columns.size());
        std::vector<Column> cols = p->columns;
        std::vector<bool> typed = p->declared;
        // The values go straight into the result; the column types are set
        // again at the end (an expression column learns its type from its
        // first value).
        out.setColumns(cols);
        if (rc == SQLITE_ROW) out.reserveRows(p->rowsReadLast);
        for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
            out.beginRow();
            for (int i = 0; i < n; ++i) {
                // The value of the row read once; its type and contents
                // then without the statement's checks of every call.
                sqlite3_value *value = sqlite3_column_value(st, i);
                const int storage = sqlite3_value_type(value);
                if (storage == SQLITE_NULL) {
                    out.addValueOf(QVariant());
                    continue;
                }
                if (!typed[i]) {
                    // An expression column takes the type of its first value.
                    cols[i].type = storage == SQLITE_INTEGER ? adInteger
                                   : storage == SQLITE_FLOAT ? adDouble
                                   : storage == SQLITE_BLOB  ? adLongVarBinary
                                                             : adVarWChar;
                    typed[i] = true;
                }
                addValue(out, i, value, storage, cols[i].type);
            }
        }
        bool ok = rc == SQLITE_DONE;
        if (!ok) setError(rc, QString::fromUtf8(sqlite3_errmsg(m_db)), kindOf(rc));
        p->rowsReadLast = out.rawRowCount();
        done(p);
        if (!ok) {
            out.close();
            return false;
        }
        out.setColumns(std::move(cols));
        out.finish();
        return true;
    }

    bool beginTransaction() override
    {
        if (m_inTransaction) return true;
        clearTrouble();
        if (!execute(QStringLiteral("BEGIN IMMEDIATE"), {}, nullptr)) return false;
        m_inTransaction = true;
        return true;
    }
    bool commit() override
    {
        if (!m_inTransaction) return true;
        if (!execute(QStringLiteral("COMMIT"), {}, nullptr)) return false;
        m_inTransaction = false;
        return true;
    }
    bool rollback() override
    {
        if (!m_inTransaction) return true;
        m_inTransaction = false;
        return execute(QStringLiteral("ROLLBACK"), {}, nullptr);
    }
    bool inTransaction() const override { return m_inTransaction; }
    quint64 statementsCompiled() const override { return m_preparations; }

    bool columnInfo(const QString &table, const QString &column, Column &out) override
    {
        Recordset rs;
        if (!query(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), rs, {table})) return false;
        if (!rs.find(QStringLiteral("name = '%1'").arg(QString(column).replace(u'\'', QStringLiteral("''")))))
            return false;
        if (rs.eof()) {
            setError(1, QStringLiteral("Unknown column %1.%2").arg(table, column));
            return false;
        }
        int size = 0;
        out.name = rs.value(0).toString();
        out.type = typeFromDecl(rs.value(1).toString().toLatin1().constData(), &size);
        out.definedSize = size;
        return true;
    }

    QStringList tableNames() override
    {
        Recordset rs;
        QStringList names;
        if (!query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"), rs, {}))
            return names;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) names << rs.value(0).toString();
        return names;
    }

private:
    // Statements are kept by their text and used again, the most recently
    // used ones up to a limit; the engine prepares a kept statement again by
    // itself after a change of its tables. A statement in use stays in the
    // store, marked busy until it is done: a second use of the same text
    // meanwhile gets a statement of its own, let go when it is done.
    struct Prepared {
        sqlite3_stmt *statement = nullptr;
        quint64 lastUse = 0;
        bool busy = false;
        bool kept = false; // in the store (else only for the use it was made for)
        // The columns as last read (types from their declarations; false in
        // `declared`: an expression column, typed by its first value) and
        // the engine's count of preparations of the statement then.
        std::vector<Column> columns;
        std::vector<bool> declared;
        int columnsRead = -1;
        // The rows its last read found: room for as many is made before
        // the next read (a list read again mostly finds about as many),
        // rather than a result that starts small and grows by copying.
        int rowsReadLast = 0;
        ~Prepared() { sqlite3_finalize(statement); }
    };
    static constexpr int KeptStatements = 128;

    // The kept statement of the text (or a new one), marked busy, with the
    // values bound; nullptr on failure (the error set). Each one given out
    // goes back through done().
    Prepared *prepare(const QString &sql, const QVariantList &params)
    {
        if (!m_db) {
            setError(1, QStringLiteral("Connection is closed."));
            return nullptr;
        }
        clearError();
        const auto known = m_prepared.find(sql);
        // A text kept was looked at for a NUL when it came first: only the
        // values are now.
        if (const QString refusal = nulRefusal(known != m_prepared.end() ? QString() : sql, params);
            !refusal.isEmpty()) {
            setError(NulInTextError, refusal);
            return nullptr;
        }
        Prepared *p = nullptr;
        if (known != m_prepared.end() && !known->second->busy) {
            p = known->second.get();
        } else {
            auto made = std::make_unique<Prepared>();
            QByteArray text = sql.toUtf8();
            int rc = sqlite3_prepare_v3(m_db, text.constData(), static_cast<int>(text.size()),
                                        SQLITE_PREPARE_PERSISTENT, &made->statement, nullptr);
            ++m_preparations;
            if (rc != SQLITE_OK || !made->statement) {
                setError(rc == SQLITE_OK ? 1 : rc,
                         rc == SQLITE_OK ? QStringLiteral("Empty statement.") : QString::fromUtf8(sqlite3_errmsg(m_db)),
                         kindOf(rc));
                return nullptr;
            }
            if (known == m_prepared.end()) {
                makeRoom();
                made->kept = true;
                p = made.get();
                m_prepared.emplace(sql, std::move(made));
            } else {
                p = made.release(); // the text's kept one is busy: this one is let go when done
            }
        }
        p->busy = true;
        for (int i = 0; i < params.size(); ++i) {
            if (!bindValue(p->statement, i + 1, params[i])) {
                setError(SQLITE_MISMATCH, QStringLiteral("Cannot bind parameter %1.").arg(i + 1));
                done(p);
                return nullptr;
            }
        }
        return p;
    }

    // Below the limit of kept statements: the one unused longest (and not
    // busy) goes.
    void makeRoom()
    {
        if (m_prepared.size() < KeptStatements) return;
        auto oldest = m_prepared.end();
        for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it)
            if (!it->second->busy && (oldest == m_prepared.end() || it->second->lastUse < oldest->second->lastUse))
                oldest = it;
        if (oldest == m_prepared.end()) return;
        m_prepared.erase(oldest);
    }

    void readColumns(Prepared &p)
    {
        const int n = sqlite3_column_count(p.statement);
        p.columns.assign(static_cast<size_t>(n), Column());
        p.declared.assign(static_cast<size_t>(n), false);
        for (int i = 0; i < n; ++i) {
            Column &c = p.columns[static_cast<size_t>(i)];
            c.name = QString::fromUtf8(sqlite3_column_name(p.statement, i));
            int size = 0;
            const int t = typeFromDecl(sqlite3_column_decltype(p.statement, i), &size);
            c.type = t == adEmpty ? adVarWChar : t;
            c.definedSize = size;
            p.declared[static_cast<size_t>(i)] = t != adEmpty;
        }
    }

    // A statement that ran: reset, its values cleared, and ready for its
    // next use (one made beside a busy kept one is let go).
    void done(Prepared *p)
    {
        sqlite3_reset(p->statement);
        sqlite3_clear_bindings(p->statement);
        p->busy = false;
        if (!p->kept) {
            delete p;
            return;
        }
        p->lastUse = ++m_uses;
    }

    bool refuseShape() override
    {
        setError(1, QStringLiteral("The values do not fill whole rows."));
        return false;
    }

    // The UTF-8 of a column's text or date, kept until its row is written:
    // bound without a copy of the engine's own. Made again only for another
    // value than the one it was made from (not for an open end, a date or a
    // date's text every row shares).
    struct ColumnText {
        std::string utf8;
        QDateTime date; // the date it was made from, when heldDate
        bool heldDate = false;
        // The text it was made from: kept, so that its characters cannot
        // change meanwhile (the same characters are the same text).
        QString text;

        void forget()
        {
            heldDate = false;
            if (!text.isNull()) text = QString();
        }
        void holdDate(const QDateTime &d)
        {
            const Qt::TimeSpec spec = d.timeSpec();
            if (heldDate && date.isValid() && (spec == Qt::LocalTime || spec == Qt::UTC) && spec == date.timeSpec()
                && d == date)
                return;
            forget();
            utf8 = dateTimeToDbText(d).toStdString();
            date = d;
            heldDate = true;
        }
        // False when the text holds a NUL.
        bool holdText(const QString &t)
        {
            if (!text.isNull() && text.constData() == t.constData() && text.size() == t.size()) return true;
            forget();
            if (!textInto(t, utf8)) return false;
            text = t;
            return true;
        }
    };

    enum class Bound { Done, Nul, Failed };

    // The UTF-8 of a text into `out` (its buffer kept for the next text);
    // false when the text holds a NUL. The plain ASCII of most texts is
    // copied as it is, checked in the same pass.
    static bool textInto(const QString &text, std::string &out)
    {
        const qsizetype n = text.size();
        out.resize(static_cast<size_t>(n));
        const qsizetype i = MivoCommon::CopyLeadingAscii(text, out.data());
        if (i == n) return true;
        if (QStringView(text).sliced(i).contains(QChar(0))) return false;
        const QByteArray utf8 = text.toUtf8();
        out.assign(utf8.constData(), static_cast<size_t>(utf8.size()));
        return true;
    }

    // A value of a row: a text bound from `utf8`, which holds its UTF-8
    // until the row is written; the commonest kinds read in place; anything
    // else as bindValue binds it. A text holding a NUL is not bound.
    static Bound bindRowValue(sqlite3_stmt *st, int i, const QVariant &v, std::string &utf8)
    {
        const QVariant::Private &d = v.data_ptr();
        int rc;
        if (d.is_null) {
            rc = sqlite3_bind_null(st, i);
        } else {
            switch (d.type().id()) {
            case QMetaType::QString: {
                if (!textInto(d.get<QString>(), utf8)) return Bound::Nul;
                rc = sqlite3_bind_text(st, i, utf8.data(), static_cast<int>(utf8.size()), SQLITE_STATIC);
                break;
            }
            case QMetaType::LongLong: rc = sqlite3_bind_int64(st, i, d.get<qlonglong>()); break;
            case QMetaType::Int: rc = sqlite3_bind_int64(st, i, d.get<int>()); break;
            case QMetaType::Double: rc = sqlite3_bind_double(st, i, d.get<double>()); break;
            case QMetaType::Bool: rc = sqlite3_bind_int(st, i, d.get<bool>() ? 1 : 0); break;
            default:
                if (d.type() == QMetaType::fromType<Currency>()) {
                    rc = sqlite3_bind_double(st, i, d.get<Currency>().toDouble());
                    break;
                }
                return bindValue(st, i, v) ? Bound::Done : Bound::Failed;
            }
        }
        return rc == SQLITE_OK ? Bound::Done : Bound::Failed;
    }

    static bool bindValue(sqlite3_stmt *st, int i, const QVariant &v)
    {
        if (!v.isValid() || v.isNull()) return sqlite3_bind_null(st, i) == SQLITE_OK;
        // The commonest kinds are read in place, without a conversion.
        switch (v.metaType().id()) {
        case QMetaType::Bool: return sqlite3_bind_int(st, i, v.toBool() ? 1 : 0) == SQLITE_OK;
        case QMetaType::LongLong:
            return sqlite3_bind_int64(st, i, *static_cast<const qlonglong *>(v.constData())) == SQLITE_OK;
        case QMetaType::Int: return sqlite3_bind_int64(st, i, *static_cast<const int *>(v.constData())) == SQLITE_OK;
        case QMetaType::Double:
            return sqlite3_bind_double(st, i, *static_cast<const double *>(v.constData())) == SQLITE_OK;
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULongLong:
        case QMetaType::UShort: return sqlite3_bind_int64(st, i, v.toLongLong()) == SQLITE_OK;
        case QMetaType::Float: return sqlite3_bind_double(st, i, v.toDouble()) == SQLITE_OK;
        case QMetaType::QDateTime: {
            QByteArray t = dateTimeToDbText(v.toDateTime()).toUtf8();
            return sqlite3_bind_text(st, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        }
        case QMetaType::QByteArray: {
            QByteArray b = v.toByteArray();
            return sqlite3_bind_blob(st, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        }
        case QMetaType::QString: {
            // A text without a NUL, from a buffer kept for the next one (the
            // engine copies it); its length left to the engine, as below.
            thread_local std::string utf8;
            if (textInto(*static_cast<const QString *>(v.constData()), utf8))
                return sqlite3_bind_text(st, i, utf8.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
            break;
        }
        default: break;
        }
        if (v.metaType() == QMetaType::fromType<Currency>())
            return sqlite3_bind_double(st, i, static_cast<const Currency *>(v.constData())->toDouble()) == SQLITE_OK;
        QByteArray t = v.toString().toUtf8();
        // Without a NUL inside, the text's length is left to the engine: it
        // then knows the copy ends in a NUL, and a value read back from it
        // (a caption chosen by the query) is not copied again.
        const int length = t.contains('\0') ? static_cast<int>(t.size()) : -1;
        return sqlite3_bind_text(st, i, t.constData(), length, SQLITE_TRANSIENT) == SQLITE_OK;
    }

    // A value (not null) of a row into the result, as its column's type
    // reads it.
    static void addValue(Recordset &out, int column, sqlite3_value *value, int storage, int type)
    {
        const auto text = [value] { return reinterpret_cast<const char *>(sqlite3_value_text(value)); };
        switch (type) {
        case adBoolean:
            if (storage == SQLITE_TEXT) return out.addValueOf(textToBool(QString::fromUtf8(text())));
            return out.addValueOf(sqlite3_value_int64(value) != 0);
        case adSmallInt:
        case adInteger:
        case adBigInt:
            if (storage == SQLITE_INTEGER) return out.addValueOf(static_cast<qlonglong>(sqlite3_value_int64(value)));
            break;
        case adCurrency:
            if (storage == SQLITE_INTEGER) return addStoredAmount(out, static_cast<qint64>(sqlite3_value_int64(value)));
            if (storage == SQLITE_FLOAT) return addStoredAmount(out, sqlite3_value_double(value));
            break;
        case adSingle:
        case adDouble:
        case adNumeric:
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
                return out.addValueOf(sqlite3_value_double(value));
            break;
        case adDBTimeStamp:
        case adDate:
            if (storage == SQLITE_TEXT) {
                const char *t = text();
                QDateTime dt = dbTextToDateTime(t, sqlite3_value_bytes(value));
                if (dt.isValid()) return out.addValueOf(std::move(dt));
            }
            break;
        default: break;
        }
        switch (storage) {
        case SQLITE_INTEGER: return out.addValueOf(static_cast<qlonglong>(sqlite3_value_int64(value)));
        case SQLITE_FLOAT: return out.addValueOf(sqlite3_value_double(value));
        case SQLITE_BLOB: {
            const char *bytes = static_cast<const char *>(sqlite3_value_blob(value));
            return out.addValueOf(QByteArray(bytes, sqlite3_value_bytes(value)));
        }
        default: {
            const char *t = text();
            return addTextLater(out, column, t, sqlite3_value_bytes(value));
        }
        }
    }

    ConnectionSpec m_spec;
    sqlite3 *m_db = nullptr;
    bool m_inTransaction = false;
    std::unordered_map<QString, std::unique_ptr<Prepared>> m_prepared;
    std::vector<ColumnText> m_rowTexts; // executeRows: the UTF-8 of a row's texts and dates
    quint64 m_uses = 0;
    quint64 m_preparations = 0;
};

} // namespace

std::unique_ptr<Connection> makeSqliteConnection(const ConnectionSpec &spec)
{
    return std::make_unique<SqliteConnection>(spec);
}

} // namespace Db
