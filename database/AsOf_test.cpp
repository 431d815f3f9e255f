/*
 * Checks how a SELECT is turned into a read of rows as they stood at a date, and which rows come
 * back. The first tests need no database: they compare rewritten text, the material query and the
 * clock arithmetic with results worked out by hand. The AsOfRead tests run once per engine and go
 * through GetDBObjects or GetDBObject against the fixture's Product rows, which have versions, and
 * ProductLot rows, which have none. Many of them end by counting log entries, so that a read which
 * gave the right rows but logged an error still fails. The view date, the material builder and the
 * current connection outlive a single call, so tests that change them put them back.
 */
#include "database/AsOf.h"
#include "database/AsOfClock.h"

#include "common/Globals.h"
#include "database/ReadFixture_test.h"
#include "database/Records.h"
#include "database/SqlDialect.h"
#include "database/SqlLiterals.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "platform/SessionCounts.h"
#include "platform/TransactionEnd.h"

#include <QElapsedTimer>

using namespace MivoDataBase;
using ReadTesting::At;

namespace {

// ---- text rewriting (no database) ----

struct ReplaceCase {
    // Also becomes the test's name through the generator at the end of the list, so it must be
    // unique and hold only letters, digits and underscores, as GoogleTest requires.
    const char *name;
    // Paired by position with the views built in the test. The order matters to some cases, which
    // list a name before or after a longer name that starts with it.
    QStringList tables;
    QString sql, expected;
};

class Rewrite : public ::testing::TestWithParam<ReplaceCase> {};

// Builds the view names the way the reader names its subsets, table name plus "Query", and
// compares the whole text, so a replacement too many fails as surely as one too few.
TEST_P(Rewrite, ReplacesWholeWordsOutsideLiterals)
{
    const ReplaceCase &c = GetParam();
    QStringList views;
    // An empty name gets an empty view instead of being left out, because the two lists must stay
    // the same length with views[i] belonging to tables[i].
    for (const QString &t : c.tables) views << (t.isEmpty() ? QString() : t + "Query");
    EXPECT_EQ(ReplaceTableNames(c.tables, views, c.sql), c.expected);
}

// A name counts only when no ASCII letter touches it. In the first case InvoiceRow is replaced,
// but InvoiceRowID stays because an "I" follows, and InvoiceBillOfMaterial is not cut up by the
// shorter names Invoice and BillOfMaterial. Digits, underscores, brackets and non-Latin letters do
// not extend a name, so Tool1 becomes ToolQuery1. A doubled quote keeps a literal going, and an
// unclosed literal runs to the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rewrite,
    ::testing::Values(
        ReplaceCase{"LongerNamesStay",
                    {"InvoiceBillOfMaterial", "InvoiceRow", "Invoice", "BillOfMaterial"},
                    "SELECT BillOfMaterial.Number, InvoiceBillOfMaterial.InvoiceRowID FROM ((InvoiceBillOfMaterial "
                    "INNER JOIN InvoiceRow "
                    "ON InvoiceBillOfMaterial.InvoiceRowID = InvoiceRow.ObjectID) INNER JOIN Invoice ON "
                    "InvoiceRow.InvoiceID = Invoice.ObjectID)",
                    "SELECT BillOfMaterialQuery.Number, InvoiceBillOfMaterialQuery.InvoiceRowID FROM "
                    "((InvoiceBillOfMaterialQuery INNER JOIN "
                    "InvoiceRowQuery ON InvoiceBillOfMaterialQuery.InvoiceRowID = InvoiceRowQuery.ObjectID) INNER JOIN "
                    "InvoiceQuery ON "
                    "InvoiceRowQuery.InvoiceID = InvoiceQuery.ObjectID)"},
        ReplaceCase{"PrefixOfAnotherTableEitherOrder",
                    {"Product", "ProductLot"},
                    "SELECT Product.Name FROM Product INNER JOIN ProductLot ON ProductLot.ProductID = Product.ObjectID",
                    "SELECT ProductQuery.Name FROM ProductQuery INNER JOIN ProductLotQuery ON "
                    "ProductLotQuery.ProductID = ProductQuery.ObjectID"},
        ReplaceCase{"PrefixListedSecond",
                    {"ProductLot", "Product"},
                    "SELECT ProductLot.LotNumber FROM ProductLot, Product",
                    "SELECT ProductLotQuery.LotNumber FROM ProductLotQuery, ProductQuery"},
        ReplaceCase{"LiteralsStayAsWritten",
                    {"Product"},
                    "SELECT 'Product' AS Kind, 'it''s Product' AS K2 FROM Product WHERE Name <> 'Product'",
                    "SELECT 'Product' AS Kind, 'it''s Product' AS K2 FROM ProductQuery WHERE Name <> 'Product'"},
        ReplaceCase{"DigitUnderscoreBracketAreSeparators",
                    {"Tool"},
                    "SELECT Tool1, Tool_x, [Tool].Name FROM Tool",
                    "SELECT ToolQuery1, ToolQuery_x, [ToolQuery].Name FROM ToolQuery"},
        ReplaceCase{"CaseMustMatchAndEmptyNamesAreSkipped",
                    {"", "Product"},
                    "SELECT * FROM product, PRODUCT, Product",
                    "SELECT * FROM product, PRODUCT, ProductQuery"},
        ReplaceCase{"UnclosedLiteralIsLeftAlone",
                    {"Product"},
                    "SELECT Product.Name FROM Product WHERE Name = 'Product",
                    "SELECT ProductQuery.Name FROM ProductQuery WHERE Name = 'Product"},
        ReplaceCase{"NonLatinLettersAreSeparators",
                    {"Product"},
                    QString::fromUtf8("SELECT ÄProductж FROM Product"),
                    QString::fromUtf8("SELECT ÄProductQueryж FROM ProductQuery")}),
    [](const ::testing::TestParamInfo<ReplaceCase> &info) { return std::string(info.param.name); });

// Positions are counted from 1, so 0 lies before the text and 8 lies after its seven characters.
// Both answer false, which lets a caller look at the neighbours of a name at either end of the
// text without testing the bounds first.
TEST(IsLetterTest, OnlyAsciiLettersInsideTheText)
{
    // The sixth character is a letter outside ASCII. It must count as a separator, so a test based
    // on Unicode letter classes would fail here.
    const QString text = QString::fromUtf8("aZ1_ é.");
    const std::vector<std::pair<int, bool>> cases = {{0, false}, {1, true},  {2, true},  {3, false}, {4, false},
                                                     {5, false}, {6, false}, {7, false}, {8, false}};
    for (const auto &[position, expected] : cases) EXPECT_EQ(IsLetter(text, position), expected) << position;
}

// Pins the literal form of the subset, with the date written into the text. Only mode 1 uses the
// date; the first and last version are found from the table's own rows, and mode 4 reads the table
// as it is.
TEST(VersionViewText, ModesOnTheEmbeddedDialect)
{
    const QDateTime d = At("2024-03-05 10:20:30");
    // Both bounds are inclusive, so a version whose start and end are the same second is still
    // found at that second.
    EXPECT_EQ(GetVersionViewSQL("Article", d, "", 1),
              "SELECT * FROM Article WHERE ObjectDate <= '2024-03-05 10:20:30' AND ObjectEndDate >= "
              "'2024-03-05 10:20:30'");
    // The alias ties the inner SELECT to the outer row's ObjectID, so the earliest date is taken
    // per record and not over the whole table. Versions that end before they start are left out of
    // that minimum; otherwise a version superseded within its own second could be taken for the
    // first.
    EXPECT_EQ(GetVersionViewSQL("Article", d, "", 2),
              "SELECT * FROM Article AS TempTable WHERE ObjectDate = ANY( SELECT MIN(ObjectDate) FROM Article WHERE "
              "ObjectEndDate >= ObjectDate AND ObjectID = TempTable.ObjectID)");
    EXPECT_TRUE(GetVersionViewSQL("Article", d, "", 3).contains("SELECT MAX(ObjectDate)"));
    EXPECT_EQ(GetVersionViewSQL("Article", d, "", 4), "SELECT * FROM Article");
    // Modes just outside 1 to 4 give an empty text, not an undated read of the table.
    EXPECT_EQ(GetVersionViewSQL("Article", d, "", 0), "");
    EXPECT_EQ(GetVersionViewSQL("Article", d, "", 5), "");
    // The key enters the text only as a whole number.
    EXPECT_TRUE(GetVersionViewSQL("Article", d, "17", 1).endsWith(" AND ObjectID = 17"));
    // A key that is not a whole number as a whole becomes 0. The leading 1 is not picked out of
    // it, so the condition does not turn into a read of record 1.
    EXPECT_TRUE(GetVersionViewSQL("Article", d, "1 OR 1=1", 1).endsWith(" AND ObjectID = 0"));
}

