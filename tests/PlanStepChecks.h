#pragma once
// The checks of one step of a test's plan, without the dialogs that edit it.

#include <QString>
#include <QStringList>

namespace MivoTests {

// The outcome of a step check: passed, or the message keys of what failed
// (none when a number could not be read at all).
struct StepCheck {
    bool passed = false;
    QStringList keys;
};

// A step of a user-defined plan: the sample size not below the acceptance
// number, nor below the rejection number, and the acceptance number below
// the rejection number. The lot-size range is not compared.
StepCheck CheckDesignStep(const QString &sampleSize, const QString &acceptanceNumber, const QString &rejectionNumber);
// A zero-acceptance step: the switch count not below the switch number.
StepCheck CheckZeroStep(const QString &switchNumber, const QString &switchCount);

// The condition each box of the two dialogs holds its whole number to (the
// operator and limit of the value check), kept by the dialog when the box is
// left and at OK, and by the test's save for every stored step; the message
// key that names the field when the save refuses it.
struct BoxRule {
    const char *box;
    const char *op;
    const char *limit;
    const char *refusalKey;
};
const BoxRule *FindBoxRule(const QString &boxName);
// The refusal key of the box's rule for a stored value ("" when it passes
// or the box has no rule).
QString StepValueRefusal(const char *boxName, const QString &text);

} // namespace MivoTests
