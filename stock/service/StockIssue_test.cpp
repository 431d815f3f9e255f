// The saves of one stock row on both engines: issues to production and
// elsewhere, block lines added and released, changes with an addition, and
// what each refuses, all in one action that a refusal rolls back.

#include "stock/service/StockIssue.h"

#include "common/Messages.h"
#include "database/CurrentUser.h"
#include "materials/MaterialTables.h"
#include "shell/records/Rights.h"
#include "stock/service/StockTestData_test.h"

#include <gtest/gtest.h>

namespace {

using namespace MivoStock;
using StockTesting::From;
using StockTesting::Open;

// Fixture for one storekeeper, user 900, whose two permissions can be switched separately: the
// command right through the rights member, permission type 1 through the row in
// MivoUserPermissions. The presenter collects what the saves show, so a test can compare the
// message as well as the rows written.
class StockSave : public StockTesting::StockData {
protected:
    void SetUp() override
    {
        StockData::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this test the
        // steps below would go on with a fixture that was never set up.
        if (HasFatalFailure()) return;
        MivoMaterials::RegisterMaterialLinkTables();
        // Every message comes out as its key, so the expectations below do not depend on wording
        // or language.
        MivoCommon::SetMessageLookup([](const QString &key) { return key; });
        // An empty command needs no right, and of the others only StoreArticle can be granted. The
        // lambda reads rights through this at each call, so a test may change the member between
        // two saves.
        MivoForms::SetCommandRightCheck([this](const QString &command) {
            return command.isEmpty() || (rights && command == QStringLiteral("StoreArticle"));
        });
        MivoDataBase::SetCurrentUser(QStringLiteral("900"), QStringLiteral("keeper"));
        // The permission type 1 that blocking asks for, enabled at first; BlockCases switches it
        // off for one of its cases.
        insertRow("MivoUserPermissions", 900, From, Open, "MivoUserID, PermissionType, PermissionEnable",
                  {900, 1, true});
        masterRows();
    }
    void TearDown() override
    {
        // The installed right check holds a pointer to this fixture, so it has to be removed
        // before the fixture is destroyed.
        MivoForms::SetCommandRightCheck({});
        MivoCommon::SetMessageLookup({});
        MivoDataBase::SetCurrentUser(QString(), QString());
        StockData::TearDown();
    }
    static StockRow Row(int id = 1) { return StockTesting::ArticleStockRow(id); }
    // The amount a form hands over for a number it read.
    static Currency Amount(const char *canonical)
    {
        // The check is an EXPECT because a fatal gtest assertion cannot be used in a function that
        // returns a value; a text that does not parse marks the test as failed but does not stop
        // it.
        Currency value;
        EXPECT_TRUE(Currency::parse(QString::fromLatin1(canonical), value)) << canonical;
        return value;
    }
    // Returns the messages shown since the last call and empties both collections, so that one
    // case never sees the messages of another. Boxes come before reports whatever their order on
    // screen, and a report is cut at its first '#'.
    QStringList boxes()
    {
        QStringList out;
        for (const auto &b : presenter->boxes) out << b.text;
        for (const auto &r : presenter->reports) out << r.text.section(u'#', 0, 0);
        presenter->boxes.clear();
        presenter->reports.clear();
        return out;
    }
    bool rights = true;
};

// Each case issues from a fresh stock row of 20, so no result depends on an earlier case. A
// refused case must leave the rest at 20 and no issue row in either table.
TEST_P(StockSave, IssueCases)
{
    struct Case {
        const char *name;
        const char *quantity;
        IssueDirection direction;
        const char *employee;
        bool right;
        bool saved;
        const char *rest;      // of the stock row afterwards
        // Counted by EndStoreID, so only the rows issued from this case's stock row are seen.
        int production, other; // issue rows written
        const char *shown;     // the message, when refused
    };
    const std::vector<Case> cases = {
        {"part to production", "5", ToProduction, "1", true, true, "15", 1, 0, nullptr},
        {"the whole rest elsewhere", "20", Elsewhere, "1", true, true, "0", 0, 1, nullptr},
        {"one more than the rest", "21", ToProduction, "1", true, false, "20", 0, 0, "QuantityRestQuantity"},
        {"nothing", "0", ToProduction, "1", true, false, "20", 0, 0, "QuantityGreaterThanZero"},
        {"a negative quantity", "-3", ToProduction, "1", true, false, "20", 0, 0, "QuantityGreaterThanZero"},
        {"without the right", "5", ToProduction, "1", false, false, "20", 0, 0, "NoRight"},
        // The issue row cannot be written (its employee is no number, named
        // by the writer): the stock row keeps its rest.
        {"a failing issue row", "5", ToProduction, "x", true, false, "20", 0, 0, "NotANumberForField"},
    };
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Row keys follow the order of the cases; the checks after the loop read rows 1 and 2 and
        // so rely on the first two cases staying where they are.
        ++id;
        stockRow(id, 1, 1, "L-1", qPrintable(QStringLiteral("B-%1").arg(id)), "20", "20");
        rights = c.right;
        IssueEntry entry;
        entry.quantity = Amount(c.quantity);
        entry.direction = c.direction;
        entry.employeeId = QString::fromLatin1(c.employee);
        entry.workplaceId = QStringLiteral("1");
        entry.reason = QStringLiteral("to the lab");
        EXPECT_EQ(SaveIssue(Row(id), entry), c.saved);
        EXPECT_EQ(current("ArticleEndStore", id, "RestQuantity"), c.rest);
        const QString where = QStringLiteral(" WHERE EndStoreID = %1").arg(id);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ArticleProduction" + where), c.production);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ArticleNotProduction" + where), c.other);
        const QStringList shown = boxes();
        // Exactly one message is expected for a refusal, so a second one shown on top of it fails
        // the case. Only its beginning is compared, which leaves room for details after the key.
        if (c.shown) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].startsWith(QString::fromLatin1(c.shown))) << shown[0].toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
        }
    }
    // What the issues wrote.
    EXPECT_EQ(current("ArticleEndStore", 1, "Quantity"), "-5");
    // TotalQuantity keeps the original 20, while Quantity holds the signed last movement: issuing
    // 5 gives -5 there and 20 - 5 = 15 in RestQuantity.
    EXPECT_EQ(current("ArticleEndStore", 1, "TotalQuantity"), "20");
    Db::Recordset rs;
    ASSERT_TRUE(direct->query("SELECT ObjectID FROM ArticleProduction WHERE EndStoreID = 1", rs));
    const int issued = rs.value(0).toInt();
    // The issue row starts with quantity, total and rest all at the 5 issued. Lot, bar code, price
    // and incoming inspection match the stock row, and the order row, left empty in the entry, is
    // stored as 0.
    for (const auto &[column, value] : std::vector<std::pair<QString, QString>>{{"Quantity", "5"},
                                                                                {"TotalQuantity", "5"},
                                                                                {"RestQuantity", "5"},
                                                                                {"MaterialID", "1"},
                                                                                {"EmployeeID", "1"},
                                                                                {"ProductID", "1"},
                                                                                {"WorkplaceID", "1"},
                                                                                {"WarehouseID", "1"},
                                                                                {"MaterialIncomeID", "5"},
                                                                                {"PricePerUnit", "2.5"},
                                                                                {"ProductType", "8"},
                                                                                {"CustomerOrderRowID", "0"},
                                                                                {"LotNumber", "L-1"},
                                                                                {"BarCode", "B-1"}})
        EXPECT_EQ(current("ArticleProduction", issued, column), value) << column.toStdString();
    // Only the date is compared, since the stored value may carry a time after it.
    EXPECT_TRUE(current("ArticleProduction", issued, "ExpiryDate").startsWith("2030-06-30"));
    ASSERT_TRUE(direct->query("SELECT ObjectID FROM ArticleNotProduction WHERE EndStoreID = 2", rs));
    const int other = rs.value(0).toInt();
    // The stored direction is 1 here, not the value 3 of Elsewhere, and the workplace is 0
    // although the entry named workplace 1.
    EXPECT_EQ(current("ArticleNotProduction", other, "DirectionType"), "1");
    EXPECT_EQ(current("ArticleNotProduction", other, "WorkplaceID"), "0");
    EXPECT_EQ(current("ArticleNotProduction", other, "Reason"), "to the lab");
}

