/*
 * Runs the stored-value texts against real tables and compares the rows they give. The fixture
 * creates an extra-information table with all ten groups and one condition for each kind of value.
 * Group names the columns of one group for an insert, and Read runs the texts in order until one
 * gives nothing, as the callers do. One test follows an income through its store and BlockDepot
 * rows, the other a lot operation, where it also checks how the owner enters the text.
 */
#include "material_data/StoredConditions.h"
#include "core/Numbers.h"

#include "common/Globals.h"
#include "material_data/QueryRows.h"
#include "testing/TableFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace MivoDataBase;

namespace {

const char *const From = "2020-01-01 00:00:00";
const char *const Open = "9999-12-31 23:59:59";

class StoredConditions : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        // A failed ASSERT in the base SetUp ends only that function, so the failure has to be
        // asked for before the tables are touched.
        if (HasFatalFailure()) return;
        using MivoDataBase::Column;
        using MivoDataBase::ColumnKind;
        // Two store columns and ten groups of ten columns, 102 in all. Read also runs the text of
        // the first unused group, so its columns must exist too.
        std::vector<ColumnDecl> columns = {Column("StoreID"), Column("StoreType")};
        for (int g = 1; g <= 10; ++g) {
            const QString n = QString::number(g);
            for (const char *key : {"ExtraInfoID", "ExtraInfoRowID", "ConditionID", "ConditionType", "ConditionRowID"})
                columns.push_back({QString::fromLatin1(key) + n, ColumnKind::Integer, 0});
            for (const char *value : {"ConditionRowPercent", "ValueFrom", "ValueTo", "CurrentValue"})
                columns.push_back({QString::fromLatin1(value) + n, ColumnKind::Currency, 0});
            columns.push_back({QStringLiteral("CurrentText") + n, ColumnKind::Text, 250});
        }
        ASSERT_NO_FATAL_FAILURE(createTables({{"ArticleIncomeExtraInfo", columns, true, {}}}));
        // Emptied first, so that the fixed keys 1 to 3 and 11 are free and no other condition can
        // join.
        ASSERT_TRUE(direct->execute("DELETE FROM Condition"));
        ASSERT_TRUE(direct->execute("DELETE FROM ConditionRow"));
        insertRow("Condition", 1, From, Open, "Name", {"Colour"});
        insertRow("Condition", 2, From, Open, "Name", {"Length"});
        insertRow("Condition", 3, From, Open, "Name", {"Remark"});
        insertRow("ConditionRow", 11, From, Open, "ConditionID, Name, ConditionPercent", {1, "red", "80"});
    }
    // One group of a stored row: list (row), range (value) or text.
    static QString Group(int g, int type)
    {
        // arg replaces each %1, so Group(2, 2) ends in ValueFrom2, ValueTo2, CurrentValue2. The
        // values of an insert must follow this order.
        return QString("ExtraInfoID%1, ExtraInfoRowID%1, ConditionID%1, ConditionType%1").arg(g)
               + (type == 1   ? QString(", ConditionRowID%1, ConditionRowPercent%1").arg(g)
                  : type == 2 ? QString(", ValueFrom%1, ValueTo%1, CurrentValue%1").arg(g)
                              : QString(", CurrentText%1").arg(g));
    }
    // The rows of texts 1, 2, … until one gives none, as the views read them.
    QList<QStringList> Read(const QString &owner, int type, int &textsRun)
    {
        QStringList tables;
        MivoCommon::TextList texts;
        EXPECT_TRUE(GetStoreConditionSQL(owner, type, tables, texts));
        QList<QStringList> out;
        textsRun = 0;
        for (int i = 1; i <= 10; ++i) {
            MivoCommon::TextArray rows;
            // Counted before the read, so the text that gives nothing is included: three filled
            // groups make 4.
            ++textsRun;
            if (!LoadDBRows(1, tables, texts[i], MivoCommon::EmptyDate(), rows)) break;
            // The array holds fields in its first dimension and rows in its second, both read from
            // 1.
            for (int r = 1; r <= rows.UBound(2); ++r) {
                QStringList row;
                for (int f = 1; f <= rows.UBound(1); ++f) row << rows(f, r);
                out << row;
            }
        }
        // The texts have no ORDER BY, so the rows are sorted as text, from the first column on,
        // before they are compared.
        std::sort(out.begin(), out.end());
        return out;
    }
};

} // namespace

