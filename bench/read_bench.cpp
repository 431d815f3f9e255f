// Whole-table reads through the program's connection against the engine's
// own client library doing the same work, on each engine of the run: a table
// of 100,000 and one of 1,000,000 rows (key, a date of its own for each row,
// two texts, an amount). The raw side prepares its statement once and reads
// every row into the same kinds of values the program holds (whole numbers,
// dates, texts, amounts). Also the small table read as of a date, as lists
// read, against the raw client running the same conditions with the date
// bound; and how much longer the large read takes than the small one,
// against the raw client's own growth on the same rows.
// Baseline and measured work run in turns; the medians are compared.

#include "bench/BenchSupport.h"
#include "core/Currency.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <deque>
#include <memory>

using namespace MivoDataBase;

namespace {

struct Table {
    const char *name;
    int rows;
};
const Table Small{"ReadSmall", 100000};
const Table Large{"ReadLarge", 1000000};

QString Select(const Table &t)
{
    return QStringLiteral("SELECT ObjectID, ObjectDate, Number, Name, Price FROM ") + QString::fromLatin1(t.name);
}

// The dated read's conditions, the date bound.
const char *const DatedConditions = " WHERE ObjectDate <= ? AND ObjectEndDate >= ?";

bool Fill(Db::Connection &conn)
{
    QString error;
    std::vector<TableDecl> tables;
    for (const Table &t : {Small, Large})
        tables.push_back({QString::fromLatin1(t.name),
                          {{QStringLiteral("Number"), ColumnKind::Text, 20},
                           {QStringLiteral("Name"), ColumnKind::Text, 80},
                           {QStringLiteral("Price"), ColumnKind::Currency}},
                          true,
                          {}});
    if (!conn.beginTransaction() || !CreateTables(conn, tables, true, &error)) return false;
    // Every row a date of its own (a minute apart), as real records have.
    const QString date = conn.engine() == Db::Engine::Postgres
                             ? QStringLiteral("TIMESTAMP '2023-01-01 08:30:00' + i * INTERVAL '1 minute'")
                             : QStringLiteral("datetime('2023-01-01 08:30:00', '+' || i || ' minutes')");
    for (const Table &t : {Small, Large}) {
        const QString sql =
            QStringLiteral("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, Price) "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                           "SELECT i, %4, '%3', 1, 'A-' || ((i * 31) % %2), "
                           "'Article number ' || i, i * 0.25 FROM n")
                .arg(QString::fromLatin1(t.name))
                .arg(t.rows)
                .arg(OpenEndDateText(), date);
        if (!conn.execute(sql)) return false;
    }
    return conn.commit();
}

// "yyyy-MM-dd HH:mm:ss" as a local date and time.
QDateTime DateOf(const char *s)
{
    auto n = [s](int from, int len) {
        int v = 0;
        for (int i = from; i < from + len; ++i) v = v * 10 + (s[i] - '0');
        return v;
    };
    return QDateTime(QDate(n(0, 4), n(5, 2), n(8, 2)), QTime(n(11, 2), n(14, 2), n(17, 2)));
}

// The raw client's read of a whole table into values; false on a failure.
class RawReader {
public:
    virtual ~RawReader() = default;
    virtual bool read(const Table &t) = 0;
    // The small table with the dated conditions, `date` bound to both.
    virtual bool readDated(const std::string &date) = 0;
};

class SqliteRaw final : public RawReader {
public:
    explicit SqliteRaw(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        for (const Table &t : {Small, Large}) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(m_db, Select(t).toUtf8().constData(), -1, &st, nullptr);
            m_statements.push_back(st);
        }
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(m_db, (Select(Small) + QLatin1StringView(DatedConditions)).toUtf8().constData(), -1, &st,
                           nullptr);
        m_statements.push_back(st);
    }
    ~SqliteRaw() override
    {
        for (sqlite3_stmt *st : m_statements) sqlite3_finalize(st);
        sqlite3_close(m_db);
    }
    bool read(const Table &t) override { return readWith(m_statements[&t == &Small ? 0 : 1], t); }
    bool readDated(const std::string &date) override
    {
        sqlite3_stmt *st = m_statements[2];
        if (!st) return false;
        for (int at : {1, 2}) sqlite3_bind_text(st, at, date.data(), static_cast<int>(date.size()), SQLITE_STATIC);
        return readWith(st, Small);
    }

private:
    bool readWith(sqlite3_stmt *st, const Table &t)
    {
        if (!st) return false;
        std::deque<QVariant> cells; // the row count is not known before the end
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            cells.emplace_back(static_cast<qlonglong>(sqlite3_column_int64(st, 0)));
            cells.emplace_back(DateOf(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))));
            for (int c : {2, 3})
                cells.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                                     sqlite3_column_bytes(st, c)));
            cells.emplace_back(QVariant::fromValue(Currency::fromDouble(sqlite3_column_double(st, 4))));
        }
        sqlite3_reset(st);
        return rc == SQLITE_DONE && cells.size() == static_cast<size_t>(t.rows) * 5;
    }
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
};

