/*
 * Runs the value conditions, their refusals and the barcode length check through tables of texts
 * with the outcome expected for each. A text goes through a condition's Judge, whose outcome
 * Refusal or BoxRefusal turns into a message key with parameters; CheckValueCondition also shows
 * it, and a recording presenter catches the box. The default locale and the message lookup are
 * shared by the whole process, so the tests that change them run on a fixture that sets both
 * before each test and resets them after. The tests without the fixture write their texts for
 * whatever locale is running, or use texts that have no decimal separator.
 */
#include "common/ValueChecks.h"
#include "testing/LocalNumbers.h"

#include "common/Messages.h"
#include "testing/TestEnvironment.h"

#include <QLocale>
#include <QByteArray>
#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

// Message texts are their keys with the parameters in brackets.
class Checks : public ::testing::Test {
protected:
    // The tables of the first test write their numbers with a point, so the typed reader needs a
    // locale whose separator is a point.
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        // The two ### marks show how parameters are filled in: one parameter "5" gives "(5,)",
        // while a message shown without parameters keeps its marks, as in "EnterDigit(###,###)".
        SetMessageLookup([](const QString &key) { return key == "pelvarine" ? QString() : key + "(###,###)"; });
    }
    // Needed even where SetUp's locale would do no harm: the test of too fine numbers leaves tr_TR
    // as the default when its loop ends.
    void TearDown() override
    {
        SetMessageLookup({});
        QLocale::setDefault(QLocale::system());
    }
    // Gives an empty text when no box was shown, which is what the cases that pass expect.
    QString lastBox() const { return presenter.boxes.empty() ? QString() : presenter.boxes.back().text; }
    Testing::RecordingPresenter presenter;
};

} // namespace

TEST_F(Checks, ValueConditionRefusesWithItsMessage)
{
    // The box is the whole text shown, so one comparison covers both the key and its parameters.
    struct Case {
        const char *text;
        bool whole;
        const char *op, *limit, *second;
        bool refused;
        QString box;
    };
    // Several cases pass because no comparison is left to make: "five" and "x" give no bound, and
    // "!" matches no operator, so 7 passes and 11 is not held to the limit of 1. "0.00005" is
    // above 0 yet refused, since its five decimals are judged before the comparison. "3000000000"
    // exceeds 2147483647, so it is no whole number here even without an operator.
    const Case cases[] = {
        {"abc", false, ">", "5", "", true, "EnterDigit(###,###)"},
        {"2.5", true, ">", "1", "", true, "EnterIntegerDigit(###,###)"},
        {"3000000000", true, "", "", "", true, "EnterIntegerDigit(###,###)"},
        {"5", false, ">", "5", "", true, "CheckValueGreaterThan(5,)"},
        {"5", false, ">=", "5", "", false, ""},
        {"4", false, "=", "5", "", true, QString::fromUtf8("CheckValueEqualТо(5,)")},
        {"6", false, "<=", "5", "", true, QString::fromUtf8("CheckValueLessThanOrEqualТо(5,)")},
        {"4", false, ">=", "5", "", true, QString::fromUtf8("CheckValueGreaterThanOrEqualТо(5,)")},
        {"5", false, "<", "5", "", true, "CheckValueLessThan(5,)"},
        {"5", false, "<>", "5", "", true, "CheckValueDifferentThan(5,)"},
        {"1", false, "><", "1", "10", false, ""},
        {"10", false, "><", "1", "10", false, ""},
        {"0", false, "><", "1", "10", true, "CheckValueBetween(1,10)"},
        {"11", false, "><", "1", "10", true, "CheckValueBetween(1,10)"},
        {"11", false, "><", "1", "x", false, ""},
        {"7", false, "", "5", "", false, ""},
        {"7", false, ">", "five", "", false, ""},
        {"7", false, "!", "5", "", false, ""},
        {"0.00005", false, ">", "0", "", true, "NumberTooFine(###,###)"},
        {"0.0001", false, ">", "0", "", false, ""},
    };
    for (const Case &c : cases) {
        // The presenter lives for the whole test; without this, a case that shows nothing would
        // read the box of the case before it.
        presenter.boxes.clear();
        // True means refused. A caught exception also returns true, so the box is compared as well
        // to show which refusal it was.
        EXPECT_EQ(CheckValueCondition(c.text, c.whole, c.op, c.limit, c.second), c.refused) << c.text << " " << c.op;
        EXPECT_EQ(lastBox(), c.box) << c.text << " " << c.op;
        // 48 is the value of vbExclamation, the style ShowValueRefusal passes with or without
        // parameters.
        if (!presenter.boxes.empty()) { EXPECT_EQ(presenter.boxes.back().style, 48); }
    }
}

