// The way a user goes: start-up on a settings file, the login form, the main
// window with the menu the user may use, and forms stacked in its work area.

#include "testing/UserInput.h"
#include "common/Files.h"
#include "common/Globals.h"
#include "ui/TreeRoutines.h"
#include "common/ReturnArray.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "shell/Caption.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/MainWindow.h"
#include "shell/Menu.h"
#include "shell/StackedForm.h"
#include "shell/Startup.h"
#include "testing/TestEnvironment.h"
#include "ui/FlexGrid.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"
#include "users/Passwords.h"
#include "users/UserKinds.h"
#include "users/UserTables.h"
#include "users/frmMivoUser.h"
#include "users/frmMivoUsers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTreeWidget>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A child form as every subsystem builds them: a caption bar, a load step and
// SecondryFormReturn, which reads what a chooser above it handed back.
class ProbeForm : public MivoForms::StackedForm {
public:
    // The caption's close signal ends in QWidget::close, so a click on its button and a direct
    // close() take the same way out. The title is passed as a key, which the step list later shows
    // as text.
    explicit ProbeForm(const QString &name, const QString &titleKey)
    {
        setObjectName(name);
        caption = new MivoForms::MivoCaption(this);
        caption->setCaption(titleKey);
        connect(caption, &MivoForms::MivoCaption::CaptionClose, this, &QWidget::close);
    }
    // Keeps what was handed back and whether this form was enabled at that moment, for the test to
    // read after the chooser is gone. HasReturnRows is asked first, because element (1, 1) can be
    // read only when the array has rows; an emptied array is noted as "<nothing>".
    bool SecondryFormReturn() override
    {
        returns << (MivoForms::HasReturnRows() ? MivoCommon::ReturnArray()(1, 1) : QStringLiteral("<nothing>"));
        enabledWhenTold = isEnabled();
        return true;
    }
    MivoForms::MivoCaption *caption;
    QStringList returns;
    bool enabledWhenTold = true;

protected:
    void LoadForm() override { caption->SetLanguage(false); }
};

// Fixture for one run of the program on a fresh installation, once per engine. SetUp prepares
// folders, command line and tables but starts nothing; each test adds its rows through direct and
// then calls Main(), so the login form finds them when it loads.
class LoginWalk : public ::testing::TestWithParam<Db::Engine> {
protected:
    void SetUp() override
    {
        install = std::make_unique<Testing::Installation>(GetParam());
        // A fatal assertion in SetUp makes gtest skip the test body, so no test works on a failed
        // installation.
        ASSERT_TRUE(install->ok()) << install->error().toStdString();
        MivoCommon::SetTempFolder(install->folder() + "/temp");
        // Main() takes no arguments; the settings file reaches it through this command line, which
        // must therefore be set before a test calls it.
        MivoCommon::SetCommandLine(install->settingsPath());
        MivoUsers::Install();
        // Sends user-scope settings in both formats into the installation's folder. QSettings
        // objects that already exist keep their old path, so this has to come before start-up.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, install->folder() + "/settings");
        direct = install->connectMain();
        // The flag columns take a boolean text on Postgres and a number on the other engine; tests
        // bind yes and no and need not ask which engine they run on.
        yes = GetParam() == Db::Engine::Postgres ? QVariant("true") : QVariant(1);
        no = GetParam() == Db::Engine::Postgres ? QVariant("false") : QVariant(0);
    }
    void TearDown() override { FormTesting::EndProgram(); }
    // Inserts one current version of an object: valid from 2000 with the open end date 9999-12-31,
    // by user 0. columns must name as many columns as values has entries, since one placeholder is
    // made for each value. A failed insert ends only this helper; the calling test is marked
    // failed but goes on.
    void row(const QString &table, const QString &columns, const QVariantList &values)
    {
        QStringList marks;
        for (int i = 0; i < values.size(); ++i) marks << "?";
        ASSERT_TRUE(direct->execute(QStringLiteral("INSERT INTO %1 (ObjectDate, ObjectEndDate, ObjectUser, %2) VALUES "
                                                   "('2000-01-01 00:00:00', '9999-12-31 23:59:59', 0, %3)")
                                        .arg(table, columns, marks.join(", ")),
                                    values))
            << direct->lastError().toStdString();
    }
    // The password is stored encoded, as login expects it, and the language is fixed at 2. Tests
    // that need another language call row() themselves.
    void addUser(int id, const QString &name, const QString &password, bool enabled)
    {
        row("MivoUser", "ObjectID, UserName, UserPassword, UserLanguage, UserEnable",
            {id, name, MivoCommon::EncodePassword(password), 2, enabled ? yes : no});
    }
    // Asked for afresh at each use and not kept, because the form goes away during a test: it may
    // be null after a login and is null once the main window has closed.
    QWidget *login() const { return MivoForms::LoginForm(); }
    // Types one login and presses OK. The password box is cleared first, since keyClicks adds to
    // what is there, and the recorded boxes are cleared just before the click, so that lastBox()
    // speaks of this attempt alone. The events run at the end let queued work of the login finish
    // before the test looks.
    void typeLogin(const QString &user, const QString &password)
    {
        auto *cbo = login()->findChild<QComboBox *>("cboUser");
        cbo->setEditText(user);
        auto *pw = login()->findChild<QLineEdit *>("txtPassword");
        pw->clear();
        QTest::keyClicks(pw, password);
        presenter.boxes.clear();
        QTest::mouseClick(login()->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        QApplication::processEvents();
    }
    // Empty when nothing was shown, so it can also be streamed into a failure message without a
    // check.
    QString lastBox() const { return presenter.boxes.empty() ? QString() : presenter.boxes.back().text; }

    // Members are destroyed in reverse order: direct closes before the installation it is
    // connected to goes, and the presenter outlives both.
    Testing::RecordingPresenter presenter;
    std::unique_ptr<Testing::Installation> install;
    std::unique_ptr<Db::Connection> direct;
    QVariant yes, no;
};

} // namespace

