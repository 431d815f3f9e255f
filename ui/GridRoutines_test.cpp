/*
 * Runs the grid routines on small hand-filled grids and compares cells, selection, answers and
 * message boxes with the expected ones. Most tests fill the grid with Load or LoadList, put chosen
 * records into the shared return array with SetReturnRows, call one routine and read the result
 * back through Cells or ReturnRow. The return array lives outside the fixture, so it is cleared
 * around each fixture test, while the grid and the box recorder are new for each. Tests that
 * scroll or click first show the grid, because they need real geometry. Several tests call a
 * routine repeatedly on the same grid, so later expectations build on earlier steps.
 */
#include "ui/GridRoutines.h"
#include "testing/LocalNumbers.h"
#include "core/DayTexts.h"

#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "ui/SpreadsheetExport.h"
#include "ui/FlexGrid.h"
#include "testing/TestEnvironment.h"

#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace MivoCommon;
using Platform::FlexGrid;

namespace {

// Builds a grid from rows of cells; row 0 is the header.
void Load(FlexGrid &grid, const std::vector<QStringList> &rows)
{
    // The header row fixes the column count, so data rows may be shorter than it. Going back to
    // one row drops what an earlier Load left, which lets a test load the same grid repeatedly.
    grid.SetCols(rows.empty() ? 0 : static_cast<int>(rows.front().size()));
    grid.SetRows(1);
    for (size_t r = 0; r < rows.size(); ++r) {
        // SetRows(1) has already made the header row, so its cells are written in place; only data
        // rows are appended.
        if (r == 0) {
            for (int c = 0; c < rows[0].size(); ++c) grid.SetTextMatrix(0, c, rows[0][c]);
            continue;
        }
        // The cells travel as one text with tabs between them, so a test cell must not contain a
        // tab itself.
        grid.AddItem(rows[r].join(u'\t'));
    }
}

// Data rows only: element 0 of the result is grid row 1, so Cells(grid)[2] is grid row 3.
std::vector<QStringList> Cells(const FlexGrid &grid)
{
    std::vector<QStringList> out;
    for (int r = 1; r < grid.Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < grid.Cols(); ++c) row << grid.TextMatrix(r, c);
        out.push_back(row);
    }
    return out;
}

// Return rows as chooser OK hands them back: 1 ObjectID, 2 Number, 3 third column, 4 Name.
void SetReturnRows(const std::vector<QStringList> &rows, int columns = 4)
{
    // Writes straight into the shared array through the reference. List positions start at 0 and
    // return positions at 1: the first text of the second row lands in (1, 2). No row may hold
    // more texts than the columns asked for.
    TextArray &ret = ReturnArray();
    ret.ReDim(columns, static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) ret(c + 1, static_cast<int>(r) + 1) = rows[r][c];
}

// Column 0 is left out, so element 0 of the list is return column 1.
QStringList ReturnRow(int r)
{
    QStringList out;
    for (int c = 1; c <= ReturnArray().UBound(1); ++c) out << ReturnArray()(c, r);
    return out;
}

class GridRoutines : public ::testing::Test {
protected:
    // The return array outlives a single test. Clearing it before and after keeps rows of one test
    // from being taken as chosen records by the next.
    void SetUp() override { ClearReturnArray(); }
    void TearDown() override { ClearReturnArray(); }

    // The list layout: Number, ObjectID (hidden), third column, Name.
    void LoadList(const std::vector<QStringList> &dataRows)
    {
        // The four captions give the grid its four columns even when no data rows follow.
        std::vector<QStringList> rows{{"Number", "", "", "Name"}};
        rows.insert(rows.end(), dataRows.begin(), dataRows.end());
        Load(grid, rows);
    }
    // The usual call: append chosen records to a detail grid.
    qint32 AddChosen(const QString &key, qint32 updateRow = 0)
    {
        // Return column 1 goes to grid column 1. The column numbers 10000 and 100000 lie beyond
        // the four columns, so nothing is blanked or left out; each return row is written once,
        // and the "0" sets no limit on the return rows. The values after updateRow repeat the
        // declared defaults.
        return AddReturnRowsToFlex(grid, key, 1, 1, 10000, QString(), QStringLiteral("100000"), QStringLiteral("1"),
                                   QStringLiteral("0"), QString(), updateRow, -1, -1, -1, -1, 1, -1, -1);
    }

    // Keeps the message boxes raised during a test, so their number and style can be checked. It
    // starts empty for each test but not for each case in a loop.
    Testing::RecordingPresenter boxes;
    FlexGrid grid;
};

