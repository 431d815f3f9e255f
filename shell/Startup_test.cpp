/*
 * Tests start-up from the outside: each test points the command line at a temporary installation,
 * calls Main and looks at the login form and the reported text. One test covers the good start on
 * each engine, one walks through a table of broken settings and databases, and one ends a waiting
 * start and inspects the real message box. Command line and temp folder are global to the process,
 * so every test has to put them back.
 */
#include "shell/Startup.h"

#include "common/Files.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "shell/ReportMessage.h"
#include "testing/ClipCheck.h"
#include "testing/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Takes the engine as its parameter, so the same test body runs against each kind of database.
class Startup : public ::testing::TestWithParam<Db::Engine> {
protected:
    // The login form, the command line and the temp folder outlive a single test. They are reset
    // here, and not at the end of the test body, because a failed ASSERT leaves the body early.
    void TearDown() override
    {
        MivoForms::ReleaseLoginForm();
        QApplication::processEvents();
        MivoCommon::SetCommandLine(QString());
        MivoCommon::SetTempFolder(QString());
    }
    // Collects the reported messages with caption and text, so a failing start can be checked
    // without a box on the screen.
    Testing::RecordingPresenter presenter;
};

} // namespace

// Runs Main twice on one installation: once untouched, then with a table of the program removed.
// The second run shows that a database which opens is still refused for its content.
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
    // Released before the second run, so that the nullptr expected at the end shows that the
    // failed start set no new form.
    MivoForms::ReleaseLoginForm();

    // A database that opens but is not the program's own is refused with the cause.
    auto conn = install.connectMain();
    ASSERT_TRUE(conn->execute("DROP TABLE MivoUser"));
    // Gives up the test's own connection before Main opens the same database.
    conn.reset();
    EXPECT_FALSE(MivoForms::Main());
    // Exactly one, because the first run was checked to have reported nothing.
    ASSERT_EQ(presenter.reports.size(), 1u);
    EXPECT_TRUE(presenter.reports[0].text.startsWith("Invalid Connection!"));
    EXPECT_TRUE(presenter.reports[0].text.contains("not a database of pelvarine: it has no table MivoUser"))
        << presenter.reports[0].text.toStdString();
    EXPECT_EQ(MivoForms::LoginForm(), nullptr);
}

// A TEST_P suite does not run until it is instantiated with parameter values.
PELVARINE_BOTH_ENGINES(Startup);

