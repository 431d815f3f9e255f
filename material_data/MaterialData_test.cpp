// Two grids filled from one query by the value of one column, and the
// ancestry of document categories, on both engines.

#include "material_data/MaterialData.h"

#include "database/Connections.h"
#include "platform/FlexGrid.h"
#include "testing/TableFixture.h"

#include <gtest/gtest.h>

namespace {

using MivoMaterialData::IsParentCategory;
using MivoMaterialData::LoadMaterialIncomeFlex;

class MaterialData : public Testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(createTables({{"SplitRows",
                                               {{"Number", MivoDataBase::ColumnKind::Text, 20},
                                                {"Side", MivoDataBase::ColumnKind::Integer}},
                                               true,
                                               {}}}));
        const QString from = "2020-01-01 00:00:00", open = "9999-12-31 23:59:59";
        insertRow("SplitRows", 1, from, open, "Number, Side", {"R-1", 1});
        insertRow("SplitRows", 2, from, open, "Number, Side", {"R-2", 2});
        insertRow("SplitRows", 3, from, open, "Number, Side", {"R-3", 3});
        // Categories: 1 > 2 > 3, 4 alone; 5 and 6 point at each other.
        const struct {
            int id, parent;
        } categories[] = {{1, 0}, {2, 1}, {3, 2}, {4, 0}, {5, 6}, {6, 5}};
        for (const auto &c : categories)
            insertRow("DocumentCategory", c.id, from, open, "Number, Name, ParentCategoryID",
                      {QString::number(c.id), QStringLiteral("C%1").arg(c.id), c.parent});
    }
    static QStringList cells(const Platform::FlexGrid &g)
    {
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r) out << g.TextMatrix(r, 0) + "|" + g.TextMatrix(r, 1);
        return out;
    }
};

TEST_P(MaterialData, RowsGoToTheGridOfTheirSplitValue)
{
    Platform::FlexGrid before, after;
    for (Platform::FlexGrid *g : {&before, &after}) {
        g->SetCols(2);
        g->SetRows(1);
    }
    const QString sql = "SELECT Number, Side FROM SplitRows ORDER BY Number";
    EXPECT_EQ(LoadMaterialIncomeFlex(MivoDataBase::MainIndex, before, after, {"SplitRows"}, sql, QDateTime(), "Side",
                                     "1", "2", true, true, 1),
              3);
    EXPECT_EQ(cells(before), QStringList{"R-1|1"});
    EXPECT_EQ(cells(after), QStringList{"R-2|2"});
    // Without a split column in the query, or a split value, nothing is added.
    EXPECT_EQ(LoadMaterialIncomeFlex(MivoDataBase::MainIndex, before, after, {"SplitRows"},
                                     "SELECT Number FROM SplitRows", QDateTime(), "Side", "1", "2", false, true, 1),
              -2);
    EXPECT_EQ(LoadMaterialIncomeFlex(MivoDataBase::MainIndex, before, after, {"SplitRows"}, sql, QDateTime(), "Side",
                                     "", "2", true, true, 1),
              -1);
    EXPECT_EQ(before.Rows(), 1);
    EXPECT_EQ(LoadMaterialIncomeFlex(MivoDataBase::MainIndex, before, after, {"SplitRows"},
                                     "SELECT Number, Side FROM SplitRows WHERE Side > 5", QDateTime(), "Side", "1",
                                     "2", true, true, 1),
              0);
}

TEST_P(MaterialData, CategoryAncestry)
{
    const struct {
        const char *category, *candidate;
        bool above;
    } cases[] = {{"3", "2", true},  {"3", "1", true},  {"2", "3", false}, {"3", "3", false},
                 {"3", "4", false}, {"", "1", true},   {"3", "", true},   {"5", "1", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsParentCategory(c.category, c.candidate), c.above) << c.category << " " << c.candidate;
}

PELVARINE_BOTH_ENGINES(MaterialData);

} // namespace
