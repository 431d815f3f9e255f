// Every form of the reference data, the e-mail templates and their dialogs,
// opened as the program opens them, shows a text for each of its keys: no
// control, header, list item or tool tip reads "Missing", and no label,
// button or frame that carries a key is left without a caption. Every kind
// of them shows its history and is chosen back through its list.

#include "testing/UserInput.h"
#include "app/Subsystems.h"
#include "database/CurrentUser.h"
#include "ui/FlexGrid.h"
#include "common/ReturnArray.h"
#include "shell/Caption.h"
#include "shell/HistoryGrid.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/MenuDispatcher.h"
#include "shell/Openers.h"
#include "shell/StackedForm.h"
#include "testing/TableFixture.h"
#include "testing/OpenFromMenu.h"
#include "testing/TopForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// A form of another subsystem that opens a list as its chooser.
class AskingForm : public MivoForms::StackedForm {
public:
    // The caption is created as a child of the form, so Qt deletes it together with the form.
    AskingForm()
    {
        auto *caption = new MivoForms::MivoCaption(this);
        caption->setObjectName("tcCaption");
    }
    // Copies the shared return array at the moment the chooser hands back its choice, so the test
    // can still read the answer after the chooser has closed.
    bool SecondryFormReturn() override
    {
        answer = MivoCommon::ReturnArray();
        return true;
    }
    // Indexed by column, then by row, both counted from 1 as the tests read it: (1, 1) is the ID
    // of the first chosen record, (2, 1) its number and (4, 1) its name. Each return overwrites
    // the one before.
    MivoCommon::TextArray answer;
};

// The tests are parameterised (TEST_P) and work on real rows put in with insertRow, so the forms
// under test read their lists and histories from the database.
class ReferenceTexts : public FormTesting::FormFixture<Testing::TableTest> {
protected:
    // The loops below also call this by hand after closing the stacked forms, so that each pass
    // starts with the registrations and the user in place.
    void Register() override
    {
        App::RegisterSubsystems();
        MivoDataBase::SetCurrentUser("1", "admin"); // every right: every button enabled
    }
    // Clears the user set in Register, so that its rights don't carry over to later tests in the
    // process.
    void Restore() override { MivoDataBase::SetCurrentUser(QString(), QString()); }

    // Every text the form shows, with where it stands.
    static void expectEveryText(QWidget *form, const QString &name)
    {
        // Places are gathered and reported together at the end, so one run names every faulty text
        // of the form instead of stopping at the first.
        QStringList missing, empty;
        auto check = [&](const QString &text, const QString &where) {
            if (text.contains("Missing")) missing << where;
        };
        // The search goes through all levels of children, so controls inside tabs and frames are
        // covered too. The form itself is not among them.
        for (QWidget *w : form->findChildren<QWidget *>()) {
            const QString where = name + "/" + w->objectName();
            // Only a control with a non-empty Tag must have a caption; one without it may be
            // blank, such as a label that is filled from data.
            const bool keyed = !w->property("Tag").toString().isEmpty();
            check(w->toolTip(), where + " tool tip");
            if (auto *b = qobject_cast<QAbstractButton *>(w)) {
                check(b->text(), where);
                // A button that shows an icon needs no text, even when it carries a key.
                if (keyed && b->text().isEmpty() && b->icon().isNull()) empty << where;
            }
            if (auto *l = qobject_cast<QLabel *>(w)) {
                check(l->text(), where);
                if (keyed && l->text().isEmpty()) empty << where;
            }
            if (auto *g = qobject_cast<QGroupBox *>(w)) {
                check(g->title(), where);
                if (keyed && g->title().isEmpty()) empty << where;
            }
            if (auto *e = qobject_cast<QLineEdit *>(w)) check(e->text(), where);
            if (auto *c = qobject_cast<QComboBox *>(w))
                for (int i = 0; i < c->count(); ++i) check(c->itemText(i), where + " item");
            // A tab has no Tag of its own, so an empty tab text counts as a fault whether or not
            // the tab widget is keyed.
            if (auto *t = qobject_cast<QTabWidget *>(w))
                for (int i = 0; i < t->count(); ++i) {
                    check(t->tabText(i), where + " tab");
                    if (t->tabText(i).isEmpty()) empty << where + " tab";
                }
            // Row 0 holds the headers. The rows below it are data and are not checked.
            if (auto *g = qobject_cast<Platform::FlexGrid *>(w))
                for (int c = 0; c < g->Cols(); ++c) check(g->TextMatrix(0, c), where + " header");
            // Asks the meta-object first, so only widgets whose class declares these properties
            // are read.
            for (const char *property : {"CaptionText", "SubCaptionText"})
                if (w->metaObject()->indexOfProperty(property) >= 0) check(w->property(property).toString(), where);
        }
        EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
        EXPECT_TRUE(empty.isEmpty()) << empty.join(", ").toStdString();
    }
    QWidget *openFromMenu(const QString &command) { return Testing::OpenFromMenu(command); }
    // Properties are set in the order given and before the form is shown, so the form already has
    // them when it opens. The checks here are EXPECT because ASSERT can't be used in a function
    // that returns a value.
    static QWidget *showNew(const QString &formName, const std::vector<std::pair<const char *, QVariant>> &set)
    {
        QWidget *form = MivoForms::NewForm(formName);
        EXPECT_NE(form, nullptr) << formName.toStdString();
        if (!form) return nullptr;
        for (const auto &[property, value] : set) form->setProperty(property, value);
        EXPECT_TRUE(MivoForms::ShowMivoForm(form, nullptr, true));
        return form;
    }
};