// ---- the material query builder ----

class MaterialsText : public ::testing::Test {
protected:
    // The builder is kept outside the fixture and the tests' lambdas capture `this`. Left
    // installed, it would be called later with a pointer to a destroyed fixture.
    void TearDown() override { SetMaterialSqlBuilder(nullptr); }
    // The material types in the order the builder was called for them, with repeats kept.
    std::vector<int> asked;
    // The tableCount passed with each of those calls, at the same position as in `asked`.
    std::vector<int> counts;
};

// Three of the nine types answer, the first, one in the middle and the last, so the text shows
// that empty parts leave no stray UNION ALL at the start, between parts or at the end.
TEST_F(MaterialsText, AsksEachTypeInOrderAndJoinsTheParts)
{
    SetMaterialSqlBuilder([this](MaterialSqlRequest &r) {
        asked.push_back(r.materialType);
        counts.push_back(r.tableCount);
        if (r.materialType == 1 || r.materialType == 4 || r.materialType == 8)
            return QString("SELECT %1 AS T").arg(r.materialType);
        return QString();
    });
    MivoCommon::TextList fields = MivoCommon::TextList::fromItems({"Number"});
    MivoCommon::TextList j1, j2;
    // The empty names at the end do not count: the builder is told of one table, and the added
    // tables follow directly after "Stock".
    QStringList tables = {"Stock", "", ""};
    QString link;
    const QString sql = GetAllMaterialsSQL(fields, tables, j1, j2, link, "", "T", false);
    // The types are not asked in numeric order. As the parts are joined in the order of asking,
    // this order also fixes the order of the parts in the union.
    EXPECT_EQ(asked, (std::vector<int>{1, 3, 5, 6, 4, 11, 12, 10, 8}));
    EXPECT_EQ(counts, std::vector<int>(9, 1)); // the caller's tables up to the last named one
    // Each part stands in a SELECT of its own over a derived table, and the ORDER BY comes once at
    // the end, where it sorts the whole union.
    EXPECT_EQ(sql,
              "SELECT * FROM (SELECT 1 AS T) AS MaterialPart UNION ALL SELECT * FROM (SELECT 4 AS T) AS MaterialPart "
              "UNION ALL SELECT * FROM (SELECT 8 AS T) AS MaterialPart ORDER BY T");
    // Ten tables are added to the caller's one, and Product comes a second time because type 8
    // gave a part. The result is twelve names, so code that takes this list must accept repeats.
    EXPECT_EQ(tables, (QStringList{"Stock", "Article", "Consumable", "Machine", "MachineSparePart", "PackingMaterial",
                                   "SubModule", "Tool", "OtherMaterial", "Product", "Department", "Product"}));
}

// Leaving the products out drops types 12, 10 and 8 from the end of the asking order, and the
// builder is not called for them at all.
TEST_F(MaterialsText, WithoutProductsAndWithoutParts)
{
    SetMaterialSqlBuilder([this](MaterialSqlRequest &r) {
        asked.push_back(r.materialType);
        counts.push_back(r.tableCount);
        return r.materialType == 3 ? QString("SELECT 3 AS T") : QString();
    });
    // A TextList of size 1 still has an entry 0 beside entry 1, which is why both can be filled
    // here.
    MivoCommon::TextList fields(1);
    fields[0] = "Count"; // a filled entry 0 counts one table more
    fields[1] = "Number";
    MivoCommon::TextList j1, j2;
    QStringList tables;
    QString link;
    // The first part that is not empty starts the text without a joining word.
    EXPECT_EQ(GetAllMaterialsSQL(fields, tables, j1, j2, link, "", "", true),
              "SELECT * FROM (SELECT 3 AS T) AS MaterialPart");
    EXPECT_EQ(asked, (std::vector<int>{1, 3, 5, 6, 4, 11}));
    // The table list is empty, so the 1 comes wholly from the filled entry 0 of the fields: 0
    // named tables plus 1.
    EXPECT_EQ(counts, std::vector<int>(6, 1));
    // The ten material tables without the second Product, as type 8 was not asked. Tables are
    // added even for types whose part came back empty.
    EXPECT_EQ(tables.size(), 10);

    // An empty builder is a valid state: the calls below must give empty parts instead of calling
    // an empty std::function, which would throw.
    SetMaterialSqlBuilder(nullptr);
    tables.clear();
    EXPECT_EQ(GetAllMaterialsSQL(fields, tables, j1, j2, link, "", "", false), "");
    // With no part at all the order clause is still returned, and without a leading space. The
    // result is therefore not empty, and an empty text cannot serve as the sign that no type
    // contributed when an order was asked for.
    EXPECT_EQ(GetAllMaterialsSQL(fields, tables, j1, j2, link, "", "Number", false), "ORDER BY Number");
}

// ---- the server's clock as a reader keeps it (no database) ----

