/*
 * Works out how a sampling plan of several steps behaves over a range of defect fractions, under
 * three probability models side by side. CalcDistributionTest has BuildPlanPaths list the
 * sequences of counts that end at each step; then, for each fraction, StepTerms prepares the
 * probabilities of single counts and sumOverPaths combines them. These step probabilities must be
 * in the matrix before CalcMultiplePlanValues runs, because it reads them back to form the
 * cumulative values, AOQ, ATI and ASN from which the costs follow. In the step matrix the second
 * index is the step, from 1; the first selects sample size (1), acceptance number (2) or rejection
 * number (3).
 */
#include "sampling/OperatingCharacteristic.h"

#include "sampling/Probability.h"
#include "sampling/ProbabilityTerms.h"
#include "sampling/SamplingCurrency.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace MivoDataBase {

namespace {

using MivoQuality::Terms::TermWalk;

// Each step owns 33 columns: offsets 1 to 3 hold p, the cost without inspection and the cost of
// full inspection, then each model has ten from its base. Within those, +0 and +2 are the step's
// acceptance and rejection probability, +1 and +3 their cumulative values, +4 to +6 AOQ, ATI and
// ASN, +7 to +9 the costs. Cumulative rejection of step 2 under the hypergeometric model is thus
// column 33 + 14 + 3 = 50.
constexpr int ColumnsPerStep = 33;
constexpr int ModelBase[] = {4, 14, 24}; // binomial, hypergeometric, Poisson
constexpr int ModelCode[] = {ModelBinomial, ModelHypergeometric, ModelPoisson};

int stepCount(const PlanStepMatrix &steps) { return std::max(0, steps.upperBound(2)); }

double cumulativeOf(int model, qint32 N, qint32 n, qint32 c, float p)
{
    switch (model) {
    case ModelHypergeometric: return MivoQuality::HypergeometricProbability(N, n, c, p, true);
    case ModelPoisson: return MivoQuality::PoissonProbability(n, c, p, true);
    default: return MivoQuality::BinomialProbability(n, c, p, true);
    }
}

// The paths of one table, grouped by length (they are stored in that order).
struct PathIndex {
    const PlanPathTable *table = nullptr;
    // A length without paths keeps first 1 and last 0, so a loop from first to last does not run.
    // The range is right only while paths of one length stand together.
    std::vector<int> first, last; // path range of each length

    explicit PathIndex(const PlanPathTable &t, int steps) : table(&t), first(steps + 2, 1), last(steps + 2, 0)
    {
        for (int r = 1; r <= t.upperBound(2); ++r) {
            const int k = t(0, r);
            if (k < 1 || k > steps) continue;
            if (last[k] < first[k]) first[k] = r;
            last[k] = r;
        }
    }
};

// Terms and cumulative probabilities of counts 0..L in each step's sample at
// one p, the same values the probability functions answer.
struct StepTerms {
    // Outer index is the step, from 1; inner index is the count. zeroTerm is kept apart for the
    // special reading in tail.
    std::vector<std::vector<double>> term, cumulative, zeroTerm;

    void fill(const PlanStepMatrix &steps, int model, qint32 N, float p, int L)
    {
        const int S = stepCount(steps);
        term.assign(S + 1, std::vector<double>(L + 1, 0.0));
        cumulative.assign(S + 1, std::vector<double>(L + 1, 0.0));
        zeroTerm.assign(S + 1, std::vector<double>(1, 0.0));
        const qint64 defectives = model == ModelHypergeometric ? MivoQuality::DefectivesInLot(p, N) : 0;
        for (int u = 1; u <= S; ++u) {
            const qint32 n = steps(1, u);
            TermWalk walk = model == ModelHypergeometric
                                ? TermWalk::hypergeometric(N, n, defectives < 0 ? qint64(N) + 1 : defectives)
                            : model == ModelPoisson ? TermWalk::poisson(n, p)
                                                    : TermWalk::binomial(n, p);
            // A step whose walk is not valid keeps 0 in all its entries.
            if (!walk.valid()) continue;
            zeroTerm[u][0] = walk.zeroDefectTerm();
            for (int i = 0; i <= L; ++i) {
                // The walk may start above 0; counts below its start keep probability 0. It moves
                // forward only, so one pass fills the step.
                if (i < walk.index()) continue;
                while (walk.index() < i) walk.advance();
                term[u][i] = walk.term();
                cumulative[u][i] = walk.cumulative();
            }
        }
    }

