// The blocked stock and isolator lists with their row editors: what they
// list, what the editor hands back into the grid, what OK writes, and the
// notification handed to the template field.

#include "nonconforming/MovementLists.h"
#include "nonconforming/NonconformingFixture_test.h"
#include "nonconforming/NonconformingQueries.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Schema.h"
#include "shell/FormStack.h"
#include "ui/FlexGrid.h"
#include "users/MailSend.h"
#include "shell/SaveNotice.h"
#include "testing/ScopedLocale.h"
#include "testing/UserInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using namespace MivoNonconforming;
using NonconformingTesting::NonconformingTest;

// Drives the lists through their forms as a user would, then compares grid cells, message boxes,
// the save notice and the stored rows. The tests run on each engine, so their expectations must
// hold for both unless a test asks GetParam.
class Lists : public NonconformingTest {
protected:
    // Change on the row: the editor opened above the list.
    QWidget *change(QWidget *list, Platform::FlexGrid *g, int row)
    {
        // The row must be current before the click, because Change opens the grid's current row.
        // If no editor opens, the form returned is whatever is on top, which is why callers check
        // its object name.
        g->SetRow(row);
        Testing::Click(list, "cmdChange");
        return Testing::TopForm();
    }
};

TEST_P(Lists, BlockedMaterialsListsEveryKindWithARest)
{
    QWidget *list = openFromMenu("BlockedMaterials");
    ASSERT_NE(list, nullptr);
    Platform::FlexGrid *g = grid(list, "flexBlockedMaterials");
    ASSERT_NE(g, nullptr);
    // Column 1 is the hidden key of the blocked row, so this checks both which rows are listed and
    // their order.
    EXPECT_EQ(column(g, 1), (QStringList{"1", "2", "3"})) << "articles before machines";
    EXPECT_EQ(column(g, 11), (QStringList{"Pump", "Pump", "Workshop"}));
    // The unit texts appear only if the codes were translated after loading.
    EXPECT_EQ(column(g, 13), (QStringList{"Piece", "Piece", "Piece"}));
    EXPECT_EQ(column(g, 7), (QStringList{"Cracks", "Cracks", "Noise"}));
    EXPECT_EQ(g->TextMatrix(0, 9), "Material name");
    screenshot(list, "nonconforming_blocked_materials");
}

