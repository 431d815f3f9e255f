/*
 * Runs login, permissions and the password form against real databases and compares messages,
 * session values and stored rows with what is expected. SetMainUser is at the centre: it checks a
 * name and a password, reports a refusal through the presenter and on success sets the current
 * user, whose permissions can then be asked. The pause after failed logins goes through a hook
 * that the fixture replaces, so lengths are recorded and nobody waits. The current user, the
 * language, the hook and the failure counts are shared by the process and are therefore reset
 * around each test of the fixture.
 */
#include "database/Login.h"

#include "ui/ComboRoutines.h"
#include "common/ErrorLog.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "fillers/Loaders.h"
#include "testing/EngineTest.h"
#include "testing/TableFixture.h"
#include "users/PasswordForm.h"
#include "users/Passwords.h"
#include "users/UserTables.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace MivoDataBase;

namespace {

// Two encodings of the same password differ, so stored forms can't be compared with each other; a
// password has to be checked against one with CheckPassword.
TEST(PasswordStorage, StoredFormMatchesOnlyItsOwnPassword)
{
    const QString stored = MivoCommon::EncodePassword(QStringLiteral("Secret-1"));
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("Secret-1")));
    EXPECT_NE(stored, MivoCommon::EncodePassword(QStringLiteral("Secret-1"))) << "each stored form has its own salt";

    struct Case {
        const char *typed;
        bool matches;
    };
    // Case, a trailing blank and a mere beginning of the password each make a difference.
    const Case cases[] = {
        {"Secret-1", true}, {"secret-1", false}, {"Secret-1 ", false}, {"Secret", false}, {"", false}};
    for (const Case &c : cases)
        EXPECT_EQ(MivoCommon::CheckPassword(QString::fromLatin1(c.typed), stored), c.matches) << c.typed;
    // An empty stored form matches nothing, and neither does a password stored as plain text. An
    // empty password has no stored form at all, so it can't become one that logs in.
    EXPECT_FALSE(MivoCommon::CheckPassword(QStringLiteral("Secret-1"), QString()));
    EXPECT_FALSE(MivoCommon::CheckPassword(QStringLiteral("Secret-1"), QStringLiteral("Secret-1")));
    EXPECT_TRUE(MivoCommon::EncodePassword(QString()).isEmpty());
}

TEST(PasswordStorage, OnlyTheFirst32CharactersCount)
{
    // Thirty-two characters plus "tail" make 36, and the last four are ignored when encoding. The
    // check with 31 characters shows that the 32nd still counts.
    const QString thirtyTwo(32, u'x');
    const QString stored = MivoCommon::EncodePassword(thirtyTwo + QStringLiteral("tail"));
    EXPECT_TRUE(MivoCommon::CheckPassword(thirtyTwo, stored));
    EXPECT_FALSE(MivoCommon::CheckPassword(QString(31, u'x'), stored));
}

// Fixture with an installation per test and a connection of its own, direct, to prepare rows and
// read them back without going through the code under test.
class Users : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        MivoUsers::Install();
        // Counts left in memory by an earlier test would add pauses to this one.
        MivoDataBase::ForgetFailedLogins();
        // The hook holds this fixture's address, so TearDown has to take it out again before the
        // object is gone.
        MivoDataBase::SetLoginPause([this](int ms) { pauses.push_back(ms); });
        direct = install->connectMain();
        SetCurrentUser(QString(), QString());
        SetCurrentLanguageID(2);
    }
    void TearDown() override
    {
        SetCurrentUser(QString(), QString());
        SetCurrentLanguageID(2);
        MivoDataBase::SetLoginPause({});
        MivoDataBase::ForgetFailedLogins();
        Testing::EngineTest::TearDown();
    }
    // A current MivoUser row of our own.
    void addUser(int id, const QString &name, const QString &password, bool enabled, int language = 2)
    {
        // The flag is bound as text for Postgres and as a number for the other engine, as their
        // column types need it.
        const QVariant flag = install->engine() == Db::Engine::Postgres ? QVariant(enabled ? "true" : "false")
                                                                        : QVariant(enabled ? 1 : 0);
        ASSERT_TRUE(direct->execute(
            QStringLiteral("INSERT INTO MivoUser (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, UserName, "
                           "UserPassword, UserLanguage, UserEnable) VALUES (?, '2000-01-01 00:00:00', "
                           "'9999-12-31 23:59:59', 0, ?, ?, ?, ?)"),
            {id, name, MivoCommon::EncodePassword(password), language, flag}))
            << direct->lastError().toStdString();
    }
    // The texts in the order shown, so one comparison covers both the wording and the number of
    // boxes.
    QStringList boxTexts() const
    {
        QStringList out;
        for (const auto &b : presenter->boxes) out << b.text;
        return out;
    }
    std::unique_ptr<Db::Connection> direct;
    std::vector<int> pauses;
};

} // namespace

