/*
 * Runs stock changes, the stock take of a lot operation and the copying of a stock row against
 * real tables, and compares the answers with what the tables then hold. The fixture creates two
 * production tables with their material tables and seeds three materials; each test adds its own
 * stock rows. Calls that may write stand between begin() and commit(), and the checks of stored
 * values follow the commit, reading the last version of a row. Cases within a test share the
 * tables, so some build on the rests left by earlier ones and others keep apart by their keys.
 */
#include "material_data/StockChanges.h"

#include "database/WriteFixture_test.h"

using namespace MivoDataBase;
using WriteTesting::Fields;
using WriteTesting::Text;

namespace {

const char *const From = "2020-01-01 00:00:00";
const char *const Open = "9999-12-31 23:59:59";

// A text that is no amount fails the test but does not end it, since a function returning a value
// cannot use the ASSERT macros.
Currency C(const char *text)
{
    Currency c;
    EXPECT_TRUE(Currency::parse(QString::fromLatin1(text), c)) << text;
    return c;
}

class StockChanges : public WriteTesting::WriteTest {
protected:
    void SetUp() override
    {
        WriteTesting::WriteTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before tables are created.
        if (HasFatalFailure()) return;
        using MivoDataBase::Column;
        using MivoDataBase::ColumnKind;
        // Both kinds get the same columns, lot columns included. An article row therefore holds
        // lot keys too, and a "0" in the take's answer shows that they were left out on purpose,
        // not that they were absent.
        const std::vector<ColumnDecl> production = {Column("MaterialID"),
                                                    Column("UnitType"),
                                                    Column("TotalQuantity", ColumnKind::Currency),
                                                    Column("RestQuantity", ColumnKind::Currency),
                                                    Column("Quantity", ColumnKind::Currency),
                                                    Column("OperationID"),
                                                    Column("MaterialIncomeID"),
                                                    Column("WarehouseID"),
                                                    Column("BarCode", ColumnKind::Text, 100),
                                                    Column("LotNumber", ColumnKind::Text, 100),
                                                    Column("ProductLotID"),
                                                    Column("ProductLotBarcodeID"),
                                                    Column("StoreDate", ColumnKind::DateTime)};
        const std::vector<ColumnDecl> master = {Column("Number", ColumnKind::Text, 100),
                                                Column("ExactQuantity", ColumnKind::Boolean)};
        // The inserts below need these tables, so a failure inside createTables has to end SetUp
        // here.
        ASSERT_NO_FATAL_FAILURE(createTables({{"ArticleProduction", production, true, {}},
                                              {"SubModuleProduction", production, true, {}},
                                              {"Article", master, true, {}},
                                              {"SubModule", master, true, {}}}));
        // Material 1 is taken freely, material 2 only in exact quantities.
        insertRow("Article", 1, From, Open, "Number, ExactQuantity", {"A-1", false});
        insertRow("Article", 2, From, Open, "Number, ExactQuantity", {"A-2", true});
        // The take joins each production row to its material, so a stock row whose material has no
        // row here would not be found at all.
        insertRow("SubModule", 3, From, Open, "Number, ExactQuantity", {"S-3", false});
    }

    // Seeds one stock row whose total, rest and quantity are all the given rest. Income key, bar
    // code and lot number derive from the row's key (key 101 gives 151, B101 and L101), so a check
    // can tell which row a value came from. OperationID is not set, so one found later was written
    // by the code under test.
    void production(const char *table, qlonglong id, int material, int unit, const char *rest)
    {
        insertRow(table, id, From, Open,
                  "MaterialID, UnitType, TotalQuantity, RestQuantity, Quantity, MaterialIncomeID, WarehouseID, "
                  "BarCode, LotNumber, ProductLotID, ProductLotBarcodeID",
                  {material, unit, QString(rest), QString(rest), QString(rest), 50 + id, 9, QString("B%1").arg(id),
                   QString("L%1").arg(id), 70, 71});
    }
    // Relies on versions() listing the current version last.
    QString rest(const char *table, qlonglong id) { return Text(versions(table, id).back().row, "RestQuantity"); }
};

} // namespace

