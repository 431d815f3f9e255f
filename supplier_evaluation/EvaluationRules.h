#pragma once
// The rules of supplier evaluation that need no form: the weights of a
// scheme, its number of criteria, the default value of a criterion and the
// order of a rating scheme's rows.

#include "core/Currency.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace MivoSupplierEvaluation {

// An incoming inspection records at most ten criteria per party.
inline constexpr int MaxSchemeCriteria = 10;

// The message keys that refuse a scheme's criteria, given their weights as
// typed (a cell that is no number counts 0): "TooManyCriteria" above ten,
// "PercentSumEqualTo100" unless the weights add up to exactly 100 (no
// criteria add up to 0).
QStringList CheckSchemeWeights(const QStringList &weights);

// The message key that refuses a criterion's values, given their default
// flags: "ChooseDefaultValue" when there are values and none is the default.
QStringList CheckCriterionDefaults(const QStringList &defaultFlags);

// A "True"/"False" flag as the engines and grids write it (-1, 1, true …).
bool FlagIsSet(const QString &flag);

// One threshold of a rating scheme.
struct RateRow {
    QString percent, name, id;
};
// The rating order: percent descending (by value; rows without a number
// last), equal percents by name.
void SortRateRows(std::vector<RateRow> &rows);
// The rate of a score: the name of the first row in rating order whose
// percent is a number not above the score; "" below every threshold.
QString RateOfScore(std::vector<RateRow> rows, Currency score);

} // namespace MivoSupplierEvaluation
