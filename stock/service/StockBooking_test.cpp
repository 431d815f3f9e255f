// Booking accepted lots and lines made by hand into the warehouse, on both
// engines: what each case stores (or, refused, leaves untouched).

#include "stock/service/StockBooking.h"

#include "database/FieldText.h"
#include "platform/TextHolding.h"
#include "shell/records/Rights.h"
#include "testing/ChangedElsewhere.h"
#include "testing/TableFixture.h"

#include <functional>

using namespace MivoStock;

namespace {

// The end date that marks a current row; it meets the filter in current(), so rows inserted with
// it count as the live state of their object.
const QString Open = QStringLiteral("9999-12-31 23:59:59");
const QString Start = QStringLiteral("2020-01-01 00:00:00");

// Tests seed lots through the helpers, hand lines to BookLines and read the tables back with
// rows(). The helpers write the same ids that listed() and manual() put into their cells (material
// 11 or 81, product 40, warehouse 7, income 21), so change both sides together.
class Booking : public Testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // The lambda reads the flag when the check is made, so a test can flip it between two
        // saves. It ignores the command name, so a passing save doesn't show which command was
        // asked for.
        MivoForms::SetCommandRightCheck([this](const QString &) { return allowed; });
    }
    void TearDown() override
    {
        // The installed check holds a pointer to this fixture; left in place, it would outlive the
        // object it reads from.
        MivoForms::SetCommandRightCheck({});
        TableTest::TearDown();
    }

