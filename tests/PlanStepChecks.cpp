#include "tests/PlanStepChecks.h"

#include "common/ValueChecks.h"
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
    {"txtLotSizeFrom", ">=", "0", "PlanStepLotSizeFromRefused"},
    {"txtLotSizeTo", ">=", "1", "PlanStepLotSizeToRefused"},
    {"txtSampleSize", ">", "0", "PlanStepSampleSizeRefused"},
    {"txtAcceptanceNumber", ">=", "-1", "PlanStepAcceptanceNumberRefused"},
    {"txtRejectionNumber", ">=", "1", "PlanStepRejectionNumberRefused"},
    {"txtSwitchFrom", ">=", "0", "ZeroStepSwitchNumberRefused"},
    {"txtSwitchTo", ">", "0", "ZeroStepSwitchCountRefused"},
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

QString StepValueRefusal(const char *boxName, const QString &text)
{
    const BoxRule *rule = FindBoxRule(QString::fromLatin1(boxName));
    if (!rule) return QString();
    const MivoCommon::ValueRefusal refusal = MivoCommon::ValueConditionRefusal(
        text, true, QString::fromLatin1(rule->op), QString::fromLatin1(rule->limit), QString());
    return refusal.key.isEmpty() ? QString() : QString::fromLatin1(rule->refusalKey);
}

} // namespace MivoTests
