// On each engine of the run: the time from a menu command to its form shown
// and ready to paint, for the plan wizard, the inspection wizard and the
// customer list over 100,000 customers. Each opening builds its form afresh
// (the last one was closed and deleted); the first opening of the process and
// the median of the openings after it are printed, and beside them the median
// of building the form alone (its constructor, without loading or showing).

#include "app/Subsystems.h"
#include "bench/BenchSupport.h"
#include "database/CurrentUser.h"
#include "fillers/Loaders.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/records/Rights.h"
#include "shell/MainWindow.h"
#include "shell/MenuDispatcher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Customers = 100000;
// Openings after the first (OPENING_BENCH_OPENINGS, 15 unless given).
const int Openings = qEnvironmentVariableIntValue("OPENING_BENCH_OPENINGS") > 0
                         ? qEnvironmentVariableIntValue("OPENING_BENCH_OPENINGS")
                         : 15;

bool Fill(Db::Connection &conn)
{
    if (!conn.beginTransaction()) return false;
    const QString sql =
        QStringLiteral("INSERT INTO Customer (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name) "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "SELECT i, '2020-01-01 00:00:00', '%2', 1, 'C-' || i, 'Customer number ' || ((i * 7919) % %1) "
                       "FROM n")
            .arg(Customers)
            .arg(MivoDataBase::OpenEndDateText());
    return conn.execute(sql) && conn.commit();
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Deletes what was closed: the events under way handled, the deferred
// deletions run.
void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Milliseconds from the command to its form shown with the events handled;
// a negative number when it opened none.
double OpenAndClose(const char *command)
{
    QElapsedTimer timer;
    timer.start();
    auto *main = MivoForms::frmMivoMain::Instance();
    main->RunMenuCommand(QString::fromLatin1(command));
    QApplication::processEvents();
    QPointer<QWidget> form = FormStack::At(1);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!form || FormStack::Count() != 1) {
        std::fprintf(stderr, "%s: %s\n", command, form ? "not on the stack of forms" : "no form");
        return -1;
    }
    if (qEnvironmentVariableIsSet("OPENING_BENCH_SHOW")) {
        auto *bar = form->findChild<QWidget *>(QStringLiteral("tcCaption"));
        std::fprintf(stderr, "%s: caption \"%s\"\n", command,
                     bar ? qPrintable(bar->property("CaptionText").toString()) : "");
    }
    form->close();
    Settle();
    if (FormStack::Count() != 0) return -1;
    // The registry deletes it as the next opening makes a new one.
    return ms;
}

double BuildAlone(const char *formName)
{
    QElapsedTimer timer;
    timer.start();
    QWidget *form = MivoForms::NewForm(QString::fromLatin1(formName));
    const double ms = timer.nsecsElapsed() / 1e6;
    delete form;
    Settle();
    return form ? ms : -1;
}

bool Run(Db::Engine, const Testing::Installation &, const std::string &name)
{
    // The forms open in the main window, as the program shows them.
    MivoForms::frmMivoMain main;
    main.resize(1280, 900);
    main.show();
    QApplication::processEvents();
    const struct {
        const char *what, *command, *form;
    } forms[] = {{"plan wizard", "CreateProductionPlan", "frmPlaning"},
                 {"inspection wizard", "WareIncomeArticles", "frmMaterialIncome"},
                 {"customer list (100,000 customers)", "Customers", "frmCommon"}};
    // OPENING_BENCH_ONLY=CreateProductionPlan measures that command alone (for a profiler).
    const QString only = qEnvironmentVariable("OPENING_BENCH_ONLY");
    bool ok = true;
    for (const auto &f : forms) {
        if (!only.isEmpty() && only != QLatin1String(f.command)) continue;
        std::vector<double> opened, built;
        double first = 0;
        for (int i = 0; i <= Openings; ++i) {
            const double ms = OpenAndClose(f.command);
            if (ms < 0) {
                std::printf("%s: %s did not open and close: FAILED\n", name.c_str(), f.what);
                ok = false;
                break;
            }
            if (i == 0)
                first = ms;
            else
                opened.push_back(ms);
        }
        for (int i = 0; i < Openings; ++i) built.push_back(BuildAlone(f.form));
        std::printf(
            "%s: %-34s first opening %7.1f ms, next openings median %7.1f ms (min %.1f), built alone %6.1f ms\n",
            name.c_str(), f.what, first, Median(opened),
            opened.empty() ? 0.0 : *std::min_element(opened.begin(), opened.end()), Median(built));
        std::fflush(stdout);
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    App::RegisterSubsystems();
    MivoDataBase::InstallComboServices();
    MivoForms::InstallMenuDispatcher();
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    MivoDataBase::SetCurrentUser(QStringLiteral("900"), QStringLiteral("keeper"));
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