// One long walk in which each stage builds on the one before: login list, refusals, a refused
// password change, login, menu and toolbar, then forms opened and closed until the window is as it
// was at the start.
TEST_P(LoginWalk, FromStartUpToStackedForms)
{
    // A clerk who may use two items of the first folder, a disabled user.
    addUser(2, "Clerk", "clerk-pass", true);
    addUser(3, "Kept", "kept-pass", true);
    ASSERT_TRUE(direct->execute("UPDATE MivoUser SET UserEnable = ? WHERE ObjectID = 3", {no}));
    // The pre-increment gives the rows IDs 101 to 103 for items 1 to 3 and 104 for item 4. Item 4
    // has a row with the right switched off, which must hide it just as a missing row does. The
    // three granted items appear below as one folder with two entries.
    int id = 100;
    for (int item : {1, 2, 3})
        row("MivoUserMenu", "ObjectID, MivoUserID, MivoMenuIndexID, MenuEnable", {++id, 2, item, yes});
    row("MivoUserMenu", "ObjectID, MivoUserID, MivoMenuIndexID, MenuEnable", {++id, 2, 4, no});
    // Toolbar: item 20 is not among the clerk's rights and makes no button.
    row("MivoUserToolbar", "ObjectID, MivoUserID, MivoMenuIndexID, OrderRow", {201, 2, 3, 1});
    row("MivoUserToolbar", "ObjectID, MivoUserID, MivoMenuIndexID, OrderRow", {202, 2, 20, 2});
    // With the row for item 20 dropped, OrderRow 1 and 3 remain: two buttons without a gap, item 3
    // before item 2, which is the reverse of their order in the menu.
    row("MivoUserToolbar", "ObjectID, MivoUserID, MivoMenuIndexID, OrderRow", {203, 2, 2, 3});

    ASSERT_TRUE(MivoForms::Main());
    ASSERT_NE(login(), nullptr);
    EXPECT_TRUE(login()->isVisible());
    EXPECT_EQ(login()->windowTitle(), "Login");
    QStringList listed;
    // The list is read before anything is typed, so it shows what the form loaded by itself. Kept
    // has a current row but is switched off and must be absent.
    auto *users = login()->findChild<QComboBox *>("cboUser");
    for (int i = 0; i < users->count(); ++i) listed << users->itemText(i);
    EXPECT_EQ(listed, (QStringList{"admin", "Clerk"})) << "only enabled users, by name";
    EXPECT_TRUE(login()->findChild<QLineEdit *>("txtPassword")->text().isEmpty()) << "no password is ever filled in";
    EXPECT_EQ(login()->findChild<QComboBox *>("cboLanguage")->currentText(), "English");
    login()->grab().save(QDir::currentPath() + "/login_form.png");

    struct Refusal {
        const char *user, *password, *message;
    };
    // Ghost is tried with a password that is right for Clerk, and gets the same words as a wrong
    // password. Kept is tried with its right password, and that is what earns the message about
    // being disabled.
    const Refusal refusals[] = {
        {"Clerk", "wrong", "The user name or the password is not correct."},
        {"Ghost", "clerk-pass", "The user name or the password is not correct."},
        {"Kept", "kept-pass", "This user is disabled and cannot log in.\r\nPlease ask your administrator."},
    };
    // A refusal must leave the login form open for another try and must not create the main
    // window, not even hidden.
    for (const Refusal &r : refusals) {
        typeLogin(r.user, r.password);
        EXPECT_EQ(lastBox(), QString::fromUtf8(r.message)) << r.user;
        EXPECT_EQ(MivoForms::frmMivoMain::Instance(), nullptr) << r.user;
        EXPECT_TRUE(login()->isVisible()) << r.user;
    }

    // "=>" for a name nobody has answers as for a wrong password: whether
    // the user exists is not told.
    login()->findChild<QComboBox *>("cboUser")->setEditText("Ghost");
    presenter.boxes.clear();
    // The click on cmdChangePassword does not return while the password dialog is open, so the
    // dialog has to be worked from inside its own event loop. The timer does that; tried keeps
    // later ticks from filling the dialog a second time, and afterwards shows that it did open.
    bool tried = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        // Ticks that come before the dialog is up, or while some other modal window is in front,
        // are passed over and the next one looks again.
        if (!dialog || dialog->objectName() != "frmMivoPassword" || tried) return;
        tried = true;
        dialog->findChild<QLineEdit *>("txtPassword")->setText("clerk-pass");
        dialog->findChild<QLineEdit *>("txtNewPassword")->setText("ghost-pass");
        dialog->findChild<QLineEdit *>("txtRetypePassword")->setText("ghost-pass");
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        // A refused change leaves the dialog open. Without this close the click that opened it
        // would never return and the test would hang.
        if (QApplication::activeModalWidget() == dialog) dialog->close();
    });
    timer.start();
    QTest::mouseClick(login()->findChild<QPushButton *>("cmdChangePassword"), Qt::LeftButton);
    timer.stop();
    EXPECT_TRUE(tried);
    EXPECT_EQ(lastBox(), "The user name or the password is not correct.");

    typeLogin("Clerk", "clerk-pass");
    EXPECT_TRUE(presenter.boxes.empty()) << lastBox().toStdString();
    MivoForms::frmMivoMain *main = MivoForms::frmMivoMain::Instance();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->LoadSucceeded());
    // Either outcome will do here: the login form may be gone or merely hidden, so the pointer is
    // tested before it is used.
    EXPECT_FALSE(login() && login()->isVisible());
    EXPECT_EQ(MivoDataBase::GetMainUserName(), "Clerk");
    EXPECT_EQ(main->StatusPanel(1)->text(), "Clerk");
    EXPECT_EQ(main->StatusPanel(2)->text(), MivoDataBase::GetCatalogName());

    // The menu holds the clerk's items only, under their folder.
    QTreeWidget *tree = main->MenuTree();
    // Fatal checks on the counts come before the nodes are read, because topLevelItem() and
    // child() return null for an index that does not exist.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Master data");
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "Articles");
    EXPECT_EQ(MivoForms::MenuNodeCommand(tree->topLevelItem(0)->child(1)), "AdministrationConsumables");
    ASSERT_EQ(main->ToolbarButtons().size(), 2u);
    EXPECT_EQ(main->ToolbarButtons()[0]->property("Tag").toString(), "AdministrationConsumables");
    EXPECT_EQ(main->ToolbarButtons()[0]->toolTip(), "Consumable records");
    EXPECT_EQ(main->ToolbarButtons()[1]->property("Tag").toString(), "AdministrationArticles");
    // Menu and step list take turns: with no form open the tree can be used and the step list
    // cannot, and the canvas fills the work area. The end of this test checks for the same state
    // again.
    EXPECT_TRUE(tree->isEnabled());
    EXPECT_FALSE(main->StepList()->isEnabled());
    EXPECT_EQ(main->WorkArea()->currentWidget(), main->Canvas());
    QApplication::processEvents();
    main->grab().save(QDir::currentPath() + "/main_window.png");

    // Two forms, one opened from the other, closed in order.
    auto *first = new ProbeForm("frmFirst", "frmMivoAbout");
    auto *second = new ProbeForm("frmSecond", "lblSteps");
    // With this attribute close() also posts the form's deletion. The QPointers turn null when the
    // objects are destroyed, so they can be asked safely afterwards, which first and second
    // cannot.
    first->setAttribute(Qt::WA_DeleteOnClose);
    second->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ProbeForm> firstAlive(first), secondAlive(second);
    // The first form is opened as from the menu, with nothing beneath it. From here on the tree is
    // locked, so a second menu form cannot be started beside the stack.
    ASSERT_TRUE(main->OpenFromMenu(first, 0, 0, 0, false));
    EXPECT_FALSE(tree->isEnabled());
    EXPECT_TRUE(main->StepList()->isEnabled());
    // Naming first as the opener puts second on top of it: first stays alive but disabled, and the
    // step list gains a row and moves its selection to it.
    ASSERT_TRUE(MivoForms::ShowMivoForm(second, first, false));
    EXPECT_EQ(FormStack::Count(), 2);
    ASSERT_EQ(main->StepList()->count(), 2);
    // The keys given to the constructors come back as texts, and each row also carries its step
    // key under UserRole: row 1 holds "step2", so the keys count from 1 while the rows count from
    // 0.
    EXPECT_EQ(main->StepList()->item(0)->text(), "About pelvarine");
    EXPECT_EQ(main->StepList()->item(1)->data(Qt::UserRole).toString(), "step2");
    EXPECT_EQ(main->StepList()->currentRow(), 1);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(second->isEnabled());
    EXPECT_EQ(main->WorkArea()->currentWidget(), second);

    // The chooser above hands a row back and closes.
    MivoCommon::TextArray &chosen = MivoCommon::ReturnArray();
    // chosen refers to the one shared return array, so what is written here is what ProbeForm
    // reads at (1, 1). It has to be sized before the element is set, and filled before second
    // closes, since closing is what makes first read it.
    chosen.ReDim(4, 1);
    chosen(1, 1) = "42";
    second->close();
    // Outside a running event loop a deferred deletion stays pending, so it is delivered by hand.
    // Without this line secondAlive would still point to the closed form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(secondAlive.isNull());
    EXPECT_EQ(first->returns, QStringList{"42"});
    // The flag starts as true, so false proves both that SecondryFormReturn ran and that first was
    // still disabled when it did. Enabling comes after the form has taken the row over.
    EXPECT_FALSE(first->enabledWhenTold) << "told before it is enabled again";
    EXPECT_TRUE(first->isEnabled());
    EXPECT_EQ(FormStack::Count(), 1);
    EXPECT_EQ(main->StepList()->count(), 1);
    EXPECT_EQ(main->WorkArea()->currentWidget(), first);

    // Close on a chooser empties the return array first.
    auto *third = new ProbeForm("frmThird", "lblSteps");
    third->setAttribute(Qt::WA_DeleteOnClose);
    ASSERT_TRUE(MivoForms::ShowMivoForm(third, first, false));
    // The array is filled again after third is shown. Had the Close button not emptied it, first
    // would have taken "7" for a choice the user never made.
    chosen.ReDim(4, 1);
    chosen(1, 1) = "7";
    QTest::mouseClick(third->findChild<QPushButton *>("cmdClose"), Qt::LeftButton);
    QApplication::processEvents();
    // The list keeps both answers in order: "42" from the chooser that was closed with a row, then
    // "<nothing>" from the one left by its Close button. So first is told of the return in either
    // case.
    EXPECT_EQ(first->returns, (QStringList{"42", "<nothing>"}));

    // Closing the last form empties the stack and gives the menu back; the view date must be empty
    // again as well, so that no date of a closed form stays in force.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstAlive.isNull());
    EXPECT_EQ(FormStack::Count(), 0);
    EXPECT_EQ(main->StepList()->count(), 0);
    EXPECT_TRUE(tree->isEnabled());
    EXPECT_FALSE(main->StepList()->isEnabled());
    EXPECT_EQ(main->WorkArea()->currentWidget(), main->Canvas());
    EXPECT_TRUE(MivoCommon::IsEmptyDate(MivoDataBase::GetViewDate()));

    // Closing the main window ends the login form too: LoginForm() gives null and not a hidden
    // form.
    main->close();
    QApplication::processEvents();
    EXPECT_EQ(MivoForms::LoginForm(), nullptr);
}

