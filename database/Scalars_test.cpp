/*
 * Checks the scalar readers against the Product and ProductLot rows that the read fixture
 * supplies. Besides the returned values, the tests look at two side channels: presenter->boxes,
 * which collects the messages shown, and LogCount, which counts error log entries by function
 * name. Together these tell apart a silent default, a message and a logged failure. Within a test
 * the order matters, because the box and log counts add up and output variables carry over from
 * call to call.
 */
#include "database/Scalars.h"

#include "common/Globals.h"
#include "database/FieldText.h"
#include "database/ReadFixture_test.h"

using namespace MivoDataBase;
using ReadTesting::At;

namespace {

// Adds the two message texts, so that the tests can recognise a key by the text in the box.
class Scalars : public ReadTesting::ReadTest {
protected:
    void SetUp() override
    {
        ReadTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function; without this return,
        // messages would be added to a half-built fixture.
        if (HasFatalFailure()) return;
        addMessage("NoRowKey", "Nothing found.");
        addMessage("ManyRowsKey", "Too many.");
    }
    // The empty date reads the current rows: Product then has two, while 2020-07-01 gives three.
    const QDateTime now = MivoCommon::EmptyDate();
};

TEST_P(Scalars, OneRowValue)
{
    // Starts with an item in slot 1, so the UBound of 0 below proves that old content is dropped.
    MivoCommon::TextList values = MivoCommon::TextList::fromItems({"stale"});
    EXPECT_EQ(GetOneRowValue(1, "SELECT Name, Weight FROM Product", {"Product"}, now, values, "NoRowKey", "ManyRowsKey",
                             false),
              2);
    EXPECT_EQ(values.UBound(), 0);
    EXPECT_EQ(GetOneRowValue(1, "SELECT Name FROM Product WHERE ObjectID = 3", {"Product"}, now, values, "NoRowKey",
                             "ManyRowsKey", false),
              1);
    // The same query as before but with empty keys; it must add no box, hence two boxes after
    // three calls.
    EXPECT_EQ(GetOneRowValue(1, "SELECT Name FROM Product WHERE ObjectID = 3", {"Product"}, now, values, "", "", false),
              1);
    ASSERT_EQ(presenter->boxes.size(), 2u);
    EXPECT_EQ(presenter->boxes[0].text, "Too many.");
    // 48 is the value of vbExclamation.
    EXPECT_EQ(presenter->boxes[0].style, 48);
    EXPECT_EQ(presenter->boxes[1].text, "Nothing found.");

    ASSERT_EQ(GetOneRowValue(1, "SELECT Name, Number, Made FROM Product WHERE ObjectID = 2", {"Product"}, now, values,
                             "", "", false),
              0);
    // With localDates off, the date comes back in its stored form.
    EXPECT_EQ(values.items(), (QStringList{"Beta", "P-2", "2020-06-01 08:30:00"}));
    ASSERT_EQ(GetOneRowValue(1, "SELECT Made FROM Product WHERE ObjectID = 2", {"Product"}, now, values, "", "", true),
              0);
    EXPECT_EQ(values[1], LocalDateText(At("2020-06-01 08:30:00"), true));
    // Guards the comparison above, which would also hold if LocalDateText handed back the stored
    // form.
    EXPECT_NE(values[1], "2020-06-01 08:30:00");

    // A failed read shows no box even though NoRowKey is given; it leaves one log entry under
    // GetDBObjects instead.
    EXPECT_EQ(GetOneRowValue(1, "SELECT Nothing FROM Nowhere", {"Nowhere"}, now, values, "NoRowKey", "", false), 11);
    EXPECT_EQ(values.UBound(), 0);
    EXPECT_EQ(presenter->boxes.size(), 2u);
    EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), 1);
}

TEST_P(Scalars, OneValueAndAggregates)
{
    EXPECT_EQ(
        GetOneValueBySQL(1, "SELECT Name FROM Product WHERE ObjectID = 1", {"Product"}, now, "", "", "dflt", false),
        "Alpha");
    EXPECT_EQ(
        GetOneValueBySQL(1, "SELECT Name FROM Product WHERE ObjectID = 7", {"Product"}, now, "", "", "dflt", false),
        "dflt");
    EXPECT_TRUE(presenter->boxes.empty());

    struct Case {
        int kind;
        const char *field;
        const char *condition;
        QString expected;
    };
    // COUNT over no rows is 0, but SUM over no rows is NULL and gives the default. Kinds 0 and 6
    // lie just outside the valid range of 1 to 5.
    const std::vector<Case> cases = {
        {AggregateCount, "*", " WHERE Name = 'nobody'", "0"},
        {AggregateCount, "*", "", "2"},
        {AggregateSum, "Weight", "", NumberText(5.25)},
        {AggregateMin, "ObjectID", "", "1"},
        {AggregateMax, "Made", "", "dflt"}, // a date is not a number
        {AggregateSum, "Weight", " WHERE Name = 'nobody'", "dflt"},
        {0, "Weight", "", "dflt"},
        {6, "Weight", "", "dflt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetAggregateValue(1, "Product", c.field, now, c.kind, c.condition, "dflt"), c.expected)
            << c.kind << c.condition;
    // Falling back to the default is not an error: none of these cases may log a failed read.
    EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), 0);
}

