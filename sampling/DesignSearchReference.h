#pragma once
// Plain searches kept as yardsticks in the unit tests and the benchmark.
//
// The exhaustive plan search: every acceptance number from 0 up to N, every
// sample size from N down to c, until a plan meets both risks while the next
// smaller sample does not. It costs up to N^2 / 2 plan tests.
//
// The skipping plan search: the smallest sample size meeting the consumer's
// side, and the next acceptance number meeting the producer's side at that
// sample size, each found by halving over exact sums. It gives the
// exhaustive search's answer where that one cannot finish (large lots).
//
// The plain AOQL scan: Pa at every fraction from 0 by 0.0001 until the AOQ
// first falls.

#include "sampling/PlanDesign.h"
#include "sampling/Probability.h"

#include <algorithm>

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
            if (meets(n, c) && (n <= c || !meets(n - 1, c))) return {true, n, c};
        }
    }
    return {};
}

// The first x in (known, upper] for which holds(x) is true, or upper + 1.
template <typename Holds>
qint32 firstByHalving(qint32 known, qint32 upper, Holds holds)
{
    qint32 failing = known;
    qint32 holding = upper + 1;
    while (holding - failing > 1) {
        const qint32 mid = failing + (holding - failing) / 2;
        if (holds(mid))
            holding = mid;
        else
            failing = mid;
    }
    return holding;
}

inline SinglePlan SkippingPlanSearch(int model, qint32 N, float aql, double oneMinusAlpha, float ltpd, double beta)
{
    auto consumer = [&](qint32 n, qint32 c) { return (acceptance(model, N, n, c, ltpd) - beta) < -0.001; };
    auto producer = [&](qint32 n, qint32 c) { return (oneMinusAlpha - acceptance(model, N, n, c, aql)) < 0.001; };
    qint32 n = 0;
    for (qint32 c = 0; c <= N;) {
        n = std::max(n, c);
        if (!consumer(n, c)) {
            n = firstByHalving(n, N, [&](qint32 m) { return consumer(m, c); });
            if (n > N) return {};
        }
        if (producer(n, c)) return {true, n, c};
        c = firstByHalving(c, N, [&](qint32 k) { return producer(n, k); });
    }
    return {};
}

inline void PlainAoqlScan(qint32 N, qint32 n, qint32 c, qint32 model, double &aoql, double &fraction)
{
    aoql = 0;
    fraction = 0;
    double previousPa = -1;
    for (float p = 0; p < 1.0f; p = static_cast<float>(static_cast<double>(p) + 0.01 / 100)) {
        const double pa = acceptance(model, N, n, c, p);
        const double aoq = MivoQuality::CalcAOQ(N, n, p, pa);
        if (pa != previousPa) {
            previousPa = pa;
            if (aoq < aoql) return;
            aoql = aoq;
            fraction = p;
        }
    }
}

} // namespace MivoDataBase::Reference
