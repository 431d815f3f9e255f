#include "sampling/Probability.h"

#include "sampling/ProbabilityTerms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace MivoQuality {

namespace {

// The Poisson zero term is this decimal constant raised to -lambda.
constexpr double PoissonBase = 2.718281828459;
// Terms are rescaled by this power of two once they grow past it.
constexpr int RescaleBits = 500;
// Sample sizes (or defect counts) up to this many factors take the zero term
// as a direct product; larger ones take it from log-gamma differences.
constexpr qint64 DirectProductLimit = 1024;
// A walk of more steps than this from the first count to the peak starts from
// the peak's log-gamma term instead.
constexpr qint64 FarWalkSteps = 64;

long double logGamma(long double x)
{
    int sign = 0;
    return lgammal_r(x, &sign);
}

// log(a! / (a - k)!)
long double logFalling(qint64 a, qint64 k)
{
    return logGamma(static_cast<long double>(a) + 1) - logGamma(static_cast<long double>(a - k) + 1);
}

// log(a! / (k! (a - k)!))
long double logChoose(qint64 a, qint64 k) { return logFalling(a, k) - logGamma(static_cast<long double>(k) + 1); }

// e^l as a mantissa in [1, 2) times 2^exponent, for l far beyond the range
// of a double.
long double splitExp(long double l, long long &exponent)
{
    const long double ln2 = 0.693147180559945309417232121458176568L;
    const long double whole = std::floor(l / ln2);
    exponent = static_cast<long long>(whole);
    return std::exp(l - whole * ln2);
}

// The product over j = 0 .. count-1 of (top - j) / (bottom - j), as a mantissa
// and a power of two.
void fallingRatioProduct(qint64 top, qint64 bottom, qint64 count, long double &mantissa, long long &exponent)
{
    long double product = 1;
    long long e = 0;
    for (qint64 j = 0; j < count; ++j) {
        product *= static_cast<long double>(top - j) / static_cast<long double>(bottom - j);
        if ((j & 63) == 63) {
            int k = 0;
            product = std::frexp(product, &k);
            e += k;
        }
    }
    int k = 0;
    product = std::frexp(product, &k);
    mantissa = product;
    exponent = e + k;
}

// One Poisson sample move over K weights (zero past the last one): the terms
// P(X = c - i) = P(X = c - i + 1) (c - i + 1) / lambda, the probability lost
// below c (sum of term i times the weights above i) and the new term at c
// (sum of term i times weight i). Four interleaved products and sums keep
// each step from waiting on the one before.
template <int K>
void poissonMove(double term, double c, double inverse, const double *weights, const double *tails, double &lost,
                 double &newTerm)
{
    double ratios[K];
#pragma GCC unroll 32
    for (int i = 1; i < K; ++i) ratios[i] = (c - (i - 1)) * inverse;
    double terms[K];
    terms[0] = term;
#pragma GCC unroll 32
    for (int i = 1; i < 4; ++i) terms[i] = terms[i - 1] * ratios[i];
#pragma GCC unroll 32
    for (int i = 4; i < K; ++i)
        terms[i] = terms[i - 4] * ((ratios[i - 3] * ratios[i - 2]) * (ratios[i - 1] * ratios[i]));
    double l[4] = {0, 0, 0, 0};
    double n[4] = {0, 0, 0, 0};
#pragma GCC unroll 32
    for (int i = 0; i < K; i += 4) {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            l[k] += terms[i + k] * tails[i + k];
            n[k] += terms[i + k] * weights[i + k];
        }
    }
    lost = (l[0] + l[1]) + (l[2] + l[3]);
    newTerm = (n[0] + n[1]) + (n[2] + n[3]);
}

} // namespace

