// On each engine of the run:
// - a lot passing the 200 operations of its plan one scan at a time through
//   the booking (the lookup of the lot and its next operations, the checks,
//   the take from the first of 50 chosen production rows, the five record
//   tables, one action a scan), against the raw client making the same
//   reads and writes with statements prepared once, in one transaction a
//   scan: the last-change stamp and the keys' highest read, the booking's
//   own lookups (the lot, its last operation, its plan, the operation's
//   machines, employees and materials, the lot's barcode, the running
//   number, the 50 stock rows: the very statements the booking sends,
//   recorded while a lot of its own passed the plan, their values bound as
//   it binds them, those it sends together sent together), the passed
//   operation, one stock row read under its lock, its
//   version closed and its new version written, the material, machine,
//   employee and extra-information rows, and the stamp moved on; the time
//   per scan is printed;
// - the lot card's check of a lot's 500 barcodes in one query, against the
//   raw client sending the check's own statement (recorded) with its values
//   bound as the check binds them: the barcodes as one list, planned for
//   the list at hand each run, as the program has the server plan it.
// Baseline and measured work run in turns; each turn's lot is written
// beforehand, untimed. LOT_BOOKING_ONLY=scans|barcodes runs that comparison
// alone, LOT_BOOKING_ENGINE=SQLite|PostgreSQL that engine alone (to profile
// them).

#include "bench/RecordedReads.h"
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
#include <map>
#include <memory>
#include <vector>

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
    b.count = Currency::fromInt(1);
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

// The lot whose pass is recorded: its key and number stand for those of
// the lot a raw pass books.
constexpr int RecordedLot = 777777;

// The same reads and writes by the raw client.
class Plain {
public:
    Plain(std::unique_ptr<BenchSupport::RawClient> client, bool server) : m_client(std::move(client))
    {
        m_ok = m_client->prepareAll(
            {"INSERT INTO ProductLotOperation (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, ProductLotID, "
             "ProductLotBarcodeID, OperationPlanRowID, OperationID, WorkplaceID, OperationType, OperationDate, "
             "TotalQuantity, RestQuantity, Quantity, BarcodeType, OperationPrice, OrderRow) VALUES (?, "
             "'2024-01-01 10:00:00', '"
                 + Open().toStdString()
                 + "', 1, ?, 0, ?, ?, 7, 1, '2024-01-01 10:00:00', 1, "
                   "1, 1, 2, 2, ?)",
             "UPDATE ArticleProduction SET ObjectEndDate = '2024-01-01 09:59:59' WHERE ObjectID = 1 AND ObjectEndDate "
             "= '"
                 + Open().toStdString() + "'",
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
             // The booking's other reads and its stamp, as it sends them.
             BenchSupport::StampReadText(),
             "SELECT (SELECT COALESCE(MAX(ObjectID), ?) FROM ProductLotOperation), (SELECT COALESCE(MAX(ObjectID), ?) "
             "FROM ProductLotMaterial), (SELECT COALESCE(MAX(ObjectID), ?) FROM ProductLotMachineTool), (SELECT "
             "COALESCE(MAX(ObjectID), ?) FROM ProductLotExtraInfo), (SELECT COALESCE(MAX(ObjectID), ?) FROM "
             "ProductLotEmployee)",
             BenchSupport::LatestVersionText("ArticleProduction", server), BenchSupport::StampWriteText()});
    }
    bool ok() const { return m_ok; }
    std::string error() const { return m_client->error(); }

