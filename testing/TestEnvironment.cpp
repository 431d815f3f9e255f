/*
 * Makes and removes the installations that tests run on, and answers message boxes in place of a
 * user. Without an installer, an Installation goes through copyTemplate: EnsureTemplate has a tool
 * build one template per engine, then the files and, on PostgreSQL, the database are copied and
 * the settings file is rewritten to point at them. An EncodedCopy takes a finished server
 * installation and pipes a dump of its database into one with another character set. Both
 * constructors keep a failure in error(), so ok() must be asked before the object is used.
 */
#include "testing/TestEnvironment.h"

#include "platform/ServerCatalog.h"

#include "testing/TestTemplate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <atomic>
#include <unistd.h>

namespace Testing {

// The presenter is in force from construction to destruction. Nested presenters must end in
// reverse order, as each puts back the one it found.
RecordingPresenter::RecordingPresenter() : m_previous(Platform::setMessagePresenter(this)) {}
RecordingPresenter::~RecordingPresenter() { Platform::setMessagePresenter(m_previous); }

int RecordingPresenter::showMessage(const QString &text, const QString &title, int style)
{
    boxes.push_back({text, title, style});
    // A scripted answer is returned as it stands, without a check that the box has such a button;
    // each one serves a single box.
    if (!answers.empty()) {
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    // The low three bits of a style hold the button set and the higher ones the icon and default
    // button: 36 & 7 is 4, so the icon's 32 does not disturb the choice.
    switch (style & 7) {
    case Platform::vbYesNoCancel:
    case Platform::vbYesNo: return Platform::vbYes;
    case Platform::vbAbortRetryIgnore: return Platform::vbAbort;
    case Platform::vbRetryCancel: return Platform::vbRetry;
    default: return Platform::vbOK;
    }
}

void RecordingPresenter::showReport(const QString &caption, const QString &text,
                                    const std::function<bool(const QString &)> &saveLog)
{
    reports.push_back({caption, text});
    if (!saveReportTo.isEmpty()) saveLog(saveReportTo);
}

QString PostgresConninfo() { return qEnvironmentVariable("PELVARINE_TEST_PG"); }

namespace {
// Numbers the server databases of this process. Together with the process id it keeps names apart
// when test processes share a server: process 4211 makes pelvarine_t4211_1, then
// pelvarine_t4211_2.
std::atomic<int> g_counter{0};

QString EngineKey(Db::Engine engine)
{
    return engine == Db::Engine::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
}
QString TemplateBase() { return QStringLiteral(PELVARINE_TEST_TEMPLATE_DIR); }
QString TemplateFolder(Db::Engine engine) { return TemplateBase() + u'/' + EngineKey(engine); }

// The server's template database, one per build folder.
QString TemplateCatalog()
{
    // The hash only turns the folder's path into a short name that stays the same from run to run,
    // so build folders sharing a server keep separate templates.
    const QByteArray hash =
        QCryptographicHash::hash(TemplateBase().toUtf8(), QCryptographicHash::Sha1).toHex().left(10);
    return QStringLiteral("pelvarine_tpl_") + QString::fromLatin1(hash);
}

// What the template was built from: the set-up as built now, and the server.
QString TemplateStamp(Db::Engine engine)
{
    const QFileInfo tool(QStringLiteral(PELVARINE_TEST_TEMPLATE_TOOL));
    QString stamp = QString::number(tool.lastModified().toMSecsSinceEpoch()) + u' ' + QString::number(tool.size());
    if (engine == Db::Engine::Postgres) stamp += u' ' + PostgresConninfo();
    return stamp;
}

QString ReadText(const QString &path)
{
    // A missing or unreadable file reads as empty text, which no stamp equals, so a template
    // without its stamp counts as not built.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Builds the engine's template unless the one there matches today's set-up.
// Test processes run side by side: one builds, the others wait for it.
bool EnsureTemplate(Db::Engine engine, bool rebuild, QString *error)
{
    const QString folder = TemplateFolder(engine), stampPath = folder + QStringLiteral(".ready");
    const QString stamp = TemplateStamp(engine);
    // Asked without the lock first, so that a ready template costs no waiting. The same question
    // is asked again under the lock, as another process may have finished the build meanwhile.
    if (!rebuild && ReadText(stampPath) == stamp) return true;
    QDir().mkpath(TemplateBase());
    QLockFile lock(folder + QStringLiteral(".lock"));
    // Zero keeps a lock from going stale by age. The default of 30 seconds would let a waiting
    // process break it during a build, which may take up to five minutes.
    lock.setStaleLockTime(0);
    if (!lock.lock()) {
        *error = QStringLiteral("Cannot lock ") + lock.fileName();
        return false;
    }
    if (!rebuild && ReadText(stampPath) == stamp) return true;
    // The stamp goes before the build starts and is written only after the tool has succeeded, so
    // a build cut short is not taken for a ready template.
    QFile::remove(stampPath);
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{EngineKey(engine), folder};
    if (engine == Db::Engine::Postgres) args << TemplateCatalog();
    tool.start(QStringLiteral(PELVARINE_TEST_TEMPLATE_TOOL), args);
    if (!tool.waitForFinished(300000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        *error = QStringLiteral("The test database could not be built: ") + QString::fromUtf8(tool.readAll()).trimmed();
        return false;
    }
    QFile f(stampPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(stamp.toUtf8()) < 0) {
        *error = QStringLiteral("Cannot write ") + stampPath;
        return false;
    }
    return true;
}

// The template's settings file with this installation's folder and catalog.
bool WriteCopiedSettings(const QString &from, const QString &to, const QString &folder, const QString &catalog)
{
    // Each setting is a line "key==> value" ending in CR LF. With a catalog, CatalogName gets it
    // and MainDBPath stays as it was; without one, MainDBPath gets the folder instead. Lines with
    // other keys pass unchanged.
    QStringList lines = ReadText(from).split(QStringLiteral("\r\n"));
    for (QString &line : lines) {
        const QString key = line.section(QStringLiteral("==>"), 0, 0);
        if (key == QLatin1String("SystemDBPath") || (key == QLatin1String("MainDBPath") && catalog.isEmpty()))
            line = key + QStringLiteral("==> ") + folder;
        else if (key == QLatin1String("CatalogName") && !catalog.isEmpty())
            line = key + QStringLiteral("==> ") + catalog;
    }
    QFile f(to);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // Set while the file is still empty, so its text is readable by the owner alone from the first
    // byte.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray text = lines.join(QStringLiteral("\r\n")).toUtf8();
    return f.write(text) == text.size();
}

std::unique_ptr<Db::Connection> ServerAdmin(const Setup::Options &o)
{
    // The session is on the server's "postgres" database because PostgreSQL cannot drop the
    // database a session is connected to. The result is null when the connection does not open.
    auto conn = Db::Connection::create(Setup::ServerConnectionSpec(o, QStringLiteral("postgres")));
    return conn->open() ? std::move(conn) : nullptr;
}
} // namespace

Installation::Installation(Db::Engine engine, const Installer &fresh) : m_engine(engine)
{
    m_options.folder = m_dir.path();
    m_options.adminPassword = TestAdminPassword();
    if (engine == Db::Engine::Postgres) {
        const QString info = PostgresConninfo();
        // Returning here leaves the catalog empty, which tells the destructor that there is no
        // database to drop.
        if (info.isEmpty()) {
            m_error = QStringLiteral("PELVARINE_TEST_PG is not set: run the tests through scripts/test.sh");
            return;
        }
        m_options.server = true;
        m_options.host = ConninfoPart(info, QStringLiteral("host"));
        m_options.port = ConninfoPart(info, QStringLiteral("port"));
        m_options.user = ConninfoPart(info, QStringLiteral("user"));
        m_options.catalog = QStringLiteral("pelvarine_t%1_%2").arg(getpid()).arg(++g_counter);
    }
    m_ok = fresh ? fresh(m_options, &m_settings, &m_error) : copyTemplate();
}

bool Installation::copyTemplate()
{
    const bool server = m_engine == Db::Engine::Postgres;
    const QString from = TemplateFolder(m_engine), to = m_dir.path();
    if (!EnsureTemplate(m_engine, false, &m_error)) return false;
    // On a server only the dictionary is a file; the main database is copied further down by
    // CREATE DATABASE.
    const QStringList files = server ? QStringList{QStringLiteral("dictionary.sqlite")}
                                     : QStringList{QStringLiteral("dictionary.sqlite"), QStringLiteral("main.sqlite")};
    for (const QString &file : files) {
        if (!QFile::copy(from + u'/' + file, to + u'/' + file)) {
            m_error = QStringLiteral("Cannot copy ") + from + u'/' + file;
            return false;
        }
    }
    m_settings = to + QStringLiteral("/pelvarine.ini");
    if (!WriteCopiedSettings(from + QStringLiteral("/pelvarine.ini"), m_settings, to,
                             server ? m_options.catalog : QString())) {
        m_error = QStringLiteral("Cannot write ") + m_settings;
        return false;
    }
    if (!server) return true;
    auto admin = ServerAdmin(m_options);
    if (!admin) {
        m_error = QStringLiteral("Cannot reach the test server");
        return false;
    }
    const QString create = QStringLiteral("CREATE DATABASE ") + Db::CatalogSql(m_options.catalog)
                           + QStringLiteral(" TEMPLATE ") + Db::CatalogSql(TemplateCatalog());
    if (admin->execute(create)) return true;
    // The name is this process's: a database under it was left by an
    // earlier process that had the same number and did not end cleanly.
    if (admin->lastError().contains(QStringLiteral("already exists"))
        && admin->execute(QStringLiteral("DROP DATABASE IF EXISTS ") + Db::CatalogSql(m_options.catalog)
                          + QStringLiteral(" WITH (FORCE)"))
        && admin->execute(create))
        return true;
    // A server started afresh on a port used before has no template yet.
    if (!admin->lastError().contains(QStringLiteral("does not exist"))) {
        m_error = admin->lastError();
        return false;
    }
    // The stamp can still match here, as a fresh server on the same port has the same connection
    // text. Passing true skips that comparison and forces the build.
    if (!EnsureTemplate(m_engine, true, &m_error)) return false;
    if (admin->execute(create)) return true;
    m_error = admin->lastError();
    return false;
}

Installation::~Installation()
{
    // Also runs after a failed construction, where IF EXISTS covers a database that was never
    // made. FORCE ends sessions still open in it, which would otherwise block the drop. The files
    // go with the temporary folder.
    if (m_engine != Db::Engine::Postgres || m_options.catalog.isEmpty()) return;
    auto conn = ServerAdmin(m_options);
    if (conn)
        conn->execute(QStringLiteral("DROP DATABASE IF EXISTS ") + Db::CatalogSql(m_options.catalog)
                      + QStringLiteral(" WITH (FORCE)"));
}

std::unique_ptr<Db::Connection> Installation::connectMain() const
{
    Db::ConnectionSpec spec;
    if (m_engine == Db::Engine::Postgres)
        spec = Setup::ServerConnectionSpec(m_options, m_options.catalog);
    else
        spec.path = m_dir.path() + QStringLiteral("/main.sqlite");
    auto conn = Db::Connection::create(spec);
    // The result of open() is not reported, so the caller gets an object in either case and asks
    // isOpen() on it.
    conn->open();
    return conn;
}

EncodedCopy::EncodedCopy(const Installation &of, const QString &encoding) : m_options(of.options())
{
    const QString from = m_options.catalog;
    m_options.catalog.clear(); // nothing to drop until it is made
    const QString bin = qEnvironmentVariable("PELVARINE_TEST_PGBIN");
    if (of.engine() != Db::Engine::Postgres || !of.ok() || from.isEmpty() || bin.isEmpty()) {
        m_error = QStringLiteral("A server installation and PELVARINE_TEST_PGBIN are needed: run the tests through "
                                 "scripts/test.sh");
        return;
    }
    // LATIN1 on pelvarine_t4211_2 gives pelvarine_t4211_2_latin1. Set before the database is made,
    // so the destructor also clears up after a later step fails.
    m_options.catalog = from + u'_' + encoding.toLower();
    // PostgreSQL allows an encoding other than the template's only when copying template0, and the
    // C locale goes with every encoding.
    auto admin = ServerAdmin(m_options);
    if (!admin
        || !admin->execute(QStringLiteral("CREATE DATABASE ") + Db::CatalogSql(m_options.catalog)
                           + QStringLiteral(" ENCODING '") + encoding
                           + QStringLiteral("' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0"))) {
        m_error = admin ? admin->lastError() : QStringLiteral("Cannot reach the test server");
        return;
    }
    const QStringList server{QStringLiteral("-h"), m_options.host,       QStringLiteral("-p"),
                             m_options.port,       QStringLiteral("-U"), m_options.user};
    QProcess dump, load;
    // The pipe must be set before either process starts. ON_ERROR_STOP makes psql end with an
    // error code at the first failing statement, such as text with a character the new set lacks;
    // without it a partial copy would pass for a whole one.
    dump.setStandardOutputProcess(&load);
    dump.start(bin + QStringLiteral("/pg_dump"), server + QStringList{QStringLiteral("--no-owner"), from});
    load.start(bin + QStringLiteral("/psql"),
               server
                   + QStringList{QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                 QStringLiteral("-d"), m_options.catalog});
    const bool dumped =
        dump.waitForFinished(120000) && dump.exitStatus() == QProcess::NormalExit && dump.exitCode() == 0;
    // Waited for even when the dump failed, so that both processes have had their time to end and
    // the message can hold the errors of both.
    const bool loaded =
        load.waitForFinished(120000) && load.exitStatus() == QProcess::NormalExit && load.exitCode() == 0;
    if (!dumped || !loaded) {
        m_error = QStringLiteral("The copy failed: ") + QString::fromUtf8(dump.readAllStandardError())
                  + QString::fromUtf8(load.readAllStandardError());
        return;
    }
    // The file lies in the installation's folder and names that folder for the dictionary, so the
    // copy shares it and the installation must outlive the copy.
    m_settings = of.folder() + u'/' + encoding.toLower() + QStringLiteral(".ini");
    if (!WriteCopiedSettings(of.settingsPath(), m_settings, of.folder(), m_options.catalog)) {
        m_error = QStringLiteral("Cannot write ") + m_settings;
        return;
    }
    m_ok = true;
}

EncodedCopy::~EncodedCopy()
{
    if (m_options.catalog.isEmpty()) return;
    if (auto conn = ServerAdmin(m_options))
        conn->execute(QStringLiteral("DROP DATABASE IF EXISTS ") + Db::CatalogSql(m_options.catalog)
                      + QStringLiteral(" WITH (FORCE)"));
}

std::unique_ptr<Db::Connection> EncodedCopy::connect() const
{
    auto conn = Db::Connection::create(Setup::ServerConnectionSpec(m_options, m_options.catalog));
    conn->open();
    return conn;
}

std::string EngineName(const ::testing::TestParamInfo<Db::Engine> &info)
{
    // Becomes part of the test's name, where googletest accepts only letters, digits and
    // underscores.
    return info.param == Db::Engine::Postgres ? "PostgreSQL" : "SQLite";
}

} // namespace Testing