TEST_P(StockChanges, OneRowChangedOrAddedTo)
{
    production("ArticleProduction", 1, 1, 1, "10");
    struct Case {
        const char *name;
        const char *quantity;
        const char *id;
        bool answer, commits; // a refused withdrawal marks the action
        const char *rest;
    };
    // The cases run in order on the same row, each starting from the rest the one before left: 10
    // stays 10 through the three refusals, then 10 - 4 = 6, 6 - 6 = 0 and 0 + 2.5 = 2.5.
    const Case cases[] = {
        {"zero quantity", "0", "1", false, true, "10"},         {"no key", "-1", "", false, true, "10"},
        {"more than the rest", "-11", "1", false, false, "10"}, {"withdrawal", "-4", "1", true, true, "6"},
        {"exactly the rest", "-6", "1", true, true, "0"},       {"addition", "2.5", "1", true, true, "2.5"},
    };
    for (const Case &c : cases) {
        // Each case has its own action, because a refused withdrawal spoils the commit of the
        // action it ran in.
        begin();
        const bool answer = ChangeDBStockQuantity(1, "ArticleProduction", c.id, "WarehouseID", "12", C(c.quantity), "",
                                                  "LotNumber", "");
        EXPECT_EQ(answer, c.answer) << c.name;
        // A zero quantity or an empty key is answered false before any write is tried, so those
        // actions still commit; only the withdrawal of 11 from 10 makes the commit fail.
        EXPECT_EQ(commit(), c.commits) << c.name;
        EXPECT_EQ(rest("ArticleProduction", 1), c.rest) << c.name;
        if (c.answer) {
            const Db::Recordset now = versions("ArticleProduction", 1).back().row;
            // Quantity holds the signed movement, not the new rest: -4 after the withdrawal that
            // leaves 6.
            EXPECT_EQ(Text(now, "Quantity"), c.quantity) << c.name;
            EXPECT_EQ(Text(now, "WarehouseID"), "12") << c.name;
            EXPECT_EQ(Text(now, "LotNumber"), "L1") << c.name; // an empty second value is not written
        }
    }
    // An addition is never refused for its size; a named date column stamps the store date.
    begin();
    EXPECT_TRUE(AddDBStockQuantity(1, "ArticleProduction", "1", "", "", C("-100"), "StoreDate"));
    EXPECT_FALSE(AddDBStockQuantity(1, "ArticleProduction", "1", "", "", C("0"), ""));
    ASSERT_TRUE(commit());
    // 2.5 - 100 = -97.5; the zero addition in the same action changed nothing and did not hinder
    // the commit.
    EXPECT_EQ(rest("ArticleProduction", 1), "-97.5");
}