// The typed condition: every outcome of each kind of number and comparison,
// the bounds' edges, and the message a refusal shows (the field's whatever
// was refused; without one, the plain message with the bounds).
TEST(ValueConditions, JudgeTheTextAndNameTheFieldWhenRefused)
{
    using O = ValueOutcome;
    const ValueCondition any = ValueCondition::AnyAmount("Field");
    // Sets on a copy the flag that EmptyPasses sets; an empty text then passes, while "12x" is
    // still no number.
    ValueCondition anyOrEmpty = any;
    anyOrEmpty.emptyAllowed = true;
    // Keeps its AtLeast comparison but loses the bound. The judge skips a comparison without a
    // bound, so -4 passes although the condition began as "at least 0".
    ValueCondition boundless = ValueCondition::WholeAtLeast(0, "Field");
    boundless.bound.reset();
    const ValueCondition wholeFromZero = ValueCondition::WholeAtLeast(0, "Field");
    const ValueCondition wholeAboveZero = ValueCondition::WholeAbove(0, "Field");
    const ValueCondition percent = ValueCondition::AmountBetween(Currency(), Currency::fromInt(100), "Field");
    // With no message of its own, the refusal is worded from the outcome, and the bounds become
    // its parameters: 101 gives CheckValueBetween with "0" and "100".
    const ValueCondition plainPercent = ValueCondition::AmountBetween(Currency(), Currency::fromInt(100), {});
    const ValueCondition plainAbove = ValueCondition::WholeAbove(0, {});
    const ValueCondition amountFromZero = ValueCondition::AmountAtLeast(Currency(), "Field");
    const ValueCondition plainAny = ValueCondition::AnyAmount({});
    const ValueCondition keptAsText = ValueCondition::AnyNumber("Field");
    const ValueCondition stored = ValueCondition::Stored(false, "", "", "");
    const ValueCondition storedFromZero = ValueCondition::Stored(false, ">=", "0", "");
    // The outcomes depend on the order of the checks: empty, number, whole, decimals, bounds, then
    // the amount limit. So "1e300" is OutOfBounds for a percent but TooLarge where nothing is
    // compared, and 500000000000000 satisfies "from 0" and fails only at the limit. "1.0" has the
    // value 1, but the text of 1 is "1", so it is NotWhole.
    const struct Case {
        const char *name;
        // Refers to one of the conditions above, which must therefore be declared before the table
        // and outlive it.
        const ValueCondition &condition;
        const char *text;
        ValueOutcome outcome;
        QString key;
        // Filled only when a comparison's plain message is expected; a field's own message carries
        // no parameters.
        QStringList parameters;
    } cases[] = {
        {"any number", any, "-12.5", O::Passed, "", {}},
        {"empty not allowed", any, "", O::Empty, "Field", {}},
        {"empty allowed", anyOrEmpty, "", O::Passed, "", {}},
        {"no number", anyOrEmpty, "12x", O::NotNumber, "Field", {}},
        {"whole", wholeFromZero, "7", O::Passed, "", {}},
        {"fraction", wholeFromZero, "2.5", O::NotWhole, "Field", {}},
        {"whole with a point", wholeFromZero, "1.0", O::NotWhole, "Field", {}},
        {"leading zero", wholeFromZero, "05", O::NotWhole, "Field", {}},
        {"plus sign", wholeFromZero, "+5", O::NotWhole, "Field", {}},
        {"leading blank", wholeFromZero, " 5", O::NotWhole, "Field", {}},
        {"beyond 32 bits", wholeFromZero, "3000000000", O::NotWhole, "Field", {}},
        {"largest of 32 bits", wholeFromZero, "2147483647", O::Passed, "", {}},
        {"at the lower bound", wholeFromZero, "0", O::Passed, "", {}},
        {"below the lower bound", wholeFromZero, "-1", O::OutOfBounds, "Field", {}},
        {"at a bound it must pass", wholeAboveZero, "0", O::OutOfBounds, "Field", {}},
        {"above it", wholeAboveZero, "1", O::Passed, "", {}},
        {"no bound: any whole", boundless, "-4", O::Passed, "", {}},
        {"between, low edge", percent, "0", O::Passed, "", {}},
        {"between, high edge", percent, "100", O::Passed, "", {}},
        {"between, inside", percent, "12.5", O::Passed, "", {}},
        {"between, below", percent, "-0.0001", O::OutOfBounds, "Field", {}},
        {"between, above", percent, "100.5", O::OutOfBounds, "Field", {}},
        {"too large to compare", percent, "1e300", O::OutOfBounds, "Field", {}},
        {"between, empty", percent, "", O::Empty, "Field", {}},
        {"plain between", plainPercent, "101", O::OutOfBounds, "CheckValueBetween", {"0", "100"}},
        {"plain no number", plainPercent, "x", O::NotNumber, "EnterDigit", {}},
        {"plain empty", plainPercent, "", O::Empty, "EnterDigit", {}},
        {"plain fraction", plainAbove, "1.5", O::NotWhole, "EnterIntegerDigit", {}},
        {"plain above", plainAbove, "0", O::OutOfBounds, "CheckValueGreaterThan", {"0"}},
        // What no amount column stores is refused by the condition, naming
        // the field, before any writer sees it.
        {"the largest amount", any, "99999999999.9999", O::Passed, "", {}},
        {"the amount limit", any, "100000000000", O::TooLarge, "Field", {}},
        {"below the negative limit", any, "-100000000000", O::TooLarge, "Field", {}},
        {"an exponent beyond the limit", any, "1e20", O::TooLarge, "Field", {}},
        {"too large to read", any, "1e300", O::TooLarge, "Field", {}},
        {"from 0, beyond the limit", amountFromZero, "500000000000000", O::TooLarge, "Field", {}},
        {"from 0, below it", amountFromZero, "-1", O::OutOfBounds, "Field", {}},
        {"plain beyond the limit", plainAny, "1e20", O::TooLarge, "NumberTooLarge", {}},
        {"a number kept as text", keptAsText, "1e20", O::Passed, "", {}},
        {"a stored condition's value", stored, "1e20", O::Passed, "", {}},
        {"a stored comparison", storedFromZero, "-1", O::OutOfBounds, "CheckValueGreaterThanOrEqualТо", {"0"}},
    };
    for (const Case &c : cases) {
        // Names the case in each failure inside this pass of the loop, as the checks themselves do
        // not print it.
        SCOPED_TRACE(c.name);
        // Typed as a person of the running locale types it.
        const QString text = Testing::Local(c.text);
        EXPECT_EQ(c.condition.Judge(text), c.outcome);
        EXPECT_EQ(c.condition.Passes(text), c.outcome == O::Passed);
        // Refusal judges the text again and words the outcome, so the key checked here and the
        // outcome checked above come from the same rules.
        const ValueRefusal refusal = c.condition.Refusal(text);
        EXPECT_EQ(refusal.key, c.key);
        EXPECT_EQ(refusal.parameters, c.parameters);
    }
}

