#include "invoices/InvoiceData.h"
#include "invoices/InvoiceLists.h"

#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/CurrentUser.h"
#include "database/FieldText.h"
#include "database/VersionedWrites.h"
#include "shell/records/Rights.h"
#include "testing/ChangedElsewhere.h"
#include "testing/TableFixture.h"

#include <atomic>
#include <thread>

using namespace MivoInvoices;

namespace {

const QString Open = QStringLiteral("9999-12-31 23:59:59");

// An amount written in the canonical form; none for a text that is none.
std::optional<Currency> A(const QString &canonical)
{
    Currency value;
    if (!Currency::parse(canonical, value)) return std::nullopt;
    return value;
}
std::optional<Currency> A(const char *canonical) { return A(QString::fromLatin1(canonical)); }
// An amount of money as the writer writes it ("" for none).
QString M(std::optional<Currency> value) { return value ? MivoInvoices::FormatAmount(*value) : QString(); }
const QString Start = QStringLiteral("2020-01-01 00:00:00");

class Invoices : public Testing::TableTest {
protected:
    // The clerk holds the rights of the invoices' and deliveries' commands.
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    }
    void TearDown() override
    {
        MivoForms::SetCommandRightCheck({});
        Testing::TableTest::TearDown();
    }
    QString current(const QString &table)
    {
        return QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ObjectEndDate >= '9999-12-31 23:59:59'");
    }

    static InvoiceData purchase(const QString &number)
    {
        InvoiceData data;
        data.invoiceDate = QDate(2026, 3, 4);
        data.number = number;
        data.partyId = QStringLiteral("7");
        data.tax = A("20");
        data.rows.push_back({QStringLiteral("1"), QStringLiteral("11"), QStringLiteral("A-1"), QStringLiteral("1"),
                             QStringLiteral("2"), QStringLiteral("Bolt"), QString(), A("10"), A("2.3456")});
        data.rows.push_back({QStringLiteral("2"), QStringLiteral("21"), QStringLiteral("O-1"), QStringLiteral("12"),
                             QStringLiteral("3"), QStringLiteral("Gloves"), QString(), A("5"), A("1")});
        data.billOfMaterials.push_back({QStringLiteral("B1"), QStringLiteral("31"), QString(), QStringLiteral("1"),
                                        QStringLiteral("Head"), QStringLiteral("4")});
        data.billOfMaterials.push_back({QStringLiteral("B2"), QStringLiteral("32"), QString(), QStringLiteral("1"),
                                        QStringLiteral("Shaft"), QStringLiteral("6")});
        data.billOfMaterials.push_back({QStringLiteral("B3"), QStringLiteral("33"), QString(), QStringLiteral("9"),
                                        QStringLiteral("Other"), QStringLiteral("1")});
        CalculateAll(data);
        return data;
    }

    // A customer order of customer 5 for product 40 with an open rest.
    void orderRow(int orderInvoiceId, const char *rest)
    {
        insertRow("CustomerOrder", 500 + orderInvoiceId, Start, Open, "Number, CustomerID, OrderDate",
                  {QStringLiteral("O%1").arg(orderInvoiceId), 5, Start});
        insertRow("CustomerOrderRow", 600 + orderInvoiceId, Start, Open,
                  "CustomerOrderID, MaterialID, MaterialType, DeliveryDate", {500 + orderInvoiceId, 40, 8, Start});
        insertRow(
            "OrderInvoice", orderInvoiceId, Start, Open,
            "CustomerOrderRowID, TotalQuantity, RestQuantity, Quantity, OutgoingInvoiceRowID",
            {600 + orderInvoiceId, QString::fromLatin1(rest), QString::fromLatin1(rest), QString::fromLatin1(rest), 0});
    }
    void lot(int id, const char *rest)
    {
        insertRow("ReadyProduction", id, Start, Open,
                  "MaterialID, MaterialType, LotNumber, TotalQuantity, RestQuantity, Quantity, OutgoingInvoiceRowID",
                  {40, 8, QStringLiteral("L%1").arg(id), QString::fromLatin1(rest), QString::fromLatin1(rest),
                   QString::fromLatin1(rest), 0});
    }
    static InvoiceData outgoing(const QString &quantity)
    {
        InvoiceData data;
        data.outgoing = true;
        data.invoiceDate = QDate(2026, 3, 4);
        data.number = QStringLiteral("OUT-1");
        data.partyId = QStringLiteral("5");
        data.tax = A("0");
        data.rows.push_back({QStringLiteral("1"), QStringLiteral("40"), QStringLiteral("P-40"), QStringLiteral("8"),
                             QStringLiteral("1"), QStringLiteral("Pump"), QString(), A(quantity), A("3")});
        data.lots.push_back({QStringLiteral("1"), QStringLiteral("P-40"), QStringLiteral("40"), QStringLiteral("900"),
                             QStringLiteral("Pump"), QStringLiteral("L900"), QString(), QStringLiteral("50"),
                             QStringLiteral("50"), QStringLiteral("-") + quantity});
        CalculateAll(data);
        return data;
    }
};

} // namespace