// The server read its clock at .400000 past a second (UTC, its session an
// hour east), the question took 200 microseconds; what it shows later, by
// the steady and the wall clock since the answer came.
TEST(ServerClock, SecondIsKnownOnlyWhenEveryTimeTheServerCanShowLiesInIt)
{
    // The server read its clock somewhere within the 200 microseconds between sending and
    // receiving. When the answer arrived its clock therefore stood between .400000 and .400200,
    // and every case below starts from that span.
    ServerClockReading east;
    east.serverMicros = 1'700'000'000'400'000;
    east.sentMicros = 5'000'000;
    east.receivedMicros = 5'000'200;
    // Only a base for the cases, which add their wall offsets to it. The 300 microseconds between
    // it and the server's value stand for two clocks that do not agree exactly.
    east.wallMicros = 1'700'000'000'400'300;
    east.offsetSeconds = east.laterOffsetSeconds = 3600;
    ServerClockReading west = east;
    west.offsetSeconds = west.laterOffsetSeconds = -5 * 3600;
    ServerClockReading summer = east;
    // The offset changes from one hour to two within the while looked ahead. The same moment could
    // then be shown as either of two local seconds 3600 apart, so even a read at once is
    // Uncertain.
    summer.laterOffsetSeconds = 7200;
    // The server's whole second moved by the session's offset: 1,700,000,000 + 3,600 =
    // 1,700,003,600. It counts local time as if it were UTC.
    const qint64 base = 1'700'000'000 + 3600;
    struct Case {
        const char *name;
        const ServerClockReading *reading;
        qint64 steady, wall; // microseconds since the answer came
        ServerSecond expected;
        qint64 second;
    };
    // The possible span is the reading plus the elapsed time, widened by the 200 microseconds of
    // the question and a thousandth of the elapsed time. At 599,000 it ends near .999799, still in
    // the second; at 599,300 it ends at 1.000099 and crosses. At 601,000 it starts at 1.000399, so
    // the next second is certain. At 9,999,900 after the answer the age counted from the question
    // is 10,000,100, more than the 10,000,000 a reading is kept.
    const std::vector<Case> cases = {
        {"at once", &east, 0, 0, ServerSecond::Known, base},
        {"a zone west of UTC", &west, 0, 0, ServerSecond::Known, 1'700'000'000 - 5 * 3600},
        {"just short of the next second", &east, 599'000, 599'000, ServerSecond::Known, base},
        {"the next second may have begun", &east, 599'300, 599'300, ServerSecond::Uncertain, 0},
        {"the next second has surely begun", &east, 601'000, 601'000, ServerSecond::Known, base + 1},
        {"late in the while", &east, 9'500'000, 9'500'000, ServerSecond::Known, base + 9},
        // The clocks may run apart by a thousandth: 9.6 ms after 9.6 s.
        {"late, the drift spans a boundary", &east, 9'600'000, 9'600'000, ServerSecond::Uncertain, 0},
        {"the while is over", &east, 9'999'900, 9'999'900, ServerSecond::Stale, 0},
        // The computer slept: the steady clock stood still.
        {"a short sleep within the second", &east, 100'000, 300'000, ServerSecond::Known, base},
        {"a short sleep across a boundary", &east, 300'000, 700'000, ServerSecond::Uncertain, 0},
        {"a long sleep", &east, 1'000'000, 6'000'000, ServerSecond::Stale, 0},
        {"the wall clock set back", &east, 500'000, -2'000'000, ServerSecond::Stale, 0},
        {"summer time begins within the while", &summer, 0, 0, ServerSecond::Uncertain, 0},
    };
    // The offsets are added to each reading's own moments, steady and wall apart. That is how a
    // sleep is played: with steady at +300,000 and wall at +700,000 the server may show anything
    // from .7 to 1.1, which spans a boundary.
    for (const Case &c : cases) {
        qint64 second = 0;
        EXPECT_EQ(
            ServerSecondAt(*c.reading, c.reading->receivedMicros + c.steady, c.reading->wallMicros + c.wall, second),
            c.expected)
            << c.name;
        // The second has a meaning only with Known; for the other answers its value is left
        // unchecked.
        if (c.expected == ServerSecond::Known) { EXPECT_EQ(second, c.second) << c.name; }
    }
}

// Covers the places where calendar arithmetic goes wrong: a negative second must fall back into
// 1969, 2000 is a leap year although it ends a century, and the last value is the end date that
// versions still in force carry. 1,700,003,600 is 22:13:20 UTC plus the hour of the eastern
// session in the test above.
TEST(ServerClock, SecondsAsDatesAreStored)
{
    const std::vector<std::pair<qint64, const char *>> cases = {
        {0, "1970-01-01 00:00:00"},
        {-1, "1969-12-31 23:59:59"},
        {951'782'400, "2000-02-29 00:00:00"},
        {1'700'003'600, "2023-11-14 23:13:20"},
        {253'402'300'799, "9999-12-31 23:59:59"},
    };
    for (const auto &[second, text] : cases) EXPECT_EQ(LocalSecondText(second), QString(text)) << second;
}

// ---- reads on both engines ----

class AsOfRead : public ReadTesting::ReadTest {
protected:
    // Reads the product names through connection 1. Name is the second sort key because several
    // versions of one record share an ObjectID; without it their order would be left to the engine
    // and the lists could not be compared.
    QStringList names(int mode, const QDateTime &date, const QString &order = "ObjectID, Name")
    {
        Db::Recordset rs;
        EXPECT_TRUE(
            GetDBObjects(1, {"Product"}, "SELECT ObjectID, Name FROM Product ORDER BY " + order, date, mode, rs));
        return Column(rs, "Name");
    }
};

// Modes 2, 3 and 4 are asked for a date in 2019, before the first version starts. Mode 1 finds
// nothing there, so the rows those modes return show that they do not look at the date.
TEST_P(AsOfRead, ViewModes)
{
    struct Case {
        int mode;
        const char *date;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {1, "2020-06-01 00:00:00", {"Alpha old", "Beta draft", "Gamma"}}, // a version of one second, at it
        {1, "2020-06-01 00:00:01", {"Alpha old", "Gamma"}},
        {1, "2020-07-01 00:00:00", {"Alpha old", "Beta", "Gamma"}},
        {1, "2020-12-31 23:59:59", {"Alpha old", "Beta", "Gamma"}},
        // Versions that touch (not as this program writes them) both show at that second.
        {1, "2021-01-01 00:00:00", {"Alpha", "Alpha old", "Beta", "Gamma"}},
        {1, "2022-01-01 10:00:00", {"Alpha", "Beta", "Gamma"}}, // removed at 10:00:00, still there then
        {1, "2022-01-01 10:00:01", {"Alpha", "Beta"}},
        {1, "2019-01-01 00:00:00", {}},
        {2, "2019-01-01 00:00:00", {"Alpha old", "Beta draft", "Gamma"}}, // a version of no length counts here
        {3, "2019-01-01 00:00:00", {"Alpha", "Beta", "Gamma"}},
        {4, "2019-01-01 00:00:00", {"Alpha", "Alpha old", "Beta", "Beta draft", "Gamma"}},
    };
    for (const Case &c : cases) EXPECT_EQ(names(c.mode, At(c.date)), c.expected) << c.mode << " " << c.date;
}

// Versions as the writers leave them give one version of a record at every
// second, whatever the read's shape: a record changed in consecutive seconds
// shows each one-second version at its second, a version superseded within
// its own second never shows, and a removed record shows up to its removal.
TEST_P(AsOfRead, OneVersionAtEverySecond)
{
    // A version of exactly one second, with the same start and end. Inclusive bounds make it show
    // at 10:00:00 and at no other second.
    product(4, "2023-05-01 10:00:00", "2023-05-01 10:00:00", "P-4", "First", "2023-05-01 00:00:00", 1);
    // Ends one second before it starts, the form a version superseded within its own second takes.
    // No date can be both at or after the start and at or before the end, so it stays hidden
    // although the next row starts at the same second.
    product(4, "2023-05-01 10:00:01", "2023-05-01 10:00:00", "P-4", "Superseded", "2023-05-01 00:00:00", 1);
    product(4, "2023-05-01 10:00:01", "2023-05-01 10:00:01", "P-4", "Second", "2023-05-01 00:00:00", 1);
    // The end is the second of removal, and it still belongs to the version: the record shows at
    // 10:00:05 and is gone at 10:00:06.
    product(4, "2023-05-01 10:00:02", "2023-05-01 10:00:05", "P-4", "Third", "2023-05-01 00:00:00", 1);
    struct Shape {
        const char *name;
        QStringList tables;
        QString sql;
    };
    // The shapes take different routes to the same rows: a read of one table gets the conditions
    // in its own WHERE, under the table's name or an alias, while a left join has the subsets put
    // in front.
    const std::vector<Shape> shapes = {
        {"one table", {"Product"}, "SELECT Name FROM Product WHERE Number = 'P-4'"},
        {"one table with an alias", {"Product"}, "SELECT P.Name FROM Product AS P WHERE P.ObjectID = 4"},
        {"a join",
         {"Product", "ProductLot"},
         "SELECT Product.Name FROM Product LEFT JOIN ProductLot ON ProductLot.ProductID = Product.ObjectID "
         "WHERE Product.ObjectID = 4"},
    };
    const std::vector<std::pair<const char *, QStringList>> cases = {
        {"2023-05-01 09:59:59", {}},        {"2023-05-01 10:00:00", {"First"}}, {"2023-05-01 10:00:01", {"Second"}},
        {"2023-05-01 10:00:02", {"Third"}}, {"2023-05-01 10:00:05", {"Third"}}, // removed at that second
        {"2023-05-01 10:00:06", {}},
    };
    for (const Shape &shape : shapes)
        for (const auto &[date, expected] : cases) {
            Db::Recordset rs;
            ASSERT_TRUE(GetDBObjects(1, shape.tables, shape.sql, At(date), 1, rs)) << shape.name;
            EXPECT_EQ(Column(rs, "Name"), expected) << shape.name << " at " << date;
        }
    // The read by key builds its statement separately from GetDBObjects, so it is held to the same
    // dates and the same answers.
    for (const auto &[date, expected] : cases) {
        Db::Recordset one;
        ASSERT_TRUE(GetDBObject("Product", "4", At(date), 1, 1, one));
        EXPECT_EQ(Column(one, "Name"), expected) << date;
    }
    EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), 0);
}

// With no view date set, the empty date means now, when Gamma has been removed. With a view date
// it means that date, and Gamma and the old version of Alpha come back.
TEST_P(AsOfRead, EmptyDateMeansTheViewDateElseNow)
{
    EXPECT_EQ(names(1, MivoCommon::EmptyDate()), (QStringList{"Alpha", "Beta"}));
    SetViewDate(At("2020-07-01 00:00:00"));
    EXPECT_EQ(names(1, MivoCommon::EmptyDate()), (QStringList{"Alpha old", "Beta", "Gamma"}));
    // The view date stays in force until it is set again and would shift every later read that
    // passes the empty date.
    SetViewDate(MivoCommon::EmptyDate());
}

// A date long before the rows and one long after give the same answer, because a table without
// versions has nothing to compare a date with. L-2 is the removed lot: hidden in mode 1, shown in
// mode 4.
TEST_P(AsOfRead, TablesWithoutVersionsShowEveryRowNotRemoved)
{
    for (const char *date : {"1900-01-01 00:00:00", "2030-01-01 00:00:00"}) {
        Db::Recordset rs;
        ASSERT_TRUE(
            GetDBObjects(1, {"ProductLot"}, "SELECT LotNumber FROM ProductLot ORDER BY LotNumber", At(date), 1, rs));
        EXPECT_EQ(Column(rs, "LotNumber"), (QStringList{"L-1", "L-3"})) << date;
    }
    Db::Recordset all;
    ASSERT_TRUE(GetDBObjects(1, {"ProductLot"}, "SELECT LotNumber FROM ProductLot ORDER BY LotNumber",
                             At("2030-01-01 00:00:00"), 4, all));
    EXPECT_EQ(Column(all, "LotNumber"), (QStringList{"L-1", "L-2", "L-3"}));
}

// Each table is listed twice and one name begins the other. A repeated name must not define its
// subset twice in the WITH clause, and the literal has to come back as "Product", not
// "ProductQuery".
TEST_P(AsOfRead, JoinOfPrefixTablesWithLiteralsAndRepeatedNames)
{
    Db::Recordset rs;
    const QString sql =
        "SELECT Product.Name, ProductLot.LotNumber, 'Product' AS Kind FROM Product INNER JOIN ProductLot "
        "ON ProductLot.ProductID = Product.ObjectID WHERE Product.Name <> 'ProductLot' "
        "AND Product.ObjectID IN (SELECT ObjectID FROM Product) ORDER BY ProductLot.LotNumber";
    ASSERT_TRUE(
        GetDBObjects(1, {"Product", "ProductLot", "Product", "ProductLot"}, sql, At("2020-07-01 00:00:00"), 1, rs));
    EXPECT_EQ(Column(rs, "Name"), (QStringList{"Alpha old", "Beta"}));
    EXPECT_EQ(Column(rs, "Kind"), (QStringList{"Product", "Product"}));
    EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), 0);
}

