#include "sampling/PlanDesign.h"

#include "sampling/Probability.h"
#include "sampling/ProbabilityTerms.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MivoDataBase {

namespace {

using MivoQuality::Terms::TermWalk;

// Acceptance numbers run in one pass over the terms before the search falls
// back to probing whole sums.
constexpr qint64 RunCounts = 4096;
// The ratio of sample size to acceptance number is taken over at least this
// many acceptance numbers.
constexpr qint32 SlopeSpan = 64;

// The acceptance probability of plans (n, c) at one fraction defective under
// one model, for a lot of N. Answers exactly what the probability functions
// answer for the same arguments.
class AcceptanceModel {
public:
    AcceptanceModel(int model, qint32 N, float p)
        : m_model(model), m_N(N), m_p(p)
    {
        if (model == ModelHypergeometric)
            m_defectives = MivoQuality::DefectivesInLot(p, N);
    }

    TermWalk walk(qint32 n) const
    {
        switch (m_model) {
        case ModelHypergeometric:
            return TermWalk::hypergeometric(m_N, n, m_defectives < 0 ? m_N + 1 : m_defectives);
        case ModelPoisson:
            return TermWalk::poisson(n, m_p);
        default:
            return TermWalk::binomial(n, m_p);
        }
    }

    double pa(qint32 n, qint32 c) const { return MivoQuality::Terms::evaluate(walk(n), c, true); }

    // The fraction of the lot that is defective.
    double fraction() const
    {
        if (m_model == ModelHypergeometric)
            return m_N > 0 && m_defectives >= 0 ? static_cast<double>(m_defectives) / m_N : 0.0;
        return m_p;
    }

    // True when every lot of this model is at least as likely accepted as one
    // of the other model's fraction (its fraction is not worse).
    bool notBetterThan(const AcceptanceModel &other) const
    {
        if (m_model == ModelHypergeometric)
            return m_defectives >= other.m_defectives;
        return m_p >= other.m_p;
    }

private:
    int m_model;
    qint32 m_N;
    float m_p;
    qint64 m_defectives = 0;
};

// The smallest x in (known, upper) for which holds(x) is true, or upper when
// there is none (holds(upper) is not asked). holds(known) must be false, and
// holds stays true from the first x where it does. Probes start at guess and
// move out by doubling steps.
template <typename Holds>
qint32 firstHolding(qint32 known, qint32 upper, qint64 guess, Holds holds)
{
    qint32 failing = known;
    qint32 holding = upper;
    const qint32 start = static_cast<qint32>(std::clamp<qint64>(guess, qint64(known) + 1, upper));
    if (start < holding) {
        if (holds(start)) {
            holding = start;
            for (qint64 step = 1; holding - failing > 1; step *= 2) {
                const qint32 probe = static_cast<qint32>(std::max<qint64>(failing + 1, holding - step));
                if (!holds(probe)) {
                    failing = probe;
                    break;
                }
                holding = probe;
            }
        } else {
            failing = start;
            for (qint64 step = 1; holding - failing > 1; step *= 2) {
                const qint32 probe = static_cast<qint32>(std::min<qint64>(holding - 1, failing + step));
                if (holds(probe)) {
                    holding = probe;
                    break;
                }
                failing = probe;
            }
        }
    }
    while (holding - failing > 1) {
        const qint32 mid = failing + (holding - failing) / 2;
        if (holds(mid))
            holding = mid;
        else
            failing = mid;
    }
    return holding;
}

} // namespace

bool PlanMeetsRisks(double oneMinusAlpha, double paAql, double paLtpd, double beta)
{
    return (oneMinusAlpha - paAql) < 0.001 && (paLtpd - beta) < -0.001;
}

