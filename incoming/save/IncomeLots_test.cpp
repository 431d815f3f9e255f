/*
 * Tests the lot functions in two groups. The plain tests work on rows built in memory and cover
 * counting, key numbering, copying, deleting and the checks before saving. The IncomeDefaultLots
 * tests need database records, because SetDefaultLot looks up parents and warehouses and
 * AddDefaultLots loads default values; the fixture empties and refills the tables before each
 * test. Expected values there follow from the keys inserted in SetUp, so a change of those records
 * changes the expectations too.
 */
#include "incoming/save/IncomeLots.h"

#include "testing/TableFixture.h"

#include <gtest/gtest.h>

using namespace MivoIncoming;

namespace {

const char *const From = "2020-01-01 00:00:00";
const char *const Open = "9999-12-31 23:59:59";

Currency C(int units) { return Currency::fromInt(units); }

// A lot row with the texts that matter here.
LotRow Lot(const QString &key, const QString &isolator, const QString &quantity, const QString &period = "0")
{
    // Parent 8 is filled in so that CheckLots passes the parent check unless a test overwrites it;
    // texts not set here stay empty.
    LotRow row(LotColumns);
    row[LotParentID] = QStringLiteral("8");
    row[LotKey] = key;
    row[LotIsolator] = isolator;
    row[LotQuantity] = quantity;
    row[LotPeriod] = period;
    return row;
}

ExtraInfoValue Value(const QString &name, const QString &key)
{
    // The nine texts follow ExtraInfoColumn, with the lot key third. Only the name and the key
    // differ between calls, so tests can tell values apart by name.
    return {name, "5", key, "21", "1", "1", "12", "90", "blue"};
}

} // namespace

TEST(IncomeLotCounts, KeepAndIsolateBySamplingResult)
{
    // Each case starts from 100 pieces, and keep and isolate add up to 100 in each. The blocked
    // case uses kind 1, which would keep 97 if the block were not looked at first.
    struct Case {
        const char *name;
        int blockType, kind, defective, samples;
        int keep, isolate;
    } cases[] = {
        {"normal test, 3 defective", 0, 1, 3, 20, 97, 3},
        {"destructive test, 13 samples", 0, 2, 3, 13, 87, 13},
        {"take all", 0, 3, 3, 13, 100, 0},
        {"blocked keeps nothing", 4, 1, 3, 13, 0, 100},
        {"unknown result kind", 0, 7, 3, 13, 0, 100},
    };
    for (const Case &c : cases) {
        CheckCounts counts;
        ASSERT_TRUE(UpdateCheckCounts("100", c.blockType, c.kind, C(c.defective), C(c.samples), counts)) << c.name;
        EXPECT_EQ(counts.keep, C(c.keep)) << c.name;
        EXPECT_EQ(counts.isolate, C(c.isolate)) << c.name;
    }
    // Filled with 1 and 2 beforehand, so that a write to the figures by the refused call would
    // show.
    CheckCounts kept{C(1), C(2)};
    EXPECT_FALSE(UpdateCheckCounts("many", 0, 1, C(0), C(0), kept));
    EXPECT_EQ(kept.keep, C(1)) << "figures stay when the quantity is no number";
}

TEST(IncomeLotCounts, SumsSkipQuantitiesThatAreNoNumber)
{
    // Kept are lots 1, 3 and 5 with 60 + 2.5 + 1 = 63.5. Lot 4 is flagged as isolated but has no
    // number, so the isolated sum is the 5 of lot 2 alone.
    const QList<LotRow> lots = {Lot("1", "False", "60"), Lot("2", "True", "5"), Lot("3", "false", "2.5"),
                                Lot("4", "True", "x"), Lot("5", "maybe", "1")};
    const LotSums sums = CountBarCodeQuantities(lots);
    EXPECT_EQ(sums.kept.toString(), "63.5") << "a flag that is no Boolean counts as kept";
    EXPECT_EQ(sums.isolated, C(5));
    const LotSums none = CountBarCodeQuantities({});
    EXPECT_EQ(none.kept, C(0));
    EXPECT_EQ(none.isolated, C(0));
}

