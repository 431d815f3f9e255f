#pragma once
// The term walk behind the probability functions, shared with the plan design
// search and the operating-characteristic tables. Walked from the lowest count
// up, its terms and partial sums are exactly what the probability functions
// answer, unless both the count and the peak lie more than 64 counts above the
// lowest one: there evaluate() sums outward from the peak instead, which
// agrees to about 1e-12 relative but not always to the last bit.

#include <QtGlobal>

#include <algorithm>

#include <memory>
#include <vector>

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

// P(X <= c) and P(X = c) of one distribution at a sample n and a count c,
// moved one count or one sample at a time from exactly computed values. A
// move costs a few operations (a Poisson sample move a sum over about a dozen
// terms) where a fresh sum costs thousands for large samples. The values
// drift from what evaluate() answers by about the number of moves times the
// rounding of one operation: callers decide with a margin around their
// limits and place the stepper afresh now and then.
class TermStepper {
public:
    static TermStepper binomial(float p);
    static TermStepper poisson(float p);
    // Samples from a lot of N items of which D are defective.
    static TermStepper hypergeometric(qint64 N, qint64 D);

    // Starts afresh at (n, c) with the values evaluate() answers there;
    // cumulative() is that exact value until the next move.
    void place(qint64 n, qint64 c);
    // True while moves keep an accurate value: placed, and the term at c is
    // a normal positive number.
    bool ready() const { return m_ready; }
    qint64 sample() const { return m_n; }
    qint64 count() const { return m_c; }
    // Moves since the last placement.
    qint64 moves() const { return m_moves; }
    double cumulative() const { return m_P; }
    // To (n, c + 1).
    void nextCount()
    {
        const qint64 i = ++m_c;
        ++m_moves;
        if (!m_ready) return;
        double r = 0;
        switch (m_kind) {
        case Kind::Binomial: r = m_p * static_cast<double>(m_n - i + 1) / ((1.0 - m_p) * static_cast<double>(i)); break;
        case Kind::Poisson: r = m_p * static_cast<double>(m_n) / static_cast<double>(i); break;
        case Kind::Hypergeometric:
            r = (static_cast<double>(m_D - i + 1) * static_cast<double>(m_n - i + 1))
                / (static_cast<double>(i + m_N - m_D - m_n) * static_cast<double>(i));
            break;
        }
        m_t *= r;
        m_P += m_t;
        settle();
    }
    // To (n + 1, c).
    void nextSample()
    {
        const qint64 n = m_n++;
        ++m_moves;
        if (!m_ready) return;
        const double c = static_cast<double>(m_c);
        switch (m_kind) {
        case Kind::Binomial:
            // The new item is defective with probability p: P(X <= c) loses
            // p P(X = c).
            m_P -= m_p * m_t;
            m_t *= (1.0 - m_p) * static_cast<double>(n + 1) / (static_cast<double>(n + 1) - c);
            break;
        case Kind::Hypergeometric: {
            // The next item drawn is defective with probability (D - c) /
            // (N - n) after c defectives among n.
            if (n >= m_N) {
                m_ready = false;
                return;
            }
            const double left = static_cast<double>(m_N - n);
            m_P -= m_t * (static_cast<double>(m_D) - c) / left;
            m_t *= static_cast<double>(n + 1) * (static_cast<double>(m_N - m_D - n) + c)
                   / ((static_cast<double>(n + 1) - c) * left);
            break;
        }
        case Kind::Poisson: poissonSample(n); return;
        }
        settle();
    }
    // Runs of moves toward count (or sample) last: they stop after the first
    // move whose P(X <= c) makes until() true, at last, once the moves since
    // the placement reach limit, or when the stepper stops being ready. The
    // ratios of a few moves are computed ahead, so that their divisions
    // overlap.
    template <typename Until>
    void runCounts(qint64 last, qint64 limit, Until until);
    template <typename Until>
    void runSamples(qint64 last, qint64 limit, Until until);

    // To (n, c + k).
    void nextCounts(qint64 k);
    // To (n + k, c); a Poisson stepper takes long moves in one sum over the
    // counts the added items can bring.
    void nextSamples(qint64 k);
    // The longest move that costs about as much as a single one: 1 for the
    // models whose single move is already a few operations.
    qint64 sampleStride() const { return m_kind == Kind::Poisson ? PoissonStride : 1; }

