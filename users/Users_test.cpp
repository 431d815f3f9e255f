// The user list and the user card driven as an administrator would: the
// tick rules of the menu tree, a user added with rights and a toolbar who
// then logs in and sees exactly that, the refusals (no right, last
// administrator, a name in use) and the one-time password.

#include "users/frmMivoUser.h"
#include "users/frmMivoUsers.h"

#include "common/ReturnArray.h"
#include "ui/TreeRoutines.h"
#include "database/AsOfClock.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Login.h"
#include "ui/FlexGrid.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/MainWindow.h"
#include "shell/Menu.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/Rights.h"
#include "testing/FormShots.h"
#include "testing/RefusingRule.h"
#include "testing/TableFixture.h"
#include "testing/UserInput.h"
#include "platform/SessionCounts.h"
#include "users/PasswordForm.h"
#include "users/Passwords.h"
#include "users/UserKinds.h"
#include "users/UserSave.h"
#include "users/UserTables.h"
#include "testing/TopForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <set>

namespace {

using MivoUsers::frmMivoUser;
using MivoUsers::frmMivoUsers;

// Runs the real forms against a test database. The tests act through widgets found by object name,
// read the tables over the separate connection direct, and read the messages shown from
// presenter->boxes. A renamed widget is therefore noticed when a test runs, not when it is
// compiled.
class UserFormTest : public FormTesting::FormFixture<Testing::TableTest> {
protected:
    void Register() override
    {
        // Comes first because it also sets the request for an own password, which opens a dialog;
        // the tests that log in with a one-time password put their own function in its place.
        MivoUsers::Install();
        MivoUsers::RegisterUserForms();
        // Failed logins and the pause are state outside the fixture: the count starts empty, and
        // an empty function replaces the pause so that refused logins cost no time.
        MivoDataBase::ForgetFailedLogins();
        MivoDataBase::SetLoginPause([](int) {});
        // The first administrator: every menu right.
        MivoDataBase::SetCurrentUser("1", "admin");
    }
    void Restore() override
    {
        // The current user and the login's functions outlive a test. The password request must go
        // in particular: a test may have set one that refers to its own local variables, which are
        // gone by now.
        MivoDataBase::SetCurrentUser(QString(), QString());
        MivoDataBase::SetLoginPause({});
        MivoDataBase::SetPasswordChangeRequest({});
    }

    frmMivoUsers *openList()
    {
        // Stays null unless the menu command gets as far as showing a form. A caller without the
        // right thus gets null, which the test of the missing right relies on.
        QWidget *opened = nullptr;
        MivoForms::RunMenuCommand("Users", nullptr, [&](QWidget *form, int, int, int, bool sp) {
            if (sp) form->setProperty("StartPosition", true);
            opened = form;
            return MivoForms::ShowMivoForm(form, nullptr, true);
        });
        return qobject_cast<frmMivoUsers *>(opened);
    }
    static void captionOK(QWidget *form) { Testing::CaptionOK(form); }
    static QTreeWidgetItem *node(QWidget *card, int item)
    {
        // Tree keys are the item's number followed by "c": item 14 is found as "14c".
        return MivoCommon::TreeNodeByKey(card->findChild<QTreeWidget *>("tvUserMenu"), QString::number(item) + "c");
    }
    // A tick as the administrator's click makes it.
    static void tick(QWidget *card, int item, bool on)
    {
        QTreeWidgetItem *n = node(card, item);
        // Leaves this helper only: the calling test goes on after the failure. The item number is
        // printed to tell which call it was.
        ASSERT_NE(n, nullptr) << item;
        // Changing the check state makes the tree emit itemChanged, as a click does, so rules the
        // card ties to that signal run here too.
        n->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    static void untickAll(QWidget *card)
    {
        QTreeWidget *tree = card->findChild<QTreeWidget *>("tvUserMenu");
        // Without the blocker the card would react to each change while the tree is being cleared.
        // Only check states are reset here; nothing the card does on a change happens.
        const QSignalBlocker block(tree);
        // A std::function because the lambda calls itself, which it can do only through a name it
        // captures.
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *n) {
            n->setCheckState(0, Qt::Unchecked);
            for (int i = 0; i < n->childCount(); ++i) walk(n->child(i));
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
    }
    // Returns the ticked items among the given ones and checks on the way that an item is bold
    // exactly when it is ticked. Items outside the set are not looked at, so an unexpected tick
    // elsewhere goes unnoticed.
    static std::set<int> ticked(QWidget *card, const std::set<int> &among)
    {
        std::set<int> out;
        for (int item : among)
            if (node(card, item)->checkState(0) == Qt::Checked) {
                out.insert(item);
                EXPECT_TRUE(node(card, item)->font(0).bold()) << item;
            } else {
                EXPECT_FALSE(node(card, item)->font(0).bold()) << item;
            }
        return out;
    }
    QStringList boxTexts() const
    {
        QStringList out;
        for (const auto &b : presenter->boxes) out << b.text;
        return out;
    }
    // Reads the first column of the first row. Unless the statement restricts ObjectEndDate,
    // replaced versions are counted too, so an unchanged count also shows that no new version was
    // written.
    int count(const QString &sql)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(sql, rs)) << direct->lastError().toStdString();
        rs.moveFirst();
        return rs.value(0).toInt();
    }
    // Reads the user's current version, the one with the open end date; empty when there is none.
    // The name is bound, but the column becomes part of the statement and must be a plain column
    // name.
    QString userValue(const QString &name, const QString &column)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query("SELECT " + column
                                      + " FROM MivoUser WHERE UserName = ? AND ObjectEndDate = '9999-12-31 23:59:59'",
                                  rs, {name}));
        rs.moveFirst();
        return rs.eof() ? QString() : rs.value(0).toString();
    }
    // The engines give a boolean back differently, as 1 or as true, so both forms count.
    bool truth(const QString &value) const { return value == "1" || value.compare("true", Qt::CaseInsensitive) == 0; }
    // The user card of the list for a new user, named.
    frmMivoUser *addFromList(frmMivoUsers *list, const QString &name)
    {
        // The button opens the card on top of the list. If something else is on top afterwards the
        // result is null, and the callers stop there.
        Testing::Click(list, "cmdAddNew");
        auto *card = qobject_cast<frmMivoUser *>(Testing::TopForm());
        if (!card) return nullptr;
        card->findChild<QLineEdit *>("txtUserName")->setText(name);
        return card;
    }
};

} // namespace

