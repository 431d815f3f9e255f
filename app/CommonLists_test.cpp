// The generic list, the code-list editor and the role editor driven as a
// user would: opened from the menu, searched, records added through their
// record forms, and chosen from a chooser opened by another form.

#include "shell/frmCommon.h"

#include "app/RegisterAfresh_test.h"
#include "app/Subsystems.h"
#include "database/CurrentUser.h"
#include "ui/GridRoutines.h"
#include "common/ReturnArray.h"
#include "database/Connections.h"
#include "ui/FlexGrid.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormRoles.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/MenuDispatcher.h"
#include "shell/Openers.h"
#include "shell/records/RecordSave.h"
#include "shell/records/Rights.h"
#include "shell/StackedForm.h"
#include "testing/TableFixture.h"
#include "testing/UserInput.h"
#include "testing/TopForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using MivoForms::frmCommon;
using Platform::FlexGrid;

// A form of another subsystem that asks for a choice and keeps the answer.
class AskingForm : public MivoForms::StackedForm {
public:
    AskingForm()
    {
        auto *caption = new MivoForms::MivoCaption(this);
        caption->setObjectName("tcCaption");
    }
    // Puts the form on the stack, as every asking form is.
    bool show() { return MivoForms::ShowMivoForm(this, nullptr, true); }
    bool SecondryFormReturn() override
    {
        ++returns;
        answer = MivoCommon::ReturnArray();
        return true;
    }
    int returns = 0;
    MivoCommon::TextArray answer;
};

class ListFormTest : public FormTesting::FormFixture<Testing::TableTest> {
protected:
    void Register() override
    {
        App::RegisterSubsystems();
        // The first administrator: every menu right.
        MivoDataBase::SetCurrentUser("1", "admin");
    }
    void Restore() override
    {
        MivoDataBase::SetCurrentUser(QString(), QString());
        // The test's own kind 97 and its stand-in card go again.
        EXPECT_TRUE(AppTesting::RegisterAfresh());
    }

    void row(const char *table, int id, const QString &number, const QString &name, const char *extra = nullptr,
             int extraValue = 0)
    {
        QString columns = "Number, Name";
        QVariantList values{number, name};
        if (extra) {
            columns += QString(", ") + extra;
            values << extraValue;
        }
        insertRow(table, id, "2000-01-01 00:00:00", "9999-12-31 23:59:59", columns, values);
    }

    // Opens a command's form as the main window would.
    frmCommon *openFromMenu(const QString &command)
    {
        QWidget *opened = nullptr;
        MivoForms::RunMenuCommand(command, nullptr, [&](QWidget *form, int action, int material, int type, bool sp) {
            if (type) form->setProperty("SecondryFormType", type);
            if (action) form->setProperty("Action", action);
            if (material) form->setProperty("MaterialType", material);
            if (sp) form->setProperty("StartPosition", true);
            opened = form;
            return MivoForms::ShowMivoForm(form, nullptr, true);
        });
        return qobject_cast<frmCommon *>(opened);
    }

    static FlexGrid *grid(QWidget *form) { return form->findChild<FlexGrid *>("flexCommon"); }
    static QStringList column(QWidget *form, int col)
    {
        QStringList out;
        FlexGrid *g = grid(form);
        for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, col);
        return out;
    }
    static void type(QWidget *form, const char *box, const QString &text)
    {
        QLineEdit *edit = form->findChild<QLineEdit *>(box);
        ASSERT_NE(edit, nullptr) << box;
        edit->setText(text);
    }
    static void captionOK(QWidget *form) { Testing::CaptionOK(form); }
    static void captionClose(QWidget *form)
    {
        MivoForms::ClearReturnArray();
        Testing::CaptionClose(form);
    }
    Db::Recordset read(const QString &sql)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(sql, rs)) << direct->lastError().toStdString();
        rs.moveFirst();
        return rs;
    }
};

