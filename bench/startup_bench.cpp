// Start-up of the program as a whole process, from its start to its login
// window, on each engine of the run, against the floor described below and
// against a bare Qt window process (bare_window). Each leaves as soon as its
// window is up; they start in turns and the medians of the wall-clock times
// are compared. For comparison, the
// program also starts with the libraries it opens on first use (the server's
// client, the spreadsheet writer, the chart library) loaded at start, as when
// it linked them. Also printed: how many shared libraries each process loads.
// The program is held to a floor: the bare window that also, on a thread of
// its own started first thing, opens the main database as the program does
// (on a server: loads the client and connects) and reads the login's user
// list before its window shows (bare_window_client); its ratio to the bare
// window and the program's are printed as well.

#include "bench/BenchSupport.h"
#include "testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <libpq-fe.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Runs the program to its end with its output discarded; false when it did
// not end well.
bool RunProcess(const std::vector<std::string> &args, char **env = environ)
{
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The shared libraries the process loads up to its window, counted in the
// dynamic loader's own report.
int LibraryCount(const std::vector<std::string> &args)
{
    const std::string report = "/tmp/pelvarine_startup_libs_" + std::to_string(getpid());
    std::string command = "LD_DEBUG=files LD_DEBUG_OUTPUT=" + report;
    for (const std::string &a : args) command += " '" + a + "'";
    command += " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return -1;
    int count = 0;
    const QString file = QString::fromStdString(report) + u'.';
    for (const QString &name : QDir(QStringLiteral("/tmp")).entryList({QFileInfo(file).fileName() + u'*'})) {
        QFile f(QStringLiteral("/tmp/") + name);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n'))
                if (line.contains("generating link map")) ++count;
        f.remove();
    }
    return count;
}

// The libpq connection string of the installation's main database, with
// the settings the program's sessions also start with.
std::string ServerConninfo(const Setup::Options &o)
{
    std::string info = "connect_timeout=10 application_name=pelvarine client_encoding=UTF8";
    auto add = [&](const char *key, const QString &value) {
        if (value.isEmpty()) return;
        QString quoted = value;
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        info += std::string(" ") + key + "='" + quoted.toStdString() + "'";
    };
    add("host", o.host);
    add("port", o.port);
    add("dbname", o.catalog);
    add("user", o.user);
    add("password", o.password);
    return info;
}

// The login's user list as the program reads it: every enabled user valid
// now.
const char *const UserListSql = "SELECT * FROM MivoUser WHERE MivoUser.ObjectDate <= LOCALTIMESTAMP(0) AND "
                                "MivoUser.ObjectEndDate >= LOCALTIMESTAMP(0) AND ( UserEnable = 'True')";
const char *const EmbeddedUserListSql =
    "SELECT * FROM MivoUser WHERE ObjectDate <= datetime('now', 'localtime') AND "
    "ObjectEndDate >= datetime('now', 'localtime') AND UserEnable = 1 ORDER BY UserName";

// The median time the server takes to start a session: connect to ready,
// from a process whose client library is loaded already.
double SessionStartSeconds(const std::string &conninfo, int runs)
{
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        PGconn *conn = PQconnectdb(conninfo.c_str());
        const bool ok = PQstatus(conn) == CONNECTION_OK;
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        PQfinish(conn);
        if (!ok) return -1;
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PELVARINE_QUIT_WHEN_SHOWN", "1");
    const std::vector<std::string> bare{PELVARINE_BARE_WINDOW};
    // The environment with the client libraries loaded at start.
    std::vector<std::string> preloadedText;
    for (char **e = environ; *e; ++e) preloadedText.emplace_back(*e);
    preloadedText.emplace_back("LD_PRELOAD=libpq.so.5:libxlsxwriter.so.4:libQt6Charts.so.6");
    std::vector<char *> preloaded;
    for (std::string &e : preloadedText) preloaded.push_back(e.data());
    preloaded.push_back(nullptr);
    // The processes started here use the processors this one has, as a
    // user's do.
    BenchSupport::KeepThisProcessWhereItIs() = true;
    BenchSupport::RegisterMaterialTypes();
    bool ok = true;
    for (Db::Engine engine : BenchSupport::Engines()) {
        Testing::Installation install(engine);
        if (!BenchSupport::InstallationReady(install)) return 1;
        const std::vector<std::string> program{PELVARINE_PROGRAM, install.settingsPath().toStdString()};
        const std::string name = BenchSupport::EngineName(engine);
        const BenchSupport::Comparison c =
            BenchSupport::Interleave([&] { return RunProcess(bare); }, [&] { return RunProcess(program); }, 11, 0);
        BenchSupport::PrintComparison(name, "start-up to the login window / a bare Qt window (printed, no limit)", c,
                                      0);
        const bool server = engine == Db::Engine::Postgres;
        const std::string conninfo = server ? ServerConninfo(install.options()) : std::string();
        const std::vector<std::string> floor{
            PELVARINE_BARE_WINDOW_CLIENT,
            server ? conninfo : "file:" + (install.folder() + QStringLiteral("/main.sqlite")).toStdString(),
            server ? UserListSql : EmbeddedUserListSql};
        const BenchSupport::Comparison f =
            BenchSupport::Interleave([&] { return RunProcess(bare); }, [&] { return RunProcess(floor); }, 11, 0);
        BenchSupport::PrintComparison(name,
                                      server ? "floor: a bare Qt window that loads the client, connects and reads the "
                                               "user list on a thread / a bare Qt window (printed, no limit)"
                                             : "floor: a bare Qt window that opens the main file and reads the user "
                                               "list on a thread / a bare Qt window (printed, no limit)",
                                      f, 0);
        // The program is held to the floor: the least a program that opens
        // the database and reads the user list before its window shows takes.
        const BenchSupport::Comparison p =
            BenchSupport::Interleave([&] { return RunProcess(floor); }, [&] { return RunProcess(program); }, 11, 0);
        ok = BenchSupport::PrintComparison(name, "start-up to the login window / the floor", p, 1.15) && ok;
        const double session = server ? SessionStartSeconds(conninfo, 11) : -1;
        if (session >= 0)
            std::printf("%s: the server's session start alone (connect to ready): median %s\n", name.c_str(),
                        BenchSupport::Duration(session).c_str());
        const BenchSupport::Comparison linked = BenchSupport::Interleave(
            [&] { return RunProcess(bare); }, [&] { return RunProcess(program, preloaded.data()); }, 11, 0);
        BenchSupport::PrintComparison(
            name, "start-up with the client libraries loaded at start (as linked before) / a bare Qt window", linked,
            0);
        std::printf("%s: shared libraries loaded: %d by the program, %d by the bare window\n", name.c_str(),
                    LibraryCount(program), LibraryCount(bare));
    }
    return ok ? 0 : 1;
}