public:
    using Testing::TableTest::insertRow;
    using Testing::TableTest::rows;
    // Yields the query from FROM to the end of the WHERE condition, with a leading space: callers
    // put a select list before it and may append " AND ..." or " ORDER BY ...". The date filter
    // matters because a changed object keeps its earlier row in the table beside the new one.
    static QString current(const QString &table)
    {
        return QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ObjectEndDate >= '9999-12-31 23:59:59'");
    }
    // Saves may follow each other within one second: the last commit's stamp is set back.
    void again()
    {
        // An ASSERT in a void helper leaves just the helper, so a failed update is reported but
        // the calling test still runs on.
        ASSERT_TRUE(direct->execute(
            QStringLiteral("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'")));
    }

    // An accepted lot as the inspection save leaves it.
    void articleLot(int id, const char *rest, const char *barcode)
    {
        // The given rest fills total, rest and quantity alike, as in a lot nothing has been taken
        // from. The lot number becomes "LOT-1" for id 1, while listed() carries "L" by default, so
        // a check can tell whether a stock row took its number from the line or from the lot.
        insertRow("ArticleStore", id, Start, Open,
                  "DepotID, MaterialID, MaterialIncomeID, LotNumber, StoreDate, EndStoreID, PricePerUnit, UnitType, "
                  "BarCode, TotalQuantity, RestQuantity, Quantity, WarehouseID, ProductID, ExpiryDate, ProductType",
                  {3, 11, 21, QStringLiteral("LOT-%1").arg(id), Start, 0, "2.5", 1, barcode, rest, rest, rest, 7, 40,
                   "2027-06-30 00:00:00", 8});
    }
    void toolLot(int id)
    {
        // One single tool. The calibration start, the period 6 and its unit 2 come back in the
        // tool case's expected calibration row; the values must stay in the order of the column
        // list.
        insertRow("ToolStore", id, Start, Open,
                  "DepotID, MaterialID, MaterialIncomeID, LotNumber, StoreDate, EndStoreID, PricePerUnit, UnitType, "
                  "BarCode, TotalQuantity, RestQuantity, Quantity, WarehouseID, DepartmentID, StartDate, Period, "
                  "PeriodType",
                  {3, 61, 22, "T-LOT", Start, 0, "100", 1, "", "1", "1", "1", 7, 5, "2010-01-15 00:00:00", 6, 2});
    }
    void productLot(int id, int status, const char *rest)
    {
        // Material type 10 and material 81 match what manual() books. The number "PL-70" for id 70
        // is what a refusal quotes as its parameter. In these cases status 1 is a lot that can be
        // booked and 4 a closed one.
        insertRow("ProductLot", id, Start, Open,
                  "Number, LotStartDate, LotStatus, MaterialType, MaterialID, CustomerOrderRowID, TotalQuantity, "
                  "RestQuantity, Quantity",
                  {QStringLiteral("PL-%1").arg(id), Start, status, 10, 81, 0, rest, rest, rest});
    }
    void lotBarcode(int id, int lot, int status)
    {
        // Each lot barcode stands for one piece, with the same status values 1 and 4 as its lot.
        insertRow("ProductLotBarcode", id, Start, Open,
                  "ProductLotID, Barcode, TotalQuantity, RestQuantity, Quantity, LotBarcodeStatus",
                  {lot, QStringLiteral("PB-%1").arg(id), 1, 1, 1, status});
    }

    // A line listed from an accepted article lot.
    static BookingLine listed(int storeId, const char *quantity, const char *barcode, const char *lot = "L")
    {
        // Starts from 29 empty cells, so whatever isn't set below stays empty, the rest quantity
        // included: the line itself gives no hint that its lot holds less than the quantity asked
        // for.
        BookingLine line = MakeBookingLine({});
        line[ColMaterialNumber] = QStringLiteral("A-11");
        line[ColSourceID] = QString::number(storeId);
        line[ColMaterialID] = QStringLiteral("11");
        line[ColParentID] = QStringLiteral("40");
        line[ColWarehouseID] = QStringLiteral("7");
        line[ColMaterialIncomeID] = QStringLiteral("21");
        line[ColProductType] = QStringLiteral("8");
        line[ColExpiryDate] = QStringLiteral("2027-06-30");
        line[ColPeriod] = QStringLiteral("0");
        line[ColPeriodUnitType] = QStringLiteral("1");
        line[ColProductLotID] = QStringLiteral("0");
        line[ColProductLotBarcodeID] = QStringLiteral("0");
        line[ColMovementType] = QStringLiteral("1");
        line[ColUnitType] = QStringLiteral("1");
        line[ColPricePerUnit] = QStringLiteral("2.5");
        line[ColMaterialName] = QStringLiteral("Bolt");
        line[ColQuantity] = QString::fromLatin1(quantity);
        line[ColBarCode] = QString::fromLatin1(barcode);
        line[ColLotNumber] = QString::fromLatin1(lot);
        return line;
    }
    // A sub-module line made by hand, with the product lot (and barcode) picked.
    static BookingLine manual(const char *quantity, int lot, int barcode)
    {
        // Source "0" marks the line as made by hand. The empty barcode doesn't make it incomplete,
        // since sub-modules need none.
        BookingLine line = listed(0, quantity, "", "PL");
        line[ColMaterialNumber] = QStringLiteral("SM-81");
        line[ColMaterialID] = QStringLiteral("81");
        line[ColMaterialIncomeID] = QStringLiteral("0");
        line[ColProductType] = QStringLiteral("0");
        line[ColExpiryDate] = NoDateText();
        line[ColMovementType] = QStringLiteral("2");
        // A "0" here means that no lot, or no lot barcode, was picked; such a line is still
        // booked, but closes nothing.
        line[ColProductLotID] = QString::number(lot);
        line[ColProductLotBarcodeID] = QString::number(barcode);
        return line;
    }

    bool allowed = true;
};

// One save and what it must leave behind. An unsaved case with no refusal keys is one that fails
// while writing: that failure reports itself through its own message instead of a refusal.
struct Case {
    const char *name;
    int materialType;
    std::function<void(Booking &)> data;
    // Called after the data function, so the lines are built when the lots are already in place.
    std::function<std::vector<BookingLine>()> lines;
    bool saved;
    QStringList refusals; // keys
    std::vector<int> booked;
    // Null in the refused cases, for which the loop at the end makes one common check that nothing
    // was stored.
    std::function<void(Booking &)> check;
};

} // namespace

