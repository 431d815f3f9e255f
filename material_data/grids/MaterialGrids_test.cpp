// Grids filled from material data: two grids from one query split by the
// value of one column, and the default extra-information values, on both
// engines.

#include "material_data/grids/MaterialGrids.h"

#include "database/Connections.h"
#include "material_data/ExtraInfoDefaultsFixture_test.h"
#include "ui/FlexGrid.h"
#include "testing/ScopedLocale.h"
#include "testing/TableFixture.h"

#include <gtest/gtest.h>

namespace {

using MaterialDataTesting::From;
using MaterialDataTesting::Open;
using MivoDataBase::LoadExtraInfoFlex;
using MivoMaterialData::LoadMaterialIncomeFlex;

// Three rows whose Side is 1, 2 and 3: with the split values 1 and 2, one row goes to each grid
// and the third is dropped. Only R-1 has a Weight.
class SplitGrids : public Testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // An ASSERT that fails in the base SetUp does not end this function, so it is left here
        // before a table is created.
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(createTables({{"SplitRows",
                                               {{"Number", MivoDataBase::ColumnKind::Text, 20},
                                                {"Side", MivoDataBase::ColumnKind::Integer},
                                                {"Weight", MivoDataBase::ColumnKind::Currency}},
                                               true,
                                               {}}}));
        const QString from = "2020-01-01 00:00:00", open = "9999-12-31 23:59:59";
        insertRow("SplitRows", 1, from, open, "Number, Side, Weight", {"R-1", 1, "2.5"});
        insertRow("SplitRows", 2, from, open, "Number, Side", {"R-2", 2});
        insertRow("SplitRows", 3, from, open, "Number, Side", {"R-3", 3});
    }
    // Turns the data rows into texts such as R-1|1 from the first two columns; row 0 is the header
    // and is skipped.
    static QStringList cells(const Platform::FlexGrid &g)
    {
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r) out << g.TextMatrix(r, 0) + "|" + g.TextMatrix(r, 1);
        return out;
    }
};

TEST_P(SplitGrids, RowsGoToTheGridOfTheirSplitValue)
{
    Platform::FlexGrid before, after;
    for (Platform::FlexGrid *g : {&before, &after}) {
        g->SetCols(2);
        g->SetRows(1);
    }
    const QString sql = "SELECT Number, Side FROM SplitRows ORDER BY Number";
    // The result is 3, not 2, because R-3 is counted as read although neither grid takes it.
    EXPECT_EQ(LoadMaterialIncomeFlex(MivoDataBase::MainIndex, before, after, {"SplitRows"}, sql, QDateTime(), "Side",
                                     "1", "2", true, true, 1),
              3);
    EXPECT_EQ(cells(before), QStringList{"R-1|1"});
    EXPECT_EQ(cells(after), QStringList{"R-2|2"});
    // Without a split column in the query, or a split value, nothing is added.
    EXPECT_EQ(LoadMaterialIncomeFlex(MivoDataBase::MainIndex, before, after, {"SplitRows"},
                                     "SELECT Number FROM SplitRows", QDateTime(), "Side", "1", "2", false, true, 1),
              -2);
    // The grids are emptied before the split settings are looked at, so this call returns -1 and
    // still removes the rows of the first one. The row count below depends on that.
    EXPECT_EQ(LoadMaterialIncomeFlex(MivoDataBase::MainIndex, before, after, {"SplitRows"}, sql, QDateTime(), "Side",
                                     "", "2", true, true, 1),
              -1);
    EXPECT_EQ(before.Rows(), 1);
    // The query has the split column but no row with a Side above 5, which gives 0 and not the -1
    // of a query that never ran.
    EXPECT_EQ(LoadMaterialIncomeFlex(MivoDataBase::MainIndex, before, after, {"SplitRows"},
                                     "SELECT Number, Side FROM SplitRows WHERE Side > 5", QDateTime(), "Side", "1", "2",
                                     true, true, 1),
              0);
}

