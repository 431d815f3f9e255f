#include "app/Subsystems.h"
#include "common/Globals.h"
#include "app/Setup.h"
#include "app/FontsAhead.h"
#include "database/Connections.h"
#include "shell/Startup.h"
#include "ui/ReadOnlyLook.h"
#include "ui/ZeroSelection.h"
#include "ui/QtTranslations.h"
#include "ui/WidgetPresenter.h"

#include <QApplication>
#include <QTimer>

#include <sqlite3.h>

int main(int argc, char *argv[])
{
    // Without TZ the C library looks at the zone file again on every local
    // time conversion; every date read from the database is one.
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", ":/etc/localtime");
    // The program never asks the embedded engine how much memory it holds:
    // its threads need not share a lock around every allocation to count it.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    // The system's font configuration and the main database's schema are
    // read, and the subsystems register, while the application starts. The
    // font configuration's thread starts first; then the main database's,
    // once its settings are read. On a server, loading its client,
    // connecting and the session's first reads take the longest: its thread
    // is made at once, held until the dictionary's thread is made too, and
    // then overlaps the rest of the start: the registration, the building of
    // the application and the login.
    Setup::ReadFontsBeforeApplication();
    if (!Setup::OpenMainBeforeApplication(argc, argv, true)) Setup::OpenMainBeforeApplication(argc, argv);
    MivoDataBase::ReleaseOpeningAhead();
    App::RegisterSubsystemsAhead();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("pelvarine"));
    QCoreApplication::setApplicationName(QStringLiteral("pelvarine"));
    Platform::InstallWidgetPresenters();
    // Qt's own dialogs (the file dialog, a message box's buttons) speak the
    // desktop's language, as the desktop's dialogs do.
    Platform::InstallQtTranslations(QLocale::system());
    Platform::InstallReadOnlyLook();
    Platform::InstallZeroSelection();
    if (!Setup::StartProgram()) return 1;
    // Start-up measurements: leave as soon as the login window is up.
    if (qEnvironmentVariableIsSet("PELVARINE_QUIT_WHEN_SHOWN")) QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int code = app.exec();
    // A start that could not open the installation ends as a failure.
    return MivoForms::StartWasEnded() ? 1 : code;
}