// Each case spoils one thing in an otherwise good installation and expects a false return, one
// report with the right headline and cause, and no login form left over.
TEST(StartupFailures, EveryFailureNamesItsCause)
{
    Testing::RecordingPresenter presenter;
    Testing::Installation install(Db::Engine::Sqlite);
    ASSERT_TRUE(install.ok());
    MivoCommon::SetTempFolder(install.folder() + "/temp");
    const QString folder = install.folder();
    // The untouched settings text is kept in memory; cases derive their variants from it and write
    // them to case.ini, so the installation's own settings file stays as it was.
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
    // Works on a copy, since QByteArray::replace changes the array in place. When the searched
    // text is not found the settings stay good, Main succeeds and the case fails, so a changed
    // settings format does not go unnoticed.
    auto replaced = [&](const char *from, const QByteArray &to) { return QByteArray(good).replace(from, to); };
    auto writeFile = [&](const QString &name, const QByteArray &bytes) {
        QFile f(folder + "/" + name);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    };
    // Makes a valid SQLite file with a single table the program does not know, so it opens without
    // error and can be refused only for its content. An ASSERT in here leaves the lambda, not the
    // whole test.
    auto foreignDatabase = [&](const QString &name) {
        Db::ConnectionSpec spec;
        spec.path = folder + "/" + name;
        spec.create = true;
        auto conn = Db::Connection::create(spec);
        ASSERT_TRUE(conn->open());
        ASSERT_TRUE(conn->execute("CREATE TABLE Recipes (Name TEXT)"));
    };

    // prepare sets up the fault and the command line. The report must start with headline and
    // contain each part of cause, in whatever order.
    struct Case {
        const char *name;
        std::function<void()> prepare;
        const char *headline;
        QStringList cause;
    };
    // The cases share one folder and run in this order. The last one takes the write permission
    // from main.sqlite, so a new case that needs the file writable belongs before it. The first
    // case also relies on there being no settings file in the default places, because Main would
    // pick that up.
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
             // The length is given because the data holds zero bytes, at which a plain C string
             // would end: 13 bytes are written out and the closing zero makes 14. The literal is
             // split after \x7f since the E that follows would be read as another hex digit. The
             // data contains "==>" as well, so the case also proves that the zero byte is looked
             // for first.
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
             // A file of zero bytes passes the checks for folder and existence and is stopped by
             // the size check.
             writeFile("empty.sqlite", "");
             settings(replaced("MainDBName==> main.sqlite", "MainDBName==> empty.sqlite"));
         },
         "Invalid Connection!",
         {folder + "/empty.sqlite", "empty (0 bytes)"}},
        {"foreign database",
         [&] {
             // Passes the file checks and opens, so it gets as far as the second StartupProblem
             // call, which names the first missing table.
             foreignDatabase("recipes.sqlite");
             settings(replaced("MainDBName==> main.sqlite", "MainDBName==> recipes.sqlite"));
         },
         "Invalid Connection!",
         {"recipes.sqlite", "not a database of pelvarine", "MivoTableName"}},
        {"text file as database",
         [&] {
             // Not empty, so the file checks let it through; it fails when opened, and Main has to
             // work out that the main file and not the dictionary is to blame.
             writeFile("notes.sqlite", "just some notes\n");
             settings(replaced("MainDBName==> main.sqlite", "MainDBName==> notes.sqlite"));
         },
         "Invalid Connection!",
         {"main database file", "notes.sqlite", "not a database of pelvarine"}},
        {"foreign dictionary",
         [&] {
             // The main database is good here, so its content check passes and the dictionary's
             // turn comes.
             foreignDatabase("other.sqlite");
             settings(replaced("SystemDBName==> dictionary.sqlite", "SystemDBName==> other.sqlite"));
         },
         "Invalid Connection!",
         {"dictionary file", "other.sqlite", "MivoLanguage"}},
        {"unreachable server",
         [&] {
             // The dictionary path is valid, so the settings checks pass and the start really
             // tries to connect. Port 1 on the local machine is one where normally nothing
             // listens.
             settings("SystemDBPath==> " + folder.toUtf8()
                      + "\nSystemDBName==> dictionary.sqlite\n"
                        "MainDBPath==> 127.0.0.1:1\nDataBaseType==> 25\nCatalogName==> none\n");
         },
         "Invalid Connection!",
         {"\"none\"", "127.0.0.1:1", "cannot be opened"}},
        // The set-up would have refused the name: nothing is opened under
        // another one (the connection text ends the name at the ';').
        {"database name the set-up refuses",
         [&] {
             // Uses the same unreachable server as the case before, but expects the text of the
             // name check, which comes before a connection is tried.
             settings("SystemDBPath==> " + folder.toUtf8()
                      + "\nSystemDBName==> dictionary.sqlite\n"
                        "MainDBPath==> 127.0.0.1:1\nDataBaseType==> 25\nCatalogName==> Plant3;x\n");
         },
         "Invalid Connection!",
         {"case.ini", "\"Plant3;x\" (CatalogName)", "only letters, digits and '_'"}},
        {"read-only main database",
         [&] {
             MivoCommon::SetCommandLine(install.settingsPath());
             QFile::setPermissions(folder + "/main.sqlite", QFileDevice::ReadOwner);
         },
         "pelvarine is blocked by your operating system!",
         {"main.sqlite", "cannot be written"}},
    };
    for (const Case &c : cases) {
        // Without this the reports of earlier cases would add up and the count of one below would
        // fail.
        presenter.reports.clear();
        c.prepare();
        EXPECT_FALSE(MivoForms::Main()) << c.name;
        // An ASSERT, because the next line reads reports[0].
        ASSERT_EQ(presenter.reports.size(), 1u) << c.name;
        const QString text = presenter.reports[0].text;
        EXPECT_EQ(presenter.reports[0].caption, "pelvarine") << c.name;
        EXPECT_TRUE(text.startsWith(c.headline)) << c.name << ": " << text.toStdString();
        for (const QString &part : c.cause) EXPECT_TRUE(text.contains(part)) << c.name << ": " << text.toStdString();
        EXPECT_EQ(MivoForms::LoginForm(), nullptr) << c.name;
        // A login form built while the databases opened is not left behind.
        int logins = 0;
        // Each match adds 1. Main destroys an unshown form directly when it returns, so no events
        // need to be processed before counting.
        for (QWidget *w : QApplication::topLevelWidgets()) logins += w->objectName() == "frmMivoLogin";
        EXPECT_EQ(logins, 0) << c.name;
    }
    // Undoes the last case, which left the main database read-only.
    QFile::setPermissions(folder + "/main.sqlite", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    MivoCommon::SetCommandLine(QString());
    MivoCommon::SetTempFolder(QString());
}