TEST_P(UserFormTest, TickingAnItemTicksItsFoldersUntickingAFolderUnticksEverythingBelow)
{
    // The rules under test: a tick travels up to the folders, an untick travels down to the
    // children, and neither goes the other way.
    frmMivoUsers *list = openList();
    ASSERT_NE(list, nullptr);
    frmMivoUser *card = addFromList(list, "Tree");
    ASSERT_NE(card, nullptr);
    // 35 Stock > 36 Stock in > 38, 39; 35 > 44 Stock out > 48.
    const std::set<int> watched{35, 36, 38, 39, 44, 48};
    struct Step {
        int item;
        bool on;
    };
    struct Case {
        const char *what;
        std::vector<Step> steps;
        std::set<int> expected;
    };
    // The last case traced: 38 ticks 36 and 35, 48 ticks 44 and 35, then unticking 36 takes 38
    // along. 35, 44 and 48 remain, since unticking does not climb to 35.
    const Case cases[] = {
        {"an item three levels deep ticks its two folders", {{38, true}}, {35, 36, 38}},
        {"unticking the top folder unticks everything below it", {{38, true}, {48, true}, {35, false}}, {}},
        {"unticking the item leaves its folders ticked", {{38, true}, {38, false}}, {35, 36}},
        {"ticking a folder ticks none of its children", {{36, true}}, {35, 36}},
        {"unticking a middle folder leaves its sibling branch", {{38, true}, {48, true}, {36, false}}, {35, 44, 48}},
    };
    for (const Case &c : cases) {
        // The cases share one card, so the ticks left by the previous case are cleared first.
        untickAll(card);
        for (const Step &s : c.steps) tick(card, s.item, s.on);
        EXPECT_EQ(ticked(card, watched), c.expected) << c.what;
    }
}

