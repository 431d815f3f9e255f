// The plan wizard on both engines, opened from its menu command: the checks
// that keep the planner on page 1 and page 2, the pages computed afresh on
// every entry, the editing boxes, Eliminate, and a whole plan walked and
// saved with its blocks, with pictures of the four pages.

#include "core/DayTexts.h"
#include "production/PlanFormFixture_test.h"

#include "production/frmPlaning.h"
#include "production/frmPlaningView.h"
#include "shell/FormStack.h"
#include "shell/SaveNotice.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"
#include "testing/TypedNumberCases.h"
#include "testing/UserInput.h"
#include "testing/WorkAreaFit.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>

namespace {

using namespace PlanTesting;
using MivoProduction::frmPlaning;

class PlanWizard : public PlanFormTest {
protected:
    // The wizard from the menu, planning 10 March to 17 March 2026 as PL-1.
    frmPlaning *open()
    {
        auto *wizard = qobject_cast<frmPlaning *>(openFromMenu("CreateProductionPlan"));
        EXPECT_NE(wizard, nullptr);
        if (!wizard) return nullptr;
        EXPECT_FALSE(wizard->property("LongPlan").toBool());
        wizard->resize(1000, 700);
        box(wizard, "txtNumber")->setText("PL-1");
        dateBox(wizard, "dtpFromDate")->setDate(QDate(2026, 3, 2));
        dateBox(wizard, "dtpToDate")->setDate(QDate(2026, 3, 6));
        return wizard;
    }
    // Types the plan quantity of the order row of a product.
    void plan(frmPlaning *wizard, const char *product, const QString &quantity)
    {
        Platform::FlexGrid *orders = wizard->OrderGrid();
        const int row = findRow(orders, {{0, product}});
        ASSERT_GT(row, 0) << product;
        orders->SetRow(row);
        enter(wizard, "txtPlanQuantity", quantity);
    }
    QString page(frmPlaning *wizard) { return wizard->CurrentPageKey(); }
};

TEST_P(PlanWizard, FirstPageChecks)
{
    insertRow("Planning", 9, From, Open, "Number, FromDate, ToDate, Finished", {"PL-9", From, From, false});
    const struct {
        const char *number, *from, *to, *pump, *valve;
        QStringList keys; // empty: page 2 follows
    } cases[] = {
        {"PL-1", "2026-03-02", "2026-03-06", "-1", "0", {"PlanQuantityNegative"}},
        {"PL-1", "2026-03-02", "2026-03-06", "0", "0", {"PlanningNoOrders"}},
        {"PL-1", "2026-03-02", "2026-03-06", "11", "0", {"QuantityRestQuantity"}},
        {"PL-1", "2026-03-02", "2026-03-06", "10", "0", {}},
        {"PL-1", "2026-03-02", "2026-03-06", "0", "5", {}},
        {"PL-9", "2026-03-02", "2026-03-06", "4", "0", {"ExistingNumber"}},
        {"", "2026-03-02", "2026-03-02", "0", "0", {"CheckFromToDate", "EnterNumber", "PlanningNoOrders"}},
        {"PL-9", "2026-03-06", "2026-03-02", "12", "0", {"CheckFromToDate", "ExistingNumber", "QuantityRestQuantity"}},
    };
    for (const auto &c : cases) {
        frmPlaning *wizard = open();
        ASSERT_NE(wizard, nullptr);
        EXPECT_EQ(page(wizard), "1");
        EXPECT_FALSE(wizard->findChild<QPushButton *>("cmdBack")->isEnabled());
        box(wizard, "txtNumber")->setText(c.number);
        dateBox(wizard, "dtpFromDate")->setDate(QDate::fromString(c.from, Qt::ISODate));
        dateBox(wizard, "dtpToDate")->setDate(QDate::fromString(c.to, Qt::ISODate));
        plan(wizard, "P-40", c.pump);
        plan(wizard, "P-41", c.valve);
        Testing::Click(wizard, "cmdNext");
        const QStringList boxes = shown();
        if (c.keys.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty()) << c.pump << " " << boxes.join(' ').toStdString();
            EXPECT_EQ(page(wizard), "2") << c.pump;
        } else {
            ASSERT_EQ(boxes.size(), 1) << c.pump;
            int at = -1;
            for (const QString &key : c.keys) {
                const int found = static_cast<int>(boxes[0].indexOf(key, at + 1));
                EXPECT_GT(found, at) << key.toStdString() << " in " << boxes[0].toStdString();
                at = found;
            }
            EXPECT_EQ(page(wizard), "1") << c.pump;
        }
        closeForm(wizard);
        ASSERT_EQ(FormStack::Count(), 0);
    }
}

