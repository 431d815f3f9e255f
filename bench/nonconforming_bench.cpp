// Nonconforming material on each engine of the run, against raw SQL on the
// engine's own client library (statements prepared once, values bound):
//  - 1,000 blocked rows moved into the isolator in one OK (the rows read
//    again together under their locks, their versions closed, per row its
//    lowered version and an Isolator row written, the last-change stamp read
//    and moved on), against the raw client sending the same statements in
//    one transaction; the blocked rows of each turn are written beforehand,
//    untimed;
//  - the isolator report of a year over 100,000 Isolator rows loaded into
//    its grid, against the raw client running the report's very statement.
// Baseline and measured work run in turns.

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Schema.h"
#include "nonconforming/NonconformingMoves.h"
#include "nonconforming/NonconformingQueries.h"
#include "nonconforming/NonconformingReports.h"
#include "shell/records/Rights.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QDateEdit>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int Moved = 1000;
constexpr int Isolated = 100000;
const char *const Stamp = "2024-06-01 10:00:00";

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QString Series(int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(count);
}

// count blocked article rows with keys from first on, rest 10 each, blocked
// on the given day.
QString BlockedRows(int first, int count, const QString &day)
{
    return QStringLiteral("INSERT INTO BlockDepot (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, MaterialID, "
                          "MaterialType, MaterialIncomeID, ParentID, ParentType, UnitType, BlockType, PricePerUnit, "
                          "LotNumber, BarCode, TotalQuantity, RestQuantity, Quantity, StoreDate) ")
           + Series(count)
           + QStringLiteral("SELECT %1 + i, '2020-01-01 00:00:00', '%2', 1, 1 + (i %% 1000), 1, i, 1 + (i %% 20), 8, "
                            "1, 2, 1.5, 'L-' || i, 'B-' || i, 10, 10, 10, '%3' FROM n")
                 .arg(first - 1)
                 .arg(MivoDataBase::OpenEndDateText(), day)
                 .replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// The report's rows: 1,000 articles under 20 products, 100,000 blocked rows
// each with one isolator row stored in 2024.
bool Fill(Db::Connection &conn)
{
    const bool pg = conn.engine() == Db::Engine::Postgres;
    const QString day = pg ? QStringLiteral("(TIMESTAMP '2024-01-01 08:00:00' + (i % 366) * INTERVAL '1 day')")
                           : QStringLiteral("datetime('2024-01-01 08:00:00', '+' || (i % 366) || ' days')");
    const QString open = MivoDataBase::OpenEndDateText();
    const QStringList statements = {
        QStringLiteral("INSERT INTO Article (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name) ")
            + Series(1000)
            + QStringLiteral("SELECT i, '2020-01-01 00:00:00', '%1', 1, 'A-' || i, 'Article ' || i FROM n").arg(open),
        QStringLiteral("INSERT INTO Product (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name) ")
            + Series(20)
            + QStringLiteral("SELECT i, '2020-01-01 00:00:00', '%1', 1, 'P-' || i, 'Product ' || i FROM n").arg(open),
        BlockedRows(1, Isolated, QStringLiteral("2024-01-01 00:00:00")),
        QStringLiteral(
            "INSERT INTO Isolator (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, BlockDepotID, StoreDate, "
            "Quantity, RestQuantity, TotalQuantity, Remark, BlockText, DecisionID, Comment) ")
            + Series(Isolated)
            + QStringLiteral("SELECT i, '2020-01-01 00:00:00', '%1', 1, i, %2, 4, 4 - (i % 5), 4, 'kept apart', "
                             "'Cracks', i % 7, 'none' FROM n")
                  .arg(open, day),
    };
    if (!conn.beginTransaction()) return false;
    for (const QString &sql : statements)
        if (!conn.execute(sql)) {
            std::fprintf(stderr, "%s\n", qPrintable(conn.lastError()));
            return false;
        }
    return conn.commit();
}

// The move by the raw client, statement for statement as the program sends
// it, prepared once with their values made beforehand (only the keys are set
// in the timed part): the last-change stamp read, the 1,000 rows read
// together under their locks, their versions closed by one UPDATE, per row
// its lowered version (the values read) and its Isolator row inserted, and
// the stamp moved on.
class Plain {
public:
    Plain(std::unique_ptr<BenchSupport::RawClient> client, bool server) : m_client(std::move(client))
    {
        using BenchSupport::RawValue;
        std::string marks;
        for (int i = 0; i < Moved; ++i) marks += i ? ", ?" : "?";
        m_ok = m_client->prepareAll(
            {BenchSupport::StampReadText(),
             "SELECT * FROM BlockDepot WHERE ObjectID IN (" + marks
                 + ") AND ObjectEndDate >= ? AND ObjectEndDate >= ObjectDate ORDER BY ObjectID, ObjectEndDate DESC, "
                   "ObjectDate DESC, MainID DESC"
                 + std::string(server ? " FOR UPDATE" : ""),
             "UPDATE BlockDepot SET ObjectEndDate = ? WHERE ObjectID IN (" + marks + ") AND ObjectEndDate >= ?",
             "INSERT INTO BlockDepot (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, DepotID, MaterialID, "
             "MaterialType, MaterialIncomeID, BlockType, LotNumber, BarCode, StoreDate, PricePerUnit, UnitType, "
             "TotalQuantity, RestQuantity, Quantity, WarehouseID, ParentID, ParentType, ExpiryDate, Period, "
             "PeriodUnitType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             "INSERT INTO Isolator (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, BlockDepotID, StoreDate, "
             "Quantity, RestQuantity, TotalQuantity, Remark, BlockText, DecisionID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
             "?, ?, ?)",
             BenchSupport::StampWriteText()});
        const RawValue open = RawValue::Str(MivoDataBase::OpenEndDateText().toStdString());
        const RawValue stamp = RawValue::Str(Stamp), closed = RawValue::Str("2024-06-01 09:59:59");
        const RawValue one = RawValue::Int(1), zero = RawValue::Int(0);
        m_read.assign(Moved + 1, open);
        m_close.assign(Moved + 2, open);
        m_close[0] = closed;
        for (int i = 1; i <= Moved; ++i) {
            // The blocked row i of BlockedRows, lowered by the 4 moved.
            const std::string n = std::to_string(i);
            m_versions.push_back({RawValue(),
                                  stamp,
                                  open,
                                  one,
                                  zero,
                                  RawValue::Int(1 + i % 1000),
                                  one,
                                  RawValue::Int(i),
                                  RawValue::Int(2),
                                  RawValue::Str("L-" + n),
                                  RawValue::Str("B-" + n),
                                  stamp,
                                  RawValue::Double(1.5, "1.5"),
                                  one,
                                  RawValue::Int(10),
                                  RawValue::Int(6),
                                  RawValue::Int(-4),
                                  zero,
                                  RawValue::Int(1 + i % 20),
                                  RawValue::Int(8),
                                  RawValue(),
                                  zero,
                                  zero});
            m_inserts.push_back({RawValue(), stamp, open, one, RawValue(), stamp, RawValue::Int(4), RawValue::Int(4),
                                 RawValue::Int(4), RawValue::Str("see the lab"), RawValue::Str("Cracks"), zero});
        }
    }
    bool ok() const { return m_ok; }
    double move(int firstBlocked, int firstKey)
    {
        using BenchSupport::RawValue;
        for (int i = 0; i < Moved; ++i) {
            const size_t at = static_cast<size_t>(i);
            const RawValue blocked = RawValue::Int(firstBlocked + i);
            m_read[at] = m_close[at + 1] = m_versions[at][0] = m_inserts[at][4] = blocked;
            m_inserts[at][0] = RawValue::Int(firstKey + i);
        }
        // The stamp as of now, as the program reads and moves it on.
        const RawValue now =
            RawValue::Str(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
        m_stampRead = {now, now};
        m_stampWrite = {now, now, now, now};
        const auto start = std::chrono::steady_clock::now();
        if (!m_client->begin()) return -1;
        bool ok =
            m_client->read(0, m_stampRead) >= 0 && m_client->read(1, m_read) == Moved && m_client->run(2, m_close);
        for (int i = 0; ok && i < Moved; ++i) {
            const size_t at = static_cast<size_t>(i);
            ok = m_client->run(3, m_versions[at]) && m_client->run(4, m_inserts[at]);
        }
        ok = ok && m_client->run(5, m_stampWrite);
        return m_client->end(ok, "plain move") ? Since(start) : -1;
    }

private:
    std::unique_ptr<BenchSupport::RawClient> m_client;
    BenchSupport::RawRow m_stampRead, m_stampWrite, m_read, m_close;
    std::vector<BenchSupport::RawRow> m_versions, m_inserts;
    bool m_ok = false;
};

bool CompareMoves(const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    auto direct = install.connectMain();
    Plain plain(RawClientOf(install), install.engine() == Db::Engine::Postgres);
    if (!plain.ok()) {
        std::printf("%s: the raw client could not prepare its statements: FAILED\n", name.c_str());
        return false;
    }
    auto blocked = [&](int first) {
        return direct->beginTransaction() && direct->execute(BlockedRows(first, Moved, QString::fromLatin1(Stamp)))
               && direct->commit();
    };
    int turn = 0, plainTurn = 0;
    return PrintComparison(
        name, "1,000 blocked rows moved into the isolator in one OK / the same reads and writes by the raw client",
        InterleaveTimed(
            [&] {
                ++plainTurn;
                const int first = 20000000 + plainTurn * 10000;
                if (!blocked(first)) return -1.0;
                return plain.move(first, 900000000 + plainTurn * 10000);
            },
            [&] {
                ++turn;
                const int first = 10000000 + turn * 10000;
                // Moves may follow each other within a second: the stamp of
                // the last commit is set back (untimed) first.
                if (!blocked(first)
                    || !direct->execute(
                        QStringLiteral("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'")))
                    return -1.0;
                std::vector<MivoNonconforming::BlockedMove> moves;
                for (int i = 0; i < Moved; ++i)
                    moves.push_back({QString::number(first + i), QStringLiteral("4"), QStringLiteral("see the lab"),
                                     QStringLiteral("Cracks")});
                const auto start = std::chrono::steady_clock::now();
                if (!MivoNonconforming::MoveToIsolator(moves)) {
                    std::fprintf(stderr, "the move failed\n");
                    return -1.0;
                }
                return Since(start);
            },
            1, 5),
        2);
}

bool CompareReport(const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    std::unique_ptr<RawClient> raw = RawClientOf(install);
    // The report's very statement for articles over 2024.
    const MivoForms::ListQuery query =
        MivoNonconforming::IsolatorReportQuery(1, QDate(2024, 1, 1), QDate(2024, 12, 31), QString(), QString());
    RawRow values;
    const int statement = PrepareSameRead(*raw, query.tables, query.sql, query.params, values);
    if (statement < 0) {
        std::printf("%s: the raw client could not prepare the report: FAILED (%s)\n", name.c_str(),
                    raw->error().c_str());
        return false;
    }
    MivoNonconforming::frmIsolatorReport report;
    report.resize(1000, 700);
    report.show();
    QApplication::processEvents();
    report.findChild<QDateEdit *>(QStringLiteral("dtpFromDate"))->setDate(QDate(2024, 1, 1));
    report.findChild<QDateEdit *>(QStringLiteral("dtpToDate"))->setDate(QDate(2024, 12, 31));
    auto *grid = report.findChild<Platform::FlexGrid *>(QStringLiteral("flexIsolator"));
    return PrintComparison(name,
                           "isolator report of a year over 100,000 rows loaded into its grid / the raw client, same "
                           "statement",
                           Interleave([&] { return raw->read(statement, values) == Isolated; },
                                      [&] {
                                          const int loaded = report.Load();
                                          QApplication::processEvents();
                                          if (loaded != Isolated || grid->Rows() != Isolated + 1)
                                              std::fprintf(stderr, "report: %d rows loaded\n", loaded);
                                          return loaded == Isolated && grid->Rows() == Isolated + 1;
                                      },
                                      5, 0.5),
                           1.5);
}

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    MivoDataBase::SetCurrentUser(QStringLiteral("1"), QStringLiteral("bench"));
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    const bool report = CompareReport(install, name);
    const bool moves = CompareMoves(install, name);
    MivoForms::SetCommandRightCheck({});
    return report && moves;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