TEST_P(ReferenceTexts, NoFormShowsAMissingText)
{
    const QString from = "2000-01-01 00:00:00", open = "9999-12-31 23:59:59";
    insertRow("Condition", 1, from, open, "Number, Name, ConditionType", {"C-1", "Surface", 1});
    // Belongs to condition 1 inserted above, the same ID that frmExtraInfoRow is given further
    // down.
    insertRow("ConditionRow", 1, from, open, "ConditionID, Number, Name, OrderRow", {1, "1", "Smooth", 1});

    // The menu's forms, each with the card its Add New opens.
    for (const char *command : {"Properties", "Departments", "Employees", "Warehouses", "Workplaces",
                                "AdministrationSubModules", "Customers", "Suppliers", "Manufacturers"}) {
        SCOPED_TRACE(command);
        QWidget *form = openFromMenu(command);
        ASSERT_NE(form, nullptr);
        expectEveryText(form, command);
        // A form without this button, or with it disabled, is checked on its own and no card is
        // expected.
        if (auto *add = form->findChild<QAbstractButton *>("cmdAddNew"); add && add->isEnabled()) {
            add->click();
            QApplication::processEvents();
            // Stops here if the click opened nothing; otherwise the list would be checked a second
            // time and pass as the card.
            ASSERT_NE(Testing::TopForm(), form);
            expectEveryText(Testing::TopForm(), Testing::TopForm()->objectName());
        }
        FormTesting::CloseStackedForms();
        Register();
    }
    // The lists and cards no menu command opens: extra-information sets,
    // conditions, organisations, persons, e-mail templates.
    for (int kind : {2, 4, 6, 7, 26}) {
        SCOPED_TRACE(kind);
        AskingForm asking;
        ASSERT_TRUE(MivoForms::ShowMivoForm(&asking, nullptr, true));
        // The opener returns the kind's code when the chooser opens, so comparing with it proves
        // that the right list came up.
        ASSERT_EQ(MivoForms::OpenCommonChooser(&asking, kind, false, true, 0, QString(), "0"), kind);
        expectEveryText(Testing::TopForm(), "list");
        // The card is made straight from the kind's code and shown over the list, since no menu
        // command leads to it.
        QWidget *card = MivoForms::CreateFormByType(kind);
        ASSERT_NE(card, nullptr);
        card->setProperty("Action", 1);
        ASSERT_TRUE(MivoForms::ShowMivoForm(card, Testing::TopForm(), false));
        expectEveryText(card, card->objectName());
        FormTesting::CloseStackedForms();
        Register();
    }
    // The dialogs and the forms opened from other forms.
    expectEveryText(showNew("frmConditionRow", {{"Action", 1}}), "frmConditionRow");
    expectEveryText(showNew("frmExtraInfoRow", {{"ConditionID", "1"}, {"Action", 2}, {"ConditionName", "Surface"}}),
                    "frmExtraInfoRow");
    expectEveryText(showNew("frmCustomer", {{"Action", 1}}), "frmCustomer");
    // Taken as the registry's shared instance rather than a new form, which is why showNew is not
    // used.
    QWidget *calendar = MivoForms::SharedForm("frmCalendar");
    ASSERT_NE(calendar, nullptr);
    calendar->setProperty("Action", 2);
    ASSERT_TRUE(MivoForms::ShowMivoForm(calendar, nullptr, true));
    expectEveryText(calendar, "frmCalendar");
}

