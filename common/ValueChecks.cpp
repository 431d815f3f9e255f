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

// The whole-number conversion of a numeric text (rounded, halves to even);
// false when it does not fit 32 bits.
bool ToLong(const QString &text, qint32 &out)
{
    bool ok = false;
    const double v = NumericValue(text, &ok);
    if (!ok) return false;
    const double r = std::nearbyint(v);
    if (r > std::numeric_limits<qint32>::max() || r < std::numeric_limits<qint32>::min()) return false;
    out = static_cast<qint32>(r);
    return true;
}

// A whole number written plainly: the text of its own value.
bool IsPlainWhole(const QString &text)
{
    qint32 whole = 0;
    // A number beyond 32 bits is no whole number this system can keep.
    return ToLong(text, whole) && QString::number(whole) == text;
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
    Currency bound;
    if (NumericCurrency(limit, bound)) condition.bound = bound;
    if (NumericCurrency(secondLimit, bound)) condition.upperBound = bound;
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

ValueOutcome ValueCondition::Judge(const QString &text) const
{
    if (text.isEmpty()) return emptyAllowed ? ValueOutcome::Passed : ValueOutcome::Empty;
    if (!IsNumeric(text)) return ValueOutcome::NotNumber;
    if (number == NumberKind::Whole && !IsPlainWhole(text)) return ValueOutcome::NotWhole;
    Currency value;
    const bool readable = NumericCurrency(text, value);
    if (comparison && bound && (*comparison != Comparison::Between || upperBound)) {
        // A number too large to compare lies outside any bounds.
        if (!readable || !Holds(*comparison, value, *bound, upperBound.value_or(Currency())))
            return ValueOutcome::OutOfBounds;
    }
    // What no amount column stores is refused here, not by the writer.
    if (amountLimit && (!readable || !value.withinLimit())) return ValueOutcome::TooLarge;
    return ValueOutcome::Passed;
}

ValueRefusal ValueCondition::Refusal(const QString &text) const
{
    const ValueOutcome outcome = Judge(text);
    if (outcome == ValueOutcome::Passed) return {};
    if (!messageKey.isEmpty()) return {messageKey, {}};
    return PlainRefusal(outcome, comparison, BoundText(bound), BoundText(upperBound));
}

ValueRefusal ValueCondition::BoxRefusal(const QString &text) const
{
    if (!plainAtBox) return Refusal(text);
    return PlainRefusal(Judge(text), comparison, BoundText(bound), BoundText(upperBound));
}

const ValueCondition &DesignFraction()
{
    static const ValueCondition fraction = ValueCondition::AmountBetween(Currency(), Currency::fromInt(1), QString());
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
