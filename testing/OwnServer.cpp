#include "testing/OwnServer.h"

#include <QFile>
#include <QProcess>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Testing {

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

} // namespace

OwnServer::OwnServer() : OwnServer(Kind{}) {}

OwnServer::OwnServer(const Kind &kind)
{
    m_bin = qEnvironmentVariable("PELVARINE_TEST_PGBIN");
    m_runAs = qEnvironmentVariable("PELVARINE_TEST_PG_RUNAS");
    if (m_bin.isEmpty()) return;
    m_port = FreePort();
    if (m_port == 0) return;
    if (!m_runAs.isEmpty() && !run(QStringLiteral("chown"), {m_runAs, m_dir.path()}, false)) return;
    QStringList args{QStringLiteral("-D"),
                     data(),
                     QStringLiteral("-U"),
                     QStringLiteral("postgres"),
                     QStringLiteral("-E"),
                     kind.encoding,
                     kind.encoding == QLatin1String("SQL_ASCII") ? QStringLiteral("--locale=C")
                                                                 : QStringLiteral("--locale=C.UTF-8")};
    // The password, for initdb to read as the server's user, is kept no longer.
    const QString passwordFile = m_dir.path() + QStringLiteral("/password");
    if (kind.password.isEmpty()) {
        args << QStringLiteral("-A") << QStringLiteral("trust");
    } else {
        QFile out(passwordFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(kind.password.toUtf8() + '\n') <= 0) return;
        out.close();
        args << QStringLiteral("-A") << QStringLiteral("scram-sha-256") << QStringLiteral("--pwfile=") + passwordFile;
    }
    m_ok = run(m_bin + QStringLiteral("/initdb"), args) && start();
    QFile::remove(passwordFile);
}

OwnServer::~OwnServer()
{
    if (m_ok) stop();
}

QString OwnServer::conninfo() const { return QStringLiteral("host=127.0.0.1 port=%1 user=postgres").arg(m_port); }

bool OwnServer::start()
{
    return run(m_bin + QStringLiteral("/pg_ctl"),
               {QStringLiteral("-D"), data(), QStringLiteral("-l"), m_dir.path() + QStringLiteral("/server.log"),
                QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
                QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off").arg(m_port).arg(m_dir.path()),
                QStringLiteral("start")});
}

bool OwnServer::stop()
{
    return run(m_bin + QStringLiteral("/pg_ctl"),
               {QStringLiteral("-D"), data(), QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
                QStringLiteral("stop")});
}

std::unique_ptr<Installation> OwnServer::install() const
{
    const QByteArray shared = qgetenv("PELVARINE_TEST_PG");
    qputenv("PELVARINE_TEST_PG", conninfo().toUtf8());
    auto installation = std::make_unique<Installation>(Db::Engine::Postgres);
    qputenv("PELVARINE_TEST_PG", shared);
    return installation;
}

bool OwnServer::run(const QString &program, const QStringList &args, bool asServerUser)
{
    QProcess p;
    if (asServerUser && !m_runAs.isEmpty())
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), m_runAs, QStringLiteral("--"), program} + args);
    else
        p.start(program, args);
    if (!p.waitForFinished(120000)) return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace Testing
