// The operation card and its row dialogs driven as a user would, on both
// engines: an operation with its materials, machines and tools saved and
// read back, a control operation with its test, the checks of the card and
// of the dialogs, a save whose row writer fails leaving nothing stored, and
// stored rows loaded into the grids with their captions.

#include "routing/RoutingFixture_test.h"
#include "routing/RoutingParts.h"
#include "routing/frmOperation.h"
#include "routing/frmOperationRow.h"

#include "database/AsOfClock.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "fillers/GridLoaders.h"
#include "platform/SessionCounts.h"
#include "shell/Caption.h"
#include "shell/records/RecordSave.h"
#include "testing/LocalNumbers.h"
#include "testing/UserInput.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace RoutingTesting;
using MivoRouting::OperationRowValue;

class OperationCard : public RoutingTest {
protected:
    // One row through the card's row dialog: type, the material chosen by
    // name, quantity, and for a machine or tool its time and unit.
    void addRow(QWidget *card, bool machine, const QString &kind, const QString &name, const QString &quantity,
                const QString &time = QString(), const QString &unit = QString())
    {
        Testing::Click(card, machine ? "cmdAddNewMachinesTools" : "cmdAddNewMaterial");
        QWidget *dialog = Testing::TopForm();
        ASSERT_EQ(dialog->objectName(), machine ? "frmOperationMachine" : "frmOperationMaterial");
        select(dialog, "cboType", kind);
        Testing::Click(dialog, "cmdChooseArticle");
        choose({name});
        ASSERT_EQ(Testing::TopForm(), dialog);
        type(dialog, "txtQuantity", Testing::Local(quantity));
        if (machine) {
            type(dialog, "txtTimeValue", Testing::Local(time));
            select(dialog, "cboTimeUnits", unit);
        }
        ok(dialog);
        ASSERT_EQ(Testing::TopForm(), card) << boxTexts().join('|').toStdString();
    }
    QWidget *newOperation(const QString &number, const QString &name)
    {
        QWidget *card = openCard(15, 1, "");
        type(card, "txtNumber", number);
        type(card, "txtName", name);
        type(card, "txtPrice", Testing::Local("12.5"));
        type(card, "txtEmployeeCount", "2");
        type(card, "txtEmployeeTime", "45");
        return card;
    }
    QString lastOperation() { return rows("SELECT MAX(ObjectID) FROM Operation").value(0); }
};

