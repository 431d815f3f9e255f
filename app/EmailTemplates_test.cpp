// The e-mail templates and the mail-send control as a user meets them: a
// template made from the settings form's chooser with its recipients, changed,
// seen in its history, deleted with its recipients; the control naming a
// template and sending nothing.

#include "users/MailSend.h"

#include "app/Subsystems.h"
#include "ui/GridRoutines.h"
#include "common/ReturnArray.h"
#include "database/CurrentUser.h"
#include "ui/FlexGrid.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/HistoryGrid.h"
#include "shell/MenuDispatcher.h"
#include "shell/Openers.h"
#include "shell/records/Rights.h"
#include "shell/StackedForm.h"
#include "testing/TableFixture.h"
#include "testing/OpenFromMenu.h"
#include "testing/UserInput.h"
#include "testing/TopForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Platform::FlexGrid;

// A form that hosts the mail-send control and hands it the return of a
// form closed above it, as the list of blocked material does.
class MailHost : public MivoForms::StackedForm {
public:
    // Caption and control are made as children of the form, so Qt deletes them with the host,
    // which the tests keep on the stack. The object names are what findChild looks them up by.
    MailHost()
    {
        auto *caption = new MivoForms::MivoCaption(this);
        caption->setObjectName("tcCaption");
        control = new MivoUsers::MivoMailSend(this);
        control->setObjectName("tmsBlockMaterial");
        control->SetParentForm(this);
    }
    // The control is a child widget and not itself the form on the stack, so the return of a
    // closed chooser has to be passed on to it; its answer goes back unchanged.
    bool SecondryFormReturn() override { return control->SecondryFormReturn(); }
    MivoUsers::MivoMailSend *control;
};

// The tests share one pattern: rows are inserted with the helpers below, the forms are driven
// through whichever form is on top of the stack, and the tables are then read past the forms with
// count(). Pointers to forms are fetched again after each opening, since a card goes when it
// closes.
class EmailTemplates : public FormTesting::FormFixture<Testing::TableTest> {
protected:
    void Register() override
    {
        App::RegisterSubsystems();
        MivoDataBase::SetCurrentUser("1", "admin"); // the first administrator: every right
    }
    void Restore() override
    {
        // Check and user are set through free functions and so outlast a test. A test that stops
        // at a failed ASSERT while its own check is installed is put right here.
        MivoForms::SetCommandRightCheck({});
        MivoDataBase::SetCurrentUser(QString(), QString());
    }

