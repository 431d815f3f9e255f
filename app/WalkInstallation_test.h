#pragma once
// A filled installation for a walk over the program's forms: the set-up
// tool's installation made in a process of its own (on PostgreSQL in a
// catalog of the test's own, dropped at the end), the program started from
// it, logged in and filled (FillForTheWalk), its main window at the small
// screen the program is made for.

#include "app/Setup.h"
#include "app/SmokeRows_test.h"

#include "common/Files.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "platform/DbConnection.h"
#include "platform/ServerCatalog.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "testing/TestEnvironment.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

namespace SmokeTesting {

// Takes what the program hands to the desktop to open, and opens nothing.
class UrlSink : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl &) {}
};

class WalkInstallation {
public:
    explicit WalkInstallation(Db::Engine engine) : m_engine(engine)
    {
        folder = dir.path() + "/installation";
        MivoCommon::SetTempFolder(dir.path() + "/temp");
        QDir().mkpath(dir.path() + "/temp");
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, dir.path() + "/settings");
    }
    ~WalkInstallation()
    {
        if (catalog.isEmpty()) return;
        Db::ConnectionSpec admin = Store();
        admin.database = "postgres";
        auto conn = Db::Connection::create(admin);
        if (conn->open()) conn->execute("DROP DATABASE IF EXISTS " + Db::CatalogSql(catalog) + " WITH (FORCE)");
    }

    // The set-up tool, as a person runs it; the program started from what
    // it made, logged in, filled; the main window at 1024 x 768.
    void Start(Testing::RecordingPresenter &presenter)
    {
        ASSERT_TRUE(dir.isValid());
        RunSetupTool();
        if (::testing::Test::HasFatalFailure()) return;
        MivoCommon::SetCommandLine(folder + "/pelvarine.ini");
        ASSERT_TRUE(Setup::StartProgram())
            << (presenter.reports.empty() ? "" : presenter.reports[0].text.toStdString());
        QWidget *login = MivoForms::LoginForm();
        ASSERT_NE(login, nullptr);
        login->findChild<QComboBox *>("cboUser")->setEditText("admin");
        auto *password = login->findChild<QLineEdit *>("txtPassword");
        password->clear();
        QTest::keyClicks(password, QStringLiteral("First-pass-1"));
        QTest::mouseClick(login->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        QApplication::processEvents();
        main = MivoForms::frmMivoMain::Instance();
        ASSERT_NE(main, nullptr) << (presenter.boxes.empty() ? "" : presenter.boxes.back().text.toStdString());
        ASSERT_TRUE(MivoDataBase::OpenMivoConnection(MivoDataBase::MainIndex));
        const QString unfilled = FillForTheWalk(*MivoDataBase::GetConnection(MivoDataBase::MainIndex));
        MivoDataBase::CloseMivoConnection();
        ASSERT_TRUE(unfilled.isEmpty()) << unfilled.toStdString();
        presenter.boxes.clear();
        main->resize(1024, 768);
        QApplication::processEvents();
    }

    // The main database, for a connection of the test's own.
    Db::ConnectionSpec Store() const
    {
        Db::ConnectionSpec spec;
        spec.engine = m_engine;
        if (m_engine == Db::Engine::Postgres) {
            spec.host = host;
            spec.port = port;
            spec.user = user;
            spec.database = catalog;
        } else {
            spec.path = folder + "/main.sqlite";
        }
        return spec;
    }

    QTemporaryDir dir;
    QString folder;
    MivoForms::frmMivoMain *main = nullptr;

private:
    static QString ConninfoPart(const QString &conninfo, const QString &key)
    {
        const QRegularExpression rx(QStringLiteral("(?:^|\\s)%1=(\\S+)").arg(key));
        const auto m = rx.match(conninfo);
        return m.hasMatch() ? m.captured(1) : QString();
    }
    void RunSetupTool()
    {
        QStringList args{"--folder", folder, "--admin-password-stdin"};
        if (m_engine == Db::Engine::Postgres) {
            const QString info = Testing::PostgresConninfo();
            ASSERT_FALSE(info.isEmpty()) << "PELVARINE_TEST_PG is not set: run the tests through scripts/test.sh";
            host = ConninfoPart(info, "host");
            port = ConninfoPart(info, "port");
            user = ConninfoPart(info, "user");
            catalog = QStringLiteral("pelvarine_walk_%1").arg(getpid());
            args << "--server" << host + ":" + port << "--catalog" << catalog << "--user" << user;
        }
        QProcess tool;
        tool.start(QCoreApplication::applicationDirPath() + "/pelvarine-setup", args);
        ASSERT_TRUE(tool.waitForStarted());
        tool.write("First-pass-1\n");
        tool.closeWriteChannel();
        ASSERT_TRUE(tool.waitForFinished(120000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }

    Db::Engine m_engine;
    QString host, port, user, catalog;
};

} // namespace SmokeTesting