TEST_P(StockChanges, StockTakeOfALotOperation)
{
    struct Row {
        qlonglong id;
        int material, unit;
        const char *rest;
    };
    struct Need {
        int material, unit;
        // Text, not a number, so that a case can also give an empty quantity.
        const char *perUnit;
        const char *missing; // column 4 afterwards
    };
    struct Take {
        qlonglong row;
        // The rest right after this take. A row can be taken from more than once, so only the last
        // take's value can be compared with the table.
        const char *amount, *restLeft;
    };
    struct Case {
        const char *name;
        std::vector<Row> rows;
        std::vector<Need> needs;
        const char *units;
        std::vector<Take> takes;
    };
    // The need is the quantity per unit times the units. In the first case 3 * 2 = 6: row 1 gives
    // its 4, row 2 the other 2 and keeps 3. The exact material also needs 6, but rests of 4 and 5
    // are not added up, so all 6 stay missing. With two needs of 3, the first leaves 1 in row 1;
    // the second takes that 1 and 2 from row 2.
    const std::vector<Case> cases = {
        {"rows emptied in their order",
         {{1, 1, 1, "4"}, {2, 1, 1, "5"}},
         {{1, 1, "3", "0"}},
         "2",
         {{1, "4", "0"}, {2, "2", "3"}}},
        {"exact: no row more than the need", {{1, 2, 1, "4"}, {2, 2, 1, "5"}}, {{2, 1, "3", "6"}}, "2", {}},
        {"exact: a rest equal to the need takes it", {{1, 2, 1, "5"}}, {{2, 1, "5", "0"}}, "1", {{1, "5", "0"}}},
        {"exact: the one row that covers it",
         {{1, 2, 1, "4"}, {2, 2, 1, "7"}},
         {{2, 1, "3", "0"}},
         "2",
         {{2, "6", "1"}}},
        {"later needs use what earlier ones left",
         {{1, 1, 1, "4"}, {2, 1, 1, "5"}},
         {{1, 1, "1", "0"}, {1, 1, "1", "0"}},
         "3",
         {{1, "3", "1"}, {1, "1", "0"}, {2, "2", "3"}}},
        {"another unit takes nothing", {{1, 1, 2, "9"}}, {{1, 1, "1", "1"}}, "1", {}},
        {"rows without rest are passed over",
         {{1, 1, 1, "0"}, {2, 1, 1, "3"}},
         {{1, 1, "1", "1"}},
         "4",
         {{2, "3", "0"}}},
        {"no need", {{1, 1, 1, "4"}}, {{1, 1, "", "0"}, {1, 1, "0", "0"}, {1, 1, "-2", "0"}}, "1", {}},
    };
    qlonglong base = 0;
    for (const Case &c : cases) {
        // Rows of earlier cases stay in the table, so each case gets its own range of keys: 101
        // and 102, then 201 and 202.
        base += 100;
        MivoCommon::TextArray list(2, static_cast<int>(c.rows.size()));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            production("ArticleProduction", base + c.rows[i].id, c.rows[i].material, c.rows[i].unit, c.rows[i].rest);
            list(1, static_cast<int>(i) + 1) = QString::number(base + c.rows[i].id);
            list(2, static_cast<int>(i) + 1) = "1";
        }
        // Column 4 is left empty because the take fills it before it looks at any row.
        MivoCommon::TextArray needs(9, static_cast<int>(c.needs.size()));
        for (size_t i = 0; i < c.needs.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            needs(1, n) = QString::number(c.needs[i].material);
            needs(2, n) = "1";
            needs(3, n) = c.needs[i].perUnit;
            needs(5, n) = QString::number(c.needs[i].unit);
            needs(6, n) = "33";
            needs(7, n) = "44";
        }
        MivoCommon::TextArray taken;
        begin();
        // True is expected for the cases with a shortage as well: a need left open shows only in
        // column 4.
        EXPECT_TRUE(TakeLotOperationStock(1, list, needs, MivoCommon::EmptyDate(), taken, C(c.units))) << c.name;
        ASSERT_TRUE(commit()) << c.name;
        for (size_t i = 0; i < c.needs.size(); ++i)
            EXPECT_EQ(needs(4, static_cast<int>(i) + 1), c.needs[i].missing) << c.name << " need " << i + 1;
        // Fatal, because the loop below reads one line of taken for each expected take.
        ASSERT_EQ(taken.UBound(2), static_cast<int>(c.takes.size())) << c.name;
        EXPECT_EQ(taken(1, 0), "MaterialProductionID");
        EXPECT_EQ(taken(15, 0), "ProductLotBarcodeID");
        for (size_t i = 0; i < c.takes.size(); ++i) {
            const int t = static_cast<int>(i) + 1;
            const qlonglong id = base + c.takes[i].row;
            EXPECT_EQ(taken(1, t), QString::number(id)) << c.name << " take " << t;
            // Total, rest and quantity of a take's line all hold the amount taken; the rest left
            // in the stock row is not among them.
            for (int col : {4, 5, 6}) EXPECT_EQ(taken(col, t), c.takes[i].amount) << c.name << " take " << t;
            EXPECT_EQ(taken(8, t), "33");
            EXPECT_EQ(taken(9, t), QString::number(50 + id));
            EXPECT_EQ(taken(11, t), QString("B%1").arg(id));
            EXPECT_EQ(taken(13, t), "44");
            EXPECT_EQ(taken(14, t), "0"); // lot keys only from sub-module rows
        }
        // The rows touched got a version with the amount taken; the last take
        // of a row leaves its rest.
        for (const Take &t : c.takes) {
            const auto v = versions("ArticleProduction", base + t.row);
            EXPECT_EQ(Text(v.back().row, "OperationID"), "33") << c.name;
        }
        // Some cases take nothing, and back() of an empty vector is undefined.
        if (!c.takes.empty()) {
            const Take &last = c.takes.back();
            EXPECT_EQ(rest("ArticleProduction", base + last.row), last.restLeft) << c.name;
        }
    }
}

