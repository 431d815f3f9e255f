// On each engine of the run: booking 1,000 scanned lines of accepted lots
// in one save (the barcode check, 1,000 warehouse rows, 1,000 lots lowered
// as new versions), against the same reads and writes done by the raw client
// (statements prepared once, values bound, one transaction, pipelined on
// PostgreSQL): the barcodes looked up in the warehouse rows and the lots
// read, in slices of 500 bound values; per line the warehouse row inserted,
// the lot's version closed and its new version inserted. Baseline and
// measured work run in turns; the lots of each turn are written beforehand,
// untimed.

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
const QString Stamp = QStringLiteral("2024-01-01 10:00:00");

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

// The same writes by the raw client: three statements prepared once, their
// values made beforehand (only the keys are set in the timed part), in one
// transaction.
class Plain {
public:
    explicit Plain(std::unique_ptr<BenchSupport::RawClient> client) : m_client(std::move(client))
    {
        using BenchSupport::RawValue;
        m_ok = m_client->prepareAll(
            {"INSERT INTO ArticleEndStore (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, MaterialID, "
             "ProductID, LotNumber, BarCode, Quantity, TotalQuantity, RestQuantity, BlockedQuantity, "
             "StoreDate, ChangeDate, MaterialIncomeID, WarehouseID, MovementType, UnitType, PricePerUnit, "
             "BarcodeType, LotNumberType, ExpiryDate, ProductType, ArticleStoreID) VALUES (?, ?, ?, 1, ?, 40, "
             "?, ?, 30, 30, 30, 0, ?, ?, 21, 7, 1, 1, 2.5, 1, 1, ?, 8, ?)",
             "UPDATE ArticleStore SET ObjectEndDate = ? WHERE ObjectID = ? AND "
             "ObjectEndDate = ?",
             "INSERT INTO ArticleStore (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
             "DepotID, MaterialID, MaterialIncomeID, LotNumber, StoreDate, EndStoreID, "
             "PricePerUnit, UnitType, BarCode, TotalQuantity, RestQuantity, Quantity, "
             "WarehouseID, ProductID, ExpiryDate, ProductType, IncomeExtraInfoID) "
             "VALUES (?, ?, ?, 1, 3, ?, 21, ?, ?, ?, 2.5, 1, '', 50, 20, -30, 7, 40, ?, 8, 0)",
             "SELECT BarCode FROM ArticleEndStore WHERE BarCode IN (" + Marks(Slice) + ")",
             "SELECT * FROM ArticleStore WHERE ObjectDate <= ? AND ObjectEndDate >= ? AND ObjectID IN (" + Marks(Slice)
                 + ")"});
        const RawValue open = RawValue::Str(MivoDataBase::OpenEndDateText().toStdString());
        const RawValue stamp = RawValue::Str(Stamp.toStdString()), expiry = RawValue::Str("2027-06-30 00:00:00");
        const RawValue closed = RawValue::Str("2024-01-01 09:59:59");
        for (int i = 0; i < Lines; ++i) {
            const RawValue material = RawValue::Int(1000 + i % 50);
            const RawValue lotNumber = RawValue::Str("LOT-" + std::to_string(i));
            m_endStores.push_back(
                {RawValue(), stamp, open, material, lotNumber, RawValue(), stamp, stamp, expiry, RawValue()});
            m_closes.push_back({closed, RawValue(), open});
            m_versions.push_back({RawValue(), stamp, open, material, lotNumber, stamp, RawValue(), expiry});
        }
    }
    bool ok() const { return m_ok; }
    double book(int firstLot, int firstKey, const std::string &prefix)
    {
        using BenchSupport::RawValue;
        std::vector<BenchSupport::RawRow> barcodes(Lines / Slice), lots(Lines / Slice);
        const RawValue now = RawValue::Str(Stamp.toStdString());
        for (int i = 0; i < Lines; ++i) {
            m_endStores[static_cast<size_t>(i)][5] = RawValue::Str(prefix + std::to_string(i));
            BenchSupport::RawRow &lot = lots[static_cast<size_t>(i / Slice)];
            if (lot.empty()) lot = {now, now};
            lot.push_back(RawValue::Int(firstLot + i));
            barcodes[static_cast<size_t>(i / Slice)].push_back(m_endStores[static_cast<size_t>(i)][5]);
        }
        const auto start = std::chrono::steady_clock::now();
        if (!m_client->begin()) return -1;
        bool ok = true;
        for (size_t s = 0; ok && s < barcodes.size(); ++s)
            ok = m_client->read(3, barcodes[s]) == 0 && m_client->read(4, lots[s]) == Slice;
        for (int i = 0; ok && i < Lines; ++i) {
            const RawValue lot = RawValue::Int(firstLot + i), key = RawValue::Int(firstKey + i);
            BenchSupport::RawRow &endStore = m_endStores[static_cast<size_t>(i)];
            BenchSupport::RawRow &close = m_closes[static_cast<size_t>(i)];
            BenchSupport::RawRow &version = m_versions[static_cast<size_t>(i)];
            endStore[0] = key;
            endStore[9] = lot;
            close[1] = lot;
            version[0] = lot;
            version[6] = key;
            ok = m_client->run(0, endStore) && m_client->run(1, close) && m_client->run(2, version);
        }
        return m_client->end(ok, "plain booking") ? Since(start) : -1;
    }

private:
    std::unique_ptr<BenchSupport::RawClient> m_client;
    std::vector<BenchSupport::RawRow> m_endStores, m_closes, m_versions;
    bool m_ok = false;
};

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    auto direct = install.connectMain();
    Plain plain(RawClientOf(install));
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
                return plain.book(firstLot, 60000000 + plainTurn * 10000, "P" + std::to_string(plainTurn) + "-");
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
