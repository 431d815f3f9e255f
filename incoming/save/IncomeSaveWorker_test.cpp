// One inspector of the concurrent-save test: a workstation process that
// saves one accepted inspection of 10 articles out of the given depot row,
// whose rest it read as 100. Once set up it makes the file
// "<output file>.ready" and waits for the go file. Inside its transaction,
// before its first write, it then waits until the given number of
// inspectors are inside theirs (files "<go file>.inside<worker number>"):
// with two on the server, both actions are surely under way at once; the
// embedded engine lets one writer in at a time, so there it is given 1 and
// waits for no one. The outcome goes to the output file, one line:
//   ok <new income key> <attempts>
//   failed <what the user was shown>
// and a second line telling whether the inspectors met inside their first
// attempts ("inside together") or not ("inside alone": one never came in
// while the others waited; "inside one at a time": none was waited for;
// "inside never": the action never got so far).
//
// usage: income_save_worker <settings file> <depot key> <worker number> <go file> <output file>
//                           <inspectors inside at once>

#include "database/Transactions.h"
#include "incoming/save/IncomeSave.h"
#include "materials/types/MaterialTypes.h"
#include "reference/types/SubModuleType.h"
#include "testing/worker/WorkerStart.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) return 2;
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

    const int together = args[6].toInt();
    const char *inside = "never";
    SetIncomeActionHook([&] {
        if (qstrcmp(inside, "never") != 0) return; // a later attempt: the others may be done
        if (together <= 1)
            inside = "one at a time";
        else
            inside = Testing::MeetAllWorkers(args[4] + QStringLiteral(".inside"), args[3].toInt(), together)
                         ? "together"
                         : "alone";
    });

    if (!Testing::ReadyAndWaitForGo(args[5], args[4])) return 5;
    QString incomeId;
    if (IncomeDoAction(in, &incomeId))
        line << "ok " << incomeId << ' ' << MivoDataBase::LastDBActionAttempts() << '\n';
    else
        line << "failed " << seen.joined() << '\n';
    line << "inside " << inside << '\n';
    return 0;
}
