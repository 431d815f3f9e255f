/*
 * Tests the condition builders first as exact strings without a database, then by running their
 * output on both engines. For the second part the fixture fills a small Probe table and names()
 * turns a WHERE text into the matching names. Switching the server's string setting lasts for the
 * connection, so checks under the standard setting have to come first.
 */
#include "database/SqlConditions.h"

#include "database/Connections.h"
#include "database/SqlDialect.h"
#include "testing/EngineTest.h"
#include "testing/ScopedLocale.h"

#include <gtest/gtest.h>

using namespace MivoDataBase;

TEST(SqlConditions, TypedValuesStayInsideTheirLiteral)
{
    struct Case {
        const char *where, *field, *value, *op, *quote, *result;
    };
    // C++ doubles each backslash here: the third case is typed 50\% and becomes 50\\%, so the
    // backslash stands for itself while % stays a wildcard. The five quotes typed in the O'Brien
    // case all come out doubled, which keeps the OR inside the literal.
    const Case cases[] = {
        {"", "Number", "ab%", "LIKE", "'", " WHERE Number LIKE 'ab%' ESCAPE '\\'"},
        {" WHERE A = 1", "Name", "x_y", "LIKE", "'", " WHERE A = 1 AND Name LIKE 'x_y' ESCAPE '\\'"},
        {"", "Name", "50\\%", "LIKE", "'", " WHERE Name LIKE '50\\\\%' ESCAPE '\\'"},
        {"", "Name", "it's", "LIKE", "'", " WHERE Name LIKE 'it''s' ESCAPE '\\'"},
        {"", "Name", "O'Brien' OR '1'='1", "=", "'", " WHERE Name = 'O''Brien'' OR ''1''=''1'"},
        {"", "Amount", "1; DROP TABLE x", ">", "", " WHERE Amount > '1; DROP TABLE x'"},
        {" WHERE A = 1", "", "x", "=", "'", " WHERE A = 1"},
        {" WHERE A = 1", "Name", "", "=", "'", " WHERE A = 1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AddSqlCondition(c.where, c.field, c.value, c.op, c.quote), QString::fromLatin1(c.result)) << c.value;
}

// An unquoted value is a number only as the person's locale writes one (its
// decimal separator, no grouping), and goes into the SQL with a point;
// thousands grouped or the other separator make a text literal, never a
// different number.
TEST(SqlConditions, UnquotedValuesAreNumbersOnlyInThePersonsForm)
{
    struct Case {
        const char *locale, *value, *result;
    };
    // The same characters change meaning with the locale: 1.000 is a grouped thousand in German
    // but would read as 1 with a decimal point, so it must stay text. Surrounding spaces are
    // dropped, as " 7 " shows.
    const Case cases[] = {
        {"C", "12.5", " WHERE Amount > 12.5"},
        {"C", " 7 ", " WHERE Amount > 7"},
        {"C", "-3", " WHERE Amount > -3"},
        {"C", "12,5", " WHERE Amount > '12,5'"},
        {"C", "1,000", " WHERE Amount > '1,000'"},
        {"de_DE", "12,5", " WHERE Amount > 12.5"},
        {"de_DE", "1000", " WHERE Amount > 1000"},
        {"de_DE", "1.000", " WHERE Amount > '1.000'"},
        {"de_DE", "12.5", " WHERE Amount > '12.5'"},
        {"fr_FR", "12,5", " WHERE Amount > 12.5"},
        {"fr_FR", "1\u202f000", " WHERE Amount > '1\u202f000'"},
    };
    for (const Case &c : cases) {
        const Testing::ScopedLocale desktop{QLocale(QString::fromLatin1(c.locale))};
        // The narrow no-break space in the last French case takes three bytes in UTF-8; fromLatin1
        // would turn it into three wrong characters.
        EXPECT_EQ(AddSqlCondition("", "Amount", QString::fromUtf8(c.value), ">", ""), QString::fromUtf8(c.result))
            << c.locale << " " << c.value;
    }
}

TEST(SqlConditions, PatternsEscapeWhatThePersonDidNotTypeAsWildcard)
{
    struct Case {
        const char *text;
        LikeText kind;
        const char *pattern;
    };
    // In the last case 50\% becomes 50\\\%: two backslashes for the typed one, then \% for a plain
    // percent sign. Escaping % before the backslashes would give four backslashes and leave % a
    // wildcard.
    const Case cases[] = {
        {"a%b_c", LikeText::Pattern, "a%b_c"},
        {"a%b_c", LikeText::Plain, "a\\%b\\_c"},
        {"back\\", LikeText::Pattern, "back\\\\"},
        {"50\\%", LikeText::Plain, "50\\\\\\%"},
    };
    for (const Case &c : cases) EXPECT_EQ(LikePattern(c.text, c.kind), QString::fromLatin1(c.pattern)) << c.text;
    // The whole text has to be a number; its leading 7 is not picked out.
    EXPECT_EQ(IDCondition("ObjectID", "=", "7 OR 1=1"), "ObjectID = 0");
    EXPECT_EQ(TextCondition("Name", "<>", "x'"), "Name <> 'x'''");
    EXPECT_EQ(AddCondition(" WHERE A = 1", ""), " WHERE A = 1");
}

namespace {

// Rows whose names hold wildcards, backslashes and quotes, read with the
// server's standard_conforming_strings both on and off.
class Searches : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        direct = install->connectMain();
        ASSERT_TRUE(direct->execute("CREATE TABLE Probe (Id INTEGER, Name VARCHAR(40))"));
        int id = 0;
        for (const char *name : {"50%", "50\\%", "50\\x", "500", "a_b", "axb", "back\\", "back", "it's\\"})
            ASSERT_TRUE(
                direct->execute("INSERT INTO Probe (Id, Name) VALUES (?, ?)", {++id, QString::fromLatin1(name)}));
    }
    QStringList names(const QString &where)
    {
        Db::Recordset rs;
        // A failed query becomes a list of its own, so the comparison in the test fails and prints
        // the database's message.
        if (!RunQuery(direct.get(), "SELECT Name FROM Probe" + where + " ORDER BY Id", rs))
            return {"failed: " + direct->lastError()};
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.value(0).toString();
        return out;
    }
    // The server's old default: backslashes escape in standard literals.
    void nonStandardStrings()
    {
        if (install->engine() == Db::Engine::Postgres) {
            ASSERT_TRUE(direct->execute("SET standard_conforming_strings = off"));
        }
    }
    std::unique_ptr<Db::Connection> direct;
};

} // namespace