TEST_P(AsOfRead, UnlistedOrDifferentlyWrittenNamesReadTheRealTable)
{
    Db::Recordset rs;
    ASSERT_TRUE(GetDBObjects(1, {"Product"}, "SELECT COUNT(*) AS N FROM product", At("2020-07-01 00:00:00"), 1, rs));
    // The lower-case name is not matched with the listed one, but the engine still finds the table
    // by it. The count is therefore of all five stored versions, where the dated subset at that
    // date has three rows.
    EXPECT_EQ(rs.value("N").toInt(), 5);
}

// In the union and the nested SELECT every occurrence of a listed table must read its subset, not
// just the first one after FROM.
TEST_P(AsOfRead, UnionSubqueryAndOwnWithClause)
{
    Db::Recordset rs;
    ASSERT_TRUE(
        GetDBObjects(1, {"Product", "ProductLot"},
                     "SELECT Name AS Item FROM Product WHERE ObjectID = 1 UNION ALL SELECT LotNumber FROM ProductLot "
                     "WHERE ProductID IN (SELECT ObjectID FROM Product WHERE Name = 'Beta') ORDER BY Item",
                     At("2023-01-01 00:00:00"), 1, rs));
    EXPECT_EQ(Column(rs, "Item"), (QStringList{"Alpha", "L-3"}));
    Db::Recordset own;
    // The text starts with spaces and a lower-case "with". A statement can have just one WITH
    // list, so the subsets must be merged into the caller's, and they must be visible to Heavy,
    // which reads Product.
    ASSERT_TRUE(GetDBObjects(
        1, {"Product"},
        "  with Heavy AS (SELECT ObjectID, Name FROM Product WHERE Weight > 2) SELECT Name FROM Heavy ORDER BY Name",
        At("2023-01-01 00:00:00"), 1, own));
    EXPECT_EQ(Column(own, "Name"), (QStringList{"Alpha", "Beta"}));
}

// No rows is a success. The recordset is open and stands at both ends at once, which is how a
// caller tells it from a failed read, where isOpen() is false.
TEST_P(AsOfRead, NoRowGivesAnOpenEmptyResult)
{
    Db::Recordset rs;
    ASSERT_TRUE(
        GetDBObjects(1, {"Product"}, "SELECT * FROM Product WHERE Name = 'nobody'", MivoCommon::EmptyDate(), 1, rs));
    EXPECT_TRUE(rs.isOpen());
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(rs.recordCount(), 0);
}

TEST_P(AsOfRead, FailingQueryIsLoggedOnceWithTheCallersText)
{
    struct Case {
        const char *name;
        QStringList tables;
        const char *sql;
        int mode;
    };
    const std::vector<Case> cases = {
        {"syntax", {"Product"}, "SELEC Name FROM Product", 1},
        {"missing table", {"NoSuchTable"}, "SELECT * FROM NoSuchTable", 1},
        {"unknown view mode", {"Product"}, "SELECT * FROM Product", 7},
    };
    int expected = 0;
    for (const Case &c : cases) {
        Db::Recordset rs;
        // The recordset is opened with a column first, so that isOpen() being false afterwards
        // shows that the failing read closed it. A fresh one would prove nothing.
        rs.setColumns({{"x"}});
        rs.finish();
        EXPECT_FALSE(GetDBObjects(1, c.tables, c.sql, MivoCommon::EmptyDate(), c.mode, rs)) << c.name;
        EXPECT_FALSE(rs.isOpen()) << c.name;
        // The count rises by exactly one per failure, so the same error is not logged again at
        // another level on its way up.
        EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), ++expected) << c.name;
        // A failed read must also give back the connection it made current; index 0 means that
        // none is left in use.
        EXPECT_EQ(CurrentConnectionIndex(), 0) << c.name;
    }
    QFile log(MivoCommon::ErrorLogPath(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("SELEC Name FROM Product"));
    EXPECT_FALSE(text.contains("WITH ")); // the caller's text, not the rewritten one
    // The connection is usable afterwards.
    EXPECT_EQ(names(1, At("2023-01-01 00:00:00")), (QStringList{"Alpha", "Beta"}));
}

// The insert goes through the action's own connection and is not committed. Omega can show in the
// first list only if the read runs on that same connection.
TEST_P(AsOfRead, InsideAnActionReadsTheActionsOwnWritesAndTheDictionary)
{
    ASSERT_TRUE(BeginDBAction(1, 1));
    ASSERT_TRUE(ExecuteOneSQL(
        MivoCommon::GetOpenConnection(),
        "INSERT INTO Product (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, Weight) VALUES "
        "(9, "
            + DateToSQL(At("2020-01-01 00:00:00"), true, true, 1, true) + ", "
            + DateToSQL(At("9999-12-31 23:59:59"), true, true, 1, true) + ", 1, 'P-9', 'Omega', 0)"));
    EXPECT_EQ(names(1, MivoCommon::EmptyDate()), (QStringList{"Alpha", "Beta", "Omega"}));
    Db::Recordset dict;
    // The dictionary is connection 2. It has no list of versioned tables, so its messages are read
    // as plain rows, and reading it must not end or replace the action on connection 1.
    ASSERT_TRUE(GetDBObjects(2, {"MivoMessage"}, "SELECT MessageText FROM MivoMessage WHERE Name = 'pelvarine'",
                             MivoCommon::EmptyDate(), 1, dict));
    EXPECT_EQ(dict.recordCount(), 1);
    EXPECT_EQ(CurrentConnectionIndex(), 1); // the action's connection stays current
    EXPECT_EQ(ReadTest::LogCount("GetFullServerDate"), 0);
    EXPECT_TRUE(IsDBActionActive());
    // This rollback is expected to answer false. Its effect is seen in the next line, where Omega
    // is gone.
    EXPECT_FALSE(RollbackDBAction(1, false));
    EXPECT_EQ(names(1, MivoCommon::EmptyDate()), (QStringList{"Alpha", "Beta"}));
}

