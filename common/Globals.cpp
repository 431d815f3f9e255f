/*
 * Tells where the program lies and what it was started with; both can be asked without a
 * QCoreApplication.
 */
#include "common/Globals.h"

#include <QCoreApplication>
#include <optional>

namespace MivoCommon {

namespace {
std::optional<QString> g_commandLine;
}

QString ProgramFolder()
{
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QStringLiteral(".");
}

QString CommandLine()
{
    // An empty text that was set counts too, which is why an optional holds it.
    if (g_commandLine) return *g_commandLine;
    if (!QCoreApplication::instance()) return QString();
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();
    return args.join(u' ');
}

void SetCommandLine(const QString &commandLine) { g_commandLine = commandLine; }

} // namespace MivoCommon