TEST_P(UserFormTest, NewUserWithTwoItemsAndAPermissionSeesOnlyThose)
{
    // Follows one user from the card through the stored rows to the login and the main window, so
    // that a right lost at one of these stages shows up.
    frmMivoUsers *list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->findChild<QObject *>("tcCaption")->property("OKvisible").toBool());
    frmMivoUser *card = addFromList(list, "Maria");
    ASSERT_NE(card, nullptr);
    // A new user has no password yet, so the one-time password is not a choice: the box is ticked
    // and cannot be changed.
    EXPECT_TRUE(card->findChild<QCheckBox *>("chkResetPassword")->isChecked());
    EXPECT_FALSE(card->findChild<QCheckBox *>("chkResetPassword")->isEnabled());
    // Read before OK, because the card does not keep the password after a save and the database
    // holds only its encoded form. The login below needs the plain text.
    const QString oneTime = card->findChild<QLabel *>("lblPassword")->text();
    ASSERT_EQ(oneTime.size(), 12);

    // Customers (14) and Suppliers (15), under their folder 13.
    tick(card, 14, true);
    tick(card, 15, true);
    // Calibrating tools (type 2) allowed.
    auto *grid = card->findChild<Platform::FlexGrid *>("flexAdditionalPermissions");
    // A heading row and the three permission types, so type 2 stands in row 2.
    ASSERT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->TextMatrix(2, 0), "Calibrate a tool");
    grid->SetRow(2);
    auto *value = card->findChild<QComboBox *>("cboPermissionEnable");
    value->setCurrentIndex(value->findData(-1));
    // QComboBox emits activated for a user's choice, not for setCurrentIndex, so the signal is
    // sent by hand; otherwise the grid would not hear of the new value.
    emit value->activated(value->currentIndex());
    EXPECT_EQ(grid->TextMatrix(2, 3), "Enabled");
    // The toolbar: Suppliers, then Customers; a folder and a second Customers are not added.
    QTreeWidget *tree = card->findChild<QTreeWidget *>("tvUserMenu");
    for (int item : {15, 14, 13, 14}) {
        // The add button takes the tree's current item, not the ticked ones, so the item is made
        // current before the click.
        tree->setCurrentItem(node(card, item));
        Testing::Click(card, "cmdToolbarAdd");
    }
    auto *toolbar = card->findChild<QListWidget *>("picToolbar");
    ASSERT_EQ(toolbar->count(), 2);

    // Drops earlier messages, so that a box found below can come only from this save.
    presenter->boxes.clear();
    captionOK(card);
    // A successful save closes the card and brings the list back on top; after a refusal the card
    // would still be there, and the message's text explains the failure.
    EXPECT_EQ(Testing::TopForm(), list) << boxTexts().join("|").toStdString();
    EXPECT_TRUE(presenter->boxes.empty()) << boxTexts().join("|").toStdString();
    const QString id = userValue("Maria", "ObjectID");
    ASSERT_FALSE(id.isEmpty());
    auto *names = list->findChild<Platform::FlexGrid *>("flexCommon");
    QStringList listed;
    for (int r = 1; r < names->Rows(); ++r) listed << names->TextMatrix(r, 0);
    EXPECT_TRUE(listed.contains("Maria")) << "the list was loaded again";
    // Every menu item has a row, written in one batch; every permission type one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUserMenu WHERE MivoUserID = " + id),
              count("SELECT COUNT(*) FROM MivoUserMenu WHERE MivoUserID = 1"));
    // Three rows although only one permission was allowed: the other two are stored as not
    // enabled.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUserPermissions WHERE MivoUserID = " + id), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUserToolbar WHERE MivoUserID = " + id), 2);
    EXPECT_TRUE(truth(userValue("Maria", "PasswordChange")));

    // Maria logs in (choosing her own password first) and sees only her items.
    MivoDataBase::SetCurrentUser(QString(), QString());
    // Versions are dated to the second; a wait of 1100 milliseconds is certain to reach the next
    // one.
    QTest::qWait(1100); // the password's save follows in another second
    // Stands in for the password dialog, which would wait for input. It stores the new password
    // and returns whether that worked, which decides whether the login goes on.
    MivoDataBase::SetPasswordChangeRequest(
        [](const QString &userId, const QString &) { return MivoUsers::SaveNewPassword(userId, "maria-own"); });
    presenter->boxes.clear();
    // Still the one-time password: it is checked first, and the own one is asked for after that.
    ASSERT_TRUE(MivoDataBase::SetMainUser("Maria", oneTime, 2)) << boxTexts().join("|").toStdString();
    EXPECT_EQ(MivoDataBase::GetMainUserID(), id);
    EXPECT_TRUE(MivoDataBase::GetUserPermission(2));
    EXPECT_FALSE(MivoDataBase::GetUserPermission(1));
    EXPECT_FALSE(MivoDataBase::GetUserPermission(3));
    {
        // Created after the login, so its tree and toolbar are built from Maria's rights and not
        // from the administrator's.
        MivoForms::frmMivoMain main;
        std::set<QString> keys;
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *n) {
            keys.insert(MivoCommon::TreeNodeKey(n));
            for (int i = 0; i < n->childCount(); ++i) walk(n->child(i));
        };
        for (int i = 0; i < main.MenuTree()->topLevelItemCount(); ++i) walk(main.MenuTree()->topLevelItem(i));
        std::set<QString> expected{"14c", "15c"};
        // The folders are taken from the card's tree by climbing from 14 to the top, so the
        // expectation does not repeat their numbers. Customers and Suppliers share their folder,
        // so climbing from one of them is enough.
        for (QTreeWidgetItem *n = node(card, 14)->parent(); n; n = n->parent())
            expected.insert(MivoCommon::TreeNodeKey(n));
        EXPECT_EQ(keys, expected);
        QStringList commands;
        for (QToolButton *b : main.ToolbarButtons()) commands << b->property("Tag").toString();
        // The order of adding, not that of the menu: Suppliers was stored at position 1 and
        // Customers at position 2.
        EXPECT_EQ(commands, QStringList({"Suppliers", "Customers"}));
    }
    EXPECT_TRUE(MivoForms::UserHasCommandRight("Customers"));
    EXPECT_FALSE(MivoForms::UserHasCommandRight("Users"));
}

