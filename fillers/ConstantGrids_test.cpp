#include "fillers/GridLoaders.h"

#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/ConstantsFixture_test.h"
#include "ui/FlexGrid.h"

using namespace MivoDataBase;

namespace {

class Constants : public ReadTesting::ConstantsTest {
protected:
    // Five rows of numbers and flags as a table's columns hold them: nulls
    // (the columns a row leaves out), numbers with and without a caption,
    // true and false.
    void makeCaptionRows()
    {
        using MivoDataBase::ColumnKind;
        ASSERT_NO_FATAL_FAILURE(
            createTables({{"CaptionRows",
                           {{"N", ColumnKind::Integer}, {"M", ColumnKind::Integer}, {"F", ColumnKind::Boolean}},
                           false,
                           {}}}));
        const struct {
            const char *columns;
            QVariantList values;
        } rows[] = {{"N, M, F", {-1, 0, true}},
                    {"N, F", {0, false}},
                    {"M", {5}},
                    {"N, M, F", {5, 7, true}},
                    {"N, M, F", {7, -1, false}}};
        for (int k = 0; k < 5; ++k)
            insertRow("CaptionRows", k + 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", rows[k].columns,
                      rows[k].values);
    }
};

TEST_P(Constants, GridListsTheGroupInNumberOrder)
{
    Platform::FlexGrid grid;
    grid.SetCols(2);
    grid.AddItem("old\t1");
    EXPECT_EQ(LoadConstantsFlex(&grid, "YesNo"), 2); // the untranslated constant is not listed
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(1, 0), "Yes");
    EXPECT_EQ(grid.TextMatrix(1, 1), "-1");
    EXPECT_EQ(grid.TextMatrix(2, 0), "No");
    EXPECT_EQ(grid.TextMatrix(2, 1), "0");
    EXPECT_EQ(LoadConstantsFlex(&grid, "Nowhere"), 0);
    EXPECT_EQ(grid.Rows(), 1);
}

// The captions a query makes for its rows are those SetFlexColumnsConstants
// writes into the loaded rows: numbers (a null as 0, a number without a
// caption in the language or outside the group empty) and flags (true the
// caption of -1, false and null that of 0), the group read once for several
// columns; a group that cannot be read gives every row the empty caption.
TEST_P(Constants, QueryMakesTheCaptionsTheLoadedRowsGet)
{
    QVariantList params;
    const QStringList numbers = ConstantCaptionsSql("YesNo", {"t.N", "t.M"}, true, params);
    const QStringList flags = ConstantCaptionsSql("YesNo", {"t.F"}, false, params);
    ASSERT_EQ(numbers.size(), 2);
    ASSERT_EQ(flags.size(), 1);
    ASSERT_NO_FATAL_FAILURE(makeCaptionRows());
    Platform::FlexGrid grid;
    grid.SetCols(9);
    ASSERT_EQ(ReloadDBFlexBound(grid, MainIndex, {},
                                "SELECT t.N, t.M, t.F, " + numbers[0] + ", " + numbers[1] + ", " + flags[0]
                                    + ", '', '', '' FROM CaptionRows t ORDER BY t.ObjectID",
                                params, MivoCommon::EmptyDate(), -1, false, ViewAtDate, nullptr),
              5);
    ASSERT_TRUE(SetFlexColumnsConstants(grid, "YesNo", {{0, 6}, {1, 7}}, true));
    ASSERT_TRUE(SetFlexColumnConstants(grid, "YesNo", 2, 8, false));
    const QStringList expected[] = {
        {"Yes", "No", "Yes"}, {"No", "No", "No"}, {"No", "", "No"}, {"", "", "Yes"}, {"", "Yes", "No"},
    };
    for (int r = 1; r <= 5; ++r) {
        SCOPED_TRACE(r);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(grid.TextMatrix(r, 3 + c), expected[r - 1][c]) << "column " << c;
            EXPECT_EQ(grid.TextMatrix(r, 3 + c), grid.TextMatrix(r, 6 + c)) << "column " << c;
        }
    }

    QVariantList none;
    EXPECT_EQ(ConstantCaptionsSql("Nowhere", {"a", "b"}, true, none), QStringList({"''", "''"}));
    EXPECT_EQ(ConstantCaptionsSql("Nowhere", {"a"}, false, none), QStringList({"''"}));
    EXPECT_TRUE(none.isEmpty());
}

// A caption column shows, for the number or flag its query selects, the
// caption the query's own expression would make (the same rows as above:
// nulls, numbers without a caption, true and false), each column of one
// group or another; a group that cannot be read leaves the column empty, and
// the captions are what the grid sorts and reselects by.
TEST_P(Constants, CaptionColumnsShowWhatTheQueryWouldMake)
{
    QVariantList params;
    const QStringList numbers = ConstantCaptionsSql("YesNo", {"t.N", "t.M"}, true, params);
    const QStringList flags = ConstantCaptionsSql("YesNo", {"t.F"}, false, params);
    ASSERT_NO_FATAL_FAILURE(makeCaptionRows());
    const QString sql = "SELECT t.ObjectID, " + numbers[0] + ", " + numbers[1] + ", " + flags[0]
                        + ", t.N, t.M, t.F, t.N FROM CaptionRows t ORDER BY t.ObjectID";
    const std::vector<CaptionColumn> captions = {
        {4, "YesNo", true}, {5, "YesNo", true}, {6, "YesNo", false}, {7, "Nowhere", true}};
    Platform::FlexGrid grid;
    grid.SetCols(8);
    ASSERT_EQ(ReloadDBFlexBound(grid, MainIndex, {}, sql, params, MivoCommon::EmptyDate(), -1, false, ViewAtDate,
                                nullptr, captions),
              5);
    for (int r = 1; r <= 5; ++r) {
        SCOPED_TRACE(r);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(grid.TextMatrix(r, 4 + c), grid.TextMatrix(r, 1 + c)) << "column " << c;
        EXPECT_EQ(grid.TextMatrix(r, 7), "");
    }
    EXPECT_EQ(grid.TextMatrix(1, 4), "Yes");
    EXPECT_EQ(grid.TextMatrix(3, 5), "");

    // The row whose caption is the key is selected again after a reload.
    grid.SetRow(4);
    grid.SetCol(0);
    ASSERT_EQ(grid.TextMatrix(4, 6), "Yes");
    ASSERT_EQ(ReloadDBFlexBound(grid, MainIndex, {}, sql, params, MivoCommon::EmptyDate(), 6, false, ViewAtDate,
                                nullptr, captions),
              5);
    EXPECT_EQ(grid.Row(), 4); // the last row showing "Yes" there
}

PELVARINE_BOTH_ENGINES(Constants);

} // namespace
