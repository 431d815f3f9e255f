// Reading as of a date against the raw client running the same query
// (prepared once, the date and key bound, every value taken out), on each
// engine of the run: 100,000 current records of a versioned table that also
// holds three older versions of each.
//  - the whole table;
//  - one record by its key;
//  - one record joined to the next one of the same table;
//  - the whole table ordered by a case-insensitive text column.
// A second line compares each with our own layer's plain SELECT of the
// current rows (the order: with the same read ordered as plain text).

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

    // The raw client runs what the as-of read runs: the same columns with the
    // versions' conditions on a date bound (as the program binds the
    // server's second), and the key bound; prepared once. The key reads run
    // the very statement the program runs (a sample key marks the key's
    // place among its values).
    const auto raw = RawClientOf(install);
    const std::string dated = "ObjectDate <= ? AND ObjectEndDate >= ?";
    const std::string wholeRaw =
        (QStringLiteral("SELECT ") + Columns).toStdString() + " FROM BenchRecord WHERE " + dated;
    const QString whole = QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM BenchRecord");
    const QString pair =
        QStringLiteral("SELECT A.ObjectID, A.Name, B.Name FROM BenchRecord AS A INNER JOIN BenchRecord AS B "
                       "ON B.ObjectID = A.ObjectID + 1 WHERE A.ObjectID = ");
    if (!raw->prepareAll({wholeRaw, wholeRaw + " ORDER BY Number"})) {
        std::printf("%s: the raw client could not prepare its queries: FAILED (%s)\n", name.c_str(),
                    raw->error().c_str());
        return false;
    }
    constexpr long long SampleKey = 987654321;
    struct KeyRead {
        int statement = -1;
        RawRow values;
        size_t keyAt = 0;
        long long read(BenchSupport::RawClient &client, int key)
        {
            values[keyAt] = RawValue::Int(key);
            return client.read(statement, values);
        }
    };
    const auto sameRead = [&](const QStringList &tables, const QString &sql, KeyRead &out) {
        out.statement = PrepareSameRead(*raw, tables, sql + QString::number(SampleKey), {}, out.values);
        for (size_t i = 0; i < out.values.size(); ++i)
            if (out.values[i].kind == RawValue::Integer && out.values[i].integer == SampleKey) {
                out.keyAt = i;
                return out.statement >= 0;
            }
        return false;
    };
    KeyRead keyRead, pairRead;
    if (!sameRead(article, whole + QStringLiteral(" WHERE ObjectID = "), keyRead)
        || !sameRead({QStringLiteral("BenchRecord"), QStringLiteral("BenchRecord")}, pair, pairRead)) {
        std::printf("%s: the raw client could not prepare the key reads: FAILED (%s)\n", name.c_str(),
                    raw->error().c_str());
        return false;
    }
    const RawValue now = RawValue::Str(Db::dateTimeToDbText(QDateTime::currentDateTime()).toStdString());

    ok = PrintComparison(name, "as-of read of 100,000 records / the raw client on the same rows",
                         Interleave(
                             [&] {
                                 return raw->read(0, {now, now}) == Records;
                             },
                             [&] { return AsOf(article, whole, Records); }, 7, 0.3),
                         1.5)
         && ok;
    ok = PrintComparison(name, "as-of read of 100,000 records / plain SELECT (our own layer)",
                         Interleave([&] { return Plain(whole + QStringLiteral(" WHERE ") + CurrentRows(), Records); },
                                    [&] { return AsOf(article, whole, Records); }, 7, 0.3),
                         1.5)
         && ok;

    // Every key of the cycle once each way (and the next one, for the join).
    for (int i = 0; i < KeyCycle && ok; ++i) {
        const int key = NextKey();
        ok = Plain(whole + QStringLiteral(" WHERE ObjectID = ") + QString::number(key) + QStringLiteral(" AND ")
                       + CurrentRows(),
                   1)
             && AsOf(article,
                     whole + QStringLiteral(" WHERE ObjectID = ") + QString::number(key) + QStringLiteral(" + 1"), 1)
             && AsOf(article, whole + QStringLiteral(" WHERE ObjectID = ") + QString::number(key), 1)
             && keyRead.read(*raw, key) == 1 && keyRead.read(*raw, key + 1) == 1 && pairRead.read(*raw, key) == 1;
    }
    const auto asOfKey = [&] {
        return AsOf(article, whole + QStringLiteral(" WHERE ObjectID = ") + QString::number(NextKey()), 1);
    };
    ok = PrintComparison(name, "as-of read by key / the raw client by key",
                         Interleave([&] { return keyRead.read(*raw, NextKey()) == 1; }, asOfKey), 1.5)
         && ok;
    ok = PrintComparison(name, "as-of read by key / plain SELECT by key (our own layer)",
                         Interleave(
                             [&] {
                                 return Plain(whole + QStringLiteral(" WHERE ObjectID = ") + QString::number(NextKey())
                                                  + QStringLiteral(" AND ") + CurrentRows(),
                                              1);
                             },
                             asOfKey),
                         1.5)
         && ok;

    const auto asOfPair = [&] {
        return AsOf({QStringLiteral("BenchRecord"), QStringLiteral("BenchRecord")}, pair + QString::number(NextKey()),
                    1);
    };
    ok = PrintComparison(name, "as-of key read joined to the same table / the raw client's self-join",
                         Interleave([&] { return pairRead.read(*raw, NextKey()) == 1; }, asOfPair), 1.5)
         && ok;
    ok = PrintComparison(name, "as-of key read joined to the same table / plain self-join (our own layer)",
                         Interleave(
                             [&] {
                                 return Plain(pair + QString::number(NextKey()) + QStringLiteral(" AND A.")
                                                  + CurrentRows() + QStringLiteral(" AND B.") + CurrentRows(),
                                              1);
                             },
                             asOfPair),
                         1.5)
         && ok;

    const auto asOfOrdered = [&] { return AsOf(article, whole + QStringLiteral(" ORDER BY Number"), Records); };
    ok = PrintComparison(name, "as-of read ordered by a case-insensitive text / the raw client, same order",
                         Interleave(
                             [&] {
                                 return raw->read(1, {now, now}) == Records;
                             },
                             asOfOrdered, 7, 0.3),
                         1.5)
         && ok;
    const QString plainOrder = engine == Db::Engine::Postgres
                                   ? QStringLiteral("CAST(Number AS TEXT) COLLATE \"default\"")
                                   : QStringLiteral("Number COLLATE BINARY");
    ok = PrintComparison(
             name, "as-of read ordered by a case-insensitive text / ordered by plain text (our own layer)",
             Interleave([&] { return AsOf(article, whole + QStringLiteral(" ORDER BY ") + plainOrder, Records); },
                        asOfOrdered, 7, 0.3),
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
