// On each engine of the run:
// - a lot passing the 200 operations of its plan one scan at a time through
//   the booking (the lookup of the lot and its next operations, the checks,
//   the take from the first of 50 chosen production rows, the five record
//   tables, one action a scan), against the raw client making the same
//   reads and writes with statements prepared once (the lot, its last
//   operation and its plan read; per scan one transaction: the last-change
//   stamp, the keys' highest, the operation's employees and the lot's
//   barcode read, the running number, the passed operation, the 50 stock
//   rows read, one row read under its lock, its version closed and its new
//   version written, the material, machine, employee and extra-information
//   rows, and the stamp moved on); the time per scan is printed;
// - the lot card's check of a lot's 500 barcodes in one query, against the
//   raw query of the same barcodes bound into one IN list.
// Baseline and measured work run in turns; each turn's lot is written
// beforehand, untimed. LOT_BOOKING_ONLY=scans|barcodes runs that comparison
// alone, LOT_BOOKING_ENGINE=SQLite|PostgreSQL that engine alone (to profile
// them).

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "lots/service/LotBooking.h"
#include "platform/SessionCounts.h"
#include "shell/records/Rights.h"
#include "testing/TestEnvironment.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace MivoLots;

namespace {

constexpr int Operations = 200;
constexpr int StockRows = 50;
constexpr int Barcodes = 500;

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QString Open() { return MivoDataBase::OpenEndDateText(); }

// Whether the comparison runs: every one, or the one LOT_BOOKING_ONLY names.
bool Runs(const char *part)
{
    const char *only = std::getenv("LOT_BOOKING_ONLY");
    return !only || !*only || std::strcmp(only, part) == 0;
}

// The plan of 200 production operations, product 40, article 11 with 50
// production rows, tool 61, and 500 barcodes of another lot.
bool Fill(Db::Connection &conn)
{
    const QString head = QStringLiteral("ObjectID, ObjectDate, ObjectEndDate, ObjectUser");
    const QString from = QStringLiteral("'2020-01-01 00:00:00', '") + Open() + QStringLiteral("', 1");
    const bool server = conn.engine() == Db::Engine::Postgres;
    const QString yes = server ? QStringLiteral("true") : QStringLiteral("1");
    const QString no = server ? QStringLiteral("false") : QStringLiteral("0");
    auto series = [&](const QString &table, const QString &columns, const QString &values, int count) {
        return conn.execute(QStringLiteral("INSERT INTO %1 (%2, %3) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                                           "i + 1 FROM n WHERE i < %4) SELECT i, %5, %6 FROM n")
                                .arg(table, head, columns)
                                .arg(count)
                                .arg(from, values));
    };
    return conn.beginTransaction()
           && series("Operation", "Number, Name, OperationType, AddMaterials, EmployeeCount, Price",
                     "'OP-' || i, 'Operation', 1, " + yes + ", 1, 2", Operations)
           && series("OperationPlanRow", "OperationPlanID, OperationID, OrderRow, Obligatory", "1, i, i, " + no,
                     Operations)
           && series("OperationMaterial", "OperationID, MaterialID, MaterialType, Quantity, UnitType",
                     "i, 11, 1, 0.01, 1", Operations)
           && series("OperationMachineTool", "OperationID, MaterialID, MaterialType, Quantity", "i, 61, 11, 1",
                     Operations)
           && series("ArticleProduction",
                     "MaterialID, WorkplaceID, WarehouseID, MaterialIncomeID, UnitType, LotNumber, BarCode, "
                     "TotalQuantity, RestQuantity, Quantity, StoreDate, ProductID",
                     "11, 7, 9, 50 + i, 1, 'SL-' || i, 'SB-' || i, 1000000, 1000000, 1000000, "
                     "'2020-01-01 00:00:00', 40",
                     StockRows)
           && series("ProductLotBarcode",
                     "ProductLotID, Barcode, TotalQuantity, RestQuantity, Quantity, LotBarcodeStatus",
                     "999999, 'BAR-' || i, 1, 1, 1, 1", Barcodes)
           && conn.execute(QStringLiteral("INSERT INTO Product (%1, Number, Name, OperationPlanID) VALUES (40, %2, "
                                          "'P-40', 'Product', 1)")
                               .arg(head, from))
           && conn.execute(
               QStringLiteral("INSERT INTO Tool (%1, Number, Name) VALUES (61, %2, 'TL-61', 'Gauge')").arg(head, from))
           && conn.execute(
               QStringLiteral(
                   "INSERT INTO Article (%1, Number, Name, ExactQuantity) VALUES (11, %2, 'A-11', 'Bolt', %3)")
                   .arg(head, from, no))
           && conn.commit();
}

bool WriteLot(Db::Connection &conn, int id)
{
    return conn.execute(QStringLiteral("INSERT INTO ProductLot (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                       "Number, LotStartDate, LotStatus, MaterialType, MaterialID, CustomerOrderRowID, "
                                       "TotalQuantity, RestQuantity, Quantity) VALUES (?, '2020-01-01 00:00:00', ?, 1, "
                                       "?, '2020-01-01 00:00:00', 1, 8, 40, 0, 1, 1, 1)"),
                        {id, Open(), QStringLiteral("BL-%1").arg(id)})
           && conn.execute(
               QStringLiteral("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));
}

LotBooking Scan(int lot, int operation)
{
    LotBooking b;
    b.number = QStringLiteral("BL-%1").arg(lot);
    b.barcodeType = WholeLot;
    b.count = QStringLiteral("1");
    b.productType = 8;
    b.productId = QStringLiteral("40");
    b.operationId = QString::number(operation);
    b.planRowId = QString::number(operation);
    b.obligatory = QStringLiteral("False");
    b.price = QStringLiteral("2");
    b.workplaceId = QStringLiteral("7");
    for (int r = 1; r <= StockRows; ++r) b.stockRows.push_back({QString::number(r), 1});
    b.needs = {{QStringLiteral("11"), 1, QStringLiteral("0.01"), QStringLiteral("1"), QStringLiteral("A-11"),
                QStringLiteral("Bolt")}};
    b.machineTools = {{.productionId = QStringLiteral("1"),
                       .materialId = QStringLiteral("61"),
                       .materialType = 11,
                       .quantity = QStringLiteral("1"),
                       .unitType = QStringLiteral("1"),
                       .incomeId = QStringLiteral("0"),
                       .warehouseId = QStringLiteral("9"),
                       .timeValue = QStringLiteral("5"),
                       .timeUnitType = QStringLiteral("2")}};
    b.employees = {QStringLiteral("5")};
    b.extraInfo = {{QStringLiteral("Colour"), QStringLiteral("8"), QStringLiteral("0"), QStringLiteral("81"),
                    QStringLiteral("90"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0"),
                    QStringLiteral("red")}};
    return b;
}

// The same reads and writes by the raw client.
class Plain {
public:
    Plain(std::unique_ptr<BenchSupport::RawClient> client, bool server) : m_client(std::move(client))
    {
        std::string ids;
        for (int r = 1; r <= StockRows; ++r) ids += (r > 1 ? ", " : "") + std::to_string(r);
        const std::string current = " ObjectEndDate = '" + Open().toStdString() + "'";
        m_ok = m_client->prepareAll(
            {"SELECT Product.OperationPlanID, ProductLot.RestQuantity, ProductLot.LotStatus, ProductLot.ObjectID, "
             "ProductLot.MaterialID, ProductLot.MaterialType FROM Product INNER JOIN ProductLot ON "
             "ProductLot.MaterialID = Product.ObjectID WHERE ProductLot.Number = ? AND ProductLot."
                 + current + " AND Product." + current,
             "SELECT OperationID FROM ProductLotOperation WHERE ProductLotID = ? AND" + current
                 + " ORDER BY OrderRow DESC LIMIT 1",
             "SELECT OperationPlanRow.OperationID, OperationPlanRow.ObjectID, OperationPlanRow.Obligatory, "
             "Operation.OperationType, Operation.AddMaterials FROM Operation INNER JOIN OperationPlanRow ON "
             "OperationPlanRow.OperationID = Operation.ObjectID WHERE OperationPlanRow.OperationPlanID = 1 AND "
             "Operation."
                 + current + " AND OperationPlanRow." + current + " ORDER BY OperationPlanRow.OrderRow",
             "SELECT MaterialID, SUM(Quantity) FROM OperationMachineTool WHERE OperationID = ? AND" + current
                 + " GROUP BY MaterialID",
             "SELECT COALESCE(MAX(OrderRow), 0) FROM ProductLotOperation",
             "INSERT INTO ProductLotOperation (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, ProductLotID, "
             "ProductLotBarcodeID, OperationPlanRowID, OperationID, WorkplaceID, OperationType, OperationDate, "
             "TotalQuantity, RestQuantity, Quantity, BarcodeType, OperationPrice, OrderRow) VALUES (?, "
             "'2024-01-01 10:00:00', '"
                 + Open().toStdString()
                 + "', 1, ?, 0, ?, ?, 7, 1, '2024-01-01 10:00:00', 1, "
                   "1, 1, 2, 2, ?)",
             "SELECT ArticleProduction.*, Article.ExactQuantity FROM ArticleProduction INNER JOIN Article ON "
             "ArticleProduction.MaterialID = Article.ObjectID WHERE ArticleProduction.ObjectID IN ("
                 + ids + ") AND ArticleProduction." + current,
             "UPDATE ArticleProduction SET ObjectEndDate = '2024-01-01 09:59:59' WHERE ObjectID = 1 AND" + current,
             "INSERT INTO ArticleProduction (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, MaterialID, WorkplaceID, "
             "WarehouseID, MaterialIncomeID, UnitType, LotNumber, BarCode, TotalQuantity, RestQuantity, Quantity, "
             "StoreDate, ProductID, OperationID) VALUES (1, '2024-01-01 10:00:00', '"
                 + Open().toStdString()
                 + "', 1, 11, 7, 9, 51, 1, 'SL-1', 'SB-1', 1000000, ?, 0.01, '2020-01-01 00:00:00', 40, ?)",
             "INSERT INTO ProductLotMaterial (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, MaterialProductionID, "
             "MaterialID, MaterialType, TotalQuantity, RestQuantity, Quantity, UnitType, OperationID, "
             "MaterialIncomeID, WarehouseID, BarCode, LotNumber, ProductLotOperationID, ProductLotID, "
             "ProductLotBarcodeID) VALUES (?, '2024-01-01 10:00:00', '"
                 + Open().toStdString() + "', 1, 1, 11, 1, 0.01, 0.01, 0.01, 1, ?, 51, 9, 'SB-1', 'SL-1', ?, 0, 0)",
             "INSERT INTO ProductLotMachineTool (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
             "MaterialProductionID, MaterialID, MaterialType, TotalQuantity, RestQuantity, Quantity, UnitType, "
             "OperationID, MaterialIncomeID, WarehouseID, BarCode, LotNumber, ProductLotOperationID, TimeValue, "
             "TimeUnitType) VALUES (?, '2024-01-01 10:00:00', '"
                 + Open().toStdString() + "', 1, 1, 61, 11, 1, 1, 1, 1, ?, 0, 9, '', '', ?, 5, 2)",
             "INSERT INTO ProductLotEmployee (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, ProductLotOperationID, "
             "EmployeeID) VALUES (?, '2024-01-01 10:00:00', '"
                 + Open().toStdString() + "', 1, ?, 5)",
             "INSERT INTO ProductLotExtraInfo (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, ProductLotOperationID, "
             "ExtraInfoID1, ExtraInfoRowID1, ConditionID1, ConditionType1, CurrentText1) VALUES (?, "
             "'2024-01-01 10:00:00', '"
                 + Open().toStdString() + "', 1, ?, 8, 81, 90, 3, 'red')",
             "SELECT MaterialID, MaterialType, Quantity, UnitType FROM OperationMaterial WHERE OperationID = ? AND"
                 + current,
             // The booking's other reads and its stamp, as it sends them.
             BenchSupport::StampReadText(),
             "SELECT (SELECT COALESCE(MAX(ObjectID), ?) FROM ProductLotOperation), (SELECT COALESCE(MAX(ObjectID), ?) "
             "FROM ProductLotMaterial), (SELECT COALESCE(MAX(ObjectID), ?) FROM ProductLotMachineTool), (SELECT "
             "COALESCE(MAX(ObjectID), ?) FROM ProductLotExtraInfo), (SELECT COALESCE(MAX(ObjectID), ?) FROM "
             "ProductLotEmployee)",
             "SELECT EmployeeCount FROM Operation WHERE ObjectID = ? AND" + current,
             "SELECT ObjectID FROM ProductLotBarcode WHERE ProductLotID = ? AND" + current + " LIMIT 1",
             BenchSupport::LatestVersionText("ArticleProduction", server), BenchSupport::StampWriteText()});
    }
    bool ok() const { return m_ok; }
    std::string error() const { return m_client->error(); }
    // The lot passes every operation; keys from `key` on.
    double pass(int lot, long long &key, long long &rest)
    {
        using BenchSupport::RawValue;
        const RawValue now =
            RawValue::Str(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
        const RawValue zero = RawValue::Int(0), one = RawValue::Int(1);
        const auto start = std::chrono::steady_clock::now();
        bool ok = true;
        for (int op = 1; ok && op <= Operations; ++op) {
            ok = m_client->read(0, {RawValue::Str("BL-" + std::to_string(lot))}) == 1
                 && m_client->read(1, {RawValue::Int(lot)}) >= 0 && m_client->read(2, {}) == Operations
                 && m_client->read(3, {RawValue::Int(op)}) == 1 && m_client->read(13, {RawValue::Int(op)}) == 1;
            if (!ok || !m_client->begin()) return -1;
            const RawValue k = RawValue::Int(++key), operation = RawValue::Int(op);
            rest -= 1;
            ok = m_client->read(14, {now, now}) >= 0 && m_client->read(15, {zero, zero, zero, zero, zero}) == 1
                 && m_client->read(16, {operation}) == 1 && m_client->read(17, {RawValue::Int(lot)}) >= 0;
            // The stock row's new version: read under its lock, closed and inserted again.
            ok = ok && m_client->read(4, {}) == 1 && m_client->run(5, {k, RawValue::Int(lot), operation, operation, k})
                 && m_client->read(6, {}) == StockRows && m_client->read(18, {one, one}) == 1 && m_client->run(7, {})
                 && m_client->run(8, {RawValue::Int(rest), operation}) && m_client->run(9, {k, operation, k})
                 && m_client->run(10, {k, operation, k}) && m_client->run(11, {k, k}) && m_client->run(12, {k, k})
                 && m_client->run(19, {now, now, now, now});
            if (!m_client->end(ok, "plain scan")) return -1;
        }
        return Since(start) / Operations;
    }

private:
    std::unique_ptr<BenchSupport::RawClient> m_client;
    bool m_ok = false;
};

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    // LOT_BOOKING_ENGINE=SQLite|PostgreSQL measures on that engine alone (to profile it).
    if (const char *only = std::getenv("LOT_BOOKING_ENGINE"); only && *only && name != only) return true;
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    auto direct = install.connectMain();
    Plain plain(RawClientOf(install), install.engine() == Db::Engine::Postgres);
    if (!plain.ok()) {
        std::printf("%s: the raw client could not prepare its statements: FAILED (%s)\n", name.c_str(),
                    plain.error().c_str());
        return false;
    }
    int lot = 0;
    long long key = 50000000, rest = 100000000;
    const bool scans =
        !Runs("scans")
        || PrintComparison(name, "a lot passing 200 operations, per scan / the same reads and writes by the raw client",
                           InterleaveTimed(
                               [&] {
                                   if (!WriteLot(*direct, ++lot)) return -1.0;
                                   return plain.pass(lot, key, rest);
                               },
                               [&] {
                                   if (!WriteLot(*direct, ++lot)) return -1.0;
                                   const auto start = std::chrono::steady_clock::now();
                                   for (int op = 1; op <= Operations; ++op)
                                       if (!BookLotOperation(Scan(lot, op), true).booked) {
                                           std::fprintf(stderr, "scan %d of lot %d was not booked\n", op, lot);
                                           return -1.0;
                                       }
                                   return Since(start) / Operations;
                               },
                               1, 3),
                           2);

    // On the server: the round trips of a scan, on a connection held open
    // for a lot's first operations (printed, for reference).
    if (!WriteLot(*direct, ++lot)) return false;
    if (Runs("scans")) {
        constexpr int Counted = 20;
        MivoDataBase::ConnectionUse held(MivoDataBase::MainIndex);
        Db::SessionCounts *counts = held.ok() ? Db::SessionCountsOf(*held.connection()) : nullptr;
        const quint64 before = counts ? counts->roundTrips() : 0;
        bool booked = held.ok();
        for (int op = 1; booked && op <= Counted; ++op) booked = BookLotOperation(Scan(lot, op), true).booked;
        if (!booked) {
            std::printf("%s: the counted scans were not booked: FAILED\n", name.c_str());
            return false;
        }
        // The raw client waits for its five reads before the transaction,
        // its seven inside it and the commit.
        if (counts)
            std::printf("%s: round trips per scan: %.1f (the raw client: 13)\n", name.c_str(),
                        static_cast<double>(counts->roundTrips() - before) / Counted);
    }

    if (!Runs("barcodes")) {
        MivoForms::SetCommandRightCheck({});
        return scans;
    }
    QStringList texts;
    std::string marks;
    BenchSupport::RawRow values;
    for (int i = 1; i <= Barcodes; ++i) {
        texts << QStringLiteral("BAR-%1").arg(i);
        marks += i > 1 ? ", ?" : "?";
        values.push_back(RawValue::Str("BAR-" + std::to_string(i)));
    }
    auto raw = RawClientOf(install);
    const int query = raw->prepare("SELECT Barcode FROM ProductLotBarcode WHERE Barcode IN (" + marks
                                   + ") AND ProductLotID <> 5 AND ObjectEndDate = '" + Open().toStdString() + "'");
    auto refusals = [&] { return BarcodeRefusals(QStringLiteral("5"), texts).size() == static_cast<size_t>(Barcodes); };
    // As the save checks them: on the connection its action holds open.
    bool check = query >= 0;
    {
        MivoDataBase::ConnectionUse held(MivoDataBase::MainIndex);
        check = check && held.ok()
                && PrintComparison(name, "the barcode check of a lot with 500 barcodes / the raw IN query",
                                   Interleave([&] { return raw->read(query, values) == Barcodes; }, refusals), 1.5);
    }
    // Before the save (OK's check), the read opens its own connection, as
    // every read outside an action does; printed for reference.
    check = check
            && PrintComparison(name, "the same check opening its own connection / the raw IN query (for reference)",
                               Interleave([&] { return raw->read(query, values) == Barcodes; }, refusals), 0);
    MivoForms::SetCommandRightCheck({});
    return scans && check;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    QCoreApplication app(argc, argv);
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
