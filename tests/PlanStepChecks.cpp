/*
 * Holds the number rules of plan steps, both for a single box and between the boxes of one step. A
 * static table maps box names to conditions; FindStepCondition hands out its entries and
 * StepValueRefusal applies one to a text. CheckDesignStep and CheckZeroStep parse the texts
 * themselves and compare the numbers with each other, without looking at the table.
 */
#include "tests/PlanStepChecks.h"

#include "common/ValueChecks.h"
#include "core/Numbers.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace MivoTests {

namespace {

std::optional<qint32> Whole(const QString &text) { return MivoCommon::TypedWholeNumber(text); }

// The boxes of the design step and the zero-acceptance step.
const std::vector<std::pair<QString, MivoCommon::ValueCondition>> &StepConditions()
{
    // Built once, on first use, and not changed afterwards, so pointers to its conditions stay
    // valid until the program ends. The dialogs rely on this when they keep such a pointer.
    static const std::vector<std::pair<QString, MivoCommon::ValueCondition>> conditions = [] {
        using MivoCommon::ValueCondition;
        auto step = [](const char *box, ValueCondition condition) {
            return std::pair<QString, ValueCondition>(QString::fromLatin1(box), condition.PlainAtBox());
        };
        return std::vector<std::pair<QString, ValueCondition>>{
            step("txtLotSizeFrom", ValueCondition::WholeAtLeast(0, QStringLiteral("PlanStepLotSizeFromRefused"))),
            step("txtLotSizeTo", ValueCondition::WholeAtLeast(1, QStringLiteral("PlanStepLotSizeToRefused"))),
            step("txtSampleSize", ValueCondition::WholeAbove(0, QStringLiteral("PlanStepSampleSizeRefused"))),
            step("txtAcceptanceNumber",
                 ValueCondition::WholeAtLeast(-1, QStringLiteral("PlanStepAcceptanceNumberRefused"))),
            step("txtRejectionNumber",
                 ValueCondition::WholeAtLeast(1, QStringLiteral("PlanStepRejectionNumberRefused"))),
            step("txtSwitchFrom", ValueCondition::WholeAtLeast(0, QStringLiteral("ZeroStepSwitchNumberRefused"))),
            step("txtSwitchTo", ValueCondition::WholeAbove(0, QStringLiteral("ZeroStepSwitchCountRefused"))),
        };
    }();
    return conditions;
}

} // namespace

StepCheck CheckDesignStep(const QString &sampleSize, const QString &acceptanceNumber, const QString &rejectionNumber)
{
    const auto n = Whole(sampleSize), c = Whole(acceptanceNumber), r = Whole(rejectionNumber);
    // An unreadable number gives passed = false with no keys, so a caller has to test passed and
    // not just look for messages.
    if (!n || !c || !r) return {};
    StepCheck check;
    // The comparisons are independent and their keys add up: sample size 1 with acceptance 2 and
    // rejection 2 gives all three keys, while 5, 0 and 1 pass.
    if (*n < *c) check.keys << QStringLiteral("SampleSizeLowerAcceptanceNumber");
    if (*n < *r) check.keys << QStringLiteral("SampleSizeLowerRejectionNumber");
    if (*c >= *r) check.keys << QStringLiteral("RejectionNumberLowerAcceptanceNumber");
    check.passed = check.keys.isEmpty();
    return check;
}

StepCheck CheckZeroStep(const QString &switchNumber, const QString &switchCount)
{
    const auto number = Whole(switchNumber), count = Whole(switchCount);
    if (!number || !count) return {};
    StepCheck check;
    // Equal numbers pass: "3 of 3" is accepted, "5 of 3" gives WrongSwitchData.
    if (*count < *number) check.keys << QStringLiteral("WrongSwitchData");
    check.passed = check.keys.isEmpty();
    return check;
}

const MivoCommon::ValueCondition *FindStepCondition(const QString &boxName)
{
    // The binding is a reference, so the address returned is that of the table's own entry and not
    // of a loop copy.
    for (const auto &[box, condition] : StepConditions())
        if (box == boxName) return &condition;
    return nullptr;
}

QString StepValueRefusal(const char *boxName, const QString &text)
{
    const MivoCommon::ValueCondition *condition = FindStepCondition(QString::fromLatin1(boxName));
    return condition ? condition->Refusal(text).key : QString();
}

} // namespace MivoTests
