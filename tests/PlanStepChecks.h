#pragma once
// The checks of one step of a test's plan, without the dialogs that edit it.

#include "common/ValueChecks.h"

#include <QString>
#include <QStringList>
#include <optional>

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

// The condition each box of the two dialogs holds its whole number to,
// kept by the dialog when the box is left and at OK (with the plain
// message) and by the test's save for every stored step (with the message
// that names the field); nullptr for a box without one.
const MivoCommon::ValueCondition *FindStepCondition(const QString &boxName);
// The refusal key of the box's condition for a stored value, naming the
// field ("" when it passes or the box has no condition).
QString StepValueRefusal(const char *boxName, const QString &text);

} // namespace MivoTests
