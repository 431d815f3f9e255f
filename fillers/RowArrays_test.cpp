/*
 * Checks the widget loaders and LoadDBArray against a small Item table, and the grid and combo
 * functions without one. The fixture writes three records before each of its tests, and the tests
 * read them back through the functions under test. Several tests put old content into a widget or
 * array first, because what has to be shown is whether a call clears it, replaces it or leaves it
 * alone. Steps within a test build on each other, so their order matters.
 */
#include "fillers/RowArrays.h"
#include "testing/LocalNumbers.h"

#include "database/StoredFiles.h"
#include "database/WriteFixture_test.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

using namespace MivoDataBase;

namespace {

// Items 1 and 2 are valid to the end of 9999, while item 3 ended on 2020-02-01. Reads of the
// present state therefore find two records, and a read of all versions finds three. Item 2 has no
// Amount and no item sets Count, which gives the array tests their empty fields.
class RowArrays : public WriteTesting::WriteTest {
protected:
    void SetUp() override
    {
        WriteTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before any row is written.
        if (HasFatalFailure()) return;
        row("Item", 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name, Made, Amount",
            {"A-1", "Alpha", "2019-05-06 00:00:00", 1.5});
        row("Item", 2, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name, Made",
            {"B-2", "Beta", "2019-05-06 08:30:00"});
        row("Item", 3, "2020-01-01 00:00:00", "2020-02-01 00:00:00", "Number, Name", {"C-3", "Gone"});
    }
    static QStringList Row(const MivoCommon::TextArray &a, int r)
    {
        QStringList out;
        for (int c = 0; c <= a.UBound(1); ++c) out << a(c, r);
        return out;
    }
    const QString sql = "SELECT Number, Made, Count, Amount FROM Item ORDER BY Number";
};

} // namespace

TEST_P(RowArrays, QueryRowsIntoATextArray)
{
    MivoCommon::TextArray a;
    ASSERT_TRUE(LoadDBArray(1, {"Item"}, sql, MivoCommon::EmptyDate(), a, true, false, 1));
    // The query's four fields fill columns 1 to 4; column 0 stays empty, which is why the expected
    // rows begin with "".
    ASSERT_EQ(a.UBound(1), 4);
    ASSERT_EQ(a.UBound(2), 2);
    QStringList first = Row(a, 1), second = Row(a, 2);
    // The amount may come with a decimal comma, so it is brought to a point before comparing.
    first[4].replace(',', '.');
    // A midnight time is dropped from the date, while item 2 keeps its 08:30:00; empty number
    // fields read as "0".
    EXPECT_EQ(first, (QStringList{"", "A-1", "2019-05-06", "0", "1.5"}));
    EXPECT_EQ(second, (QStringList{"", "B-2", "2019-05-06 08:30:00", "0", "0"}));

    // Appended without reset: the new rows follow.
    ASSERT_TRUE(LoadDBArray(1, {"Item"}, sql + " DESC", MivoCommon::EmptyDate(), a, false, false, 1));
    // Two rows kept plus two appended make four, and the descending order puts B-2 at row 3.
    ASSERT_EQ(a.UBound(2), 4);
    EXPECT_EQ(a(1, 3), "B-2");
    EXPECT_EQ(a(1, 4), "A-1");
    EXPECT_EQ(a(1, 1), "A-1");

    // Another width, or no row: false, the array as it was.
    const MivoCommon::TextArray kept = a;
    EXPECT_FALSE(LoadDBArray(1, {"Item"}, "SELECT Number FROM Item", MivoCommon::EmptyDate(), a, false, false, 1));
    EXPECT_FALSE(LoadDBArray(1, {"Item"}, "SELECT Number, Made, Count, Amount FROM Item WHERE Number = 'none'",
                             MivoCommon::EmptyDate(), a, true, false, 1));
    EXPECT_EQ(a, kept);
    // All versions: the removed record too.
    ASSERT_TRUE(LoadDBArray(1, {"Item"}, sql, MivoCommon::EmptyDate(), a, true, false, 4));
    EXPECT_EQ(a.UBound(2), 3);
}