SinglePlan SearchSinglePlan(int model, qint32 N, float aql, double oneMinusAlpha, float ltpd, double beta)
{
    SinglePlan none;
    if (N < 0)
        return none;
    const AcceptanceModel atAql(model, N, aql);
    const AcceptanceModel atLtpd(model, N, ltpd);
    auto producerOk = [&](double paAql) { return (oneMinusAlpha - paAql) < 0.001; };
    auto consumerOk = [&](qint32 n, qint32 c) { return (atLtpd.pa(n, c) - beta) < -0.001; };

    // Pa is never below 0, so a consumer's risk of 0.001 or less is never met.
    if (!((0.0 - beta) < -0.001))
        return none;
    // Lots at the AQL no better than at the LTPD: Pa(AQL) <= Pa(LTPD) for
    // every plan, and both sides together would need 1 - alpha < beta.
    if (atAql.notBetterThan(atLtpd) && (oneMinusAlpha - beta) > 1e-6)
        return none;

    // Sample sizes grow by about 1 / p per acceptance number at the LTPD;
    // the probes for the next smallest sample start there.
    const double ltpdFraction = atLtpd.fraction();
    qint32 c = 0;
    qint32 nFloor = 0;
    qint32 cFloor = 0;
    qint32 lastStep = 1;
    double lastSlope = 0;
    qint32 cAnchor = 0;
    qint32 nAnchor = 0;
    while (c <= N) {
        // The smallest n meeting the consumer's side; it never falls as c grows.
        // Pa(LTPD) falls as n grows and rises as c grows: when the whole lot
        // cannot meet the consumer's side, no sample size of this or any
        // larger c can.
        const qint32 lowest = std::max(c, nFloor);
        qint32 nq = lowest;
        if (!consumerOk(lowest, c)) {
            if (lowest >= N)
                return none;
            // Once the acceptance numbers have moved far enough, the ratio of
            // n to c seen over that span is the closer estimate.
            const double slope = lastSlope > 0 ? lastSlope : ltpdFraction > 0 ? 1.0 / ltpdFraction : 0.0;
            const double guess = slope > 0 ? nFloor + (c - cFloor) * slope : lowest;
            nq = firstHolding(lowest, N, static_cast<qint64>(std::min<double>(guess, N)),
                              [&](qint32 n) { return consumerOk(n, c); });
            if (nq == N && !consumerOk(N, c))
                return none;
        }
        // Sample sizes meeting the producer's side run from c up to some n_p(c);
        // both sides hold together exactly when n_p(c) >= nq, and nq is then the
        // lowest qualifying n.
        auto producerOkAt = [&](qint32 count) { return producerOk(atAql.pa(nq, count)); };
        // n_p(c') < nq <= n_q(c') for every c' whose producer's side still fails
        // at nq: none of them has a plan. Continue at the first c' where it
        // holds; Pa(AQL) at nq rises with c'. Above the peak the acceptance
        // numbers from c on are run in one pass over the terms, as far as a few
        // whole sums would cost; beyond that, and below the peak, the probes
        // start at the last step, since the steps shrink slowly.
        const TermWalk producerWalk = atAql.walk(nq);
        const qint32 runLast = static_cast<qint32>(std::min<qint64>(N, qint64(c) + RunCounts));
        const qint64 run = producerWalk.firstCumulativeHolding(c, runLast, producerOk);
        qint32 next = 0;
        if (run >= 0 && run <= runLast) {
            if (run == c)
                return {true, nq, c};
            next = static_cast<qint32>(run);
        } else {
            qint32 failing = c;
            if (run < 0) {
                if (producerOkAt(c))
                    return {true, nq, c};
            } else {
                failing = runLast;
            }
            if (failing >= N)
                return none;
            next = firstHolding(failing, N, qint64(c) + lastStep, producerOkAt);
            if (next == N && !producerOkAt(N))
                return none;
        }
        lastStep = next - c;
        if (c - cAnchor >= SlopeSpan && nAnchor > 0 && nq > nAnchor) {
            lastSlope = static_cast<double>(nq - nAnchor) / (c - cAnchor);
            cAnchor = c;
            nAnchor = nq;
        } else if (nAnchor == 0) {
            cAnchor = c;
            nAnchor = nq;
        }
        cFloor = c;
        nFloor = nq;
        c = next;
    }
    return none;
}

bool CalcAOQL(qint32 N, qint32 n, qint32 c, qint32 model, double &aoql, double &fraction)
{
    aoql = 0;
    fraction = 0;
    double previousPa = -1;
    float p = 0;
    qint64 previousDefectives = -1;
    double pa = 0;
    for (bool stop = false; p < 1.0f && !stop; p = static_cast<float>(static_cast<double>(p) + 0.01 / 100)) {
        if (model == ModelHypergeometric) {
            // The lot's defectives decide Pa; compute it once per count.
            const qint64 defectives = MivoQuality::DefectivesInLot(p, N);
            if (defectives != previousDefectives || previousDefectives < 0) {
                pa = MivoQuality::HypergeometricProbability(N, n, c, p, true);
                previousDefectives = defectives;
            }
        } else if (model == ModelPoisson) {
            pa = MivoQuality::PoissonProbability(n, c, p, true);
        } else {
            pa = MivoQuality::BinomialProbability(n, c, p, true);
        }
        const double aoq = MivoQuality::CalcAOQ(N, n, p, pa);
        if (pa != previousPa) {
            previousPa = pa;
            if (aoq >= aoql) {
                aoql = aoq;
                fraction = p;
            } else {
                stop = true;
            }
        }
    }
    return true;
}

PlanDesignArray DesignSamplingPlan(PlanDesignArray &design)
{
    const double lot = std::nearbyint(design[1]);
    if (!(lot >= std::numeric_limits<qint32>::min() && lot <= std::numeric_limits<qint32>::max()))
        return design;
    const qint32 N = static_cast<qint32>(lot);
    const float aql = static_cast<float>(design[2]);
    const double oneMinusAlpha = 1.0 - design[3];
    const float ltpd = static_cast<float>(design[4]);
    const double beta = design[5];

    struct Block { int base; int model; };
    const Block blocks[] = {{6, ModelBinomial}, {13, ModelHypergeometric}, {20, ModelPoisson}};
    for (const Block &b : blocks) {
        design[b.base] = N;
        design[b.base + 1] = 0;
        design[b.base + 2] = 1;
        design[b.base + 3] = 1;
        design[b.base + 4] = 0;
    }
    for (const Block &b : blocks) {
        const SinglePlan plan = SearchSinglePlan(b.model, N, aql, oneMinusAlpha, ltpd, beta);
        if (!plan.found)
            continue;
        design[b.base] = plan.n;
        design[b.base + 1] = plan.c;
        design[b.base + 2] = plan.c + 1.0;
        design[b.base + 3] = 1.0 - AcceptanceModel(b.model, N, aql).pa(plan.n, plan.c);
        design[b.base + 4] = AcceptanceModel(b.model, N, ltpd).pa(plan.n, plan.c);
        CalcAOQL(N, plan.n, plan.c, b.model, design[b.base + 5], design[b.base + 6]);
    }
    return design;
}

} // namespace MivoDataBase
