#pragma once
// What the benchmarks share: a fresh installation on each engine the run can
// reach, filled with their rows and with the database layer pointed at it,
// and comparisons that run a baseline and a measured piece of work in turns
// (so that other work on the machine and the order of runs touch both
// alike) and print their medians, minimums and ratio on one line.

#include "common/Files.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "testing/TestEnvironment.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace BenchSupport {

// The engines of this run: SQLite always, PostgreSQL when the test command
// started a server (PELVARINE_TEST_PG).
inline std::vector<Db::Engine> Engines()
{
    std::vector<Db::Engine> engines{Db::Engine::Sqlite};
    if (!Testing::PostgresConninfo().isEmpty()) engines.push_back(Db::Engine::Postgres);
    else std::printf("PELVARINE_TEST_PG is not set: PostgreSQL is skipped\n");
    return engines;
}

inline const char *EngineName(Db::Engine engine) { return engine == Db::Engine::Postgres ? "PostgreSQL" : "SQLite"; }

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

inline std::string Duration(double seconds)
{
    char text[32];
    if (seconds >= 1) std::snprintf(text, sizeof text, "%.2f s", seconds);
    else if (seconds >= 1e-3) std::snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
    else std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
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
    if (limit > 0) std::snprintf(limitText, sizeof limitText, " (must stay below %g)%s", limit, ratio < limit ? "" : " EXCEEDED");
    std::printf("%s: %s: median %s against %s, minimum %s against %s, ratio %.3f%s\n", prefix.c_str(), what.c_str(),
                Duration(c.measured.median()).c_str(), Duration(c.base.median()).c_str(),
                Duration(c.measured.minimum()).c_str(), Duration(c.base.minimum()).c_str(), ratio, limitText);
    std::fflush(stdout);
    return limit <= 0 || ratio < limit;
}

// Whether the installation was set up; the reason on stderr when not.
inline bool InstallationReady(const Testing::Installation &install)
{
    if (install.ok()) return true;
    std::fprintf(stderr, "set-up failed: %s\n", qPrintable(install.error()));
    return false;
}

// Points the database layer at the installation: its settings file and a
// temporary folder inside it.
inline void UseInstallation(const Testing::Installation &install)
{
    MivoCommon::SetTempFolder(install.folder() + QStringLiteral("/temp"));
    MivoCommon::SetCommandLine(install.settingsPath());
}

// Fills the installation through a direct connection (a bulk load: the
// statistics are refreshed after it, as the program does), then opens the
// main connection of the database layer on it; false (the reason on stderr)
// when a step failed.
inline bool FillAndOpen(const Testing::Installation &install, const std::function<bool(Db::Connection &)> &fill)
{
    if (!InstallationReady(install)) return false;
    {
        auto conn = install.connectMain();
        if (!fill(*conn)) {
            std::fprintf(stderr, "filling failed: %s\n", qPrintable(conn->lastError()));
            return false;
        }
        MivoDataBase::RefreshStatistics(*conn);
    }
    UseInstallation(install);
    if (!MivoDataBase::InitializeMivoDB() || !MivoDataBase::OpenMivoConnection(MivoDataBase::MainIndex)) {
        std::fprintf(stderr, "cannot open the database\n");
        return false;
    }
    return true;
}

// Closes the database layer's connections and lets the installation drop
// its database.
inline void CloseInstallation()
{
    while (MivoDataBase::CurrentConnectionIndex() != 0) MivoDataBase::CloseMivoConnection();
    MivoCommon::SetCommandLine(QStringLiteral("/nonexistent/pelvarine.ini"));
    MivoDataBase::InitializeMivoDB();
}

// For each engine of the run: a fresh installation, filled and opened, on
// which `run` makes its comparisons (given the engine's name as the line
// prefix). Returns false when an installation failed or a comparison went
// over its limit.
inline bool ForEachEngine(const std::function<bool(Db::Connection &)> &fill,
                          const std::function<bool(Db::Engine, const Testing::Installation &, const std::string &)> &run)
{
    bool all = true;
    for (Db::Engine engine : Engines()) {
        Testing::Installation install(engine);
        if (!FillAndOpen(install, fill)) return false;
        all = run(engine, install, EngineName(engine)) && all;
        CloseInstallation();
    }
    return all;
}

} // namespace BenchSupport
