// On each engine of the run, for a lot with 2,000 passed operations and
// 20,000 booked material rows, and 100,000 lots and barcodes of 100
// sub-modules:
// - the passed-operations list of the lot loaded into its grid, against the
//   raw client reading the same rows (the current versions of the passed
//   operations with their workplaces and operations);
// - the removal's booked materials of the lot (one grouped query over the
//   lot's history, read into the list the save checks), against the raw
//   client's grouped query;
// - the lot finder searched for one sub-module and loaded into its grid,
//   against the raw client's query of the same open lots and barcodes.
// Baseline and measured work run in turns, on the same database.

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "lots/frmLotPassedOperations.h"
#include "lots/frmProductLotEnd.h"
#include "lots/service/LotRemoval.h"
#include "testing/TestEnvironment.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QDateTime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int Operations = 2000;
constexpr int MaterialRows = 20000;
constexpr int Lots = 50000;     // sub-module lots, half of them with two barcodes each
constexpr int Barcodes = 50000; // … so 100,000 lots and barcodes in all
constexpr int SubModules = 100;
constexpr int Articles = 100;

QString Open() { return MivoDataBase::OpenEndDateText(); }

bool Fill(Db::Connection &conn)
{
    const QString head = QStringLiteral("ObjectID, ObjectDate, ObjectEndDate, ObjectUser");
    const QString from = QStringLiteral("'2020-01-01 00:00:00', '") + Open() + QStringLiteral("', 1");
    auto series = [&](const QString &table, const QString &columns, const QString &values, int count) {
        const bool ok = conn.execute(QStringLiteral("INSERT INTO %1 (%2, %3) WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                                                    "ALL SELECT i + 1 FROM n WHERE i < %4) SELECT i, %5, %6 FROM n")
                                         .arg(table, head, columns)
                                         .arg(count)
                                         .arg(from, values));
        if (!ok) std::fprintf(stderr, "%s: %s\n", qPrintable(table), qPrintable(conn.lastError()));
        return ok;
    };
    const bool server = conn.engine() == Db::Engine::Postgres;
    const QString yes = server ? QStringLiteral("true") : QStringLiteral("1");
    const QString no = server ? QStringLiteral("false") : QStringLiteral("0");
    return conn.beginTransaction()
           && series("Operation", "Number, Name, OperationType, AddMaterials, EmployeeCount, Price",
                     "'OP-' || i, 'Operation ' || i, 1, " + yes + ", 0, 2", 50)
           && series("Workplace", "Number, Name", "'WP-' || i, 'Workplace ' || i", 10)
           && series("Article", "Number, Name", "'A-' || i, 'Article ' || i", Articles)
           && series("SubModule", "Number, Name", "'S-' || i, 'Sub-module ' || i", SubModules)
           // The lot of the lists: lot 1, with its passed operations and booked rows.
           && series("ProductLotOperation",
                     "ProductLotID, ProductLotBarcodeID, OperationPlanRowID, OperationID, WorkplaceID, "
                     "OperationObligatory, OperationType, OperationDate, TotalQuantity, RestQuantity, Quantity, "
                     "BarcodeType, OperationPrice, OrderRow",
                     "1, 0, i, 1 + (i % 50), 1 + (i % 10), " + no + ", 1, '2024-01-01 10:00:00', 5, 5, 5, 2, 2, i",
                     Operations)
           && series("ProductLotMaterial",
                     "MaterialProductionID, MaterialID, MaterialType, TotalQuantity, RestQuantity, Quantity, UnitType, "
                     "OperationID, MaterialIncomeID, WarehouseID, BarCode, LotNumber, ProductLotOperationID, "
                     "ProductLotID, ProductLotBarcodeID",
                     "1 + (i % 500), 1 + (i % 100), 1, 1, 1, 1, 1, 1 + (((i - 1) / 10) % 50), i, 9, 'SB-' || i, "
                     "'SL-' || i, 1 + ((i - 1) / 10), 0, 0",
                     MaterialRows)
           // The finder's lots: sub-modules by turn, every tenth closed,
           // the first half with two barcodes each.
           && series("ProductLot",
                     "Number, LotStartDate, LotStatus, MaterialType, MaterialID, CustomerOrderRowID, TotalQuantity, "
                     "RestQuantity, Quantity",
                     "'L-' || i, '2020-01-01 00:00:00', CASE WHEN i % 10 = 0 THEN 4 ELSE 1 END, 10, "
                     "1 + (i % 100), 0, 2, 2, 2",
                     Lots)
           && series("ProductLotBarcode",
                     "ProductLotID, Barcode, TotalQuantity, RestQuantity, Quantity, LotBarcodeStatus",
                     "1 + ((i - 1) / 2), 'B-' || i, 1, 1, 1, 1", Barcodes)
           && conn.commit();
}

