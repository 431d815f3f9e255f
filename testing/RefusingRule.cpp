#include "testing/RefusingRule.h"

namespace Testing {

namespace {
QString TriggerName(const QString &table) { return QStringLiteral("refuse_rows_of_") + table.toLower(); }
} // namespace

bool RefuseRows(Db::Connection &conn, const QString &table, const QString &condition, const QString &text)
{
    const QString when = condition.isEmpty() ? QStringLiteral("1 = 1") : condition;
    const QString refusal = text.isEmpty() ? QString::fromLatin1(RefusedRowText) : text;
    if (conn.engine() == Db::Engine::Postgres) {
        return conn.execute(QStringLiteral("CREATE OR REPLACE FUNCTION pelvarine_refuse_row() RETURNS trigger "
                                           "LANGUAGE plpgsql AS 'BEGIN RAISE EXCEPTION ''%1''; END'")
                                .arg(refusal))
               && conn.execute(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW WHEN (%3) "
                                              "EXECUTE FUNCTION pelvarine_refuse_row()")
                                   .arg(TriggerName(table), table, when));
    }
    return conn.execute(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN %3 BEGIN "
                                       "SELECT RAISE(ABORT, '%4'); END")
                            .arg(TriggerName(table), table, when, refusal));
}

bool AllowRows(Db::Connection &conn, const QString &table)
{
    if (conn.engine() == Db::Engine::Postgres)
        return conn.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(TriggerName(table), table));
    return conn.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(TriggerName(table)));
}

void ExpectSaveFailureReported(const RecordingPresenter &presenter)
{
    EXPECT_TRUE(presenter.boxes.empty()) << presenter.boxes.front().text.toStdString();
    ASSERT_EQ(presenter.reports.size(), 1u);
    EXPECT_EQ(presenter.reports[0].text.toStdString(),
              "The data could not be saved.\r\nThe details are in today's error log.");
}

} // namespace Testing