// Row price, price sum and total with tax on the fixed-point type, rounded
// half away from zero to cents.
TEST(InvoiceMoney, PricesAndTotals)
{
    struct Case {
        const char *quantity, *unitPrice, *tax, *rowPrice, *total;
    };
    const Case cases[] = {
        {"3", "2.3456", "20", "7.04", "8.45"},  // 7.0368 rounds down, 7.04 x 1.2 = 8.448
        {"1", "0.005", "0", "0.01", "0.01"},    // half a cent rounds up
        {"1", "-0.005", "0", "-0.01", "-0.01"}, // and away from zero below it
        {"100", "1", "20", "100.00", "120.00"},
        {"1", "10.01", "19", "10.01", "11.91"}, // 11.9119
        {"1", "0.10", "7.5", "0.10", "0.11"},   // 0.1075
        {"0.3333", "3", "33.3333", "1.00", "1.33"},
        {"x", "1", "20", "", ""},
        {"1", "", "20", "", ""},
        {"1", "1", "abc", "1.00", ""},
    };
    for (const Case &c : cases) {
        const std::optional<Currency> price = RowPrice(A(c.quantity), A(c.unitPrice));
        EXPECT_EQ(M(price), QString::fromLatin1(c.rowPrice)) << c.quantity << " x " << c.unitPrice;
        EXPECT_EQ(M(TotalWithTax(PriceSum({price}), A(c.tax))), QString::fromLatin1(c.total))
            << c.quantity << " x " << c.unitPrice << " tax " << c.tax;
    }
    // The price adds the rounded row prices; a sum of 0 leaves both boxes empty.
    EXPECT_EQ(M(PriceSum({A("7.04"), A("0.01"), A("x")})), "7.05");
    EXPECT_EQ(M(PriceSum({A("1.00"), A("-1.00")})), "");
    EXPECT_EQ(M(TotalWithTax(std::nullopt, A("20"))), "");
    // Tax is a number of at least 0.
    for (const char *ok : {"0", "20", "7.5"}) EXPECT_TRUE(IsValidTax(A(ok))) << ok;
    for (const char *bad : {"-1", "-0.0001", "", "x", "1e3x"}) EXPECT_FALSE(IsValidTax(A(bad))) << bad;
}

