// Cancelling a stored inspection on both engines: what is refused leaves
// every row as it was and says why; what is accepted empties the stock rows
// of every inspection in force on the depot row and gives the depot row its
// quantity back; the right is asked where the cancellation writes.

#include "income_reports/IncomeCancel.h"
#include "income_reports/IncomeReportsFixture_test.h"

#include <functional>

namespace {

using namespace IncomeReportsTesting;
using MivoIncomeReports::CancelMaterialIncome;

// Each test starts from the fixture's prepared data. In the checks, current() gives one text per
// row, the key first and then the named columns joined by bars, so "221|20|20" is depot row 221
// with both quantities at 20.
class IncomeCancel : public IncomeReportsTest {
protected:
    // Every current row the cancellation may touch.
    QStringList snapshot()
    {
        QStringList all;
        // The tables are appended in a fixed order, so two snapshots are equal only when the same
        // rows hold the same values at the same places.
        all << current("ArticleIncome", "IncomeStatus") << current("ArticleStore", "TotalQuantity, RestQuantity")
            << current("BlockDepot", "TotalQuantity, RestQuantity")
            << current("Isolator", "TotalQuantity, RestQuantity")
            << current("Depot", "TotalQuantity, RestQuantity, TestQuantity");
        return all;
    }
};

// Each case writes its own inspection (key k) on its own depot row (300 + k)
// with its stock rows (keys k) and is cancelled with the given quantity.
struct Refusal {
    const char *name;
    // Adds the stock rows after the depot row and the inspection have been written; the fixture
    // comes in as a parameter, so the table's lambdas capture nothing.
    std::function<void(IncomeCancel &, int)> data;
    const char *quantity;
    const char *message;
};

TEST_P(IncomeCancel, RefusedWithNothingChanged)
{
    const Refusal cases[] = {
        {"a store row partly booked into the warehouse", [](IncomeCancel &t, int k) { t.storeRow(k, k, "10", "4"); },
         "20", "The total and the remaining quantity differ, so the quantity cannot be cancelled."},
        {"a store row used up", [](IncomeCancel &t, int k) { t.storeRow(k, k, "10", "0"); }, "20",
         "There is no quantity left to cancel."},
        {"an isolator row on which a decision was taken",
         [](IncomeCancel &t, int k) {
             // The whole 10 went on into the isolator, where 6 are left: the isolator row's 10
             // against 6 causes the refusal, not the empty blocked row.
             t.blockRow(k, k, "10", "0");
             t.isolatorRow(k, k, "10", "6");
         },
         "20", "The total and the remaining quantity differ, so the quantity cannot be cancelled."},
        {"a blocked row partly moved into an isolator row on which a decision was taken",
         [](IncomeCancel &t, int k) {
             // Of 10 blocked, 4 stayed and 6 moved on. Of those 6 only 2 are left, so the isolator
             // row refuses; a partly moved blocked row alone would not, as a later test shows with
             // 8 and 5.
             t.blockRow(k, k, "10", "4");
             t.isolatorRow(k, k, "6", "2");
         },
         "20", "The total and the remaining quantity differ, so the quantity cannot be cancelled."},
        {"a blocked row emptied without the isolator", [](IncomeCancel &t, int k) { t.blockRow(k, k, "10", "0"); },
         "20", "There is no quantity left to cancel."},
        {"an inspection of quantity zero", [](IncomeCancel &t, int k) { t.storeRow(k, k, "10", "10"); }, "0",
         "The quantity must not be zero."},
    };
    // Raised before use, so the six cases take keys 11 to 16 and depot rows 311 to 316. Nothing is
    // removed between cases, hence the separate keys.
    int k = 10;
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        // Messages add up over the loop; without this a case would also see those of the cases
        // before it.
        presenter->boxes.clear();
        depot(300 + k, "20");
        income({.id = k, .depot = 300 + k, .quantity = c.quantity});
        c.data(*this, k);
        // Taken after the case's own rows are in; it also covers the rows of the earlier cases.
        const QStringList before = snapshot();
        EXPECT_FALSE(CancelMaterialIncome({1, QString::number(k), QString::number(300 + k), c.quantity}));
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(boxTexts(), QStringList{c.message});
    }
}

