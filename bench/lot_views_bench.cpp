// On each engine of the run, for a lot with 2,000 passed operations and
// 20,000 booked material rows, and 100,000 lots and barcodes of 100
// sub-modules:
// - the passed-operations list of the lot loaded into its grid;
// - the removal's booked materials of the lot (one grouped query over the
//   lot's history, read into the list the save checks);
// - the lot finder searched for one sub-module and loaded into its grid;
// each against the raw client running the program's very statement (the
// text its as-of read sends, prepared once, the moment and keys bound as
// the program binds them, every value taken out).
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

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    if (!WantedEngine(name)) return true;
    auto raw = RawClientOf(install);
    // The program's very statements for the three reads, prepared once with
    // their values bound as the program binds them.
    RawRow passedValues, bookedValues, finderValues;
    const MivoForms::ListQuery passedQuery = MivoLots::PassedOperationsQuery(QStringLiteral("1"), 2, {}, {});
    const MivoLots::BookedMaterialsQuery bookedQuery = MivoLots::BookedMaterialsSql(QStringLiteral("1"));
    const MivoForms::ListQuery finderQuery = MivoLots::LotFinderQuery(10, QStringLiteral("7"), {}, {});
    // The passed-operations list plans each load for its values, as the program sends it.
    const int passed = PrepareSameRead(*raw, passedQuery.tables, passedQuery.sql, passedQuery.params, passedValues,
                                       MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, true);
    const int booked = PrepareSameRead(*raw, bookedQuery.tables, bookedQuery.sql, bookedQuery.params, bookedValues);
    const int finding = PrepareSameRead(*raw, finderQuery.tables, finderQuery.sql, finderQuery.params, finderValues);
    if (passed < 0 || booked < 0 || finding < 0) {
        std::printf("%s: the raw client could not prepare the program's statements: FAILED (%s)\n", name.c_str(),
                    raw->error().c_str());
        return false;
    }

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
                              Interleave([&] { return raw->read(passed, passedValues) == Operations; },
                                         [&] {
                                             const bool loaded = list->Load() == Operations;
                                             QApplication::processEvents();
                                             return loaded;
                                         },
                                         7, 0.3),
                              1.5);

    // 20,000 rows in 500 production rows × 50 operations … grouped.
    const long long groups = raw->read(booked, bookedValues);
    if (Wanted("booked"))
        all = PrintComparison(name, "booked materials of the lot (20,000 rows, one grouped query) / the raw read",
                              Interleave([&] { return raw->read(booked, bookedValues) == groups; },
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
    const long long found = raw->read(finding, finderValues);
    if (Wanted("finder"))
        all = PrintComparison(name, "lot finder over 100,000 lots and barcodes, one sub-module / the raw read",
                              Interleave([&] { return raw->read(finding, finderValues) == found; },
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
