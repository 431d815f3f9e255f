#pragma once
// Shared fixtures of the unit tests: a scripted message presenter, a test
// database on either engine, and a settings file that points at it.

#include "app/Setup.h"
#include "platform/DbConnection.h"
#include "platform/MessagePresenter.h"

#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace Testing {

// Records every box and answers from a script (default: the first button).
class RecordingPresenter : public Platform::MessagePresenter {
public:
    struct Box {
        QString text, title;
        int style = 0;
    };
    struct Report {
        QString caption, text;
    };

    RecordingPresenter();
    ~RecordingPresenter() override;

    int showMessage(const QString &text, const QString &title, int style) override;
    void showReport(const QString &caption, const QString &text,
                    const std::function<bool(const QString &)> &saveLog) override;

    std::vector<Box> boxes;
    std::vector<Report> reports;
    std::deque<int> answers; // next answers of message boxes
    QString saveReportTo;    // when set, the report message saves the log there

private:
    Platform::MessagePresenter *m_previous;
};

// The PostgreSQL server the test command started ("" when none).
QString PostgresConninfo();

// An installation in a temporary folder: dictionary, main database on the
// chosen engine, settings file. It is a copy of the installation built once
// per build of the set-up (a file copy on SQLite, CREATE DATABASE … TEMPLATE
// on PostgreSQL); with an installer it is installed afresh by it instead.
class Installation {
public:
    using Installer = std::function<bool(Setup::Options &options, QString *settingsPath, QString *error)>;
    explicit Installation(Db::Engine engine, const Installer &fresh = {});
    ~Installation();
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString folder() const { return m_dir.path(); }
    QString settingsPath() const { return m_settings; }
    Db::Engine engine() const { return m_engine; }
    // A direct connection to the main database (for checking rows).
    std::unique_ptr<Db::Connection> connectMain() const;
    Setup::Options options() const { return m_options; }

private:
    bool copyTemplate();

    QTemporaryDir m_dir;
    Db::Engine m_engine;
    Setup::Options m_options;
    QString m_settings, m_error;
    bool m_ok = false;
};

// A copy of a server installation's main database in a database made with
// another character set (LATIN1, WIN1252, …: as a server may have been set up
// before), with a settings file of its own in the installation's folder;
// dropped with the object. Copied with the server's own dump and client
// programs (PELVARINE_TEST_PGBIN).
class EncodedCopy {
public:
    explicit EncodedCopy(const Installation &of, const QString &encoding = QStringLiteral("LATIN1"));
    ~EncodedCopy();
    EncodedCopy(const EncodedCopy &) = delete;
    EncodedCopy &operator=(const EncodedCopy &) = delete;
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString settingsPath() const { return m_settings; }
    // A direct connection to the copy (for checking rows).
    std::unique_ptr<Db::Connection> connect() const;

private:
    Setup::Options m_options;
    QString m_settings, m_error;
    bool m_ok = false;
};
using Latin1Copy = EncodedCopy;

std::string EngineName(const ::testing::TestParamInfo<Db::Engine> &info);

// Parameterised fixture of the driver's tests: each test on a fresh
// installation of its engine, with an open connection to its main database.
class ConnectionTest : public ::testing::TestWithParam<Db::Engine> {
protected:
    void SetUp() override
    {
        install = std::make_unique<Installation>(GetParam());
        ASSERT_TRUE(install->ok()) << install->error().toStdString();
        conn = install->connectMain();
        ASSERT_TRUE(conn->isOpen()) << conn->lastError().toStdString();
    }
    std::unique_ptr<Installation> install;
    std::unique_ptr<Db::Connection> conn;
};

#define PELVARINE_BOTH_ENGINES(Suite)                                                                                  \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(Db::Engine::Sqlite, Db::Engine::Postgres),              \
                             ::Testing::EngineName)

} // namespace Testing
