#include "platform/DbConnection.h"
#include "platform/BoundValues.h"
#include "platform/DriverUtil.h"
#include "platform/FreshPlans.h"
#include "platform/PostgresStatements.h"
#include "platform/ReadsTogether.h"
#include "platform/RowRuns.h"
#include "platform/SessionCounts.h"
#include "platform/SharedLibrary.h"
#include "platform/SqlText.h"
#include "platform/TextHolding.h"
#include "platform/TransactionEnd.h"

#include "core/Currency.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <future>
#include <string_view>
#include <unordered_map>
#include <QDateTime>
#include <QHash>
#include <QSet>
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
    decltype(&::PQprepare) PQprepare = nullptr;
    decltype(&::PQexecPrepared) PQexecPrepared = nullptr;
    decltype(&::PQsendQueryPrepared) PQsendQueryPrepared = nullptr;
    decltype(&::PQsendQueryParams) PQsendQueryParams = nullptr;
    decltype(&::PQsendPrepare) PQsendPrepare = nullptr;
    decltype(&::PQgetResult) PQgetResult = nullptr;
    decltype(&::PQenterPipelineMode) PQenterPipelineMode = nullptr;
    decltype(&::PQexitPipelineMode) PQexitPipelineMode = nullptr;
    decltype(&::PQpipelineSync) PQpipelineSync = nullptr;
    decltype(&::PQparameterStatus) PQparameterStatus = nullptr;
    decltype(&::PQsetvalue) PQsetvalue = nullptr;
    decltype(&::PQsetClientEncoding) PQsetClientEncoding = nullptr;
    bool loaded = false;
    QString error;
};

const LibPq &pq()
{
    static const LibPq api = [] {
        LibPq a;
        // A C library whose own dependencies (the TLS, Kerberos and
        // directory libraries) define all it uses.
        Platform::SharedLibrary lib({"libpq.so.5", "libpq.so"}, Platform::SharedLibrary::Binding::OwnFirst);
#define RESOLVE(name) lib.resolve(a.name, #name)
        a.loaded = RESOLVE(PQclear) && RESOLVE(PQcmdTuples) && RESOLVE(PQconnectdbParams) && RESOLVE(PQerrorMessage)
                   && RESOLVE(PQexec) && RESOLVE(PQexecParams) && RESOLVE(PQfinish) && RESOLVE(PQfmod)
                   && RESOLVE(PQfname) && RESOLVE(PQfreemem) && RESOLVE(PQftype) && RESOLVE(PQgetisnull)
                   && RESOLVE(PQgetlength) && RESOLVE(PQgetvalue) && RESOLVE(PQnfields) && RESOLVE(PQntuples)
                   && RESOLVE(PQreset) && RESOLVE(PQresultErrorField) && RESOLVE(PQresultStatus)
                   && RESOLVE(PQsetNoticeProcessor) && RESOLVE(PQstatus) && RESOLVE(PQunescapeBytea)
                   && RESOLVE(PQprepare) && RESOLVE(PQexecPrepared) && RESOLVE(PQsendQueryPrepared)
                   && RESOLVE(PQsendQueryParams) && RESOLVE(PQsendPrepare) && RESOLVE(PQgetResult)
                   && RESOLVE(PQenterPipelineMode) && RESOLVE(PQexitPipelineMode) && RESOLVE(PQpipelineSync)
                   && RESOLVE(PQparameterStatus) && RESOLVE(PQsetvalue) && RESOLVE(PQsetClientEncoding);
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
        // The characters between the marks and the patterns go as they stand, a run at a time.
        qsizetype from = 0;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const QChar c = piece[i];
            if (c == u'?') {
                out += piece.mid(from, i - from);
                out += u'$';
                out += QString::number(++n);
                from = i + 1;
                continue;
            }
            if ((c == u'L' || c == u'l' || c == u'I' || c == u'i') && (i == 0 || !nameChar(piece[i - 1]))) {
                const qsizetype len = (c == u'I' || c == u'i') ? 5 : 4;
                const QStringView word = piece.mid(i, len);
                if (word.size() == len
                    && word.compare(len == 5 ? QLatin1String("ILIKE") : QLatin1String("LIKE"), Qt::CaseInsensitive) == 0
                    && (i + len == piece.size() || !nameChar(piece[i + len]))) {
                    out += piece.mid(from, i - from);
                    out += like;
                    i += len - 1;
                    from = i + 1;
                }
            }
        }
        out += piece.mid(from);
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
    // A character the database's set has none for, or that no set has.
    if (code == "22P05" || code == "22021") return ErrorKind::TextNotHeld;
    if (code == VersionsChangedState) return ErrorKind::VersionsChanged;
    return ErrorKind::Other;
}

