// The warehouse, workplace and employee cards driven as a user would: opened
// from the menu through their lists, a record added, changed, seen in its
// history, found again and chosen; the department and person choosers, the
// user link behind the right of the user administration, on both engines.

#include "reference/CardFixture_test.h"
#include "reference/CardChoosers.h"
#include "reference/ReferenceKinds.h"
#include "reference/ReferenceTables.h"

#include "common/ReturnArray.h"
#include "ui/FlexGrid.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/HistoryGrid.h"
#include "shell/MenuDispatcher.h"
#include "shell/Openers.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "shell/ShellRegistrations.h"
#include "shell/StackedForm.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"
#include "testing/TableFixture.h"
#include "testing/OpenFromMenu.h"
#include "testing/UserInput.h"
#include "testing/TopForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <set>

namespace {

using Platform::FlexGrid;

// A stand-in for the user administration's list as a chooser: OK answers
// the key and user name it is given.
class UserListStandIn : public MivoForms::StackedForm {
public:
    // The object name is the one the form is registered under and the one the employee test looks
    // for on top of the stack. The two caption signals are the ways out: OK leaves an answer,
    // Close leaves none.
    UserListStandIn()
    {
        setObjectName("frmMivoUsers");
        // Owned by this form through the Qt parent, so nothing deletes it by hand. The name
        // "tcCaption" is what the tests search for when they read a form's caption.
        auto *caption = new MivoForms::MivoCaption(this);
        caption->setObjectName("tcCaption");
        connect(caption, &MivoForms::MivoCaption::CaptionOK, this, [this] {
            // Two columns and one row, counted from 1 with the column first: (1, 1) is the key and
            // (2, 1) the name of the single row answered.
            MivoCommon::TextArray answer(2, 1);
            answer(1, 1) = key;
            answer(2, 1) = QStringLiteral("name");
            // The answer goes into the shared return array before close(), so it is already in
            // place once the form is gone.
            MivoCommon::ReturnArray() = answer;
            close();
        });
        connect(caption, &MivoForms::MivoCaption::CaptionClose, this, [this] {
            // Emptied on Close, so that an answer left by an earlier chooser cannot be taken for
            // this one's.
            MivoCommon::ClearReturnArray();
            close();
        });
    }
    // Static because the registered factory creates the form when a card asks for it, and the test
    // has no instance to set beforehand. A test must set it before pressing OK; the value stays
    // from one use to the next.
    static inline QString key;
};

// A form of another subsystem that opens a chooser.
class AskingForm : public MivoForms::StackedForm {
public:
    // Has a caption but no handlers: it is just something for a chooser to be opened above. The
    // tests create it as a local variable, so it has to be closed before its scope ends.
    AskingForm()
    {
        auto *caption = new MivoForms::MivoCaption(this);
        caption->setObjectName("tcCaption");
    }
};

class PlaceCards : public ReferenceTesting::CardTest {
protected:
    // The menu commands are emptied before the base class registers, not after, since clearing
    // them later would also drop whatever that registration had added.
    void Register() override
    {
        MivoForms::ClearMenuCommands();
        CardTest::Register();
    }
    void SetUp() override
    {
        CardTest::SetUp();
        // A fatal assertion leaves just the function it stands in, so a failed base SetUp would
        // otherwise run on into the inserts below.
        if (HasFatalFailure()) return;
        MivoReference::RegisterReferenceTables();
        MivoForms::RegisterForm("frmMivoUsers", [] { return static_cast<QWidget *>(new UserListStandIn); });
        // The set is looked up at each question, so a test changes the rights in the middle of its
        // run by assigning denied. The lambda holds this fixture's pointer and must not outlive
        // it; Restore of the base class puts an empty check in its place.
        MivoForms::SetCommandRightCheck([this](const QString &command) { return !denied.count(command); });
        // The span in which a row version is valid. The far end date marks the current version,
        // and the employee test selects by it once a record has more than one.
        const QString from = "2000-01-01 00:00:00", open = "9999-12-31 23:59:59";
        // The second argument is the record's key, which later shows up in a box's Tag. Assembly
        // has no main department (0) and Paint shop lies below it (1), so the department tree has
        // two levels.
        insertRow("Department", 1, from, open, "Number, Name, MainDepartmentID", {"D-1", "Assembly", 0});
        insertRow("Department", 2, from, open, "Number, Name, MainDepartmentID", {"D-2", "Paint shop", 1});
        insertRow("Person", 1, from, open, "FirstName, LastName", {"Ada", "Lovelace"});
        insertRow("Person", 2, from, open, "FirstName, LastName", {"Alan", "Turing"});
    }