    // Where the stepper stands and its values, to return there.
    struct Position {
        qint64 n = 0, c = 0, moves = 0;
        double P = 0, t = 0;
        bool ready = false;
    };
    Position position() const { return {m_n, m_c, m_moves, m_P, m_t, m_ready}; }
    void restore(const Position &at)
    {
        m_n = at.n;
        m_c = at.c;
        m_moves = at.moves;
        m_P = at.P;
        m_t = at.t;
        m_ready = at.ready;
    }

private:
    enum class Kind { Binomial, Poisson, Hypergeometric };
    static constexpr qint64 PoissonStride = 64;
    // The weights of the counts k more samples bring, from m_strideFirst.
    void prepareStride(qint64 k);
    // The Poisson move from sample n to n + 1 (m_n already counts it).
    void poissonSample(qint64 n);
    // To (n + PoissonStride, c) in one sum.
    void strideSamples();
    void settle() { m_ready = m_ready && m_t >= 0x1p-1000 && m_t <= 0x1p1000 && m_P >= -1 && m_P <= 2; }

    Kind m_kind = Kind::Binomial;
    float m_single = 0;
    double m_p = 0;
    qint64 m_N = 0, m_D = 0;
    qint64 m_n = 0, m_c = 0, m_moves = 0;
    double m_P = 0, m_t = 0;
    bool m_ready = false;
    // Poisson: the weights of 0, 1, 2, ... defects among the items one more
    // sample adds.
    double m_weights[32] = {};
    // m_tails[i]: the sum of the weights above i; m_weightSum: of them all.
    double m_tails[32] = {};
    double m_weightSum = 0;
    int m_weightCount = 0;
    std::shared_ptr<std::vector<double>> m_strideWeights;
    qint64 m_strideSamples = 0;
    qint64 m_strideFirst = 0;
};

template <typename Until>
void TermStepper::runCounts(qint64 last, qint64 limit, Until until)
{
    constexpr int Ahead = 8;
    while (m_ready && m_c < last && m_moves < limit) {
        const int block = static_cast<int>(std::min<qint64>({Ahead, last - m_c, limit - m_moves}));
        double ratios[Ahead];
        for (int k = 0; k < block; ++k) {
            const qint64 i = m_c + 1 + k;
            switch (m_kind) {
            case Kind::Binomial:
                ratios[k] = m_p * static_cast<double>(m_n - i + 1) / ((1.0 - m_p) * static_cast<double>(i));
                break;
            case Kind::Poisson: ratios[k] = m_p * static_cast<double>(m_n) / static_cast<double>(i); break;
            case Kind::Hypergeometric:
                ratios[k] = (static_cast<double>(m_D - i + 1) * static_cast<double>(m_n - i + 1))
                            / (static_cast<double>(i + m_N - m_D - m_n) * static_cast<double>(i));
                break;
            }
        }
        for (int k = 0; k < block; ++k) {
            m_t *= ratios[k];
            m_P += m_t;
            ++m_c;
            ++m_moves;
            settle();
            if (!m_ready || until(m_P)) return;
        }
    }
}

template <typename Until>
void TermStepper::runSamples(qint64 last, qint64 limit, Until until)
{
    constexpr int Ahead = 8;
    while (m_ready && m_n < last && m_moves < limit) {
        if (m_kind == Kind::Poisson) {
            nextSample();
            if (!m_ready || until(m_P)) return;
            continue;
        }
        const int block = static_cast<int>(std::min<qint64>({Ahead, last - m_n, limit - m_moves}));
        // P(X <= c) loses P(X = c) times the chance that the next item is
        // defective; the term at c changes by the factor of one more sample.
        double losses[Ahead];
        double factors[Ahead];
        const double c = static_cast<double>(m_c);
        for (int k = 0; k < block; ++k) {
            const qint64 n = m_n + k;
            if (m_kind == Kind::Binomial) {
                losses[k] = m_p;
                factors[k] = (1.0 - m_p) * static_cast<double>(n + 1) / (static_cast<double>(n + 1) - c);
            } else {
                const double left = static_cast<double>(m_N - n);
                losses[k] = (static_cast<double>(m_D) - c) / left;
                factors[k] = static_cast<double>(n + 1) * (static_cast<double>(m_N - m_D - n) + c)
                             / ((static_cast<double>(n + 1) - c) * left);
            }
        }
        for (int k = 0; k < block; ++k) {
            if (m_kind == Kind::Hypergeometric && m_n >= m_N) {
                m_ready = false;
                return;
            }
            m_P -= m_t * losses[k];
            m_t *= factors[k];
            ++m_n;
            ++m_moves;
            settle();
            if (!m_ready || until(m_P)) return;
        }
    }
}

// P(X <= c) or P(X = c) from a fresh walk; a negative c answers P(X = 0).
// Counts far above the first one are taken from the peak of the distribution
// instead of walking up to them.
double evaluate(TermWalk walk, qint32 c, bool cumulative);

} // namespace MivoQuality::Terms
