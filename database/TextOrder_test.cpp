/*
 * Checks the comparison made in the program against a live PostgreSQL server, taking the server's
 * answers as the truth. The fixture loads a fixed list of names into a table whose text column
 * carries the server's text collation, each row keyed by the name's index in the list. One test
 * compares the sign of every pair of names, the other compares whole sorted lists with ORDER BY.
 * PrepareServerTextOrder has to succeed first, so the fixture calls it before a test body runs.
 */
#include "database/TextOrder.h"

#include "database/SqlDialect.h"
#include "testing/TestEnvironment.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace MivoDataBase;

namespace {

// Names as users type them: case, accents and other marks, letters of other
// scripts, digits, spaces and punctuation, and texts the server's collation
// holds equal (case only, ß and ss, a letter composed or with its mark
// apart, a ligature).
const QStringList Names = {
    QStringLiteral("admin"),    QStringLiteral("Admin2"),      QStringLiteral("ADMIN 2"),
    QStringLiteral("admin-2"),  QStringLiteral("admin_2"),     QStringLiteral("admin.2"),
    QStringLiteral("a"),        QStringLiteral("ä"),           QStringLiteral("Ab"),
    QStringLiteral("áb"),       QStringLiteral("ac"),          QStringLiteral("Æsir"),
    QStringLiteral("aesir"),    QStringLiteral("O'Brien"),     QStringLiteral("obrien"),
    QStringLiteral("Ørsted"),   QStringLiteral("Ostrom"),      QStringLiteral("straße"),
    QStringLiteral("STRASSE"),  QStringLiteral("Çelik"),       QStringLiteral("celik"),
    QStringLiteral("Łukasz"),   QStringLiteral("Lukas"),       QStringLiteral("Новиков"),
    QStringLiteral("новиков"),  QStringLiteral("Ivanov"),      QStringLiteral("李"),
    QStringLiteral("张"),       QStringLiteral("Zz"),          QStringLiteral("zoë"),
    QStringLiteral("Zoe"),      QStringLiteral("ZOE"),         QStringLiteral("10 user"),
    QStringLiteral("9 user"),   QStringLiteral("user 10"),     QStringLiteral("user 9"),
    QStringLiteral("  lead"),   QStringLiteral("Żaneta"),      QStringLiteral("zebra"),
    QStringLiteral("émile"),    QStringLiteral("e\u0301mile"), QStringLiteral("Emile"),
    QStringLiteral("\uFB01le"), QStringLiteral("file"),        QStringLiteral("Anna"),
    QStringLiteral("ANNA"),     QStringLiteral("anna-maria"),  QStringLiteral("Ǆemal"),
    QStringLiteral("džemal"),   QStringLiteral("İlker"),       QStringLiteral("ilker"),
    QStringLiteral("Ilker"),    QStringLiteral("x@y"),         QStringLiteral("x#y"),
    QStringLiteral("(x)"),      QStringLiteral("\u00A0nbsp"),  QStringLiteral("ﾃｽﾄ"),
};

// Each test gets its own installation and its own filled table. A failed ASSERT in SetUp keeps the
// test body from running, so the bodies use conn without checking it again.
class ServerTextOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        install = std::make_unique<Testing::Installation>(Db::Engine::Postgres);
        ASSERT_TRUE(install->ok()) << install->error().toStdString();
        conn = install->connectMain();
        ASSERT_TRUE(conn && conn->isOpen());
        ASSERT_TRUE(PrepareServerTextOrder());
        const QString collation = DialectOf(Db::Engine::Postgres).textCollation();
        // A temporary table is seen only by the session that made it, so the tests must query
        // through this same conn. The COLLATE on the column is what makes <, = and ORDER BY on n
        // follow the collation under test.
        ASSERT_TRUE(
            conn->execute(QStringLiteral("CREATE TEMP TABLE names (i INTEGER, n VARCHAR COLLATE %1)").arg(collation)))
            << conn->lastError().toStdString();
        // The stored i is the index in Names, which lets a test turn a row back into its text or
        // pick rows by it.
        for (int i = 0; i < Names.size(); ++i)
            ASSERT_TRUE(conn->execute(QStringLiteral("INSERT INTO names VALUES (?, ?)"), {i, Names.at(i)}));
    }
    // Declared before conn: members are destroyed in reverse order, so the connection goes before
    // the installation it came from.
    std::unique_ptr<Testing::Installation> install;
    std::unique_ptr<Db::Connection> conn;
};

} // namespace

