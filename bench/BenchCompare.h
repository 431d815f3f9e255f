#pragma once
// Comparisons that run a baseline and a measured piece of work in turns (so
// that other work on the machine and the order of runs touch both alike) and
// print their medians, minimums and ratio on one line.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace BenchSupport {

// Seconds per call of each turn.
struct Sample {
    std::vector<double> seconds;
    double median() const
    {
        if (seconds.empty()) return 0;
        std::vector<double> s = seconds;
        std::sort(s.begin(), s.end());
        const size_t m = s.size() / 2;
        return s.size() % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
    }
    double minimum() const { return seconds.empty() ? 0 : *std::min_element(seconds.begin(), seconds.end()); }
};

struct Comparison {
    Sample base, measured;
    bool ok = true;
    double ratio() const { return base.median() > 0 ? measured.median() / base.median() : 0; }
};

// One piece of work; false when it failed.
using Work = std::function<bool()>;

inline double SecondsOf(const Work &work, int calls, bool &ok)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls && ok; ++i) ok = work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

// Calls enough to fill about `turnSeconds`, found from one call of each.
inline int CallsPerTurn(const Work &base, const Work &measured, double turnSeconds, bool &ok)
{
    const double once = std::max(SecondsOf(base, 1, ok), SecondsOf(measured, 1, ok));
    if (!ok || once <= 0) return 1;
    return static_cast<int>(std::clamp(turnSeconds / once, 1.0, 100000.0));
}

// Runs base and measured in turns, `repetitions` times each (every other
// repetition starts with the measured work), after one untimed warm-up of
// each.
inline Comparison Interleave(const Work &base, const Work &measured, int repetitions = 7, double turnSeconds = 0.1)
{
    Comparison c;
    const int calls = CallsPerTurn(base, measured, turnSeconds, c.ok);
    for (int r = 0; r < repetitions && c.ok; ++r) {
        if (r % 2 == 0) {
            c.base.seconds.push_back(SecondsOf(base, calls, c.ok));
            c.measured.seconds.push_back(SecondsOf(measured, calls, c.ok));
        } else {
            c.measured.seconds.push_back(SecondsOf(measured, calls, c.ok));
            c.base.seconds.push_back(SecondsOf(base, calls, c.ok));
        }
    }
    return c;
}

// Work that times itself: answers the seconds of its timed part (set-up and
// clean-up left out), or a negative number when it failed.
using TimedWork = std::function<double()>;

// As Interleave, for work that times itself; `calls` calls per turn.
inline Comparison InterleaveTimed(const TimedWork &base, const TimedWork &measured, int calls, int repetitions = 7)
{
    Comparison c;
    auto turn = [&](const TimedWork &work, Sample &sample) {
        double total = 0;
        for (int i = 0; i < calls && c.ok; ++i) {
            const double t = work();
            c.ok = t >= 0;
            total += t;
        }
        sample.seconds.push_back(total / calls);
    };
    c.ok = base() >= 0 && measured() >= 0; // warm-up
    for (int r = 0; r < repetitions && c.ok; ++r) {
        if (r % 2 == 0) {
            turn(base, c.base);
            turn(measured, c.measured);
        } else {
            turn(measured, c.measured);
            turn(base, c.base);
        }
    }
    return c;
}

inline std::string Duration(double seconds)
{
    char text[32];
    if (seconds >= 1)
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    else if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    return text;
}

// "<prefix>: <what>: median A against B, minimum A against B, ratio R (must
// stay below L)"; the ratio is that of the medians. Returns whether the
// comparison ran and stayed below the limit (a limit of 0: no limit).
inline bool PrintComparison(const std::string &prefix, const std::string &what, const Comparison &c, double limit)
{
    if (!c.ok) {
        std::printf("%s: %s: FAILED (the work did not run)\n", prefix.c_str(), what.c_str());
        return false;
    }
    const double ratio = c.ratio();
    char limitText[64] = "";
    if (limit > 0)
        std::snprintf(limitText, sizeof limitText, " (must stay below %g)%s", limit, ratio < limit ? "" : " EXCEEDED");
    std::printf("%s: %s: median %s against %s, minimum %s against %s, ratio %.3f%s\n", prefix.c_str(), what.c_str(),
                Duration(c.measured.median()).c_str(), Duration(c.base.median()).c_str(),
                Duration(c.measured.minimum()).c_str(), Duration(c.base.minimum()).c_str(), ratio, limitText);
    std::fflush(stdout);
    return limit <= 0 || ratio < limit;
}

} // namespace BenchSupport
