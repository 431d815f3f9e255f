// A developer's look at how the lists read a large database (not a
// benchmark with limits): every registered table filled with generic rows
// (the code lists with a handful, the master data with a few thousand, every
// other table with LIST_PLANS_ROWS, 100,000 by default, dated over the last
// three years), then every working list loaded with its search fields as
// they open (a period widened to the last year) and each kind's generic list
// (the choosers). For each list the time of its load on each engine; on
// SQLite every SELECT it sent, as the engine received it, with the time of
// running it alone and its query plan. LIST_PLANS_FORMS (names separated by
// commas) limits the forms; LIST_PLANS_KINDS=0 leaves the generic lists out;
// LIST_PLANS_SLOW (milliseconds, 50 by default) prints the plans of the
// SELECTs at least that slow only. LIST_PLANS_ENGINE=sqlite|postgres runs
// one engine; LIST_PLANS_KEEP=FILE keeps a copy of the filled SQLite file,
// and on PostgreSQL waits (the catalog printed) until FILE.go exists, for
// trying statements by hand.

#include "app/Subsystems.h"
#include "bench/BenchSupport.h"
#include "database/CurrentUser.h"
#include "shell/FormRegistry.h"
#include "shell/WorkingList.h"
#include "shell/frmCommon.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QThread>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

using namespace MivoDataBase;

namespace {

int Rows()
{
    const int rows = qEnvironmentVariableIntValue("LIST_PLANS_ROWS");
    return rows > 0 ? rows : 100000;
}

// The code lists keep a handful of rows, the master data a few thousand.
int RowsOf(const QString &table)
{
    static const QStringList few{"Employee",        "Department",         "Currency", "SubModule", "Machine", "Depot",
                                 "InspectionLevel", "AcceptanceSampling", "Tool",     "Condition", "Criteria"};
    static const QStringList master{"Material",
                                    "Organization",
                                    "Person",
                                    "Article",
                                    "Operation",
                                    "Drawing",
                                    "OrganizationPerson",
                                    "Consumable",
                                    "PackingMaterial",
                                    "MaterialTest",
                                    "TestCriteria",
                                    "DocumentCategory",
                                    "Product",
                                    "MachineSparePart",
                                    "OtherMaterial",
                                    "Workplace",
                                    "Warehouse",
                                    "Test",
                                    "Email",
                                    "Customer",
                                    "Supplier",
                                    "Manufacturer",
                                    "ExtraInfo",
                                    "SupplierCriteria"};
    if (table.startsWith(QLatin1String("Common")) || table.startsWith(QLatin1String("Mivo")) || few.contains(table))
        return 20;
    if (master.contains(table)) return 2000;
    return Rows();
}

// The value of a declared column in row i of n.
QString ValueOf(const ColumnDecl &c, bool pg)
{
    if (c.name.endsWith(QLatin1String("ID")) && c.name.size() > 2) {
        const QString table = c.name.left(c.name.size() - 2);
        const int count = FindTableDecl(table) ? RowsOf(table) : 20;
        const QString key = QStringLiteral("(1 + (i * 7919) % %1)").arg(count);
        return c.kind == ColumnKind::Text || c.kind == ColumnKind::LongText
                   ? QStringLiteral("CAST(%1 AS TEXT)").arg(key)
                   : key;
    }
    switch (c.kind) {
    case ColumnKind::Integer:
    case ColumnKind::SmallInt: return QStringLiteral("(1 + i % 8)");
    case ColumnKind::Text:
    case ColumnKind::LongText:
        return QStringLiteral("SUBSTR('%1-' || ((i * 7919) % 100003), 1, %2)")
            .arg(c.name.left(4))
            .arg(c.size > 0 ? c.size : 255);
    case ColumnKind::Currency:
    case ColumnKind::Double:
    case ColumnKind::Single: return QStringLiteral("(i % 1000)");
    case ColumnKind::DateTime:
        return pg ? QStringLiteral("((CURRENT_DATE - (i % 1095))::timestamp + (i % 86400) * INTERVAL '1 second')")
                  : QStringLiteral("datetime('now', 'start of day', '-' || (i % 1095) || ' days', '+' || (i % "
                                   "86400) || ' seconds')");
    case ColumnKind::Boolean: return QStringLiteral("(i % 2 = 0)");
    case ColumnKind::Binary: return QStringLiteral("NULL");
    }
    return QStringLiteral("NULL");
}

bool Fill(Db::Connection &conn)
{
    const bool pg = conn.engine() == Db::Engine::Postgres;
    if (!conn.beginTransaction()) return false;
    for (const TableDecl &table : RegisteredTables()) {
        Db::Recordset rs;
        if (!conn.query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(table.name), rs)) continue;
        if (rs.value(QStringLiteral("n")).toLongLong() > 0) continue; // set-up data stays as it is
        QStringList names{"ObjectID", "ObjectDate", "ObjectEndDate", "ObjectUser"};
        QStringList values{"i", "'2020-01-01 00:00:00'", "'9999-12-31 23:59:59'", "1"};
        for (const ColumnDecl &c : table.columns) {
            if (names.contains(c.name, Qt::CaseInsensitive)) continue;
            names << c.name;
            values << ValueOf(c, pg);
        }
        const int count = RowsOf(table.name);
        const QString sql =
            QStringLiteral("INSERT INTO %1 (%2) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                           "FROM n WHERE i < %3) SELECT %4 FROM n")
                .arg(table.name, names.join(QLatin1String(", ")))
                .arg(count)
                .arg(values.join(QLatin1String(", ")));
        if (!conn.execute(sql)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(table.name), qPrintable(conn.lastError()));
            return false;
        }
    }
    return conn.commit();
}

