// The routing cards on each engine of the run, against the raw client
// sending the same statements: opening an operation plan of 1,000
// operations and an operation with 500 material and 500 machine rows (the
// card's very reads, recorded while it loads: the captions of its kinds and
// units from the dictionary, on the embedded engine the look-up of the kinds
// the operation has rows of, and its grids' rows with their joins, the reads
// the card sends together sent together), and saving the plan after one
// operation was moved one place down, which writes only the two rows whose
// place changed (counted in the versions the table gained) and no new
// version of the unchanged plan.
// Ratios of medians of interleaved turns, so the load of the machine touches
// both sides alike.

#include "bench/RecordedReads.h"
#include "common/Settings.h"
#include "database/CurrentUser.h"
#include "material_data/MaterialQueries.h"
#include "materials/MaterialTables.h"
#include "reference/ReferenceTables.h"
#include "routing/RoutingKinds.h"
#include "routing/RoutingTables.h"
#include "routing/frmOperation.h"
#include "routing/frmOperationPlan.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/ShellRegistrations.h"
#include "shell/records/Rights.h"
#include "tests/TestTables.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QFile>
#include <QMetaObject>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int PlanRows = 1000, Materials = 500, Machines = 500;
constexpr int PlanId = 1, OperationId = 1;

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool Fill(Db::Connection &conn)
{
    const QString head = QStringLiteral("%1, '2020-01-01 00:00:00', '9999-12-31 23:59:59', 1");
    auto insert = [&](const char *table, const char *columns, int id, const QString &values) {
        return conn.execute(QStringLiteral("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, %2) "
                                           "VALUES (%3, %4)")
                                .arg(QLatin1String(table), QLatin1String(columns), head.arg(id), values));
    };
    const QString no = conn.engine() == Db::Engine::Postgres ? QStringLiteral("false") : QStringLiteral("0");
    bool ok = conn.execute(QStringLiteral("BEGIN"));
    ok = ok && insert("OperationPlan", "Number, Name", PlanId, QStringLiteral("'P-1', 'Long routing'"));
    for (int i = 1; ok && i <= PlanRows; ++i)
        ok =
            insert("Operation", "Number, Name, Price, EmployeeCount, EmployeeTime, EmployeeTimeUnitType, OperationType",
                   i, QStringLiteral("'O-%1', 'Operation %1', 2, 1, 60, 1, 1").arg(i))
            && insert("OperationPlanRow", "OperationPlanID, OperationID, Obligatory, OrderRow", i,
                      QStringLiteral("%1, %2, %3, %2").arg(PlanId).arg(i).arg(no));
    for (int i = 1; ok && i <= Materials; ++i)
        ok = insert("Article", "Number, Name, Unit", i, QStringLiteral("'A-%1', 'Article %1', 1").arg(i))
             && insert("OperationMaterial", "OperationID, MaterialID, MaterialType, Quantity, UnitType", i,
                       QStringLiteral("%1, %2, 1, 1.5, 1").arg(OperationId).arg(i));
    for (int i = 1; ok && i <= Machines; ++i)
        ok = insert("Machine", "Number, Name, Unit", i, QStringLiteral("'M-%1', 'Machine %1', 1").arg(i))
             && insert("OperationMachineTool",
                       "OperationID, MaterialID, MaterialType, Quantity, UnitType, TimeValue, TimeUnitType", i,
                       QStringLiteral("%1, %2, 5, 1, 1, 30, 2").arg(OperationId).arg(i));
    return ok && conn.execute(QStringLiteral("COMMIT"));
}

// The card of the kind opened for a change and shown; its opening time.
double OpenCard(int kind, int id, QWidget *&card)
{
    const auto start = std::chrono::steady_clock::now();
    card = MivoForms::CreateFormByType(kind);
    if (!card) return -1;
    card->setProperty("ID", QString::number(id));
    card->setProperty("Action", 2);
    if (!MivoForms::ShowMivoForm(card, nullptr, true)) return -1;
    return Since(start);
}

void CloseAll()
{
    FormStack::Clear();
    QApplication::processEvents();
}

int Rows(QWidget *card, const char *grid)
{
    auto *g = card->findChild<Platform::FlexGrid *>(QLatin1String(grid));
    return g ? g->Rows() - 1 : -1;
}