// LOT_VIEWS_ONLY=passed|booked|finder runs that comparison alone (to profile it).
bool Wanted(const char *measure)
{
    const char *only = std::getenv("LOT_VIEWS_ONLY");
    return !only || !*only || std::strcmp(only, measure) == 0;
}

// LOT_VIEWS_ENGINE=SQLite|PostgreSQL makes the comparisons on that engine
// alone (the other is still filled).
bool WantedEngine(const std::string &name)
{
    const char *only = std::getenv("LOT_VIEWS_ENGINE");
    return !only || !*only || name == only;
}

// The as-of condition of a table read now, as the program's reads make it
// (two values: the moment, twice).
std::string Current(const std::string &table)
{
    return table + ".ObjectDate <= ? AND " + table + ".ObjectEndDate >= ?";
}

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    if (!WantedEngine(name)) return true;
    auto raw = RawClientOf(install);
    std::string booked;
    for (const auto &[type, table] : {std::pair{1, "Article"}, std::pair{3, "Consumable"},
                                      std::pair{4, "PackingMaterial"}, std::pair{10, "SubModule"}}) {
        const std::string t = std::to_string(type);
        booked += std::string(booked.empty() ? "" : " UNION ALL ") + "SELECT L.MaterialProductionID, L.MaterialID, " + t
                  + ", L.UnitType, L.OperationID, MAX(L.ObjectID), MAX(L.ProductLotOperationID), MAX(" + table
                  + ".Number), MAX(" + table + ".Name), MAX(L.LotNumber), MAX(L.BarCode), MAX(Operation.Number), "
                  + "MAX(Operation.Name), SUM(L.Quantity) FROM ProductLotMaterial L INNER JOIN " + table
                  + " ON L.MaterialID = " + table
                  + ".ObjectID INNER JOIN Operation ON L.OperationID = Operation.ObjectID INNER JOIN "
                    "ProductLotOperation ON L.ProductLotOperationID = ProductLotOperation.ObjectID WHERE "
                  + Current("L") + " AND " + Current(table) + " AND " + Current("Operation") + " AND "
                  + Current("ProductLotOperation") + " AND ProductLotOperation.ProductLotID = ? AND L.MaterialType = "
                  + t + " GROUP BY L.MaterialID, L.MaterialType, L.MaterialProductionID, L.OperationID, L.UnitType";
    }
    const bool prepared = raw->prepareAll(
        {"SELECT Workplace.Number, ProductLotOperation.ObjectID, ProductLotOperation.OperationID, "
         "ProductLotOperation.WorkplaceID, ProductLotOperation.OperationDate, ProductLotOperation.OperationObligatory, "
         "ProductLotOperation.OperationType, Workplace.Name, Operation.Number, Operation.Name, "
         // The flag and the type again, as the list reads them for their captions.
         "ProductLotOperation.OperationObligatory, ProductLotOperation.OperationType, "
         "ProductLotOperation.OperationPrice, ProductLotOperation.OperationDate FROM ProductLotOperation INNER JOIN "
         "Operation ON ProductLotOperation.OperationID = Operation.ObjectID INNER JOIN Workplace ON "
         "ProductLotOperation.WorkplaceID = Workplace.ObjectID WHERE "
             + Current("ProductLotOperation") + " AND " + Current("Operation") + " AND " + Current("Workplace")
             + " AND ProductLotOperation.ProductLotID = ? AND ProductLotOperation.BarcodeType = 2 ORDER BY "
               "ProductLotOperation.OrderRow",
         booked,
         "SELECT ProductLot.Number, ProductLot.ObjectID, B.ObjectID, ProductLot.CustomerOrderRowID, "
         "ProductLot.LotStatus, B.LotBarcodeStatus, ProductLot.RestQuantity, B.RestQuantity, NULL, B.Barcode, NULL "
         "FROM ProductLot LEFT OUTER JOIN (SELECT * FROM ProductLotBarcode WHERE "
             + Current("ProductLotBarcode") + ") B ON ProductLot.ObjectID = B.ProductLotID WHERE "
             + Current("ProductLot")
             + " AND ProductLot.MaterialType = 10 AND ProductLot.MaterialID = ? AND ProductLot.LotStatus <> 4 AND "
               "((B.ObjectID IS NULL AND ProductLot.RestQuantity > 0) OR (B.LotBarcodeStatus <> 4 AND "
               "B.RestQuantity > 0)) ORDER BY ProductLot.Number, B.Barcode"});
    if (!prepared) {
        std::printf("%s: the raw client could not prepare its statements: FAILED (%s)\n", name.c_str(),
                    raw->error().c_str());
        return false;
    }
    // The moment of the read, bound for each table, then the key.
    auto values = [](int tables, long long key, int repeat = 1) {
        const RawValue now =
            RawValue::Str(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
        RawRow row;
        for (int r = 0; r < repeat; ++r) {
            for (int t = 0; t < tables; ++t) row.insert(row.end(), {now, now});
            row.push_back(RawValue::Int(key));
        }
        return row;
    };

    auto list = std::make_unique<MivoLots::frmLotPassedOperations>();
    list->SetID(QStringLiteral("1"));
    list->SetBarcodeType(2);
    list->SetAction(2);
    list->resize(1000, 700);
    list->show();
    QApplication::processEvents();
    bool all = true;
    if (Wanted("passed"))
        all = PrintComparison(name, "passed operations of a lot (2,000) loaded into the list / the raw read",
                              Interleave([&] { return raw->read(0, values(3, 1)) == Operations; },
                                         [&] {
                                             const bool loaded = list->Load() == Operations;
                                             QApplication::processEvents();
                                             return loaded;
                                         },
                                         7, 0.3),
                              1.5);

    // 20,000 rows in 500 production rows × 50 operations … grouped.
    const long long groups = raw->read(1, values(4, 1, 4));
    if (Wanted("booked"))
        all = PrintComparison(name, "booked materials of the lot (20,000 rows, one grouped query) / the raw read",
                              Interleave([&] { return raw->read(1, values(4, 1, 4)) == groups; },
                                         [&] {
                                             std::vector<MivoLots::BookedMaterial> read;
                                             return MivoLots::ReadBookedMaterials(QStringLiteral("1"), read)
                                                    && static_cast<long long>(read.size()) == groups;
                                         },
                                         7, 0.3),
                              1.5)
              && all;

    auto finder = std::make_unique<MivoLots::frmProductLotEnd>();
    finder->SetAction(1);
    finder->SetChangeProductType(false);
    finder->SetMaterialType(10);
    finder->SetID(QStringLiteral("7"));
    finder->resize(800, 600);
    finder->show();
    QApplication::processEvents();
    const long long found = raw->read(2, values(2, 7));
    if (Wanted("finder"))
        all = PrintComparison(name, "lot finder over 100,000 lots and barcodes, one sub-module / the raw read",
                              Interleave([&] { return raw->read(2, values(2, 7)) == found; },
                                         [&] {
                                             const bool loaded = finder->Load() == found;
                                             QApplication::processEvents();
                                             return loaded;
                                         },
                                         7, 0.3),
                              1.5)
              && all;
    std::printf("%s: %lld booked groups, %lld lots and barcodes found\n", name.c_str(), groups, found);
    return all;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
