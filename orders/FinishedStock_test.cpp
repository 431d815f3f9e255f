// Booking finished products into the outgoing store and the takes of the
// finished-product chooser, without widgets, on both engines: what a save
// stores and closes, what it refuses (writing nothing), and which chosen
// lots go back to the invoice row.

#include "orders/FinishedStockFixture_test.h"

#include "common/Messages.h"
#include "orders/OrderTables.h"
#include "shell/records/Rights.h"
#include "testing/ChangedElsewhere.h"
#include "testing/RefusingRule.h"

namespace {

using namespace OrderTesting;
using MivoOrders::BookFinishedLines;
using MivoOrders::FinishedLine;
using MivoOrders::FinishedRefusal;

class FinishedBooking : public FinishedTest {
protected:
    void SetUp() override
    {
        FinishedTest::SetUp();
        if (HasFatalFailure()) return;
        lot(1, 40, 1, "5");
        // Lot 2: two open barcodes and a closed one.
        lot(2, 40, 1, "5");
        barcode(21, 2, 1, "2");
        barcode(22, 2, 1, "2");
        barcode(23, 2, 4, "1");
        lot(3, 41, 1, "3");
        lot(4, 40, 4, "1");
        // Lot 5: two open barcodes; lot 6: one open, one closed.
        lot(5, 40, 1, "2");
        barcode(51, 5, 1, "1");
        barcode(52, 5, 1, "1");
        lot(6, 41, 1, "2");
        barcode(61, 6, 1, "1.5");
        barcode(62, 6, 4, "1");
    }
};

TEST_P(FinishedBooking, EachLineWritesThreeLinkedRecordsAndClosesItsLotOrBarcode)
{
    const std::vector<FinishedLine> lines = {line(40, 1, 0, "5", "S-1"), line(40, 5, 51, "1", "S-51"),
                                             line(41, 6, 61, "1.5", "S-61")};
    ASSERT_TRUE(BookFinishedLines(lines).saved) << boxes().join(u'\n').toStdString();
    const QString columns = "MaterialID, MaterialType, LotNumber, BarCode, Quantity, TotalQuantity, RestQuantity, "
                            "ProductLotID, ProductLotBarcodeID";
    EXPECT_EQ(
        fixedRows("SELECT " + columns + ", CustomerOrderRowID" + current("OutgoingStock") + " ORDER BY ObjectID"),
        QStringList({"40|8|PL-1||5|5|5|1|0|7", "40|8|PL-5|PB-51|1|1|1|5|51|7", "41|8|PL-6|PB-61|1.5|1.5|1.5|6|61|7"}));
    EXPECT_EQ(
        fixedRows("SELECT " + columns + ", OutgoingInvoiceRowID" + current("ReadyProduction") + " ORDER BY ObjectID"),
        QStringList({"40|8|PL-1||5|5|5|1|0|0", "40|8|PL-5|PB-51|1|1|1|5|51|0", "41|8|PL-6|PB-61|1.5|1.5|1.5|6|61|0"}));
    // One serial number per stock lot, and the three records of a line link
    // each other and name the same lot and barcode.
    EXPECT_EQ(rows("SELECT s.SerialNumber FROM ProductSerialNumber s"
                   " INNER JOIN ReadyProduction r ON s.ReadyProductionID = r.ObjectID"
                   " INNER JOIN OutgoingStock o ON s.OutgoingStockID = o.ObjectID AND r.OutgoingStockID = o.ObjectID"
                   " WHERE s.ProductLotID = r.ProductLotID AND r.ProductLotID = o.ProductLotID"
                   " AND s.ProductLotBarcodeID = r.ProductLotBarcodeID"
                   " AND r.ProductLotBarcodeID = o.ProductLotBarcodeID ORDER BY s.ObjectID"),
              QStringList({"S-1", "S-51", "S-61"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ProductSerialNumber"), QStringList{"3"});
    // Booked on the action's date.
    for (const char *table : {"OutgoingStock", "ReadyProduction"})
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE StoreDate = ObjectDate").arg(table)),
                  QStringList{"3"})
            << table;
    // The whole lot is closed; a barcode closes its lot only once none of the
    // lot's barcodes is open.
    EXPECT_EQ(
        rows("SELECT ObjectID, LotStatus" + current("ProductLot") + " AND ObjectID IN (1, 5, 6) ORDER BY ObjectID"),
        QStringList({"1|4", "5|1", "6|4"}));
    EXPECT_EQ(rows("SELECT ObjectID, LotBarcodeStatus" + current("ProductLotBarcode")
                   + " AND ObjectID IN (51, 52, 61) ORDER BY ObjectID"),
              QStringList({"51|4", "52|1", "61|4"}));
    // A closing is a new version; the old one is kept.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ProductLot WHERE ObjectID = 1"), QStringList{"2"});
}

TEST_P(FinishedBooking, TwoBarcodesOfOneLotMayGoTogetherAndCloseTheLot)
{
    ASSERT_TRUE(BookFinishedLines({line(40, 5, 51, "1", "A"), line(40, 5, 52, "1", "B")}).saved);
    EXPECT_EQ(rows("SELECT LotStatus" + current("ProductLot") + " AND ObjectID = 5"), QStringList{"4"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ReadyProduction"), QStringList{"2"});
}

TEST_P(FinishedBooking, ARefusedSaveWritesNothingAndNamesWhy)
{
    struct Case {
        const char *name;
        std::vector<FinishedLine> lines;
        FinishedRefusal refusal;
    };
    const std::vector<Case> cases = {
        {"no quantity", {line(40, 1, 0, "0", "A")}, {"QuantityGreaterThanZero", ""}},
        {"quantity no number", {line(40, 1, 0, "x", "A")}, {"EnterDigitQuantity", ""}},
        {"a lot twice", {line(40, 1, 0, "5", "A"), line(40, 1, 0, "5", "B")}, {"DuplicateProductLot", "\"PL-1\""}},
        {"a barcode twice",
         {line(40, 2, 21, "2", "A"), line(40, 2, 21, "2", "B")},
         {"DuplicateProductLot", "\"PB-21\""}},
        {"a whole lot beside its barcode",
         {line(40, 2, 21, "2", "A"), line(40, 2, 0, "5", "B")},
         {"DuplicateProductLot", "\"PL-2\""}},
        {"a barcode after its whole lot",
         {line(40, 2, 0, "5", "A"), line(40, 2, 21, "2", "B")},
         {"DuplicateProductLot", "\"PB-21\""}},
        {"a lot again after a line of another",
         {line(40, 1, 0, "5", "A"), line(40, 2, 21, "2", "B"), line(40, 1, 0, "1", "C")},
         {"DuplicateProductLot", "\"PL-1\""}},
        {"a lot of another product", {line(41, 1, 0, "5", "A")}, {"WrongProductLot", "\"PL-1\""}},
        {"a barcode of another lot", {line(40, 1, 21, "2", "A")}, {"WrongProductLot", "\"PB-21\""}},
        {"a lot that is not there", {line(40, 99, 0, "1", "A")}, {"WrongProductLot", "\"PL-99\""}},
        {"a closed lot", {line(40, 4, 0, "1", "A")}, {"ProductLotClosed", "\"PL-4\""}},
        {"a closed barcode", {line(40, 2, 23, "1", "A")}, {"ProductLotClosed", "\"PB-23\""}},
        {"more than the rest", {line(40, 1, 0, "5.5", "A")}, {"NotEnoughQuantityFor", "\"P-40 Pump\""}},
        {"a good line before a refused one",
         {line(40, 1, 0, "5", "A"), line(40, 4, 0, "1", "B")},
         {"ProductLotClosed", "\"PL-4\""}},
    };
    const QStringList before = written();
    for (const Case &c : cases) {
        const MivoOrders::FinishedBooking result = BookFinishedLines(c.lines, true);
        EXPECT_FALSE(result.saved) << c.name;
        ASSERT_FALSE(result.refusals.empty()) << c.name;
        EXPECT_EQ(result.refusals.front(), c.refusal) << c.name << ": " << result.refusals.front().key.toStdString();
        EXPECT_EQ(written(), before) << c.name;
    }
    // Shown, the refusal names the lot.
    EXPECT_FALSE(BookFinishedLines({line(40, 4, 0, "1", "A")}).saved);
    EXPECT_EQ(boxes(), QStringList{"ProductLotClosed\"PL-4\""});
}

// A line the database refuses in the outgoing store fails the booking as
// its own insert on either engine: nothing stored or closed, the user told
// the data could not be saved, the error log naming the table.
TEST_P(FinishedBooking, ARefusedOutgoingStockRowIsToldAsItselfAndStoresNothing)
{
    ASSERT_TRUE(Testing::RefuseRows(*direct, "OutgoingStock", "NEW.LotNumber = 'PL-5'"))
        << direct->lastError().toStdString();
    const QStringList before = written();
    presenter->reports.clear();
    const qsizetype logged = Testing::LogReports().size();
    const MivoOrders::FinishedBooking result =
        BookFinishedLines({line(40, 1, 0, "5", "S-1"), line(40, 5, 51, "1", "S-51")});
    EXPECT_FALSE(result.saved);
    EXPECT_TRUE(result.refusals.empty()) << result.refusals.front().key.toStdString();
    EXPECT_EQ(boxes(), QStringList());
    ASSERT_EQ(presenter->reports.size(), 1u);
    EXPECT_EQ(presenter->reports[0].text, "CannotSaveData"); // the message's key, as the fixture shows it
    const QList<QStringList> reports = Testing::LogReports(logged);
    ASSERT_EQ(reports.size(), 1) << reports.value(1).join(" | ").toStdString();
    EXPECT_EQ(reports[0].value(0), "InsertMultipleDBSubObject");
    EXPECT_EQ(reports[0].value(3), "OutgoingStock");
    EXPECT_EQ(written(), before);
}

TEST_P(FinishedBooking, WithoutTheRightOfTheCommandNothingIsBooked)
{
    QStringList asked;
    MivoForms::SetCommandRightCheck([&asked](const QString &command) {
        asked << command;
        return false;
    });
    const QStringList before = written();
    const MivoOrders::FinishedBooking result = BookFinishedLines({line(40, 1, 0, "5", "A")}, true);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.refusals, std::vector<FinishedRefusal>({{"NoRight", ""}}));
    EXPECT_TRUE(asked.contains("BookInTheOutgoingStore"));
    EXPECT_EQ(written(), before);
}

TEST_P(FinishedBooking, TextsOfALineAreStoredAsTypedNeverRunAsSql)
{
    const QString serial = "S-1'); DELETE FROM ProductLot; --";
    FinishedLine l = line(40, 1, 0, "5", serial);
    l.lotNumber = "PL-1' OR '1'='1";
    ASSERT_TRUE(BookFinishedLines({l}).saved);
    EXPECT_EQ(rows("SELECT SerialNumber FROM ProductSerialNumber"), QStringList{serial});
    EXPECT_EQ(rows("SELECT LotNumber FROM ReadyProduction"), QStringList{l.lotNumber});
    EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLot")), QStringList{"6"});
}

// On the server another workstation closes the lot (or barcode) while this
// one books it: the booking waits for that closing, reads the lot as
// closed and is refused, with nothing of it written and the lot closed once.
TEST_P(FinishedBooking, ALotClosedMeanwhileOnAnotherWorkstationIsNotBookedAgain)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "one writer at a time on the embedded engine";
    const struct {
        const char *name;
        const char *table, *column;
        int key;
        FinishedLine line;
        FinishedRefusal refusal;
    } cases[] = {
        {"a whole lot", "ProductLot", "LotStatus", 1, line(40, 1, 0, "5", "S-1"), {"ProductLotClosed", "\"PL-1\""}},
        {"a barcode",
         "ProductLotBarcode",
         "LotBarcodeStatus",
         51,
         line(40, 5, 51, "1", "S-51"),
         {"ProductLotClosed", "\"PB-51\""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        again();
        Testing::ChangedElsewhere other(*install, c.table, c.key, c.column, "4");
        const MivoOrders::FinishedBooking result = BookFinishedLines({c.line}, true);
        ASSERT_TRUE(other.committed());
        EXPECT_FALSE(result.saved);
        ASSERT_FALSE(result.refusals.empty());
        EXPECT_EQ(result.refusals.front(), c.refusal) << result.refusals.front().key.toStdString();
        for (const char *table : {"OutgoingStock", "ReadyProduction", "ProductSerialNumber"})
            EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ") + table), QStringList{"0"}) << table;
        // The first version and the other workstation's closed one.
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ObjectID = %2").arg(c.table).arg(c.key)),
                  QStringList{"2"});
    }
    // The lot of the barcode stays open: its other barcode is.
    EXPECT_EQ(rows("SELECT LotStatus" + current("ProductLot") + " AND ObjectID = 5"), QStringList{"1"});
}

TEST_P(FinishedBooking, SerialNumberBeyondItsFieldRefusedNamingTheField)
{
    MivoOrders::RegisterOrderTables(); // as the program declares them at start
    MivoCommon::SetMessageLookup([](const QString &key) {
        if (key == QLatin1String("TextWithZeroByte")) return key + QStringLiteral(": ### (###)");
        return key == QLatin1String("TextTooLongForField") ? key + QStringLiteral(": ### (###) ###") : key;
    });
    const QStringList before = written();
    const struct {
        QString serial;
        const char *shown;
    } refused[] = {
        {QString(101, u'S'), "TextTooLongForField: SerialNumber (ProductSerialNumber) 100"},
        {QString(100000, u'S'), "TextTooLongForField: SerialNumber (ProductSerialNumber) 100"},
        {QStringLiteral("S-") + QChar(0), "TextWithZeroByte: SerialNumber (ProductSerialNumber)"},
    };
    for (const auto &c : refused) {
        EXPECT_FALSE(BookFinishedLines({line(40, 1, 0, "5", c.serial)}).saved) << c.shown;
        EXPECT_EQ(boxes(), QStringList{c.shown});
        EXPECT_EQ(written(), before) << c.shown;
    }
    ASSERT_TRUE(BookFinishedLines({line(40, 1, 0, "5", QString(100, u'S'))}).saved);
    EXPECT_EQ(rows("SELECT SerialNumber FROM ProductSerialNumber"), QStringList{QString(100, u'S')});
}

TEST_P(FinishedBooking, NoLinesIsAnEmptySave)
{
    const QStringList before = written();
    EXPECT_TRUE(BookFinishedLines({}).saved);
    EXPECT_EQ(written(), before);
}

PELVARINE_BOTH_ENGINES(FinishedBooking);

// The chosen rows of the chooser, as grid cells: number, product, lot key,
// serial key, name, lot number, barcode, serial, total, rest, taken.
QStringList chosenRow(const char *lotKey, const char *rest, const QString &taken)
{
    return {"P-40", "40", lotKey, "9", "Pump", "L", "", "S", "5", rest, taken};
}

TEST(FinishedTakes, OnlyLotsThatTakeSomethingGoBackAndNoneTakesMoreThanItsRest)
{
    struct Case {
        const char *name;
        QString taken, rest;
        bool returned, refused;
    };
    const std::vector<Case> cases = {
        {"the whole rest", "3", "3", true, false},    {"part of the rest", "1.25", "3", true, false},
        {"more than the rest", "5", "3", true, true}, {"nothing taken", "0", "3", false, false},
        {"an empty take", "", "3", false, false},     {"a take below 0", "-2", "3", false, false},
        {"no number", "x", "3", false, false},
    };
    for (const Case &c : cases) {
        const QList<QStringList> chosen = {chosenRow("901", c.rest.toLatin1().constData(), c.taken)};
        const QList<QStringList> back = MivoOrders::TakenRows("7", chosen);
        EXPECT_EQ(back.size(), c.returned ? 1 : 0) << c.name;
        EXPECT_EQ(MivoOrders::TakeRefusals(chosen).size(), c.refused ? 1u : 0u) << c.name;
    }
    // The returned row: the invoice row's key, then the chooser's columns,
    // the quantity taken out as the stock's change.
    const QList<QStringList> back =
        MivoOrders::TakenRows("7", {chosenRow("901", "3", "0"), chosenRow("902", "3", "2")});
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0], QStringList({"7", "P-40", "40", "902", "9", "Pump", "L", "", "S", "5", "3", "-2"}));
    EXPECT_EQ(MivoOrders::TakenRows("7", {chosenRow("902", "3", "1.25")}).value(0).value(11), "-1.25");
    EXPECT_EQ(MivoOrders::TakeRefusals({chosenRow("901", "3", "5")}).front(),
              (FinishedRefusal{"NotEnoughQuantityFor", "\"P-40 Pump\""}));
}

} // namespace