// Among many emptied blocked rows of every listed kind the list still shows
// the rows with a rest, and each kind's part reads only that kind's rows
// with a rest (on SQLite: never every blocked row again for each kind).
TEST_P(Lists, TheBlockedListReadsOnlyEachKindsRowsWithARest)
{
    auto conn = install->connectMain();
    // The recursive query counts from 1 up to the number put in for %1, so a single INSERT ...
    // SELECT can make any number of rows.
    const QString series =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    // 200 materials, parents and inspections of every listed kind.
    for (const char *table : {"Article", "ArticleIncome", "Consumable", "ConsumableIncome", "Machine", "MachineIncome",
                              "MachineSparePart", "MachineSparePartIncome", "PackingMaterial", "PackingMaterialIncome",
                              "Tool", "ToolIncome", "Product", "Department"})
        ASSERT_TRUE(conn->execute(QStringLiteral("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser) ")
                                      .arg(QLatin1String(table))
                                  + series.arg(200)
                                  + QStringLiteral("SELECT 100 + i, '%1', '%2', 1 FROM n")
                                        .arg(NonconformingTesting::From, NonconformingTesting::Open)))
            << table << ": " << qPrintable(conn->lastError());
    // The keys start at 1001, clear of the three rows expected below. The remainder of i by 6
    // spreads the 20000 rows over six material types, about 3333 each, and all of them have a rest
    // of 0, so none may show up in the list.
    ASSERT_TRUE(conn->execute(
        QStringLiteral("INSERT INTO BlockDepot (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, MaterialID, "
                       "MaterialType, MaterialIncomeID, ParentID, ParentType, UnitType, BlockType, TotalQuantity, "
                       "RestQuantity, Quantity, StoreDate) ")
        + series.arg(20000)
        + QStringLiteral("SELECT 1000 + i, '%1', '%2', 1, 100 + i % 200, CASE i % 6 WHEN 0 THEN 1 WHEN 1 THEN 3 "
                         "WHEN 2 THEN 5 WHEN 3 THEN 6 WHEN 4 THEN 4 ELSE 11 END, 100 + i % 200, 100 + i % 200, 8, 1, "
                         "2, 5, 0, 5, '%1' FROM n")
              .arg(NonconformingTesting::From, NonconformingTesting::Open)))
        << qPrintable(conn->lastError());
    // The planner chooses its indexes by these statistics, so they have to be renewed after the
    // mass insert and before the plan is read.
    ASSERT_TRUE(MivoDataBase::RefreshStatistics(*conn));

    const MivoForms::ListQuery query = BlockedMaterialsQuery();
    Db::Recordset rs;
    // The list's own query is run through the dated read, so the filter on the rest is tested
    // together with the date handling.
    ASSERT_TRUE(MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, query.tables, query.sql, MivoCommon::EmptyDate(),
                                           MivoDataBase::ViewAtDate, rs, query.params));
    QStringList listed;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) listed << rs.value(QStringLiteral("BlockDepotID")).toString();
    EXPECT_EQ(listed, (QStringList{"1", "2", "3"}));
    if (GetParam() == Db::Engine::Postgres) return; // the server reads the blocked rows once and sorts them

    QString text;
    QVariantList values;
    // This gives the final statement and its values, so that the plan explained is that of the
    // dated read above and not of a hand-written copy.
    ASSERT_TRUE(MivoDataBase::DatedReadText(MivoDataBase::MainIndex, query.tables, query.sql, MivoCommon::EmptyDate(),
                                            MivoDataBase::ViewAtDate, query.params, text, values));
    Db::Recordset plan;
    ASSERT_TRUE(conn->query(QStringLiteral("EXPLAIN QUERY PLAN ") + text, plan, values))
        << qPrintable(conn->lastError());
    int reads = 0;
    for (plan.moveFirst(); !plan.eof(); plan.moveNext()) {
        const QString step = plan.value(QStringLiteral("detail")).toString();
        // The blanks around the name keep out steps on tables or indexes whose longer names merely
        // contain it.
        if (!step.contains(QLatin1String(" BlockDepot "))) continue;
        ++reads;
        // SQLite writes SEARCH for a step that uses an index or key and SCAN for one that walks
        // the whole table. Both conditions must appear in the step, otherwise the emptied rows or
        // those of other kinds would be read too.
        EXPECT_TRUE(step.startsWith(QLatin1String("SEARCH")) && step.contains(QLatin1String("MaterialType=?"))
                    && step.contains(QLatin1String("RestQuantity>?")))
            << qPrintable(step);
    }
    // Without this check the test would pass unnoticed if no step matched the table name at all.
    EXPECT_GT(reads, 0);
}