    QWidget *openFromMenu(const QString &command) { return Testing::OpenFromMenu(command); }
    // Null for a form without such a grid, for example a chooser that shows a tree; choose()
    // therefore looks for a tree first.
    static FlexGrid *grid(QWidget *form) { return form->findChild<FlexGrid *>("flexCommon"); }
    // Row 0 is the heading and is left out, so entry i of the result is grid row i + 1. In these
    // lists column 0 holds the number and column 3 the name.
    static QStringList column(QWidget *form, int col)
    {
        QStringList out;
        for (int r = 1; r < grid(form)->Rows(); ++r) out << grid(form)->TextMatrix(r, col);
        return out;
    }
    // Replaces the whole text at once, without key events. QLineEdit's setText does not emit
    // editingFinished, so a test of a check made on leaving the box must raise that signal itself,
    // and the length limits are tested with real keys instead.
    static void type(QWidget *form, const char *box, const QString &text)
    {
        auto *edit = form->findChild<QLineEdit *>(box);
        ASSERT_NE(edit, nullptr) << box;
        edit->setText(text);
    }
    static QString text(QWidget *form, const char *box) { return form->findChild<QLineEdit *>(box)->text(); }
    // The key of the chosen record, as text. A box whose Tag was never set gives an empty string.
    static QString tag(QWidget *form, const char *box)
    {
        return form->findChild<QLineEdit *>(box)->property("Tag").toString();
    }
    // Chooses the row of the chooser on top whose column 3 holds the text.
    void choose(const QString &name)
    {
        QWidget *chooser = Testing::TopForm();
        // Departments are chosen from their tree where the program has it.
        if (auto *tree = chooser->findChild<QTreeWidget *>()) {
            // Recursive because a department may lie below another, as Paint shop does below
            // Assembly. Exactly one hit is required, so a name used twice in the tree fails here
            // instead of choosing either one.
            const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            tree->setCurrentItem(found.first());
            ok(chooser);
            return;
        }
        const QStringList names = column(chooser, 3);
        ASSERT_TRUE(names.contains(name)) << names.join(',').toStdString();
        // The list counts from 0 and the grid's data rows from 1: "Turing" is entry 1 of the
        // persons and so row 2.
        grid(chooser)->SetRow(names.indexOf(name) + 1);
        ok(chooser);
    }
    // Asks the database directly, so a test compares what was really stored and not what a form
    // shows. The result stands on its first row, ready for value(). A failed query is reported
    // with the database's error, but the test goes on.
    Db::Recordset read(const QString &sql)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(sql, rs)) << direct->lastError().toStdString();
        rs.moveFirst();
        return rs;
    }
    // Every caption and tool tip of the form: none may be a missing text.
    static void expectNoMissingTexts(QWidget *form)
    {
        // Searches the children at every depth. Check boxes are covered too, since they are
        // abstract buttons like the push buttons.
        for (QWidget *w : form->findChildren<QWidget *>()) {
            QString shown = w->toolTip();
            if (auto *b = qobject_cast<QAbstractButton *>(w)) shown += b->text();
            if (auto *l = qobject_cast<QLabel *>(w)) shown += l->text();
            EXPECT_FALSE(shown.contains("Missing")) << w->objectName().toStdString();
        }
    }
    void screenshot(QWidget *form, const QString &name)
    {
        form->resize(form->size());
        // Lets pending layout and paint events run before the picture is taken. It lands beside
        // the test program; whether saving worked is not checked, so a picture that cannot be
        // written does not fail a test.
        QApplication::processEvents();
        form->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(name + ".png"));
    }

    // The commands whose right is refused; empty means everything is granted. Filled by the tests
    // and read by the check set in SetUp.
    std::set<QString> denied;
};

