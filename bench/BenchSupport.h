#pragma once
// What the benchmarks share: a fresh installation, filled with their rows
// and with the database layer pointed at it, and a reporter that keeps the
// best time per iteration of each benchmark for the ratios they print.

#include "common/Files.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "testing/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace BenchSupport {

// Keeps the best time per iteration of each benchmark, by its name. The
// best repetition is the one least disturbed by other work on the machine.
class BestTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.iterations > 0 && !r.error_occurred && r.run_type == Run::RT_Iteration) {
                const std::string &base = r.run_name.function_name;
                const double t = r.GetAdjustedRealTime();
                if (!times.count(base) || t < times[base]) times[base] = t;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // The best time of one benchmark over another's; 0 when either is missing.
    double ratio(const std::string &top, const std::string &bottom) const
    {
        const auto t = times.find(top);
        const auto b = times.find(bottom);
        return t != times.end() && b != times.end() && b->second > 0 ? t->second / b->second : 0.0;
    }
    std::map<std::string, double> times;
};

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

// Fills the installation through a direct connection, then opens the main
// connection of the database layer on it; false (the reason on stderr) when
// a step failed.
inline bool FillAndOpen(const Testing::Installation &install, const std::function<bool(Db::Connection &)> &fill)
{
    if (!InstallationReady(install)) return false;
    {
        auto conn = install.connectMain();
        if (!fill(*conn)) {
            std::fprintf(stderr, "filling failed: %s\n", qPrintable(conn->lastError()));
            return false;
        }
    }
    UseInstallation(install);
    if (!MivoDataBase::InitializeMivoDB() || !MivoDataBase::OpenMivoConnection(MivoDataBase::MainIndex)) {
        std::fprintf(stderr, "cannot open the database\n");
        return false;
    }
    return true;
}

// Fills the installation, runs the benchmarks chosen on the command line
// into reporter and closes the main connection again; false when the
// installation could not be filled or opened.
inline bool RunOnFilled(const Testing::Installation &install, const std::function<bool(Db::Connection &)> &fill,
                        BestTimes &reporter)
{
    if (!FillAndOpen(install, fill)) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    MivoDataBase::CloseMivoConnection();
    return true;
}

} // namespace BenchSupport