// Three levels are nested here: the action on connection 1, the dictionary made current inside it,
// and a read of connection 1 inside that. Each level must restore the one before, so the index is
// 2 after the read and 1 after the block.
TEST_P(AsOfRead, MainReadWhileTheDictionaryIsCurrentInsideAnAction)
{
    ASSERT_TRUE(BeginDBAction(1, 1));
    {
        ConnectionUse dictionary(2);
        ASSERT_TRUE(dictionary.ok());
        EXPECT_EQ(names(1, MivoCommon::EmptyDate()), (QStringList{"Alpha", "Beta"}));
        EXPECT_EQ(CurrentConnectionIndex(), 2);
    }
    EXPECT_EQ(CurrentConnectionIndex(), 1);
    EXPECT_TRUE(MivoCommon::GetOpenConnection()->inTransaction()); // the action goes on
    EXPECT_TRUE(CommitDBAction(1, false));
    EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), 0);
    EXPECT_EQ(ReadTest::LogCount("GetFullServerDate"), 0);
}

TEST_P(AsOfRead, VersionFlagComesFromTheTableList)
{
    // Asked through the fixture's own connection. Product is listed as keeping versions; a table
    // listed without the flag and one not listed at all both answer false.
    EXPECT_TRUE(MivoTableName(direct.get(), "Product"));
    EXPECT_FALSE(MivoTableName(direct.get(), "ProductLot"));
    EXPECT_FALSE(MivoTableName(direct.get(), "Unregistered"));
    // The quote must stay part of the name being compared. The text then simply matches no table,
    // without a logged error, and the count below shows that Product still exists.
    EXPECT_FALSE(MivoTableName(direct.get(), "Product'; DROP TABLE Product; --"));
    EXPECT_EQ(ReadTest::LogCount("MivoTableName"), 0);
    Db::Recordset rs;
    EXPECT_TRUE(direct->query("SELECT COUNT(*) FROM Product", rs));
}

// Reads of one table get the subset's conditions written into their own
// text: whatever the text's shape, the rows are those of the subset.
TEST_P(AsOfRead, SingleTableReadsOfEveryShape)
{
    struct Case {
        QStringList tables;
        const char *sql;
        int mode;
        const char *column;
        QStringList expected;
        QVariantList params = {};
    };
    // AND binds tighter than OR, so conditions appended without parentheses to "ObjectID = 1 OR
    // ObjectID = 2" would limit record 2 alone and let both versions of record 1 through. Other
    // cases place them before GROUP BY, before a closing semicolon, under an alias with or without
    // AS, and in a text whose own names are in lower case. The last one lists a table that the
    // text does not read.
    const std::vector<Case> cases = {
        // OR in the text's condition must not escape the subset (four versions of P-1/P-2 exist)
        {{"Product"},
         "SELECT Name FROM Product WHERE ObjectID = 1 OR ObjectID = 2 ORDER BY Name",
         1,
         "Name",
         {"Alpha old", "Beta"}},
        {{"Product"},
         "SELECT P.Name FROM Product AS P WHERE P.Weight > 1 ORDER BY P.Name",
         1,
         "Name",
         {"Alpha old", "Beta", "Gamma"}},
        {{"Product"}, "SELECT P.Name FROM Product P ORDER BY P.Name", 1, "Name", {"Alpha old", "Beta", "Gamma"}},
        {{"Product", "Product"},
         "SELECT TOP 1 Name FROM Product WHERE Weight > 0 OR Name = 'x' ORDER BY Name DESC",
         1,
         "Name",
         {"Gamma"}},
        {{"Product"},
         "SELECT Number, COUNT(*) AS N FROM Product GROUP BY Number HAVING COUNT(*) > 0 ORDER BY Number",
         1,
         "N",
         {"1", "1", "1"}},
        {{"Product"}, "select Name from Product where Name = 'beta';", 1, "Name", {"Beta"}},
        {{"Product"},
         "SELECT Product.Name FROM Product WHERE Product.Name <> 'Product' AND Weight < ? ORDER BY Product.Name",
         1,
         "Name",
         {"Alpha old", "Beta"},
         {3.5}},
        {{"ProductLot"},
         "SELECT LotNumber FROM ProductLot L WHERE L.ProductID > 2 OR L.ProductID = 2",
         1,
         "LotNumber",
         {"L-3"}},
        {{"ProductLot"}, "SELECT COUNT(*) AS N FROM ProductLot", 4, "N", {"3"}},
        {{"Product"},
         "SELECT Name FROM Product AS X WHERE (X.Weight >= 0) ORDER BY Name",
         4,
         "Name",
         {"Alpha", "Alpha old", "Beta", "Beta draft", "Gamma"}},
        {{"Product", "ProductLot"}, "SELECT COUNT(*) AS N FROM Product WHERE Number IN ('P-1', 'P-2')", 1, "N", {"2"}},
    };
    for (const Case &c : cases) {
        Db::Recordset rs;
        ASSERT_TRUE(GetDBObjects(1, c.tables, c.sql, At("2020-07-01 00:00:00"), c.mode, rs, c.params)) << c.sql;
        EXPECT_EQ(Column(rs, c.column), c.expected) << c.sql;
    }
    EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), 0);
}