TEST(IncomeLotRows, CopiesGetTheirOwnKeysAndValues)
{
    // The dialog's answer: columns 1 to 15, then two values for each of three copies.
    MivoCommon::TextArray answer(15 + 2 * 9 * 3, 1);
    // In the order of the dialog's answer: the parent's key comes before its number, column 13 is
    // the quantity of each copy and column 15 the number of copies.
    const QStringList head = {"8", "P-1", "4",   "8",    "3",  "False", "2030-01-31", "0",
                              "0", "Car", "W-3", "Main", "10", "",      "3"};
    for (int c = 1; c <= 15; ++c) answer(c, 1) = head[c - 1];
    for (int copy = 0; copy < 3; ++copy)
        for (int v = 0; v < 2; ++v) {
            // Groups of nine columns start at 16, so the second value of the third copy starts at
            // 16 + (2 * 2 + 1) * 9 = 61 and ends at 69, the last column.
            const int base = 16 + (copy * 2 + v) * 9;
            // Each group carries lot key 4, whichever copy it is for, so keys 5 and 6 get values
            // only if AddLotsFromReturn renumbers them.
            const QStringList value = {v ? "Length" : "Colour", "5", "4", "2", "1", "1", "12", "90", "blue"};
            for (int c = 0; c < 9; ++c) answer(base + c, 1) = value[c];
        }
    // A value left behind under key 5 from an earlier lot goes.
    QList<LotRow> lots = {Lot("3", "False", "1")};
    // Key 5 will be the second copy's, so its old value has to go; key 3 belongs to the lot
    // already in the list, so that value must survive.
    QList<ExtraInfoValue> info = {Value("stale", "5"), Value("Colour", "3")};
    ASSERT_EQ(NextLotKey(lots), 4);
    EXPECT_EQ(AddLotsFromReturn(answer, 4, lots, info), 3);
    ASSERT_EQ(lots.size(), 4);
    for (int i = 1; i <= 3; ++i) {
        // Index 0 is still the old lot; the copies follow it with keys 4, 5 and 6.
        EXPECT_EQ(lots[i][LotKey], QString::number(3 + i));
        EXPECT_EQ(lots[i][LotParentID], "8");
        EXPECT_EQ(lots[i][LotParentNumber], "P-1");
        EXPECT_EQ(lots[i][LotWarehouseName], "Main");
        EXPECT_EQ(lots[i][LotQuantity], "10");
        EXPECT_EQ(LotExtraInfoOf(info, lots[i][LotKey]).size(), 2) << i;
    }
    // One value for the old lot and two for each of three copies; the stale one would make it
    // eight.
    EXPECT_EQ(info.size(), 1 + 6);
    EXPECT_EQ(LotExtraInfoOf(info, "5").value(0).value(0), "Colour") << "the stale value is replaced";

    // Closed without OK: nothing added.
    EXPECT_EQ(AddLotsFromReturn(MivoCommon::TextArray(), 7, lots, info), 0);
    EXPECT_EQ(lots.size(), 4);
}

TEST(IncomeLotRows, DeletingALotDeletesItsValues)
{
    QList<LotRow> lots = {Lot("1", "False", "5"), Lot("2", "True", "3")};
    QList<ExtraInfoValue> info = {Value("a", "1"), Value("b", "2"), Value("c", "2")};
    // Index 1 is the lot with key 2, so both values under key 2 go and the one under key 1 stays.
    ASSERT_TRUE(DeleteLot(1, lots, info));
    ASSERT_EQ(lots.size(), 1);
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0][InfoLotKey], "1");
    // The highest key is given again: it must not find the old values.
    EXPECT_EQ(NextLotKey(lots), 2);
    EXPECT_TRUE(LotExtraInfoOf(info, "2").isEmpty());
    // An index past the end is refused; one lot is left at this point.
    EXPECT_FALSE(DeleteLot(4, lots, info));
}

TEST(IncomeLotRows, ChecksBeforeSaving)
{
    QList<ExtraInfoValue> eleven;
    // All eleven values lie under key 2. The cases that are not about the number of values
    // therefore use the keys 1 and 3.
    for (int i = 0; i < 11; ++i) eleven << Value(QString::number(i), "2");
    struct Case {
        const char *name;
        QList<LotRow> lots;
        bool setPeriod;
        QStringList keys;
    } cases[] = {
        {"good lots", {Lot("1", "False", "5", "3"), Lot("3", "True", "0.5", "0")}, true, {}},
        {"quantity 0", {Lot("1", "False", "0")}, false, {"LotQuantityGreaterThanZero"}},
        {"negative quantity", {Lot("1", "False", "-2")}, false, {"LotQuantityGreaterThanZero"}},
        {"quantity no number", {Lot("1", "False", "")}, false, {"LotQuantityGreaterThanZero"}},
        {"period with decimals", {Lot("1", "False", "1", "1.5")}, true, {"LotPeriodNotWhole"}},
        {"negative period", {Lot("1", "False", "1", "-1")}, true, {"LotPeriodNotWhole"}},
        {"period ignored without periods", {Lot("1", "False", "1", "x")}, false, {}},
        {"eleven values", {Lot("2", "False", "1")}, false, {"TooManyLotExtraInfo"}},
        {"all at once, each key once",
         {Lot("2", "False", "0", "x"), Lot("1", "False", "-1", "-3")},
         true,
         {"LotQuantityGreaterThanZero", "LotPeriodNotWhole", "TooManyLotExtraInfo"}},
    };
    // Lists are compared as a whole, so the order of the message keys is tested too. In the last
    // case both lots have a wrong quantity and a wrong period, yet each key is expected once.
    for (const Case &c : cases) EXPECT_EQ(CheckLots(c.lots, eleven, c.setPeriod, 1), c.keys) << c.name;
    QList<ExtraInfoValue> ten = eleven.mid(0, 10);
    EXPECT_TRUE(CheckLots({Lot("2", "False", "1")}, ten, false, 1).isEmpty()) << "ten values pass";

    // A lot, kept or isolated, without the parent the booking needs: the
    // message names the parent of the material type, once, before the others.
    const struct {
        int materialType;
        QString parent;
        const char *key;
    } parents[] = {{1, "", "ChooseLotProduct"},
                   {3, "0", "ChooseLotProduct"},
                   {5, "", "ChooseLotDepartment"},
                   {11, " 0 ", "ChooseLotDepartment"},
                   {6, "0", "ChooseLotMachine"}};
    for (const auto &p : parents) {
        // Lot 1 has a parent but quantity 0, while lots 2 and 3 have good quantities and lose
        // their parent. The parent's message must still come first, and once for the two lots.
        QList<LotRow> lots = {Lot("1", "False", "0"), Lot("2", "True", "1"), Lot("3", "False", "1")};
        lots[1][LotParentID] = lots[2][LotParentID] = p.parent;
        EXPECT_EQ(CheckLots(lots, {}, false, p.materialType), (QStringList{p.key, "LotQuantityGreaterThanZero"}))
            << p.materialType;
        EXPECT_EQ(LotParentMissingKey(p.materialType), p.key);
    }
}

