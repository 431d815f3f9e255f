// The document manager and its report on each engine of the run, against
// raw SQL on the engine's own client library (sqlite3 or libpq: each
// statement prepared once, its values bound, in one transaction):
//  - the tree of 10,000 categories loaded as the manager loads it, against
//    the raw read of the same rows;
//  - the report over 100,000 documents (half of them with an older
//    version) searched over a year, loaded into its grid, against the raw
//    read of the same rows;
//  - 1,000 documents moved in one paste, against the same versioned
//    updates (the current version closed, the new one written) in raw SQL.
// Baseline and measured work run in turns.

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Transactions.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentMoves.h"
#include "documents/frmDocumentsReport.h"
#include "fillers/Loaders.h"
#include "shell/records/Rights.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <cstring>
#include <map>
#include <memory>
#include <sqlite3.h>

using namespace MivoDataBase;

namespace {

constexpr int Categories = 10000;
constexpr int Documents = 100000;
constexpr int Moved = 1000;
constexpr int MovedFirst = 200001, RawFirst = 300001; // the documents each side moves
const char *const Open = "9999-12-31 23:59:59";

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The rows: a tree of ten children a category; documents dated over three
// years in its categories, the first half with an older version; the code
// lists they point to; the documents the moves take.
bool Fill(Db::Connection &conn)
{
    const bool pg = conn.engine() == Db::Engine::Postgres;
    const QString day = pg ? QStringLiteral("(DATE '2022-01-01' + (i % 1095))::timestamp")
                           : QStringLiteral("datetime('2022-01-01', '+' || (i % 1095) || ' days')");
    const QString series =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    auto documents = [&](int first, int count, const QString &from, const QString &to, const QString &date,
                         const QString &parent) {
        return QStringLiteral("INSERT INTO Document (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, "
                              "Description, CommonClassID, CommonStatusID, CommonTypeID, EmployeeID, DocumentDate, "
                              "ParentID, ParentType) ")
               + series.arg(count)
               + QStringLiteral("SELECT i + %1, '%2', '%3', 1, 'D-' || i, 'Document ' || ((i * 7919) %% 100000), '', "
                                "1 + i %% 3, 1 + i %% 2, 1 + i %% 4, 1 + i %% 5, %4, %5, 2 FROM n")
                     .arg(first - 1)
                     .arg(from, to, date, parent)
                     .replace(QStringLiteral("%%"), QStringLiteral("%"));
    };
    QStringList statements{
        QStringLiteral("INSERT INTO DocumentCategory (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, "
                       "Description, ParentCategoryID) ")
            + series.arg(Categories)
            + QStringLiteral("SELECT i, '2020-01-01 00:00:00', '%1', 1, 'C-' || i, 'Category ' || ((i * 7919) % "
                             "10000), '', CASE WHEN i = 1 THEN 0 ELSE (i - 2) / 10 + 1 END FROM n")
                  .arg(Open),
        documents(1, Documents, QStringLiteral("2021-01-01 00:00:00"), Open, day,
                  QStringLiteral("1 + i % %1").arg(Categories)),
        documents(1, Documents / 2, QStringLiteral("2020-01-01 00:00:00"), QStringLiteral("2020-12-31 23:59:59"), day,
                  QStringLiteral("1")),
        documents(MovedFirst, Moved, QStringLiteral("2021-01-01 00:00:00"), Open,
                  QStringLiteral("'2021-01-01 00:00:00'"), QStringLiteral("2")),
        documents(RawFirst, Moved, QStringLiteral("2021-01-01 00:00:00"), Open, QStringLiteral("'2021-01-01 00:00:00'"),
                  QStringLiteral("2")),
    };
    for (const char *table : {"CommonClass", "CommonStatus", "CommonType", "Employee"})
        for (int i = 1; i <= 5; ++i)
            statements << QStringLiteral("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, "
                                         "Name) VALUES (%2, '2020-01-01 00:00:00', '%3', 1, 'N-%2', '%1 %2')")
                              .arg(QLatin1String(table))
                              .arg(i)
                              .arg(Open);
    if (!conn.beginTransaction()) return false;
    for (const QString &sql : statements)
        if (!conn.execute(sql)) return false;
    return conn.commit();
}

// A statement of the raw side: prepared once on the engine's own client
// library, run with its values bound, every value of every row read.
class Raw {
public:
    virtual ~Raw() = default;
    virtual bool prepare(const char *name, const QString &sql) = 0;
    // Runs the statement; the rows it read, -1 on failure.
    virtual int run(const char *name, const std::vector<QByteArray> &values) = 0;
    virtual bool exec(const char *sql) = 0;
};

class SqliteRaw final : public Raw {
public:
    explicit SqliteRaw(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~SqliteRaw() override
    {
        for (auto &[name, statement] : m_statements) sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }
    bool prepare(const char *name, const QString &sql) override
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) return false;
        m_statements[name] = statement;
        return true;
    }
    int run(const char *name, const std::vector<QByteArray> &values) override
    {
        sqlite3_stmt *s = m_statements[name];
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_text(s, static_cast<int>(i + 1), values[i].constData(), static_cast<int>(values[i].size()),
                              SQLITE_TRANSIENT);
        int rows = 0, step;
        std::size_t bytes = 0;
        while ((step = sqlite3_step(s)) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                sqlite3_column_text(s, c);
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(s, c));
            }
        }
        sqlite3_reset(s);
        return step == SQLITE_DONE && bytes + 1 > 0 ? rows : -1;
    }
    bool exec(const char *sql) override { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    sqlite3 *m_db = nullptr;
    std::map<std::string, sqlite3_stmt *> m_statements;
};