TEST_P(Booking, Cases)
{
    // Just the select list; current() supplies the rest. Its order is the order of the values in
    // the expected "11|40|L|B-1|..." text, so a column added here needs its value at the same
    // place there.
    const QString endStore =
        QStringLiteral("SELECT MaterialID, ProductID, LotNumber, BarCode, Quantity, TotalQuantity, "
                       "RestQuantity, BlockedQuantity, MaterialIncomeID, WarehouseID, "
                       "MovementType, UnitType, PricePerUnit, BarcodeType, LotNumberType, "
                       "ProductType, ArticleStoreID");
    const Case cases[] = {
        {"scanned lot: 30 of a rest of 50",
         1,
         [](Booking &t) { t.articleLot(1, "50", "S-1"); },
         [] { return std::vector<BookingLine>{listed(1, "30", "B-1")}; },
         true,
         {},
         {0},
         [&](Booking &t) {
             // The line's parent 40 arrives as ProductID, and the booked 30 fills quantity, total
             // and rest. Barcode B-1 comes from the line, not the S-1 of the lot.
             EXPECT_EQ(t.rows(endStore + current("ArticleEndStore")),
                       QStringList({"11|40|L|B-1|30|30|30|0|21|7|1|1|2.5|1|1|8|1"}));
             // The key of the new stock row, which the lot must point to. value(0) gives an empty
             // text when there is no row, so the comparison fails instead of reading past the
             // list.
             const QStringList key = t.rows("SELECT ObjectID" + current("ArticleEndStore"));
             // The lot's Quantity holds the signed change, not the amount left: -30 taken, rest 50
             // - 30 = 20, total still 50, and EndStoreID names the stock row the pieces went to.
             EXPECT_EQ(t.rows("SELECT Quantity, RestQuantity, TotalQuantity, EndStoreID" + current("ArticleStore")),
                       QStringList({"-30|20|50|" + key.value(0)}));
             // The day of booking, without time, in both stamps.
             EXPECT_EQ(t.rows("SELECT COUNT(*)" + current("ArticleEndStore") + " AND StoreDate = ChangeDate"),
                       QStringList({"1"}));
         }},
        {"incomplete lines stay; the complete one is booked",
         1,
         [](Booking &t) { t.articleLot(1, "50", ""); },
         [] {
             BookingLine noWarehouse = listed(1, "5", "B-2");
             noWarehouse[ColWarehouseID] = QStringLiteral("0");
             // Each of the first four lines lacks one thing: barcode, quantity, warehouse, lot
             // number. The fifth is complete, hence the booked index 4: indexes count in the list
             // given, not among the complete lines.
             return std::vector<BookingLine>{listed(1, "10", ""), listed(1, "0", "B-3"), noWarehouse,
                                             listed(1, "10", "B-4", ""), listed(1, "10", "B-5")};
         },
         true,
         {},
         {4},
         [](Booking &t) {
             EXPECT_EQ(t.rows("SELECT BarCode" + current("ArticleEndStore")), QStringList({"B-5"}));
             // 50 - 10 = 40: the incomplete lines took nothing from the lot they share.
             EXPECT_EQ(t.rows("SELECT RestQuantity" + current("ArticleStore")), QStringList({"40"}));
         }},
        {"two lines with one barcode",
         1,
         [](Booking &t) { t.articleLot(1, "50", ""); },
         [] {
             // The barcodes differ just in case and still count as one; the pair gives a single
             // refusal, not one per line.
             return std::vector<BookingLine>{listed(1, "10", "B-1"), listed(1, "10", "b-1")};
         },
         false,
         {"DuplicateBarcode"},
         {},
         nullptr},
        {"barcode already in stock, even used up",
         1,
         [](Booking &t) {
             t.articleLot(1, "50", "");
             // Rest 0 shows that a used-up stock row still holds its barcode. Key 90 is the one
             // the common check for refused saves leaves out of its count.
             t.insertRow("ArticleEndStore", 90, Start, Open, "BarCode, RestQuantity", {"B-1", 0});
         },
         [] {
             // B-9 is free, yet it must not be booked either, because one refused line stops the
             // whole save.
             return std::vector<BookingLine>{listed(1, "10", "B-9"), listed(1, "10", "B-1")};
         },
         false,
         {"ExistingBarcode"},
         {},
         nullptr},
        {"stale rest: the middle line books more than its lot holds now",
         1,
         [](Booking &t) {
             t.articleLot(1, "50", "");
             t.articleLot(2, "10", ""); // the grid still shows 50
             t.articleLot(3, "50", "");
         },
         [] {
             // Lot 2 holds 10 and is asked for 30, with a good line on either side of it.
             // Whichever end the writing starts from, something has been written before the
             // failure and has to be rolled back.
             return std::vector<BookingLine>{listed(1, "5", "B-1"), listed(2, "30", "B-2"), listed(3, "5", "B-3")};
         },
         false,
         {},
         {},
         nullptr},
        {"a lot gone meanwhile rolls back the lines written before",
         1,
         [](Booking &t) { t.articleLot(1, "50", ""); },
         [] {
             // The missing lot 99 stands first on purpose: lines are written from the last to the
             // first, so the good line of lot 1 is already written when lot 99 fails.
             return std::vector<BookingLine>{listed(99, "5", "B-1"), listed(1, "5", "B-2")};
         },
         false,
         {},
         {},
         nullptr},
        {"tool: the first calibration period",
         11,
         [](Booking &t) { t.toolLot(5); },
         [] {
             // For a tool the parent cell carries the department and the expiry cell the
             // calibration start, so the article values set by listed() have to be replaced.
             BookingLine line = listed(5, "1", "T-1");
             line[ColMaterialID] = QStringLiteral("61");
             line[ColParentID] = QStringLiteral("5");
             line[ColProductType] = QStringLiteral("0");
             line[ColExpiryDate] = QStringLiteral("2010-01-15");
             line[ColPeriod] = QStringLiteral("6");
             line[ColPeriodUnitType] = QStringLiteral("2");
             return std::vector<BookingLine>{line};
         },
         true,
         {},
         {0},
         [](Booking &t) {
             const QStringList calibration =
                 t.rows("SELECT ObjectID, StartDate, Period, PeriodType, EndDate" + current("ToolCalibration"));
             // Guards the reads of calibration[0] below; a failure here leaves the lambda, and the
             // loop goes on.
             ASSERT_EQ(calibration.size(), 1);
             const QString id = calibration[0].section(u'|', 0, 0);
             // The end date is derived, not given: period 6 of unit 2 from 2010-01-15 ends on
             // 2010-07-15, six months later.
             EXPECT_EQ(calibration[0].section(u'|', 1), "2010-01-15 00:00:00|6|2|2010-07-15 00:00:00");
             // The stock row must carry the key of the calibration row, which is why that row has
             // to be written before it.
             EXPECT_EQ(t.rows("SELECT DepartmentID, StartDate, Period, PeriodType, ToolCalibrationID, ProductionID, "
                              "ToolStoreID"
                              + current("ToolEndStore")),
                       QStringList({"5|2010-01-15 00:00:00|6|2|" + id + "|0|5"}));
             EXPECT_EQ(t.rows("SELECT RestQuantity" + current("ToolStore")), QStringList({"0"}));
         }},
        {"manual sub-module lines: a lot and a lot barcode, both closed",
         10,
         [](Booking &t) {
             t.productLot(70, 1, "5");
             t.productLot(71, 1, "2");
             t.lotBarcode(72, 71, 1);
             // Barcode 73 is closed beforehand, so booking 72 closes the last open barcode of lot
             // 71.
             t.lotBarcode(73, 71, 4);
         },
         [] {
             // Three kinds of picking: a whole lot, one barcode of a lot, and no lot at all.
             return std::vector<BookingLine>{manual("5", 70, 0), manual("1", 71, 72), manual("2", 0, 0)};
         },
         true,
         {},
         {0, 1, 2},
         [](Booking &t) {
             // Sorted by key, the rows come out in the reverse of the line order, because the last
             // line is written first. The booked indexes are nevertheless expected as 0, 1, 2.
             EXPECT_EQ(t.rows("SELECT ProductLotID, ProductLotBarcodeID, MovementType, ExpiryDate, MaterialIncomeID"
                              + current("SubModuleEndStore") + " ORDER BY ObjectID"),
                       QStringList({"0|0|2|9999-12-31 23:59:59|0", "71|72|2|9999-12-31 23:59:59|0",
                                    "70|0|2|9999-12-31 23:59:59|0"}));
             // Lot 71 ends closed although 1 of its 2 pieces was booked: its barcodes are both
             // closed by then.
             EXPECT_EQ(t.rows("SELECT ObjectID, LotStatus" + current("ProductLot") + " ORDER BY ObjectID"),
                       QStringList({"70|4", "71|4"}));
             EXPECT_EQ(t.rows("SELECT LotBarcodeStatus" + current("ProductLotBarcode") + " ORDER BY ObjectID"),
                       QStringList({"4", "4"}));
         }},
        {"a closed lot cannot be booked again",
         10,
         [](Booking &t) { t.productLot(70, 4, "5"); },
         [] { return std::vector<BookingLine>{manual("5", 70, 0)}; },
         false,
         {"ProductLotClosed"},
         {},
         nullptr},
        {"copies of a picked lot beyond its rest",
         10,
         [](Booking &t) { t.productLot(70, 1, "5"); },
         [] {
             // Each line alone fits the rest of 5, but together they ask for 6, so the check has
             // to add up the lines that share a lot.
             return std::vector<BookingLine>{manual("3", 70, 0), manual("3", 70, 0)};
         },
         false,
         {"NotEnoughQuantityFor"},
         {},
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Whole tables are emptied, earlier row versions included, so the cases don't depend on
        // their order and may reuse ids and barcodes.
        for (const char *table : {"ArticleStore", "ArticleEndStore", "ToolStore", "ToolEndStore", "ToolCalibration",
                                  "SubModuleEndStore", "ProductLot", "ProductLotBarcode"})
            ASSERT_TRUE(direct->execute(QStringLiteral("DELETE FROM ") + table));
        again();
        // Boxes and reports pile up in the presenter; without clearing, the count of one message
        // per refused save would include earlier cases.
        presenter->boxes.clear();
        presenter->reports.clear();
        c.data(*this);
        const BookingResult result = BookLines(c.materialType, c.lines());
        EXPECT_EQ(result.saved, c.saved);
        QStringList keys;
        for (const BookingRefusal &r : result.refusals) keys << r.key;
        // Compares keys in order and number, so an additional refusal fails the case as much as a
        // missing one.
        EXPECT_EQ(keys, c.refusals);
        EXPECT_EQ(result.booked, c.booked);
        if (c.check) c.check(*this);
        if (!c.saved) {
            // Nothing of a refused save is stored, and the user is told once.
            for (const char *table : {"ArticleEndStore", "ToolEndStore", "ToolCalibration", "SubModuleEndStore"})
                EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ") + table + " WHERE ObjectID <> 90"),
                          QStringList({"0"}))
                    << table;
            // A booking leaves a negative Quantity on the lot's new row, so no negative row means
            // that no lot was lowered. All versions are searched, not just the current ones.
            EXPECT_EQ(rows("SELECT COUNT(*) FROM ArticleStore WHERE Quantity < 0"), QStringList({"0"}));
            // Boxes and reports are added together because a refusal and a failed write may reach
            // the user by different ways; either way there must be exactly one message.
            EXPECT_EQ(presenter->boxes.size() + presenter->reports.size(), 1u);
        }
    }
}