namespace Terms {

void TermWalk::setFirst(long double mantissa, long long exponent)
{
    if (mantissa == 0) {
        m_v = m_s = m_first = 0;
        m_e = 0;
        m_zero = true;
        return;
    }
    m_v = static_cast<double>(mantissa);
    m_e = exponent;
    m_s = m_v;
    m_first = std::ldexp(m_v, static_cast<int>(m_e));
    m_zero = false;
}

void TermWalk::setFirstLog(long double logTerm)
{
    if (std::isinf(logTerm) && logTerm < 0) {
        setFirst(0, 0);
        return;
    }
    long long exponent = 0;
    const long double mantissa = splitExp(logTerm, exponent);
    setFirst(mantissa, exponent);
}

TermWalk TermWalk::binomial(qint32 n, float p)
{
    TermWalk w;
    w.m_kind = Kind::Binomial;
    if (n < 0 || !(p >= 0.0f && p <= 1.0f)) return w;
    w.m_valid = true;
    w.m_n = n;
    w.m_p = p;
    if (p == 1.0f) {
        // Every item is defective: the one possible count is n.
        w.m_lo = w.m_hi = w.m_i = n;
        w.setFirst(1, 0);
        return w;
    }
    w.m_lo = w.m_i = 0;
    w.m_hi = n;
    w.setFirstLog(static_cast<long double>(n) * std::log1p(-static_cast<long double>(w.m_p)));
    return w;
}

TermWalk TermWalk::poisson(qint32 n, float p)
{
    TermWalk w;
    w.m_kind = Kind::Poisson;
    if (n < 0 || !(p >= 0.0f && p <= 1.0f)) return w;
    w.m_valid = true;
    w.m_p = p;
    w.m_lambda = w.m_p * n;
    w.m_lo = w.m_i = 0;
    w.m_hi = std::numeric_limits<qint64>::max();
    w.setFirstLog(-static_cast<long double>(w.m_lambda) * std::log(static_cast<long double>(PoissonBase)));
    return w;
}

TermWalk TermWalk::hypergeometric(qint64 N, qint64 n, qint64 D)
{
    TermWalk w;
    w.m_kind = Kind::Hypergeometric;
    if (N < 0 || n < 0 || n > N || D < 0 || D > N) return w;
    w.m_valid = true;
    w.m_N = N;
    w.m_n = n;
    w.m_D = D;
    w.m_lo = w.m_i = std::max<qint64>(0, n - (N - D));
    w.m_hi = std::min(n, D);
    long double mantissa = 0;
    long long exponent = 0;
    if (w.m_lo == 0) {
        // No defective drawn: prod (N-D-i)/(N-i) over the sample, or the same
        // value as prod (N-n-j)/(N-j) over the defectives.
        const qint64 count = std::min(n, D);
        if (count <= DirectProductLimit) {
            if (n <= D)
                fallingRatioProduct(N - D, N, n, mantissa, exponent);
            else
                fallingRatioProduct(N - n, N, D, mantissa, exponent);
            w.setFirst(mantissa, exponent);
        } else {
            w.setFirstLog(logFalling(N - D, n) - logFalling(N, n));
        }
    } else {
        // Every good item is in the sample: prod (D-j)/(N-j) over the N-n
        // items left out.
        if (N - n <= DirectProductLimit) {
            fallingRatioProduct(D, N, N - n, mantissa, exponent);
            w.setFirst(mantissa, exponent);
        } else {
            w.setFirstLog(logChoose(D, w.m_lo) - logChoose(N, n));
        }
    }
    return w;
}

double TermWalk::term() const { return m_zero && m_v == 0 ? 0.0 : std::ldexp(m_v, static_cast<int>(m_e)); }

double TermWalk::cumulative() const { return std::ldexp(m_s, static_cast<int>(m_e)); }

bool TermWalk::sumSettled() const { return m_zero || (m_lastRatio <= 1.0 && m_v < std::ldexp(m_s, -60)); }

double TermWalk::ratio(qint64 i) const
{
    switch (m_kind) {
    case Kind::Binomial: return m_p * static_cast<double>(m_n - i + 1) / ((1.0 - m_p) * static_cast<double>(i));
    case Kind::Poisson: return m_lambda / static_cast<double>(i);
    case Kind::Hypergeometric: {
        const qint64 k = m_N - m_D - m_n;
        return (static_cast<double>(m_D - i + 1) * static_cast<double>(m_n - i + 1))
               / (static_cast<double>(i + k) * static_cast<double>(i));
    }
    }
    return 0.0;
}

void TermWalk::advance()
{
    ++m_i;
    if (m_zero || m_i > m_hi) {
        m_v = 0;
        m_zero = true;
        return;
    }
    const double r = ratio(m_i);
    m_lastRatio = r;
    m_v = r * m_v;
    m_s += m_v;
    if (m_v > 0x1p500) {
        m_v = std::ldexp(m_v, -RescaleBits);
        m_s = std::ldexp(m_s, -RescaleBits);
        m_e += RescaleBits;
    }
    if (m_v == 0) m_zero = true;
}

long double TermWalk::logTerm(qint64 i) const
{
    const auto x = [](qint64 v) { return static_cast<long double>(v); };
    switch (m_kind) {
    case Kind::Binomial:
        return logChoose(m_n, i) + x(i) * std::log(static_cast<long double>(m_p))
               + x(m_n - i) * std::log1p(-static_cast<long double>(m_p));
    case Kind::Poisson:
        return -static_cast<long double>(m_lambda) * std::log(static_cast<long double>(PoissonBase))
               + x(i) * std::log(static_cast<long double>(m_lambda)) - logGamma(x(i) + 1);
    case Kind::Hypergeometric: return logChoose(m_D, i) + logChoose(m_N - m_D, m_n - i) - logChoose(m_N, m_n);
    }
    return 0.0L;
}

qint64 TermWalk::mode() const
{
    double peak = 0;
    switch (m_kind) {
    case Kind::Binomial: peak = std::floor((static_cast<double>(m_n) + 1) * m_p); break;
    case Kind::Poisson: peak = std::floor(m_lambda); break;
    case Kind::Hypergeometric:
        peak = std::floor((static_cast<double>(m_n) + 1) * (static_cast<double>(m_D) + 1)
                          / (static_cast<double>(m_N) + 2));
        break;
    }
    if (!(peak > static_cast<double>(m_lo))) return m_lo;
    if (peak >= static_cast<double>(m_hi)) return m_hi;
    return static_cast<qint64>(peak);
}

bool TermWalk::farFromFirst(qint64 c) const
{
    return m_valid && !m_zero && m_i == m_lo && std::min(c, m_hi) - m_lo > FarWalkSteps && mode() - m_lo > FarWalkSteps;
}

double TermWalk::cumulativeFromPeak(qint64 c) const
{
    const qint64 start = std::min(c, mode());
    const long double logStart = logTerm(start);
    if (!std::isfinite(logStart)) return 0.0;
    // The start term as a mantissa times 2^scale; every other term is smaller
    // (the terms fall on both sides of the peak), so none can overflow.
    double first = 0.0;
    int scale = 0;
    double sum = sumFromPeakDown(start, logStart, first, scale);
    double v = first;
    const qint64 last = std::min(c, m_hi);
    for (qint64 i = start + 1; i <= last; ++i) {
        const double r = ratio(i);
        v *= r;
        sum += v;
        if (r <= 1.0 && v < sum * 0x1p-60) break;
    }
    return std::ldexp(sum, scale);
}

double TermWalk::sumFromPeakDown(qint64 start, long double logStart, double &first, int &scale) const
{
    long long exponent = 0;
    first = static_cast<double>(splitExp(logStart, exponent));
    scale = static_cast<int>(exponent);
    double sum = first;
    double v = first;
    for (qint64 i = start; i > m_lo; --i) {
        const double r = ratio(i);
        v /= r;
        sum += v;
        if (r >= 1.0 && v < sum * 0x1p-60) break;
    }
    return sum;
}

double TermWalk::termAt(qint64 c) const
{
    if (!m_valid || c < m_lo || c > m_hi) return 0.0;
    const long double l = logTerm(c);
    if (!std::isfinite(l)) return 0.0;
    long long exponent = 0;
    const double mantissa = static_cast<double>(splitExp(l, exponent));
    return std::ldexp(mantissa, static_cast<int>(exponent));
}

double walkTo(TermWalk walk, qint32 c, bool cumulative)
{
    if (!walk.valid()) return 0.0;
    if (c < 0) return walk.zeroDefectTerm();
    if (c < walk.index()) return 0.0;
    if (walk.farFromFirst(c)) return cumulative ? walk.cumulativeFromPeak(c) : walk.termAt(c);
    while (walk.index() < c) {
        if (walk.exhausted() || (cumulative && walk.sumSettled())) break;
        walk.advance();
    }
    if (cumulative) return walk.cumulative();
    return walk.index() == c ? walk.term() : 0.0;
}

// Rounding in long sums can carry a probability just past 1.
double evaluate(TermWalk walk, qint32 c, bool cumulative) { return std::clamp(walkTo(walk, c, cumulative), 0.0, 1.0); }

TermStepper TermStepper::binomial(float p)
{
    TermStepper s;
    s.m_kind = Kind::Binomial;
    s.m_single = p;
    s.m_p = p;
    return s;
}

TermStepper TermStepper::poisson(float p)
{
    TermStepper s;
    s.m_kind = Kind::Poisson;
    s.m_single = p;
    s.m_p = p;
    if (p > 0.0f && p <= 1.0f) {
        // base^-p p^j / j!, as far as the weights count against a sum near 1.
        const double zero = static_cast<double>(
            std::exp(-static_cast<long double>(s.m_p) * std::log(static_cast<long double>(PoissonBase))));
        double w = zero;
        for (int j = 0; j < 32 && (j == 0 || w > 0x1p-60); ++j) {
            if (j > 0) w *= s.m_p / j;
            s.m_weights[j] = w;
            s.m_weightCount = j + 1;
        }
        // The weight of more than i defects among the added items.
        double tail = 0;
        for (int i = s.m_weightCount - 1; i >= 0; --i) {
            s.m_tails[i] = tail;
            tail += s.m_weights[i];
        }
        s.m_weightSum = tail;
    }
    return s;
}

TermStepper TermStepper::hypergeometric(qint64 N, qint64 D)
{
    TermStepper s;
    s.m_kind = Kind::Hypergeometric;
    s.m_N = N;
    s.m_D = D;
    return s;
}

void TermStepper::place(qint64 n, qint64 c)
{
    m_n = n;
    m_c = c;
    m_moves = 0;
    const qint32 sample = static_cast<qint32>(std::clamp<qint64>(n, -1, std::numeric_limits<qint32>::max()));
    const qint32 count = static_cast<qint32>(std::clamp<qint64>(c, -1, std::numeric_limits<qint32>::max()));
    TermWalk walk;
    switch (m_kind) {
    case Kind::Binomial:
        walk = TermWalk::binomial(sample, m_single);
        m_ready = m_single > 0.0f && m_single < 1.0f;
        break;
    case Kind::Poisson:
        walk = TermWalk::poisson(sample, m_single);
        m_ready = m_weightCount > 0 && n > 0;
        break;
    case Kind::Hypergeometric:
        walk = TermWalk::hypergeometric(m_N, n, m_D);
        m_ready = true;
        break;
    }
    m_P = evaluate(walk, count, true);
    m_t = evaluate(walk, count, false);
    m_ready = m_ready && c >= 0 && n == sample && c == count;
    settle();
}

void TermStepper::poissonSample(qint64 n)
{
    // The mean grows by p: the new count is the old one plus an
    // independent Poisson count of mean p, j with weight w_j, so
    // P'(X <= c) = sum_j w_j P(X <= c - j) and P'(X = c) = sum_j w_j P(X = c - j).
    const double lambda = m_p * static_cast<double>(n);
    const double inverse = 1.0 / lambda;
    const int count = m_weightCount;
    double P = 0;
    double t = 0;
    if (m_c >= count - 1) {
        // P(X <= c - j) = P(X <= c) - sum_{i<j} P(X = c - i); gathered by
        // i, the weights of j > i are the tails.
        const double c = static_cast<double>(m_c);
        double lost = 0;
        switch ((count + 3) / 4) {
        case 1: poissonMove<4>(m_t, c, inverse, m_weights, m_tails, lost, t); break;
        case 2: poissonMove<8>(m_t, c, inverse, m_weights, m_tails, lost, t); break;
        case 3: poissonMove<12>(m_t, c, inverse, m_weights, m_tails, lost, t); break;
        case 4: poissonMove<16>(m_t, c, inverse, m_weights, m_tails, lost, t); break;
        case 5: poissonMove<20>(m_t, c, inverse, m_weights, m_tails, lost, t); break;
        case 6: poissonMove<24>(m_t, c, inverse, m_weights, m_tails, lost, t); break;
        case 7: poissonMove<28>(m_t, c, inverse, m_weights, m_tails, lost, t); break;
        default: poissonMove<32>(m_t, c, inverse, m_weights, m_tails, lost, t); break;
        }
        P = m_weightSum * m_P - lost;
    } else {
        P = m_weights[0] * m_P;
        t = m_weights[0] * m_t;
        double below = m_t; // P(X = c - j + 1)
        double above = 0;   // P(c - j < X <= c)
        for (int j = 1; j < count && j <= m_c; ++j) {
            above += below;
            below *= static_cast<double>(m_c - j + 1) * inverse;
            P += m_weights[j] * (m_P - above);
            t += m_weights[j] * below;
        }
    }
    m_P = P;
    m_t = t;
    settle();
}

void TermStepper::prepareStride(qint64 k)
{
    if (m_strideWeights && m_strideSamples == k) return;
    // Poisson weights of mean k p in the base of the zero term, built outward
    // from the peak until they stop counting against a sum near 1.
    const long double mean = static_cast<long double>(m_p) * k;
    const qint64 peak = static_cast<qint64>(std::floor(mean));
    const long double logBase = std::log(static_cast<long double>(PoissonBase));
    int sign = 0;
    const double top = static_cast<double>(
        std::exp(-mean * logBase + peak * std::log(mean) - lgammal_r(static_cast<long double>(peak) + 1, &sign)));
    std::vector<double> down;
    for (qint64 j = peak; j > 0;) {
        const double w = (down.empty() ? top : down.back()) * static_cast<double>(j) / static_cast<double>(mean);
        --j;
        if (w < 0x1p-60) break;
        down.push_back(w);
    }
    auto weights = std::make_shared<std::vector<double>>(down.rbegin(), down.rend());
    m_strideFirst = peak - static_cast<qint64>(down.size());
    weights->push_back(top);
    for (qint64 j = peak + 1;; ++j) {
        const double w = weights->back() * static_cast<double>(mean) / static_cast<double>(j);
        if (w < 0x1p-60) break;
        weights->push_back(w);
    }
    m_strideWeights = weights;
    m_strideSamples = k;
}

void TermStepper::nextSamples(qint64 k)
{
    if (m_kind != Kind::Poisson) {
        const qint64 target = m_n + k;
        runSamples(target, std::numeric_limits<qint64>::max(), [](double) { return false; });
        m_moves += target - m_n;
        m_n = target;
        return;
    }
    if (k < PoissonStride || !m_ready || m_weightCount == 0) {
        for (qint64 i = 0; i < k; ++i) nextSample();
        return;
    }
    // Whole strides in one sum each (their weights are computed once), the
    // rest one at a time.
    for (; k >= PoissonStride && m_ready; k -= PoissonStride) strideSamples();
    nextSamples(k);
}

void TermStepper::nextCounts(qint64 k)
{
    const qint64 target = m_c + k;
    runCounts(target, std::numeric_limits<qint64>::max(), [](double) { return false; });
    m_moves += target - m_c;
    m_c = target;
}

void TermStepper::strideSamples()
{
    const qint64 k = PoissonStride;
    prepareStride(k);
    // P'(X <= c) = sum_j w_j P(X <= c - j), P'(X = c) = sum_j w_j P(X = c - j),
    // with P(X <= c - j) = P(X <= c) minus the terms from c - j + 1 up to c.
    const std::vector<double> &weights = *m_strideWeights;
    const double inverse = 1.0 / (m_p * static_cast<double>(m_n));
    const qint64 last = std::min<qint64>(m_strideFirst + static_cast<qint64>(weights.size()) - 1, m_c);
    double term = m_t;
    double above = 0;
    double P = 0;
    double t = 0;
    for (qint64 j = 0; j <= last; ++j) {
        if (j >= m_strideFirst) {
            const double w = weights[static_cast<std::size_t>(j - m_strideFirst)];
            P += w * (m_P - above);
            t += w * term;
        }
        above += term;
        term *= static_cast<double>(m_c - j) * inverse;
    }
    m_P = P;
    m_t = t;
    m_n += k;
    m_moves += k;
    settle();
}

} // namespace Terms

