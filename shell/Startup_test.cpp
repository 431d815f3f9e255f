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
    MivoForms::ReleaseLoginForm();

    // A database that opens but is not the program's own is refused with the cause.
    auto conn = install.connectMain();
    ASSERT_TRUE(conn->execute("DROP TABLE MivoUser"));
    conn.reset();
    EXPECT_FALSE(MivoForms::Main());
    ASSERT_EQ(presenter.reports.size(), 1u);
    EXPECT_TRUE(presenter.reports[0].text.startsWith("Invalid Connection!"));
    EXPECT_TRUE(presenter.reports[0].text.contains("not a database of pelvarine: it has no table MivoUser"))
        << presenter.reports[0].text.toStdString();
    EXPECT_EQ(MivoForms::LoginForm(), nullptr);
}

PELVARINE_BOTH_ENGINES(Startup);

TEST(StartupFailures, EveryFailureNamesItsCause)
{
    Testing::RecordingPresenter presenter;
    Testing::Installation install(Db::Engine::Sqlite);
    ASSERT_TRUE(install.ok());
    MivoCommon::SetTempFolder(install.folder() + "/temp");
    const QString folder = install.folder();
    const QByteArray good = [&] {
        QFile f(install.settingsPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // A settings file of these bytes becomes the command line.
    auto settings = [&](const QByteArray &bytes) {
        QFile f(folder + "/case.ini");
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        f.close();
        MivoCommon::SetCommandLine(f.fileName());
    };
    auto replaced = [&](const char *from, const QByteArray &to) { return QByteArray(good).replace(from, to); };
    auto writeFile = [&](const QString &name, const QByteArray &bytes) {
        QFile f(folder + "/" + name);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    };
    auto foreignDatabase = [&](const QString &name) {
        Db::ConnectionSpec spec;
        spec.path = folder + "/" + name;
        spec.create = true;
        auto conn = Db::Connection::create(spec);
        ASSERT_TRUE(conn->open());
        ASSERT_TRUE(conn->execute("CREATE TABLE Recipes (Name TEXT)"));
    };

    struct Case {
        const char *name;
        std::function<void()> prepare;
        const char *headline;
        QStringList cause;
    };
    const Case cases[] = {
        {"no argument",
         [&] { MivoCommon::SetCommandLine(QString()); },
         "Invalid Connection!",
         {"No settings file was named", "pelvarine-setup --folder"}},
        {"missing settings file",
         [&] { MivoCommon::SetCommandLine(folder + "/absent.ini"); },
         "Invalid Connection!",
         {folder + "/absent.ini", "does not exist"}},
        {"empty settings file", [&] { settings(""); }, "Invalid Connection!", {"case.ini", "is empty"}},
        {"binary settings file",
         [&] {
             settings(QByteArray("\x7f"
                                 "ELF\0\0\x01\x02==> x",
                                 14));
         },
         "Invalid Connection!",
         {"case.ini", "not a text file"}},
        {"text without settings",
         [&] { settings("hello\nworld\n"); },
         "Invalid Connection!",
         {"case.ini", "no setting"}},
        {"unknown database type",
         [&] { settings(replaced("DataBaseType==> 4", "DataBaseType==> 9")); },
         "Invalid Connection!",
         {"DataBaseType", "\"9\""}},
        {"database file missing",
         [&] { settings(replaced("MainDBName==> main.sqlite", "MainDBName==> gone.sqlite")); },
         "Invalid Connection!",
         {folder + "/gone.sqlite", "does not exist", "MainDBPath and MainDBName"}},
        {"wrong database folder",
         [&] { settings(replaced(("MainDBPath==> " + folder).toUtf8(), "MainDBPath==> /nonexistent/place")); },
         "Invalid Connection!",
         {"/nonexistent/place", "folder"}},
        {"dictionary missing",
         [&] { settings(replaced("SystemDBName==> dictionary.sqlite", "SystemDBName==> words.sqlite")); },
         "Invalid Connection!",
         {"dictionary file", folder + "/words.sqlite"}},
        {"empty database file",
         [&] {
             writeFile("empty.sqlite", "");
             settings(replaced("MainDBName==> main.sqlite", "MainDBName==> empty.sqlite"));
         },
         "Invalid Connection!",
         {folder + "/empty.sqlite", "empty (0 bytes)"}},
        {"foreign database",
         [&] {
             foreignDatabase("recipes.sqlite");
             settings(replaced("MainDBName==> main.sqlite", "MainDBName==> recipes.sqlite"));
         },
         "Invalid Connection!",
         {"recipes.sqlite", "not a database of pelvarine", "MivoTableName"}},
        {"text file as database",
         [&] {
             writeFile("notes.sqlite", "just some notes\n");
             settings(replaced("MainDBName==> main.sqlite", "MainDBName==> notes.sqlite"));
         },
         "Invalid Connection!",
         {"main database file", "notes.sqlite", "not a database of pelvarine"}},
        {"foreign dictionary",
         [&] {
             foreignDatabase("other.sqlite");
             settings(replaced("SystemDBName==> dictionary.sqlite", "SystemDBName==> other.sqlite"));
         },
         "Invalid Connection!",
         {"dictionary file", "other.sqlite", "MivoLanguage"}},
        {"unreachable server",
         [&] {
             settings("SystemDBPath==> " + folder.toUtf8()
                      + "\nSystemDBName==> dictionary.sqlite\n"
                        "MainDBPath==> 127.0.0.1:1\nDataBaseType==> 25\nCatalogName==> none\n");
         },
         "Invalid Connection!",
         {"\"none\"", "127.0.0.1:1", "cannot be opened"}},
        {"read-only main database",
         [&] {
             MivoCommon::SetCommandLine(install.settingsPath());
             QFile::setPermissions(folder + "/main.sqlite", QFileDevice::ReadOwner);
         },
         "pelvarine is blocked by your operating system!",
         {"main.sqlite", "cannot be written"}},
    };
    for (const Case &c : cases) {
        presenter.reports.clear();
        c.prepare();
        EXPECT_FALSE(MivoForms::Main()) << c.name;
        ASSERT_EQ(presenter.reports.size(), 1u) << c.name;
        const QString text = presenter.reports[0].text;
        EXPECT_EQ(presenter.reports[0].caption, "pelvarine") << c.name;
        EXPECT_TRUE(text.startsWith(c.headline)) << c.name << ": " << text.toStdString();
        for (const QString &part : c.cause) EXPECT_TRUE(text.contains(part)) << c.name << ": " << text.toStdString();
        EXPECT_EQ(MivoForms::LoginForm(), nullptr) << c.name;
        // A login form built while the databases opened is not left behind.
        int logins = 0;
        for (QWidget *w : QApplication::topLevelWidgets()) logins += w->objectName() == "frmMivoLogin";
        EXPECT_EQ(logins, 0) << c.name;
    }
    QFile::setPermissions(folder + "/main.sqlite", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    MivoCommon::SetCommandLine(QString());
    MivoCommon::SetTempFolder(QString());
}