    void person(int id, const QString &first, const QString &last, const QString &mail)
    {
        // The row is open from 2000 on: its end date is the same 9999 value that open() filters
        // by. The values must follow the order of the column list.
        insertRow("Person", id, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "FirstName, LastName, Email",
                  {first, last, mail});
    }
    void templateRow(int id, const QString &number, const QString &name, const QString &subject, const QString &content)
    {
        insertRow("Email", id, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name, Subject, MailContent",
                  {number, name, subject, content});
    }
    void recipient(int id, int email, int personId)
    {
        insertRow("PersonEmail", id, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "EmailID, PersonID",
                  {email, personId});
    }
    QWidget *openFromMenu(const QString &command) { return Testing::OpenFromMenu(command); }
    // Gives null when the form has no grid of that name; the callers use the result unchecked, so
    // a wrong name crashes the test and does not fail it softly.
    static FlexGrid *grid(QWidget *form, const char *name = "flexCommon") { return form->findChild<FlexGrid *>(name); }
    // Starts at row 1 because row 0 holds the headings, so a grid with nothing but its heading
    // gives an empty list.
    static QStringList column(QWidget *form, int col, const char *name = "flexCommon")
    {
        QStringList out;
        FlexGrid *g = grid(form, name);
        for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, col);
        return out;
    }
    // Serves QLineEdit boxes only. A missing box leaves just this helper: the failure is recorded,
    // but the calling test goes on.
    static void type(QWidget *form, const char *box, const QString &text)
    {
        auto *edit = form->findChild<QLineEdit *>(box);
        ASSERT_NE(edit, nullptr) << box;
        edit->setText(text);
    }
    static void ok(QWidget *form)
    {
        Testing::CaptionOK(form);
        // Lets the events posted by the closing run before the caller asks which form is on top.
        QApplication::processEvents();
    }
    static void closeForm(QWidget *form)
    {
        // The return array is shared between the forms, so it is emptied first; values left by an
        // earlier choice could otherwise be taken for a choice made in the form now closing.
        MivoForms::ClearReturnArray();
        Testing::CaptionClose(form);
        QApplication::processEvents();
    }
    // Chooses the persons of the rows first..last in the person chooser on top.
    static void choosePersons(int first, int last)
    {
        // A failed check here returns only to the caller, which is why the tests look at the
        // card's list or the top form right afterwards.
        QWidget *chooser = Testing::TopForm();
        ASSERT_EQ(chooser->property("SecondryFormType").toInt(), 7);
        // The row comes first and then the far end of the selection: 1 and 2 mark two persons, 1
        // and 1 a single one.
        grid(chooser)->SetRow(first);
        grid(chooser)->SetRowSel(last);
        ok(chooser);
    }
    // Gives the first column of the first row as a number, so it serves for reading a key as well
    // as for COUNT(*). No row at all gives -1, which cannot be confused with a count of 0.
    int count(const QString &sql)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(sql, rs)) << direct->lastError().toStdString();
        rs.moveFirst();
        return rs.eof() ? -1 : rs.value(0).toInt();
    }
    // Begins with AND, so it can only follow a statement that already has a WHERE. Without it a
    // count takes in the ended rows too.
    static QString open() { return QStringLiteral(" AND ObjectEndDate = '9999-12-31 23:59:59'"); }
};

