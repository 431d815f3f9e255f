/*
 * Checks the conversion of database values to text: first nulls, then one or a few values of
 * several column types, then a table of values under two default locales. GetFieldValue and
 * FieldValueText without a separator must give one text with a point under both. ShownFieldValue
 * must follow the default locale, and FieldValueText with a separator must match it when handed
 * the same one. The last test switches the default locale of the whole process, so it has to put
 * the old one back.
 */
#include "database/FieldText.h"

#include "core/Currency.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <limits>

using namespace MivoDataBase;
using namespace Db;

// The type's own fallback applies only when the caller's default is empty: a null adInteger gives
// "0" for "" but "-" for "-". adNumeric has no zero fallback, unlike adCurrency and adDouble.
TEST(FieldText, NullsFallBackByTypeGroupOrToTheDefault)
{
    struct Case {
        int type;
        const char *def;
        const char *expected;
    };
    const Case cases[] = {
        {adInteger, "", "0"},
        {adInteger, "-", "-"},
        {adCurrency, "", "0"},
        {adDouble, "", "0"},
        {adDBTimeStamp, "", "1753-01-01 00:00:00"},
        {adDate, "", "1753-01-01 00:00:00"},
        {adBoolean, "", "False"},
        {adVarWChar, "", ""},
        {adNumeric, "", ""},
        {adVarWChar, "x", "x"},
    };
    for (const Case &c : cases) {
        Field f;
        f.type = c.type;
        EXPECT_EQ(GetFieldValue(f, c.def), QString(c.expected)) << c.type;
    }
    // The variant here holds a null QString rather than nothing at all, and must still take the
    // default.
    Field empty{"Name", adVarWChar, 50, QString()};
    EXPECT_EQ(GetFieldValue(empty, "dflt"), "dflt");
}

// What the program reads is the same text on every desktop: numbers with a
// point, whatever the locale.
TEST(FieldText, ValuesAsTheSystemWritesThem)
{
    EXPECT_EQ(GetFieldValue({"d", adDBTimeStamp, 0, QDateTime(QDate(2010, 7, 8), QTime(0, 0))}, ""),
              "2010-07-08 00:00:00");
    EXPECT_EQ(GetFieldValue({"b", adBoolean, 0, true}, ""), "True");
    // A truth column may hold a number instead of a bool; zero reads as False.
    EXPECT_EQ(GetFieldValue({"b", adBoolean, 0, qlonglong(0)}, ""), "False");
    EXPECT_EQ(GetFieldValue({"q", adCurrency, 19, QVariant::fromValue(Currency::fromDouble(1.5))}, ""), "1.5");
    EXPECT_EQ(GetFieldValue({"q", adCurrency, 19, QVariant::fromValue(Currency::fromInt(3))}, ""), "3");
    // The sum is 0.30000000000000004 as a double; rounding to 15 significant digits gives "0.3".
    EXPECT_EQ(GetFieldValue({"f", adDouble, 0, 0.1 + 0.2}, ""), "0.3");
    EXPECT_EQ(GetFieldValue({"f", adDouble, 0, 2.0}, ""), "2");
    EXPECT_EQ(GetFieldValue({"f", adDouble, 0, -1234.5678}, ""), "-1234.5678");
    EXPECT_EQ(GetFieldValue({"i", adInteger, 0, qlonglong(42)}, ""), "42");
    EXPECT_EQ(GetFieldValue({"t", adVarWChar, 50, QString("Text 'as is'")}, ""), "Text 'as is'");
}