// "=>" beside the password box opens the password change with the password
// typed at the login as the current one (none typed, none carried): the
// new one typed twice, OK clicked, and the login takes the new password.
TEST_P(LoginWalk, ThePasswordTypedAtTheLoginIsTheCurrentOneOfTheChange)
{
    addUser(2, "Clerk", "clerk-pass", true);
    ASSERT_TRUE(MivoForms::Main());
    ASSERT_NE(login(), nullptr);
    // The first round types nothing and leaves the dialog without a change, so "unused-pass" is
    // never entered. It has to come first: the password box is not cleared between rounds, and the
    // second round finds it still empty.
    const struct {
        const char *typed, *fresh;
    } cases[] = {{"", "unused-pass"}, {"clerk-pass", "fresh-pass"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        login()->findChild<QComboBox *>("cboUser")->setEditText("Clerk");
        auto *password = login()->findChild<QLineEdit *>("txtPassword");
        QTest::keyClicks(password, QString::fromLatin1(c.typed));
        presenter.boxes.clear();
        // Starts with a text no case uses, so a dialog that never opened fails the comparison and
        // is not mistaken for one that carried an empty password.
        QString carried = "<no dialog>";
        QString focused; // the box the cursor waits in
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != "frmMivoPassword") return;
            // The timer stops before any typing or clicking, which may run events; a further tick
            // would otherwise enter this handler again while the dialog is half filled.
            timer.stop();
            carried = dialog->findChild<QLineEdit *>("txtPassword")->text();
            focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
            // Nothing was carried, so the current password would have to be typed first. Closing
            // here ends the dialog's loop and lets the outer click return.
            if (carried.isEmpty()) {
                dialog->close();
                return;
            }
            for (const char *box : {"txtNewPassword", "txtRetypePassword"})
                QTest::keyClicks(dialog->findChild<QLineEdit *>(box), QString::fromLatin1(c.fresh));
            dialog->grab().save(QDir::currentPath() + "/password_change_from_login.png");
            QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
            // After a successful change the dialog is already gone. This close is for a refused
            // one, so that the test fails on its checks and does not hang.
            if (QApplication::activeModalWidget() == dialog) dialog->close();
        });
        timer.start();
        QTest::mouseClick(login()->findChild<QPushButton *>("cmdChangePassword"), Qt::LeftButton);
        timer.stop();
        EXPECT_EQ(carried, QString::fromLatin1(c.typed));
        // With an empty password the round ends here: the cursor waits in the current password,
        // and closing the dialog brings up no message.
        if (carried.isEmpty()) {
            EXPECT_EQ(focused, "txtPassword") << "the current password is asked first";
            EXPECT_TRUE(presenter.boxes.empty()) << lastBox().toStdString();
            continue;
        }
        EXPECT_EQ(focused, "txtNewPassword") << "on to the new password";
        EXPECT_EQ(lastBox(), "Your password was changed.");
    }
    // The login form is still open after the change. Typing replaces the old password left in its
    // box, and the login succeeds with the new one at once, without a restart.
    typeLogin("Clerk", "fresh-pass");
    EXPECT_TRUE(presenter.boxes.empty()) << lastBox().toStdString();
    ASSERT_NE(MivoForms::frmMivoMain::Instance(), nullptr);
    EXPECT_EQ(MivoDataBase::GetMainUserName(), "Clerk");
}