TEST_F(GridRoutines, AddReturnRowsPutsEachReturnColumnInItsGridColumn)
{
    LoadList({});
    SetReturnRows({{"11", "N-11", "x", "Eleven"}, {"12", "N-12", "y", "Twelve"}});
    // The answer is the grid row of the last record, here 2. With the ID placed in grid column 1,
    // the return columns 2, 3 and 4 fill grid columns 0, 2 and 3 in order.
    EXPECT_EQ(AddChosen(QStringLiteral("ExistingSupplier")), 2);
    EXPECT_EQ(Cells(grid), (std::vector<QStringList>{{"N-11", "11", "x", "Eleven"}, {"N-12", "12", "y", "Twelve"}}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(GridRoutines, AddReturnRowsRefusesDuplicatesWithOneBoxEach)
{
    // One call of AddChosen: the rows already in the grid, the rows chosen, and what is expected
    // afterwards.
    struct Case {
        const char *name;
        std::vector<QStringList> present, chosen;
        QString key;
        qint32 answer;
        std::vector<QString> ids; // grid column 1 after the call
        size_t boxCount;
    };
    // A refusal does not stop the loop over the return rows: in the second case 1 and 3 are still
    // appended after 2, yet the answer is 0 because one row was refused. With two equal rows the
    // first is already in the grid when the second is compared, so one stays. Without a key the
    // same ID is accepted twice and the answer is row 2.
    const Case cases[] = {
        {"nothing chosen", {{"N-1", "1", "", "One"}}, {}, "ExistingTest", 0, {"1"}, 0},
        {"second already there",
         {{"N-2", "2", "", "Two"}},
         {{"1", "N-1"}, {"2", "N-2"}, {"3", "N-3"}},
         "ExistingTest",
         0,
         {"2", "1", "3"},
         1},
        {"two equal chosen", {}, {{"5", "N-5"}, {"5", "N-5"}}, "ExistingTest", 0, {"5"}, 1},
        {"no key, no test", {{"N-2", "2", "", "Two"}}, {{"2", "N-2"}}, "", 2, {"2", "2"}, 0},
    };
    for (const Case &c : cases) {
        LoadList(c.present);
        if (c.chosen.empty())
            ClearReturnArray();
        else
            SetReturnRows(c.chosen);
        // The recorder spans the whole loop, so boxes of the previous case must go before this one
        // is counted.
        boxes.boxes.clear();
        EXPECT_EQ(AddChosen(c.key), c.answer) << c.name;
        std::vector<QString> ids;
        for (int r = 1; r < grid.Rows(); ++r) ids.push_back(grid.TextMatrix(r, 1));
        EXPECT_EQ(ids, c.ids) << c.name;
        ASSERT_EQ(boxes.boxes.size(), c.boxCount) << c.name;
        for (const auto &box : boxes.boxes) EXPECT_EQ(box.style, 48) << c.name;
    }
}

TEST_F(GridRoutines, AddReturnRowsOverwritesTheCurrentRowOrAGivenRow)
{
    LoadList({{"N-1", "1", "", "One"}, {"N-2", "2", "", "Two"}, {"N-3", "3", "", "Three"}});
    SetReturnRows({{"9", "N-9", "", "Nine"}});
    grid.SetRow(2);
    // An update row of -1 means the current row, 2. The row is overwritten, not appended, so the
    // count stays at 4: the header and three data rows.
    EXPECT_EQ(AddChosen(QStringLiteral("ExistingTest"), -1), 2);
    EXPECT_EQ(grid.TextMatrix(2, 3), QStringLiteral("Nine"));
    EXPECT_EQ(grid.Rows(), 4);
    SetReturnRows({{"8", "N-8", "", "Eight"}});
    // A positive update row is taken as it is, whatever the current row is.
    EXPECT_EQ(AddChosen(QString(), 3), 3);
    EXPECT_EQ(grid.TextMatrix(3, 1), QStringLiteral("8"));
    // A grid without data rows has the header as its current row: never written.
    LoadList({});
    EXPECT_EQ(AddChosen(QString(), -1), 0);
    EXPECT_EQ(grid.TextMatrix(0, 0), QStringLiteral("Number"));
}

TEST_F(GridRoutines, AddReturnRowsNumbersBlanksAndChecksTwoColumns)
{
    // Numbered copies: column 2 counts from 5; the return row is written three times.
    Load(grid, {{"a", "b", "n", "d"}});
    SetReturnRows({{"7", "x"}}, 2);
    // A row count of 3 repeats the single return row, and the counter in column 2 goes 5, 6, 7.
    // The return row has only two columns, both used up by grid columns 0 and 1, so grid column 3
    // takes the default text.
    EXPECT_EQ(AddReturnRowsToFlex(grid, QString(), 1, 1, 10000, QStringLiteral("dflt"), QStringLiteral("100000"),
                                  QStringLiteral("3"), QStringLiteral("0"), QString(), 0, -1, -1, 2, 5, 1),
              3);
    EXPECT_EQ(Cells(grid),
              (std::vector<QStringList>{{"x", "7", "5", "dflt"}, {"x", "7", "6", "dflt"}, {"x", "7", "7", "dflt"}}));

    // A blanked column and a key made of grid columns 1 and 3 (return 1 and 4).
    LoadList({{"M1", "1", "old", "T1"}});
    SetReturnRows({{"1", "M1", "new", "T2"}, {"1", "M1", "new", "T1"}});
    // The ID 1 is already present, so only the pair of ID and second check column decides. The
    // first row gives (1, T2), which is new and is added; the second gives (1, T1), which equals
    // grid row 1 and is refused with a box. That refusal makes the answer 0 although a row was
    // written.
    EXPECT_EQ(AddReturnRowsToFlex(grid, QStringLiteral("ExistingMachine"), 1, 1, 2, QString(), QStringLiteral("100000"),
                                  QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-"), 0, -1, -1, -1, -1, 1,
                                  3, 4),
              0);
    // The blanked column takes no return column: the next grid column gets return column 3.
    EXPECT_EQ(Cells(grid), (std::vector<QStringList>{{"M1", "1", "old", "T1"}, {"M1", "1", "-", "new"}}));
    EXPECT_EQ(boxes.boxes.size(), 1u);

    // Only the first of two return rows when the count is limited.
    LoadList({});
    SetReturnRows({{"1", "A"}, {"2", "B"}});
    // The second count, "1", limits how many return rows are taken, so B is never written; the
    // first count only says how often each is repeated.
    EXPECT_EQ(AddReturnRowsToFlex(grid, QString(), 1, 1, 10000, QString(), QStringLiteral("100000"),
                                  QStringLiteral("1"), QStringLiteral("1"), QString(), 0),
              1);
    EXPECT_EQ(grid.Rows(), 2);
    // A count that is no number fails before writing.
    EXPECT_EQ(AddReturnRowsToFlex(grid, QString(), 1, 1, 10000, QString(), QStringLiteral("100000"),
                                  QStringLiteral("x"), QStringLiteral("0"), QString(), 0),
              0);
    EXPECT_EQ(grid.Rows(), 2);
}

TEST_F(GridRoutines, CheckReturnRowsUniqueComparesAllListedColumns)
{
    LoadList({{"N-1", "1", "", "One"}});
    // A listed number names both the grid column and the return column of the same index. Here
    // grid columns 1 and 3 are compared with return columns 1 and 3.
    const TextList columns = TextList::fromItems({QStringLiteral("1"), QStringLiteral("3")});
    SetReturnRows({{"1", "N-1", "", "One"}}); // equal on column 1 only
    EXPECT_TRUE(CheckReturnRowsUnique(grid, columns, QStringLiteral("ExistingTest")));
    // Now return column 3 holds "One" as grid column 3 does, and column 1 matches as well. The
    // differing column 2 is not listed and does not count.
    SetReturnRows({{"1", "x", "One"}});
    EXPECT_FALSE(CheckReturnRowsUnique(grid, columns, QStringLiteral("ExistingTest")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].style, 48);
    // The duplicate is still in the return array; without a key the answer is True and the box
    // count stays at 1.
    EXPECT_TRUE(CheckReturnRowsUnique(grid, columns, QString()));
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(GridRoutines, CopyFlexSelectionReturnsTheSelectedRowsWhicheverWayTheyWereSelected)
{
    LoadList(
        {{"N-1", "1", "a", "One"}, {"N-2", "2", "b", "Two"}, {"N-3", "3", "c", "Three"}, {"N-4", "4", "d", "Four"}});
    // Row is where the selection starts and RowSel where it ends, so 4 to 2 is a selection dragged
    // upwards.
    struct Case {
        int row, rowSel;
        std::vector<QString> ids;
    };
    const Case cases[] = {{2, 4, {"2", "3", "4"}}, {4, 2, {"2", "3", "4"}}, {3, 3, {"3"}}, {1, 1, {"1"}}};
    for (const Case &c : cases) {
        // Row has to be set before RowSel, because setting Row takes RowSel along and would undo
        // the range.
        grid.SetRow(c.row);
        grid.SetRowSel(c.rowSel);
        ASSERT_TRUE(CopyFlexSelectionToReturn(grid, 1, 1, QStringLiteral("ChooseLot")));
        const TextArray &ret = ReturnArray();
        EXPECT_EQ(ret.UBound(1), 4);
        std::vector<QString> ids;
        for (int r = 1; r <= ret.UBound(2); ++r) ids.push_back(ret(1, r));
        EXPECT_EQ(ids, c.ids) << c.row << "-" << c.rowSel;
    }
    // Setting Row alone selects just that row: were RowSel still on 1 from the last case, the
    // first returned row would be N-1.
    grid.SetRow(2);
    CopyFlexSelectionToReturn(grid, 1, 1, QStringLiteral("ChooseLot"));
    EXPECT_EQ(ReturnRow(1), (QStringList{"2", "N-2", "b", "Two"}));
    // The ID may go to another return column; the rest fill around it.
    CopyFlexSelectionToReturn(grid, 1, 3, QString());
    // The ID sits in return column 3, so the visible number and "b" take columns 1 and 2 and the
    // name moves on to column 4.
    EXPECT_EQ(ReturnRow(1), (QStringList{"N-2", "b", "2", "Two"}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(GridRoutines, CopyFlexSelectionOnAnEmptyListShowsTheKeyWithOKOnly)
{
    LoadList({});
    SetReturnRows({{"1"}});
    EXPECT_FALSE(CopyFlexSelectionToReturn(grid, 1, 1, QStringLiteral("ChooseInvoice")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // Style 0 is a box with only an OK button and no icon, unlike the 48 of the duplicate
    // messages.
    EXPECT_EQ(boxes.boxes[0].style, 0);
    EXPECT_FALSE(CopyFlexSelectionToReturn(grid, 1, 1, QString()));
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(GridRoutines, CopyFlexToReturnWholeRowsOrFlat)
{
    Load(grid, {{"h1", "h2"}, {"a", "b"}, {"c", "d"}});
    ASSERT_TRUE(CopyFlexToReturn(grid, 0, true));
    // Two grid columns give an upper bound of 2, and three grid rows with the header give 0 to 2,
    // so return row 2 is grid row 2.
    EXPECT_EQ(ReturnArray().UBound(1), 2);
    EXPECT_EQ(ReturnArray().UBound(2), 2);
    EXPECT_EQ(ReturnRow(2), (QStringList{"c", "d"}));

    // The flat form writes into the array as it stands, so the caller sizes it first. Starting
    // after column 2, the four cells fill columns 3 to 6 and column 7 stays empty.
    ReturnArray().ReDim(7, 1);
    ASSERT_TRUE(CopyFlexToReturn(grid, 2, false));
    EXPECT_EQ(ReturnRow(1), (QStringList{"", "", "a", "b", "c", "d", ""}));
    // Four cells starting at column 2 would need column 5, but the array ends at 4.
    ReturnArray().ReDim(4, 1);
    EXPECT_FALSE(CopyFlexToReturn(grid, 1, false));
}

TEST_F(GridRoutines, AppendingRowsFromTheReturnArrayOrAnArray)
{
    Load(grid, {{"h1", "h2", "h3"}, {"old", "", ""}});
    SetReturnRows({{"a", "b", "c"}, {"d", "e", "f"}}, 3);
    ASSERT_TRUE(AppendReturnRowsToFlex(grid, false));
    EXPECT_EQ(Cells(grid), (std::vector<QStringList>{{"old", "", ""}, {"a", "b", "c"}, {"d", "e", "f"}}));
    // A grid wider than the return array leaves the extra columns empty.
    SetReturnRows({{"x", "y"}}, 2);
    ASSERT_TRUE(AppendReturnRowsToFlex(grid, true));
    EXPECT_EQ(Cells(grid), (std::vector<QStringList>{{"x", "y", ""}}));

    // The cell (2, 2) is left unset and arrives in the grid as an empty text.
    TextArray rows(2, 2);
    rows(1, 1) = "p";
    rows(2, 1) = "q";
    rows(1, 2) = "r";
    ASSERT_TRUE(AddArrayRowsToFlex(grid, rows, true));
    EXPECT_EQ(Cells(grid), (std::vector<QStringList>{{"p", "q", ""}, {"r", "", ""}}));
    // The widths are not treated alike: a grid wider than the array is filled up with empty cells,
    // but an array of five columns does not fit a grid of three and is refused.
    EXPECT_FALSE(AddArrayRowsToFlex(grid, TextArray(5, 1), false));
}

TEST_F(GridRoutines, FlexToArrayKeepsTheHeaderInRowZero)
{
    Load(grid, {{"h1", "h2"}, {"a", "b"}});
    const TextArray a = FlexToArray(grid);
    // The column index is shifted by one but the row index is not: grid cell (1, 1) is found at
    // (2, 1), and the upper row bound is Rows() - 1.
    EXPECT_EQ(a.UBound(1), 2);
    EXPECT_EQ(a.UBound(2), 1);
    EXPECT_EQ(a(1, 0), QStringLiteral("h1"));
    EXPECT_EQ(a(2, 1), QStringLiteral("b"));
}

TEST_F(GridRoutines, ReplaceArrayRowsCutsTheReturnRowIntoNewRows)
{
    TextArray rows(3, 3);
    // The leading empty entry lets the index equal the array row, which counts from 1.
    const char *lots[] = {"", "L1", "L2", "L1"};
    for (int r = 1; r <= 3; ++r) {
        rows(1, r) = QStringLiteral("b%1").arg(r);
        rows(3, r) = QString::fromLatin1(lots[r]);
    }
    SetReturnRows({{"f1", "f2", "n1", "x1", "L1", "n2", "x2"}}, 7);
    // Columns 3 to 7 are cut into rows of three, the width of the array: n1, x1, L1 and then n2,
    // x2. Both old L1 rows are dropped and b2 moves up, so the count is 3 again, but with one old
    // row and two new ones.
    ASSERT_TRUE(ReplaceArrayRowsFromReturn(rows, QStringLiteral("L1"), 3, 2, 7));
    ASSERT_EQ(rows.UBound(2), 3);
    EXPECT_EQ(rows(1, 1), QStringLiteral("b2"));
    EXPECT_EQ(rows(1, 2), QStringLiteral("n1"));
    EXPECT_EQ(rows(3, 2), QStringLiteral("L1"));
    EXPECT_EQ(rows(1, 3), QStringLiteral("n2"));
    EXPECT_EQ(rows(2, 3), QStringLiteral("x2"));
    // The last cut has only two cells left; its third, the key column, stays empty.
    EXPECT_EQ(rows(3, 3), QString());

    TextArray narrow(1, 2);
    narrow(1, 1) = "k";
    // The copy is taken before the call, to show that a refused call does not even drop the
    // matching row "k".
    const TextArray before = narrow;
    EXPECT_FALSE(ReplaceArrayRowsFromReturn(narrow, QStringLiteral("k"), 1, 2, 4));
    EXPECT_EQ(narrow, before);
    EXPECT_FALSE(ReplaceArrayRowsFromReturn(rows, QStringLiteral("L1"), 3, 2, 9)); // beyond the return row
}

TEST_F(GridRoutines, CopyAndFillTextArrays)
{
    TextArray a(2, 3);
    a(2, 3) = "z";
    EXPECT_EQ(CopyTextArray(a, 2), a);
    // The array has two dimensions. Asking for 3 is a failure with upper bound 0, while 6 lies
    // outside 1 to 5 and gives an array without elements, upper bound -1.
    EXPECT_EQ(CopyTextArray(a, 3).UBound(1), 0);
    EXPECT_EQ(CopyTextArray(a, 6).UBound(1), -1);
    EXPECT_EQ(CopyTextArray(TextList::fromItems({"p"}), 1).value(1), QStringLiteral("p"));

    // A last row of -1 stands for row 3, so rows 2 and 3 are filled and row 1 is left alone.
    ASSERT_TRUE(FillArrayColumn(a, 1, QStringLiteral("v"), 2, -1));
    EXPECT_EQ(a(1, 1), QString());
    EXPECT_EQ(a(1, 2), QStringLiteral("v"));
    EXPECT_EQ(a(1, 3), QStringLiteral("v"));
    EXPECT_FALSE(FillArrayColumn(a, 1, QStringLiteral("w"), 3, 4));
    EXPECT_EQ(a(1, 3), QStringLiteral("w")); // written before the failure
}

TEST_F(GridRoutines, SelectFlexRowByKeyMovesOnlyOnEnterAndWraps)
{
    LoadList({{"1"}, {"2"}, {"3"}});
    grid.SetRow(3);
    // From the last row, 3, the Enter code 13 wraps to row 1, not to the header in row 0.
    ASSERT_TRUE(SelectFlexRowByKey(grid, 4, 13));
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.RowSel(), 1);
    EXPECT_EQ(grid.ColSel(), 3);
    // Other codes do not move the row, but the call still succeeds and selects the current row
    // again.
    for (qint16 key : {37, 38, 39, 40, 65}) {
        ASSERT_TRUE(SelectFlexRowByKey(grid, 4, key));
        EXPECT_EQ(grid.Row(), 1) << key;
    }
    ASSERT_TRUE(SelectFlexRowByKey(grid, 4, 13));
    EXPECT_EQ(grid.Row(), 2);
    // The end of a selection becomes the current row.
    grid.SetRow(1);
    grid.SetRowSel(3);
    ASSERT_TRUE(SelectFlexRow(grid, 4));
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.RowSel(), 3);
}

TEST_F(GridRoutines, SelectFlexRowScrollsTheRowIntoAPageOfRows)
{
    // The top row can only be tested on a shown grid that is too low for its 100 rows; otherwise
    // there would be nothing to scroll.
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    std::vector<QStringList> rows{{"n"}};
    for (int i = 1; i <= 100; ++i) rows.push_back({QString::number(i)});
    Load(grid, rows);
    struct Case {
        int top, row, page, expectedTop;
    };
    // A page of 4 means five rows count as shown. From top 1, row 20 needs top 20 - 4 = 16, while
    // row 5 is the last of rows 1 to 5 and causes no scrolling. Row 10 lies above top 30 and
    // becomes the top itself; row 32 is within 30 to 34.
    const Case cases[] = {{1, 20, 4, 16}, {1, 5, 4, 1}, {1, 4, 4, 1}, {30, 10, 4, 10}, {30, 32, 4, 30}};
    for (const Case &c : cases) {
        ASSERT_TRUE(grid.SetTopRow(c.top));
        // The routine goes by RowSel, so Row is deliberately left on another row.
        grid.SetRow(1);
        grid.SetRowSel(c.row);
        ASSERT_TRUE(SelectFlexRow(grid, c.page));
        EXPECT_EQ(grid.TopRow(), c.expectedTop) << c.top << "/" << c.row;
    }
}

TEST_F(GridRoutines, MoveFlexRowSwapsFromTheFirstColumnOnAndStopsAtTheEnds)
{
    LoadList({{"1", "a", "", "A"}, {"2", "b", "", "B"}, {"3", "c", "", "C"}});
    grid.SetRow(1);
    // One up from row 1 would be the header, and one down from row 3 is past the end; both are
    // refused without changing a cell.
    EXPECT_FALSE(MoveFlexRow(grid, -1, 4, 1));
    grid.SetRow(3);
    EXPECT_FALSE(MoveFlexRow(grid, 1, 4, 1));
    EXPECT_EQ(Cells(grid)[2], (QStringList{"3", "c", "", "C"}));
    grid.SetRow(2);
    // From column 1 on, the number in column 0 stays in its place, so the positions still read 1,
    // 2 while the contents change places. The moved row stays selected.
    ASSERT_TRUE(MoveFlexRow(grid, -1, 4, 1));
    EXPECT_EQ(Cells(grid)[0], (QStringList{"1", "b", "", "B"}));
    EXPECT_EQ(Cells(grid)[1], (QStringList{"2", "a", "", "A"}));
    EXPECT_EQ(grid.Row(), 1);
    // With first column 0 the whole row moves, its number included, so row 1 now starts with 2.
    ASSERT_TRUE(MoveFlexRow(grid, 1, 4, 0));
    EXPECT_EQ(Cells(grid)[0], (QStringList{"2", "a", "", "A"}));
    // The header row never moves.
    LoadList({});
    EXPECT_FALSE(MoveFlexRow(grid, 1, 4, 0));
}

TEST_F(GridRoutines, DeleteFlexRowSelectsTheRowThatTakesItsPlace)
{
    // The field rows counts data rows, while expectedRows includes the header.
    struct Case {
        int rows, current, given, expectedRows, expectedRow;
        QString expectedText;
    };
    const Case cases[] = {
        {1, 1, 0, 1, 0, "Number"}, // the only row: header left
        {3, 3, 0, 3, 2, "2"},      // the last: the new last row
        {3, 2, 0, 3, 2, "3"},      // a middle one: the next moves up
        {3, 1, 3, 3, 2, "2"},      // a given row rather than the current
    };
    for (const Case &c : cases) {
        std::vector<QStringList> rows;
        for (int i = 1; i <= c.rows; ++i) rows.push_back({QString::number(i), "", "", ""});
        LoadList(rows);
        grid.SetRow(c.current);
        // The selection follows the deleted row, not the former current one: in the last case row
        // 1 was current, row 3 is deleted and the new last row, 2, is selected.
        ASSERT_TRUE(DeleteFlexRow(grid, c.given));
        EXPECT_EQ(grid.Rows(), c.expectedRows);
        EXPECT_EQ(grid.Row(), c.expectedRow);
        EXPECT_EQ(grid.TextMatrix(grid.Row(), 0), c.expectedText);
        if (c.expectedRow > 0) {
            EXPECT_EQ(grid.RowSel(), c.expectedRow);
            EXPECT_EQ(grid.ColSel(), 3);
        }
    }
}

TEST_F(GridRoutines, SetFlexDefaultRowMarksOneRow)
{
    Load(grid, {{"flag", "x"}});
    // Without data rows the call succeeds, and the header caption must survive.
    ASSERT_TRUE(SetFlexDefaultRow(grid, 0, 0));
    EXPECT_EQ(grid.TextMatrix(0, 0), QStringLiteral("flag"));
    Load(grid, {{"flag", "x"}, {"True", "a"}, {"", "b"}, {"", "c"}});
    grid.SetRow(3);
    ASSERT_TRUE(SetFlexDefaultRow(grid, 0, 0));
    EXPECT_EQ(Cells(grid), (std::vector<QStringList>{{"False", "a"}, {"False", "b"}, {"True", "c"}}));
    // The earlier mark in row 3 is reset to "False" before row 1 gets its own, so one row is
    // marked at a time.
    ASSERT_TRUE(SetFlexDefaultRow(grid, 0, 1));
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("True"));
    EXPECT_EQ(grid.TextMatrix(3, 0), QStringLiteral("False"));
    EXPECT_FALSE(SetFlexDefaultRow(grid, 5, 1));
}

TEST_F(GridRoutines, OrderFlexRowsByArrayFollowsTheKeys)
{
    // Each part starts from the same unsorted rows, since the previous call has rearranged them.
    auto load = [this] { Load(grid, {{"pos", "id", "kind"}, {"1", "10", "a"}, {"2", "20", "b"}, {"3", "30", "a"}}); };
    TextArray order(2, 3);
    order(1, 0) = "1";
    order(2, 0) = "2";
    // IDs 10 and 30 share the kind "a", and each key row lists the values in the order given by
    // row 0. Entry 0 is only a filler so that the index equals the order row.
    const char *keys[][2] = {{"", ""}, {"30", "a"}, {"10", "a"}, {"20", "b"}};
    for (int d = 1; d <= 3; ++d) {
        order(1, d) = QString::fromLatin1(keys[d][0]);
        order(2, d) = QString::fromLatin1(keys[d][1]);
    }
    load();
    // Rearranging starts at column 1, so the positions in column 0 still read 1, 2, 3 while 30,
    // 10, 20 move in beside them.
    ASSERT_TRUE(OrderFlexRowsByArray(grid, order, 1));
    EXPECT_EQ(Cells(grid), (std::vector<QStringList>{{"1", "30", "a"}, {"2", "10", "a"}, {"3", "20", "b"}}));

    load();
    // A column entry that is no number is no failure: the call answers True, and 10 is still in
    // the first row although the first key asks for 30.
    order(2, 0) = "kind";
    ASSERT_TRUE(OrderFlexRowsByArray(grid, order, 1));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("10"));

    // More positions than rows: the swaps made so far stand.
    load();
    order(2, 0) = "2";
    // The first three keys must survive the growth. The fourth asks for 10 again, a position for
    // which the grid has no row.
    order.ReDimPreserve(2, 4);
    order(1, 4) = "10";
    order(2, 4) = "a";
    EXPECT_FALSE(OrderFlexRowsByArray(grid, order, 0));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("30"));
}

TEST_F(GridRoutines, SetFlexColumnsLaysOutWidthsAndTheHeaderTag)
{
    TextArray defs(4, 3);
    const char *keys[] = {"", "Number", "", "Name"};
    // The width "x" is no number and ends as 0, which hides the column. That column has no caption
    // key either, so the tag goes from column 0 straight to column 2.
    const char *widths[] = {"", "1500", "x", "4000"};
    for (int c = 1; c <= 3; ++c) {
        defs(1, c) = QString::fromLatin1(keys[c]);
        defs(2, c) = QString::fromLatin1(widths[c]);
    }
    ASSERT_TRUE(SetFlexColumns(grid, defs));
    EXPECT_EQ(grid.Cols(), 3);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.ColSel(), 2);
    EXPECT_EQ(grid.ColWidth(0), 1500);
    EXPECT_EQ(grid.ColWidth(1), 0);
    EXPECT_EQ(grid.ColWidth(2), 4000);
    EXPECT_EQ(grid.Tag(), QStringLiteral("List 0###0 Number 0###2 Name"));
    // No definitions means no change: the call succeeds and the three columns remain.
    EXPECT_TRUE(SetFlexColumns(grid, TextArray(4, 0)));
    EXPECT_EQ(grid.Cols(), 3);
}

TEST_F(GridRoutines, FormatFlexDateColumnWritesDatesOrEmpties)
{
    Load(grid, {{"d", "t"}, {"2024-03-05 14:30:00", "keep"}, {"no date", "keep"}, {"2024-12-31", "keep"}});
    // Row 0 covers all data rows. The time of the first date is dropped, and "no date" empties its
    // target, so no "keep" is left standing.
    ASSERT_TRUE(FormatFlexDateColumn(grid, 0, 1, false, 0));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("2024-03-05"));
    EXPECT_EQ(grid.TextMatrix(2, 1), QString());
    EXPECT_EQ(grid.TextMatrix(3, 1), QStringLiteral("2024-12-31"));

    ASSERT_TRUE(FormatFlexDateColumn(grid, 0, 1, true, 1));
    // The regional short date, its year written in full.
    const QString day = MivoCommon::ShortDateText(QDate(2024, 3, 5));
    EXPECT_EQ(grid.TextMatrix(1, 1), day + QStringLiteral(" 14:30:00"));
    ASSERT_TRUE(FormatFlexDateColumn(grid, 0, 1, true, 3));
    EXPECT_EQ(grid.TextMatrix(3, 1), MivoCommon::ShortDateText(QDate(2024, 12, 31)));
    // A row beyond the grid changes nothing.
    EXPECT_TRUE(FormatFlexDateColumn(grid, 0, 1, false, 4));
    EXPECT_EQ(grid.TextMatrix(3, 1), MivoCommon::ShortDateText(QDate(2024, 12, 31)));
}

TEST_F(GridRoutines, SortFlexSortsOnlyAfterAHeaderClick)
{
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    LoadList({{"3", "30", "", "c"}, {"1", "10", "", "a"}, {"2", "20", "", "b"}});

    // A click on a data row: nothing sorts.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.gridModel()->index(1, 0)).center());
    ASSERT_TRUE(SortFlex(grid, 1));
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("3"));

    QHeaderView *header = grid.horizontalHeader();
    // Five pixels in from the left edge of column 3, to hit that section and not its neighbour.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(3) + 5, 5));
    ASSERT_TRUE(SortFlex(grid, 1));
    EXPECT_EQ((std::vector<QString>{grid.TextMatrix(1, 3), grid.TextMatrix(2, 3), grid.TextMatrix(3, 3)}),
              (std::vector<QString>{"a", "b", "c"}));
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.RowSel(), 1);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.ColSel(), 3);
    // No new click is needed: the mouse position of the header click still counts, and setting 2
    // turns the order round.
    ASSERT_TRUE(SortFlex(grid, 2));
    EXPECT_EQ(grid.TextMatrix(1, 3), QStringLiteral("c"));
}

