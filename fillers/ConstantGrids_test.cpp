#include "fillers/GridLoaders.h"

#include "common/Globals.h"
#include "database/ConstantsFixture_test.h"
#include "ui/FlexGrid.h"

using namespace MivoDataBase;

namespace {

class Constants : public ReadTesting::ConstantsTest {};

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

PELVARINE_BOTH_ENGINES(Constants);

} // namespace
