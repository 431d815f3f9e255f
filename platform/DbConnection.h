#pragma once
// One physical connection to a database engine. The SQL it is given is
// already in the engine's dialect (the database layer translates); values
// are bound to '?' placeholders, never pasted into the text.

#include "platform/DbTypes.h"
#include "platform/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace Db {

struct ConnectionSpec {
    Engine engine = Engine::Sqlite;
    QString path;      // SQLite: the database file
    QString host;      // PostgreSQL
    QString port;
    QString database;
    QString user;      // empty: libpq takes PGUSER / the system user
    QString password;  // empty: libpq takes PGPASSWORD / ~/.pgpass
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

    virtual bool execute(const QString &sql, const QVariantList &params = {}, qint64 *affected = nullptr) = 0;
    virtual bool query(const QString &sql, Recordset &out, const QVariantList &params = {}) = 0;

    virtual bool beginTransaction() = 0;
    virtual bool commit() = 0;
    virtual bool rollback() = 0;
    virtual bool inTransaction() const = 0;

    // Column catalog.
    virtual bool columnInfo(const QString &table, const QString &column, Column &out) = 0;
    virtual QStringList tableNames() = 0;

    QString lastError() const { return m_lastError; }
    int lastErrorCode() const { return m_lastErrorCode; }

    // Tells one physical session from every other, also from an earlier
    // session of this object: what is learnt about the database may be kept
    // under it. Changes whenever the connection opens.
    quint64 session() const { return m_session; }

protected:
    // Drivers call this when a physical session has been opened.
    void sessionOpened();

    void setError(int code, const QString &text) { m_lastErrorCode = code; m_lastError = text; }
    void clearError() { m_lastErrorCode = 0; m_lastError.clear(); }

private:
    QString m_lastError;
    int m_lastErrorCode = 0;
    quint64 m_session = 0;
};

// Date texts as both engines store and compare them.
QString dateTimeToDbText(const QDateTime &dt);
QDateTime dbTextToDateTime(const QString &text);

} // namespace Db