TEST_P(ListFormTest, SupplierListSearchAddWithOrganisationAndChooseFromAnotherForm)
{
    row("Organization", 1, "ORG-1", "Acme");
    row("Supplier", 1, "S-10", "Steel works", "OrganizationID", 1);
    row("Supplier", 2, "T-20", "Tin works", "OrganizationID", 1);

    frmCommon *list = openFromMenu("Suppliers");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->SecondryFormType(), 56);
    EXPECT_TRUE(list->StartPosition()); // a working list: no OK
    EXPECT_EQ(column(list, 0), QStringList({"S-10", "T-20"}));

    // Patterns: % and _ stay wildcards; a quote is only a character.
    const std::pair<QString, QStringList> searches[] = {
        {"S%", {"S-10"}}, {"_-20", {"T-20"}}, {"S-1", {}}, {"%' OR '1'='1", {}}, {"", {"S-10", "T-20"}}};
    for (const auto &[pattern, expected] : searches) {
        type(list, "txtNumber", pattern);
        Testing::Click(list, "cmdSearch");
        EXPECT_EQ(column(list, 0), expected) << pattern.toStdString();
    }

    // Add a supplier through its record form, choosing its organisation.
    Testing::Click(list, "cmdAddNew");
    QWidget *editor = Testing::TopForm();
    ASSERT_EQ(editor->objectName(), "frmCommonOrganization");
    EXPECT_EQ(editor->property("Action").toInt(), 1);
    EXPECT_TRUE(editor->findChild<QWidget *>("txtSupplierEvaluation")->isVisibleTo(editor));
    type(editor, "txtNumber", "U-30");
    type(editor, "txtName", "Umbrella works");
    Testing::Click(editor, "cmdChooseOrganization");
    QWidget *chooser = Testing::TopForm();
    ASSERT_EQ(chooser->objectName(), "frmCommon");
    EXPECT_FALSE(chooser->property("StartPosition").toBool()); // OK shown
    EXPECT_EQ(column(chooser, 3), QStringList({"Acme"}));
    grid(chooser)->SetRow(1);
    captionOK(chooser);
    ASSERT_EQ(Testing::TopForm(), editor);
    auto *organisation = editor->findChild<QLineEdit *>("txtOrganization");
    EXPECT_EQ(organisation->text(), "ORG-1   Acme");
    EXPECT_EQ(organisation->property("Tag").toString(), "1");
    // A chooser closed with Close keeps the organisation.
    Testing::Click(editor, "cmdChooseOrganization");
    captionClose(Testing::TopForm());
    ASSERT_EQ(Testing::TopForm(), editor);
    EXPECT_EQ(organisation->text(), "ORG-1   Acme");

    captionOK(editor);
    ASSERT_EQ(Testing::TopForm(), list);
    const QString newId = editor->property("ID").toString();
    EXPECT_EQ(newId, "3");
    // The list was refilled and shows the new supplier.
    EXPECT_EQ(column(list, 0), QStringList({"S-10", "T-20", "U-30"}));
    auto stored = read("SELECT OrganizationID, SupplierEvaluationID FROM Supplier WHERE Number = 'U-30'");
    ASSERT_EQ(stored.recordCount(), 1);
    EXPECT_EQ(stored.value(0).toInt(), 1);
    EXPECT_EQ(stored.value(1).toInt(), 0);

    // Adding the same number again is refused.
    Testing::Click(list, "cmdAddNew");
    editor = Testing::TopForm();
    type(editor, "txtNumber", "U-30");
    type(editor, "txtName", "Copy");
    presenter->boxes.clear();
    captionOK(editor);
    EXPECT_EQ(Testing::TopForm(), editor);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].style, 48);
    captionClose(editor);
    list->close();

    // Another form chooses the new supplier and reads it back.
    AskingForm asking;
    ASSERT_TRUE(asking.show());
    ASSERT_EQ(MivoForms::OpenCommonChooser(&asking, 56, true, true, 0, QString(), "0"), 56);
    chooser = Testing::TopForm();
    EXPECT_TRUE(chooser->findChild<QPushButton *>("cmdAddNew")->isEnabled()) << "the user has the suppliers' right";
    FlexGrid *g = grid(chooser);
    const int r = MivoCommon::FindFlexRow(*g, 1, newId);
    ASSERT_GT(r, 0);
    g->SetRow(r);
    captionOK(chooser);
    EXPECT_EQ(asking.returns, 1);
    ASSERT_EQ(asking.answer.UBound(2), 1);
    EXPECT_EQ(asking.answer(1, 1), newId);
    EXPECT_EQ(asking.answer(2, 1), "U-30");
    EXPECT_EQ(asking.answer(4, 1), "Umbrella works");
}