// Each refusal must show exactly one box and leave no user current.
TEST_P(Users, LoginRefusesWithOneMessageEach)
{
    addUser(2, QStringLiteral("Maria"), QStringLiteral("maria-pass"), true);
    addUser(3, QStringLiteral("Kept"), QStringLiteral("kept-pass"), false);
    // Two current rows with the same name and even the same password: login can't tell which is
    // meant and must refuse, though the password is right.
    addUser(4, QStringLiteral("Twin"), QStringLiteral("a"), true);
    addUser(5, QStringLiteral("Twin"), QStringLiteral("a"), true);
    addUser(6, QStringLiteral("O'Brien"), QStringLiteral("quote-pass"), true);

    struct Case {
        QString name, password, message;
    };
    // The order of the checks shows here: a missing name is reported before a missing password,
    // and Kept with a wrong password gets the general message. That the user is disabled is told
    // only to someone who knows the password.
    const Case cases[] = {
        {"", "", "Please enter your user name."},
        {"Maria", "", "Please enter your password."},
        {"Nobody", "x", "The user name or the password is not correct."},
        {"Maria' OR '1'='1", "x", "The user name or the password is not correct."},
        {"Twin", "a", "More than one user has this name.\r\nPlease ask your administrator to correct the user list."},
        {"Maria", "wrong", "The user name or the password is not correct."},
        {"Kept", "wrong", "The user name or the password is not correct."},
        {"Kept", "kept-pass", "This user is disabled and cannot log in.\r\nPlease ask your administrator."},
    };
    for (const Case &c : cases) {
        presenter->boxes.clear();
        EXPECT_FALSE(SetMainUser(c.name, c.password, 2)) << c.name.toStdString();
        EXPECT_EQ(boxTexts(), QStringList{c.message}) << c.name.toStdString();
        EXPECT_EQ(presenter->boxes.empty() ? 0 : presenter->boxes[0].style, 48);
        EXPECT_TRUE(GetMainUserID().isEmpty()) << c.name.toStdString();
    }
    EXPECT_EQ(CurrentConnectionIndex(), 0);

    // The same kind of quote that gets an invented name refused above is an ordinary letter in a
    // real one.
    presenter->boxes.clear();
    EXPECT_TRUE(SetMainUser(QStringLiteral("O'Brien"), QStringLiteral("quote-pass"), 2));
    EXPECT_EQ(GetMainUserID(), "6");
    EXPECT_TRUE(presenter->boxes.empty());
}

