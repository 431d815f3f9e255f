// The test editor on both engines (offscreen platform): a test of every
// type created through the card, saved and reopened column by column with
// its grids; the checks; a grid that cannot be written rolls the test back;
// the designer's hand-over; the variable criterion; the menu command.

#include "tests/frmTest.h"

#include "common/ReturnArray.h"
#include "ui/FlexGrid.h"
#include "sampling_designer/frmDistributionTest.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/SaveNotice.h"
#include "shell/FormStackFixture_test.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "shell/ShellRegistrations.h"
#include "testing/TopForm.h"
#include "testing/ScopedLocale.h"
#include "testing/TableFixture.h"
#include "testing/LocalNumbers.h"
#include "testing/UserInput.h"
#include "testing/WorkAreaFit.h"
#include "tests/PlanStepDialogs.h"
#include "tests/TestKinds.h"
#include "tests/TestTables.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

// Texts shown as texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using MivoTests::frmTest;
using MivoTests::TestRecord;
using Platform::FlexGrid;

// Rows in force carry this date as their ObjectEndDate. The fixture rows are inserted with it, and
// newestTest and current filter on it, so a row that a save has closed drops out of their answers.
constexpr const char *Open = "9999-12-31 23:59:59";
constexpr const char *Start = "2000-01-01 00:00:00";

// A step dialog (or the document chooser) that answers the row it is told to.
class StepDialog : public MivoForms::RecordForm {
    Q_OBJECT
    Q_PROPERTY(QString LotSizeFrom MEMBER unused)
    Q_PROPERTY(QString LotSizeTo MEMBER unused)
    Q_PROPERTY(QString SampleSize MEMBER unused)
    Q_PROPERTY(QString AcceptanceNumber MEMBER unused)
    Q_PROPERTY(QString RejectionNumber MEMBER unused)
    Q_PROPERTY(qint32 LotSizeType MEMBER lotSizeType)
    Q_PROPERTY(bool DefaultStep MEMBER defaultStep)
    Q_PROPERTY(bool StartPosition MEMBER startPosition)
    Q_PROPERTY(QString AQLFactor MEMBER unused)
    Q_PROPERTY(QString SwitchFrom MEMBER unused)
    Q_PROPERTY(QString SwitchTo MEMBER unused)

public:
    // The object name is the name the form is registered under, so one class can take the place of
    // several dialogs. The caption is a child of the dialog and is deleted with it.
    explicit StepDialog(const char *name)
    {
        setObjectName(name);
        auto *caption = new MivoForms::MivoCaption(this);
        caption->setObjectName("tcCaption");
        caption->setCaption("Sample");
    }
    void SetSecondryFormType(qint32) override {}
    // The row must be in the shared return array before close(), because the opener reads the
    // array when the dialog returns. The values are taken unchecked, which lets a test hand the
    // card a step that the real dialog would refuse.
    void Answer(const QStringList &row)
    {
        MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        // One column with a line per value, counted from 1: the step {"0", "1", "500", "5", "0",
        // "1"} becomes 6 by 1, with its key in (1, 1) and its rejection number in (6, 1). The
        // choosers answer the other way round, one column per chosen row.
        answer.ReDim(static_cast<int>(row.size()), 1);
        for (int c = 0; c < row.size(); ++c) answer(c + 1, 1) = row[c];
        close();
    }
    // One member backs all the text properties, so the card can set each of them by name. The last
    // one set overwrites the others, so no test can read a single value back from here.
    QString unused;
    qint32 lotSizeType = 0;
    // Set by the card before the dialog shows. The zero-acceptance case reads it to see whether
    // the card offers the new step as the default one.
    bool defaultStep = false;
    bool startPosition = true;
};

// The helpers work the card as a person would: open it, fill boxes and lists, answer the dialogs
// it opens, and press OK. What was saved is then read from the tables with newestTest and current,
// or by opening a second card on the same row. The tests take the database engine as their
// parameter, so whatever they expect has to hold on both.
class TestEditor : public FormTesting::FormFixture<Testing::TableTest> {
protected:
    // Order matters here: the real forms are registered first and the replacements after them, so
    // that the card gets a StepDialog when it asks the registry for a step dialog or for the
    // documents.
    void Register() override
    {
        MivoForms::ClearRecordKinds();
        MivoForms::RegisterShell();
        // Restore does not take the table declarations away, so they may still be there from an
        // earlier test in the same process. The check keeps them from being registered twice.
        if (!MivoDataBase::FindTableDecl("Test")) MivoTests::RegisterTestTables();
        MivoTests::RegisterTestForms();
        MivoTests::RegisterTestEditor();
        MivoDesigner::RegisterSamplingDesignerForms();
        for (const char *name : {"frmDesignSamplingPlanStep", "frmZeroSamplingPlanStep"})
            MivoForms::ReplaceForm(name, [name] { return new StepDialog(name); });
        // Allows any command, so that a test's outcome does not depend on the rights of a user.
        // Restore takes the check out again.
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
        // Documents are chosen in the document manager, a subsystem above this one.
        MivoForms::ReplaceForm("frmDocuments", [] { return new StepDialog("frmDocuments"); });
        // The criterion type is what matters in these rows: 41 and 43 are of type 1 and can be
        // measured, while 42 is of type 2, the yes/no kind that the card refuses as a variable
        // criterion.
        insertRow("Criteria", 41, Start, Open, "Number, Name, CriteriaType", {"C-41", "Width", 1});
        insertRow("Criteria", 42, Start, Open, "Number, Name, CriteriaType", {"C-42", "Colour", 2});
        insertRow("Criteria", 43, Start, Open, "Number, Name, CriteriaType", {"C-43", "Length", 1});
        insertRow("Document", 7, Start, Open, "Number, Name", {"D-7", "Drawing rules"});
    }
    // The right check and the record kinds outlive a single test, so they are cleared here to keep
    // them from reaching the next fixture.
    void Restore() override
    {
        MivoForms::SetCommandRightCheck({});
        MivoForms::ClearRecordKinds();
    }

