#include "sampling/PlanDesign.h"

#include "sampling/Probability.h"
#include "sampling/ProbabilityTerms.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace MivoDataBase {

namespace {

using MivoQuality::Terms::TermStepper;
using MivoQuality::Terms::TermWalk;

// A stepped value this close to a side's limit is decided by the exact sum.
constexpr double StepMargin = 1e-9;
// A stepper is placed afresh after this many moves, which keeps its drift
// (about 1e-12 after as many moves) far below the margin.
constexpr qint64 RestartMoves = 65536;
// Sample sizes farther ahead than this are found by probing exact sums
// rather than by stepping.
constexpr qint64 StepReach = 65536;

// The acceptance probability of plans (n, c) at one fraction defective under
// one model, for a lot of N. Answers exactly what the probability functions
// answer for the same arguments.
class AcceptanceModel {
public:
    AcceptanceModel(int model, qint32 N, float p) : m_model(model), m_N(N), m_p(p)
    {
        if (model == ModelHypergeometric) m_defectives = MivoQuality::DefectivesInLot(p, N);
    }

    TermWalk walk(qint32 n) const
    {
        switch (m_model) {
        case ModelHypergeometric: return TermWalk::hypergeometric(m_N, n, m_defectives < 0 ? m_N + 1 : m_defectives);
        case ModelPoisson: return TermWalk::poisson(n, m_p);
        default: return TermWalk::binomial(n, m_p);
        }
    }

    double pa(qint32 n, qint32 c) const { return MivoQuality::Terms::evaluate(walk(n), c, true); }

    TermStepper stepper() const
    {
        switch (m_model) {
        case ModelHypergeometric: return TermStepper::hypergeometric(m_N, m_defectives < 0 ? m_N + 1 : m_defectives);
        case ModelPoisson: return TermStepper::poisson(m_p);
        default: return TermStepper::binomial(m_p);
        }
    }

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
        if (m_model == ModelHypergeometric) return m_defectives >= other.m_defectives;
        return m_p >= other.m_p;
    }

private:
    int m_model;
    qint32 m_N;
    float m_p;
    qint64 m_defectives = 0;
};

// One side of a plan's risks: the producer's (Pa at the AQL above its limit)
// or the consumer's (Pa at the LTPD below its limit). Asked at plans that
// move forward in n and c, it follows them with a stepper; a value within the
// margin of the limit, and any plan the stepper does not reach, is decided by
// the exact sum, so the answers are those of the exact test.
template <typename Exact>
class RiskSide {
public:
    // holds when sign * (Pa - limit) > 0; exact(Pa) is the test itself.
    RiskSide(const AcceptanceModel &model, double sign, double limit, Exact exact)
        : m_model(model), m_stepper(model.stepper()), m_sign(sign), m_limit(limit), m_exact(exact)
    {
    }

    bool holdsAt(qint32 n, qint32 c)
    {
        reach(n, c);
        if (m_stepper.moves() == 0) return m_exact(m_stepper.cumulative());
        if (const std::optional<bool> verdict = steppedVerdict()) return *verdict;
        return m_exact(m_model.pa(n, c));
    }

    // True when the stepper stands ready at (n, c) and may still move.
    bool standsAt(qint32 n, qint32 c) const
    {
        return m_stepper.ready() && m_stepper.sample() == n && m_stepper.count() == c
               && m_stepper.moves() < RestartMoves;
    }

    // True when a stepped value fails the side beyond doubt.
    bool clearlyFails(double value) const { return m_sign * (value - m_limit) < -StepMargin; }

    // Whether the side holds by the stepped value, when that value is ready
    // and clear of the margin.
    std::optional<bool> steppedVerdict() const
    {
        if (!m_stepper.ready()) return std::nullopt;
        const double margin = m_sign * (m_stepper.cumulative() - m_limit);
        if (margin > StepMargin) return true;
        if (margin < -StepMargin) return false;
        return std::nullopt;
    }

    // Whether the side holds one step on: at (n + 1, c) when sample, else at
    // (n, c + 1), the stepper standing at (n, c). Decided from the stepped
    // value when it is clear of the margin, else as holdsAt() decides.
    bool holdsNext(qint32 n, qint32 c, bool sample)
    {
        if (standsAt(n, c)) {
            if (sample)
                m_stepper.nextSample();
            else
                m_stepper.nextCount();
            if (const std::optional<bool> verdict = steppedVerdict()) return *verdict;
        }
        return sample ? holdsAt(n + 1, c) : holdsAt(n, c + 1);
    }

    // The first k in (c, last] at which the side holds at sample n, or
    // last + 1; it must fail at (n, c).
    qint32 firstCountHolding(qint32 n, qint32 c, qint32 last) { return firstHoldingStep(n, c, last, false); }

