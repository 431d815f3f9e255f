// One inspector of the concurrent-save test: a workstation process that
// saves one accepted inspection of 10 articles out of the given depot row,
// whose rest it read as 100. Once set up it makes the file
// "<output file>.ready" and waits for the go file; its action then pauses
// inside its transaction before writing, so that two inspectors' actions run
// at the same time. The outcome goes to the output file, one line:
//   ok <new income key> <attempts>
//   failed <what the user was shown>
// and a second line with when the pause inside the action began and ended
// (milliseconds since the epoch; the last attempt's):
//   inside <start> <end>
//
// usage: income_save_worker <settings file> <depot key> <worker number> <go file> <output file>

#include "database/Transactions.h"
#include "incoming/save/IncomeSave.h"
#include "materials/types/MaterialTypes.h"
#include "reference/types/SubModuleType.h"
#include "testing/worker/WorkerStart.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <QThread>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) return 2;
    QFile out(args[5]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 3;
    QTextStream line(&out);

    // The material types, as the program registers them at start.
    MivoMaterials::RegisterMaterialTypes();
    MivoReference::RegisterSubModuleType();
    Testing::ShownMessages seen;
    if (!Testing::StartWorker(args[1], seen, Testing::WorkerMessages::Texts, QString::number(100 + args[3].toInt()),
                              QStringLiteral("inspector")))
        return 4;

    using namespace MivoIncoming;
    IncomeSaveInput in;
    IncomeContext &c = in.context;
    c.materialType = 1;
    c.materialId = QStringLiteral("11");
    c.invoiceId = QStringLiteral("21");
    c.supplierId = QStringLiteral("31");
    c.depotId = args[2];
    c.quantity = Currency::fromInt(10);
    c.depotRestQuantity = c.depotTestQuantity = QStringLiteral("100");
    c.testId = QStringLiteral("71");
    c.testRow = c.testCount = 1;
    c.visitedSteps = {1, 2, 3, 4, 5, 7, 8, 9, 10, 12};
    QStringList lot(LotColumns);
    lot[LotKey] = QStringLiteral("1");
    lot[LotIsolator] = QStringLiteral("False");
    lot[LotQuantity] = QStringLiteral("10");
    lot[LotParentID] = QStringLiteral("81");
    lot[LotBarcode] = QStringLiteral("W") + args[3];
    in.lots = {lot};
    QStringList value(InfoColumns);
    value[InfoLotKey] = QStringLiteral("1");
    value[InfoConditionType] = QStringLiteral("3");
    value[InfoValue] = QStringLiteral("inspector ") + args[3];
    in.extraInfo = {value};
    in.acceptedQuantity = in.keptLotQuantity = QStringLiteral("10");
    in.rejectedQuantity = in.isolatedLotQuantity = QStringLiteral("0");

    qint64 insideFrom = 0, insideTo = 0;
    SetIncomeActionHook([&] {
        insideFrom = QDateTime::currentMSecsSinceEpoch();
        QThread::msleep(300);
        insideTo = QDateTime::currentMSecsSinceEpoch();
    });

    if (!Testing::ReadyAndWaitForGo(args[5], args[4])) return 5;
    QString incomeId;
    if (IncomeDoAction(in, &incomeId))
        line << "ok " << incomeId << ' ' << MivoDataBase::LastDBActionAttempts() << '\n';
    else
        line << "failed " << seen.joined() << '\n';
    line << "inside " << insideFrom << ' ' << insideTo << '\n';
    return 0;
}
