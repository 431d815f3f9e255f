// A server that is stopped and started again under a running program: the
// broken connection is found at its next use and reopened, and while the
// server is away the user is told why, once.

#include "common/Files.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Texts.h"
#include "database/Transactions.h"
#include "testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace MivoDataBase;

namespace {

// A port on the loopback that nothing listens on now.
quint16 FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    quint16 port = 0;
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
        && getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

// A PostgreSQL server of this test's own, in a temporary folder: the
// shared one of the test command serves the other tests meanwhile.
class OwnServer {
public:
    OwnServer()
    {
        m_bin = qEnvironmentVariable("PELVARINE_TEST_PGBIN");
        m_runAs = qEnvironmentVariable("PELVARINE_TEST_PG_RUNAS");
        if (m_bin.isEmpty()) return;
        m_port = FreePort();
        if (m_port == 0) return;
        if (!m_runAs.isEmpty() && !run("chown", {m_runAs, m_dir.path()}, false)) return;
        m_ok = run(m_bin + "/initdb", {"-D", data(), "-U", "postgres", "-A", "trust", "-E", "UTF8", "--locale=C.UTF-8"})
               && start();
    }
    ~OwnServer()
    {
        if (m_ok) stop();
    }
    bool ok() const { return m_ok; }
    QString conninfo() const { return QStringLiteral("host=127.0.0.1 port=%1 user=postgres").arg(m_port); }
    bool start()
    {
        return run(
            m_bin + "/pg_ctl",
            {"-D", data(), "-l", m_dir.path() + "/server.log", "-w", "-t", "60", "-o",
             QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off").arg(m_port).arg(m_dir.path()),
             "start"});
    }
    bool stop() { return run(m_bin + "/pg_ctl", {"-D", data(), "-m", "fast", "-w", "stop"}); }

private:
    QString data() const { return m_dir.path() + "/data"; }
    bool run(const QString &program, const QStringList &args, bool asServerUser = true)
    {
        QProcess p;
        if (asServerUser && !m_runAs.isEmpty())
            p.start("runuser", QStringList{"-u", m_runAs, "--", program} + args);
        else
            p.start(program, args);
        if (!p.waitForFinished(120000)) return false;
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QTemporaryDir m_dir;
    QString m_bin, m_runAs;
    quint16 m_port = 0;
    bool m_ok = false;
};

int PropertyRows()
{
    Db::Recordset rs;
    if (!GetDBObjects(MainIndex, {"MivoProperty"}, "SELECT Name FROM MivoProperty", MivoCommon::EmptyDate(), ViewAtDate,
                      rs))
        return -1;
    return rs.recordCount();
}

bool SaveProperty(const QString &name)
{
    return RunDBAction(MainIndex, [&] {
        if (!ExecuteOneSQL(MivoCommon::GetOpenConnection(),
                           "INSERT INTO MivoProperty (ObjectID, ObjectDate, ObjectEndDate, Name, Value) VALUES (900, "
                           "'2020-01-01 00:00:00', "
                           "'9999-12-31 23:59:59', '"
                               + name + "', 'x')"))
            RecordStatementFailure(MivoCommon::GetOpenConnection(), FailureRunTime);
    });
}

} // namespace

TEST(Reconnect, AStoppedAndRestartedServerIsReconnectedAndItsAbsenceTold)
{
    OwnServer server;
    ASSERT_TRUE(server.ok()) << "no PostgreSQL server could be started: run the tests through scripts/test.sh";
    Testing::RecordingPresenter presenter;
    const QByteArray shared = qgetenv("PELVARINE_TEST_PG");
    qputenv("PELVARINE_TEST_PG", server.conninfo().toUtf8());
    auto install = std::make_unique<Testing::Installation>(Db::Engine::Postgres);
    qputenv("PELVARINE_TEST_PG", shared);
    ASSERT_TRUE(install->ok()) << install->error().toStdString();
    MivoCommon::SetTempFolder(install->folder() + "/temp");
    MivoCommon::SetCommandLine(install->settingsPath());
    ResetActionState();
    ASSERT_TRUE(InitializeMivoDB());
    InstallMessageLookup();

    const int rows = PropertyRows();
    ASSERT_GT(rows, 0);
    ASSERT_TRUE(SaveProperty("Before"));

    // Restarted between two uses: the next read and the next save work, and
    // nobody is bothered.
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.start());
    EXPECT_EQ(PropertyRows(), rows + 1);
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(SaveProperty("After"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(presenter.boxes.empty());
    EXPECT_TRUE(presenter.reports.empty());

    // Restarted in the middle of a save: the save runs again, whole, and
    // nothing of the first attempt was written on its own.
    int attempt = 0;
    EXPECT_TRUE(RunDBAction(MainIndex, [&] {
        Db::Connection *conn = MivoCommon::GetOpenConnection();
        auto insert = [&](const char *name, int id) {
            if (!ExecuteOneSQL(
                    conn,
                    QStringLiteral("INSERT INTO MivoProperty (ObjectID, ObjectDate, ObjectEndDate, Name, Value) VALUES "
                                   "(%1, '2020-01-01 00:00:00', '9999-12-31 23:59:59', '%2', 'x')")
                        .arg(id)
                        .arg(QLatin1String(name))))
                RecordStatementFailure(conn, FailureRunTime);
        };
        insert("MiddleOne", 901);
        if (++attempt == 1) {
            server.stop();
            server.start();
        }
        insert("MiddleTwo", 902);
    }));
    EXPECT_EQ(attempt, 2);
    EXPECT_EQ(PropertyRows(), rows + 4);
    QCoreApplication::processEvents();
    EXPECT_TRUE(presenter.boxes.empty());

    // Away: the read fails and the user is told the cause, once; a save says
    // the same, never "could not be saved".
    ASSERT_TRUE(server.stop());
    EXPECT_EQ(PropertyRows(), -1);
    EXPECT_EQ(PropertyRows(), -1);
    QCoreApplication::processEvents();
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_TRUE(presenter.boxes[0].text.contains("connection to the database server was lost"))
        << presenter.boxes[0].text.toStdString();
    EXPECT_TRUE(presenter.boxes[0].text.contains("127.0.0.1")) << presenter.boxes[0].text.toStdString();
    presenter.boxes.clear();
    EXPECT_FALSE(SaveProperty("Away"));
    QCoreApplication::processEvents();
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_TRUE(presenter.boxes[0].text.contains("connection to the database server was lost"));
    EXPECT_TRUE(presenter.reports.empty());
    EXPECT_FALSE(IsDBActionActive());

    // Back: the next use works again.
    ASSERT_TRUE(server.start());
    EXPECT_EQ(PropertyRows(), rows + 4);

    while (CurrentConnectionIndex() != 0) CloseMivoConnection();
    ResetActionState();
    MivoCommon::SetCommandLine("/nonexistent/pelvarine.ini");
    InitializeMivoDB();
    install.reset();
}