// Takes both kinds through the same life of a record: refused while empty, added, changed, seen in
// the history, found, viewed and chosen. They differ in whether a department is required.
TEST_P(PlaceCards, WarehouseAndWorkplaceFromMenuToChooser)
{
    // The title serves twice, as the caption expected on the card and as the table name in the
    // query for the stored department. The kind is the code used for the history and for the
    // chooser.
    struct Case {
        const char *command, *card, *title;
        int kind;
        bool departmentRequired;
    };
    const Case cases[] = {{"Warehouses", "frmWareHouse", "Warehouse", 14, false},
                          {"Workplaces", "frmWorkplace", "Workplace", 13, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        QWidget *list = openFromMenu(c.command);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->findChild<QPushButton *>("cmdAddNew")->isEnabled());

        // Nothing typed: every missing value at once, in order.
        Testing::Click(list, "cmdAddNew");
        QWidget *card = Testing::TopForm();
        ASSERT_EQ(card->objectName(), c.card);
        EXPECT_EQ(card->findChild<MivoForms::MivoCaption *>("tcCaption")->CaptionText(), c.title);
        expectNoMissingTexts(card);
        // Emptied just before OK, so the count below covers the messages of this one press.
        presenter->boxes.clear();
        ok(card);
        ASSERT_EQ(Testing::TopForm(), card);
        // One box carries all the complaints, a line each, and the comparison of the split text
        // also fixes their order. The card stays on top, so nothing typed would be lost.
        ASSERT_EQ(presenter->boxes.size(), 1u);
        QStringList expected{"Please enter the name.", "Please enter the number."};
        if (c.departmentRequired) expected << "Please choose the department.";
        EXPECT_EQ(presenter->boxes[0].text.split("\r\n"), expected);

        // The department chosen; a chooser closed with Close keeps it.
        type(card, "txtNumber", "P-1");
        type(card, "txtName", "Main");
        Testing::Click(card, "cmdChooseDepartment");
        ASSERT_NE(Testing::TopForm(), card);
        choose("Paint shop");
        ASSERT_EQ(Testing::TopForm(), card);
        EXPECT_EQ(text(card, "txtDepartment"), "D-2   Paint shop");
        // The Tag holds the department's key, which is what gets saved; the text beside it is for
        // the reader.
        EXPECT_EQ(tag(card, "txtDepartment"), "2");
        Testing::Click(card, "cmdChooseDepartment");
        closeForm(Testing::TopForm());
        EXPECT_EQ(tag(card, "txtDepartment"), "2");
        screenshot(card, c.card);
        ok(card);
        ASSERT_EQ(Testing::TopForm(), list);
        EXPECT_EQ(column(list, 0), QStringList{"P-1"});

        // A second place with the same number is allowed.
        Testing::Click(list, "cmdAddNew");
        card = Testing::TopForm();
        type(card, "txtNumber", "P-1");
        type(card, "txtName", "Second");
        if (c.departmentRequired) {
            Testing::Click(card, "cmdChooseDepartment");
            choose("Assembly");
        }
        ok(card);
        ASSERT_EQ(Testing::TopForm(), list);
        EXPECT_EQ(column(list, 3), (QStringList{"Main", "Second"}));
        auto stored = read(QString("SELECT DepartmentID FROM %1 WHERE Name = 'Second'").arg(c.title));
        // Assembly has key 1. The warehouse was saved without choosing a department, which reads
        // back as 0.
        EXPECT_EQ(stored.value(0).toInt(), c.departmentRequired ? 1 : 0);

        // Changed a second later: a new version, seen in the history.
        QTest::qWait(1100);
        // Row 1 is "Main", the first of the two names compared above.
        grid(list)->SetRow(1);
        Testing::Click(list, "cmdUpdate");
        card = Testing::TopForm();
        EXPECT_EQ(text(card, "txtName"), "Main");
        type(card, "txtName", "Main hall");
        ok(card);
        ASSERT_EQ(Testing::TopForm(), list);
        // Key "1" is the first place added. The change closed one version and opened another, and
        // the grid counts one row more than the versions: 2 + 1 = 3.
        ASSERT_TRUE(MivoForms::OpenHistoryForm(4, c.kind, "1", list));
        auto *history = Testing::TopForm()->findChild<MivoForms::MivoHistoryShow *>("thsHistory");
        ASSERT_NE(history, nullptr);
        EXPECT_EQ(history->FlexRows(), 3);
        closeForm(Testing::TopForm());

        // Found again in the list, then seen: locked, no OK.
        type(list, "txtName", "Main%");
        Testing::Click(list, "cmdSearch");
        // The percent sign stands for any ending, so "Main%" keeps "Main hall" and drops "Second".
        ASSERT_EQ(column(list, 3), QStringList{"Main hall"});
        grid(list)->SetRow(1);
        Testing::Click(list, "cmdView");
        card = Testing::TopForm();
        EXPECT_TRUE(card->findChild<QLineEdit *>("txtName")->isReadOnly());
        EXPECT_FALSE(card->findChild<QPushButton *>("cmdChooseDepartment")->isEnabled());
        EXPECT_FALSE(card->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
        closeForm(card);
        closeForm(list);

        // Chosen through the chooser of another form.
        AskingForm asking;
        ASSERT_TRUE(MivoForms::ShowMivoForm(&asking, nullptr, true));
        // The opener returns the kind's code when the chooser has opened, so this also proves that
        // it did.
        ASSERT_EQ(MivoForms::OpenCommonChooser(&asking, c.kind, true, true, 0, QString(), "0"), c.kind);
        choose("Main hall");
        // A reference to the shared array, not a copy, hence read before the forms are closed
        // below. The second dimension counts the rows, and column 1 of the first row is the key.
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        ASSERT_GE(answer.UBound(2), 1);
        // Still 1 although the place was renamed: a change makes a new version under the same key.
        EXPECT_EQ(answer(1, 1), "1");
        FormTesting::CloseStackedForms();
        MivoForms::RegisterShell();
        MivoReference::RegisterReferenceForms();
        MivoForms::RegisterForm("frmMivoUsers", [] { return static_cast<QWidget *>(new UserListStandIn); });
    }
}

// The number and the name take 100 characters as their columns count them,
// whatever they are: 100 emoji (two UTF-16 units each) or 100 code points of
// letters and combining marks; the next key is refused, and the card stores
// what the boxes show.
TEST_P(PlaceCards, TheBoxesTakeAsManyCharactersAsTheColumns)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString accented = QString::fromUtf8("e\xCC\x81"); // a letter and a combining mark: two characters
    QWidget *list = openFromMenu("Warehouses");
    ASSERT_NE(list, nullptr);
    Testing::Click(list, "cmdAddNew");
    QWidget *card = Testing::TopForm();
    ASSERT_EQ(card->objectName(), "frmWareHouse");
    // What is typed into a box, and what the box must hold afterwards.
    struct Typed {
        const char *box;
        QString keys, kept;
    };
    // Both inputs are 101 code points long. The 100 emoji kept are 200 UTF-16 units, so a limit
    // counted in units would stop at 50. The 50 accented letters are 100 code points but look like
    // 50 characters, so a limit counted by what is seen would let the "x" in.
    const Typed typed[] = {{"txtNumber", smile.repeated(101), smile.repeated(100)},
                           {"txtName", accented.repeated(50) + "x", accented.repeated(50)}};
    for (const Typed &t : typed) {
        SCOPED_TRACE(t.box);
        auto *box = card->findChild<QLineEdit *>(t.box);
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton);
        // The keys are meant for the box in focus, so without this check a lost click would look
        // like a fault of the limit.
        ASSERT_TRUE(box->hasFocus());
        Testing::TypeCharacters(box, t.keys);
        EXPECT_EQ(box->text(), t.kept);
    }
    screenshot(card, "frmWareHouse_characters");
    ok(card);
    // If the card did not close, the last message shown is printed as the likely reason.
    ASSERT_EQ(Testing::TopForm(), list) << (presenter->boxes.empty() ? "" : presenter->boxes.back().text.toStdString());
    // No condition is needed, as this test adds a single warehouse. The lengths must be 100 in
    // characters; the emoji alone would be 200 in UTF-16 units and 400 in UTF-8 bytes.
    auto stored = read("SELECT Number, Name, LENGTH(Number), LENGTH(Name) FROM Warehouse");
    EXPECT_EQ(stored.value(0).toString(), smile.repeated(100));
    EXPECT_EQ(stored.value(1).toString(), accented.repeated(50));
    EXPECT_EQ(stored.value(2).toInt(), 100);
    EXPECT_EQ(stored.value(3).toInt(), 100);
}