TEST_F(GridRoutines, ColorFlexRowColoursTheRowAndLeavesTheSelection)
{
    LoadList({{"1", "", "", ""}, {"2", "", "", ""}, {"3", "", "", ""}});
    // The range 2 to 3 with column 1 is unusual on purpose, so that any selection change made
    // while colouring would show at the end.
    grid.SetRow(2);
    grid.SetRowSel(3);
    grid.SetCol(1);
    struct Case {
        int given;
        int coloured;
    };
    // Rows -1 and 7 lie outside the grid and fall back to the current row, 2; row 1 is taken as
    // given.
    for (const Case &c : {Case{-1, 2}, Case{7, 2}, Case{1, 1}}) {
        ASSERT_TRUE(ColorFlexRow(grid, 255, true, c.given));
        for (int col = 0; col < 4; ++col) {
            EXPECT_EQ(grid.gridModel()->cellStyle(c.coloured, col).backColor, 255) << c.given;
            EXPECT_TRUE(grid.gridModel()->cellStyle(c.coloured, col).bold) << c.given;
        }
    }
    // Row 3 belongs to the selection but was not coloured; -1 is the value of a cell without its
    // own back colour.
    EXPECT_EQ(grid.gridModel()->cellStyle(3, 0).backColor, -1);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.RowSel(), 3);
    EXPECT_EQ(grid.Col(), 1);
    // The row was made bold above, so this also shows that bold can be taken off again.
    ASSERT_TRUE(ColorFlexRange(grid, 1, 1, 0, 3, 0xFFFFFF, false));
    EXPECT_FALSE(grid.gridModel()->cellStyle(1, 2).bold);
    EXPECT_FALSE(ColorFlexRange(grid, 1, 4, 0, 0, 255, false));
}

