/*
 * Checks the change list by taking a snapshot of one set of rows and comparing it with another.
 * Grid puts a header above the data rows, and Entries flattens a list into short texts such as
 * "A:2", so a whole result can be compared at once. The first test runs a table of edits against
 * the same two loaded rows. The second covers the special snapshots: of an empty grid, of a single
 * value, and one that was not taken.
 */
#include "common/RowChanges.h"

#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

// Grid columns: 0 visible text, 1 key, 2 stored ID, 3 second key.
TextRowsGrid Grid(const QList<QStringList> &dataRows)
{
    // The header occupies row 0, which the routines skip, so the first data row is grid row 1.
    QList<QStringList> rows{{"Name", "Key", "ID", "Second"}};
    rows += dataRows;
    return TextRowsGrid(rows);
}

// The list as "key:code" entries from row 1.
QStringList Entries(const TextArray &list)
{
    QStringList out;
    // Starts at 1 because row 0 of a list holds nothing; an empty list with upper bound 0 gives no
    // entries.
    for (int r = 1; r <= list.UBound(2); ++r) out << list(1, r) + ":" + list(3, r);
    return out;
}

} // namespace

TEST(RowChanges, ChangeListAgainstTheLoadedRows)
{
    const QList<QStringList> loaded = {{"a", "A", "11", "x"}, {"b", "B", "12", "y"}};
    struct Case {
        const char *name;
        QList<QStringList> now;
        int secondKey;
        QStringList expected;
    };
    // In "removed and added again" the new row A has no stored ID, so it does not match loaded row
    // 11: the result is "A:1" for the insert and "11:3" for the delete. In the second key case
    // "changed" differs from "x", which again gives an insert and a delete instead of an update.
    const std::vector<Case> cases = {
        {"unchanged", loaded, 0, {"A:2", "B:2"}},
        {"cleared", {}, 0, {"11:3", "12:3"}},
        {"one kept, one added, one removed", {{"b", "B", "12", "y"}, {"c", "C", "", ""}}, 0, {"B:2", "C:1", "11:3"}},
        {"removed and added again", {{"a", "A", "", "x"}, {"b", "B", "12", "y"}}, 0, {"A:1", "B:2", "11:3"}},
        {"one loaded key twice",
         {{"a", "A", "11", "x"}, {"a2", "A", "11", "x"}, {"b", "B", "12", "y"}},
         0,
         {"A:2", "A:2", "B:2"}},
        {"second key must match too", {{"a", "A", "11", "changed"}, {"b", "B", "12", "y"}}, 3, {"A:1", "B:2", "11:3"}},
        {"second key ignored without its column",
         {{"a", "A", "11", "changed"}, {"b", "B", "12", "y"}},
         0,
         {"A:2", "B:2"}},
    };
    for (const Case &c : cases) {
        TextArray snapshot;
        // The second key column goes into the snapshot and the comparison alike, as a save must do
        // it.
        ASSERT_TRUE(GetFlexColumns(snapshot, Grid(loaded), 1, 2, c.secondKey)) << c.name;
        const TextArray list = GetFlexRowChanges(snapshot, Grid(c.now), 1, 2, c.secondKey);
        EXPECT_EQ(list.UBound(1), 3) << c.name;
        EXPECT_EQ(Entries(list), c.expected) << c.name;
        // Column 2 of a change list stays empty even when a second key took part in the
        // comparison.
        for (int r = 1; r <= list.UBound(2); ++r) EXPECT_EQ(list(2, r), "") << c.name;
    }
}

TEST(RowChanges, SnapshotsOfNewRecordsAndSingleValues)
{
    // A new record: the still empty grid gives the empty snapshot.
    TextArray snapshot;
    // With the header alone there is 1 row, so the snapshot has the bounds 3 and 0: taken, but
    // without loaded rows.
    ASSERT_TRUE(GetFlexColumns(snapshot, Grid({}), 1, 2, 0));
    EXPECT_EQ(snapshot.UBound(1), 3);
    EXPECT_EQ(snapshot.UBound(2), 0);
    EXPECT_EQ(Entries(GetFlexRowChanges(snapshot, Grid({{"a", "A", ""}, {"b", "B", ""}}), 1, 2, 0)),
              (QStringList{"A:1", "B:1"}));

    // One stored value used as key and ID.
    ASSERT_TRUE(SetSingleRowArray(snapshot, "44"));
    EXPECT_EQ(snapshot.UBound(2), 1);
    EXPECT_EQ(Entries(GetFlexRowChanges(snapshot, Grid({{"f", "44", "44"}}), 1, 2, 0)), QStringList{"44:2"});
    // 45 matches nothing loaded and is new; 44 is no longer in the grid and is deleted.
    EXPECT_EQ(Entries(GetFlexRowChanges(snapshot, Grid({{"f", "45", "45"}}), 1, 2, 0)), (QStringList{"45:1", "44:3"}));

    // A snapshot that was never taken answers the empty list.
    const TextArray never;
    // A default-constructed array lacks column 3, so the grid's row is not reported as new; the
    // result is the empty list.
    const TextArray list = GetFlexRowChanges(never, Grid({{"a", "A", "1"}}), 1, 2, 0);
    EXPECT_EQ(list.UBound(1), 3);
    EXPECT_EQ(list.UBound(2), 0);
}