// The SELECTs the program's SQLite connections send while capturing.
std::mutex capturedLock;
std::vector<std::string> captured;
bool capturing = false;

int Traced(unsigned, void *, void *p, void *)
{
    auto *stmt = static_cast<sqlite3_stmt *>(p);
    std::lock_guard<std::mutex> lock(capturedLock);
    if (!capturing) return 0;
    char *text = sqlite3_expanded_sql(stmt);
    if (!text) return 0;
    std::string sql(text);
    sqlite3_free(text);
    const QString head = QString::fromStdString(sql.substr(0, 12)).trimmed().toUpper();
    if (head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("WITH"))) captured.push_back(sql);
    return 0;
}

int TraceEveryConnection(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, Traced, nullptr);
    return SQLITE_OK;
}

double Ms(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1e6; }

// The captured statement alone on its own connection: its time and its plan.
void Explain(sqlite3 *db, const std::string &sql, double slowMs)
{
    sqlite3_stmt *stmt = nullptr;
    QElapsedTimer timer;
    timer.start();
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::printf("    cannot prepare: %s\n", sqlite3_errmsg(db));
        return;
    }
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) ++rows;
    sqlite3_finalize(stmt);
    const double ms = Ms(timer);
    if (ms < slowMs) return;
    std::printf("  %8.1f ms %6d rows  %s\n", ms, rows, sql.c_str());
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &stmt, nullptr) != SQLITE_OK) return;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        std::printf("      %d/%d %s\n", sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1),
                    reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
}

// Loads a list (a period widened to the last year) and reports it.
void LoadList(MivoForms::WorkingList *list, const QString &name, sqlite3 *db, double slowMs)
{
    const QDate today = QDate::currentDate();
    for (QDateEdit *edit : list->findChildren<QDateEdit *>()) {
        const QString n = edit->objectName().toLower();
        if (n.contains(QLatin1String("from"))) edit->setDate(today.addYears(-1));
        if (n.contains(QLatin1String("to")) && !n.contains(QLatin1String("from"))) edit->setDate(today);
    }
    {
        std::lock_guard<std::mutex> lock(capturedLock);
        captured.clear();
        capturing = true;
    }
    QElapsedTimer timer;
    timer.start();
    const int rows = list->Load();
    const double ms = Ms(timer);
    std::vector<std::string> statements;
    {
        std::lock_guard<std::mutex> lock(capturedLock);
        capturing = false;
        statements.swap(captured);
    }
    std::printf("%-40s %8.1f ms %7d rows\n", qPrintable(name), ms, rows);
    std::fflush(stdout);
    if (db)
        for (const std::string &sql : statements) Explain(db, sql, slowMs);
}

