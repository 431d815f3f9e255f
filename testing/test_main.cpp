// Test runner: a widget application on the offscreen platform, with per-user
// folders redirected to test locations and the widget message boxes and file
// dialogs installed (as the program installs them; tests script them).
#include "ui/ComboRoutines.h"
#include "ui/ReadOnlyLook.h"
#include "ui/ZeroSelection.h"
#include "ui/WidgetPresenter.h"
// folders redirected to test locations and the material types registered as
// the program registers them at start.
#include "materials/types/MaterialTypes.h"
#include "reference/types/SubModuleType.h"

#include "testing/RegionalTexts.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("pelvarine"));
    QCoreApplication::setApplicationName(QStringLiteral("pelvarine"));
    Platform::InstallWidgetPresenters();
    Platform::InstallReadOnlyLook();
    Platform::InstallZeroSelection();
    // What the desktop's locale decides is the same on every machine unless a
    // test puts a locale of its own in place.
    MivoCommon::SetDesktopLocale(QLocale::c());
    MivoMaterials::RegisterMaterialTypes();
    MivoReference::RegisterSubModuleType();
    Testing::FailOnRegionalProgramTexts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
