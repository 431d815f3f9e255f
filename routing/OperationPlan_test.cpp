// The operation plan card driven from its menu command on both engines: a
// plan created from the list, its operations taken through the operation
// chooser (a new operation added there too), marked, ordered and saved; a
// reorder that writes only the rows whose place changed; and the needs the
// planning reads from a plan saved here.

#include "routing/RoutingFixture_test.h"
#include "routing/frmOperationPlan.h"

#include "core/Currency.h"
#include "database/Connections.h"
#include "platform/SessionCounts.h"
#include "material_data/PlanNeeds.h"
#include "shell/Caption.h"

#include <limits>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using namespace RoutingTesting;

class OperationPlanCard : public RoutingTest {
protected:
    // A stored plan with the operations given, in their order, none obligatory.
    void storedPlan(int id, const QList<int> &operations)
    {
        insertRow("OperationPlan", id, From, Open, "Number, Name", {QString("P-%1").arg(id), "Stored plan"});
        int row = 0;
        for (int operation : operations) {
            ++row;
            insertRow("OperationPlanRow", id * 100 + row, From, Open,
                      "OperationPlanID, OperationID, Obligatory, OrderRow", {id, operation, false, row});
        }
    }
    // A step: a button clicked on the row given, or (chosen) operations added.
    struct Step {
        const char *button;
        int row;
        QStringList chosen;
    };
    void runSteps(QWidget *card, Platform::FlexGrid *g, const std::vector<Step> &steps)
    {
        for (const Step &step : steps) {
            if (step.row > 0) g->SetRow(step.row);
            Testing::Click(card, step.button);
            if (!step.chosen.isEmpty()) choose(step.chosen);
        }
    }
    QStringList planRows(const QString &plan)
    {
        return rows("SELECT OperationID, OrderRow, CASE WHEN Obligatory THEN 1 ELSE 0 END FROM OperationPlanRow "
                    "WHERE ObjectEndDate = '"
                    + QString(Open) + "' AND OperationPlanID = " + plan + " ORDER BY OrderRow");
    }
};