// Every kind of value the drivers hand over, under the plain format and under
// one with a decimal comma, switched back and forth: the program's text is the
// same under both, the text a person reads follows the locale in force, read
// once or per value.
TEST(FieldText, NumbersUnderTheLocaleInForce)
{
    struct Case {
        int type;
        QVariant value;
        const char *point;
        const char *comma;
    };
    // Doubles show 15 significant digits, so 0.1234567890123456 ends in 346. The exponent form
    // starts at 1e15 and is used for 0.00005, but not for 0.0001. 9007199254740993 is 2^53 + 1,
    // which no double holds, so a detour through double would change its last digit.
    const Case cases[] = {
        {adInteger, qlonglong(-42), "-42", "-42"},
        {adInteger, 7, "7", "7"},
        {adInteger, 0, "0", "0"},
        {adInteger, qlonglong(1000), "1000", "1000"},
        {adInteger, std::numeric_limits<int>::min(), "-2147483648", "-2147483648"},
        {adBigInt, std::numeric_limits<qlonglong>::min(), "-9223372036854775808", "-9223372036854775808"},
        {adBigInt, std::numeric_limits<qlonglong>::max(), "9223372036854775807", "9223372036854775807"},
        {adBigInt, qlonglong(9007199254740993), "9007199254740993", "9007199254740993"},
        {adDouble, 0.0, "0", "0"},
        {adDouble, -0.0, "0", "0"},
        {adDouble, 123456789012345.0, "123456789012345", "123456789012345"},
        {adDouble, -100000000000000.0, "-100000000000000", "-100000000000000"},
        {adDouble, 1e15, "1e+15", "1e+15"},
        {adDouble, -2.5, "-2.5", "-2,5"},
        {adDouble, 0.1 + 0.2, "0.3", "0,3"},
        {adDouble, 0.00005, "5e-05", "5e-05"},
        {adDouble, 2.9999999999999996, "3", "3"},
        {adDouble, 1234.5678, "1234.5678", "1234,5678"},
        {adDouble, 0.01, "0.01", "0,01"},
        {adDouble, 0.0001, "0.0001", "0,0001"},
        {adDouble, -0.123456789012345, "-0.123456789012345", "-0,123456789012345"},
        {adDouble, 0.1234567890123456, "0.123456789012346", "0,123456789012346"},
        {adDouble, 98765.4321098765, "98765.4321098765", "98765,4321098765"},
        {adDouble, 98765.43210987654, "98765.4321098765", "98765,4321098765"},
        {adDouble, 100000000000000.5, "100000000000001", "100000000000001"},
        {adCurrency, QVariant::fromValue(Currency::fromDouble(-0.25)), "-0.25", "-0,25"},
        {adCurrency, QVariant::fromValue(Currency::fromInt(12)), "12", "12"},
        {adBoolean, qlonglong(5), "True", "True"},
        {adBoolean, QString("0"), "False", "False"},
        {adVarWChar, QString("1.5"), "1.5", "1.5"},
        {adVarWChar, QString(), "", ""},
        {adInteger, QString(), "0", "0"},
    };
    // Copies the default locale in force now, so it must come before the first setDefault.
    const QLocale before;
    // The second round also covers the way back from comma to point, where a separator remembered
    // from the German pass would show up.
    for (int round = 0; round < 2; ++round) {
        for (const bool comma : {false, true}) {
            QLocale::setDefault(comma ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
            for (const Case &c : cases) {
                const QString expected = QString::fromUtf8(comma ? c.comma : c.point);
                const QString canonical = QString::fromUtf8(c.point);
                EXPECT_EQ(FieldValueText(c.type, c.value, QString()), canonical) << c.point << " " << comma;
                EXPECT_EQ(GetFieldValue({"f", c.type, 0, c.value}, QString()), canonical) << c.point;
                EXPECT_EQ(FieldValueText(c.type, c.value, QString(), comma ? u',' : u'.'), expected) << c.point;
                EXPECT_EQ(ShownFieldValue({"f", c.type, 0, c.value}, QString()), expected) << c.point;
            }
            EXPECT_EQ(NumberText(-0.75), "-0.75");
        }
    }
    // A failed EXPECT does not leave the function, so this line is still reached; an ASSERT in the
    // loops could skip it and leave a changed locale to later tests.
    QLocale::setDefault(before);
}
