// The history grid: column layout and headers, every stored version loaded
// with its derived columns, linked values as of each row's date, and the
// questions a host asks about the cells.

#include "shell/HistoryGrid.h"
#include "testing/LocalNumbers.h"

#include "ui/FlexGrid.h"
#include "shell/HistoryFixture_test.h"

#include <gtest/gtest.h>

namespace {

using MivoCommon::TextArray;
using MivoForms::MivoHistoryShow;

// Definitions (key, width, source, kind) in grid order.
TextArray Definitions(const std::vector<std::array<const char *, 4>> &rows)
{
    TextArray a(4, static_cast<int>(rows.size()));
    for (size_t c = 0; c < rows.size(); ++c)
        for (int p = 0; p < 4; ++p) a(p + 1, static_cast<int>(c) + 1) = QString::fromLatin1(rows[c][p]);
    return a;
}

TextArray Fields(std::initializer_list<std::pair<const char *, const char *>> fields)
{
    TextArray a(2, static_cast<int>(fields.size()));
    int k = 0;
    for (const auto &f : fields) {
        ++k;
        a(1, k) = QString::fromLatin1(f.first);
        a(2, k) = QString::fromLatin1(f.second);
    }
    return a;
}

QStringList Column(const MivoHistoryShow &history, int col)
{
    QStringList out;
    for (int r = 1; r < history.FlexRows(); ++r) out << history.GetFlexTextMatrix(r, col);
    return out;
}

MivoCommon::TextList Tables(const char *table)
{
    MivoCommon::TextList t(1);
    t[1] = QString::fromLatin1(table);
    return t;
}

// Grid columns: 0 Number, 1 ObjectID, 2 DocumentDate, 3 Name, 4 the date as
// text, 5 EmployeeID, 6 the employee's name, 7 ParentType, 8 its caption as
// a block type, 9 a "date" taken from the name.
const char *const HistorySql =
    "SELECT Number, ObjectID, DocumentDate, Name, '' AS DateText, EmployeeID, '' AS EmployeeName, ParentType, "
    "'' AS TypeText, '' AS NotADate FROM Document WHERE ObjectID = 11 ORDER BY ObjectDate";

TextArray HistoryColumns()
{
    return Definitions({{"Number", "1000", "", ""},
                        {"", "abc", "", ""},
                        {"", "", "", ""},
                        {"Name", "2000", "", ""},
                        {"StoreDate", "1200", "3", "DATE"},
                        {"", "", "", ""},
                        {"EmployeeName", "1200", "", ""},
                        {"", "", "", ""},
                        {"", "1500", "8", "BlockType"},
                        {"", "1000", "4", "date"}});
}

using HistoryGridTest = HistoryTesting::HistoryTest;

TEST_P(HistoryGridTest, LaysOutTranslatesLoadsEveryVersionAndDerivesColumns)
{
    MivoHistoryShow history;
    ASSERT_TRUE(history.SetColumns(HistoryColumns()));
    EXPECT_EQ(history.FlexCols(), 10);
    EXPECT_EQ(history.FlexCol(), 0);
    EXPECT_EQ(history.FlexColSel(), 9);
    const std::pair<int, int> widths[] = {{0, 1000}, {1, 0}, {2, 0}, {4, 1200}, {8, 1500}};
    for (const auto &[col, twips] : widths) EXPECT_EQ(history.grid()->ColWidth(col), twips) << "column " << col;
    // Headers in the current language; a definition without a key has none.
    EXPECT_EQ(history.GetFlexTextMatrix(0, 4), "Date");
    EXPECT_EQ(history.GetFlexTextMatrix(0, 6), "Employee");
    EXPECT_EQ(history.GetFlexTextMatrix(0, 1), "");

    // Loading twice gives the same rows: every version of record 11, no other record.
    for (int load = 1; load <= 2; ++load) {
        ASSERT_TRUE(history.LoadHistory(Tables("Document"), HistorySql)) << "load " << load;
        ASSERT_EQ(history.FlexRows(), 4) << "load " << load;
        EXPECT_EQ(Column(history, 3), QStringList({"Data sheet", "Data sheet rev B", "Data sheet rev C"}));
        EXPECT_EQ(Column(history, 4), QStringList({"2021-03-01", "2021-07-01", "2021-10-01"}));
        EXPECT_EQ(Column(history, 8), QStringList(3, "Blocked by the user"));
        EXPECT_EQ(Column(history, 9), QStringList(3, ""));
    }

    ASSERT_TRUE(history.SetHistoryColumnByDate(5, 2, "Employee", Fields({{"Name", "6"}})));
    EXPECT_EQ(Column(history, 6), QStringList({"Ann Lee", "Ann Lee", "Ann Smith"}));
}

TEST_P(HistoryGridTest, LinkedColumnsWithUnusableFieldsOrMissingRows)
{
    MivoHistoryShow history;
    ASSERT_TRUE(history.SetColumns(HistoryColumns()));
    ASSERT_TRUE(history.LoadHistory(Tables("Document"), HistorySql));
    for (int r = 1; r < history.FlexRows(); ++r) history.SetFlexTextMatrix(r, 6, "kept");

    // A field column that is not a number: nothing is done, and that is no failure.
    EXPECT_TRUE(history.SetHistoryColumnByDate(5, 2, "Employee", Fields({{"Name", "x"}})));
    EXPECT_TRUE(history.SetHistoryColumnByDate(5, 2, "Employee", Fields({{"", "6"}})));
    EXPECT_EQ(Column(history, 6), QStringList(3, "kept"));

    // A row whose date precedes every version of the linked record keeps its cell.
    history.SetFlexTextMatrix(1, 2, "2019-01-01");
    // A row whose date is not a date keeps its cell too.
    history.SetFlexTextMatrix(2, 2, "someday");
    EXPECT_TRUE(history.SetHistoryColumnByDate(5, 2, "Employee", Fields({{"Name", "6"}, {"Number", "0"}})));
    EXPECT_EQ(Column(history, 6), QStringList({"kept", "kept", "Ann Smith"}));
    EXPECT_EQ(Column(history, 0), QStringList({"D-11", "D-11", "E-3"}));

    // The linked table has no row at all.
    ASSERT_TRUE(direct->execute("DELETE FROM Employee"));
    EXPECT_FALSE(history.SetHistoryColumnByDate(5, 2, "Employee", Fields({{"Name", "6"}})));
}

TEST_P(HistoryGridTest, FailedLoadAnswersFalse)
{
    MivoHistoryShow history;
    ASSERT_TRUE(history.SetColumns(HistoryColumns()));
    ASSERT_TRUE(history.LoadHistory(Tables("Document"), HistorySql));
    EXPECT_FALSE(history.LoadHistory(Tables("Document"), "SELECT NoSuchColumn FROM Document"));
    // A record without versions: only the header row.
    EXPECT_TRUE(history.LoadHistory(Tables("Document"), "SELECT Number FROM Document WHERE ObjectID = 99"));
    EXPECT_EQ(history.FlexRows(), 1);
}

PELVARINE_BOTH_ENGINES(HistoryGridTest);

// Cells a host reads back: sums, extremes, look-ups and row colours.
class HistoryCellsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        history.SetFlexCols(3);
        history.SetFlexRows(6);
        const char *const cells[][3] = {{"H0", "H1", "x"}, {"5", "a", ""},  {"abc", "x", "x"},
                                        {"5", "b", ""},    {"2.5", "", ""}, {"", "x", ""}};
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 3; ++c) // as the grid shows them, in the regional form
                history.SetFlexTextMatrix(r, c, Testing::Local(cells[r][c]));
    }
    MivoHistoryShow history;
};