namespace {

// Article 1 with a default parent (product 8) and warehouse 3 and a set of
// two conditions; machine 6 and machine spare part 7 (whose parent is a machine).
class IncomeDefaultLots : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this test the
        // inserts would go on after a failed start.
        if (HasFatalFailure()) return;
        // Emptied so that the records inserted below are the only ones a lookup can find, which
        // the tests for missing records rely on.
        for (const char *t : {"ExtraInfo", "ExtraInfoRow", "Condition", "ConditionRow", "Article", "Product",
                              "Warehouse", "Machine", "MachineSparePart"})
            ASSERT_TRUE(direct->execute(QStringLiteral("DELETE FROM ") + t));
        insertRow("ExtraInfo", 5, From, Open, "Number, Name", {"X-5", "Steel"});
        const char *cond = "Name, ConditionType, ValueFrom, ValueTo, DefaultValue, DefaultText";
        insertRow("Condition", 1, From, Open, cond, {"Colour", 1, 0, 0, 0, ""});
        insertRow("Condition", 3, From, Open, cond, {"Remark", 3, 0, 0, 0, "none"});
        // The row behind the expected value "blue": key 12 and percent 90 turn up in the places
        // InfoRowOrFrom and InfoPercentOrTo.
        insertRow("ConditionRow", 12, From, Open, "ConditionID, Name, ConditionPercent, DefaultValue, OrderRow",
                  {1, "blue", "90", true, 1});
        // The order of the two rows, Colour before Remark, is the order in which the tests expect
        // the values of each lot.
        insertRow("ExtraInfoRow", 21, From, Open, "ExtraInfoID, ConditionID, OrderRow", {5, 1, 1});
        insertRow("ExtraInfoRow", 23, From, Open, "ExtraInfoID, ConditionID, OrderRow", {5, 3, 2});
        insertRow("Article", 1, From, Open, "Number, Name, ExtraInfoID", {"A-1", "Bolt", 5});
        insertRow("Product", 8, From, Open, "Number, Name", {"P-1", "Car"});
        insertRow("Warehouse", 3, From, Open, "Number, Name", {"W-3", "Main"});
        insertRow("Machine", 6, From, Open, "Number, Name", {"M-6", "Press"});
        insertRow("MachineSparePart", 7, From, Open, "Number, Name", {"S-7", "Belt"});
    }
    // One test out of one makes the inspection final. Article 1 is the default because it is the
    // record with extra information.
    static IncomeContext Final(int type = 1, const char *material = "1")
    {
        IncomeContext c;
        c.materialType = type;
        c.materialId = QString::fromLatin1(material);
        c.testRow = 1;
        c.testCount = 1;
        return c;
    }
};

} // namespace

