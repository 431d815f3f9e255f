#pragma once
// What the database benchmarks share: a fresh installation on each engine
// the run can reach, filled with their rows and with the database layer
// pointed at it, and the comparisons of BenchCompare.h.

#include "bench/BenchCompare.h"
#include "common/Files.h"
#include "core/Currency.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "materials/types/MaterialTypes.h"
#include "reference/types/SubModuleType.h"
#include "testing/TestEnvironment.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <QFile>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace BenchSupport {

// The engines of this run: SQLite always, PostgreSQL when the test command
// started a server (PELVARINE_TEST_PG).
inline std::vector<Db::Engine> Engines()
{
    std::vector<Db::Engine> engines{Db::Engine::Sqlite};
    if (!Testing::PostgresConninfo().isEmpty())
        engines.push_back(Db::Engine::Postgres);
    else
        std::printf("PELVARINE_TEST_PG is not set: PostgreSQL is skipped\n");
    return engines;
}

inline const char *EngineName(Db::Engine engine) { return engine == Db::Engine::Postgres ? "PostgreSQL" : "SQLite"; }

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

// The raw client on the installation's main database.
inline std::unique_ptr<RawClient> RawClientOf(const Testing::Installation &install)
{
    if (install.engine() == Db::Engine::Postgres)
        return RawClient::Postgres(
            (Testing::PostgresConninfo() + QStringLiteral(" dbname=") + install.options().catalog).toStdString());
    return RawClient::Sqlite(QFile::encodeName(install.folder() + QStringLiteral("/main.sqlite")).toStdString());
}

// A value read from the database as the raw client binds it.
inline RawValue RawValueOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) return RawValue();
    switch (v.metaType().id()) {
    case QMetaType::Bool: return RawValue::Int(v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short: return RawValue::Int(v.toLongLong());
    case QMetaType::Double:
        return RawValue::Double(v.toDouble(), QByteArray::number(v.toDouble(), 'g', 17).toStdString());
    case QMetaType::QDateTime: return RawValue::Str(Db::dateTimeToDbText(v.toDateTime()).toStdString());
    default:
        if (v.metaType() == QMetaType::fromType<Currency>())
            return RawValue::Double(v.value<Currency>().toDouble(), v.value<Currency>().toString().toStdString());
        return RawValue::Str(v.toString().toStdString());
    }
}

// The raw client's copy of a dated read: the very statement GetDBObjects
// runs for these arguments on the main connection (the same text, the date
// bound as the program binds it), prepared on `raw`; its number, or -1. The
// values to bind go to `values`. plannedEachRun: the program reads it under
// Db::FreshPlans (a list that plans each load), see RawClient::prepare.
inline int PrepareSameRead(RawClient &raw, const QStringList &tables, const QString &sql, const QVariantList &params,
                           RawRow &values, const QDateTime &date = MivoCommon::EmptyDate(),
                           int viewMode = MivoDataBase::ViewAtDate, bool plannedEachRun = false)
{
    QString text;
    QVariantList bound;
    if (!MivoDataBase::DatedReadText(MivoDataBase::MainIndex, tables, sql, date, viewMode, params, text, bound))
        return -1;
    values.clear();
    for (const QVariant &v : bound) values.push_back(RawValueOf(v));
    return raw.prepare(text.toStdString(), plannedEachRun);
}

// Closes the database layer's connections and lets the installation drop
// its database.
inline void CloseInstallation()
{
    while (MivoDataBase::CurrentConnectionIndex() != 0) MivoDataBase::CloseMivoConnection();
    MivoCommon::SetCommandLine(QStringLiteral("/nonexistent/pelvarine.ini"));
    MivoDataBase::InitializeMivoDB();
}

// The material types, as the program registers them at start.
inline void RegisterMaterialTypes()
{
    MivoMaterials::RegisterMaterialTypes();
    MivoReference::RegisterSubModuleType();
}

// For each engine of the run, the material types registered first: a fresh
// installation, filled and opened, on which `run` makes its comparisons
// (given the engine's name as the line prefix). Returns false when an
// installation failed or a comparison went over its limit.
inline bool
ForEachEngine(const std::function<bool(Db::Connection &)> &fill,
              const std::function<bool(Db::Engine, const Testing::Installation &, const std::string &)> &run)
{
    RegisterMaterialTypes();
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