TEST_F(ServerTextOrderTest, EveryTwoNamesCompareAsOnTheServer)
{
    Db::Recordset rs;
    // The self join gives each pair in both orders and each name with itself, so a comparison that
    // is right only one way round fails too.
    ASSERT_TRUE(conn->query(QStringLiteral("SELECT a.i, b.i, CASE WHEN a.n < b.n THEN -1 WHEN a.n = b.n THEN 0 ELSE 1 "
                                           "END FROM names a, names b"),
                            rs))
        << conn->lastError().toStdString();
    int pairs = 0, equal = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++pairs) {
        const QString a = Names.at(rs.value(0).toInt()), b = Names.at(rs.value(1).toInt());
        const int server = rs.value(2).toInt();
        const int here = CompareAsServer(a, b);
        // Only the sign of CompareAsServer has a meaning, so it is brought to -1, 0 or 1 first: a
        // 7 here matches the server's 1.
        EXPECT_EQ(here < 0 ? -1 : here > 0 ? 1 : 0, server) << a.toStdString() << " | " << b.toStdString();
        if (server == 0 && a != b) ++equal;
    }
    // Without this count an empty answer would pass, as the loop would compare nothing.
    EXPECT_EQ(pairs, Names.size() * Names.size());
    EXPECT_GT(equal, 0) << "the table holds names the collation holds equal";
}

TEST_F(ServerTextOrderTest, OrderOfAListIsTheServersOrderByWithEqualNamesKept)
{
    // The names in a shuffled order, each set of equal names once: the
    // server's order of equal names is its own.
    QStringList distinct;
    // The first of each equal set stays: "Anna" comes before "ANNA" in Names, so "ANNA" is left
    // out. With no ties left, the server's order has one possible outcome and the lists can be
    // compared exactly.
    for (const QString &name : Names)
        if (std::none_of(distinct.begin(), distinct.end(),
                         [&](const QString &d) { return CompareAsServer(d, name) == 0; }))
            distinct << name;
    for (int round = 0; round < 3; ++round) {
        QStringList shuffled = distinct;
        // A Fisher-Yates shuffle: bounded(i + 1) draws from 0 to i, so an item may also stay where
        // it is.
        for (qsizetype i = shuffled.size() - 1; i > 0; --i)
            shuffled.swapItemsAt(i, QRandomGenerator::global()->bounded(i + 1));
        QStringList here;
        // The positions refer to the shuffled list given, not to Names.
        for (int i : ServerTextOrder(shuffled)) here << shuffled.at(i);
        Db::Recordset rs;
        ASSERT_TRUE(conn->query(QStringLiteral("SELECT n FROM names WHERE i IN (%1) ORDER BY n").arg([&] {
            QStringList ids;
            // indexOf compares exactly, case included, so it finds the row of this very spelling
            // and not that of an equal name.
            for (const QString &d : distinct) ids << QString::number(Names.indexOf(d));
            return ids.join(u',');
        }()),
                                rs));
        QStringList server;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) server << rs.value(0).toString();
        EXPECT_EQ(here, server);
    }
    // Equal names keep the order they came in.
    const QStringList equal = {QStringLiteral("ANNA"), QStringLiteral("b"), QStringLiteral("Anna"),
                               QStringLiteral("anna")};
    // The three spellings of Anna, at 0, 2 and 3, tie and stay in that order; "b" at 1 sorts after
    // them, giving 0, 2, 3, 1.
    EXPECT_EQ(ServerTextOrder(equal), (std::vector<int>{0, 2, 3, 1}));
}
