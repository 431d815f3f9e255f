// One operator of the concurrent booking test: a workstation process that
// books operation 1 on the lots "L-1" to "L-<lots>" in turn through the
// booking. Every booking's outcome goes to the output file, one line each:
//   ok <lot number>
//   refused <lot number> <keys>
//   failed <lot number> <what the user was shown>
//
// usage: lot_booking_worker <settings file> <worker number> <lots> <output file>

#include "lots/service/LotBooking.h"
#include "testing/worker/WorkerStart.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) return 2;
    const int worker = args[2].toInt();
    const int lots = args[3].toInt();
    QFile out(args[4]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 3;
    QTextStream lines(&out);

    Testing::ShownMessages seen;
    if (!Testing::StartWorker(args[1], seen, Testing::WorkerMessages::Keys, QString::number(100 + worker),
                              QStringLiteral("operator")))
        return 4;

    for (int i = 1; i <= lots; ++i) {
        MivoLots::LotBooking booking;
        booking.number = QStringLiteral("L-%1").arg(i);
        booking.barcodeType = MivoLots::WholeLot;
        booking.count = Currency::fromInt(1);
        booking.productType = 8;
        booking.productId = QStringLiteral("40");
        booking.operationId = QStringLiteral("1");
        booking.planRowId = QStringLiteral("11");
        booking.workplaceId = QString::number(worker);
        seen.shown.clear();
        const MivoLots::LotBookingResult result = MivoLots::BookLotOperation(booking);
        QStringList keys;
        for (const MivoLots::LotRefusal &r : result.refusals) keys << r.key;
        if (result.booked)
            lines << "ok " << booking.number << '\n';
        else if (!keys.isEmpty())
            lines << "refused " << booking.number << ' ' << keys.join(u',') << '\n';
        else
            lines << "failed " << booking.number << ' ' << seen.joined() << '\n';
        lines.flush();
    }
    return 0;
}