    // 1 - P(X <= d - 1) in the step-u sample; P(X <= -1) reads as P(X = 0).
    bool tail(int u, int d, double &out) const
    {
        if (d - 1 < 0) {
            out = 1.0 - zeroTerm[u][0];
            return true;
        }
        // A count outside the prepared range is reported as a failure, on which sumOverPaths
        // answers 0 for the whole step.
        if (d - 1 >= static_cast<int>(cumulative[u].size())) return false;
        out = 1.0 - cumulative[u][d - 1];
        return true;
    }
};

// The step probability over the paths of length u, sharing the running
// product of a prefix with the path before (paths of one prefix follow each
// other), which leaves every product as the path-by-path computation forms it.
double sumOverPaths(const PathIndex &paths, const StepTerms &terms, int u, bool rejection)
{
    const PlanPathTable &t = *paths.table;
    if (u >= static_cast<int>(paths.first.size())) return 0.0;
    // prefix[j] is the product of the first j factors; prefix[0] stays 1.
    std::vector<double> prefix(u + 1, 1.0);
    double sum = 0;
    int previous = 0;
    for (int r = paths.first[u]; r <= paths.last[u]; ++r) {
        int from = 1;
        // Finds the first position that differs from the path before. After 1,2,0 the path 1,2,1
        // needs just its third factor anew, as prefix[2] still holds. The last position is
        // recomputed for each path.
        if (previous != 0) {
            while (from < u && t(from, r) == t(from, previous)) ++from;
        }
        for (int j = from; j <= u; ++j) {
            const int d = t(j, r);
            double factor = 0;
            // A rejection path stores the smallest count that rejects after its prefix, so its
            // last factor is the chance of that count or more.
            if (rejection && j == u) {
                if (!terms.tail(u, d, factor)) return 0.0;
            } else {
                if (d < 0 || d >= static_cast<int>(terms.term[j].size())) return 0.0;
                factor = terms.term[j][d];
            }
            prefix[j] = prefix[j - 1] * factor;
        }
        sum += prefix[u];
        previous = r;
    }
    return sum;
}

// The step at which a vector of counts (positions beyond k read 0) is decided.
enum class Decision { None, Accept, Reject };

// Runs through all steps, also those beyond k, so at can come out larger than k: the counts given
// have then not yet decided the plan at step k. Acceptance is tested before rejection, and None is
// returned when no step decides.
Decision decide(const PlanStepMatrix &steps, const std::vector<qint32> &d, int k, int &at)
{
    const int S = stepCount(steps);
    qint64 cumulative = 0;
    for (int m = 1; m <= S; ++m) {
        if (m <= k) cumulative += d[m];
        if (cumulative <= steps(2, m)) {
            at = m;
            return Decision::Accept;
        }
        if (cumulative >= steps(3, m)) {
            at = m;
            return Decision::Reject;
        }
    }
    at = S;
    return Decision::None;
}

// Column r holds one path: its length at position 0, its counts from 1, and zeros after its end.
PlanPathTable toTable(const std::vector<std::vector<qint32>> &paths, int S)
{
    PlanPathTable table(S, static_cast<int>(paths.size()));
    for (int r = 1; r <= static_cast<int>(paths.size()); ++r)
        for (int position = 0; position <= S; ++position) table(position, r) = paths[r - 1][position];
    return table;
}

} // namespace

// Reads offset k of step u in one row; u = 2 and k = 14 give column 47. Cell (0, 0) holds the
// number of steps, and a step outside it reads as 0.
double GetDistributionValue(const DistributionTestMatrix &matrix, int k, int u, int row)
{
    if (u < 1 || !matrix.contains(0, 0)) return 0.0;
    if (u > std::nearbyint(matrix(0, 0))) return 0.0;
    return matrix.value((u - 1) * ColumnsPerStep + k, row);
}