// Reads of tables joined to each other read each table's subset, whether
// the subsets' conditions are written into the text (tables joined by inner
// joins and commas) or the subsets go in front of it: the rows are those of
// the same text over the subsets, at dates where the versions and the
// removed lot make a difference.
TEST_P(AsOfRead, JoinedReadsGiveTheRowsOfTheirSubsets)
{
    struct Case {
        const char *shape;
        QStringList tables;
        const char *sql;
        QVariantList params = {};
    };
    // Many cases list both tables; the list says which names are dated, not how often they occur
    // in the text.
    const QStringList both = {"Product", "ProductLot"};
    const std::vector<Case> cases = {
        // Conditions written in.
        {"an inner join without WHERE, a table without versions", both,
         "SELECT Product.Name, ProductLot.LotNumber FROM Product INNER JOIN ProductLot "
         "ON ProductLot.ProductID = Product.ObjectID ORDER BY ProductLot.LotNumber"},
        {"aliases, a plain JOIN, OR in the WHERE", both,
         "SELECT P.Name, L.LotNumber FROM ProductLot AS L JOIN Product P ON P.ObjectID = L.ProductID "
         "WHERE P.Weight > 1 OR L.LotNumber = 'L-1' ORDER BY L.LotNumber, P.Name"},
        {"a self-join",
         {"Product", "Product"},
         "SELECT A.Name, B.Name AS Next FROM Product AS A INNER JOIN Product AS B ON B.ObjectID = A.ObjectID + 1 "
         "WHERE A.ObjectID >= 1 ORDER BY A.Name, B.Name"},
        {"a comma list", both,
         "SELECT P.Name, L.LotNumber FROM Product P, ProductLot L WHERE L.ProductID = P.ObjectID "
         "ORDER BY L.LotNumber, P.Name"},
        {"joins in parentheses",
         {"Product", "ProductLot", "Product"},
         "SELECT A.Name, L.LotNumber, B.Name AS Other FROM ((Product A INNER JOIN ProductLot L ON "
         "(L.ProductID = A.ObjectID)) INNER JOIN Product B ON B.ObjectID <> A.ObjectID) ORDER BY A.Name, B.Name"},
        {"a join in parentheses on the right", both,
         "SELECT L.LotNumber, A.Name, B.Number FROM ProductLot L INNER JOIN (Product A INNER JOIN Product B "
         "ON B.ObjectID = A.ObjectID) ON A.ObjectID = L.ProductID ORDER BY L.LotNumber, A.Name, B.Number"},
        {"marks before and after the WHERE",
         both,
         "SELECT P.Name, ? AS Tag FROM Product P INNER JOIN ProductLot L ON L.ProductID = P.ObjectID "
         "AND L.LotNumber <> ? WHERE P.Weight < ? AND P.Name <> '?' ORDER BY P.Name",
         {"t", "L-9", 3.5}},
        {"marks, GROUP BY and no WHERE",
         {"Product"},
         "SELECT P.Number, COUNT(*) AS N, ? AS Tag FROM Product P INNER JOIN Product Q ON Q.Number = P.Number "
         "GROUP BY P.Number HAVING COUNT(*) > ? ORDER BY P.Number",
         {"g", 0}},
        {"a table not listed reads the real table",
         {"Product"},
         "SELECT P.Name, L.LotNumber FROM Product P INNER JOIN ProductLot L ON L.ProductID = P.ObjectID "
         "ORDER BY P.Name"},
        {"lower case, a semicolon, the table's name in a literal",
         {"ProductLot", "Product"},
         "select Product.Name from ProductLot inner join Product on Product.ObjectID = ProductLot.ProductID "
         "where ProductLot.LotNumber <> 'Product' order by Product.Name;"},
        // The subsets in front.
        {"a left join", both,
         "SELECT P.Name, L.LotNumber FROM Product P LEFT JOIN ProductLot L ON L.ProductID = P.ObjectID "
         "ORDER BY P.Name, L.LotNumber"},
        {"a join by USING", both,
         "SELECT A.Name, L.LotNumber FROM Product A INNER JOIN ProductLot L USING (ObjectID) ORDER BY A.Name"},
        {"a subquery in FROM", both,
         "SELECT X.Name FROM (SELECT Name, ObjectID FROM Product) AS X INNER JOIN ProductLot L "
         "ON L.ProductID = X.ObjectID ORDER BY X.Name"},
        {"the table read in a subquery too",
         {"Product", "ProductLot", "Product"},
         "SELECT P.Name FROM Product P INNER JOIN ProductLot L ON L.ProductID = P.ObjectID "
         "WHERE P.ObjectID IN (SELECT ObjectID FROM Product WHERE Weight > 1) ORDER BY P.Name"},
        {"a union", both, "SELECT Name FROM Product UNION SELECT LotNumber FROM ProductLot ORDER BY 1"},
        {"the caller's own WITH",
         both,
         "WITH H AS (SELECT ObjectID, Name FROM Product WHERE Weight >= ?) SELECT H.Name, L.LotNumber FROM H "
         "INNER JOIN ProductLot L ON L.ProductID = H.ObjectID ORDER BY H.Name",
         {0}},
        {"a comment", both,
         "SELECT P.Name FROM Product P INNER JOIN ProductLot L ON L.ProductID = P.ObjectID -- the lots\n"
         "ORDER BY P.Name"},
    };
    // Turns a result into one string per row, in the order it came, so that results with different
    // columns can be compared. moveFirst makes it independent of where the cursor stood.
    const auto rows = [](Db::Recordset &rs) {
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int i = 0; i < rs.fieldCount(); ++i) row << rs.value(i).toString();
            out << row.join('|');
        }
        return out;
    };
    // The expected rows are read straight on the fixture's connection, without going through
    // GetDBObjects.
    Db::Connection *conn = direct.get();
    // The same text over the subsets as this test writes them.
    const auto subsets = [&](const Case &c, const QDateTime &date, int mode) {
        QStringList views;
        for (const QString &t : c.tables) views << t + "Query";
        // Both subsets are defined for every case, even when it lists one table. That does no
        // harm: only listed names are replaced below, so an unlisted table is still read directly.
        const QString front = "ProductQuery AS (" + GetVersionViewSQL("Product", date, "", mode)
                              + "), ProductLotQuery AS (" + GetPlainViewSQL("ProductLot", mode, 1) + ")";
        QString sql = ReplaceTableNames(c.tables, views, c.sql);
        // Five characters are the length of "WITH ". The caller's own subqueries go after the two
        // subsets, since they read from them.
        sql = sql.startsWith("WITH ") ? "WITH " + front + ", " + sql.mid(5) : "WITH " + front + " " + sql;
        Db::Recordset rs;
        // The subsets here hold their dates as literals and add no marks, so the caller's values
        // fit the text unchanged.
        EXPECT_TRUE(conn->query(sql, rs, c.params)) << sql.toStdString();
        return rows(rs);
    };
    for (const Case &c : cases) {
        // The text is first run over the real tables, which shows that it is valid by itself and
        // gives the rows a read without dates would return.
        Db::Recordset real;
        ASSERT_TRUE(conn->query(c.sql, real, c.params)) << c.shape << ": " << conn->lastError().toStdString();
        const QStringList tables = rows(real);
        for (const char *date : {"2020-07-01 00:00:00", "2021-06-01 00:00:00"})
            for (int mode : {1, 4}) {
                const QStringList expected = subsets(c, At(date), mode);
                // If the subsets gave the same rows as the real tables, a reader that ignored the
                // dates would pass. This is asked at one date in mode 1 only: in mode 4 Product
                // shows all its versions and the two may well agree.
                if (mode == 1 && QString(date).startsWith("2020")) {
                    EXPECT_NE(expected, tables) << c.shape << ": the subsets make no difference";
                }
                Db::Recordset rs;
                ASSERT_TRUE(GetDBObjects(1, c.tables, c.sql, At(date), mode, rs, c.params)) << c.shape;
                EXPECT_EQ(rows(rs), expected) << c.shape << " at " << date << " in mode " << mode;
            }
    }
    EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), 0);
}

// The text a read runs is made once per shape: the same caller's text in
// another mode or with another table list reads its own subset, each time.
TEST_P(AsOfRead, TheSameTextInAnotherModeOrTableListReadsItsOwnSubset)
{
    const char *sql = "SELECT Name FROM Product WHERE Weight >= 0 ORDER BY Name";
    struct Case {
        QStringList tables;
        int mode;
        QStringList expected;
    };
    const QStringList every = {"Alpha", "Alpha old", "Beta", "Beta draft", "Gamma"};
    const std::vector<Case> cases = {
        {{"Product"}, 1, {"Alpha old", "Beta", "Gamma"}},
        {{"Product"}, 4, every},
        {{"ProductLot"}, 1, every}, // the table not listed: the real table
        {{"Product", "ProductLot"}, 1, {"Alpha old", "Beta", "Gamma"}},
    };
    // The second round meets texts that were made in the first. Neighbouring cases differ in mode
    // or table list, so a prepared text looked up by the caller's SQL alone would return the rows
    // of another case.
    for (int round = 0; round < 2; ++round)
        for (const Case &c : cases) {
            Db::Recordset rs;
            ASSERT_TRUE(GetDBObjects(1, c.tables, sql, At("2020-07-01 00:00:00"), c.mode, rs));
            EXPECT_EQ(Column(rs, "Name"), c.expected) << c.tables.join(",").toStdString() << " " << c.mode;
        }
    EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), 0);
}

