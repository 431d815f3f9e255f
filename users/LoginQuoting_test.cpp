// Login with names crafted to leave their literal, on a server whose
// databases default to backslash escapes in standard literals.
#include "database/Login.h"

#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "testing/EngineTest.h"
#include "users/Passwords.h"
#include "users/UserTables.h"

#include <gtest/gtest.h>

using namespace MivoDataBase;

namespace {

// Login is tried here with no user current at the start of a test and again at its end, so one
// name's result can't be taken for another's.
class CraftedLogin : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        MivoUsers::Install();
        SetCurrentUser(QString(), QString());
        // PostgreSQL applies this database setting to sessions begun afterwards; the connection
        // that issues it keeps its old one.
        if (install->engine() == Db::Engine::Postgres) {
            auto direct = install->connectMain();
            ASSERT_TRUE(direct->execute("ALTER DATABASE " + install->options().catalog
                                        + " SET standard_conforming_strings = off"));
        }
    }
    void TearDown() override
    {
        SetCurrentUser(QString(), QString());
        Testing::EngineTest::TearDown();
    }
};

} // namespace

TEST_P(CraftedLogin, NamesNeverLeaveTheirValue)
{
    const QString stored = MivoCommon::EncodePassword("known-pass");
    // With backslash escapes on, doubling the quote is not enough: x\'' reads as an escaped quote
    // and then the end of the literal. Dollar quotes spell text without any quote, and the first
    // name brings a valid stored form of known-pass.
    const QString names[] = {
        "x\\' UNION SELECT 1, $$admin$$, $$" + stored + "$$, true --",
        "x\\' OR UserName = $$admin$$ --",
        "admin\\",
        "admin' --",
    };
    for (const QString &name : names) {
        presenter->boxes.clear();
        EXPECT_FALSE(SetMainUser(name, "known-pass", 2)) << name.toStdString();
        EXPECT_TRUE(GetMainUserID().isEmpty()) << name.toStdString();
    }
    ASSERT_TRUE(SetMainUser(install->options().adminName, install->options().adminPassword, 2));
    EXPECT_EQ(GetMainUserID(), "1");
}

PELVARINE_BOTH_ENGINES(CraftedLogin);
