#pragma once
// The two connections (main database, dictionary), the settings held for the
// run and the server clock.

#include "common/Settings.h"
#include "platform/DbConnection.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace MivoDataBase {

enum ConnectionIndex : int { NoConnection = 0, MainIndex = 1, SystemIndex = 2 };

bool InitializeMivoDB();
bool GenerateMainConnection();
bool OpenMivoConnection(int index);
// Opens the main database on a thread of its own, as the settings file of
// the run names it, while the program starts: the server's client library,
// the connection and the stamp of its tables, or the embedded file, its
// schema and the stamp (its list of tables too when it has no stamp). The
// next opening of the main connection takes it over (waiting
// for it when it is still opening) if the settings still name that database;
// EndOpeningAhead, at the end of the start-up, closes it when nothing took
// it over, and else sends a server session the first comparison in the
// text columns' collation without waiting for it. An opening still
// under way for the same database is kept. `settledPathsOnly`: nothing is
// opened when the database's place depends on the program's folder (before
// the application object exists that folder is not known yet). On a server
// the properties valid now go with the session's first reads, in their
// round trip, for LoadDefaultLanguage. `held`: its thread
// is made now but opens only at ReleaseOpeningAhead (or once anything waits
// for it): the start-up makes its other threads in between, as no thread
// can be made while the opening loads the server's client.
void OpenMainAhead(bool settledPathsOnly = false, bool held = false);
void ReleaseOpeningAhead();
void EndOpeningAhead();
// A dictionary connection opened on `spec` while the program started (on a
// thread of the start-up's own, done with it now), with the tables its file
// held then: the next opening of the dictionary connection takes it over if
// the settings name that file. EndOpeningAhead closes it when nothing took
// it over.
void OfferDictionaryAhead(const Db::ConnectionSpec &spec, std::unique_ptr<Db::Connection> conn, QStringList tables);
// The tables of the connection's database. The list read when the main
// connection was opened ahead, or with the dictionary connection offered
// ahead, serves until EndOpeningAhead.
QStringList TableNames(Db::Connection &conn);
// The main database's tables the start-up checks for before the login.
const QStringList &StartTables();
// Whether the connection's database is known to hold every one of `tables`
// without reading its list of tables: the tables the start-up checks for are
// looked for by the first reads of the main session opened ahead (on a
// server; when they missed one, it is not known) or in the embedded file's
// schema, whatever its stamp says; other tables by a stamp of the declared
// tables, when all of `tables` are declared.
bool HoldsTablesKnown(Db::Connection &conn, const QStringList &tables);
// Whether the connection's database carries the stamp of the declared tables
// (StoredSchemaStamp): it then holds every one of them. The stamp read when
// the main connection was opened ahead serves until EndOpeningAhead.
bool SchemaStampCurrent(Db::Connection &conn);
bool CloseMivoConnection();
bool IsConnectionOpen(int index);
int CurrentConnectionIndex();
Db::Connection *GetConnection(int index);
bool TestMivoConnection();
bool IsDBReadOnly();
// The engine's own words for the last connection that could not be opened.
QString LastOpenError();

bool GetShowCanvas();
QString GetCatalogName();
QDateTime GetViewDate();
bool SetViewDate(const QDateTime &date);
bool LoadDefaultLanguage();
qint16 CurrentLanguageID();
void SetCurrentLanguageID(qint16 language);

QDateTime GetServerDate(bool dateOnly);
QDateTime GetFullServerDate();
QString CastFieldToOther(int index, const QString &expression, const QString &table, const QString &column);
// The one door for keys into SQL text: whole numbers only (anything else becomes 0).
QString IDToSQL(const QString &id);
inline QString GetTableName(const QString &id) { return IDToSQL(id); }

QString MainConnectionString();
QString SystemConnectionString();
const MivoCommon::ConnectionSettings &Settings();

// Why the server connection was last found broken and could not be reopened
// ("" once a connection works again).
QString LostConnectionCause();
// A save told the user about the lost connection itself.
void ConnectionLossShown();
// Why the main database cannot be used now: the cause of a server
// connection found broken, else the engine's words when no connection can
// be opened; "" when it can be used.
QString UnreachableCause();

// The engine behind an index, as the connection strings say.
Db::Engine EngineOf(int index);

// Runs SQL in this system's dialect on a connection, after translating it to
// the engine's own. Errors are left in the connection's lastError().
bool RunQuery(Db::Connection *conn, const QString &sql, Db::Recordset &out, const QVariantList &params = {});
bool RunStatement(Db::Connection *conn, const QString &sql, const QVariantList &params = {},
                  qint64 *affected = nullptr);

// Keeps the current connection index and restores it when it goes out of
// scope, closing what it opened itself: the current-connection protocol.
class ConnectionUse {
public:
    explicit ConnectionUse(int index);
    ~ConnectionUse();
    bool ok() const { return m_ok; }
    Db::Connection *connection() const;
    ConnectionUse(const ConnectionUse &) = delete;
    ConnectionUse &operator=(const ConnectionUse &) = delete;

private:
    int m_kept = 0;
    bool m_openedHere = false;
    bool m_ok = false;
};

} // namespace MivoDataBase

namespace MivoCommon {
// The connection that is current (none: nullptr).
Db::Connection *GetOpenConnection();
} // namespace MivoCommon
