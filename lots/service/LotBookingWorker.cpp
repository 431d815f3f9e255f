// One operator of the concurrent booking test: a workstation process that
// books operation 1 on the lots "L-1" to "L-<lots>" in turn through the
// booking. Every booking's outcome goes to the output file, one line each:
//   ok <lot number>
//   refused <lot number> <keys>
//   failed <lot number> <what the user was shown>
//
// usage: lot_booking_worker <settings file> <worker number> <lots> <output file>

#include "common/Files.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "lots/service/LotBooking.h"
#include "platform/MessagePresenter.h"
#include "shell/records/Rights.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

class Seen : public Platform::MessagePresenter {
public:
    int showMessage(const QString &text, const QString &, int) override
    {
        shown << text.simplified();
        return Platform::vbOK;
    }
    void showReport(const QString &caption, const QString &text, const std::function<bool(const QString &)> &) override
    {
        shown << (caption + u' ' + text).simplified();
    }
    QStringList shown;
};

} // namespace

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

    Seen seen;
    Platform::setMessagePresenter(&seen);
    MivoCommon::SetTempFolder(QFileInfo(args[1]).absolutePath() + QStringLiteral("/temp"));
    MivoCommon::SetCommandLine(args[1]);
    if (!MivoDataBase::InitializeMivoDB()) return 4;
    MivoCommon::SetMessageLookup([](const QString &key) { return key; });
    MivoDataBase::SetCurrentUser(QString::number(100 + worker), QStringLiteral("operator"));
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });

    for (int i = 1; i <= lots; ++i) {
        MivoLots::LotBooking booking;
        booking.number = QStringLiteral("L-%1").arg(i);
        booking.barcodeType = MivoLots::WholeLot;
        booking.count = QStringLiteral("1");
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
            lines << "failed " << booking.number << ' ' << seen.shown.join(QStringLiteral(" | ")) << '\n';
        lines.flush();
    }
    return 0;
}
