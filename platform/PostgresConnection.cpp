#include "platform/DbConnection.h"
#include "platform/DriverUtil.h"
#include "platform/SharedLibrary.h"
#include "platform/SqlText.h"

#include "core/Currency.h"

#include <QDateTime>
#include <libpq-fe.h>

namespace Db {

namespace {

// The client library is opened at the first connection to a server: an
// installation on the embedded engine never loads it nor the security and
// directory libraries it brings along.
struct LibPq {
    decltype(&::PQclear) PQclear = nullptr;
    decltype(&::PQcmdTuples) PQcmdTuples = nullptr;
    decltype(&::PQconnectdbParams) PQconnectdbParams = nullptr;
    decltype(&::PQerrorMessage) PQerrorMessage = nullptr;
    decltype(&::PQexec) PQexec = nullptr;
    decltype(&::PQexecParams) PQexecParams = nullptr;
    decltype(&::PQfinish) PQfinish = nullptr;
    decltype(&::PQfmod) PQfmod = nullptr;
    decltype(&::PQfname) PQfname = nullptr;
    decltype(&::PQfreemem) PQfreemem = nullptr;
    decltype(&::PQftype) PQftype = nullptr;
    decltype(&::PQgetisnull) PQgetisnull = nullptr;
    decltype(&::PQgetlength) PQgetlength = nullptr;
    decltype(&::PQgetvalue) PQgetvalue = nullptr;
    decltype(&::PQnfields) PQnfields = nullptr;
    decltype(&::PQntuples) PQntuples = nullptr;
    decltype(&::PQreset) PQreset = nullptr;
    decltype(&::PQresultErrorField) PQresultErrorField = nullptr;
    decltype(&::PQresultStatus) PQresultStatus = nullptr;
    decltype(&::PQsetNoticeProcessor) PQsetNoticeProcessor = nullptr;
    decltype(&::PQstatus) PQstatus = nullptr;
    decltype(&::PQunescapeBytea) PQunescapeBytea = nullptr;
    bool loaded = false;
    QString error;
};

const LibPq &pq()
{
    static const LibPq api = [] {
        LibPq a;
        Platform::SharedLibrary lib({"libpq.so.5", "libpq.so"});
#define RESOLVE(name) lib.resolve(a.name, #name)
        a.loaded = RESOLVE(PQclear) && RESOLVE(PQcmdTuples) && RESOLVE(PQconnectdbParams) && RESOLVE(PQerrorMessage)
                   && RESOLVE(PQexec) && RESOLVE(PQexecParams) && RESOLVE(PQfinish) && RESOLVE(PQfmod)
                   && RESOLVE(PQfname) && RESOLVE(PQfreemem) && RESOLVE(PQftype) && RESOLVE(PQgetisnull)
                   && RESOLVE(PQgetlength) && RESOLVE(PQgetvalue) && RESOLVE(PQnfields) && RESOLVE(PQntuples)
                   && RESOLVE(PQreset) && RESOLVE(PQresultErrorField) && RESOLVE(PQresultStatus)
                   && RESOLVE(PQsetNoticeProcessor) && RESOLVE(PQstatus) && RESOLVE(PQunescapeBytea);
#undef RESOLVE
        if (!a.loaded) a.error = lib.error();
        return a;
    }();
    return api;
}

// Type oids of the built-in types we read.
enum : Oid {
    BOOLOID = 16,
    BYTEAOID = 17,
    INT8OID = 20,
    INT2OID = 21,
    INT4OID = 23,
    TEXTOID = 25,
    FLOAT4OID = 700,
    FLOAT8OID = 701,
    BPCHAROID = 1042,
    VARCHAROID = 1043,
    DATEOID = 1082,
    TIMEOID = 1083,
    TIMESTAMPOID = 1114,
    TIMESTAMPTZOID = 1184,
    NUMERICOID = 1700,
};

// The statement as the server takes it, outside literals and quoted names:
// '?' placeholders become $1, $2 …; LIKE and ILIKE become
// ILIKE '' COLLATE "default" || <pattern>: patterns match without case, as on
// the embedded engine, and the pattern's collation decides (the text columns'
// collation compares without case but takes no patterns).
QString serverText(const QString &sql)
{
    static const QString like = QStringLiteral("ILIKE '' COLLATE \"default\" ||");
    const auto nameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    for (const SqlPiece &p : ScanSql(sql)) {
        const QStringView piece = QStringView(sql).mid(p.start, p.length);
        if (p.kind != SqlPiece::Plain) {
            out += piece;
            continue;
        }
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const QChar c = piece[i];
            if (c == u'?') {
                out += u'$' + QString::number(++n);
                continue;
            }
            if ((c == u'L' || c == u'l' || c == u'I' || c == u'i') && (i == 0 || !nameChar(piece[i - 1]))) {
                const qsizetype len = (c == u'I' || c == u'i') ? 5 : 4;
                const QStringView word = piece.mid(i, len);
                if (word.size() == len
                    && word.compare(len == 5 ? QLatin1String("ILIKE") : QLatin1String("LIKE"), Qt::CaseInsensitive) == 0
                    && (i + len == piece.size() || !nameChar(piece[i + len]))) {
                    out += like;
                    i += len - 1;
                    continue;
                }
            }
            out += c;
        }
    }
    return out;
}

// The kind of a failed statement, by its SQLSTATE: class 40 (serialization
// failure, deadlock) and 55P03 (lock not available) are lock conflicts.
ErrorKind kindOf(const char *sqlstate)
{
    if (!sqlstate) return ErrorKind::Other;
    const QByteArray code(sqlstate);
    if (code.startsWith("40") || code == "55P03") return ErrorKind::Conflict;
    // Connection exceptions and a server shutting down.
    if (code.startsWith("08") || code == "57P01" || code == "57P02" || code == "57P03")
        return ErrorKind::ConnectionLost;
    return ErrorKind::Other;
}

// Set once a server connection has worked in this process: a later failure
// to open is a lost connection, which the user is told about.
bool &EverConnected()
{
    static bool connected = false;
    return connected;
}

class PostgresConnection final : public Connection {
public:
    explicit PostgresConnection(ConnectionSpec spec) : m_spec(std::move(spec)) {}
    ~PostgresConnection() override { close(); }