TEST_P(Scalars, OneFieldOfARecord)
{
    EXPECT_EQ(GetOneFieldDBObject(1, "Product", "Name", "1", now, "dflt", "NoRowKey", ""), "Alpha");
    EXPECT_EQ(GetOneFieldDBObject(1, "ProductLot", "LotNumber", "3", now, "dflt", "", ""), "L-3");
    EXPECT_TRUE(presenter->boxes.empty());
    // Record 3 has no current row, so the default is returned and the message shown.
    EXPECT_EQ(GetOneFieldDBObject(1, "Product", "Name", "3", now, "dflt", "NoRowKey", ""), "dflt");
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text, "Nothing found.");
    // Empties the number but keeps the row, so the default below comes from the NULL field and not
    // from a missing record.
    ASSERT_TRUE(direct->execute("UPDATE Product SET Number = NULL WHERE ObjectID = 2"));
    EXPECT_EQ(GetOneFieldDBObject(1, "Product", "Number", "2", now, "dflt", "", ""), "dflt");
    // An unknown field gives the default and one log entry, whereas an unknown table, two lines
    // on, gives an empty string.
    EXPECT_EQ(GetOneFieldDBObject(1, "Product", "NoSuchField", "2", now, "dflt", "", ""), "dflt");
    EXPECT_EQ(ReadTest::LogCount("GetOneFieldDBObject"), 1);
    EXPECT_EQ(GetOneFieldDBObject(1, "NoSuchTable", "Name", "2", now, "dflt", "", ""), "");
}

TEST_P(Scalars, Counts)
{
    EXPECT_EQ(GetCountBySQL(1, "SELECT ObjectID FROM Product", {"Product"}, now, 1), 2);
    // Only the view mode differs from the line before: mode 4 returns five rows where mode 1
    // returns two.
    EXPECT_EQ(GetCountBySQL(1, "SELECT ObjectID FROM Product", {"Product"}, now, 4), 5);
    EXPECT_EQ(GetCountBySQL(1, "SELECT ObjectID FROM Product", {"Product"}, At("2020-07-01 00:00:00"), 1), 3);
    EXPECT_EQ(GetCountBySQL(1, "SELECT x FROM Nowhere", {"Nowhere"}, now, 1), 0);
    EXPECT_EQ(GetCountByTables(1, {"Product"}, now, ""), 2);
    EXPECT_EQ(GetCountByTables(1, {"ProductLot"}, now, ""), 2);
    // Two tables without a statement cannot be counted; the next call supplies the join and gets
    // 2.
    EXPECT_EQ(GetCountByTables(1, {"Product", "ProductLot"}, now, ""), 0);
    EXPECT_EQ(GetCountByTables(
                  1, {"Product", "ProductLot"}, now,
                  "SELECT COUNT(*) FROM Product INNER JOIN ProductLot ON ProductLot.ProductID = Product.ObjectID"),
              2);
    // The single value is "Alpha", which is not a number, so the count falls back to 0.
    EXPECT_EQ(GetCountByTables(1, {"Product"}, now, "SELECT Name FROM Product WHERE ObjectID = 1"), 0);
}

TEST_P(Scalars, NumberAndName)
{
    // Filled beforehand, so the checks below can tell a cleared variable from an untouched one.
    QString number = "x", name = "y", key = "k";
    EXPECT_FALSE(GetNumberNameByObjectID("Product", "0", now, number, name, "Number", "Name", false));
    EXPECT_EQ(number, "");
    EXPECT_EQ(name, "");
    EXPECT_FALSE(GetNumberNameByObjectID("", "1", now, number, name, "Number", "Name", false));
    EXPECT_FALSE(GetNumberNameByObjectID("Product", "3", now, number, name, "Number", "Name", false));
    // The date picks the version: on 2020-06-01 record 1 was still "Alpha old", while the current
    // row says "Alpha".
    ASSERT_TRUE(
        GetNumberNameByObjectID("Product", "1", At("2020-06-01 00:00:00"), number, name, "Number", "Name", false));
    EXPECT_EQ(number, "P-1");
    EXPECT_EQ(name, "Alpha old");
    // A date as the name is shown in the local form, its time only when asked.
    ASSERT_TRUE(GetNumberNameByObjectID("Product", "2", now, number, name, "Number", "Made", false));
    // The stored time is 08:30, but without timeFlag the result must equal the bare day.
    EXPECT_EQ(name, LocalDateText(At("2020-06-01 00:00:00"), false));
    ASSERT_TRUE(GetNumberNameByObjectID("Product", "2", now, number, name, "Number", "Made", true));
    EXPECT_EQ(name, LocalDateText(At("2020-06-01 08:30:00"), true));

    EXPECT_FALSE(GetNumberNameBySQL("", {"Product"}, now, key, number, name, "ObjectID", "Number", "Name", false));
    EXPECT_EQ(key, "k"); // not cleared
    // Two rows match, and the descending order puts P-2 first; that row is taken without
    // complaint.
    ASSERT_TRUE(GetNumberNameBySQL("SELECT ObjectID, Number, Name FROM Product ORDER BY Number DESC", {"Product"}, now,
                                   key, number, name, "ObjectID", "Number", "Name", false));
    EXPECT_EQ(key, "2");
    EXPECT_EQ(number, "P-2");
    EXPECT_EQ(name, "Beta");
    EXPECT_FALSE(GetNumberNameBySQL("SELECT ObjectID, Number, Name FROM Product WHERE ObjectID = 3", {"Product"}, now,
                                    key, number, name, "ObjectID", "Number", "Name", false));
    // The number was "P-2" from the call before, so an empty text shows that a query without rows
    // clears it too.
    EXPECT_EQ(number, "");
}

// TEST_P bodies do not run until their suite is instantiated, so a new parameterised suite needs
// such a line as well.
PELVARINE_BOTH_ENGINES(Scalars);

} // namespace
