// The document manager and its report on each engine of the run, against
// raw SQL on the engine's own client library (sqlite3 or libpq: each
// statement prepared once, its values bound, in one transaction):
//  - the tree of 10,000 categories loaded as the manager loads it, against
//    the raw client running the tree's very statement;
//  - the report over 100,000 documents (half of them with an older
//    version) searched over a year, loaded into its grid, against the raw
//    client running the report's very statement;
//  - 1,000 documents moved in one paste, against the raw client sending
//    what the paste sends, in one transaction pipelined on PostgreSQL as
//    the program sends its writes: the last-change stamp read, the paste's
//    own check of the target category (recorded), the current versions of
//    the documents read under their locks, their new versions written as
//    copies of those in one statement and those closed in one, and the
//    stamp moved on.
// Baseline and measured work run in turns.

#include "bench/RecordedReads.h"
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
#include <cstring>
#include <memory>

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

// DOCUMENTS_ONLY=tree|report|moves runs that comparison alone (to profile it).
bool Wanted(const char *measure)
{
    const char *only = std::getenv("DOCUMENTS_ONLY");
    return !only || !*only || std::strcmp(only, measure) == 0;
}

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    SetCurrentUser(QStringLiteral("1"), QStringLiteral("bench"));
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    MivoDocuments::RegisterDocumentForms();
    // The raw client runs the very statements of the tree and the report
    // (prepared once, the date bound as the program binds it), and the
    // moves' versioned updates in one transaction (pipelined on PostgreSQL).
    const std::unique_ptr<RawClient> raw = RawClientOf(install);
    const QString treeSql = QStringLiteral(
        "SELECT ObjectID AS ID, Number, Name, ParentCategoryID AS ParentID FROM DocumentCategory ORDER BY Name");
    RawRow treeValues, reportValues;
    const int treeRaw = PrepareSameRead(*raw, {QStringLiteral("DocumentCategory")}, treeSql, {}, treeValues);
    const MivoForms::ListQuery reportQuery =
        MivoDocuments::DocumentReportQuery(QDate(2023, 1, 1), QDate(2023, 12, 31), {}, {}, {}, {});
    const int reportRaw = PrepareSameRead(*raw, reportQuery.tables, reportQuery.sql, reportQuery.params, reportValues);
    // The paste's statements: the current versions of the documents read
    // under their locks (the same keys each time), then, made for the
    // versions read, their copies written and the versions closed; the
    // stamp read first and moved on last.
    QString ids;
    for (int i = 0; i < Moved; ++i) ids += (i ? QStringLiteral(", ") : QString()) + QString::number(RawFirst + i);
    const bool server = install.engine() == Db::Engine::Postgres;
    const int versionsRaw = raw->prepare(
        "SELECT MainID, ObjectID, ObjectDate, ObjectEndDate FROM Document WHERE ObjectID IN (" + ids.toStdString()
        + ") AND ObjectEndDate >= ? AND ObjectEndDate >= ObjectDate ORDER BY ObjectID, ObjectEndDate "
          "DESC, ObjectDate DESC, MainID DESC"
        + (server ? " FOR UPDATE" : ""));
    const int stampReadRaw = raw->prepare(StampReadText()), stampWriteRaw = raw->prepare(StampWriteText());
    const std::string copyText =
        "INSERT INTO Document (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Name, Number, Description, "
        "CommonClassID, CommonStatusID, CommonTypeID, EmployeeID, DocumentDate, ParentID, ParentType) SELECT "
        "ObjectID, CASE WHEN 1 = 1 THEN ? ELSE ObjectDate END, ObjectEndDate, CASE WHEN 1 = 1 THEN ? ELSE ObjectUser "
        "END, Name, Number, Description, CommonClassID, CommonStatusID, CommonTypeID, EmployeeID, CASE WHEN 1 = 1 "
        "THEN ? ELSE DocumentDate END, CASE WHEN 1 = 1 THEN ? ELSE ParentID END, ParentType FROM Document WHERE "
        "MainID IN (";
    const std::string closeText = "UPDATE Document SET ObjectEndDate = ? WHERE MainID IN (";
    bool ok = true;
    if (treeRaw < 0 || reportRaw < 0 || versionsRaw < 0 || stampReadRaw < 0 || stampWriteRaw < 0) {
        std::fprintf(stderr, "%s: the raw statements could not be prepared: %s\n", name.c_str(), raw->error().c_str());
        return false;
    }

    // The tree as the manager loads it.
    QTreeWidget tree;
    if (Wanted("tree"))
        ok =
            PrintComparison(name, "tree of 10,000 categories loaded as the manager loads it / raw read of the rows",
                            Interleave([&] { return raw->read(treeRaw, treeValues) == Categories; },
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
    auto readRaw = [&] { return static_cast<int>(raw->read(reportRaw, reportValues)); };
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
    auto direct = install.connectMain();
    // Moves may follow each other within a second: the stamp of the last
    // commit is set back (untimed) first.
    auto paste = [&] {
        if (!direct->execute(
                QStringLiteral("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'")))
            return -1.0;
        const QString target = QStringLiteral("c%1").arg(2 + (++moves % 2));
        const auto start = std::chrono::steady_clock::now();
        return MivoDocuments::MoveItems(target, keys) == MivoDocuments::MoveResult::Moved ? Since(start) : -1.0;
    };
    // The paste's own reads (its check of the target), recorded on a first paste.
    RawReads checks(*raw);
    std::vector<RecordedRead> recorded;
    if (Wanted("moves") && (!RecordReads([&] { return paste() >= 0; }, recorded) || !checks.prepare(recorded))) {
        std::printf("%s: the paste's reads could not be recorded: FAILED\n", name.c_str());
        return false;
    }
    if (Wanted("moves"))
        ok = PrintComparison(
                 name,
                 "1,000 documents moved in one paste / the raw client, the same statements in one transaction ("
                     + std::to_string(checks.count()) + " recorded reads)",
                 InterleaveTimed(
                     [&] {
                         const RawValue target = RawValue::Int(2 + (++rawMoves % 2)), user = RawValue::Int(1);
                         stamp = stamp.addSecs(2);
                         const RawValue at =
                             RawValue::Str(stamp.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
                         const RawValue closed = RawValue::Str(
                             stamp.addSecs(-1).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
                         const auto start = std::chrono::steady_clock::now();
                         if (!raw->begin()) return -1.0;
                         std::vector<long long> versions;
                         bool written = raw->read(stampReadRaw, {at, at}) >= 0 && checks.run()
                                        && raw->readKeys(versionsRaw, {at}, versions) == Moved;
                         std::string mainIds;
                         for (long long id : versions) mainIds += (mainIds.empty() ? "" : ", ") + std::to_string(id);
                         written = written
                                   && raw->runOnce(copyText + mainIds + ") ORDER BY MainID", {at, user, at, target})
                                   && raw->runOnce(closeText + mainIds + ") AND ObjectEndDate >= ?", {closed, at})
                                   && raw->run(stampWriteRaw, {at, at, at, at});
                         return raw->end(written, "raw move") ? Since(start) : -1.0;
                     },
                     paste, 1, 5),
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