    // ID and Action have to be set before the form is shown, because loading the card depends on
    // them. A new test (action 1) has no ID, so the property is left alone when none is given.
    // Events are processed before returning, so that the caller sees a card that has settled.
    static frmTest *open(int action, const QString &id = {})
    {
        auto *card = qobject_cast<frmTest *>(MivoForms::CreateFormByType(17));
        EXPECT_NE(card, nullptr);
        if (!id.isEmpty()) card->setProperty("ID", id);
        card->setProperty("Action", action);
        EXPECT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
        QApplication::processEvents();
        return card;
    }
    // Events are processed after OK so that closing the card and anything it queued are finished
    // before the test looks at the form stack or the tables.
    static void ok(QWidget *form)
    {
        Testing::CaptionOK(form);
        QApplication::processEvents();
    }
    // setText moves no focus and sends no key events, so a check that runs when a box is left does
    // not run here. Tests of those checks send a FocusOut themselves or type with QTest.
    static void type(QWidget *form, const char *box, const QString &text)
    {
        form->findChild<QLineEdit *>(box)->setText(text);
    }
    // Finds the entry by its stored code, not by its caption, so the tests do not depend on the
    // display language. A code the list lacks gives index -1 and fails the assertion, which leaves
    // this helper but not the test that called it.
    static void choose(QWidget *form, const char *list, int value)
    {
        auto *combo = form->findChild<QComboBox *>(list);
        const int index = combo->findData(value);
        ASSERT_GE(index, 0) << list << " " << value;
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user.
        // It is invoked by hand so that whatever the card does on a user's choice, such as showing
        // the panels of the chosen type, happens here too.
        QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, index));
        QApplication::processEvents();
    }
    // Answers the chooser on top with rows of (ObjectID, number, third column, name).
    static void answerChooser(const std::vector<QStringList> &rows)
    {
        QWidget *chooser = Testing::TopForm();
        MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        // Four fields by as many columns as rows chosen, counted from 1. Choosing criteria 41 and
        // 42 gives a 4 by 2 array with "41" in (1, 1) and "42" in (1, 2).
        answer.ReDim(4, static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < 4; ++c) answer(c + 1, r + 1) = rows[r][c];
        MivoForms::ReturnArray() = answer;
        chooser->close();
        QApplication::processEvents();
    }
    // The click that opens the dialog must come first, since the form on top is taken to be that
    // dialog. On return the events have been processed and the card has had its chance to put the
    // row into its grid.
    static void answerStep(const QStringList &row)
    {
        auto *dialog = qobject_cast<StepDialog *>(Testing::TopForm());
        ASSERT_NE(dialog, nullptr);
        dialog->Answer(row);
        QApplication::processEvents();
    }
    // Row 0 holds the captions and is skipped. Hidden columns are included, so the stored keys and
    // codes are compared along with the texts on show.
    static QList<QStringList> cells(QWidget *form, const char *grid)
    {
        auto *g = form->findChild<FlexGrid *>(grid);
        QList<QStringList> rows;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList row;
            for (int c = 0; c < g->Cols(); ++c) row << g->TextMatrix(r, c);
            rows << row;
        }
        return rows;
    }
    // Relies on a newly saved test getting a higher ObjectID than the ones before it. Call it
    // straight after the save, before anything else adds a test.
    QString newestTest()
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query("SELECT MAX(ObjectID) FROM Test WHERE ObjectEndDate = '" + QString(Open) + "'", rs));
        return rs.isOpen() && !rs.eof() ? rs.value(0).toString() : QString();
    }
    // Counts the rows in force that meet the condition; pass "1 = 1" to count them all. It gives
    // -1 when no answer comes back, so a failed query cannot pass for the expected count of 0.
    int current(const QString &table, const QString &condition)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(
            "SELECT COUNT(*) FROM " + table + " WHERE ObjectEndDate = '" + Open + "' AND " + condition, rs));
        return rs.isOpen() && !rs.eof() ? rs.value(0).toInt() : -1;
    }
};

