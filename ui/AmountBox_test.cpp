// The amount box reads its text once per text, by the person's strict
// reader, and answers the value; a value the program gives it is known
// without a read.

#include "ui/AmountBox.h"

#include "testing/ScopedLocale.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Platform::AmountBox;
using Reading = AmountBox::Reading;

TEST(AmountBox, ReadsTheTextAsThePersonsLocaleWritesANumber)
{
    struct Case {
        QLocale::Language language;
        QLocale::Territory territory;
        QString text;
        Reading reading;
        std::optional<Currency> value;
    };
    // A raw value counts ten-thousandths, so "12,5" is 125000. Grouped texts such as "1.000" are
    // refused rather than taken for 1 or 1000. The last row is the largest amount tested, 0,0001
    // below the 100000000000 that is TooLarge; "1e30" shows that an exponent still counts as a
    // number.
    const Case cases[] = {
        {QLocale::German, QLocale::Germany, "12,5", Reading::Number, Currency::fromRaw(125000)},
        {QLocale::German, QLocale::Germany, " -0,25 ", Reading::Number, Currency::fromRaw(-2500)},
        {QLocale::German, QLocale::Germany, "1.000", Reading::NotNumber, std::nullopt},
        {QLocale::German, QLocale::Germany, "12.5", Reading::NotNumber, std::nullopt},
        {QLocale::German, QLocale::Germany, "   ", Reading::Empty, std::nullopt},
        {QLocale::German, QLocale::Germany, "100000000000", Reading::TooLarge, std::nullopt},
        {QLocale::German, QLocale::Germany, "1e30", Reading::TooLarge, std::nullopt},
        {QLocale::English, QLocale::UnitedStates, "12.5", Reading::Number, Currency::fromRaw(125000)},
        {QLocale::English, QLocale::UnitedStates, "1,000", Reading::NotNumber, std::nullopt},
        {QLocale::French, QLocale::France, QStringLiteral("1\u202F200"), Reading::NotNumber, std::nullopt},
        {QLocale::French, QLocale::France, "99999999999,9999", Reading::Number, Currency::fromRaw(999999999999999LL)},
    };
    for (const Case &c : cases) {
        // Set before the text is read, because the same characters can be a number in one locale
        // and none in another.
        const Testing::ScopedLocale locale(QLocale(c.language, c.territory));
        SCOPED_TRACE(QLocale().name().toStdString() + " \"" + c.text.toStdString() + '"');
        AmountBox box;
        box.setText(c.text);
        EXPECT_EQ(box.reading(), c.reading);
        EXPECT_EQ(box.value(), c.value);
    }
}

// The box reads a text once however often it is asked; a new text is read
// once more; a value set by the program is read never, and shown in the
// person's form.
TEST(AmountBox, ReadsEachTextOnceAndAValueGivenNever)
{
    const Testing::ScopedLocale locale(QLocale(QLocale::German, QLocale::Germany));
    AmountBox box;
    // The counter is shared by all boxes in the process, so the test compares differences, not
    // totals.
    const int before = AmountBox::readsSoFar();
    box.setText("12,5");
    // Six questions in three rounds: the first value() parses, the other five answer from the
    // cache.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(box.value(), Currency::fromRaw(125000));
        EXPECT_EQ(box.refusal(), QString());
    }
    EXPECT_EQ(AmountBox::readsSoFar() - before, 1);
    box.setText("abc");
    // Refusals may be set after the text: the keys are looked up when refusal() is asked, and
    // setting them costs no read.
    box.setRefusals("EnterDigit", "TooLarge");
    EXPECT_EQ(box.refusal(), "EnterDigit");
    EXPECT_EQ(box.value(), std::nullopt);
    EXPECT_EQ(AmountBox::readsSoFar() - before, 2);

    box.setValue(Currency::fromRaw(195000));
    EXPECT_EQ(box.text(), "19,5");
    // 70350 is 7.035, a half cent; the box then answers the rounded 70400 it shows, not the amount
    // it was given.
    box.setMoney(Currency::fromRaw(70350));
    EXPECT_EQ(box.text(), "7,04") << "rounded half away from zero to cents";
    EXPECT_EQ(box.value(), Currency::fromRaw(70400));
    // None is stored as Empty, so isBlank() too answers without a read.
    box.setValue(std::nullopt);
    EXPECT_TRUE(box.text().isEmpty());
    EXPECT_TRUE(box.isBlank());
    EXPECT_EQ(AmountBox::readsSoFar() - before, 2) << "a value given is known without a read";
}

TEST(AmountBox, ANumberIsRefusedByItsCondition)
{
    const Testing::ScopedLocale locale(QLocale(QLocale::German, QLocale::Germany));
    AmountBox box;
    // The condition sees only texts read as Number, so its key for a negative tax can be the same
    // as the one for no number.
    box.setRefusals("EnterDigitTax", "TaxTooLarge",
                    [](Currency v) { return v < Currency() ? QStringLiteral("EnterDigitTax") : QString(); });
    // The empty text passes without reaching the condition, "19,5" passes through it and "-1" is
    // refused by it. "x" and "1e20" get their keys from the reading alone.
    const std::pair<const char *, const char *> cases[] = {
        {"", ""}, {"19,5", ""}, {"-1", "EnterDigitTax"}, {"x", "EnterDigitTax"}, {"1e20", "TaxTooLarge"}};
    for (const auto &[text, key] : cases) {
        // One box serves all rows, since each changed text clears the cached reading.
        box.setText(QString::fromLatin1(text));
        EXPECT_EQ(box.refusal(), QString::fromLatin1(key)) << text;
    }
}

} // namespace
