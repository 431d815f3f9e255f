// The texts of amounts of money and of numbers with set decimals, as the
// program writes them and as a person reads them: rounded half away from
// zero to the cents, and a value that rounds to zero without a sign.

#include "core/Currency.h"
#include "core/Numbers.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

class MoneyTexts : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

Currency Amount(const char *text)
{
    Currency value;
    EXPECT_TRUE(Currency::parse(QString::fromLatin1(text), value)) << text;
    return value;
}

} // namespace

// The money text rounds to the cents half away from zero (12.345 is 12.35,
// never cut to 12.34), on either side of zero; a value that rounds to zero
// is "0.00", never "-0.00". The shown text is the same with the desktop's
// separator.
TEST_F(MoneyTexts, MoneyRoundsHalfAwayToTheCentsAndZeroHasNoSign)
{
    const struct {
        const char *amount, *money;
    } cases[] = {
        {"12.345", "12.35"}, {"-12.345", "-12.35"}, {"12.3449", "12.34"},        {"-12.3449", "-12.34"},
        {"0.005", "0.01"},   {"-0.005", "-0.01"},   {"0.0049", "0.00"},          {"-0.0049", "0.00"},
        {"-0.0001", "0.00"}, {"0", "0.00"},         {"125", "125.00"},           {"-3.1", "-3.10"},
        {"2.995", "3.00"},   {"-2.995", "-3.00"},   {"99999.9999", "100000.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        const Currency amount = Amount(c.amount);
        EXPECT_EQ(MoneyText(amount), QString::fromLatin1(c.money));
        EXPECT_EQ(ShownMoney(amount), QString::fromLatin1(c.money)) << "under C";
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        EXPECT_EQ(ShownMoney(amount), QString::fromLatin1(c.money).replace(u'.', u',')) << "under de_DE";
        QLocale::setDefault(QLocale::c());
    }
}

// A number written with set decimals that rounds to zero has no sign, in
// the program's form as shown to a person.
TEST_F(MoneyTexts, ANumberThatRoundsToZeroHasNoSign)
{
    const struct {
        double value;
        int decimals;
        const char *text;
    } cases[] = {
        {-0.001, 2, "0.00"},  {-0.004, 2, "0.00"}, {-0.4, 0, "0"},     {-0.00004, 4, "0.0000"},
        {-0.006, 2, "-0.01"}, {-0.6, 0, "-1"},     {0.001, 2, "0.00"}, {-1.26, 1, "-1.3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ProgramNumberText(c.value, c.decimals), QString::fromLatin1(c.text));
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        EXPECT_EQ(ShownNumber(c.value, c.decimals), QString::fromLatin1(c.text).replace(u'.', u','));
        QLocale::setDefault(QLocale::c());
    }
}
