// One writer of the soak test: a workstation process that saves a number of
// actions through the database layer, each inserting a record (before or
// after the rest), changing the two shared records in a random order and
// taking from the shared stock row.
// Every action's outcome goes to the output file, one line each:
//   ok <tag> <amount> <new key> <attempts>
//   failed <tag> <amount> <what the user was shown>
//
// usage: soak_worker <settings file> <worker number> <actions> <seed> <output file>

#include "core/Currency.h"
#include "common/ErrorLog.h"
#include "common/Files.h"
#include "common/Globals.h"
#include "core/TextArray.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/StockQuantity.h"
#include "database/Texts.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "platform/MessagePresenter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

// What the user would have seen: every box and report, in order.
class Seen : public Platform::MessagePresenter {
public:
    int showMessage(const QString &text, const QString &, int style) override
    {
        shown << text.simplified();
        return (style & 7) == Platform::vbYesNo ? Platform::vbYes : Platform::vbOK;
    }
    void showReport(const QString &caption, const QString &text, const std::function<bool(const QString &)> &) override
    {
        shown << (caption + u' ' + text).simplified();
    }
    QStringList shown;
};

MivoCommon::TextArray Fields(const QString &name, const QString &count)
{
    MivoCommon::TextArray a(3, 2);
    a(1, 1) = QStringLiteral("Name");
    a(2, 1) = name;
    a(1, 2) = QStringLiteral("Count");
    a(2, 2) = count;
    return a;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) return 2;
    const int worker = args[2].toInt();
    const int actions = args[3].toInt();
    QRandomGenerator random(args[4].toUInt());
    QFile out(args[5]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 3;
    QTextStream lines(&out);

    Seen seen;
    Platform::setMessagePresenter(&seen);
    MivoCommon::SetTempFolder(QFileInfo(args[1]).absolutePath() + QStringLiteral("/temp"));
    MivoCommon::SetCommandLine(args[1]);
    if (!MivoDataBase::InitializeMivoDB()) return 4;
    MivoDataBase::InstallMessageLookup();
    MivoDataBase::SetCurrentUser(QString::number(100 + worker), QStringLiteral("writer"));

    for (int i = 1; i <= actions; ++i) {
        const QString tag = QStringLiteral("w%1-%2").arg(worker).arg(i);
        const int amount = 1 + static_cast<int>(random.bounded(3u));
        const bool aFirst = random.bounded(2u) == 0;
        const bool insertFirst = random.bounded(2u) == 0;
        QString key;
        seen.shown.clear();
        const bool ok = MivoDataBase::RunDBAction(MivoDataBase::MainIndex, [&] {
            using namespace MivoDataBase;
            MivoCommon::TextArray item = Fields(tag, QString::number(i));
            auto insert = [&] {
                InsertDBObject(item, QStringLiteral("SoakItem"), MivoCommon::EmptyDate(), key,
                               QStringLiteral("ObjectID"), QStringLiteral("0"));
            };
            if (insertFirst) insert();
            const QStringList shared = aFirst ? QStringList{QStringLiteral("1"), QStringLiteral("2")}
                                              : QStringList{QStringLiteral("2"), QStringLiteral("1")};
            for (const QString &id : shared)
                UpdateDBObject(Fields(tag, QString::number(i)), QStringLiteral("SoakShared"), id,
                               MivoCommon::EmptyDate(), false);
            if (!insertFirst) insert();
            MivoCommon::TextArray stock(3, 0);
            ChangeDBStockQuantityArray(MainIndex, stock, QStringLiteral("SoakStock"), QStringLiteral("1"),
                                       MivoCommon::EmptyDate(), Currency::fromInt(-amount),
                                       QStringLiteral("ChangeDate"), false, true, false);
        });
        if (ok)
            lines << "ok " << tag << ' ' << amount << ' ' << key << ' ' << MivoDataBase::LastDBActionAttempts() << '\n';
        else
            lines << "failed " << tag << ' ' << amount << ' ' << seen.shown.join(QStringLiteral(" | ")) << '\n';
        lines.flush();
    }
    return 0;
}
