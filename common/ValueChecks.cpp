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

} // namespace

ValueRefusal ValueConditionRefusal(const QString &text, bool wholeNumber, const QString &op, const QString &limit,
                                   const QString &secondLimit)
{
    if (!IsNumeric(text)) return {QStringLiteral("EnterDigit"), {}};
    if (wholeNumber) {
        qint32 whole = 0;
        // A number beyond 32 bits is no whole number this system can keep.
        if (!ToLong(text, whole) || QString::number(whole) != text) return {QStringLiteral("EnterIntegerDigit"), {}};
    }
    Currency value, first;
    if (op.isEmpty() || !NumericCurrency(limit, first)) return {};
    if (op == QStringLiteral("><")) {
        Currency second;
        if (!NumericCurrency(secondLimit, second)) return {};
        // A number too large to compare lies outside any limits.
        if (NumericCurrency(text, value) && first <= value && value <= second) return {};
        return {QStringLiteral("CheckValueBetween"), {limit, secondLimit}};
    }
    struct Rule {
        const char *op;
        QString key;
        bool (*passes)(Currency, Currency);
    };
    // Three keys end in the Cyrillic letters Т and о: they are stored so.
    static const Rule rules[] = {
        {"=", QStringLiteral("CheckValueEqualТо"), [](Currency v, Currency l) { return v == l; }},
        {">", QStringLiteral("CheckValueGreaterThan"), [](Currency v, Currency l) { return v > l; }},
        {"<", QStringLiteral("CheckValueLessThan"), [](Currency v, Currency l) { return v < l; }},
        {">=", QStringLiteral("CheckValueGreaterThanOrEqualТо"), [](Currency v, Currency l) { return v >= l; }},
        {"<=", QStringLiteral("CheckValueLessThanOrEqualТо"), [](Currency v, Currency l) { return v <= l; }},
        {"<>", QStringLiteral("CheckValueDifferentThan"), [](Currency v, Currency l) { return v != l; }},
    };
    for (const Rule &r : rules) {
        if (op != QLatin1String(r.op)) continue;
        if (!NumericCurrency(text, value)) return {r.key, {limit}};
        if (r.passes(value, first)) return {};
        return {r.key, {limit}};
    }
    return {};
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