    Engine engine() const override { return Engine::Postgres; }

    bool open() override
    {
        if (m_conn) return true;
        clearError();
        if (!pq().loaded) {
            setError(1, QStringLiteral("The PostgreSQL client library cannot be loaded: %1").arg(pq().error));
            return false;
        }
        std::vector<QByteArray> keys, values;
        auto add = [&](const char *k, const QString &v) {
            if (!v.isEmpty()) {
                keys.emplace_back(k);
                values.push_back(v.toUtf8());
            }
        };
        add("host", m_spec.host);
        add("port", m_spec.port);
        add("dbname", m_spec.database);
        add("user", m_spec.user);
        add("password", m_spec.password);
        add("connect_timeout", QStringLiteral("10"));
        add("application_name", QStringLiteral("pelvarine"));
        add("client_encoding", QStringLiteral("UTF8"));
        // Standard literals read backslashes as they stand, whatever the server's
        // default; the lock wait limit is set with the session, without a
        // statement of its own.
        add("options", QStringLiteral("-c standard_conforming_strings=on -c lock_timeout=%1").arg(lockWaitLimit()));
        std::vector<const char *> k, v;
        for (size_t i = 0; i < keys.size(); ++i) {
            k.push_back(keys[i].constData());
            v.push_back(values[i].constData());
        }
        k.push_back(nullptr);
        v.push_back(nullptr);
        m_conn = pq().PQconnectdbParams(k.data(), v.data(), 0);
        if (!m_conn || pq().PQstatus(m_conn) != CONNECTION_OK) {
            setError(
                1, m_conn ? QString::fromUtf8(pq().PQerrorMessage(m_conn)).trimmed() : QStringLiteral("out of memory"),
                EverConnected() ? ErrorKind::ConnectionLost : ErrorKind::Other);
            if (m_conn) pq().PQfinish(m_conn);
            m_conn = nullptr;
            if (EverConnected()) notifyConnectionLost(lastError());
            return false;
        }
        pq().PQsetNoticeProcessor(
            m_conn, [](void *, const char *) {}, nullptr);
        sessionOpened();
        EverConnected() = true;
        notifyConnectionLost(QString());
        return true;
    }

