/*
 * Works on plain strings and rows: the checks answer with message keys, an empty list meaning
 * accepted, and the rate lookup relies on the sort's order. Sums and comparisons use Currency, so
 * weights must match 100 exactly.
 */
#include "supplier_evaluation/EvaluationRules.h"

#include "core/Values.h"

#include <algorithm>

namespace MivoSupplierEvaluation {

QStringList CheckSchemeWeights(const QStringList &weights)
{
    QStringList keys;
    // Both conditions are tested, so eleven weights of 10 (sum 110) give both keys, this one
    // first.
    if (weights.size() > MaxSchemeCriteria) keys << QStringLiteral("TooManyCriteria");
    Currency sum;
    for (const QString &w : weights) {
        Currency c;
        if (MivoCommon::NumericCurrency(w, c)) sum += c;
    }
    if (sum != Currency::fromInt(100)) keys << QStringLiteral("PercentSumEqualTo100");
    return keys;
}

bool FlagIsSet(const QString &flag)
{
    const QString t = flag.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.isEmpty() || t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    Currency c;
    return MivoCommon::NumericCurrency(t, c) && c != Currency();
}

QStringList CheckCriterionDefaults(const QStringList &defaultFlags)
{
    if (defaultFlags.isEmpty() || std::any_of(defaultFlags.begin(), defaultFlags.end(), FlagIsSet)) return {};
    return {QStringLiteral("ChooseDefaultValue")};
}

void SortRateRows(std::vector<RateRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const RateRow &a, const RateRow &b) {
        Currency x, y;
        const bool nx = MivoCommon::NumericCurrency(a.percent, x), ny = MivoCommon::NumericCurrency(b.percent, y);
        // Values are compared only when both percents parsed.
        if (nx != ny) return nx;
        if (nx && x != y) return x > y;
        return a.name < b.name;
    });
}

QString RateOfScore(std::vector<RateRow> rows, Currency score)
{
    // The rows came by value, so the caller's order stays.
    SortRateRows(rows);
    for (const RateRow &r : rows) {
        Currency c;
        // Descending order makes the first match the highest threshold reached: 89.9999 passes
        // over 90 and takes 70.
        if (MivoCommon::NumericCurrency(r.percent, c) && c <= score) return r.name;
    }
    return QString();
}

} // namespace MivoSupplierEvaluation