// A delivery with two purchase invoices: each row with its depot row (other
// material: its store row) and bill of materials, the links, all read back.
TEST_P(Invoices, DeliveryWithTwoInvoicesSavedAndReadBack)
{
    insertRow("BillOfMaterial", 31, Start, Open, "Number, Name", {"B1", "Head"});
    insertRow("BillOfMaterial", 32, Start, Open, "Number, Name", {"B2", "Shaft"});
    InvoiceData first = purchase(QStringLiteral("INV-1"));
    EXPECT_EQ(M(first.price), "28.46"); // 23.46 + 5.00
    EXPECT_EQ(M(first.totalPrice), "34.15");
    EXPECT_TRUE(CheckInvoice(first).isEmpty()) << CheckInvoice(first).join(u',').toStdString();
    QString id1, id2;
    ASSERT_TRUE(SaveInvoice(first, id1));
    InvoiceData second = purchase(QStringLiteral("INV-2"));
    second.rows.resize(1);
    CalculateAll(second);
    ASSERT_TRUE(SaveInvoice(second, id2));
    EXPECT_NE(id1, id2);

    EXPECT_EQ(rows(QStringLiteral("SELECT Number, SupplierID, Tax, Price, TotalPrice, InvoiceStatus, DocumentType")
                   + current("Invoice") + QStringLiteral(" ORDER BY Number")),
              QStringList({"INV-1|7|20|28.46|34.15|1|1", "INV-2|7|20|23.46|28.15|1|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT InvoiceID, MaterialID, MaterialType, Quantity, Tax, MaterialOrder")
                   + current("InvoiceRow") + QStringLiteral(" ORDER BY ObjectID")),
              QStringList({id1 + "|11|1|10|20|1", id1 + "|21|12|5|20|2", id2 + "|11|1|10|20|1"}));
    // One depot row per inspected row, full quantities; other material goes to its store.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT MaterialID, MaterialType, Quantity, TotalQuantity, RestQuantity, TestQuantity")
             + current("Depot") + QStringLiteral(" ORDER BY ObjectID")),
        QStringList({"11|1|10|10|10|10", "11|1|10|10|10|10"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT MaterialID, StoreNumber, TotalQuantity, RestQuantity, EndStoreID")
                   + current("OtherMaterialStore")),
              QStringList({"21|1|5|5|0"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Depot d JOIN InvoiceRow r ON r.ObjectID = d.InvoiceRowID"
                                  " WHERE d.StoreDate = r.ObjectDate")),
              QStringList({"2"}));
    // The bill of materials of the first row only, in both invoices.
    EXPECT_EQ(rows(QStringLiteral("SELECT BillOfMaterialID, Quantity") + current("InvoiceBillOfMaterial")
                   + QStringLiteral(" ORDER BY ObjectID")),
              QStringList({"31|4", "32|6", "31|4", "32|6"}));

    QString delivery;
    ASSERT_TRUE(SaveDelivery(1, delivery, QDate(2026, 3, 5), QStringLiteral("D-1"), {{id1, {}}, {id2, {}}}, {}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DeliveryID, InvoiceID") + current("DeliveryInvoice")
                   + QStringLiteral(" ORDER BY InvoiceID")),
              QStringList({delivery + "|" + id1, delivery + "|" + id2}));
    // The second invoice removed and added again: its old link closed, a new one.
    const QStringList links =
        rows(QStringLiteral("SELECT ObjectID") + current("DeliveryInvoice") + QStringLiteral(" ORDER BY InvoiceID"));
    ASSERT_EQ(links.size(), 2);
    ASSERT_TRUE(SaveDelivery(2, delivery, QDate(2026, 3, 5), QStringLiteral("D-1b"), {{id1, links[0]}, {id2, {}}},
                             {{id1, links[0]}, {id2, links[1]}}));
    const QStringList after =
        rows(QStringLiteral("SELECT ObjectID") + current("DeliveryInvoice") + QStringLiteral(" ORDER BY InvoiceID"));
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0], links[0]);
    EXPECT_NE(after[1], links[1]);
    EXPECT_EQ(rows(QStringLiteral("SELECT Number") + current("Delivery")), QStringList({"D-1b"}));

    InvoiceData back;
    ASSERT_TRUE(LoadInvoice(false, id1, back));
    EXPECT_EQ(back.number, "INV-1");
    EXPECT_EQ(back.invoiceDate, QDate(2026, 3, 4));
    EXPECT_EQ(back.status, 1);
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_EQ(back.rows[1].materialType, "12");
    EXPECT_EQ(M(back.price), "28.46");
    EXPECT_EQ(M(back.totalPrice), "34.15");
    ASSERT_EQ(back.billOfMaterials.size(), 2u);
    EXPECT_EQ(back.billOfMaterials[0].rowKey, back.rows[0].key);

    // The list finds both by date and status; the pattern stays a pattern.
    auto listed = [](const QDate &from, const QDate &to, const char *pattern) {
        const MivoForms::ListQuery query = InvoiceListQuery("Invoice", from, to, 1, pattern);
        Db::Recordset rs;
        EXPECT_TRUE(
            MivoDataBase::GetDBObjects(1, query.tables, query.sql, MivoCommon::EmptyDate(), 1, rs, query.params));
        return rs.recordCount();
    };
    EXPECT_EQ(listed(QDate(2026, 3, 4), QDate(2026, 3, 4), "INV%"), 2);
    EXPECT_EQ(listed(QDate(2026, 3, 4), QDate(2026, 3, 4), "inv-2"), 1);
    EXPECT_EQ(listed(QDate(2026, 3, 5), QDate(2026, 3, 4), ""), 0);
    EXPECT_EQ(listed(QDate(2026, 3, 4), QDate(2026, 3, 4), "x' OR '1'='1"), 0);
}

