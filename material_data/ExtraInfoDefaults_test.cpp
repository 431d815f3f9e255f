/*
 * Checks the loaded defaults against the fixture's sets on both engines: content and order of the
 * rows, an untouched array when nothing is found, and the display form of a range value. Rows()
 * turns the array into lists counted from 0, while direct access counts from 1.
 */
#include "material_data/ExtraInfoDefaults.h"

#include "core/Numbers.h"
#include "database/SqlLiterals.h"
#include "material_data/ExtraInfoDefaultsFixture_test.h"

#include <gtest/gtest.h>

using namespace MivoDataBase;

namespace {

using MaterialDataTesting::From;
using MaterialDataTesting::Open;

// The sets of material_data/ExtraInfoDefaultsFixture_test.h.
class ExtraInfoDefaults : public MaterialDataTesting::ExtraInfoDefaultsTest {};

} // namespace

// Set 5 orders range, list, text as 1, 2, 3, which differs from the union's order of members, so
// the sorting is tested as well.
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

TEST_P(ExtraInfoDefaults, NothingFoundLeavesTheArrayAlone)
{
    // Nine columns, unlike the eleven of a loaded result, so a replaced array would show in its
    // size.
    MivoCommon::TextArray a(9, 1);
    a(1, 1) = QStringLiteral("kept");
    // A set that does not exist; an empty owner key; a type without an owner table.
    ASSERT_TRUE(LoadExtraInfoArray(a, QStringLiteral("2"), 1, 0));
    ASSERT_TRUE(LoadExtraInfoArray(a, QString(), 1, 0));
    ASSERT_TRUE(LoadExtraInfoArray(a, QStringLiteral("1"), 2, 0));
    EXPECT_EQ(a.UBound(1), 9);
    EXPECT_EQ(a(1, 1), "kept");
}

TEST_P(ExtraInfoDefaults, RangeWithACommaReadsTheSame)
{
    ASSERT_TRUE(direct->execute("UPDATE Condition SET DefaultValue = 2.5 WHERE ObjectID = 2"));
    MivoCommon::TextArray a;
    ASSERT_TRUE(LoadExtraInfoArray(a, QStringLiteral("1"), 1, 0));
    // Column 9 is the value; the range is row 1 because its set order is 1.
    EXPECT_EQ(a(9, 1), Local("2.5"));
}

PELVARINE_BOTH_ENGINES(ExtraInfoDefaults);