    void close() override
    {
        if (!m_conn) return;
        pq().PQfinish(m_conn);
        m_conn = nullptr;
        m_inTransaction = false;
        m_transactionLost = false;
        endTransactionState();
    }

    bool isOpen() const override { return m_conn != nullptr; }
    bool isReadOnly() const override { return false; }

    bool execute(const QString &sql, const QVariantList &params, qint64 *affected) override
    {
        PGresult *res = run(sql, params);
        if (!res) {
            if (affected) *affected = 0;
            return false;
        }
        if (affected) *affected = QByteArray(pq().PQcmdTuples(res)).toLongLong();
        pq().PQclear(res);
        return true;
    }

    bool query(const QString &sql, Recordset &out, const QVariantList &params) override
    {
        out.close();
        PGresult *res = run(sql, params);
        if (!res) return false;
        const int n = pq().PQnfields(res);
        std::vector<Column> cols(n);
        for (int i = 0; i < n; ++i) {
            cols[i].name = QString::fromUtf8(pq().PQfname(res, i));
            mapType(pq().PQftype(res, i), pq().PQfmod(res, i), cols[i]);
        }
        std::vector<Oid> types(n);
        for (int i = 0; i < n; ++i) types[i] = pq().PQftype(res, i);
        out.setColumns(cols);
        const int rows = pq().PQntuples(res);
        out.reserveRows(rows);
        const LibPq &api = pq();
        for (int r = 0; r < rows; ++r) {
            out.beginRow();
            for (int i = 0; i < n; ++i) {
                if (api.PQgetisnull(res, r, i))
                    out.addValue(QVariant());
                else
                    out.addValue(
                        readValue(api.PQgetvalue(res, r, i), api.PQgetlength(res, r, i), types[i], cols[i].type));
            }
        }
        api.PQclear(res);
        out.finish();
        return true;
    }

    bool beginTransaction() override
    {
        if (m_inTransaction) return true;
        m_transactionLost = false;
        endTransactionState();
        clearTrouble();
        if (!plain("BEGIN")) {
            // Nothing was under way: a broken connection is reopened and
            // the transaction begun on the new one.
            if (lastErrorKind() != ErrorKind::ConnectionLost || !m_conn || !reopen() || !plain("BEGIN")) return false;
        }
        m_inTransaction = true;
        return true;
    }
    bool commit() override
    {
        if (m_transactionLost) {
            m_transactionLost = false;
            setError(1, QStringLiteral("The transaction was lost with the connection to the server."),
                     ErrorKind::ConnectionLost);
            return false;
        }
        if (!m_inTransaction) return true;
        if (m_failed) {
            // The server would answer the commit of a failed transaction
            // with a roll back.
            const QString text = m_failedText;
            const ErrorKind kind = m_failedKind;
            rollback();
            setError(1, text, kind);
            return false;
        }
        m_inTransaction = false;
        endTransactionState();
        if (plain("COMMIT")) return true;
        if (lastErrorKind() == ErrorKind::ConnectionLost && m_conn) reopen();
        return false;
    }
    bool rollback() override
    {
        m_transactionLost = false;
        if (!m_inTransaction) return true;
        m_inTransaction = false;
        endTransactionState();
        if (plain("ROLLBACK")) return true;
        // A transaction on a broken connection is gone with it.
        if (lastErrorKind() == ErrorKind::ConnectionLost && m_conn) return reopen();
        return false;
    }
    // A transaction lost with its connection still counts until its owner
    // ends it.
    bool inTransaction() const override { return m_inTransaction || m_transactionLost; }
    void setAllOrNothing() override { m_allOrNothing = m_inTransaction; }