TEST_F(HistoryCellsTest, SumsExtremesAndLookUps)
{
    EXPECT_EQ(history.GetSumFromHistoryFlexColumn(0), Currency::fromRaw(125000));
    EXPECT_EQ(history.GetSumFromHistoryFlexColumn(1), Currency());

    struct Case {
        int column;
        bool largest;
        Currency value;
        int row;
    };
    const Case cases[] = {
        {0, true, Currency::fromInt(5), 1}, // equal values: the first row stays
        {0, false, Currency::fromRaw(25000), 4},
        {1, true, Currency::fromInt(-922337203685477), 0}, // no number in the column
        {1, false, Currency::fromInt(922337203685477), 0},
        {7, true, Currency::fromInt(-922337203685477), 0}, // no such column
    };
    for (const Case &c : cases) {
        qint32 row = -5;
        EXPECT_EQ(history.GetMaxMinValueFromHistoryFlexColumn(c.column, row, c.largest), c.value)
            << c.column << (c.largest ? " largest" : " smallest");
        EXPECT_EQ(row, c.row) << c.column << (c.largest ? " largest" : " smallest");
    }

    EXPECT_EQ(history.GetHistoryFlexRowFromValue(1, "x"), 2);
    EXPECT_EQ(history.GetHistoryFlexRowFromValue(1, "X"), 0);  // case counts
    EXPECT_EQ(history.GetHistoryFlexRowFromValue(1, "H1"), 0); // the header is no version
    EXPECT_EQ(history.GetHistoryFlexRowFromValue(9, "x"), 0);
}

TEST_F(HistoryCellsTest, RowColourOutsideTheGridMeansTheCurrentRow)
{
    history.SetFlexRow(3);
    history.SetFlexRowSel(4);
    history.SetFlexCol(1);
    for (int row : {-1, 6}) {
        ASSERT_TRUE(history.SetHistoryFlexRowColor(row, 255, true)) << row;
        const Platform::GridModel &model = *history.grid()->gridModel();
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(model.cellStyle(3, c).backColor, 255) << row << " column " << c;
            EXPECT_TRUE(model.cellStyle(3, c).bold) << row << " column " << c;
            EXPECT_NE(model.cellStyle(4, c).backColor, 255) << row << " column " << c;
        }
        EXPECT_EQ(history.FlexRow(), 3);
        EXPECT_EQ(history.FlexRowSel(), 4);
        EXPECT_EQ(history.FlexCol(), 1);
    }
    ASSERT_TRUE(history.SetHistoryFlexRowColor(5, 65280, false));
    EXPECT_EQ(history.grid()->gridModel()->cellStyle(5, 2).backColor, 65280);
    EXPECT_FALSE(history.grid()->gridModel()->cellStyle(5, 2).bold);
}

} // namespace