// Follows the two links of an employee, person and user, through adding, changing and viewing. The
// links are stored as keys, so the test compares the Tags as well as the visible texts.
TEST_P(PlaceCards, EmployeeWithPersonAndUserLink)
{
    QWidget *list = openFromMenu("Employees");
    ASSERT_NE(list, nullptr);
    Testing::Click(list, "cmdAddNew");
    QWidget *card = Testing::TopForm();
    ASSERT_EQ(card->objectName(), "frmEmployee");
    expectNoMissingTexts(card);
    // The number takes 20 characters at most.
    QTest::keyClicks(card->findChild<QLineEdit *>("txtNumber"), QString(21, 'x'));
    // The 21st key must have been refused. The type() below then replaces the whole text, so none
    // of the x's remain.
    EXPECT_EQ(text(card, "txtNumber").size(), 20);
    type(card, "txtNumber", "E-1");
    type(card, "txtName", "Lovelace A.");

    // Several persons chosen: the first is the one linked.
    Testing::Click(card, "cmdChoosePerson");
    QWidget *chooser = Testing::TopForm();
    ASSERT_NE(chooser, card);
    // Selects from row 1 to row 2, both persons, so the answer holds two rows and the card has to
    // settle for the first, Ada with key 1.
    grid(chooser)->SetRow(1);
    grid(chooser)->SetRowSel(2);
    ok(chooser);
    ASSERT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(text(card, "txtPerson"), "Ada   Lovelace");
    EXPECT_EQ(tag(card, "txtPerson"), "1");

    // The user link: refused without the right of the user administration.
    denied = {"Users"};
    presenter->boxes.clear();
    Testing::Click(card, "cmdChooseUser");
    // The card still on top shows that the user list was never opened, not merely that a message
    // appeared.
    EXPECT_EQ(Testing::TopForm(), card);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text, "You have no right to do this.");
    denied.clear();
    UserListStandIn::key = "1";
    Testing::Click(card, "cmdChooseUser");
    ASSERT_EQ(Testing::TopForm()->objectName(), "frmMivoUsers");
    ok(Testing::TopForm());
    ASSERT_EQ(Testing::TopForm(), card);
    auto user = read("SELECT UserName FROM MivoUser WHERE ObjectID = 1");
    EXPECT_EQ(text(card, "txtUser"), user.value(0).toString());
    EXPECT_EQ(tag(card, "txtUser"), "1");
    screenshot(card, "frmEmployee");
    ok(card);
    ASSERT_EQ(Testing::TopForm(), list);
    // No date condition yet: the employee has a single version, which the count confirms.
    auto stored = read("SELECT PersonID, MivoUserID FROM Employee WHERE Number = 'E-1'");
    ASSERT_EQ(stored.recordCount(), 1);
    EXPECT_EQ(stored.value(0).toInt(), 1);
    EXPECT_EQ(stored.value(1).toInt(), 1);

    // Changed: the person replaced, the user kept.
    QTest::qWait(1100);
    grid(list)->SetRow(1);
    Testing::Click(list, "cmdUpdate");
    card = Testing::TopForm();
    EXPECT_EQ(text(card, "txtPerson"), "Ada   Lovelace");
    EXPECT_EQ(tag(card, "txtUser"), "1");
    Testing::Click(card, "cmdChoosePerson");
    choose("Turing");
    ok(card);
    ASSERT_EQ(Testing::TopForm(), list);
    // By now two versions carry the number E-1, and the open end date picks the current one.
    // Without that condition the old version with person 1 could be read instead.
    stored = read(
        "SELECT PersonID, MivoUserID FROM Employee WHERE Number = 'E-1' AND ObjectEndDate = '9999-12-31 23:59:59'");
    EXPECT_EQ(stored.value(0).toInt(), 2);
    EXPECT_EQ(stored.value(1).toInt(), 1);
    // 37 stands where the kind's code goes. One change means two versions, again shown as 3 rows.
    ASSERT_TRUE(MivoForms::OpenHistoryForm(4, 37, "1", list));
    EXPECT_EQ(Testing::TopForm()->findChild<MivoForms::MivoHistoryShow *>("thsHistory")->FlexRows(), 3);
    closeForm(Testing::TopForm());

    // A second employee without person or user stores 0 for both.
    Testing::Click(list, "cmdAddNew");
    card = Testing::TopForm();
    // The same number as the first employee, and the card is still accepted: numbers of employees
    // need not be unique.
    type(card, "txtNumber", "E-1");
    type(card, "txtName", "Nobody");
    ok(card);
    ASSERT_EQ(Testing::TopForm(), list);
    stored = read("SELECT PersonID, MivoUserID FROM Employee WHERE Name = 'Nobody'");
    EXPECT_EQ(stored.value(0).toInt(), 0);
    EXPECT_EQ(stored.value(1).toInt(), 0);

    // Found, viewed: no OK, choosers disabled.
    type(list, "txtName", "Love%");
    Testing::Click(list, "cmdSearch");
    // "Nobody" does not match "Love%" and falls out, so row 1 is certain to be Lovelace.
    ASSERT_EQ(column(list, 3), QStringList{"Lovelace A."});
    grid(list)->SetRow(1);
    Testing::Click(list, "cmdView");
    card = Testing::TopForm();
    EXPECT_FALSE(card->findChild<QPushButton *>("cmdChoosePerson")->isEnabled());
    EXPECT_FALSE(card->findChild<QPushButton *>("cmdChooseUser")->isEnabled());
    EXPECT_FALSE(card->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
}