qint64 DefectivesInLot(float p, qint32 N)
{
    if (!(p >= 0.0f && p <= 1.0f) || N < 0) return -1;
    if (p == 0.0f || N == 0) return 0;
    // Shortest scientific text that reads back as the same single: "1e-02".
    char text[48];
    auto [end, ec] = std::to_chars(text, text + sizeof text, p, std::chars_format::scientific);
    if (ec != std::errc()) return -1;
    qint64 digits = 0;
    int digitCount = 0;
    const char *at = text;
    for (; at < end && *at != 'e'; ++at) {
        if (*at >= '0' && *at <= '9') {
            digits = digits * 10 + (*at - '0');
            ++digitCount;
        }
    }
    int exponent = 0;
    if (at < end) std::from_chars(at + (at[1] == '+' ? 2 : 1), end, exponent);
    // p = digits * 10^shift; p <= 1 keeps shift <= 0.
    const int shift = exponent - (digitCount - 1);
    __int128 product = static_cast<__int128>(digits) * N;
    if (shift >= 0) {
        for (int k = 0; k < shift; ++k) product *= 10;
        return static_cast<qint64>(product);
    }
    if (-shift > 36) return 0;
    __int128 divisor = 1;
    for (int k = 0; k < -shift; ++k) divisor *= 10;
    return static_cast<qint64>(product / divisor);
}

double BinomialProbability(qint32 n, qint32 c, float p, bool cumulative)
{
    return Terms::evaluate(Terms::TermWalk::binomial(n, p), c, cumulative);
}

double PoissonProbability(qint32 n, qint32 c, float p, bool cumulative)
{
    return Terms::evaluate(Terms::TermWalk::poisson(n, p), c, cumulative);
}

double HypergeometricProbability(qint32 N, qint32 n, qint32 c, float p, bool cumulative)
{
    const qint64 defectives = DefectivesInLot(p, N);
    if (defectives < 0) return 0.0;
    return Terms::evaluate(Terms::TermWalk::hypergeometric(N, n, defectives), c, cumulative);
}

double CalcAOQ(qint32 N, qint32 n, double p, double Pa)
{
    const double a = static_cast<double>(static_cast<qint64>(N) - n) * Pa * p;
    const double result = a / (a + (1.0 - p) * N);
    return std::isfinite(result) ? result : 0.0;
}

double CalcATI(qint32 N, qint32 n, double Pa)
{
    const double result = (1.0 - Pa) * static_cast<double>(static_cast<qint64>(N) - n) + n;
    return std::isfinite(result) ? result : 0.0;
}

} // namespace MivoQuality
