// One workstation of the concurrent-move test: a process that moves a
// quantity of one blocked row into the isolator, as OK of the blocked
// material list does. Once set up it makes the file "<output file>.ready"
// and waits for the go file. The outcome goes to the output file, one line:
//   ok <attempts>
//   failed <what the user was shown>
//
// usage: nonconforming_move_worker <settings file> <BlockDepot key> <quantity> <go file> <output file>

#include "database/Transactions.h"
#include "nonconforming/NonconformingMoves.h"
#include "testing/worker/WorkerStart.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) return 2;
    QFile out(args[5]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 3;
    QTextStream line(&out);

    Testing::ShownMessages seen;
    if (!Testing::StartWorker(args[1], seen, Testing::WorkerMessages::Texts, QStringLiteral("1"),
                              QStringLiteral("worker")))
        return 4;

    if (!Testing::ReadyAndWaitForGo(args[5], args[4])) return 5;
    if (MivoNonconforming::MoveToIsolator({{args[2], args[3], QString(), QString()}}))
        line << "ok " << MivoDataBase::LastDBActionAttempts() << '\n';
    else
        line << "failed " << seen.joined() << '\n';
    return 0;
}