bool Run(Db::Engine engine, const Testing::Installation &install, const std::string &engineName)
{
    SetCurrentUser(QStringLiteral("1"), QStringLiteral("bench"));
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    std::printf("== %s\n", engineName.c_str());
    sqlite3 *db = nullptr;
    if (engine == Db::Engine::Sqlite)
        sqlite3_open_v2(QFile::encodeName(install.folder() + QStringLiteral("/main.sqlite")).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr);
    const double slowMs =
        qEnvironmentVariableIsSet("LIST_PLANS_SLOW") ? qEnvironmentVariable("LIST_PLANS_SLOW").toDouble() : 50.0;
    const QStringList forms = qEnvironmentVariable("LIST_PLANS_FORMS").split(u',', Qt::SkipEmptyParts);
    for (const QString &name : forms) {
        QWidget *form = MivoForms::NewForm(name);
        if (auto *list = qobject_cast<MivoForms::WorkingList *>(form)) {
            list->resize(1000, 700);
            list->show();
            QApplication::processEvents();
            LoadList(list, name, db, slowMs);
        } else {
            std::printf("%-40s not a list\n", qPrintable(name));
        }
        delete form;
    }
    if (qEnvironmentVariable("LIST_PLANS_KINDS") != QLatin1String("0"))
        for (int code : MivoForms::RecordKindCodes()) {
            MivoForms::frmCommon list;
            list.SetSecondryFormType(code);
            list.resize(1000, 700);
            list.show();
            QApplication::processEvents();
            LoadList(&list, QStringLiteral("frmCommon %1 %2").arg(code).arg(MivoForms::FindRecordKind(code)->table), db,
                     slowMs);
        }
    if (db) sqlite3_close(db);
    MivoForms::SetCommandRightCheck({});
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(TraceEveryConnection));
    QApplication app(argc, argv);
    App::RegisterSubsystems();
    BenchSupport::RegisterMaterialTypes();
    const QString only = qEnvironmentVariable("LIST_PLANS_ENGINE").toLower();
    const QString keep = qEnvironmentVariable("LIST_PLANS_KEEP");
    for (Db::Engine engine : BenchSupport::Engines()) {
        const bool pg = engine == Db::Engine::Postgres;
        if (!only.isEmpty() && only != (pg ? QLatin1String("postgres") : QLatin1String("sqlite"))) continue;
        Testing::Installation install(engine);
        QElapsedTimer timer;
        timer.start();
        const bool filled = BenchSupport::FillAndOpen(install, [&](Db::Connection &conn) {
            if (!Fill(conn)) return false;
            std::printf("filled in %.1f s\n", timer.elapsed() / 1000.0);
            if (!pg && !keep.isEmpty()) {
                QFile::remove(keep);
                conn.execute(QStringLiteral("ANALYZE"));
                conn.execute(QStringLiteral("VACUUM INTO '%1'").arg(keep));
            }
            return true;
        });
        if (!filled) return 1;
        Run(engine, install, BenchSupport::EngineName(engine));
        if (pg && !keep.isEmpty()) {
            const QString go = keep + QStringLiteral(".go");
            std::printf("catalog %s kept until %s exists\n", qPrintable(install.options().catalog), qPrintable(go));
            std::fflush(stdout);
            while (!QFile::exists(go)) QThread::sleep(2);
        }
        BenchSupport::CloseInstallation();
    }
    return 0;
}
