/*
 * Keeps a count of failed logins per user name in a table of the main database and offers it as a
 * store of three functions: read, add and reset. Each passes its statements to OnMain, which takes
 * the main connection, has TableReady make sure of the table, and only then runs them. Read and
 * add both end in ReadCount, so the caller gets the stored count together with the server's time.
 */
#include "users/LoginFailures.h"

#include "common/ErrorLog.h"
#include "database/Connections.h"

#include <QMutex>
#include <QSet>

namespace MivoUsers {

namespace {

const QString Table = QStringLiteral("MivoLoginFailure");

// Whether the table is there, created when it is not (a database set up
// before failed logins were kept); asked once per connection session.
bool TableReady(Db::Connection *conn)
{
    // The lock is held through the check and the creation, so two threads of this program can't
    // both try to create the table.
    static QMutex lock;
    static QSet<quint64> ready;
    const QMutexLocker locker(&lock);
    if (ready.contains(conn->session())) return true;
    bool found = false;
    // Case is ignored because a server may fold unquoted names, as PostgreSQL does to lower case.
    for (const QString &name : conn->tableNames()) found = found || name.compare(Table, Qt::CaseInsensitive) == 0;
    if (!found) {
        QString error;
        if (!MivoDataBase::CreateTables(*conn, {LoginFailureTable()}, true, &error)) {
            MivoCommon::ReportError(QStringLiteral("LoginFailure"), QString::number(conn->lastErrorCode()), error,
                                    QString(), false);
            // The session isn't remembered here, so the next call tries again.
            return false;
        }
    }
    ready.insert(conn->session());
    return true;
}

// Runs the body on the main connection with the table in place.
template <typename Body>
bool OnMain(Body body)
{
    // Stays in scope until the return, so the connection is still held while the body runs and its
    // last error is read.
    MivoDataBase::ConnectionUse use(MivoDataBase::MainIndex);
    Db::Connection *conn = use.ok() ? use.connection() : nullptr;
    if (!conn || !TableReady(conn)) return false;
    if (body(conn)) return true;
    MivoCommon::ReportError(QStringLiteral("LoginFailure"), QString::number(conn->lastErrorCode()), conn->lastError(),
                            QString(), false);
    return false;
}

// The count of the name. Two workstations that fail the first login of a
// name at the same moment may each add a row: the larger count holds.
bool ReadCount(Db::Connection *conn, const QString &userName, MivoDataBase::FailedLoginCount &out)
{
    Db::Recordset rs;
    if (!conn->query(QStringLiteral("SELECT FailureCount, LastFailure FROM ") + Table
                         + QStringLiteral(" WHERE UserName = ? ORDER BY FailureCount DESC, LastFailure DESC LIMIT 1"),
                     rs, {userName}))
        return false;
    // Cleared only after the query succeeds, so a failed read leaves the caller's value alone. A
    // name without a row counts as 0 failures and still gets the server's time.
    out = MivoDataBase::FailedLoginCount();
    out.now = MivoDataBase::GetServerDate(false);
    if (rs.eof()) return true;
    out.count = rs.value(0).toInt();
    out.last = rs.value(1).toDateTime();
    return true;
}

} // namespace

MivoDataBase::TableDecl LoginFailureTable()
{
    using MivoDataBase::ColumnKind;
    // The insert in add also fills ObjectID, ObjectDate, ObjectEndDate and ObjectUser, which this
    // list doesn't name.
    return {Table,
            {{QStringLiteral("UserName"), ColumnKind::Text, 100},
             {QStringLiteral("FailureCount"), ColumnKind::Integer},
             {QStringLiteral("LastFailure"), ColumnKind::DateTime}},
            false,
            {{QStringLiteral("UserName")}}};
}

MivoDataBase::FailedLoginStore DatabaseFailedLoginStore()
{
    MivoDataBase::FailedLoginStore store;
    store.read = [](const QString &userName, MivoDataBase::FailedLoginCount &out) {
        return OnMain([&](Db::Connection *conn) { return ReadCount(conn, userName, out); });
    };
    store.add = [](const QString &userName, MivoDataBase::FailedLoginCount &out) {
        return OnMain([&](Db::Connection *conn) {
            const QDateTime now = MivoDataBase::GetServerDate(false);
            qint64 changed = 0;
            // The server does the adding, so failures from two workstations both count. Where a
            // name has two rows, say 3 and 1, they become 4 and 2, and ReadCount returns 4.
            if (!conn->execute(QStringLiteral("UPDATE ") + Table
                                   + QStringLiteral(" SET FailureCount = FailureCount + 1, LastFailure = ? "
                                                    "WHERE UserName = ?"),
                               {now, userName}, &changed))
                return false;
            // No row changed means the first failure of this name, so a row starts at 1. MAX
            // without grouping yields one row even from an empty table, where COALESCE makes the
            // first ObjectID 1.
            if (changed == 0
                && !conn->execute(QStringLiteral("INSERT INTO ") + Table
                                      + QStringLiteral(" (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, UserName, "
                                                       "FailureCount, LastFailure) SELECT COALESCE(MAX(ObjectID), 0) "
                                                       "+ 1, ?, ?, 0, ?, 1, ? FROM ")
                                      + Table,
                                  {now, MivoDataBase::OpenEndDateText(), userName, now}))
                return false;
            return ReadCount(conn, userName, out);
        });
    };
    store.reset = [](const QString &userName) {
        OnMain([&](Db::Connection *conn) {
            // The row stays with its LastFailure, and the next failure raises it from 0 to 1. Rows
            // already at 0 aren't written again.
            return conn->execute(QStringLiteral("UPDATE ") + Table
                                     + QStringLiteral(" SET FailureCount = 0 WHERE UserName = ? AND FailureCount <> 0"),
                                 {userName});
        });
    };
    return store;
}

} // namespace MivoUsers