// Tries the count vectors of each length k and keeps those decided exactly at step k. With
// acceptance numbers 0, 1 and rejection numbers 2, 2, the accepting paths are (0) and (1,0), the
// rejecting ones (2) and (1,1), provided the fourth row does not end the walk sooner. Paths come
// out ordered by length and, within it, by count, which PathIndex and sumOverPaths rely on.
bool BuildPlanPaths(const PlanStepMatrix &steps, PlanPathTable &acceptance, PlanPathTable &rejection)
{
    const int S = stepCount(steps);
    // The fourth row is read just below, so a matrix without it is refused.
    if (S >= 1 && steps.upperBound(1) < 4) {
        acceptance.redim(0, 0);
        return false;
    }
    const qint64 lastCumulative = S >= 1 ? steps(4, S) : 0;
    std::vector<std::vector<qint32>> accepted, rejected;
    std::vector<qint32> d(S + 1, 0), top(S + 1, 0);
    for (int k = 1; k <= S; ++k) {
        // Before the last position a count stops one short of the rejection number, since reaching
        // it would already have ended the plan there. The last position may reach it, which is
        // enough to reject.
        for (int j = 1; j <= k; ++j) top[j] = j == k ? steps(3, j) : steps(3, j) - 1;
        std::fill(d.begin(), d.end(), 0);
        qint64 advanced = 0;
        while (true) {
            int at = 0;
            const Decision decision = decide(steps, d, k, at);
            // A vector decided earlier belongs to a shorter length, and one decided later to a
            // longer one; both are skipped here.
            if (at == k && decision != Decision::None) {
                std::vector<qint32> path(S + 1, 0);
                path[0] = k;
                std::copy(d.begin() + 1, d.begin() + k + 1, path.begin() + 1);
                if (decision == Decision::Accept) {
                    accepted.push_back(std::move(path));
                } else {
                    // Keep the first (smallest) rejecting count of each prefix.
                    bool stored = false;
                    // Searches back through this length only, comparing the counts before position
                    // k. For k = 1 there is nothing to compare, so a single rejecting path is
                    // kept.
                    for (auto it = rejected.rbegin(); it != rejected.rend() && (*it)[0] == k; ++it) {
                        if (std::equal(it->begin() + 1, it->begin() + k, path.begin() + 1)) {
                            stored = true;
                            break;
                        }
                    }
                    if (!stored) rejected.push_back(std::move(path));
                }
            }
            // Tested after the vector has been judged, so the one whose moved count first exceeds
            // the limit is still considered before the walk of this length ends.
            if (advanced > lastCumulative) break;
            // Odometer: the last position moves fastest.
            int position = k;
            ++d[position];
            while (d[position] > top[position]) {
                d[position] = 0;
                // A carry out of the first position means that all vectors of this length have
                // been tried.
                if (--position == 0) break;
                ++d[position];
            }
            if (position == 0) break;
            advanced = d[position];
        }
    }
    acceptance = toTable(accepted, S);
    rejection = toTable(rejected, S);
    return true;
}

// Computes the same kind of step probability path by path, taking the single-count probabilities
// from a table the caller has filled for this model and p. It scans all paths and so needs no
// order among them. An entry missing from the table makes the whole result 0.
double CalcStepProbability(const PlanStepMatrix &steps, const StepProbabilityTable &table, const PlanPathTable &paths,
                           int u, int model, bool rejection, qint32 N, float p)
{
    double sum = 0;
    for (int r = 1; r <= paths.upperBound(2); ++r) {
        if (paths(0, r) != u) continue;
        double product = 1;
        for (int j = 1; j <= u; ++j) {
            const int d = paths(j, r);
            double factor = 0;
            if (rejection && j == u) {
                if (!steps.contains(1, u)) return 0.0;
                factor = 1.0 - cumulativeOf(model, N, steps(1, u), d - 1, p);
            } else {
                if (!table.contains(j, d)) return 0.0;
                factor = table(j, d);
            }
            product *= factor;
        }
        sum += product;
    }
    return sum;
}