// Every kind of the reference data and the e-mail templates: a record
// changed once shows both versions in its history, and its list chooses it
// back as it stands now.
TEST_P(ReferenceTexts, EveryKindShowsItsHistoryAndIsChosenBack)
{
    // The number and name columns differ by table: a person has FirstName and LastName in their
    // place, so its first name becomes "N-2" and its last name "Second".
    struct Kind {
        int code;
        const char *table, *number, *name;
        bool chooser; // departments are chosen in their tree (tested with it)
    };
    const Kind kinds[] = {{2, "ExtraInfo", "Number", "Name", true},    {4, "Condition", "Number", "Name", true},
                          {6, "Organization", "Number", "Name", true}, {7, "Person", "FirstName", "LastName", true},
                          {13, "Workplace", "Number", "Name", true},   {14, "Warehouse", "Number", "Name", true},
                          {16, "Department", "Number", "Name", false}, {26, "Email", "Number", "Name", true},
                          {37, "Employee", "Number", "Name", true},    {38, "Customer", "Number", "Name", true},
                          {52, "SubModule", "Number", "Name", true},   {56, "Supplier", "Number", "Name", true},
                          {62, "Manufacturer", "Number", "Name", true}};
    // One form stays at the bottom of the stack for all kinds, and every history and chooser must
    // give the top back to it.
    AskingForm asking;
    ASSERT_TRUE(MivoForms::ShowMivoForm(&asking, nullptr, true));
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.table);
        const QString columns = QString("%1, %2").arg(k.number, k.name);
        insertRow(k.table, 1, "2000-01-01 00:00:00", "2001-01-01 00:00:00", columns, {"N-1", "First"});
        // Same ID 1 as the row above, starting one second after that one ends: two versions of one
        // record, of which only this one is valid now.
        insertRow(k.table, 1, "2001-01-01 00:00:01", "9999-12-31 23:59:59", columns, {"N-2", "Second"});

        ASSERT_TRUE(MivoForms::OpenHistoryForm(4, k.code, "1", &asking));
        QWidget *history = Testing::TopForm();
        ASSERT_NE(history, &asking);
        auto *grid = history->findChild<MivoForms::MivoHistoryShow *>("thsHistory");
        ASSERT_NE(grid, nullptr);
        // The header row and the two versions make three.
        EXPECT_EQ(grid->FlexRows(), 3);
        expectEveryText(history, "history");
        history->close();
        QApplication::processEvents();
        ASSERT_EQ(Testing::TopForm(), &asking);

        if (!k.chooser) continue;
        ASSERT_EQ(MivoForms::OpenCommonChooser(&asking, k.code, false, true, 0, QString(), "0"), k.code);
        QWidget *chooser = Testing::TopForm();
        auto *list = chooser->findChild<Platform::FlexGrid *>("flexCommon");
        // The header and one record: the version that ended in 2001 must not be listed, or there
        // would be three rows.
        ASSERT_EQ(list->Rows(), 2);
        // Row 1 is the first record below the header; it has to be current before OK is pressed,
        // as that is the row handed back.
        list->SetRow(1);
        Testing::CaptionOK(chooser);
        QApplication::processEvents();
        ASSERT_EQ(Testing::TopForm(), &asking);
        // Exactly one record came back. The values below tell the versions apart: the ended one
        // would give "N-1" and "First".
        ASSERT_EQ(asking.answer.UBound(2), 1);
        EXPECT_EQ(asking.answer(1, 1), "1");
        EXPECT_EQ(asking.answer(2, 1), "N-2");
        EXPECT_EQ(asking.answer(4, 1), "Second");
    }
}

// GoogleTest runs TEST_P bodies only for a suite that is instantiated, so both tests depend on
// this line.
PELVARINE_BOTH_ENGINES(ReferenceTexts);

} // namespace