    // The first m in (n, last] at which the side holds at count c, or
    // last + 1; it must fail at n. Holding never stops as m grows, so the
    // search strides on while the side still fails a stride ahead, then
    // steps through the last stride.
    qint32 firstSampleHolding(qint32 n, qint32 c, qint32 last)
    {
        const qint64 stride = m_stepper.sampleStride();
        while (stride > 1 && last - n > stride) {
            const TermStepper::Position before = m_stepper.position();
            const qint32 ahead = static_cast<qint32>(n + stride);
            if (holdsAt(ahead, c)) {
                if (m_stepper.moves() > 0) m_stepper.restore(before);
                return firstHoldingStep(n, c, ahead, true);
            }
            n = ahead;
        }
        return firstHoldingStep(n, c, last, true);
    }

    // The exact test alone.
    bool exactAt(qint32 n, qint32 c) const { return m_exact(m_model.pa(n, c)); }

private:
    // The first place in (start, last] where the side holds, moving the
    // sample (at count c) or the count (at sample n) one at a time, or
    // last + 1; it must fail at (n, c). Runs of the stepper pass over places
    // that clearly fail; each other place is decided as holdsAt() decides.
    qint32 firstHoldingStep(qint32 n, qint32 c, qint32 last, bool sample)
    {
        qint32 &moving = sample ? n : c;
        while (moving < last) {
            if (standsAt(n, c)) {
                const auto until = [this](double P) { return !clearlyFails(P); };
                if (sample)
                    m_stepper.runSamples(last, RestartMoves, until);
                else
                    m_stepper.runCounts(last, RestartMoves, until);
                const qint32 reached = static_cast<qint32>(sample ? m_stepper.sample() : m_stepper.count());
                if (reached > moving) {
                    // Every place before reached clearly fails.
                    moving = reached;
                    if (holdsAt(n, c)) return reached;
                    continue;
                }
            }
            if (holdsNext(n, c, sample)) return moving + 1;
            ++moving;
        }
        return last + 1;
    }

    // Brings the stepper to (n, c): by moves when it can follow there, else
    // by a fresh placement.
    void reach(qint32 n, qint32 c)
    {
        const qint64 dn = qint64(n) - m_stepper.sample();
        const qint64 dc = qint64(c) - m_stepper.count();
        if (m_stepper.ready() && dn >= 0 && dc >= 0 && dn + dc <= StepReach
            && m_stepper.moves() + dn + dc <= RestartMoves && dn + dc > 0) {
            // Samples first: a count above the sample has no term to step.
            m_stepper.nextSamples(dn);
            m_stepper.nextCounts(dc);
        } else if (dn != 0 || dc != 0 || !m_placedOnce) {
            m_stepper.place(n, c);
            m_placedOnce = true;
        }
    }

    const AcceptanceModel &m_model;
    TermStepper m_stepper;
    bool m_placedOnce = false;
    double m_sign;
    double m_limit;
    Exact m_exact;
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
    if (N < 0) return none;
    const AcceptanceModel atAql(model, N, aql);
    const AcceptanceModel atLtpd(model, N, ltpd);

    // Pa is never below 0, so a consumer's risk of 0.001 or less is never met.
    if (!((0.0 - beta) < -0.001)) return none;
    // Lots at the AQL no better than at the LTPD: Pa(AQL) <= Pa(LTPD) for
    // every plan, and both sides together would need 1 - alpha < beta.
    if (atAql.notBetterThan(atLtpd) && (oneMinusAlpha - beta) > 1e-6) return none;

    // Pa never exceeds 1: a producer's risk below -0.001 is never met.
    if ((oneMinusAlpha - 1.0) >= 0.001 + 1e-9) return none;

    RiskSide producer(atAql, 1.0, oneMinusAlpha - 0.001,
                      [oneMinusAlpha](double pa) { return (oneMinusAlpha - pa) < 0.001; });
    RiskSide consumer(atLtpd, -1.0, beta - 0.001, [beta](double pa) { return (pa - beta) < -0.001; });

    // Pa(LTPD) falls as n grows and rises as c grows, so the smallest sample
    // size meeting the consumer's side, n_q(c), never falls as c grows; the
    // sample sizes meeting the producer's side run from c up to some n_p(c),
    // which never falls either. A plan exists at c exactly when
    // n_p(c) >= n_q(c), and (n_q(c), c) is then the answer for c. Every c' > c
    // whose producer's side still fails at n_q(c) has n_p(c') < n_q(c) <=
    // n_q(c'): no plan. So the search moves c to the first c' where the
    // producer's side holds at n_q(c), and n up to n_q(c'), until both meet.
    // Both only move forward, one step at a time, unless n_q is far ahead.
    // Sample sizes grow by about 1 / LTPD per acceptance number.
    const double ltpdFraction = atLtpd.fraction();
    const double slope = ltpdFraction > 0 ? 1.0 / ltpdFraction : static_cast<double>(N) + 1;
    qint32 c = 0;
    qint32 n = 0;
    qint32 previousC = 0;
    while (true) {
        n = std::max(n, c);
        if (!consumer.holdsAt(n, c)) {
            if (n >= N) return none;
            const double ahead = std::max<double>(1.0, (c - previousC) * slope);
            bool stepped = false;
            if (ahead <= StepReach) {
                const qint32 last = static_cast<qint32>(std::min<qint64>(N, qint64(n) + StepReach));
                const qint32 first = consumer.firstSampleHolding(n, c, last);
                stepped = first <= last;
                n = std::min(first, last);
                if (!stepped && n >= N) return none;
            }
            if (!stepped) {
                const qint32 known = n;
                n = firstHolding(known, N, static_cast<qint64>(std::min<double>(known + ahead, N)),
                                 [&](qint32 m) { return consumer.exactAt(m, c); });
                if (n == N && !consumer.exactAt(N, c)) return none;
            }
        }
        if (producer.holdsAt(n, c)) return {true, n, c};
        previousC = c;
        c = producer.firstCountHolding(n, c, N);
        if (c > N) return none;
    }
}

