// On each engine of the run, over 20,000 customer orders with 100,000 rows
// (5 a order, due on the 15th of the months of one year), each order and
// row with an older version, 200 customers and 500 products: the Search of
// the order list (one row per order with a row due in the range, through
// the grouped IN over the rows) and of the order-row list (one row per row),
// over the whole year, loaded into the list's grid, against the raw client
// reading the same rows and columns of the current versions by plain SQL.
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
    for (const auto &version : versions) {
        statements << QStringLiteral("INSERT INTO CustomerOrder (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                     "Number, SpecialNumber, CustomerID, OrderDate, Status, DocumentType) ")
                          + series.arg(Orders)
                          + QStringLiteral("SELECT i, '%1', '%2', 1, 'O-' || ((i * 7919) % %3), 'S-' || i, "
                                           "1 + (i % 200), '2025-12-01 00:00:00', 1, 4 FROM n")
                                .arg(version[0], version[1])
                                .arg(Orders);
        // Each month's rows by a statement of their own, the date a literal.
        for (int month = 0; month < 12; ++month)
            statements << QStringLiteral("INSERT INTO CustomerOrderRow (ObjectID, ObjectDate, ObjectEndDate, "
                                         "ObjectUser, CustomerOrderID, MaterialID, MaterialType, UnitType, Quantity, "
                                         "DeliveryDate, MaterialOrder) ")
                              + series.arg(Rows)
                              + QStringLiteral("SELECT i, '%1', '%2', 1, 1 + ((i - 1) / %3), 1 + (i % 500), 8, 1, 3, "
                                               "'2026-%4-15 00:00:00', 1 + ((i - 1) % %3) FROM n WHERE i % 12 = %5")
                                    .arg(version[0], version[1])
                                    .arg(RowsPerOrder)
                                    .arg(month + 1, 2, 10, QLatin1Char('0'))
                                    .arg(month);
    }
    for (const QString &sql : statements)
        if (!conn.execute(sql)) {
            std::fprintf(stderr, "%s\n", qPrintable(conn.lastError()));
            return false;
        }
    return conn.commit();
}

// The same rows and columns of the current versions by plain SQL.
std::string Current(const char *alias)
{
    return std::string(" AND ") + alias + ".ObjectEndDate = '" + OpenEndDateText().toStdString() + "'";
}

const char *const Range = " r.DeliveryDate <= '2026-12-31 23:59:59' AND r.DeliveryDate >= '2026-01-01 00:00:00'";

bool Compare(const std::string &name, const char *what, MivoOrders::OrderSearchList &list, int rawQuery,
             BenchSupport::RawClient &raw, int expected)
{
    using namespace BenchSupport;
    list.findChild<QDateEdit *>(QStringLiteral("dtpFromDate"))->setDate(QDate(2026, 1, 1));
    list.findChild<QDateEdit *>(QStringLiteral("dtpToDate"))->setDate(QDate(2026, 12, 31));
    return PrintComparison(name, what,
                           Interleave([&] { return raw.read(rawQuery, {}) == expected; },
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
    const int orders =
        raw->prepare("SELECT o.Number, o.ObjectID, o.CustomerID, o.SpecialNumber, c.Number, c.Name, o.OrderDate"
                     " FROM CustomerOrder o INNER JOIN Customer c ON o.CustomerID = c.ObjectID"
                     " WHERE o.ObjectID IN (SELECT r.CustomerOrderID FROM CustomerOrderRow r WHERE"
                     + std::string(Range) + Current("r") + ")" + Current("o") + Current("c") + " ORDER BY o.Number");
    const int rows = raw->prepare(
        "SELECT o.Number, r.ObjectID, o.ObjectID, o.CustomerID, r.MaterialID, r.MaterialType, o.SpecialNumber,"
        " p.Number, p.Name, c.Number, c.Name, o.OrderDate, r.DeliveryDate"
        " FROM CustomerOrder o INNER JOIN CustomerOrderRow r ON r.CustomerOrderID = o.ObjectID"
        " INNER JOIN Customer c ON c.ObjectID = o.CustomerID INNER JOIN Product p ON p.ObjectID = r.MaterialID"
        " WHERE"
        + std::string(Range) + Current("r") + Current("o") + Current("c") + Current("p")
        + " ORDER BY o.Number, o.OrderDate");
    if (orders < 0 || rows < 0) {
        std::printf("%s: the raw client could not prepare its queries: FAILED (%s)\n", name.c_str(),
                    raw->error().c_str());
        return false;
    }
    bool ok = true;
    auto orderList = std::make_unique<MivoOrders::frmOrders>();
    orderList->resize(1000, 700);
    orderList->show();
    QApplication::processEvents();
    ok = Compare(name, "order list searched over a year of 100,000 rows / the raw client, same rows", *orderList,
                 orders, *raw, Orders)
         && ok;
    auto rowList = std::make_unique<MivoOrders::frmOrderRows>();
    rowList->resize(1000, 700);
    rowList->show();
    QApplication::processEvents();
    ok = Compare(name, "order-row list searched over a year of 100,000 rows / the raw client, same rows", *rowList,
                 rows, *raw, Rows)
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
