// Whether a tool in production still has a rest, read as of now.

#include "database/StockQuantities.h"

#include "testing/TableFixture.h"

#include <gtest/gtest.h>

namespace {

class ToolRest : public Testing::TableTest {};

TEST_P(ToolRest, ARestRoundedAboveZeroCounts)
{
    const QString open = "9999-12-31 23:59:59", start = "2020-01-01 00:00:00";
    struct Row {
        int id;
        const char *rest;
        bool current;
    };
    // Rows 3 to 5 sit around the rounding limit. Row 7 holds 5 but ended in 2021, so only its lack
    // of a current version can make its answer false.
    const std::vector<Row> rows = {{1, "3", true},   {2, "0", true},  {3, "0.5", true}, {4, "1.5", true},
                                   {5, "0.6", true}, {6, "-2", true}, {7, "5", false}};
    for (const Row &r : rows)
        insertRow("ToolProduction", r.id, start, r.current ? open : "2021-01-01 00:00:00", "RestQuantity, BarCode",
                  {QString::fromLatin1(r.rest), "B" + QString::number(r.id)});
    // A later version with no rest ends the earlier one that had some.
    insertRow("ToolProduction", 8, start, "2022-01-01 00:00:00", "RestQuantity", {"4"});
    insertRow("ToolProduction", 8, "2022-01-01 00:00:01", open, "RestQuantity", {"0"});
    struct Case {
        QString key;
        bool rest;
    };
    // Row 1 has a rest, so "1 OR 1=1" would answer true if the key entered the statement as plain
    // text.
    const std::vector<Case> cases = {{"1", true},  {"2", false},   {"3", false},       {"4", true},   {"5", true},
                                     {"6", false}, {"7", false},   {"8", false},       {"99", false}, {"", false},
                                     {" ", false}, {"abc", false}, {"1 OR 1=1", false}};
    for (const Case &c : cases) EXPECT_EQ(MivoDataBase::HasToolProductionRest(c.key), c.rest) << c.key.toStdString();
}

// Parameterised tests run only once they are instantiated with their parameters, which happens
// here.
PELVARINE_BOTH_ENGINES(ToolRest);

} // namespace
