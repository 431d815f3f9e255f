// Booking operations on lots and barcodes on both engines: what a booking
// stores, and that every refused or failed booking stores nothing and tells
// the user why.

#include "lots/service/LotBooking.h"
#include "lots/service/LotData_test.h"

#include "database/Connections.h"
#include "platform/SessionCounts.h"
#include "shell/records/Rights.h"
#include "testing/LocalNumbers.h"
#include "testing/RefusingRule.h"
#include "testing/ScopedLocale.h"

#include <algorithm>
#include <functional>
#include <limits>

using namespace LotTesting;
using namespace MivoLots;

namespace {

class LotBookingTest : public LotData {
protected:
    void SetUp() override
    {
        LotData::SetUp();
        if (HasFatalFailure()) return;
        MivoForms::SetCommandRightCheck(
            [this](const QString &command) { return allowed && command == LotBookingCommand; });
        data();
    }
    void TearDown() override
    {
        MivoForms::SetCommandRightCheck({});
        LotData::TearDown();
    }

    // Product 40 passes A (1, half a bolt a piece) then the obligatory B
    // (2); product 42 passes T (3, two of tool 61) and E (4, two employees)
    // in any order.
    void data()
    {
        operation(1, 1, true, 0, "2.5");
        operation(2, 1, true);
        operation(3, 1, true);
        operation(4, 1, true, 2);
        planRow(11, 1, 1, 1, false);
        planRow(12, 1, 2, 2, true);
        planRow(21, 2, 3, 1, false);
        planRow(22, 2, 4, 2, false);
        product(40, 1);
        product(42, 2);
        insertRow("Tool", 61, Start, Open, "Number, Name", {"TL-61", "Gauge"});
        insertRow("OperationMachineTool", 1, Start, Open, "OperationID, MaterialID, MaterialType, Quantity",
                  {3, 61, 11, 2});
        insertRow("Article", 11, Start, Open, "Number, Name, ExactQuantity", {"A-11", "Bolt", false});
        insertRow("Article", 12, Start, Open, "Number, Name, ExactQuantity", {"A-12", "Shim", true});
        insertRow("OperationMaterial", 1, Start, Open, "OperationID, MaterialID, MaterialType, Quantity, UnitType",
                  {1, 11, 1, "0.5", 1});
        stock(1, 11, "3");
        stock(2, 11, "4");
        stock(3, 12, "3");
        stock(4, 12, "4");
        lot(1, "L-1", 40, 8, "10");
        lot(2, "L-2", 40, 8, "2");
        barcode(21, 2, "BC-1");
        barcode(22, 2, "BC-2");
        lot(3, "L-3", 42, 8, "5");
    }
    void stock(int id, int article, const char *rest)
    {
        insertRow("ArticleProduction", id, Start, Open,
                  "MaterialID, WorkplaceID, WarehouseID, MaterialIncomeID, UnitType, LotNumber, BarCode, "
                  "TotalQuantity, RestQuantity, Quantity, StoreDate, ProductID",
                  {article, 7, 9, 50 + id, 1, QStringLiteral("SL-%1").arg(id), QStringLiteral("SB-%1").arg(id), rest,
                   rest, rest, Start, 40});
    }
    static LotBooking base()
    {
        LotBooking b;
        b.number = "L-1";
        b.barcodeType = WholeLot;
        b.count = Currency::fromInt(10);
        b.productType = 8;
        b.productId = "40";
        b.operationId = "1";
        b.planRowId = "11";
        b.obligatory = "False";
        b.price = "2.5";
        b.workplaceId = "7";
        b.stockRows = {{"1", 1}, {"2", 1}, {"3", 1}, {"4", 1}};
        b.needs = {{"11", 1, "0.5", "1", "A-11", "Bolt"}};
        b.employees = {"5"};
        b.extraInfo = {{"Colour", "8", "0", "81", "90", "3", "0", "0", "red"}};
        return b;
    }
    QStringList rests() { return rows("SELECT RestQuantity" + current("ArticleProduction") + " ORDER BY ObjectID"); }

public:
    bool allowed = true;
};

TEST_P(LotBookingTest, BookingTakesStockAndWritesItsRecords)
{
    const LotBookingResult result = BookLotOperation(base());
    ASSERT_TRUE(result.booked);
    EXPECT_TRUE(presenter->boxes.empty() && presenter->reports.empty());
    const QString k = result.operationKey;
    EXPECT_EQ(rows("SELECT ObjectID, ProductLotID, ProductLotBarcodeID, OperationPlanRowID, OperationID, WorkplaceID, "
                   "OperationObligatory, OperationType, TotalQuantity, BarcodeType, OperationPrice, OrderRow"
                   + current("ProductLotOperation")),
              QStringList({k + "|1|0|11|1|7|False|1|10|2|2.5|1"}));
    // 0.5 a piece for 10 pieces: 3 from the first row, 2 from the second.
    EXPECT_EQ(rests(), QStringList({"0", "2", "3", "4"}));
    EXPECT_EQ(rows("SELECT MaterialProductionID, MaterialID, Quantity, MaterialIncomeID, WarehouseID, BarCode, "
                   "LotNumber, ProductLotOperationID, OperationID"
                   + current("ProductLotMaterial") + " ORDER BY MaterialProductionID"),
              QStringList({"1|11|3|51|9|SB-1|SL-1|" + k + "|1", "2|11|2|52|9|SB-2|SL-2|" + k + "|1"}));
    EXPECT_EQ(rows("SELECT ProductLotOperationID, EmployeeID" + current("ProductLotEmployee")),
              QStringList({k + "|5"}));
    EXPECT_EQ(rows("SELECT ProductLotOperationID, ExtraInfoID1, ConditionID1, ConditionType1, CurrentText1, "
                   "ExtraInfoID2"
                   + current("ProductLotExtraInfo")),
              QStringList({k + "|8|90|3|red|0"}));
    EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLotMachineTool")), QStringList({"0"}));
    // The lot goes on to B.
    MivoQuality::LotInfo info;
    EXPECT_EQ(MivoQuality::GetLotNextOperation("L-1", WholeLot, info, MivoQuality::ProductionFilter, true),
              QStringList({"2"}));

    // Two barcodes of one lot one after the other: consecutive numbers.
    again();
    LotBooking b = base();
    b.barcodeType = BarcodeOfLot;
    b.count = Currency::fromInt(1);
    b.needs.clear();
    for (const char *text : {"BC-1", "BC-2"}) {
        b.number = text;
        ASSERT_TRUE(BookLotOperation(b).booked) << text;
        again();
    }
    EXPECT_EQ(rows("SELECT ProductLotID, ProductLotBarcodeID, BarcodeType, TotalQuantity, OrderRow"
                   + current("ProductLotOperation") + " AND ProductLotID = 2 ORDER BY OrderRow"),
              QStringList({"2|21|1|1|2", "2|22|1|1|3"}));
}

TEST_P(LotBookingTest, RefusedBookingsStoreNothingAndSayWhy)
{
    const struct {
        const char *name;
        std::function<void(LotBooking &, LotBookingTest &)> change;
        QStringList keys;
        const char *shown; // a text the one box holds ("" : any)
    } cases[] = {
        {"no number", [](LotBooking &b, LotBookingTest &) { b.number.clear(); }, {"EnterLotNumber"}, ""},
        {"unknown number", [](LotBooking &b, LotBookingTest &) { b.number = "NONE"; }, {"UnknownLotNumber"}, "NONE"},
        {"unknown barcode",
         [](LotBooking &b, LotBookingTest &) {
             b.number = "BC-9";
             b.barcodeType = BarcodeOfLot;
         },
         {"UnknownBarcode"},
         "BC-9"},
        {"a quote in the number",
         [](LotBooking &b, LotBookingTest &) { b.number = "L-1' OR '1'='1"; },
         {"UnknownLotNumber"},
         ""},
        {"a barcode of another product's lot",
         [](LotBooking &b, LotBookingTest &) {
             b.number = "BC-1";
             b.barcodeType = BarcodeOfLot;
             b.productId = "42";
         },
         {"LotOfAnotherProduct"},
         "BC-1"},
        {"a lot in the finished store",
         [](LotBooking &b, LotBookingTest &t) {
             t.lot(5, "L-5", 40, 8, "5", LotStatusClosed);
             b.number = "L-5";
         },
         {"LotClosedPassesNoOperation"},
         ""},
        {"a product without a plan",
         [](LotBooking &b, LotBookingTest &t) {
             t.product(45, 0);
             t.lot(6, "L-6", 45);
             b.number = "L-6";
             b.productId = "45";
         },
         {"LotProductWithoutPlanToBook"},
         ""},
        {"an obligatory test before the operation",
         [](LotBooking &b, LotBookingTest &t) {
             t.operation(5, 2, false);
             t.planRow(31, 3, 5, 1, true);
             t.planRow(32, 3, 1, 2, false);
             t.product(43, 3);
             t.lot(7, "L-7", 43);
             b.number = "L-7";
             b.productId = "43";
         },
         {"ObligatoryOperationBeforeBooking"},
         "OP-5   Operation 5"},
        {"no operation booked here in the plan",
         [](LotBooking &b, LotBookingTest &t) {
             t.planRow(41, 4, 5, 1, false);
             t.product(44, 4);
             t.lot(8, "L-8", 44);
             b.number = "L-8";
             b.productId = "44";
         },
         {"NoBookingOperationLeft"},
         ""},
        {"an operation not open to the lot",
         [](LotBooking &b, LotBookingTest &) { b.operationId = "4"; },
         {"NotSuitableOperationForLotNumber"},
         ""},
        {"a lot divided into barcodes",
         [](LotBooking &b, LotBookingTest &) {
             b.number = "L-2";
             b.count = Currency::fromInt(1);
         },
         {"LotHasBarcodes"},
         ""},
        {"count 0", [](LotBooking &b, LotBookingTest &) { b.count = Currency(); }, {"QuantityGreaterThanZero"}, ""},
        {"count below 0",
         [](LotBooking &b, LotBookingTest &) { b.count = Currency::fromInt(-2); },
         {"QuantityGreaterThanZero"},
         ""},
        {"no count", [](LotBooking &b, LotBookingTest &) { b.count = std::nullopt; }, {"EnterProcessedCount"}, ""},
        {"count beyond what a quantity holds",
         [](LotBooking &b, LotBookingTest &) { b.count = Currency::fromRaw(Currency::Limit * Currency::Scale); },
         {"QuantityTooLarge"},
         ""},
        {"count not whole",
         [](LotBooking &b, LotBookingTest &) { b.count = Currency::fromDouble(2.5); },
         {"EnterIntegerDigit"},
         ""},
        {"count above the rest",
         [](LotBooking &b, LotBookingTest &) { b.count = Currency::fromInt(11); },
         {"QuantityRestQuantity"},
         ""},
        {"two tools asked, one listed",
         [](LotBooking &b, LotBookingTest &) {
             b.number = "L-3";
             b.productId = "42";
             b.operationId = "3";
             b.count = Currency::fromInt(1);
             b.machineTools = {{.productionId = "9",
                                .materialId = "61",
                                .materialType = 11,
                                .quantity = "1",
                                .unitType = "1",
                                .incomeId = "0",
                                .warehouseId = "9"}};
         },
         {"WrongQuantityFor"},
         "\"TL-61   Gauge\""},
        {"two employees asked, one listed",
         [](LotBooking &b, LotBookingTest &) {
             b.number = "L-3";
             b.productId = "42";
             b.operationId = "4";
             b.count = Currency::fromInt(1);
         },
         {"WrongEmployeeCount"},
         ""},
        {"two employees asked, one listed beside a blank row",
         [](LotBooking &b, LotBookingTest &) {
             b.number = "L-3";
             b.productId = "42";
             b.operationId = "4";
             b.count = Currency::fromInt(1);
             b.employees = {"5", " "};
         },
         {"WrongEmployeeCount"},
         ""},
        {"eleven extra-information conditions",
         [](LotBooking &b, LotBookingTest &) {
             while (b.extraInfo.size() < 11) b.extraInfo << b.extraInfo.front();
         },
         {"TooManyExtraInfoConditions"},
         ""},
        {"an exact-quantity material short (named though the caller did not list it): the other material's take "
         "rolls back too",
         [](LotBooking &, LotBookingTest &t) {
             t.insertRow("OperationMaterial", 2, Start, Open,
                         "OperationID, MaterialID, MaterialType, Quantity, UnitType", {1, 12, 1, "0.5", 1});
         },
         {"NotEnoughQuantityFor"},
         "\"A-12   Shim\""},
        {"no right", [](LotBooking &, LotBookingTest &t) { t.allowed = false; }, {"NoRight"}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        allowed = true;
        presenter->boxes.clear();
        presenter->reports.clear();
        LotBooking b = base();
        c.change(b, *this);
        const LotBookingResult result = BookLotOperation(b);
        EXPECT_FALSE(result.booked);
        QStringList keys;
        for (const LotRefusal &r : result.refusals) keys << r.key;
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(presenter->boxes.size() + presenter->reports.size(), 1u);
        if (*c.shown && !presenter->boxes.empty()) {
            EXPECT_TRUE(presenter->boxes[0].text.contains(QString::fromLatin1(c.shown)))
                << presenter->boxes[0].text.toStdString();
        }
        for (const char *table : {"ProductLotOperation", "ProductLotMaterial", "ProductLotMachineTool",
                                  "ProductLotEmployee", "ProductLotExtraInfo"})
            EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ") + table), QStringList({"0"})) << table;
        EXPECT_EQ(rests(), QStringList({"3", "4", "3", "4"}));
    }
}

// What is taken is the operation's need as stored, times the pieces,
// whatever the caller lists as the need per piece (or when it lists none).
TEST_P(LotBookingTest, TheOperationsStoredNeedIsTakenWhateverTheCallerLists)
{
    const struct {
        const char *name;
        std::vector<MaterialNeed> needs;
    } cases[] = {
        {"as loaded", {{"11", 1, "0.5", "1", "A-11", "Bolt"}}},
        {"letters", {{"11", 1, "abc", "1", "A-11", "Bolt"}}},
        {"not a number", {{"11", 1, "NaN", "1", "A-11", "Bolt"}}},
        {"infinite", {{"11", 1, "inf", "1", "A-11", "Bolt"}}},
        {"far too large", {{"11", 1, "1e20", "1", "A-11", "Bolt"}}},
        {"below 0", {{"11", 1, "-5", "1", "A-11", "Bolt"}}},
        {"a comma", {{"11", 1, "1,5", "1", "A-11", "Bolt"}}},
        {"more than the stock holds", {{"11", 1, "100", "1", "A-11", "Bolt"}}},
        {"none listed", {}},
        {"another material instead", {{"12", 1, "5", "1", "A-12", "Shim"}}},
    };
    int id = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear({"ArticleProduction"});
        stock(1, 11, "3");
        stock(2, 11, "4");
        stock(3, 12, "3");
        stock(4, 12, "4");
        ++id;
        lot(id, QStringLiteral("L-%1").arg(id), 40, 8, "10");
        again();
        LotBooking b = base();
        b.number = QStringLiteral("L-%1").arg(id);
        b.needs = c.needs;
        const LotBookingResult result = BookLotOperation(b, true);
        ASSERT_TRUE(result.booked);
        // 0.5 a piece for 10 pieces: 3 from the first row, 2 from the second.
        EXPECT_EQ(rests(), QStringList({"0", "2", "3", "4"}));
        EXPECT_EQ(rows("SELECT MaterialID, Quantity" + current("ProductLotMaterial")
                       + " AND ProductLotOperationID = " + result.operationKey + " ORDER BY MaterialProductionID"),
                  QStringList({"11|3", "11|2"}));
    }
}

// A take that cannot be made (the chosen stock rows are gone) rolls back
// with a message instead of silently.
TEST_P(LotBookingTest, FailedTakeTellsTheUser)
{
    LotBooking b = base();
    b.stockRows = {{"999", 1}};
    const LotBookingResult result = BookLotOperation(b);
    EXPECT_FALSE(result.booked);
    EXPECT_EQ(presenter->boxes.size() + presenter->reports.size(), 1u);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ProductLotOperation"), QStringList({"0"}));
}

// A row of the booking that the database refuses (the passed operation, a
// material taken, an employee) fails the booking as its own insert, on
// either engine, whatever statement took it to the server: nothing stored,
// no stock taken, the user told the data could not be saved (never that
// the stock ran short), the error log naming the row's table.
TEST_P(LotBookingTest, ARefusedRowOfTheBookingIsToldAsItselfAndStoresNothing)
{
    const QStringList stockBefore = rests();
    for (const char *table : {"ProductLotOperation", "ProductLotMaterial", "ProductLotEmployee"}) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(Testing::RefuseRows(*direct, table)) << direct->lastError().toStdString();
        presenter->boxes.clear();
        presenter->reports.clear();
        const qsizetype logged = Testing::LogReports().size();
        const LotBookingResult result = BookLotOperation(base());
        EXPECT_FALSE(result.booked);
        EXPECT_TRUE(result.refusals.empty()) << result.refusals.front().key.toStdString();
        Testing::ExpectSaveFailureReported(*presenter);
        if (HasFatalFailure()) return;
        const QList<QStringList> reports = Testing::LogReports(logged);
        QStringList told;
        for (const QStringList &report : reports) told << report.join(" | ");
        ASSERT_EQ(reports.size(), 1) << told.join("\n").toStdString();
        EXPECT_TRUE(reports[0].value(0).startsWith("Insert")) << reports[0].value(0).toStdString();
        EXPECT_EQ(reports[0].value(3), table);
        for (const char *written :
             {"ProductLotOperation", "ProductLotMaterial", "ProductLotEmployee", "ProductLotExtraInfo"})
            EXPECT_EQ(rows(QString("SELECT COUNT(*) FROM ") + written), QStringList({"0"})) << written;
        EXPECT_EQ(rests(), stockBefore);
        ASSERT_TRUE(Testing::AllowRows(*direct, table));
        again();
    }
    EXPECT_TRUE(BookLotOperation(base()).booked);
}

