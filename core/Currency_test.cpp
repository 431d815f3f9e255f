#include "core/Currency.h"

#include <gtest/gtest.h>

TEST(Currency, ParsesAndPrintsFourDecimals)
{
    struct Case {
        const char *text;
        bool ok;
        std::int64_t raw;
        const char *printed;
    };
    // The canonical form only: a point, ASCII digits, no grouping. A comma
    // is no decimal separator here (the regional "0,25" is the typed
    // readers' to read), nor does any grouping pass as a number.
    const Case cases[] = {
        {"12", true, 120000, "12"},
        {"-3.5", true, -35000, "-3.5"},
        {"+3.5", true, 35000, "3.5"},
        {"0.25", true, 2500, "0.25"},
        {"0.00005", true, 1, "0.0001"}, // rounds half away from zero
        {" 7.1000 ", true, 71000, "7.1"},
        {".5", true, 5000, "0.5"},
        {"1.000", true, 10000, "1"},
        {"0,25", false, 0, ""},
        {"12,5", false, 0, ""},
        {"1,000", false, 0, ""},
        {"1,000.5", false, 0, ""},
        {"1 000", false, 0, ""},
        {"1\u00A0000", false, 0, ""},
        {"1\u202F000", false, 0, ""},
        {"1'000", false, 0, ""},
        {"\u0661\u0662", false, 0, ""}, // Arabic-Indic digits
        {"12\u066B5", false, 0, ""},    // the Arabic decimal separator
        {"abc", false, 0, ""},
        {"1.2.3", false, 0, ""},
        {"-", false, 0, ""},
        {".", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const Case &c : cases) {
        Currency v;
        EXPECT_EQ(Currency::parse(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(v.raw(), c.raw) << c.text;
        EXPECT_EQ(v.toString(), QString(c.printed)) << c.text;
    }
}

TEST(Currency, SumsAreExactAndProductsRound)
{
    Currency sum;
    for (int i = 0; i < 10; ++i) sum += Currency::fromDouble(0.1);
    EXPECT_EQ(sum, Currency::fromInt(1));
    EXPECT_EQ((Currency::fromDouble(1.5) * Currency::fromDouble(0.3333)).toString(), "0.5");
    EXPECT_EQ((Currency::fromInt(1) / Currency::fromInt(3)).toString(), "0.3333");
    EXPECT_EQ((Currency::fromInt(2) / Currency::fromInt(3)).toString(), "0.6667");
}

TEST(Currency, PrintsEveryDigitWithTheSeparatorAsked)
{
    struct Case {
        std::int64_t raw;
        const char *point;
        const char *comma;
    };
    const Case cases[] = {
        {0, "0", "0"},
        {1, "0.0001", "0,0001"},
        {-1, "-0.0001", "-0,0001"},
        {10, "0.001", "0,001"},
        {-10000, "-1", "-1"},
        {123456789, "12345.6789", "12345,6789"},
        {1234567890000, "123456789", "123456789"},
        {-1234567891200, "-123456789.12", "-123456789,12"},
        {INT64_MAX, "922337203685477.5807", "922337203685477,5807"},
        {INT64_MIN, "-922337203685477.5808", "-922337203685477,5808"},
    };
    for (const Case &c : cases) {
        const Currency v = Currency::fromRaw(c.raw);
        EXPECT_EQ(v.toString(), QString(c.point)) << c.raw;
        EXPECT_EQ(v.toString(u','), QString(c.comma)) << c.raw;
    }
}

// An amount's double is the one its decimal reads as, also past 2^53
// ten-thousandths (about 900,719,925,474), where the count itself is no
// longer a whole double: what the embedded engine stores for it is then
// what SQL writing the same decimal stores.
TEST(Currency, TheDoubleIsTheNearestToTheDecimal)
{
    const struct {
        std::int64_t raw;
        double nearest; // the decimal, as the compiler reads it
    } cases[] = {
        {9123456789012345LL, 912345678901.2345},
        {-9123456789012345LL, -912345678901.2345},
        {9876543210987654LL, 987654321098.7654},
        {9007199254740993LL, 900719925474.0993},
        {1234567890123456789LL, 123456789012345.6789},
        {INT64_MAX, 922337203685477.5807},
        {INT64_MIN, -922337203685477.5808},
        {9007199254740992LL, 900719925474.0992},
        {123456789LL, 12345.6789},
        {-1, -0.0001},
        {0, 0.0},
    };
    for (const auto &c : cases) {
        const Currency amount = Currency::fromRaw(c.raw);
        EXPECT_EQ(amount.toDouble(), c.nearest) << c.raw;
        EXPECT_EQ(amount.toDouble(), amount.toString().toUtf8().toDouble()) << c.raw;
    }
}

// Every amount within the limit reads back from the double the embedded
// engine keeps it as, and from that double's 15 significant digits; the
// amounts just past it already lose their last decimal.
TEST(Currency, AmountsWithinTheLimitSurviveADouble)
{
    const std::int64_t top = Currency::Limit * Currency::Scale - 1;
    for (std::int64_t raw : {top, -top, top - 1, top - 9999, std::int64_t(1), std::int64_t(-1),
                             std::int64_t(123456789012345), std::int64_t(-987654321098765)}) {
        const Currency c = Currency::fromRaw(raw);
        ASSERT_TRUE(c.withinLimit()) << raw;
        EXPECT_EQ(Currency::fromDouble(c.toDouble()), c) << raw;
        Currency read;
        ASSERT_TRUE(Currency::parse(QString::number(c.toDouble(), 'g', 15), read)) << raw;
        EXPECT_EQ(read, c) << raw;
    }
    EXPECT_FALSE(Currency::fromRaw(top + 1).withinLimit());
    EXPECT_FALSE(Currency::fromRaw(-top - 1).withinLimit());
    // 899,999,999,999,999.9999 read back from a double as 900,000,000,000,000.
    const Currency old = Currency::fromRaw(8999999999999999999LL);
    EXPECT_NE(Currency::fromDouble(old.toDouble()), old);
}