bool CalcAOQL(qint32 N, qint32 n, qint32 c, qint32 model, double &aoql, double &fraction)
{
    aoql = 0;
    fraction = 0;
    auto acceptance = [&](float p) {
        if (model == ModelHypergeometric) return MivoQuality::HypergeometricProbability(N, n, c, p, true);
        if (model == ModelPoisson) return MivoQuality::PoissonProbability(n, c, p, true);
        return MivoQuality::BinomialProbability(n, c, p, true);
    };
    // The fractions scanned: from 0 by 0.0001, each step rounded to single.
    std::vector<float> grid;
    grid.reserve(10001);
    for (float p = 0; p < 1.0f; p = static_cast<float>(static_cast<double>(p) + 0.01 / 100)) grid.push_back(p);

    double previousPa = -1;
    qint64 previousDefectives = -1;
    double pa = 0;
    std::size_t from = 0;
    // While Pa stays within AlmostOne of 1 the AOQ rises by at least 0.01 %
    // a step, so the scan takes every such fraction whose Pa differs from
    // the one before as the new peak and never stops there. Start at the last
    // of them, found by halving (Pa falls as p grows), with the state the
    // scan would have there: that fraction as the peak, its Pa as the last.
    constexpr double AlmostOne = 1e-6;
    if (qint64(N) - n > 0 && grid.size() > 2) {
        std::size_t near = 0;
        std::size_t far = grid.size();
        while (far - near > 1) {
            const std::size_t mid = near + (far - near) / 2;
            if (1.0 - acceptance(grid[mid]) < AlmostOne)
                near = mid;
            else
                far = mid;
        }
        if (near >= 2) {
            const double last = acceptance(grid[near]);
            if (last != acceptance(grid[near - 1])) {
                from = near + 1;
                previousPa = last;
                pa = last;
                previousDefectives = MivoQuality::DefectivesInLot(grid[near], N);
                aoql = MivoQuality::CalcAOQ(N, n, grid[near], last);
                fraction = grid[near];
            }
        }
    }
    for (std::size_t k = from; k < grid.size(); ++k) {
        const float p = grid[k];
        if (model == ModelHypergeometric) {
            // The lot's defectives decide Pa; compute it once per count.
            const qint64 defectives = MivoQuality::DefectivesInLot(p, N);
            if (defectives != previousDefectives || previousDefectives < 0) {
                pa = acceptance(p);
                previousDefectives = defectives;
            }
        } else {
            pa = acceptance(p);
        }
        const double aoq = MivoQuality::CalcAOQ(N, n, p, pa);
        if (pa != previousPa) {
            previousPa = pa;
            if (aoq >= aoql) {
                aoql = aoq;
                fraction = p;
            } else {
                break;
            }
        }
    }
    return true;
}

PlanDesignArray DesignSamplingPlan(PlanDesignArray &design)
{
    for (int model : {ModelBinomial, ModelHypergeometric, ModelPoisson}) DesignSamplingPlanModel(design, model);
    return design;
}

bool DesignSamplingPlanModel(PlanDesignArray &design, int model)
{
    const int base = model == ModelBinomial ? 6 : model == ModelHypergeometric ? 13 : model == ModelPoisson ? 20 : 0;
    if (base == 0) return false;
    const double lot = std::nearbyint(design[1]);
    if (!(lot >= std::numeric_limits<qint32>::min() && lot <= std::numeric_limits<qint32>::max())) return false;
    const qint32 N = static_cast<qint32>(lot);
    const float aql = static_cast<float>(design[2]);
    const double oneMinusAlpha = 1.0 - design[3];
    const float ltpd = static_cast<float>(design[4]);
    const double beta = design[5];
    design[base] = N;
    design[base + 1] = 0;
    design[base + 2] = 1;
    design[base + 3] = 1;
    design[base + 4] = 0;
    const SinglePlan plan = SearchSinglePlan(model, N, aql, oneMinusAlpha, ltpd, beta);
    if (!plan.found) return false;
    design[base] = plan.n;
    design[base + 1] = plan.c;
    design[base + 2] = plan.c + 1.0;
    design[base + 3] = 1.0 - AcceptanceModel(model, N, aql).pa(plan.n, plan.c);
    design[base + 4] = AcceptanceModel(model, N, ltpd).pa(plan.n, plan.c);
    CalcAOQL(N, plan.n, plan.c, model, design[base + 5], design[base + 6]);
    return true;
}

} // namespace MivoDataBase