TEST_P(StoredConditions, ValuesOfAnIncomeGroupByGroup)
{
    // Income 1: a kept lot (store row 10) with three values, an isolated lot
    // (BlockDepot row 20) with one; income 2 is not read.
    insertRow("ArticleStore", 10, From, Open, "MaterialIncomeID", {1});
    insertRow("ArticleStore", 11, From, Open, "MaterialIncomeID", {2});
    insertRow("BlockDepot", 20, From, Open, "MaterialIncomeID, MaterialType", {1, 1});
    insertRow("ArticleIncomeExtraInfo", 1, From, Open,
              "StoreID, StoreType, " + Group(1, 1) + ", " + Group(2, 2) + ", " + Group(3, 3),
              {10, 2, 5, 51, 1, 1, 11, "80", 5, 52, 2, 2, "1", "9", "3.25", 5, 53, 3, 3, "scratch"});
    // StoreID 20 with StoreType 3 leads to BlockDepot; its range sits in group 1, so text 1
    // returns it while the range of lot 10 comes from text 2.
    insertRow("ArticleIncomeExtraInfo", 2, From, Open, "StoreID, StoreType, " + Group(1, 2),
              {20, 3, 5, 52, 2, 2, "0", "4", "1.5"});
    // The same list value for a lot of income 2: it would appear as a second red row if the income
    // were not part of the condition.
    insertRow("ArticleIncomeExtraInfo", 3, From, Open, "StoreID, StoreType, " + Group(1, 1),
              {11, 2, 5, 51, 1, 1, 11, "80"});
    // A list value whose row no longer exists is left out.
    insertRow("ArticleIncomeExtraInfo", 4, From, Open, "StoreID, StoreType, " + Group(1, 1),
              {10, 2, 5, 51, 1, 1, 99, "10"});
    int run = 0;
    const QList<QStringList> rows = Read("1", 1, run);
    EXPECT_EQ(run, 4); // text 4 gives no row: the readers stop there
    ASSERT_EQ(rows.size(), 4);
    const QList<QStringList> expected = {
        {"Colour", "5", "10", "51", "1", "1", "11", "80", "red"},
        {"Length", "5", "10", "52", "2", "2", "1", "9", "3.25"},
        {"Length", "5", "20", "52", "2", "2", "0", "4", "1.5"},
        {"Remark", "5", "10", "53", "3", "3", "0", "0", "scratch"},
    };
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(rows[i].size(), 9) << i;
        for (int f = 0; f < 9; ++f) {
            // Numbers may come back with their decimals.
            if (f == 6 || f == 7 || f == 8) {
                bool ok = false; // a stored number's text, in the canonical form
                const double v = MivoCommon::ProgramNumberValue(rows[i][f], &ok);
                if (ok) {
                    EXPECT_DOUBLE_EQ(v, QString(expected[i][f]).toDouble()) << i << " " << f;
                    continue;
                }
            }
            // Reached by the first six columns and by values such as red, which do not read as a
            // number.
            EXPECT_EQ(rows[i][f], expected[i][f]) << i << " " << f;
        }
    }
}

TEST_P(StoredConditions, ValuesOfALotOperation)
{
    // The text is in group 1 and the list value in group 2; sorting by name still puts Colour
    // before Remark. Group 3 is empty, so three texts are run.
    insertRow("ProductLotExtraInfo", 1, From, Open, "ProductLotOperationID, " + Group(1, 3) + ", " + Group(2, 1),
              {7, 5, 53, 3, 3, "painted", 5, 51, 1, 1, 11, "80"});
    insertRow("ProductLotExtraInfo", 2, From, Open, "ProductLotOperationID, " + Group(1, 3), {8, 5, 53, 3, 3, "other"});
    int run = 0;
    const QList<QStringList> rows = Read("7", 8, run);
    EXPECT_EQ(run, 3);
    ASSERT_EQ(rows.size(), 2);
    // Eight columns, one fewer than for an income, because a lot has no StoreID. The name of the
    // value therefore moves from index 8 to 7.
    EXPECT_EQ(rows[0].size(), 8);
    EXPECT_EQ(rows[0][0], "Colour");
    EXPECT_EQ(rows[0][7], "red");
    EXPECT_EQ(rows[1][0], "Remark");
    EXPECT_EQ(rows[1][7], "painted");
    // The owner goes in as a number only.
    QStringList tables;
    MivoCommon::TextList texts;
    ASSERT_TRUE(GetStoreConditionSQL("7 OR 1=1", 8, tables, texts));
    // A lot operation reads no store, so neither a store table nor BlockDepot is listed.
    EXPECT_EQ(tables, (QStringList{"Condition", "ConditionRow", "ProductLotExtraInfo"}));
    EXPECT_FALSE(texts[10].contains("OR 1=1"));
    EXPECT_TRUE(texts[10].contains("ConditionType10 = 3"));
}

PELVARINE_BOTH_ENGINES(StoredConditions);
