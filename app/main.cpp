#include "app/Subsystems.h"
#include "common/Globals.h"
#include "app/Setup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("pelvarine"));
    QCoreApplication::setApplicationName(QStringLiteral("pelvarine"));
    if (!Setup::StartProgram()) return 1;
    return app.exec();
}
