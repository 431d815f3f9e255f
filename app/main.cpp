#include "app/Subsystems.h"
#include "common/Globals.h"
#include "shell/Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("pelvarine"));
    QCoreApplication::setApplicationName(QStringLiteral("pelvarine"));
    App::InstallSubsystems();
    if (!MivoForms::Main()) return 1;
    return app.exec();
}