TEST_P(Users, RepeatedFailuresOfANameAreAnsweredLaterAndLater)
{
    addUser(2, QStringLiteral("Maria"), QStringLiteral("maria-pass"), true);
    // Seven failures give six pauses, as the first costs nothing. The n-th brings 1000 ms doubled
    // n - 2 times: the sixth reaches 16000, and the seventh would be 32000 but stays at the limit.
    // Really waited, they would add up to 47 seconds.
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(SetMainUser(QStringLiteral("Maria"), QStringLiteral("guess"), 2));
    EXPECT_EQ(pauses, (std::vector<int>{1000, 2000, 4000, 8000, 16000, 16000}))
        << "from the second failure on, doubling to 16 s";
    // Counted per name, without case; an unknown name counts like a known one.
    pauses.clear();
    // Both spellings feed one count, so the second try is already a second failure and brings the
    // first pause of 1000 ms.
    EXPECT_FALSE(SetMainUser(QStringLiteral("Nobody"), QStringLiteral("guess"), 2));
    EXPECT_FALSE(SetMainUser(QStringLiteral("NOBODY"), QStringLiteral("guess"), 2));
    EXPECT_EQ(pauses, std::vector<int>{1000});
    // The right password is not slowed down and starts the count again.
    pauses.clear();
    // Seven failures stand against Maria, yet the right password goes through without a pause. The
    // failure after it is a first one again and costs nothing either.
    EXPECT_TRUE(SetMainUser(QStringLiteral("maria"), QStringLiteral("maria-pass"), 2));
    EXPECT_FALSE(SetMainUser(QStringLiteral("Maria"), QStringLiteral("guess"), 2));
    EXPECT_TRUE(pauses.empty());
}

// The failures of a name are counted in the database: a new run of the
// program, or another workstation, waits out what is left of the pause of
// the last failure before it checks a password; a login starts again.
TEST_P(Users, FailedLoginsOutliveTheProgramAndReachEveryWorkstation)
{
    addUser(2, QStringLiteral("Maria"), QStringLiteral("maria-pass"), true);
    // MAX over no rows still returns one row holding NULL, which reads as 0. A removed entry and a
    // count of zero therefore look alike here, and -1 would mean that the query gave no row.
    auto stored = [&] {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query("SELECT MAX(FailureCount) FROM MivoLoginFailure WHERE UserName = 'maria'", rs));
        return rs.eof() ? -1 : rs.value(0).toInt();
    };
    EXPECT_FALSE(SetMainUser(QStringLiteral("Maria"), QStringLiteral("guess"), 2));
    EXPECT_FALSE(SetMainUser(QStringLiteral("MARIA"), QStringLiteral("guess"), 2));
    EXPECT_EQ(pauses, std::vector<int>{1000});
    EXPECT_EQ(stored(), 2);

    // The program starts again: it knows nothing, the database does. (The
    // last run ended with a fourth failure just now: its pause is 4 s.)
    MivoDataBase::ForgetFailedLogins();
    // The time comes from the server's clock, as workstations may disagree about the hour.
    ASSERT_TRUE(direct->execute("UPDATE MivoLoginFailure SET FailureCount = 4, LastFailure = ? WHERE UserName = ?",
                                {GetServerDate(false), QStringLiteral("Maria")}));
    pauses.clear();
    EXPECT_FALSE(SetMainUser(QStringLiteral("maria"), QStringLiteral("guess"), 2));
    // Two pauses: first the rest of the fourth failure's 4000 ms, less the moments since the
    // update, then 8000 for the fifth failure itself. The lower bound leaves room for a slow
    // machine.
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_GT(pauses[0], 1000) << "what is left of the pause of the fourth failure, before the check";
    EXPECT_LE(pauses[0], 4000);
    EXPECT_EQ(pauses[1], 8000);
    EXPECT_EQ(stored(), 5);

    // Another workstation failed six times just now (on the server's clock):
    // even the right password waits for that pause to pass.
    ASSERT_TRUE(direct->execute("UPDATE MivoLoginFailure SET FailureCount = 6, LastFailure = ? WHERE UserName = ?",
                                {GetServerDate(false), QStringLiteral("Maria")}));
    pauses.clear();
    EXPECT_TRUE(SetMainUser(QStringLiteral("Maria"), QStringLiteral("maria-pass"), 2));
    // The sixth failure's pause is 16000 ms and its rest is waited out before the password is
    // looked at. The login then succeeds, so no second pause follows.
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_GT(pauses[0], 10000);
    EXPECT_LE(pauses[0], 16000);
    EXPECT_EQ(stored(), 0) << "a login starts the count again";

    // A pause that has long passed costs nothing.
    ASSERT_TRUE(direct->execute("UPDATE MivoLoginFailure SET FailureCount = 6, LastFailure = ?",
                                {GetServerDate(false).addSecs(-60)}));
    pauses.clear();
    EXPECT_TRUE(SetMainUser(QStringLiteral("Maria"), QStringLiteral("maria-pass"), 2));
    EXPECT_TRUE(pauses.empty());
}

