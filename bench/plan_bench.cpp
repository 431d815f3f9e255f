// The plan of a lot under an attribute test whose material has 1,000, 10,000
// and 100,000 earlier inspections, against one as-of read of the test row on
// the same connection; and a designed test (one probability model). Runs on
// SQLite, and on PostgreSQL too when PELVARINE_TEST_PG names a server.

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/Records.h"
#include "sampling/lot/PlanOfLot.h"
#include "sampling/lot/StandardTables.h"
#include "sampling/PlanDesign.h"
#include "testing/TestEnvironment.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace MivoDataBase;

namespace {

// Material 1, 2 and 3 have this many earlier inspections under test 1.
constexpr int Histories[] = {1000, 10000, 100000};

bool Fill(Db::Connection &conn)
{
    const bool pg = conn.engine() == Db::Engine::Postgres;
    if (!conn.beginTransaction()) return false;
    const QString testColumns = QStringLiteral(
        "INSERT INTO Test (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Name, Number, TestType, AttributeSamplingPlan,"
        " AttributeAQLFactor, AttributeInspectionLevel, AttributeInspectionLevelUp, AttributeInspectionLevelDown,"
        " AttributeInspection, AttributeInspectionUp, AttributeInspectionDown, AttributeInspectionLevelUpNumber,"
        " AttributeInspectionLevelUpCount, AttributeInspectionLevelDownNumber, AttributeInspectionLevelDownCount,"
        " AttributeLockNumber, AttributeLockCount, PreliminaryStepCount, PreliminaryStepPeriod, PreliminaryStepPeriodType,"
        " PreliminaryStepRejectionNumber, DesignedSamplingAQL, DesignedSamplingProducersRisk, DesignedSamplingLTPD,"
        " DesignedSamplingConsumersRisk, DesignedSamplingDistribution)"
        " VALUES (?, '2000-01-01 00:00:00', '9999-12-31 23:59:59', 1, ?, ?, ?, 2, '1.0', 'II', 'III', 'I', 1, 2, 3,"
        " 2, 5, 0, 10, 3, 10, 5, 30, 1, 1, 0.01, 0.05, 0.05, 0.1, 4)");
    if (!conn.execute(testColumns, {1, QStringLiteral("Attribute"), QStringLiteral("T-1"), 3})
        || !conn.execute(testColumns, {2, QStringLiteral("Designed"), QStringLiteral("T-2"), 5}))
        return false;
    int first = 0;
    for (int m = 0; m < 3; ++m) {
        const int count = Histories[m];
        // One inspection a minute, every 17th rejected.
        const QString rows = pg ? QStringLiteral("SELECT i FROM generate_series(1, %1) AS n(i)").arg(count)
                                : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                                 " SELECT i FROM n").arg(count);
        const QString date = pg ? QStringLiteral("TIMESTAMP '2000-01-01 00:00:00' + i * INTERVAL '1 minute'")
                                : QStringLiteral("datetime('2000-01-01 00:00:00', '+' || i || ' minutes')");
        const QString sql = QStringLiteral("INSERT INTO ArticleIncome (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, MaterialID,"
                                           " MaterialType, SupplierID, ManufacturerID, TestID, TestType, IncomeDate, BlockType,"
                                           " Finished, Quantity) SELECT %1 + i, '2000-01-01 00:00:00', '9999-12-31 23:59:59', 1,"
                                           " %2, 1, 7, 9, 1, 3, %3, CASE WHEN i % 17 = 0 THEN 1 ELSE 0 END, %4, 2400 FROM (%5) AS r")
                                .arg(first).arg(m + 1).arg(date, pg ? QStringLiteral("TRUE") : QStringLiteral("1"), rows);
        if (!conn.execute(sql)) return false;
        first += count;
    }
    if (pg && !conn.execute(QStringLiteral("ANALYZE"))) return false;
    return conn.commit();
}

PlanOfLotRequest Request(int material, int test)
{
    PlanOfLotRequest r;
    r.testId = QString::number(test);
    r.supplierId = QStringLiteral("7");
    r.manufacturerId = QStringLiteral("9");
    r.materialId = QString::number(material);
    r.materialType = 1;
    r.lotSize = Currency::fromInt(2400);
    r.historyPriorities = MivoCommon::TextList::fromItems({QStringLiteral("2")});
    return r;
}