TEST_P(PlaceCards, ChoosersFromACardAddOnlyWithTheKindsRight)
{
    // Departments belong to the command "Departments": without it a card's
    // chooser lists them but adds and changes none.
    for (bool right : {true, false}) {
        SCOPED_TRACE(right);
        // Reset at the start of each pass, so the rights do not depend on the pass before.
        denied.clear();
        if (!right) denied = {"Departments"};
        AskingForm card;
        ASSERT_TRUE(MivoForms::ShowMivoForm(&card, nullptr, true));
        // Opens the plain list directly instead of the department tree, so that column() can read
        // the names from a grid.
        ASSERT_EQ(MivoReference::OpenKindChooser(&card, 16), 16);
        QWidget *chooser = Testing::TopForm();
        ASSERT_NE(chooser, &card);
        // Both departments are listed with and without the right; the right decides about the two
        // buttons below and not about what is seen.
        EXPECT_EQ(column(chooser, 3), (QStringList{"Assembly", "Paint shop"}));
        EXPECT_EQ(chooser->findChild<QPushButton *>("cmdAddNew")->isEnabled(), right);
        EXPECT_EQ(chooser->findChild<QPushButton *>("cmdUpdate")->isEnabled(), right);
        closeForm(chooser);
        // The card is a local variable of this pass, so it is closed and the stack emptied before
        // it is destroyed. The next pass begins with an empty stack.
        card.close();
        FormStack::Clear();
    }
}