// A user added from the list whose name search does not find it is listed
// all the same, with its enabled flag in words, and selected; the search
// stays as typed.
TEST_P(UserFormTest, AUserAddedFromTheListIsShownAndSelectedThoughTheSearchHidesIt)
{
    frmMivoUsers *list = openList();
    ASSERT_NE(list, nullptr);
    auto *grid = list->findChild<Platform::FlexGrid *>("flexCommon");
    // The pattern finds "admin" but not "Maria", which is what makes the later listing of Maria
    // worth checking.
    Testing::ClickAndType(list, "txtUserName", "adm%");
    Testing::Click(list, "cmdSearch");
    ASSERT_EQ(Testing::Column(grid, 0), QStringList{"admin"});

    Testing::Click(list, "cmdAddNew");
    QWidget *card = Testing::TopForm();
    ASSERT_NE(card, list);
    Testing::ClickAndType(card, "txtUserName", "Maria");
    captionOK(card);
    // Handles events still queued after OK, so that the forms have settled before the top one is
    // read.
    QApplication::processEvents();
    ASSERT_EQ(Testing::TopForm(), list) << boxTexts().join("|").toStdString();
    EXPECT_TRUE(presenter->boxes.empty()) << boxTexts().join("|").toStdString();

    EXPECT_EQ(Testing::Column(grid, 0), (QStringList{"admin", "Maria"}));
    EXPECT_EQ(Testing::SelectedText(grid, 0), "Maria");
    // Column 1 holds the user's key, so this proves that the new record is selected and not merely
    // a row with the same name.
    EXPECT_EQ(Testing::SelectedText(grid, 1), userValue("Maria", "ObjectID"));
    // Needed before the comparison that follows: two empty cells would be equal as well.
    EXPECT_FALSE(grid->TextMatrix(2, 3).isEmpty());
    EXPECT_EQ(grid->TextMatrix(2, 3), grid->TextMatrix(1, 3)) << "both enabled, in words";
    EXPECT_EQ(list->findChild<QLineEdit *>("txtUserName")->text(), "adm%");
    Testing::SaveScreenshot(list, "users-list-added-user-hidden-by-search");
}

// With the date of the last saved change missing in the database, OK on a
// new user's card stores nothing and tells why: one box naming the missing
// setting and who mends it, one report in the log; the card stays open with
// what was typed. Mended, the same OK saves.
TEST_P(UserFormTest, AMissingLastChangeRefusesTheSaveNamingItsCause)
{
    frmMivoUsers *list = openList();
    ASSERT_NE(list, nullptr);
    Testing::Click(list, "cmdAddNew");
    QWidget *card = Testing::TopForm();
    ASSERT_NE(card, list);
    Testing::ClickAndType(card, "txtUserName", "Stampless");
    // Emptied only after the card was opened and filled in, so that the refusal comes from OK and
    // not from opening the form.
    ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '' WHERE Name = 'LastDateChange'"));
    const int users = count("SELECT COUNT(*) FROM MivoUser");
    // Remembers how long the log is, so that only reports written from here on are examined.
    const qsizetype logged = Testing::LogReports().size();
    presenter->boxes.clear();
    presenter->reports.clear();
    Testing::ClickOK(card);
    EXPECT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(boxTexts(), QStringList{"Nothing can be saved: the date of the last saved change (the setting "
                                      "LastDateChange) is missing in the database.\r\nPlease ask your "
                                      "administrator to store the current date and time of the database server in "
                                      "it; the details are in today's error log."});
    EXPECT_TRUE(presenter->reports.empty());
    const QList<QStringList> reports = Testing::LogReports(logged);
    // Exactly one report is expected. If there are more, the second is printed; value(1) gives an
    // empty list when there is none.
    ASSERT_EQ(reports.size(), 1) << reports.value(1).join(" | ").toStdString();
    EXPECT_TRUE(reports[0].value(2).contains("LastDateChange")) << reports[0].join(" | ").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUser"), users);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUser WHERE UserName = 'Stampless'"), 0);
    EXPECT_EQ(card->findChild<QLineEdit *>("txtUserName")->text(), "Stampless");

    ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2000-01-01 00:00:00' WHERE Name = 'LastDateChange'"));
    presenter->boxes.clear();
    // The same card without typing again: the refusal must have left it in a state that can be
    // saved.
    Testing::ClickOK(card);
    EXPECT_EQ(Testing::TopForm(), list) << boxTexts().join("|").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUser WHERE UserName = 'Stampless'"), 1);
}

