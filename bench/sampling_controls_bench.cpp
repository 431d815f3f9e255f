// The sampling control at its size: a plan of 5 steps of 200 samples on 20
// criteria. (1) Entering one value and judging the step again, in the model
// and through the control's value box (typed digits and Enter), per entry;
// the limit is 5 ms. (2) Storing 4,000 rows of measured values (5 steps of
// 800 samples, every step left open by its defectives so that all five are
// reached) in one database action, against one prepared INSERT per row of
// the very rows the program stores (read back from its first store: the same
// columns and values, only the keys moved) in one transaction on the
// engine's raw client, pipelined on PostgreSQL as the program sends its
// writes; on SQLite and (when PELVARINE_TEST_PG names a server) on
// PostgreSQL; the limit is 3 times the plain inserts.

#include "bench/BenchSupport.h"
#include "common/MaterialType.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Transactions.h"
#include "ui/FlexGrid.h"
#include "sampling_controls/MivoAcceptanceSampling.h"
#include "sampling_controls/SamplingStore.h"
#include "testing/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

using namespace MivoSamplingControls;

namespace {

constexpr int Steps = 5;
constexpr int Criteria = 20;
constexpr double EntryLimitMs = 5.0;
// Where the income's key is among the stored columns.
constexpr size_t IncomeColumn = 4;

TextArray CriteriaArray()
{
    TextArray a(CritLastColumn, Criteria);
    for (int c = 1; c <= Criteria; ++c) {
        a(CritObjectID, c) = QString::number(c);
        a(CritNumber, c) = QString::number(c);
        a(CritName, c) = QStringLiteral("Criterion %1").arg(c);
        a(CritType, c) = c % 5 == 0 ? QStringLiteral("2") : QStringLiteral("1");
        a(CritValueFrom, c) = QStringLiteral("0");
        a(CritValueTo, c) = QStringLiteral("10");
        a(CritDefault, c) = c % 5 == 0 ? QStringLiteral("True") : QStringLiteral("5");
        a(CritBlockType, c) = c % 2 ? QStringLiteral("2") : QStringLiteral("3");
        a(CritToolID, c) = QStringLiteral("0");
        a(CritToolCalibrated, c) = a(CritToolInProduction, c) = QStringLiteral("True");
        a(CritSubstituted, c) = QStringLiteral("False");
    }
    return a;
}

TextArray StepsArray(int samples)
{
    TextArray s(StepLastColumn, Steps);
    for (int i = 1; i <= Steps; ++i) {
        s(StepNumberColumn, i) = QString::number(i);
        s(StepSampleSize, i) = QString::number(samples);
        s(StepCumulativeSize, i) = QString::number(samples * i);
        s(StepAcceptance, i) = QString::number(i * 50);
        s(StepRejection, i) = QString::number(i * 50 + 100);
    }
    return s;
}

TextList AttributeInfo()
{
    TextList info(InfoLastSlot);
    info[InfoTestType] = QStringLiteral("3");
    return info;
}

double Ms(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool ReportEntries(const char *what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2], worst = times.back();
    const double p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    const bool ok = p99 < EntryLimitMs;
    std::printf("%s: %zu entries, per entry median %.3f ms, 99th percentile %.3f ms, worst %.3f ms (must stay below "
                "%.0f ms)%s\n",
                what, times.size(), median, p99, worst, EntryLimitMs, ok ? "" : " EXCEEDED");
    return ok;
}

// Entering a value in the last open step and judging it, in the model alone.
bool ModelEntries()
{
    SamplingModel m;
    m.SetInfo(AttributeInfo());
    m.SetSteps(StepsArray(200));
    m.SetCriteria(CriteriaArray());
    m.BuildGrids();
    for (int i = 0; i < Steps; ++i) m.MoveStep(true);
    const int k = m.CurrentStep();
    std::vector<double> times;
    for (int r = 1; r <= 200; ++r)
        for (int c = 1; c <= Criteria; c += 4) {
            const auto start = std::chrono::steady_clock::now();
            m.EnterValue(k, r, c, Currency::fromInt((r + c) % 12));
            m.CheckStep(k);
            times.push_back(Ms(start));
        }
    return ReportEntries("model, step 5 of 5 x 200 samples x 20 criteria", times);
}

// The same through the control: digits typed into the value box and Enter,
// which writes the cell, marks the row, judges the step and moves on.
bool ControlEntries()
{
    MivoAcceptanceSampling control;
    control.SetLanguage();
    control.resize(1200, 700);
    control.show();
    control.SetStepsArray(StepsArray(200));
    if (!control.LoadAllWith(CriteriaArray())) return false;
    std::vector<double> times;
    QLineEdit *box = control.ValueBox();
    for (int i = 0; i < 400; ++i) {
        const auto start = std::chrono::steady_clock::now();
        box->setText(QString::number(i % 12));
        QTest::keyClick(box, Qt::Key_Return);
        times.push_back(Ms(start));
    }
    return ReportEntries("control, typed value and Enter in step 1", times);
}

// The data table's columns after the system columns.
QStringList DataColumns()
{
    QStringList c = {QStringLiteral("MaterialIncomeID"), QStringLiteral("StepNumber"),
                     QStringLiteral("ControlStepNumber"), QStringLiteral("OrderRow")};
    for (int s = 1; s <= 20; ++s)
        for (const char *w : {"CriteriaID", "CriteriaType", "CurrentValue", "YesNoValue", "CriteriaBlockType"})
            c << QString::fromLatin1(w) + QString::number(s);
    return c;
}

// The stored columns of a row, the key first.
QStringList StoredColumns()
{
    return QStringList{QStringLiteral("ObjectID"), QStringLiteral("ObjectDate"), QStringLiteral("ObjectEndDate"),
                       QStringLiteral("ObjectUser")}
           + DataColumns();
}

QString InsertSql()
{
    const QStringList names = StoredColumns();
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO ArticleIncomeData (") + names.join(QStringLiteral(", "))
           + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
}

struct Run {
    Db::Engine engine;
    std::unique_ptr<Testing::Installation> install;
    std::unique_ptr<Db::Connection> direct;
    SamplingModel model;
    int income = 0, plainKey = 10000000, plainIncome = 1000000;
    // The raw client (its transaction pipelined on the server) and its rows,
    // made beforehand: only the keys are set in the timed part.
    std::unique_ptr<BenchSupport::RawClient> raw;
    std::vector<BenchSupport::RawRow> rows;
};
Run *g_run = nullptr;

double PlainInserts()
{
    Run &r = *g_run;
    const auto start = std::chrono::steady_clock::now();
    if (!r.raw->begin()) return -1;
    bool ok = true;
    const BenchSupport::RawValue income = BenchSupport::RawValue::Int(++r.plainIncome);
    for (BenchSupport::RawRow &row : r.rows) {
        row[0] = BenchSupport::RawValue::Int(r.plainKey++);
        row[IncomeColumn] = income;
        if (!(ok = r.raw->run(0, row))) break;
    }
    if (!r.raw->end(ok, "plain inserts")) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double StoreRows()
{
    Run &r = *g_run;
    const QString income = QString::number(++r.income);
    bool stored = false;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = MivoDataBase::RunDBAction(
        MivoDataBase::MainIndex,
        [&] {
            SamplingStore store(r.model, 1, &MivoCommon::MaterialTypeOf(1));
            stored = store.IncomeAddCriteriaDataIntoArray(income, MainControlStep);
        },
        false);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok && stored ? t : -1;
}

bool Prepare(Run &run)
{
    run.install = std::make_unique<Testing::Installation>(run.engine);
    if (!BenchSupport::InstallationReady(*run.install)) return false;
    run.direct = run.install->connectMain();
    BenchSupport::UseInstallation(*run.install);
    MivoDataBase::ResetActionState();
    MivoDataBase::SetCurrentUser(QStringLiteral("1"), QStringLiteral("bench"));
    if (!MivoDataBase::InitializeMivoDB()) return false;
    run.model.SetInfo(AttributeInfo());
    run.model.SetSteps(StepsArray(800));
    run.model.SetCriteria(CriteriaArray());
    run.model.BuildGrids();
    // One sample in twelve out of its range on four criteria, two of them
    // stopping: about 67 defectives a step, between each step's acceptance
    // and rejection numbers, so that every step is reached.
    for (int k = 0; k < Steps; ++k)
        for (int row = 1; row <= 800; ++row)
            for (int c = 1; c <= Criteria; c += 5) run.model.SetCell(k, row, c, QString::number(row % 12));
    for (int i = 0; i < Steps; ++i) run.model.MoveStep(true);
    if (run.model.CurrentStep() != Steps - 1) {
        std::fprintf(stderr, "the sampling stopped at step %d of %d\n", run.model.CurrentStep() + 1, Steps);
        return false;
    }
    // The program's rows as it stores them, read back from a first store.
    g_run = &run;
    if (StoreRows() < 0) return false;
    Db::Recordset stored;
    if (!run.direct->query(QStringLiteral("SELECT ") + StoredColumns().join(QStringLiteral(", "))
                               + QStringLiteral(" FROM ArticleIncomeData WHERE MaterialIncomeID = ? ORDER BY ObjectID"),
                           stored, {run.income})) {
        std::fprintf(stderr, "cannot read the stored rows: %s\n", qPrintable(run.direct->lastError()));
        return false;
    }
    for (; !stored.eof(); stored.moveNext()) {
        BenchSupport::RawRow values;
        for (int c = 0; c < stored.fieldCount(); ++c) values.push_back(BenchSupport::RawValueOf(stored.value(c)));
        run.rows.push_back(std::move(values));
    }
    if (run.rows.size() != Steps * 800) {
        std::fprintf(stderr, "the first store wrote %zu rows, not %d\n", run.rows.size(), Steps * 800);
        return false;
    }
    run.raw = BenchSupport::RawClientOf(*run.install);
    return run.raw->prepare(InsertSql().toStdString()) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using namespace BenchSupport;
    Testing::RecordingPresenter presenter;
    RegisterMaterialTypes();
    bool ok = ModelEntries();
    for (Db::Engine engine : Engines()) {
        Run run;
        run.engine = engine;
        if (!Prepare(run)) return 1;
        g_run = &run;
        if (engine == Db::Engine::Sqlite) ok = ControlEntries() && ok;
        ok = PrintComparison(EngineName(engine),
                             "storing 4,000 rows of measured values in one action / plain prepared inserts",
                             InterleaveTimed(PlainInserts, StoreRows, 1, 5), 3)
             && ok;
        for (const auto &b : presenter.boxes) std::fprintf(stderr, "message: %s\n", qPrintable(b.text));
        presenter.boxes.clear();
        run.raw.reset();
        g_run = nullptr;
        CloseInstallation();
    }
    return ok ? 0 : 1;
}