// A new installation has no department: the workplace card's department
// chooser makes the first one (with the right of the departments), and the
// card takes it.
TEST_P(PlaceCards, TheWorkplacesDepartmentIsMadeFromItsChooser)
{
    // Takes away the two departments that SetUp inserted.
    ASSERT_TRUE(direct->execute("DELETE FROM Department"));
    // The pass without the right comes first because it stores nothing; the table is then still
    // empty when the second pass makes the first department.
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        denied.clear();
        if (!right) denied = {"Departments"};
        QWidget *list = openFromMenu("Workplaces");
        ASSERT_NE(list, nullptr);
        Testing::Click(list, "cmdAddNew");
        QWidget *card = Testing::TopForm();
        ASSERT_EQ(card->objectName(), "frmWorkplace");
        type(card, "txtNumber", "P-1");
        type(card, "txtName", "Press");
        Testing::Click(card, "cmdChooseDepartment");
        QWidget *chooser = Testing::TopForm();
        ASSERT_NE(chooser, card);
        auto *addNew = chooser->findChild<QPushButton *>("cmdAddNew");
        ASSERT_NE(addNew, nullptr);
        // Asks whether the button would show within the chooser, so one that is disabled but
        // present passes and one that is hidden does not.
        EXPECT_TRUE(addNew->isVisibleTo(chooser));
        EXPECT_EQ(addNew->isEnabled(), right);
        if (!right) {
            // Without the right there is nothing to choose and the card cannot be completed, so
            // the open forms are dropped and registered anew for the second pass.
            FormTesting::CloseStackedForms();
            MivoForms::RegisterShell();
            MivoReference::RegisterReferenceForms();
            continue;
        }
        Testing::Click(chooser, "cmdAddNew");
        QWidget *editor = Testing::TopForm();
        ASSERT_NE(editor, chooser);
        type(editor, "txtNumber", "D-9");
        type(editor, "txtName", "Pressing");
        ok(editor);
        // Back in the chooser, which must already list the new department, since it is chosen by
        // name next.
        ASSERT_EQ(Testing::TopForm(), chooser)
            << (presenter->boxes.empty() ? "" : presenter->boxes.back().text.toStdString());
        choose("Pressing");
        ASSERT_EQ(Testing::TopForm(), card);
        EXPECT_EQ(text(card, "txtDepartment"), "D-9   Pressing");
        ok(card);
        ASSERT_EQ(Testing::TopForm(), list)
            << (presenter->boxes.empty() ? "" : presenter->boxes.back().text.toStdString());
        // Joins by key, so the check holds whatever key the new department was given.
        auto stored = read("SELECT d.Name FROM Workplace w JOIN Department d ON d.ObjectID = w.DepartmentID");
        EXPECT_EQ(stored.value(0).toString(), "Pressing");
    }
}