TEST_P(PlanWizard, EditingBoxesAndEliminate)
{
    frmPlaning *wizard = open();
    ASSERT_NE(wizard, nullptr);
    Platform::FlexGrid *orders = wizard->OrderGrid();
    // Extract on the order, material and time grids; none on the machines.
    for (Platform::FlexGrid *g : {orders, wizard->MaterialGrid(), wizard->TimeGrid()})
        EXPECT_EQ(g->contextMenuPolicy(), Qt::CustomContextMenu) << g->objectName().toStdString();
    EXPECT_NE(wizard->MachineGrid()->contextMenuPolicy(), Qt::CustomContextMenu);
    // Only the trackers with a rest, by product number; nothing planned yet;
    // the delivery and order dates in the desktop's format.
    const auto day = [](int y, int m, int d) { return MivoCommon::ShortDateText(QDate(y, m, d)); };
    EXPECT_EQ(gridRows(orders, {0, 3, 8, 9, 11, 12, 13, 14, 15}),
              QStringList({"P-40|81|Pump|O-70|" + day(2026, 3, 5) + "|" + day(2026, 2, 20) + "|10|10|0",
                           "P-41|82|Valve|O-70|" + day(2026, 3, 6) + "|" + day(2026, 2, 20) + "|5|5|0"}));
    // Enter writes the row and goes on; after the last row to the first.
    orders->SetRow(1);
    enter(wizard, "txtPlanQuantity", "3");
    EXPECT_EQ(orders->Row(), 2);
    enter(wizard, "txtPlanQuantity", "2");
    EXPECT_EQ(orders->Row(), 1);
    EXPECT_EQ(box(wizard, "txtPlanQuantity")->text(), "3");
    // Up and Down write the row and keep it.
    box(wizard, "txtPlanQuantity")->setText("1");
    QTest::keyClick(box(wizard, "txtPlanQuantity"), Qt::Key_Down);
    EXPECT_EQ(orders->Row(), 1);
    EXPECT_EQ(orders->TextMatrix(1, 15), "1");
    box(wizard, "txtPlanQuantity")->setText("3");
    QTest::keyClick(box(wizard, "txtPlanQuantity"), Qt::Key_Up);
    EXPECT_EQ(orders->TextMatrix(1, 15), "3");
    // No number: refused, the cell kept; empty: nothing written.
    enter(wizard, "txtPlanQuantity", "abc");
    EXPECT_EQ(shown(), QStringList({"EnterDigit"}));
    EXPECT_EQ(orders->TextMatrix(1, 15), "3");
    enter(wizard, "txtPlanQuantity", "");
    EXPECT_EQ(orders->TextMatrix(1, 15), "3");
    EXPECT_TRUE(shown().isEmpty());

    // A typed quantity empties the computed pages.
    Testing::Click(wizard, "cmdNext");
    ASSERT_EQ(page(wizard), "2");
    EXPECT_GT(wizard->MaterialGrid()->Rows(), 1);
    Testing::Click(wizard, "cmdBack");
    ASSERT_EQ(page(wizard), "1");
    orders->SetRow(1);
    enter(wizard, "txtPlanQuantity", "4");
    EXPECT_EQ(wizard->MaterialGrid()->Rows(), 1);
    EXPECT_EQ(wizard->TimeGrid()->Rows(), 1);

    // Eliminated rows take no part; without rows nothing can be planned.
    orders->SetRow(1);
    Testing::Click(wizard, "cmdEliminate");
    EXPECT_EQ(gridRows(orders, {0}), QStringList({"P-41"}));
    Testing::Click(wizard, "cmdEliminate");
    EXPECT_EQ(orders->Rows(), 1);
    Testing::Click(wizard, "cmdNext");
    EXPECT_EQ(shown(), QStringList({"PlanningNoOrders"}));
    EXPECT_EQ(page(wizard), "1");
    closeForm(wizard);
    // Nothing was written: the rows come back the next time.
    wizard = open();
    EXPECT_EQ(wizard->OrderGrid()->Rows(), 3);
    closeForm(wizard);
}