TEST_P(UserFormTest, OnlyAHolderOfTheUsersRightSaves)
{
    // Boolean values are bound differently on the two engines: as the text "true" on Postgres, as
    // 1 on the other.
    const bool pg = GetParam() == Db::Engine::Postgres;
    // User 5 may use Customers (14) only.
    insertRow("MivoUserMenu", 100, "2000-01-01 00:00:00", "9999-12-31 23:59:59",
              "MivoUserID, MivoMenuIndexID, MenuEnable", {5, 14, pg ? QVariant("true") : QVariant(1)});
    // User 5 has a menu row but no row in MivoUser, so the final count of current users stays at
    // the one administrator.
    MivoDataBase::SetCurrentUser("5", "limited");
    presenter->boxes.clear();
    EXPECT_EQ(openList(), nullptr);
    EXPECT_EQ(boxTexts(), QStringList{"You have no right to do this."});

    // The card opened by other means only shows; the save itself refuses.
    QWidget *card = MivoForms::SharedForm("frmMivoUser");
    card->setProperty("ID", QString());
    card->setProperty("Action", 1);
    presenter->boxes.clear();
    // Showing succeeds even without the right; what is withheld is the OK button, and the message
    // says why.
    ASSERT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
    EXPECT_EQ(boxTexts(), QStringList{"You have no right to do this."});
    EXPECT_FALSE(card->findChild<QObject *>("tcCaption")->property("OKvisible").toBool());

    // Goes past the widgets to the save itself. The rights handed over tick item 84, the one for
    // managing users, but it is the current user's right that counts, not the one about to be
    // stored.
    MivoUsers::UserRights rights;
    rights.menu = {{84, true}};
    MivoForms::RecordValues values;
    values.Set("UserName", "Intruder");
    values.Set("UserEnable", "True");
    QString id;
    presenter->boxes.clear();
    EXPECT_FALSE(MivoUsers::UserSave(rights, QString()).Save(1, values, id));
    EXPECT_EQ(boxTexts(), QStringList{"You have no right to do this."});
    // A deletion is tried as well, this time of the administrator.
    id = "1";
    EXPECT_FALSE(MivoUsers::UserSave(rights, "1").Save(3, values, id));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUser WHERE UserName = 'Intruder'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUser WHERE ObjectEndDate = '9999-12-31 23:59:59'"), 1);
    // The one row is that of user 5, inserted at the start; the refused save added none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUserMenu WHERE MivoUserID <> 1"), 1);
}

TEST_P(UserFormTest, TheLastAdministratorKeepsTheRightAndANameIsNotTakenTwice)
{
    frmMivoUsers *list = openList();
    ASSERT_NE(list, nullptr);
    auto *grid = list->findChild<Platform::FlexGrid *>("flexCommon");
    // The heading row and the first administrator, who is therefore the last one too.
    ASSERT_EQ(grid->Rows(), 2);
    const QString admin = grid->TextMatrix(1, 0);
    // Counts include replaced versions, so even a change that kept the number of current rows
    // would be seen.
    const int menuRows = count("SELECT COUNT(*) FROM MivoUserMenu");
    const int userRows = count("SELECT COUNT(*) FROM MivoUser");
    const QString last = "At least one enabled user must keep the right to manage users.\r\nNothing was saved.";

    // Stripped of the right, disabled, deleted: each refused, nothing written.
    struct Case {
        const char *what;
        int action;
        std::function<void(QWidget *)> change;
    };
    // The cases reach the same refusal in four ways: unticking 84 itself, unticking its folder 83,
    // which takes 84 along, disabling the user, and deleting the user. The last one changes
    // nothing on the card because the action alone is the change.
    const Case cases[] = {
        {"stripped", 2, [](QWidget *card) { tick(card, 84, false); }},
        {"folder stripped", 2, [](QWidget *card) { tick(card, 83, false); }},
        {"disabled", 2, [](QWidget *card) { card->findChild<QCheckBox *>("chkUserEnable")->setChecked(false); }},
        {"deleted", 3, [](QWidget *) {}},
    };
    for (const Case &c : cases) {
        grid->SetRow(1);
        // The card is opened directly instead of through the list's buttons, so that a case can
        // set the action as a number: 2 changes, 3 deletes.
        QWidget *card = MivoForms::SharedForm("frmMivoUser");
        card->setProperty("ID", grid->TextMatrix(1, 1));
        card->setProperty("Action", c.action);
        ASSERT_TRUE(MivoForms::ShowMivoForm(card, list, false));
        c.change(card);
        presenter->boxes.clear();
        captionOK(card);
        EXPECT_EQ(boxTexts(), QStringList{last}) << c.what;
        EXPECT_EQ(Testing::TopForm(), card) << c.what;
        // After a refusal the card stays open; it is the shared form, so it must be closed before
        // the next case opens it again.
        card->close();
        EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUserMenu"), menuRows) << c.what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUser"), userRows) << c.what;
    }

    // A second user with the name in another case is refused on add; a
    // second administrator may then be added and renamed only to a free name.
    frmMivoUser *card = addFromList(list, admin.toUpper());
    ASSERT_NE(card, nullptr);
    presenter->boxes.clear();
    captionOK(card);
    EXPECT_EQ(boxTexts(), QStringList{"Another user already has this name."});
    // The empty name has its own message because the save checks for it before it looks for other
    // users with the name.
    card->findChild<QLineEdit *>("txtUserName")->setText("");
    presenter->boxes.clear();
    captionOK(card);
    EXPECT_EQ(boxTexts(), QStringList{"Please enter your user name."});
    card->findChild<QLineEdit *>("txtUserName")->setText("Second");
    // Makes the second user an administrator too, which the last part of the test depends on.
    tick(card, 84, true);
    presenter->boxes.clear();
    captionOK(card);
    ASSERT_EQ(Testing::TopForm(), list) << boxTexts().join("|").toStdString();
    QTest::qWait(1100);

    grid->SetRow(1);
    // The row is searched by name, because the position of the new user in the list is not
    // assumed.
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 0) == "Second") grid->SetRow(r);
    Testing::Click(list, "cmdUpdate");
    card = qobject_cast<frmMivoUser *>(Testing::TopForm());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLineEdit *>("txtUserName")->text(), "Second");
    EXPECT_TRUE(node(card, 84)->checkState(0) == Qt::Checked);
    // A rename is checked like a new name. The user's own record is left out of that check, which
    // is why "Second" is accepted again further down.
    card->findChild<QLineEdit *>("txtUserName")->setText(admin);
    presenter->boxes.clear();
    captionOK(card);
    EXPECT_EQ(boxTexts(), QStringList{"Another user already has this name."});
    card->findChild<QLineEdit *>("txtUserName")->setText("Second");
    presenter->boxes.clear();
    captionOK(card);
    EXPECT_EQ(Testing::TopForm(), list);
    EXPECT_TRUE(presenter->boxes.empty()) << "not the logged-in user: no restart asked";
    QTest::qWait(1100);

    // With a second administrator the first may be stripped; it is the
    // logged-in user, so the list asks for a restart.
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 0) == admin) grid->SetRow(r);
    Testing::Click(list, "cmdUpdate");
    card = qobject_cast<frmMivoUser *>(Testing::TopForm());
    ASSERT_NE(card, nullptr);
    // The same change that was refused above; it passes now because the second user still holds
    // item 84.
    tick(card, 84, false);
    presenter->boxes.clear();
    captionOK(card);
    EXPECT_EQ(Testing::TopForm(), list);
    // The box here is a notice after a successful save, not a refusal, as the list being on top
    // again shows.
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(presenter->boxes[0].text.startsWith("Your own rights were changed."))
        << presenter->boxes[0].text.toStdString();
}

