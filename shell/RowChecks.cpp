#include "shell/RowChecks.h"

#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "core/Values.h"

namespace MivoForms {

RowMessages NumberBetween(const QString &text, const QString &low, const QString &high, const QString &field)
{
    if (!MivoCommon::IsNumeric(text)) return {{QStringLiteral("EnterDigit"), {}, field}};
    Currency value, first, second;
    if (!MivoCommon::NumericCurrency(low, first) || !MivoCommon::NumericCurrency(high, second)) return {};
    if (!MivoCommon::NumericCurrency(text, value)) return {{QStringLiteral("EnterDigit"), {}, field}};
    if (first <= value && value <= second) return {};
    return {{QStringLiteral("CheckValueBetween"), {low, high}, field}};
}

RowMessages Required(const QString &text, const QString &key, const QString &field)
{
    if (!text.isEmpty()) return {};
    return {{key, {}, field}};
}

RowMessages ValueCondition(const QString &text, bool wholeNumber, const QString &op, const QString &limit,
                           const QString &secondLimit, const QString &field)
{
    const MivoCommon::ValueRefusal refusal =
        MivoCommon::ValueConditionRefusal(text, wholeNumber, op, limit, secondLimit);
    if (refusal.key.isEmpty()) return {};
    return {{refusal.key, refusal.parameters, field}};
}

RowMessages FromKeys(const QStringList &keys)
{
    RowMessages messages;
    for (const QString &key : keys) messages.append({key, {}, QString()});
    return messages;
}

} // namespace MivoForms
