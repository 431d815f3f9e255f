#include "testing/TestEnvironment.h"

#include "common/Files.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/Texts.h"
#include "database/Transactions.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <atomic>
#include <unistd.h>

namespace Testing {

RecordingPresenter::RecordingPresenter() : m_previous(Platform::setMessagePresenter(this)) {}
RecordingPresenter::~RecordingPresenter() { Platform::setMessagePresenter(m_previous); }

int RecordingPresenter::showMessage(const QString &text, const QString &title, int style)
{
    boxes.push_back({text, title, style});
    if (!answers.empty()) {
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    switch (style & 7) {
    case Platform::vbYesNoCancel: case Platform::vbYesNo: return Platform::vbYes;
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
QString ConninfoPart(const QString &conninfo, const QString &key)
{
    QRegularExpression rx(QStringLiteral("(?:^|\\s)%1=(\\S+)").arg(key));
    auto m = rx.match(conninfo);
    return m.hasMatch() ? m.captured(1) : QString();
}
std::atomic<int> g_counter{0};
} // namespace

Installation::Installation(Db::Engine engine) : m_engine(engine)
{
    m_options.folder = m_dir.path();
    m_options.adminPassword = QStringLiteral("Adm1n-test-pass");
    if (engine == Db::Engine::Postgres) {
        const QString info = PostgresConninfo();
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
    m_ok = Setup::Install(m_options, &m_settings, &m_error);
}

Installation::~Installation()
{
    if (m_engine != Db::Engine::Postgres || m_options.catalog.isEmpty()) return;
    Db::ConnectionSpec admin;
    admin.engine = Db::Engine::Postgres;
    admin.host = m_options.host;
    admin.port = m_options.port;
    admin.user = m_options.user;
    admin.database = QStringLiteral("postgres");
    auto conn = Db::Connection::create(admin);
    if (conn->open()) conn->execute(QStringLiteral("DROP DATABASE IF EXISTS ") + m_options.catalog + QStringLiteral(" WITH (FORCE)"));
}

std::unique_ptr<Db::Connection> Installation::connectMain() const
{
    Db::ConnectionSpec spec;
    spec.engine = m_engine;
    if (m_engine == Db::Engine::Postgres) {
        spec.host = m_options.host;
        spec.port = m_options.port;
        spec.user = m_options.user;
        spec.database = m_options.catalog;
    } else {
        spec.path = m_dir.path() + QStringLiteral("/main.sqlite");
    }
    auto conn = Db::Connection::create(spec);
    conn->open();
    return conn;
}

void EngineTest::SetUp()
{
    presenter = std::make_unique<RecordingPresenter>();
    install = std::make_unique<Installation>(GetParam());
    ASSERT_TRUE(install->ok()) << install->error().toStdString();
    MivoCommon::SetTempFolder(install->folder() + QStringLiteral("/temp"));
    MivoCommon::SetCommandLine(install->settingsPath());
    MivoDataBase::ResetActionState();
    ASSERT_TRUE(MivoDataBase::InitializeMivoDB());
    MivoDataBase::InstallMessageLookup();
}

void EngineTest::TearDown()
{
    while (MivoDataBase::CurrentConnectionIndex() != 0) MivoDataBase::CloseMivoConnection();
    MivoDataBase::ResetActionState();
    MivoCommon::SetCommandLine(QStringLiteral("/nonexistent/pelvarine.ini"));
    MivoDataBase::InitializeMivoDB(); // drops every connection to the test database
    install.reset();
    presenter.reset();
}

std::string EngineName(const ::testing::TestParamInfo<Db::Engine> &info)
{
    return info.param == Db::Engine::Postgres ? "PostgreSQL" : "SQLite";
}

} // namespace Testing