// A database set up before failed logins were counted gets the table at the
// first failure.
TEST_P(Users, TheFailureTableIsAddedToAnOlderDatabase)
{
    // Both the table and its entry in the list of tables go, which is how a database without
    // failure counts looks.
    ASSERT_TRUE(direct->execute("DROP TABLE MivoLoginFailure"));
    ASSERT_TRUE(direct->execute("DELETE FROM MivoTableName WHERE TableName = 'MivoLoginFailure'"));
    // The second try can only bring a pause if the first was counted, so the table must be there
    // before the first failure is written and not just after it.
    EXPECT_FALSE(SetMainUser(QStringLiteral("Nobody"), QStringLiteral("guess"), 2));
    EXPECT_FALSE(SetMainUser(QStringLiteral("Nobody"), QStringLiteral("guess"), 2));
    EXPECT_EQ(pauses, std::vector<int>{1000});
    Db::Recordset rs;
    ASSERT_TRUE(direct->query("SELECT FailureCount FROM MivoLoginFailure WHERE UserName = 'nobody'", rs));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0).toInt(), 2);
    Db::Recordset flag;
    // The new table is entered in the list once, not again at the second failure, and its absence
    // at first leaves nothing in the error log.
    ASSERT_TRUE(direct->query("SELECT COUNT(*) FROM MivoTableName WHERE TableName = 'MivoLoginFailure'", flag));
    EXPECT_EQ(flag.value(0).toInt(), 1);
    EXPECT_EQ(Testing::LogCount("LoginFailure"), 0);
}

TEST_P(Users, RightPasswordMakesUserAndLanguageCurrent)
{
    // Three languages are told apart: 2 is in force from SetUp, 7 is the user's own and 5 is
    // chosen at login. The name becomes current as stored, "Maria", not as typed.
    addUser(2, QStringLiteral("Maria"), QStringLiteral("maria-pass"), true, 7);
    ASSERT_TRUE(SetMainUser(QStringLiteral("maria"), QStringLiteral("maria-pass"), 5)); // names match without case
    EXPECT_EQ(GetMainUserID(), "2");
    EXPECT_EQ(GetMainUserName(), "Maria");
    EXPECT_EQ(GetLanguageID(), 5) << "the chosen language, not the user's own";
    EXPECT_TRUE(presenter->boxes.empty());

    // No language chosen keeps the one in force.
    ASSERT_TRUE(SetMainUser(QStringLiteral("Maria"), QStringLiteral("maria-pass"), -1));
    EXPECT_EQ(GetLanguageID(), 5);
}

TEST_P(Users, AdministratorFromSetUpLogsIn)
{
    // Set-up does not leave a well-known password behind: the administrator gets in only with the
    // one given to the installation. The message of the refused try is cleared before the real
    // one.
    EXPECT_FALSE(SetMainUser(QStringLiteral("admin"), QStringLiteral("admin"), 2));
    presenter->boxes.clear();
    ASSERT_TRUE(SetMainUser(install->options().adminName, install->options().adminPassword, 2));
    EXPECT_EQ(GetMainUserID(), "1");
    // The administrator holds each permission type in the list, but a type outside it, such as 9,
    // is refused even here.
    for (int type : MivoUsers::PermissionTypes) EXPECT_TRUE(GetUserPermission(type)) << type;
    EXPECT_FALSE(GetUserPermission(9));
}

