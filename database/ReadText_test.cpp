#include "database/ReadText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace MivoDataBase;
using Db::Engine;

namespace {

QStringList ViewsOf(const QStringList &tables)
{
    QStringList views;
    for (const QString &t : tables) views << (t.isEmpty() ? QString() : t + QStringLiteral("Query"));
    return views;
}

struct ReadCase {
    Engine engine;
    QStringList tables;
    const char *sql;
    const char *text;
    QStringList read;
};

const std::vector<ReadCase> &Cases()
{
    static const std::vector<ReadCase> cases = {
        // Both tables read; the longer name is not taken for the shorter one.
        {Engine::Sqlite,
         {"Product", "ProductLot"},
         "SELECT [Product].Name FROM Product INNER JOIN ProductLot ON ProductLot.ProductID = Product.ObjectID",
         "SELECT \"ProductQuery\".Name FROM ProductQuery INNER JOIN ProductLotQuery ON ProductLotQuery.ProductID = "
         "ProductQuery.ObjectID",
         {"Product", "ProductLot"}},
        {Engine::Postgres,
         {"Product", "ProductLot"},
         "SELECT [Product].Name FROM Product INNER JOIN ProductLot ON ProductLot.ProductID = Product.ObjectID",
         "SELECT \"productquery\".Name FROM ProductQuery INNER JOIN ProductLotQuery ON ProductLotQuery.ProductID = "
         "ProductQuery.ObjectID",
         {"Product", "ProductLot"}},
        // A listed table the text does not name is not read; an empty place is skipped.
        {Engine::Sqlite,
         {"Article", "", "Machine"},
         "SELECT TOP 3 Number FROM Machine WHERE x = ANY (SELECT 1)",
         "SELECT Number FROM MachineQuery WHERE x IN (SELECT 1) LIMIT 3",
         {"Machine"}},
        {Engine::Postgres,
         {"Article", "", "Machine"},
         "SELECT TOP 3 Number FROM Machine WHERE x = ANY (SELECT 1)",
         "SELECT Number FROM MachineQuery WHERE x = ANY (SELECT 1) LIMIT 3",
         {"Machine"}},
        // A table named only inside a literal is not read, and the literal stays.
        {Engine::Sqlite,
         {"Operation"},
         "SELECT 'Operation', Number FROM Other WHERE Name = 'Operation.Name'",
         "SELECT 'Operation', Number FROM Other WHERE Name = 'Operation.Name'",
         {}},
        {Engine::Postgres,
         {"Operation"},
         "SELECT 'Operation\\x', Number FROM Operation WHERE Name IN ()",
         "SELECT E'Operation\\\\x', Number FROM OperationQuery WHERE Name IN (NULL)",
         {"Operation"}},
        // A table listed twice is read once.
        {Engine::Sqlite,
         {"Operation", "Operation"},
         "SELECT A.Number FROM Operation A INNER JOIN Operation B ON A.ObjectID = B.ObjectID",
         "SELECT A.Number FROM OperationQuery A INNER JOIN OperationQuery B ON A.ObjectID = B.ObjectID",
         {"Operation"}},
        // The same text with another list.
        {Engine::Sqlite,
         {"Article"},
         "SELECT TOP 3 Number FROM Machine WHERE x = ANY (SELECT 1)",
         "SELECT Number FROM Machine WHERE x IN (SELECT 1) LIMIT 3",
         {}},
        {Engine::Sqlite, {}, "SELECT 1", "SELECT 1", {}},
    };
    return cases;
}

void ExpectSame(const ReadCase &c, const ReadText &got, const char *how)
{
    EXPECT_EQ(got.text, QString::fromUtf8(c.text)) << how << ": " << c.sql;
    EXPECT_EQ(got.read, c.read) << how << ": " << c.sql;
}

} // namespace

// The kept text is the one worked out afresh, on the first read of a text
// and on every later one, whatever the order of engines and lists.
TEST(ReadText, KeptTextIsTheTextWorkedOutAfresh)
{
    for (int round = 0; round < 3; ++round)
        for (const ReadCase &c : Cases()) {
            const QStringList views = ViewsOf(c.tables);
            ExpectSame(c, TranslateReadAfresh(c.engine, c.tables, views, c.sql), "afresh");
            ExpectSame(c, TranslateRead(c.engine, c.tables, views, c.sql), "kept");
        }
}

// More texts than are kept: the oldest give way and come back right.
TEST(ReadText, OldestTextsGiveWayAndComeBackRight)
{
    const QStringList tables{"Article", "Machine"}, views = ViewsOf(tables);
    auto text = [](int i) {
        return QStringLiteral("SELECT [Number] FROM %1 WHERE ObjectID = %2")
            .arg(i % 2 ? QStringLiteral("Article") : QStringLiteral("'Machine'"))
            .arg(i);
    };
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 700; ++i)
            for (Engine engine : {Engine::Sqlite, Engine::Postgres}) {
                const ReadText fresh = TranslateReadAfresh(engine, tables, views, text(i));
                const ReadText kept = TranslateRead(engine, tables, views, text(i));
                ASSERT_EQ(kept.text, fresh.text) << i;
                ASSERT_EQ(kept.read, fresh.read) << i;
            }
}

// Reads on several threads at once each get their own text.
TEST(ReadText, ThreadsReadingAtOnceGetTheirOwnTexts)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 2000; ++i) {
                const ReadCase &c = Cases()[(i + t) % Cases().size()];
                const QStringList views = ViewsOf(c.tables);
                // Some texts new to the memo, most kept ones.
                const QString extra = (i % 5 == 0) ? QStringLiteral(" /* %1 %2 */").arg(t).arg(i) : QString();
                const QString sql = QString::fromUtf8(c.sql) + extra;
                const ReadText got = TranslateRead(c.engine, c.tables, views, sql);
                const ReadText fresh = extra.isEmpty() ? ReadText{QString::fromUtf8(c.text), c.read}
                                                       : TranslateReadAfresh(c.engine, c.tables, views, sql);
                if (got.text != fresh.text || got.read != fresh.read) ++wrong;
            }
        });
    for (auto &thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}
