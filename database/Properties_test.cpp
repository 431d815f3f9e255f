/*
 * Checks property reads against rows with periods of validity: the view date picks the version, a
 * request array changes only where a name is found, and an array without a value column is an
 * error. Each test starts from the rows the fixture inserts on top of its base's.
 */
#include "database/Properties.h"

#include "common/Globals.h"
#include "database/ReadFixture_test.h"

using namespace MivoDataBase;
using ReadTesting::At;

namespace {

class Properties : public ReadTesting::ReadTest {
protected:
    void SetUp() override
    {
        ReadTest::SetUp();
        // A fatal failure in the base's SetUp ends only that function, so it is asked for here
        // before the inserts use the connection.
        if (HasFatalFailure()) return;
        // Two versions of one object that meet at the start of 2021: 2020-06-01 finds 20, the
        // present 25.
        property(50, "2020-01-01 00:00:00", "2021-01-01 00:00:00", "Tax", "20");
        property(50, "2021-01-01 00:00:00", "9999-12-31 23:59:59", "Tax", "25");
        property(51, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "O'Brien", "quoted");
    }
    void TearDown() override
    {
        // The view date outlives the test; left at 2020, it would make later reads answer old
        // values.
        SetViewDate(MivoCommon::EmptyDate());
        ReadTest::TearDown();
    }
    void property(int id, const char *from, const char *to, const char *name, const char *value)
    {
        ASSERT_TRUE(direct->execute(
            "INSERT INTO MivoProperty (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, Value) "
            "VALUES (?, ?, ?, 1, '', ?, ?)",
            {id, QString(from), QString(to), QString(name), QString(value)}));
    }
};

TEST_P(Properties, ValueAsOfTheWorkingDate)
{
    EXPECT_EQ(GetPropertyValue("Tax"), "25");
    SetViewDate(At("2020-06-01 00:00:00"));
    EXPECT_EQ(GetPropertyValue("Tax"), "20");
    EXPECT_EQ(GetPropertyValue("DefaultLanguage"), "2");
    EXPECT_EQ(GetPropertyValue("NoSuchProperty"), "");
    EXPECT_EQ(GetPropertyValue("O'Brien"), "quoted"); // a quote in the name is just a character
    EXPECT_EQ(ReadTest::LogCount("GetPropertyByArray"), 0);
}

TEST_P(Properties, RequestArrayFillsNamedPositionsOnly)
{
    MivoCommon::TextArray requests(2, 4);
    requests(1, 1) = "Tax";
    requests(2, 2) = "untouched"; // empty name
    requests(1, 3) = "NoSuchProperty";
    requests(2, 3) = "kept";
    requests(1, 4) = "DefaultLanguage";
    EXPECT_EQ(GetPropertyByArray(requests), 0);
    EXPECT_EQ(requests(2, 1), "25");
    EXPECT_EQ(requests(2, 2), "untouched");
    EXPECT_EQ(requests(2, 3), "kept");
    EXPECT_EQ(requests(2, 4), "2");
}

TEST_P(Properties, EmptyTableLeavesValuesAndWrongShapeIsAnError)
{
    ASSERT_TRUE(direct->execute("DELETE FROM MivoProperty"));
    MivoCommon::TextArray requests(2, 1);
    requests(1, 1) = "Tax";
    requests(2, 1) = "default";
    EXPECT_EQ(GetPropertyByArray(requests), 0);
    EXPECT_EQ(requests(2, 1), "default");

    // Its upper bound is 1, below the 2 needed; the empty table logged nothing, so the one log
    // entry is this call's.
    MivoCommon::TextArray narrow(1, 1);
    EXPECT_NE(GetPropertyByArray(narrow), 0);
    EXPECT_EQ(ReadTest::LogCount("GetPropertyByArray"), 1);
}

PELVARINE_BOTH_ENGINES(Properties);

} // namespace