// Calls the checks directly with a rest given as text, so no stock row is needed. Whole lists are
// compared, which fixes the order of the keys too: quantity 0 without an employee gives
// QuantityGreaterThanZero first, then EnterEmployee.
TEST_P(StockSave, IssueChecksInTheirOrder)
{
    struct Case {
        const char *name;
        int material;
        const char *quantity;
        const char *employee;
        const char *rest;
        QStringList keys;
    };
    const std::vector<Case> cases = {
        {"fine", 1, "4", "1", "10", {}},
        {"beyond what a quantity holds: nothing else is asked", 1, "100000000000", "", "10", {"QuantityTooLarge"}},
        {"zero and no employee", 1, "0", "", "10", {"QuantityGreaterThanZero", "EnterEmployee"}},
        {"above the rest", 1, "10.5", "1", "10", {"QuantityRestQuantity"}},
        {"taken at once, a part", 2, "4", "1", "10", {"QuantityAtOnce"}},
        {"taken at once, all", 2, "10", "1", "10", {}},
    };
    for (const Case &c : cases) {
        StockRow row = Row();
        // The material decides whether a part may be taken: article 2 is seeded with AllQuantity
        // set, so 4 of 10 is refused and 10 of 10 passes, while article 1 allows 4 of 10.
        row.materialId = QString::number(c.material);
        IssueEntry entry;
        entry.quantity = Amount(c.quantity);
        entry.employeeId = QString::fromLatin1(c.employee);
        EXPECT_EQ(IssueChecks(row, entry, QString::fromLatin1(c.rest)), c.keys) << c.name;
    }
    StockRow row = Row();
    row.parentId = QStringLiteral("0");
    EXPECT_EQ(ChangeChecks(row), QStringList{"ChooseProduct"});
}