    // The booking's lookups, recorded while a lot of its own (written here)
    // passed the plan, each text prepared once; false (the reason on
    // stderr) when one failed.
    bool record(Db::Connection &direct)
    {
        if (!m_ok || !WriteLot(direct, RecordedLot)) return false;
        const QString number = QStringLiteral("BL-%1").arg(RecordedLot), key = QString::number(RecordedLot);
        std::map<QString, int> prepared;
        for (int op = 1; op <= Operations; ++op) {
            std::vector<BenchSupport::RecordedRead> recorded;
            const bool booked = BenchSupport::RecordReads(
                [op] { return BookLotOperation(Scan(RecordedLot, op), true).booked; }, recorded);
            if (!booked || recorded.empty()) {
                std::fprintf(stderr, "the recorded scan %d was not booked\n", op);
                return false;
            }
            std::vector<Lookup> lookups;
            for (const BenchSupport::RecordedRead &r : recorded) {
                QString text = r.sql;
                QVariantList bound = r.params;
                if (r.index != MivoDataBase::MainIndex || r.rows < 0
                    || (!r.direct
                        && !MivoDataBase::DatedReadText(MivoDataBase::MainIndex, r.tables, r.sql, r.date, r.viewMode,
                                                        r.params, text, bound))) {
                    std::fprintf(stderr, "the booking's read could not be made again: %s\n", qPrintable(r.sql));
                    return false;
                }
                Lookup lookup;
                auto at = prepared.find(text);
                if (at == prepared.end()) at = prepared.emplace(text, m_client->prepare(text.toStdString())).first;
                lookup.statement = at->second;
                if (lookup.statement < 0) {
                    std::fprintf(stderr, "raw read: %s\n%s\n", m_client->error().c_str(), qPrintable(text));
                    return false;
                }
                lookup.rows = r.rows;
                lookup.group = r.group;
                for (const QVariant &v : bound) {
                    // The recorded lot's key and number, and the moment of the
                    // read, are the values a pass puts in.
                    const QString value = v.toString();
                    Value part{BenchSupport::RawValueOf(v), Value::Kept};
                    const QDateTime moment = v.metaType().id() == QMetaType::QDateTime
                                                 ? v.toDateTime()
                                                 : QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                    if (moment.isValid() && moment.date().year() < 9999)
                        part.kind = Value::Moment;
                    else if (value == number)
                        part.kind = Value::LotNumber;
                    else if (value == key)
                        part.kind = Value::LotKey;
                    lookup.values.push_back(std::move(part));
                }
                lookups.push_back(std::move(lookup));
            }
            m_lookups.push_back(std::move(lookups));
        }
        return true;
    }
    // The round trips of a raw scan: the stamp and the keys, each group of
    // lookups, the locked stock row and the commit.
    size_t roundTripsPerScan() const
    {
        // Those of a later scan: the first may read what later ones find known.
        size_t groups = 0;
        for (size_t i = 0; !m_lookups.empty() && i < m_lookups.back().size(); ++i)
            groups += i == 0 || m_lookups.back()[i].group != m_lookups.back()[i - 1].group;
        return groups + 4;
    }

    // The lot passes every operation; keys from `key` on.
    double pass(int lot, long long &key, long long &rest)
    {
        using BenchSupport::RawValue;
        const RawValue now =
            RawValue::Str(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
        const RawValue zero = RawValue::Int(0), one = RawValue::Int(1), lotKey = RawValue::Int(lot),
                       lotNumber = RawValue::Str("BL-" + std::to_string(lot));
        // The lookups' values for this lot and moment, made beforehand.
        std::vector<std::vector<BenchSupport::RawRow>> values(m_lookups.size());
        for (size_t op = 0; op < m_lookups.size(); ++op)
            for (const Lookup &lookup : m_lookups[op]) {
                BenchSupport::RawRow row;
                for (const Value &v : lookup.values)
                    row.push_back(v.kind == Value::Moment      ? now
                                  : v.kind == Value::LotNumber ? lotNumber
                                  : v.kind == Value::LotKey    ? lotKey
                                                               : v.value);
                values[op].push_back(std::move(row));
            }
        const auto start = std::chrono::steady_clock::now();
        bool ok = true;
        for (int op = 1; ok && op <= Operations; ++op) {
            if (!m_client->begin()) return -1;
            const RawValue k = RawValue::Int(++key), operation = RawValue::Int(op);
            rest -= 1;
            ok = m_client->read(7, {now, now}) >= 0 && m_client->read(8, {zero, zero, zero, zero, zero}) == 1;
            // The lookups, those the booking sends together together.
            const std::vector<Lookup> &lookups = m_lookups[static_cast<size_t>(op - 1)];
            for (size_t i = 0, end = 0; ok && i < lookups.size(); i = end) {
                std::vector<std::pair<int, BenchSupport::RawRow>> together;
                for (end = i; end < lookups.size() && lookups[end].group == lookups[i].group; ++end)
                    together.emplace_back(lookups[end].statement, values[static_cast<size_t>(op - 1)][end]);
                const std::vector<long long> rows = m_client->readTogether(together);
                for (size_t k = i; ok && k < end; ++k) ok = rows[k - i] == lookups[k].rows;
            }
            // The stock row's new version: read under its lock, closed and inserted again.
            ok = ok && m_client->run(0, {k, lotKey, operation, operation, k}) && m_client->read(9, {one, one}) == 1
                 && m_client->run(1, {}) && m_client->run(2, {RawValue::Int(rest), operation})
                 && m_client->run(3, {k, operation, k}) && m_client->run(4, {k, operation, k})
                 && m_client->run(5, {k, k}) && m_client->run(6, {k, k}) && m_client->run(10, {now, now, now, now});
            if (!m_client->end(ok, "plain scan")) return -1;
        }
        return Since(start) / Operations;
    }

private:
    struct Value {
        BenchSupport::RawValue value;
        enum Kind { Kept, Moment, LotNumber, LotKey } kind;
    };
    struct Lookup {
        int statement = -1, rows = 0, group = 0;
        std::vector<Value> values;
    };
    std::unique_ptr<BenchSupport::RawClient> m_client;
    std::vector<std::vector<Lookup>> m_lookups; // by operation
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
    if (Runs("scans") && !plain.record(*direct)) {
        std::printf("%s: the booking's lookups could not be recorded: FAILED\n", name.c_str());
        return false;
    }
    // The recording's bookings were the program's first ones, on tables that
    // held a few rows: the server keeps the plans it made for them then
    // (scans of the whole table) until the statistics change. The statistics
    // refreshed here, as the server's own autovacuum does for tables that
    // grew, let both sides plan on the rows the comparison works on.
    if (Runs("scans")) MivoDataBase::RefreshStatistics(*direct);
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
        // The raw client waits for its reads (the stamp, the keys, each
        // group of the booking's lookups, the locked stock row) and for the
        // commit.
        if (counts)
            std::printf("%s: round trips per scan: %.1f (the raw client: %zu)\n", name.c_str(),
                        static_cast<double>(counts->roundTrips() - before) / Counted, plain.roundTripsPerScan());
    }

