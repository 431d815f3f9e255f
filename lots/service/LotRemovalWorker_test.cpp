// One operator of the concurrent removal test: a workstation process that
// reads the booked materials of lot "L-1" as the removal wizard shows them,
// says it is ready, waits for the go and then gives back the whole booked
// quantity with operation 5 at workplace 7. The outcome goes to the output
// file as one line:
//   ok
//   refused <keys>
//   failed <what the user was shown>
//
// usage: lot_removal_worker <settings file> <worker number> <ready file> <go file> <output file>

#include "lots/service/LotRemoval.h"
#include "materials/types/MaterialTypes.h"
#include "reference/types/SubModuleType.h"
#include "testing/worker/WorkerStart.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QThread>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    MivoMaterials::RegisterMaterialTypes();
    MivoReference::RegisterSubModuleType();
    const QStringList args = app.arguments();
    if (args.size() != 6) return 2;
    const int worker = args[2].toInt();
    QFile out(args[5]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 3;
    QTextStream lines(&out);

    Testing::ShownMessages seen;
    if (!Testing::StartWorker(args[1], seen, Testing::WorkerMessages::Keys, QString::number(100 + worker),
                              QStringLiteral("operator")))
        return 4;

    MivoLots::LotRemoval removal;
    removal.number = QStringLiteral("L-1");
    removal.lotId = QStringLiteral("1");
    removal.operationId = QStringLiteral("5");
    removal.planRowId = QStringLiteral("15");
    removal.workplaceId = QStringLiteral("7");
    std::vector<MivoLots::BookedMaterial> groups;
    if (!MivoLots::ReadBookedMaterials(removal.lotId, groups)) return 5;
    for (const MivoLots::BookedMaterial &g : groups) removal.giveBack.push_back({g, g.quantity});

    QFile ready(args[3]);
    if (!ready.open(QIODevice::WriteOnly)) return 6;
    ready.close();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(args[4])) {
        if (waited.elapsed() > 120000) return 7;
        QThread::msleep(20);
    }

    const MivoLots::LotRemovalResult result = MivoLots::RemoveLotMaterials(removal, true);
    QStringList keys;
    for (const MivoLots::LotRefusal &r : result.refusals) keys << r.key;
    if (result.removed)
        lines << "ok\n";
    else if (!keys.isEmpty())
        lines << "refused " << keys.join(u',') << '\n';
    else
        lines << "failed " << seen.joined() << '\n';
    return 0;
}