TEST_P(TestEditor, EveryTestTypeIsSavedAndReadBackWhole)
{
    // All types run against the same database, so tests saved in earlier rounds are still there.
    // Later queries therefore name the TestID, and each round uses its own number, T-1 to T-9.
    for (int testType : {1, 2, 3, 4, 5, 6, 9}) {
        SCOPED_TRACE(testType);
        frmTest *card = open(1);
        EXPECT_EQ(card->findChild<QLineEdit *>("txtCheckAllRejectionNumber")->text(), "1");
        type(card, "txtNumber", QString("T-%1").arg(testType));
        type(card, "txtName", QString("Test of type %1").arg(testType));
        type(card, "txtDescription", "Described");
        type(card, "txtLink", "https://example.org/t");
        choose(card, "cboTestType", testType);
        choose(card, "cboResultTestType", 2);
        Testing::ClickEnabled(card, "cmdChooseDocument");
        answerChooser({{"7", "D-7", "", "Drawing rules"}});
        EXPECT_EQ(card->findChild<QLineEdit *>("txtDocument")->text(), "D-7   Drawing rules");
        // Type 4 is judged by the single variable criterion chosen further down, so the criteria
        // grid is left out for it.
        if (testType != 4) {
            Testing::ClickEnabled(card, "cmdAddNewCriteria");
            answerChooser({{"41", "C-41", "", "Width"}, {"42", "C-42", "", "Colour"}});
            auto *criteria = card->findChild<FlexGrid *>("flexCriteria");
            // The block type list acts on the grid's current row. With row 2 current, choosing 2
            // changes criterion 42, while 41 keeps the 3 it was added with, so two different
            // values make the round trip.
            criteria->SetRow(2);
            QApplication::processEvents();
            choose(card, "cboCriteriaBlockType", 2);
        }
        switch (testType) {
        case 1:
            type(card, "txtCheckAllAcceptanceNumber", "2");
            type(card, "txtCheckAllRejectionNumber", "3");
            break;
        case 3:
            choose(card, "cboAttributeInspectionUp", 2);
            type(card, "txtAttributeLockNumber", "2");
            type(card, "txtAttributeLockCount", "5");
            break;
        case 4:
            Testing::ClickEnabled(card, "cmdChooseVariableCriterion");
            answerChooser({{"43", "C-43", "", "Length"}});
            choose(card, "cboVariableMethod", 2);
            card->findChild<QAbstractButton *>("chkVariableAutomaticCalculation")->setChecked(false);
            break;
        case 5:
            // Local writes the number with the decimal sign of the running locale, as a person
            // there would type it.
            type(card, "txtDesignedSamplingAQL", Testing::Local("0.01"));
            type(card, "txtDesignedSamplingLTPD", Testing::Local("0.1"));
            card->findChild<QRadioButton *>("optDesignedSamplingDistribution2")->setChecked(true);
            break;
        case 6:
            for (const QStringList &step :
                 {QStringList{"0", "1", "500", "5", "0", "1"}, QStringList{"0", "501", "9000", "8", "1", "2"}}) {
                Testing::ClickEnabled(card, "cmdAddNewUserDefinedSampling");
                answerStep(step);
            }
            break;
        case 9:
            Testing::ClickEnabled(card, "cmdZeroSamplingAddNew");
            // A zero-acceptance test needs one default step. The card offers the first step as the
            // default and, once the grid has one, no longer does so for the second.
            EXPECT_TRUE(qobject_cast<StepDialog *>(Testing::TopForm())->defaultStep);
            answerStep({"0", "0.65", "True", "2", "5"});
            Testing::ClickEnabled(card, "cmdZeroSamplingAddNew");
            EXPECT_FALSE(qobject_cast<StepDialog *>(Testing::TopForm())->defaultStep);
            answerStep({"0", "1.0", "False", "1", "4"});
            break;
        default: break;
        }
        if (testType >= 3) {
            type(card, "txtPreliminaryStepCount", "3");
            type(card, "txtPreliminaryStepPeriod", "6");
        }
        // The card's contents have to be taken before OK, because a successful save closes the
        // card.
        const TestRecord typed = card->CurrentRecord();
        const QList<QStringList> criteria = cells(card, "flexCriteria");
        const QList<QStringList> steps = cells(card, "flexUserDefinedSampling");
        const QList<QStringList> zero = cells(card, "flexZeroSampling");
        ok(card);
        // Position 0 means that the card has left the form stack, so the save went through. If it
        // did not, the last message shown is printed as the likely reason.
        ASSERT_EQ(FormStack::PositionOf(card), 0)
            << (presenter->boxes.empty() ? "" : presenter->boxes.back().text.toStdString());
        const QString id = newestTest();

        frmTest *again = open(2, id);
        const TestRecord read = again->CurrentRecord();
        for (const MivoTests::TestColumn &c : TestRecord::Columns()) {
            // The card hides the preliminary period for some test types and such a test is stored
            // with 0, so the 6 typed above is expected back only where the type shows the box.
            const QString expected =
                c.name == "PreliminaryStepPeriod" && !TestRecord::PreliminaryStepShown(typed.Value("TestType"))
                    ? "0"
                    : typed.Value(c.name);
            EXPECT_EQ(read.Value(c.name), expected) << c.name.toStdString();
        }
        // Rows added on the card come back with their stored keys.
        auto withoutKeys = [](QList<QStringList> rows, int keyColumn) {
            for (QStringList &row : rows) row[keyColumn].clear();
            return rows;
        };
        // A row added on the card has no stored key until it is saved, so the key column is
        // blanked on both sides before comparing. It is column 2 in the criteria grid and column 1
        // in the two step grids.
        EXPECT_EQ(withoutKeys(cells(again, "flexCriteria"), 2), withoutKeys(criteria, 2));
        EXPECT_EQ(withoutKeys(cells(again, "flexUserDefinedSampling"), 1), withoutKeys(steps, 1));
        EXPECT_EQ(withoutKeys(cells(again, "flexZeroSampling"), 1), withoutKeys(zero, 1));
        if (testType == 6) {
            // The two steps have sample sizes 5 and 8, so the running totals are 5 and 13. Exactly
            // one step may carry 13, which shows that the save adds the sizes up in the order of
            // the steps.
            EXPECT_EQ(current("TestSamplingPlanStep", "TestID = " + id + " AND CumulativeSampleSize = 13"), 1);
        }
        if (testType == 1) {
            // Moving the second criterion up and deleting the first rewrite
            // the order; the deleted one is closed.
            auto *grid = again->findChild<FlexGrid *>("flexCriteria");
            grid->SetRow(2);
            Testing::ClickEnabled(again, "cmdCriteriaUp");
            EXPECT_EQ(grid->TextMatrix(1, 0), "C-42");
            // After the move the grid holds C-42 and then C-41, so row 2 is now the criterion that
            // used to be first. Deleting it leaves 42 alone, and its order number must have gone
            // from 2 to 1.
            grid->SetRow(2);
            Testing::ClickEnabled(again, "cmdDeleteCriteria");
            ok(again);
            ASSERT_EQ(FormStack::PositionOf(again), 0);
            EXPECT_EQ(current("TestCriteria", "TestID = " + id), 1);
            EXPECT_EQ(current("TestCriteria", "TestID = " + id + " AND CriteriaID = 42 AND OrderRow = 1"), 1);
        } else {
            MivoForms::CloseFormWithoutReturn(again);
        }
        QApplication::processEvents();
    }
}

