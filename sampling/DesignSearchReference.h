#pragma once
// The exhaustive plan search, kept as the yardstick of SearchSinglePlan in
// the unit tests and the benchmark: every acceptance number from 0 up to N,
// every sample size from N down to c, until a plan meets both risks while the
// next smaller sample does not. It costs up to N^2 / 2 plan tests.

#include "sampling/PlanDesign.h"
#include "sampling/Probability.h"

namespace MivoDataBase::Reference {

inline double acceptance(int model, qint32 N, qint32 n, qint32 c, float p)
{
    switch (model) {
    case ModelHypergeometric: return MivoQuality::HypergeometricProbability(N, n, c, p, true);
    case ModelPoisson: return MivoQuality::PoissonProbability(n, c, p, true);
    default: return MivoQuality::BinomialProbability(n, c, p, true);
    }
}

inline SinglePlan ExhaustivePlanSearch(int model, qint32 N, float aql, double oneMinusAlpha, float ltpd, double beta)
{
    auto meets = [&](qint32 n, qint32 c) {
        return PlanMeetsRisks(oneMinusAlpha, acceptance(model, N, n, c, aql), acceptance(model, N, n, c, ltpd), beta);
    };
    for (qint32 c = 0; c <= N; ++c) {
        for (qint32 n = N; n >= c; --n) {
            if (meets(n, c) && (n <= c || !meets(n - 1, c)))
                return {true, n, c};
        }
    }
    return {};
}

} // namespace MivoDataBase::Reference