TEST_P(PlanWizard, PlanWalkedAndSaved)
{
    frmPlaning *wizard = open();
    ASSERT_NE(wizard, nullptr);
    plan(wizard, "P-40", "4");
    plan(wizard, "P-41", "2");
    screenshot(wizard, "plan_wizard_1_orders");
    Testing::Click(wizard, "cmdNext");
    ASSERT_EQ(page(wizard), "2") << shown().join(' ').toStdString();
    EXPECT_TRUE(wizard->findChild<QPushButton *>("cmdBack")->isEnabled());

    // Page 2: the bolt in two units and the oil, each against its stock.
    Platform::FlexGrid *materials = wizard->MaterialGrid();
    EXPECT_EQ(gridRows(materials, {0, 4, 6, 8, 9, 10, 12}),
              QStringList({"A-1|1|Bolt|32|20|3|9", "A-1|2|Bolt|6|20|3|0", "C-1|3|Oil|2|0|0|2"}));
    EXPECT_FALSE(materials->TextMatrix(1, 7).isEmpty()) << "the unit's caption";
    const int unitTwo = findRow(materials, {{0, "A-1"}, {4, "2"}});
    ASSERT_GT(unitTwo, 0);
    materials->SetRow(unitTwo);
    enter(wizard, "txtBlockQuantity", "-1");
    Testing::Click(wizard, "cmdNext");
    EXPECT_EQ(shown(), QStringList({"BlockQuantityNegative"}));
    ASSERT_EQ(page(wizard), "2");
    materials->SetRow(unitTwo);
    enter(wizard, "txtBlockQuantity", "3");
    screenshot(wizard, "plan_wizard_2_materials");

    // Page 3, and back: page 2 is computed afresh, the typed block gone.
    Testing::Click(wizard, "cmdNext");
    ASSERT_EQ(page(wizard), "3");
    EXPECT_EQ(gridRows(wizard->MachineGrid(), {0, 3, 6, 8}),
              QStringList({Testing::Local("M-1|5|Press|6.1333"), "T-1|11|Wrench|4"}));
    Testing::Click(wizard, "cmdBack");
    ASSERT_EQ(page(wizard), "2");
    EXPECT_EQ(materials->TextMatrix(findRow(materials, {{0, "A-1"}, {4, "2"}}), 12), "0");
    materials->SetRow(findRow(materials, {{0, "A-1"}, {4, "2"}}));
    enter(wizard, "txtBlockQuantity", "3");
    Testing::Click(wizard, "cmdNext");
    screenshot(wizard, "plan_wizard_3_machines");

    // Page 4: the hours of the period and the employees; overtime per row and for all.
    Testing::Click(wizard, "cmdNext");
    ASSERT_EQ(page(wizard), "4");
    EXPECT_FALSE(wizard->findChild<QPushButton *>("cmdNext")->isEnabled());
    EXPECT_EQ(box(wizard, "txtWorkTime")->text(), "40");
    Platform::FlexGrid *times = wizard->TimeGrid();
    QStringList timeRows;
    for (int r = 1; r < times->Rows(); ++r)
        timeRows << QStringList({times->TextMatrix(r, 0), times->TextMatrix(r, 6), times->TextMatrix(r, 7),
                                 times->TextMatrix(r, 8)})
                        .join(u'|');
    timeRows.sort();
    EXPECT_EQ(timeRows, QStringList({Testing::Local("O-1|0.4|0.000|0.010"), Testing::Local("O-2|6|0.000|0.150"),
                                     Testing::Local("O-3|0.0667|0.000|0.002")}));
    const int weld = findRow(times, {{0, "O-2"}});
    times->SetRow(weld);
    enter(wizard, "txtOverTime", "20");
    EXPECT_EQ(times->TextMatrix(weld, 8), Testing::Local("0.100"));
    box(wizard, "txtOverTime")->setText("8");
    Testing::Click(wizard, "cmdOverTimeToAll");
    for (int r = 1; r < times->Rows(); ++r) EXPECT_EQ(times->TextMatrix(r, 7), "8");
    EXPECT_EQ(times->TextMatrix(weld, 8), Testing::Local("0.125"));
    // What the box refuses is refused at All as well, and no row takes it.
    shown();
    for (const char *refused : {"8x", "1,000,0"}) {
        box(wizard, "txtOverTime")->setText(QString::fromLatin1(refused));
        Testing::Click(wizard, "cmdOverTimeToAll");
        EXPECT_EQ(shown().size(), 1) << refused;
        for (int r = 1; r < times->Rows(); ++r) EXPECT_EQ(times->TextMatrix(r, 7), "8") << refused;
    }
    box(wizard, "txtOverTime")->setText("8");
    screenshot(wizard, "plan_wizard_4_times");

    // OK: saved with its blocks, the oil's 2 left unblocked and said so; the
    // status bar tells the plan and its order rows.
    // Without the right the save is refused and confirms nothing.
    denied.insert("CreateProductionPlan");
    MivoForms::ClearSaveNotice();
    ok(wizard);
    const QStringList refused = shown();
    EXPECT_EQ(refused.size(), 1) << refused.join(' ').toStdString();
    EXPECT_EQ(MivoForms::LastSaveNotice(), "");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Planning WHERE Number = 'PL-1'"), QStringList({"0"}));
    denied.clear();
    ok(wizard);
    EXPECT_EQ(MivoForms::LastSaveNotice(), MivoForms::SaveNoticeText("PlanSaved", {"PL-1", "2"}));
    const QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1) << boxes.join(' ').toStdString();
    EXPECT_TRUE(boxes[0].startsWith("PlanningNotBlocked")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("C-1   Oil: 2")) << boxes[0].toStdString();
    EXPECT_EQ(FormStack::Count(), 0);
    const QString id = rows("SELECT ObjectID FROM Planning").value(0);
    EXPECT_EQ(currentRows("Number, WorkTime, OverTime", "Planning"), QStringList({"PL-1|40|8"}));
    EXPECT_EQ(currentRows("RestQuantity, Quantity", "OrderPlanning"), QStringList({"6|4", "3|2"}));
    QStringList saved = currentRows("MaterialType, UnitType, Quantity, MissingQuantity, BlockQuantity",
                                    "PlanningMaterials", "PlanningID = " + id);
    saved.sort();
    EXPECT_EQ(saved, QStringList({"1|1|32|9|9", "1|2|6|3|3", "3|3|2|2|0"}));
    EXPECT_EQ(currentRows("RestQuantity, BlockedQuantity", "ArticleEndStore"), QStringList({"7|3", "0|6", "1|3"}));
    QStringList hours = currentRows("OperationID, WorkTime, OverTime, EmployeeCount", "PlanningTimes");
    hours.sort();
    EXPECT_EQ(hours, QStringList({"11|0.4|8|0.008", "12|6|8|0.125", "13|0.0667|8|0.001"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM PlanningMachineTools").value(0), "2");
}

// A planner on a desktop with a decimal comma plans 4 pumps and 2 valves,
// blocks 2,5 bolts of the second unit, gives every operation 12,5 hours of
// overtime and the weld 7,5: the pages show the needs and count the
// employees from the hours without a hint, the plan is saved, and what the
// pages show and the plan stores are what the same plan gives under C.
TEST_P(PlanWizard, APlanTypedWithADecimalCommaStoresWhatItStoresUnderC)
{
    // The numbers of the cells, as values: a cell the desktop's reader does
    // not take is told as such.
    const auto values = [](const Platform::FlexGrid *g, std::initializer_list<int> columns) {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList cells{g->TextMatrix(r, 0)};
            for (int c : columns) {
                Currency value;
                const QString text = g->TextMatrix(r, c);
                cells << (MivoCommon::NumericCurrency(text, value) ? value.toString() : "no number: " + text);
            }
            out << cells.join(u'|');
        }
        out.sort();
        return out;
    };
    const char *locales[] = {"C", "de_DE"};
    QStringList seen[2], stored[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(locales[i]);
        {
            const Testing::ScopedLocale desktop{QLocale(QString::fromLatin1(locales[i]))};
            frmPlaning *wizard = open();
            ASSERT_NE(wizard, nullptr);
            plan(wizard, "P-40", "4");
            plan(wizard, "P-41", "2");
            Testing::Click(wizard, "cmdNext");
            ASSERT_EQ(page(wizard), "2") << shown().join(' ').toStdString();
            Platform::FlexGrid *materials = wizard->MaterialGrid();
            materials->SetRow(findRow(materials, {{0, "A-1"}, {4, "2"}}));
            enter(wizard, "txtBlockQuantity", Testing::Local("2.5"));
            seen[i] << values(materials, {8, 9, 10, 12});
            Testing::Click(wizard, "cmdNext");
            ASSERT_EQ(page(wizard), "3") << shown().join(' ').toStdString();
            seen[i] << values(wizard->MachineGrid(), {8});
            Testing::Click(wizard, "cmdNext");
            ASSERT_EQ(page(wizard), "4") << shown().join(' ').toStdString();
            seen[i] << box(wizard, "txtWorkTime")->text();
            Testing::Type(wizard, "txtOverTime", Testing::Local("12.5"), false);
            Testing::Click(wizard, "cmdOverTimeToAll");
            Platform::FlexGrid *times = wizard->TimeGrid();
            times->SetRow(findRow(times, {{0, "O-2"}}));
            enter(wizard, "txtOverTime", Testing::Local("7.5"));
            seen[i] << values(times, {6, 7, 8});
            EXPECT_FALSE(wizard->findChild<QLabel *>("lblNoWorkTime")->isVisible());
            EXPECT_FALSE(wizard->findChild<QLabel *>("lblNoOperationTime")->isVisible());
            shown();
            ok(wizard);
            const QStringList told = shown();
            ASSERT_EQ(FormStack::Count(), 0) << told.join(' ').toStdString();
            // Only the oil, of which there is no stock, is left unblocked.
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].startsWith("PlanningNotBlocked")) << told[0].toStdString();
        }
        // Read back as values: the same texts whatever the desktop was.
        const Testing::ScopedLocale read{QLocale::c()};
        stored[i] << currentRows("Number, WorkTime, OverTime", "Planning")
                  << currentRows("MaterialType, UnitType, Quantity, MissingQuantity, BlockQuantity",
                                 "PlanningMaterials")
                  << currentRows("OperationID, WorkTime, OverTime, EmployeeCount", "PlanningTimes")
                  << currentRows("MaterialID, Quantity", "PlanningMachineTools")
                  << currentRows("RestQuantity, Quantity", "OrderPlanning")
                  << currentRows("RestQuantity, BlockedQuantity", "ArticleEndStore");
        // The next plan starts from the rows as seeded.
        for (const char *table : {"Planning", "PlanningOrder", "PlanningMaterials", "PlanningMachineTools",
                                  "PlanningTimes", "ArticleBlockStore", "ArticleEndStore", "OrderPlanning"})
            ASSERT_TRUE(direct->execute(QStringLiteral("DELETE FROM ") + table)) << table;
        stock(1, "10", 1, "2025-01-01 00:00:00");
        stock(2, "6", 1, "2026-01-01 00:00:00");
        stock(3, "4", 2, "2026-01-01 00:00:00");
        tracker(81, 71, "10", "10");
        tracker(82, 72, "5", "5");
    }
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(stored[1], stored[0]);
    // The hours and employees as the C desktop gave them: 6 hours of weld
    // over 40 + 7.5 hours of one employee.
    EXPECT_TRUE(stored[0].contains("12|6|7.5|0.126")) << stored[0].join(' ').toStdString();
    EXPECT_TRUE(stored[0].contains("1|2|6|2.5|2.5")) << stored[0].join(' ').toStdString();
}