// ROUTING_ONLY=plan|operation|save runs that comparison alone (to profile it).
bool Wanted(const char *measure)
{
    const char *only = std::getenv("ROUTING_ONLY");
    return !only || !*only || std::strcmp(only, measure) == 0;
}

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    // ROUTING_ENGINE=SQLite|PostgreSQL runs the comparisons on that engine alone.
    const char *engine = std::getenv("ROUTING_ENGINE");
    if (engine && *engine && name != engine) return true;
    MivoDataBase::SetCurrentUser(QStringLiteral("1"), QStringLiteral("bench"));
    auto raw = RawClientOf(install);
    // The save's statements: 0 and 1, the two moved plan rows' versions
    // closed and their new ones written, set-wise as the save sends them; 2
    // to 5: the save's reads (the stamp, the plan's latest version, the two
    // rows under their locks) and its stamp.
    bool ok = raw->prepareAll(
        {"UPDATE OperationPlanRow SET ObjectEndDate = ? WHERE ObjectID IN (?, ?) AND ObjectEndDate >= ?",
         "INSERT INTO OperationPlanRow (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, OperationPlanID, "
         "OperationID, Obligatory, OrderRow) VALUES (?, ?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?, ?)",
         StampReadText(), LatestVersionText("OperationPlan", install.engine() == Db::Engine::Postgres),
         "SELECT * FROM OperationPlanRow WHERE ObjectID IN (?, ?) AND ObjectEndDate >= ? AND ObjectEndDate >= "
         "ObjectDate ORDER BY ObjectID, ObjectEndDate DESC, ObjectDate DESC, MainID DESC"
             + std::string(install.engine() == Db::Engine::Postgres ? " FOR UPDATE" : ""),
         StampWriteText()});
    if (!ok) {
        std::fprintf(stderr, "%s: the raw statements could not be prepared: %s\n", name.c_str(), raw->error().c_str());
        return false;
    }
    auto now = [] {
        return RawValue::Str(
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
    };

    // The cards open (untimed); what is measured is their loading of the
    // stored rows with their joins into the grids, as each opening does it.
    QWidget *planCard = nullptr, *operationCard = nullptr;
    if (OpenCard(8, PlanId, planCard) < 0 || OpenCard(15, OperationId, operationCard) < 0) return false;
    auto *plan = static_cast<MivoRouting::frmOperationPlan *>(planCard);
    auto *operation = static_cast<MivoRouting::frmOperation *>(operationCard);
    auto loadPlan = [plan] { return plan->LoadRows() && Rows(plan, "flexOperation") == PlanRows; };
    auto loadOperation = [operation] {
        return operation->LoadRows() && Rows(operation, "flexMaterial") == Materials
               && Rows(operation, "flexMachinesTools") == Machines;
    };
    // The raw client's copies of the two loads, on the main database and the dictionary.
    auto system = RawClient::Sqlite(QFile::encodeName(MivoCommon::LoadINIParameters().SystemDBFile).toStdString());
    // The cards' very reads, recorded while each loads once.
    RawReads rawPlan(*raw, system.get()), rawOperation(*raw, system.get());
    std::vector<RecordedRead> planReads, operationReads;
    if (!RecordReads(loadPlan, planReads) || !RecordReads(loadOperation, operationReads) || !rawPlan.prepare(planReads)
        || !rawOperation.prepare(operationReads)) {
        std::fprintf(stderr, "%s: the cards' reads could not be recorded and prepared\n", name.c_str());
        return false;
    }
    auto timed = [](const std::function<bool()> &work) {
        const auto start = std::chrono::steady_clock::now();
        return work() ? Since(start) : -1.0;
    };

    // The plan's 1,000 rows with their operations.
    if (Wanted("plan"))
        ok = PrintComparison(name,
                             "operation plan of 1,000 operations loaded into its card / the raw client, its "
                                 + std::to_string(rawPlan.count()) + " reads",
                             InterleaveTimed([&] { return timed([&] { return rawPlan.run(); }); },
                                             [&] { return timed(loadPlan); }, 3, 7),
                             1.5)
             && ok;

    // The operation's 500 materials and 500 machines with their records.
    if (Wanted("operation"))
        ok = PrintComparison(name,
                             "operation with 500 materials and 500 machines loaded into its card / the raw client, "
                             "its "
                                 + std::to_string(rawOperation.count()) + " reads",
                             InterleaveTimed([&] { return timed([&] { return rawOperation.run(); }); },
                                             [&] { return timed(loadOperation); }, 3, 7),
                             1.5)
             && ok;

    CloseAll();

    // Saving the plan with one operation moved one place down: the two rows
    // whose place changed get a new version each.
    auto direct = install.connectMain();
    auto countOf = [&direct](const char *table) {
        Db::Recordset rs;
        if (!direct->query(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table), rs) || rs.eof()) return -1;
        rs.moveFirst();
        return rs.value(0).toInt();
    };
    auto versions = [&countOf] { return countOf("OperationPlanRow"); };
    int turn = 0, rawTurn = 0, wrongCount = 0;
    QDateTime stamp(QDate(2030, 1, 1), QTime(0, 0));
    if (Wanted("save"))
        ok =
            PrintComparison(
                name, "plan saved with one operation moved / the raw client, same statements in one transaction",
                InterleaveTimed(
                    [&] {
                        // Rows far from the ones the card moves: 900 and 901 swap places.
                        ++rawTurn;
                        stamp = stamp.addSecs(2);
                        const RawValue at =
                            RawValue::Str(stamp.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
                        const RawValue closed = RawValue::Str(
                            stamp.addSecs(-1).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
                        const int first = 900, second = 901;
                        const int firstPlace = rawTurn % 2 ? second : first, secondPlace = rawTurn % 2 ? first : second;
                        const RawValue moment = now(), one = RawValue::Int(1), plan = RawValue::Int(PlanId);
                        // The raw turns stamp their versions ahead of time: the
                        // current ones are those still open.
                        const RawValue open = RawValue::Str(MivoDataBase::OpenEndDateText().toStdString());
                        const RawValue a = RawValue::Int(first), b = RawValue::Int(second);
                        // The two rows of the plan as the fill wrote them (operation
                        // i at place i, not obligatory), in their new places.
                        const RawRow versions = {
                            a, at, open, one, plan, a, RawValue::Int(0), RawValue::Int(firstPlace),
                            b, at, open, one, plan, b, RawValue::Int(0), RawValue::Int(secondPlace)};
                        const auto start = std::chrono::steady_clock::now();
                        if (!raw->begin()) return -1.0;
                        const bool written = raw->read(2, {moment, moment}) >= 0 && raw->read(3, {plan, plan}) == 1
                                             && raw->read(4, {a, b, open}) == 2 && raw->run(0, {closed, a, b, open})
                                             && raw->run(1, versions) && raw->run(5, {moment, moment, moment, moment});
                        return raw->end(written, "raw move") ? Since(start) : -1.0;
                    },
                    [&] {
                        // Saves may follow each other within a second: the stamp
                        // of the last commit is set back (untimed) first.
                        if (!direct->execute(QStringLiteral(
                                "UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'")))
                            return -1.0;
                        QWidget *card = nullptr;
                        if (OpenCard(8, PlanId, card) < 0) return -1.0;
                        auto *grid = card->findChild<Platform::FlexGrid *>(QStringLiteral("flexOperation"));
                        grid->SetRow(1 + (turn++ % 100));
                        card->findChild<QPushButton *>(QStringLiteral("cmdOperationDown"))->click();
                        const int before = versions(), plans = countOf("OperationPlan");
                        const auto start = std::chrono::steady_clock::now();
                        QMetaObject::invokeMethod(card->findChild<QObject *>(QStringLiteral("tcCaption")), "CaptionOK");
                        const double t = Since(start);
                        const bool saved = FormStack::Count() == 0;
                        const int written = static_cast<MivoRouting::frmOperationPlan *>(card)->RowsWritten();
                        // Number and name unchanged: the plan itself gets no new version.
                        if (!saved || written != 2 || versions() - before != 2 || countOf("OperationPlan") != plans)
                            ++wrongCount;
                        CloseAll();
                        return saved ? t : -1.0;
                    },
                    1, 9),
                2)
            && ok;
    if (Wanted("save"))
        std::printf(
            "%s: plan rows written per save: %s (expected 2, counted in the versions the table gained; the plan "
            "itself none)\n",
            name.c_str(), wrongCount == 0 ? "2" : "NOT 2");
    return ok && wrongCount == 0;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Testing::RecordingPresenter presenter;
    MivoReference::RegisterReferenceTables();
    MivoMaterials::RegisterMaterialLinkTables();
    MivoTests::RegisterTestTables();
    MivoRouting::RegisterRoutingTables();
    MivoForms::RegisterShell();
    MivoRouting::RegisterRoutingForms();
    MivoDataBase::InstallMaterialSqlBuilder();
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    const bool ok = BenchSupport::ForEachEngine(Fill, Run);
    for (const auto &b : presenter.boxes) std::fprintf(stderr, "message: %s\n", qPrintable(b.text));
    MivoForms::ClearFormRegistry();
    return ok ? 0 : 1;
}