TEST_P(OperationCard, MaterialsMachinesAndToolsAreSavedAndReadBack)
{
    QWidget *card = newOperation("O-10", "Assemble");
    // A new operation starts obligatory, adding materials, in seconds, as production.
    EXPECT_TRUE(card->findChild<QCheckBox *>("chkObligatory")->isChecked());
    EXPECT_TRUE(card->findChild<QCheckBox *>("chkAddMaterials")->isChecked());
    EXPECT_EQ(card->findChild<QComboBox *>("cboEmployeeTimeUnits")->currentText(), "Second");
    EXPECT_FALSE(card->findChild<QWidget *>("picOperation")->isHidden());
    EXPECT_TRUE(card->findChild<QWidget *>("picTest")->isHidden());
    select(card, "cboEmployeeTimeUnits", "Minute");

    addRow(card, false, "Article", "Bolt", "2.5");
    addRow(card, false, "Consumable", "Oil", "0.25");
    addRow(card, false, "Sub-module", "Pump head", "1");
    addRow(card, true, "Machine", "Press", "1", "30", "Minute");
    addRow(card, true, "Tool", "Wrench", "2", "1.5", "Hour");
    // The same material under its type once; under another type it would be another row.
    addRow(card, false, "Article", "Bolt", "4");
    EXPECT_EQ(boxTexts(), QStringList({"This material is already in the list."}));
    presenter->boxes.clear();
    EXPECT_EQ(column(grid(card, "flexMaterial"), 6), QStringList({"Bolt", "Oil", "Pump head"}));

    Testing::Click(card, "cmdChooseExtraInfo");
    choose({"Shift data"});
    EXPECT_EQ(box(card, "txtExtraInfo")->text(), "X-1   Shift data");
    screenshot(card, "routing_operation_card");
    ok(card);
    ASSERT_EQ(FormStack::PositionOf(card), 0) << boxTexts().join('|').toStdString();

    const QString id = lastOperation();
    EXPECT_EQ(current("Operation",
                      "Number, Name, Price, EmployeeCount, EmployeeTime, EmployeeTimeUnitType, OperationType, TestID, "
                      "ExtraInfoID",
                      "ObjectID = " + id),
              QStringList({id + "|O-10|Assemble|12.5|2|45|2|1|0|7"}));
    EXPECT_EQ(current("OperationMaterial", "OperationID, MaterialID, MaterialType, Quantity, UnitType"),
              QStringList({"1|" + id + "|1|1|2.5|1", "2|" + id + "|2|3|0.25|3", "3|" + id + "|3|10|1|0"}));
    EXPECT_EQ(
        current("OperationMachineTool", "OperationID, MaterialID, MaterialType, Quantity, TimeValue, TimeUnitType"),
        QStringList({"1|" + id + "|4|5|1|30|2", "2|" + id + "|5|11|2|1.5|3"}));

    // Read back: the rows with their kinds, units and time units as texts.
    QWidget *view = openCard(15, 2, id);
    Platform::FlexGrid *materials = grid(view, "flexMaterial");
    Platform::FlexGrid *machines = grid(view, "flexMachinesTools");
    EXPECT_EQ(column(materials, 0), QStringList({"Article", "Consumable", "Sub-module"}));
    EXPECT_EQ(column(materials, 7), QStringList({"Piece", "Litre", ""}));
    EXPECT_EQ(column(machines, 0), QStringList({"Machine", "Tool"}));
    EXPECT_EQ(column(machines, 11), QStringList({"Minute", "Hour"}));
    EXPECT_EQ(box(view, "txtExtraInfo")->text(), "X-1   Shift data");
    EXPECT_EQ(view->findChild<QComboBox *>("cboEmployeeTimeUnits")->currentText(), "Minute");
    // Saved without a change of its rows: none of them gets a new version;
    // a removed material is closed, the others stay as they are.
    const int versions = count("OperationMaterial") + count("OperationMachineTool");
    materials->SetRow(2);
    Testing::Click(view, "cmdDeleteMaterial");
    ok(view);
    ASSERT_EQ(FormStack::PositionOf(view), 0) << boxTexts().join('|').toStdString();
    EXPECT_EQ(count("OperationMaterial") + count("OperationMachineTool"), versions);
    EXPECT_EQ(current("OperationMaterial", "MaterialID"), QStringList({"1|1", "3|3"}));

    // Shown only: OK hidden, nothing to change, a double click still shows a row.
    QWidget *shown = openCard(15, 4, id);
    EXPECT_FALSE(shown->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
    for (const char *name : {"cmdAddNewMaterial", "cmdDeleteMaterial", "cmdAddNewMachinesTools", "cmdChooseExtraInfo"})
        EXPECT_FALSE(shown->findChild<QPushButton *>(name)->isEnabled()) << name;
    Platform::FlexGrid *shownMachines = grid(shown, "flexMachinesTools");
    shownMachines->SetRow(2);
    emit shownMachines->DblClick();
    QApplication::processEvents();
    QWidget *dialog = Testing::TopForm();
    ASSERT_EQ(dialog->objectName(), "frmOperationMachine");
    EXPECT_EQ(box(dialog, "txtName")->text(), "T-1   Wrench");
    EXPECT_EQ(box(dialog, "txtTimeValue")->text(), Testing::Local("1.5"));
    EXPECT_EQ(dialog->findChild<QComboBox *>("cboTimeUnits")->currentText(), "Hour");
    EXPECT_EQ(dialog->findChild<QComboBox *>("cboType")->currentText(), "Tool");
    EXPECT_TRUE(box(dialog, "txtQuantity")->isReadOnly());
    EXPECT_FALSE(dialog->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
    screenshot(dialog, "routing_operation_machine");
    closeForm(dialog);
    EXPECT_EQ(Testing::TopForm(), shown);
}

// Every cell of both grids as stored rows load: each row with its material
// from the table of its kind, by key; rows whose material is not current and
// rows of a kind the grid does not take are left out.
TEST_P(OperationCard, StoredRowsLoadWithTheirMaterialsInKeyOrder)
{
    auto row = [this](const char *table, int id, int material, int kind, const char *quantity, int unit,
                      const QVariant &time = {}, const QVariant &timeUnit = {}) {
        if (time.isNull())
            insertRow(table, id, From, Open, "OperationID, MaterialID, MaterialType, Quantity, UnitType",
                      {11, material, kind, QString(quantity), unit});
        else
            insertRow(table, id, From, Open,
                      "OperationID, MaterialID, MaterialType, Quantity, UnitType, TimeValue, TimeUnitType",
                      {11, material, kind, QString(quantity), unit, time, timeUnit});
    };
    row("OperationMaterial", 23, 3, 10, "1", 0);
    row("OperationMaterial", 21, 1, 1, "2.5", 1);
    row("OperationMaterial", 24, 4, 5, "3", 1);  // a machine among the materials
    row("OperationMaterial", 25, 99, 1, "7", 1); // an article that does not exist
    row("OperationMaterial", 22, 2, 3, "0.25", 3);
    row("OperationMaterial", 26, 1, 1, "4", 1); // the same article again
    insertRow("OperationMaterial", 27, From, "2001-01-01 00:00:00",
              "OperationID, MaterialID, MaterialType, Quantity, UnitType", {11, 2, 3, QString("9"), 3}); // closed
    row("OperationMachineTool", 32, 1, 1, "1", 1, 5, 1); // an article among the machines
    row("OperationMachineTool", 31, 5, 11, "2", 1, "1.5", 3);
    row("OperationMachineTool", 30, 4, 5, "1", 1, 30, 2);
    insertRow("OperationMachineTool", 33, From, Open,
              "OperationID, MaterialID, MaterialType, Quantity, UnitType, TimeValue, TimeUnitType",
              {12, 4, 5, QString("1"), 1, 30, 2}); // of another operation

    auto cells = [](Platform::FlexGrid *g) {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList line;
            for (int c = 0; c < g->Cols(); ++c) line << g->TextMatrix(r, c);
            out << line.join('|');
        }
        return out;
    };
    for (int action : {2, 4}) {
        QWidget *card = openCard(15, action, "11");
        EXPECT_EQ(cells(grid(card, "flexMaterial")),
                  QStringList({Testing::Local("Article|1|21|1|1|A-1|Bolt|Piece|2.5"),
                               Testing::Local("Consumable|2|22|3|3|C-1|Oil|Litre|0.25"),
                               "Sub-module|3|23|10|0|S-1|Pump head||1", "Article|1|26|1|1|A-1|Bolt|Piece|4"}))
            << action;
        EXPECT_EQ(cells(grid(card, "flexMachinesTools")),
                  QStringList({"Machine|4|30|5|1|2|M-1|Press|Piece|1|30|Minute",
                               Testing::Local("Tool|5|31|11|1|3|T-1|Wrench|Piece|2|1.5|Hour")}))
            << action;
        // Loading again gives the same rows, not twice as many; on the
        // server both grids are read in one round trip (and the clock's
        // reading made again where it has grown old, a trip of its own).
        MivoDataBase::ConnectionUse held(MivoDataBase::MainIndex);
        ASSERT_TRUE(held.ok());
        Db::SessionCounts *counts = Db::SessionCountsOf(*held.connection());
        const quint64 before = counts ? counts->roundTrips() : 0;
        const quint64 asked = MivoDataBase::ServerClockQuestions();
        EXPECT_TRUE(static_cast<MivoRouting::frmOperation *>(card)->LoadRows());
        if (GetParam() == Db::Engine::Postgres) {
            ASSERT_NE(counts, nullptr);
            EXPECT_EQ(counts->roundTrips() - before - (MivoDataBase::ServerClockQuestions() - asked), 1u);
        }
        EXPECT_EQ(grid(card, "flexMaterial")->Rows(), 5);
        EXPECT_EQ(grid(card, "flexMachinesTools")->Rows(), 3);
        EXPECT_EQ(cells(grid(card, "flexMaterial")).value(3), "Article|1|26|1|1|A-1|Bolt|Piece|4") << action;
        EXPECT_EQ(cells(grid(card, "flexMachinesTools")).value(1),
                  Testing::Local("Tool|5|31|11|1|3|T-1|Wrench|Piece|2|1.5|Hour"))
            << action;
        // Shown and drawn again once loaded.
        for (const char *name : {"flexMaterial", "flexMachinesTools"}) {
            EXPECT_TRUE(grid(card, name)->isVisible()) << name;
            EXPECT_TRUE(grid(card, name)->Redraw()) << name;
        }
        closeForm(card);
    }
}

// Operations opened one after another, each in a card of its own, show their
// own rows only: the grids' reads are the same texts for every operation.
TEST_P(OperationCard, EachOperationOpenedInTurnShowsItsOwnRows)
{
    insertRow("OperationMaterial", 40, From, Open, "OperationID, MaterialID, MaterialType, Quantity, UnitType",
              {11, 1, 1, QString("1"), 1});
    insertRow("OperationMaterial", 41, From, Open, "OperationID, MaterialID, MaterialType, Quantity, UnitType",
              {12, 2, 3, QString("2"), 3});
    insertRow("OperationMaterial", 42, From, Open, "OperationID, MaterialID, MaterialType, Quantity, UnitType",
              {12, 1, 1, QString("3"), 1});
    insertRow("OperationMachineTool", 43, From, Open,
              "OperationID, MaterialID, MaterialType, Quantity, UnitType, TimeValue, TimeUnitType",
              {12, 4, 5, QString("1"), 1, 30, 2});
    // An operation whose rows of two kinds are closed: those kinds show nothing.
    operation(14, "O-4", "Pack");
    insertRow("OperationMaterial", 44, From, "2001-01-01 00:00:00",
              "OperationID, MaterialID, MaterialType, Quantity, UnitType", {14, 3, 10, QString("1"), 0});
    insertRow("OperationMaterial", 45, From, Open, "OperationID, MaterialID, MaterialType, Quantity, UnitType",
              {14, 1, 1, QString("5"), 1});
    insertRow("OperationMachineTool", 46, From, "2001-01-01 00:00:00",
              "OperationID, MaterialID, MaterialType, Quantity, UnitType, TimeValue, TimeUnitType",
              {14, 5, 11, QString("1"), 1, 30, 2});
    const struct {
        const char *id;
        QStringList materials, machines;
    } cases[] = {
        {"11", {"A-1"}, {}}, {"12", {"C-1", "A-1"}, {"M-1"}}, {"13", {}, {}}, {"14", {"A-1"}, {}}, {"11", {"A-1"}, {}},
    };
    for (const auto &c : cases) {
        QWidget *card = openCard(15, 2, c.id);
        EXPECT_EQ(column(grid(card, "flexMaterial"), 5), c.materials) << c.id;
        EXPECT_EQ(column(grid(card, "flexMachinesTools"), 6), c.machines) << c.id;
        closeForm(card);
    }
}

// The captions of several groups read at once are those each group gives
// when read on its own: numbers in any spelling, numbers a group lacks,
// texts that are no numbers.
TEST_P(OperationCard, CaptionsReadTogetherAgreeWithEachGroupReadAlone)
{
    const QStringList numbers = {"1", "3", Testing::Local("1.0"), "0", "99", "-1", "x", "", "5", "2", "11", "10", "3"};
    auto filled = [&numbers] {
        auto *g = new Platform::FlexGrid;
        g->SetCols(4);
        g->SetRows(1);
        for (const QString &n : numbers) g->AddItem(n);
        return g;
    };
    std::unique_ptr<Platform::FlexGrid> together[2] = {std::unique_ptr<Platform::FlexGrid>(filled()),
                                                       std::unique_ptr<Platform::FlexGrid>(filled())};
    std::unique_ptr<Platform::FlexGrid> alone[2] = {std::unique_ptr<Platform::FlexGrid>(filled()),
                                                    std::unique_ptr<Platform::FlexGrid>(filled())};
    const struct {
        int grid;
        const char *group;
        int target;
    } columns[] = {{0, "MaterialType", 1}, {0, "Unit", 2}, {1, "MaterialType", 1}, {1, "TimeUnit", 3}};
    std::vector<MivoRouting::CaptionColumn> asked;
    for (const auto &c : columns) {
        asked.push_back({together[c.grid].get(), QString::fromLatin1(c.group), 0, c.target});
        MivoDataBase::SetFlexColumnConstants(*alone[c.grid], QString::fromLatin1(c.group), 0, c.target, true);
    }
    ASSERT_TRUE(MivoRouting::WriteCaptionColumns(asked));
    for (int g = 0; g < 2; ++g)
        for (int r = 1; r < alone[g]->Rows(); ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(together[g]->TextMatrix(r, c), alone[g]->TextMatrix(r, c)) << g << " " << r << " " << c;
    EXPECT_EQ(together[0]->TextMatrix(1, 1), "Article");
    EXPECT_EQ(together[0]->TextMatrix(2, 2), "Litre");
    EXPECT_EQ(together[0]->TextMatrix(3, 1), "Article") << "1.0 is the number 1";
    EXPECT_EQ(together[1]->TextMatrix(7, 3), "") << "a text that is no number";
}

// The caption a read gives through the expression of a group's captions is
// the caption of the number on its own, on either engine; a number the group
// lacks gives the empty text.
TEST_P(OperationCard, CaptionExpressionsGiveEachNumbersCaption)
{
    MivoRouting::GroupCaptions captions;
    ASSERT_TRUE(MivoRouting::ReadCaptionGroups({"MaterialType", "Unit", "TimeUnit", "NoSuchGroup"}, captions));
    EXPECT_FALSE(captions.value("MaterialType").isEmpty());
    for (const char *group : {"MaterialType", "Unit", "TimeUnit", "NoSuchGroup"})
        for (int number : {1, 3, 0, 99, -1, 5, 2, 11, 10}) {
            const QString expression = MivoRouting::CaptionCase(QString::number(number), captions.value(group));
            EXPECT_EQ(rows("SELECT " + expression + " AS Caption").value(0),
                      MivoDataBase::GetConstantCaption(group, number))
                << group << " " << number;
        }
}

TEST_P(OperationCard, AControlOperationKeepsItsTestAProductionOperationItsMaterials)
{
    // Switching a production operation with rows to control hides the rows
    // and keeps them: both are saved.
    QWidget *card = newOperation("O-20", "Check");
    addRow(card, false, "Article", "Bolt", "1");
    select(card, "cboOperationType", "Test");
    EXPECT_TRUE(card->findChild<QWidget *>("picOperation")->isHidden());
    EXPECT_FALSE(card->findChild<QWidget *>("picTest")->isHidden());
    Testing::Click(card, "cmdChooseTest");
    choose({"Visual check"});
    EXPECT_EQ(box(card, "txtTest")->text(), "TS-1   Visual check");
    // A second test chooser closed without a choice keeps the first test.
    Testing::Click(card, "cmdChooseTest");
    closeForm(Testing::TopForm());
    EXPECT_EQ(box(card, "txtTest")->text(), "TS-1   Visual check");
    screenshot(card, "routing_control_operation");
    ok(card);
    ASSERT_EQ(FormStack::PositionOf(card), 0) << boxTexts().join('|').toStdString();
    const QString id = lastOperation();
    EXPECT_EQ(current("Operation", "OperationType, TestID", "ObjectID = " + id), QStringList({id + "|2|6"}));
    EXPECT_EQ(current("OperationMaterial", "MaterialID", "OperationID = " + id), QStringList({"1|1"}));

    QWidget *view = openCard(15, 4, id);
    EXPECT_EQ(box(view, "txtTest")->text(), "TS-1   Visual check");
    EXPECT_FALSE(view->findChild<QWidget *>("picTest")->isHidden());
    closeForm(view);

    // Unticking Materials on a stored production operation empties its
    // materials; the save closes them and keeps the operation's test.
    QWidget *change = openCard(15, 2, id);
    select(change, "cboOperationType", "Operation");
    change->findChild<QCheckBox *>("chkAddMaterials")->setChecked(false);
    EXPECT_EQ(grid(change, "flexMaterial")->Rows(), 1);
    EXPECT_FALSE(change->findChild<QPushButton *>("cmdAddNewMaterial")->isEnabled());
    ok(change);
    ASSERT_EQ(FormStack::PositionOf(change), 0) << boxTexts().join('|').toStdString();
    EXPECT_TRUE(current("OperationMaterial", "MaterialID", "OperationID = " + id).isEmpty());
    EXPECT_EQ(current("Operation", "OperationType, TestID, AddMaterials", "ObjectID = " + id)
                  .value(0)
                  .left(QString(id + "|1|6").size()),
              id + "|1|6");
}

TEST_P(OperationCard, AFailingRowWriterRollsBackTheWholeSave)
{
    // The machines' table is gone: the operation and its materials are
    // written first, then the machine row fails.
    ASSERT_TRUE(direct->execute("DROP TABLE OperationMachineTool"));
    QWidget *card = newOperation("O-30", "Drill");
    addRow(card, false, "Article", "Bolt", "1");
    addRow(card, true, "Machine", "Press", "1", "5", "Second");
    const int operations = count("Operation");
    ok(card);
    EXPECT_GT(FormStack::PositionOf(card), 0) << "the card stays open";
    EXPECT_FALSE(presenter->boxes.empty() && presenter->reports.empty()) << "the failure is told";
    EXPECT_EQ(count("Operation"), operations);
    EXPECT_EQ(count("OperationMaterial"), 0);
    // The card keeps its rows, so OK can be pressed again.
    EXPECT_EQ(grid(card, "flexMaterial")->Rows(), 2);
    EXPECT_EQ(grid(card, "flexMachinesTools")->Rows(), 2);
}

TEST_P(OperationCard, TheChecksOfTheCardAndItsDialogs)
{
    QWidget *card = openCard(15, 1, "");
    // The employee boxes are kept at OK before the save's checks; both
    // refusals are told in one box.
    ok(card);
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith("The employee count must be a whole number, 0 or more."))
        << boxTexts()[0].toStdString();
    presenter->boxes.clear();
    box(card, "txtEmployeeCount")->setText("0");
    box(card, "txtEmployeeTime")->setText("0");
    ok(card);
    EXPECT_EQ(boxTexts(), QStringList({"Please enter the number.\nPlease enter the name.\n"
                                       "Please enter the price.\nPlease add the materials of the operation, or clear "
                                       "Materials."}));
    presenter->boxes.clear();
    // Leaving a box: a time that is no whole number of at least 0 is refused.
    QLineEdit *time = box(card, "txtEmployeeTime");
    time->setText("-3");
    emit time->editingFinished();
    EXPECT_EQ(boxTexts(), QStringList({"The employee time must be a whole number, 0 or more."}));
    time->setText("0");
    presenter->boxes.clear();

    QWidget *dialog = nullptr;
    Testing::Click(card, "cmdAddNewMachinesTools");
    dialog = Testing::TopForm();
    // The machine dialog's amount boxes refuse an empty amount the way they
    // do when left, told in one box with the row's own checks.
    ok(dialog);
    EXPECT_EQ(Testing::TopForm(), dialog);
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains("Please enter a number.")) << boxTexts()[0].toStdString();
    type(dialog, "txtQuantity", "2");
    type(dialog, "txtTimeValue", "3");
    presenter->boxes.clear();
    ok(dialog);
    EXPECT_EQ(Testing::TopForm(), dialog);
    EXPECT_EQ(boxTexts(), QStringList({"Please enter the name."}));
    presenter->boxes.clear();
    // Changing the type empties the material, its unit, quantity and time.
    Testing::Click(dialog, "cmdChooseArticle");
    choose({"Press"});
    type(dialog, "txtQuantity", "3");
    type(dialog, "txtTimeValue", "7");
    select(dialog, "cboTimeUnits", "Hour");
    EXPECT_EQ(box(dialog, "txtUnits")->text(), "Piece");
    select(dialog, "cboType", "Tool");
    for (const char *name : {"txtName", "txtUnits", "txtQuantity", "txtTimeValue"})
        EXPECT_TRUE(box(dialog, name)->text().isEmpty()) << name;
    EXPECT_EQ(dialog->findChild<QComboBox *>("cboTimeUnits")->currentText(), "Second");
    closeForm(dialog);
    EXPECT_EQ(grid(card, "flexMachinesTools")->Rows(), 1) << "closing hands nothing back";
}