// The status bar counts the order rows a plan plans, one planned with a
// fraction typed the desktop's way too ("0,5" pumps on a German desktop).
TEST_P(PlanWizard, TheSaveNoticeCountsRowsPlannedWithAFraction)
{
    const struct {
        const char *locale, *number;
    } desktops[] = {{"C", "PL-1"}, {"de_DE", "PL-2"}};
    for (const auto &d : desktops) {
        SCOPED_TRACE(d.locale);
        const Testing::ScopedLocale desktop{QLocale(QString::fromLatin1(d.locale))};
        frmPlaning *wizard = open();
        ASSERT_NE(wizard, nullptr);
        box(wizard, "txtNumber")->setText(d.number);
        plan(wizard, "P-40", Testing::Local("0.5"));
        plan(wizard, "P-41", "2");
        for (const char *next : {"2", "3", "4"}) {
            Testing::Click(wizard, "cmdNext");
            ASSERT_EQ(page(wizard), next) << shown().join(' ').toStdString();
        }
        // The notice with its places, the other messages as their keys.
        MivoCommon::SetMessageLookup([](const QString &key) {
            return key == QLatin1String("PlanSaved") ? key + QStringLiteral(" ### ###") : key;
        });
        MivoForms::ClearSaveNotice();
        ok(wizard);
        shown();
        ASSERT_EQ(FormStack::Count(), 0);
        EXPECT_EQ(MivoForms::LastSaveNotice().toStdString(), "PlanSaved " + std::string(d.number) + " 2");
        const Testing::ScopedLocale read{QLocale::c()};
        EXPECT_EQ(
            currentRows("Quantity", "PlanningOrder",
                        "PlanningID = (SELECT ObjectID FROM Planning WHERE Number = '" + QString(d.number) + "')"),
            QStringList({"0.5", "2"}));
    }
}