    bool columnInfo(const QString &table, const QString &column, Column &out) override
    {
        Recordset rs;
        const QString sql = QStringLiteral(
            "SELECT a.attname, a.atttypid, a.atttypmod FROM pg_attribute a "
            "JOIN pg_class c ON c.oid = a.attrelid "
            "WHERE c.relname = lower(?) AND a.attname = lower(?) AND a.attnum > 0 AND NOT a.attisdropped "
            "AND pg_table_is_visible(c.oid)");
        if (!query(sql, rs, {table, column})) return false;
        if (rs.eof()) {
            setError(1, QStringLiteral("Unknown column %1.%2").arg(table, column));
            return false;
        }
        out.name = rs.value(0).toString();
        mapType(static_cast<Oid>(rs.value(1).toLongLong()), static_cast<int>(rs.value(2).toLongLong()), out);
        if (rs.value(1).toLongLong() == citextOid()) out.type = adVarWChar;
        return true;
    }

    QStringList tableNames() override
    {
        Recordset rs;
        QStringList names;
        if (!query(QStringLiteral(
                       "SELECT tablename FROM pg_tables WHERE schemaname = current_schema() ORDER BY tablename"),
                   rs, {}))
            return names;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) names << rs.value(0).toString();
        return names;
    }

private:
    qint64 citextOid()
    {
        if (m_citextOid == 0) {
            PGresult *r = pq().PQexec(m_conn, "SELECT coalesce(to_regtype('citext')::oid, 1)");
            m_citextOid = (r && pq().PQresultStatus(r) == PGRES_TUPLES_OK)
                              ? QByteArray(pq().PQgetvalue(r, 0, 0)).toLongLong()
                              : 1;
            pq().PQclear(r);
        }
        return m_citextOid;
    }

    void mapType(Oid oid, int mod, Column &c)
    {
        c.definedSize = 0;
        switch (oid) {
        case BOOLOID: c.type = adBoolean; break;
        case BYTEAOID: c.type = adLongVarBinary; break;
        case INT8OID: c.type = adBigInt; break;
        case INT2OID: c.type = adSmallInt; break;
        case INT4OID: c.type = adInteger; break;
        case FLOAT4OID: c.type = adSingle; break;
        case FLOAT8OID: c.type = adDouble; break;
        case TEXTOID: c.type = adLongVarWChar; break;
        case BPCHAROID:
        case VARCHAROID:
            c.type = adVarWChar;
            c.definedSize = mod > 4 ? mod - 4 : 0;
            break;
        case DATEOID: c.type = adDBDate; break;
        case TIMEOID: c.type = adDBTime; break;
        case TIMESTAMPOID:
        case TIMESTAMPTZOID: c.type = adDBTimeStamp; break;
        case NUMERICOID:
            if (mod >= 4 && ((mod - 4) & 0xffff) == 4) {
                c.type = adCurrency;
                c.definedSize = 19;
            } else
                c.type = adNumeric;
            break;
        default: c.type = adVarWChar; break;
        }
    }

    // The server's text of an amount ("-12.3400": a sign, digits, at most
    // four decimals) read without a detour through a string; false for any
    // other form, which the general parser reads.
    static bool plainAmount(const char *text, int len, Currency &out)
    {
        int i = 0;
        const bool negative = len > 0 && text[0] == '-';
        if (negative) i = 1;
        std::int64_t whole = 0;
        int digits = 0;
        for (; i < len && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) whole = whole * 10 + (text[i] - '0');
        if (digits == 0 || digits > 14) return false;
        std::int64_t fraction = 0;
        int decimals = 0;
        if (i < len && text[i] == '.')
            for (++i; i < len && text[i] >= '0' && text[i] <= '9' && decimals < 4; ++i, ++decimals)
                fraction = fraction * 10 + (text[i] - '0');
        if (i != len) return false;
        for (; decimals < 4; ++decimals) fraction *= 10;
        const std::int64_t raw = whole * Currency::Scale + fraction;
        out = Currency::fromRaw(negative ? -raw : raw);
        return true;
    }