// The date of a read is bound, not written into the text: the caller's own
// values keep their places before and after the conditions that go in, a
// mark inside a literal is no mark, and a read at another date or of another
// key is the same statement (the embedded engine compiles it once).
TEST_P(AsOfRead, BoundDatesKeepTheCallersValuesInPlaceAndTheTextTheSame)
{
    struct Case {
        const char *shape;
        QStringList tables;
        const char *sql;
        QVariantList params;
        QStringList expected; // Name|Tag at 2020-07-01, then at 2021-06-01
        QStringList later;
    };
    // The date's values go in among the caller's, at the place where the conditions stand in the
    // text. In the first case "t" belongs to the mark before the WHERE and 3.5 to one after it; a
    // value bound one place off would show as a wrong Tag or as other rows. The '?' inside the
    // literal must not use up a value.
    const std::vector<Case> cases = {
        {"marks before and after the text's WHERE",
         {"Product"},
         "SELECT Name, ? AS Tag FROM Product WHERE Weight < ? AND Name <> '?' ORDER BY Name",
         {"t", 3.5},
         {"Alpha old|t", "Beta|t"},
         {"Alpha|t", "Beta|t"}},
        {"a mark and no WHERE",
         {"Product"},
         "SELECT P.Name, ? AS Tag FROM Product P ORDER BY P.Name",
         {"u"},
         {"Alpha old|u", "Beta|u", "Gamma|u"},
         {"Alpha|u", "Beta|u", "Gamma|u"}},
        {"an inner join",
         {"Product", "ProductLot"},
         "SELECT Product.Name, ? AS Tag FROM Product INNER JOIN ProductLot ON ProductLot.ProductID = "
         "Product.ObjectID WHERE ProductLot.LotNumber <> ? ORDER BY Product.Name",
         {"v", "L-3"},
         {"Alpha old|v"},
         {"Alpha|v"}},
        {"the caller's own WITH",
         {"Product"},
         "WITH Heavy AS (SELECT ObjectID, Name FROM Product WHERE Weight >= ?) SELECT Name, ? AS Tag FROM Heavy "
         "ORDER BY Name",
         {2, "w"},
         {"Beta|w", "Gamma|w"},
         {"Alpha|w", "Beta|w", "Gamma|w"}},
    };
    // The connection the reads themselves use, so its count of compiled statements covers them.
    Db::Connection *conn = GetConnection(1);
    ASSERT_NE(conn, nullptr);
    for (const Case &c : cases) {
        const auto read = [&](const char *date) {
            Db::Recordset rs;
            EXPECT_TRUE(GetDBObjects(1, c.tables, c.sql, At(date), 1, rs, c.params)) << c.shape;
            QStringList out;
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                out << rs.value("Name").toString() + "|" + rs.value("Tag").toString();
            return out;
        };
        EXPECT_EQ(read("2020-07-01 00:00:00"), c.expected) << c.shape;
        // Counted after the first read, which may compile the text and ask about its tables. The
        // read at the later date must then add nothing.
        const quint64 compiled = conn->statementsCompiled();
        EXPECT_EQ(read("2021-06-01 00:00:00"), c.later) << c.shape;
        EXPECT_EQ(conn->statementsCompiled(), compiled) << c.shape;
    }
    // Key reads of another record at another date.
    Db::Recordset one;
    ASSERT_TRUE(GetDBObject("Product", "1", At("2020-07-01 00:00:00"), 1, 1, one));
    EXPECT_EQ(Column(one, "Name"), QStringList{"Alpha old"});
    const quint64 compiled = conn->statementsCompiled();
    ASSERT_TRUE(GetDBObject("Product", "2", At("2021-06-01 00:00:00"), 1, 1, one));
    EXPECT_EQ(Column(one, "Name"), QStringList{"Beta"});
    ASSERT_TRUE(GetDBObject("ProductLot", "1", At("2021-06-01 00:00:00"), 1, 1, one));
    EXPECT_EQ(Column(one, "LotNumber"), QStringList{"L-1"});
    ASSERT_TRUE(GetDBObject("ProductLot", "2", At("2021-06-01 00:00:00"), 1, 1, one)); // removed
    EXPECT_TRUE(one.eof());
    // The second Product read reuses the statement of the first although key and date differ. The
    // first ProductLot read is a new text and its second is not, which makes one more on the
    // embedded engine. On the server this counter does not move.
    EXPECT_EQ(conn->statementsCompiled(), compiled + (GetParam() == Db::Engine::Sqlite ? 1 : 0));
    EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), 0);
    EXPECT_EQ(ReadTest::LogCount("GetDBObject"), 0);
}

// A key written into the text is bound: reads of other keys run the text
// the engine prepared for the first (the embedded engine compiles it once,
// the server prepares it once when it comes again), with the caller's
// values kept in place around it.
TEST_P(AsOfRead, KeysWrittenIntoTheTextAreBoundAndTheTextPreparedOnce)
{
    struct Case {
        const char *shape;
        QStringList tables;
        const char *sql; // %1: the key as written
        QVariantList params;
        std::vector<std::pair<int, QStringList>> reads; // key, Name|Tag at 2021-06-01
    };
    // Keys are recognised whatever the letter case and spacing around them, as in "P.objectid=%1".
    // In the sum, key 0 asks for 0 + 1 and finds Alpha, while the other number compared with
    // ObjectID stays 9. The literal that looks like a key must come back as written. In the joined
    // case record 3 has no lot that shows, so its list is empty.
    const std::vector<Case> cases = {
        {"the key alone",
         {"Product"},
         "SELECT Name, ? AS Tag FROM Product WHERE ObjectID = %1",
         {"t"},
         {{1, {"Alpha|t"}}, {2, {"Beta|t"}}, {3, {"Gamma|t"}}, {4, {}}}},
        {"after its table's name, marks before and after, joined",
         {"Product", "ProductLot"},
         "SELECT P.Name, ? AS Tag FROM Product P INNER JOIN ProductLot L ON L.ProductID = P.ObjectID "
         "WHERE L.LotNumber <> ? AND P.objectid=%1 AND L.LotNumber <> ?",
         {"u", "X", "Y"},
         {{1, {"Alpha|u"}}, {2, {"Beta|u"}}, {3, {}}, {1, {"Alpha|u"}}}},
        {"in a sum, a literal that looks like one kept",
         {"Product"},
         "SELECT Name, 'ObjectID = 7' AS Tag FROM Product WHERE ObjectID = %1 + 1 OR ObjectID = 9",
         {},
         {{0, {"Alpha|ObjectID = 7"}}, {1, {"Beta|ObjectID = 7"}}, {2, {"Gamma|ObjectID = 7"}}, {5, {}}}},
    };
    Db::Connection *conn = GetConnection(1);
    ASSERT_NE(conn, nullptr);
    // The two engines count in different places: a server session counts the statements it
    // prepared, the embedded connection those it compiled.
    const auto prepared = [&] {
        Db::SessionCounts *counts = Db::SessionCountsOf(*conn);
        return counts ? counts->statementsPrepared() : conn->statementsCompiled();
    };
    // After the first read of a shape (which also learns about its tables)
    // the embedded engine compiles nothing more, the server prepares the
    // text once, when it comes again.
    const quint64 again = Db::SessionCountsOf(*conn) ? 1 : 0;
    for (const Case &c : cases) {
        quint64 before = 0;
        bool first = true;
        for (const auto &[key, expected] : c.reads) {
            Db::Recordset rs;
            ASSERT_TRUE(GetDBObjects(1, c.tables, QString::fromLatin1(c.sql).arg(key), At("2021-06-01 00:00:00"), 1, rs,
                                     c.params))
                << c.shape << " " << key;
            QStringList out;
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                out << rs.value("Name").toString() + "|" + rs.value("Tag").toString();
            EXPECT_EQ(out, expected) << c.shape << " " << key;
            // The starting count is taken after the first read and not before it, because that
            // read also pays for learning about the tables.
            if (first) before = prepared();
            first = false;
        }
        EXPECT_EQ(prepared(), before + again) << c.shape;
    }
    // Not a key: compared otherwise, or not a whole number.
    Db::Recordset rs;
    // Only equality with a whole number makes a key. This comparison has to keep its meaning, so
    // it returns several records.
    ASSERT_TRUE(GetDBObjects(1, {"Product"}, "SELECT Name FROM Product WHERE ObjectID >= 2 ORDER BY Name",
                             At("2021-06-01 00:00:00"), 1, rs));
    EXPECT_EQ(Column(rs, "Name"), (QStringList{"Beta", "Gamma"}));
    EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), 0);
}

