#pragma once
// Costs of the sampling tables as Currency values.

#include "core/Currency.h"

#include <QtGlobal>

namespace MivoQuality {

// v rounded to four decimals, an exact half to the even neighbour; false when
// v is not a number or lies outside the range of Currency.
bool CurrencyFromDouble(double v, Currency &out);

// The three costs of a plan at one fraction defective, each rounded to a
// Currency value: inspection = inspectionCost * ATI, external failure =
// externalFailureCost * AOQ * N (the expected defective items that pass), and
// their sum. False on a Currency overflow.
bool PlanCosts(Currency inspectionCost, Currency externalFailureCost, qint32 N, double aoq, double ati,
               Currency &inspection, Currency &externalFailure, Currency &total);

// Cost of no inspection: externalFailureCost * p * N; false on overflow.
bool NoInspectionCost(Currency externalFailureCost, qint32 N, double p, Currency &out);
// Cost of full inspection: N * inspectionCost; false on overflow.
bool FullInspectionCost(Currency inspectionCost, qint32 N, Currency &out);

} // namespace MivoQuality