TEST_P(Lists, MoveFourWithTheNotificationText)
{
    QWidget *list = openFromMenu("BlockedMaterials");
    Platform::FlexGrid *g = grid(list, "flexBlockedMaterials");
    // Three blocked rows and the heading.
    ASSERT_EQ(g->Rows(), 4);
    QWidget *editor = change(list, g, 1);
    ASSERT_EQ(editor->objectName(), "frmBlockedMaterialsRow");
    EXPECT_EQ(editor->findChild<QLineEdit *>("txtRestQuantity")->text(), g->TextMatrix(1, 17));
    EXPECT_TRUE(editor->findChild<QLineEdit *>("txtMaterial")->isReadOnly());
    // Row 1 is cut from its full rest to 4, while row 2 is left alone to show that an unedited row
    // moves its whole rest of 5.
    editor->findChild<QLineEdit *>("txtQuantity")->setText("4");
    editor->findChild<QPlainTextEdit *>("txtRemark")->setPlainText("see the lab");
    screenshot(editor, "nonconforming_blocked_row");
    ok(editor);
    EXPECT_EQ(Testing::TopForm(), list);
    EXPECT_EQ(g->TextMatrix(1, 18), "4");
    EXPECT_EQ(g->TextMatrix(1, 8), "see the lab");
    // The machine's row stays out of this move.
    change(list, g, 3);
    // A blocked row starts with its rest as the quantity, so leaving a row out takes an explicit
    // 0.
    Testing::TopForm()->findChild<QLineEdit *>("txtQuantity")->setText("0");
    ok(Testing::TopForm());

    auto *blocked = qobject_cast<frmBlockedMaterials *>(list);
    ASSERT_NE(blocked, nullptr);
    // Clearing first makes sure the notice compared below comes from this save.
    MivoForms::ClearSaveNotice();
    ok(list);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(MivoForms::LastSaveNotice(), MivoForms::SaveNoticeText("MovedToIsolator", {"2"}));
    // Both moved rows arrive with their quantity as the new rest and decision 0. The remark typed
    // in the editor came along with row 1, and row 2 has none.
    EXPECT_EQ(isolator(), (QStringList{"1|4|4|4|0|see the lab|Cracks|", "2|5|5|5|0||Cracks|"}));
    // The machine's rest is still 2, so the row set to 0 was not touched.
    EXPECT_EQ(current("BlockDepot", 3, "RestQuantity"), "2");
    const QString cr(QChar(13));
    // Each moved row gives one block of lines ended by a carriage return, with an empty line after
    // the block. Row 2 has no remark and its block is one line shorter, not padded with a blank.
    EXPECT_EQ(blocked->MailField()->HandedLines().value(1),
              "A-1   Bolt" + cr + "4" + cr + "Blocked by the user" + cr + "Cracks" + cr + "see the lab" + cr + cr
                  + "A-1   Bolt" + cr + "5" + cr + "Blocked by the user" + cr + "Cracks" + cr + cr);
}

TEST_P(Lists, TheEditorRefusesAndCloseChangesNothing)
{
    QWidget *list = openFromMenu("BlockedMaterials");
    Platform::FlexGrid *g = grid(list, "flexBlockedMaterials");
    QWidget *editor = change(list, g, 2);
    // The rest of row 2 is 5, so 6 is the smallest whole number that must be refused.
    editor->findChild<QLineEdit *>("txtQuantity")->setText("6");
    ok(editor);
    EXPECT_EQ(Testing::TopForm(), editor) << "above the rest of 5";
    EXPECT_EQ(boxTexts(), QStringList{"The quantity is larger than the rest quantity."});
    closeForm(editor);
    EXPECT_EQ(Testing::TopForm(), list);
    // The quantity still equals the rest, as it did at load, so the refused 6 never reached the
    // grid.
    EXPECT_EQ(g->TextMatrix(2, 18), g->TextMatrix(2, 17));
    // A double click views the row: nothing to enter, no OK.
    g->SetRow(2);
    // The signal is sent directly instead of through the mouse; the events are then processed so
    // that the view is open before it is examined.
    emit g->DblClick();
    QApplication::processEvents();
    EXPECT_TRUE(Testing::TopForm()->findChild<QLineEdit *>("txtQuantity")->isReadOnly());
    closeForm(Testing::TopForm());
}