// A condition shown plainly at its box names the field only in the save:
// the box's message is the outcome's, with the bounds.
TEST(ValueConditions, PlainAtTheBoxNamesTheFieldInTheSave)
{
    // PlainAtBox returns a changed copy that keeps the message key, which is why Refusal can still
    // name the field.
    const ValueCondition condition = ValueCondition::WholeAtLeast(1, "FieldRefused").PlainAtBox();
    EXPECT_EQ(condition.BoxRefusal("0").key, QString::fromUtf16(u"CheckValueGreaterThanOrEqualТо"));
    EXPECT_EQ(condition.BoxRefusal("0").parameters, QStringList{"1"});
    EXPECT_EQ(condition.BoxRefusal("x").key, "EnterDigit");
    EXPECT_EQ(condition.Refusal("0").key, "FieldRefused");
    EXPECT_TRUE(condition.BoxRefusal("1").key.isEmpty());
    const ValueCondition named = ValueCondition::AnyAmount("FieldRefused");
    // Without plainAtBox, BoxRefusal hands over to Refusal, so the field's message appears at the
    // box too.
    EXPECT_EQ(named.BoxRefusal("1e20").key, "FieldRefused");
    // The fraction has no message key, so it gets the plain message and its bounds even though
    // plainAtBox is off.
    EXPECT_EQ(DesignFraction().BoxRefusal("2").parameters, (QStringList{"0", "1"}));
}

