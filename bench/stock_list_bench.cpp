// On each engine of the run: the stock list of articles with 100,000 stock
// rows (1,000 articles, 20 products, 5 warehouses) loaded into its grid by
// "Result" (query, rows into the grid with the date column and the total,
// the view ready to paint), against the raw client running the list's very
// statement (prepared once, its values bound, every value taken out), and as
// a second line against our own as-of read alone of the same query. Baseline
// and list work run in turns.

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "materials/MaterialTables.h"
#include "ui/FlexGrid.h"
#include "shell/FormRegistry.h"
#include "stock/StockListQuery.h"
#include "stock/frmStockIncomeOut.h"
#include "testing/TestEnvironment.h"

#include <QApplication>

#include <cstdio>
#include <memory>

using namespace MivoDataBase;

namespace {

// Both the number of end-store rows that Fill writes and the count that each timed read must
// reach, so a change here moves the data and its checks together; the titles printed by Run spell
// out 100,000 on their own.
constexpr int Rows = 100000;

bool Fill(Db::Connection &conn)
{
    // All four inserts share one transaction, so a return before the commit at the end leaves none
    // of them committed.
    if (!conn.beginTransaction()) return false;
    const QString open = OpenEndDateText();
    // Counts from 1 up to the number put in for %1. It stands between an INSERT's column list and
    // its SELECT, so the database makes the rows itself and none has to be sent from here.
    const QString series =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    // Remainders spread the rows: end-store row 1234 gets article 235, product 15, warehouse 5, a
    // rest of 2 and nothing blocked. Article names follow another order than the keys: article 1
    // is "Article 919", article 2 "Article 838", and no name comes twice because 7919 and 1000
    // share no factor. In the last text the doubled percent signs become single ones after the
    // date is put in.
    const QStringList statements = {
        QStringLiteral("INSERT INTO Article (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name) ")
            + series.arg(1000)
            + QStringLiteral(
                  "SELECT i, '2020-01-01 00:00:00', '%1', 1, 'A-' || i, 'Article ' || ((i * 7919) % 1000) FROM n")
                  .arg(open),
        QStringLiteral("INSERT INTO Product (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name) ")
            + series.arg(20)
            + QStringLiteral("SELECT i, '2020-01-01 00:00:00', '%1', 1, 'P-' || i, 'Product ' || i FROM n").arg(open),
        QStringLiteral("INSERT INTO Warehouse (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name) ")
            + series.arg(5)
            + QStringLiteral("SELECT i, '2020-01-01 00:00:00', '%1', 1, 'W-' || i, 'Warehouse ' || i FROM n").arg(open),
        QStringLiteral("INSERT INTO ArticleEndStore (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, MaterialID, "
                       "ProductID, LotNumber, BarCode, Quantity, TotalQuantity, RestQuantity, BlockedQuantity, "
                       "StoreDate, ChangeDate, MaterialIncomeID, WarehouseID, MovementType, UnitType, PricePerUnit, "
                       "BarcodeType, LotNumberType, ExpiryDate, ProductType, ProductionID, ArticleStoreID) ")
            + series.arg(Rows)
            + QStringLiteral(
                  "SELECT i, '2020-01-01 00:00:00', '%1', 1, 1 + (i %% 1000), 1 + (i %% 20), 'L-' || i, "
                  "'B-' || i, 10, 10, 1 + (i %% 9), i %% 2, '2021-03-04 00:00:00', '2021-03-04 00:00:00', i, "
                  "1 + (i %% 5), 1, 1, 2.5, 1, 1, '2030-01-01 00:00:00', 8, 0, 0 FROM n")
                  .arg(open)
                  .replace(QStringLiteral("%%"), QStringLiteral("%")),
    };
    for (const QString &sql : statements)
        if (!conn.execute(sql)) {
            std::fprintf(stderr, "%s\n", qPrintable(conn.lastError()));
            return false;
        }
    return conn.commit();
}

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    auto list = std::make_unique<MivoStock::frmStockIncomeOut>();
    list->SetAction(2);
    list->SetMaterialType(1);
    list->resize(1000, 700);
    list->show();
    // Works off the pending show and paint events before any timing, so that the first load does
    // not pay for opening the window.
    QApplication::processEvents();
    auto *grid = list->findChild<Platform::FlexGrid *>(QStringLiteral("flexStockIncome"));
    // Built from the filter of the very form that is timed, after its action and material type are
    // set; both baselines below take their tables, text and values from this one query.
    const MivoForms::ListQuery query = MivoStock::BuildStockQuery(list->Filter(), QString());
    // A load counts only if all records arrived and the grid has one row more than there are
    // records. The events are handled inside the function, so the work that a load leaves in the
    // queue is part of its time.
    const auto load = [&] {
        const bool loaded = list->LoadRecordset() == Rows && grid->Rows() == Rows + 1;
        QApplication::processEvents();
        return loaded;
    };
    const auto raw = RawClientOf(install);
    RawRow values;
    // Gives the statement's number, negative on failure, and fills the values that each raw read
    // then binds again.
    const int statement = PrepareSameRead(*raw, query.tables, query.sql, query.params, values);
    if (statement < 0) {
        std::printf("%s: the raw client could not prepare the list's statement: FAILED (%s)\n", name.c_str(),
                    raw->error().c_str());
        return false;
    }
    // Kept in a variable instead of being returned at once, so that the second comparison still
    // runs and prints when this one fails.
    const bool first =
        PrintComparison(name, "stock list of 100,000 rows loaded into its grid / the raw client, same statement",
                        Interleave([&] { return raw->read(statement, values) == Rows; }, load, 5, 0.5), 2);
    return PrintComparison(name,
                           "stock list of 100,000 rows loaded into its grid / the as-of read alone (our own layer)",
                           Interleave(
                               [&] {
                                   // The row count is checked along with the answer, so a read
                                   // that brings too few rows fails instead of looking fast.
                                   Db::Recordset rs;
                                   return GetDBObjects(MainIndex, query.tables, query.sql, MivoCommon::EmptyDate(),
                                                       ViewAtDate, rs, query.params)
                                          && rs.recordCount() == Rows;
                               },
                               load, 5, 0.5),
                           2)
           && first;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    // Qt chooses its platform plugin while the QApplication is made, so this must come first; with
    // the offscreen plugin no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MivoMaterials::RegisterMaterialLinkTables();
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