TEST_P(Searches, OneEscapeRuleGivesTheSameRowsOnBothEngines)
{
    struct Case {
        const char *text;
        LikeText kind;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {"50%", LikeText::Pattern, {"50%", "50\\%", "50\\x", "500"}},
        {"50%", LikeText::Plain, {"50%"}},
        {"50\\%", LikeText::Pattern, {"50\\%", "50\\x"}},
        {"50\\%", LikeText::Plain, {"50\\%"}},
        {"a_b", LikeText::Pattern, {"a_b", "axb"}},
        {"a_b", LikeText::Plain, {"a_b"}},
        {"back\\", LikeText::Pattern, {"back\\"}},
        {"%\\", LikeText::Pattern, {"back\\", "it's\\"}},
        {"it's\\", LikeText::Plain, {"it's\\"}},
    };
    // The standard setting must come first because nothing switches it back. On SQLite the second
    // round simply repeats the first.
    for (bool standard : {true, false}) {
        if (!standard) nonStandardStrings();
        for (const Case &c : cases)
            EXPECT_EQ(names(AddCondition(QString(), LikeCondition("Name", c.text, c.kind))), c.rows)
                << c.text << (standard ? "" : " (non-standard strings)");
    }
}

TEST_P(Searches, QuotedTextReadsBackAsTypedWhateverTheServerSettings)
{
    nonStandardStrings();
    // With backslash escapes on, the first text in a plain literal would be '\'' OR 1=1 --': \'
    // reads as a quote, the next quote ends the literal and the OR becomes SQL.
    const QString hostile[] = {"\\' OR 1=1 --", "\\\\''\\", "x\\'); DROP TABLE Probe; --"};
    for (const QString &text : hostile) {
        Db::Recordset rs;
        ASSERT_TRUE(RunQuery(direct.get(), "SELECT " + QuoteText(text) + " AS T", rs))
            << text.toStdString() << direct->lastError().toStdString();
        EXPECT_EQ(rs.value(0).toString(), text);
        // An empty list also shows that Probe still exists, since a failed query would return its
        // error text instead.
        EXPECT_EQ(names(AddCondition(QString(), TextCondition("Name", "=", text))), QStringList{})
            << text.toStdString();
    }
    EXPECT_EQ(names(AddCondition(QString(), TextCondition("Name", "=", "it's\\"))), QStringList{"it's\\"});
}

TEST_P(Searches, TextWithANulCharacterIsRefusedWithItsCause)
{
    // Joined from pieces because a C string would end at the NUL.
    const QString nul = QString("a") + QChar(0) + "b";
    EXPECT_FALSE(direct->execute("INSERT INTO Probe (Id, Name) VALUES (?, ?)", {99, nul}));
    EXPECT_TRUE(direct->lastError().contains("NUL character")) << direct->lastError().toStdString();
    EXPECT_FALSE(RunStatement(direct.get(), "INSERT INTO Probe (Id, Name) VALUES (98, " + QuoteText(nul) + ")"));
    EXPECT_TRUE(direct->lastError().contains("NUL character")) << direct->lastError().toStdString();
    Db::Recordset rs;
    // Neither the bound value nor the literal may leave a row behind, not even one with its text
    // cut at the NUL.
    ASSERT_TRUE(direct->query("SELECT COUNT(*) FROM Probe WHERE Id >= 98", rs));
    EXPECT_EQ(rs.value(0).toInt(), 0);
}

PELVARINE_BOTH_ENGINES(Searches);
