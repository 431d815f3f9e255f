// What the save of the routing's detail rows writes, without a database:
// new rows inserted, kept rows written only when what they store changed,
// rows gone closed.

#include "routing/RoutingRows.h"

#include <gtest/gtest.h>

namespace {

using namespace MivoRouting;

// Puts each step into a short text such as "update:0", so that a failed comparison shows the kind
// and the row. The figure is a place in the current rows, but for "close" a place in the loaded
// rows.
QStringList Steps(const DetailTable &table, const DetailRows &loaded, const DetailRows &current)
{
    QStringList out;
    for (const RowStep &s : RowSteps(table, loaded, current)) {
        const char *kind = s.write == RowWrite::Insert ? "insert" : s.write == RowWrite::Update ? "update" : "close";
        out << QString("%1:%2").arg(kind).arg(s.row);
    }
    return out;
}

// The values follow the value columns of PlanRows: the operation, the mark, then the place as
// text.
DetailRow Plan(const char *stored, const char *operation, const char *obligatory, int order)
{
    return {stored, {operation, obligatory, QString::number(order)}};
}

TEST(RoutingRows, PlanRowsAreWrittenOnlyWhereTheirPlaceOrMarkChanged)
{
    // Keys 1 to 3 stand at places 1 to 3. In the reversed case key 2 keeps place 2 and gives no
    // step, and in the case with the middle removed key 3 goes from place 3 to 2, hence
    // "update:1", while "close:1" points at loaded key 2.
    const DetailRows loaded = {Plan("1", "11", "False", 1), Plan("2", "12", "False", 2), Plan("3", "13", "True", 3)};
    struct Case {
        const char *what;
        DetailRows current;
        QStringList steps;
    } cases[] = {
        {"unchanged", loaded, {}},
        {"last moved to the top",
         {Plan("3", "13", "True", 1), Plan("1", "11", "False", 2), Plan("2", "12", "False", 3)},
         {"update:0", "update:1", "update:2"}},
        {"first two swapped",
         {Plan("2", "12", "False", 1), Plan("1", "11", "False", 2), Plan("3", "13", "True", 3)},
         {"update:0", "update:1"}},
        {"reversed",
         {Plan("3", "13", "True", 1), Plan("2", "12", "False", 2), Plan("1", "11", "False", 3)},
         {"update:0", "update:2"}},
        {"marked", {Plan("1", "11", "True", 1), Plan("2", "12", "False", 2), Plan("3", "13", "True", 3)}, {"update:0"}},
        {"middle removed", {Plan("1", "11", "False", 1), Plan("3", "13", "True", 2)}, {"update:1", "close:1"}},
        {"removed and added again",
         {Plan("2", "12", "False", 1), Plan("3", "13", "True", 2), Plan("", "11", "False", 3)},
         {"update:0", "update:1", "insert:2", "close:0"}},
        {"a copy of a stored row is new",
         {Plan("1", "11", "False", 1), Plan("1", "11", "False", 2), Plan("2", "12", "False", 3),
          Plan("3", "13", "True", 4)},
         {"insert:1", "update:2", "update:3"}},
    };
    for (const Case &c : cases) EXPECT_EQ(Steps(PlanRows(), loaded, c.current), c.steps) << c.what;
    // A plan stored with its places 1, 3, 4 is written 1, 2, 3.
    const DetailRows gaps = {Plan("1", "11", "False", 1), Plan("2", "12", "False", 3), Plan("3", "13", "True", 4)};
    // Here `loaded` serves as the current rows: key 1 keeps its place, key 2 goes from 3 to 2 and
    // key 3 from 4 to 3.
    EXPECT_EQ(Steps(PlanRows(), gaps, loaded), QStringList({"update:1", "update:2"}));
}

TEST(RoutingRows, OperationRowsAreInsertedOrClosedNeverRewritten)
{
    const DetailRows loaded = {{"7", {"1", "1", "2.5", "1"}}, {"8", {"2", "3", "1", "3"}}};
    EXPECT_TRUE(Steps(OperationMaterials(), loaded, loaded).isEmpty());
    // Key 8 has moved up one place but its values are the same, and these rows store no place, so
    // only the new row and the missing key 7 give steps.
    const DetailRows current = {{"8", {"2", "3", "1", "3"}}, {"", {"1", "1", "4", "1"}}};
    EXPECT_EQ(Steps(OperationMaterials(), loaded, current), QStringList({"insert:1", "close:0"}));
    // With nothing loaded, even the row that carries key 8 finds no match and is inserted.
    EXPECT_EQ(Steps(OperationMachines(), {}, current), QStringList({"insert:0", "insert:1"}));
}

TEST(RoutingRows, FlagsReadAsEitherEngineStoresThem)
{
    // A number other than zero is on, also a negative one, and case and outer spaces do not
    // matter.
    for (const char *on : {"True", "true", "1", "-1", " TRUE "}) EXPECT_EQ(FlagText(on), "True") << on;
    for (const char *off : {"False", "false", "0", "", "maybe"}) EXPECT_EQ(FlagText(off), "False") << off;
}

} // namespace