// Checks that the blocked quantity follows the lines in the database and that only the difference
// moves between rest and blocked. Each case has its own stock row, so a refusal can be checked
// against the values it was seeded with.
TEST_P(StockSave, BlockCases)
{
    // Rows 1-3: rest 20 (row 2 and 3 with a saved line of 5 blocked).
    struct Case {
        const char *name;
        int row;
        std::vector<BlockLine> lines;
        bool permitted;
        bool saved;
        const char *rest, *blocked, *quantity; // the stock row afterwards
        const char *shown;
    };
    // A line as the grid holds it before its first save: key "0" marks it as new, the rest equals
    // the total, and quantity 0 means nothing has been released from it.
    auto added = [](const char *total) {
        BlockLine l;
        l.id = QStringLiteral("0");
        l.total = l.rest = QString::fromLatin1(total);
        l.quantity = QStringLiteral("0");
        l.reason = QStringLiteral("scratches");
        l.storeDate = QStringLiteral("2026-12-01");
        return l;
    };
    // A saved line with a release entered: rest is what the grid shows, quantity what is to be
    // given back, so rest 5 and quantity 2 leave 3 blocked.
    auto released = [](int id, const char *rest, const char *quantity) {
        BlockLine l;
        l.id = QString::number(id);
        l.total = QStringLiteral("5");
        l.rest = QString::fromLatin1(rest);
        l.quantity = QString::fromLatin1(quantity);
        return l;
    };
    stockRow(1, 1, 1, "L-1", "B-1", "20", "20");
    stockRow(2, 1, 1, "L-2", "B-2", "20", "15", "5");
    blockLine(21, 2, "5", "5");
    stockRow(3, 1, 1, "L-3", "B-3", "20", "15", "5");
    blockLine(31, 3, "5", "5");
    stockRow(4, 1, 1, "L-4", "B-4", "20", "15", "5");
    blockLine(41, 4, "5", "5");
    // A rest of 3 is too small for the new line of 4, so the refusal comes from the stock row and
    // not from the line itself.
    stockRow(5, 1, 1, "L-5", "B-5", "20", "3", "0");
    // The plan's line of 4 is not among the lines passed to SaveBlock. With the new line of 5 the
    // database holds 9, so 9 - 4 = 5 moves: the rest goes from 16 to 11 and the blocked quantity
    // to 9.
    stockRow(6, 1, 1, "L-6", "B-6", "20", "16", "4");
    blockLine(61, 6, "4", "4", 2); // blocked by a plan after the list was read
    stockRow(7, 1, 1, "L-7", "B-7", "20", "20");
    const std::vector<Case> cases = {
        {"a new line of 5", 1, {added("5")}, true, true, "15", "5", "-5", nullptr},
        {"2 released of a saved line", 2, {released(21, "5", "2")}, true, true, "17", "3", "2", nullptr},
        {"3 added and 3 released: the total stays",
         3,
         {released(31, "5", "3"), added("3")},
         true,
         true,
         "15",
         "5",
         "20",
         nullptr},
        {"more released than the line holds",
         4,
         {released(41, "5", "6")},
         true,
         false,
         "15",
         "5",
         "20",
         "QuantityRestQuantity"},
        {"more blocked than the rest", 5, {added("4")}, true, false, "3", "0", "20", "NotEnoughSystemQuantity"},
        {"the plan's line counts", 6, {added("5")}, true, true, "11", "9", "-5", nullptr},
        {"without permission", 7, {added("5")}, false, false, "20", "0", "20", "NoRight"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The command right stays granted in every case here, so the NoRight of the last case can
        // only come from this permission.
        ASSERT_TRUE(direct->execute("UPDATE MivoUserPermissions SET PermissionEnable = ? WHERE MivoUserID = 900",
                                    {c.permitted}));
        EXPECT_EQ(SaveBlock(Row(c.row), c.lines), c.saved);
        EXPECT_EQ(current("ArticleEndStore", c.row, "RestQuantity"), c.rest);
        EXPECT_EQ(current("ArticleEndStore", c.row, "BlockedQuantity"), c.blocked);
        // Quantity shows the signed movement of the rest: -5 after blocking 5, 2 after releasing
        // 2. Row 3 releases 3 and adds 3, so nothing moves and the seeded 20 remains.
        EXPECT_EQ(current("ArticleEndStore", c.row, "Quantity"), c.quantity);
        const QStringList shown = boxes();
        if (c.shown) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].startsWith(QString::fromLatin1(c.shown))) << shown[0].toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
        }
    }
    // The new line as written.
    Db::Recordset rs;
    // Stock row 1 was seeded without block lines, so the one row found is the line its case added.
    ASSERT_TRUE(direct->query("SELECT ObjectID FROM ArticleBlockStore WHERE EndStoreID = 1", rs));
    ASSERT_EQ(rs.recordCount(), 1);
    const int line = rs.value(0).toInt();
    EXPECT_EQ(current("ArticleBlockStore", line, "TotalQuantity"), "5");
    EXPECT_EQ(current("ArticleBlockStore", line, "RestQuantity"), "5");
    EXPECT_EQ(current("ArticleBlockStore", line, "Quantity"), "0");
    EXPECT_EQ(current("ArticleBlockStore", line, "BlockQuantityType"), "1");
    EXPECT_EQ(current("ArticleBlockStore", line, "PlanningID"), "0");
    EXPECT_EQ(current("ArticleBlockStore", line, "BlockQuantityReason"), "scratches");
    EXPECT_TRUE(current("ArticleBlockStore", line, "StoreDate").startsWith("2026-12-01"));
    // The released line, and both lines of the save whose total stayed.
    EXPECT_EQ(current("ArticleBlockStore", 21, "RestQuantity"), "3");
    // A release is stored as a negative movement on the line, while the stock row of the same save
    // shows it as positive.
    EXPECT_EQ(current("ArticleBlockStore", 21, "Quantity"), "-2");
    EXPECT_EQ(current("ArticleBlockStore", 31, "RestQuantity"), "2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ArticleBlockStore WHERE EndStoreID = 3 AND ObjectEndDate >= '9999-12-31 "
                    "23:59:59'"),
              2);
    EXPECT_EQ(current("ArticleBlockStore", 41, "RestQuantity"), "5");
    // No end date condition here: neither row was seeded with a line, so even a closed version
    // would show that a refused save had written something.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ArticleBlockStore WHERE EndStoreID IN (5, 7)"), 0)
        << "a refused save leaves no line";
}