// An engineer on a desktop with a decimal comma opens a new test: the AQL
// lists run from the smallest factor to the largest, as they do under C
// (never "0.010 ... 6.5" after 1000: the factors are stored with a point).
// The zero-acceptance step's list goes the same way.
TEST_P(TestEditor, AQLListsGoByValueOnADecimalCommaDesktop)
{
    int key = 900000;
    // Inserted out of order and chosen so that sorting them as text would show: as text, 1000
    // comes before 25 and 25 before 6.5, while by value 6.5 comes first.
    for (const char *factor : {"6.5", "0.010", "1000", "0.65", "25", "1.0"})
        insertRow("AcceptanceSampling", ++key, Start, Open, "TestType, InspectionType, Factor", {9, 1, factor});
    const auto listsUnder = [this](const QLocale &locale) {
        // The card and the step dialog are both built and read while this object lives, so their
        // lists are filled under the locale being tested.
        const Testing::ScopedLocale scoped{locale};
        std::map<std::string, QStringList> lists;
        frmTest *card = open(1);
        for (const char *name : {"cboAttributeAQLFactor", "cboVariableLowerAQL", "cboVariableUpperAQL"}) {
            auto *list = card->findChild<QComboBox *>(name);
            for (int i = 0; i < list->count(); ++i) lists[name] << list->itemText(i);
            // The chosen entry is added after the list's own entries. The checks below rely on
            // this: the last text is the current choice, and the one before it is the list's real
            // end.
            lists[name] << list->currentText();
        }
        MivoForms::CloseFormWithoutReturn(card);
        QApplication::processEvents();
        // Built directly, because the registry hands out a StepDialog under this form's name and
        // that has no factor list.
        auto *step = new MivoTests::frmZeroSamplingPlanStep;
        step->setProperty("Action", 1);
        step->setProperty("LotSizeType", 1);
        EXPECT_TRUE(MivoForms::ShowMivoForm(step, nullptr, true));
        auto *factors = step->findChild<QComboBox *>("cboAQLFactor");
        for (int i = 0; i < factors->count(); ++i) lists["zero"] << factors->itemText(i);
        MivoForms::CloseFormWithoutReturn(step);
        QApplication::processEvents();
        return lists;
    };
    const auto c = listsUnder(QLocale::c());
    const auto german = listsUnder(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(german, c);
    EXPECT_EQ(german.at("zero"), QStringList({"0.010", "0.65", "1.0", "6.5", "25", "1000"}));
    for (const auto &[name, texts] : german) {
        if (name == "zero") continue;
        ASSERT_GT(texts.size(), 10) << name;
        EXPECT_EQ(texts.back(), texts.front()) << name << ": the smallest factor is chosen";
        EXPECT_TRUE(texts.front().startsWith("0.")) << name << ": " << texts.join(' ').toStdString();
        // Stops one short of the end, since the last text is the chosen entry, which repeats the
        // smallest factor and would break the rising order.
        for (int i = 1; i + 1 < texts.size(); ++i)
            EXPECT_LT(texts[i - 1].toDouble(), texts[i].toDouble()) << name << ": " << texts.join(' ').toStdString();
    }
}

// A new test without settings of its own: the AQL lists in the order of
// their values, the levels the standard's tables use, normal inspection;
// a setting still wins. The block-type list shows what an added criterion gets.
TEST_P(TestEditor, NewTestStartsFromTheStandardsDefaults)
{
    frmTest *card = open(1);
    for (const char *name : {"cboAttributeAQLFactor", "cboVariableLowerAQL", "cboVariableUpperAQL"}) {
        auto *list = card->findChild<QComboBox *>(name);
        ASSERT_GT(list->count(), 10) << name;
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
        for (int i = 1; i < list->count(); ++i)
            EXPECT_LT(texts[i - 1].toDouble(), texts[i].toDouble()) << name << ": " << texts.join(' ').toStdString();
        EXPECT_EQ(list->currentIndex(), 0) << name;
    }
    const auto shown = [&card](const char *name) { return card->findChild<QComboBox *>(name)->currentText(); };
    const auto value = [&card](const char *name) { return card->findChild<QComboBox *>(name)->currentData().toInt(); };
    // Each sampling kind has three level lists: the plain one and those for switching up and down.
    // All of them must start from the standard's level, II for attributes and IV for variables.
    for (const char *suffix : {"", "Up", "Down"}) {
        SCOPED_TRACE(suffix);
        EXPECT_EQ(shown(QByteArray("cboAttributeInspectionLevel") + suffix), "II");
        EXPECT_EQ(shown(QByteArray("cboVariableInspectionLevel") + suffix), "IV");
    }
    EXPECT_EQ(value("cboAttributeInspection"), 1) << "normal inspection";
    EXPECT_EQ(value("cboVariableInspection"), 1) << "normal inspection";

    // Before any criterion and after adding one the list shows stop, which is stored.
    EXPECT_EQ(value("cboCriteriaBlockType"), MivoTests::AddedCriterionBlockType);
    // With no criterion in the grid, this choice has no row to go to. The criterion added next
    // must still get 3, and the list must go back to showing 3, so that list and row agree.
    choose(card, "cboCriteriaBlockType", 2);
    Testing::ClickEnabled(card, "cmdAddNewCriteria");
    answerChooser({{"41", "C-41", "", "Width"}});
    auto *criteria = card->findChild<FlexGrid *>("flexCriteria");
    ASSERT_EQ(criteria->Rows(), 2);
    // Column 4 holds the block type's code, which is what gets saved, and column 5 its caption.
    // Both have to change together when another type is chosen.
    EXPECT_EQ(criteria->TextMatrix(1, 4), "3");
    EXPECT_EQ(value("cboCriteriaBlockType"), 3);
    EXPECT_EQ(criteria->TextMatrix(1, 5), shown("cboCriteriaBlockType"));
    choose(card, "cboCriteriaBlockType", 2);
    EXPECT_EQ(criteria->TextMatrix(1, 4), "2");
    EXPECT_EQ(criteria->TextMatrix(1, 5), shown("cboCriteriaBlockType"));
    MivoForms::CloseFormWithoutReturn(card);
    QApplication::processEvents();

    // The settings' own level and AQL win over the standard's.
    insertRow("MivoProperty", 901, Start, Open, "Name, Value", {"AttributeInspectionLevel", "III"});
    insertRow("MivoProperty", 902, Start, Open, "Name, Value", {"AttributeAQLFactor", "1.0"});
    // A fresh card is needed, as the defaults are put in when a card loads. The setting names just
    // the plain level list, so the list for switching up keeps II.
    card = open(1);
    EXPECT_EQ(shown("cboAttributeInspectionLevel"), "III");
    EXPECT_EQ(shown("cboAttributeInspectionLevelUp"), "II");
    EXPECT_EQ(shown("cboAttributeAQLFactor"), "1.0");
    MivoForms::CloseFormWithoutReturn(card);
    QApplication::processEvents();
}

TEST_P(TestEditor, ChecksKeepTheCardOpen)
{
    frmTest *card = open(1);
    type(card, "txtPreliminaryRejectionNumber", "2");
    // Number and name are still empty at this point. One OK must bring one message, not one for
    // each fault, and leave the card on the stack.
    ok(card);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_NE(FormStack::PositionOf(card), 0);
    presenter->boxes.clear();

    // A zero-acceptance test needs a default step.
    type(card, "txtNumber", "Z-1");
    type(card, "txtName", "Zero");
    type(card, "txtPreliminaryRejectionNumber", "1");
    choose(card, "cboTestType", 9);
    ok(card);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(current("Test", "Number = 'Z-1'"), 0);

    // Leaving a switch box with a fraction is refused; -3 passes.
    presenter->boxes.clear();
    choose(card, "cboTestType", 3);
    auto *box = card->findChild<QLineEdit *>("txtAttributeInspectionLevelUpNumber");
    // Sent to the box by hand, because setText leaves the focus where it was. The number of boxes
    // goes to 1 for 0.5 and stays at 1 for -3: a negative whole number is accepted here.
    QFocusEvent out(QEvent::FocusOut);
    box->setText("0.5");
    QApplication::sendEvent(box, &out);
    EXPECT_EQ(presenter->boxes.size(), 1u);
    box->setText("-3");
    QApplication::sendEvent(box, &out);
    EXPECT_EQ(presenter->boxes.size(), 1u);
    // Subgroup size 3 and 4 subgroups give a sample size of 12 (the figures'
    // panel shown as for a test without control, which the list of types
    // does not offer: a hidden box takes nothing).
    card->findChild<QWidget *>("picNoControl")->setVisible(true);
    for (auto [name, text] : {std::pair{"txtNoControlSubgroupSampleSize", "3"}, {"txtNoControlSubGroupsNumber", "4"}}) {
        auto *sub = card->findChild<QLineEdit *>(name);
        sub->setText(text);
        QApplication::sendEvent(sub, &out);
    }
    EXPECT_EQ(card->findChild<QLineEdit *>("txtNoControlSampleSize")->text(), "12");
}

// A test saved without criteria is warned of at OK (the inspection wizard
// and the lot control refuse it later): No keeps the card open and writes
// nothing; with a criterion it saves without a word but its line on the
// status bar.
TEST_P(TestEditor, ATestWithoutCriteriaIsSavedOnlyAfterAWarning)
{
    frmTest *card = open(1);
    QApplication::setActiveWindow(card->window());
    // Clicked and typed like a person's input instead of set with type(), so that the boxes' own
    // focus and key handling takes part in the save.
    for (auto [name, text] : {std::pair{"txtNumber", "W-1"}, {"txtName", "Without criteria"}}) {
        auto *box = card->findChild<QLineEdit *>(name);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, text);
    }
    auto *rejection = card->findChild<QLineEdit *>("txtPreliminaryRejectionNumber");
    QTest::mouseClick(rejection, Qt::LeftButton);
    QTest::keyClick(rejection, Qt::Key_End);
    while (!rejection->text().isEmpty()) QTest::keyClick(rejection, Qt::Key_Backspace);
    QTest::keyClicks(rejection, "1");
    choose(card, "cboTestType", 1);

    // The answer has to be queued before OK is clicked, since the question is asked and answered
    // during the click.
    presenter->answers.push_back(Platform::vbNo);
    Testing::ClickOK(card);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(presenter->boxes[0].text.contains("has no criteria")) << presenter->boxes[0].text.toStdString();
    EXPECT_TRUE(presenter->boxes[0].style & Platform::vbDefaultButton2) << "No is the default";
    EXPECT_NE(FormStack::PositionOf(card), 0);
    EXPECT_EQ(current("Test", "Number = 'W-1'"), 0);

    // A criterion given, OK saves at once and says so.
    presenter->boxes.clear();
    // Clears any notice left by an earlier save, so that the W-1 found below can come only from
    // this one.
    MivoForms::ClearSaveNotice();
    Testing::ClickEnabled(card, "cmdAddNewCriteria");
    answerChooser({{"41", "C-41", "", "Width"}});
    ASSERT_EQ(Testing::TopForm(), card);
    Testing::ClickOK(card);
    EXPECT_TRUE(presenter->boxes.empty()) << presenter->boxes[0].text.toStdString();
    EXPECT_EQ(FormStack::PositionOf(card), 0);
    EXPECT_EQ(current("Test", "Number = 'W-1'"), 1);
    EXPECT_TRUE(MivoForms::LastSaveNotice().contains("W-1")) << MivoForms::LastSaveNotice().toStdString();
}