TEST_F(GridRoutines, SumsExtremesAndLookups)
{
    // Cells as the grid shows them, in the regional form.
    Load(grid, {{"a", "b"}, {"5", "x"}, {"abc", "y"}, {"5", "x"}, {Testing::Local("-2.5"), "z"}, {"1e2", ""}});
    // 5 + 5 - 2.5 + 100 = 107.5: "abc" is skipped, and "1e2" counts as the number 100.
    EXPECT_EQ(SumFlexColumn(grid, 0), Currency::fromDouble(107.5));
    EXPECT_EQ(SumFlexColumn(grid, 1), Currency());
    EXPECT_EQ(SumFlexColumn(grid, 9), Currency());
    FlexGrid other;
    Load(other, {{"a", "b"}, {Testing::Local("0.0001"), ""}});
    // The raw value counts ten-thousandths: 107.5 + 0.0001 = 107.5001, which is 1075001.
    EXPECT_EQ(SumFlexColumns(grid, other, 0), Currency::fromRaw(1075001));

    struct Case {
        int column;
        bool max;
        std::int64_t value;
        int row;
    };
    // Column 1 holds no number, so the answer is the starting value, the lowest whole amount for a
    // maximum and the highest for a minimum, with row 0. Callers must look at the row before using
    // the value.
    const Case cases[] = {
        {0, true, 100, 5},
        {0, false, 0, 4},
        {1, true, -922337203685477, 0},
        {1, false, 922337203685477, 0},
    };
    for (const Case &c : cases) {
        // Starting from -1 shows that the call itself writes the 0 when nothing is found.
        qint32 row = -1;
        const Currency v = GetFlexColumnMinMax(grid, c.column, row, c.max);
        // The expected values are whole numbers, so the minimum of -2.5 in row 4 is compared apart
        // and the 0 in its case is not used.
        if (c.row == 4)
            EXPECT_EQ(v, Currency::fromDouble(-2.5));
        else
            EXPECT_EQ(v, Currency::fromInt(c.value)) << c.column << c.max;
        EXPECT_EQ(row, c.row) << c.column << c.max;
    }
    // Equal largest values: the first row wins.
    Load(grid, {{"a"}, {"5"}, {"abc"}, {"5"}});
    qint32 row = 0;
    EXPECT_EQ(GetFlexColumnMinMax(grid, 0, row, true), Currency::fromInt(5));
    EXPECT_EQ(row, 1);

    EXPECT_EQ(FindFlexRow(grid, 0, QStringLiteral("5")), 1);
    EXPECT_EQ(FindFlexRow(grid, 0, QStringLiteral("ABC")), 0);
    EXPECT_EQ(FindFlexRow(grid, 0, QStringLiteral("a")), 0); // the header is no data row
}