TEST_P(UserFormTest, OneTimePasswordIsShownOnceAndMustBeChanged)
{
    frmMivoUsers *list = openList();
    ASSERT_NE(list, nullptr);
    frmMivoUser *card = addFromList(list, "Olga");
    ASSERT_NE(card, nullptr);
    // Fetched before OK, since the card empties it once the user is saved.
    const QString first = card->OneTimePassword();
    EXPECT_EQ(card->findChild<QLabel *>("lblPassword")->text(), first);
    // Asks whether the label would be visible if the card were shown, so the answer does not
    // depend on the window itself being on screen.
    EXPECT_TRUE(card->findChild<QLabel *>("lblResetPassword")->isVisibleTo(card));
    captionOK(card);
    ASSERT_EQ(Testing::TopForm(), list);
    EXPECT_TRUE(card->OneTimePassword().isEmpty()) << "not kept after the save";
    const QString stored = userValue("Olga", "UserPassword");
    // The stored text names its method and does not contain the password; CheckPassword compares
    // the two without decoding anything.
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    EXPECT_FALSE(stored.contains(first));
    EXPECT_TRUE(MivoCommon::CheckPassword(first, stored));
    const QString id = userValue("Olga", "ObjectID");

    // Without changing it there is no login.
    MivoDataBase::SetCurrentUser(QString(), QString());
    int asked = 0;
    MivoDataBase::SetPasswordChangeRequest([&](const QString &, const QString &name) {
        ++asked;
        EXPECT_EQ(name, "Olga");
        // Stands for a user who closes the dialog without choosing a password. The one-time
        // password was right, yet the login must fail.
        return false;
    });
    presenter->boxes.clear();
    EXPECT_FALSE(MivoDataBase::SetMainUser("Olga", first, 2));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(boxTexts(),
              QStringList{"Your password was set by an administrator and must be changed before you can log in."});
    EXPECT_TRUE(MivoDataBase::GetMainUserID().isEmpty());

    // Changed at the login: the own password works from then on, the one-time one no more.
    MivoDataBase::SetPasswordChangeRequest([&](const QString &userId, const QString &) {
        ++asked;
        return MivoUsers::SaveNewPassword(userId, "olga-own");
    });
    ASSERT_TRUE(MivoDataBase::SetMainUser("Olga", first, 2));
    EXPECT_EQ(asked, 2);
    // The stored mark is cleared along with the change; the next login therefore goes through
    // without asking, and asked stays at 2.
    EXPECT_FALSE(truth(userValue("Olga", "PasswordChange")));
    MivoDataBase::SetCurrentUser(QString(), QString());
    EXPECT_FALSE(MivoDataBase::SetMainUser("Olga", first, 2));
    ASSERT_TRUE(MivoDataBase::SetMainUser("Olga", "olga-own", 2));
    EXPECT_EQ(asked, 2);

    // A reset by the administrator gives a new one-time password; an update
    // without the reset keeps the password.
    MivoDataBase::SetCurrentUser("1", "admin");
    QTest::qWait(1100);
    auto *grid = list->findChild<Platform::FlexGrid *>("flexCommon");
    // The list was loaded before Olga's password changed, so it is read again; her row is then
    // found by key, which stays the same through all versions.
    list->LoadList();
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 1) == id) grid->SetRow(r);
    Testing::Click(list, "cmdUpdate");
    card = qobject_cast<frmMivoUser *>(Testing::TopForm());
    ASSERT_NE(card, nullptr);
    // On a change the reset is off, unlike on a new user's card, so an ordinary update keeps the
    // password.
    EXPECT_FALSE(card->findChild<QCheckBox *>("chkResetPassword")->isChecked());
    EXPECT_FALSE(card->findChild<QLabel *>("lblPassword")->isVisibleTo(card));
    // Ticking the box makes a new password at once, before the save, so it can be read here.
    card->findChild<QCheckBox *>("chkResetPassword")->setChecked(true);
    const QString second = card->OneTimePassword();
    EXPECT_EQ(second.size(), 12);
    EXPECT_NE(second, first);
    captionOK(card);
    ASSERT_EQ(Testing::TopForm(), list);
    EXPECT_TRUE(truth(userValue("Olga", "PasswordChange")));
    EXPECT_TRUE(MivoCommon::CheckPassword(second, userValue("Olga", "UserPassword")));
}

