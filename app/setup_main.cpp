// pelvarine-setup: creates the databases, the dictionary and the settings
// file of a new installation, with its first administrator.

#include "app/Setup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <csignal>
#include <cstdio>

// Turns the command line into one Setup::Options, passes it to a single Setup::Install call and
// reports the outcome. Results go to standard output and complaints to standard error. The exit
// code is 2 for a missing folder or an empty password, 1 when Install fails and 0 on success. The
// options are also read after Install, for the text in replaced and for a generated password.
int main(int argc, char *argv[])
{
    // A file that reaches the size limit the set-up runs under fails to be
    // written, and the set-up names it and takes back what it made, rather
    // than being ended by the system's signal.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelvarine-setup"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates the databases and the settings file of pelvarine."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("folder"),
                      QStringLiteral("Folder for the settings file and the embedded databases."),
                      QStringLiteral("folder")});
    parser.addOption({QStringLiteral("server"),
                      QStringLiteral("Put the main database on this PostgreSQL server (host or host:port)."),
                      QStringLiteral("host")});
    parser.addOption({QStringLiteral("catalog"), QStringLiteral("Database on the server."), QStringLiteral("name"),
                      QStringLiteral("pelvarine")});
    parser.addOption({QStringLiteral("user"), QStringLiteral("Server login (default: the client's environment)."),
                      QStringLiteral("user")});
    parser.addOption({QStringLiteral("admin"), QStringLiteral("Login name of the first administrator."),
                      QStringLiteral("name"), QStringLiteral("admin")});
    parser.addOption({QStringLiteral("admin-password-stdin"),
                      QStringLiteral("Read the administrator's password from standard input.")});
    // On --help or an unknown option, process() prints its text and ends the program itself, so
    // nothing below runs.
    parser.process(app);

    // Both streams buffer and are flushed by their destructors when main returns; leaving through
    // exit() instead would lose the text.
    QTextStream out(stdout), err(stderr);
    if (!parser.isSet(QStringLiteral("folder"))) {
        err << "pelvarine-setup: --folder is required\n";
        return 2;
    }
    Setup::Options options;
    options.folder = parser.value(QStringLiteral("folder"));
    // Without --server, the values of --catalog and --user are never read.
    if (parser.isSet(QStringLiteral("server"))) {
        options.server = true;
        QString host = parser.value(QStringLiteral("server"));
        // "db:5433" has its last colon at 2, giving port "5433" and host "db"; plain "db" gives -1
        // and leaves options.port untouched. The port stays text and is not checked here.
        const int colon = host.lastIndexOf(u':');
        if (colon > 0) {
            options.port = host.mid(colon + 1);
            host = host.left(colon);
        }
        options.host = host;
        options.catalog = parser.value(QStringLiteral("catalog"));
        options.user = parser.value(QStringLiteral("user"));
    }
    options.adminName = parser.value(QStringLiteral("admin"));
    // Stays true unless a password is read below; it decides whether the password is printed at
    // the end.
    bool generated = true;
    if (parser.isSet(QStringLiteral("admin-password-stdin"))) {
        QTextStream in(stdin);
        // Only the first line is taken, without its line end; input that has already ended also
        // counts as empty.
        options.adminPassword = in.readLine();
        if (options.adminPassword.isEmpty()) {
            err << "pelvarine-setup: --admin-password-stdin read an empty password; "
                   "give the administrator's password on standard input, or leave the option out to have one "
                   "generated\n";
            return 2;
        }
        generated = false;
    }
    QString settings, error;
    if (!Setup::Install(options, &settings, &error)) {
        err << "pelvarine-setup: " << error << "\n";
        return 1;
    }
    if (!options.replaced.isEmpty()) out << options.replaced << "\n";
    out << "Settings file: " << settings << "\n";
    out << "First administrator: " << options.adminName << "\n";
    if (generated)
        out << "Password (shown only now, change it after the first login): " << options.adminPassword << "\n";
    return 0;
}