// Fills one matrix row per fraction, from row 1; row 0 carries the number of steps. On false,
// whether from a failed calculation or from progress asking to stop, the matrix may hold rows
// already written, the last of them incomplete.
bool CalcDistributionTest(const PlanStepMatrix &steps, DistributionTestMatrix &matrix, qint32 N,
                          Currency inspectionCost, Currency externalFailureCost, float maxProbability,
                          float stepProbability, const std::function<bool(double)> &progress)
{
    PlanPathTable accepted, rejected;
    if (!BuildPlanPaths(steps, accepted, rejected)) return false;
    const int S = stepCount(steps);
    // The last step's rejection number sets the highest count for which terms are prepared.
    const int L = S >= 1 ? steps(3, S) : 0;
    if (L < 0) return false;
    matrix.redim(ColumnsPerStep * S, 0);
    matrix(0, 0) = S;
    // Without a positive range and step width the result is a success with no rows, just the
    // number of steps.
    if (maxProbability <= 0 || stepProbability <= 0) return true;

    Currency fullInspection;
    if (!MivoQuality::FullInspectionCost(inspectionCost, N, fullInspection)) return false;
    const PathIndex acceptancePaths(accepted, S);
    const PathIndex rejectionPaths(rejected, S);
    // The maximum is divided by 100 but the step width by 1000: 10 and 1 give p from 0 to 0.1 by
    // 0.001. Since p grows by repeated float addition, rounding can decide whether the upper end
    // itself gets a row.
    const float upper = static_cast<float>(static_cast<double>(maxProbability) / 100);
    const float step = static_cast<float>(static_cast<double>(stepProbability) / 1000);
    StepTerms terms[3];

    for (float p = 0; p <= upper; p = p + step) {
        if (p >= 1.0f) continue;
        for (int m = 0; m < 3; ++m) terms[m].fill(steps, ModelCode[m], N, p, L);
        const int row = matrix.upperBound(2) + 1;
        matrix.redimPreserve(row);
        Currency noInspection;
        if (!MivoQuality::NoInspectionCost(externalFailureCost, N, p, noInspection)) return false;
        for (int u = 1; u <= S; ++u) {
            const int base = (u - 1) * ColumnsPerStep;
            matrix(base + 1, row) = p;
            matrix(base + 2, row) = noInspection.toDouble();
            matrix(base + 3, row) = fullInspection.toDouble();
            // These must be stored before the next loop, which reads them back through the matrix.
            // As u rises, the values of the earlier steps are already in the row.
            for (int m = 0; m < 3; ++m) {
                matrix(base + ModelBase[m], row) = sumOverPaths(acceptancePaths, terms[m], u, false);
                matrix(base + ModelBase[m] + 2, row) = sumOverPaths(rejectionPaths, terms[m], u, true);
            }
            for (int m = 0; m < 3; ++m) {
                double aoq = 0, ati = 0, asn = 0, acceptance = 0, rejection = 0;
                if (!MivoQuality::CalcMultiplePlanValues(steps, matrix, N, p, u, row, ModelCode[m], aoq, ati, asn,
                                                         acceptance, rejection))
                    return false;
                Currency inspection, externalFailure, total;
                if (!MivoQuality::PlanCosts(inspectionCost, externalFailureCost, N, aoq, ati, inspection,
                                            externalFailure, total))
                    return false;
                const int b = base + ModelBase[m];
                matrix(b + 1, row) = acceptance;
                matrix(b + 3, row) = rejection;
                matrix(b + 4, row) = aoq;
                matrix(b + 5, row) = ati;
                matrix(b + 6, row) = asn;
                matrix(b + 7, row) = inspection.toDouble();
                matrix(b + 8, row) = externalFailure.toDouble();
                matrix(b + 9, row) = total.toDouble();
            }
        }
        if (progress && !progress(upper > 0 ? std::min(1.0, static_cast<double>(p) / upper) : 1.0)) return false;
    }
    return true;
}

} // namespace MivoDataBase

namespace MivoQuality {

// Sums up the plan through step u from the stored step probabilities. For N = 1000, p = 0.01, two
// samples of 50, acceptance 0.8 and 0.1, rejection 0.05 and 0.05: ATI is 1000 * 0.1 + 50 * 0.8 +
// 100 * 0.1 = 150, AOQ is 0.01 * (950 * 0.8 + 900 * 0.1) / 1000 = 0.0085 and ASN is 0.85 * 50 +
// 0.15 * 100 = 57.5.
bool CalcMultiplePlanValues(const MivoDataBase::PlanStepMatrix &steps,
                            const MivoDataBase::DistributionTestMatrix &matrix, qint32 N, float p, int u, int row,
                            int model, double &aoq, double &ati, double &asn, double &cumulativeAcceptance,
                            double &cumulativeRejection)
{
    using namespace MivoDataBase;
    // An unknown model gets base 0, and its probabilities then count as 0.
    const int base = model == ModelBinomial ? 4 : model == ModelHypergeometric ? 14 : model == ModelPoisson ? 24 : 0;
    if (u > std::max(0, steps.upperBound(2)) || N == 0) return false;
    cumulativeAcceptance = 0;
    cumulativeRejection = 0;
    qint64 cumulativeSample = 0;
    double atiSum = 0;
    double remainder = 1;
    double aoqSum = 0;
    asn = 0;
    for (int i = 1; i <= u; ++i) {
        const double pa = base ? GetDistributionValue(matrix, base, i, row) : 0.0;
        const double pr = base ? GetDistributionValue(matrix, base + 2, i, row) : 0.0;
        cumulativeAcceptance += pa;
        cumulativeRejection += pr;
        cumulativeSample += steps(1, i);
        const qint64 left = static_cast<qint64>(N) - cumulativeSample;
        if (left < std::numeric_limits<qint32>::min() || left > std::numeric_limits<qint32>::max()) return false;
        atiSum += static_cast<double>(cumulativeSample) * pa;
        // What is left is the share not accepted through step u, rejected or still undecided; ATI
        // counts it as inspected in full.
        remainder -= pa;
        aoqSum += static_cast<double>(left) * pa;
        asn += (pr + pa) * static_cast<double>(cumulativeSample);
    }
    aoq = static_cast<double>(p) * aoqSum / N;
    ati = N * remainder + atiSum;
    return true;
}

} // namespace MivoQuality
