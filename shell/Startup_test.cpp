#include "shell/Startup.h"

#include "common/Files.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "testing/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class Startup : public ::testing::TestWithParam<Db::Engine> {
protected:
    void TearDown() override
    {
        MivoForms::ReleaseLoginForm();
        QApplication::processEvents();
        MivoCommon::SetCommandLine(QString());
        MivoCommon::SetTempFolder(QString());
    }
    Testing::RecordingPresenter presenter;
};

} // namespace

TEST_P(Startup, GoodSettingsHandOverToTheLoginForm)
{
    Testing::Installation install(GetParam());
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    MivoCommon::SetTempFolder(install.folder() + "/temp");
    MivoCommon::SetCommandLine(install.settingsPath());
    ASSERT_TRUE(MivoForms::Main());
    QWidget *login = MivoForms::LoginForm();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->objectName(), "frmMivoLogin");
    EXPECT_TRUE(presenter.reports.empty());
    EXPECT_EQ(MivoDataBase::CurrentLanguageID(), 2);
    EXPECT_EQ(MivoDataBase::CurrentConnectionIndex(), 0);
}

PELVARINE_BOTH_ENGINES(Startup);

TEST(StartupFailures, BadSettingsEndWithTheStartupMessage)
{
    Testing::RecordingPresenter presenter;
    Testing::Installation install(Db::Engine::Sqlite);
    ASSERT_TRUE(install.ok());
    MivoCommon::SetTempFolder(install.folder() + "/temp");

    struct Case { const char *name; std::function<void()> prepare; const char *text; };
    const QString folder = install.folder();
    const Case cases[] = {
        {"missing settings file", [&] { MivoCommon::SetCommandLine(folder + "/absent.ini"); }, "Invalid Connection!"},
        {"wrong database kind", [&] {
             QFile f(folder + "/bad.ini");
             f.open(QIODevice::WriteOnly);
             f.write("MainDBPath==> " + folder.toUtf8() + "\nMainDBName==> main.sqlite\nDataBaseType==> 9\n");
             MivoCommon::SetCommandLine(f.fileName());
         }, "Invalid Connection!"},
        {"unreachable server", [&] {
             QFile f(folder + "/server.ini");
             f.open(QIODevice::WriteOnly);
             f.write("SystemDBPath==> " + folder.toUtf8() + "\nSystemDBName==> dictionary.sqlite\n"
                     "MainDBPath==> 127.0.0.1:1\nDataBaseType==> 25\nCatalogName==> none\n");
             MivoCommon::SetCommandLine(f.fileName());
         }, "Invalid Connection!"},
        {"read-only main database", [&] {
             MivoCommon::SetCommandLine(install.settingsPath());
             QFile::setPermissions(folder + "/main.sqlite", QFileDevice::ReadOwner);
         }, "pelvarine is blocked by your operating system!"},
    };
    for (const Case &c : cases) {
        presenter.reports.clear();
        c.prepare();
        EXPECT_FALSE(MivoForms::Main()) << c.name;
        ASSERT_EQ(presenter.reports.size(), 1u) << c.name;
        EXPECT_EQ(presenter.reports[0].caption, "pelvarine") << c.name;
        EXPECT_EQ(presenter.reports[0].text, c.text) << c.name;
        EXPECT_EQ(MivoForms::LoginForm(), nullptr) << c.name;
    }
    MivoCommon::SetCommandLine(QString());
    MivoCommon::SetTempFolder(QString());
}
