// User names whatever their characters: saved and found again where the
// database holds every character (both engines), and on a server database
// made with the LATIN1 character set a name holding a character it lacks is
// refused as the name field's problem, named with its cause, never as a
// lookup that failed. A name LATIN1 holds is saved there as anywhere.

#include "users/UserKinds.h"
#include "users/UserSave.h"
#include "users/UserTables.h"

#include "common/Files.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Texts.h"
#include "database/Transactions.h"
#include "shell/records/Rights.h"
#include "testing/FormShots.h"
#include "testing/TableFixture.h"

#include <gtest/gtest.h>

namespace {

const QString Emoji = QString::fromUtf8("\xF0\x9F\x98\x80");

// A new user of the name (or the user renamed), with one menu item and its toolbar entry.
bool SaveUser(const QString &name, const QString &id = QString())
{
    MivoUsers::UserRights rights;
    rights.menu = {{14, true}};
    rights.toolbar = {14};
    MivoForms::RecordValues values;
    values.Set("UserName", name);
    values.Set("UserEnable", "True");
    QString key = id;
    return MivoUsers::UserSave(rights, id).Save(id.isEmpty() ? 1 : 2, values, key);
}

int Count(Db::Connection &conn, const QString &sql, const QVariantList &params = {})
{
    Db::Recordset rs;
    EXPECT_TRUE(conn.query(sql, rs, params)) << conn.lastError().toStdString();
    return rs.eof() ? -1 : rs.value(0).toInt();
}

class UserNameCharacters : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        if (HasFatalFailure()) return;
        MivoUsers::Install();
        MivoUsers::RegisterUserForms();
        MivoDataBase::SetCurrentUser("1", "admin");
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    }
    void TearDown() override
    {
        MivoForms::SetCommandRightCheck({});
        MivoDataBase::SetCurrentUser(QString(), QString());
        Testing::TableTest::TearDown();
    }
};

TEST_P(UserNameCharacters, ANameOfAnyCharactersIsSavedAndFoundAgain)
{
    for (const QString &name : {QString("Zo") + QChar(0x00EB) + ' ' + Emoji, QString(QChar(0x03A9)) + "mega"}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(SaveUser(name)) << Testing::BoxTexts(*presenter).join('|').toStdString();
        EXPECT_EQ(Count(*direct, "SELECT COUNT(*) FROM MivoUser WHERE UserName = ?", {name}), 1);
        EXPECT_EQ(MivoUsers::CountOtherUsersNamed(name, QString()), 1);
    }
}

PELVARINE_BOTH_ENGINES(UserNameCharacters);

TEST(UserNamesOnALatin1Server, ANameTheCharacterSetLacksIsRefusedNamingTheFieldAndTheCause)
{
    Testing::RecordingPresenter presenter;
    Testing::Installation install(Db::Engine::Postgres);
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    Testing::Latin1Copy latin(install);
    ASSERT_TRUE(latin.ok()) << latin.error().toStdString();
    auto direct = latin.connect();
    ASSERT_TRUE(direct->isOpen()) << direct->lastError().toStdString();
    ASSERT_EQ(direct->textEncoding(), "LATIN1");

    MivoCommon::SetTempFolder(install.folder() + "/temp");
    MivoCommon::SetCommandLine(latin.settingsPath());
    MivoDataBase::ResetActionState();
    ASSERT_TRUE(MivoDataBase::InitializeMivoDB());
    MivoDataBase::InstallMessageLookup();
    MivoUsers::Install();
    MivoUsers::RegisterUserForms();
    MivoDataBase::SetCurrentUser("1", "admin");
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });

    // A name LATIN1 holds is saved and found.
    const QString held = QString("J") + QChar(0x00FC) + "rgen";
    ASSERT_TRUE(SaveUser(held)) << Testing::BoxTexts(presenter).join('|').toStdString();
    ASSERT_EQ(Count(*direct, "SELECT COUNT(*) FROM MivoUser WHERE UserName = ?", {held}), 1);
    const QString heldId = QString::number(Count(
        *direct, "SELECT ObjectID FROM MivoUser WHERE UserName = ? AND ObjectEndDate = '9999-12-31 23:59:59'", {held}));

    const int users = Count(*direct, "SELECT COUNT(*) FROM MivoUser");
    const int menus = Count(*direct, "SELECT COUNT(*) FROM MivoUserMenu");
    const QString refused = "The text for the field UserName (MivoUser) holds characters that the database's "
                            "character set does not have, so nothing was saved.";
    for (const QString &name : {QString("Zo") + QChar(0x00EB) + ' ' + Emoji, QString(QChar(0x03A9)) + "mega"}) {
        for (const QString &id : {QString(), heldId}) {
            SCOPED_TRACE(name.toStdString() + (id.isEmpty() ? " new" : " renamed"));
            presenter.boxes.clear();
            presenter.reports.clear();
            EXPECT_FALSE(SaveUser(name, id));
            EXPECT_EQ(Testing::BoxTexts(presenter), QStringList({refused}));
            EXPECT_TRUE(presenter.reports.empty());
            EXPECT_EQ(Count(*direct, "SELECT COUNT(*) FROM MivoUser"), users);
            EXPECT_EQ(Count(*direct, "SELECT COUNT(*) FROM MivoUserMenu"), menus);
        }
    }
    EXPECT_EQ(Count(*direct,
                    "SELECT COUNT(*) FROM MivoUser WHERE UserName = ? AND ObjectEndDate = "
                    "'9999-12-31 23:59:59'",
                    {held}),
              1);

    MivoForms::SetCommandRightCheck({});
    MivoDataBase::SetCurrentUser(QString(), QString());
    Testing::LeaveInstallation();
}

} // namespace
