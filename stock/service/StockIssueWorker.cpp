// One storekeeper of the concurrent issue test: a workstation process that
// issues from one stock row again and again through the issue save.
// Every issue's outcome goes to the output file, one line each:
//   ok <quantity>
//   failed <quantity> <what the user was shown>
//
// usage: stock_issue_worker <settings file> <worker number> <issues> <output file>

#include "common/Files.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "materials/types/MaterialTypes.h"
#include "platform/MessagePresenter.h"
#include "reference/types/SubModuleType.h"
#include "shell/records/Rights.h"
#include "stock/service/StockIssue.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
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
    const int issues = args[3].toInt();
    QFile out(args[4]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 3;
    QTextStream lines(&out);
    QRandomGenerator random(7919u * static_cast<quint32>(worker));

    Seen seen;
    Platform::setMessagePresenter(&seen);
    // The material types, as the program registers them at start.
    MivoMaterials::RegisterMaterialTypes();
    MivoReference::RegisterSubModuleType();
    MivoCommon::SetTempFolder(QFileInfo(args[1]).absolutePath() + QStringLiteral("/temp"));
    MivoCommon::SetCommandLine(args[1]);
    if (!MivoDataBase::InitializeMivoDB()) return 4;
    MivoCommon::SetMessageLookup([](const QString &key) { return key; });
    MivoDataBase::SetCurrentUser(QString::number(100 + worker), QStringLiteral("keeper"));
    // The storekeeper may work on the articles' stock.
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });

    MivoStock::StockRow row;
    row.materialType = 1;
    row.id = QStringLiteral("1");
    row.materialId = row.parentId = row.warehouseId = QStringLiteral("1");
    row.productType = 8;
    row.unitType = 1;
    for (int i = 1; i <= issues; ++i) {
        const int amount = 1 + static_cast<int>(random.bounded(3u));
        MivoStock::IssueEntry entry;
        entry.quantity = QString::number(amount);
        entry.employeeId = QString::number(worker);
        entry.workplaceId = QStringLiteral("1");
        seen.shown.clear();
        if (MivoStock::SaveIssue(row, entry))
            lines << "ok " << amount << '\n';
        else
            lines << "failed " << amount << ' ' << seen.shown.join(QStringLiteral(" | ")) << '\n';
        lines.flush();
    }
    return 0;
}