// On a server database of another character set, a supplier's name that
// the server took in from outside but cannot give back is listed as such,
// and the other suppliers as they are, those beyond ASCII too: the list
// loads.
TEST_P(ListFormTest, ANameTheServerCannotGiveBackIsListedAsSuchWithTheOtherRows)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine gives back every text";
    OnCopyIn("EUC_TW", [&] {
        row("Organization", 1, "ORG-1", "Acme");
        row("Supplier", 1, "S-10", "Steel works", "OrganizationID", 1);
        row("Supplier", 2, "S-20", QString("Gap-") + QChar(0x4E04), "OrganizationID", 1);        // 丄
        row("Supplier", 3, "S-30", QString(QChar(0x4E2D)) + QChar(0x6587), "OrganizationID", 1); // 中文
        frmCommon *list = openFromMenu("Suppliers");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(column(list, 0), QStringList({"S-10", "S-20", "S-30"}));
        EXPECT_EQ(
            column(list, 3),
            QStringList({"Steel works", QChar(0xFFFD) + QString(" (a text the database holds but cannot give back)"),
                         QString(QChar(0x4E2D)) + QChar(0x6587)}));
        list->close();
    });
}

TEST_P(ListFormTest, ChooserReturnsEverySelectedRowAndRefusesAnEmptyList)
{
    row("Organization", 1, "O-1", "One");
    row("Organization", 2, "O-2", "Two");
    row("Organization", 3, "O-3", "Three");
    AskingForm asking;
    ASSERT_TRUE(asking.show());
    ASSERT_EQ(MivoForms::OpenCommonChooser(&asking, 6, false, true, 0, QString(), "0"), 6);
    QWidget *chooser = Testing::TopForm();
    FlexGrid *g = grid(chooser);
    // Dragged upwards from row 3 to row 2: both rows come back, top to bottom.
    g->SetRow(3);
    g->SetRowSel(2);
    captionOK(chooser);
    ASSERT_EQ(asking.answer.UBound(2), 2);
    EXPECT_EQ(asking.answer(1, 1), "2");
    EXPECT_EQ(asking.answer(1, 2), "3");

    // Without its record form a kind's record buttons are disabled, whatever
    // the opener asks: a button that cannot act never stays silent. The kind
    // is the test's own, over a table that holds no rows.
    MivoForms::ReplaceRecordKind(
        MivoForms::ListKind(97, "Operation", "frmNotBuiltCard", "ChooseOperation", "Operations"));
    ASSERT_EQ(MivoForms::OpenCommonChooser(&asking, 97, false, true, 0, QString(), "0"), 97);
    chooser = Testing::TopForm();
    for (const char *name : {"cmdView", "cmdAddNew", "cmdUpdate"})
        EXPECT_FALSE(chooser->findChild<QPushButton *>(name)->isEnabled()) << name;
    captionClose(chooser);
    MivoForms::ReplaceForm("frmNotBuiltCard", [] { return new AskingForm; });

    // An empty list: OK shows the choose key and the chooser stays open.
    ASSERT_EQ(MivoForms::OpenCommonChooser(&asking, 97, false, false, 0, QString(), "0"), 97);
    chooser = Testing::TopForm();
    presenter->boxes.clear();
    captionOK(chooser);
    EXPECT_EQ(Testing::TopForm(), chooser);
    EXPECT_EQ(presenter->boxes.size(), 1u);
    // Preview and Update need a row too; Add New does not.
    Testing::Click(chooser, "cmdView");
    Testing::Click(chooser, "cmdUpdate");
    EXPECT_EQ(presenter->boxes.size(), 3u);
    EXPECT_EQ(Testing::TopForm(), chooser);
}

