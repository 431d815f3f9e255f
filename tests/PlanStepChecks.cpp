#include "tests/PlanStepChecks.h"

#include "core/Numbers.h"

#include <optional>

namespace MivoTests {

namespace {

// A 32-bit whole number (rounded halves to even), none when unreadable.
std::optional<qint32> Whole(const QString &text)
{
    const QString n = MivoCommon::NormalizeNumber(text, true, QString());
    bool ok = false;
    const qint32 v = n.toInt(&ok);
    return ok ? std::optional<qint32>(v) : std::nullopt;
}

const BoxRule Rules[] = {
    {"txtLotSizeFrom", ">=", "0"},       {"txtLotSizeTo", ">=", "1"},       {"txtSampleSize", ">", "0"},
    {"txtAcceptanceNumber", ">=", "-1"}, {"txtRejectionNumber", ">=", "1"}, {"txtSwitchFrom", ">=", "0"},
    {"txtSwitchTo", ">", "0"},
};

} // namespace

StepCheck CheckDesignStep(const QString &sampleSize, const QString &acceptanceNumber, const QString &rejectionNumber)
{
    const auto n = Whole(sampleSize), c = Whole(acceptanceNumber), r = Whole(rejectionNumber);
    if (!n || !c || !r) return {};
    StepCheck check;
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
    if (*count < *number) check.keys << QStringLiteral("WrongSwitchData");
    check.passed = check.keys.isEmpty();
    return check;
}

const BoxRule *FindBoxRule(const QString &boxName)
{
    for (const BoxRule &rule : Rules)
        if (boxName == QLatin1String(rule.box)) return &rule;
    return nullptr;
}

} // namespace MivoTests