// The failure messages of the refused saves that wrote something first.
// On the server another workstation closes the picked lot while this one
// books it: the booking waits for that closing, reads the lot as closed and
// is refused, with nothing of it written and the lot closed once.
TEST_P(Booking, ALotClosedMeanwhileOnAnotherWorkstationIsNotBookedAgain)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "one writer at a time on the embedded engine";
    productLot(70, 1, "5");
    Testing::ChangedElsewhere other(*install, "ProductLot", 70, "LotStatus", "4");
    const BookingResult result = BookLines(10, {manual("5", 70, 0)}, true);
    // Without a committed closing by the other side, the refusal below would prove nothing about
    // waiting for it.
    ASSERT_TRUE(other.committed());
    EXPECT_FALSE(result.saved);
    ASSERT_EQ(result.refusals.size(), 1u);
    EXPECT_EQ(result.refusals.front().key, "ProductLotClosed");
    // The parameter names the lot by its number in quotes, not by its key 70.
    EXPECT_EQ(result.refusals.front().parameter, "\"PL-70\"");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SubModuleEndStore"), QStringList({"0"}));
    // Two versions: the open row and the closed one from the other workstation. A third would mean
    // that this booking had written to the lot too.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ProductLot WHERE ObjectID = 70"), QStringList({"2"}));
}

