/*
 * Gives tests direct SQL access to an installation's main database beside the program's own layer,
 * and reads back today's error log. TableTest keeps that access in `direct`, opened after the base
 * has set up and closed before it tears down; createTables, insertRow and rows work through it.
 * OnCopyIn swaps `direct` and the database layer to a copy in another character set for the length
 * of its body, so the same helpers reach the copy there. NoTextQuestions belongs inside such a
 * body, because it closes the database `direct` is on.
 */
#include "testing/TableFixture.h"

#include "common/ErrorLog.h"
#include "database/FieldText.h"
#include "platform/DbConnection.h"

#include <QDate>
#include <QFile>
#include <QThread>

namespace Testing {

QDateTime At(const char *text) { return Db::dbTextToDateTime(QString::fromLatin1(text)); }

int LogCount(const QString &procedure)
{
    QFile log(MivoCommon::ErrorLogPath(QDate::currentDate()));
    if (!log.open(QIODevice::ReadOnly)) return 0;
    int n = 0;
    for (const QByteArray &line : log.readAll().split('\n'))
        if (QString::fromUtf8(line).trimmed() == procedure) ++n;
    return n;
}

QList<QStringList> LogReports(qsizetype from)
{
    QList<QStringList> reports;
    QFile log(MivoCommon::ErrorLogPath(QDate::currentDate()));
    if (!log.open(QIODevice::ReadOnly)) return reports;
    QStringList lines;
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        // The separator ends a report, and mid(1) drops its first line, the time: time, procedure,
        // number, description becomes the last three. Lines after the last separator are not
        // returned.
        if (text.startsWith(QStringLiteral("=========="))) {
            reports << lines.mid(1);
            lines.clear();
        } else if (!text.isEmpty()) {
            lines << text;
        }
    }
    return reports.mid(from);
}

void TableTest::OnCopyIn(const QString &encoding, const std::function<void()> &body)
{
    SCOPED_TRACE(encoding.toStdString());
    std::unique_ptr<Db::Connection> own = std::move(direct);
    {
        const EncodedCopy copy(*install, encoding);
        // A failed ASSERT returns only from the function it stands in. Inside the lambda it leaves
        // the restoring steps below to run.
        const auto switched = [&] {
            ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
            ASSERT_TRUE(UseCopy(copy));
            direct = copy.connect();
            ASSERT_EQ(direct->textEncoding(), encoding);
        };
        switched();
        if (!HasFatalFailure()) body();
        // The connection and the database layer leave the copy before the block ends, since the
        // destructor of `copy` drops that database.
        direct.reset();
        LeaveInstallation();
    }
    direct = std::move(own);
    ASSERT_TRUE(UseInstallation(*install));
}

void TableTest::NoTextQuestions(bool none)
{
    Db::Recordset name;
    ASSERT_TRUE(direct->query(QStringLiteral("SELECT current_database()"), name));
    const QString database = name.value(0).toString();
    // Connected to the installation's own database, not the closed copy, so this login still works
    // when sessions are to be allowed again.
    const auto admin = install->connectMain();
    ASSERT_TRUE(admin->execute(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                                   .arg(database, none ? QStringLiteral("false") : QStringLiteral("true"))));
    if (!none) return;
    // Twice: a session that was opening when the database closed may show
    // only after the first.
    for (int i = 0; i < 2; ++i) {
        if (i > 0) QThread::msleep(200);
        ASSERT_TRUE(admin->execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                                  "datname = ? AND application_name = 'pelvarine text question'"),
                                   {database}));
    }
}

void TableTest::SetUp()
{
    EngineTest::SetUp();
    // A fatal failure in the base returns only from the base's SetUp, so it is asked for here
    // before `install` is used.
    if (HasFatalFailure()) return;
    direct = install->connectMain();
}

void TableTest::TearDown()
{
    direct.reset();
    EngineTest::TearDown();
}

void TableTest::createTables(const std::vector<MivoDataBase::TableDecl> &tables)
{
    // A test's own declaration stands in for an installed table of that name.
    for (const MivoDataBase::TableDecl &table : tables) {
        ASSERT_TRUE(direct->execute(QStringLiteral("DROP TABLE IF EXISTS ") + table.name)) << table.name.toStdString();
        ASSERT_TRUE(direct->execute(QStringLiteral("DELETE FROM MivoTableName WHERE TableName = ?"), {table.name}));
    }
    QString error;
    ASSERT_TRUE(MivoDataBase::CreateTables(*direct, tables, true, &error)) << error.toStdString();
}

void TableTest::insertRow(const QString &table, const QVariant &id, const QString &from, const QString &to,
                          const QString &columns, const QVariantList &values)
{
    // Columns "A, B" with two values give "ObjectUser, A, B) VALUES (?, ?, ?, 1, ?, ?)". Names go
    // into the text and values are bound in order, so both lists must match in length.
    QString sql =
        QStringLiteral("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser%2) VALUES (?, ?, ?, 1")
            .arg(table, columns.isEmpty() ? QString() : QStringLiteral(", ") + columns);
    for (int i = 0; i < values.size(); ++i) sql += QStringLiteral(", ?");
    sql += u')';
    QVariantList params{id, from, to};
    params += values;
    ASSERT_TRUE(direct->execute(sql, params)) << direct->lastError().toStdString();
}

QStringList TableTest::rows(const QString &sql)
{
    Db::Recordset rs;
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(direct->query(sql, rs)) << sql.toStdString() << " " << direct->lastError().toStdString();
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.fieldCount(); ++i) cells << MivoDataBase::GetFieldValue(rs.field(i), QString());
        out << cells.join(u'|');
    }
    return out;
}

} // namespace Testing