// A start that ends while it waits for another workstation's upgrade (its
// Cancel clicked, Escape pressed, or the limit passed) closes the login and
// says why in its box: the whole reason shows, nothing of it cut off, in a
// box that fits the smallest screen the program is made for.
TEST(StartupEnded, TheBoxShowsTheWholeReasonOfAnEndedWait)
{
    // No RecordingPresenter is made in this test, so the real message box appears and can be
    // measured.
    Testing::Installation install(Db::Engine::Sqlite);
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    MivoCommon::SetTempFolder(install.folder() + "/temp");
    MivoCommon::SetCommandLine(install.settingsPath());
    const auto cancel = [](MivoForms::frmUpgradeWait *window) {
        auto *button = window->findChild<QPushButton *>("cmdCancel");
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    const auto escape = [](MivoForms::frmUpgradeWait *window) { QTest::keyClick(window, Qt::Key_Escape); };
    struct Case {
        const char *what;
        qint64 limitMs;
        std::function<void(MivoForms::frmUpgradeWait *)> end; // as a person ends it; none: the limit does
        const char *reason;
    };
    // The first two limits, one minute each, are far longer than the test needs, so the person's
    // action ends the wait. The third is 300 ms, which the message rounds up to "1 seconds".
    const Case cases[] = {
        {"cancel", 60000, cancel,
         "The wait for the other workstation was ended before it had brought the database up to date. Start "
         "pelvarine again once it is done."},
        {"escape", 60000, escape,
         "The wait for the other workstation was ended before it had brought the database up to date. Start "
         "pelvarine again once it is done."},
        {"limit",
         300,
         {},
         "Another workstation was still bringing the database up to date after 1 seconds. Start pelvarine again "
         "once it is done, or ask your administrator."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MivoForms::Main());
        // A QPointer, since EndStart may lead to the form being deleted while this variable is
        // still in use.
        QPointer<QWidget> login = MivoForms::LoginForm();
        ASSERT_TRUE(login);
        QString why;
        {
            MivoForms::frmUpgradeWait window(login, c.limitMs);
            // Scheduled before the loop and carried out by the events WaitAMoment handles. With
            // the window as context the call is dropped if the window is gone. The limit case has
            // no action and skips this.
            if (c.end) QTimer::singleShot(200, &window, [&] { c.end(&window); });
            while (window.WaitAMoment(&why)) {}
        }
        // An ASSERT, as the same reason is passed on to EndStart and compared with the box.
        ASSERT_EQ(why, c.reason);
        QString shown;
        QSize size;
        std::vector<Testing::ClippedText> clipped;
        bool closed = false;
        // Has to be set up before EndStart, which does not return while its box is open. The timer
        // fires inside the box's event loop, reads and measures the box, then clicks it away so
        // that the test can go on.
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<MivoForms::frmReportMessage *>(w);
                if (!box || !box->isVisible()) continue;
                // Texts and sizes are measured only after the layouts have settled; before that a
                // label may still have a provisional size.
                Testing::SettleLayouts(box);
                shown = box->findChild<QLabel *>("lblMessage")->text();
                clipped = Testing::ClippedTexts(box);
                size = box->frameGeometry().size();
                // Keeps a picture of each box beside the test program, for looking at by eye.
                box->grab().save(QCoreApplication::applicationDirPath() + "/frmReportMessage_ended_" + c.what + ".png");
                auto *close = box->findChild<QPushButton *>("cmdCancel");
                QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
                closed = true;
            }
        });
        MivoForms::EndStart(login, why);
        // Guards the checks below: if no box was found, the clipped list would be empty and the
        // size invalid (-1 by -1), and both would pass.
        ASSERT_TRUE(closed) << "no box";
        // The headline, a blank line and the cause, as ReportStartupFailure joins them.
        EXPECT_EQ(shown, "pelvarine does not open: the database is not up to date.\n\n" + QString(c.reason));
        EXPECT_TRUE(clipped.empty()) << Testing::DescribeClipped(clipped).toStdString();
        EXPECT_LE(size.width(), 1024);
        EXPECT_LE(size.height(), 768);
        QApplication::processEvents();
        // Accepts both outcomes of closing: the form already deleted, which makes the QPointer
        // null, or still there but hidden.
        EXPECT_FALSE(login && login->isVisible());
        EXPECT_TRUE(MivoForms::StartWasEnded());
    }
    MivoCommon::SetCommandLine(QString());
    MivoCommon::SetTempFolder(QString());
}
