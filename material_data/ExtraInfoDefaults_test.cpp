#include "material_data/ExtraInfoDefaults.h"

#include "core/Numbers.h"
#include "database/SqlLiterals.h"
#include "platform/FlexGrid.h"
#include "testing/TableFixture.h"

#include <gtest/gtest.h>

using namespace MivoDataBase;

namespace {

const char *const From = "2020-01-01 00:00:00";
const char *const Open = "9999-12-31 23:59:59";

// Article 1 names set 5: a list with one default (order 2), a range with a
// default of two and a half (order 1), a text (order 3) and a list without a
// default (order 4). Article 2 names a set that does not exist; machine 3
// a set with two defaults in one list.
class ExtraInfoDefaults : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char *t : {"ExtraInfo", "ExtraInfoRow", "Condition", "ConditionRow", "Article", "Machine"})
            ASSERT_TRUE(direct->execute(QStringLiteral("DELETE FROM ") + t));
        insertRow("ExtraInfo", 5, From, Open, "Number, Name", {"X-5", "Steel"});
        insertRow("ExtraInfo", 6, From, Open, "Number, Name", {"X-6", "Press"});
        const char *cond = "Name, ConditionType, ValueFrom, ValueTo, DefaultValue, DefaultText";
        insertRow("Condition", 1, From, Open, cond, {"Colour", 1, 0, 0, 0, ""});
        insertRow("Condition", 2, From, Open, cond, {"Length", 2, "1", "4", "2.5", ""});
        insertRow("Condition", 3, From, Open, cond, {"Remark", 3, 0, 0, 0, "none"});
        insertRow("Condition", 4, From, Open, cond, {"Finish", 1, 0, 0, 0, ""});
        const char *row = "ConditionID, Name, ConditionPercent, DefaultValue, OrderRow";
        insertRow("ConditionRow", 11, From, Open, row, {1, "red", "80", false, 1});
        insertRow("ConditionRow", 12, From, Open, row, {1, "blue", "90", true, 2});
        insertRow("ConditionRow", 13, From, Open, row, {4, "matt", "50", false, 1});
        const char *link = "ExtraInfoID, ConditionID, OrderRow";
        insertRow("ExtraInfoRow", 21, From, Open, link, {5, 1, 2});
        insertRow("ExtraInfoRow", 22, From, Open, link, {5, 2, 1});
        insertRow("ExtraInfoRow", 23, From, Open, link, {5, 3, 3});
        insertRow("ExtraInfoRow", 24, From, Open, link, {5, 4, 4});
        insertRow("ExtraInfoRow", 25, From, Open, link, {6, 1, 1});
        insertRow("Article", 1, From, Open, "Number, Name, ExtraInfoID", {"A-1", "Bolt", 5});
        insertRow("Article", 2, From, Open, "Number, Name, ExtraInfoID", {"A-2", "Nut", 77});
        insertRow("Machine", 3, From, Open, "Number, Name, ExtraInfoID", {"M-3", "Press", 6});
    }
    static QString Local(const char *number)
    {
        QString text = QString::fromLatin1(number);
        return text.replace(QLatin1Char('.'), MivoCommon::DecimalSeparator());
    }
    static QList<QStringList> Rows(const MivoCommon::TextArray &a)
    {
        QList<QStringList> out;
        for (int r = 1; r <= a.UBound(2); ++r) {
            QStringList row;
            for (int c = 1; c <= a.UBound(1); ++c) row << a(c, r);
            out << row;
        }
        return out;
    }
};

} // namespace

TEST_P(ExtraInfoDefaults, ArrayListsDefaultsInSetOrderWithTheLotKey)
{
    MivoCommon::TextArray a;
    ASSERT_TRUE(LoadExtraInfoArray(a, QStringLiteral("1"), 1, 7));
    const auto rows = Rows(a);
    ASSERT_EQ(rows.size(), 3) << "the list without a default row is left out";
    ASSERT_EQ(a.UBound(1), 11);
    EXPECT_EQ(rows[0].mid(0, 9), (QStringList{"Length", "5", "7", "22", "2", "2", "1", "4", Local("2.5")}));
    EXPECT_EQ(rows[1].mid(0, 9), (QStringList{"Colour", "5", "7", "21", "1", "1", "12", "90", "blue"}));
    EXPECT_EQ(rows[2].mid(0, 9), (QStringList{"Remark", "5", "7", "23", "3", "3", "0", "0", "none"}));
    EXPECT_EQ(rows[0][10], "0") << "range and text rows carry 0 as their second order key";
    EXPECT_EQ(rows[1][10], "2");
}

TEST_P(ExtraInfoDefaults, NothingFoundLeavesTheArrayAndTheGridAlone)
{
    MivoCommon::TextArray a(9, 1);
    a(1, 1) = QStringLiteral("kept");
    // A set that does not exist; an empty owner key; a type without an owner table.
    ASSERT_TRUE(LoadExtraInfoArray(a, QStringLiteral("2"), 1, 0));
    ASSERT_TRUE(LoadExtraInfoArray(a, QString(), 1, 0));
    ASSERT_TRUE(LoadExtraInfoArray(a, QStringLiteral("1"), 2, 0));
    EXPECT_EQ(a.UBound(1), 9);
    EXPECT_EQ(a(1, 1), "kept");

    Platform::FlexGrid grid;
    grid.SetCols(9);
    grid.SetRows(3);
    ASSERT_TRUE(LoadExtraInfoFlex(grid, QStringLiteral("2"), 1, 0));
    EXPECT_EQ(grid.Rows(), 1) << "the grid keeps its header row only";
}

TEST_P(ExtraInfoDefaults, GridShowsNineColumnsAndTwoDefaultsOfOneList)
{
    Platform::FlexGrid grid;
    grid.SetCols(9);
    ASSERT_TRUE(LoadExtraInfoFlex(grid, QStringLiteral("1"), 1, 0));
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.TextMatrix(1, 8), Local("2.5"));
    EXPECT_EQ(grid.TextMatrix(1, 2), "0") << "lot key 0 reads 0";
    EXPECT_EQ(grid.TextMatrix(2, 8), "blue");

    // Two rows marked default: both are listed.
    insertRow("ConditionRow", 14, From, Open, "ConditionID, Name, ConditionPercent, DefaultValue, OrderRow",
              {1, "green", "70", true, 3});
    ASSERT_TRUE(LoadExtraInfoFlex(grid, QStringLiteral("3"), 5, 4));
    ASSERT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(1, 8), "blue");
    EXPECT_EQ(grid.TextMatrix(2, 8), "green");
    EXPECT_EQ(grid.TextMatrix(2, 2), "4");

    // An operation's set, for the lots passing it (owner types 8 to 10).
    ASSERT_TRUE(direct->execute("DELETE FROM Operation"));
    insertRow("Operation", 9, From, Open, "Number, Name, ExtraInfoID", {"O-9", "Paint", 6});
    ASSERT_TRUE(LoadExtraInfoFlex(grid, QStringLiteral("9"), 9, 0));
    EXPECT_EQ(grid.Rows(), 3);
}

TEST_P(ExtraInfoDefaults, RangeWithACommaReadsTheSame)
{
    ASSERT_TRUE(direct->execute("UPDATE Condition SET DefaultValue = 2.5 WHERE ObjectID = 2"));
    MivoCommon::TextArray a;
    ASSERT_TRUE(LoadExtraInfoArray(a, QStringLiteral("1"), 1, 0));
    EXPECT_EQ(a(9, 1), Local("2.5"));
}

PELVARINE_BOTH_ENGINES(ExtraInfoDefaults);
