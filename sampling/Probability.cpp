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

void TermWalk::advance()
{
    ++m_i;
    if (m_zero || m_i > m_hi) {
        m_v = 0;
        m_zero = true;
        return;
    }
    const qint64 i = m_i;
    double ratio = 0;
    switch (m_kind) {
    case Kind::Binomial:
        ratio = m_p * static_cast<double>(m_n - i + 1) / ((1.0 - m_p) * static_cast<double>(i));
        break;
    case Kind::Poisson:
        ratio = m_lambda / static_cast<double>(i);
        break;
    case Kind::Hypergeometric: {
        const qint64 k = m_N - m_D - m_n;
        ratio = (static_cast<double>(m_D - i + 1) * static_cast<double>(m_n - i + 1))
              / (static_cast<double>(i + k) * static_cast<double>(i));
        break;
    }
    }
    m_lastRatio = ratio;
    m_v = ratio * m_v;
    m_s += m_v;
    if (m_v > 0x1p500) {
        m_v = std::ldexp(m_v, -RescaleBits);
        m_s = std::ldexp(m_s, -RescaleBits);
        m_e += RescaleBits;
    }
    if (m_v == 0)
        m_zero = true;
}

double evaluate(TermWalk walk, qint32 c, bool cumulative)
{
    if (!walk.valid())
        return 0.0;
    if (c < 0)
        return walk.zeroDefectTerm();
    if (c < walk.index())
        return 0.0;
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
