/*
 * Feeds small grids held in memory to the record builder and checks where each cell lands, how
 * many rows fit and what a failure leaves behind. TableGrid offers Rows() and TextMatrix(), which
 * is what the template overload asks of a grid. The last test covers the Boolean conversions.
 */
#include "common/ExtraInfo.h"

#include "common/ErrorLog.h"
#include "common/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

// A grid as rows of cells (row 0 the header).
struct TableGrid {
    std::vector<std::vector<QString>> cells;
    int Rows() const { return static_cast<int>(cells.size()); }
    // A short row reads as empty texts, so the header row needs no cells.
    QString TextMatrix(int r, int c) const { return c < static_cast<int>(cells[r].size()) ? cells[r][c] : QString(); }
};

std::vector<QString> Row(const QString &type, const QString &six, const QString &seven, const QString &eight)
{
    // The builder does not read columns 0 and 2. The fixed 11, 12 and 13 stand in columns 1, 3 and
    // 4 and reappear as the first three fields of a group.
    return {"", "11", "", "12", "13", type, six, seven, eight};
}

} // namespace

TEST(ExtraInfo, GridRowsBecomeOneRecord)
{
    // With a header row alone the names are complete and the answers empty.
    TableGrid empty{{{}}};
    TextArray names = AddExtraInfoIntoArray(empty);
    ASSERT_EQ(names.UBound(1), 101);
    ASSERT_EQ(names.UBound(2), 1);
    EXPECT_EQ(names(1, 0), "ProductLotOperationID");
    EXPECT_EQ(names(2, 0), "ExtraInfoID1");
    EXPECT_EQ(names(11, 0), "CurrentText1");
    EXPECT_EQ(names(12, 0), "ExtraInfoID2");
    EXPECT_EQ(names(101, 0), "CurrentText10");
    for (int f = 0; f <= 101; ++f) EXPECT_TRUE(names(f, 1).isEmpty()) << f;

    TableGrid grid{{{},
                    Row("1", "21", "50", "x"),
                    Row("2", "1", "9", "4.5"),
                    Row("3", "a", "b", "free text"),
                    Row("4", "a", "b", "c")}};
    // The groups start at fields 2, 12, 22 and 32. Cells a type does not use must vanish, such as
    // the "x" of the first data row.
    const TextArray a = AddExtraInfoIntoArray(grid);
    // group 1, a choice from a list
    EXPECT_EQ(a(2, 1), "11");
    EXPECT_EQ(a(3, 1), "12");
    EXPECT_EQ(a(4, 1), "13");
    EXPECT_EQ(a(5, 1), "1");
    EXPECT_EQ(a(6, 1), "21");
    EXPECT_EQ(a(7, 1), "50");
    for (int f = 8; f <= 11; ++f) EXPECT_TRUE(a(f, 1).isEmpty()) << f;
    // group 2, a number in a range
    EXPECT_TRUE(a(16, 1).isEmpty());
    EXPECT_EQ(a(18, 1), "1");
    EXPECT_EQ(a(19, 1), "9");
    EXPECT_EQ(a(20, 1), "4.5");
    EXPECT_TRUE(a(21, 1).isEmpty());
    // group 3, a text; group 4, an unknown type
    EXPECT_EQ(a(31, 1), "free text");
    // For type "3" columns 6 and 7 ("a" and "b") are dropped.
    for (int f = 26; f <= 30; ++f) EXPECT_TRUE(a(f, 1).isEmpty()) << f;
    EXPECT_EQ(a(35, 1), "4");
    for (int f = 36; f <= 41; ++f) EXPECT_TRUE(a(f, 1).isEmpty()) << f;
    EXPECT_TRUE(a(1, 1).isEmpty()) << "left for the caller";
}

TEST(ExtraInfo, TenRowsFillTheLastFieldElevenAreLogged)
{
    QTemporaryDir dir;
    SetTempFolder(dir.path());
    TableGrid ten{{{}}};
    // Each row's text is its index, so the tenth leaves "9" in field 101.
    for (int i = 0; i < 10; ++i) ten.cells.push_back(Row("3", "", "", QString::number(i)));
    EXPECT_EQ(AddExtraInfoIntoArray(ten)(101, 1), "9");
    EXPECT_FALSE(QFile::exists(ErrorLogPath(QDate::currentDate())));

    TableGrid eleven = ten;
    eleven.cells.push_back(Row("3", "", "", "10"));
    // The exception is caught inside the builder; the test sees only the smaller table and the log
    // entry.
    const TextArray failed = AddExtraInfoIntoArray(eleven);
    EXPECT_EQ(failed.UBound(1), 101);
    EXPECT_EQ(failed.UBound(2), 0);
    EXPECT_TRUE(failed(1, 0).isEmpty()) << "no names";
    QFile log(ErrorLogPath(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("AddExtraInfoIntoArray"));
    SetTempFolder(QString());
}

TEST(ExtraInfo, BooleanValues)
{
    // -1 is the Visual Basic value of True, so the test must be "not 0" and not "equal to 1".
    EXPECT_EQ(IntToBool(-1), 1);
    EXPECT_EQ(IntToBool(0), 0);
    EXPECT_EQ(BoolToText(-1), "True");
    EXPECT_EQ(BoolToText(0), "False");
}