// A cell typed into its box and not left goes with OK, clicked with the
// mouse at once; a text the box refuses is refused at OK and at Enter alike
// with the box's message, once, the focus kept in the box, nothing saved.
TEST_P(PlanWizard, ACellTypedAndNotLeftGoesWithOk)
{
    frmPlaning *wizard = open();
    ASSERT_NE(wizard, nullptr);
    plan(wizard, "P-40", "4");
    plan(wizard, "P-41", "2");
    for (const char *next : {"2", "3", "4"}) {
        Testing::Click(wizard, "cmdNext");
        ASSERT_EQ(page(wizard), next) << shown().join(' ').toStdString();
    }
    wizard->activateWindow();
    Platform::FlexGrid *times = wizard->TimeGrid();
    const int weld = findRow(times, {{0, "O-2"}});
    ASSERT_GT(weld, 0);
    times->SetRow(weld);
    QLineEdit *overTime = box(wizard, "txtOverTime");
    const auto retype = [overTime](const QString &text) {
        QTest::mouseClick(overTime, Qt::LeftButton);
        QTest::keyClick(overTime, Qt::Key_End);
        while (!overTime->text().isEmpty()) QTest::keyClick(overTime, Qt::Key_Backspace);
        QTest::keyClicks(overTime, text);
    };
    enum Way { MouseOnOk, Enter };
    for (const Way way : {MouseOnOk, Enter}) {
        SCOPED_TRACE(way == MouseOnOk ? "OK" : "Enter");
        shown();
        retype("abc");
        if (way == MouseOnOk) Testing::ClickOK(wizard);
        if (way == Enter) QTest::keyClick(overTime, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(shown(), QStringList({"EnterDigit"}));
        ASSERT_EQ(FormStack::Count(), 1);
        EXPECT_EQ(page(wizard), "4");
        EXPECT_EQ(QApplication::focusWidget(), overTime);
        EXPECT_EQ(times->Row(), weld);
        EXPECT_EQ(times->TextMatrix(weld, 7), Testing::Local("0.000"));
        EXPECT_EQ(rows("SELECT COUNT(*) FROM Planning WHERE Number = 'PL-1'"), QStringList({"0"}));
    }
    retype("20");
    Testing::ClickOK(wizard);
    EXPECT_EQ(FormStack::Count(), 0) << shown().join(' ').toStdString();
    EXPECT_EQ(currentRows("OverTime", "PlanningTimes", "OperationID = 12"), QStringList({"20"}));
}

// The plan's hours are read the way the desktop writes numbers. A text that
// is no number there ("1.000" in the work time on a German desktop, once
// saved as 1 hour) is refused by its box with the box's message at OK
// clicked with the mouse, the focus kept in the box, and no plan is saved;
// "12,5" is saved as 12.5 hours.
TEST_P(PlanWizard, TheHoursAreReadTheWayTheDesktopWritesNumbers)
{
    const auto retype = [](QLineEdit *box, const QString &text) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End);
        while (!box->text().isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    };
    struct Case {
        const char *box, *locale, *typed;
        bool saved;
    };
    std::vector<Case> cases;
    for (const char *name : {"txtWorkTime", "txtOverTime"})
        for (const Testing::UnreadableNumber &n : Testing::UnreadableNumbers)
            cases.push_back({name, n.locale, n.typed, false});
    cases.push_back({"txtWorkTime", "de_DE", "12,5", true});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.locale + " " + c.typed);
        const Testing::ScopedLocale scoped{QLocale(QString::fromLatin1(c.locale))};
        frmPlaning *wizard = open();
        ASSERT_NE(wizard, nullptr);
        plan(wizard, "P-40", "4");
        for (const char *next : {"2", "3", "4"}) {
            Testing::Click(wizard, "cmdNext");
            ASSERT_EQ(page(wizard), next) << shown().join(' ').toStdString();
        }
        wizard->activateWindow();
        QLineEdit *typed = box(wizard, c.box);
        retype(typed, QString::fromLatin1(c.typed));
        shown();
        Testing::ClickOK(wizard);
        if (c.saved) {
            EXPECT_EQ(FormStack::Count(), 0) << shown().join(' ').toStdString();
            EXPECT_EQ(currentRows("WorkTime, OverTime", "Planning"), QStringList({"12.5|0"}));
            continue;
        }
        EXPECT_EQ(shown(), QStringList({"EnterDigit"}));
        ASSERT_EQ(FormStack::Count(), 1);
        EXPECT_EQ(QApplication::focusWidget(), typed);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM Planning"), QStringList({"0"}));
        closeForm(wizard);
    }
}