TEST_P(RowArrays, NameBoxesShowNumberAndNameAndKeepTheKey)
{
    QLineEdit box;
    // Old text and an old key are set first, so that a box left uncleared would show.
    box.setText("stale");
    box.setProperty("Tag", "9");
    EXPECT_TRUE(SetDBTextBoxNameID(&box, "Item", "2", MivoCommon::EmptyDate(), "Number", "Name", "   ", false));
    EXPECT_EQ(box.text(), "B-2   Beta");
    EXPECT_EQ(box.property("Tag").toString(), "2");
    EXPECT_TRUE(
        SetDBTextBoxNameID(&box, "Item", "3", MivoCommon::EmptyDate(), "Number", "Name", "   ", false)); // removed
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(box.property("Tag").toString(), "");
    EXPECT_TRUE(SetDBTextBoxNameIDBySQL(&box, "SELECT ObjectID, Number, Name FROM Item WHERE Number = 'A-1'", {"Item"},
                                        MivoCommon::EmptyDate(), "ObjectID", "Number", "Name", "   ", false));
    EXPECT_EQ(box.text(), "A-1   Alpha");
    EXPECT_EQ(box.property("Tag").toString(), "1");
    EXPECT_FALSE(SetDBTextBoxNameID(nullptr, "Item", "2", MivoCommon::EmptyDate(), "Number", "Name", "   ", false));
}

TEST_P(RowArrays, PicturesKeptInTheDatabaseShow)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    ASSERT_TRUE(direct->execute("UPDATE Item SET Picture = ? WHERE ObjectID = 1", {StoredFileValue(png, "png")}));
    ASSERT_TRUE(direct->execute("UPDATE Item SET Picture = ? WHERE ObjectID = 2",
                                {StoredFileValue("%PDF-1.4 not a picture", "pdf")}));

    QLabel image;
    EXPECT_TRUE(LoadDBObjectImage("Item", "1", "Picture", &image));
    ASSERT_FALSE(image.pixmap().isNull());
    EXPECT_EQ(image.pixmap().size(), QSize(4, 3));
    EXPECT_EQ(image.property("Tag").toString(), "1");

    // The call returns true although nothing is shown: picture and key both still belong to item
    // 1.
    EXPECT_TRUE(LoadDBObjectImage("Item", "2", "Picture", &image)); // not a picture: left as it was
    EXPECT_EQ(image.pixmap().size(), QSize(4, 3));
    EXPECT_EQ(image.property("Tag").toString(), "1");
}

PELVARINE_BOTH_ENGINES(RowArrays);

TEST(GridNumbers, NextFreeNumberOfAColumn)
{
    struct Case {
        QList<QStringList> rows;
        qint32 next;
    };
    // The last case tells the rounding apart: 2.5 goes to the even 2 and gives 3, where rounding
    // up would give 4.
    const std::vector<Case> cases = {
        {{{"No."}, {"3"}, {"abc"}, {"7"}, {""}}, 8},
        {{{"No."}}, 1},
        {{{"No."}, {"-4"}}, 1},
        {{{"No."}, {Testing::Local("2.5")}, {"1"}}, 3}, // a cell as the grid shows it
    };
    for (const Case &c : cases) EXPECT_EQ(GetNextFlexNumber(MivoCommon::TextRowsGrid(c.rows), 0), c.next);
}

TEST(SamplingCombos, OtherTypesLeaveTheComboAlone)
{
    QComboBox combo;
    combo.addItem("kept");
    // Sampling type 5 and test type 2 return before any query, so this test needs no database.
    EXPECT_TRUE(LoadInspectionLevelCombo(&combo, 5));
    EXPECT_TRUE(LoadFactorCombo(&combo, 2, 0, 0));
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), "kept");
}
