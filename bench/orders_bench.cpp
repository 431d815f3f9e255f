// On each engine of the run, over 20,000 customer orders with 100,000 rows
// (5 a order), each order and row with an older version, 200 customers and
// 500 products: the Search of
// the order list (one row per order with a row due in the range, through
// the grouped IN over the rows) and of the order-row list (one row per row),
// over the whole year, loaded into the list's grid, against the raw client
// running the statement the search sends (prepared once, its values bound as
// the program binds them, every value taken out). The orders are taken on
// the days of one year and their rows due on the days of the next.
// Baseline and list work run in turns.

#include "bench/BenchSupport.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "orders/OrderLists.h"
#include "ui/FlexGrid.h"
#include "testing/TestEnvironment.h"

#include <QApplication>
#include <QDateEdit>

#include <cstdio>
#include <memory>

using namespace MivoDataBase;

namespace {

constexpr int Orders = 20000;
constexpr int RowsPerOrder = 5;
constexpr int Rows = Orders * RowsPerOrder;

bool Fill(Db::Connection &conn)
{
    if (!conn.beginTransaction()) return false;
    const QString open = OpenEndDateText();
    const QString series =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    // An older version closed at the start of 2021, the current one since.
    const QString versions[2][2] = {{QStringLiteral("2020-01-01 00:00:00"), QStringLiteral("2021-01-01 00:00:00")},
                                    {QStringLiteral("2021-01-01 00:00:00"), open}};
    QStringList statements = {
        QStringLiteral("INSERT INTO Customer (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name) ")
            + series.arg(200)
            + QStringLiteral("SELECT i, '2020-01-01 00:00:00', '%1', 1, 'C-' || i, 'Customer ' || i FROM n").arg(open),
        QStringLiteral("INSERT INTO Product (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name) ")
            + series.arg(500)
            + QStringLiteral("SELECT i, '2020-01-01 00:00:00', '%1', 1, 'P-' || i, 'Product ' || i FROM n").arg(open),
    };
    // Orders taken on the days of 2025, rows due on the days of 2026, as
    // real orders spread over the year.
    const bool server = conn.engine() == Db::Engine::Postgres;
    const auto day = [server](const char *first, const char *number) {
        return server ? QStringLiteral("TIMESTAMP '%1' + (%2) * INTERVAL '1 day'")
                            .arg(QLatin1String(first), QLatin1String(number))
                      : QStringLiteral("datetime('%1', '+' || (%2) || ' days')")
                            .arg(QLatin1String(first), QLatin1String(number));
    };
    for (const auto &version : versions) {
        statements << QStringLiteral("INSERT INTO CustomerOrder (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                     "Number, SpecialNumber, CustomerID, OrderDate, Status, DocumentType) ")
                          + series.arg(Orders)
                          + QStringLiteral("SELECT i, '%1', '%2', 1, 'O-' || ((i * 7919) % %3), 'S-' || i, "
                                           "1 + (i % 200), %4, 1, 4 FROM n")
                                .arg(version[0], version[1])
                                .arg(Orders)
                                .arg(day("2025-01-01 00:00:00", "i % 365"));
        statements << QStringLiteral("INSERT INTO CustomerOrderRow (ObjectID, ObjectDate, ObjectEndDate, "
                                     "ObjectUser, CustomerOrderID, MaterialID, MaterialType, UnitType, Quantity, "
                                     "DeliveryDate, MaterialOrder) ")
                          + series.arg(Rows)
                          + QStringLiteral("SELECT i, '%1', '%2', 1, 1 + ((i - 1) / %3), 1 + (i % 500), 8, 1, 3, "
                                           "%4, 1 + ((i - 1) % %3) FROM n")
                                .arg(version[0], version[1])
                                .arg(RowsPerOrder)
                                .arg(day("2026-01-01 00:00:00", "(i * 37) % 365"));
    }
    for (const QString &sql : statements)
        if (!conn.execute(sql)) {
            std::fprintf(stderr, "%s\n", qPrintable(conn.lastError()));
            return false;
        }
    return conn.commit();
}

// The list searched over the whole year, against the raw client running
// the statement the list's search sends.
bool Compare(const std::string &name, const char *what, MivoOrders::OrderSearchList &list,
             MivoForms::ListQuery (*queryOf)(const MivoOrders::OrderSearch &), BenchSupport::RawClient &raw,
             int expected)
{
    using namespace BenchSupport;
    list.findChild<QDateEdit *>(QStringLiteral("dtpFromDate"))->setDate(QDate(2026, 1, 1));
    list.findChild<QDateEdit *>(QStringLiteral("dtpToDate"))->setDate(QDate(2026, 12, 31));
    const MivoForms::ListQuery query = queryOf(list.Search());
    RawRow values;
    // Both lists plan each load for its values, as the program sends them.
    const int statement =
        PrepareSameRead(raw, query.tables, query.sql, query.params, values, MivoCommon::EmptyDate(), ViewAtDate, true);
    if (statement < 0) {
        std::printf("%s: the raw client could not prepare the list's statement: FAILED (%s)\n", name.c_str(),
                    raw.error().c_str());
        return false;
    }
    return PrintComparison(name, what,
                           Interleave([&] { return raw.read(statement, values) == expected; },
                                      [&] {
                                          const bool loaded =
                                              list.Load() == expected && list.Grid()->Rows() == expected + 1;
                                          QApplication::processEvents();
                                          return loaded;
                                      },
                                      5, 0.5),
                           1.5);
}

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    const auto raw = BenchSupport::RawClientOf(install);
    bool ok = true;
    auto orderList = std::make_unique<MivoOrders::frmOrders>();
    orderList->resize(1000, 700);
    orderList->show();
    QApplication::processEvents();
    ok = Compare(name, "order list searched over a year of 100,000 rows / the raw client, same statement", *orderList,
                 MivoOrders::OrderListQuery, *raw, Orders)
         && ok;
    auto rowList = std::make_unique<MivoOrders::frmOrderRows>();
    rowList->resize(1000, 700);
    rowList->show();
    QApplication::processEvents();
    ok = Compare(name, "order-row list searched over a year of 100,000 rows / the raw client, same statement", *rowList,
                 MivoOrders::OrderRowListQuery, *raw, Rows)
         && ok;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