TEST_P(Users, PermissionsBeforeAndAfterLogin)
{
    addUser(2, QStringLiteral("Maria"), QStringLiteral("maria-pass"), true);
    const auto yes = install->engine() == Db::Engine::Postgres ? QVariant("true") : QVariant(1);
    const auto no = install->engine() == Db::Engine::Postgres ? QVariant("false") : QVariant(0);
    // The end date is a parameter, so the same statement writes both open and ended versions.
    const QString insert =
        QStringLiteral("INSERT INTO MivoUserPermissions (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, MivoUserID, "
                       "PermissionType, PermissionEnable) VALUES (?, '2000-01-01 00:00:00', ?, 0, 2, ?, ?)");
    // Four situations come together: type 1 granted, type 2 present but switched off, type 3
    // granted in a version that ended in 2001, and type 4 without any row. Only the first may give
    // the permission.
    ASSERT_TRUE(direct->execute(insert, {10, QStringLiteral("9999-12-31 23:59:59"), 1, yes}));
    ASSERT_TRUE(direct->execute(insert, {11, QStringLiteral("9999-12-31 23:59:59"), 2, no}));
    // An ended version grants nothing.
    ASSERT_TRUE(direct->execute(insert, {12, QStringLiteral("2001-01-01 00:00:00"), 3, yes}));

    // Before login the user ID is empty. Asking for a permission then must answer no without
    // sending SQL that fails on the missing number, which a new log file would betray.
    const QString logBefore = QFile::exists(MivoCommon::ErrorLogPath(QDate::currentDate())) ? "log" : "";
    for (int type : {1, 2, 3}) EXPECT_FALSE(GetUserPermission(type)) << "before login, type " << type;
    ASSERT_TRUE(SetMainUser(QStringLiteral("Maria"), QStringLiteral("maria-pass"), 2));
    EXPECT_TRUE(GetUserPermission(1));
    EXPECT_FALSE(GetUserPermission(2));
    EXPECT_FALSE(GetUserPermission(3));
    EXPECT_FALSE(GetUserPermission(4));
    EXPECT_EQ(QFile::exists(MivoCommon::ErrorLogPath(QDate::currentDate())) ? "log" : "", logBefore)
        << "no SQL error was logged";
}

TEST_P(Users, LanguageListSelectsTheGivenOrCurrentLanguage)
{
    QComboBox combo;
    // 0 stands for the language in force, which SetUp made 2; loading selects it.
    ASSERT_TRUE(LoadLanguageCombo(&combo, 0));
    ASSERT_GE(combo.count(), 1);
    EXPECT_EQ(combo.currentText(), "English");
    EXPECT_EQ(MivoCommon::GetComboID(&combo, -1), 2);
    // The count is still 1 after the second load, so the list is filled anew and not added to.
    ASSERT_TRUE(LoadLanguageCombo(&combo, 99)); // not in the list: nothing else selected
    EXPECT_EQ(combo.count(), 1);
}