// The quantity moved from a blocked row is read as the person of the
// desktop types it, however the person goes on from the box (Tab, OK
// clicked with the mouse, Enter): grouped or written with the other decimal
// separator it is refused with the box's own message, the focus and the
// selection stay in the box and the list's row keeps what it had; the
// locale's own "2,5" is moved as 2.5.
TEST_P(Lists, AMovedQuantityIsReadAsTheDesktopTypesIt)
{
    // Under de_DE "1.000" is grouped and "2.5" has the wrong separator. The French case groups
    // with a narrow no-break space, and the C locale turns the German cases round. Reading any of
    // them leniently could move a quantity a thousand or ten times off.
    const struct {
        const char *locale;
        QString typed;
    } refused[] = {
        {"de_DE", "1.000"}, {"de_DE", "2.5"}, {"fr_FR", QStringLiteral("1\u202F200")}, {"C", "2,5"}, {"C", "1,000"},
    };
    using Testing::Leave;
    for (const auto &c : refused) {
        // The locale is set before the list opens, so that loading, editing and reading all happen
        // under it, and it ends with each pass of the loop.
        const Testing::ScopedLocale scoped(QLocale(QString::fromLatin1(c.locale)));
        QWidget *list = openFromMenu("BlockedMaterials");
        ASSERT_NE(list, nullptr);
        Platform::FlexGrid *g = grid(list, "flexBlockedMaterials");
        const QString before = g->TextMatrix(1, 18);
        // Each way of leaving gets a fresh editor, which makes fifteen refusals from the five
        // texts.
        for (const Leave way : {Leave::Tab, Leave::MouseOnOk, Leave::Enter}) {
            SCOPED_TRACE(std::string(c.locale) + " " + c.typed.toStdString() + " way "
                         + std::to_string(static_cast<int>(way)));
            QWidget *editor = change(list, g, 1);
            ASSERT_EQ(editor->objectName(), "frmBlockedMaterialsRow");
            auto *quantity = editor->findChild<QLineEdit *>("txtQuantity");
            Testing::Retype(quantity, c.typed);
            // Emptied just before the box is left, so the comparison below also fails if leaving
            // it shows the message twice, for instance once for the lost focus and once for OK.
            presenter->boxes.clear();
            Testing::LeaveBox(editor, quantity, way);
            ASSERT_EQ(Testing::TopForm(), editor);
            EXPECT_EQ(boxTexts(), QStringList{"Please enter the quantity as a number."});
            EXPECT_EQ(QApplication::focusWidget(), quantity);
            EXPECT_EQ(quantity->selectedText(), c.typed) << "the refused text selected";
            closeForm(editor);
            // The cell is compared with its text from before the first attempt, so a change by any
            // of the three ways would show.
            EXPECT_EQ(g->TextMatrix(1, 18), before) << "nothing handed to the list";
        }
        closeForm(list);
    }
    // The box of the last refusal is still recorded and would spoil the check for no messages
    // below.
    presenter->boxes.clear();
    {
        const Testing::ScopedLocale german(QLocale(QStringLiteral("de_DE")));
        QWidget *list = openFromMenu("BlockedMaterials");
        ASSERT_NE(list, nullptr);
        Platform::FlexGrid *g = grid(list, "flexBlockedMaterials");
        QWidget *editor = change(list, g, 1);
        Testing::Type(editor, "txtQuantity", "2,5", false);
        Testing::ClickOK(editor);
        ASSERT_EQ(Testing::TopForm(), list) << boxTexts().join(u'|').toStdString();
        EXPECT_EQ(g->TextMatrix(1, 18), "2,5") << "shown as typed";
        // The list is saved while the German locale still holds, because Save reads "2,5" from the
        // cell again.
        ok(list);
        EXPECT_TRUE(boxTexts().isEmpty());
        EXPECT_FALSE(list->isVisible());
    }
    // Only the first row is compared; the other blocked rows move as well, with the rests they
    // were loaded with.
    EXPECT_EQ(isolator().value(0), "1|2.5|2.5|2.5|0||Cracks|");
    // 10 less the 2.5 moved. Had the comma been dropped or the text cut at it, this would not be
    // 7.5.
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "7.5");
}