// Whether the text starts with the word (after blanks and opening
// parentheses), in any case.
bool StartsWithWord(const QByteArray &text, const char *word)
{
    qsizetype i = 0;
    while (i < text.size()
           && (text[i] == ' ' || text[i] == '\n' || text[i] == '\t' || text[i] == '\r' || text[i] == '('))
        ++i;
    const qsizetype len = qstrlen(word);
    if (text.size() - i < len || qstrnicmp(text.constData() + i, word, len) != 0) return false;
    if (text.size() - i == len) return true;
    const char next = text[i + len];
    return !((next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z') || (next >= '0' && next <= '9')
             || next == '_');
}

// Whether a statement that takes bound values is kept prepared in the
// session and run again by name: reads (the same text comes again with
// other values; the server plans it once, or keeps a plan for each run
// where the values matter) and inserts of rows of values (no query), for
// which a plan of their own for each run buys nothing.
bool IsRead(const QByteArray &text) { return StartsWithWord(text, "SELECT") || StartsWithWord(text, "WITH"); }

bool KeptWhenBound(const QByteArray &text)
{
    // A bound list (an array value) is the exception: a kept statement's
    // plan for any list, made once the server finds it no dearer than those
    // made for the lists it was given, compares every row with each element
    // in turn; a plan made for the list at hand looks its elements up in a
    // hash. Such a text goes as a statement of its own each run.
    if (std::string_view(text.constData(), static_cast<size_t>(text.size())).find("[]") != std::string_view::npos)
        return false;
    if (IsRead(text)) return true;
    if (!StartsWithWord(text, "INSERT")) return false;
    const QByteArray upper = text.toUpper();
    return upper.contains(" VALUES") && !upper.contains("SELECT");
}

// Whether the statement may change what tables hold or return (their
// columns and types): statements kept prepared before it are let go.
bool ChangesSchema(const QByteArray &text)
{
    return StartsWithWord(text, "ALTER") || StartsWithWord(text, "DROP") || StartsWithWord(text, "CREATE");
}

// The server's answer when a kept statement's table changed its columns
// since it was prepared ("cached plan must not change result type").
bool KeptPlanOutdated(const char *sqlstate) { return sqlstate && qstrcmp(sqlstate, "0A000") == 0; }

// Whether the server is asked which characters a database of the character
// set (as the server names it) holds: the sets that hold every character
// (SQL_ASCII stores the bytes it is given) and LATIN1 (the code points up to
// U+00FF, no more) are known without asking.
bool AsksForCharacters(const QString &encoding)
{
    return encoding != QLatin1String("UTF8") && encoding != QLatin1String("SQL_ASCII")
           && encoding != QLatin1String("LATIN1");
}

// Set once a server connection has worked in this process: a later failure
// to open is a lost connection, which the user is told about.
bool &EverConnected()
{
    static bool connected = false;
    return connected;
}

class PostgresConnection final : public Connection,
                                 public RowRunner,
                                 public SessionCounts,
                                 public TransactionEnd,
                                 public ReadsTogether,
                                 public TextHolding {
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
        m_conn = connect();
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
        m_statements.forgetKept();
        forgetCharacters();
        sessionOpened();
        EverConnected() = true;
        notifyConnectionLost(QString());
        openTextProbeAhead();
        return true;
    }

    // A new session of the connection's database, as it is set up for this
    // program (nullptr when out of memory; its status tells whether it
    // opened), under the name of what it does.
    PGconn *connect(const char *application = "pelvarine") const
    {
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
        add("application_name", QString::fromLatin1(application));
        add("client_encoding", QStringLiteral("UTF8"));
        // Standard literals read backslashes as they stand, whatever the server's
        // default; the lock wait limit is set with the session, without a
        // statement of its own. The options of the environment (PGOPTIONS,
        // which these would replace) come first: they add settings, such as
        // the server's statement log of this process, and change none of these.
        const QString environment = qEnvironmentVariable("PGOPTIONS").trimmed();
        add("options",
            (environment.isEmpty() ? QString() : environment + u' ')
                + QStringLiteral("-c standard_conforming_strings=on -c lock_timeout=%1").arg(lockWaitLimit()));
        std::vector<const char *> k, v;
        for (size_t i = 0; i < keys.size(); ++i) {
            k.push_back(keys[i].constData());
            v.push_back(values[i].constData());
        }
        k.push_back(nullptr);
        v.push_back(nullptr);
        return pq().PQconnectdbParams(k.data(), v.data(), 0);
    }

    void close() override
    {
        forgetCharacters();
        if (!m_conn) return;
        pq().PQfinish(m_conn);
        m_conn = nullptr;
        m_unawaited = false;
        m_statements.forgetKept();
        m_inTransaction = false;
        m_transactionLost = false;
        endTransactionState();
    }

    bool isOpen() const override { return m_conn != nullptr; }
    bool isReadOnly() const override { return false; }
    // Reported by the server when the session starts: no round trip.
    QString textEncoding() const override
    {
        const char *name = m_conn ? pq().PQparameterStatus(m_conn, "server_encoding") : nullptr;
        return name ? QString::fromLatin1(name) : QStringLiteral("UTF8");
    }

    bool sendUnawaited(const QString &sql) override
    {
        if (!m_conn || m_inTransaction || m_unawaited) return false;
        const QByteArray text = sql.toUtf8();
        m_unawaited = pq().PQsendQueryParams(m_conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        return m_unawaited;
    }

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
        // A guarded read that fails for a text the server cannot give back
        // is taken back with its read again (see readUnconverted).
        m_takeBackLater = true;
        PGresult *res = run(sql, params);
        m_takeBackLater = false;
        if (!res) {
            if (lastErrorKind() == ErrorKind::TextNotHeld) return readUnconverted({{sql, params, &out}});
            return false;
        }
        fill(res, out);
        return true;
    }

    // The rows of an answer into the recordset, which takes the answer (kept
    // for its texts, else cleared).
    void fill(PGresult *res, Recordset &out)
    {
        out.close();
        const int n = pq().PQnfields(res);
        std::vector<Column> cols(n);
        for (int i = 0; i < n; ++i) {
            cols[i].name = QString::fromUtf8(pq().PQfname(res, i));
            mapType(pq().PQftype(res, i), pq().PQfmod(res, i), cols[i]);
        }
        out.setColumns(cols);
        const int rows = pq().PQntuples(res);
        out.reserveRows(rows);
        const LibPq &api = pq();
        // Texts stay the answer's bytes until they are read: the answer
        // then lives as long as the rows.
        bool texts = false;
        for (int r = 0; r < rows; ++r) {
            out.beginRow();
            for (int i = 0; i < n; ++i) {
                // A whole number or an amount is read up to the end of its
                // text (libpq ends every value with a NUL): its length is
                // not asked for.
                const int type = cols[i].type;
                if (type == adInteger || type == adBigInt || type == adSmallInt) {
                    qlonglong v = 0;
                    if (plainWholeText(api.PQgetvalue(res, r, i), v)) {
                        out.addValueOf(v);
                        continue;
                    }
                } else if (type == adCurrency) {
                    Currency c;
                    if (plainAmount(api.PQgetvalue(res, r, i), c)) {
                        out.addHeldValue(c);
                        continue;
                    }
                }
                // A null has no length: only an empty value is asked
                // whether it is one.
                const int len = api.PQgetlength(res, r, i);
                if (len == 0 && api.PQgetisnull(res, r, i))
                    out.addValueOf(QVariant());
                else
                    texts = addValue(out, api.PQgetvalue(res, r, i), len, cols[i].type) || texts;
            }
        }
        if (texts)
            out.keepAnswer(std::shared_ptr<const void>(res, [clear = api.PQclear](const void *answer) {
                clear(static_cast<PGresult *>(const_cast<void *>(answer)));
            }));
        else
            api.PQclear(res);
        out.finish();
    }

    // The BEGIN goes to the server with the transaction's first statement,
    // in the same round trip; a transaction that ends before any statement
    // ran costs none.
    bool beginTransaction() override
    {
        if (m_inTransaction) return true;
        m_transactionLost = false;
        endTransactionState();
        clearTrouble();
        m_heldFailure = HeldFailure();
        if (!m_conn) {
            setError(1, QStringLiteral("Connection is closed."));
            return false;
        }
        clearError();
        m_inTransaction = true;
        m_beginPending = true;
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
        if (!sendUnsent()) {
            const QString text = lastError();
            const ErrorKind kind = lastErrorKind();
            rollback();
            setError(1, text, kind);
            return false;
        }
        m_inTransaction = false;
        const bool begun = !m_beginPending;
        endTransactionState();
        if (!begun || plain("COMMIT")) return true;
        if (lastErrorKind() == ErrorKind::ConnectionLost && m_conn) reopen();
        return false;
    }
    bool rollback() override
    {
        m_transactionLost = false;
        if (!m_inTransaction) return true;
        m_inTransaction = false;
        const bool begun = !m_beginPending;
        endTransactionState();
        if (!begun || plain("ROLLBACK")) return true;
        // A transaction on a broken connection is gone with it.
        if (lastErrorKind() == ErrorKind::ConnectionLost && m_conn) return reopen();
        return false;
    }
    bool commitAfter(const QString &sql, const QVariantList &params, bool &statementFailed) override
    {
        // An all-or-nothing transaction none of whose statements failed
        // sends the statement and the commit together; any other ends as
        // its statements run, one after another.
        const auto apart = [&] {
            statementFailed = !execute(sql, params, nullptr);
            return !statementFailed && commit();
        };
        if (!m_conn || !m_inTransaction || m_transactionLost || !m_allOrNothing || m_failed
            || !nulRefusal(sql, params).isEmpty())
            return apart();
        const LibPq &api = pq();
        if (enterPipeline() != 1) return apart();
        clearError();
        statementFailed = false;
        const QByteArray text = serverBytes(sql);
        const int n = static_cast<int>(params.size());
        BoundValues bound(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) bound.set(static_cast<size_t>(i), params[i]);
        // The statement that ends every action comes again with the next
        // one: kept prepared in the session (prepared in this round trip
        // the second time it comes).
        bool prepareNow = false;
        const QByteArray name = n > 0 ? m_statements.nameToRun(text, prepareNow) : QByteArray();
        ++m_roundTrips;
        bool sent = true;
        const int ahead = sendAhead(sent);
        if (prepareNow) sent = sent && api.PQsendPrepare(m_conn, name.constData(), text.constData(), n, nullptr) == 1;
        sent = sent
               && (name.isEmpty() ? api.PQsendQueryParams(m_conn, text.constData(), n, nullptr, bound.pointers(),
                                                          bound.lengths(), bound.formats(), 0)
                                  : api.PQsendQueryPrepared(m_conn, name.constData(), n, bound.pointers(),
                                                            bound.lengths(), bound.formats(), 0))
                      == 1;
        sent = sent && api.PQsendQueryParams(m_conn, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        sent = sent && api.PQpipelineSync(m_conn) == 1;
        // The first failure of what went ahead, the answers of the
        // statement and the commit.
        PGresult *answers[3] = {nullptr, nullptr, nullptr};
        PGresult *preparation = nullptr;
        if (sent) {
            answers[0] = readAhead(ahead);
            if (prepareNow) {
                preparation = api.PQgetResult(m_conn);
                while (PGresult *more = api.PQgetResult(m_conn)) api.PQclear(more);
                if (preparation && api.PQresultStatus(preparation) == PGRES_COMMAND_OK) {
                    m_statements.keep(text, name);
                    api.PQclear(preparation);
                    preparation = nullptr;
                }
            }
            for (int part = 1; part < 3; ++part) {
                answers[part] = api.PQgetResult(m_conn);
                while (PGresult *more = api.PQgetResult(m_conn)) api.PQclear(more);
            }
            for (PGresult *res = api.PQgetResult(m_conn); res; res = api.PQgetResult(m_conn)) {
                const bool sync = api.PQresultStatus(res) == PGRES_PIPELINE_SYNC;
                api.PQclear(res);
                if (sync) break;
            }
        }
        const bool left = api.PQexitPipelineMode(m_conn) == 1;
        const auto status = [&](int part) {
            return answers[part] ? api.PQresultStatus(answers[part]) : PGRES_FATAL_ERROR;
        };
        const bool begun = !answers[0];
        const bool ran =
            sent && left && begun && !preparation && (status(1) == PGRES_COMMAND_OK || status(1) == PGRES_TUPLES_OK);
        if (!ran) {
            // As any failed statement of the transaction: it fails the
            // transaction, which is rolled back (the commit was not run).
            failed(!begun ? answers[0] : preparation ? preparation : answers[1]);
            statementFailed = true;
            m_failed = true;
            m_failedText = lastError();
            m_failedKind = lastErrorKind();
        } else {
            m_inTransaction = false;
            endTransactionState();
            if (status(2) != PGRES_COMMAND_OK) failed(answers[2]);
        }
        for (PGresult *res : answers) api.PQclear(res);
        api.PQclear(preparation);
        if (ran && status(2) == PGRES_COMMAND_OK) return true;
        if (lastErrorKind() == ErrorKind::ConnectionLost && m_conn) {
            const QString err = lastError();
            m_transactionLost = !ran;
            reopen();
            setError(1, err, ErrorKind::ConnectionLost);
        }
        return false;
    }

    // A transaction lost with its connection still counts until its owner
    // ends it.
    bool inTransaction() const override { return m_inTransaction || m_transactionLost; }
    void setAllOrNothing() override { m_allOrNothing = m_inTransaction; }
    quint64 roundTrips() const override { return m_roundTrips; }
    quint64 statementsPrepared() const override { return m_statements.preparedCount(); }
    qsizetype statementsKept() const override { return m_statements.keptCount(); }
    qsizetype keptLimit() const override { return PostgresStatements::KeptStatements; }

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
    // The name of the statement kept prepared for the text in this session,
    // prepared now when it is new; empty when it could not be prepared (the
    // error is set).
    QByteArray preparedName(const QByteArray &text, int params)
    {
        if (const QByteArray known = m_statements.keptName(text); !known.isEmpty()) return known;
        const QByteArray name = m_statements.newKeptName();
        settle();
        ++m_roundTrips;
        PGresult *res = pq().PQprepare(m_conn, name.constData(), text.constData(), params, nullptr);
        const bool ok = res && pq().PQresultStatus(res) == PGRES_COMMAND_OK;
        if (!ok) failed(res);
        pq().PQclear(res);
        if (!ok) return QByteArray();
        m_statements.keep(text, name);
        return name;
    }

    // Runs the statement in one round trip, in a pipeline: the statements
    // let go released first (outside a transaction only, where a failure
    // there cannot touch the statement: a sync of their own), then, when
    // the text is new and `keptAs` is given, the text prepared under that
    // name before the run. The statement's answer, or the first failure of
    // its part.
    PGresult *runPipelined(const QByteArray &text, const QByteArray &keptAs, bool prepareNow, int n,
                           const BoundValues &bound, bool guardRead = false)
    {
        const LibPq &api = pq();
        if (enterPipeline() != 1) return nullptr;
        ++m_roundTrips;
        int releases = 0;
        bool sent = true;
        if (!m_inTransaction && !m_statements.released().empty()) {
            for (const QByteArray &name : m_statements.released()) {
                const QByteArray sql = "DEALLOCATE " + name;
                sent = sent
                       && api.PQsendQueryParams(m_conn, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
                ++releases;
            }
            sent = sent && api.PQpipelineSync(m_conn) == 1;
            m_statements.released().clear();
        }
        const int ahead = sendAhead(sent);
        const auto send = [&](const char *statement) {
            return api.PQsendQueryParams(m_conn, statement, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        };
        if (guardRead) sent = sent && send("SAVEPOINT pelvarine_read");
        if (prepareNow) sent = sent && api.PQsendPrepare(m_conn, keptAs.constData(), text.constData(), n, nullptr) == 1;
        if (keptAs.isEmpty())
            sent = sent
                   && api.PQsendQueryParams(m_conn, text.constData(), n, nullptr, bound.pointers(), bound.lengths(),
                                            bound.formats(), 0)
                          == 1;
        else
            sent = sent
                   && api.PQsendQueryPrepared(m_conn, keptAs.constData(), n, bound.pointers(), bound.lengths(),
                                              bound.formats(), 0)
                          == 1;
        if (guardRead) sent = sent && send("RELEASE SAVEPOINT pelvarine_read");
        sent = sent && api.PQpipelineSync(m_conn) == 1;
        PGresult *answer = nullptr;
        bool ownFailure = false; // the answer is the statement's own failure
        if (sent) {
            // The releases' answers and their sync.
            if (releases > 0) {
                for (int i = 0; i < releases; ++i) {
                    api.PQclear(api.PQgetResult(m_conn));
                    while (PGresult *more = api.PQgetResult(m_conn)) api.PQclear(more);
                }
                for (PGresult *res = api.PQgetResult(m_conn); res; res = api.PQgetResult(m_conn)) {
                    const bool sync = api.PQresultStatus(res) == PGRES_PIPELINE_SYNC;
                    api.PQclear(res);
                    if (sync) break;
                }
            }
            // The answers of what went ahead, the preparation's, then the
            // run's: the first failure of them answers for the statement.
            answer = readAhead(ahead);
            if (guardRead) {
                PGresult *res = api.PQgetResult(m_conn);
                while (PGresult *more = api.PQgetResult(m_conn)) api.PQclear(more);
                if (!answer && (!res || api.PQresultStatus(res) != PGRES_COMMAND_OK))
                    answer = res;
                else
                    api.PQclear(res);
            }
            for (int part = prepareNow ? 0 : 1; part < 2; ++part) {
                PGresult *res = api.PQgetResult(m_conn);
                while (PGresult *more = api.PQgetResult(m_conn)) api.PQclear(more);
                const ExecStatusType status = res ? api.PQresultStatus(res) : PGRES_FATAL_ERROR;
                if (answer) {
                    api.PQclear(res);
                    continue;
                }
                if (part == 0) {
                    if (status == PGRES_COMMAND_OK)
                        m_statements.keep(text, keptAs);
                    else {
                        answer = res;
                        continue;
                    }
                    api.PQclear(res);
                } else if (answer) {
                    api.PQclear(res);
                } else {
                    answer = res;
                    ownFailure = status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
                }
            }
            if (guardRead) {
                // The release's answer (skipped when the read failed).
                api.PQclear(api.PQgetResult(m_conn));
                while (PGresult *more = api.PQgetResult(m_conn)) api.PQclear(more);
            }
            for (PGresult *res = api.PQgetResult(m_conn); res; res = api.PQgetResult(m_conn)) {
                const bool sync = api.PQresultStatus(res) == PGRES_PIPELINE_SYNC;
                api.PQclear(res);
                if (sync) break;
            }
        }
        if (api.PQexitPipelineMode(m_conn) != 1) {
            // Answers left unread: the connection is in no state to go on.
            api.PQclear(answer);
            return nullptr;
        }
        // A guarded read that failed for a text the server cannot give back
        // is taken back to its savepoint: the transaction goes on. A read
        // that is read again unconverted takes it back in the round trip of
        // that read (m_takeBackLater).
        if (guardRead && ownFailure && answer
            && kindOf(api.PQresultErrorField(answer, PG_DIAG_SQLSTATE)) == ErrorKind::TextNotHeld) {
            if (m_takeBackLater) {
                m_readToTakeBack = m_readTakenBack = true;
                return answer;
            }
            ++m_roundTrips;
            PGresult *back =
                api.PQexec(m_conn, "ROLLBACK TO SAVEPOINT pelvarine_read; RELEASE SAVEPOINT pelvarine_read");
            m_readTakenBack = back && api.PQresultStatus(back) == PGRES_COMMAND_OK;
            api.PQclear(back);
        }
        return answer;
    }

    qint64 citextOid()
    {
        if (m_citextOid == 0) {
            settle();
            ++m_roundTrips;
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
    // four decimals) read without a detour through a string, up to its NUL
    // (libpq ends every value with one); false for any other form, which
    // the general parser reads.
    static bool plainAmount(const char *text, Currency &out)
    {
        int i = 0;
        const bool negative = text[0] == '-';
        if (negative) i = 1;
        std::int64_t whole = 0;
        int digits = 0;
        for (; text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
            if (digits == 14) return false;
            whole = whole * 10 + (text[i] - '0');
        }
        if (digits == 0) return false;
        std::int64_t fraction = 0;
        int decimals = 0;
        if (text[i] == '.')
            for (++i; text[i] >= '0' && text[i] <= '9' && decimals < 4; ++i, ++decimals)
                fraction = fraction * 10 + (text[i] - '0');
        if (text[i] != '\0') return false;
        for (; decimals < 4; ++decimals) fraction *= 10;
        const std::int64_t raw = whole * Currency::Scale + fraction;
        out = Currency::fromRaw(negative ? -raw : raw);
        return true;
    }

    // The server's text of a whole number ("-123", at most 18 digits)
    // read in place up to its NUL, without its length; false for any other
    // form (an empty text too), which the general parser reads.
    static bool plainWholeText(const char *text, qlonglong &out)
    {
        const bool negative = text[0] == '-';
        int i = negative ? 1 : 0;
        const int first = i;
        qlonglong v = 0;
        for (; text[i] >= '0' && text[i] <= '9'; ++i) {
            if (i - first == 18) return false;
            v = v * 10 + (text[i] - '0');
        }
        if (text[i] != '\0' || i == first) return false;
        out = negative ? -v : v;
        return true;
    }

    // The server's text of a finite number ("-1.5", "2.5e-07") read in
    // place; false for any other form ("NaN", "Infinity", out of range),
    // which the general parser reads. Both round to the nearest double.
    static bool plainReal(const char *text, int len, double &out)
    {
        const int first = len > 0 && text[0] == '-' ? 1 : 0;
        if (len <= first || text[first] < '0' || text[first] > '9') return false;
        const auto [end, error] = std::from_chars(text, text + len, out);
        return error == std::errc() && end == text + len;
    }

    // A value (not null) of a row into the result, as its column's type
    // reads the server's text of it. The answer keeps the text until it is
    // cleared: read in place. True for a text left pending in the answer.
    static bool addValue(Recordset &out, const char *text, int len, int type)
    {
        switch (type) {
        case adBoolean: out.addValueOf(len == 1 && text[0] == 't'); return false;
        case adSmallInt:
        case adInteger:
        case adBigInt: {
            qlonglong v = 0;
            if (!plainWholeText(text, v)) v = QByteArray::fromRawData(text, len).toLongLong();
            out.addValueOf(v);
            return false;
        }
        case adSingle:
        case adDouble:
        case adNumeric: {
            double v = 0;
            if (!plainReal(text, len, v)) v = QByteArray::fromRawData(text, len).toDouble();
            out.addValueOf(v);
            return false;
        }
        case adCurrency: {
            Currency c;
            if (plainAmount(text, c) || Currency::parse(QString::fromLatin1(text, len), c)) {
                out.addHeldValue(c);
                return false;
            }
            // Beyond what the amount type holds (a numeric column holds
            // more): the decimal text it is, never another number, written
            // as an amount's text is (no trailing zeros).
            QString exact = QString::fromLatin1(text, len);
            if (exact.contains(u'.')) {
                while (exact.endsWith(u'0')) exact.chop(1);
                if (exact.endsWith(u'.')) exact.chop(1);
            }
            out.addValueOf(std::move(exact));
            return false;
        }
        case adDBTimeStamp:
        case adDBDate: {
            QDateTime dt = dbTextToDateTime(text, std::min(len, 19));
            if (dt.isValid())
                out.addValueOf(std::move(dt));
            else
                out.addValueOf(QString::fromLatin1(text, len));
            return false;
        }
        case adLongVarBinary: {
            size_t outLen = 0;
            unsigned char *bytes = pq().PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &outLen);
            QByteArray b(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(outLen));
            pq().PQfreemem(bytes);
            out.addValueOf(std::move(b));
            return false;
        }
        default: out.addPendingText(text, len); return true;
        }
    }

    bool plain(const char *sql)
    {
        if (!m_conn) {
            setError(1, QStringLiteral("Connection is closed."));
            return false;
        }
        if (!sendUnsent()) return false;
        settle();
        ++m_roundTrips;
        QByteArray text(sql);
        if (m_beginPending) {
            // Both in one round trip (the answer is the statement's).
            text.prepend("BEGIN; ");
            m_beginPending = false;
        }
        PGresult *r = pq().PQexec(m_conn, text.constData());
        bool ok = r && pq().PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) failed(r);
        pq().PQclear(r);
        return ok;
    }

    // The server's text of a statement, made once for each text: the same
    // statements come again and again. Those of many texts (values written
    // into them) are let go now and then.
    // What is known of the text goes with it.
    struct ServerStatement {
        QByteArray text;
        bool keptWhenBound = false; // KeptWhenBound(text)
        bool read = false;          // IsRead(text)
        bool changesSchema = false; // ChangesSchema(text)
        bool holdsNul = false;      // the text holds a NUL character
    };
    ServerStatement serverStatement(const QString &sql)
    {
        constexpr qsizetype ServerTextsKept = 512;
        if (const auto found = m_serverTexts.constFind(sql); found != m_serverTexts.cend()) return found.value();
        ServerStatement statement;
        statement.text = serverText(sql).toUtf8();
        statement.keptWhenBound = KeptWhenBound(statement.text);
        statement.read = IsRead(statement.text);
        statement.changesSchema = ChangesSchema(statement.text);
        statement.holdsNul = sql.contains(QChar(0));
        if (m_serverTexts.size() >= ServerTextsKept) m_serverTexts.clear();
        m_serverTexts.insert(sql, statement);
        return statement;
    }
    QByteArray serverBytes(const QString &sql) { return serverStatement(sql).text; }

    // A lock wait ends, as a lock conflict, after the limit.
    void setLockWait()
    {
        const QByteArray sql = "SET lock_timeout = " + QByteArray::number(lockWaitLimit());
        settle();
        ++m_roundTrips;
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
        m_unawaited = false; // the new session owes no answer
        pq().PQreset(m_conn);
        m_statements.forgetKept(); // a new session knows none of them
        if (pq().PQstatus(m_conn) != CONNECTION_OK) {
            const QString again = QString::fromUtf8(pq().PQerrorMessage(m_conn)).trimmed();
            setError(1, again.isEmpty() ? cause : again, ErrorKind::ConnectionLost);
            notifyConnectionLost(lastError());
            return false;
        }
        pq().PQsetNoticeProcessor(
            m_conn, [](void *, const char *) {}, nullptr);
        // A new physical session: what the old one held (its temporary
        // objects, its settings) is gone.
        sessionOpened();
        setLockWait();
        notifyConnectionLost(QString());
        setError(1, cause, ErrorKind::ConnectionLost);
        // The server is back: a question's session that could not be
        // opened is tried again at the next question.
        m_probeFailed = false;
        return true;
    }

    // Runs one statement. Inside a transaction the statement runs under a
    // savepoint, so that a failed statement leaves the transaction usable.
    PGresult *run(const QString &sql, const QVariantList &params)
    {
        if (refusedLost()) return nullptr;
        const bool inTransaction = m_inTransaction;
        const bool beginPending = m_beginPending, allOrNothing = m_allOrNothing;
        std::vector<Unsent> unsent;
        int unsentStatements = 0;
        if (beginPending) {
            unsent = m_unsent;
            unsentStatements = m_unsentStatements;
        }
        PGresult *res = runOnce(sql, params);
        if (res || lastErrorKind() != ErrorKind::ConnectionLost || !m_conn) return res;
        if (beginPending) {
            // Nothing of the transaction had reached the server: it begins
            // on the reopened connection, as though begun there.
            if (!reopen()) return nullptr;
            beginAgain(allOrNothing, std::move(unsent), unsentStatements);
            return runOnce(sql, params);
        }
        // Found broken at this use: reopened once. Outside a transaction the
        // statement runs again on the new connection; inside one it fails,
        // and the action that owned the transaction runs again or reports.
        m_transactionLost = inTransaction;
        if (!reopen() || inTransaction) return nullptr;
        return runOnce(sql, params);
    }

    // Nothing of a lost transaction may run on the new connection outside a
    // transaction: its owner must end it first.
    bool refusedLost()
    {
        if (!m_transactionLost) return false;
        setError(1, QStringLiteral("The transaction was lost with the connection to the server."),
                 ErrorKind::ConnectionLost);
        return true;
    }

    // Whether a statement may run now: an open connection, no statement of
    // an all-or-nothing transaction failed. The last error is cleared.
    bool canRun()
    {
        if (!m_conn) {
            setError(1, QStringLiteral("Connection is closed."));
            return false;
        }
        if (m_failed) {
            setError(1, m_failedText, m_failedKind);
            return false;
        }
        clearError();
        return true;
    }

    PGresult *runOnce(const QString &sql, const QVariantList &params)
    {
        if (!canRun()) return nullptr;
        const ServerStatement statement = serverStatement(sql);
        bool nul = statement.holdsNul;
        for (qsizetype i = 0; i < params.size() && !nul; ++i) nul = holdsNul(params[i]);
        if (nul) {
            setError(NulInTextError, nulMessage());
            return nullptr;
        }
        const bool guarded = m_inTransaction && !m_allOrNothing;
        if (guarded && !plain("SAVEPOINT pelvarine_statement")) return nullptr;
        const QByteArray &text = statement.text;
        // The values' room of the last statement is taken again: most runs
        // bind as many values of the same kinds as one before them.
        BoundValues &bound = m_bound;
        bound.resize(static_cast<size_t>(params.size()));
        for (int i = 0; i < params.size(); ++i) bound.set(static_cast<size_t>(i), params[i]);
        const int n = static_cast<int>(params.size());
        // Only a text that takes its values bound is the same again.
        // A read of a list over bound values is planned for them each run.
        const bool kept = n > 0 && statement.keptWhenBound && !(FreshPlans::on() && statement.read);
        bool prepareNow = false;
        const QByteArray name = kept ? m_statements.nameToRun(text, prepareNow) : QByteArray();
        PGresult *res = nullptr;
        // A read inside an all-or-nothing transaction on a database that may
        // hold a text the server cannot give back goes under a savepoint of
        // its own, in the same round trip: failing for such a text it is
        // taken back, and read again as query() reads it, the transaction
        // going on.
        const bool guardRead =
            m_inTransaction && m_allOrNothing && StartsWithWord(text, "SELECT") && AsksForCharacters(textEncoding());
        m_readTakenBack = false;
        if (guardRead || prepareNow || m_beginPending || !m_unsent.empty()
            || (!m_inTransaction && !m_statements.released().empty()))
            res = runPipelined(text, name, prepareNow, n, bound, guardRead);
        else {
            settle();
            ++m_roundTrips;
            res = name.isEmpty() ? pq().PQexecParams(m_conn, text.constData(), n, nullptr, bound.pointers(),
                                                     bound.lengths(), bound.formats(), 0)
                                 : pq().PQexecPrepared(m_conn, name.constData(), n, bound.pointers(), bound.lengths(),
                                                       bound.formats(), 0);
        }
        bound.dropLarge(4096);
        ExecStatusType status = res ? pq().PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            failed(res);
            // A table of a kept statement changed its columns since it was
            // prepared: the statement is prepared again at its next run.
            // A run that can go on runs again now; an all-or-nothing
            // transaction has failed with it, and is worth running again.
            const bool outdated = !name.isEmpty() && !prepareNow && res
                                  && KeptPlanOutdated(pq().PQresultErrorField(res, PG_DIAG_SQLSTATE));
            pq().PQclear(res);
            if (outdated) {
                m_statements.letGo(text);
                if (!m_inTransaction) return runOnce(sql, params);
                if (guarded) {
                    plain("ROLLBACK TO SAVEPOINT pelvarine_statement");
                    plain("RELEASE SAVEPOINT pelvarine_statement");
                    return runOnce(sql, params);
                }
                setError(1, lastError(), ErrorKind::Conflict);
            }
            const QString err = lastError();
            const ErrorKind kind = lastErrorKind();
            if (guarded && kind != ErrorKind::ConnectionLost) plain("ROLLBACK TO SAVEPOINT pelvarine_statement");
            if (m_inTransaction && m_allOrNothing && !m_readTakenBack) {
                m_failed = true;
                m_failedText = err;
                m_failedKind = kind;
            }
            setError(1, err, kind);
            return nullptr;
        }
        if (guarded) plain("RELEASE SAVEPOINT pelvarine_statement");
        if (statement.changesSchema) m_statements.letAllGo();
        return res;
    }

    // The character-set handling: what the server is asked about the characters
    // of texts, on the question's session, and the reads of texts it cannot give
    // back in UTF-8.
#include "platform/PostgresCharacters.inc"

    // The pipeline: statements held back to go with the next one, reads sent
    // together and rows sent one after another without waiting.
#include "platform/PostgresPipeline.inc"

    ConnectionSpec m_spec;
    PGconn *m_conn = nullptr;
    PGconn *m_textProbe = nullptr;      // the session textHeld asks on
    std::future<PGconn *> m_probeAhead; // that session while it opens ahead
    bool m_probeFailed = false;         // it could not be opened, at m_probeFailedAt
    std::chrono::steady_clock::time_point m_probeFailedAt;
    std::unordered_map<char32_t, bool> m_heldCharacters; // what it answered, by character
    bool m_unawaited = false;                            // the answer of a statement sent unawaited is still owed
    bool m_readTakenBack = false;  // the last statement was a read that failed and was taken back (see runOnce)
    bool m_takeBackLater = false;  // such a read is taken back with its read again (see query)
    bool m_readToTakeBack = false; // the read's savepoint is still to be taken back (see readUnconverted)
    bool m_inTransaction = false;
    bool m_beginPending = false; // begun, but no statement of it sent yet
    // Statements of the transaction that go with its next one.
    static constexpr int NoOwner = -1;
    struct Unsent {
        QByteArray text;
        QVariantList params;
        QByteArray kept;          // the name it is kept prepared under, or empty
        bool prepare = false;     // prepared under that name just before it runs
        Recordset *out = nullptr; // a read's answer goes there (readWithNext)
        int owner = NoOwner;      // the owner of a held row or write (holdRows, writeWithNext)
    };
    std::vector<Unsent> m_unsent;

    // A transaction whose BEGIN had not reached the server, begun again on
    // the reopened connection with the statements it held back.
    void beginAgain(bool allOrNothing, std::vector<Unsent> unsent, int unsentStatements)
    {
        m_inTransaction = true;
        m_beginPending = true;
        m_allOrNothing = allOrNothing;
        m_unsent = std::move(unsent);
        m_unsentStatements = unsentStatements;
        // The new session knows none of the kept statements.
        for (Unsent &u : m_unsent) {
            u.kept.clear();
            u.prepare = false;
        }
    }

    // What the answers of the last statements sent ahead were, in order:
    // a text and the name it was prepared under, or nothing (a run).
    std::vector<std::pair<QByteArray, QByteArray>> m_aheadPrepared;
    std::vector<Recordset *> m_aheadOut; // where each of those answers goes (null: nowhere)
    int m_unsentStatements = 0;          // those of m_unsent given to sendWithNext
    std::vector<int> m_aheadOwner;       // the owner of each of those answers (NoOwner: none)
    // The held row or write whose failure failed the transaction (the last
    // one begun), with that failure.
    HeldFailure m_heldFailure;
    bool m_transactionLost = false; // reopened while a transaction ran; not yet ended by its owner
    // The running transaction has no statement guards, and whether (and
    // how) one of its statements failed.
    bool m_allOrNothing = false;
    bool m_failed = false;
    QString m_failedText;
    ErrorKind m_failedKind = ErrorKind::None;

    void endTransactionState()
    {
        m_beginPending = false;
        m_unsent.clear();
        m_unsentStatements = 0;
        m_allOrNothing = false;
        m_failed = false;
        m_failedText.clear();
        m_failedKind = ErrorKind::None;
    }
    qint64 m_citextOid = 0;
    PostgresStatements m_statements;               // the statements kept prepared in this session
    QHash<QString, ServerStatement> m_serverTexts; // see serverStatement
    BoundValues m_bound;                           // the values of the statement runOnce sends, their room kept
    quint64 m_roundTrips = 0;
};

} // namespace

std::unique_ptr<Connection> makePostgresConnection(const ConnectionSpec &spec)
{
    return std::make_unique<PostgresConnection>(spec);
}

} // namespace Db