TEST_P(StockSave, ChangeWithAndWithoutAddition)
{
    stockRow(1, 1, 1, "L-1", "B-1", "10", "4");
    stockRow(2, 1, 1, "L-2", "B-2", "10", "4");
    StockRow row = Row(1);
    row.materialId = QStringLiteral("2");
    row.warehouseId = QStringLiteral("2");
    row.parentId = QStringLiteral("1");
    row.productType = 10;
    // The addition of 5 raises the rest from 4 to 9 and becomes the movement in Quantity; the
    // total stays at 10.
    ASSERT_TRUE(SaveChange(row, Currency::fromInt(5)));
    EXPECT_EQ(current("ArticleEndStore", 1, "RestQuantity"), "9");
    EXPECT_EQ(current("ArticleEndStore", 1, "Quantity"), "5");
    EXPECT_EQ(current("ArticleEndStore", 1, "TotalQuantity"), "10");
    EXPECT_EQ(current("ArticleEndStore", 1, "MaterialID"), "2");
    EXPECT_EQ(current("ArticleEndStore", 1, "WarehouseID"), "2");
    EXPECT_EQ(current("ArticleEndStore", 1, "ProductType"), "10");
    // Both rows were seeded with the same StoreDate, so the difference shows that the save renewed
    // it. This has to be compared before row 2 is saved as well.
    EXPECT_NE(current("ArticleEndStore", 1, "StoreDate"), current("ArticleEndStore", 2, "StoreDate"));

    row = Row(2);
    row.warehouseId = QStringLiteral("2");
    // A negative addition does not reduce the stock: rest and Quantity stay as seeded, but the new
    // warehouse is still written.
    ASSERT_TRUE(SaveChange(row, Currency::fromInt(-3)));
    EXPECT_EQ(current("ArticleEndStore", 2, "RestQuantity"), "4");
    EXPECT_EQ(current("ArticleEndStore", 2, "Quantity"), "10");
    EXPECT_EQ(current("ArticleEndStore", 2, "WarehouseID"), "2");
    rights = false;
    EXPECT_FALSE(SaveChange(Row(2), Currency::fromInt(1)));
    // The list covers all three saves of this test, so it also proves that the two successful ones
    // showed nothing.
    EXPECT_EQ(boxes(), QStringList{"NoRight"});
    EXPECT_EQ(current("ArticleEndStore", 2, "RestQuantity"), "4");
}