    if (!Runs("barcodes")) {
        MivoForms::SetCommandRightCheck({});
        return scans;
    }
    QStringList texts;
    for (int i = 1; i <= Barcodes; ++i) texts << QStringLiteral("BAR-%1").arg(i);
    auto refusals = [&] { return BarcodeRefusals(QStringLiteral("5"), texts).size() == static_cast<size_t>(Barcodes); };
    // The raw client's copy: the check's own statement, recorded, with its
    // values bound as the check binds them (the barcodes as one list). A
    // bound list is planned for the list at hand each run, as the program
    // has the server plan it.
    // Once before it is recorded: what the first check of a run reads
    // besides (the tables' flags, when no scan read them first) is not its
    // statement.
    std::vector<RecordedRead> recorded;
    bool check = refusals() && RecordReads(refusals, recorded);
    auto raw = RawClientOf(install);
    int query = -1, rows = -1;
    RawRow values;
    if (check && recorded.size() == 1) {
        const RecordedRead &r = recorded.front();
        QString text;
        QVariantList bound;
        if (MivoDataBase::DatedReadText(MivoDataBase::MainIndex, r.tables, r.sql, r.date, r.viewMode, r.params, text,
                                        bound)) {
            query = raw->prepare(text.toStdString(), text.contains(QStringLiteral("[]")));
            for (const QVariant &v : bound) values.push_back(RawValueOf(v));
            rows = r.rows;
        }
    }
    check = query >= 0 && rows == Barcodes;
    if (!check)
        std::printf("%s: the barcode check's statement could not be sent again: FAILED (%s)\n", name.c_str(),
                    raw->error().c_str());
    auto rawCheck = [&] { return raw->read(query, values) == rows; };
    // As the save checks them: on the connection its action holds open.
    {
        MivoDataBase::ConnectionUse held(MivoDataBase::MainIndex);
        check =
            check && held.ok()
            && PrintComparison(name, "the barcode check of a lot with 500 barcodes / the raw client, same statement",
                               Interleave(rawCheck, refusals), 1.5);
    }
    // Before the save (OK's check), the read opens its own connection, as
    // every read outside an action does; printed for reference.
    check = check
            && PrintComparison(name,
                               "the same check opening its own connection / the raw client, same statement (for "
                               "reference)",
                               Interleave(rawCheck, refusals), 0);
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