TEST_P(OperationPlanCard, APlanIsCreatedFromTheListAndTakesOperationsThroughTheChooser)
{
    QWidget *list = Testing::OpenFromMenu("OperationPlans");
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    ASSERT_EQ(list->objectName(), "frmCommon");
    Testing::Click(list, "cmdAddNew");
    QWidget *card = Testing::TopForm();
    ASSERT_EQ(card->objectName(), "frmOperationPlan");
    type(card, "txtNumber", "P-1");
    type(card, "txtName", "Pump routing");
    EXPECT_FALSE(card->findChild<QPushButton *>("cmdOperationUp")->isEnabled());

    Testing::Click(card, "cmdAddNewOperation");
    choose({"Cut", "Weld"});
    ASSERT_EQ(Testing::TopForm(), card);
    Platform::FlexGrid *g = grid(card, "flexOperation");
    EXPECT_EQ(column(g, 3), QStringList({"Cut", "Weld"}));
    EXPECT_EQ(column(g, 5), QStringList({"No", "No"})) << "an operation added here starts as not obligatory";
    // Said under the grid: each row's own flag, set with the button, the
    // operation card's not taken.
    auto *hint = card->findChild<QLabel *>("lblObligatoryHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisibleTo(card));
    EXPECT_TRUE(hint->text().contains("click " + card->findChild<QPushButton *>("cmdObligatoryOperation")->text()))
        << hint->text().toStdString();
    EXPECT_TRUE(card->findChild<QPushButton *>("cmdOperationUp")->isEnabled());

    // An operation already in the plan is refused; the new one is added.
    Testing::Click(card, "cmdAddNewOperation");
    choose({"Weld", "Paint"});
    EXPECT_EQ(boxTexts(), QStringList({"This operation is already in the list."}));
    presenter->boxes.clear();
    EXPECT_EQ(column(g, 3), QStringList({"Cut", "Weld", "Paint"}));

    // A new operation made in the chooser, then chosen.
    Testing::Click(card, "cmdAddNewOperation");
    QWidget *chooser = Testing::TopForm();
    EXPECT_TRUE(chooser->findChild<QPushButton *>("cmdAddNew")->isEnabled());
    Testing::Click(chooser, "cmdAddNew");
    QWidget *operation = Testing::TopForm();
    ASSERT_EQ(operation->objectName(), "frmOperation");
    type(operation, "txtNumber", "O-4");
    type(operation, "txtName", "Pack");
    for (const char *name : {"txtPrice", "txtEmployeeCount", "txtEmployeeTime"}) type(operation, name, "1");
    operation->findChild<QCheckBox *>("chkAddMaterials")->setChecked(false);
    ok(operation);
    ASSERT_EQ(Testing::TopForm(), chooser) << boxTexts().join('|').toStdString();
    choose({"Pack"});
    EXPECT_EQ(column(g, 3), QStringList({"Cut", "Weld", "Paint", "Pack"}));

    // Pack first, Weld obligatory.
    g->SetRow(4);
    for (int i = 0; i < 3; ++i) Testing::Click(card, "cmdOperationUp");
    Testing::Click(card, "cmdOperationUp"); // on the first row: nothing
    g->SetRow(3);
    Testing::Click(card, "cmdObligatoryOperation");
    EXPECT_EQ(column(g, 3), QStringList({"Pack", "Cut", "Weld", "Paint"}));
    EXPECT_EQ(column(g, 5), QStringList({"No", "No", "Yes", "No"}));
    screenshot(card, "routing_operation_plan_card");
    ok(card);
    ASSERT_EQ(Testing::TopForm(), list) << boxTexts().join('|').toStdString();
    const QString plan = rows("SELECT MAX(ObjectID) FROM OperationPlan").value(0);
    EXPECT_EQ(current("OperationPlan", "Number, Name"), QStringList({plan + "|P-1|Pump routing"}));
    const QString pack = rows("SELECT ObjectID FROM Operation WHERE Number = 'O-4'").value(0);
    EXPECT_EQ(planRows(plan), QStringList({pack + "|1|0", "11|2|0", "12|3|1", "13|4|0"}));
    EXPECT_TRUE(column(grid(list, "flexCommon"), 3).contains("Pump routing")) << "the list reloads";

    // Read back in the order saved; a double click shows the operation.
    QWidget *view = openCard(8, 4, plan);
    Platform::FlexGrid *shown = grid(view, "flexOperation");
    EXPECT_EQ(column(shown, 3), QStringList({"Pack", "Cut", "Weld", "Paint"}));
    EXPECT_EQ(column(shown, 5), QStringList({"No", "No", "Yes", "No"}));
    EXPECT_FALSE(view->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
    shown->SetRow(2);
    emit shown->DblClick();
    QApplication::processEvents();
    QWidget *opened = Testing::TopForm();
    ASSERT_EQ(opened->objectName(), "frmOperation");
    EXPECT_EQ(box(opened, "txtName")->text(), "Cut");
    EXPECT_FALSE(opened->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
    closeForm(opened);
    EXPECT_EQ(Testing::TopForm(), view);
}

// Plans opened one after another show their own operations in their order,
// each with the caption of its mark.
TEST_P(OperationPlanCard, EachPlanOpenedInTurnShowsItsOwnOperations)
{
    storedPlan(1, {13, 11});
    insertRow("OperationPlan", 2, From, Open, "Number, Name", {"P-2", "Marked plan"});
    insertRow("OperationPlanRow", 201, From, Open, "OperationPlanID, OperationID, Obligatory, OrderRow",
              {2, 12, true, 1});
    insertRow("OperationPlanRow", 202, From, Open, "OperationPlanID, OperationID, Obligatory, OrderRow",
              {2, 11, false, 2});
    insertRow("OperationPlan", 3, From, Open, "Number, Name", {"P-3", "Empty plan"});
    const struct {
        const char *id;
        QStringList names, marks;
    } cases[] = {{"1", {"Paint", "Cut"}, {"No", "No"}},
                 {"2", {"Weld", "Cut"}, {"Yes", "No"}},
                 {"3", {}, {}},
                 {"1", {"Paint", "Cut"}, {"No", "No"}}};
    for (const auto &c : cases) {
        QWidget *card = openCard(8, 2, c.id);
        EXPECT_EQ(column(grid(card, "flexOperation"), 3), c.names) << c.id;
        EXPECT_EQ(column(grid(card, "flexOperation"), 5), c.marks) << c.id;
        closeForm(card);
    }
}

TEST_P(OperationPlanCard, AReorderWritesOnlyTheRowsWhosePlaceChanged)
{
    operation(14, "O-4", "Pack");
    operation(15, "O-5", "Ship");
    storedPlan(1, {11, 12, 13, 14, 15});
    const int before = count("OperationPlanRow"), plans = count("OperationPlan");

    // Unchanged: nothing written.
    auto *card = qobject_cast<MivoRouting::frmOperationPlan *>(openCard(8, 2, "1"));
    ASSERT_NE(card, nullptr);
    ok(card);
    EXPECT_EQ(card->RowsWritten(), 0);
    EXPECT_EQ(count("OperationPlanRow"), before);

    // The last moved up two places: it and the two it passed.
    card = qobject_cast<MivoRouting::frmOperationPlan *>(openCard(8, 2, "1"));
    Platform::FlexGrid *g = grid(card, "flexOperation");
    g->SetRow(5);
    Testing::Click(card, "cmdOperationUp");
    Testing::Click(card, "cmdOperationUp");
    ok(card);
    EXPECT_EQ(card->RowsWritten(), 3);
    EXPECT_EQ(count("OperationPlanRow"), before + 3) << "one new version per moved row";
    EXPECT_EQ(planRows("1"), QStringList({"11|1|0", "12|2|0", "15|3|0", "13|4|0", "14|5|0"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM OperationPlanRow WHERE ObjectID IN (101, 102)").value(0), "2");
    EXPECT_EQ(count("OperationPlan"), plans) << "number and name unchanged: no new version of the plan";

    // Removed and added again: the old row closed, a new one, not obligatory.
    card = qobject_cast<MivoRouting::frmOperationPlan *>(openCard(8, 2, "1"));
    g = grid(card, "flexOperation");
    g->SetRow(1);
    Testing::Click(card, "cmdObligatoryOperation");
    Testing::Click(card, "cmdDeleteOperation");
    EXPECT_EQ(column(g, 3).value(0), "Weld");
    Testing::Click(card, "cmdAddNewOperation");
    choose({"Cut"});
    ok(card);
    EXPECT_EQ(planRows("1"), QStringList({"12|1|0", "15|2|0", "13|3|0", "14|4|0", "11|5|0"}));
    EXPECT_TRUE(current("OperationPlanRow", "OperationID", "ObjectID = 101").isEmpty());
    EXPECT_EQ(count("OperationPlan"), plans);

    // A changed name is written as a new version of the plan, its rows left as they are.
    storedPlan(2, {11, 12});
    const int planRowsBefore = count("OperationPlanRow");
    card = qobject_cast<MivoRouting::frmOperationPlan *>(openCard(8, 2, "2"));
    box(card, "txtName")->setText("Renamed");
    ok(card);
    EXPECT_EQ(card->RowsWritten(), 0);
    EXPECT_EQ(count("OperationPlan"), plans + 2) << "the second plan and its new version";
    EXPECT_EQ(count("OperationPlanRow"), planRowsBefore);
    EXPECT_EQ(current("OperationPlan", "Name", "ObjectID = 2"), QStringList({"2|Renamed"}));
}

// On the server a reorder of a plan left unchanged is saved in two round
// trips: the BEGIN, the stamp read, the locks and the reads of the plan and
// its moved rows in one, the rows' new versions with the stamp and the
// commit in the other. (The fewest of the saves after the first, which
// prepares the texts: a save at the turn of a second reads the server's
// clock, a round trip more.)
TEST_P(OperationPlanCard, OnTheServerAReorderIsSavedInTwoRoundTrips)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine has no round trips";
    storedPlan(1, {11, 12, 13});
    const int before = count("OperationPlanRow");
    const QStringList swapped = {"12|1|0", "11|2|0", "13|3|0"}, back = {"11|1|0", "12|2|0", "13|3|0"};
    quint64 fewest = std::numeric_limits<quint64>::max();
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        auto *card = qobject_cast<MivoRouting::frmOperationPlan *>(openCard(8, 2, "1"));
        ASSERT_NE(card, nullptr);
        grid(card, "flexOperation")->SetRow(1);
        Testing::Click(card, "cmdOperationDown");
        MivoDataBase::ConnectionUse held(MivoDataBase::MainIndex);
        ASSERT_TRUE(held.ok());
        Db::SessionCounts *counts = Db::SessionCountsOf(*held.connection());
        ASSERT_NE(counts, nullptr);
        const quint64 trips = counts->roundTrips();
        ok(card);
        if (turn > 0) {
            const quint64 taken = counts->roundTrips() - trips;
            EXPECT_LE(taken, 3u) << "two, and the clock at most once";
            fewest = std::min(fewest, taken);
        }
        EXPECT_EQ(card->RowsWritten(), 2);
        EXPECT_EQ(planRows("1"), turn % 2 == 0 ? swapped : back);
        EXPECT_EQ(count("OperationPlanRow"), before + 2 * (turn + 1));
    }
    EXPECT_EQ(fewest, 2u);
}

TEST_P(OperationPlanCard, APlanAnotherUserClosedMeanwhileTakesNoneOfTheCardsRows)
{
    operation(14, "O-4", "Pack");
    storedPlan(1, {11, 12, 13, 14});
    const struct {
        const char *what;
        std::vector<Step> steps;
    } cases[] = {
        {"untouched", {}},
        {"moved only", {{"cmdOperationDown", 1, {}}}},
        {"marked", {{"cmdObligatoryOperation", 2, {}}}},
        {"removed and moved", {{"cmdDeleteOperation", 4, {}}, {"cmdOperationUp", 2, {}}}},
        {"added and moved",
         {{"cmdDeleteOperation", 1, {}}, {"cmdAddNewOperation", 0, {"Cut"}}, {"cmdOperationUp", 4, {}}}},
    };
    const QStringList stored = planRows("1");
    const int versions = count("OperationPlanRow"), plans = count("OperationPlan");
    for (const auto &c : cases) {
        auto *card = qobject_cast<MivoRouting::frmOperationPlan *>(openCard(8, 2, "1"));
        ASSERT_NE(card, nullptr) << c.what;
        Platform::FlexGrid *g = grid(card, "flexOperation");
        runSteps(card, g, c.steps);
        // Another user removes the plan while the card is open.
        ASSERT_TRUE(
            direct->execute("UPDATE OperationPlan SET ObjectEndDate = '2001-01-01 00:00:00' WHERE ObjectID = 1"));
        presenter->boxes.clear();
        presenter->reports.clear();
        ok(card);
        EXPECT_EQ(Testing::TopForm(), card) << c.what << ": the card stays open";
        // As any save the database refused: the report of a failed save.
        EXPECT_TRUE(presenter->boxes.empty()) << c.what;
        EXPECT_EQ(presenter->reports.size(), 1u) << c.what;
        EXPECT_EQ(presenter->reports.empty() ? std::string() : presenter->reports.back().text.toStdString(),
                  "The data could not be saved.\r\nThe details are in today's error log.")
            << c.what;
        EXPECT_EQ(count("OperationPlanRow"), versions) << c.what << ": no row written";
        EXPECT_EQ(count("OperationPlan"), plans) << c.what;
        closeForm(card);
        ASSERT_TRUE(
            direct->execute("UPDATE OperationPlan SET ObjectEndDate = '" + QString(Open) + "' WHERE ObjectID = 1"));
        EXPECT_EQ(planRows("1"), stored) << c.what;
    }
}

TEST_P(OperationPlanCard, TheRowsHandedToTheSaveAreTheShownOnesAfterEveryChangeOfTheCard)
{
    operation(14, "O-4", "Pack");
    operation(15, "O-5", "Ship");
    storedPlan(1, {11, 12, 13, 14, 15});
    const struct {
        const char *what;
        std::vector<Step> steps;
    } cases[] = {
        {"untouched", {}},
        {"moves both ways, over the same rows again",
         {{"cmdOperationUp", 5, {}},
          {"cmdOperationUp", 4, {}},
          {"cmdOperationDown", 1, {}},
          {"cmdOperationDown", 2, {}},
          {"cmdOperationUp", 3, {}}}},
        {"marked, then moved and the first removed",
         {{"cmdObligatoryOperation", 2, {}}, {"cmdOperationDown", 2, {}}, {"cmdDeleteOperation", 1, {}}}},
        {"marked twice: stored as it was", {{"cmdObligatoryOperation", 4, {}}, {"cmdObligatoryOperation", 4, {}}}},
        {"removed, added again and moved to the top",
         {{"cmdDeleteOperation", 3, {}},
          {"cmdAddNewOperation", 0, {"Paint"}},
          {"cmdOperationUp", 5, {}},
          {"cmdOperationUp", 4, {}},
          {"cmdOperationUp", 3, {}},
          {"cmdOperationUp", 2, {}},
          {"cmdOperationDown", 4, {}}}},
        {"all removed, one added",
         {{"cmdDeleteOperation", 1, {}},
          {"cmdDeleteOperation", 4, {}},
          {"cmdDeleteOperation", 2, {}},
          {"cmdDeleteOperation", 1, {}},
          {"cmdDeleteOperation", 1, {}},
          {"cmdAddNewOperation", 0, {"Weld"}}}},
    };
    for (const auto &c : cases) {
        auto *card = qobject_cast<MivoRouting::frmOperationPlan *>(openCard(8, 2, "1"));
        ASSERT_NE(card, nullptr) << c.what;
        Platform::FlexGrid *g = grid(card, "flexOperation");
        runSteps(card, g, c.steps);
        // What the grid shows, cell by cell: stored key, operation, mark, place.
        QStringList shown, handed;
        for (int r = 1; r < g->Rows(); ++r)
            shown << QStringList({g->TextMatrix(r, 2), g->TextMatrix(r, 1), MivoRouting::FlagText(g->TextMatrix(r, 4)),
                                  QString::number(r)})
                         .join('|');
        for (const MivoRouting::DetailRow &row : card->Rows())
            handed << (QStringList{row.storedId} + row.values).join('|');
        EXPECT_EQ(handed, shown) << c.what;
        closeForm(card);
    }
}

TEST_P(OperationPlanCard, ASavedPlanGivesTheNeedsOfThePlanning)
{
    insertRow("OperationMaterial", 1, From, Open, "OperationID, MaterialID, MaterialType, Quantity, UnitType",
              {11, 1, 1, 2.5, 1});
    insertRow("OperationMachineTool", 1, From, Open,
              "OperationID, MaterialID, MaterialType, Quantity, UnitType, TimeValue, TimeUnitType",
              {12, 4, 5, 1, 1, 30, 2});
    QWidget *card = openCard(8, 1, "");
    type(card, "txtNumber", "P-2");
    type(card, "txtName", "Needs");
    Testing::Click(card, "cmdAddNewOperation");
    choose({"Cut", "Weld"});
    ok(card);
    ASSERT_EQ(FormStack::PositionOf(card), 0) << boxTexts().join('|').toStdString();
    const QString plan = rows("SELECT MAX(ObjectID) FROM OperationPlan").value(0);
    insertRow("Product", 20, From, Open, "Number, Name, OperationPlanID", {"PR-1", "Pump", plan.toInt()});

    MivoCommon::TextArray needs(16, 0);
    ASSERT_TRUE(MivoDataBase::LoadPlanMaterialNeeds("20", MivoCommon::EmptyDate(), needs, Currency::fromInt(4), false,
                                                    false, 1));
    ASSERT_EQ(needs.UBound(2), 1);
    EXPECT_EQ(needs(5, 1) + "/" + needs(6, 1) + "=" + needs(13, 1), "1/1=10");
    MivoCommon::TextArray machines(16, 0);
    ASSERT_TRUE(MivoDataBase::LoadPlanMaterialNeeds("20", MivoCommon::EmptyDate(), machines, Currency::fromInt(4),
                                                    false, true, 1));
    ASSERT_EQ(machines.UBound(2), 1);
    // 30 minutes a piece for 4 pieces: 2 hours.
    EXPECT_EQ(machines(5, 1) + "=" + machines(8, 1), "4=2");
    MivoCommon::TextArray times(16, 0);
    ASSERT_TRUE(MivoDataBase::LoadPlanTimeNeeds("20", MivoCommon::EmptyDate(), times, Currency::fromInt(4), false, 2));
    EXPECT_EQ(times.UBound(2), 2);
}

TEST_P(OperationPlanCard, TheSaveAsksForTheRightOfOperationPlansWhereItWrites)
{
    // The right is taken away while the card is open: OK writes nothing.
    QWidget *card = openCard(8, 1, "");
    type(card, "txtNumber", "P-3");
    type(card, "txtName", "Refused");
    Testing::Click(card, "cmdAddNewOperation");
    choose({"Cut"});
    MivoForms::SetCommandRightCheck([](const QString &command) { return command != "OperationPlans"; });
    ok(card);
    EXPECT_GT(FormStack::PositionOf(card), 0);
    EXPECT_EQ(boxTexts(), QStringList({"You have no right to do this."}));
    EXPECT_EQ(count("OperationPlan"), 0);
    EXPECT_EQ(count("OperationPlanRow"), 0);
}

PELVARINE_BOTH_ENGINES(OperationPlanCard);

} // namespace