TEST_F(GridRoutines, TheSpreadsheetExportReadsTheGridThroughItsNames)
{
    LoadList({{"N-1", "1", "", "One"}});
    grid.SetColWidth(1, 0);
    // The export sees the grid through this adapter, which needs the grid to offer methods of
    // these names. The width 0 of the hidden ID column must come through unchanged.
    const GridSourceOf<FlexGrid> source(grid);
    EXPECT_EQ(source.Rows(), 2);
    EXPECT_EQ(source.Cols(), 4);
    EXPECT_EQ(source.FixedRows(), 1);
    EXPECT_EQ(source.ColWidth(1), 0);
    EXPECT_GT(source.ColWidth(0), 0);
    EXPECT_EQ(source.TextMatrix(0, 3), QStringLiteral("Name"));
}

// A plain test under its own suite name, since GoogleTest does not allow TEST and TEST_F in the
// same suite; neither the return array nor the box recorder is needed.
TEST(GridRoutinesButtons, FlexButtonsFollowTheDataRows)
{
    EXPECT_FALSE(HasDataRows(2));
    EXPECT_TRUE(HasDataRows(3));
    // The buttons depend only on the property "Rows", so a bare QObject with that property set can
    // take the place of a grid. Two rows disable both buttons, three enable them.
    QObject grid;
    QPushButton up, down;
    grid.setProperty("Rows", 3);
    ASSERT_TRUE(EnableFlexButtons(&grid, &up, &down));
    EXPECT_TRUE(up.isEnabled() && down.isEnabled());
    grid.setProperty("Rows", 2);
    EnableFlexButtons(&grid, &up, &down);
    EXPECT_FALSE(up.isEnabled() || down.isEnabled());
    EXPECT_FALSE(EnableFlexButtons(nullptr, &up, &down));
}

} // namespace
