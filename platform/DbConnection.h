#pragma once
// One physical connection to a database engine. The SQL it is given is
// already in the engine's dialect (the database layer translates); values
// are bound to '?' placeholders, never pasted into the text.

#include "platform/DbTypes.h"
#include "platform/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

namespace Db {

// What kind of failure the last error was, as far as the caller must tell
// them apart: a lock conflict (deadlock, serialization failure, lock not
// available, a busy database file) is worth running the transaction again;
// a lost connection was reopened or could not be. A text the database's
// character set lacks, refused by the server, is a refusal as any other
// (Other) that can be told apart; so is the refusal of a write that found a
// version it was to close changed meanwhile (raised by the statement itself
// with VersionsChangedState).
enum class ErrorKind { None, Other, Conflict, ConnectionLost, TextNotHeld, VersionsChanged };

// The SQLSTATE a server statement raises when a version it was to close
// was changed meanwhile: the driver reads it as ErrorKind::VersionsChanged.
inline constexpr char VersionsChangedState[] = "PV001";

// Told when a server connection was found broken and could not be reopened
// (with the cause), and when a later opening worked again (empty cause).
using ConnectionLostNotifier = std::function<void(const QString &cause)>;
void setConnectionLostNotifier(ConnectionLostNotifier notifier);
void notifyConnectionLost(const QString &cause);
// While one lives, connections on its thread tell the notifier nothing: a
// connection opened on a thread of its own, whose outcome the thread that
// takes it over reports.
class ConnectionLossUntold {
public:
    ConnectionLossUntold();
    ~ConnectionLossUntold();
    ConnectionLossUntold(const ConnectionLossUntold &) = delete;
    ConnectionLossUntold &operator=(const ConnectionLossUntold &) = delete;
};

struct ConnectionSpec {
    Engine engine = Engine::Sqlite;
    QString path; // SQLite: the database file
    QString host; // PostgreSQL
    QString port;
    QString database;
    QString user;        // empty: libpq takes PGUSER / the system user
    QString password;    // empty: libpq takes PGPASSWORD / ~/.pgpass
    bool create = false; // SQLite: create the file when missing (set-up only)
};

class Connection {
public:
    virtual ~Connection() = default;

    static std::unique_ptr<Connection> create(const ConnectionSpec &spec);

    virtual Engine engine() const = 0;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The database (or the folder that holds its file) cannot be written.
    virtual bool isReadOnly() const = 0;
    // The character set the database keeps its texts in, as the engine names
    // it: "UTF8" on the embedded engine, the server's own (e.g. "LATIN1").
    virtual QString textEncoding() const { return QStringLiteral("UTF8"); }

    virtual bool execute(const QString &sql, const QVariantList &params = {}, qint64 *affected = nullptr) = 0;
    virtual bool query(const QString &sql, Recordset &out, const QVariantList &params = {}) = 0;

    // Sends a statement outside a transaction without waiting for its
    // answer: the server runs it while the caller goes on, and its answer
    // (rows or failure) is taken and dropped before the connection's next
    // statement. For work that only readies the session. False when it was
    // not sent (an engine that runs statements in the caller's time, a
    // closed connection, a transaction under way).
    virtual bool sendUnawaited(const QString &sql)
    {
        static_cast<void>(sql);
        return false;
    }

    virtual bool beginTransaction() = 0;
    virtual bool commit() = 0;
    virtual bool rollback() = 0;
    virtual bool inTransaction() const = 0;
    // Inside a transaction a failed statement leaves the transaction usable
    // (the server engine guards each statement with a savepoint for it). A
    // transaction that is rolled back, or run again, whenever one of its
    // statements fails needs no guard: called after the transaction began,
    // until it ends a failed statement fails the transaction on the server
    // (every later statement fails at once with its error and kind, and the
    // commit rolls back); the embedded engine is unchanged.
    virtual void setAllOrNothing() {}

    // How many statement texts the connection has compiled itself (the
    // embedded engine keeps them and uses them again by their text); 0 for
    // the server, which compiles on its side.
    virtual quint64 statementsCompiled() const { return 0; }

    // Column catalog.
    virtual bool columnInfo(const QString &table, const QString &column, Column &out) = 0;
    virtual QStringList tableNames() = 0;

    QString lastError() const { return m_lastError; }
    int lastErrorCode() const { return m_lastErrorCode; }
    ErrorKind lastErrorKind() const { return m_lastErrorKind; }
    // A lock conflict or a lost connection met since the transaction
    // began (None when there was none): it decides how the transaction
    // ends, whatever ran on the connection after it.
    ErrorKind transactionTrouble() const { return m_trouble; }
    // Marks the last error as a lock conflict found by the caller (a lock
    // that could not be taken in order).
    void setConflict(const QString &text) { setError(1, text, ErrorKind::Conflict); }

    // Tells one physical session from every other, also from an earlier
    // session of this object: what is learnt about the database may be kept
    // under it. Changes whenever the connection opens.
    quint64 session() const { return m_session; }

protected:
    // Drivers call this when a physical session has been opened.
    void sessionOpened();

    void setError(int code, const QString &text, ErrorKind kind = ErrorKind::Other)
    {
        m_lastErrorCode = code;
        m_lastError = text;
        m_lastErrorKind = kind;
        if (kind == ErrorKind::ConnectionLost || (kind == ErrorKind::Conflict && m_trouble == ErrorKind::None)) {
            m_trouble = kind;
            m_troubleText = text;
        }
    }
    void clearTrouble()
    {
        m_trouble = ErrorKind::None;
        m_troubleText.clear();
    }
    void clearError()
    {
        m_lastErrorCode = 0;
        m_lastError.clear();
        m_lastErrorKind = ErrorKind::None;
    }

private:
    QString m_lastError;
    int m_lastErrorCode = 0;
    quint64 m_session = 0;
    ErrorKind m_lastErrorKind = ErrorKind::None;
    ErrorKind m_trouble = ErrorKind::None;
    QString m_troubleText;

public:
    QString transactionTroubleText() const { return m_troubleText; }
};

// How long a statement waits for a lock another connection holds (a row or
// advisory lock on the server, the database file on the embedded engine)
// before it fails as a lock conflict; taken by connections opened later.
void setLockWaitLimit(int milliseconds);
int lockWaitLimit();

// Date texts as both engines store and compare them.
QString dateTimeToDbText(const QDateTime &dt);
QDateTime dbTextToDateTime(const QString &text);

} // namespace Db
