// One storekeeper of the concurrent issue test: a workstation process that
// issues from one stock row again and again through the issue save.
// Every issue's outcome goes to the output file, one line each:
//   ok <quantity>
//   failed <quantity> <what the user was shown>
//
// usage: stock_issue_worker <settings file> <worker number> <issues> <output file>

#include "materials/types/MaterialTypes.h"
#include "reference/types/SubModuleType.h"
#include "stock/service/StockIssue.h"
#include "testing/worker/WorkerStart.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) return 2;
    const int worker = args[2].toInt();
    const int issues = args[3].toInt();
    QFile out(args[4]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 3;
    QTextStream lines(&out);
    QRandomGenerator random(7919u * static_cast<quint32>(worker));

    // The material types, as the program registers them at start.
    MivoMaterials::RegisterMaterialTypes();
    MivoReference::RegisterSubModuleType();
    Testing::ShownMessages seen;
    // The storekeeper may work on the articles' stock.
    if (!Testing::StartWorker(args[1], seen, Testing::WorkerMessages::Keys, QString::number(100 + worker),
                              QStringLiteral("keeper")))
        return 4;

    MivoStock::StockRow row;
    row.materialType = 1;
    row.id = QStringLiteral("1");
    row.materialId = row.parentId = row.warehouseId = QStringLiteral("1");
    row.productType = 8;
    row.unitType = 1;
    for (int i = 1; i <= issues; ++i) {
        const int amount = 1 + static_cast<int>(random.bounded(3u));
        MivoStock::IssueEntry entry;
        entry.quantity = Currency::fromInt(amount);
        entry.employeeId = QString::number(worker);
        entry.workplaceId = QStringLiteral("1");
        seen.shown.clear();
        if (MivoStock::SaveIssue(row, entry))
            lines << "ok " << amount << '\n';
        else
            lines << "failed " << amount << ' ' << seen.joined() << '\n';
        lines.flush();
    }
    return 0;
}
