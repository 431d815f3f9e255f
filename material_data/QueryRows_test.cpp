/*
 * Exercises LoadDBRows on a small Condition table: a query without rows, one on a table that does
 * not exist, then one that must resize the same array and fill it.
 */
#include "material_data/QueryRows.h"

#include "common/Globals.h"
#include "testing/TableFixture.h"

#include <gtest/gtest.h>

using namespace MivoDataBase;

namespace {
class QueryRows : public Testing::TableTest {};
} // namespace

TEST_P(QueryRows, EveryFieldOfEveryRowAsText)
{
    // Rows already present would change the row count expected below.
    ASSERT_TRUE(direct->execute("DELETE FROM Condition"));
    insertRow("Condition", 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name, ValueTo",
              {"N1", "Colour", "2.5"});
    insertRow("Condition", 2, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Number", {"N2"});
    // This row's validity ended in 2021, so the read at EmptyDate must skip it: two rows come
    // back, not three.
    insertRow("Condition", 3, "2020-01-01 00:00:00", "2021-01-01 00:00:00", "Number", {"gone"});
    MivoCommon::TextArray rows(1, 1);
    rows(1, 1) = "kept";
    // No row: false, and the table stays as it was.
    EXPECT_FALSE(LoadDBRows(1, {"Condition"}, "SELECT Number FROM Condition WHERE Number = 'none'",
                            MivoCommon::EmptyDate(), rows));
    EXPECT_EQ(rows.UBound(1), 1);
    EXPECT_EQ(rows(1, 1), "kept");
    // A query that cannot run gives the same false as one that finds nothing.
    EXPECT_FALSE(LoadDBRows(1, {"Condition"}, "SELECT Number FROM NoSuchTable", MivoCommon::EmptyDate(), rows));

    ASSERT_TRUE(LoadDBRows(1, {"Condition"}, "SELECT Number, Name, ValueTo FROM Condition ORDER BY Number",
                           MivoCommon::EmptyDate(), rows));
    ASSERT_EQ(rows.UBound(1), 3);
    ASSERT_EQ(rows.UBound(2), 2);
    EXPECT_EQ(rows(1, 1), "N1");
    EXPECT_EQ(rows(2, 1), "Colour");
    EXPECT_EQ(rows(3, 1), "2.5"); // a stored number's text, in the canonical form
    EXPECT_EQ(rows(1, 2), "N2");
    EXPECT_EQ(rows(2, 2), ""); // empty stays empty
    // Data starts at index 1; index 0 can still be read and gives an empty text.
    EXPECT_EQ(rows(0, 1), "");
    EXPECT_EQ(rows(1, 0), "");
}

PELVARINE_BOTH_ENGINES(QueryRows);