// A number typed finer than its column keeps is refused where it enters,
// with the message that says how many decimals are kept, by every reader
// that makes an amount of a typed text and by the condition at the box and
// in the save alike; never rounded to its nearest amount ("0,00005" is no
// 0,0001, "-0,00001" no 0). A column that keeps every decimal (a designed
// plan's fractions, a number kept as text) keeps it exactly; four decimals,
// trailing zeros or not, pass everywhere as typed.
TEST_F(Checks, ANumberFinerThanItsColumnKeepsIsRefusedNeverRounded)
{
    struct Case {
        const char *canonical;
        const char *kept; // the amount kept, nullptr: refused as too fine
    };
    // What counts is the decimals of the value, not the digits written: "12.345600" keeps four,
    // "1.23456e2" is 123.456 with three, and "1.5e-5" is 0.000015 with six.
    const Case cases[] = {
        {"0.00001", nullptr},   {"-0.00001", nullptr},    {"0.00005", nullptr},  {"12.34567", nullptr},
        {"0.99999", nullptr},   {"1.5e-5", nullptr},      {"0.0001", "0.0001"},  {"-0.0001", "-0.0001"},
        {"12.3456", "12.3456"}, {"12.345600", "12.3456"}, {"0.00010", "0.0001"}, {"1.23456e2", "123.456"},
    };
    // This key is never expected below: TooFine is the one refusal that passes over the field's
    // own message.
    const ValueCondition amount = ValueCondition::AnyAmount(QStringLiteral("EnterCriteriaValueFrom"));
    // Of the numbers that can be kept, only 123.456 lies outside these bounds, so it alone gives
    // CheckValueBetween.
    const ValueCondition between = ValueCondition::AmountBetween(Currency::fromInt(-1), Currency::fromInt(100), {});
    for (const char *locale : {"C", "de_DE", "fr_FR", "tr_TR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const Case &c : cases) {
            const QString typed = Testing::Local(c.canonical);
            const std::string what = std::string(locale) + " \"" + typed.toStdString() + '"';
            const QString refused = c.kept ? QString() : QStringLiteral("NumberTooFine");
            // The typed readers of an amount.
            Currency value;
            EXPECT_EQ(NumericCurrency(typed, value), c.kept != nullptr) << what;
            const std::optional<Currency> handed = TypedAsProgramValue(typed);
            // The text handed on has a point in every locale: "0,0001" typed in de_DE is expected
            // as "0.0001".
            EXPECT_EQ(handed ? handed->toString() : QString(), QString::fromLatin1(c.kept ? c.kept : "")) << what;
            Currency quantity;
            const bool positive = c.canonical[0] != '-';
            // Fineness is judged before the sign: "-0.00001" is too fine, while "-0.0001" can be
            // kept and is refused for not being above zero.
            const QString quantityKey = QuantityRefusal(typed, QStringLiteral("EnterDigit"), quantity, true);
            EXPECT_EQ(quantityKey, c.kept && !positive ? QStringLiteral("QuantityGreaterThanZero") : refused) << what;
            if (c.kept && positive) { EXPECT_EQ(quantity.toString(), QString::fromLatin1(c.kept)) << what; }
            // The condition, as the box, OK and the save state it once.
            EXPECT_EQ(amount.Judge(typed), c.kept ? ValueOutcome::Passed : ValueOutcome::TooFine) << what;
            EXPECT_EQ(amount.Refusal(typed).key, refused) << what;
            EXPECT_EQ(amount.BoxRefusal(typed).key, refused) << what;
            // QByteArray reads a point whatever the default locale is. The exact value matters for
            // the fraction below: -0.00001 is outside 0 to 1, though rounded to four decimals it
            // would land on 0 and pass.
            const double exact = QByteArray(c.canonical).toDouble();
            EXPECT_EQ(between.Refusal(typed).key, c.kept && exact > 100 ? QStringLiteral("CheckValueBetween") : refused)
                << what;
            // Takes the canonical text, not the typed one, because the program's reader accepts
            // only a point as separator, even under de_DE.
            EXPECT_EQ(amount.ProgramRefusal(QString::fromLatin1(c.canonical)).key, refused) << what;
            // Each number that can be kept is above -5, so only fineness can refuse here.
            EXPECT_EQ(ValueConditionRefusal(typed, false, QStringLiteral(">"), QStringLiteral("-5"), QString()).key,
                      refused)
                << what;
            // Where the column keeps every decimal, the value typed is kept.
            EXPECT_EQ(DesignFraction().Judge(typed),
                      exact >= 0 && exact <= 1 ? ValueOutcome::Passed : ValueOutcome::OutOfBounds)
                << what;
            EXPECT_EQ(ValueCondition::AnyNumber({}).Judge(typed), ValueOutcome::Passed) << what;
            const std::optional<double> number = TypedAsProgramNumber(typed);
            // Stops the test at a missing number, since the next check reads the optional's value.
            ASSERT_TRUE(number.has_value()) << what;
            EXPECT_EQ(*number, QByteArray(c.canonical).toDouble()) << what;
        }
    }
}

TEST(BarcodeLength, EmptyTextOrNoRequirementPassesElseTheLengthMustMatch)
{
    // A length of 0 or -1 asks for nothing, and an empty barcode passes even where 6 is required;
    // only "12345" against 6 fails.
    const struct {
        const char *barcode;
        int length;
        bool valid;
    } cases[] = {{"12345", 5, true}, {"12345", 6, false}, {"12345", 0, true}, {"", 6, true}, {"123", -1, true}};
    for (const auto &c : cases)
        EXPECT_EQ(MivoCommon::IsBarcodeLengthValid(c.barcode, c.length), c.valid) << c.barcode << c.length;
}