TEST_P(TestEditor, UnwritableGridRollsTheTestBack)
{
    frmTest *card = open(1);
    type(card, "txtNumber", "R-1");
    type(card, "txtName", "Rolled back");
    choose(card, "cboTestType", 6);
    Testing::ClickEnabled(card, "cmdAddNewUserDefinedSampling");
    // A lot size beyond any number the column can hold.
    answerStep({"0", "1", "1e300", "5", "0", "1"});
    ok(card);
    EXPECT_NE(FormStack::PositionOf(card), 0);
    EXPECT_EQ(current("Test", "Number = 'R-1'"), 0);
    // With no test saved there is no TestID to ask for, so all steps in force are counted. Both
    // counts at 0 show that the test and its steps are written together or not at all.
    EXPECT_EQ(current("TestSamplingPlanStep", "1 = 1"), 0);
}

TEST_P(TestEditor, DesignerAndVariableCriterionHandOver)
{
    frmTest *card = open(1);
    choose(card, "cboTestType", 5);
    type(card, "txtDesignedSamplingAQL", Testing::Local("0.01"));
    Testing::ClickEnabled(card, "cmdDesignedSamplingDesign");
    auto *designer = qobject_cast<MivoDesigner::frmDistributionTest *>(Testing::TopForm());
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->AQL(), Testing::Local("0.01"));
    EXPECT_EQ(card->PendingReturn(), frmTest::PendingDesigner);
    // Closed without OK, nothing changes.
    MivoForms::CloseFormWithoutReturn(designer);
    QApplication::processEvents();
    EXPECT_EQ(card->findChild<QLineEdit *>("txtDesignedSamplingLTPD")->text(), "0");
    Testing::ClickEnabled(card, "cmdDesignedSamplingDesign");
    // The button opens a new designer, so the pointer has to be fetched again; the earlier form
    // has been closed.
    designer = qobject_cast<MivoDesigner::frmDistributionTest *>(Testing::TopForm());
    // The designer's boxes as the person typed them.
    designer->SetLTPD(Testing::Local("0.1"));
    designer->SetProducersRisk(Testing::Local("0.05"));
    designer->SetConsumersRisk(Testing::Local("0.1"));
    // The designer and the card number the distributions differently: 3 here must arrive as the
    // card's button named with 1.
    designer->SetDistribution(3);
    Testing::CaptionOK(designer);
    QApplication::processEvents();
    EXPECT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(card->findChild<QLineEdit *>("txtDesignedSamplingLTPD")->text(), Testing::Local("0.1"));
    EXPECT_TRUE(card->findChild<QRadioButton *>("optDesignedSamplingDistribution1")->isChecked());
    // The pending code tells the card which form's answer to read on the next return. It must be
    // back to none, or a later return could be taken for the designer's.
    EXPECT_EQ(card->PendingReturn(), frmTest::PendingNone);

    // A yes/no criterion is refused as the variable criterion.
    choose(card, "cboTestType", 4);
    Testing::ClickEnabled(card, "cmdChooseVariableCriterion");
    answerChooser({{"43", "C-43", "", "Length"}});
    Testing::ClickEnabled(card, "cmdChooseVariableCriterion");
    answerChooser({{"42", "C-42", "", "Colour"}});
    ASSERT_EQ(presenter->boxes.size(), 1u);
    // The box shows number and name, while its Tag keeps the criterion's ID. It still says 43, so
    // refusing 42 leaves the earlier choice in place.
    EXPECT_EQ(card->findChild<QLineEdit *>("txtVariableCriterion")->property("Tag").toString(), "43");
    // Choosing variable sampling again empties it.
    choose(card, "cboTestType", 3);
    choose(card, "cboTestType", 4);
    EXPECT_TRUE(card->findChild<QLineEdit *>("txtVariableCriterion")->text().isEmpty());

    // The panels of every test type fit a small screen.
    auto *types = card->findChild<QComboBox *>("cboTestType");
    for (int i = 0; i < types->count(); ++i) {
        choose(card, "cboTestType", types->itemData(i).toInt());
        QApplication::processEvents(); // the card settles at the size it opens with first
        EXPECT_EQ(Testing::UnfitAt(card), "") << "type " << types->itemData(i).toInt();
        const int type = types->itemData(i).toInt();
        card->grab().save(QDir::current().filePath(QString("test_card_small_type%1.png").arg(type)));
        // Nothing lies beyond the right edge: the criteria grid shows its last column whole.
        auto *area = card->findChild<QScrollArea *>("scrPane");
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
            << "type " << type << ": " << area->widget()->minimumSizeHint().width() << " px wide in "
            << area->viewport()->width();
        auto *criteria = card->findChild<FlexGrid *>("flexCriteria");
        if (!criteria->isVisible()) continue;
        const int last = criteria->horizontalHeader()->logicalIndexAt(criteria->viewport()->width() - 1);
        // logicalIndexAt gives -1 when the grid is wider than its columns, which means that column
        // 5 already ends inside it. That case counts as passed; otherwise the column at the right
        // edge must be 5 itself.
        EXPECT_EQ(last < 0 ? 5 : last, 5) << "type " << type;
        // The grid sits in a scroll area and could itself be cut off there, so the right end of
        // column 5 is converted to the scroll area's coordinates and checked against its width.
        const QPoint end = criteria->viewport()->mapTo(
            area->viewport(), QPoint(criteria->columnViewportPosition(5) + criteria->columnWidth(5), 0));
        EXPECT_LE(end.x(), area->viewport()->width()) << "type " << type;
    }
    presenter->boxes.clear();

    card->resize(1400, 900);
    choose(card, "cboTestType", 3);
    QApplication::processEvents();
    EXPECT_TRUE(card->grab().save(QDir::current().filePath(
        QString("test_editor_%1.png").arg(GetParam() == Db::Engine::Postgres ? "postgresql" : "sqlite"))));
}

