// pelvarine-test-template ENGINE FOLDER [CATALOG]: installs the database the
// tests copy. ENGINE is "sqlite" (main database file in FOLDER) or "postgres"
// (CATALOG on the server named by PELVARINE_TEST_PG, marked as a template).

#include "app/Setup.h"
#include "platform/ServerCatalog.h"
#include "testing/TestTemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace {

std::unique_ptr<Db::Connection> ServerAdmin(const Setup::Options &o)
{
    auto conn = Db::Connection::create(Setup::ServerConnectionSpec(o, QStringLiteral("postgres")));
    return conn->open() ? std::move(conn) : nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 3 || (args[1] != QLatin1String("sqlite") && args[1] != QLatin1String("postgres"))) {
        err << "usage: pelvarine-test-template sqlite|postgres FOLDER [CATALOG]\n";
        return 2;
    }
    const bool server = args[1] == QLatin1String("postgres");
    Setup::Options options;
    options.folder = args[2];
    options.adminPassword = Testing::TestAdminPassword();
    QDir(options.folder).removeRecursively();
    std::unique_ptr<Db::Connection> admin;
    if (server) {
        const QString info = qEnvironmentVariable("PELVARINE_TEST_PG");
        if (info.isEmpty() || args.size() < 4) {
            err << "pelvarine-test-template: PELVARINE_TEST_PG and a catalog are needed for postgres\n";
            return 2;
        }
        options.server = true;
        options.host = Testing::ConninfoPart(info, QStringLiteral("host"));
        options.port = Testing::ConninfoPart(info, QStringLiteral("port"));
        options.user = Testing::ConninfoPart(info, QStringLiteral("user"));
        options.catalog = args[3];
        admin = ServerAdmin(options);
        if (!admin) {
            err << "pelvarine-test-template: cannot reach the server\n";
            return 1;
        }
        // A template cannot be dropped; an old one is unmarked first (it may not exist).
        admin->execute(QStringLiteral("ALTER DATABASE ") + Db::CatalogSql(options.catalog)
                       + QStringLiteral(" IS_TEMPLATE false"));
        if (!admin->execute(QStringLiteral("DROP DATABASE IF EXISTS ") + Db::CatalogSql(options.catalog)
                            + QStringLiteral(" WITH (FORCE)"))) {
            err << "pelvarine-test-template: " << admin->lastError() << "\n";
            return 1;
        }
    }
    QString settings, error;
    if (!Setup::Install(options, &settings, &error)) {
        err << "pelvarine-test-template: " << error << "\n";
        return 1;
    }
    // The tests of the document manager write their own categories, classes,
    // statuses and types: the copies start without the set-up's (the set-up's own
    // tests install afresh).
    {
        Db::ConnectionSpec spec;
        if (server)
            spec = Setup::ServerConnectionSpec(options, options.catalog);
        else
            spec.path = options.folder + QStringLiteral("/main.sqlite");
        auto main = Db::Connection::create(spec);
        if (!main->open()) {
            err << "pelvarine-test-template: " << main->lastError() << "\n";
            return 1;
        }
        for (const char *table : {"DocumentCategory", "CommonStatus", "CommonType", "CommonClass"})
            if (!main->execute(QStringLiteral("DELETE FROM ") + QLatin1String(table))) {
                err << "pelvarine-test-template: " << main->lastError() << "\n";
                return 1;
            }
    }
    // Nobody connects to the template, so copies of it never wait for a session to end.
    if (server
        && !admin->execute(QStringLiteral("ALTER DATABASE ") + Db::CatalogSql(options.catalog)
                           + QStringLiteral(" WITH IS_TEMPLATE true ALLOW_CONNECTIONS false"))) {
        err << "pelvarine-test-template: " << admin->lastError() << "\n";
        return 1;
    }
    return 0;
}