// Covers the fields the other cards lack: price, unit, flags and barcode lengths. It also shows
// that a number must be free when a sub-module is added but not when one is changed.
TEST_P(PlaceCards, SubModuleWithUnitFlagsBarcodesAndUniqueNumberOnAdd)
{
    QWidget *list = openFromMenu("AdministrationSubModules");
    ASSERT_NE(list, nullptr);
    Testing::Click(list, "cmdAddNew");
    QWidget *card = Testing::TopForm();
    ASSERT_EQ(card->objectName(), "frmSubModule");
    EXPECT_EQ(card->findChild<MivoForms::MivoCaption *>("tcCaption")->CaptionText(), "Sub-module");
    expectNoMissingTexts(card);
    // A new card starts with a price of 0, so leaving the price alone is no error; the test has to
    // empty the box to provoke the message.
    EXPECT_EQ(text(card, "txtPrice"), "0");
    auto *units = card->findChild<QComboBox *>("cboUnits");
    ASSERT_EQ(units->count(), 3);
    EXPECT_EQ(units->currentIndex(), 0);

    // A negative barcode length is refused where it is typed, naming the field.
    presenter->boxes.clear();
    type(card, "txtBarcodeLength", "-1");
    // Setting the text does not raise this signal, so it is emitted by hand, as if the user had
    // left the box.
    emit card->findChild<QLineEdit *>("txtBarcodeLength")->editingFinished();
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text, "The barcode length must be a whole number, 0 or more.");

    type(card, "txtNumber", "SM-1");
    type(card, "txtName", "Rotor");
    // The price is written with the decimal sign of the current locale, since the card reads it
    // that way.
    type(card, "txtPrice", Testing::Local("12.5"));
    type(card, "txtBarcodeLength", "8");
    units->setCurrentIndex(1);
    card->findChild<QCheckBox *>("chkExactQuantity")->setChecked(true);
    screenshot(card, "frmSubModule");
    ok(card);
    ASSERT_EQ(Testing::TopForm(), list);
    // Ten times the price as a whole number, 12.5 * 10 = 125, so the comparison does not depend on
    // the type in which an engine returns a price.
    auto stored = read("SELECT Unit, CAST(Price * 10 AS INTEGER), ExactQuantity, PilotRun, BarcodeLength, "
                       "LotBarcodeLength FROM SubModule");
    ASSERT_EQ(stored.recordCount(), 1);
    // The second entry of the list, index 1, is stored as 2.
    EXPECT_EQ(stored.value(0).toInt(), 2);
    EXPECT_EQ(stored.value(1).toInt(), 125);
    EXPECT_TRUE(stored.value(2).toBool());
    EXPECT_FALSE(stored.value(3).toBool());
    EXPECT_EQ(stored.value(4).toInt(), 8);
    // The lot barcode length was never touched and is stored as 0.
    EXPECT_EQ(stored.value(5).toInt(), 0);

    // The same number again: refused when adding, with the other failed checks.
    Testing::Click(list, "cmdAddNew");
    card = Testing::TopForm();
    type(card, "txtNumber", "SM-1");
    type(card, "txtPrice", "");
    presenter->boxes.clear();
    ok(card);
    // The refused card stays open, and the corrections below are made in that same card before it
    // is saved.
    ASSERT_EQ(Testing::TopForm(), card);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text.split("\r\n"),
              (QStringList{"Please enter the name.", "Please enter the price.", "This number is already in use."}));
    type(card, "txtNumber", "SM-2");
    type(card, "txtName", "Stator");
    type(card, "txtPrice", "1");
    ok(card);
    ASSERT_EQ(Testing::TopForm(), list);

    // A changed sub-module may take another's number; the flags and unit load back.
    QTest::qWait(1100);
    type(list, "txtName", "Rot%");
    Testing::Click(list, "cmdSearch");
    ASSERT_EQ(column(list, 3), QStringList{"Rotor"});
    grid(list)->SetRow(1);
    Testing::Click(list, "cmdUpdate");
    card = Testing::TopForm();
    // The stored unit 2 has to come back as index 1, the reverse of what saving did.
    EXPECT_EQ(card->findChild<QComboBox *>("cboUnits")->currentIndex(), 1);
    EXPECT_TRUE(card->findChild<QCheckBox *>("chkExactQuantity")->isChecked());
    EXPECT_EQ(text(card, "txtBarcodeLength"), "8");
    // SM-2 already belongs to Stator, added above, yet the change must go through.
    type(card, "txtNumber", "SM-2");
    ok(card);
    ASSERT_EQ(Testing::TopForm(), list);
    // Key "1" is Rotor, the first sub-module added. The change of number gives it a second
    // version, hence 3 rows with the heading.
    ASSERT_TRUE(MivoForms::OpenHistoryForm(4, 52, "1", list));
    EXPECT_EQ(Testing::TopForm()->findChild<MivoForms::MivoHistoryShow *>("thsHistory")->FlexRows(), 3);
    closeForm(Testing::TopForm());

    // Seen: everything locked, no OK.
    grid(list)->SetRow(1);
    Testing::Click(list, "cmdView");
    card = Testing::TopForm();
    EXPECT_FALSE(card->findChild<QComboBox *>("cboUnits")->isEnabled());
    EXPECT_FALSE(card->findChild<QCheckBox *>("chkPilotRun")->isEnabled());
    EXPECT_FALSE(card->findChild<QPushButton *>("cmdChooseDocument")->isEnabled());
    EXPECT_FALSE(card->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
}

