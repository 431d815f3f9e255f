// A customer order from entry to a saved plan: the order entered in its
// card, planned in the wizard with stock blocked, the block seen in the
// stock list and among the stock row's block lines, the plan found in the
// list of plans and viewed with what it blocked.

#include "core/DayTexts.h"
#include "production/PlanFormFixture_test.h"

#include "orders/frmOrderRow.h"
#include "production/frmPlaningView.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "testing/LocalNumbers.h"
#include <QLocale>

namespace {

using namespace PlanTesting;

class PlanRoad : public PlanFormTest {};

TEST_P(PlanRoad, AnOrderIsPlannedBlockedListedAndViewed)
{
    // No other open order row: only the new one is planned.
    ASSERT_TRUE(direct->execute("UPDATE OrderPlanning SET RestQuantity = 0"));
    const QDate today = MivoDataBase::GetServerDate(true).date();

    // The order: 6 gears for Acme.
    QWidget *card = MivoForms::NewForm(QStringLiteral("frmOrder"));
    card->setProperty("Action", 1);
    ASSERT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
    box(card, "txtNumber")->setText("O-90");
    box(card, "txtCustomer")->setProperty("Tag", "1");
    Testing::Click(card, "cmdAddNewRow");
    auto *dialog = qobject_cast<MivoOrders::frmOrderRow *>(Testing::TopForm());
    ASSERT_NE(dialog, nullptr);
    MivoOrders::OrderRowEntry row;
    row.materialId = "42";
    row.materialNumber = "P-42";
    row.materialName = "Gear";
    row.unitType = "1";
    row.quantity = "6";
    row.deliveryDate = today.addDays(5);
    dialog->SetRow(row);
    ok(dialog);
    ok(card);
    ASSERT_EQ(FormStack::Count(), 0) << shown().join(u'\n').toStdString();

    // Turning a gear takes a bolt; the planner blocks 5 of them.
    insertRow("OperationMaterial", 206, From, Open, "OperationID, MaterialID, MaterialType, Quantity, UnitType",
              {14, 1, 1, "1", 1});
    QWidget *wizard = openFromMenu("CreateProductionPlan");
    ASSERT_NE(wizard, nullptr);
    box(wizard, "txtNumber")->setText("PL-90");
    Platform::FlexGrid *orders = grid(wizard, "flexOrderRow");
    ASSERT_EQ(gridRows(orders, {0, 9, 14}), QStringList({"P-42|O-90|6"}));
    // The row's delivery and order dates in the desktop's format.
    const auto shownDay = [](const QDate &day) { return MivoCommon::ShortDateText(day); };
    const QStringList orderDates({shownDay(today.addDays(5)) + "|" + shownDay(today)});
    EXPECT_EQ(gridRows(orders, {11, 12}), orderDates);
    orders->SetRow(1);
    enter(wizard, "txtPlanQuantity", "6");
    Testing::Click(wizard, "cmdNext");
    Platform::FlexGrid *materials = grid(wizard, "flexMaterials");
    ASSERT_EQ(gridRows(materials, {0, 8, 9, 12}), QStringList({"A-1|6|20|0"})) << shown().join(' ').toStdString();
    materials->SetRow(1);
    enter(wizard, "txtBlockQuantity", "5");
    Testing::Click(wizard, "cmdNext");
    Testing::Click(wizard, "cmdNext");
    ok(wizard);
    const QStringList told = shown();
    EXPECT_TRUE(told.isEmpty()) << told.join(' ').toStdString();
    ASSERT_EQ(FormStack::Count(), 0);
    EXPECT_EQ(fixedRows("SELECT RestQuantity FROM OrderPlanning WHERE ObjectEndDate = '" + QString(Open)
                        + "' AND RestQuantity > 0"),
              QStringList());

    // The stock list: the newest bolt row gave 5 and shows them blocked.
    QWidget *stock = nullptr;
    ASSERT_TRUE(
        MivoForms::RunMenuCommand("StoreArticle", nullptr, [&stock](QWidget *form, int action, int type, int, bool) {
            form->setProperty("Action", action);
            form->setProperty("MaterialType", type);
            stock = form;
            return MivoForms::ShowMivoForm(form, nullptr, true);
        }));
    QApplication::processEvents();
    Testing::Click(stock, "cmdResult");
    Platform::FlexGrid *list = grid(stock, "flexStockIncome");
    const int newest = findRow(list, {{1, "2"}});
    ASSERT_GT(newest, 0);
    EXPECT_EQ(gridRow(list, newest, {1, 28, 29}), "2|1|5");
    screenshot(stock, "plan_stock_list");
    // Its block lines: one by the planner, naming the plan.
    list->SetRow(newest);
    QMetaObject::invokeMethod(list, "DblClick");
    QApplication::processEvents();
    QWidget *stockRow = Testing::TopForm();
    ASSERT_EQ(stockRow->objectName(), "frmStockIncomeOutRow");
    Platform::FlexGrid *lines = grid(stockRow, "flexBlock");
    ASSERT_EQ(lines->Rows(), 2);
    EXPECT_EQ(gridRow(lines, 1, {2, 3, 6}), "2|No 'PL-90'|5");
    EXPECT_FALSE(lines->TextMatrix(1, 0).isEmpty()) << "who blocked it";
    screenshot(stockRow, "plan_stock_block_lines");
    closeForm(stockRow);
    closeForm(stock);
    ASSERT_EQ(FormStack::Count(), 0);

    // The plans of today, and the plan viewed with what it blocked.
    QWidget *plans = openFromMenu("ViewProductionPlan");
    ASSERT_NE(plans, nullptr);
    Platform::FlexGrid *planList = grid(plans, "flexCommon");
    ASSERT_EQ(gridRows(planList, {0, 2, 3}), QStringList({"PL-90|" + MivoCommon::ShortDateText(today) + "|"
                                                          + MivoCommon::ShortDateText(today.addDays(7))}));
    screenshot(plans, "plan_list");
    planList->SetRow(1);
    Testing::Click(plans, "cmdView");
    auto *view = qobject_cast<MivoProduction::frmPlaningView *>(Testing::TopForm());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(box(view, "txtNumber")->text(), "PL-90");
    EXPECT_TRUE(box(view, "txtNumber")->isReadOnly());
    EXPECT_EQ(gridRows(grid(view, "flexOrderRow"), {0, 9, 13, 14, 15}), QStringList({"P-42|O-90|6|6|6"}));
    EXPECT_EQ(gridRows(grid(view, "flexOrderRow"), {11, 12}), orderDates);
    screenshot(view, "plan_view_1_orders");
    Testing::Click(view, "cmdNext");
    EXPECT_EQ(gridRows(grid(view, "flexMaterials"), {0, 5, 7, 8, 11, 12}), QStringList({"A-1|Bolt|6|20|5|5"}));
    screenshot(view, "plan_view_2_materials");
    Testing::Click(view, "cmdNext");
    EXPECT_EQ(gridRows(grid(view, "flexMachines"), {0, 5, 7}), QStringList({Testing::Local("M-1|Press|6.2")}));
    Testing::Click(view, "cmdNext");
    EXPECT_EQ(gridRows(grid(view, "flexTime"), {0, 4, 5, 6}),
              QStringList({Testing::Local("O-4|Turn|0.6|0"), "O-5|Drill|0|0"}));
    screenshot(view, "plan_view_4_times");
    ok(view);
    ASSERT_EQ(Testing::TopForm(), plans);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Planning").value(0), "1");
    closeForm(plans);
}

PELVARINE_BOTH_ENGINES(PlanRoad);

} // namespace