// The cells are read by a person: on a desktop with a decimal comma a
// stored 2.5 shows as 2,5.
TEST_P(SplitGrids, NumbersShowTheWayThePersonReadsThem)
{
    // Set before the grids are filled, because the number is turned into text while the rows are
    // added.
    const Testing::ScopedLocale german{QLocale(QStringLiteral("de_DE"))};
    Platform::FlexGrid before, after;
    for (Platform::FlexGrid *g : {&before, &after}) {
        g->SetCols(3);
        g->SetRows(1);
    }
    // Weight is the third field and so lands in column 2. The rows without a Weight are still read
    // and counted.
    EXPECT_EQ(LoadMaterialIncomeFlex(MivoDataBase::MainIndex, before, after, {"SplitRows"},
                                     "SELECT Number, Side, Weight FROM SplitRows ORDER BY Number", QDateTime(), "Side",
                                     "1", "2", true, true, 1),
              3);
    ASSERT_EQ(before.Rows(), 2);
    EXPECT_EQ(before.TextMatrix(1, 2), "2,5");
}

// The sets of the defaults' fixture (material_data/ExtraInfoDefaultsFixture_test.h).
class ExtraInfoGrid : public MaterialDataTesting::ExtraInfoDefaultsTest {};

TEST_P(ExtraInfoGrid, NothingFoundLeavesTheHeaderRowOnly)
{
    Platform::FlexGrid grid;
    grid.SetCols(9);
    // Two rows besides the header, so that the emptying can be seen. One row left also shows that
    // a query was run: without one, the grid would have kept all three.
    grid.SetRows(3);
    // Finding no defaults is no failure, so the call must still return true.
    ASSERT_TRUE(LoadExtraInfoFlex(grid, QStringLiteral("2"), 1, 0));
    EXPECT_EQ(grid.Rows(), 1) << "the grid keeps its header row only";
}

TEST_P(ExtraInfoGrid, GridShowsNineColumnsAndTwoDefaultsOfOneList)
{
    Platform::FlexGrid grid;
    // Nine columns are the fewest that include column 8, where the value stands and where ranges
    // are rewritten.
    grid.SetCols(9);
    ASSERT_TRUE(LoadExtraInfoFlex(grid, QStringLiteral("1"), 1, 0));
    ASSERT_EQ(grid.Rows(), 4);
    // A range value, expected in the regional form of the machine that runs the test, hence Local
    // and not a fixed text.
    EXPECT_EQ(grid.TextMatrix(1, 8), Local("2.5"));
    EXPECT_EQ(grid.TextMatrix(1, 2), "0") << "lot key 0 reads 0";
    EXPECT_EQ(grid.TextMatrix(2, 8), "blue");

    // Two rows marked default: both are listed.
    insertRow("ConditionRow", 14, From, Open, "ConditionID, Name, ConditionPercent, DefaultValue, OrderRow",
              {1, "green", "70", true, 3});
    // The grid still holds the four rows of the first load. Three afterwards, the header and two
    // defaults, show that the load replaces rows and does not add to them.
    ASSERT_TRUE(LoadExtraInfoFlex(grid, QStringLiteral("3"), 5, 4));
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(1, 8), "blue");
    EXPECT_EQ(grid.TextMatrix(2, 8), "green");
    // The lot key given to the call, 4, comes back in column 2 of the rows.
    EXPECT_EQ(grid.TextMatrix(2, 2), "4");

    // An operation's set, for the lots passing it (owner types 8 to 10).
    ASSERT_TRUE(direct->execute("DELETE FROM Operation"));
    // The operation carries the key of an extra-information set itself. The load below passes the
    // operation's key with owner type 9 and gets two values from that set.
    insertRow("Operation", 9, From, Open, "Number, Name, ExtraInfoID", {"O-9", "Paint", 6});
    ASSERT_TRUE(LoadExtraInfoFlex(grid, QStringLiteral("9"), 9, 0));
    EXPECT_EQ(grid.Rows(), 3);
}

// GoogleTest runs a TEST_P body only for a suite that has been given its parameters, so each of
// the two fixtures needs its own line here.
PELVARINE_BOTH_ENGINES(SplitGrids);
PELVARINE_BOTH_ENGINES(ExtraInfoGrid);

} // namespace