class PostgresRaw final : public RawReader {
public:
    explicit PostgresRaw(const QString &conninfo)
    {
        m_conn = PQconnectdb(conninfo.toUtf8().constData());
        for (const Table &t : {Small, Large}) {
            PGresult *r = PQprepare(m_conn, t.name, Select(t).toUtf8().constData(), 0, nullptr);
            m_ok = PQresultStatus(r) == PGRES_COMMAND_OK && m_ok;
            PQclear(r);
        }
        QString dated = Select(Small) + QLatin1StringView(DatedConditions);
        dated.replace(dated.indexOf(u'?'), 1, QStringLiteral("$1"))
            .replace(dated.indexOf(u'?'), 1, QStringLiteral("$2"));
        PGresult *r = PQprepare(m_conn, "dated", dated.toUtf8().constData(), 0, nullptr);
        m_ok = PQresultStatus(r) == PGRES_COMMAND_OK && m_ok;
        PQclear(r);
    }
    ~PostgresRaw() override { PQfinish(m_conn); }
    bool read(const Table &t) override
    {
        if (!m_ok) return false;
        return take(PQexecPrepared(m_conn, t.name, 0, nullptr, nullptr, nullptr, 0), t);
    }
    bool readDated(const std::string &date) override
    {
        if (!m_ok) return false;
        const char *const values[] = {date.c_str(), date.c_str()};
        return take(PQexecPrepared(m_conn, "dated", 2, values, nullptr, nullptr, 0), Small);
    }

private:
    bool take(PGresult *res, const Table &t)
    {
        const bool ok = PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == t.rows;
        const int rows = PQntuples(res);
        std::vector<QVariant> cells;
        cells.reserve(static_cast<size_t>(rows) * 5);
        for (int r = 0; r < rows; ++r) {
            cells.emplace_back(QByteArray(PQgetvalue(res, r, 0), PQgetlength(res, r, 0)).toLongLong());
            cells.emplace_back(DateOf(PQgetvalue(res, r, 1)));
            for (int c : {2, 3}) cells.emplace_back(QString::fromUtf8(PQgetvalue(res, r, c), PQgetlength(res, r, c)));
            Currency amount;
            Currency::parse(QString::fromLatin1(PQgetvalue(res, r, 4), PQgetlength(res, r, 4)), amount);
            cells.emplace_back(QVariant::fromValue(amount));
        }
        PQclear(res);
        return ok;
    }
    PGconn *m_conn = nullptr;
    bool m_ok = true;
};

// The program's read, every value then asked for once: a recordset makes a
// server text into a string only when it is first read, and the raw side
// makes every one.
bool ProgramRead(const Table &t, bool dated = false)
{
    Db::Recordset rs;
    if (dated ? !GetDBObjects(MainIndex, {QString::fromLatin1(t.name)}, Select(t), MivoCommon::EmptyDate(), ViewAtDate,
                              rs)
              : !RunQuery(MivoCommon::GetOpenConnection(), Select(t), rs))
        return false;
    if (rs.recordCount() != t.rows) return false;
    const int rows = rs.rawRowCount(), columns = rs.fieldCount();
    bool valid = true;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) valid = rs.rawValue(r, c).isValid() && valid;
    return valid;
}

bool Run(Db::Engine engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    std::unique_ptr<RawReader> raw;
    if (engine == Db::Engine::Sqlite)
        raw = std::make_unique<SqliteRaw>(install.folder() + QStringLiteral("/main.sqlite"));
    else
        raw = std::make_unique<PostgresRaw>(Testing::PostgresConninfo() + QStringLiteral(" dbname=")
                                            + install.options().catalog);
    bool ok = true;
    Comparison small = Interleave([&] { return raw->read(Small); }, [&] { return ProgramRead(Small); }, 7, 0.3);
    ok = PrintComparison(name, "read of 100,000 rows / the raw client", small, 1.3) && ok;
    Comparison large = Interleave([&] { return raw->read(Large); }, [&] { return ProgramRead(Large); }, 5, 0);
    ok = PrintComparison(name, "read of 1,000,000 rows / the raw client", large, 1.3) && ok;
    // The as-of read binds the second of the server's clock; the raw client
    // binds this second (every row is older than either).
    const std::string now = Db::dateTimeToDbText(QDateTime::currentDateTime()).toStdString();
    ok = PrintComparison(
             name, "as-of read of 100,000 rows (as lists read) / the raw client, same conditions",
             Interleave([&] { return raw->readDated(now); }, [&] { return ProgramRead(Small, true); }, 7, 0.3), 1.3)
         && ok;
    // Growth from 100,000 to 1,000,000 rows, against the raw client's own.
    const double growth = small.measured.median() > 0 ? large.measured.median() / small.measured.median() : 0;
    const double rawGrowth = small.base.median() > 0 ? large.base.median() / small.base.median() : 0;
    const double ratio = rawGrowth > 0 ? growth / rawGrowth : 0;
    const bool grew = small.ok && large.ok && ratio > 0 && ratio < 1.2;
    std::printf("%s: growth 100,000 -> 1,000,000 rows / the raw client's growth: %.2fx against %.2fx, ratio %.3f "
                "(must stay below 1.2)%s\n",
                name.c_str(), growth, rawGrowth, ratio, grew ? "" : " EXCEEDED");
    std::fflush(stdout);
    ok = grew && ok;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", ":/etc/localtime"); // as the program runs
    QCoreApplication app(argc, argv);
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