TEST_P(Lists, IsolatorDecidesFourOfTen)
{
    // Two isolator rows, with rests of 10 and 2, so that one can be decided and the other left
    // alone.
    isolatorRow(1, 1, "10", "10");
    isolatorRow(2, 3, "2", "2");
    QWidget *list = openFromMenu("Isolator");
    ASSERT_NE(list, nullptr);
    Platform::FlexGrid *g = grid(list, "flexIsolator");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(column(g, 1), (QStringList{"1", "2"}));
    EXPECT_EQ(column(g, 21), (QStringList{"0", "0"})) << "nothing decided at load";
    QWidget *editor = change(list, g, 1);
    ASSERT_EQ(editor->objectName(), "frmIsolatorRow");
    editor->findChild<QLineEdit *>("txtQuantity")->setText("4");
    editor->findChild<QPlainTextEdit *>("txtComment")->setPlainText("scrapped");
    auto *decision = editor->findChild<QComboBox *>("cboDecision");
    // The entry is found by its code and not by its place, so the order of the choices may change
    // without breaking the test.
    decision->setCurrentIndex(decision->findData(1));
    screenshot(editor, "nonconforming_isolator_row");
    ok(editor);
    EXPECT_EQ(g->TextMatrix(1, 21), "4");
    // The code in the hidden column is what gets saved, the caption in column 22 what the user
    // sees; both are checked because they are written separately.
    EXPECT_EQ(g->TextMatrix(1, 11), "1");
    EXPECT_EQ(g->TextMatrix(1, 22), "Scrap");
    screenshot(list, "nonconforming_isolator");
    // Without the right the save is refused: nothing written, nothing confirmed.
    denied.insert("Isolator");
    MivoForms::ClearSaveNotice();
    ok(list);
    EXPECT_EQ(boxTexts().size(), 1u);
    // A refused save must leave the list open with its entries, since the second OK below succeeds
    // without anything being typed again.
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(MivoForms::LastSaveNotice(), "");
    denied.clear();
    ok(list);
    EXPECT_EQ(MivoForms::LastSaveNotice(), MivoForms::SaveNoticeText("IsolatorDecisionsSaved", {"1"}));
    // The decision is stored as -4 with a rest of 10 - 4 = 6 and the total still 10. The second
    // row, handed over with quantity 0, is unchanged.
    EXPECT_EQ(isolator(), (QStringList{"1|-4|6|10|1|kept apart|Cracks|scrapped", "3|2|2|2|0|kept apart|Cracks|"}));
}

TEST_P(Lists, OkWithNothingEnteredSaysSoWritesNothingAndCloses)
{
    isolatorRow(1, 1, "10", "10");
    // Every row starts at 0 in the isolator; the blocked rows are set back to 0.
    QWidget *isolatorList = openFromMenu("Isolator");
    ASSERT_NE(isolatorList, nullptr);
    // The isolator loads with 0 in its rows, so OK straight after opening is already the case of
    // nothing decided.
    ok(isolatorList);
    EXPECT_FALSE(isolatorList->isVisible());
    EXPECT_EQ(boxTexts(), QStringList{"Nothing was decided: enter a quantity above 0 for at least one row."});
    presenter->boxes.clear();
    QWidget *blockedList = openFromMenu("BlockedMaterials");
    ASSERT_NE(blockedList, nullptr);
    Platform::FlexGrid *g = grid(blockedList, "flexBlockedMaterials");
    for (int r = 1; r < g->Rows(); ++r) g->SetTextMatrix(r, 18, "0");
    ok(blockedList);
    EXPECT_FALSE(blockedList->isVisible());
    EXPECT_EQ(boxTexts(),
              QStringList{"Nothing was moved into the isolator: enter a quantity above 0 for at least one row."});
    // The isolator row is as it was set up, so neither OK wrote to it.
    EXPECT_EQ(isolator(), QStringList{"1|10|10|10|0|kept apart|Cracks|"});
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "10");
    EXPECT_TRUE(qobject_cast<frmBlockedMaterials *>(blockedList)->MailField()->HandedLines().value(1).isEmpty())
        << "no notice of a move that did not happen";
}

// Runs the tests above once for each database engine; GetParam tells a test which one it has.
PELVARINE_BOTH_ENGINES(Lists);

} // namespace
