// The ancestry of document categories, on both engines.

#include "material_data/MaterialData.h"

#include "database/Connections.h"
#include "testing/TableFixture.h"

#include <gtest/gtest.h>

namespace {

using MivoMaterialData::IsParentCategory;

class MaterialData : public Testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it is checked
        // here before any row is inserted.
        if (HasFatalFailure()) return;
        const QString from = "2020-01-01 00:00:00", open = "9999-12-31 23:59:59";
        // Categories: 1 > 2 > 3, 4 alone; 5 and 6 point at each other.
        const struct {
            int id, parent;
        } categories[] = {{1, 0}, {2, 1}, {3, 2}, {4, 0}, {5, 6}, {6, 5}};
        for (const auto &c : categories)
            insertRow("DocumentCategory", c.id, from, open, "Number, Name, ParentCategoryID",
                      {QString::number(c.id), QStringLiteral("C%1").arg(c.id), c.parent});
    }
};

TEST_P(MaterialData, CategoryAncestry)
{
    const struct {
        const char *category, *candidate;
        // "3" reaches "1" through 2, but a category is not its own ancestor. An empty key on
        // either side gives true. From 5 the walk goes to 6 and back to 5 without meeting 1, so it
        // has to end with false.
        bool above;
    } cases[] = {{"3", "2", true},  {"3", "1", true}, {"2", "3", false}, {"3", "3", false},
                 {"3", "4", false}, {"", "1", true},  {"3", "", true},   {"5", "1", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsParentCategory(c.category, c.candidate), c.above) << c.category << " " << c.candidate;
}

PELVARINE_BOTH_ENGINES(MaterialData);

} // namespace