// Checks of a new invoice, in order.
TEST_P(Invoices, ChecksOfANewInvoice)
{
    InvoiceData data = purchase(QString());
    data.partyId = QStringLiteral("InvoiceSupplierText");
    data.tax = A("-5");
    EXPECT_EQ(CheckInvoice(data), QStringList({"EnterInvoiceNumber", "EnterInvoiceSupplier", "EnterDigitTax"}));
    data.outgoing = true;
    data.tax = A("0");
    data.number = QStringLiteral("N");
    EXPECT_EQ(CheckInvoice(data), QStringList({"EnterInvoiceCustomer"}));
}

// Cancellation: refused while any depot or store quantity has moved (the
// rest, the test quantity, a booking), refused for an invoice no longer in
// force; a cancelled invoice closes its store rows and frees its number.
TEST_P(Invoices, CancellationRefusals)
{
    struct Case {
        const char *name, *table, *column, *value;
        CancelAnswer answer;
    };
    const Case cases[] = {
        {"untouched", nullptr, nullptr, nullptr, CancelAnswer::Cancelled},
        {"rest partly inspected", "Depot", "RestQuantity", "4", CancelAnswer::MissingQuantity},
        {"rest fully inspected", "Depot", "RestQuantity", "0", CancelAnswer::MissingQuantity},
        {"first test only", "Depot", "TestQuantity", "9", CancelAnswer::MissingQuantity},
        {"other material booked", "OtherMaterialStore", "RestQuantity", "1", CancelAnswer::MissingQuantity},
        {"already cancelled", "Invoice", "InvoiceStatus", "3", CancelAnswer::NotInForce},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString number = QStringLiteral("C-%1").arg(++n);
        QString id;
        ASSERT_TRUE(SaveInvoice(purchase(number), id)) << c.name;
        if (c.table) {
            const QString where =
                QString::fromLatin1(c.table) == QStringLiteral("Invoice")
                    ? QStringLiteral("ObjectID = ") + id
                    : QStringLiteral("InvoiceRowID IN (SELECT ObjectID FROM InvoiceRow WHERE InvoiceID = ") + id + u')';
            ASSERT_TRUE(direct->execute(QStringLiteral("UPDATE ") + c.table + QStringLiteral(" SET ") + c.column
                                        + QStringLiteral(" = ") + c.value + QStringLiteral(" WHERE ") + where));
        }
        presenter->boxes.clear();
        EXPECT_EQ(CancelInvoice(false, id), c.answer) << c.name;
        const QStringList status =
            rows(QStringLiteral("SELECT InvoiceStatus") + current("Invoice") + QStringLiteral(" AND ObjectID = ") + id);
        const QStringList open =
            rows(QStringLiteral("SELECT COUNT(*) FROM Depot WHERE ObjectEndDate >= '") + Open
                 + QStringLiteral("' AND InvoiceRowID IN (SELECT ObjectID FROM InvoiceRow WHERE InvoiceID = ") + id
                 + QStringLiteral(")"));
        if (c.answer == CancelAnswer::Cancelled) {
            EXPECT_EQ(status, QStringList({"3"})) << c.name;
            EXPECT_EQ(open, QStringList({"0"})) << c.name;
            EXPECT_TRUE(presenter->boxes.empty()) << c.name;
            // The number is free again for a new invoice.
            InvoiceData again = purchase(number);
            EXPECT_TRUE(CheckInvoice(again).isEmpty()) << c.name;
        } else {
            EXPECT_EQ(open, QStringList({"1"})) << c.name;
            if (c.answer == CancelAnswer::MissingQuantity) {
                EXPECT_EQ(status, QStringList({"1"})) << c.name;
                ASSERT_EQ(presenter->boxes.size(), 1u) << c.name;
                EXPECT_TRUE(presenter->boxes[0].text.contains("inspected") || !presenter->boxes[0].text.isEmpty());
            }
            EXPECT_FALSE(CheckInvoice(purchase(number)).isEmpty() && c.answer == CancelAnswer::MissingQuantity)
                << c.name;
        }
    }
}