TEST_P(IncomeDefaultLots, ProposedFromTheSamplingResult)
{
    const DefaultLot d = SetDefaultLot(1, "8", "3", "8");
    EXPECT_EQ(d.parentNumber, "P-1");
    EXPECT_EQ(d.parentName, "Car");
    EXPECT_EQ(d.warehouseNumber, "W-3");
    EXPECT_EQ(d.warehouseName, "Main");

    QList<LotRow> lots;
    QList<ExtraInfoValue> info;
    // 95 kept and 5 rejected give two lots, each with both default values.
    AddDefaultLots(Final(), d, {C(95), C(5)}, lots, info);
    ASSERT_EQ(lots.size(), 2);
    EXPECT_EQ(lots[0], (LotRow{"P-1", "8", "1", "8", "3", "False", "9999-12-31 23:59:59", "0", "0", "Car", "W-3",
                               "Main", "95", ""}));
    EXPECT_EQ(lots[1][LotKey], "2");
    EXPECT_EQ(lots[1][LotIsolator], "True");
    EXPECT_EQ(lots[1][LotQuantity], "5");
    ASSERT_EQ(info.size(), 4) << "the default values once for each key";
    EXPECT_EQ(info[0], (ExtraInfoValue{"Colour", "5", "1", "21", "1", "1", "12", "90", "blue"}));
    // The values are appended lot by lot, so index 3 is the second value, Remark, of the lot with
    // key 2.
    EXPECT_EQ(info[3][InfoLotKey], "2");
    EXPECT_EQ(info[3][InfoValue], "none");

    // Nothing rejected; everything rejected.
    info.clear();
    // The values are cleared by the test before each further call, since AddDefaultLots empties
    // only the lots.
    AddDefaultLots(Final(), d, {C(100), C(0)}, lots, info);
    ASSERT_EQ(lots.size(), 1);
    EXPECT_EQ(lots[0][LotKey], "1");
    EXPECT_EQ(lots[0][LotIsolator], "False");
    info.clear();
    AddDefaultLots(Final(), d, {C(0), C(100)}, lots, info);
    ASSERT_EQ(lots.size(), 1);
    EXPECT_EQ(lots[0][LotKey], "1");
    EXPECT_EQ(lots[0][LotIsolator], "True");
    EXPECT_EQ(LotExtraInfoOf(info, "1").size(), 2);
}

TEST_P(IncomeDefaultLots, NoneWithoutParentOrWhenNotFinal)
{
    // One row is put in beforehand to show that the list is emptied even when nothing is proposed.
    QList<LotRow> lots = {LotRow(LotColumns)};
    QList<ExtraInfoValue> info;
    AddDefaultLots(Final(), SetDefaultLot(1, "", "3", "8"), {C(95), C(5)}, lots, info);
    EXPECT_TRUE(lots.isEmpty());
    IncomeContext notFinal = Final();
    // Test 1 of 2 is not the last one, so the same parent and counts give no lot.
    notFinal.testCount = 2;
    AddDefaultLots(notFinal, SetDefaultLot(1, "8", "3", "8"), {C(95), C(5)}, lots, info);
    EXPECT_TRUE(lots.isEmpty());
    EXPECT_TRUE(info.isEmpty());
    // A blocked inspection is final whatever its test.
    notFinal.blockType = 2;
    AddDefaultLots(notFinal, SetDefaultLot(1, "8", "3", "8"), {C(0), C(100)}, lots, info);
    EXPECT_EQ(lots.size(), 1);
}

TEST_P(IncomeDefaultLots, MissingRecordsAreClearedAndTheParentTableFollowsTheType)
{
    const DefaultLot removed = SetDefaultLot(1, "8", "99", "8");
    EXPECT_EQ(removed.parentNumber, "P-1");
    EXPECT_TRUE(removed.warehouseId.isEmpty());
    EXPECT_TRUE(removed.warehouseNumber.isEmpty());
    QList<LotRow> lots;
    QList<ExtraInfoValue> info;
    // The parent was found, so a lot is proposed although its warehouse was cleared.
    AddDefaultLots(Final(), removed, {C(10), C(0)}, lots, info);
    ASSERT_EQ(lots.size(), 1);
    EXPECT_EQ(lots[0][LotWarehouseID], "");
    EXPECT_EQ(lots[0][LotWarehouseName], "");

    // A sub-module type names another table: product 8 is no sub-module.
    EXPECT_TRUE(SetDefaultLot(1, "8", "3", "10").parentId.isEmpty());
    EXPECT_EQ(SetDefaultLot(1, "8", "3", "x").parentType, "0");

    // A machine spare part's parent is a machine; its parent type is the type's own.
    const DefaultLot spare = SetDefaultLot(6, "6", "", "8");
    EXPECT_EQ(spare.parentId, "6");
    EXPECT_EQ(spare.parentNumber, "M-6");
    EXPECT_EQ(spare.parentName, "Press");
    EXPECT_EQ(spare.parentType, "0");
    EXPECT_TRUE(SetDefaultLot(6, "8", "", "8").parentId.isEmpty()) << "product 8 is no machine";
}

// GoogleTest runs TEST_P cases only for a fixture that is instantiated with parameters, so another
// parameterised fixture would need such a line as well.
PELVARINE_BOTH_ENGINES(IncomeDefaultLots);
