// Criteria: the checks as a table (limits, tool in production), and the card
// driven from the menu with a tool and a drawing chosen, changed while its
// tool leaves production, its tool cleared, and a stored type other than 1.

#include "tests/TestFormFixture_test.h"

#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "database/FieldText.h"
#include "shell/StackedForm.h"
#include "tests/CriteriaRecord.h"
#include "tests/frmCriteria.h"
#include "tests/frmDrawingView.h"
#include "testing/LocalNumbers.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

using namespace TestsTesting;
using MivoDataBase::StoredFileValue;

// The tool chooser of production as the criterion card meets it: OK answers
// the row it is given, in the columns of the production list.
class ToolChooserStandIn : public MivoForms::StackedForm {
public:
    // Wires the two ways out of the chooser. Both leave their result in the shared return array
    // and then close the form, so the array is settled by the time the card is on top again.
    ToolChooserStandIn()
    {
        setObjectName("frmProductionIncomeOut");
        auto *caption = new MivoForms::MivoCaption(this);
        caption->setObjectName("tcCaption");
        connect(caption, &MivoForms::MivoCaption::CaptionOK, this, [this] {
            // One row of 32 columns, counted from 1. Only the key, number, name and bar code are
            // filled; with key "2" the card shows column 32 and then column 23, as "B-2
            // Caliper".
            MivoCommon::TextArray answer(32, 1);
            answer(1, 1) = key;
            answer(2, 1) = "T-1";
            answer(23, 1) = "Caliper";
            answer(32, 1) = "B-" + key;
            MivoCommon::ReturnArray() = answer;
            close();
        });
        connect(caption, &MivoForms::MivoCaption::CaptionClose, this, [this] {
            // Leaving without a choice empties the array, so that no answer of an earlier choice
            // can be taken for a new one.
            MivoCommon::ClearReturnArray();
            close();
        });
    }
    // Static because the registered factory makes the form and a test has no instance to set it
    // on. It is read when OK is sent, and it keeps its value between tests, so a test sets it
    // before it confirms the chooser.
    static inline QString key;
};

class CriteriaTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // asked for here before the tables are touched.
        if (HasFatalFailure()) return;
        MivoForms::RegisterForm("frmProductionIncomeOut",
                                [] { return static_cast<QWidget *>(new ToolChooserStandIn); });
        // The tools' own table comes with the materials.
        const MivoDataBase::TableDecl tools{
            "Tool",
            {{"Number", MivoDataBase::ColumnKind::Text, 100}, {"Name", MivoDataBase::ColumnKind::Text, 100}},
            true,
            {}};
        // SetUp runs again for each test in the same process, so the declaration is registered
        // only when it is not known yet. The table itself is created every time.
        if (!MivoDataBase::FindTableDecl("Tool")) MivoDataBase::RegisterTables({tools});
        ASSERT_NO_FATAL_FAILURE(createTables({tools}));
        insertRow("Tool", 1, Start, Open, "Number, Name", {"T-1", "Caliper"});
        tool(1, "3");
        tool(2, "0");
        tool(3, "1");
    }
    // A tool in production with its rest, as a new current version.
    void tool(int id, const char *rest)
    {
        // Ends the current version first, so that one open row per tool remains. During SetUp
        // there is none to end; a later tool(1, "0") closes the row with rest 3 and opens one with
        // rest 0.
        direct->execute(QString("UPDATE ToolProduction SET ObjectEndDate = '2020-01-01 00:00:00' WHERE ObjectID = %1 "
                                "AND ObjectEndDate = '%2'")
                            .arg(id)
                            .arg(Open));
        // The bar code follows the same pattern as the chooser's answer, so a card shows the same
        // text for a tool just chosen and for one read back from the database.
        insertRow("ToolProduction", id, "2020-01-01 00:00:01", Open, "MaterialID, BarCode, RestQuantity",
                  {1, "B-" + QString::number(id), QString(rest)});
    }
    // Reads the current version only: saving a change may leave ended versions of the same
    // ObjectID, which the open end date keeps out.
    Db::Recordset criterion(const QString &id)
    {
        return read("SELECT Name, ValueFrom, ValueTo, DefaultValue, DefaultYesNoValue, CriteriaType, ToolID, DrawingID"
                    " FROM Criteria WHERE ObjectEndDate = '"
                    + QString(Open) + "' AND ObjectID = " + id);
    }
    // A stored number as a value.
    static double number(Db::Recordset &row, const char *column)
    {
        // Goes through the program's own text form of the field, so that the tests can compare
        // with plain literals such as 9.95.
        return MivoCommon::ProgramNumberValue(MivoDataBase::GetFieldValue(row.field(column), QString()));
    }
    static QString boxText(QWidget *form, const char *name) { return form->findChild<QLineEdit *>(name)->text(); }
};