// A value a box refuses is never saved or handed back, however the person
// goes on from the box: OK clicked with the mouse (the focus stays in the
// box) or Enter. The box's own message shows once and the focus stays; the
// card keeps its operations, the dialog hands no row back.
TEST_P(OperationCard, ABoxRefusesItsValueAtOkAndAtEnter)
{
    enum Form { Card, Material, Machine };
    const struct {
        Form form;
        const char *box, *typed, *message;
    } cases[] = {
        {Card, "txtEmployeeCount", "2.5", "The employee count must be a whole number, 0 or more."},
        {Card, "txtEmployeeCount", "x", "The employee count must be a whole number, 0 or more."},
        {Card, "txtEmployeeTime", "-3", "The employee time must be a whole number, 0 or more."},
        {Card, "txtPrice", "x", "Please enter a number."},
        {Material, "txtQuantity", "-1", "Please enter a number of 0 or more."},
        {Material, "txtQuantity", "abc", "Please enter a number."},
        {Machine, "txtQuantity", "", "Please enter a number."},
        {Machine, "txtTimeValue", "-2", "Please enter a number of 0 or more."},
        {Machine, "txtTimeValue", "1e30", "The quantity is too large to be stored."},
    };
    const int operations = count("Operation");
    for (const auto &c : cases)
        for (const bool mouseOnOk : {true, false}) {
            SCOPED_TRACE(std::string(c.box) + " '" + c.typed + (mouseOnOk ? "' OK" : "' Enter"));
            QWidget *card = newOperation("N-9", "Drill");
            QWidget *form = card;
            if (c.form != Card) {
                Testing::Click(card, c.form == Machine ? "cmdAddNewMachinesTools" : "cmdAddNewMaterial");
                form = Testing::TopForm();
                ASSERT_NE(form, card);
                Testing::Click(form, "cmdChooseArticle");
                choose({c.form == Machine ? "Press" : "Bolt"});
                type(form, "txtQuantity", "1");
                if (c.form == Machine) type(form, "txtTimeValue", "1");
            }
            presenter->boxes.clear();
            QLineEdit *edit = box(form, c.box);
            typeOver(edit, Testing::Local(c.typed));
            Testing::OkOrEnter(form, edit, mouseOnOk);
            ASSERT_EQ(boxTexts(), QStringList{c.message});
            EXPECT_EQ(Testing::TopForm(), form);
            EXPECT_EQ(QApplication::focusWidget(), edit);
            EXPECT_EQ(count("Operation"), operations);
            EXPECT_EQ(grid(card, "flexMaterial")->Rows() + grid(card, "flexMachinesTools")->Rows(), 2);
            edit->clear(); // nothing left to refuse when the forms close
            if (form != card) closeForm(form);
            closeForm(card);
        }
}