TEST_P(LoginWalk, UserListIsInTheDatabasesOrderOfNamesAndEachNameBringsItsLanguage)
{
    // A second language in the dictionary, to tell the users' languages apart.
    {
        // The block closes this connection to the dictionary file before the program starts and
        // reads its languages from there.
        Db::ConnectionSpec spec;
        spec.path = install->folder() + "/dictionary.sqlite";
        auto dictionary = Db::Connection::create(spec);
        ASSERT_TRUE(dictionary->open());
        ASSERT_TRUE(dictionary->execute("INSERT INTO MivoLanguage (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                        "Language, HelpFileName) VALUES (7, '2000-01-01 00:00:00', "
                                        "'9999-12-31 23:59:59', 0, 'Deutsch', '')"))
            << dictionary->lastError().toStdString();
    }
    // Case, accents, digits and punctuation, added in no order; one user
    // disabled.
    const QStringList names = {"zoë",    "Zoe",     "Émile", "emil", "ADMIN 2", "admin-2", "Ørsted",
                               "Ostrom", "O'Brien", "10 x",  "9 x",  "Łukasz",  "Lukas",   "bob"};
    // IDs run from 11 to 24 in the order of names. Odd ones get language 7 and even ones 2, so zoë
    // (11) brings Deutsch and Zoe (12) English: two names that differ by little must still not
    // share a language.
    int id = 10;
    for (const QString &name : names) {
        ++id;
        row("MivoUser", "ObjectID, UserName, UserPassword, UserLanguage, UserEnable",
            {id, name, MivoCommon::EncodePassword("x"), id % 2 ? 7 : 2, name == "bob" ? no : yes});
    }
    // How case, accents and punctuation sort depends on the database's collation, so no fixed
    // order is written down. The database is asked for its own, and the list must repeat it.
    Db::Recordset expected;
    ASSERT_TRUE(direct->query("SELECT UserName, UserLanguage FROM MivoUser WHERE UserEnable = ? AND ObjectEndDate > "
                              "'9999-01-01 00:00:00' ORDER BY UserName",
                              expected, {yes}))
        << direct->lastError().toStdString();
    QStringList ordered;
    QMap<QString, int> languages;
    // The languages are kept by name, to be looked up whatever position a name takes in the list.
    for (expected.moveFirst(); !expected.eof(); expected.moveNext()) {
        ordered << expected.value(0).toString();
        languages[expected.value(0).toString()] = expected.value(1).toInt();
    }
    // Fourteen names less the disabled bob, plus the administrator from set-up, is fourteen again.
    ASSERT_EQ(ordered.size(), names.size()) << "every enabled user and the administrator";

    ASSERT_TRUE(MivoForms::Main());
    auto *users = login()->findChild<QComboBox *>("cboUser");
    auto *language = login()->findChild<QComboBox *>("cboLanguage");
    QStringList listed;
    for (int i = 0; i < users->count(); ++i) listed << users->itemText(i);
    EXPECT_EQ(listed, ordered);
    EXPECT_EQ(users->currentIndex(), 0);
    EXPECT_EQ(users->currentText(), ordered.value(0));
    // Goes from the last name to the first, because index 0 is already selected and starting there
    // would change nothing. setCurrentIndex does not send activated, which Qt keeps for choices
    // made by the user, so the test sends it itself.
    for (int i = users->count() - 1; i >= 0; --i) {
        users->setCurrentIndex(i);
        emit users->activated(i);
        const QString name = users->itemText(i);
        EXPECT_EQ(language->currentText(), languages.value(name) == 7 ? "Deutsch" : "English") << name.toStdString();
    }
}

