// One workstation of the concurrent-move test: a process that moves a
// quantity of one blocked row into the isolator, as OK of the blocked
// material list does. Once set up it makes the file "<output file>.ready"
// and waits for the go file. The outcome goes to the output file, one line:
//   ok <attempts>
//   failed <what the user was shown>
//
// usage: nonconforming_move_worker <settings file> <BlockDepot key> <quantity> <go file> <output file>

#include "common/Files.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Texts.h"
#include "database/Transactions.h"
#include "nonconforming/NonconformingMoves.h"
#include "platform/MessagePresenter.h"
#include "shell/records/Rights.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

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
    if (args.size() != 6) return 2;
    QFile out(args[5]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 3;
    QTextStream line(&out);

    Seen seen;
    Platform::setMessagePresenter(&seen);
    MivoCommon::SetTempFolder(QFileInfo(args[1]).absolutePath() + QStringLiteral("/temp"));
    MivoCommon::SetCommandLine(args[1]);
    if (!MivoDataBase::InitializeMivoDB()) return 4;
    MivoDataBase::InstallMessageLookup();
    MivoDataBase::SetCurrentUser(QStringLiteral("1"), QStringLiteral("worker"));
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });

    {
        QFile ready(args[5] + QStringLiteral(".ready"));
        if (!ready.open(QIODevice::WriteOnly)) return 5;
    }
    while (!QFile::exists(args[4])) QThread::msleep(5);
    if (MivoNonconforming::MoveToIsolator({{args[2], args[3], QString(), QString()}}))
        line << "ok " << MivoDataBase::LastDBActionAttempts() << '\n';
    else
        line << "failed " << seen.shown.join(QStringLiteral(" | ")) << '\n';
    return 0;
}
