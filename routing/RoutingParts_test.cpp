// The filling of a grid whose caption columns the grid gives from the rows'
// numbers and marks, on both engines: the texts a CASE in the query would
// have read, the values as a load of the rows shows them, and a fill that
// cannot be made logged and answered false.

#include "routing/RoutingFixture_test.h"
#include "routing/RoutingParts.h"

#include "database/AsOf.h"
#include "database/Constants.h"
#include "platform/Recordset.h"
#include "testing/LocalNumbers.h"

#include <gtest/gtest.h>

namespace {

using namespace RoutingTesting;
using MivoRouting::ShownColumn;

class CaptionedGrid : public RoutingTest {
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        if (HasFatalFailure()) return;
        // Beside the fixture's three (obligatory, unit 1): one not obligatory
        // with a unit no caption has, one with the unit 2 and a price with
        // decimals.
        insertRow("Operation", 14, From, Open,
                  "Number, Name, Price, EmployeeCount, EmployeeTime, EmployeeTimeUnitType, Obligatory, "
                  "OperationType, AddMaterials",
                  {"O-4", "Drill", 3, 1, 90, 9, false, 1, false});
        insertRow("Operation", 15, From, Open,
                  "Number, Name, Price, EmployeeCount, EmployeeTime, EmployeeTimeUnitType, Obligatory, "
                  "OperationType, AddMaterials",
                  {"O-5", "Grind", 2.5, 1, 90, 2, false, 1, false});
    }
    // The grid's rows, cells joined by '|'.
    static QStringList texts(Platform::FlexGrid &g)
    {
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g.Cols(); ++c) cells << g.TextMatrix(r, c);
            out << cells.join('|');
        }
        return out;
    }
    const QString sql = "SELECT Operation.Number, Operation.EmployeeTimeUnitType, Operation.Obligatory, "
                        "Operation.Price FROM Operation WHERE Operation.ObjectID > ? ORDER BY Operation.ObjectID";
};

TEST_P(CaptionedGrid, CaptionsAndMarksAreThoseTheQueryWouldHaveRead)
{
    Platform::FlexGrid g;
    g.SetCols(6);
    const std::vector<ShownColumn> shown = {
        ShownColumn::Of("Number"),
        ShownColumn::CaptionOf("EmployeeTimeUnitType", {{1, "Second"}, {2, "Minute"}}),
        ShownColumn::Of("EmployeeTimeUnitType"),
        ShownColumn::MarkOf("Obligatory", "Yes", "No"),
        ShownColumn::Of("Obligatory"),
        ShownColumn::Of("Price"),
    };
    ASSERT_TRUE(MivoRouting::FillCaptionedGrid(g, {"Operation"}, sql, {12}, shown));
    EXPECT_EQ(texts(g), QStringList({"O-3|Second|1|Yes|True|3", "O-4||9|No|False|3",
                                     Testing::Local("O-5|Minute|2|No|False|2.5")}));
    // Filled again: the rows of this read only; a read of no rows leaves the grid empty.
    ASSERT_TRUE(MivoRouting::FillCaptionedGrid(g, {"Operation"}, sql, {14}, shown));
    EXPECT_EQ(texts(g), QStringList({Testing::Local("O-5|Minute|2|No|False|2.5")}));
    ASSERT_TRUE(MivoRouting::FillCaptionedGrid(g, {"Operation"}, sql, {15}, shown));
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(LogCount("LoadRecordset"), 0);
}

TEST_P(CaptionedGrid, AFillThatCannotBeMadeIsLoggedAndLeavesTheGridEmpty)
{
    Platform::FlexGrid g;
    g.SetCols(2);
    struct Case {
        const char *what;
        QString sql;
        std::vector<ShownColumn> shown;
    } cases[] = {
        {"a column the result lacks", sql, {ShownColumn::Of("Number"), ShownColumn::CaptionOf("Missing", {})}},
        {"a query that fails", "SELECT Nonsense FROM Operation WHERE ObjectID > ?", {ShownColumn::Of("Number")}},
    };
    int logged = 0;
    for (const Case &c : cases) {
        ASSERT_TRUE(MivoRouting::FillCaptionedGrid(g, {"Operation"}, sql, {0}, {ShownColumn::Of("Number")}));
        ASSERT_EQ(g.Rows(), 6) << c.what;
        EXPECT_FALSE(MivoRouting::FillCaptionedGrid(g, {"Operation"}, c.sql, {0}, c.shown)) << c.what;
        EXPECT_EQ(g.Rows(), 1) << c.what;
        EXPECT_EQ(LogCount("LoadRecordset"), ++logged) << c.what;
    }
}

