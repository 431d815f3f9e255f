// A server that is stopped and started again under a running program: the
// broken connection is found at its next use and reopened, and while the
// server is away the user is told why, once.

#include "common/Files.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Texts.h"
#include "database/Transactions.h"
#include "testing/EngineTest.h"
#include "testing/OwnServer.h"
#include "testing/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace MivoDataBase;

namespace {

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
    Testing::OwnServer server;
    ASSERT_TRUE(server.ok()) << "no PostgreSQL server could be started: run the tests through scripts/test.sh";
    Testing::RecordingPresenter presenter;
    auto install = server.install();
    ASSERT_TRUE(install->ok()) << install->error().toStdString();
    ASSERT_TRUE(Testing::UseInstallation(*install));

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

    Testing::LeaveInstallation();
    install.reset();
}
