// On each engine of the run: the plan of a lot under an attribute test whose
// material has 10,000 earlier inspections, against the raw client sending
// the plan's very reads (recorded while the plan was made once, each
// prepared once, values bound as the plan binds them), and, for reference,
// against one as-of read of the test row on the same connection; the plan
// with 100,000 earlier inspections against 1,000 (it must not grow with the
// history); the plan of a designed test against the raw client sending its
// reads; and the time the standard tables add to a set-up. Once: the design
// of the designed test's own model against all three. Baseline and measured
// work run in turns.

#include "bench/RecordedReads.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/Records.h"
#include "sampling/lot/PlanOfLot.h"
#include "sampling/lot/StandardTables.h"
#include "sampling/PlanDesign.h"
#include "testing/TestEnvironment.h"

#include <QCoreApplication>
#include <chrono>

#include <cstdio>
#include <string>
#include <vector>

using namespace MivoDataBase;

namespace {

// Material 1, 2 and 3 have this many earlier inspections under test 1.
constexpr int Histories[] = {1000, 10000, 100000};

bool Fill(Db::Connection &conn)
{
    const bool pg = conn.engine() == Db::Engine::Postgres;
    if (!conn.beginTransaction()) return false;
    const QString testColumns = QStringLiteral(
        "INSERT INTO Test (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Name, Number, TestType, "
        "AttributeSamplingPlan,"
        " AttributeAQLFactor, AttributeInspectionLevel, AttributeInspectionLevelUp, AttributeInspectionLevelDown,"
        " AttributeInspection, AttributeInspectionUp, AttributeInspectionDown, AttributeInspectionLevelUpNumber,"
        " AttributeInspectionLevelUpCount, AttributeInspectionLevelDownNumber, AttributeInspectionLevelDownCount,"
        " AttributeLockNumber, AttributeLockCount, PreliminaryStepCount, PreliminaryStepPeriod, "
        "PreliminaryStepPeriodType,"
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
        const QString rows =
            pg ? QStringLiteral("SELECT i FROM generate_series(1, %1) AS n(i)").arg(count)
               : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                " SELECT i FROM n")
                     .arg(count);
        const QString date = pg ? QStringLiteral("TIMESTAMP '2000-01-01 00:00:00' + i * INTERVAL '1 minute'")
                                : QStringLiteral("datetime('2000-01-01 00:00:00', '+' || i || ' minutes')");
        const QString sql =
            QStringLiteral("INSERT INTO ArticleIncome (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, MaterialID,"
                           " MaterialType, SupplierID, ManufacturerID, TestID, TestType, IncomeDate, BlockType,"
                           " Finished, Quantity) SELECT %1 + i, '2000-01-01 00:00:00', '9999-12-31 23:59:59', 1,"
                           " %2, 1, 7, 9, 1, 3, %3, CASE WHEN i % 17 = 0 THEN 1 ELSE 0 END, %4, 2400 FROM (%5) AS r")
                .arg(first)
                .arg(m + 1)
                .arg(date, pg ? QStringLiteral("TRUE") : QStringLiteral("1"), rows);
        if (!conn.execute(sql)) return false;
        first += count;
    }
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

bool TestRowRead()
{
    Db::Recordset rs;
    return GetDBObject(QStringLiteral("Test"), QStringLiteral("1"), MivoCommon::EmptyDate(), 1, MainIndex, rs)
           && !rs.eof();
}

// The plan of a lot of the attribute test for one material (1, 2 or 3).
BenchSupport::Work Plan(int material)
{
    return [request = Request(material, 1)] {
        const PlanOfLot plan = ComputePlanOfLot(request);
        return !plan.info.value(6).isEmpty() && plan.steps.UBound(2) >= 1;
    };
}

// The plan of a lot of the designed test (one plan step).
bool PlanDesigned()
{
    static const PlanOfLotRequest request = Request(2, 2);
    return ComputePlanOfLot(request).steps.UBound(2) == 1;
}

// The designed test's inputs, and the model it names (Poisson).
PlanDesignArray DesignInputs()
{
    PlanDesignArray d{};
    d[1] = 2400;
    d[2] = 0.01;
    d[3] = 0.05;
    d[4] = 0.05;
    d[5] = 0.1;
    return d;
}

bool DesignOneModel()
{
    PlanDesignArray d = DesignInputs();
    return DesignSamplingPlanModel(d, ModelPoisson);
}

bool DesignAllModels()
{
    PlanDesignArray d = DesignInputs();
    return DesignSamplingPlan(d)[1] == 2400;
}

// What the standard tables add to a set-up: reading and checking the shipped
// files and loading their rows. The tables are emptied first and the rows
// rolled back afterwards, both untimed; the median and minimum of
// `repetitions` loads are printed.
bool PrintStandardTablesLoad(const Testing::Installation &install, const std::string &name, int repetitions)
{
    auto conn = install.connectMain();
    std::vector<double> seconds;
    for (int r = 0; r < repetitions; ++r) {
        QString error;
        if (!conn->beginTransaction() || !conn->execute(QStringLiteral("DELETE FROM InspectionLevel"))
            || !conn->execute(QStringLiteral("DELETE FROM AcceptanceSampling"))) {
            std::printf("%s: loading the standard tables: FAILED (%s)\n", name.c_str(), qPrintable(conn->lastError()));
            conn->rollback();
            return false;
        }
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = MivoSamplingLot::LoadStandardTables(*conn, &error);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        conn->rollback();
        if (!loaded) {
            std::printf("%s: loading the standard tables: FAILED (%s)\n", name.c_str(), qPrintable(error));
            return false;
        }
    }
    const BenchSupport::Sample sample{seconds};
    std::printf("%s: loading the standard tables at set-up (read, check, insert, count): median %s, minimum %s\n",
                name.c_str(), BenchSupport::Duration(sample.median()).c_str(),
                BenchSupport::Duration(sample.minimum()).c_str());
    std::fflush(stdout);
    return true;
}

// The raw client's copy of a plan's reads, recorded while `plan` ran once;
// false (the reason on stderr) when they could not be recorded or prepared.
bool RecordPlan(const BenchSupport::Work &plan, BenchSupport::RawReads &raw)
{
    std::vector<BenchSupport::RecordedRead> reads;
    if (!BenchSupport::RecordReads(plan, reads) || reads.empty()) {
        std::fprintf(stderr, "the plan's reads could not be recorded\n");
        return false;
    }
    return raw.prepare(reads);
}

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    auto client = RawClientOf(install);
    RawReads attribute(*client), designed(*client);
    // Warmed up first: what the plan reads once per connection is not recorded.
    if (!Plan(2)() || !PlanDesigned() || !RecordPlan(Plan(2), attribute) || !RecordPlan(PlanDesigned, designed)) {
        std::printf("%s: the plans' reads: FAILED\n", name.c_str());
        return false;
    }
    bool ok = PrintComparison(name,
                              "plan of a lot with 10,000 earlier inspections / the raw client, its "
                                  + std::to_string(attribute.count()) + " reads",
                              Interleave([&] { return attribute.run(); }, Plan(2), 7, 0.2), 1.5);
    ok = PrintComparison(name,
                         "plan of a lot with 10,000 earlier inspections / as-of read of the test row (for reference)",
                         Interleave(TestRowRead, Plan(2), 7, 0.2), 20)
         && ok;
    // No limit: the ratio shows whether the time grows with the history.
    ok = PrintComparison(name, "plan of a lot with 100,000 earlier inspections / with 1,000",
                         Interleave(Plan(1), Plan(3), 7, 0.2), 0)
         && ok;
    ok = PrintComparison(name,
                         "plan of a lot of a designed test / the raw client, its " + std::to_string(designed.count())
                             + " reads",
                         Interleave([&] { return designed.run(); }, PlanDesigned, 7, 0.2), 0)
         && ok;
    return PrintStandardTablesLoad(install, name, 5) && ok;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    QCoreApplication app(argc, argv);
    using namespace BenchSupport;
    bool ok = PrintComparison("plan", "design of the designed test's model only / of all three models",
                              Interleave(DesignAllModels, DesignOneModel, 7, 0.1), 0);
    ok = ForEachEngine(Fill, Run) && ok;
    return ok ? 0 : 1;
}