// Allocations to order rows: written with the invoice (the rest lowered, the
// invoice row linked); refused over the order row's rest, over the invoice
// row's quantity, and as a running total of two allocations on one order row.
TEST_P(Invoices, OrderAllocations)
{
    orderRow(1, "6");
    orderRow(2, "20");
    orderRow(3, "5");
    lot(900, "50");
    struct Case {
        const char *name;
        std::vector<std::pair<int, const char *>> allocations;
        bool saved;
    };
    const Case cases[] = {
        {"over the order rest", {{3, "7"}}, false},
        {"over the row quantity", {{1, "6"}, {2, "5"}}, false},
        {"two on one order row over its rest", {{1, "4"}, {1, "4"}}, false},
        {"fits", {{1, "4"}, {2, "6"}}, true},
    };
    for (const Case &c : cases) {
        InvoiceData data = outgoing(QStringLiteral("10"));
        data.number = QString::fromLatin1(c.name);
        for (const auto &[order, quantity] : c.allocations)
            data.allocations.push_back({QString::number(order), QStringLiteral("1"), QString::fromLatin1(quantity)});
        presenter->boxes.clear();
        QString id;
        EXPECT_EQ(SaveInvoice(data, id), c.saved) << c.name;
        if (!c.saved) {
            ASSERT_EQ(presenter->boxes.size(), 1u) << c.name;
            EXPECT_TRUE(presenter->boxes[0].text.contains("\"P-40 Pump\"")) << presenter->boxes[0].text.toStdString();
            EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*)") + current("OutgoingInvoice")), QStringList({"0"}));
            EXPECT_EQ(rows(QStringLiteral("SELECT RestQuantity") + current("ReadyProduction")), QStringList({"50"}));
        }
    }
    const QString row = rows(QStringLiteral("SELECT ObjectID") + current("OutgoingInvoiceRow")).value(0);
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT ObjectID, RestQuantity, Quantity, OutgoingInvoiceRowID")
                   + current("OrderInvoice") + QStringLiteral(" ORDER BY ObjectID")),
              QStringList({"1|2|-4|" + row, "2|14|-6|" + row, "3|5|5|0"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT RestQuantity, Quantity, OutgoingInvoiceRowID") + current("ReadyProduction")),
              QStringList({"40|-10|" + row}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*)") + current("Depot")), QStringList({"0"}));
}

// An outgoing invoice is saved under the right of "Export": refused (and
// nothing written) for a clerk whose menu lacks it, saved once it holds it,
// as the database says.
TEST_P(Invoices, AnOutgoingInvoiceIsSavedByAUserHoldingExport)
{
    lot(900, "50");
    MivoForms::SetCommandRightCheck({});
    MivoDataBase::SetCurrentUser(QStringLiteral("900"), QStringLiteral("clerk"));
    QString id;
    EXPECT_FALSE(SaveInvoice(outgoing(QStringLiteral("5")), id));
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text, "You have no right to do this.");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM OutgoingInvoice")), QStringList({"0"}));
    presenter->boxes.clear();
    // Menu item 69 runs "Export".
    const bool pg = GetParam() == Db::Engine::Postgres;
    insertRow("MivoUserMenu", 900, Start, Open, "MivoUserID, MivoMenuIndexID, MenuEnable",
              {900, 69, pg ? QVariant("true") : QVariant(1)});
    EXPECT_TRUE(SaveInvoice(outgoing(QStringLiteral("5")), id));
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_EQ(rows(QStringLiteral("SELECT Number") + current("OutgoingInvoice")), QStringList({"OUT-1"}));
    MivoDataBase::SetCurrentUser(QString(), QString());
}