// On a small screen the steps of a user-defined plan show all five of their
// columns (lot sizes from and to, sample, acceptance and rejection number)
// whole beside the criteria, with long lot sizes in them, and the grid's
// buttons all in sight.
TEST_P(TestEditor, UserDefinedStepsShowAllTheirColumnsOnASmallScreen)
{
    frmTest *card = open(1);
    choose(card, "cboTestType", 6);
    for (const QStringList &step :
         {QStringList{"0", "1", "500", "5", "0", "1"}, QStringList{"0", "5000001", "10000000", "1250", "21", "22"}}) {
        Testing::ClickEnabled(card, "cmdAddNewUserDefinedSampling");
        answerStep(step);
    }
    QApplication::processEvents();
    EXPECT_EQ(Testing::UnfitAt(card), "");
    card->grab().save(QDir::current().filePath("test_card_small_user_defined_steps.png"));
    auto *steps = card->findChild<FlexGrid *>("flexUserDefinedSampling");
    ASSERT_EQ(steps->Rows(), 3);
    EXPECT_FALSE(steps->horizontalScrollBar()->isVisible());
    QStringList shown;
    for (int c = 0; c < steps->Cols(); ++c) {
        // Hidden columns and those of zero width, such as the stored key, are not meant to be seen
        // and do not count towards the five.
        if (steps->isColumnHidden(c) || steps->columnWidth(c) == 0) continue;
        const int start = steps->columnViewportPosition(c);
        // A column counts when both its edges lie inside the viewport. Its caption is collected,
        // so a failure lists the columns that did fit.
        if (start >= 0 && start + steps->columnWidth(c) <= steps->viewport()->width()) shown << steps->TextMatrix(0, c);
    }
    EXPECT_EQ(shown.size(), 5) << shown.join(", ").toStdString();
    EXPECT_FALSE(steps->toolTip().isEmpty()) << "the short captions are spelled out";
    auto *area = card->findChild<QScrollArea *>("scrPane");
    for (const char *name :
         {"cmdAddNewUserDefinedSampling", "cmdChangeUserDefinedSampling", "cmdDeleteUserDefinedSampling",
          "cmdUserDefinedSampleUp", "cmdUserDefinedSampleDown", "cmdGraph"}) {
        auto *button = card->findChild<QPushButton *>(name);
        const QRect at(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(area->viewport()->rect().contains(at)) << name;
    }
}

TEST_P(TestEditor, MenuCommandOpensTheListOfTests)
{
    EXPECT_TRUE(MivoForms::IsMenuCommandAvailable("Tests"));
    const MivoForms::MenuCommand *command = MivoForms::FindMenuCommand("Tests");
    ASSERT_NE(command, nullptr);
    // The command leads to the general list form and not to the card itself, which is opened from
    // there with an action and an ID.
    EXPECT_EQ(command->form, "frmCommon");
}

// A sampling setting that its box refuses is never saved, however the person
// goes on from the box: OK clicked with the mouse at once (the click takes no
// focus from the box) or Enter. The box's own message is shown once and the
// focus stays in the box.
TEST_P(TestEditor, ASettingItsBoxRefusesIsNeverSaved)
{
    const QString whole = "Please enter a whole number.", between = "The value must be between 0 and 1.";
    const QString fromZero = "The value must be greater than or equal to 0.",
                  fromOne = "The value must be greater than or equal to 1.";
    const struct Case {
        int testType;
        const char *box, *text;
        QString message;
    } cases[] = {
        {1, "txtCheckAllAcceptanceNumber", "0.4", whole},
        {1, "txtCheckAllRejectionNumber", "1.4", whole},
        {1, "txtCheckAllRejectionNumber", "0", fromOne},
        {3, "txtPreliminaryStepPeriod", "-3", fromZero},
        {3, "txtPreliminaryStepCount", "1.5", whole},
        {3, "txtPreliminaryAcceptanceNumber", "-1", fromZero},
        {3, "txtPreliminaryRejectionNumber", "0", fromOne},
        {3, "txtAttributeInspectionLevelUpNumber", "2.5", whole},
        {3, "txtAttributeLockCount", "x", "Please enter a number."},
        {4, "txtVariableInspectionLevelDownCount", "0.5", whole},
        {5, "txtDesignedSamplingAQL", "5", between},
        {5, "txtDesignedSamplingConsumersRisk", "-0.1", between},
        {5, "txtDesignedSamplingProducersRisk", "1.5", between},
        {5, "txtDesignedSamplingLTPD", "2", between},
        {4, "txtVariableInspectionLevelUpNumber", "-1.5", whole},
    };
    enum Way { MouseOnOk, Enter };
    // Gives each card a number of its own, B-1 to B-30 for the 15 cases entered in two ways, so
    // that the count at the end concerns this card's test alone.
    int n = 0;
    for (const Case &c : cases)
        for (const Way way : {MouseOnOk, Enter}) {
            SCOPED_TRACE(QStringLiteral("%1 \"%2\" %3").arg(c.box, c.text).arg(way).toStdString());
            frmTest *card = open(1);
            card->activateWindow();
            const QString number = QStringLiteral("B-%1").arg(++n);
            type(card, "txtNumber", number);
            type(card, "txtName", "Refused");
            choose(card, "cboTestType", c.testType);
            // Cleared once the card is set up, so that the messages compared below come from the
            // typed value and from OK or Enter.
            presenter->boxes.clear();
            // Clicked into, what is there deleted, the value typed.
            auto *edit = card->findChild<QLineEdit *>(c.box);
            ASSERT_NE(edit, nullptr);
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_End);
            while (!edit->text().isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, Testing::Local(c.text));
            if (way == MouseOnOk) Testing::ClickOK(card);
            if (way == Enter) QTest::keyClick(edit, Qt::Key_Return);
            QApplication::processEvents();
            QStringList shown;
            for (const auto &box : presenter->boxes) shown << box.text;
            // Compares the whole list, so it fails on a second message as well as on a wrong one.
            // A value could otherwise be reported twice, once by its box and once by the save.
            EXPECT_EQ(shown, QStringList{c.message});
            EXPECT_NE(FormStack::PositionOf(card), 0);
            EXPECT_EQ(QApplication::focusWidget(), edit);
            EXPECT_EQ(current("Test", "Number = '" + number + "'"), 0);
            card->close();
            QApplication::processEvents();
        }
}