TEST_P(Booking, WriteFailuresShowTheirMessage)
{
    articleLot(1, "10", "");
    const BookingResult stale = BookLines(1, {listed(1, "30", "B-1")});
    EXPECT_FALSE(stale.saved);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    // Accepts either the bare message key or a worded message, so the test doesn't depend on
    // message texts being loaded.
    EXPECT_TRUE(presenter->boxes[0].text.contains("NotEnoughSystemQuantity")
                || presenter->boxes[0].text.contains("enough", Qt::CaseInsensitive))
        << presenter->boxes[0].text.toStdString();
    // The same line fits once the grid's quantity is the lot's rest.
    again();
    // Taking exactly the rest is allowed: 10 of 10 leaves 0.
    EXPECT_TRUE(BookLines(1, {listed(1, "10", "B-1")}).saved);
    EXPECT_EQ(rows("SELECT RestQuantity" + current("ArticleStore")), QStringList({"0"}));
}

// A lot whose number the server took but cannot give back (stored by
// another client: "丄" goes into EUC_TW and is refused on the way out) is
// listed with its number read as such: its booking cannot copy the number
// into the warehouse and is refused naming the field and why, with nothing
// written and the lot's number as stored.
TEST_P(Booking, ALotNumberTheServerCannotGiveBackIsRefusedNamingTheField)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine gives back every text";
    const QString gap = QStringLiteral("Gap-") + QChar(0x4E04);
    OnCopyIn("EUC_TW", [&] {
        articleLot(1, "10", "");
        // The lot is first inserted with a plain number and then overwritten with the text the
        // server can store but not return.
        ASSERT_TRUE(direct->execute("UPDATE ArticleStore SET LotNumber = ? WHERE ObjectID = 1", {gap}));
        presenter->boxes.clear();
        BookingLine line = listed(1, "4", "B-1");
        // The placeholder is not an empty cell, so the line still counts as complete and reaches
        // the write, where the refusal is expected.
        line[ColLotNumber] = Db::unreadableText(); // as the list of lots reads it
        const BookingResult result = BookLines(1, {line});
        EXPECT_FALSE(result.saved);
        QStringList shown;
        for (const auto &b : presenter->boxes) shown << b.text;
        ASSERT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
        EXPECT_TRUE(shown[0].contains("LotNumber", Qt::CaseInsensitive) && shown[0].contains("cannot give back"))
            << shown[0].toStdString();
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ArticleEndStore"), QStringList({"0"}));
        EXPECT_EQ(rows("SELECT RestQuantity" + current("ArticleStore")), QStringList({"10"}));
        Db::Recordset same;
        // The comparison is left to the server, since reading the number back is the very thing
        // that fails; just a count travels to the client.
        ASSERT_TRUE(direct->query("SELECT COUNT(*) FROM ArticleStore WHERE LotNumber = ?", same, {gap}));
        EXPECT_EQ(same.value(0).toInt(), 1) << "the lot's number as stored";
    });
}