// The checks of the card's save: its own, then the operation kind's
// conditions of the employee figures.
TEST_P(OperationCard, WholeEmployeeFiguresOfAtLeastZeroAndMaterialsOfAProductionOperation)
{
    struct Case {
        const char *count, *time, *type, *materials;
        int rows;
        QStringList keys;
    } cases[] = {
        {"2", "45", "1", "True", 1, {}},
        {"0", "0", "2", "True", 0, {}},
        {"1", "-3", "1", "False", 0, {"EmployeeTimeRefused"}},
        {"1.5", "07", "1", "False", 0, {"EmployeeCountRefused", "EmployeeTimeRefused"}},
        {"", "x", "1", "False", 0, {"EmployeeCountRefused", "EmployeeTimeRefused"}},
        {"1", "1", "1", "True", 0, {"SelectMaterials"}},
    };
    for (const Case &c : cases) {
        MivoForms::RecordValues values;
        values.Set("Number", "N");
        values.Set("Name", "Name");
        values.Set("Price", "0");
        values.Set("EmployeeCount", c.count);
        values.Set("EmployeeTime", c.time);
        values.Set("OperationType", c.type);
        values.Set("AddMaterials", c.materials);
        MivoForms::RecordSave save(15);
        save.AddCheck(
            [&c](qint32, const MivoForms::RecordValues &v) { return MivoRouting::CheckOperation(v, c.rows); });
        EXPECT_EQ(save.Checks(2, values), c.keys) << c.count << " " << c.time;
    }
}