// Runs CriteriaChecks without a card. It still needs the fixture, because the tool check looks up
// the rest in the database.
TEST_P(CriteriaTest, ChecksOfLimitsAndTools)
{
    // One row of the table: set replaces columns of a valid criterion, stored is the tool the
    // criterion had before, and keys is the full expected answer, order included.
    struct Case {
        const char *what;
        qint32 action;
        std::vector<std::pair<const char *, const char *>> set;
        const char *stored;
        QStringList keys;
    };
    // Some rows stand for less obvious rules. 3.0001 against 3 shows that the fourth decimal
    // counts. "abc" against -1 gives one key, since a limit that cannot be read is not compared.
    // Tool 2 passes when it is also the stored tool and fails when the stored one is 1. In the
    // last row the empty stored tool counts as none, so tool 2 is asked for and refused, and From
    // 9 lies above To 0.
    const std::vector<Case> cases = {
        {"valid", 1, {}, "0", {}},
        {"name and number empty", 1, {{"Name", ""}, {"Number", ""}}, "0", {"EnterCriteriaName", "EnterCriteriaNumber"}},
        {"from equal to", 1, {{"ValueFrom", "4.5"}, {"ValueTo", "4.5"}}, "0", {}},
        {"from above to", 2, {{"ValueFrom", "5"}, {"ValueTo", "3"}}, "0", {"CheckFromToValue"}},
        {"from above to by a ten-thousandth",
         1,
         {{"ValueFrom", "3.0001"}, {"ValueTo", "3"}},
         "0",
         {"CheckFromToValue"}},
        {"default outside the limits", 1, {{"DefaultValue", "99"}}, "0", {}},
        {"from no number: not compared", 1, {{"ValueFrom", "abc"}, {"ValueTo", "-1"}}, "0", {"EnterCriteriaValueFrom"}},
        {"no numbers at all",
         1,
         {{"ValueFrom", ""}, {"ValueTo", "x"}, {"DefaultValue", "1,2,3"}},
         "0",
         {"EnterCriteriaValueFrom", "EnterCriteriaValueTo", "EnterCriteriaDefaultValue"}},
        {"a new tool in production", 1, {{"ToolID", "1"}}, "0", {}},
        {"a new tool without rest", 1, {{"ToolID", "2"}}, "0", {"ToolIsNotInProduction"}},
        {"a tool that is no row", 2, {{"ToolID", "44"}}, "1", {"ToolIsNotInProduction"}},
        {"the stored tool without rest, kept", 2, {{"ToolID", "2"}}, "2", {}},
        {"another tool without rest", 2, {{"ToolID", "2"}}, "1", {"ToolIsNotInProduction"}},
        {"no tool", 2, {{"ToolID", "0"}}, "2", {}},
        {"delete runs no check", 3, {{"Name", ""}, {"ToolID", "2"}, {"ValueFrom", "9"}}, "0", {}},
        {"all at once",
         1,
         {{"Name", ""}, {"ToolID", "2"}, {"ValueFrom", "9"}},
         "",
         {"EnterCriteriaName", "ToolIsNotInProduction", "CheckFromToValue"}},
    };
    for (const Case &c : cases) {
        MivoForms::RecordValues values;
        for (const char *column : {"Name", "Number"}) values.Set(column, "C");
        // With these values nothing fails: tool "0" means no tool, and From and To are equal. Each
        // key in a result therefore comes from what the case replaces.
        for (const char *column : {"ValueFrom", "ValueTo", "DefaultValue", "ToolID"}) values.Set(column, "0");
        // The values as the card hands them: its boxes' numbers canonical.
        for (const auto &[column, value] : c.set) values.Set(column, value);
        EXPECT_EQ(MivoTests::CriteriaChecks(c.action, values, c.stored), c.keys) << c.what;
    }
    EXPECT_EQ(MivoTests::CriteriaTypeOf("1"), "1");
    // An empty or unreadable type is treated like any other number than 1.
    for (const char *other : {"0", "2", "3", "", "x"}) EXPECT_EQ(MivoTests::CriteriaTypeOf(other), "2") << other;
}