// A step that comes back into the grid without its dialog's rules (here
// from a dialog that answers whatever it is told, as the designer's plan
// does) is refused by the test's save with the field named, and the test
// with it.
TEST_P(TestEditor, TheSaveRefusesAStepItsDialogRefuses)
{
    // Each row breaks one rule of its step and keeps to the others, so the message can name just
    // one field. For a plan step the values after the key are lot size from and to, sample size,
    // acceptance and rejection number; for a zero-acceptance step they are factor, default mark,
    // switch number and switch count.
    const struct Case {
        int testType;
        QStringList answer; // key, then the step's values as its dialog answers them
        const char *message;
    } cases[] = {
        {6, {"0", "-5", "10", "5", "0", "1"}, "The lot size from of a plan step must be a whole number, 0 or more."},
        {6, {"0", "2.5", "10", "5", "0", "1"}, "The lot size from of a plan step must be a whole number, 0 or more."},
        {6, {"0", "0", "0", "5", "0", "1"}, "The lot size to of a plan step must be a whole number, 1 or more."},
        {6, {"0", "0", "10", "5.4", "0", "1"}, "The sample size of a plan step must be a whole number greater than 0."},
        {6,
         {"0", "0", "10", "5", "-2", "1"},
         "The acceptance number of a plan step must be a whole number, -1 or more."},
        {6,
         {"0", "0", "10", "5", "0", "1.4"},
         "The rejection number of a plan step must be a whole number, 1 or more."},
        {9,
         {"0", "0.65", "True", "-1", "3"},
         "The switch number of a zero-acceptance step must be a whole number, 0 or more."},
        {9,
         {"0", "0.65", "True", "1", "3.4"},
         "The switch count of a zero-acceptance step must be a whole number greater than 0."},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        frmTest *card = open(1);
        const QString number = QStringLiteral("P-%1").arg(++n);
        type(card, "txtNumber", number);
        type(card, "txtName", "Stepped");
        choose(card, "cboTestType", c.testType);
        Testing::ClickEnabled(card, c.testType == 6 ? "cmdAddNewUserDefinedSampling" : "cmdZeroSamplingAddNew");
        answerStep(c.answer);
        presenter->boxes.clear();
        ok(card);
        QStringList shown;
        for (const auto &box : presenter->boxes) shown << box.text;
        // The test has no criteria: its warning is answered Yes first.
        ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
        EXPECT_TRUE(shown[0].startsWith("The test has no criteria")) << shown[0].toStdString();
        EXPECT_EQ(shown[1], c.message);
        EXPECT_NE(FormStack::PositionOf(card), 0);
        EXPECT_EQ(current("Test", "Number = '" + number + "'"), 0);
        // Neither step table may hold a row. No round of this loop saves anything, so both stay
        // empty from the first case to the last.
        EXPECT_EQ(current("TestSamplingPlanStep", "1 = 1") + current("TestZeroSamplingPlanStep", "1 = 1"), 0);
        card->close();
        QApplication::processEvents();
    }
}

// A parameterised fixture runs nothing until it is given its parameters. This line runs every test
// above once on each engine.
PELVARINE_BOTH_ENGINES(TestEditor);

} // namespace

#include "frmTest_test.moc"
