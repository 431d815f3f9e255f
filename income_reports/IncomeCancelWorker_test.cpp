// One workstation of the concurrent-cancellation test: a process that either
// cancels a stored inspection, as Cancel of the inspection view does, or
// moves a quantity of one blocked row into the isolator, as OK of the blocked
// material list does. Once set up it makes the file "<output file>.ready"
// and waits for the go file. The outcome goes to the output file, one line:
//   ok <attempts>
//   failed <what the user was shown>
//
// usage: income_cancel_worker <settings file> cancel <income key> <depot key> <quantity> <go file> <output file>
//        income_cancel_worker <settings file> move <BlockDepot key> <quantity> <go file> <output file>

#include "database/Transactions.h"
#include "income_reports/IncomeCancel.h"
#include "materials/types/MaterialTypes.h"
#include "nonconforming/NonconformingMoves.h"
#include "reference/types/SubModuleType.h"
#include "testing/worker/WorkerStart.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool cancel = args.value(2) == QStringLiteral("cancel");
    if (args.size() != (cancel ? 8 : 7) || (!cancel && args.value(2) != QStringLiteral("move"))) return 2;
    QFile out(args.last());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 3;
    QTextStream line(&out);

    // The material types, as the program registers them at start.
    MivoMaterials::RegisterMaterialTypes();
    MivoReference::RegisterSubModuleType();
    Testing::ShownMessages seen;
    if (!Testing::StartWorker(args[1], seen, Testing::WorkerMessages::Texts,
                              QString::fromLatin1(cancel ? "101" : "102"), QStringLiteral("worker")))
        return 4;

    if (!Testing::ReadyAndWaitForGo(args.last(), args[args.size() - 2])) return 5;
    const bool done = cancel ? MivoIncomeReports::CancelMaterialIncome({1, args[3], args[4], args[5]})
                             : MivoNonconforming::MoveToIsolator({{args[3], args[4], QString(), QString()}});
    if (done)
        line << "ok " << MivoDataBase::LastDBActionAttempts() << '\n';
    else
        line << "failed " << seen.joined() << '\n';
    return 0;
}