// The captions the cards read for their groups, given by the grid, are each
// number's caption on its own; a number the group lacks gives the empty text.
TEST_P(CaptionedGrid, GroupCaptionsAreEachNumbersCaption)
{
    const QList<int> numbers = {1, 3, 0, 99, -1, 5, 2, 11, 10};
    for (int i = 0; i < numbers.size(); ++i)
        insertRow("Operation", 20 + i, From, Open, "Number, Name, EmployeeTimeUnitType",
                  {QString("N-%1").arg(i), "Numbered", numbers[i]});
    const QStringList groups = {"MaterialType", "Unit", "TimeUnit", "NoSuchGroup"};
    MivoRouting::GroupCaptions captions;
    ASSERT_TRUE(MivoRouting::ReadCaptionGroups(groups, captions));
    std::vector<ShownColumn> shown = {ShownColumn::Of("EmployeeTimeUnitType")};
    for (const QString &group : groups)
        shown.push_back(ShownColumn::CaptionOf("EmployeeTimeUnitType", captions.value(group)));
    Platform::FlexGrid g;
    g.SetCols(static_cast<int>(shown.size()));
    ASSERT_TRUE(MivoRouting::FillCaptionedGrid(g, {"Operation"}, sql, {19}, shown));
    ASSERT_EQ(g.Rows(), numbers.size() + 1);
    for (int r = 1; r < g.Rows(); ++r)
        for (int c = 0; c < groups.size(); ++c)
            EXPECT_EQ(g.TextMatrix(r, c + 1), MivoDataBase::GetConstantCaption(groups[c], numbers[r - 1]))
                << groups[c].toStdString() << " " << numbers[r - 1];
    EXPECT_EQ(g.TextMatrix(1, 1), "Article");
}

// Rows already read shown in the order of a key column of the result:
// ascending whole numbers, rows of one number in the order read, whatever
// order they were read in; a key the result lacks is logged and fails.
TEST_P(CaptionedGrid, RowsReadAreShownInTheOrderOfTheirKey)
{
    // Keys: O-1 to O-5 by ObjectID; by unit O-1, O-2 and O-3 have 1, O-5 2, O-4 9.
    const struct {
        const char *what;
        QString sql;
        QStringList shown; // Number|EmployeeTimeUnitType
    } cases[] = {
        {"read in key order",
         "SELECT Number, EmployeeTimeUnitType, ObjectID AS TheKey FROM Operation WHERE ObjectID > ? ORDER BY ObjectID",
         {"O-1|1", "O-2|1", "O-3|1", "O-4|9", "O-5|2"}},
        {"read backwards",
         "SELECT Number, EmployeeTimeUnitType, ObjectID AS TheKey FROM Operation WHERE ObjectID > ? "
         "ORDER BY ObjectID DESC",
         {"O-1|1", "O-2|1", "O-3|1", "O-4|9", "O-5|2"}},
        {"keys shared, read backwards",
         "SELECT Number, EmployeeTimeUnitType, EmployeeTimeUnitType AS TheKey FROM Operation WHERE ObjectID > ? "
         "ORDER BY Number DESC",
         {"O-3|1", "O-2|1", "O-1|1", "O-5|2", "O-4|9"}},
        {"keys shared, read forwards",
         "SELECT Number, EmployeeTimeUnitType, EmployeeTimeUnitType AS TheKey FROM Operation WHERE ObjectID > ? "
         "ORDER BY Number",
         {"O-1|1", "O-2|1", "O-3|1", "O-5|2", "O-4|9"}},
    };
    const std::vector<ShownColumn> shown = {ShownColumn::Of("Number"), ShownColumn::Of("EmployeeTimeUnitType")};
    Platform::FlexGrid g;
    g.SetCols(2);
    for (const auto &c : cases) {
        Db::Recordset rs;
        ASSERT_TRUE(MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {"Operation"}, c.sql, MivoCommon::EmptyDate(),
                                               MivoDataBase::ViewAtDate, rs, {0}))
            << c.what;
        ASSERT_TRUE(MivoRouting::ShowCaptionedRows(g, {"Operation"}, std::move(rs), shown, "TheKey")) << c.what;
        EXPECT_EQ(texts(g), c.shown) << c.what;
    }
    EXPECT_EQ(LogCount("LoadRecordset"), 0);
    // A key the result lacks, and a failed read.
    for (bool read : {true, false}) {
        Db::Recordset rs;
        if (read) {
            ASSERT_TRUE(MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {"Operation"}, sql, MivoCommon::EmptyDate(),
                                                   MivoDataBase::ViewAtDate, rs, {0}));
        }
        EXPECT_FALSE(MivoRouting::ShowCaptionedRows(g, {"Operation"}, std::move(rs), shown, "TheKey")) << read;
        EXPECT_EQ(g.Rows(), 1) << read;
    }
    EXPECT_EQ(LogCount("LoadRecordset"), 2);
}

PELVARINE_BOTH_ENGINES(CaptionedGrid);

} // namespace