// Page 4 says why an operation's employees show as 0: a period without
// working hours in the work calendar (until overtime gives an employee
// hours), or an operation of 0 hours (the Drill of the gear has no time).
// The page fits the work area of a 1024 x 768 window with its hints.
TEST_P(PlanWizard, TheTimePageSaysWhyEmployeesAreZero)
{
    const struct {
        const char *name;
        QDate from, to;
        bool gear;
        const char *workTime;
        bool noWorkTime, noOperationTime;
    } cases[] = {
        {"calendar hours", {2026, 3, 2}, {2026, 3, 6}, false, "40", false, false},
        {"no calendar hours", {2026, 3, 9}, {2026, 3, 13}, false, "0", true, false},
        {"operation without time", {2026, 3, 2}, {2026, 3, 6}, true, "40", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.gear) {
            orderRow(73, 42, "2", "2026-03-06 00:00:00");
            tracker(83, 73, "2", "2");
        }
        frmPlaning *wizard = open();
        ASSERT_NE(wizard, nullptr);
        dateBox(wizard, "dtpFromDate")->setDate(c.from);
        dateBox(wizard, "dtpToDate")->setDate(c.to);
        for (const char *product : {"P-40", "P-41", "P-42"})
            if (c.gear || qstrcmp(product, "P-42") != 0) plan(wizard, product, "1");
        for (int i = 0; i < 3; ++i) Testing::Click(wizard, "cmdNext");
        ASSERT_EQ(page(wizard), "4") << shown().join(' ').toStdString();
        EXPECT_EQ(box(wizard, "txtWorkTime")->text(), c.workTime);
        const std::string rows = gridRows(wizard->TimeGrid(), {0, 6, 7, 8}).join(' ').toStdString();
        auto *noWorkTime = wizard->findChild<QLabel *>("lblNoWorkTime");
        auto *noOperationTime = wizard->findChild<QLabel *>("lblNoOperationTime");
        EXPECT_EQ(noWorkTime->isVisible(), c.noWorkTime) << rows;
        EXPECT_EQ(noOperationTime->isVisible(), c.noOperationTime) << rows;
        // The hints are the dictionary's texts.
        EXPECT_TRUE(noWorkTime->text().startsWith("Employees 0")) << noWorkTime->text().toStdString();
        EXPECT_TRUE(noOperationTime->text().startsWith("Hours 0")) << noOperationTime->text().toStdString();
        EXPECT_EQ(Testing::UnfitAt(wizard), "");
        wizard->grab().save(QCoreApplication::applicationDirPath() + "/plan_wizard_4_hints_"
                            + QString::fromLatin1(c.name).replace(' ', '_') + ".png");
        if (c.noWorkTime) {
            // Overtime typed and given to every operation gives an employee hours.
            Testing::Type(wizard, "txtOverTime", "8", false);
            Testing::Click(wizard, "cmdOverTimeToAll");
            for (int r = 1; r < wizard->TimeGrid()->Rows(); ++r)
                EXPECT_NE(wizard->TimeGrid()->TextMatrix(r, 8), "0") << "row " << r;
            EXPECT_FALSE(noWorkTime->isVisible());
        }
        closeForm(wizard);
    }
}