// Booking by hand or from lots is the right of the kind's booking command,
// checked by the save itself.
TEST_P(Booking, NeedsTheRightOfTheBookingCommand)
{
    articleLot(1, "50", "");
    allowed = false;
    BookingLine line = listed(1, "5", "B-1");
    const BookingResult refused = BookLines(1, {line});
    EXPECT_FALSE(refused.saved);
    ASSERT_EQ(refused.refusals.size(), 1u);
    EXPECT_EQ(refused.refusals[0].key, "NoRight");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ArticleEndStore"), QStringList({"0"}));
    allowed = true;
    // The same line now goes through, which shows that the missing right alone had stopped it.
    EXPECT_TRUE(BookLines(1, {line}).saved);
    EXPECT_EQ(BookingCommand(10), "BookInTheStoreSubModule");
    // A kind without a booking command gives an empty text, not a default command.
    EXPECT_EQ(BookingCommand(8), "");
}

// Runs each TEST_P above once per engine; GetParam() tells a test which one it is on.
PELVARINE_BOTH_ENGINES(Booking);

// The checks of the two line dialogs, in their order, on the quantities and
// counts the dialogs read from their boxes (none: the box held no number).
TEST(BookingLineChecks, ManualAndChangedLines)
{
    // The amount of a canonical text; none for a text that is none.
    const auto read = [](const char *text) -> std::optional<Currency> {
        // "x", "abc" and the empty text end as no value, which is how a dialog reports a box
        // without a number.
        Currency value;
        if (!Currency::parse(QString::fromLatin1(text), value)) return std::nullopt;
        return value;
    };
    struct Manual {
        const char *material, *parent, *warehouse, *quantity, *count, *barcode;
        int barcodeLength;
        QStringList keys;
    };
    // The first row shows that all gaps are reported together, not just the first. Quantities 0
    // and -2 pass here, unlike a count below one. A count of 0.5 rounds to the even 0 and is
    // refused, while 0.6 rounds to 1 and passes; 99999999999 is beyond a 32-bit int and is treated
    // like no number.
    const Manual manual[] = {
        {"", "", "", "", "1", "", 0, {"EnterName", "EnterName", "EnterName", "EnterDigitQuantity"}},
        {"1", "2", "3", "5", "3", "", 8, {}},
        {"1", "2", "3", "0", "1", "", 0, {}},
        {"1", "2", "3", "-2", "1", "", 0, {}},
        {"1", "2", "3", "5", "0", "", 0, {"CountGreaterThanZero"}},
        {"1", "2", "3", "5", "-3", "", 0, {"CountGreaterThanZero"}},
        {"1", "2", "3", "5", "x", "", 0, {"EnterDigitCount"}},
        {"1", "2", "3", "5", "99999999999", "", 0, {"EnterDigitCount"}},
        {"1", "2", "3", "5", "0.5", "", 0, {"CountGreaterThanZero"}},
        {"1", "2", "3", "5", "0.6", "", 0, {}},
        {"1", "2", "3", "5", "1", "1234567", 8, {"WrongBarcodeLength"}},
        {"1", "2", "3", "5", "1", "12345678", 8, {}},
    };
    for (const Manual &m : manual)
        EXPECT_EQ(CheckManualLine(m.material, m.parent, m.warehouse, read(m.quantity), read(m.count), m.barcode,
                                  m.barcodeLength, QString(), 0),
                  m.keys)
            << m.quantity << " x " << m.count << " " << m.barcode;
    // "LOT" has 3 of the 4 required characters; the lot number has its own key, apart from the one
    // for the barcode.
    EXPECT_EQ(CheckManualLine("1", "2", "3", read("5"), read("1"), "", 0, "LOT", 4),
              QStringList({"WrongLotBarcodeLength"}));
    // Both give 2: a half goes to the even neighbour, so 1.5 goes up and 2.5 goes down.
    EXPECT_EQ(CopyCount(read("1.5")), 2);
    EXPECT_EQ(CopyCount(read("2.5")), 2);
    EXPECT_EQ(CopyCount(std::nullopt), -1);

    struct Changed {
        const char *parent, *quantity, *rest;
        QStringList keys;
    };
    // The limit is inclusive: 50 of a rest of 50 passes and 51 doesn't. Zero is accepted here
    // although IsLineBookable asks for more than 0, so a line can be set to 0 and is then left out
    // of the booking.
    const Changed changed[] = {
        {"P  Pump", "50", "50", {}},
        {"P  Pump", "51", "50", {"QuantityRestQuantity"}},
        {"P  Pump", "-1", "50", {"QuantityGreaterThanZero"}},
        {"P  Pump", "0", "50", {}},
        {"P  Pump", "abc", "50", {"EnterDigitQuantity"}},
        {"", "5", "50", {"ChooseProduct"}},
    };
    for (const Changed &c : changed)
        EXPECT_EQ(CheckChangedLine(c.parent, read(c.quantity), c.rest, QString(), 0, QString(), 0), c.keys)
            << c.quantity;
    // Eleven characters against a required twelve; the quantity 1 within a rest of 5 makes the
    // barcode the sole complaint.
    EXPECT_EQ(CheckChangedLine("P", read("1"), "5", "12345678901", 12, "", 0), QStringList({"WrongBarcodeLength"}));
    // An empty text passes whatever the required length, and a required length of 0 accepts a text
    // of any length.
    EXPECT_TRUE(IsBarcodeLengthValid("", 12));
    EXPECT_TRUE(IsBarcodeLengthValid("abc", 0));
}
