#include "core/Values.h"

#include "core/AmountLimit_test.h"
#include "core/Numbers.h"

#include <QLocale>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

class Values : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

TEST_F(Values, AddPeriodToDate)
{
    const QString start = "2024-01-31 14:30:00";
    struct Case {
        const char *amount, *unit;
        bool calendar;
        const char *result;
    };
    const Case cases[] = {
        {"1", "2", true, "2024-02-29 00:00:00"},   {"10", "1", true, "2024-02-10 00:00:00"},
        {"1", "3", true, "2025-01-31 00:00:00"},   {"1", "9", true, "2024-01-31 00:00:00"},
        {"x", "2", true, "2024-01-31 00:00:00"},   {"x", "2", false, "2024-01-31 14:30:00"},
        {"90", "1", false, "2024-01-31 14:31:30"}, {"2", "3", false, "2024-01-31 16:30:00"},
        {"2", "7", false, "2024-01-31 14:30:00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AddPeriodToDate(start, c.amount, c.unit, c.calendar).toString("yyyy-MM-dd HH:mm:ss"),
                  QString::fromLatin1(c.result))
            << c.amount << " " << c.unit;
    EXPECT_EQ(AddPeriodToDate("no date", "1", "1", true).toString("yyyy-MM-dd HH:mm:ss"), "1753-01-01 00:00:00");
}

TEST_F(Values, DateTextAndBooleanTexts)
{
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
    EXPECT_EQ(FormatDateTimeText(midnight), QLocale().toString(midnight.date(), QLocale::ShortFormat));
    EXPECT_EQ(FormatDateTimeText(midnight.addSecs(3661)),
              QLocale().toString(midnight.date(), QLocale::ShortFormat) + " 01:01:01");
    for (const char *yes : {"True", "false", "FALSE", "0", "-1", "2.5"}) EXPECT_TRUE(IsBoolText(yes)) << yes;
    for (const char *no : {"", "yes", "Truee"}) EXPECT_FALSE(IsBoolText(no)) << no;
    EXPECT_EQ(GetBoolTextOrDefault("maybe", "False"), "False");
    EXPECT_EQ(GetBoolTextOrDefault("true", "False"), "true");
}

TEST_F(Values, ArraysOfKeysAndRows)
{
    TextArray keys(0, 1);
    TextList params;
    ASSERT_TRUE(AddArrayPair(keys, params, "EnterDigit", "5"));
    ASSERT_TRUE(AddArrayPair(keys, params, "CheckValueBetween", "7"));
    EXPECT_EQ(keys.UBound(1), 2);
    EXPECT_EQ(keys(2, 1), "CheckValueBetween");
    EXPECT_EQ(params.UBound(), 2);
    EXPECT_EQ(params[2], "7");

    TextArray unique;
    for (const char *k : {"A", "B", "A", ""}) ASSERT_TRUE(AddUniqueArrayValue(unique, k, false));
    EXPECT_EQ(unique.UBound(1), 2);
    ASSERT_TRUE(AddUniqueArrayValue(unique, "A", true));
    EXPECT_EQ(unique.UBound(1), 3);

    TextArray rows(3, 2);
    rows(1, 1) = "x";
    rows(1, 2) = "one";
    rows(2, 1) = "y";
    rows(2, 2) = "two";
    rows(3, 1) = "x";
    rows(3, 2) = "three";
    const TextArray picked = FilterArrayRows(rows, "x", 1);
    EXPECT_EQ(picked.UBound(1), 2);
    EXPECT_EQ(picked.UBound(2), 2);
    EXPECT_EQ(picked(2, 2), "three");
    EXPECT_EQ(FilterArrayRows(rows, "x", 9).UBound(1), 0) << "a bad row gives the empty table";

    EXPECT_EQ(GetArrayBound(rows, 1, true), 3);
    EXPECT_EQ(GetArrayBound(rows, 2, false), 0);
    EXPECT_EQ(GetArrayBound(rows, 3, true), 0);
    EXPECT_TRUE(IsInArray(TextList::fromItems({"a", "b"}), "b"));
    EXPECT_TRUE(IsInArray(TextList::fromItems({"a"}), "")) << "position 0 counts";
    EXPECT_FALSE(IsInArray(TextList::fromItems({"a"}), "A"));
}

// Numbers read under either separator give the nearest double of their
// digits (as a correctly rounding reader gives it), bit for bit, whether
// they are short plain numbers or need the general reader.
TEST_F(Values, NumericValueIsTheNearestDoubleUnderEitherSeparator)
{
    struct Case {
        const char *text; // with '.' as the separator
        bool numeric;
    };
    const Case cases[] = {
        {"0", true},
        {"-0", true},
        {"+7", true},
        {"007", true},
        {" 12 ", true},
        {"0.3", true},
        {"0.1", true},
        {"2.675", true},
        {"-12.5", true},
        {"123456789.012345", true},
        {"0.000000000000001", true},
        {"99999999999999.9", true},
        {"123456789012345", true},
        {"1234567890123456789", true},
        {"0.30000000000000004", true},
        // Digits beyond what a double holds as a whole number: dividing them
        // rounds twice, off the nearest double (the short way must not take them).
        {"91161.51228026719", true},
        {"-28795.904506174282", true},
        {"1e3", true},
        {"-1.5E-3", true},
        {"1.2.3", false},
        {"12a", false},
        {"-", false},
        {"", false},
        {"1 000", false},
    };
    for (const QChar sep : {QChar(u'.'), QChar(u',')}) {
        for (const Case &c : cases) {
            QString text = QString::fromLatin1(c.text);
            if (sep != u'.') text.replace(u'.', sep);
            bool ok = !c.numeric;
            const double got = NumericValue(text, sep, &ok);
            EXPECT_EQ(ok, c.numeric) << c.text << " " << sep.toLatin1();
            // Read as C reads it, whatever the locale the test runs under.
            const double expected = c.numeric ? QByteArray(c.text).trimmed().toDouble() : 0.0;
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << c.text << " " << sep.toLatin1() << ": " << got;
        }
        // The other separator is no number under this one.
        EXPECT_FALSE(IsNumeric(sep == u'.' ? QStringLiteral("1,5") : QStringLiteral("1.5"), sep));
    }
}

// A typed number leaves its box as the value the person's desktop reads in
// it, or not at all: a text the desktop reads as no number (a grouping, the
// other separator), and one finer than an amount's four decimals, is
// refused, never handed on as typed nor rounded. A number kept as a double
// keeps every decimal. A typed whole number is read as the desktop writes
// it, halves to the even neighbour.
TEST_F(Values, TypedNumbersLeaveAsTheirValueOrNotAtAll)
{
    struct Case {
        const char *locale, *typed;
        const char *value;  // TypedAsProgramValue's value as its canonical text, nullptr for a refusal
        const char *number; // TypedAsProgramNumber's as ProgramShortestText writes it, nullptr for none
        int whole;          // TypedWholeNumber, -1 for none
    };
    const Case cases[] = {
        {"de_DE", "12,5", "12.5", "12.5", 12},
        {"de_DE", "13,5", "13.5", "13.5", 14},
        {"de_DE", "-0,25", "-0.25", "-0.25", 0},
        {"de_DE", "12,50", "12.5", "12.5", 12},
        {"de_DE", " 7 ", "7", "7", 7},
        {"de_DE", "0,00005", nullptr, "0.00005", 0},
        {"de_DE", "12,34567", nullptr, "12.34567", 12},
        {"de_DE", "12,345600", "12.3456", "12.3456", 12},
        {"de_DE", "1,5e3", "1500", "1500", 1500},
        {"de_DE", "1e20", nullptr, "100000000000000000000", -1},
        {"de_DE", "99999999999,9999", "99999999999.9999", "99999999999.9999", -1},
        {"de_DE", "1.000", nullptr, nullptr, -1},
        {"de_DE", "12.5", nullptr, nullptr, -1},
        {"de_DE", "1 000", nullptr, nullptr, -1},
        {"de_DE", "", nullptr, nullptr, -1},
        {"fr_FR", "12,5", "12.5", "12.5", 12},
        {"fr_FR", "-0,00001", nullptr, "-0.00001", 0},
        {"fr_FR", "1\u202F000", nullptr, nullptr, -1},
        {"tr_TR", "1.000", nullptr, nullptr, -1},
        {"tr_TR", "0,0001", "0.0001", "0.0001", 0},
        {"C", "12.5", "12.5", "12.5", 12},
        {"C", "12,5", nullptr, nullptr, -1},
        {"C", "1,000", nullptr, nullptr, -1},
        {"C", "0.123456", nullptr, "0.123456", 0},
        {"C", "2147483648", "2147483648", "2147483648", -1},
        {"C", "abc", nullptr, nullptr, -1},
    };
    for (const Case &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const QString typed = QString::fromUtf8(c.typed);
        const std::optional<Currency> value = TypedAsProgramValue(typed);
        EXPECT_EQ(value ? value->toString() : QStringLiteral("(refused)"),
                  c.value ? QString::fromUtf8(c.value) : QStringLiteral("(refused)"))
            << c.locale << " \"" << c.typed << '"';
        const std::optional<double> number = TypedAsProgramNumber(typed);
        EXPECT_EQ(number ? ProgramShortestText(*number) : QStringLiteral("(none)"),
                  c.number ? QString::fromUtf8(c.number) : QStringLiteral("(none)"))
            << c.locale << " \"" << c.typed << '"';
        EXPECT_EQ(TypedWholeNumber(typed).value_or(-1), c.whole) << c.locale << " \"" << c.typed << '"';
    }
}

// Keys, types and counts the program hands on as text: the canonical form,
// rounded halves to even, the fallback for what is no number or beyond 32
// bits, alike on every desktop.
TEST_F(Values, ProgramWholeNumbersReadTheCanonicalFormAlikeOnEveryDesktop)
{
    struct Case {
        const char *text;
        int value;
    };
    const Case cases[] = {{"7", 7},     {" 007 ", 7},       {"2.5", 2},
                          {"3.5", 4},   {"-0", 0},          {"x", -1},
                          {"", -1},     {"3000000000", -1}, {"-2147483648", INT_MIN},
                          {"1e3", 1000}};
    for (const char *name : {"C", "de_DE", "fr_FR", "tr_TR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        for (const Case &c : cases)
            EXPECT_EQ(ProgramWholeNumber(QString::fromLatin1(c.text), -1), c.value) << name << " \"" << c.text << '"';
    }
}

// A program reader reads the canonical form only, on every desktop: a
// person's form (a decimal comma, a grouping of either kind) is no number
// to it, however the desktop would read it, and is told to the watcher.
// "1.000" is the canonical 1 wherever it is read, but told where the point
// groups thousands: there it is a person's 1000 reaching a program reader.
TEST_F(Values, ProgramReadersReadTheCanonicalFormOnlyAndTellThePersonsForm)
{
    static QStringList told;
    const RegionalTextWatcher installed = RegionalProgramTextWatcher();
    WatchRegionalProgramTexts([](const QString &text, const std::source_location &) { told << text; });
    struct Restore {
        RegionalTextWatcher watcher;
        ~Restore() { WatchRegionalProgramTexts(watcher); }
    } restore{installed};
    struct Case {
        const char *locale, *text;
        const char *value; // what every program reader reads, nullptr: no number
        bool tellsWatcher;
    };
    const Case cases[] = {
        {"C", "12.5", "12.5", false},
        {"C", "1.000", "1", false},
        {"C", "1,000", nullptr, true},
        {"C", "12,5", nullptr, true},
        {"C", "1,000.5", nullptr, true},
        {"C", "abc", nullptr, false},
        {"C", "", nullptr, false},
        {"C", "-0.25", "-0.25", false},
        {"de_DE", "12.5", "12.5", false},
        {"de_DE", "1.000", "1", true},
        {"de_DE", "12.345.678", nullptr, true},
        {"de_DE", "12,5", nullptr, true},
        {"de_DE", "1.000,5", nullptr, true},
        {"de_DE", "0.0001", "0.0001", false},
        {"de_DE", "1.625", "1.625", false},
        {"de_DE", "0.250", "0.25", false},
        {"de_DE", "7", "7", false},
        {"fr_FR", "12,5", nullptr, true},
        {"fr_FR", "1\u202F000", nullptr, true},
        {"fr_FR", "1.000", "1", false},
        {"tr_TR", "1.000", "1", true},
        {"tr_TR", "-2,25", nullptr, true},
        {"tr_TR", "2.25", "2.25", false},
    };
    for (const Case &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const QString text = QString::fromUtf8(c.text);
        const std::string what = std::string(c.locale) + " \"" + c.text + '"';
        told.clear();
        Currency amount;
        EXPECT_EQ(ProgramCurrency(text, amount), c.value != nullptr) << what;
        bool ok = false;
        const double number = ProgramNumberValue(text, &ok);
        EXPECT_EQ(ok, c.value != nullptr) << what;
        EXPECT_EQ(IsProgramNumber(text), c.value != nullptr) << what;
        EXPECT_EQ(ProgramAmount(text).toString(), QString::fromLatin1(c.value ? c.value : "0")) << what;
        Currency quantity;
        EXPECT_EQ(JudgeProgramQuantity(text, quantity, true) == ValueOutcome::NotNumber, c.value == nullptr) << what;
        if (c.value) {
            EXPECT_EQ(amount.toString(), QString::fromLatin1(c.value)) << what;
            EXPECT_EQ(number, QString::fromLatin1(c.value).toDouble()) << what;
        }
        // Every reader that was handed a person's form told the watcher.
        EXPECT_EQ(told.size() >= 5, c.tellsWatcher) << what;
        EXPECT_EQ(told.filter(text).size(), told.size()) << what;
        EXPECT_EQ(IsPersonsNumberForm(text), c.tellsWatcher) << what;
    }
}

// The watcher the tests run with fails a test for a person's form handed to
// a program reader, a grouping as well as a decimal comma: were it switched
// off, a number handed on as a person typed it would pass unseen.
TEST_F(Values, TheRegionalTextWatcherFailsTheTestOnAPersonsForm)
{
    ASSERT_NE(RegionalProgramTextWatcher(), nullptr);
    EXPECT_NONFATAL_FAILURE(ProgramAmount(QStringLiteral("12,5")), "a number in a person's form");
    EXPECT_NONFATAL_FAILURE(ProgramAmount(QStringLiteral("1,000")), "\"1,000\"");
    EXPECT_NONFATAL_FAILURE(
        {
            QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
            ProgramAmount(QStringLiteral("1.000"));
        },
        "\"1.000\"");
    QLocale::setDefault(QLocale::c());
    EXPECT_NONFATAL_FAILURE(WatchProgramNumberText(QStringLiteral("2,5")), "\"2,5\"");
}

// A text an earlier version stored as its desktop showed it reads as the
// same value on every desktop, whichever separator it has; a grouped or
// doubled one is no number.
TEST_F(Values, StoredTextsOfEitherDesktopReadAsOneValue)
{
    struct Case {
        const char *text;
        const char *value; // nullptr: no number
    };
    const Case cases[] = {{"12.5", "12.5"},     {"12,5", "12.5"},   {"-0,25", "-0.25"}, {"7", "7"},
                          {"1.000,5", nullptr}, {"1,2,3", nullptr}, {"", nullptr},      {"abc", nullptr}};
    for (const char *name : {"C", "de_DE", "fr_FR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        for (const Case &c : cases) {
            Currency amount;
            double number = 0;
            const QString text = QString::fromLatin1(c.text);
            EXPECT_EQ(StoredCurrency(text, amount), c.value != nullptr) << name << " " << c.text;
            EXPECT_EQ(StoredNumberValue(text, number), c.value != nullptr) << name << " " << c.text;
            if (!c.value) continue;
            EXPECT_EQ(amount.toString(), QString::fromLatin1(c.value)) << name << " " << c.text;
            EXPECT_EQ(number, QString::fromLatin1(c.value).toDouble()) << name << " " << c.text;
        }
    }
}

// A quantity passes its check exactly where an amount is stored: within
// Currency::Limit, whatever its sign, its "+" or its trailing zeros.
TEST_F(Values, QuantityRefusalHoldsTheOneAmountLimit)
{
    for (const AmountLimitTesting::Case &c : AmountLimitTesting::Cases()) {
        SCOPED_TRACE(c.name);
        Currency value;
        const QString key = QuantityRefusal(QString::fromLatin1(c.text), QStringLiteral("EnterDigit"), value, true);
        if (!c.stored) {
            // A fifth decimal is refused as finer than a quantity keeps,
            // before any rounding could bring it onto the limit.
            const bool fine = DecimalsOf(QString::fromLatin1(c.text), u'.') > AmountDecimals;
            EXPECT_EQ(key, fine ? QStringLiteral("NumberTooFine") : QStringLiteral("QuantityTooLarge"));
            EXPECT_EQ(value, Currency());
        } else if (c.stored[0] == '-') {
            EXPECT_EQ(key, QStringLiteral("QuantityGreaterThanZero"));
        } else {
            EXPECT_EQ(key, QString());
            EXPECT_EQ(value.toString(), QString::fromLatin1(c.stored));
        }
    }
}

// Under every locale Qt knows, what the program shows a person, the typed
// reader of that locale reads back as the same value: a number copied from a
// cell or a message into a box is the number that was shown. The decimal
// separator need not be ASCII (ar_EG writes "12٫5").
TEST_F(Values, WhatIsShownUnderEveryLocaleReadsBackAsTheSameValue)
{
    struct Restore {
        QLocale before;
        ~Restore() { QLocale::setDefault(before); }
    } restore;
    struct Case {
        const char *canonical;
        int decimals; // for ShownNumber
    };
    const Case cases[] = {{"0", 0},
                          {"12.5", 1},
                          {"-3.25", 2},
                          {"1000", 0},
                          {"0.0001", 4},
                          {"-0.5", 1},
                          {"1234567.89", 2},
                          {"99999999999.9999", 4},
                          {"-99999999999.9999", 4},
                          {"0.1", 3},
                          {"7", 2},
                          {"100000", 0}};
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 100);
    bool sawArabicSeparator = false;
    for (const QLocale &locale : locales) {
        QLocale::setDefault(locale);
        SCOPED_TRACE(locale.name().toStdString());
        // What is shown carries the locale's own separator, whole.
        EXPECT_EQ(QString(DecimalSeparator()), locale.decimalPoint());
        if (locale.name() == QStringLiteral("ar_EG")) sawArabicSeparator = DecimalSeparator() == QChar(0x066B);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.canonical);
            Currency amount;
            ASSERT_TRUE(Currency::parse(QString::fromLatin1(c.canonical), amount));
            const double number = QByteArray(c.canonical).toDouble();

            const QString shownNumber = ShownNumber(number, c.decimals);
            bool ok = false;
            EXPECT_EQ(NumericValue(shownNumber, &ok), number) << shownNumber.toStdString();
            EXPECT_TRUE(ok) << shownNumber.toStdString();

            const QString shownAmount = ShownAmount(amount);
            Currency read;
            EXPECT_TRUE(NumericCurrency(shownAmount, read)) << shownAmount.toStdString();
            EXPECT_EQ(read, amount) << shownAmount.toStdString();
            Currency judged;
            const ValueOutcome outcome = JudgeQuantity(shownAmount, judged, true);
            if (amount < Currency()) {
                EXPECT_EQ(outcome, ValueOutcome::OutOfBounds) << shownAmount.toStdString();
            } else {
                EXPECT_EQ(outcome, ValueOutcome::Passed) << shownAmount.toStdString();
                EXPECT_EQ(judged, amount) << shownAmount.toStdString();
            }

            const QString shownMoney = ShownMoney(amount);
            Currency money;
            EXPECT_TRUE(NumericCurrency(shownMoney, money)) << shownMoney.toStdString();
            Currency cents;
            ASSERT_TRUE(Currency::parse(MoneyText(amount), cents));
            EXPECT_EQ(money, cents) << shownMoney.toStdString();
        }
    }
    EXPECT_TRUE(sawArabicSeparator) << "ar_EG is among Qt's locales and writes U+066B";
}
