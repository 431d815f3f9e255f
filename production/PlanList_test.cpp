// The list of saved plans, on both engines: the plans whose period holds the
// day, ends included, narrowed by a number pattern; on SQLite, among many
// plans of past periods, the read finds the day's plans by the end of their
// period instead of reading every plan in number order.

#include "production/frmPlannings.h"

#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "testing/EngineTest.h"

#include <QDate>

namespace {

using namespace MivoProduction;

// Each test runs once per engine, which GetParam names. SetUp fills the Planning table before it,
// and Numbers runs the list query.
class PlanList : public Testing::EngineTest {
protected:
    // Plans by number with their periods, and 3,000 plans of one day each
    // in 2020 and 2021 (numbers "P-…", sorting between the others).
    void SetUp() override
    {
        EngineTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so without this check the
        // inserts would run against an installation that may not be there.
        if (HasFatalFailure()) return;
        auto conn = install->connectMain();
        const bool pg = GetParam() == Db::Engine::Postgres;
        // Four rows probe the edges of 10 March 2024: A-ends ends at its first second and B-starts
        // begins at its last, so both belong to the day, while D-before ends one second too early
        // and E-after begins one second too late.
        const struct {
            int id;
            const char *number, *from, *to;
        } plans[] = {
            {1, "A-ends", "2024-03-01 00:00:00", "2024-03-10 00:00:00"},
            {2, "B-starts", "2024-03-10 23:59:59", "2024-03-20 00:00:00"},
            {3, "C-spans", "2024-01-01 00:00:00", "2024-12-31 00:00:00"},
            {4, "D-before", "2024-03-01 00:00:00", "2024-03-09 23:59:59"},
            {5, "E-after", "2024-03-11 00:00:00", "2024-03-20 00:00:00"},
            {6, "F-open", "2024-02-01 00:00:00", "9999-12-31 23:59:59"},
            {7, "A-day", "2024-03-10 08:00:00", "2024-03-10 16:00:00"},
        };
        ASSERT_TRUE(conn->beginTransaction());
        for (const auto &p : plans)
            ASSERT_TRUE(conn->execute(QStringLiteral("INSERT INTO Planning (ObjectID, ObjectDate, ObjectEndDate, "
                                                     "ObjectUser, Number, FromDate, ToDate) VALUES (%1, '2020-01-01 "
                                                     "00:00:00', '%2', 1, '%3', '%4', '%5')")
                                          .arg(p.id)
                                          .arg(MivoDataBase::OpenEndDateText(), p.number, p.from, p.to)))
                << qPrintable(conn->lastError());
        // A plan changed since: only its current version is listed.
        ASSERT_TRUE(conn->execute(QStringLiteral(
            "INSERT INTO Planning (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, FromDate, ToDate) "
            "VALUES (3, '2019-01-01 00:00:00', '2019-12-31 23:59:59', 1, 'C-old', '2024-01-01 00:00:00', "
            "'2024-12-31 00:00:00')")));
        // i % 730 spreads the plans over the days from 2020-01-01 to 2021-12-30. The fourth day
        // after the start, 2020-01-05, gets i = 4, 734, 1464, 2194 and 2924, which are the numbers
        // the test below expects in text order.
        const QString day = pg ? QStringLiteral("(DATE '2020-01-01' + (i % 730))::timestamp")
                               : QStringLiteral("datetime('2020-01-01', '+' || (i % 730) || ' days')");
        // The ids run from 101 to 3100, clear of the seven above, and the same day serves as start
        // and end.
        ASSERT_TRUE(conn->execute(
            QStringLiteral("INSERT INTO Planning (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, FromDate, "
                           "ToDate) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                           "SELECT 100 + i, '2020-01-01 00:00:00', '%1', 1, 'P-' || i, %2, %2 FROM n")
                .arg(MivoDataBase::OpenEndDateText(), day)))
            << qPrintable(conn->lastError());
        ASSERT_TRUE(conn->commit());
        // Taken after the commit, so that the statistics describe the filled table; the query plan
        // checked below can depend on them.
        ASSERT_TRUE(MivoDataBase::RefreshStatistics(*conn));
    }

    // The numbers come back in the order of the query, so comparing them with a list checks the
    // sorting too.
    QStringList Numbers(const MivoForms::ListQuery &query)
    {
        Db::Recordset rs;
        EXPECT_TRUE(
            MivoDataBase::GetDBObjects(1, query.tables, query.sql, MivoCommon::EmptyDate(), 1, rs, query.params));
        QStringList numbers;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) numbers << rs.value(0).toString();
        return numbers;
    }
};

TEST_P(PlanList, ThePlansWhosePeriodHoldsTheDayByNumber)
{
    // An empty pattern leaves the number open. On 2023-01-01 nothing is found, as the many plans
    // end in 2021 and C-spans begins in 2024. C-old would show up on the days in March 2024 if
    // past versions were listed.
    const struct {
        QDate day;
        const char *number;
        QStringList found;
    } cases[] = {
        {QDate(2024, 3, 10), "", {"A-day", "A-ends", "B-starts", "C-spans", "F-open"}},
        {QDate(2024, 3, 9), "", {"A-ends", "C-spans", "D-before", "F-open"}},
        {QDate(2024, 3, 11), "", {"B-starts", "C-spans", "E-after", "F-open"}},
        {QDate(2024, 3, 10), "A%", {"A-day", "A-ends"}},
        {QDate(2030, 1, 1), "", {"F-open"}},
        {QDate(2020, 1, 5), "", {"P-1464", "P-2194", "P-2924", "P-4", "P-734"}},
        {QDate(2023, 1, 1), "", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Numbers(PlanListQuery(c.day, QString::fromLatin1(c.number))), c.found)
            << qPrintable(c.day.toString(Qt::ISODate)) << " " << c.number;
}

TEST_P(PlanList, TheDaysPlansAreFoundByTheEndOfTheirPeriod)
{
    if (GetParam() == Db::Engine::Postgres) GTEST_SKIP() << "the server finds them by the dates already";
    const MivoForms::ListQuery query = PlanListQuery(QDate(2024, 3, 10), QString());
    QString text;
    QVariantList values;
    // The same arguments as in Numbers, so the explained statement belongs to the list's own
    // query.
    ASSERT_TRUE(MivoDataBase::DatedReadText(1, query.tables, query.sql, MivoCommon::EmptyDate(), 1, query.params, text,
                                            values));
    auto conn = install->connectMain();
    Db::Recordset plan;
    ASSERT_TRUE(conn->query(QStringLiteral("EXPLAIN QUERY PLAN ") + text, plan, values))
        << qPrintable(conn->lastError());
    QStringList steps;
    for (plan.moveFirst(); !plan.eof(); plan.moveNext()) steps << plan.value(QStringLiteral("detail")).toString();
    ASSERT_FALSE(steps.isEmpty());
    // SQLite writes SEARCH for a lookup through an index or key and SCAN for reading a table
    // through; ToDate>? shows that the end of the period bounds the lookup.
    EXPECT_TRUE(steps.first().startsWith(QLatin1String("SEARCH Planning")) && steps.first().contains("ToDate>?"))
        << qPrintable(steps.join(QLatin1String(" | ")));
}

// Gives the TEST_P tests their engines; without it they have no parameter to run with.
PELVARINE_BOTH_ENGINES(PlanList);

} // namespace