// The plans of a day show their periods in the desktop's format (German
// here, where the text order of "05.01.2027" and "15.12.2026" is not their
// order in time) under "From" and "To"; a click on either header orders the
// plans by that day, and Preview opens the plan of the row shown, its hours
// in the desktop's form too.
TEST_P(PlanWizard, PlanListShowsItsDaysInTheDesktopsFormatAndSortsByThem)
{
    const Testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        int id;
        const char *number, *from, *to;
        double workTime, overTime;
    } plans[] = {{91, "PL-A", "2027-01-05 00:00:00", "2027-01-31 00:00:00", 37.5, 1.25},
                 {92, "PL-B", "2026-12-15 00:00:00", "2027-02-10 00:00:00", 8, 0},
                 {93, "PL-C", "2027-01-20 00:00:00", "2027-01-25 00:00:00", 8, 0}};
    for (const auto &p : plans)
        insertRow("Planning", p.id, From, Open, "Number, FromDate, ToDate, WorkTime, OverTime",
                  {p.number, p.from, p.to, p.workTime, p.overTime});
    QWidget *list = openFromMenu("ViewProductionPlan");
    ASSERT_NE(list, nullptr);
    dateBox(list, "dtpDate")->setDate(QDate(2027, 1, 22));
    Testing::Click(list, "cmdSearch");
    Platform::FlexGrid *g = grid(list, "flexCommon");
    const auto column = [g](int c) {
        QStringList texts;
        for (int r = 1; r < g->Rows(); ++r) texts << g->TextMatrix(r, c);
        return texts;
    };
    ASSERT_EQ(column(0), QStringList({"PL-A", "PL-B", "PL-C"}));
    EXPECT_EQ(column(2), QStringList({"05.01.2027", "15.12.2026", "20.01.2027"}));
    EXPECT_EQ(column(3), QStringList({"31.01.2027", "10.02.2027", "25.01.2027"}));
    EXPECT_NE(g->TextMatrix(0, 2), g->TextMatrix(0, 3)) << "the period's two ends are told apart";
    const auto sortBy = [g](int c) {
        QMetaObject::invokeMethod(g->horizontalHeader(), "sectionPressed", Q_ARG(int, c));
        QMetaObject::invokeMethod(g->horizontalHeader(), "sectionClicked", Q_ARG(int, c));
        QApplication::processEvents();
    };
    const struct {
        int column;
        QStringList numbers;
    } sorts[] = {{2, {"PL-B", "PL-A", "PL-C"}}, {3, {"PL-C", "PL-A", "PL-B"}}};
    for (const auto &s : sorts) {
        sortBy(s.column);
        EXPECT_EQ(column(0), s.numbers) << "by column " << s.column;
    }
    g->SetRow(2);
    Testing::Click(list, "cmdView");
    auto *view = qobject_cast<MivoProduction::frmPlaningView *>(Testing::TopForm());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(box(view, "txtNumber")->text(), "PL-A");
    EXPECT_EQ(dateBox(view, "dtpFromDate")->date(), QDate(2027, 1, 5));
    EXPECT_EQ(box(view, "txtWorkTime")->text(), "37,5");
    EXPECT_EQ(box(view, "txtOverTime")->text(), "1,25");
}

PELVARINE_BOTH_ENGINES(PlanWizard);

} // namespace