TEST_P(ListFormTest, StatusCodeListAddsUnderItsTypeAndChecksNumbersPerOwner)
{
    row("CommonStatus", 1, "ST-1", "Open", "CommonStatusType", 2);
    row("CommonStatus", 2, "ST-9", "Other type", "CommonStatusType", 3);

    AskingForm asking;
    ASSERT_TRUE(asking.show());
    ASSERT_EQ(MivoForms::OpenCommonChooser(&asking, 53, false, true, 2, QString(), "0"), 53);
    QWidget *list = Testing::TopForm();
    EXPECT_EQ(column(list, 0), QStringList({"ST-1"})); // only the status type's rows

    Testing::Click(list, "cmdAddNew");
    QWidget *editor = Testing::TopForm();
    ASSERT_EQ(editor->objectName(), "frmCommonSingle");
    EXPECT_EQ(editor->property("MainID").toString(), "2");
    // Both texts missing: one box.
    presenter->boxes.clear();
    captionOK(editor);
    EXPECT_EQ(Testing::TopForm(), editor);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    // A number used under the same type is refused; under another type it is free.
    type(editor, "txtNumber", "ST-1");
    type(editor, "txtName", "Duplicate");
    captionOK(editor);
    EXPECT_EQ(Testing::TopForm(), editor);
    EXPECT_EQ(presenter->boxes.size(), 2u);
    type(editor, "txtNumber", "ST-9");
    type(editor, "txtName", "Closed");
    editor->findChild<QPlainTextEdit *>("txtDescription")->setPlainText(QString(150, 'x'));
    captionOK(editor);
    ASSERT_EQ(Testing::TopForm(), list);
    EXPECT_EQ(column(list, 0), QStringList({"ST-1", "ST-9"}));
    auto stored = read("SELECT CommonStatusType, Description FROM CommonStatus WHERE Name = 'Closed'");
    ASSERT_EQ(stored.recordCount(), 1);
    EXPECT_EQ(stored.value(0).toInt(), 2);
    EXPECT_EQ(stored.value(1).toString().size(), 100);

    // View: the record is shown locked and without OK.
    grid(list)->SetRow(2);
    Testing::Click(list, "cmdView");
    editor = Testing::TopForm();
    EXPECT_EQ(editor->findChild<QLineEdit *>("txtName")->text(), "Closed");
    EXPECT_TRUE(editor->findChild<QLineEdit *>("txtName")->isReadOnly());
    EXPECT_FALSE(editor->findChild<QObject *>("tcCaption")->property("OKvisible").toBool());
    captionClose(editor);

    // Choose it back.
    grid(list)->SetRow(2);
    captionOK(list);
    ASSERT_EQ(asking.answer.UBound(2), 1);
    EXPECT_EQ(asking.answer(2, 1), "ST-9");
    EXPECT_EQ(asking.answer(3, 1), "2");
}

