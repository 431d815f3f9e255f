#include "testing/EngineTest.h"

#include "common/Files.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/Texts.h"
#include "database/Transactions.h"

namespace Testing {

void EngineTest::SetUp()
{
    presenter = std::make_unique<RecordingPresenter>();
    install = std::make_unique<Installation>(GetParam());
    ASSERT_TRUE(install->ok()) << install->error().toStdString();
    MivoCommon::SetTempFolder(install->folder() + QStringLiteral("/temp"));
    MivoCommon::SetCommandLine(install->settingsPath());
    MivoDataBase::ResetActionState();
    ASSERT_TRUE(MivoDataBase::InitializeMivoDB());
    MivoDataBase::InstallMessageLookup();
}

void EngineTest::TearDown()
{
    while (MivoDataBase::CurrentConnectionIndex() != 0) MivoDataBase::CloseMivoConnection();
    MivoDataBase::ResetActionState();
    MivoCommon::SetCommandLine(QStringLiteral("/nonexistent/pelvarine.ini"));
    MivoDataBase::InitializeMivoDB(); // drops every connection to the test database
    install.reset();
    presenter.reset();
}

} // namespace Testing