// Four forms lie on each other at the deepest point: settings, template list, template card,
// person chooser. Each OK must uncover exactly the form beneath, and the next step works on that
// one.
TEST_P(EmailTemplates, TemplateWithTwoRecipientsMadeFromTheSettingsChooser)
{
    person(1, "Ann", "Lee", "ann@example.org");
    person(2, "Bob", "Kay", "bob@example.org");
    // Cy is never chosen; he is there so that taking every person would differ from taking the
    // marked ones.
    person(3, "Cy", "Doe", "cy@example.org");
    QWidget *settings = openFromMenu("Properties");
    ASSERT_NE(settings, nullptr);
    Testing::Click(settings, "cmdBlockedMaterialsEmail");
    QWidget *list = Testing::TopForm();
    ASSERT_NE(list, settings);
    EXPECT_EQ(list->property("SecondryFormType").toInt(), 26);
    EXPECT_TRUE(list->findChild<QPushButton *>("cmdAddNew")->isEnabled());

    Testing::Click(list, "cmdAddNew");
    QWidget *card = Testing::TopForm();
    ASSERT_EQ(card->objectName(), "frmEmail");
    EXPECT_EQ(card->findChild<QObject *>("tcCaption")->property("CaptionText").toString(), "E-mail template");
    // Fixes the columns read further down: 0 holds the first name, 3 the last name.
    EXPECT_EQ(grid(card, "flexPerson")->TextMatrix(0, 0), "First name");
    EXPECT_EQ(grid(card, "flexPerson")->TextMatrix(0, 3), "Last name");
    // Name and number missing: one box with both.
    presenter->boxes.clear();
    ok(card);
    EXPECT_EQ(Testing::TopForm(), card);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(presenter->boxes[0].text.contains("Please enter the name."));
    EXPECT_TRUE(presenter->boxes[0].text.contains("Please enter the number."));

    type(card, "txtNumber", "M-1");
    type(card, "txtName", "Blocked material");
    type(card, "txtSubject", "Material blocked");
    // The content is a QPlainTextEdit, which type() would not find.
    card->findChild<QPlainTextEdit *>("txtContent")->setPlainText("Lot ### of ### is blocked.");
    Testing::Click(card, "cmdAddNewPerson");
    choosePersons(1, 2);
    ASSERT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(column(card, 0, "flexPerson"), (QStringList{"Ann", "Bob"}));
    // A listed person is refused once; the others are still taken.
    presenter->boxes.clear();
    Testing::Click(card, "cmdAddNewPerson");
    // Row 1 is Ann, already listed, and nobody else is marked, so the list must stay at Lee and
    // Kay.
    choosePersons(1, 1);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text, "This person is already in the list.");
    EXPECT_EQ(column(card, 3, "flexPerson"), (QStringList{"Lee", "Kay"}));

    ok(card); // the card goes with its closing
    ASSERT_EQ(Testing::TopForm(), list);
    // The key is given out on saving and has to be read back by the number. Had nothing been
    // saved, it would be -1 and the recipient counts below would fail with 0.
    const QString id = QString::number(count("SELECT ObjectID FROM Email WHERE Number = 'M-1'"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Email WHERE Number = 'M-1' AND Subject = 'Material blocked'"), 1);
    // The two counts complete each other: a row for person 3 in place of person 2 would still make
    // 2 here, but only 1 in the next line.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PersonEmail WHERE EmailID = " + id + open()), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PersonEmail WHERE EmailID = " + id + " AND PersonID IN (1, 2)"), 2);

    // Found in the list and chosen for the settings.
    EXPECT_EQ(column(list, 0), QStringList{"M-1"});
    grid(list)->SetRow(1);
    ok(list);
    ASSERT_EQ(Testing::TopForm(), settings);
    // The box joins number and name with three spaces.
    EXPECT_EQ(settings->findChild<QLineEdit *>("txtBlockedMaterialsEmail")->text(), "M-1   Blocked material");

    // Without the right of the templates the settings' chooser only chooses.
    MivoForms::SetCommandRightCheck([](const QString &command) { return command != "Users"; });
    Testing::Click(settings, "cmdBlockedMaterialsEmail");
    list = Testing::TopForm();
    ASSERT_NE(list, settings);
    // Adding and changing hang on the refused right, viewing does not.
    EXPECT_FALSE(list->findChild<QPushButton *>("cmdAddNew")->isEnabled());
    EXPECT_FALSE(list->findChild<QPushButton *>("cmdUpdate")->isEnabled());
    EXPECT_TRUE(list->findChild<QPushButton *>("cmdView")->isEnabled());
    closeForm(list);
    MivoForms::SetCommandRightCheck({});
}

// One template is carried through all steps, so the order matters: each count builds on the rows
// left by the step before. It starts with recipient rows 1 (Ann) and 2 (Bob), both open.
TEST_P(EmailTemplates, ChangesWriteOnlyChangedRecipientsAndDeleteEndsThemAll)
{
    person(1, "Ann", "Lee", "ann@example.org");
    person(2, "Bob", "Kay", "bob@example.org");
    templateRow(1, "M-1", "Blocked material", "Blocked", "###");
    recipient(1, 1, 1);
    recipient(2, 1, 2);
    // The chooser needs a form beneath it that asked for it; this host stands in for the settings
    // form.
    MailHost asking;
    ASSERT_TRUE(MivoForms::ShowMivoForm(&asking, nullptr, true));
    ASSERT_EQ(MivoForms::OpenCommonChooser(&asking, 26, false, true, 0, QString(), "0"), 26);
    QWidget *list = Testing::TopForm();

    // OK without a change writes the template only.
    grid(list)->SetRow(1);
    Testing::Click(list, "cmdUpdate");
    QWidget *card = Testing::TopForm();
    EXPECT_EQ(column(card, 0, "flexPerson"), (QStringList{"Ann", "Bob"}));
    EXPECT_EQ(card->findChild<QPlainTextEdit *>("txtContent")->toPlainText(), "###");
    // 1100 ms is longer than a second, so the clock has moved into a new second wherever the wait
    // began.
    QTest::qWait(1100); // the next version a second later
    type(card, "txtName", "Blocked lots");
    ok(card);
    ASSERT_EQ(Testing::TopForm(), list);
    // Counted without open() on purpose: a recipient ended and written again would leave two open
    // rows but more than two in all. The next line checks that the open ones are still the
    // inserted rows 1 and 2.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PersonEmail"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PersonEmail WHERE ObjectID IN (1, 2)" + open()), 2);

    // A recipient removed and chosen again: the old row ends, a new one starts.
    grid(list)->SetRow(1);
    Testing::Click(list, "cmdUpdate");
    card = Testing::TopForm();
    // Row 1 is Ann; once she is removed Bob moves up, and choosing her again puts her at the end.
    grid(card, "flexPerson")->SetRow(1);
    Testing::Click(card, "cmdDeletePerson");
    EXPECT_EQ(column(card, 0, "flexPerson"), QStringList{"Bob"});
    Testing::Click(card, "cmdAddNewPerson");
    choosePersons(1, 1);
    EXPECT_EQ(column(card, 0, "flexPerson"), (QStringList{"Bob", "Ann"}));
    ok(card);
    ASSERT_EQ(Testing::TopForm(), list);
    // Ann's inserted row 1 has ended and her new row is open, while Bob's stays, which makes two
    // open rows for the template and just one for person 1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PersonEmail WHERE ObjectID = 1" + open()), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PersonEmail WHERE EmailID = 1" + open()), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PersonEmail WHERE PersonID = 1" + open()), 1);

    // Every OK wrote a version of the template: three in its history.
    ASSERT_TRUE(MivoForms::OpenHistoryForm(4, 26, "1", list));
    auto *history = Testing::TopForm()->findChild<MivoForms::MivoHistoryShow *>("thsHistory");
    ASSERT_NE(history, nullptr);
    // One heading row and three versions: the inserted one, the renamed one and the one where only
    // the recipients changed.
    EXPECT_EQ(history->FlexRows(), 4);
    closeForm(Testing::TopForm());

    // Viewed: locked, no OK, the recipients still open read-only.
    ASSERT_EQ(Testing::TopForm(), list);
    grid(list)->SetRow(1);
    Testing::Click(list, "cmdView");
    card = Testing::TopForm();
    EXPECT_TRUE(card->findChild<QLineEdit *>("txtName")->isReadOnly());
    EXPECT_TRUE(card->findChild<QPlainTextEdit *>("txtContent")->isReadOnly());
    EXPECT_FALSE(card->findChild<QPushButton *>("cmdAddNewPerson")->isEnabled());
    EXPECT_FALSE(card->findChild<QObject *>("tcCaption")->property("OKvisible").toBool());
    grid(card, "flexPerson")->SetRow(1);
    // The double click is called by name instead of with the mouse. The result of the call is not
    // looked at; the check that the person's form is on top covers it.
    QMetaObject::invokeMethod(grid(card, "flexPerson"), "DblClick");
    QApplication::processEvents();
    QWidget *shown = Testing::TopForm();
    ASSERT_EQ(shown->objectName(), "frmPerson");
    EXPECT_EQ(shown->property("Action").toInt(), 4);
    // Closed from the top down, so that the list is on top again for the deletion.
    closeForm(shown);
    closeForm(card);

    // Deleted: the template and every recipient end in one action.
    QWidget *remove = MivoForms::CreateFormByType(26);
    ASSERT_NE(remove, nullptr);
    // This form is made by its type and not through the list's buttons, so record and action must
    // be set before it is shown.
    remove->setProperty("ID", "1");
    remove->setProperty("Action", 3);
    ASSERT_TRUE(MivoForms::ShowMivoForm(remove, list, false));
    ok(remove);
    ASSERT_EQ(Testing::TopForm(), list);
    // Only open rows are counted, since a deletion ends rows and the ended versions may remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Email WHERE ObjectID = 1" + open()), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PersonEmail WHERE EmailID = 1" + open()), 0);
    // A removed record ends at the second of its removal: the list a second later.
    QTest::qWait(1100);
    Testing::Click(list, "cmdSearch");
    EXPECT_EQ(column(list, 0), QStringList{});
}

// A recipient that cannot be written takes the template with it: nothing is
// kept, the failure is told and the card keeps its input.
TEST_P(EmailTemplates, AFailedRecipientRollsTheTemplateBack)
{
    person(1, "Ann", "Lee", "ann@example.org");
    MailHost asking;
    ASSERT_TRUE(MivoForms::ShowMivoForm(&asking, nullptr, true));
    ASSERT_EQ(MivoForms::OpenCommonChooser(&asking, 26, false, true, 0, QString(), "0"), 26);
    QWidget *list = Testing::TopForm();
    Testing::Click(list, "cmdAddNew");
    QWidget *card = Testing::TopForm();
    type(card, "txtNumber", "M-9");
    type(card, "txtName", "Never kept");
    Testing::Click(card, "cmdAddNewPerson");
    choosePersons(1, 1);
    // Dropped only after the recipient was chosen, so the opening and filling of the card work as
    // usual and the failure comes with the OK.
    ASSERT_TRUE(direct->execute("DROP TABLE PersonEmail"));
    presenter->reports.clear();
    ok(card);
    EXPECT_EQ(Testing::TopForm(), card);
    ASSERT_EQ(presenter->reports.size(), 1u);
    EXPECT_TRUE(presenter->reports[0].text.contains("could not be saved")) << presenter->reports[0].text.toStdString();
    EXPECT_EQ(column(card, 0, "flexPerson"), QStringList{"Ann"});
    // No template was inserted beforehand, so even a single row here would be the one that should
    // have been rolled back.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Email"), 0);
}

// The control is used on a host of its own, without the settings form, through its key, its
// chooser, its sending and its reading of a template.
TEST_P(EmailTemplates, MailSendControlNamesATemplateAndSendsNothing)
{
    person(1, "Ann", "Lee", "ann@example.org");
    person(2, "Bob", "Kay", "bob@example.org");
    templateRow(1, "M-1", "Blocked material", "Material blocked", "Lot ### is blocked by ###.");
    templateRow(2, "M-2", "Without recipients", "", "");
    recipient(1, 1, 1);
    recipient(2, 1, 2);
    MailHost host;
    ASSERT_TRUE(MivoForms::ShowMivoForm(&host, nullptr, true));
    auto *shown = host.control->findChild<QLineEdit *>("txtEmail");
    EXPECT_TRUE(shown->isReadOnly());

    host.control->SetMailID("1");
    EXPECT_EQ(shown->text(), "M-1   Blocked material");
    // No key, or the key of no template: the key is kept, the text stays.
    for (const char *key : {"", "99", "1 OR 1=1"}) {
        host.control->SetMailID(key);
        // Key and shown text can differ from here on: MailID() gives back the key just set, while
        // the box still names M-1.
        EXPECT_EQ(host.control->MailID(), key);
        EXPECT_EQ(shown->text(), "M-1   Blocked material") << key;
    }

    // The chooser closed without a choice changes nothing; a choice is shown and kept.
    Testing::Click(host.control, "cmdChooseEmail");
    QWidget *chooser = Testing::TopForm();
    ASSERT_NE(chooser, &host);
    // The control still holds the last key of the loop, which names no template, and the chooser
    // lists both templates all the same.
    EXPECT_EQ(column(chooser, 0), (QStringList{"M-1", "M-2"}));
    closeForm(chooser);
    ASSERT_EQ(Testing::TopForm(), &host);
    EXPECT_EQ(shown->text(), "M-1   Blocked material");
    Testing::Click(host.control, "cmdChooseEmail");
    chooser = Testing::TopForm();
    grid(chooser)->SetRow(2);
    ok(chooser);
    ASSERT_EQ(Testing::TopForm(), &host);
    EXPECT_EQ(shown->text(), "M-2   Without recipients");
    EXPECT_EQ(host.control->MailID(), "2");

    // Sending sends nothing and says so.
    MivoCommon::TextList lines = MivoCommon::TextList::fromItems({"L-1", "L-2"});
    // Taken right before sending, because the steps above may have logged loads of their own; only
    // the difference counts.
    const int logged = LogCount("LoadRecordset");
    EXPECT_FALSE(host.control->SendMail(lines));
    EXPECT_FALSE(host.control->SendMail(lines, "1"));
    EXPECT_EQ(lines.items(), (QStringList{"L-1", "L-2"}));
    EXPECT_EQ(LogCount("LoadRecordset"), logged);

    // The template of two recipients reads both addresses.
    MivoUsers::MailTemplate mail;
    MivoCommon::TextArray recipients;
    ASSERT_TRUE(MivoUsers::MivoMailSend::ReadMailTemplate("1", mail, recipients));
    EXPECT_EQ(mail.number, "M-1");
    EXPECT_EQ(mail.subject, "Material blocked");
    EXPECT_EQ(mail.content, "Lot ### is blocked by ###.");
    // The second dimension counts the recipients, from 1, and the address stands in the first
    // field. They are sorted before comparing so that the test does not depend on the order they
    // are read in.
    ASSERT_EQ(recipients.UBound(2), 2);
    QStringList addresses{recipients(1, 1), recipients(1, 2)};
    addresses.sort();
    EXPECT_EQ(addresses, (QStringList{"ann@example.org", "bob@example.org"}));
    // The same two variables are passed again, so the 0 below also shows that the two addresses of
    // the first reading are gone.
    ASSERT_TRUE(MivoUsers::MivoMailSend::ReadMailTemplate("2", mail, recipients));
    EXPECT_EQ(mail.name, "Without recipients");
    EXPECT_EQ(recipients.UBound(2), 0);
    ASSERT_TRUE(MivoUsers::MivoMailSend::ReadMailTemplate("", mail, recipients));
    EXPECT_TRUE(mail.number.isEmpty());
}

// TEST_P bodies run only for an instantiated suite; this line supplies the parameters for the
// tests above.
PELVARINE_BOTH_ENGINES(EmailTemplates);

// Needs neither forms nor tables. The places are filled from left to right; a place without a
// parameter becomes empty, the first parameter left over is appended to the end and any further
// one is dropped. With two places and four parameters, L-1 and M-2 fill the places, the
// exclamation mark is appended and the fourth is left out.
TEST(MailSend, FillsThePlacesOfAText)
{
    struct Case {
        const char *text;
        QStringList parameters;
        const char *filled;
    };
    const Case cases[] = {
        {"Lot ### of ###.", {"L-1", "M-2"}, "Lot L-1 of M-2."},
        {"Lot ### of ###.", {"L-1"}, "Lot L-1 of ."},
        {"Lot ### of ###.", {"L-1", "M-2", "!"}, "Lot L-1 of M-2.!"},
        {"Lot ### of ###.", {"L-1", "M-2", "!", "dropped"}, "Lot L-1 of M-2.!"},
        {"No places", {"appended"}, "No placesappended"},
        {"###", {}, ""},
    };
    // Four cases share the same text, so on a failure the compared results, not the printed text,
    // tell which one it was.
    for (const Case &c : cases)
        EXPECT_EQ(MivoUsers::MivoMailSend::FillMailParameters(c.text, MivoCommon::TextList::fromItems(c.parameters)),
                  c.filled)
            << c.text;
}

} // namespace