TEST_P(UserFormTest, AFailingWriterRollsTheWholeSaveBack)
{
    frmMivoUsers *list = openList();
    ASSERT_NE(list, nullptr);
    frmMivoUser *card = addFromList(list, "Lost");
    ASSERT_NE(card, nullptr);
    tick(card, 14, true);
    // The toolbar needs at least one entry: for a new user with an empty one, nothing is written
    // to that table and the missing column would go unnoticed.
    card->findChild<QTreeWidget *>("tvUserMenu")->setCurrentItem(node(card, 14));
    Testing::Click(card, "cmdToolbarAdd");
    // The menu and permission rows are written before the toolbar in the same action, so unchanged
    // counts prove that rows already written were taken back.
    const int menuRows = count("SELECT COUNT(*) FROM MivoUserMenu");
    const int permissionRows = count("SELECT COUNT(*) FROM MivoUserPermissions");
    // The toolbar, written last, cannot be written: a column it writes is gone.
    ASSERT_TRUE(direct->execute("ALTER TABLE MivoUserToolbar RENAME COLUMN OrderRow TO OrderRowGone"));
    presenter->boxes.clear();
    captionOK(card);
    EXPECT_EQ(Testing::TopForm(), card);
    // Only the last box is examined, since the failing statement may have caused messages of its
    // own before it.
    ASSERT_FALSE(presenter->boxes.empty());
    EXPECT_TRUE(presenter->boxes.back().text.startsWith("The user's menu, permissions or toolbar could not be saved"))
        << presenter->boxes.back().text.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUser WHERE UserName = 'Lost'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUserMenu"), menuRows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUserPermissions"), permissionRows);
}

