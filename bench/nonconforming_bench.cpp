// Nonconforming material on each engine of the run, against raw SQL on the
// engine's own client library (statements prepared once, values bound):
//  - 1,000 blocked rows moved into the isolator in one OK (per row the rest
//    read again under its lock, the row's version closed when the rest
//    suffices and its lowered version written, an Isolator row inserted),
//    against the same reads, conditional updates and inserts in one
//    transaction; the blocked rows of each turn are written beforehand,
//    untimed;
//  - the isolator report of a year over 100,000 Isolator rows loaded into
//    its grid, against the raw SELECT of the same rows and columns.
// Baseline and measured work run in turns. (The raw side selects NULL for
// the report's empty unit and decision captions: the raw SQLite reader takes
// a byte of every text, which an empty text does not have.)

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Schema.h"
#include "nonconforming/NonconformingMoves.h"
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

// The move by the raw client: four statements prepared once, their values
// made beforehand (only the keys are set in the timed part).
class Plain {
public:
    Plain(std::unique_ptr<BenchSupport::RawClient> client, bool server) : m_client(std::move(client))
    {
        using BenchSupport::RawValue;
        const std::string columns = "MaterialID, MaterialType, MaterialIncomeID, ParentID, ParentType, UnitType, "
                                    "BlockType, PricePerUnit, LotNumber, BarCode, TotalQuantity";
        m_ok = m_client->prepareAll(
            {"SELECT * FROM BlockDepot WHERE ObjectID = ? AND ObjectEndDate = ?"
                 + std::string(server ? " FOR UPDATE" : ""),
             "UPDATE BlockDepot SET ObjectEndDate = ? WHERE ObjectID = ? AND ObjectEndDate = ? AND RestQuantity >= 4",
             "INSERT INTO BlockDepot (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, " + columns
                 + ", RestQuantity, Quantity, StoreDate) SELECT ObjectID, ?, ?, ObjectUser, " + columns
                 + ", RestQuantity - 4, -4, ? FROM BlockDepot WHERE ObjectID = ? AND ObjectEndDate = ?",
             "INSERT INTO Isolator (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, BlockDepotID, StoreDate, "
             "Quantity, "
             "RestQuantity, TotalQuantity, Remark, BlockText, DecisionID, Comment) VALUES (?, ?, ?, 1, ?, ?, 4, 4, 4, "
             "?, 'Cracks', 0, '')"});
        const RawValue open = RawValue::Str(MivoDataBase::OpenEndDateText().toStdString());
        const RawValue stamp = RawValue::Str(Stamp), closed = RawValue::Str("2024-06-01 09:59:59");
        for (int i = 0; i < Moved; ++i) {
            m_reads.push_back({RawValue(), open});
            m_closes.push_back({closed, RawValue(), open});
            m_versions.push_back({stamp, open, stamp, RawValue(), closed});
            m_inserts.push_back({RawValue(), stamp, open, RawValue(), stamp, RawValue::Str("see the lab")});
        }
    }
    bool ok() const { return m_ok; }
    double move(int firstBlocked, int firstKey)
    {
        using BenchSupport::RawValue;
        const auto start = std::chrono::steady_clock::now();
        if (!m_client->begin()) return -1;
        bool ok = true;
        for (int i = 0; ok && i < Moved; ++i) {
            const size_t at = static_cast<size_t>(i);
            const RawValue blocked = RawValue::Int(firstBlocked + i);
            m_reads[at][0] = m_closes[at][1] = m_versions[at][3] = m_inserts[at][3] = blocked;
            m_inserts[at][0] = RawValue::Int(firstKey + i);
            ok = m_client->read(0, m_reads[at]) == 1 && m_client->run(1, m_closes[at])
                 && m_client->run(2, m_versions[at]) && m_client->run(3, m_inserts[at]);
        }
        return m_client->end(ok, "plain move") ? Since(start) : -1;
    }

private:
    std::unique_ptr<BenchSupport::RawClient> m_client;
    std::vector<BenchSupport::RawRow> m_reads, m_closes, m_versions, m_inserts;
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

// The as-of condition of a table read now, as the program's reads make it.
std::string Current(const char *table)
{
    return std::string(table) + ".ObjectDate <= ? AND " + table + ".ObjectEndDate > ?";
}

bool CompareReport(const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    std::unique_ptr<RawClient> raw = RawClientOf(install);
    std::string asOf;
    for (const char *table : {"BlockDepot", "Isolator", "Product", "Article"})
        asOf += (asOf.empty() ? "" : " AND ") + Current(table);
    const bool prepared = raw->prepareAll(
        {"SELECT Article.Number, Isolator.ObjectID, BlockDepot.ObjectID, BlockDepot.MaterialID, "
         "BlockDepot.MaterialType, BlockDepot.ParentID, BlockDepot.UnitType, BlockDepot.BlockType, "
         "Isolator.BlockText, Isolator.Remark, Isolator.Comment, Isolator.DecisionID, Article.Name, Product.Number, "
         "Product.Name, BlockDepot.PricePerUnit, NULL AS UnitName, BlockDepot.LotNumber, BlockDepot.BarCode, "
         "Isolator.TotalQuantity, Isolator.RestQuantity, Isolator.Quantity, NULL AS DecisionName FROM BlockDepot "
         "INNER JOIN Isolator ON "
         "Isolator.BlockDepotID = BlockDepot.ObjectID INNER JOIN Product ON BlockDepot.ParentID = Product.ObjectID "
         "INNER JOIN Article ON Article.ObjectID = BlockDepot.MaterialID WHERE "
         + asOf
         + " AND BlockDepot.MaterialType = ? AND Isolator.StoreDate >= ? AND Isolator.StoreDate <= ? ORDER BY "
           "Isolator.ObjectID"});
    if (!prepared) {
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
    auto readRaw = [&raw] {
        const RawValue now =
            RawValue::Str(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
        RawRow values;
        for (int t = 0; t < 4; ++t) values.insert(values.end(), {now, now});
        values.insert(values.end(),
                      {RawValue::Int(1), RawValue::Str("2024-01-01 00:00:00"), RawValue::Str("2024-12-31 23:59:59")});
        return raw->read(0, values);
    };
    return PrintComparison(name, "isolator report of a year over 100,000 rows loaded into its grid / raw SELECT",
                           Interleave([&] { return readRaw() == Isolated; },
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