// On the server a booking costs a bounded number of round trips, whatever
// the number of its materials, machines and tools, extra information and
// employees: the records written after the take go with the commit. (The
// booking before them has the session keep its statements; the fewest of
// three counts, as a booking at the turn of a second reads the server's
// clock, a round trip each time.)
TEST_P(LotBookingTest, ABookingsRoundTripsOnTheServer)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine has no round trips";
    MivoDataBase::ConnectionUse held(MivoDataBase::MainIndex);
    ASSERT_TRUE(held.ok());
    Db::SessionCounts *counts = Db::SessionCountsOf(*held.connection());
    ASSERT_NE(counts, nullptr);
    lot(4, "L-4", 40, 8, "10");
    lot(5, "L-5", 40, 8, "10");
    lot(6, "L-6", 40, 8, "10");
    LotBooking b = base();
    b.count = Currency::fromInt(1);
    ASSERT_TRUE(BookLotOperation(b).booked);
    b.employees = {"5", "6", "7"};
    b.extraInfo << b.extraInfo.front();
    quint64 fewest = std::numeric_limits<quint64>::max();
    for (const char *number : {"L-4", "L-5", "L-6"}) {
        SCOPED_TRACE(number);
        again();
        b.number = number;
        const quint64 before = counts->roundTrips();
        const LotBookingResult result = BookLotOperation(b);
        fewest = std::min(fewest, counts->roundTrips() - before);
        ASSERT_TRUE(result.booked);
        EXPECT_EQ(rows("SELECT EmployeeID" + current("ProductLotEmployee")
                       + " AND ProductLotOperationID = " + result.operationKey + " ORDER BY EmployeeID"),
                  QStringList({"5", "6", "7"}));
        EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLotMaterial")
                       + " AND ProductLotOperationID = " + result.operationKey),
                  QStringList({"1"}));
    }
    // The stamp read with the BEGIN; the lock and the keys (with the keys
    // taken meanwhile) with the lot; the last operation, the plan, the
    // machines and tools, the employees asked, the lot's barcodes, the
    // running number and the chosen stock rows together; the passed
    // operation with the chosen row's lock and its latest version; that
    // version closed with its new version written in one statement; the
    // stamp, the records and the commit.
    EXPECT_LE(fewest, 8u);
}

} // namespace