TEST_P(Users, PasswordChangeWritesANewVersion)
{
    addUser(2, QStringLiteral("Maria"), QStringLiteral("old-pass"), true, 3);

    struct Case {
        QString current, fresh, retype, message;
    };
    const QString wrong = "The user name or the password is not correct.";
    const QString differ = "The new password and its retype differ. Type the same new password twice.";
    // An empty current password, an empty new one and a wrong current one share the general
    // message. A retype that differs, if only in case, gets its own, so the user knows which boxes
    // to correct.
    const Case refused[] = {
        {"", "new-pass", "new-pass", wrong},          {"old-pass", "", "", wrong},
        {"old-pass", "new-pass", "New-pass", differ}, {"old-pass", "new-pass", "", differ},
        {"wrong", "new-pass", "new-pass", wrong},
    };
    for (const Case &c : refused) {
        presenter->boxes.clear();
        // A new form for each case, so nothing typed in one round reaches the next. The properties
        // name the user whose password is changed and are set before the boxes are filled.
        MivoUsers::frmMivoPassword form;
        form.setProperty("Action", 2);
        form.setProperty("ID", QStringLiteral("2"));
        form.setProperty("UserName", QStringLiteral("Maria"));
        form.findChild<QLineEdit *>("txtPassword")->setText(c.current);
        form.findChild<QLineEdit *>("txtNewPassword")->setText(c.fresh);
        form.findChild<QLineEdit *>("txtRetypePassword")->setText(c.retype);
        // Accept is called directly and its result read; a refusal returns false after showing its
        // message.
        EXPECT_FALSE(form.Accept()) << c.current.toStdString() << "/" << c.fresh.toStdString();
        EXPECT_EQ(boxTexts(), QStringList{c.message});
    }

    MivoUsers::frmMivoPassword form;
    form.setProperty("Action", 2);
    form.setProperty("ID", QStringLiteral("2"));
    form.setProperty("UserName", QStringLiteral("Maria"));
    // Setting the UserName property also fills the box on the form, so the user needn't type the
    // name.
    EXPECT_EQ(form.findChild<QLineEdit *>("txtUserName")->text(), "Maria");
    form.findChild<QLineEdit *>("txtPassword")->setText("old-pass");
    form.findChild<QLineEdit *>("txtNewPassword")->setText("new-pass");
    form.findChild<QLineEdit *>("txtRetypePassword")->setText("new-pass");
    presenter->boxes.clear();
    ASSERT_TRUE(form.Accept()) << boxTexts().join("|").toStdString();
    EXPECT_EQ(boxTexts(), QStringList({"Your password was changed."})) << "the change is confirmed";

    Db::Recordset rs;
    ASSERT_TRUE(direct->query(
        "SELECT UserName, UserLanguage, UserEnable, ObjectEndDate FROM MivoUser WHERE ObjectID = 2 ORDER BY ObjectDate",
        rs));
    // A change never overwrites: the row in force is closed and a second one added. Ordered by
    // ObjectDate the new version comes last, and it must carry name and language over unchanged.
    ASSERT_EQ(rs.recordCount(), 2) << "the old version is kept, closed";
    rs.moveLast();
    EXPECT_EQ(rs.value("UserName").toString(), "Maria");
    EXPECT_EQ(rs.value("UserLanguage").toInt(), 3);
    presenter->boxes.clear();
    // Both versions are still in the table, but login goes by the current one, so the old password
    // no longer works.
    EXPECT_FALSE(SetMainUser(QStringLiteral("Maria"), QStringLiteral("old-pass"), 2));
    EXPECT_TRUE(SetMainUser(QStringLiteral("Maria"), QStringLiteral("new-pass"), 2));
}

// Typed as a user does: Enter goes from box to box, and in the last presses OK.
TEST_P(Users, EnterInTheLastPasswordBoxPressesOK)
{
    addUser(2, QStringLiteral("Maria"), QStringLiteral("old-pass"), true, 3);
    MivoUsers::frmMivoPassword form;
    form.setProperty("Action", 2);
    form.setProperty("ID", QStringLiteral("2"));
    form.setProperty("UserName", QStringLiteral("Maria"));
    // focusWidget() gives null unless a window of the application is active, so the form is shown
    // and activated before the focus is set.
    form.show();
    QApplication::setActiveWindow(&form);
    auto *current = form.findChild<QLineEdit *>("txtPassword");
    current->setFocus();
    QApplication::processEvents();
    presenter->boxes.clear();
    // Each pair holds the text for the box that has the focus and the name of the box Enter should
    // lead to; null marks the last, where Enter presses OK.
    const std::pair<const char *, const char *> typed[] = {
        {"old-pass", "txtNewPassword"}, {"new-pass", "txtRetypePassword"}, {"new-pass", nullptr}};
    for (const auto &[text, next] : typed) {
        // The box is taken from the focus and not looked up by name. If Enter failed to move on,
        // the next text would land in the wrong box.
        QWidget *box = QApplication::focusWidget();
        ASSERT_NE(qobject_cast<QLineEdit *>(box), nullptr);
        QTest::keyClicks(box, QString::fromLatin1(text));
        QTest::keyClick(box, Qt::Key_Return);
        if (next) {
            EXPECT_EQ(QApplication::focusWidget(), form.findChild<QLineEdit *>(next)) << text;
            EXPECT_TRUE(presenter->boxes.empty()) << "no OK before the last box";
        }
    }
    EXPECT_EQ(boxTexts(), QStringList({"Your password was changed."}));
    // The result and the closed form show that Enter took the same way as the OK button; the login
    // afterwards shows that the change was stored.
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(SetMainUser(QStringLiteral("Maria"), QStringLiteral("new-pass"), 2));
}

PELVARINE_BOTH_ENGINES(Users);