// Follows one criterion through its life: added with a tool and a drawing, changed after the
// tool's rest is gone, changed after the tool has no current row, and at last stripped of both.
// The steps build on each other, so their order matters.
TEST_P(CriteriaTest, ACriterionWithToolAndDrawing)
{
    // The odd size of 8 by 6 is how the picture is recognised later, on the card and after it is
    // opened again.
    const QByteArray png = PictureBytes(8, 6, Qt::magenta, "PNG");
    insertRow("Drawing", 4, Start, Open, "Number, Name, DrawingFile", {"DR-4", "Gauge", StoredFileValue(png, "png")});
    // Has no DrawingFile, so that choosing it must leave the drawing chosen before in place.
    insertRow("Drawing", 5, Start, Open, "Number, Name", {"DR-5", "No picture"});

    QWidget *list = openFromMenu("Criteria");
    ASSERT_NE(list, nullptr);
    Testing::Click(list, "cmdAddNew");
    // The cast gives null when another form is on top, so the assertion below also proves that the
    // right card opened.
    auto *card = qobject_cast<MivoTests::frmCriteria *>(Testing::TopForm());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<MivoForms::MivoCaption *>("tcCaption")->CaptionText(), "Test criterion");
    EXPECT_EQ(boxText(card, "txtValueFrom"), "0");
    EXPECT_TRUE(card->findChild<QRadioButton *>("optValueType")->isChecked());
    EXPECT_TRUE(card->findChild<QGroupBox *>("fraValue")->isEnabled());
    EXPECT_FALSE(card->findChild<QGroupBox *>("fraYesNo")->isEnabled());

    type(card, "txtNumber", "C-1");
    type(card, "txtName", "Diameter");
    // Numbers with a decimal sign are typed in the local form; the plain 10 below reads the same
    // either way.
    type(card, "txtValueFrom", Testing::Local("9.95"));
    type(card, "txtValueTo", Testing::Local("10.05"));
    type(card, "txtValueDefault", "10");

    // A tool without rest, then one in production.
    ToolChooserStandIn::key = "2";
    Testing::Click(card, "cmdChooseTool");
    ok(Testing::TopForm());
    ASSERT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(boxText(card, "txtToolName"), "B-2   Caliper");
    // A new criterion has no stored tool, so tool 2 with its rest of 0 is checked and refused. The
    // card stays open for the next choice.
    ok(card);
    EXPECT_EQ(shownTexts(), QStringList({"The chosen tool is no longer in production."}));
    // The key is changed before the chooser is closed without a choice, so a card that took an
    // answer anyway would show 1 instead of 2.
    ToolChooserStandIn::key = "1";
    Testing::Click(card, "cmdChooseTool");
    closeForm(Testing::TopForm()); // nothing chosen: the tool stays
    EXPECT_EQ(card->ToolKey(), "2");
    Testing::Click(card, "cmdChooseTool");
    ok(Testing::TopForm());
    EXPECT_EQ(card->ToolKey(), "1");

    // The drawing from the list of drawings; one without a picture changes nothing.
    Testing::Click(card, "cmdAddNewCriteria");
    choose("Gauge");
    ASSERT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(card->DrawingKey(), "4");
    EXPECT_EQ(card->findChild<QLabel *>("imgDrawing")->pixmap().size(), QSize(8, 6));
    Testing::Click(card, "cmdAddNewCriteria");
    choose("No picture");
    EXPECT_EQ(card->DrawingKey(), "4");

    // The viewer from the criterion's picture.
    QTest::mouseClick(card->findChild<QLabel *>("imgDrawing"), Qt::LeftButton);
    // Lets events still waiting after the click run before the top form is asked for.
    QApplication::processEvents();
    auto *viewer = qobject_cast<MivoTests::frmDrawingView *>(Testing::TopForm());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->ID(), "4");
    closeForm(viewer);
    ASSERT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(card->DrawingKey(), "4");

    // The engine is part of the name, so that the run on the other engine does not overwrite the
    // picture.
    screenshot(card, "criteria_card_" + QString(GetParam() == Db::Engine::Sqlite ? "sqlite" : "postgres"));
    ok(card);
    // Only the address is compared. The card is closed by now and must not be used until the
    // pointer is set again.
    ASSERT_NE(Testing::TopForm(), card);
    EXPECT_TRUE(presenter->boxes.empty());
    // The program gives the new criterion its id. The test has added no other one, so the single
    // open row is the one just saved.
    Db::Recordset row = read("SELECT ObjectID FROM Criteria WHERE ObjectEndDate = '" + QString(Open) + "'");
    ASSERT_FALSE(row.eof());
    const QString id = row.value(0).toString();
    row = criterion(id);
    EXPECT_EQ(row.value("Name").toString(), "Diameter");
    EXPECT_EQ(number(row, "ValueFrom"), 9.95);
    EXPECT_EQ(number(row, "ValueTo"), 10.05);
    EXPECT_EQ(number(row, "DefaultValue"), 10);
    // The yes/no default is stored for a value type too, with the card's untouched choice of yes.
    EXPECT_TRUE(row.value("DefaultYesNoValue").toBool());
    EXPECT_EQ(row.value("CriteriaType").toInt(), 1);
    EXPECT_EQ(row.value("ToolID").toInt(), 1);
    EXPECT_EQ(row.value("DrawingID").toInt(), 4);

    // The tool's rest fell to 0: the criterion can still be changed and keeps it.
    tool(1, "0");
    // Form type 18 is the criterion and action 2 is changing. The stored tool is now 1, so keeping
    // it skips the check that refused tool 2 above.
    card = qobject_cast<MivoTests::frmCriteria *>(openCard(18, 2, id));
    EXPECT_EQ(boxText(card, "txtToolName"), "B-1   Caliper");
    EXPECT_EQ(card->findChild<QLabel *>("imgDrawing")->pixmap().size(), QSize(8, 6));
    type(card, "txtName", "Outer diameter");
    ok(card);
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_EQ(criterion(id).value("ToolID").toInt(), 1);

    // The tool left production altogether: still kept unless changed.
    direct->execute("UPDATE ToolProduction SET ObjectEndDate = '2021-01-01 00:00:00' WHERE ObjectID = 1");
    card = qobject_cast<MivoTests::frmCriteria *>(openCard(18, 2, id));
    // The card takes the key from the criterion, so it is still there although tool 1 has no open
    // row any more.
    EXPECT_EQ(card->ToolKey(), "1");
    type(card, "txtValueDefault", Testing::Local("10.01"));
    ok(card);
    EXPECT_EQ(criterion(id).value("ToolID").toInt(), 1);

    // The tool cleared and the drawing removed: both stored as 0.
    card = qobject_cast<MivoTests::frmCriteria *>(openCard(18, 2, id));
    Testing::Click(card, "cmdClearTool");
    EXPECT_EQ(boxText(card, "txtToolName"), "");
    Testing::Click(card, "cmdDeleteCriteria");
    EXPECT_TRUE(card->findChild<QLabel *>("imgDrawing")->pixmap().isNull());
    ok(card);
    row = criterion(id);
    EXPECT_EQ(row.value("ToolID").toInt(), 0);
    EXPECT_EQ(row.value("DrawingID").toInt(), 0);
    EXPECT_TRUE(presenter->boxes.empty());
}