PELVARINE_BOTH_ENGINES(LotBookingTest);

namespace {

// A storekeeper on a desktop with a decimal comma books the lot with the
// operation's price as the form hands it (canonical) and the needs as the
// operation form loads them ("0,5" a piece): the booking takes the same
// stock and stores the same records as the same booking under C.
TEST_P(LotBookingTest, ABookingTypedWithADecimalCommaStoresWhatItStoresUnderC)
{
    lot(5, "L-5", 40, 8, "10");
    const struct {
        const char *locale, *lot, *price;
    } runs[] = {{"C", "L-1", "2.5"}, {"de_DE", "L-5", "2.5"}};
    QStringList stored[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(runs[i].locale);
        clear({"ArticleProduction"});
        stock(1, 11, "3");
        stock(2, 11, "4");
        stock(3, 12, "3");
        stock(4, 12, "4");
        again();
        LotBookingResult result;
        {
            Testing::ScopedLocale typed{QLocale(QString::fromLatin1(runs[i].locale))};
            OperationStock loaded;
            ASSERT_TRUE(LoadOperationStock("1", "7", 8, "40", loaded));
            LotBooking b = base();
            b.number = runs[i].lot;
            b.price = runs[i].price;
            b.needs = loaded.needs;
            result = BookLotOperation(b);
            ASSERT_TRUE(result.booked) << (presenter->boxes.empty() ? "" : presenter->boxes[0].text.toStdString());
            EXPECT_TRUE(presenter->boxes.empty() && presenter->reports.empty());
        }
        // Read back as values: the same texts whatever the locale was.
        Testing::ScopedLocale read{QLocale::c()};
        stored[i] << rows("SELECT TotalQuantity, OperationPrice" + current("ProductLotOperation")
                          + " AND ObjectID = " + result.operationKey)
                  << rests()
                  << rows("SELECT MaterialProductionID, Quantity" + current("ProductLotMaterial")
                          + " AND ProductLotOperationID = " + result.operationKey + " ORDER BY MaterialProductionID");
    }
    EXPECT_EQ(stored[0], QStringList({"10|2.5", "0", "2", "3", "4", "1|3", "2|2"}));
    EXPECT_EQ(stored[1], stored[0]);
}

// A lot whose rest has a fraction (10.5 pieces left) takes a count up to
// its rest and refuses one beyond it, on a desktop with a decimal comma as
// under C: the rest is the stored value, not a text a person typed.
TEST_P(LotBookingTest, ACountIsHeldToAFractionalRestOnEveryDesktop)
{
    const char *const locales[] = {"C", "de_DE", "fr_FR"};
    int id = 10;
    for (const char *locale : locales) {
        SCOPED_TRACE(locale);
        Testing::ScopedLocale desktop{QLocale(QString::fromLatin1(locale))};
        const QString number = QStringLiteral("L-%1").arg(++id);
        lot(id, number, 40, 8, "10.5");
        clear({"ArticleProduction"});
        stock(1, 11, "3");
        stock(2, 11, "4");
        stock(3, 12, "3");
        stock(4, 12, "4");
        presenter->boxes.clear();
        presenter->reports.clear();
        LotBooking b = base();
        b.number = number;
        b.count = Currency::fromInt(11);
        again();
        LotBookingResult result = BookLotOperation(b);
        EXPECT_FALSE(result.booked);
        QStringList keys;
        for (const LotRefusal &r : result.refusals) keys << r.key;
        EXPECT_EQ(keys, QStringList{"QuantityRestQuantity"}) << "11 pieces of a rest of 10.5";
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ProductLotOperation WHERE ProductLotID = " + QString::number(id)),
                  QStringList({"0"}));
        EXPECT_EQ(rests(), QStringList({"3", "4", "3", "4"}));

        presenter->boxes.clear();
        presenter->reports.clear();
        b.count = Currency::fromInt(10);
        again();
        result = BookLotOperation(b);
        ASSERT_TRUE(result.booked) << (result.refusals.empty() ? "" : result.refusals[0].key.toStdString());
        EXPECT_TRUE(presenter->boxes.empty() && presenter->reports.empty());
        Testing::ScopedLocale read{QLocale::c()};
        EXPECT_EQ(rows("SELECT ProductLotID, TotalQuantity" + current("ProductLotOperation")
                       + " AND ObjectID = " + result.operationKey),
                  QStringList({QString::number(id) + "|10.5"}))
            << "passed by the lot of its rest";
        EXPECT_EQ(rests(), QStringList({"0", "2", "3", "4"})) << "half a bolt a piece for 10 pieces";
    }
}

} // namespace
