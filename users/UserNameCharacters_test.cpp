// User names whatever their characters: saved and found again where the
// database holds every character (both engines), and on a server database
// made with another character set (LATIN1, WIN1252) a name holding a
// character it lacks is refused as the name field's problem, named with its
// cause, never as a lookup that failed. A name the set holds is saved there
// as anywhere.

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
#include "testing/EngineTest.h"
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

// The character sets a server database may have been made with, each with a
// name it holds and names it lacks a character of.
struct CharacterSetCase {
    const char *encoding;
    QString held;
    QStringList lacked;
};
std::vector<CharacterSetCase> OtherCharacterSets()
{
    const QString greek = QString(QChar(0x03A9)) + "mega";
    return {
        {"LATIN1",
         QString("J") + QChar(0x00FC) + "rgen",                                                   // ü
         {QString("Zo") + QChar(0x00EB) + ' ' + Emoji, greek, QString(QChar(0x20AC)) + "-Team"}}, // €
        {"WIN1252",
         QString("J") + QChar(0x00FC) + "rgen " + QChar(0x20AC) + QChar(0x0152), // ü € Œ
         {QString("Zo") + QChar(0x00EB) + ' ' + Emoji, greek,
          QString(QChar(0x0416)) + QChar(0x0430) + QChar(0x043D) + QChar(0x043D) + QChar(0x0430)}}, // Жанна
    };
}

TEST(UserNamesOnOtherCharacterSets, ANameTheCharacterSetLacksIsRefusedNamingTheFieldAndTheCause)
{
    Testing::RecordingPresenter presenter;
    Testing::Installation install(Db::Engine::Postgres);
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    ASSERT_TRUE(Testing::UseInstallation(install));
    for (const CharacterSetCase &set : OtherCharacterSets()) {
        SCOPED_TRACE(set.encoding);
        Testing::EncodedCopy copy(install, set.encoding);
        ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
        auto direct = copy.connect();
        ASSERT_TRUE(direct->isOpen()) << direct->lastError().toStdString();
        ASSERT_EQ(direct->textEncoding(), set.encoding);
        ASSERT_TRUE(Testing::UseCopy(copy));
        MivoUsers::Install();
        MivoUsers::RegisterUserForms();
        MivoDataBase::SetCurrentUser("1", "admin");
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });

        // A name the set holds is saved and found.
        ASSERT_TRUE(SaveUser(set.held)) << Testing::BoxTexts(presenter).join('|').toStdString();
        ASSERT_EQ(Count(*direct, "SELECT COUNT(*) FROM MivoUser WHERE UserName = ?", {set.held}), 1);
        const QString heldId = QString::number(
            Count(*direct, "SELECT ObjectID FROM MivoUser WHERE UserName = ? AND ObjectEndDate = '9999-12-31 23:59:59'",
                  {set.held}));

        const int users = Count(*direct, "SELECT COUNT(*) FROM MivoUser");
        const int menus = Count(*direct, "SELECT COUNT(*) FROM MivoUserMenu");
        const QString refused = "The text for the field UserName (MivoUser) holds characters that the database's "
                                "character set does not have, so nothing was saved.";
        for (const QString &name : set.lacked) {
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
                        {set.held}),
                  1);
        MivoForms::SetCommandRightCheck({});
        MivoDataBase::SetCurrentUser(QString(), QString());
        Testing::LeaveInstallation();
    }
}

} // namespace