// Covers a stored type outside 1 and 2, and the cards for viewing and deleting.
TEST_P(CriteriaTest, YesNoCriteriaAndLockedCards)
{
    // Inserted straight into the table, with type 3 and with tool 2, whose rest is 0. Both must
    // get through a save: the type turns into 2, and the tool is accepted because it is unchanged.
    insertRow("Criteria", 9, Start, Open,
              "Number, Name, ValueFrom, ValueTo, DefaultValue, DefaultYesNoValue, CriteriaType, ToolID, DrawingID",
              {"C-9", "Burr", "1", "2", "1.5", false, 3, 2, 0});
    auto *card = qobject_cast<MivoTests::frmCriteria *>(openCard(18, 2, "9"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->findChild<QRadioButton *>("optYesNoType")->isChecked());
    EXPECT_TRUE(card->findChild<QRadioButton *>("optNo")->isChecked());
    EXPECT_FALSE(card->findChild<QGroupBox *>("fraValue")->isEnabled());
    EXPECT_TRUE(card->findChild<QGroupBox *>("fraYesNo")->isEnabled());
    // The hidden limits still must be numbers.
    type(card, "txtValueFrom", "");
    // CriteriaChecks does not look at the type, so an empty From is refused for a yes/no criterion
    // as well.
    ok(card);
    EXPECT_EQ(shownTexts(), QStringList({"Please enter a number in \"From\"."}));
    type(card, "txtValueFrom", "1");
    card->findChild<QRadioButton *>("optYes")->click();
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    Db::Recordset row = criterion("9");
    EXPECT_EQ(row.value("CriteriaType").toInt(), 2);
    EXPECT_TRUE(row.value("DefaultYesNoValue").toBool());
    EXPECT_EQ(row.value("ToolID").toInt(), 2);
    EXPECT_EQ(number(row, "DefaultValue"), 1.5);

    // Viewing and deleting lock everything; deleting runs no check.
    for (int action : {4, 3}) {
        card = qobject_cast<MivoTests::frmCriteria *>(openCard(18, action, "9"));
        for (const char *name : {"cmdChooseTool", "cmdClearTool", "cmdAddNewCriteria", "cmdDeleteCriteria",
                                 "optValueType", "optYesNoType"})
            EXPECT_FALSE(card->findChild<QWidget *>(name)->isEnabled()) << name << action;
        EXPECT_TRUE(card->findChild<QLineEdit *>("txtName")->isReadOnly());
        // Deleting is confirmed with OK, while a card that only shows the record offers none.
        EXPECT_EQ(card->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible(), action == 3);
        // The card for deleting stays open, to be confirmed after the loop. It comes last because
        // the criterion is gone afterwards.
        if (action == 4) closeForm(card);
    }
    ok(Testing::TopForm());
    EXPECT_TRUE(presenter->boxes.empty());
    // Counts open rows only, so it holds whether deleting removes the row or ends its version.
    EXPECT_EQ(read("SELECT COUNT(*) FROM Criteria WHERE ObjectEndDate = '" + QString(Open) + "'").value(0).toInt(), 0);
}

// TEST_P only defines the tests; they run once an engine is supplied, which GetParam then returns.
PELVARINE_BOTH_ENGINES(CriteriaTest);

} // namespace
