/*
 * Pins the exact text that dates, day bounds, booleans, numbers and keys take in SQL, and the code
 * that follows a given code. The fixture writes a small settings file of the wanted kind and
 * initialises the database layer from it, so a test chooses its kind before it calls a function
 * whose answer depends on the dialect. The main index then follows the chosen kind, while the
 * system index stays embedded under both. Most checks run through tables of input and expected
 * text.
 */
#include "database/SqlLiterals.h"

#include "common/ErrorLog.h"
#include "common/Files.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "testing/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace MivoDataBase;

namespace {

// Settings of either kind; nothing is opened.
class Literals : public ::testing::Test {
protected:
    // Truncates and rewrites the same settings file, so one test can switch kinds midway. In these
    // tests "25" gives the server dialect and "4" the embedded one. The file is closed before its
    // path is handed on, so its text is complete when the initialisation runs last.
    void useKind(const char *type)
    {
        QFile f(dir.filePath("p.ini"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QByteArray("MainDBPath==> 127.0.0.1\nDataBaseType==> ") + type + "\nCatalogName==> q\n");
        f.close();
        MivoCommon::SetCommandLine(f.fileName());
        MivoCommon::SetTempFolder(dir.filePath("temp"));
        InitializeMivoDB();
    }
    void TearDown() override
    {
        // Both settings are global and outlive the fixture, whose temporary folder is deleted with
        // it; cleared, they do not point later tests at a folder that is gone.
        MivoCommon::SetCommandLine(QString());
        MivoCommon::SetTempFolder(QString());
    }
    QTemporaryDir dir;
};

// One-digit month, day, minute and second, so a lost leading zero shows in the expected text.
const QDateTime Afternoon(QDate(2010, 7, 8), QTime(14, 3, 9));
const QDateTime Midnight(QDate(2010, 7, 8), QTime(0, 0, 0));

} // namespace

TEST_F(Literals, DatesInBothDialects)
{
    struct Case {
        const char *type;
        QDateTime date;
        bool delimit, withTime, compact;
        const char *expected;
    };
    // For a server a midnight time is dropped even when the time is asked for. In an embedded
    // literal it stays: Afternoon without its time gives '20100708' on the server and '2010-07-08
    // 00:00:00' embedded.
    const Case cases[] = {
        // server kind: the forms as they stand
        {"25", Afternoon, true, true, true, "'20100708 14:03:09'"},
        {"25", Midnight, true, true, true, "'20100708'"},
        {"25", Afternoon, true, true, false, "'2010-07-08 14:03:09'"},
        {"25", Afternoon, true, false, true, "'20100708'"},
        {"25", Afternoon, false, true, false, "2010-07-08 14:03:09"},
        {"25", Midnight, false, true, false, "2010-07-08"},
        {"25", MivoCommon::EmptyDate(), false, false, false, "0100-01-01"},
        // embedded kind: a literal always in the one form its text comparison needs
        {"4", Afternoon, true, true, true, "'2010-07-08 14:03:09'"},
        {"4", Midnight, true, true, false, "'2010-07-08 00:00:00'"},
        {"4", Afternoon, true, false, false, "'2010-07-08 00:00:00'"},
        {"4", Afternoon, false, true, false, "2010-07-08 14:03:09"},
        {"4", Afternoon, false, false, false, "2010-07-08"},
        {"4", QDateTime(QDate(2010, 7, 8), QTime(23, 59, 59)), false, true, false, "2010-07-08 23:59:59"},
    };
    for (const Case &c : cases) {
        useKind(c.type);
        EXPECT_EQ(DateToSQL(c.date, c.delimit, c.withTime, MainIndex, c.compact), QString(c.expected))
            << c.type << " " << c.expected;
    }
}

TEST_F(Literals, DayRangeEnds)
{
    useKind("25");
    EXPECT_EQ(DayToSQL(Afternoon, false, MainIndex), "'20100708'");
    // The end of a day is its last whole second, whatever time the date carries: 14:03:09 becomes
    // 23:59:59.
    EXPECT_EQ(DayToSQL(Afternoon, true, MainIndex), "'20100708 23:59:59'");
    // index 2 is always the embedded dialect
    EXPECT_EQ(DayToSQL(Afternoon, true, SystemIndex), "'2010-07-08 23:59:59'");
    useKind("4");
    EXPECT_EQ(DayToSQL(Afternoon, false, MainIndex), "'2010-07-08 00:00:00'");
}

TEST_F(Literals, BooleansAndNumbers)
{
    useKind("25");
    EXPECT_EQ(BoolToSQL("True", MainIndex), "'True'");
    EXPECT_EQ(BoolToSQL("False", SystemIndex), "False");
    EXPECT_EQ(BoolToSQL("-1", MainIndex), "'True'");
    // Text that is no boolean turns into NULL as a whole; no part of it reaches the statement.
    EXPECT_EQ(BoolToSQL("1); DROP TABLE x; --", MainIndex), "NULL");
    useKind("4");
    EXPECT_EQ(BoolToSQL("True", MainIndex), "True");

    struct Case {
        const char *in;
        const char *out;
    };
    const Case numbers[] = {{"12", "12"},
                            {"12.5", "12.5"},
                            {"1,5", "1.5"},
                            {"-0.25", "-0.25"},
                            {" 3 ", "3"},
                            {"abc,d", "NULL"},
                            {"1; DELETE FROM MivoUser", "NULL"},
                            {"", "NULL"}};
    for (const Case &c : numbers) EXPECT_EQ(NumberToSQL(c.in), QString(c.out)) << c.in;
}

TEST_F(Literals, NextCodes)
{
    useKind("4");
    struct Case {
        const char *in;
        const char *out;
    };
    // Codes of digits count as decimals and lose leading zeros (0099 gives 100). Others count by
    // character, 9 going on to A and Z carrying to the left (AZ gives B0), as does the ten-digit
    // code, which ends in A instead of carrying.
    const Case cases[] = {
        {"41", "42"}, {"0099", "100"}, {"009", "10"}, {"A9", "AA"}, {"AZ", "B0"},
        {"9Z", "A0"}, {"0Z", "10"},    {"x7", "x8"},  {"7x", "70"}, {"1234567899", "123456789A"},
        {"ZZ", "ZZ"}, {"Z", "Z"},      {"", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(GetNextID(c.in), QString(c.out)) << c.in;
    QFile log(MivoCommon::ErrorLogPath(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The exact count also shows that the ten codes with a successor log nothing.
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count("GetNextID"), 3); // ZZ, Z and the empty code
}

TEST_F(Literals, KeysEnterSqlOnlyAsWholeNumbers)
{
    EXPECT_EQ(IDToSQL("42"), "42");
    EXPECT_EQ(IDToSQL(" 7 "), "7");
    EXPECT_EQ(IDToSQL("-3"), "-3");
    EXPECT_EQ(IDToSQL("1 OR 1=1"), "0");
    EXPECT_EQ(IDToSQL("1.5"), "0");
    EXPECT_EQ(IDToSQL(""), "0");
    EXPECT_EQ(IDToSQL("0"), "0");
    // One key has one spelling, which lets ChangeDBStockQuantities recognise "007" and "7" as the
    // same record.
    EXPECT_EQ(IDToSQL("007"), "7");
    EXPECT_EQ(IDToSQL("123456789012345678"), "123456789012345678");
    EXPECT_EQ(IDToSQL("99999999999999999999"), "0") << "beyond a 64-bit key";
}
