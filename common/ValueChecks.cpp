#include "common/ValueChecks.h"
#include "common/ErrorLog.h"

#include "common/Messages.h"
#include "core/Numbers.h"
#include "platform/MessagePresenter.h"

#include <QObject>
#include <QVariant>
#include <cmath>
#include <exception>
#include <limits>

namespace MivoCommon {

namespace {

// The readers of a text: what a person typed (the person's locale), or
// what the program hands on (the canonical form only: a value handed to a
// save is new, never a text an earlier version stored, so a regional text
// is no number here, on any desktop).
enum class TextFrom { Typed, Program };

QChar SeparatorOf(TextFrom from) { return from == TextFrom::Typed ? DecimalSeparator() : QChar(u'.'); }

bool ReadsAsNumber(TextFrom from, const QString &text) { return IsNumeric(text, SeparatorOf(from)); }

double NumberOf(TextFrom from, const QString &text, bool *ok) { return NumericValue(text, SeparatorOf(from), ok); }

bool CurrencyOf(TextFrom from, const QString &text, Currency &out)
{
    if (from == TextFrom::Typed) return NumericCurrency(text, out);
    // The canonical reading comes first in the program reader: a canonical
    // text never reaches its regional one.
    return IsNumeric(text, u'.') && ProgramCurrency(text, out);
}

// The whole-number conversion of a numeric text (rounded, halves to even);
// false when it does not fit 32 bits.
bool ToLong(TextFrom from, const QString &text, qint32 &out)
{
    bool ok = false;
    const double v = NumberOf(from, text, &ok);
    if (!ok) return false;
    const double r = std::nearbyint(v);
    if (r > std::numeric_limits<qint32>::max() || r < std::numeric_limits<qint32>::min()) return false;
    out = static_cast<qint32>(r);
    return true;
}

// A whole number written plainly: the text of its own value.
bool IsPlainWhole(TextFrom from, const QString &text)
{
    qint32 whole = 0;
    // A number beyond 32 bits is no whole number this system can keep.
    return ToLong(from, text, whole) && QString::number(whole) == text;
}

struct ComparisonText {
    const char *op;
    Comparison comparison;
    // Three keys end in the Cyrillic letters Т and о: they are stored so.
    const char16_t *key;
};
constexpr ComparisonText Comparisons[] = {
    {"=", Comparison::Equal, u"CheckValueEqualТо"},
    {">", Comparison::Greater, u"CheckValueGreaterThan"},
    {"<", Comparison::Less, u"CheckValueLessThan"},
    {">=", Comparison::AtLeast, u"CheckValueGreaterThanOrEqualТо"},
    {"<=", Comparison::AtMost, u"CheckValueLessThanOrEqualТо"},
    {"<>", Comparison::Different, u"CheckValueDifferentThan"},
    {"><", Comparison::Between, u"CheckValueBetween"},
};

bool Holds(Comparison comparison, Currency value, Currency bound, Currency upper)
{
    switch (comparison) {
    case Comparison::Equal: return value == bound;
    case Comparison::Greater: return value > bound;
    case Comparison::Less: return value < bound;
    case Comparison::AtLeast: return value >= bound;
    case Comparison::AtMost: return value <= bound;
    case Comparison::Different: return value != bound;
    case Comparison::Between: return bound <= value && value <= upper;
    }
    return true;
}

// The same for a number finer than an amount, compared exactly.
bool HoldsNumber(Comparison comparison, double value, double bound, double upper)
{
    switch (comparison) {
    case Comparison::Equal: return value == bound;
    case Comparison::Greater: return value > bound;
    case Comparison::Less: return value < bound;
    case Comparison::AtLeast: return value >= bound;
    case Comparison::AtMost: return value <= bound;
    case Comparison::Different: return value != bound;
    case Comparison::Between: return bound <= value && value <= upper;
    }
    return true;
}

// The plain message of an outcome; the bounds' texts fill a comparison's.
ValueRefusal PlainRefusal(ValueOutcome outcome, std::optional<Comparison> comparison, const QString &bound,
                          const QString &upper)
{
    switch (outcome) {
    case ValueOutcome::Passed: return {};
    case ValueOutcome::Empty:
    case ValueOutcome::NotNumber: return {QStringLiteral("EnterDigit"), {}};
    case ValueOutcome::NotWhole: return {QStringLiteral("EnterIntegerDigit"), {}};
    case ValueOutcome::TooLarge: return {QStringLiteral("NumberTooLarge"), {}};
    case ValueOutcome::TooFine: return {QStringLiteral("NumberTooFine"), {}};
    case ValueOutcome::OutOfBounds: break;
    }
    for (const ComparisonText &c : Comparisons)
        if (comparison == c.comparison) {
            const QString key = QString::fromUtf16(c.key);
            return c.comparison == Comparison::Between ? ValueRefusal{key, {bound, upper}} : ValueRefusal{key, {bound}};
        }
    return {};
}

QString BoundText(const std::optional<Currency> &bound) { return bound ? bound->toString() : QString(); }

} // namespace

ValueCondition ValueCondition::WholeAtLeast(qint32 low, const QString &messageKey)
{
    return {NumberKind::Whole, Comparison::AtLeast, Currency::fromInt(low), std::nullopt, false, messageKey};
}

ValueCondition ValueCondition::WholeAbove(qint32 low, const QString &messageKey)
{
    return {NumberKind::Whole, Comparison::Greater, Currency::fromInt(low), std::nullopt, false, messageKey};
}

ValueCondition ValueCondition::AnyWhole(const QString &messageKey)
{
    return {NumberKind::Whole, std::nullopt, std::nullopt, std::nullopt, false, messageKey};
}

ValueCondition ValueCondition::AmountBetween(Currency low, Currency high, const QString &messageKey)
{
    return {NumberKind::Amount, Comparison::Between, low, high, false, messageKey};
}

ValueCondition ValueCondition::AmountAtLeast(Currency low, const QString &messageKey)
{
    return {NumberKind::Amount, Comparison::AtLeast, low, std::nullopt, false, messageKey};
}

ValueCondition ValueCondition::AnyAmount(const QString &messageKey)
{
    return {NumberKind::Amount, std::nullopt, std::nullopt, std::nullopt, false, messageKey};
}

ValueCondition ValueCondition::AnyNumber(const QString &messageKey)
{
    ValueCondition condition = AnyAmount(messageKey);
    condition.amountLimit = false;
    condition.decimals.reset();
    return condition;
}

ValueCondition ValueCondition::Stored(bool wholeNumber, const QString &op, const QString &limit,
                                      const QString &secondLimit)
{
    ValueCondition condition;
    condition.number = wholeNumber ? NumberKind::Whole : NumberKind::Amount;
    condition.amountLimit = false;
    for (const ComparisonText &c : Comparisons)
        if (op == QLatin1String(c.op)) condition.comparison = c.comparison;
    // The limits compare at four decimals, as the values do.
    const auto boundOf = [](const QString &text) -> std::optional<Currency> {
        bool ok = false;
        const double v = NumericValue(text, &ok);
        if (!ok || !(std::fabs(v) < 9.0e14)) return std::nullopt;
        return Currency::fromDouble(v);
    };
    condition.bound = boundOf(limit);
    condition.upperBound = boundOf(secondLimit);
    return condition;
}

ValueCondition ValueCondition::EmptyPasses() const
{
    ValueCondition condition = *this;
    condition.emptyAllowed = true;
    return condition;
}

ValueCondition ValueCondition::PlainAtBox() const
{
    ValueCondition condition = *this;
    condition.plainAtBox = true;
    return condition;
}

namespace {

ValueOutcome JudgeCondition(const ValueCondition &c, TextFrom from, const QString &text)
{
    // A value handed on is read as the program reads it: a person's form is
    // no number here, and told to the watcher.
    if (from == TextFrom::Program) WatchProgramNumberText(text);
    if (text.isEmpty()) return c.emptyAllowed ? ValueOutcome::Passed : ValueOutcome::Empty;
    if (!ReadsAsNumber(from, text)) return ValueOutcome::NotNumber;
    if (c.number == NumberKind::Whole && !IsPlainWhole(from, text)) return ValueOutcome::NotWhole;
    // The value typed is the value kept: a number finer than the column
    // keeps is refused, not rounded.
    const int decimals = DecimalsOf(text, SeparatorOf(from));
    if (c.decimals && decimals > *c.decimals) return ValueOutcome::TooFine;
    Currency value;
    bool readable = CurrencyOf(from, text, value);
    // A finer number that the column keeps whole compares as it is: no
    // rounding brings -0.00001 onto a bound of 0.
    std::optional<double> finer;
    if (!readable && decimals > AmountDecimals) {
        bool ok = false;
        const double number = NumberOf(from, text, &ok);
        readable = ok && std::fabs(number) < 9.0e14;
        if (readable) {
            value = Currency::fromDouble(number);
            finer = number;
        }
    }
    const std::optional<Comparison> &comparison = c.comparison;
    const std::optional<Currency> &bound = c.bound, &upperBound = c.upperBound;
    if (comparison && bound && (*comparison != Comparison::Between || upperBound)) {
        // A number too large to compare lies outside any bounds.
        const bool holds =
            finer ? HoldsNumber(*comparison, *finer, bound->toDouble(), upperBound.value_or(Currency()).toDouble())
                  : Holds(*comparison, value, *bound, upperBound.value_or(Currency()));
        if (!readable || !holds) return ValueOutcome::OutOfBounds;
    }
    // What no amount column stores is refused here, not by the writer.
    if (c.amountLimit && (!readable || !value.withinLimit())) return ValueOutcome::TooLarge;
    return ValueOutcome::Passed;
}

} // namespace

ValueOutcome ValueCondition::Judge(const QString &text) const { return JudgeCondition(*this, TextFrom::Typed, text); }

ValueOutcome ValueCondition::JudgeProgram(const QString &text) const
{
    return JudgeCondition(*this, TextFrom::Program, text);
}

namespace {

// An outcome worded: the field's message, or the plain one of the outcome.
ValueRefusal Worded(const ValueCondition &c, ValueOutcome outcome)
{
    if (outcome == ValueOutcome::Passed) return {};
    // The field's own message asks for a number: one too fine is told how
    // many decimals the field keeps.
    if (!c.messageKey.isEmpty() && outcome != ValueOutcome::TooFine) return {c.messageKey, {}};
    return PlainRefusal(outcome, c.comparison, BoundText(c.bound), BoundText(c.upperBound));
}

} // namespace

ValueRefusal ValueCondition::Refusal(const QString &text) const { return Worded(*this, Judge(text)); }

ValueRefusal ValueCondition::BoxRefusal(const QString &text) const
{
    if (!plainAtBox) return Refusal(text);
    return PlainRefusal(Judge(text), comparison, BoundText(bound), BoundText(upperBound));
}

ValueRefusal ValueCondition::ProgramRefusal(const QString &text) const { return Worded(*this, JudgeProgram(text)); }

const ValueCondition &DesignFraction()
{
    static const ValueCondition fraction = [] {
        ValueCondition c = ValueCondition::AmountBetween(Currency(), Currency::fromInt(1), QString());
        c.decimals.reset();
        return c;
    }();
    return fraction;
}

ValueRefusal ValueConditionRefusal(const QString &text, bool wholeNumber, const QString &op, const QString &limit,
                                   const QString &secondLimit)
{
    const ValueCondition condition = ValueCondition::Stored(wholeNumber, op, limit, secondLimit);
    return PlainRefusal(condition.Judge(text), condition.comparison, limit, secondLimit);
}

void ShowValueRefusal(const ValueRefusal &refusal)
{
    if (refusal.key.isEmpty()) return;
    if (refusal.parameters.isEmpty())
        ShowMessage(refusal.key, Platform::vbExclamation);
    else
        ShowMessage(refusal.key, Platform::vbExclamation, refusal.parameters);
}

bool CheckValueCondition(const QString &text, bool wholeNumber, const QString &op, const QString &limit,
                         const QString &secondLimit)
{
    try {
        const ValueRefusal refusal = ValueConditionRefusal(text, wholeNumber, op, limit, secondLimit);
        ShowValueRefusal(refusal);
        return !refusal.key.isEmpty();
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("CheckValueCondition"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return true;
    }
}

bool IsBarcodeLengthValid(const QString &barcode, qint32 requiredLength)
{
    return barcode.isEmpty() || requiredLength <= 0 || barcode.size() == requiredLength;
}

} // namespace MivoCommon