// A new user's rows go to the server with the commit: a row the database
// refuses there fails the whole save as its insert fails at once on the
// embedded engine: nothing stored, the same refusal told, the error log
// naming the row's routine and table.
TEST_P(UserFormTest, ARowRefusedWithTheCommitStoresNothingOfTheNewUser)
{
    MivoUsers::UserRights rights;
    rights.menu = {{14, true}, {15, true}};
    // Two entries, because the position of the second one is 2, the value the rule further down
    // refuses.
    rights.toolbar = {14, 15};
    auto save = [&](const QString &name) {
        MivoForms::RecordValues values;
        values.Set("UserName", name);
        values.Set("UserEnable", "True");
        QString id;
        return MivoUsers::UserSave(rights, QString()).Save(1, values, id);
    };
    // The same rights are saved once without the rule, so the later failure can come only from the
    // refused row.
    ASSERT_TRUE(save("Kept"));
    QTest::qWait(1100); // the next save in another second
    const int menuRows = count("SELECT COUNT(*) FROM MivoUserMenu");
    // The rule looks at rows being written, so the position 2 already stored for "Kept" does not
    // matter.
    ASSERT_TRUE(Testing::RefuseRows(*direct, "MivoUserToolbar", "NEW.OrderRow = 2"))
        << direct->lastError().toStdString();
    presenter->boxes.clear();
    presenter->reports.clear();
    const qsizetype logged = Testing::LogReports().size();
    EXPECT_FALSE(save("Lost"));
    EXPECT_TRUE(presenter->reports.empty());
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(presenter->boxes[0].text.startsWith("The user's menu, permissions or toolbar could not be saved"))
        << presenter->boxes[0].text.toStdString();
    const QList<QStringList> reports = Testing::LogReports(logged);
    ASSERT_EQ(reports.size(), 1) << reports.value(1).join(" | ").toStdString();
    // Field 0 of a report names the routine and field 3 the table. Both must point to the insert,
    // even where the server refuses the row only with a later statement.
    EXPECT_EQ(reports[0].value(0), "InsertMultipleDBSubObject");
    EXPECT_EQ(reports[0].value(3), "MivoUserToolbar");
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUser WHERE UserName = 'Lost'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUserMenu"), menuRows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUser WHERE UserName = 'Kept'"), 1);
}

// A new user's save reserves the keys of the user and of every row it
// writes in one go: on the server its round trips do not grow with the
// number of tables or rows, and every row gets a key of its own. (The
// clock's own questions, made as the clock's reading grows old or a second
// turns, are left out.)
TEST_P(UserFormTest, ANewUsersSaveTakesTheSameRoundTripsForOneRowOrMany)
{
    const bool pg = GetParam() == Db::Engine::Postgres;
    // Held for the whole test, so that the counter read here belongs to the session the saves use.
    MivoDataBase::ConnectionUse held(MivoDataBase::MainIndex);
    ASSERT_TRUE(held.ok());
    Db::SessionCounts *counts = Db::SessionCountsOf(*held.connection());
    // Counts exist on Postgres only. On the other engine the pointer is null, the trips are
    // reported as 0, and the comparison below holds without saying anything.
    ASSERT_EQ(counts != nullptr, pg);
    auto save = [&](const QString &name, const MivoUsers::UserRights &rights) {
        MivoForms::RecordValues values;
        values.Set("UserName", name);
        values.Set("UserEnable", "True");
        QString id;
        const quint64 before = counts ? counts->roundTrips() : 0;
        const quint64 asked = MivoDataBase::ServerClockQuestions();
        EXPECT_TRUE(MivoUsers::UserSave(rights, QString()).Save(1, values, id)) << name.toStdString();
        // Clock questions are round trips too, but their number depends on timing. If a save made
        // 5 trips and 2 of them asked the clock, 3 are reported.
        const quint64 clock = MivoDataBase::ServerClockQuestions() - asked;
        QTest::qWait(1100); // the next save in another second
        return std::pair{id, counts ? counts->roundTrips() - before - clock : 0};
    };
    MivoUsers::UserRights few;
    // One menu row, no permission and no toolbar entry, against four, three and two rows for the
    // other user.
    few.menu = {{14, true}};
    MivoUsers::UserRights many;
    for (int item : {13, 14, 15, 84}) many.menu.emplace_back(item, true);
    for (int type : MivoUsers::PermissionTypes) many.permissions.emplace_back(type, type == 2);
    many.toolbar = {14, 15};
    // Uses the larger rights, so that the statements of all the tables are prepared before either
    // measured save.
    save("First", many); // the session's first save prepares its statements
    const auto [fewId, fewTrips] = save("Few", few);
    const auto [manyId, manyTrips] = save("Many", many);
    ASSERT_FALSE(fewId.isEmpty());
    ASSERT_FALSE(manyId.isEmpty());
    EXPECT_NE(fewId, manyId);
    EXPECT_EQ(manyTrips, fewTrips);
    // Equal numbers alone could both be high, so the server also gets an upper limit.
    if (pg) { EXPECT_LE(manyTrips, 3u); }
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUserMenu WHERE MivoUserID = " + manyId), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUserPermissions WHERE MivoUserID = " + manyId),
              static_cast<int>(std::size(MivoUsers::PermissionTypes)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoUserToolbar WHERE MivoUserID = " + manyId), 2);
    for (const char *table : {"MivoUser", "MivoUserMenu", "MivoUserPermissions", "MivoUserToolbar"}) {
        // Zero when no key occurs twice: the keys 1, 2, 2 would give 3 - 2 = 1. This works because
        // the test only adds users; a changed record has several versions under one key.
        EXPECT_EQ(count(QString("SELECT COUNT(*) - COUNT(DISTINCT ObjectID) FROM ") + table), 0) << table;
    }
}

// TEST_P only describes tests; this supplies the engines that GetParam returns.
PELVARINE_BOTH_ENGINES(UserFormTest);
