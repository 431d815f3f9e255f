#include "database/FieldText.h"

#include "core/Currency.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace MivoDataBase;
using namespace Db;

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
    Field empty{"Name", adVarWChar, 50, QString()};
    EXPECT_EQ(GetFieldValue(empty, "dflt"), "dflt");
}

TEST(FieldText, ValuesAsTheSystemWritesThem)
{
    EXPECT_EQ(GetFieldValue({"d", adDBTimeStamp, 0, QDateTime(QDate(2010, 7, 8), QTime(0, 0))}, ""),
              "2010-07-08 00:00:00");
    EXPECT_EQ(GetFieldValue({"b", adBoolean, 0, true}, ""), "True");
    EXPECT_EQ(GetFieldValue({"b", adBoolean, 0, qlonglong(0)}, ""), "False");
    EXPECT_EQ(GetFieldValue({"q", adCurrency, 19, QVariant::fromValue(Currency::fromDouble(1.5))}, ""), "1.5");
    EXPECT_EQ(GetFieldValue({"q", adCurrency, 19, QVariant::fromValue(Currency::fromInt(3))}, ""), "3");
    EXPECT_EQ(GetFieldValue({"f", adDouble, 0, 0.1 + 0.2}, ""), "0.3");
    EXPECT_EQ(GetFieldValue({"f", adDouble, 0, 2.0}, ""), "2");
    EXPECT_EQ(GetFieldValue({"f", adDouble, 0, -1234.5678}, ""), "-1234.5678");
    EXPECT_EQ(GetFieldValue({"i", adInteger, 0, qlonglong(42)}, ""), "42");
    EXPECT_EQ(GetFieldValue({"t", adVarWChar, 50, QString("Text 'as is'")}, ""), "Text 'as is'");
}
