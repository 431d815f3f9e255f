// Reading as of a date against plain SELECTs of the same rows, on the same
// connection, on each engine of the run: 100,000 current records of a
// versioned table that also holds three older versions of each.
//  - the whole table;
//  - one record by its key;
//  - one record joined to the next one of the same table, against the
//    plain self-join of the current rows;
//  - the whole table ordered by a case-insensitive text column, against the
//    same read ordered by the column as plain text;
//  - the plain read of the whole table against the raw client running the
//    same query (prepared once, every value taken out).

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "testing/TestEnvironment.h"

#include <QCoreApplication>

#include <cstdio>

using namespace MivoDataBase;

namespace {

constexpr int Records = 100000;
const QString Columns = QStringLiteral("ObjectID, Number, Name, Price");

bool Fill(Db::Connection &conn)
{
    QString error;
    const std::vector<TableDecl> tables = {{QStringLiteral("BenchRecord"),
                                            {{QStringLiteral("Number"), ColumnKind::Text, 20},
                                             {QStringLiteral("Name"), ColumnKind::Text, 80},
                                             {QStringLiteral("Price"), ColumnKind::Currency}},
                                            true,
                                            {}}};
    if (!conn.beginTransaction() || !CreateTables(conn, tables, true, &error)) return false;
    // Versions 0..2 are closed, version 3 is current. The numbers run
    // against the keys, so that an order by number is a real sort.
    const char *const starts[] = {"2020-01-01 00:00:00", "2021-01-01 00:00:00", "2022-01-01 00:00:00",
                                  "2023-01-01 00:00:00"};
    for (int v = 0; v < 4; ++v) {
        const QString end = v < 3 ? QString::fromLatin1(starts[v + 1]) : OpenEndDateText();
        const QString sql =
            QStringLiteral(
                "INSERT INTO BenchRecord (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, Price) "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "SELECT i, '%2', '%3', 1, CASE WHEN i % 2 = 0 THEN 'a-' ELSE 'A-' END || ((i * 7919) % %1), "
                "'Article number ' || i || ' version %4', i * 0.25 FROM n")
                .arg(Records)
                .arg(QString::fromLatin1(starts[v]), end)
                .arg(v);
        if (!conn.execute(sql)) return false;
    }
    return conn.commit();
}

QString CurrentRows() { return QStringLiteral("ObjectEndDate = '") + OpenEndDateText() + u'\''; }

bool Plain(const QString &sql, int expected)
{
    Db::Recordset rs;
    return RunQuery(MivoCommon::GetOpenConnection(), sql, rs) && (expected < 0 || rs.recordCount() == expected);
}

bool AsOf(const QStringList &tables, const QString &sql, int expected)
{
    Db::Recordset rs;
    return GetDBObjects(MainIndex, tables, sql, MivoCommon::EmptyDate(), ViewAtDate, rs)
           && rs.recordCount() == expected;
}

// Keys spread over the table, a different one at each call, in a cycle of
// KeyCycle keys that WarmKeys reads once before the key reads are timed: both
// ways then read pages the engine has at hand, as the program's repeated key
// reads do (otherwise the first read of each page, which the versions index
// spreads over more pages, is what gets timed).
constexpr int KeyCycle = 4000;
int NextKey()
{
    static int call = 0;
    call = (call + 1) % KeyCycle;
    return 1 + static_cast<int>((static_cast<qint64>(call) * 7919) % (Records - 1));
}

bool Run(Db::Engine engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    const QStringList article{QStringLiteral("BenchRecord")};
    bool ok = true;

    const QString whole = QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM BenchRecord");
    ok = PrintComparison(name, "as-of read of 100,000 records / plain SELECT",
                         Interleave([&] { return Plain(whole + QStringLiteral(" WHERE ") + CurrentRows(), Records); },
                                    [&] { return AsOf(article, whole, Records); }, 7, 0.3),
                         1.5)
         && ok;

    // Every key of the cycle once each way (and the next one, for the join).
    for (int i = 0; i < KeyCycle && ok; ++i) {
        const QString key = QString::number(NextKey());
        ok = Plain(whole + QStringLiteral(" WHERE ObjectID = ") + key + QStringLiteral(" AND ") + CurrentRows(), 1)
             && AsOf(article, whole + QStringLiteral(" WHERE ObjectID = ") + key + QStringLiteral(" + 1"), 1)
             && AsOf(article, whole + QStringLiteral(" WHERE ObjectID = ") + key, 1);
    }
    ok = PrintComparison(
             name, "as-of read by key / plain SELECT by key",
             Interleave(
                 [&] {
                     return Plain(whole + QStringLiteral(" WHERE ObjectID = ") + QString::number(NextKey())
                                      + QStringLiteral(" AND ") + CurrentRows(),
                                  1);
                 },
                 [&] {
                     return AsOf(article, whole + QStringLiteral(" WHERE ObjectID = ") + QString::number(NextKey()), 1);
                 }),
             1.5)
         && ok;

    const QString pair =
        QStringLiteral("SELECT A.ObjectID, A.Name, B.Name FROM BenchRecord AS A INNER JOIN BenchRecord AS B "
                       "ON B.ObjectID = A.ObjectID + 1 WHERE A.ObjectID = ");
    ok = PrintComparison(name, "as-of key read joined to the same table / the plain self-join of the current rows",
                         Interleave(
                             [&] {
                                 return Plain(pair + QString::number(NextKey()) + QStringLiteral(" AND A.")
                                                  + CurrentRows() + QStringLiteral(" AND B.") + CurrentRows(),
                                              1);
                             },
                             [&] {
                                 return AsOf({QStringLiteral("BenchRecord"), QStringLiteral("BenchRecord")},
                                             pair + QString::number(NextKey()), 1);
                             }),
                         1.5)
         && ok;

    const QString plainOrder = engine == Db::Engine::Postgres
                                   ? QStringLiteral("CAST(Number AS TEXT) COLLATE \"default\"")
                                   : QStringLiteral("Number COLLATE BINARY");
    ok = PrintComparison(
             name, "as-of read ordered by a case-insensitive text / ordered by plain text",
             Interleave([&] { return AsOf(article, whole + QStringLiteral(" ORDER BY ") + plainOrder, Records); },
                        [&] { return AsOf(article, whole + QStringLiteral(" ORDER BY Number"), Records); }, 7, 0.3),
             1.3)
         && ok;

    // The raw client: the same query prepared once, every value taken out.
    const auto raw = RawClientOf(install);
    const int wholeRaw = raw->prepare((whole + QStringLiteral(" WHERE ") + CurrentRows()).toStdString());
    if (wholeRaw < 0) {
        std::printf("%s: the raw client could not prepare its query: FAILED\n", name.c_str());
        return false;
    }
    ok = PrintComparison(name, "plain read of 100,000 rows / the raw client on the same query",
                         Interleave([&] { return raw->read(wholeRaw, {}) == Records; },
                                    [&] { return Plain(whole + QStringLiteral(" WHERE ") + CurrentRows(), Records); },
                                    7, 0.3),
                         1.3)
         && ok;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    QCoreApplication app(argc, argv);
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