TEST_P(LoginWalk, AdministratorAddsAUserFromTheMenu)
{
    // The forms are registered and the dispatcher installed before the main window exists; the
    // command "Users" below is carried out through them. The registry is shared by the whole
    // process and is cleared at the end of the test.
    MivoUsers::RegisterUserForms();
    MivoForms::InstallMenuDispatcher();
    ASSERT_TRUE(MivoForms::Main());
    typeLogin(install->options().adminName, install->options().adminPassword);
    MivoForms::frmMivoMain *main = MivoForms::frmMivoMain::Instance();
    ASSERT_NE(main, nullptr) << lastBox().toStdString();
    main->resize(1400, 900);
    QApplication::processEvents();

    ASSERT_TRUE(MivoForms::DispatchMenuCommand("Users"));
    auto *list = qobject_cast<MivoUsers::frmMivoUsers *>(main->WorkArea()->currentWidget());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(main->StepList()->item(0)->text(), "Users");
    auto *grid = list->findChild<Platform::FlexGrid *>("flexCommon");
    // Row 0 is the heading, so two rows mean one user, and row 1 is the administrator from set-up.
    ASSERT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->TextMatrix(1, 0), install->options().adminName);
    EXPECT_EQ(grid->TextMatrix(1, 3), "Enabled");
    QApplication::processEvents();
    main->grab().save(QDir::currentPath() + "/users_list.png");

    QTest::mouseClick(list->findChild<QPushButton *>("cmdAddNew"), Qt::LeftButton);
    auto *card = qobject_cast<MivoUsers::frmMivoUser *>(main->WorkArea()->currentWidget());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(main->StepList()->count(), 2);
    QTest::keyClicks(card->findChild<QLineEdit *>("txtUserName"), "Walker");
    auto *tree = card->findChild<QTreeWidget *>("tvUserMenu");
    // The items are ticked in the tree first and then put on the toolbar one at a time, since
    // cmdToolbarAdd works on the tree's current item.
    for (const char *key : {"14c", "15c", "38c"}) MivoCommon::TreeNodeByKey(tree, key)->setCheckState(0, Qt::Checked);
    for (const char *key : {"15c", "14c", "38c"}) {
        tree->setCurrentItem(MivoCommon::TreeNodeByKey(tree, key));
        QTest::mouseClick(card->findChild<QPushButton *>("cmdToolbarAdd"), Qt::LeftButton);
    }
    auto *toolbar = card->findChild<QListWidget *>("picToolbar");
    ASSERT_EQ(toolbar->count(), 3);
    // Added as 15, 14, 38; moving the third entry up one place gives 15, 38, 14. That order
    // differs from both the order of adding and the order of the IDs, so the saved OrderRow can be
    // told from either.
    toolbar->setCurrentRow(2);
    QTest::mouseClick(card->findChild<QPushButton *>("cmdToolbarUp"), Qt::LeftButton);
    auto *permissions = card->findChild<Platform::FlexGrid *>("flexAdditionalPermissions");
    // The combo box sets the value of the grid's current row, so the row is chosen first. As
    // above, activated has to be sent by hand after the index is set.
    permissions->SetRow(1);
    auto *value = card->findChild<QComboBox *>("cboPermissionEnable");
    value->setCurrentIndex(value->findData(-1));
    emit value->activated(value->currentIndex());
    // A new user's password is made by the card and shown in a label, not typed: twelve
    // characters.
    const QString oneTime = card->findChild<QLabel *>("lblPassword")->text();
    EXPECT_EQ(oneTime.size(), 12);
    QApplication::processEvents();
    main->grab().save(QDir::currentPath() + "/user_card.png");

    presenter.boxes.clear();
    // A successful save shows no message, closes the card and returns to the same list object,
    // whose grid has already gained the third row.
    Testing::CaptionOK(card);
    QApplication::processEvents();
    EXPECT_TRUE(presenter.boxes.empty()) << lastBox().toStdString();
    EXPECT_EQ(main->WorkArea()->currentWidget(), list);
    ASSERT_EQ(grid->Rows(), 3);
    Db::Recordset rs;
    // The administrator has ID 1, so the new user is number 2. Reading through direct shows what
    // was really stored and not what the card still displays.
    ASSERT_TRUE(
        direct->query("SELECT MivoMenuIndexID FROM MivoUserToolbar WHERE MivoUserID = 2 ORDER BY OrderRow", rs));
    QStringList order;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) order << rs.value(0).toString();
    EXPECT_EQ(order, (QStringList{"15", "38", "14"}));
    QApplication::processEvents();
    main->grab().save(QDir::currentPath() + "/users_list_after_add.png");
    main->close();
    QApplication::processEvents();
    MivoForms::ClearFormRegistry();
}

PELVARINE_BOTH_ENGINES(LoginWalk);