// A take larger than the lot's rest refuses the save and names every row.
TEST_P(Invoices, LotTakesRefusedNameEachRow)
{
    lot(900, "3");
    InvoiceData data = outgoing(QStringLiteral("5"));
    data.rows.push_back(data.rows[0]);
    data.rows[1].key = QStringLiteral("2");
    data.rows[1].materialName = QStringLiteral("Pump B");
    data.lots.push_back(data.lots[0]);
    data.lots[1].rowKey = QStringLiteral("2");
    // A third row whose take fits is not named.
    lot(901, "50");
    data.rows.push_back(data.rows[0]);
    data.rows[2].key = QStringLiteral("3");
    data.rows[2].materialNumber = QStringLiteral("P-41");
    data.lots.push_back(data.lots[0]);
    data.lots[2].rowKey = QStringLiteral("3");
    data.lots[2].lotId = QStringLiteral("901");
    QString id;
    EXPECT_FALSE(SaveInvoice(data, id));
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text.count("P-40 Pump"), 2) << presenter->boxes[0].text.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*)") + current("OutgoingInvoiceRow")), QStringList({"0"}));
    EXPECT_FALSE(presenter->boxes[0].text.contains("P-41"));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT RestQuantity") + current("ReadyProduction") + QStringLiteral(" ORDER BY ObjectID")),
        QStringList({"3", "50"}));
}

// Another workstation allocates from the same order row while this save
// runs: the save waits for its lock, sees what is left and refuses, so the
// rest never goes below zero.
TEST_P(Invoices, ConcurrentAllocationsNeverOverdrawTheRest)
{
    orderRow(1, "6");
    lot(900, "50");
    std::atomic<bool> locked{false}, failed{false};
    std::thread other([&] {
        auto conn = install->connectMain();
        if (!conn->beginTransaction()) {
            failed = true;
            locked = true;
            return;
        }
        MivoDataBase::RecordVersion version;
        MivoDataBase::VersionRule rule;
        rule.useClock = true;
        rule.clock = [] { return QDateTime::currentDateTime().addSecs(-30); };
        if (MivoDataBase::LocateVersionOn(conn.get(), "OrderInvoice", 1, true, rule, version) != 0) failed = true;
        locked = true;
        // On the server held until the save waits for the row's lock. The
        // embedded engine lets one writer in at a time: this change, holding
        // the database from its start, comes first whenever the save starts.
        if (GetParam() == Db::Engine::Postgres && !Testing::WaitForLockWaiters(*install)) failed = true;
        MivoCommon::TextArray fields(3, 2);
        fields(1, 1) = "RestQuantity";
        fields(2, 1) = "2";
        fields(1, 2) = "Quantity";
        fields(2, 2) = "-4";
        if (failed || MivoDataBase::WriteVersionOn(conn.get(), fields, "OrderInvoice", version) != 0
            || !conn->commit()) {
            failed = true;
            conn->rollback();
        }
    });
    while (!locked) std::this_thread::yield();
    InvoiceData data = outgoing(QStringLiteral("10"));
    data.allocations.push_back({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4")});
    QString id;
    const bool saved = SaveInvoice(data, id);
    other.join();
    ASSERT_FALSE(failed);
    EXPECT_FALSE(saved);
    EXPECT_EQ(rows(QStringLiteral("SELECT RestQuantity") + current("OrderInvoice")), QStringList({"2"}));
}

PELVARINE_BOTH_ENGINES(Invoices);
