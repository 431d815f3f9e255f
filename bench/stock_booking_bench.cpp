// On each engine of the run: booking 1,000 scanned lines of accepted lots
// in one save (the barcode check, 1,000 warehouse rows, 1,000 lots lowered
// as new versions), against the same reads and writes done by the raw client
// (statements prepared once, values bound, one transaction, pipelined on
// PostgreSQL): the last-change stamp read, the barcodes looked up in slices
// of 500 bound values, the warehouse rows inserted, the lots' current
// versions read in one statement, their new versions inserted, the old ones
// closed by one statement for all (as the program closes them), the stamp
// moved on. Baseline and measured work run in turns, each at the clock of
// its own turn; the lots of each turn are written beforehand, untimed.

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "platform/SessionCounts.h"
#include "shell/records/Rights.h"
#include "stock/service/StockBooking.h"
#include "testing/TestEnvironment.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <memory>

using namespace MivoStock;

namespace {

constexpr int Lines = 1000;
constexpr int Slice = 500; // the bound values of one read, as the booking reads

std::string Marks(int count)
{
    std::string marks;
    for (int i = 0; i < count; ++i) marks += i ? ", ?" : "?";
    return marks;
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Lines accepted lots with keys from first on, rest 50 each.
bool WriteLots(Db::Connection &conn, int first)
{
    const QString sql =
        QStringLiteral(
            "INSERT INTO ArticleStore (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, DepotID, MaterialID, "
            "MaterialIncomeID, LotNumber, StoreDate, EndStoreID, PricePerUnit, UnitType, BarCode, "
            "TotalQuantity, RestQuantity, Quantity, WarehouseID, ProductID, ExpiryDate, ProductType, "
            "IncomeExtraInfoID) "
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT %2 + i, '2020-01-01 00:00:00', '%3', 1, 3, 1000 + i % 50, 21, 'LOT-' || i, "
            "'2020-01-01 00:00:00', 0, 2.5, 1, '', 50, 50, 50, 7, 40, '2027-06-30 00:00:00', 8, 0 FROM n")
            .arg(Lines - 1)
            .arg(first)
            .arg(MivoDataBase::OpenEndDateText());
    return conn.beginTransaction() && conn.execute(sql) && conn.commit();
}

std::vector<BookingLine> Scanned(int first, const QString &prefix)
{
    std::vector<BookingLine> lines;
    lines.reserve(Lines);
    for (int i = 0; i < Lines; ++i) {
        BookingLine line = MakeBookingLine({});
        line[ColSourceID] = QString::number(first + i);
        line[ColMaterialID] = QString::number(1000 + i % 50);
        line[ColParentID] = QStringLiteral("40");
        line[ColWarehouseID] = QStringLiteral("7");
        line[ColMaterialIncomeID] = QStringLiteral("21");
        line[ColProductType] = QStringLiteral("8");
        line[ColExpiryDate] = QStringLiteral("2027-06-30");
        line[ColPeriod] = QStringLiteral("0");
        line[ColPeriodUnitType] = QStringLiteral("1");
        line[ColProductLotID] = QStringLiteral("0");
        line[ColProductLotBarcodeID] = QStringLiteral("0");
        line[ColMovementType] = QStringLiteral("1");
        line[ColUnitType] = QStringLiteral("1");
        line[ColPricePerUnit] = QStringLiteral("2.5");
        line[ColQuantity] = QStringLiteral("30");
        line[ColBarCode] = prefix + QString::number(i);
        line[ColLotNumber] = QStringLiteral("LOT-%1").arg(i);
        lines.push_back(line);
    }
    return lines;
}

// The same reads and writes by the raw client, statement for statement as
// the program sends them: the last-change stamp read, the barcodes looked
// up, the largest key read, per line the warehouse row inserted, the lots'
// current versions read in one statement (under their locks on the
// server), per lot its new version inserted, the versions closed by one
// UPDATE of their MainIDs, the stamp moved on. Each turn takes the clock
// as the program does (its own date and keys, so that the rows are as
// real bookings leave them); the statements are prepared once and the
// values made beforehand, only the keys and the dates set in the timed
// part.
class Plain {
public:
    Plain(std::unique_ptr<BenchSupport::RawClient> client, bool server) : m_client(std::move(client))
    {
        using BenchSupport::RawValue;
        m_ok = m_client->prepareAll(
            {BenchSupport::StampReadText(),
             "SELECT BarCode FROM ArticleEndStore WHERE ObjectDate <= ? AND ObjectEndDate >= ? AND BarCode IN ("
                 + Marks(Slice) + ")",
             "SELECT COALESCE(MAX(ObjectID), 0) FROM ArticleEndStore",
             "INSERT INTO ArticleEndStore (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, MaterialID, "
             "ProductID, LotNumber, BarCode, Quantity, TotalQuantity, RestQuantity, BlockedQuantity, "
             "StoreDate, ChangeDate, MaterialIncomeID, WarehouseID, MovementType, UnitType, PricePerUnit, "
             "BarcodeType, LotNumberType, ExpiryDate, ProductType, ArticleStoreID) VALUES (?, ?, ?, 1, ?, 40, "
             "?, ?, 30, 30, 30, 0, ?, ?, 21, 7, 1, 1, 2.5, 1, 1, ?, 8, ?)",
             "SELECT * FROM ArticleStore WHERE ObjectID IN (" + Marks(Lines) + ") AND ObjectEndDate >= ?"
                 + (server ? " FOR UPDATE" : ""),
             "INSERT INTO ArticleStore (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
             "DepotID, MaterialID, MaterialIncomeID, LotNumber, StoreDate, EndStoreID, "
             "PricePerUnit, UnitType, BarCode, TotalQuantity, RestQuantity, Quantity, "
             "WarehouseID, ProductID, ExpiryDate, ProductType, IncomeExtraInfoID) "
             "VALUES (?, ?, ?, 1, 3, ?, 21, ?, ?, ?, 2.5, 1, '', 50, 20, -30, 7, 40, ?, 8, 0)",
             "UPDATE ArticleStore SET ObjectEndDate = ? WHERE MainID IN (" + Marks(Lines) + ") AND ObjectEndDate >= ?",
             BenchSupport::StampWriteText()});
        const RawValue open = RawValue::Str(MivoDataBase::OpenEndDateText().toStdString());
        const RawValue expiry = RawValue::Str("2027-06-30 00:00:00");
        for (int i = 0; i < Lines; ++i) {
            const RawValue material = RawValue::Int(1000 + i % 50);
            const RawValue lotNumber = RawValue::Str("LOT-" + std::to_string(i));
            m_endStores.push_back({RawValue(), RawValue(), open, material, lotNumber, RawValue(), RawValue(),
                                   RawValue(), expiry, RawValue()});
            m_versions.push_back({RawValue(), RawValue(), open, material, lotNumber, RawValue(), RawValue(), expiry});
        }
        m_open = open;
    }
    bool ok() const { return m_ok; }
    double book(int firstLot, const std::string &prefix)
    {
        using BenchSupport::RawRow;
        using BenchSupport::RawValue;
        std::vector<RawRow> barcodes(Lines / Slice);
        RawRow lots;
        for (int i = 0; i < Lines; ++i) {
            m_endStores[static_cast<size_t>(i)][5] = RawValue::Str(prefix + std::to_string(i));
            barcodes[static_cast<size_t>(i / Slice)].push_back(m_endStores[static_cast<size_t>(i)][5]);
            lots.push_back(RawValue::Int(firstLot + i));
        }
        const auto start = std::chrono::steady_clock::now();
        // This computer's clock, to the second (the program's booking takes
        // the clock it keeps of the server's, without a round trip).
        QDateTime now = QDateTime::currentDateTime();
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        const RawValue stamp = RawValue::Str(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
        const RawValue today = RawValue::Str(now.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString());
        const RawValue closed =
            RawValue::Str(now.addSecs(-1).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
        if (!m_client->begin()) return -1;
        bool ok = m_client->read(0, {stamp, stamp}) >= 0;
        for (RawRow &slice : barcodes) {
            slice.insert(slice.begin(), {stamp, stamp});
            ok = ok && m_client->read(1, slice) == 0;
        }
        std::vector<long long> keys;
        ok = ok && m_client->readKeys(2, {}, keys) == 1;
        const long long firstKey = keys.empty() ? 0 : keys.front() + 1;
        for (int i = 0; ok && i < Lines; ++i) {
            RawRow &endStore = m_endStores[static_cast<size_t>(i)];
            endStore[0] = RawValue::Int(firstKey + i);
            endStore[1] = stamp;
            endStore[6] = endStore[7] = today;
            endStore[9] = RawValue::Int(firstLot + i);
            ok = m_client->run(3, endStore);
        }
        // The lots' current versions: their MainIDs, to close them by.
        std::vector<long long> mains;
        lots.push_back(stamp);
        ok = ok && m_client->readKeys(4, lots, mains) == Lines;
        for (int i = 0; ok && i < Lines; ++i) {
            RawRow &version = m_versions[static_cast<size_t>(i)];
            version[0] = RawValue::Int(firstLot + i);
            version[1] = stamp;
            version[5] = today;
            version[6] = RawValue::Int(firstKey + i);
            ok = m_client->run(5, version);
        }
        RawRow close{closed};
        for (const long long main : mains) close.push_back(RawValue::Int(main));
        close.push_back(m_open);
        ok = ok && m_client->run(6, close) && m_client->run(7, {stamp, stamp, stamp, stamp});
        return m_client->end(ok, "plain booking") ? Since(start) : -1;
    }

private:
    std::unique_ptr<BenchSupport::RawClient> m_client;
    std::vector<BenchSupport::RawRow> m_endStores, m_versions;
    BenchSupport::RawValue m_open;
    bool m_ok = false;
};

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    auto direct = install.connectMain();
    Plain plain(RawClientOf(install), install.engine() == Db::Engine::Postgres);
    if (!plain.ok()) {
        std::printf("%s: the raw client could not prepare its statements: FAILED\n", name.c_str());
        return false;
    }
    int turn = 0, plainTurn = 0;
    const bool ok = PrintComparison(
        name, "1,000 scanned lines booked in one save / the same reads and writes by the raw client",
        InterleaveTimed(
            [&] {
                ++plainTurn;
                const int firstLot = 50000000 + plainTurn * 10000;
                if (!WriteLots(*direct, firstLot)) return -1.0;
                return plain.book(firstLot, "P" + std::to_string(plainTurn) + "-");
            },
            [&] {
                ++turn;
                const int firstLot = 1000000 + turn * 10000;
                // Saves may follow each other within a second: the stamp of
                // the last commit is set back (untimed) first.
                if (!WriteLots(*direct, firstLot)
                    || !direct->execute(
                        QStringLiteral("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'")))
                    return -1.0;
                const std::vector<BookingLine> lines = Scanned(firstLot, QStringLiteral("S%1-").arg(turn));
                Db::SessionCounts *counts = Db::SessionCountsOf(*MivoCommon::GetOpenConnection());
                const quint64 trips = counts ? counts->roundTrips() : 0;
                const auto start = std::chrono::steady_clock::now();
                const BookingResult result = BookLines(1, lines, true);
                const double seconds = Since(start);
                if (counts && turn == 1)
                    std::printf("%s: round trips of one save: %llu\n", name.c_str(),
                                static_cast<unsigned long long>(counts->roundTrips() - trips));
                if (!result.saved || result.booked.size() != static_cast<size_t>(Lines)) {
                    std::fprintf(stderr, "booking failed\n");
                    return -1.0;
                }
                return seconds;
            },
            1, 5),
        1.5);
    MivoForms::SetCommandRightCheck({});
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    QCoreApplication app(argc, argv);
    return BenchSupport::ForEachEngine([](Db::Connection &) { return true; }, Run) ? 0 : 1;
}
