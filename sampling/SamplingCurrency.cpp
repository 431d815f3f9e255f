/*
 * Turns cost products into Currency values and reports whatever does not fit. Products with a
 * double factor are rounded once at the end; sums and whole-lot costs use checked integer
 * arithmetic.
 */
#include "sampling/SamplingCurrency.h"

#include <cmath>

namespace MivoQuality {

bool CurrencyFromDouble(double v, Currency &out)
{
    // nearbyint rounds halves to even in the default rounding mode.
    const double scaled = std::nearbyint(v * static_cast<double>(Currency::Scale));
    // The upper limit is exclusive because 2^63 is a valid double but one too large for the
    // integer; NaN fails both comparisons.
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0)) return false;
    out = Currency::fromRaw(static_cast<std::int64_t>(scaled));
    return true;
}

bool PlanCosts(Currency inspectionCost, Currency externalFailureCost, qint32 N, double aoq, double ati,
               Currency &inspection, Currency &externalFailure, Currency &total)
{
    if (!CurrencyFromDouble(inspectionCost.toDouble() * ati, inspection)
        || !CurrencyFromDouble(externalFailureCost.toDouble() * (aoq * N), externalFailure))
        return false;
    std::int64_t sum = 0;
    // Adds the rounded parts, so the total matches its two columns to the last decimal. On false,
    // earlier outputs may already be set.
    if (__builtin_add_overflow(inspection.raw(), externalFailure.raw(), &sum)) return false;
    total = Currency::fromRaw(sum);
    return true;
}

bool NoInspectionCost(Currency externalFailureCost, qint32 N, double p, Currency &out)
{
    return CurrencyFromDouble(externalFailureCost.toDouble() * (p * N), out);
}

bool FullInspectionCost(Currency inspectionCost, qint32 N, Currency &out)
{
    std::int64_t raw = 0;
    if (__builtin_mul_overflow(inspectionCost.raw(), static_cast<std::int64_t>(N), &raw)) return false;
    out = Currency::fromRaw(raw);
    return true;
}

} // namespace MivoQuality