TEST_P(ListFormTest, CustomerRoleHidesTheEvaluationAndKeepsItsNumberUniqueInItsTable)
{
    row("Supplier", 1, "C-1", "A supplier");
    row("Customer", 1, "C-2", "A customer");
    frmCommon *list = openFromMenu("Customers");
    ASSERT_NE(list, nullptr);
    // The shared list is on the stack: another list command does not push it again.
    const int depth = FormStack::Count();
    EXPECT_EQ(openFromMenu("Suppliers"), nullptr);
    EXPECT_EQ(FormStack::Count(), depth);
    EXPECT_EQ(list->SecondryFormType(), 38);
    Testing::Click(list, "cmdAddNew");
    QWidget *editor = Testing::TopForm();
    EXPECT_FALSE(editor->findChild<QWidget *>("txtSupplierEvaluation")->isVisibleTo(editor));
    type(editor, "txtNumber", "C-2");
    type(editor, "txtName", "Taken");
    captionOK(editor);
    EXPECT_EQ(Testing::TopForm(), editor);
    type(editor, "txtNumber", "C-1"); // used by a supplier only
    captionOK(editor);
    ASSERT_EQ(Testing::TopForm(), list);
    EXPECT_EQ(column(list, 0), QStringList({"C-1", "C-2"}));
    auto stored = read("SELECT OrganizationID FROM Customer WHERE Name = 'Taken'");
    ASSERT_EQ(stored.recordCount(), 1);
    EXPECT_EQ(stored.value(0).toInt(), 0);

    // Update keeps the record and may take a used number (a second later:
    // two saves never share a second).
    QTest::qWait(1100);
    grid(list)->SetRow(2);
    Testing::Click(list, "cmdUpdate");
    editor = Testing::TopForm();
    EXPECT_EQ(editor->findChild<QLineEdit *>("txtName")->text(), "A customer");
    type(editor, "txtNumber", "C-1");
    presenter->boxes.clear();
    captionOK(editor);
    EXPECT_EQ(Testing::TopForm(), list);
    for (const auto &box : presenter->boxes) ADD_FAILURE() << box.text.toStdString();
    EXPECT_EQ(column(list, 0), QStringList({"C-1", "C-1"}));
}

TEST_P(ListFormTest, TheOwningCommandsRightGuardsRunningOpeningForChangeAndSaving)
{
    row("Supplier", 1, "S-1", "Steel works");
    const bool pg = GetParam() == Db::Engine::Postgres;
    const QString insert =
        "INSERT INTO MivoUserMenu (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, MivoUserID, "
        "MivoMenuIndexID, MenuEnable) VALUES (?, '2000-01-01 00:00:00', '9999-12-31 23:59:59', 0, 5, ?, ?)";
    // User 5 may use "Customers" (item 14); "Suppliers" (item 15) is there but disabled.
    ASSERT_TRUE(direct->execute(insert, {100, 14, pg ? QVariant("true") : QVariant(1)}));
    ASSERT_TRUE(direct->execute(insert, {101, 15, pg ? QVariant("false") : QVariant(0)}));
    MivoDataBase::SetCurrentUser("5", "limited");
    EXPECT_TRUE(MivoForms::UserHasCommandRight("Customers"));
    EXPECT_FALSE(MivoForms::UserHasCommandRight("Suppliers"));
    EXPECT_FALSE(MivoForms::UserHasCommandRight("Customers' OR '1'='1"));
    EXPECT_FALSE(MivoForms::UserHasKindRight(56));
    EXPECT_TRUE(MivoForms::UserHasKindRight(6)) << "organisations: the right of any of their roles";
    const QString noRight = "You have no right to do this.";

    // The command run by its name opens nothing and says why.
    presenter->boxes.clear();
    EXPECT_EQ(openFromMenu("Suppliers"), nullptr);
    EXPECT_EQ(FormStack::Count(), 0);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text, noRight);

    // Chosen from another form the list shows, but the card opens to view only.
    AskingForm asking;
    ASSERT_TRUE(asking.show());
    ASSERT_EQ(MivoForms::OpenCommonChooser(&asking, 56, false, true, 0, QString(), "0"), 56);
    QWidget *list = Testing::TopForm();
    EXPECT_EQ(column(list, 0), QStringList({"S-1"}));
    // Without the kind's right the chooser offers no Add New nor Update; a
    // list that unlocks them still opens the card to view only.
    for (const char *button : {"cmdAddNew", "cmdUpdate"})
        EXPECT_FALSE(list->findChild<QPushButton *>(button)->isEnabled()) << button;
    auto *chooser = dynamic_cast<MivoForms::ChooserButtons *>(list);
    ASSERT_NE(chooser, nullptr);
    chooser->LockButtons(false);
    for (const char *button : {"cmdAddNew", "cmdUpdate"}) {
        grid(list)->SetRow(1);
        presenter->boxes.clear();
        Testing::Click(list, button);
        QWidget *editor = Testing::TopForm();
        ASSERT_EQ(editor->objectName(), "frmCommonOrganization") << button;
        ASSERT_EQ(presenter->boxes.size(), 1u) << button;
        EXPECT_EQ(presenter->boxes[0].text, noRight);
        EXPECT_FALSE(editor->findChild<QObject *>("tcCaption")->property("OKvisible").toBool()) << button;
        EXPECT_TRUE(editor->findChild<QLineEdit *>("txtNumber")->isReadOnly()) << button;
        captionClose(editor);
        ASSERT_EQ(Testing::TopForm(), list);
    }

    // The save refuses by itself, whatever form asks: add, change, delete.
    MivoForms::RecordValues values;
    values.Set("Number", "S-2");
    values.Set("Name", "Not allowed");
    for (int action : {1, 2, 3}) {
        QString id = "1";
        presenter->boxes.clear();
        EXPECT_FALSE(MivoForms::RecordSave(56).Save(action, values, id)) << action;
        ASSERT_EQ(presenter->boxes.size(), 1u) << action;
        EXPECT_EQ(presenter->boxes[0].text, noRight);
    }
    auto stored = read("SELECT Number, Name FROM Supplier");
    ASSERT_EQ(stored.recordCount(), 1);
    EXPECT_EQ(stored.value(1).toString(), "Steel works");
    // The customers' right saves a customer.
    QString id;
    EXPECT_TRUE(MivoForms::RecordSave(38).Save(1, values, id));
    EXPECT_EQ(read("SELECT COUNT(*) FROM Customer").value(0).toInt(), 1);

    // Nobody logged in: not even a kind that no command owns.
    MivoDataBase::SetCurrentUser(QString(), QString());
    EXPECT_FALSE(MivoForms::UserHasKindRight(53));
    EXPECT_FALSE(MivoForms::RecordSave(53).Save(1, values, id));
}

