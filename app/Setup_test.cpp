#include "app/Setup.h"

#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
class SetupTest : public ::testing::TestWithParam<Db::Engine> {};
}

TEST_P(SetupTest, CreatesTablesPropertiesAndDictionary)
{
    Testing::Installation install(GetParam(), Setup::Install);
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    auto main = install.connectMain();
    Db::Recordset rs;
    ASSERT_TRUE(main->query("SELECT TableName, TrackChanges FROM MivoTableName ORDER BY TableName", rs));
    ASSERT_TRUE(rs.find("TableName = 'MivoProperty'"));
    ASSERT_FALSE(rs.eof());
    EXPECT_TRUE(rs.value("TrackChanges").toBool());
    ASSERT_TRUE(main->query("SELECT Name, Value, ObjectEndDate FROM MivoProperty ORDER BY Name", rs));
    ASSERT_TRUE(rs.find("Name = 'LastDateChange'"));
    EXPECT_FALSE(rs.eof());
    rs.moveFirst();
    ASSERT_TRUE(rs.find("Name = 'DefaultLanguage'"));
    EXPECT_EQ(rs.value("Value").toString(), "2");
    EXPECT_EQ(rs.value("ObjectEndDate").toDateTime(), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));

    Db::ConnectionSpec dict;
    dict.path = install.folder() + "/dictionary.sqlite";
    auto d = Db::Connection::create(dict);
    ASSERT_TRUE(d->open());
    ASSERT_TRUE(d->query("SELECT ObjectID, Language FROM MivoLanguage", rs));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0).toInt(), 2);
    EXPECT_EQ(rs.value(1).toString(), "English");
    ASSERT_TRUE(d->query("SELECT MessageText FROM MivoMessage WHERE Name = 'CannotSaveData' AND LanguageID = 2", rs));
    EXPECT_EQ(rs.recordCount(), 1);
}

TEST_P(SetupTest, TextColumnsCompareWithoutCase)
{
    Testing::Installation install(GetParam(), Setup::Install);
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    auto main = install.connectMain();
    Db::Recordset rs;
    ASSERT_TRUE(main->query("SELECT COUNT(*) FROM MivoProperty WHERE Name = 'lastdatechange'", rs));
    EXPECT_EQ(rs.value(0).toInt(), 1);
    ASSERT_TRUE(main->query("SELECT COUNT(*) FROM MivoProperty WHERE Name LIKE 'DEFAULT%'", rs));
    EXPECT_EQ(rs.value(0).toInt(), 1);
}

PELVARINE_BOTH_ENGINES(SetupTest);

TEST(SetupPasswords, GeneratedPasswordsAreLongAndDiffer)
{
    const QString a = Setup::GeneratePassword(), b = Setup::GeneratePassword();
    EXPECT_EQ(a.size(), 16);
    EXPECT_NE(a, b);
}
