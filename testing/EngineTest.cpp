/*
 * Switches the database layer, whose state is global, to a test's installation and away from it
 * again. Settings path and action state are set before the layer is initialised, and message
 * lookup is installed only once that succeeds. The fixture does this around each test, for the
 * engine given as its parameter.
 */
#include "testing/EngineTest.h"

#include "common/Files.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/Texts.h"
#include "database/Transactions.h"

namespace Testing {

bool UseInstallation(const Installation &install)
{
    MivoCommon::SetTempFolder(install.folder() + QStringLiteral("/temp"));
    MivoCommon::SetCommandLine(install.settingsPath());
    MivoDataBase::ResetActionState();
    if (!MivoDataBase::InitializeMivoDB()) return false;
    MivoDataBase::InstallMessageLookup();
    return true;
}

bool UseCopy(const EncodedCopy &copy)
{
    if (!copy.ok()) return false;
    MivoCommon::SetCommandLine(copy.settingsPath());
    MivoDataBase::ResetActionState();
    if (!MivoDataBase::InitializeMivoDB()) return false;
    MivoDataBase::InstallMessageLookup();
    return true;
}

void LeaveInstallation()
{
    while (MivoDataBase::CurrentConnectionIndex() != 0) MivoDataBase::CloseMivoConnection();
    MivoDataBase::ResetActionState();
    MivoCommon::SetCommandLine(QStringLiteral("/nonexistent/pelvarine.ini"));
    // The result is ignored, since the settings path just set is meant to lead nowhere.
    MivoDataBase::InitializeMivoDB(); // drops every connection to the test database
}

void EngineTest::SetUp()
{
    presenter = std::make_unique<RecordingPresenter>();
    install = std::make_unique<Installation>(GetParam());
    ASSERT_TRUE(install->ok()) << install->error().toStdString();
    ASSERT_TRUE(UseInstallation(*install));
}

void EngineTest::TearDown()
{
    // Connections are dropped while the installation still exists; GoogleTest also gets here after
    // a failed assertion in SetUp.
    LeaveInstallation();
    install.reset();
    presenter.reset();
}

} // namespace Testing
