#pragma once
// The term walk behind the probability functions, shared with the plan design
// search and the operating-characteristic tables. Walked from the lowest count
// up, its terms and partial sums are exactly what the probability functions
// answer, unless both the count and the peak lie more than 64 counts above the
// lowest one: there evaluate() sums outward from the peak instead, which
// agrees to about 1e-12 relative but not always to the last bit.

#include <QtGlobal>

#include <functional>

namespace MivoQuality::Terms {

// The terms P(X = i) of one distribution with a fixed sample, from the lowest
// possible count upward. Each term follows from the previous one by a ratio;
// the term and the running sum are held as a double times a power of two, so
// that neither underflows nor overflows on the way.
class TermWalk {
public:
    static TermWalk binomial(qint32 n, float p);
    static TermWalk poisson(qint32 n, float p);
    // n drawn from N items of which D are defective.
    static TermWalk hypergeometric(qint64 N, qint64 n, qint64 D);

    bool valid() const { return m_valid; }
    // The count of the current term.
    qint64 index() const { return m_i; }
    double term() const;
    double cumulative() const;
    // P(X = 0).
    double zeroDefectTerm() const { return m_lo == 0 ? m_first : 0.0; }
    // True when no later term can change the running sum: every later term is
    // 0, or they fall and each is below half a unit of the sum's last place.
    bool sumSettled() const;
    // True when every later term is 0.
    bool exhausted() const { return m_zero; }
    // Moves to the next count and adds its term.
    void advance();

    // True when reaching count c from the first count would take many steps
    // while a sum around the peak needs far fewer; the walk must stand at its
    // first count.
    bool farFromFirst(qint64 c) const;
    // P(X <= c) summed outward from the term at min(c, mode), each side until
    // its terms fall below 2^-60 of the sum. The walk is left as it is.
    double cumulativeFromPeak(qint64 c) const;
    // P(X = c) straight from log-gamma terms.
    double termAt(qint64 c) const;
    // The first count k in c .. last whose P(X <= k), exactly as evaluate()
    // answers it, passes holds; last + 1 when none does. The counts are run
    // in one pass from the peak, which needs farFromFirst(c) and c at or above
    // the peak; otherwise -1, and nothing is asked.
    qint64 firstCumulativeHolding(qint64 c, qint64 last, const std::function<bool(double)> &holds) const;

private:
    enum class Kind { Binomial, Poisson, Hypergeometric };
    void setFirst(long double mantissa, long long exponent);
    void setFirstLog(long double logTerm);
    // term(i) / term(i - 1) for lo < i <= hi.
    double ratio(qint64 i) const;
    long double logTerm(qint64 i) const;
    // The term at start as a mantissa (first) times 2^scale, and the sum of it
    // and every term below it down to where they stop counting.
    double sumFromPeakDown(qint64 start, long double logStart, double &first, int &scale) const;
    qint64 mode() const;

    Kind m_kind = Kind::Binomial;
    bool m_valid = false;
    bool m_zero = true;
    qint64 m_N = 0, m_n = 0, m_D = 0;
    double m_p = 0, m_lambda = 0;
    qint64 m_lo = 0, m_hi = 0, m_i = 0;
    double m_v = 0, m_s = 0, m_first = 0;
    long long m_e = 0;
    double m_lastRatio = 2;
};

// P(X <= c) or P(X = c) from a fresh walk; a negative c answers P(X = 0).
// Counts far above the first one are taken from the peak of the distribution
// instead of walking up to them.
double evaluate(TermWalk walk, qint32 c, bool cumulative);

} // namespace MivoQuality::Terms