void BM_TestRowRead(benchmark::State &state)
{
    for (auto _ : state) {
        Db::Recordset rs;
        if (!GetDBObject(QStringLiteral("Test"), QStringLiteral("1"), MivoCommon::EmptyDate(), 1, MainIndex, rs) || rs.eof()) {
            state.SkipWithError("the test row could not be read");
            return;
        }
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

void BM_Plan(benchmark::State &state, int material)
{
    const PlanOfLotRequest request = Request(material, 1);
    for (auto _ : state) {
        const PlanOfLot plan = ComputePlanOfLot(request);
        if (plan.info.value(6).isEmpty() || plan.steps.UBound(2) < 1) {
            state.SkipWithError("no plan");
            return;
        }
        benchmark::DoNotOptimize(plan.steps.UBound(2));
    }
}

void BM_PlanDesigned(benchmark::State &state)
{
    const PlanOfLotRequest request = Request(2, 2);
    for (auto _ : state) {
        const PlanOfLot plan = ComputePlanOfLot(request);
        if (plan.steps.UBound(2) != 1) {
            state.SkipWithError("no plan");
            return;
        }
        benchmark::DoNotOptimize(plan.steps.UBound(2));
    }
}

// The designed test's inputs: the Poisson model alone against all three.
PlanDesignArray DesignInputs()
{
    PlanDesignArray d{};
    d[1] = 2400; d[2] = 0.01; d[3] = 0.05; d[4] = 0.05; d[5] = 0.1;
    return d;
}

void BM_DesignOneModel(benchmark::State &state)
{
    for (auto _ : state) {
        PlanDesignArray d = DesignInputs();
        benchmark::DoNotOptimize(DesignSamplingPlanModel(d, ModelPoisson));
    }
}

void BM_DesignAllModels(benchmark::State &state)
{
    for (auto _ : state) {
        PlanDesignArray d = DesignInputs();
        benchmark::DoNotOptimize(DesignSamplingPlan(d));
    }
}

BENCHMARK(BM_DesignOneModel)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(3);
BENCHMARK(BM_DesignAllModels)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(3);

// What the standard tables add to a set-up: reading and checking the shipped
// files and loading their rows (inside a transaction that is rolled back).
const Testing::Installation *CurrentInstall = nullptr;

void BM_LoadStandardTables(benchmark::State &state)
{
    auto conn = CurrentInstall->connectMain();
    for (auto _ : state) {
        QString error;
        const bool ok = conn->beginTransaction() && conn->execute(QStringLiteral("DELETE FROM InspectionLevel"))
                        && conn->execute(QStringLiteral("DELETE FROM AcceptanceSampling"))
                        && MivoSamplingLot::LoadStandardTables(*conn, &error);
        conn->rollback();
        if (!ok) {
            state.SkipWithError("loading failed");
            return;
        }
    }
}

BENCHMARK(BM_LoadStandardTables)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_TestRowRead)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->Repetitions(3);
// One benchmark per history size, named after it.
const bool PlansRegistered = [] {
    for (int m = 1; m <= 3; ++m)
        benchmark::RegisterBenchmark(("BM_Plan_" + std::to_string(Histories[m - 1])).c_str(), BM_Plan, m)
            ->Unit(benchmark::kMicrosecond)->MinTime(0.3)->Repetitions(3);
    return true;
}();
BENCHMARK(BM_PlanDesigned)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->Repetitions(3);

void Report(const BenchSupport::BestTimes &reporter, const char *engine)
{
    const double row = reporter.times.count("BM_TestRowRead") ? reporter.times.at("BM_TestRowRead") : 0;
    auto time = [&](const std::string &name) { return reporter.times.count(name) ? reporter.times.at(name) : 0.0; };
    const double small = time("BM_Plan_1000"), middle = time("BM_Plan_10000"), large = time("BM_Plan_100000");
    std::printf("\n%s: loading the standard tables at set-up: %.1f ms\n", engine, time("BM_LoadStandardTables"));
    std::printf("%s: as-of read of the test row %.1f us; plan of a lot %.1f us with 1,000 / %.1f us with 10,000 / "
                "%.1f us with 100,000 earlier inspections; designed plan %.1f us\n",
                engine, row, small, middle, large, time("BM_PlanDesigned"));
    std::printf("%s: design of the test's model only %.1f us, of all three models %.1f us\n", engine,
                time("BM_DesignOneModel"), time("BM_DesignAllModels"));
    if (row > 0 && middle > 0)
        std::printf("%s: plan (10,000) / test row read: %.2f (must stay below 20); plan 100,000 / 1,000: %.2f\n", engine,
                    middle / row, small > 0 ? large / small : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Testing::Installation install(Db::Engine::Sqlite);
        CurrentInstall = &install;
        BenchSupport::BestTimes reporter;
        if (!BenchSupport::RunOnFilled(install, Fill, reporter)) return 1;
        Report(reporter, "SQLite");
    }
    if (!Testing::PostgresConninfo().isEmpty()) {
        Testing::Installation install(Db::Engine::Postgres);
        CurrentInstall = &install;
        BenchSupport::BestTimes reporter;
        if (!BenchSupport::RunOnFilled(install, Fill, reporter)) return 1;
        Report(reporter, "PostgreSQL");
    }
    benchmark::Shutdown();
    return 0;
}