class PostgresRaw final : public Raw {
public:
    explicit PostgresRaw(const QString &conninfo) { m_conn = PQconnectdb(conninfo.toUtf8().constData()); }
    ~PostgresRaw() override { PQfinish(m_conn); }
    bool prepare(const char *name, const QString &sql) override
    {
        QString text;
        int n = 0;
        for (QChar ch : sql) text += ch == u'?' ? QStringLiteral("$%1").arg(++n) : QString(ch);
        PGresult *r = PQprepare(m_conn, name, text.toUtf8().constData(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) std::fprintf(stderr, "%s\n", PQerrorMessage(m_conn));
        PQclear(r);
        return ok;
    }
    int run(const char *name, const std::vector<QByteArray> &values) override
    {
        std::vector<const char *> ptrs;
        for (const QByteArray &v : values) ptrs.push_back(v.constData());
        PGresult *r = PQexecPrepared(m_conn, name, static_cast<int>(ptrs.size()), ptrs.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(r);
        int rows = -1;
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            rows = PQntuples(r);
            std::size_t bytes = 0;
            for (int i = 0; i < rows; ++i)
                for (int c = 0; c < PQnfields(r); ++c) bytes += std::strlen(PQgetvalue(r, i, c));
            if (bytes + 1 == 0) rows = -1;
        }
        PQclear(r);
        return rows;
    }
    bool exec(const char *sql) override
    {
        PGresult *r = PQexec(m_conn, sql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok;
    }

private:
    PGconn *m_conn = nullptr;
};

// DOCUMENTS_ONLY=tree|report|moves runs that comparison alone (to profile it).
bool Wanted(const char *measure)
{
    const char *only = std::getenv("DOCUMENTS_ONLY");
    return !only || !*only || std::strcmp(only, measure) == 0;
}

// The as-of condition of a table read now, as the program's reads make it.
QString Current(const char *table)
{
    return QStringLiteral("%1.ObjectDate <= ? AND %1.ObjectEndDate > ?").arg(QLatin1String(table));
}

QByteArray Now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8(); }

bool Run(Db::Engine engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    SetCurrentUser(QStringLiteral("1"), QStringLiteral("bench"));
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    MivoDocuments::RegisterDocumentForms();
    std::unique_ptr<Raw> raw;
    if (engine == Db::Engine::Sqlite)
        raw = std::make_unique<SqliteRaw>(install.folder() + QStringLiteral("/main.sqlite"));
    else
        raw = std::make_unique<PostgresRaw>(Testing::PostgresConninfo() + QStringLiteral(" dbname=")
                                            + install.options().catalog);
    bool ok = raw->prepare("tree", QStringLiteral("SELECT ObjectID AS ID, Number, Name, ParentCategoryID AS ParentID "
                                                  "FROM DocumentCategory WHERE ")
                                       + Current("DocumentCategory") + QStringLiteral(" ORDER BY Name"));
    QStringList joins;
    for (const char *t : {"Document", "CommonClass", "CommonStatus", "CommonType", "Employee"}) joins << Current(t);
    ok = ok
         && raw->prepare(
             "report",
             QStringLiteral("SELECT Document.Number, Document.ObjectID, Document.ParentID, Document.ParentType, "
                            "Document.CommonClassID, Document.CommonStatusID, Document.CommonTypeID, "
                            "Document.EmployeeID, Document.DocumentDate, Document.Name, CommonClass.Name, "
                            "CommonStatus.Name, CommonType.Name, Employee.Number, Employee.Name FROM Document "
                            "INNER JOIN CommonClass ON Document.CommonClassID = CommonClass.ObjectID INNER JOIN "
                            "CommonStatus ON Document.CommonStatusID = CommonStatus.ObjectID INNER JOIN CommonType ON "
                            "Document.CommonTypeID = CommonType.ObjectID INNER JOIN Employee ON Document.EmployeeID = "
                            "Employee.ObjectID WHERE ")
                 + joins.join(QStringLiteral(" AND "))
                 + QStringLiteral(" AND Document.DocumentDate >= ? AND Document.DocumentDate <= ? ORDER BY "
                                  "Document.ObjectID"));
    // A versioned update: the current version closed, the new one written as its copy.
    ok = ok
         && raw->prepare("close", QStringLiteral("UPDATE Document SET ObjectEndDate = ? WHERE ObjectID = ? AND "
                                                 "ObjectEndDate = '9999-12-31 23:59:59'"))
         && raw->prepare(
             "copy",
             QStringLiteral("INSERT INTO Document (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Name, Number, "
                            "Description, CommonClassID, CommonStatusID, CommonTypeID, EmployeeID, DocumentDate, "
                            "ParentID, ParentType) SELECT ObjectID, ?, '9999-12-31 23:59:59', ObjectUser, Name, "
                            "Number, Description, CommonClassID, CommonStatusID, CommonTypeID, EmployeeID, ?, ?, "
                            "ParentType FROM Document WHERE ObjectID = ? AND ObjectEndDate = ?"));
    if (!ok) {
        std::fprintf(stderr, "%s: the raw statements could not be prepared\n", name.c_str());
        return false;
    }

    // The tree as the manager loads it.
    QTreeWidget tree;
    const QString treeSql = QStringLiteral(
        "SELECT ObjectID AS ID, Number, Name, ParentCategoryID AS ParentID FROM DocumentCategory ORDER BY Name");
    if (Wanted("tree"))
        ok = PrintComparison(name, "tree of 10,000 categories loaded as the manager loads it / raw read of the rows",
                             Interleave(
                                 [&] {
                                     const QByteArray now = Now();
                                     return raw->run("tree", {now, now}) == Categories;
                                 },
                                 [&] {
                                     return LoadDBTreeView(MainIndex, &tree, {QStringLiteral("DocumentCategory")},
                                                           treeSql, MivoCommon::EmptyDate(), true, true,
                                                           QStringLiteral("CategoryOpen"),
                                                           QStringLiteral("CategoryClose"), QString())
                                            && tree.topLevelItemCount() == 1;
                                 },
                                 5, 0.5),
                             2)
             && ok;

    // The report searched over a year.
    MivoDocuments::frmDocumentsReport report;
    report.resize(800, 600);
    report.show();
    QApplication::processEvents();
    report.findChild<QDateEdit *>(QStringLiteral("dtpFromDate"))->setDate(QDate(2023, 1, 1));
    report.findChild<QDateEdit *>(QStringLiteral("dtpToDate"))->setDate(QDate(2023, 12, 31));
    auto *grid = report.findChild<Platform::FlexGrid *>(QStringLiteral("flexMaterialIncome"));
    auto readRaw = [&raw] {
        const QByteArray now = Now();
        std::vector<QByteArray> values;
        for (int t = 0; t < 5; ++t) {
            values.push_back(now);
            values.push_back(now);
        }
        values.push_back("2023-01-01 00:00:00");
        values.push_back("2023-12-31 23:59:59");
        return raw->run("report", values);
    };
    const int found = Wanted("report") ? readRaw() : 0;
    if (Wanted("report"))
        ok = PrintComparison(
                 name, "report of a year over 100,000 documents loaded into its grid / raw read of the rows",
                 Interleave([&] { return found > 30000 && readRaw() == found; },
                            [&] {
                                const int loaded = report.Load();
                                QApplication::processEvents();
                                if (loaded != found || grid->Rows() != found + 1)
                                    std::fprintf(stderr, "report: %d rows loaded, %d read raw\n", loaded, found);
                                return loaded == found && grid->Rows() == found + 1;
                            },
                            5, 0.5),
                 1.5)
             && ok;

    // 1,000 documents moved in one paste, to and fro between two categories.
    QStringList keys;
    for (int i = 0; i < Moved; ++i) keys << QStringLiteral("d%1").arg(MovedFirst + i);
    int moves = 0, rawMoves = 0;
    QDateTime stamp(QDate(2030, 1, 1), QTime(0, 0));
    if (Wanted("moves"))
        ok = PrintComparison(
                 name, "1,000 documents moved in one paste / raw versioned updates in one transaction",
                 InterleaveTimed(
                     [&] {
                         const QByteArray target = QByteArray::number(2 + (++rawMoves % 2));
                         stamp = stamp.addSecs(2);
                         const QByteArray at = stamp.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
                         const QByteArray closed =
                             stamp.addSecs(-1).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
                         const auto start = std::chrono::steady_clock::now();
                         if (!raw->exec(engine == Db::Engine::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN")) return -1.0;
                         for (int i = 0; i < Moved; ++i) {
                             const QByteArray id = QByteArray::number(RawFirst + i);
                             if (raw->run("close", {closed, id}) < 0
                                 || raw->run("copy", {at, at, target, id, closed}) < 0)
                                 return -1.0;
                         }
                         return raw->exec("COMMIT") ? Since(start) : -1.0;
                     },
                     [&] {
                         // Moves may follow each other within a second: the stamp
                         // of the last commit is set back (untimed) first.
                         auto direct = install.connectMain();
                         if (!direct->execute(QStringLiteral(
                                 "UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'")))
                             return -1.0;
                         const QString target = QStringLiteral("c%1").arg(2 + (++moves % 2));
                         const auto start = std::chrono::steady_clock::now();
                         return MivoDocuments::MoveItems(target, keys) == MivoDocuments::MoveResult::Moved
                                    ? Since(start)
                                    : -1.0;
                     },
                     1, 5),
                 2)
             && ok;
    MivoForms::SetCommandRightCheck({});
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
