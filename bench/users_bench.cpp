// Saving a new user as the user card's OK does (checks, then the user row,
// a menu right for every menu item, all ticked, every permission and a
// 10-entry toolbar in one database action), against the same rows written
// by one prepared INSERT each in one transaction on the engine's own client
// library (pipelined on PostgreSQL, as the program sends its writes). On SQLite and (when PELVARINE_TEST_PG names a server) on
// PostgreSQL. Baseline and save run in turns; the comparison prints its
// medians, minimums and ratio on one line.

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Transactions.h"
#include "testing/TestEnvironment.h"
#include "users/UserKinds.h"
#include "users/UserSave.h"
#include "users/UserTables.h"

#include <QCoreApplication>
#include <chrono>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

using namespace MivoDataBase;

namespace {

// An upper limit: Prepare stops adding commands to the toolbar at this number and takes fewer if
// the menu has fewer.
constexpr int ToolbarEntries = 10;

// One table's rows of the baseline: its INSERT and the values of each row.
struct PlainTable {
    QString table;
    // Only the table's own columns. InsertSql puts the four Object columns in front, and PlainRows
    // must give its values in this same order.
    QStringList columns;
};

// The position in this list is the table's number everywhere below: PlainRows marks its rows with
// 0 to 3, and both inserters keep their prepared statements in the same order. Moving an entry
// means changing PlainRows too.
const std::vector<PlainTable> &PlainTables()
{
    static const std::vector<PlainTable> tables = {
        {QStringLiteral("MivoUser"),
         {QStringLiteral("UserName"), QStringLiteral("UserPassword"), QStringLiteral("UserLanguage"),
          QStringLiteral("UserEnable")}},
        {QStringLiteral("MivoUserMenu"),
         {QStringLiteral("MivoUserID"), QStringLiteral("MivoMenuIndexID"), QStringLiteral("MenuEnable")}},
        {QStringLiteral("MivoUserPermissions"),
         {QStringLiteral("MivoUserID"), QStringLiteral("PermissionType"), QStringLiteral("PermissionEnable")}},
        {QStringLiteral("MivoUserToolbar"),
         {QStringLiteral("MivoUserID"), QStringLiteral("MivoMenuIndexID"), QStringLiteral("OrderRow")}},
    };
    return tables;
}

// Makes one mark per column, the four Object columns included, so the toolbar's INSERT has seven.
// A "%n" in the placeholder would become the column's position, counted from 1; the plain "?" that
// both inserters pass stays as it is.
QString InsertSql(const PlainTable &t, const QString &placeholder)
{
    QStringList names{QStringLiteral("ObjectID"), QStringLiteral("ObjectDate"), QStringLiteral("ObjectEndDate"),
                      QStringLiteral("ObjectUser")};
    names << t.columns;
    QStringList marks;
    for (int i = 1; i <= names.size(); ++i)
        marks << QString(placeholder).replace(QStringLiteral("%n"), QString::number(i));
    return QStringLiteral("INSERT INTO ") + t.table + QStringLiteral(" (") + names.join(QStringLiteral(", "))
           + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
}

// What one engine's turn needs. Members are destroyed in reverse order, so the direct connection
// is closed before the installation it belongs to goes away.
struct EngineRun {
    Db::Engine engine;
    std::unique_ptr<Testing::Installation> install;
    std::unique_ptr<Db::Connection> direct;
    MivoUsers::UserRights rights;
    int plainKey = 1000000;
    int saved = 0;
};

// The two timed functions are handed over without arguments and find their state here. It is set
// once Prepare has succeeded and is used without a null check, so nothing that calls PlainRows may
// run outside that span.
EngineRun *g_run = nullptr;

// The rows of one user as the baseline writes them: (table index, values).
std::vector<std::pair<int, std::vector<QByteArray>>> PlainRows(int key, bool postgres)
{
    // All values travel as text, and the two engines differ in how a true value is written.
    const QByteArray yes = postgres ? "true" : "1";
    std::vector<std::pair<int, std::vector<QByteArray>>> rows;
    // The values of the four Object columns, in the order InsertSql names them: key, start, open
    // end, user.
    auto head = [&](int k) {
        return std::vector<QByteArray>{QByteArray::number(k), "2024-01-01 00:00:00", "9999-12-31 23:59:59", "1"};
    };
    // k rises with each row across all four tables, while key stays the user's own and goes into
    // MivoUserID. With key 1001000 the user row has ObjectID 1001000 and the first menu right
    // 1001001, pointing back to 1001000.
    int k = key;
    auto user = head(k++);
    user.insert(user.end(), {"Plain " + QByteArray::number(key), "$argon2id$v=19$m=65536,t=2,p=1$stand-in", "2", yes});
    rows.emplace_back(0, user);
    // The flag of the pair is not read: Prepare ticks every right, so each row gets the true
    // value. The same holds for the permissions below.
    for (const auto &[item, on] : g_run->rights.menu) {
        auto r = head(k++);
        r.insert(r.end(), {QByteArray::number(key), QByteArray::number(item), yes});
        rows.emplace_back(1, r);
    }
    for (const auto &[type, on] : g_run->rights.permissions) {
        auto r = head(k++);
        r.insert(r.end(), {QByteArray::number(key), QByteArray::number(type), yes});
        rows.emplace_back(2, r);
    }
    // Raised before use, so the toolbar's OrderRow counts from 1.
    int position = 0;
    for (int item : g_run->rights.toolbar) {
        auto r = head(k++);
        r.insert(r.end(), {QByteArray::number(key), QByteArray::number(item), QByteArray::number(++position)});
        rows.emplace_back(3, r);
    }
    return rows;
}

class PlainInserter {
public:
    // g_plain deletes the inserter through this base class, so the destructor has to be virtual
    // for the connection and statements to be released.
    virtual ~PlainInserter() = default;
    virtual bool insertUser(int key) = 0;
};

class SqlitePlain final : public PlainInserter {
public:
    explicit SqlitePlain(const QString &path)
    {
        // Opened without the create flag, so a wrong path fails instead of leaving an empty new
        // database behind.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // The program writes to the same file over its own connection; a lock met here is waited
        // for up to ten seconds before SQLite answers busy.
        sqlite3_busy_timeout(m_db, 10000);
        for (const PlainTable &t : PlainTables()) {
            sqlite3_stmt *s = nullptr;
            sqlite3_prepare_v2(m_db, InsertSql(t, QStringLiteral("?")).toUtf8().constData(), -1, &s, nullptr);
            // A statement that could not be prepared is stored as null, which keeps the numbering
            // in step with PlainTables; insertUser tests for it and reports failure.
            m_inserts.push_back(s);
        }
    }
    ~SqlitePlain() override
    {
        // Statements go before the connection, since sqlite3_close refuses to close while any is
        // left. Finalizing a null one does nothing.
        for (sqlite3_stmt *s : m_inserts) sqlite3_finalize(s);
        sqlite3_close(m_db);
    }
    bool insertUser(int key) override
    {
        // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here
        // and not at the first INSERT.
        if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        for (const auto &[table, values] : PlainRows(key, false)) {
            sqlite3_stmt *s = m_inserts[static_cast<size_t>(table)];
            if (!s) return false;
            // SQLite numbers its parameters from 1. SQLITE_TRANSIENT makes it copy each value, so
            // the statement does not depend on the row's buffers.
            for (size_t i = 0; i < values.size(); ++i)
                sqlite3_bind_text(s, static_cast<int>(i + 1), values[i].constData(), static_cast<int>(values[i].size()),
                                  SQLITE_TRANSIENT);
            if (sqlite3_step(s) != SQLITE_DONE) return false;
            // A statement that has been stepped must be reset before new values can be bound, and
            // the next row of the same table uses it again.
            sqlite3_reset(s);
        }
        return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_inserts;
};

// On the server the raw client's transaction is pipelined, as the program
// sends its writes.
class PostgresPlain final : public PlainInserter {
public:
    explicit PostgresPlain(const QString &conninfo)
        : m_client(BenchSupport::RawClient::Postgres(conninfo.toStdString()))
    {
        // Prepared in the order of PlainTables, because insertUser passes the table's number as
        // the statement's number. The call stands left of m_ok, so the other statements are still
        // prepared after one has failed.
        for (const PlainTable &t : PlainTables())
            m_ok = m_client->prepare(InsertSql(t, QStringLiteral("?")).toStdString()) >= 0 && m_ok;
    }
    bool insertUser(int key) override
    {
        if (!m_ok || !m_client->begin()) return false;
        bool ok = true;
        for (const auto &[table, values] : PlainRows(key, true)) {
            BenchSupport::RawRow row;
            for (const QByteArray &v : values) row.push_back(BenchSupport::RawValue::Str(v.toStdString()));
            // After the first failure no further row is sent; the loop only runs out, and end() is
            // told the outcome.
            ok = ok && m_client->run(table, row);
        }
        return m_client->end(ok, "plain inserts");
    }

private:
    std::unique_ptr<BenchSupport::RawClient> m_client;
    bool m_ok = true;
};

// Holds a connection of its own to the installation's database, so main resets it before the
// installation is closed.
std::unique_ptr<PlainInserter> g_plain;

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Gives seconds, or -1 on failure. insertUser makes the row values itself, so their making is part
// of the baseline's time.
double PlainInserts()
{
    const auto start = std::chrono::steady_clock::now();
    if (!g_plain->insertUser(g_run->plainKey)) return -1;
    const double t = Since(start);
    // Leaves room for 1,000 rows per user: the user row, menu rights, permissions and toolbar
    // entries together must not exceed that, or the next user's keys would overlap these. It moves
    // only after a successful insert.
    g_run->plainKey += 1000;
    return t;
}

double SaveNewUser()
{
    // Actions may follow each other within a second: the stamp of the last commit is set back (untimed).
    if (!g_run->direct->execute(
            QStringLiteral("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'")))
        return -1;
    // The stored form of a one-time password is made when the card shows it, not by the save.
    MivoForms::RecordValues values;
    values.Set(QStringLiteral("UserLanguage"), QStringLiteral("2"));
    // The counter gives each save a user name of its own.
    values.Set(QStringLiteral("UserName"), QStringLiteral("Bench user %1").arg(++g_run->saved));
    values.Set(QStringLiteral("UserEnable"), QStringLiteral("True"));
    values.Set(QStringLiteral("UserPassword"), QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$stand-in"));
    values.Set(QStringLiteral("PasswordChange"), QStringLiteral("True"));
    // The values are ready by now; building the save object, the checks and the save itself are
    // all timed.
    const auto start = std::chrono::steady_clock::now();
    const MivoForms::RecordSave save = MivoUsers::UserSave(g_run->rights, QString());
    QString id;
    // Save is reached only when the checks return no message.
    if (!save.Checks(1, values).isEmpty() || !save.Save(1, values, id)) return -1;
    return Since(start);
}

// Sets up one engine's installation, the rights to be saved and the matching baseline inserter. It
// works on its parameter because g_run is not set yet; on false, main ends the whole run.
bool Prepare(EngineRun &run)
{
    run.install = std::make_unique<Testing::Installation>(run.engine);
    if (!BenchSupport::InstallationReady(*run.install)) return false;
    run.direct = run.install->connectMain();
    BenchSupport::UseInstallation(*run.install);
    ResetActionState();
    MivoUsers::RegisterUserTables();
    MivoUsers::RegisterUserForms();
    SetCurrentUser(QStringLiteral("1"), QStringLiteral("bench"));
    if (!InitializeMivoDB()) return false;

    // Every menu item ticked; the first ten commands on the toolbar.
    run.rights = {};
    {
        // The braces end the use of the system connection and its recordset before anything is
        // timed.
        ConnectionUse use(SystemIndex);
        Db::Recordset rs;
        if (!use.ok()
            || !use.connection()->query(
                QStringLiteral("SELECT ObjectID, ObjectID IN (SELECT ParentMenuID FROM MivoMenuIndex) "
                               "FROM MivoMenuIndex ORDER BY ObjectID"),
                rs))
            return false;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const int item = rs.value(0).toInt();
            run.rights.menu.emplace_back(item, true);
            const QString folder = rs.value(1).toString();
            // The second column tells whether the item is the parent of another one, and it may
            // come as 1 or as true, depending on the engine. Such folders get a menu right like
            // the rest but no place on the toolbar.
            if (folder != QStringLiteral("1") && folder.compare(QStringLiteral("true"), Qt::CaseInsensitive) != 0
                && static_cast<int>(run.rights.toolbar.size()) < ToolbarEntries)
                run.rights.toolbar.push_back(item);
        }
    }
    for (int type : MivoUsers::PermissionTypes) run.rights.permissions.emplace_back(type, true);
    std::printf("%s: %zu menu items, %zu permissions, %zu toolbar entries\n",
                run.engine == Db::Engine::Postgres ? "PostgreSQL" : "SQLite", run.rights.menu.size(),
                run.rights.permissions.size(), run.rights.toolbar.size());

    // Both baselines write into the same database as the program: on SQLite through the
    // installation's file, on PostgreSQL through its catalog name added to the connection text.
    if (run.engine == Db::Engine::Sqlite)
        g_plain = std::make_unique<SqlitePlain>(run.install->folder() + QStringLiteral("/main.sqlite"));
    else
        g_plain = std::make_unique<PostgresPlain>(Testing::PostgresConninfo() + QStringLiteral(" dbname=")
                                                  + run.install->options().catalog);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    QCoreApplication app(argc, argv);
    using namespace BenchSupport;
    // Made before the first engine and kept for the whole run; messages raised along the way
    // gather in it, and the loop prints and clears them after each engine.
    Testing::RecordingPresenter presenter;
    bool ok = true;
    for (Db::Engine engine : Engines()) {
        const std::string name = EngineName(engine);
        EngineRun run;
        run.engine = engine;
        if (!Prepare(run)) return 1;
        g_run = &run;
        char what[200];
        std::snprintf(
            what, sizeof what,
            "saving a new user (%zu menu rights, %d toolbar entries) / plain prepared inserts of the same rows",
            run.rights.menu.size(), ToolbarEntries);
        // The comparison stands left of ok, so it runs for this engine even if an earlier one
        // missed its limit.
        ok = PrintComparison(name, what, InterleaveTimed(PlainInserts, SaveNewUser, 10, 7), 3) && ok;
        for (const auto &b : presenter.boxes) std::fprintf(stderr, "message: %s\n", qPrintable(b.text));
        presenter.boxes.clear();
        // The baseline's connection goes first, then the pointer to run, then the installation is
        // closed; run itself lives until the end of this pass.
        g_plain.reset();
        g_run = nullptr;
        CloseInstallation();
    }
    return ok ? 0 : 1;
}