// A caller that builds the operation's save itself, skipping the card, is
// refused a fraction of an employee as the box refuses it; a whole count is
// stored.
TEST_P(OperationCard, TheOperationSaveRefusesWhatTheEmployeeBoxesRefuse)
{
    const struct {
        const char *count, *time, *message; // nullptr: stored
    } cases[] = {
        {"1.5", "10", "The employee count must be a whole number, 0 or more."},
        {"2", "0.5", "The employee time must be a whole number, 0 or more."},
        {"-1", "10", "The employee count must be a whole number, 0 or more."},
        {"3", "45", nullptr},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.count) + " " + c.time);
        const QString number = QStringLiteral("E-%1").arg(++n);
        MivoForms::RecordValues values;
        values.Set("Number", number);
        values.Set("Name", "Sent");
        values.Set("Price", "0");
        values.Set("EmployeeCount", c.count);
        values.Set("EmployeeTime", c.time);
        presenter->boxes.clear();
        QString id;
        EXPECT_EQ(MivoForms::RecordSave(15).Save(1, values, id), c.message == nullptr);
        EXPECT_EQ(boxTexts(), c.message ? QStringList{c.message} : QStringList{});
        EXPECT_EQ(rows("SELECT COUNT(*) FROM Operation WHERE Number = '" + number + "'"),
                  QStringList{c.message ? "0" : "1"});
    }
}

TEST(OperationChecks, RowDialogsAskForTheAmountsNotGiven)
{
    struct Case {
        const char *quantity, *time;
        bool machine;
        QStringList keys;
    } cases[] = {
        {"0", "", false, {}},
        {"2.5", "0", true, {}},
        {"", "", false, {"EnterDigitQuantity"}},
        {"", "", true, {"EnterDigitQuantity", "EnterTimeValue"}},
        {"1", "", true, {"EnterTimeValue"}},
    };
    for (const Case &c : cases) {
        OperationRowValue row;
        row.materialId = "1";
        row.quantity = c.quantity;
        row.timeValue = c.time;
        QStringList keys;
        for (const MivoForms::RowMessage &m : MivoRouting::CheckOperationRow(row, c.machine)) keys << m.key;
        EXPECT_EQ(keys, c.keys) << c.quantity << " " << c.time;
    }
    OperationRowValue none;
    none.quantity = "1";
    EXPECT_EQ(MivoRouting::CheckOperationRow(none, false).value(0).key, "EnterName");
}

PELVARINE_BOTH_ENGINES(OperationCard);

} // namespace