TEST_P(StockChanges, StockTakeOfSubModulesAndVanishedRows)
{
    production("SubModuleProduction", 1, 3, 1, "2");
    MivoCommon::TextArray list(2, 1);
    list(1, 1) = "1";
    list(2, 1) = "10";
    MivoCommon::TextArray needs(9, 1);
    needs(1, 1) = "3";
    needs(2, 1) = "10";
    needs(3, 1) = "1";
    needs(5, 1) = "1";
    MivoCommon::TextArray taken;
    begin();
    // The need of 1 * 2 = 2 equals the rest, so the row is emptied but still exists, which the
    // mixed list below depends on.
    EXPECT_TRUE(TakeLotOperationStock(1, list, needs, MivoCommon::EmptyDate(), taken, C("2")));
    ASSERT_TRUE(commit());
    ASSERT_EQ(taken.UBound(2), 1);
    // A sub-module row hands on its lot and barcode.
    EXPECT_EQ(taken(14, 1), "70");
    EXPECT_EQ(taken(15, 1), "71");
    EXPECT_EQ(taken(16, 1), "False");
    EXPECT_EQ(rest("SubModuleProduction", 1), "0");

    // A listed row that is gone is passed over, and so is one of another
    // kind (the sub-module row, emptied above); the take goes on with the
    // next one of the list.
    production("ArticleProduction", 2, 1, 1, "5");
    MivoCommon::TextArray mixed(2, 3);
    // The list is split by kind before the take: articles get 998 and 2, sub-modules get 1. Each
    // kind still finds at least one row, so neither makes the take fail, and article row 2 covers
    // the need of 2 from its 5.
    const char *listed[][2] = {{"998", "1"}, {"1", "10"}, {"2", "1"}};
    for (int r = 1; r <= 3; ++r) {
        mixed(1, r) = listed[r - 1][0];
        mixed(2, r) = listed[r - 1][1];
    }
    MivoCommon::TextArray articles(9, 1);
    articles(1, 1) = "1";
    articles(2, 1) = "1";
    articles(3, 1) = "2";
    articles(5, 1) = "1";
    begin();
    EXPECT_TRUE(TakeLotOperationStock(1, mixed, articles, MivoCommon::EmptyDate(), taken, C("1")));
    ASSERT_TRUE(commit());
    ASSERT_EQ(taken.UBound(2), 1);
    EXPECT_EQ(taken(1, 1), "2");
    EXPECT_EQ(taken(4, 1), "2");
    EXPECT_EQ(taken(12, 1), "L2");
    EXPECT_EQ(taken(14, 1), "0"); // no lot keys from an article row
    EXPECT_EQ(articles(4, 1), "0");
    EXPECT_EQ(rest("ArticleProduction", 2), "3");

    // Every listed row of a kind is gone: the take fails.
    list(1, 1) = "999";
    list(2, 1) = "1";
    needs(2, 1) = "1";
    begin();
    // The kind's read finds no row, so the take gives up before comparing needs; the material left
    // in needs from the sub-module take plays no part.
    EXPECT_FALSE(TakeLotOperationStock(1, list, needs, MivoCommon::EmptyDate(), taken, C("1")));
    commit();
    // taken still held the line of the take before; it is emptied at the start, so a failed take
    // does not hand on old lines.
    EXPECT_EQ(taken.UBound(2), 0);
}

TEST_P(StockChanges, CopiedStockRow)
{
    production("ArticleProduction", 1, 1, 1, "8");
    QStringList tables = {"ArticleProduction"};
    // An empty RestQuantity counts as not given and is filled in place with the computed rest.
    auto fields = Fields({{"OperationID", "5"}, {"RestQuantity", ""}});
    QString copy = "1", key;
    begin();
    // Without a query the key in copy names the row, and its quantities are not read: total and
    // rest start from 0, not from the row's 8.
    EXPECT_EQ(InsertStockRow(1, "", tables, fields, MivoCommon::EmptyDate(), copy, C("-3"), key), 0);
    ASSERT_TRUE(commit());
    const Db::Recordset row = versions("ArticleProduction", key.toLongLong()).back().row;
    EXPECT_EQ(Text(row, "OperationID"), "5");
    EXPECT_EQ(Text(row, "Quantity"), "-3");
    EXPECT_EQ(Text(row, "RestQuantity"), "-3"); // no row read: rest 0 plus the movement
    EXPECT_EQ(Text(row, "BarCode"), "B1");

    // The query names the row and its quantities.
    auto more = Fields({{"TotalQuantity", "100"}});
    // Cleared so that the key checked below can only come from the query.
    copy.clear();
    begin();
    EXPECT_EQ(InsertStockRow(1,
                             "SELECT ObjectID, TotalQuantity, RestQuantity FROM ArticleProduction WHERE ObjectID = 1",
                             tables, more, MivoCommon::EmptyDate(), copy, C("2"), key),
              0);
    ASSERT_TRUE(commit());
    EXPECT_EQ(copy, "1");
    const Db::Recordset second = versions("ArticleProduction", key.toLongLong()).back().row;
    EXPECT_EQ(Text(second, "TotalQuantity"), "100");
    // The rest read, 8, plus the movement of 2; the total given as a number is kept instead of the
    // 8 read.
    EXPECT_EQ(Text(second, "RestQuantity"), "10");

    // Nothing to copy: 5, nothing written.
    copy.clear();
    auto none = Fields({});
    begin();
    EXPECT_EQ(InsertStockRow(1, "", tables, none, MivoCommon::EmptyDate(), copy, C("1"), key), 5);
    commit();
    // The seeded row and the two copies: copying adds no version to the source row, and the call
    // answered with 5 inserted nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ArticleProduction"), 3);
}

// Tests written with TEST_P run only for the parameters their suite is instantiated with, so the
// fixture has to be named here.
PELVARINE_BOTH_ENGINES(StockChanges);
