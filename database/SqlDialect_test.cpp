/*
 * Compares the dialects' output with exact expected text, without a database. TranslateSql cases
 * cover the shared steps and those each engine overrides; the rest ask the two dialect objects
 * directly. Spacing and letter case count in every comparison.
 */
#include "database/SqlDialect.h"

#include <gtest/gtest.h>

using namespace MivoDataBase;
using Db::Engine;

TEST(SqlDialect, TranslatesOutsideLiteralsOnly)
{
    struct Case {
        Engine engine;
        const char *in;
        const char *out;
    };
    // For TOP 5 the words before it are kept, the number is cut out and LIMIT 5 goes to the end,
    // which is why DISTINCT survives. The doubled quote in 'it''s [x]' does not end the literal,
    // so only [y] is translated. f( ) has empty parentheses but no IN before them, and [t has no
    // closing bracket, so both stay as written.
    const Case cases[] = {
        {Engine::Sqlite, "SELECT [Value] FROM [MivoProperty]", "SELECT \"Value\" FROM \"MivoProperty\""},
        {Engine::Postgres, "SELECT [Value] FROM MivoProperty", "SELECT \"value\" FROM MivoProperty"},
        {Engine::Sqlite, "SELECT x FROM t WHERE d = ANY ( SELECT MAX(d) FROM t)",
         "SELECT x FROM t WHERE d IN ( SELECT MAX(d) FROM t)"},
        {Engine::Postgres, "SELECT x FROM t WHERE d = ANY (SELECT 1)", "SELECT x FROM t WHERE d = ANY (SELECT 1)"},
        {Engine::Sqlite, "SELECT TOP 5 Name FROM t ORDER BY Name", "SELECT Name FROM t ORDER BY Name LIMIT 5"},
        {Engine::Postgres, "SELECT DISTINCT TOP 1 Name FROM t", "SELECT DISTINCT Name FROM t LIMIT 1"},
        {Engine::Sqlite, "SELECT 1 FROM t WHERE x IN ()", "SELECT 1 FROM t WHERE x IN (NULL)"},
        {Engine::Sqlite, "SELECT '[Value] = ANY (' FROM t", "SELECT '[Value] = ANY (' FROM t"},
        {Engine::Sqlite, "SELECT 'it''s [x]', [y] FROM t", "SELECT 'it''s [x]', \"y\" FROM t"},
        // A backslash in a literal reads the same whatever the server's settings.
        {Engine::Postgres, "SELECT 'a\\b', 'c' FROM t WHERE n LIKE 'x\\%' ESCAPE '\\'",
         "SELECT E'a\\\\b', 'c' FROM t WHERE n LIKE E'x\\\\%' ESCAPE E'\\\\'"},
        {Engine::Sqlite, "SELECT 'a\\b' FROM t", "SELECT 'a\\b' FROM t"},
        {Engine::Postgres, "SELECT E'a\\'[x]' FROM t", "SELECT E'a\\'[x]' FROM t"},
        // Any case, any spaces, at the end of the text.
        {Engine::Sqlite, "select top 3 x from t", "select x from t LIMIT 3"},
        {Engine::Sqlite, "SELECT x FROM t WHERE d = any(SELECT 1)", "SELECT x FROM t WHERE d IN (SELECT 1)"},
        {Engine::Sqlite, "SELECT 1 FROM t WHERE f(x) in ( \t)", "SELECT 1 FROM t WHERE f(x) IN (NULL)"},
        {Engine::Postgres, "SELECT 1 FROM t WHERE x in (  )", "SELECT 1 FROM t WHERE x IN (NULL)"},
        {Engine::Sqlite, "SELECT f( ) FROM t WHERE x IN (1)", "SELECT f( ) FROM t WHERE x IN (1)"},
        {Engine::Sqlite, "SELECT [a]", "SELECT \"a\""},
        {Engine::Sqlite, "SELECT a FROM [t", "SELECT a FROM [t"},
    };
    for (const Case &c : cases) EXPECT_EQ(TranslateSql(c.in, c.engine), QString(c.out)) << c.in;
}

TEST(SqlDialect, QuotesTextLiterals)
{
    EXPECT_EQ(QuoteText("O'Brien"), "'O''Brien'");
    // The three opening quotes are the delimiter and the doubled quote from the text.
    EXPECT_EQ(QuoteText("'; DROP TABLE x; --"), "'''; DROP TABLE x; --'");
    // Kept as it is: the engines refuse it with its cause.
    EXPECT_EQ(QuoteText(QString("a") + QChar(0) + "b"), QString("'a") + QChar(0) + "b'");
}

TEST(SqlDialect, OneObjectPerEngineHoldsTheDifferences)
{
    const Dialect &sqlite = DialectOf(Engine::Sqlite), &pg = DialectOf(Engine::Postgres);
    EXPECT_EQ(sqlite.engine(), Engine::Sqlite);
    EXPECT_EQ(pg.engine(), Engine::Postgres);
    EXPECT_EQ(sqlite.quotedName("1stValue"), "\"1stValue\"");
    // Unquoted names fold to lower case on PostgreSQL, so a quoted name must be lowered too or it
    // would name a different column.
    EXPECT_EQ(pg.quotedName("1stValue"), "\"1stvalue\"");
    const QDateTime noon(QDate(2010, 7, 8), QTime(12, 0, 5)), midnight(QDate(2010, 7, 8), QTime(0, 0));
    // SQLite ignores the compact flag and writes midnight out, because its dates compare as text
    // and a bare 2010-07-08 would sort before 2010-07-08 00:00:00.
    EXPECT_EQ(sqlite.dateLiteral(midnight, false, true), "'2010-07-08 00:00:00'");
    // PostgreSQL leaves out a midnight time even when the time is asked for.
    EXPECT_EQ(pg.dateLiteral(midnight, true, true), "'20100708'");
    EXPECT_EQ(pg.dateLiteral(noon, true, false), "'2010-07-08 12:00:05'");
    EXPECT_EQ(sqlite.boolLiteral("True"), "True");
    EXPECT_EQ(pg.boolLiteral("True"), "'True'");
    EXPECT_EQ(sqlite.boolValue(true), QVariant(1));
    EXPECT_EQ(pg.boolValue(false), QVariant("false"));
    // Empty means that the UNION branch needs no cast.
    EXPECT_TRUE(sqlite.unionCastType(Db::adInteger).isEmpty());
    EXPECT_EQ(pg.unionCastType(Db::adCurrency), "NUMERIC(19,4)");
    EXPECT_FALSE(sqlite.takesTransactionLocks());
    EXPECT_TRUE(pg.takesTransactionLocks());
    EXPECT_EQ(pg.forUpdate(), " FOR UPDATE");
    EXPECT_TRUE(sqlite.mayLackTableNames());
    EXPECT_FALSE(pg.mayLackTableNames());
}