TEST(CommonListSql, KindsFiltersAndPatterns)
{
    const struct {
        int code;
        const char *number, *name;
        int status;
        const char *material;
        bool possible;
        const char *sql;
        QVariantList params;
    } cases[] = {
        {47,
         "A%",
         "",
         0,
         "",
         true,
         "SELECT Number, ObjectID, Unit, Name FROM Article WHERE Number LIKE ? ESCAPE '\\' ORDER BY Number",
         {"A%"}},
        {7,
         "Jo_n",
         "O'Neil",
         0,
         "",
         true,
         "SELECT FirstName, ObjectID, '', LastName FROM Person WHERE FirstName LIKE ? ESCAPE '\\' AND LastName "
         "LIKE ? ESCAPE '\\' ORDER BY FirstName, LastName",
         {"Jo_n", "O'Neil"}},
        {53,
         "",
         "",
         0,
         "",
         true,
         "SELECT Number, ObjectID, CommonStatusType, Name FROM CommonStatus WHERE CommonStatusType = ? ORDER BY "
         "Number",
         {0}},
        {54,
         "T%",
         "",
         4,
         "",
         true,
         "SELECT Number, ObjectID, CommonTypeType, Name FROM CommonType WHERE CommonTypeType = ? AND Number LIKE ? "
         "ESCAPE '\\' ORDER BY Number",
         {4, "T%"}},
        {55,
         "",
         "",
         4,
         "",
         true,
         "SELECT Number, ObjectID, CommonClassType, Name FROM CommonClass ORDER BY Number",
         {}},
        {56,
         "",
         "",
         0,
         "12",
         true,
         "SELECT Supplier.Number, Supplier.ObjectID, '', Supplier.Name FROM Supplier INNER JOIN MaterialSupplier ON "
         "Supplier.ObjectID = MaterialSupplier.SupplierID WHERE MaterialSupplier.MaterialID = ? AND "
         "MaterialSupplier.MaterialType = ? ORDER BY Supplier.Number",
         {qint64(12), 3}},
        {62,
         "M%",
         "",
         0,
         "12",
         false,
         "SELECT Manufacturer.Number, Manufacturer.ObjectID, '', Manufacturer.Name FROM Manufacturer WHERE "
         "Manufacturer.Number LIKE ? ESCAPE '\\' ORDER BY Manufacturer.Number",
         {"M%"}},
        // A material key that is not a number cannot become SQL: it matches no record.
        {56,
         "",
         "",
         0,
         "1 OR 1=1",
         true,
         "SELECT Supplier.Number, Supplier.ObjectID, '', Supplier.Name FROM Supplier INNER JOIN MaterialSupplier ON "
         "Supplier.ObjectID = MaterialSupplier.SupplierID WHERE MaterialSupplier.MaterialID = ? AND "
         "MaterialSupplier.MaterialType = ? ORDER BY Supplier.Number",
         {qint64(0), 3}},
    };
    App::RegisterSubsystems();
    for (const auto &c : cases) {
        const MivoForms::RecordKind *kind = MivoForms::FindRecordKind(c.code);
        ASSERT_NE(kind, nullptr) << c.code;
        const MivoForms::ListQuery query =
            MivoForms::BuildCommonListQuery(*kind, c.number, c.name, c.status, c.material, 3, c.possible);
        EXPECT_EQ(query.sql, c.sql) << c.code;
        EXPECT_EQ(query.params, c.params) << c.code;
        QStringList tables{kind->table};
        if (!kind->linkTable.isEmpty()) tables << kind->linkTable;
        EXPECT_EQ(query.tables, tables) << c.code;
    }
    EXPECT_EQ(MivoForms::FindRecordKind(3), nullptr);
}