// A read at the clock is one text whether the connection's kept clock tells
// the server's second or the server reads its own clock (at a second's
// turn, or behind a lock on its way to the server, whose second the read
// must not precede): a read of each kind runs the statement of the other.
TEST_P(AsOfRead, AReadAtTheClockIsOneTextWhoeverReadsTheClock)
{
    const QStringList now{"Alpha", "Beta"};
    ASSERT_TRUE(BeginDBAction(1, 1)); // the server's clock is read and kept
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    ASSERT_NE(conn, nullptr);
    // Null on an engine that keeps no session counts; the check at the end then expects no further
    // statement.
    Db::SessionCounts *counts = Db::SessionCountsOf(*conn);
    Db::TransactionEnd *ahead = Db::TransactionEndOf(*conn);
    const auto prepared = [&] { return counts ? counts->statementsPrepared() : conn->statementsCompiled(); };
    EXPECT_EQ(names(1, MivoCommon::EmptyDate()), now); // at the kept clock
    const quint64 before = prepared();
    // Where a statement can be held back to travel with the next one, one is queued here and left
    // unsent. The next read has to go out behind it, which is the situation in which the server
    // reads its own clock.
    if (ahead) {
        ASSERT_TRUE(ahead->sendWithNext("SELECT 1", {}));
        ASSERT_TRUE(ahead->holdsUnsent());
    }
    EXPECT_EQ(names(1, MivoCommon::EmptyDate()), now); // the server reads its clock, after the lock
    // The embedded engine compiled the text before; the server prepares it
    // as it comes the second time.
    EXPECT_EQ(prepared(), before + (counts ? 1 : 0));
    // Nothing was written; this only ends the action that kept the connection open for both reads.
    RollbackDBAction(1, false);
    EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), 0);
}

// Runs the assembled text and does not just compare it, so it has to be valid SQL on both engines
// once its tables have been replaced.
TEST_P(AsOfRead, MaterialQueryTextRuns)
{
    SetMaterialSqlBuilder([](MaterialSqlRequest &r) {
        if (r.materialType == 1) return QString("SELECT Number, Name FROM Product WHERE Weight > 2");
        // The lot number is selected twice because the parts of a union need the same number of
        // columns, and the first part has two.
        if (r.materialType == 8) return QString("SELECT LotNumber, LotNumber FROM ProductLot");
        return QString();
    });
    MivoCommon::TextList fields = MivoCommon::TextList::fromItems({"Number", "Name"});
    MivoCommon::TextList j1, j2;
    QStringList tables;
    QString link;
    const QString sql = GetAllMaterialsSQL(fields, tables, j1, j2, link, "", "Number", false);
    // ProductLot is not among the material tables, so it is added by hand to be read without its
    // removed lot. That is why L-2 is missing from the result.
    tables << "ProductLot";
    Db::Recordset rs;
    ASSERT_TRUE(GetDBObjects(1, tables, sql, At("2023-01-01 00:00:00"), 1, rs));
    EXPECT_EQ(Column(rs, "Number"), (QStringList{"L-1", "L-3", "P-1", "P-2"}));
    SetMaterialSqlBuilder(nullptr);
}

// "Now" is the second the server's clock shows, exactly, whether the read
// binds the clock its connection keeps or the server reads its own: a
// record with a version at every second shows, in each shape of read, the
// version of the second the clock showed just before and just after the
// read (where those are one second).
TEST_P(AsOfRead, NowIsTheSecondTheServersClockShows)
{
    const QDateTime start = GetServerDate(false);
    // Ten versions, from one second before the start to eight seconds after it, each lasting one
    // second and named after it. The name that comes back says which second the read took for now.
    for (int s = -1; s <= 8; ++s) {
        const QString at = Db::dateTimeToDbText(start.addSecs(s));
        insertRow("Product", 6, at, at, "Number, Name", {QString("P-6"), at});
    }
    struct Shape {
        const char *name;
        QStringList tables;
        QString sql;
    };
    const std::vector<Shape> shapes = {
        {"one table", {"Product"}, "SELECT Name FROM Product WHERE ObjectID = 6"},
        {"a join",
         {"Product", "ProductLot"},
         "SELECT Product.Name FROM Product LEFT JOIN ProductLot ON ProductLot.ProductID = Product.ObjectID "
         "WHERE Product.ObjectID = 6"},
    };
    // Counts the reads that could be judged. The loop goes on until there are more than ten, so a
    // slow machine does not pass by having compared almost nothing.
    int certain = 0;
    QElapsedTimer timer;
    timer.start();
    // Three seconds of reads, and on a busy machine as long as it takes to
    // have some within one second of the clock.
    while ((timer.elapsed() < 3000 || certain <= 10) && timer.elapsed() < 60000)
        for (const Shape &shape : shapes) {
            const QDateTime before = GetServerDate(false);
            Db::Recordset rs;
            ASSERT_TRUE(GetDBObjects(1, shape.tables, shape.sql, MivoCommon::EmptyDate(), 1, rs)) << shape.name;
            const QDateTime after = GetServerDate(false);
            // The second turned while the read was under way, so either version would be a right
            // answer and there is nothing to compare.
            if (before != after) continue;
            ++certain;
            EXPECT_EQ(Column(rs, "Name"), QStringList{Db::dateTimeToDbText(before)}) << shape.name;
        }
    EXPECT_GT(certain, 10);
    EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), 0);
}

// A list read right after a save shows what was saved, save after save
// within one second and across seconds.
TEST_P(AsOfRead, AReadRightAfterASaveShowsIt)
{
    // This read comes before the first save, so the connection may already hold a clock reading
    // when the loop starts. A later read that took too old a second from it would miss the save.
    EXPECT_EQ(names(1, MivoCommon::EmptyDate()), (QStringList{"Alpha", "Beta"}));
    MivoCommon::TextArray fields(3, 1);
    // Row 1 holds the column to change and row 2 its new value, which is filled in for each save
    // below.
    fields(1, 1) = "Name";
    QElapsedTimer timer;
    timer.start();
    // At least 40 saves and at least a second and a half, so the loop is sure to cross a second,
    // and quick saves also fall together in one.
    for (int i = 0; i < 40 || timer.elapsed() < 1500; ++i) {
        const QString name = QString("Alpha %1").arg(i);
        fields(2, 1) = name;
        ASSERT_TRUE(BeginDBAction(1, 1));
        ASSERT_EQ(UpdateDBObject(fields, "Product", "1", MivoCommon::EmptyDate(), false), 0);
        ASSERT_TRUE(CommitDBAction(1, false));
        // Both mistakes show here: an old name means that the read looked at a second before the
        // save, and two names for record 1 mean that the replaced version was not closed.
        ASSERT_EQ(names(1, MivoCommon::EmptyDate()), (QStringList{name, "Beta"})) << i;
    }
}

// What the server answers the question of its clock that a reader keeps.
TEST_P(AsOfRead, TheServersClockAsAReaderReadsIt)
{
    const QString sql = DialectOf(GetParam()).clockReadingQuery(ServerClockAheadSeconds);
    if (GetParam() == Db::Engine::Sqlite) {
        EXPECT_TRUE(sql.isEmpty()); // this computer's clock is bound
        return;
    }
    ConnectionUse use(1);
    ASSERT_TRUE(use.ok());
    Db::Connection *conn = use.connection();
    Db::Recordset zone;
    // The 20 seconds written here must stay equal to ServerClockAheadSeconds, since the second
    // value is compared with the later offset that the reader's question returns.
    ASSERT_TRUE(conn->query("SELECT CAST(extract(timezone FROM now()) AS INTEGER), "
                            "CAST(extract(timezone FROM now() + interval '20 seconds') AS INTEGER)",
                            zone));
    // The server's date is taken before and after the question, so the answer has to lie between
    // the two however long the round trips take.
    const QDateTime before = GetServerDate(false);
    Db::Recordset rs;
    ASSERT_TRUE(conn->query(sql, rs));
    const QDateTime after = GetServerDate(false);
    ASSERT_EQ(rs.fieldCount(), 3);
    const qint64 micros = rs.value(0).toLongLong();
    EXPECT_EQ(rs.value(1).toInt(), zone.value(0).toInt());
    EXPECT_EQ(rs.value(2).toInt(), zone.value(1).toInt());
    // Whole seconds of the UTC reading plus the session's offset give the local second, the same
    // sum the kept clock uses. The fraction is dropped because dates are stored to the second.
    const QDateTime read = Db::dbTextToDateTime(LocalSecondText(micros / 1'000'000 + rs.value(1).toInt()));
    EXPECT_GE(read, before);
    EXPECT_LE(read, after);
}

// Supplies the engine that GetParam() returns. Tests written with TEST_P run only when their suite
// is instantiated in this way.
PELVARINE_BOTH_ENGINES(AsOfRead);

} // namespace
