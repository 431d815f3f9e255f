/*
 * Checks GetDBObject against the fixture's rows: which version a date and mode select, what an
 * empty date means, and what a failure leaves behind. The tests read through the read() helper,
 * which expects success and returns one column as texts, or call GetDBObject directly where the
 * recordset or the connection matters. The view date outlives a single call, so TearDown clears it
 * after each test.
 */
#include "database/Records.h"

#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/ReadFixture_test.h"

using namespace MivoDataBase;
using ReadTesting::At;

namespace {

class Records : public ReadTesting::ReadTest {
protected:
    void TearDown() override
    {
        // Without this, a view date set by one test would change what the next one reads for an
        // empty date.
        SetViewDate(MivoCommon::EmptyDate());
        ReadTest::TearDown();
    }
    // The names read for the key, in result order.
    QStringList read(const QString &table, const QString &id, const QDateTime &date, int mode = 1,
                     const QString &field = "Name")
    {
        // A missing record is still a successful read and gives an empty list, so "not found" and
        // "failed" stay apart.
        Db::Recordset rs;
        EXPECT_TRUE(GetDBObject(table, id, date, mode, 1, rs)) << table.toStdString() << " " << id.toStdString();
        return Column(rs, field);
    }
};

TEST_P(Records, VersionValidAtTheDate)
{
    struct Case {
        const char *table;
        const char *id;
        const char *date;
        int mode;
        const char *field;
        QStringList expected;
    };
    // Product 1 shows the modes apart: mode 2 gives the older version although the date lies in
    // the newer one, mode 3 gives the newest although the date precedes both, and mode 4 gives
    // both.
    const std::vector<Case> cases = {
        {"Product", "1", "2020-06-01 00:00:00", 1, "Name", {"Alpha old"}},
        {"Product", "1", "2023-01-01 00:00:00", 1, "Name", {"Alpha"}},
        {"Product", "3", "2022-01-01 10:00:00", 1, "Name", {"Gamma"}}, // removed at 10:00:00: still its last version
        {"Product", "3", "2022-01-01 10:00:01", 1, "Name", {}},
        {"Product", "99", "2023-01-01 00:00:00", 1, "Name", {}},
        {"Product", "1", "2023-01-01 00:00:00", 2, "Name", {"Alpha old"}},
        {"Product", "1", "2000-01-01 00:00:00", 3, "Name", {"Alpha"}},
        {"Product", "1", "2000-01-01 00:00:00", 4, "Weight", {"1.5", "2.25"}},
        {"ProductLot", "1", "1900-01-01 00:00:00", 1, "LotNumber", {"L-1"}}, // no versions: whatever the date
        {"ProductLot", "2", "2020-06-01 00:00:00", 1, "LotNumber", {}},      // removed
        {"ProductLot", "2", "2020-06-01 00:00:00", 4, "LotNumber", {}},
        {"Product", "1 OR 1=1", "2023-01-01 00:00:00", 1, "Name", {}}, // a key is a whole number or nothing
        {"Product", "", "2023-01-01 00:00:00", 1, "Name", {}},
    };
    for (const Case &c : cases) {
        QStringList got = read(c.table, c.id, At(c.date), c.mode, c.field);
        // Mode 4 is the one that returns several rows here; sorting keeps the test from depending
        // on their order.
        if (c.mode == 4) got.sort();
        // Lets a weight written with a decimal comma, "2,25", match the expected "2.25".
        for (QString &g : got) g.replace(',', '.');
        EXPECT_EQ(got, c.expected) << c.table << " " << c.id << " " << c.date << " mode " << c.mode;
    }
}

TEST_P(Records, EmptyDateReadsAsOfTheViewDate)
{
    EXPECT_EQ(read("Product", "1", MivoCommon::EmptyDate()), QStringList{"Alpha"});
    // One day before Product 1 changed, so the same empty date now finds the older version; the
    // read above, with no view date set, found the newer one.
    SetViewDate(At("2020-12-31 00:00:00"));
    EXPECT_EQ(read("Product", "1", MivoCommon::EmptyDate()), QStringList{"Alpha old"});
}

// A read through another index must not switch the current connection: it stays 1 after a read on
// index 2, and stays 0 when none was open before the read.
TEST_P(Records, DictionaryReadKeepsTheCurrentConnection)
{
    ASSERT_TRUE(OpenMivoConnection(1));
    Db::Recordset rs;
    ASSERT_TRUE(GetDBObject("MivoMessage", "1", MivoCommon::EmptyDate(), 1, 2, rs));
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(CurrentConnectionIndex(), 1);
    CloseMivoConnection();
    ASSERT_TRUE(GetDBObject("Product", "2", MivoCommon::EmptyDate(), 1, 1, rs));
    EXPECT_EQ(CurrentConnectionIndex(), 0);
}

TEST_P(Records, FailureIsLoggedAndGivesNoResult)
{
    Db::Recordset rs;
    // Makes the recordset a finished result beforehand, so that finding it closed shows the failed
    // call did it.
    rs.setColumns({{"x"}});
    rs.finish();
    EXPECT_FALSE(GetDBObject("NoSuchTable", "1", MivoCommon::EmptyDate(), 1, 1, rs));
    EXPECT_FALSE(rs.isOpen());
    // The table exists but mode 9 is not a valid one, so this fails for a different reason than
    // the missing table above.
    EXPECT_FALSE(GetDBObject("Product", "1", MivoCommon::EmptyDate(), 9, 1, rs));
    EXPECT_EQ(ReadTest::LogCount("GetDBObject"), 2);
    EXPECT_EQ(CurrentConnectionIndex(), 0);
    // A good read after two failures shows that the connection is still usable.
    EXPECT_EQ(read("Product", "2", MivoCommon::EmptyDate()), QStringList{"Beta"});
}

// TEST_P only defines the tests; they run once the suite is instantiated with its parameters.
PELVARINE_BOTH_ENGINES(Records);

} // namespace