// Every chooser a card opens for a record kind offers Add New, which opens
// the kind's card, when the user may make records of the kind: the generic
// list of every registered kind with a card, the parent chooser of every
// material type that has one and the workplace card's department tree.
TEST_P(ListFormTest, EveryChooserOfAKindOffersAddNew)
{
    QStringList lacking;
    // The chooser on top of the opener, its Add New tried, then everything above the opener closed.
    const auto check = [&](QWidget *opener, const QString &what, bool opened) {
        QWidget *chooser = Testing::TopForm();
        if (!opened || chooser == opener) {
            lacking << what + ": no chooser";
            return;
        }
        auto *add = chooser->findChild<QPushButton *>("cmdAddNew");
        if (!add || !add->isVisibleTo(chooser) || !add->isEnabled()) {
            lacking << what + ": no Add New in " + chooser->objectName();
        } else {
            QTest::mouseClick(add, Qt::LeftButton);
            QApplication::processEvents();
            if (Testing::TopForm() == chooser) lacking << what + ": Add New opened nothing";
        }
        for (int tries = 0; Testing::TopForm() != opener && tries < 5; ++tries) captionClose(Testing::TopForm());
        ASSERT_EQ(Testing::TopForm(), opener) << what.toStdString();
    };
    AskingForm asking;
    ASSERT_TRUE(asking.show());
    for (const int kind : MivoForms::RecordKindCodes()) {
        if (MivoForms::FormNameByType(kind).isEmpty() || !MivoForms::IsRecordKindAvailable(kind)) continue;
        const bool opened = MivoForms::OpenCommonChooser(&asking, kind, true, true, 0, QString(), "0") == kind;
        check(&asking, QStringLiteral("the list of kind %1").arg(kind), opened);
    }
    for (int type = 1; type <= 12; ++type) {
        const MivoForms::RecordKind *kind = MivoForms::FindMaterialKind(type);
        if (!kind || (kind->parentForm.isEmpty() && !kind->parentByProductType && kind->parentListType == 0)) continue;
        const bool opened = MivoForms::OpenParentChooser(type, &asking, 8, true, true);
        check(&asking, QStringLiteral("the parent chooser of material type %1").arg(type), opened);
    }
    QWidget *card = MivoForms::CreateFormByType(13);
    ASSERT_NE(card, nullptr);
    card->setProperty("Action", 1);
    ASSERT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
    Testing::Click(card, "cmdChooseDepartment");
    check(card, QStringLiteral("the workplace's department"), true);
    EXPECT_TRUE(lacking.isEmpty()) << lacking.join(u'\n').toStdString();
}

PELVARINE_BOTH_ENGINES(ListFormTest);

} // namespace
