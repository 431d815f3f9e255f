#pragma once
// Typed values checked with a message to the person (the buttons that need
// grid rows: EnableFlexButtons in ui/GridRoutines.h). The checks and conversions without messages live in
// core/Values.h.

#include "core/Numbers.h"
#include "core/Values.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace MivoCommon {

// Why a typed value is refused: a message key and its parameters; an empty
// key when the value passes.
struct ValueRefusal {
    QString key;
    QStringList parameters;
};

// The number a field holds: any number, or a whole number of 32 bits written
// plainly ("5", not "05", "5.0", "+5" nor " 5").
enum class NumberKind { Amount, Whole };
// How a value compares with the bound (Between: from the bound to the upper
// bound, both included).
enum class Comparison { Equal, Greater, Less, AtLeast, AtMost, Different, Between };
// The condition of a field's typed value, stated once where the field's
// column is registered and used by its box, by OK and by the save alike.
// (ValueOutcome, what it made of a text, lives in core/Numbers.h.)
struct ValueCondition {
    NumberKind number = NumberKind::Amount;
    // No comparison, or one whose bound is absent, takes any number of the kind.
    std::optional<Comparison> comparison;
    std::optional<Currency> bound, upperBound;
    bool emptyAllowed = false;
    // The message that names the field, shown for whatever is refused; none:
    // the plain messages of the outcome (CheckValueCondition's).
    QString messageKey;
    // The box shows the plain messages of the outcome (the box in front of
    // the person names the field), a save the message that names it.
    bool plainAtBox = false;
    // An amount the field stores lies within Currency::Limit: a number
    // beyond it is refused (TooLarge) as the writer would refuse it. Off for
    // a value kept as text.
    bool amountLimit = true;
    // The decimals the field's column keeps (an amount's four): a number
    // typed finer is refused (TooFine), never rounded. None for a column that
    // keeps every decimal typed (a double, a value kept as text).
    std::optional<int> decimals = AmountDecimals;

    // A whole number of at least `low`, or above it.
    static ValueCondition WholeAtLeast(qint32 low, const QString &messageKey);
    static ValueCondition WholeAbove(qint32 low, const QString &messageKey);
    // Any whole number of 32 bits.
    static ValueCondition AnyWhole(const QString &messageKey);
    // Any number from low to high, both included.
    static ValueCondition AmountBetween(Currency low, Currency high, const QString &messageKey);
    // A number of at least `low`, or above it.
    static ValueCondition AmountAtLeast(Currency low, const QString &messageKey);
    // Any number an amount holds.
    static ValueCondition AnyAmount(const QString &messageKey);
    // Any number, one that is not stored as an amount (no amount limit, every
    // decimal kept).
    static ValueCondition AnyNumber(const QString &messageKey);
    // The condition of a text operator as condition rows store it ("" or one
    // it does not know: none) against the limits as typed (none when not a
    // number), on a value kept as text.
    static ValueCondition Stored(bool wholeNumber, const QString &op, const QString &limit, const QString &secondLimit);

    // The same condition with an empty text passing, or with the box
    // showing the plain messages.
    ValueCondition EmptyPasses() const;
    ValueCondition PlainAtBox() const;

    // What the condition makes of a typed text (the person's locale).
    ValueOutcome Judge(const QString &text) const;
    bool Passes(const QString &text) const { return Judge(text) == ValueOutcome::Passed; }
    // Why the text is refused: the field's message, or the plain one of the
    // outcome with the bounds as parameters; an empty key when it passes.
    ValueRefusal Refusal(const QString &text) const;
    // The same at the field's box: the plain message when plainAtBox.
    ValueRefusal BoxRefusal(const QString &text) const;
    // The same for a text the program hands on, in the canonical form only
    // (a point, no grouping; a regional text is no number here): a box's
    // value as its form hands it to the save, a service caller's value, a
    // value the writer stores. Judged alike on every desktop.
    ValueOutcome JudgeProgram(const QString &text) const;
    ValueRefusal ProgramRefusal(const QString &text) const;
};

// A fraction of a designed sampling plan (its AQL, LTPD and the two risks,
// as the designer takes them and a test stores them): a number from 0 to 1,
// every decimal kept (the columns are doubles), with the plain messages.
const ValueCondition &DesignFraction();

// The refusal of CheckValueCondition without showing it, for checks that run
// inside a save: the condition of the text operator ("" or one it does not
// know: none) against the limits (none when not a number), with its plain
// messages, the limits as typed their parameters.
ValueRefusal ValueConditionRefusal(const QString &text, bool wholeNumber, const QString &op, const QString &limit,
                                   const QString &secondLimit);

// Shows a refusal's message (nothing for an empty key).
void ShowValueRefusal(const ValueRefusal &refusal);

// True when the typed text was refused (and a message shown): not a number
// ("EnterDigit"), not a whole number when one is wanted ("EnterIntegerDigit"),
// or failing the operator's test against the limit(s). False when it passes.
// Operators, as condition rows store them: "=", ">", "<", ">=", "<=", "<>",
// "><" (between both limits).
bool CheckValueCondition(const QString &text, bool wholeNumber, const QString &op, const QString &limit,
                         const QString &secondLimit);

// True when the barcode is empty, no length is required (0 or less) or it
// has the required length.
bool IsBarcodeLengthValid(const QString &barcode, qint32 requiredLength);

} // namespace MivoCommon
