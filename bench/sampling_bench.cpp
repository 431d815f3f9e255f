// Sampling engine speed: the plan design search against the exhaustive scan
// on the same inputs, the design of large lots under every model, and the
// operating-characteristic table of a seven-step plan.

#include "sampling/DesignSearchReference.h"
#include "sampling/OperatingCharacteristic.h"
#include "sampling/PlanDesign.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <vector>

using namespace MivoDataBase;

namespace {

struct DesignInputs {
    double N, aql, alpha, ltpd, beta;
};

PlanDesignArray arrayOf(const DesignInputs &in)
{
    PlanDesignArray d{};
    d[1] = in.N;
    d[2] = in.aql;
    d[3] = in.alpha;
    d[4] = in.ltpd;
    d[5] = in.beta;
    return d;
}

const DesignInputs kLargeLots[] = {
    {1000000, 0.01, 0.05, 0.05, 0.10},   // 0: the usual risks
    {1000000, 0.0, 0.0, 0.0, 0.0},       // 1: zero risks, no plan
    {1000000, 0.01, 0.05, 0.012, 0.05},  // 2: close fractions, large c
    {1000000, 0.05, 0.05, 0.05, 0.10},   // 3: AQL equal to LTPD, no plan
    {1000000, 0.001, 0.01, 0.002, 0.01}, // 4: small fractions
    {10000000, 0.01, 0.05, 0.05, 0.10},  // 5: the largest lots
    {1000000, 0.01, 0.05, 0.0101, 0.05}, // 6: very close fractions: only the hypergeometric
                                         //    model has a plan, at c of about 9,200
    {1000000, 0.3, 0.05, 0.301, 0.05},   // 7: high, very close fractions: c about 209,000
    {1000000, 0.9, 0.05, 0.901, 0.05},   // 8: the highest fractions: binomial c about 873,000,
                                         //    no Poisson plan after a search up to the whole lot
};

// The whole design (three models, AOQL scans included).
void BM_DesignSamplingPlan(benchmark::State &state)
{
    const DesignInputs &in = kLargeLots[state.range(0)];
    for (auto _ : state) {
        PlanDesignArray d = arrayOf(in);
        benchmark::DoNotOptimize(DesignSamplingPlan(d));
    }
    PlanDesignArray d = arrayOf(in);
    DesignSamplingPlan(d);
    state.counters["lot"] = in.N;
    state.counters["c_binomial"] = d[7];
    state.counters["c_hypergeometric"] = d[14];
    state.counters["c_poisson"] = d[21];
}
BENCHMARK(BM_DesignSamplingPlan)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->MinTime(0.2);

double secondsOf(auto &&work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Our search and the exhaustive scan on the same inputs, all three models;
// the counters give both times and their ratio.
void BM_SearchAgainstExhaustiveScan(benchmark::State &state)
{
    const DesignInputs inputs[] = {
        {1000, 0.01, 0.05, 0.05, 0.10}, // a plan at c = 3
        {3000, 0.01, 0.05, 0.03, 0.10}, // a plan at larger c
        {300, 0.03, 0.05, 0.035, 0.05}, // no plan: every (n, c) scanned
    };
    const DesignInputs &in = inputs[state.range(0)];
    const float aql = static_cast<float>(in.aql);
    const float ltpd = static_cast<float>(in.ltpd);
    const qint32 N = static_cast<qint32>(in.N);
    double ours = 0, plain = 0;
    bool same = true;
    for (auto _ : state) {
        for (int model : {ModelBinomial, ModelHypergeometric, ModelPoisson}) {
            SinglePlan a, b;
            ours += secondsOf([&] { a = SearchSinglePlan(model, N, aql, 1.0 - in.alpha, ltpd, in.beta); });
            plain +=
                secondsOf([&] { b = Reference::ExhaustivePlanSearch(model, N, aql, 1.0 - in.alpha, ltpd, in.beta); });
            same = same && a.found == b.found && a.n == b.n && a.c == b.c;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["lot"] = in.N;
    state.counters["ours_ms"] = ours / runs * 1e3;
    state.counters["exhaustive_ms"] = plain / runs * 1e3;
    state.counters["speedup"] = plain / ours;
    state.counters["identical"] = same ? 1 : 0;
}
BENCHMARK(BM_SearchAgainstExhaustiveScan)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(2);

// A seven-step multiple plan over 1,000 fractions defective (0 to 0.999).
void BM_MultiplePlanCurve(benchmark::State &state)
{
    const qint32 lot = 5000;
    const int plan[7][3] = {{13, -1, 2}, {13, 0, 3}, {13, 1, 4}, {13, 2, 5}, {13, 3, 6}, {13, 4, 6}, {13, 6, 7}};
    PlanStepMatrix steps(5, 7);
    qint32 cumulative = 0;
    for (int u = 1; u <= 7; ++u) {
        cumulative += plan[u - 1][0];
        steps(1, u) = plan[u - 1][0];
        steps(2, u) = plan[u - 1][1];
        steps(3, u) = plan[u - 1][2];
        steps(4, u) = cumulative;
        steps(5, u) = lot;
    }
    DistributionTestMatrix matrix;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CalcDistributionTest(steps, matrix, lot, Currency::fromInt(1), Currency::fromInt(5), 100, 1));
    state.counters["points"] = matrix.upperBound(2);
}
BENCHMARK(BM_MultiplePlanCurve)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The hard inputs at a lot of 1,000,000: the median and minimum of seven
// designs each, on one line per input.
bool PrintLargeLotTimes()
{
    bool ok = true;
    for (size_t k = 0; k < std::size(kLargeLots); ++k) {
        const DesignInputs &in = kLargeLots[k];
        if (in.N != 1000000) continue;
        std::vector<double> seconds;
        for (int r = 0; r < 7; ++r)
            seconds.push_back(secondsOf([&] {
                PlanDesignArray d = arrayOf(in);
                benchmark::DoNotOptimize(DesignSamplingPlan(d));
            }));
        std::sort(seconds.begin(), seconds.end());
        const double median = seconds[seconds.size() / 2];
        std::printf("design at lot 1,000,000 (AQL %g, alpha %g, LTPD %g, beta %g): median %.1f ms, minimum %.1f ms "
                    "(must stay below 100 ms)%s\n",
                    in.aql, in.alpha, in.ltpd, in.beta, median * 1e3, seconds.front() * 1e3,
                    median < 0.1 ? "" : " EXCEEDED");
        ok = ok && median < 0.1;
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return PrintLargeLotTimes() ? 0 : 1;
}