    static QVariant readValue(const char *text, int len, Oid oid, int type)
    {
        // The result keeps the text until it is cleared: read in place.
        const QByteArray raw = QByteArray::fromRawData(text, len);
        switch (type) {
        case adBoolean: return raw == "t";
        case adSmallInt:
        case adInteger:
        case adBigInt: return raw.toLongLong();
        case adSingle:
        case adDouble:
        case adNumeric: return raw.toDouble();
        case adCurrency: {
            Currency c;
            if (!plainAmount(text, len, c)) Currency::parse(QString::fromLatin1(raw), c);
            return QVariant::fromValue(c);
        }
        case adDBTimeStamp:
        case adDBDate: {
            QDateTime dt = dbTextToDateTime(text, std::min(len, 19));
            return dt.isValid() ? QVariant(dt) : QVariant(QString::fromLatin1(raw));
        }
        case adLongVarBinary: {
            size_t outLen = 0;
            unsigned char *bytes = pq().PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &outLen);
            QByteArray b(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(outLen));
            pq().PQfreemem(bytes);
            return b;
        }
        default: (void)oid; return QString::fromUtf8(raw);
        }
    }

    bool plain(const char *sql)
    {
        if (!m_conn) {
            setError(1, QStringLiteral("Connection is closed."));
            return false;
        }
        PGresult *r = pq().PQexec(m_conn, sql);
        bool ok = r && pq().PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) failed(r);
        pq().PQclear(r);
        return ok;
    }

    // A lock wait ends, as a lock conflict, after the limit.
    void setLockWait()
    {
        const QByteArray sql = "SET lock_timeout = " + QByteArray::number(lockWaitLimit());
        pq().PQclear(pq().PQexec(m_conn, sql.constData()));
    }

    // Records the failure of a statement (the primary message only: the
    // full text repeats the statement) and its kind.
    void failed(const PGresult *res)
    {
        const char *primary = res ? pq().PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const QString err = QString::fromUtf8(primary ? primary : pq().PQerrorMessage(m_conn)).trimmed();
        ErrorKind kind = kindOf(res ? pq().PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr);
        if (pq().PQstatus(m_conn) == CONNECTION_BAD) kind = ErrorKind::ConnectionLost;
        setError(1, err, kind);
    }

    // A broken connection (a server restarted, a network cut) is reopened
    // once. Whatever transaction ran on it is gone: the caller is told the
    // connection was lost even when the reopening worked.
    bool reopen()
    {
        const QString cause = lastError();
        m_inTransaction = false;
        endTransactionState();
        pq().PQreset(m_conn);
        if (pq().PQstatus(m_conn) != CONNECTION_OK) {
            const QString again = QString::fromUtf8(pq().PQerrorMessage(m_conn)).trimmed();
            setError(1, again.isEmpty() ? cause : again, ErrorKind::ConnectionLost);
            notifyConnectionLost(lastError());
            return false;
        }
        pq().PQsetNoticeProcessor(
            m_conn, [](void *, const char *) {}, nullptr);
        setLockWait();
        notifyConnectionLost(QString());
        setError(1, cause, ErrorKind::ConnectionLost);
        return true;
    }

    // Runs one statement. Inside a transaction the statement runs under a
    // savepoint, so that a failed statement leaves the transaction usable.
    PGresult *run(const QString &sql, const QVariantList &params)
    {
        if (m_transactionLost) {
            // Nothing of a lost transaction may run on the new connection
            // outside a transaction: its owner must end it first.
            setError(1, QStringLiteral("The transaction was lost with the connection to the server."),
                     ErrorKind::ConnectionLost);
            return nullptr;
        }
        const bool inTransaction = m_inTransaction;
        PGresult *res = runOnce(sql, params);
        if (res || lastErrorKind() != ErrorKind::ConnectionLost || !m_conn) return res;
        // Found broken at this use: reopened once. Outside a transaction the
        // statement runs again on the new connection; inside one it fails,
        // and the action that owned the transaction runs again or reports.
        m_transactionLost = inTransaction;
        if (!reopen() || inTransaction) return nullptr;
        return runOnce(sql, params);
    }

    PGresult *runOnce(const QString &sql, const QVariantList &params)
    {
        if (!m_conn) {
            setError(1, QStringLiteral("Connection is closed."));
            return nullptr;
        }
        if (m_failed) {
            setError(1, m_failedText, m_failedKind);
            return nullptr;
        }
        clearError();
        if (const QString refusal = nulRefusal(sql, params); !refusal.isEmpty()) {
            setError(NulInTextError, refusal);
            return nullptr;
        }
        const bool guarded = m_inTransaction && !m_allOrNothing;
        if (guarded && !plain("SAVEPOINT pelvarine_statement")) return nullptr;
        const QByteArray text = serverText(sql).toUtf8();
        std::vector<QByteArray> values(params.size());
        std::vector<const char *> ptrs(params.size());
        std::vector<int> lengths(params.size()), formats(params.size());
        for (int i = 0; i < params.size(); ++i) {
            const QVariant &v = params[i];
            formats[i] = 0;
            if (!v.isValid() || v.isNull()) {
                ptrs[i] = nullptr;
                continue;
            }
            if (v.metaType().id() == QMetaType::Bool)
                values[i] = v.toBool() ? "true" : "false";
            else if (v.metaType().id() == QMetaType::QDateTime)
                values[i] = dateTimeToDbText(v.toDateTime()).toUtf8();
            else if (v.metaType().id() == QMetaType::QByteArray) {
                values[i] = v.toByteArray();
                formats[i] = 1;
            } else if (v.metaType() == QMetaType::fromType<Currency>())
                values[i] = v.value<Currency>().toString().toUtf8();
            else
                values[i] = v.toString().toUtf8();
            ptrs[i] = values[i].constData();
            lengths[i] = static_cast<int>(values[i].size());
        }
        PGresult *res = pq().PQexecParams(m_conn, text.constData(), static_cast<int>(params.size()), nullptr,
                                          ptrs.data(), lengths.data(), formats.data(), 0);
        ExecStatusType status = res ? pq().PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            failed(res);
            pq().PQclear(res);
            const QString err = lastError();
            const ErrorKind kind = lastErrorKind();
            if (guarded && kind != ErrorKind::ConnectionLost) plain("ROLLBACK TO SAVEPOINT pelvarine_statement");
            if (m_inTransaction && m_allOrNothing) {
                m_failed = true;
                m_failedText = err;
                m_failedKind = kind;
            }
            setError(1, err, kind);
            return nullptr;
        }
        if (guarded) plain("RELEASE SAVEPOINT pelvarine_statement");
        return res;
    }

    ConnectionSpec m_spec;
    PGconn *m_conn = nullptr;
    bool m_inTransaction = false;
    bool m_transactionLost = false; // reopened while a transaction ran; not yet ended by its owner
    // The running transaction has no statement guards, and whether (and
    // how) one of its statements failed.
    bool m_allOrNothing = false;
    bool m_failed = false;
    QString m_failedText;
    ErrorKind m_failedKind = ErrorKind::None;

    void endTransactionState()
    {
        m_allOrNothing = false;
        m_failed = false;
        m_failedText.clear();
        m_failedKind = ErrorKind::None;
    }
    qint64 m_citextOid = 0;
};

} // namespace

std::unique_ptr<Connection> makePostgresConnection(const ConnectionSpec &spec)
{
    return std::make_unique<PostgresConnection>(spec);
}

} // namespace Db
