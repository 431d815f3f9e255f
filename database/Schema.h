#pragma once
// Tables declared once, in one neutral form, and created from it on either
// engine. Every main-database table gets the system columns.

#include "platform/DbConnection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace MivoDataBase {

enum class ColumnKind { Integer, SmallInt, Text, LongText, Currency, Double, Single, DateTime, Boolean, Binary };

struct ColumnDecl {
    QString name;
    ColumnKind kind = ColumnKind::Integer;
    int size = 0; // text length
};

struct TableDecl {
    QString name;
    std::vector<ColumnDecl> columns;  // without the system columns
    bool versioned = true;            // its MivoTableName row: TrackChanges
    std::vector<QStringList> indexes; // extra indexes, column lists
};

// Short forms for declaring a table's columns and index column lists.
ColumnDecl Column(const char *name, ColumnKind kind = ColumnKind::Integer, int size = 0);
QStringList ColumnNames(std::initializer_list<const char *> names);

// The registry that each subsystem fills with its own tables.
void RegisterTables(const std::vector<TableDecl> &tables);
const std::vector<TableDecl> &RegisteredTables();
// Takes declarations out of the registry again (a test's own tables, once
// it is done with them); names not registered are passed over.
void ForgetTables(const QStringList &names);
const TableDecl *FindTableDecl(const QString &name);

// The dictionary's tables (always the embedded engine).
const std::vector<TableDecl> &DictionaryTables();

// DDL for one table on an engine (CREATE TABLE and its indexes).
QStringList CreateTableSql(const TableDecl &table, Db::Engine engine);
// Creates the tables on an open connection; also the MivoTableName rows when asked.
bool CreateTables(Db::Connection &conn, const std::vector<TableDecl> &tables, bool withTableNames, QString *error);

// The stamp of the declared tables: a digest of every registered table's
// name, columns, indexes and kind (never 0). A main database that carries
// this stamp was created or brought up to date with exactly these
// declarations and holds all their tables; one without it (made before
// stamps, or by a version that declared other tables or columns) is checked
// table by table.
int DeclaredSchemaStamp();
// The same digest of any list of declarations.
int SchemaStampOf(const std::vector<TableDecl> &tables);
// A stamp made of a digest's first four bytes: positive and never 0, the
// mark of what carries no stamp.
int StampOfDigest(const QByteArray &digest);
// The stamp that the last complete creation or upgrade left in the database
// (the embedded file's user version, the server's comment on MivoTableName);
// 0 when it carries none or it cannot be read.
int StoredSchemaStamp(Db::Connection &conn);
// On the server: the query whose first column is the comment that carries
// the stamp, and the stamp a comment carries (0 for none).
QString ServerStampQuery();
int ServerStampOf(const QString &comment);
bool StoreSchemaStamp(Db::Connection &conn, int stamp, QString *error = nullptr);

// Lets one session at a time bring a main database up to date, across every
// program that starts on it: on the server a session lock, taken before the
// upgrade looks at what the database holds and released when it is done (or
// by the server when the session ends); whoever waited for it looks again.
// The lock is tried, never waited for on the server, so that no lock wait
// limit of the connection cuts the wait short: while another session holds
// it, whileBusy is called again and again, each call letting a moment pass,
// and the lock is tried after each; false from it ends the wait without the
// lock (without whileBusy the lock is tried once). The embedded engine's
// write transaction already admits one writer at a time: nothing is taken
// there.
class SchemaUpgradeLock {
public:
    using WhileBusy = std::function<bool()>;
    explicit SchemaUpgradeLock(Db::Connection &conn, const WhileBusy &whileBusy = {});
    ~SchemaUpgradeLock();
    // False when it was not granted: the wait ended (busy()), or the server
    // refused (the connection's lastError says why).
    bool taken() const { return m_taken; }
    // Whether another session held it when the wait ended.
    bool busy() const { return m_busy; }
    SchemaUpgradeLock(const SchemaUpgradeLock &) = delete;
    SchemaUpgradeLock &operator=(const SchemaUpgradeLock &) = delete;

private:
    Db::Connection &m_conn;
    bool m_held = false;
    bool m_taken = false;
    bool m_busy = false;
};

// Counts the changes of tables and of their MivoTableName rows made through
// CreateTables: what was learnt about the tables before a change is stale.
quint64 SchemaGeneration();
void NoteSchemaChange();

// Refreshes the engine's table statistics (ANALYZE), of one table or, with an
// empty name, of all; the planner needs them after set-up and bulk loads.
bool RefreshStatistics(Db::Connection &conn, const QString &table = QString());

// The end date of a current version, and of a removed row of a table without versions.
QString OpenEndDateText();    // 9999-12-31 23:59:59
QString RemovedEndDateText(); // 1753-01-01 00:00:00

// Registers the tables of the database core (MivoTableName, MivoProperty).
void RegisterCoreTables();

} // namespace MivoDataBase
