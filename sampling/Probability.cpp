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
long double logChoose(qint64 a, qint64 k)
{
    return logFalling(a, k) - logGamma(static_cast<long double>(k) + 1);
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
    const long double ln2 = 0.693147180559945309417232121458176568L;
    long double whole = std::floor(logTerm / ln2);
    setFirst(std::exp(logTerm - whole * ln2), static_cast<long long>(whole));
}

TermWalk TermWalk::binomial(qint32 n, float p)
{
    TermWalk w;
    w.m_kind = Kind::Binomial;
    if (n < 0 || !(p >= 0.0f && p <= 1.0f))
        return w;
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
    if (n < 0 || !(p >= 0.0f && p <= 1.0f))
        return w;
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
    if (N < 0 || n < 0 || n > N || D < 0 || D > N)
        return w;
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

double TermWalk::term() const
{
    return m_zero && m_v == 0 ? 0.0 : std::ldexp(m_v, static_cast<int>(m_e));
}

double TermWalk::cumulative() const
{
    return std::ldexp(m_s, static_cast<int>(m_e));
}

bool TermWalk::sumSettled() const
{
    return m_zero || (m_lastRatio <= 1.0 && m_v < std::ldexp(m_s, -60));
}

double TermWalk::ratio(qint64 i) const
{
    switch (m_kind) {
    case Kind::Binomial:
        return m_p * static_cast<double>(m_n - i + 1) / ((1.0 - m_p) * static_cast<double>(i));
    case Kind::Poisson:
        return m_lambda / static_cast<double>(i);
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
    if (m_v == 0)
        m_zero = true;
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
    case Kind::Hypergeometric:
        return logChoose(m_D, i) + logChoose(m_N - m_D, m_n - i) - logChoose(m_N, m_n);
    }
    return 0.0L;
}

qint64 TermWalk::mode() const
{
    double peak = 0;
    switch (m_kind) {
    case Kind::Binomial:
        peak = std::floor((static_cast<double>(m_n) + 1) * m_p);
        break;
    case Kind::Poisson:
        peak = std::floor(m_lambda);
        break;
    case Kind::Hypergeometric:
        peak = std::floor((static_cast<double>(m_n) + 1) * (static_cast<double>(m_D) + 1)
                          / (static_cast<double>(m_N) + 2));
        break;
    }
    if (!(peak > static_cast<double>(m_lo)))
        return m_lo;
    if (peak >= static_cast<double>(m_hi))
        return m_hi;
    return static_cast<qint64>(peak);
}

bool TermWalk::farFromFirst(qint64 c) const
{
    return m_valid && !m_zero && m_i == m_lo && std::min(c, m_hi) - m_lo > FarWalkSteps
        && mode() - m_lo > FarWalkSteps;
}

double TermWalk::cumulativeFromPeak(qint64 c) const
{
    const qint64 start = std::min(c, mode());
    const long double logStart = logTerm(start);
    if (!std::isfinite(logStart))
        return 0.0;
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
        if (r <= 1.0 && v < sum * 0x1p-60)
            break;
    }
    return std::ldexp(sum, scale);
}

double TermWalk::sumFromPeakDown(qint64 start, long double logStart, double &first, int &scale) const
{
    const long double ln2 = 0.693147180559945309417232121458176568L;
    const long double whole = std::floor(logStart / ln2);
    scale = static_cast<int>(whole);
    first = static_cast<double>(std::exp(logStart - whole * ln2));
    double sum = first;
    double v = first;
    for (qint64 i = start; i > m_lo; --i) {
        const double r = ratio(i);
        v /= r;
        sum += v;
        if (r >= 1.0 && v < sum * 0x1p-60)
            break;
    }
    return sum;
}

qint64 TermWalk::firstCumulativeHolding(qint64 c, qint64 last, const std::function<bool(double)> &holds) const
{
    if (c < 0 || !farFromFirst(c))
        return -1;
    const qint64 start = mode();
    if (c < start)
        return -1;
    if (last < c)
        return last + 1;
    // The same sums as cumulativeFromPeak(k) for every k >= start: the part
    // from the peak down, then the terms above it added in order; the sum
    // after the term of k is the answer for k.
    const long double logStart = logTerm(start);
    if (!std::isfinite(logStart))
        return holds(0.0) ? c : last + 1;
    double first = 0.0;
    int scale = 0;
    double sum = sumFromPeakDown(start, logStart, first, scale);
    double v = first;
    bool stopped = false;
    qint64 i = start;
    for (qint64 k = c; k <= last; ++k) {
        // Bring the sum up to the term of min(k, m_hi), unless it stopped.
        while (!stopped && i < std::min(k, m_hi)) {
            ++i;
            const double r = ratio(i);
            v *= r;
            sum += v;
            if (r <= 1.0 && v < sum * 0x1p-60)
                stopped = true;
        }
        const double value = std::ldexp(sum, scale);
        if (holds(value))
            return k;
        // Once the sum no longer moves, no later count answers differently.
        if (stopped || k >= m_hi)
            return last + 1;
    }
    return last + 1;
}

double TermWalk::termAt(qint64 c) const
{
    if (!m_valid || c < m_lo || c > m_hi)
        return 0.0;
    const long double l = logTerm(c);
    if (!std::isfinite(l))
        return 0.0;
    const long double ln2 = 0.693147180559945309417232121458176568L;
    const long double whole = std::floor(l / ln2);
    return std::ldexp(static_cast<double>(std::exp(l - whole * ln2)), static_cast<int>(whole));
}

double evaluate(TermWalk walk, qint32 c, bool cumulative)
{
    if (!walk.valid())
        return 0.0;
    if (c < 0)
        return walk.zeroDefectTerm();
    if (c < walk.index())
        return 0.0;
    if (walk.farFromFirst(c))
        return cumulative ? walk.cumulativeFromPeak(c) : walk.termAt(c);
    while (walk.index() < c) {
        if (walk.exhausted() || (cumulative && walk.sumSettled()))
            break;
        walk.advance();
    }
    if (cumulative)
        return walk.cumulative();
    return walk.index() == c ? walk.term() : 0.0;
}

} // namespace Terms

qint64 DefectivesInLot(float p, qint32 N)
{
    if (!(p >= 0.0f && p <= 1.0f) || N < 0)
        return -1;
    if (p == 0.0f || N == 0)
        return 0;
    // Shortest scientific text that reads back as the same single: "1e-02".
    char text[48];
    auto [end, ec] = std::to_chars(text, text + sizeof text, p, std::chars_format::scientific);
    if (ec != std::errc())
        return -1;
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
    if (at < end)
        std::from_chars(at + (at[1] == '+' ? 2 : 1), end, exponent);
    // p = digits * 10^shift; p <= 1 keeps shift <= 0.
    const int shift = exponent - (digitCount - 1);
    __int128 product = static_cast<__int128>(digits) * N;
    if (shift >= 0) {
        for (int k = 0; k < shift; ++k)
            product *= 10;
        return static_cast<qint64>(product);
    }
    if (-shift > 36)
        return 0;
    __int128 divisor = 1;
    for (int k = 0; k < -shift; ++k)
        divisor *= 10;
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
    if (defectives < 0)
        return 0.0;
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
