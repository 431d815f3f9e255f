#pragma once
// A PostgreSQL server of a test's own, in a temporary folder, that the test
// may stop and start again: the shared server of the test command serves
// the other tests meanwhile. Started from the programs the test command
// names (PELVARINE_TEST_PGBIN, run as PELVARINE_TEST_PG_RUNAS when set).

#include "testing/TestEnvironment.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace Testing {

class OwnServer {
public:
    struct Kind {
        QString encoding = QStringLiteral("UTF8"); // of the server's databases (SQL_ASCII: under the C locale)
        QString password;                          // when set, the server asks for it (else it trusts every login)
    };
    OwnServer();
    explicit OwnServer(const Kind &kind);
    ~OwnServer();
    OwnServer(const OwnServer &) = delete;
    OwnServer &operator=(const OwnServer &) = delete;
    bool ok() const { return m_ok; }
    QString conninfo() const;
    quint16 port() const { return m_port; }
    bool start();
    bool stop();
    // A fresh installation on this server (the shared server's setting is
    // kept for the other tests).
    std::unique_ptr<Installation> install() const;

private:
    QString data() const { return m_dir.path() + QStringLiteral("/data"); }
    bool run(const QString &program, const QStringList &args, bool asServerUser = true);
    QTemporaryDir m_dir;
    QString m_bin, m_runAs;
    quint16 m_port = 0;
    bool m_ok = false;
};

} // namespace Testing
