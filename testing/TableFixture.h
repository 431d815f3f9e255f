#pragma once
// An engine test with a direct connection to the main database, for tests
// that create their own tables and write their rows straight into them.

#include "database/Schema.h"
#include "testing/EngineTest.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace Testing {

// A date and time written as the database writes it ('yyyy-mm-dd hh:mm:ss').
QDateTime At(const char *text);

// How many reports of the procedure today's error log holds.
int LogCount(const QString &procedure);
// The reports of today's error log from `from` on (a count of reports: what
// an earlier call answered), each as its lines after the time: procedure,
// number, description and, when there is one, the extra line.
QList<QStringList> LogReports(qsizetype from = 0);

class TableTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    static int LogCount(const QString &procedure) { return Testing::LogCount(procedure); }

    // Creates the tables with the system columns, in place of installed ones
    // of the same names (a fatal failure when not).
    void createTables(const std::vector<MivoDataBase::TableDecl> &tables);
    // Writes one stored row: the key, its start and end, user 1, then the
    // columns (a comma-separated list, may be empty) with their values.
    void insertRow(const QString &table, const QVariant &id, const QString &from, const QString &to,
                   const QString &columns, const QVariantList &values);

    // The texts of the rows the query selects, one row a line, cells
    // joined by '|' (a failed query fails the test).
    QStringList rows(const QString &sql);

    // Runs `body` with the database layer and `direct` on a copy of the
    // installation in the character set (a fatal failure when either is not
    // so, and `body` is not run), then puts both back on the installation.
    void OnCopyIn(const QString &encoding, const std::function<void()> &body);
    // On such a copy: the server takes no further session of its database
    // and ends the sessions the connections ask which characters it holds
    // on, as when every connection is taken or the login is refused; with
    // `none` false it takes sessions again.
    void NoTextQuestions(bool none = true);

    std::unique_ptr<Db::Connection> direct;
};

} // namespace Testing