// On a desktop with a decimal comma the sub-module's price is read as its
// user types it: "12,5" is stored as 12.5; "1.000" (a thousand, grouped) and
// a text that is no number are refused with the price's message, nothing
// stored.
TEST_P(PlaceCards, ASubModulePriceIsReadAsAGermanUserTypesIt)
{
    // Kept in a named variable so that the locale lasts to the end of the test; it is set before
    // any card is opened.
    const Testing::ScopedLocale german{QLocale(QStringLiteral("de_DE"))};
    QWidget *list = openFromMenu("AdministrationSubModules");
    ASSERT_NE(list, nullptr);
    const struct {
        const char *typed;
        // Whether the card must accept the text. "12.5" is refused too: the point groups thousands
        // in German, so it must be taken neither as 12.5 nor as 125.
        bool stored;
    } cases[] = {{"1.000", false}, {"12.5", false}, {"abc", false}, {"12,5", true}};
    // Gives each case a number of its own, SM-1 to SM-4, so the query finds what this case stored
    // and nothing from another.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Testing::Click(list, "cmdAddNew");
        QWidget *card = Testing::TopForm();
        ASSERT_EQ(card->objectName(), "frmSubModule");
        const QString number = QStringLiteral("SM-%1").arg(++n);
        type(card, "txtNumber", number);
        type(card, "txtName", "Rotor");
        type(card, "txtPrice", QString::fromLatin1(c.typed));
        presenter->boxes.clear();
        ok(card);
        auto stored = read("SELECT Price FROM SubModule WHERE Number = '" + number + "'");
        if (!c.stored) {
            EXPECT_EQ(Testing::TopForm(), card);
            ASSERT_EQ(presenter->boxes.size(), 1u);
            EXPECT_EQ(presenter->boxes[0].text, "Please enter the price.");
            EXPECT_EQ(stored.recordCount(), 0);
            // Closing the refused card brings the list back to the top, where the next case
            // presses Add New.
            closeForm(card);
            continue;
        }
        EXPECT_TRUE(presenter->boxes.empty()) << presenter->boxes.front().text.toStdString();
        ASSERT_EQ(Testing::TopForm(), list);
        ASSERT_EQ(stored.recordCount(), 1);
        const QVariant price = stored.value(0);
        // The price may arrive as Currency or as another numeric type, so both are brought to
        // double. 12.5 has an exact binary form, which makes the plain comparison reliable.
        EXPECT_EQ(price.metaType() == QMetaType::fromType<Currency>() ? price.value<Currency>().toDouble()
                                                                      : price.toDouble(),
                  12.5);
    }
}

// The TEST_P bodies above are patterns that GoogleTest runs for the parameters given to the
// fixture, so the fixture has to be named here for them to run at all.
PELVARINE_BOTH_ENGINES(PlaceCards);

} // namespace