// An addition the change cannot add is refused with the rest of the change,
// named; one that adds nothing lets the change be saved. (What is no number
// never leaves the form: its box refuses it.)
TEST_P(StockSave, AnAdditionBeyondWhatAQuantityHoldsRefusesTheChange)
{
    // Size is judged before sign: a negative amount at the limit is refused, while -2 merely adds
    // nothing. The limit itself already counts as too large.
    const struct {
        Currency addition;
        QString refusal; // "": saved
        const char *rest;
    } cases[] = {
        {Currency::fromRaw(Currency::Limit * Currency::Scale), "QuantityTooLarge", "4"},
        {Currency::fromRaw(-Currency::Limit * Currency::Scale), "QuantityTooLarge", "4"},
        {Currency(), "", "4"},
        {Currency::fromInt(-2), "", "4"},
        {Amount("2.5"), "", "6.5"},
    };
    int id = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.addition.toString().toStdString());
        EXPECT_EQ(AdditionRefusal(c.addition), c.refusal);
        stockRow(++id, 1, 1, "L-1", "B-1", "10", "4");
        StockRow row = Row(id);
        row.warehouseId = QStringLiteral("2");
        // Drops leftover messages so that the comparison after the save sees only its own.
        boxes();
        EXPECT_EQ(SaveChange(row, c.addition), c.refusal.isEmpty());
        EXPECT_EQ(boxes(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
        // The warehouse tells whether the change was written: 2 after a save, still 1 after a
        // refusal, which shows that the rest of the change is not saved without its addition.
        EXPECT_EQ(current("ArticleEndStore", id, "WarehouseID"), c.refusal.isEmpty() ? "2" : "1");
        EXPECT_EQ(current("ArticleEndStore", id, "RestQuantity"), c.rest);
    }
}

// The TEST_P bodies run only for the parameters instantiated here, once for each database engine.
PELVARINE_BOTH_ENGINES(StockSave);

} // namespace