TEST_P(IncomeCancel, ReinspectedDepotRowTakesBackOnlyWhatIsInForce)
{
    // Inspected once, cancelled (its lot emptied), then inspected again.
    income({.id = 1, .status = 3});
    // Already emptied, so taking it back again would be refused with "no quantity left"; the call
    // succeeds only if this row is passed over.
    storeRow(5, 1, "20", "0");
    income({.id = 2, .quantity = "20"});
    storeRow(6, 2, "12", "12");
    blockRow(3, 2, "8", "8");
    ASSERT_TRUE(CancelMaterialIncome({1, "2", "221", "20"})) << boxTexts().join('|').toStdString();
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_EQ(current("ArticleIncome", "IncomeStatus"), (QStringList{"1|3", "2|3"}));
    // Quantity holds the last movement: row 6 had 12 left, so it shows -12 with 0 remaining, while
    // row 5 keeps its 20.
    EXPECT_EQ(current("ArticleStore", "Quantity, RestQuantity"), (QStringList{"5|20|0", "6|-12|0"}))
        << "the lot of the earlier, cancelled inspection is left alone";
    EXPECT_EQ(current("BlockDepot", "Quantity, RestQuantity"), QStringList{"3|-8|0"});
    EXPECT_EQ(current("Depot", "Quantity, RestQuantity, TestQuantity"), QStringList{"221|20|20|20"});
}

TEST_P(IncomeCancel, BlockedRowGoneIntoAnUndecidedIsolatorRowIsTakenBack)
{
    income({.id = 1});
    storeRow(5, 1, "12", "12");
    // Nothing is left here, yet this is no refusal: the isolator row still holds all 8, which are
    // taken back there.
    blockRow(3, 1, "8", "0");
    isolatorRow(4, 3, "8", "8");
    ASSERT_TRUE(CancelMaterialIncome({1, "1", "221", "20"})) << boxTexts().join('|').toStdString();
    EXPECT_EQ(current("Isolator", "Quantity, RestQuantity"), QStringList{"4|-8|0"});
    EXPECT_EQ(current("BlockDepot", "RestQuantity"), QStringList{"3|0"});
    EXPECT_EQ(current("ArticleIncome", "IncomeStatus"), QStringList{"1|3"});
    EXPECT_EQ(current("Depot", "RestQuantity, TestQuantity"), QStringList{"221|20|20"});
}

TEST_P(IncomeCancel, BlockedRowPartlyMovedIntoAnUndecidedIsolatorRowIsTakenBackWithIt)
{
    income({.id = 1});
    // 5 remaining here and 3 in the isolator make up the 8, so the movements are -5 and -3. Row 6
    // never moved and gives back its own 2.
    blockRow(3, 1, "8", "5");
    isolatorRow(4, 3, "3", "3");
    blockRow(6, 1, "2", "2");
    ASSERT_TRUE(CancelMaterialIncome({1, "1", "221", "20"})) << boxTexts().join('|').toStdString();
    EXPECT_EQ(current("Isolator", "Quantity, RestQuantity"), QStringList{"4|-3|0"});
    EXPECT_EQ(current("BlockDepot", "Quantity, RestQuantity"), (QStringList{"3|-5|0", "6|-2|0"}));
    EXPECT_EQ(current("ArticleIncome", "IncomeStatus"), QStringList{"1|3"});
    EXPECT_EQ(current("Depot", "RestQuantity, TestQuantity"), QStringList{"221|20|20"});
}

TEST_P(IncomeCancel, WithoutDepotRowOnlyTheInspectionIsTakenBack)
{
    // Both inspections lack a depot row. Choosing by depot key 0 would cancel the two together, so
    // the inspection key has to decide and the second keeps status 1.
    income({.id = 1, .depot = 0});
    income({.id = 2, .depot = 0});
    storeRow(5, 1, "20", "20");
    ASSERT_TRUE(CancelMaterialIncome({1, "1", "0", "20"}));
    EXPECT_EQ(current("ArticleIncome", "IncomeStatus"), (QStringList{"1|3", "2|1"}));
    EXPECT_EQ(current("Depot", "RestQuantity, TestQuantity"), QStringList{"221|0|0"});
}

TEST_P(IncomeCancel, RightIsAskedWhereItWrites)
{
    income({.id = 1});
    storeRow(5, 1, "20", "20");
    denied.insert("CancelMaterialIncome");
    const QStringList before = snapshot();
    EXPECT_FALSE(CancelMaterialIncome({1, "1", "221", "20"}));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(boxTexts(), QStringList{"You have no right to do this."});
}

TEST_P(IncomeCancel, AnInspectionCancelledMeanwhileIsNotTakenBackTwice)
{
    // The caller may still hold a view from before the cancellation; the status found in the
    // database counts, and the call reports false.
    income({.id = 1, .status = 3});
    storeRow(5, 1, "20", "0");
    const QStringList before = snapshot();
    EXPECT_FALSE(CancelMaterialIncome({1, "1", "221", "20"}));
    EXPECT_EQ(snapshot(), before);
}

PELVARINE_BOTH_ENGINES(IncomeCancel);

} // namespace
