#include "database/VersionedWrites.h"

#include "common/ErrorLog.h"
#include "database/AsOf.h"
#include "database/AsOfClock.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Records.h"
#include "database/TextRules.h"
#include "database/WriteFixture_test.h"
#include "platform/SessionCounts.h"
#include "testing/RefusingRule.h"

#include <QThread>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

using namespace MivoDataBase;
using WriteTesting::At;
using WriteTesting::Fields;
using WriteTesting::OpenEnd;

namespace {

class Writes : public WriteTesting::WriteTest {
protected:
    // An Item and a Plain row stored, and (on the server) another session
    // holding the lock of Item key 11 until it rolls back.
    std::unique_ptr<Db::Connection> keysWithElevenHeld()
    {
        row("Item", 9, "2001-01-01 00:00:00", "9999-12-31 23:59:59");
        row("Plain", 4, "2001-01-01 00:00:00", "9999-12-31 23:59:59");
        std::unique_ptr<Db::Connection> other = install->connectMain();
        if (GetParam() == Db::Engine::Postgres) {
            EXPECT_TRUE(other->beginTransaction());
            EXPECT_TRUE(other->execute("SELECT pg_advisory_xact_lock(hashtext('item'), 11)"));
        }
        return other;
    }
};

} // namespace

TEST_P(Writes, InsertTakesTheNextKeyTheActionDateAndTheUser)
{
    begin();
    const QDateTime actionDate = GetActionDate();
    auto fields = Fields({{"Number", "A-1"}, {"Name", "First"}, {"Count", "3"}});
    QString key;
    EXPECT_EQ(InsertDBObject(fields, "Item", MivoCommon::EmptyDate(), key, "ObjectID", "0"), 0);
    EXPECT_EQ(key, "1");
    ASSERT_TRUE(commit());
    auto v = versions("Item", 1);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].start, actionDate);
    EXPECT_EQ(v[0].end, OpenEnd);
    EXPECT_EQ(v[0].user, "7");
    EXPECT_EQ(v[0].row.value("Name").toString(), "First");
    EXPECT_EQ(v[0].row.value("Count").toInt(), 3);

    // Old versions and removed rows count for the maximum.
    row("Item", 41, "2001-01-01 00:00:00", "2002-01-01 00:00:00");
    begin();
    EXPECT_EQ(InsertDBObject(fields, "Item", At("2020-05-05 10:00:00"), key, "ObjectID", "0"), 0);
    EXPECT_EQ(key, "42");
    ASSERT_TRUE(commit());
    EXPECT_EQ(versions("Item", 42).at(0).start, At("2020-05-05 10:00:00"));
}

TEST_P(Writes, InsertWithATemplateCopiesItsDataColumns)
{
    row("Item", 5, "2001-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name, Count, Note",
        {"T-5", "Template", 9, "kept"});
    begin();
    auto fields = Fields({{"Name", "Copy"}});
    QString key;
    EXPECT_EQ(InsertDBObject(fields, "Item", MivoCommon::EmptyDate(), key, "ObjectID", "5"), 0);
    ASSERT_TRUE(commit());
    auto v = versions("Item", key.toLongLong());
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(key, "6");
    EXPECT_EQ(v[0].row.value("Number").toString(), "T-5");
    EXPECT_EQ(v[0].row.value("Name").toString(), "Copy");
    EXPECT_EQ(v[0].row.value("Note").toString(), "kept");
    EXPECT_EQ(v[0].user, "7");
    EXPECT_EQ(v[0].end, OpenEnd);
    EXPECT_NE(v[0].start, At("2001-01-01 00:00:00"));
}

TEST_P(Writes, ArraysNamingSystemColumnsFailTheWholeAction)
{
    struct Case {
        const char *name;
        std::function<qint32()> write;
    };
    QString key;
    row("Item", 1, "2001-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"One"});
    const std::vector<Case> cases = {
        {"insert",
         [&] {
             auto f = Fields({{"Name", "x"}, {"ObjectUser", "3"}});
             return InsertDBObject(f, "Item", MivoCommon::EmptyDate(), key, "ObjectID", "0");
         }},
        {"update",
         [&] {
             return UpdateDBObject(Fields({{"ObjectDate", "2020-01-01"}}), "Item", "1", MivoCommon::EmptyDate(), false);
         }},
        {"checked update",
         [&] {
             return UpdateDBObjectChecked(Fields({{"MainID", "1"}}), "Item", "1", MivoCommon::EmptyDate(), "One",
                                          "Name", false);
         }},
        {"multiple insert",
         [&] {
             MivoCommon::TextArray t(2, 1);
             t(1, 0) = "Name";
             t(2, 0) = "ObjectEndDate";
             t(1, 1) = "x";
             t(2, 1) = "2020-01-01";
             return InsertMultipleDBObject(t, "Item", MivoCommon::EmptyDate());
         }},
        {"typed insert of records",
         [&] {
             std::vector<qlonglong> keys;
             return InsertTypedRecords({"Name", "ObjectUser"}, {{QVariant("x"), QVariant(3)}}, "Item",
                                       MivoCommon::EmptyDate(), keys);
         }},
    };
    for (const Case &c : cases) {
        const int before = count("SELECT COUNT(*) FROM Item");
        begin();
        // A good write first: the failure must take it back too.
        auto good = Fields({{"Name", "good"}});
        ASSERT_EQ(InsertDBObject(good, "Item", MivoCommon::EmptyDate(), key, "ObjectID", "0"), 0);
        EXPECT_EQ(c.write(), FailureSystemColumn) << c.name;
        EXPECT_EQ(DBActionFailureCode(), FailureSystemColumn) << c.name;
        EXPECT_FALSE(commit()) << c.name;
        EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), before) << c.name;
    }
    ASSERT_EQ(presenter->reports.size(), cases.size());
}

// The first write of an action that fails decides how it ends. A write the
// server refuses at once (rows too many to go with the next statement, or
// one that goes with it), then the writes that follow it: on the server they
// fail only because the transaction refuses every statement after the first
// failure (a key reservation among them), which changes nothing of it. The
// action ends with that write's code, one log entry naming its routine and
// table, and nothing stored; the same on the embedded engine.
TEST_P(Writes, TheFirstFailedWriteOfAnActionIsTheOneReported)
{
    ASSERT_TRUE(Testing::RefuseRows(*direct, "Item", "NEW.Count = 7")) << direct->lastError().toStdString();
    for (const int rows : {300, 100, 3}) {
        SCOPED_TRACE(rows);
        ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));
        const int items = count("SELECT COUNT(*) FROM Item"), stock = count("SELECT COUNT(*) FROM Stock");
        const qsizetype logged = Testing::LogReports().size();
        presenter->boxes.clear();
        presenter->reports.clear();
        const bool saved = RunDBAction(1, [&] {
            MivoCommon::TextArray records(2, rows);
            records(1, 0) = "Name";
            records(2, 0) = "Count";
            for (int r = 1; r <= rows; ++r) {
                records(1, r) = QString("item %1").arg(r);
                records(2, r) = r == rows ? "7" : "1";
            }
            InsertMultipleDBObject(records, "Item", MivoCommon::EmptyDate());
            // What follows: rows of another table (their keys reserved), a record of it.
            MivoCommon::TextArray more(1, 2);
            more(1, 0) = "Name";
            more(1, 1) = "one";
            more(1, 2) = "two";
            InsertMultipleDBObject(more, "Stock", MivoCommon::EmptyDate());
            auto fields = Fields({{"Name", "three"}});
            QString key;
            InsertDBObject(fields, "Stock", MivoCommon::EmptyDate(), key, "ObjectID", "0");
        });
        EXPECT_FALSE(saved);
        EXPECT_EQ(DBActionFailureCode(), FailureRunTime);
        EXPECT_TRUE(presenter->boxes.empty());
        ASSERT_EQ(presenter->reports.size(), 1u);
        const QList<QStringList> reports = Testing::LogReports(logged);
        ASSERT_EQ(reports.size(), 1) << reports.value(1).join(" | ").toStdString();
        EXPECT_EQ(reports[0].value(0), "InsertMultipleDBSubObject");
        EXPECT_TRUE(reports[0].value(2).contains(Testing::RefusedRowText)) << reports[0].value(2).toStdString();
        EXPECT_EQ(reports[0].value(3), "Item");
        EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), items);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Stock"), stock);
    }
}

// Many records inserted together, as few: a date left empty in some of them
// leaves their column unset (their rows set other columns than the rows
// around them), and each record keeps its own values; a value refused in one
// record ends the action with that refusal and takes every record back.
TEST_P(Writes, ManyRecordsInsertedTogetherKeepTheirOwnColumnsAndGoBackWithOneRefused)
{
    for (const int rows : {300, 3}) {
        SCOPED_TRACE(rows);
        MivoCommon::TextArray records(3, rows);
        records(1, 0) = "Name";
        records(2, 0) = "Made";
        records(3, 0) = "Count";
        for (int r = 1; r <= rows; ++r) {
            records(1, r) = QString("made %1").arg(r);
            records(2, r) = r % 7 == 2 || r % 50 > 45
                                ? QString()
                                : QString("2024-02-%1 04:05:06").arg(1 + r % 28, 2, 10, QChar('0'));
            records(3, r) = QString::number(r * 3);
        }
        ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));
        begin();
        ASSERT_EQ(InsertMultipleDBObject(records, "Item", MivoCommon::EmptyDate()), 0);
        ASSERT_TRUE(commit());
        for (int r = 1; r <= rows; ++r) {
            Db::Recordset rs;
            ASSERT_TRUE(direct->query("SELECT Name, Made, Count FROM Item WHERE ObjectID = ?", rs,
                                      {records(0, r).toLongLong()}));
            ASSERT_FALSE(rs.eof()) << r;
            EXPECT_EQ(rs.value(0).toString(), records(1, r)) << r;
            EXPECT_EQ(rs.value(1).isNull(), records(2, r).isEmpty()) << r;
            if (!records(2, r).isEmpty()) {
                EXPECT_EQ(Db::dateTimeToDbText(rs.value(1).toDateTime()), records(2, r)) << r;
            }
            EXPECT_EQ(rs.value(2).toLongLong(), r * 3) << r;
        }

        // One count beyond its column, near the end; a write after it in the
        // action changes nothing of how the action ends: its code, the one
        // report of the refused field, nothing stored.
        const int items = count("SELECT COUNT(*) FROM Item"), stock = count("SELECT COUNT(*) FROM Stock");
        records(3, rows - 1) = "99999999999";
        ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));
        const qsizetype logged = Testing::LogReports().size();
        begin();
        EXPECT_NE(InsertMultipleDBObject(records, "Item", MivoCommon::EmptyDate()), 0);
        auto after = Fields({{"Name", "after"}});
        QString key;
        InsertDBObject(after, "Stock", MivoCommon::EmptyDate(), key, "ObjectID", "0");
        EXPECT_EQ(DBActionFailureCode(), FailureFieldValue);
        EXPECT_FALSE(commit());
        EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), items);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Stock"), stock);
        const QList<QStringList> reports = Testing::LogReports(logged);
        ASSERT_EQ(reports.size(), 1) << reports.value(1).join(" | ").toStdString();
        EXPECT_FALSE(reports[0].join(" | ").contains("refused as it was made")) << reports[0].join(" | ").toStdString();
    }
}

// One rule holds an insert back to go with the action's next statement, on
// the server: records inserted together cost the round trips a record
// inserted alone costs (their keys, then the read they go with).
TEST_P(Writes, RecordsInsertedTogetherAreHeldAsARecordInsertedAlone)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine has no round trips";
    auto tripsOf = [&](const std::function<qint32()> &insert) -> quint64 {
        quint64 fewest = std::numeric_limits<quint64>::max();
        for (int attempt = 0; attempt < 3; ++attempt) {
            begin();
            Db::Connection *conn = MivoCommon::GetOpenConnection();
            Db::SessionCounts *counts = conn ? Db::SessionCountsOf(*conn) : nullptr;
            EXPECT_NE(counts, nullptr);
            if (!counts) return 0;
            const quint64 before = counts->roundTrips();
            EXPECT_EQ(insert(), 0);
            Db::Recordset rs;
            EXPECT_TRUE(conn->query("SELECT COUNT(*) FROM Item", rs));
            fewest = std::min(fewest, counts->roundTrips() - before);
            RollbackDBAction(1, false);
        }
        return fewest;
    };
    const quint64 alone = tripsOf([] {
        auto fields = Fields({{"Name", "alone"}});
        QString key;
        return InsertDBObject(fields, "Item", MivoCommon::EmptyDate(), key, "ObjectID", "0");
    });
    const quint64 together = tripsOf([] {
        MivoCommon::TextArray records(1, 3);
        records(1, 0) = "Name";
        for (int r = 1; r <= 3; ++r) records(1, r) = QString("together %1").arg(r);
        return InsertMultipleDBObject(records, "Item", MivoCommon::EmptyDate());
    });
    const quint64 typed = tripsOf([] {
        std::vector<qlonglong> keys;
        return InsertTypedRecords({"Name"}, {{QVariant("a")}, {QVariant("b")}}, "Item", MivoCommon::EmptyDate(), keys);
    });
    EXPECT_EQ(together, alone);
    EXPECT_EQ(typed, alone);
}

TEST_P(Writes, TwoUpdatesInOneActionMakeOneNewVersion)
{
    row("Item", 3, "2020-01-01 00:00:00", "2021-01-01 00:00:00", "Name, Count", {"Oldest", 1});
    row("Item", 3, "2021-01-01 00:00:01", "9999-12-31 23:59:59", "Name, Count", {"Current", 2});
    begin();
    const QDateTime d = GetActionDate();
    EXPECT_EQ(UpdateDBObject(Fields({{"Name", "Changed"}}), "Item", "3", MivoCommon::EmptyDate(), false), 0);
    EXPECT_EQ(UpdateDBObject(Fields({{"Count", "5"}}), "Item", "3", MivoCommon::EmptyDate(), false), 0);
    ASSERT_TRUE(commit());
    auto v = versions("Item", 3);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].end, At("2021-01-01 00:00:00")); // untouched
    EXPECT_EQ(v[1].end, d.addSecs(-1));
    EXPECT_EQ(v[1].row.value("Name").toString(), "Current");
    EXPECT_EQ(v[2].start, d);
    EXPECT_EQ(v[2].end, OpenEnd);
    EXPECT_EQ(v[2].row.value("Name").toString(), "Changed");
    EXPECT_EQ(v[2].row.value("Count").toInt(), 5);
    EXPECT_EQ(v[2].user, "7");
}

// The versions an action wrote are its own by table, record and date: a
// version of the same key and start in another table, written meanwhile by
// another workstation, is superseded rather than written over; the table
// named in another case is the same table; a change dated elsewhere is not
// written into the action's version.
TEST_P(Writes, AnActionsOwnVersionsAreThoseOfTheirTableRecordAndDate)
{
    row("Item", 3, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"item"});
    row("Item", 4, "2020-01-01 00:00:00", "2021-05-31 23:59:59", "Name", {"four"});
    row("Item", 4, "2021-06-01 00:00:00", "9999-12-31 23:59:59", "Name", {"four b"});
    begin();
    const QDateTime d = GetActionDate();
    EXPECT_EQ(UpdateDBObject(Fields({{"Name", "item 1"}}), "Item", "3", MivoCommon::EmptyDate(), false), 0);
    ASSERT_TRUE(MivoCommon::GetOpenConnection()->execute(
        "INSERT INTO Stock (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Name) VALUES (3, ?, ?, 3, 'theirs')",
        {d, OpenEnd}));
    EXPECT_EQ(UpdateDBObject(Fields({{"Name", "mine"}}), "Stock", "3", MivoCommon::EmptyDate(), false), 0);
    EXPECT_EQ(UpdateDBObject(Fields({{"Name", "item 2"}}), "item", "3", MivoCommon::EmptyDate(), false), 0);
    EXPECT_EQ(UpdateDBObject(Fields({{"Name", "four 1"}}), "Item", "4", MivoCommon::EmptyDate(), false), 0);
    EXPECT_EQ(UpdateDBObject(Fields({{"Name", "four 2"}}), "Item", "4", At("2021-06-01 00:00:00"), false), 0);
    ASSERT_TRUE(commit());
    struct Case {
        const char *table;
        qlonglong key;
        std::vector<const char *> names; // of its versions, oldest first
    };
    const Case cases[] = {
        {"Item", 3, {"item", "item 2"}},
        {"Stock", 3, {"theirs", "mine"}},
        {"Item", 4, {"four", "four b", "four 2", "four 1"}},
    };
    for (const Case &c : cases) {
        const auto v = versions(c.table, c.key);
        ASSERT_EQ(v.size(), c.names.size()) << c.table << " " << c.key;
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_EQ(v[i].row.value("Name").toString().toStdString(), c.names[i])
                << c.table << " " << c.key << " " << i;
    }
}

TEST_P(Writes, BackDatedUpdateSplitsTheVersionValidAtItsDate)
{
    // B from tB to t1 - 1 s, A from t1: an update at t0 between them.
    row("Item", 4, "2020-01-01 00:00:00", "2020-12-31 23:59:59", "Name, Count", {"B", 1});
    row("Item", 4, "2021-01-01 00:00:00", "9999-12-31 23:59:59", "Name, Count", {"A", 2});
    begin();
    EXPECT_EQ(UpdateDBObject(Fields({{"Name", "C"}}), "Item", "4", At("2020-06-01 12:00:00"), false), 0);
    ASSERT_TRUE(commit());
    auto v = versions("Item", 4);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].end, At("2020-06-01 11:59:59"));
    EXPECT_EQ(v[1].start, At("2020-06-01 12:00:00"));
    EXPECT_EQ(v[1].end, At("2020-12-31 23:59:59"));
    EXPECT_EQ(v[1].row.value("Name").toString(), "C");
    EXPECT_EQ(v[1].row.value("Count").toInt(), 1); // B's columns
    EXPECT_EQ(v[2].row.value("Name").toString(), "A");
    EXPECT_EQ(v[2].start, At("2021-01-01 00:00:00"));
}

// A record changed in consecutive seconds keeps a version of one second:
// it is read at its second, and a change dated at that second finds it.
TEST_P(Writes, AVersionOfOneSecondIsFoundAtItsSecond)
{
    const QDateTime t = At("2022-03-04 08:00:00");
    QString key;
    auto first = Fields({{"Name", "first"}});
    begin();
    ASSERT_EQ(InsertDBObject(first, "Item", t, key, "ObjectID", "0"), 0);
    ASSERT_TRUE(commit());
    begin();
    ASSERT_EQ(UpdateDBObject(Fields({{"Name", "second"}}), "Item", key, t.addSecs(1), false), 0);
    ASSERT_TRUE(commit());
    begin();
    ASSERT_EQ(UpdateDBObject(Fields({{"Name", "third"}}), "Item", key, t.addSecs(2), false), 0);
    ASSERT_TRUE(commit());
    auto v = versions("Item", key.toLongLong());
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1].start, t.addSecs(1));
    EXPECT_EQ(v[1].end, t.addSecs(1));
    for (int second = 0; second <= 2; ++second) {
        Db::Recordset rs;
        ASSERT_TRUE(GetDBObject("Item", key, t.addSecs(second), 1, MainIndex, rs));
        ASSERT_EQ(rs.recordCount(), 1) << second;
        EXPECT_EQ(rs.value("Name").toString(), QStringList({"first", "second", "third"})[second]);
    }

    // A change dated at that second splits that version, not "not found".
    begin();
    EXPECT_EQ(UpdateDBObject(Fields({{"Count", "7"}}), "Item", key, t.addSecs(1), false), 0);
    ASSERT_TRUE(commit());
    Db::Recordset at;
    ASSERT_TRUE(GetDBObject("Item", key, t.addSecs(1), 1, MainIndex, at));
    ASSERT_EQ(at.recordCount(), 1);
    EXPECT_EQ(at.value("Name").toString(), "second");
    EXPECT_EQ(at.value("Count").toInt(), 7);
    // The superseded one ends before it starts; "third" is still current.
    v = versions("Item", key.toLongLong());
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Item WHERE ObjectID = " + key + " AND ObjectDate <= ObjectEndDate"), 3);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Item WHERE ObjectID = " + key + " AND ObjectEndDate >= '9999-12-31 23:59:59'"), 1);
}

// An update follows the latest of many versions, and of two with the same
// dates the one stored last.
TEST_P(Writes, AnUpdateFollowsTheLatestOfManyVersions)
{
    for (int h = 0; h < 40; ++h) {
        const QDateTime start = At("2020-01-01 00:00:00").addSecs(3600 * h);
        const QByteArray from = Db::dateTimeToDbText(start).toUtf8();
        const QByteArray to = Db::dateTimeToDbText(start.addSecs(3599)).toUtf8();
        row("Item", 5, from.constData(), to.constData(), "Name, Count", {QStringLiteral("v%1").arg(h), 100 + h});
    }
    row("Item", 5, "2021-01-01 00:00:00", "9999-12-31 23:59:59", "Name, Count", {"stored first", 1});
    row("Item", 5, "2021-01-01 00:00:00", "9999-12-31 23:59:59", "Name, Count", {"stored last", 2});
    begin();
    const QDateTime d = GetActionDate();
    ASSERT_EQ(UpdateDBObject(Fields({{"Name", "Changed"}}), "Item", "5", MivoCommon::EmptyDate(), false), 0);
    ASSERT_TRUE(commit());
    auto v = versions("Item", 5);
    ASSERT_EQ(v.size(), 43u);
    std::map<QString, WriteTesting::Version> byName;
    for (const WriteTesting::Version &version : v) byName[version.row.value("Name").toString()] = version;
    EXPECT_EQ(byName["stored last"].end, d.addSecs(-1));
    EXPECT_EQ(byName["stored first"].end, OpenEnd);
    EXPECT_EQ(byName["v39"].end, At("2020-01-02 15:59:59"));
    EXPECT_EQ(byName["Changed"].start, d);
    EXPECT_EQ(byName["Changed"].end, OpenEnd);
    EXPECT_EQ(byName["Changed"].row.value("Count").toInt(), 2);
}

TEST_P(Writes, UpdateFailuresRecordTheirCodes)
{
    row("Item", 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name, Price", {"One", 5.5});
    row("Item", 2, "2020-01-01 00:00:00", "2020-06-01 00:00:00", "Name", {"Removed"});
    struct Case {
        const char *name;
        std::function<qint32()> write;
        qint32 answer;
        int code;
    };
    const std::vector<Case> cases = {
        {"before the first version",
         [] {
             return UpdateDBObject(Fields({{"Name", "x"}}), "Item", "1", At("2019-01-01 00:00:00"), false);
         },
         3, 3},
        {"after the removal",
         [] {
             return UpdateDBObject(Fields({{"Name", "x"}}), "Item", "2", At("2021-01-01 00:00:00"), false);
         },
         3, 3},
        {"no such key",
         [] {
             return UpdateDBObject(Fields({{"Name", "x"}}), "Item", "77", MivoCommon::EmptyDate(), false);
         },
         3, 3},
        {"a key beyond 32 bits",
         [] {
             return UpdateDBObject(Fields({{"Name", "x"}}), "Item", "2147483649", MivoCommon::EmptyDate(), false);
         },
         3, 3},
        {"a key beyond 32 bits, dated, of a plain table",
         [] {
             return UpdateDBObject(Fields({{"Name", "x"}}), "Plain", "-9999999999", At("2021-01-01 00:00:00"), false);
         },
         3, 3},
        {"no current row of a plain table",
         [] {
             return UpdateDBObject(Fields({{"Name", "x"}}), "Plain", "9", MivoCommon::EmptyDate(), false);
         },
         3, 3},
        {"condition",
         [] {
             return UpdateDBSubObject(Fields({{"Name", "x"}}), "Item", "1", MivoCommon::EmptyDate(),
                                      Fields({{"Name", "one", "="}}), false);
         },
         4, 4},
        {"expected value",
         [] {
             return UpdateDBObjectChecked(Fields({{"Name", "x"}}), "Item", "1", MivoCommon::EmptyDate(), "5", "Price",
                                          false);
         },
         4, 5},
        {"value of the wrong type",
         [] {
             return UpdateDBObject(Fields({{"Count", "abc"}}), "Item", "1", MivoCommon::EmptyDate(), false);
         },
         FailureColumnCondition, FailureColumnCondition},
        {"value beyond its column",
         [] {
             return UpdateDBObject(Fields({{"Count", "99999999999"}}), "Item", "1", MivoCommon::EmptyDate(), false);
         },
         12, 12},
        {"unknown column",
         [] {
             return UpdateDBObject(Fields({{"Nothing", "1"}}), "Item", "1", MivoCommon::EmptyDate(), false);
         },
         12, 12},
    };
    for (const Case &c : cases) {
        begin();
        EXPECT_EQ(c.write(), c.answer) << c.name;
        EXPECT_EQ(DBActionFailureCode(), c.code) << c.name;
        EXPECT_FALSE(commit()) << c.name;
        EXPECT_EQ(versions("Item", 1).size(), 1u) << c.name;
    }
    // The expected value read through the field reader holds.
    begin();
    EXPECT_EQ(UpdateDBObjectChecked(Fields({{"Name", "checked"}}), "Item", "1", MivoCommon::EmptyDate(), "5.5", "Price",
                                    false),
              0);
    ASSERT_TRUE(commit());
    EXPECT_EQ(versions("Item", 1).back().row.value("Name").toString(), "checked");
}

// A key no 32-bit column can hold names no record on either engine: read,
// removed or changed, it is "not found", never a failure of the statement.
TEST_P(Writes, KeysBeyondThirtyTwoBitsAreNotFound)
{
    row("Item", 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"One"});
    for (const char *key : {"2147483648", "4294967297", "-2147483649", "999999999999999999"}) {
        SCOPED_TRACE(key);
        Db::Recordset rs;
        ASSERT_TRUE(GetDBObject("Item", key, MivoCommon::EmptyDate(), 1, MainIndex, rs));
        EXPECT_TRUE(rs.eof());
        begin();
        EXPECT_EQ(DeleteDBObject("Item", key, MivoCommon::EmptyDate()), 0);
        EXPECT_EQ(UpdateOneField("Name", "x", "Item", key, MivoCommon::EmptyDate()), FailureNotFound);
        EXPECT_EQ(DBActionFailureCode(), FailureNotFound);
        EXPECT_FALSE(commit());
    }
    // No statement failed on the way.
    for (const char *procedure : {"GetDBObject", "DeleteDBObject", "UpdateDBSubObject", "ExecuteSQL"})
        EXPECT_EQ(LogCount(procedure), 0) << procedure;
    EXPECT_EQ(versions("Item", 1).size(), 1u);
}

TEST_P(Writes, WritesOutsideAnActionFail)
{
    QString key;
    auto fields = Fields({{"Name", "x"}});
    EXPECT_NE(InsertDBObject(fields, "Item", MivoCommon::EmptyDate(), key, "ObjectID", "0"), 0);
    EXPECT_EQ(DBActionFailureCode(), FailureRunTime);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), 0);
    EXPECT_EQ(GetMaxID("Item"), "");
}

TEST_P(Writes, PlainTablesAreOverwrittenAndRemovedForGood)
{
    row("Plain", 1, "2001-01-01 00:00:00", "9999-12-31 23:59:59", "Name, Count", {"One", 1});
    begin();
    EXPECT_EQ(UpdateDBObject(Fields({{"Count", "2"}}), "Plain", "1", MivoCommon::EmptyDate(), false), 0);
    EXPECT_EQ(UpdateDBObject(Fields({{"Count", "3"}}), "Plain", "1", MivoCommon::EmptyDate(), false), 0);
    ASSERT_TRUE(commit());
    auto v = versions("Plain", 1);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].row.value("Count").toInt(), 3);
    EXPECT_EQ(v[0].start, At("2001-01-01 00:00:00"));
    EXPECT_EQ(v[0].user, "7");

    begin();
    EXPECT_EQ(DeleteDBObject("Plain", "1", MivoCommon::EmptyDate()), 0);
    ASSERT_TRUE(commit());
    EXPECT_EQ(versions("Plain", 1).at(0).end, At("1753-01-01 00:00:00"));
    Db::Recordset rs;
    ASSERT_TRUE(GetDBObject("Plain", "1", MivoCommon::EmptyDate(), 1, 1, rs));
    EXPECT_TRUE(rs.eof());
}

TEST_P(Writes, RemovalClosesTheCurrentVersionAtTheClock)
{
    row("Item", 1, "2020-01-01 00:00:00", "2020-12-31 23:59:59", "Name", {"Old"});
    row("Item", 1, "2021-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"Current"});
    begin();
    const QDateTime actionDate = GetActionDate();
    QThread::msleep(1100); // the clock moves past the action's date
    EXPECT_EQ(DeleteDBObject("Item", "1", MivoCommon::EmptyDate()), 0);
    EXPECT_EQ(DeleteDBObject("Item", "1", MivoCommon::EmptyDate()), 0); // nothing left to close: no failure
    ASSERT_TRUE(commit());
    auto v = versions("Item", 1);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].end, At("2020-12-31 23:59:59"));
    EXPECT_GT(v[1].end, actionDate);
    EXPECT_LE(v[1].end, QDateTime::currentDateTime());
    // Removed: no update dated after the removal.
    begin();
    EXPECT_EQ(UpdateDBObject(Fields({{"Name", "x"}}), "Item", "1", v[1].end.addSecs(1), false), FailureNotFound);
    EXPECT_FALSE(commit());
}

// On the server the keys of the further rows are reserved together: a key
// whose lock another writer holds is passed over, the rest stay in order.
TEST_P(Writes, MultipleInsertPassesOverAKeyAnotherWriterHolds)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "one writer at a time on the embedded engine";
    row("Item", 9, "2001-01-01 00:00:00", "9999-12-31 23:59:59");
    std::unique_ptr<Db::Connection> other = install->connectMain();
    ASSERT_TRUE(other->beginTransaction());
    ASSERT_TRUE(other->execute("SELECT pg_advisory_xact_lock(hashtext('item'), 11)"));
    MivoCommon::TextArray t(1, 4);
    t(1, 0) = "Name";
    for (int i = 1; i <= 4; ++i) t(1, i) = QString("N%1").arg(i);
    begin();
    EXPECT_EQ(InsertMultipleDBObject(t, "Item", MivoCommon::EmptyDate()), 0);
    ASSERT_TRUE(commit());
    other->rollback();
    EXPECT_EQ((QStringList{t(0, 1), t(0, 2), t(0, 3), t(0, 4)}), (QStringList{"10", "12", "13", "14"}));
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(versions("Item", t(0, i).toLongLong()).size(), 1u) << i;
    EXPECT_TRUE(versions("Item", 11).empty());
}

namespace {
// Three Item records to insert together: N1..N3, counted 10, 20, 30.
MivoCommon::TextArray ThreeItems()
{
    MivoCommon::TextArray t(2, 3);
    t(1, 0) = "Name";
    t(2, 0) = "Count";
    for (int i = 1; i <= 3; ++i) {
        t(1, i) = QString("N%1").arg(i);
        t(2, i) = QString::number(i * 10);
    }
    return t;
}
} // namespace

TEST_P(Writes, MultipleInsertNumbersTheRecordsInOrder)
{
    row("Item", 9, "2001-01-01 00:00:00", "9999-12-31 23:59:59");
    MivoCommon::TextArray t = ThreeItems();
    begin();
    const QDateTime d = GetActionDate();
    EXPECT_EQ(InsertMultipleDBObject(t, "Item", MivoCommon::EmptyDate()), 0);
    ASSERT_TRUE(commit());
    EXPECT_EQ((QStringList{t(0, 1), t(0, 2), t(0, 3)}), (QStringList{"10", "11", "12"}));
    for (int i = 1; i <= 3; ++i) {
        auto v = versions("Item", 9 + i);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].row.value("Name").toString(), QString("N%1").arg(i));
        EXPECT_EQ(v[0].row.value("Count").toInt(), i * 10);
        EXPECT_EQ(v[0].start, d);
        EXPECT_EQ(v[0].end, OpenEnd);
        EXPECT_EQ(v[0].user, "7");
    }
    // After an earlier failure in the action nothing of it is written.
    begin();
    UpdateDBObject(Fields({{"Name", "x"}}), "Item", "999", MivoCommon::EmptyDate(), false);
    EXPECT_EQ(InsertMultipleDBObject(t, "Item", MivoCommon::EmptyDate()), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), 4);
    EXPECT_FALSE(commit());
}

// Records inserted together and changed again in their action, by date and
// by the clock, keep the one version that action wrote.
TEST_P(Writes, RecordsInsertedTogetherAreChangedInTheVersionTheirActionWrote)
{
    row("Item", 9, "2001-01-01 00:00:00", "9999-12-31 23:59:59");
    MivoCommon::TextArray t = ThreeItems();
    begin();
    ASSERT_EQ(InsertMultipleDBObject(t, "Item", MivoCommon::EmptyDate()), 0);
    for (int i = 1; i <= 3; ++i) {
        const qint32 answer =
            i == 2 ? UpdateOneField("Count", QString::number(i), "Item", t(0, i), MivoCommon::EmptyDate())
                   : UpdateDBObject(Fields({{"Count", QString::number(i)}}), "Item", t(0, i), MivoCommon::EmptyDate(),
                                    false);
        EXPECT_EQ(answer, 0) << i;
    }
    ASSERT_TRUE(commit());
    for (int i = 1; i <= 3; ++i) {
        auto v = versions("Item", 9 + i);
        ASSERT_EQ(v.size(), 1u) << i;
        EXPECT_EQ(v[0].row.value("Name").toString(), QString("N%1").arg(i));
        EXPECT_EQ(v[0].row.value("Count").toInt(), i);
        EXPECT_EQ(v[0].end, OpenEnd);
    }
}

// Records written with one field fixed: every record takes the fixed value
// (its own is never read), the records themselves stay as they were, and a
// fixed value its column cannot take fails the write.
TEST_P(Writes, MultipleInsertWithAFixedFieldLeavesTheRecordsAsTheyAre)
{
    row("Item", 9, "2001-01-01 00:00:00", "9999-12-31 23:59:59");
    struct Case {
        const char *fixed;
        qint32 result;
        int count; // the stored Count, when written
    };
    const Case cases[] = {{"77", FailureNone, 77}, {"x", FailureFieldValue, 0}};
    for (const Case &c : cases) {
        MivoCommon::TextArray t(2, 3);
        t(1, 0) = "Name";
        t(2, 0) = "Count";
        for (int i = 1; i <= 3; ++i) {
            t(1, i) = QString("F%1").arg(i);
            t(2, i) = "not a number";
        }
        const MivoCommon::TextArray before = t;
        const int first = count("SELECT MAX(ObjectID) FROM Item") + 1;
        begin();
        EXPECT_EQ(InsertMultipleDBObjectWith(t, "Item", MivoCommon::EmptyDate(), 2, c.fixed), c.result) << c.fixed;
        EXPECT_TRUE(t == before) << c.fixed;
        if (c.result != FailureNone) {
            EXPECT_FALSE(commit()) << "nothing of a failed write is kept";
            EXPECT_EQ(count("SELECT MAX(ObjectID) FROM Item"), first - 1);
            continue;
        }
        ASSERT_TRUE(commit());
        for (int i = 1; i <= 3; ++i) {
            auto v = versions("Item", first + i - 1);
            ASSERT_EQ(v.size(), 1u) << i;
            EXPECT_EQ(v[0].row.value("Name").toString(), QString("F%1").arg(i));
            EXPECT_EQ(v[0].row.value("Count").toInt(), c.count);
            EXPECT_EQ(v[0].end, OpenEnd);
            EXPECT_EQ(v[0].user, "7");
        }
    }
}

// An action reserves a table's keys in runs: the records it inserts one by
// one and together take the keys after the largest in turn; on the server a
// key that another writer's commit took meanwhile is passed over.
TEST_P(Writes, KeysOfOneActionFollowEachOtherAndPassOverKeysCommittedMeanwhile)
{
    const bool server = GetParam() == Db::Engine::Postgres;
    row("Item", 9, "2001-01-01 00:00:00", "9999-12-31 23:59:59");
    begin();
    QStringList keys;
    for (int i = 1; i <= 3; ++i) {
        QString key;
        auto fields = Fields({{"Name", QString("S%1").arg(i)}});
        EXPECT_EQ(InsertDBObject(fields, "Item", MivoCommon::EmptyDate(), key, "ObjectID", "0"), 0);
        keys << key;
        if (i == 1 && server) row("Item", 12, "2001-01-01 00:00:00", "9999-12-31 23:59:59"); // committed at once
    }
    MivoCommon::TextArray t(1, 3);
    t(1, 0) = "Name";
    for (int i = 1; i <= 3; ++i) t(1, i) = QString("M%1").arg(i);
    EXPECT_EQ(InsertMultipleDBObject(t, "Item", MivoCommon::EmptyDate()), 0);
    keys << t(0, 1) << t(0, 2) << t(0, 3);
    ASSERT_TRUE(commit());
    EXPECT_EQ(keys, server ? QStringList({"10", "11", "13", "14", "15", "16"})
                           : QStringList({"10", "11", "12", "13", "14", "15"}));
    for (const QString &key : keys) EXPECT_EQ(versions("Item", key.toLongLong()).size(), 1u) << key.toStdString();
    // The next action starts again from the largest key.
    begin();
    QString key;
    auto fields = Fields({{"Name", "Next"}});
    EXPECT_EQ(InsertDBObject(fields, "Item", MivoCommon::EmptyDate(), key, "ObjectID", "0"), 0);
    ASSERT_TRUE(commit());
    EXPECT_EQ(key, server ? "17" : "16");
}

TEST_P(Writes, KeysReservedForSeveralTablesTogetherAreTheOnesTheirInsertsTake)
{
    const bool server = GetParam() == Db::Engine::Postgres;
    std::unique_ptr<Db::Connection> other = keysWithElevenHeld();
    EXPECT_TRUE(ReserveActionKeys({"Item"}, {2})); // outside an action: nothing to do
    begin();
    // A table named twice counts once; Plain's key is left to its insert.
    ASSERT_TRUE(ReserveActionKeys({"Item", "Plain", "Item"}, {2, 1, 5}));
    MivoCommon::TextArray items(1, 3);
    items(1, 0) = "Name";
    for (int i = 1; i <= 3; ++i) items(1, i) = QString("R%1").arg(i);
    EXPECT_EQ(InsertMultipleDBObject(items, "Item", MivoCommon::EmptyDate()), 0);
    QString plain;
    auto fields = Fields({{"Name", "P"}});
    EXPECT_EQ(InsertDBObject(fields, "Plain", MivoCommon::EmptyDate(), plain, "ObjectID", "0"), 0);
    // Keys of an action already reserving are not reserved again.
    ASSERT_TRUE(ReserveActionKeys({"Item"}, {1}));
    QString item;
    auto more = Fields({{"Name", "R4"}});
    EXPECT_EQ(InsertDBObject(more, "Item", MivoCommon::EmptyDate(), item, "ObjectID", "0"), 0);
    ASSERT_TRUE(commit());
    if (server) other->rollback();
    EXPECT_EQ((QStringList{items(0, 1), items(0, 2), items(0, 3), item}),
              server ? QStringList({"10", "12", "13", "14"}) : QStringList({"10", "11", "12", "13"}));
    EXPECT_EQ(plain, "5");
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(versions("Item", items(0, i).toLongLong()).size(), 1u) << i;
    EXPECT_EQ(versions("Plain", 5).size(), 1u);
    if (server) { EXPECT_TRUE(versions("Item", 11).empty()); }
}

// A reservation sent ahead goes with the action's next statement and is
// taken in by the reservation that follows, which then costs no round trip
// of its own; one never taken in leaves nothing behind, and one of other
// counts is not taken for it.
TEST_P(Writes, KeysReservedAheadAreTakenInByTheReservationThatFollows)
{
    const bool server = GetParam() == Db::Engine::Postgres;
    std::unique_ptr<Db::Connection> other = keysWithElevenHeld();
    const struct {
        int ahead;        // Item keys sent ahead (none: 0)
        bool readBetween; // a read of the action goes between
        int taken;        // Item keys the reservation then asks for
        quint64 trips;    // of the read and the reservation, on the server
        QStringList server, embedded;
    } cases[] = {
        // Taken in from the read's round trip.
        {2, true, 2, 1, {"10", "12"}, {"10", "11"}},
        // Not answered yet: the reservation's own round trip carries it.
        {2, false, 2, 1, {"10", "12"}, {"10", "11"}},
        // Other counts: reserved anew.
        {2, true, 3, 2, {"10", "12", "13"}, {"10", "11", "12"}},
        {0, true, 2, 2, {"10", "12"}, {"10", "11"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ahead << (c.readBetween ? " read between " : " ") << c.taken);
        // The fewest of a few tries: now and then the action asks the
        // server's clock once more, where the kept reading cannot tell the
        // second.
        quint64 fewest = std::numeric_limits<quint64>::max();
        for (int attempt = 0; attempt < 3; ++attempt) {
            begin();
            Db::Connection *conn = MivoCommon::GetOpenConnection();
            ASSERT_NE(conn, nullptr);
            Db::SessionCounts *counts = Db::SessionCountsOf(*conn);
            const quint64 before = counts ? counts->roundTrips() : 0;
            if (c.ahead > 0) ReserveActionKeysWithNext({"Item", "Plain"}, {c.ahead, 1});
            if (c.readBetween) {
                Db::Recordset rs;
                ASSERT_TRUE(conn->query("SELECT COUNT(*) FROM Plain", rs));
                EXPECT_EQ(rs.value(0).toInt(), 1);
            }
            ASSERT_TRUE(ReserveActionKeys({"Item", "Plain"}, {c.taken, 1}));
            if (counts) fewest = std::min(fewest, counts->roundTrips() - before);
            MivoCommon::TextArray items(1, c.taken);
            items(1, 0) = "Name";
            for (int i = 1; i <= c.taken; ++i) items(1, i) = QString("R%1").arg(i);
            EXPECT_EQ(InsertMultipleDBObject(items, "Item", MivoCommon::EmptyDate()), 0);
            QString plain;
            auto fields = Fields({{"Name", "P"}});
            EXPECT_EQ(InsertDBObject(fields, "Plain", MivoCommon::EmptyDate(), plain, "ObjectID", "0"), 0);
            QStringList keys;
            for (int i = 1; i <= c.taken; ++i) keys << items(0, i);
            EXPECT_EQ(keys, server ? c.server : c.embedded);
            EXPECT_EQ(plain, "5");
            // Rolled back: the next case starts from the same keys.
            RollbackDBAction(1, false);
            if (!server) break;
        }
        if (server) { EXPECT_EQ(fewest, c.trips); }
    }
    if (server) other->rollback();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Plain"), 1);
}

namespace {
// Records R1..Rn of Item counted 1..n, inserted one by one in the running
// action; their keys, or those answered so far when an insert failed.
QStringList InsertOneByOne(int n, std::vector<qint32> *answers = nullptr)
{
    QStringList keys;
    for (int i = 1; i <= n; ++i) {
        QString key;
        auto fields = Fields({{"Name", QString("R%1").arg(i)}, {"Count", QString::number(i)}});
        const qint32 answer = InsertDBObject(fields, "Item", MivoCommon::EmptyDate(), key, "ObjectID", "0");
        if (answers) answers->push_back(answer);
        keys << key;
    }
    return keys;
}

QStringList KeysFrom(qlonglong first, qlonglong n)
{
    QStringList keys;
    for (qlonglong k = first; k < first + n; ++k) keys << QString::number(k);
    return keys;
}
} // namespace

// Records inserted one by one in an action take the keys after the largest
// in turn and are stored as given; on the server they go with the action's
// key reservations, whose runs grow, so that many records cost a few round
// trips (about one for each doubling of their number), and the keys of the
// last run left unused are taken by the next action.
TEST_P(Writes, RecordsInsertedOneByOneGoWithTheirKeyReservations)
{
    const bool server = GetParam() == Db::Engine::Postgres;
    row("Item", 9, "2001-01-01 00:00:00", "9999-12-31 23:59:59");
    qlonglong first = 10;
    for (const int n : {30, 300}) {
        SCOPED_TRACE(n);
        begin();
        const QDateTime d = GetActionDate();
        Db::Connection *conn = MivoCommon::GetOpenConnection();
        ASSERT_NE(conn, nullptr);
        Db::SessionCounts *counts = Db::SessionCountsOf(*conn);
        const quint64 before = counts ? counts->roundTrips() : 0;
        const QStringList keys = InsertOneByOne(n);
        ASSERT_TRUE(commit());
        if (server) {
            ASSERT_NE(counts, nullptr);
            // One reservation for each doubling; the first record's statement
            // prepared, the commit, now and then the clock.
            EXPECT_LE(counts->roundTrips() - before, static_cast<quint64>(std::ceil(std::log2(n))) + 5);
        }
        EXPECT_EQ(keys, KeysFrom(first, n));
        EXPECT_EQ(count(QString("SELECT COUNT(*) FROM Item WHERE ObjectID >= %1").arg(first)), n);
        for (int i = 1; i <= n; ++i) {
            const auto v = versions("Item", first + i - 1);
            ASSERT_EQ(v.size(), 1u) << i;
            EXPECT_EQ(v[0].row.value("Name").toString(), QString("R%1").arg(i));
            EXPECT_EQ(v[0].row.value("Count").toInt(), i);
            EXPECT_EQ(v[0].start, d);
            EXPECT_EQ(v[0].end, OpenEnd);
            EXPECT_EQ(v[0].user, "7");
        }
        first += n;
    }
}

// On a database whose characters the server is asked about, the reads an
// action sends together still go together: a thousand records inserted one
// by one cost the round trips they cost on a UTF-8 database.
TEST_P(Writes, RecordsInsertedOneByOneCostAsFewRoundTripsOnEveryCharacterSet)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine has no round trips";
    constexpr int n = 1000;
    const auto tripsOf = [&] {
        begin();
        Db::Connection *conn = MivoCommon::GetOpenConnection();
        Db::SessionCounts *counts = conn ? Db::SessionCountsOf(*conn) : nullptr;
        EXPECT_NE(counts, nullptr);
        if (!counts) return quint64(0);
        const quint64 before = counts->roundTrips();
        const QStringList keys = InsertOneByOne(n);
        EXPECT_TRUE(commit());
        EXPECT_EQ(keys.size(), n);
        EXPECT_EQ(keys.count(QString()), 0);
        return counts->roundTrips() - before;
    };
    // One reservation for each doubling; the first record's statement
    // prepared, the commit, now and then the clock.
    const quint64 most = static_cast<quint64>(std::ceil(std::log2(n))) + 5;
    const quint64 utf8 = tripsOf();
    EXPECT_LE(utf8, most);
    for (const char *encoding : {"WIN1252", "EUC_KR", "EUC_TW"})
        OnCopyIn(encoding, [&] {
            const int stored = count("SELECT COUNT(*) FROM Item");
            const quint64 trips = tripsOf();
            EXPECT_LE(trips, most) << "on UTF8: " << utf8;
            EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), stored + n);
        });
}

// A record the server refuses fails the action as it fails it when its
// insert is answered at once, wherever the refusal is answered on the
// server (with a later key reservation, or with the commit): rolled back,
// a run-time failure, nothing of it stored, and the next action takes the
// same keys.
TEST_P(Writes, ARecordRefusedAmongOnesInsertedOneByOneFailsTheWholeAction)
{
    row("Item", 9, "2001-01-01 00:00:00", "9999-12-31 23:59:59");
    ASSERT_TRUE(direct->execute(GetParam() == Db::Engine::Postgres
                                    ? "ALTER TABLE Item ADD CONSTRAINT RefusedCount CHECK (Count <> 5 AND Count <> 8)"
                                    : "CREATE TRIGGER RefusedCount BEFORE INSERT ON Item WHEN NEW.Count IN (5, 8) "
                                      "BEGIN SELECT RAISE(ABORT, 'refused count'); END"))
        << direct->lastError().toStdString();
    for (const int n : {6, 8}) {
        SCOPED_TRACE(n);
        begin();
        std::vector<qint32> answers;
        InsertOneByOne(n, &answers);
        ASSERT_EQ(answers.size(), static_cast<size_t>(n));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(answers[static_cast<size_t>(i)], 0) << i + 1;
        EXPECT_FALSE(commit());
        EXPECT_EQ(DBActionFailureCode(), FailureRunTime);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), 1);
    }
    begin();
    EXPECT_EQ(InsertOneByOne(4), KeysFrom(10, 4));
    ASSERT_TRUE(commit());
}

// Another workstation inserting while the action inserts one by one: each
// passes over the keys the other holds or committed meanwhile, no key is
// given twice, and together they leave no key unused between theirs.
TEST_P(Writes, TwoWorkstationsInsertingAtOnceGetDistinctKeysWithoutGaps)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "one writer at a time on the embedded engine";
    row("Item", 9, "2001-01-01 00:00:00", "9999-12-31 23:59:59");
    std::unique_ptr<Db::Connection> other = install->connectMain();
    // The other workstation's insert: its keys reserved as an action
    // reserves them, its records stored and committed.
    QStringList theirs;
    auto theyInsert = [&](int wanted) {
        ASSERT_TRUE(other->beginTransaction());
        LockSet locks;
        std::vector<qlonglong> keys, more;
        // From the largest key on, a key at a time past the ones held.
        qlonglong next = 0;
        for (int tries = 0; static_cast<int>(keys.size()) < wanted && tries < 10; ++tries) {
            ASSERT_TRUE(
                locks.reserveUnused(other.get(), "Item", next, wanted - static_cast<int>(keys.size()), more, next));
            keys.insert(keys.end(), more.begin(), more.end());
        }
        for (const qlonglong key : keys) {
            ASSERT_TRUE(other->execute("INSERT INTO Item (ObjectID, ObjectDate, ObjectEndDate, Name) VALUES (?, ?, ?, "
                                       "'theirs')",
                                       {key, At("2001-01-01 00:00:00"), OpenEnd}))
                << other->lastError().toStdString();
            theirs << QString::number(key);
        }
        ASSERT_TRUE(other->commit());
    };
    begin();
    QStringList mine = InsertOneByOne(1);
    ASSERT_NO_FATAL_FAILURE(theyInsert(2)); // while this action holds its first key
    mine << InsertOneByOne(2);
    ASSERT_NO_FATAL_FAILURE(theyInsert(1)); // while it holds the rest of its run of four
    mine << InsertOneByOne(3);
    ASSERT_TRUE(commit());
    EXPECT_EQ(mine, QStringList({"10", "13", "14", "15", "16", "18"}));
    EXPECT_EQ(theirs, QStringList({"11", "12", "17"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), 10);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT ObjectID) FROM Item"), 10);
    EXPECT_EQ(count("SELECT MAX(ObjectID) FROM Item"), 18);
}

TEST_P(Writes, ChangesOfOneRecordInOneActionKeepOneVersionThatNeverStartsInTheFuture)
{
    row("Item", 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Count", {0});
    begin();
    // Clock updates and action-dated updates of one record, twenty in all.
    for (int i = 1; i <= 20; ++i) {
        const qint32 answer = i % 2 ? UpdateOneField("Count", QString::number(i), "Item", "1", MivoCommon::EmptyDate())
                                    : UpdateDBObject(Fields({{"Count", QString::number(i)}}), "Item", "1",
                                                     MivoCommon::EmptyDate(), false);
        EXPECT_EQ(answer, 0) << i;
    }
    ASSERT_TRUE(commit());
    const QDateTime committed = QDateTime::currentDateTime();
    auto v = versions("Item", 1);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].end, v[1].start.addSecs(-1));
    EXPECT_EQ(v[1].row.value("Count").toInt(), 20);
    EXPECT_EQ(v[1].end, OpenEnd);
    EXPECT_LE(v[1].start, committed);
    // Read "now" at once: the last state.
    Db::Recordset now;
    ASSERT_TRUE(GetDBObject("Item", "1", MivoCommon::EmptyDate(), 1, MainIndex, now));
    ASSERT_EQ(now.recordCount(), 1);
    EXPECT_EQ(now.value("Count").toInt(), 20);
}

// Another user's version from the same second: both stay in the history,
// the later one is current, and nothing starts in the future.
TEST_P(Writes, TwoActionsInTheSameSecondKeepBothVersions)
{
    const QDateTime second =
        QDateTime::fromString(QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"), "yyyy-MM-dd HH:mm:ss");
    row("Item", 1, "2020-01-01 00:00:00", Db::dateTimeToDbText(second.addSecs(-1)).toUtf8().constData(), "Name",
        {"old"});
    ASSERT_TRUE(direct->execute(
        "INSERT INTO Item (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Name) VALUES (1, ?, ?, 3, 'theirs')",
        {second, OpenEnd}));
    // The same second as the last commit is no reason to refuse a save.
    ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = ? WHERE Name = 'LastDateChange'",
                                {Db::dateTimeToDbText(second)}));
    ASSERT_TRUE(BeginDBAction(1, 1));
    EXPECT_EQ(UpdateDBObject(Fields({{"Name", "mine"}}), "Item", "1", MivoCommon::EmptyDate(), false), 0);
    ASSERT_TRUE(commit());
    const QDateTime committed = QDateTime::currentDateTime();
    auto v = versions("Item", 1);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1].row.value("Name").toString(), "theirs");
    EXPECT_EQ(v[1].user, "3");
    EXPECT_EQ(v[2].row.value("Name").toString(), "mine");
    EXPECT_EQ(v[2].user, "7");
    EXPECT_GE(v[2].start, v[1].start);
    EXPECT_LE(v[2].start, committed);
    EXPECT_EQ(v[1].end, v[2].start.addSecs(-1));
    EXPECT_EQ(v[2].end, OpenEnd);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Item WHERE ObjectID = 1 AND ObjectEndDate >= '9999-12-31 23:59:59'"), 1);
    Db::Recordset now;
    ASSERT_TRUE(GetDBObject("Item", "1", MivoCommon::EmptyDate(), 1, MainIndex, now));
    ASSERT_EQ(now.recordCount(), 1);
    EXPECT_EQ(now.value("Name").toString(), "mine");
}

// A change whose record got a newer version after the action's date was
// taken comes after that version, not behind it.
TEST_P(Writes, AVersionIsNeverFiledBehindANewerOne)
{
    row("Item", 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"old"});
    row("Item", 2, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"old"});
    // The newer version of record 2 starts a little later than the action's
    // date will be (with room for a busy machine).
    const QDateTime newer = QDateTime::fromString(
        QDateTime::currentDateTime().addSecs(3).toString("yyyy-MM-dd HH:mm:ss"), "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(direct->execute("UPDATE Item SET ObjectEndDate = ? WHERE ObjectID = 2", {newer.addSecs(-1)}));
    ASSERT_TRUE(direct->execute(
        "INSERT INTO Item (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Name) VALUES (2, ?, ?, 3, 'theirs')",
        {newer, OpenEnd}));
    begin();
    EXPECT_EQ(UpdateDBObject(Fields({{"Name", "mine"}}), "Item", "1", MivoCommon::EmptyDate(), false), 0);
    const QDateTime actionDate = GetActionDate();
    EXPECT_LT(actionDate, newer);
    while (QDateTime::currentDateTime() < newer.addMSecs(100)) QThread::msleep(20);
    EXPECT_EQ(UpdateDBObject(Fields({{"Name", "mine"}}), "Item", "2", MivoCommon::EmptyDate(), false), 0);
    ASSERT_TRUE(commit());
    auto one = versions("Item", 1);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[1].start, actionDate);
    auto two = versions("Item", 2);
    ASSERT_EQ(two.size(), 3u);
    EXPECT_EQ(two[2].row.value("Name").toString(), "mine");
    EXPECT_GE(two[2].start, newer);
    EXPECT_EQ(two[2].end, OpenEnd);
    EXPECT_EQ(two[1].end, two[2].start.addSecs(-1));
}

// Many records changed at once get, record for record, the versions that
// single updates write: a plain current version, one another action began
// later than the action's date, one this action wrote already, a record
// named twice. Records 1.. go through UpdateDBObjects, their twins 11..
// through UpdateDBObject, in the same action.
TEST_P(Writes, ManyRecordsChangedAtOnceGetTheVersionsOfSingleUpdates)
{
    const QString later = Db::dateTimeToDbText(QDateTime::fromString(
        QDateTime::currentDateTime().addSecs(2).toString("yyyy-MM-dd HH:mm:ss"), "yyyy-MM-dd HH:mm:ss"));
    for (const int twin : {0, 10}) {
        const QString columns = "Number, Name, Amount, Price, Count, Small, Made, Active, Picture, Note";
        const QVariantList values = {
            "N", "old", 1.5, "2.25", 3, 4, At("2019-05-06 07:08:09"), true, QByteArray("bytes"), "note"};
        row("Item", twin + 1, "2019-01-01 00:00:00", "2019-12-31 23:59:59", columns, values);
        row("Item", twin + 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", columns, values);
        row("Item", twin + 2, "2020-01-01 00:00:00", "2020-06-30 23:59:59", columns, values);
        row("Item", twin + 2, later.toUtf8().constData(), "9999-12-31 23:59:59", columns, values);
        row("Item", twin + 3, "2020-01-01 00:00:00", "9999-12-31 23:59:59", columns, values);
        row("Item", twin + 4, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"plain"});
    }
    const auto fields = Fields({{"Name", "moved"}, {"Made", "0100-01-01 00:00:00"}, {"Count", "42"}});
    begin();
    for (const char *own : {"3", "13"})
        ASSERT_EQ(UpdateDBObject(Fields({{"Number", "own"}}), "Item", own, MivoCommon::EmptyDate(), false), 0);
    EXPECT_EQ(UpdateDBObjects(fields, "Item", {"1", "2", "3", "4", "1"}), 0);
    for (const char *single : {"11", "12", "13", "14"})
        EXPECT_EQ(UpdateDBObject(fields, "Item", single, MivoCommon::EmptyDate(), false), 0) << single;
    const QDateTime d = GetActionDate();
    ASSERT_TRUE(commit());

    for (qlonglong id = 1; id <= 4; ++id) {
        SCOPED_TRACE(id);
        const auto mine = versions("Item", id), theirs = versions("Item", id + 10);
        ASSERT_EQ(mine.size(), theirs.size());
        for (size_t i = 0; i < mine.size(); ++i) {
            EXPECT_EQ(mine[i].start, theirs[i].start) << i;
            EXPECT_EQ(mine[i].end, theirs[i].end) << i;
            EXPECT_EQ(mine[i].user, theirs[i].user) << i;
            for (int c = 0; c < mine[i].row.fieldCount(); ++c) {
                const QString name = mine[i].row.column(c).name;
                if (name.compare("MainID", Qt::CaseInsensitive) && name.compare("ObjectID", Qt::CaseInsensitive)) {
                    EXPECT_EQ(mine[i].row.value(c), theirs[i].row.value(c)) << i << ' ' << name.toStdString();
                }
            }
        }
        EXPECT_EQ(mine.back().row.value("Name").toString(), "moved");
        EXPECT_EQ(mine.back().row.value("Count").toInt(), 42);
        EXPECT_EQ(mine.back().end, OpenEnd);
        EXPECT_EQ(mine.back().user, "7");
    }
    // What that is: a new version from the action's date, the old one
    // closed a second before; after another action's later version, a new
    // one from that version's second; the version this action wrote
    // changed in place; a record named twice changed once.
    const auto one = versions("Item", 1), two = versions("Item", 2), three = versions("Item", 3);
    ASSERT_EQ(one.size(), 3u);
    EXPECT_EQ(one[2].start, d);
    EXPECT_EQ(one[2].row.value("Made").toDateTime(), d);
    EXPECT_EQ(one[1].end, d.addSecs(-1));
    EXPECT_EQ(one[1].row.value("Name").toString(), "old");
    EXPECT_EQ(one[2].row.value("Picture").toByteArray(), "bytes");
    ASSERT_EQ(two.size(), 3u);
    EXPECT_EQ(Db::dateTimeToDbText(two[2].start), later);
    EXPECT_EQ(two[1].end, two[2].start.addSecs(-1));
    ASSERT_EQ(three.size(), 2u);
    EXPECT_EQ(three[1].row.value("Number").toString(), "own");
    EXPECT_EQ(three[1].row.value("Name").toString(), "moved");
    EXPECT_EQ(versions("Item", 4).size(), 2u);

    // A record without a current version fails the whole change, as a
    // single update does: nothing is written.
    row("Item", 5, "2020-01-01 00:00:00", "2020-12-31 23:59:59", "Name", {"removed"});
    const int before = count("SELECT COUNT(*) FROM Item");
    begin();
    EXPECT_EQ(UpdateDBObjects(fields, "Item", {"1", "5", "4"}), FailureNotFound);
    EXPECT_FALSE(commit());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), before);
}

// Records each changed to values of their own at once keep what single
// updates of each in turn keep: twins of every kind of record, one written
// together, the other one by one, give the same rows.
TEST_P(Writes, RecordsChangedEachToItsOwnValuesGetTheVersionsOfSingleUpdates)
{
    const QString later = Db::dateTimeToDbText(QDateTime::fromString(
        QDateTime::currentDateTime().addSecs(2).toString("yyyy-MM-dd HH:mm:ss"), "yyyy-MM-dd HH:mm:ss"));
    const QString columns = "Number, Name, Amount, Price, Count, Small, Made, Active, Picture, Note";
    const QVariantList values = {"N",   "old", 1.5, "2.25", 3, 4, At("2019-05-06 07:08:09"), true, QByteArray("bytes"),
                                 "note"};
    // Records base + 1 .. 4 written together, their twins base + 11 .. 14 one by one.
    for (const int base : {0, 20}) {
        for (const int twin : {base, base + 10}) {
            row("Item", twin + 1, "2019-01-01 00:00:00", "2019-12-31 23:59:59", columns, values);
            row("Item", twin + 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", columns, values);
            row("Item", twin + 2, "2020-01-01 00:00:00", "2020-06-30 23:59:59", columns, values);
            row("Item", twin + 2, later.toUtf8().constData(), "9999-12-31 23:59:59", columns, values);
            row("Item", twin + 3, "2020-01-01 00:00:00", "9999-12-31 23:59:59", columns, values);
            row("Item", twin + 4, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name, Price", {"plain", "2.25"});
        }
    }
    // Values of each record's own; the date text stands for the action's date.
    auto fieldsOf = [](int record) {
        return Fields({{"Name", QString("name %1").arg(record)},
                       {"Count", QString::number(record * 10)},
                       {"Made", record % 2 ? "0100-01-01 00:00:00" : "2021-02-03 04:05:06"}});
    };
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "checked" : "plain");
        const int base = checked ? 20 : 0;
        auto id = [base](int n) { return QString::number(base + n); };
        begin();
        // Changed already by this action: changed in place.
        for (const int own : {3, 13})
            ASSERT_EQ(UpdateDBObject(Fields({{"Number", "own"}}), "Item", id(own), MivoCommon::EmptyDate(), false), 0);
        std::vector<MivoCommon::TextArray> fields;
        QStringList ids;
        for (int n : {4, 1, 3, 2}) {
            fields.push_back(fieldsOf(n));
            ids << id(n);
        }
        const QStringList expected(ids.size(), "2.25");
        EXPECT_EQ(checked ? UpdateDBObjectsEach(fields, "Item", ids, "Price", expected)
                          : UpdateDBObjectsEach(fields, "Item", ids),
                  0);
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const QString single = QString::number(ids[i].toInt() + 10);
            const auto &f = fields[static_cast<size_t>(i)];
            EXPECT_EQ(checked
                          ? UpdateDBObjectChecked(f, "Item", single, MivoCommon::EmptyDate(), "2.25", "Price", false)
                          : UpdateDBObject(f, "Item", single, MivoCommon::EmptyDate(), false),
                      0)
                << single.toStdString();
        }
        const QDateTime d = GetActionDate();
        ASSERT_TRUE(commit());

        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(n);
            const auto together = versions("Item", base + n), single = versions("Item", base + n + 10);
            ASSERT_EQ(together.size(), single.size());
            for (size_t i = 0; i < together.size(); ++i) {
                EXPECT_EQ(together[i].start, single[i].start) << i;
                EXPECT_EQ(together[i].end, single[i].end) << i;
                EXPECT_EQ(together[i].user, single[i].user) << i;
                for (int c = 0; c < together[i].row.fieldCount(); ++c) {
                    const QString name = together[i].row.column(c).name;
                    if (name.compare("MainID", Qt::CaseInsensitive) && name.compare("ObjectID", Qt::CaseInsensitive)) {
                        EXPECT_EQ(together[i].row.value(c), single[i].row.value(c)) << i << ' ' << name.toStdString();
                    }
                }
            }
            const auto &last = together.back();
            EXPECT_EQ(last.row.value("Name").toString(), QString("name %1").arg(n));
            EXPECT_EQ(last.row.value("Count").toInt(), n * 10);
            EXPECT_EQ(last.row.value("Made").toDateTime(), n % 2 ? d : At("2021-02-03 04:05:06"));
            EXPECT_EQ(last.end, OpenEnd);
            EXPECT_EQ(last.user, "7");
        }
        // A new version from the action's date, the old one closed a second
        // before; after another action's later version, one from that
        // version's second; the version this action wrote changed in place.
        const auto one = versions("Item", base + 1), two = versions("Item", base + 2),
                   three = versions("Item", base + 3);
        ASSERT_EQ(one.size(), 3u);
        EXPECT_EQ(one[2].start, d);
        EXPECT_EQ(one[1].end, d.addSecs(-1));
        ASSERT_EQ(two.size(), 3u);
        EXPECT_EQ(Db::dateTimeToDbText(two[2].start), later);
        EXPECT_EQ(two[1].end, two[2].start.addSecs(-1));
        ASSERT_EQ(three.size(), 2u);
        EXPECT_EQ(three[1].row.value("Number").toString(), "own");
        EXPECT_EQ(versions("Item", base + 4).size(), 2u);
    }
}

// The first refusal of single updates of each in turn is the one records
// changed together answer, with the same failure code, and nothing of the
// action is stored.
TEST_P(Writes, RecordsChangedTogetherFailAsSingleUpdatesInTurn)
{
    for (int id : {1, 2, 3}) row("Item", id, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name, Price", {"one", 5.5});
    row("Item", 4, "2020-01-01 00:00:00", "2020-06-01 00:00:00", "Name, Price", {"removed", 5.5});
    struct Change {
        const char *id;
        std::vector<std::vector<QString>> fields;
        const char *price; // the price expected, when checked
    };
    struct Case {
        const char *name;
        std::vector<Change> changes;
        bool checked;
        qint32 answer;
    };
    const std::vector<Case> cases = {
        {"a record removed", {{"1", {{"Name", "a"}}, ""}, {"4", {{"Name", "b"}}, ""}}, false, FailureNotFound},
        {"no such key", {{"1", {{"Name", "a"}}, ""}, {"77", {{"Name", "b"}}, ""}}, false, FailureNotFound},
        {"a key beyond 32 bits",
         {{"2147483649", {{"Name", "b"}}, ""}, {"1", {{"Name", "a"}}, ""}},
         false,
         FailureNotFound},
        {"a price changed meanwhile",
         {{"1", {{"Name", "a"}}, "5.5"}, {"2", {{"Name", "b"}}, "4"}},
         true,
         FailureCondition},
        {"a value refused",
         {{"1", {{"Name", "a"}}, ""}, {"2", {{"Count", "99999999999"}}, ""}},
         false,
         FailureFieldValue},
        {"a value refused before a record removed",
         {{"2", {{"Count", "99999999999"}}, ""}, {"4", {{"Name", "b"}}, ""}},
         false,
         FailureFieldValue},
        {"a record removed before a value refused",
         {{"4", {{"Name", "b"}}, ""}, {"2", {{"Count", "99999999999"}}, ""}},
         false,
         FailureNotFound},
        {"a price changed before a record removed",
         {{"3", {{"Name", "a"}}, "1"}, {"4", {{"Name", "b"}}, "5.5"}},
         true,
         FailureCondition},
        {"an unknown column", {{"1", {{"Name", "a"}}, ""}, {"2", {{"Nothing", "1"}}, ""}}, false, FailureFieldValue},
        {"a system column", {{"1", {{"Name", "a"}}, ""}, {"2", {{"ObjectDate", "x"}}, ""}}, false, FailureSystemColumn},
    };
    const int stored = count("SELECT COUNT(*) FROM Item");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MivoCommon::TextArray> fields;
        QStringList ids, prices;
        for (const Change &change : c.changes) {
            fields.push_back(Fields(change.fields));
            ids << change.id;
            prices << change.price;
        }
        // One by one, stopping at the first refusal.
        begin();
        qint32 single = 0;
        for (qsizetype i = 0; i < ids.size() && single == 0; ++i)
            single = c.checked ? UpdateDBObjectChecked(fields[static_cast<size_t>(i)], "Item", ids[i],
                                                       MivoCommon::EmptyDate(), prices[i], "Price", false)
                               : UpdateDBObject(fields[static_cast<size_t>(i)], "Item", ids[i], MivoCommon::EmptyDate(),
                                                false);
        const int singleCode = DBActionFailureCode();
        EXPECT_FALSE(commit());
        begin();
        const qint32 together = c.checked ? UpdateDBObjectsEach(fields, "Item", ids, "Price", prices)
                                          : UpdateDBObjectsEach(fields, "Item", ids);
        EXPECT_EQ(DBActionFailureCode(), singleCode);
        EXPECT_FALSE(commit());
        EXPECT_EQ(single, c.answer);
        EXPECT_EQ(together, single);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), stored);
    }
}

TEST_P(Writes, RowsOfAnUnchangedOwnerAreWrittenOnlyWhileTheOwnerIsValid)
{
    // Owners: 50 current, 51 removed by another user; Plain keeps no versions.
    row("Item", 50, "2001-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"Owner"});
    row("Item", 51, "2001-01-01 00:00:00", "2002-01-01 00:00:00", "Name", {"Gone"});
    row("Plain", 60, "2001-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"Plain owner"});
    row("Item", 1, "2001-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"a"});
    row("Item", 2, "2001-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"b"});
    row("Item", 4, "2001-01-01 00:00:00", "2002-01-01 00:00:00", "Name", {"removed"});
    const struct {
        const char *what, *ownerTable, *ownerId;
        QStringList ids;
        qint32 answer;
    } cases[] = {
        {"owner current", "Item", "50", {"2", "1"}, 0},
        {"owner removed meanwhile", "Item", "51", {"1", "2"}, FailureNotFound},
        {"no such owner", "Item", "59", {"1"}, FailureNotFound},
        {"an owner key naming no record", "Item", "2147483649", {"1"}, FailureNotFound},
        {"an owner without versions", "Plain", "60", {"1", "2"}, 0},
        {"a row named twice under a removed owner", "Item", "51", {"1", "1"}, FailureNotFound},
        {"no rows under a removed owner", "Item", "51", {}, FailureNotFound},
        {"a removed row under a current owner", "Item", "50", {"1", "4"}, FailureNotFound},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MivoCommon::TextArray> fields;
        for (qsizetype i = 0; i < c.ids.size(); ++i) fields.push_back(Fields({{"Name", QString("n%1").arg(i)}}));
        // The owner located first, then the rows, as a save of each in turn.
        begin();
        RecordVersion owner;
        qint32 apart =
            LocateRecordVersion(c.ownerTable, c.ownerId, MivoCommon::EmptyDate(), false, owner, "UpdateDBObject");
        if (apart == 0) apart = UpdateDBObjectsEach(fields, "Item", c.ids);
        const int apartCode = DBActionFailureCode();
        RollbackDBAction(1, false);
        const int stored = count("SELECT COUNT(*) FROM Item"), plain = count("SELECT COUNT(*) FROM Plain");
        begin();
        const qint32 under =
            UpdateDBObjectsEachUnder({c.ownerTable, c.ownerId, "UpdateDBObject"}, fields, "Item", c.ids);
        EXPECT_EQ(DBActionFailureCode(), apartCode);
        EXPECT_EQ(commit(), c.answer == 0);
        EXPECT_EQ(apart, c.answer);
        EXPECT_EQ(under, apart);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), stored + (c.answer == 0 ? static_cast<int>(c.ids.size()) : 0))
            << "a new version of each row, none of the owner";
        EXPECT_EQ(count("SELECT COUNT(*) FROM Plain"), plain);
    }
    EXPECT_EQ(versions("Item", 1).back().row.value("Name").toString(), "n0");
    EXPECT_EQ(versions("Item", 2).back().row.value("Name").toString(), "n1");
    EXPECT_EQ(versions("Item", 50).size(), 1u);

    // On the server the owner's lock and version cost no round trip of their own.
    if (GetParam() != Db::Engine::Postgres) return;
    const std::vector<MivoCommon::TextArray> fields = {Fields({{"Name", "x"}}), Fields({{"Name", "y"}})};
    // The fewest of a few tries: now and then the write asks the server's
    // clock once more, where the kept reading cannot tell the second.
    auto tripsOf = [&](const std::function<qint32()> &write) -> quint64 {
        quint64 fewest = std::numeric_limits<quint64>::max();
        for (int attempt = 0; attempt < 3 && fewest > 2; ++attempt) {
            begin();
            Db::Connection *conn = MivoCommon::GetOpenConnection();
            Db::SessionCounts *counts = conn ? Db::SessionCountsOf(*conn) : nullptr;
            EXPECT_NE(counts, nullptr);
            if (!counts) return 0;
            const quint64 before = counts->roundTrips();
            EXPECT_EQ(write(), 0);
            fewest = std::min(fewest, counts->roundTrips() - before);
            RollbackDBAction(1, false);
        }
        return fewest;
    };
    // The locks are taken in their order, the owner's before the rows' or
    // after them: none is only tried on its own.
    row("Stock", 70, "2001-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"Owner"});
    row("Item", 80, "2001-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"c"});
    row("Item", 81, "2001-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"d"});
    const struct {
        const char *ownerTable, *ownerId;
        QStringList ids;
    } orders[] = {{"Item", "50", {"80", "81"}}, {"Item", "50", {"1", "2"}}, {"Stock", "70", {"1", "2"}}};
    for (const auto &o : orders) {
        const quint64 under = tripsOf([&] {
            return UpdateDBObjectsEachUnder({o.ownerTable, o.ownerId, "UpdateDBObject"}, fields, "Item", o.ids);
        });
        EXPECT_EQ(under, 2u) << o.ownerTable << " " << o.ids.join(',').toStdString()
                             << ": the locks with the reads, then the write";
    }
}

// The last writes of an action go with its commit on the server. A version
// that another change closed between their read and their write then fails
// the commit as it fails a write answered at once: the record not found,
// nothing of the action written, the report of a failed save and its entry
// in the log, no error of the write.
TEST_P(Writes, AVersionClosedMeanwhileFailsTheLastWritesAsItFailsAWriteAnsweredAtOnce)
{
    for (int id : {1, 2}) row("Item", id, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"one"});
    const int stored = count("SELECT COUNT(*) FROM Item");
    const bool withCommit = GetParam() == Db::Engine::Postgres;
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "the last writes" : "writes answered at once");
        presenter->boxes.clear();
        presenter->reports.clear();
        QList<QStringList> logged;
        MivoCommon::SetReportFilter([&logged](const QStringList &report) {
            logged << report;
            return true;
        });
        begin();
        if (last) SendLastWritesWithCommit();
        std::vector<RecordVersion> located;
        std::vector<qint32> answers;
        ASSERT_EQ(LocateRecordVersions("Item", {"1", "2"}, located, answers, "UpdateDBSubObject", false), 0);
        EXPECT_EQ(answers, std::vector<qint32>({0, 0}));
        // Another change closes one of them (on the action's own
        // connection: no lock stops it).
        ASSERT_TRUE(MivoCommon::GetOpenConnection()->execute(
            "UPDATE Item SET ObjectEndDate = '2020-06-01 00:00:00' WHERE ObjectID = 2"));
        const qint32 written = WriteRecordVersions({Fields({{"Name", "a"}}), Fields({{"Name", "b"}})}, "Item", located,
                                                   "UpdateDBSubObject");
        EXPECT_EQ(written, last && withCommit ? 0 : FailureNotFound) << "sent with the commit: answered there";
        EXPECT_FALSE(commit());
        EXPECT_EQ(DBActionFailureCode(), FailureNotFound);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), stored);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Item WHERE ObjectEndDate = '9999-12-31 23:59:59'"), 2)
            << "the other change rolled back with the action";
        EXPECT_TRUE(presenter->boxes.empty());
        ASSERT_EQ(presenter->reports.size(), 1u);
        EXPECT_EQ(presenter->reports[0].text.toStdString(),
                  "The data could not be saved.\r\nThe details are in today's error log.");
        MivoCommon::SetReportFilter({});
        // No error of the write: only the entry the message points to.
        ASSERT_EQ(logged.size(), 1) << logged.value(1).join(" | ").toStdString();
        EXPECT_EQ(logged[0].value(1), "DBAction");
        EXPECT_EQ(logged[0].value(2), "3");
    }
    // Nothing went wrong: both written with the commit.
    begin();
    SendLastWritesWithCommit();
    EXPECT_EQ(UpdateDBObjectsEach({Fields({{"Name", "a"}}), Fields({{"Name", "b"}})}, "Item", {"1", "2"}), 0);
    EXPECT_TRUE(commit());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), stored + 2);
    EXPECT_EQ(versions("Item", 2).back().row.value("Name").toString(), "b");
}

// Records located together get, each, the version located alone: the
// latest of those still valid at the action's date, whatever versions come
// before it (ended before that date, ending after it, closed within their
// own second, a twin with the same dates stored later).
TEST_P(Writes, RecordsLocatedTogetherGetTheVersionsLocatedAlone)
{
    const QString soon = Db::dateTimeToDbText(QDateTime::fromString(
        QDateTime::currentDateTime().addSecs(60).toString("yyyy-MM-dd HH:mm:ss"), "yyyy-MM-dd HH:mm:ss"));
    const QString beforeSoon = Db::dateTimeToDbText(Db::dbTextToDateTime(soon).addSecs(-1));
    struct Stored {
        qlonglong id;
        QString from, to, name;
    };
    const std::vector<Stored> stored = {
        {1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "only"},
        {2, "2019-01-01 00:00:00", "2019-12-31 23:59:59", "ended"},
        {2, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "current"},
        {3, "2020-01-01 00:00:00", beforeSoon, "ending soon"},
        {3, soon, "9999-12-31 23:59:59", "next"},
        {4, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "twin stored first"},
        {4, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "twin stored last"},
        {5, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "current"},
        {5, "2021-01-01 00:00:05", "2021-01-01 00:00:04", "closed within its second"},
        {6, "2021-01-01 00:00:00", "9999-12-31 23:59:59", "stored before its predecessor"},
        {6, "2019-01-01 00:00:00", "2020-12-31 23:59:59", "predecessor"},
    };
    for (const Stored &v : stored)
        row("Item", v.id, v.from.toUtf8().constData(), v.to.toUtf8().constData(), "Name", {v.name});
    const QStringList ids = {"6", "1", "5", "2", "4", "3", "7"};
    const QStringList expected = {
        "stored before its predecessor", "only", "current", "current", "twin stored last", "next", QString()};
    begin();
    std::vector<RecordVersion> together;
    std::vector<qint32> answers;
    ASSERT_EQ(LocateRecordVersions("Item", ids, together, answers, "UpdateDBObject", false), 0);
    ASSERT_EQ(together.size(), static_cast<size_t>(ids.size()));
    for (qsizetype i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i].toStdString());
        EXPECT_EQ(answers[static_cast<size_t>(i)], expected[i].isNull() ? FailureNotFound : 0);
        if (expected[i].isNull()) continue;
        RecordVersion alone;
        ASSERT_EQ(LocateRecordVersion("Item", ids[i], MivoCommon::EmptyDate(), false, alone, "UpdateDBObject"), 0);
        RecordVersion &found = together[static_cast<size_t>(i)];
        found.row.moveFirst();
        alone.row.moveFirst();
        EXPECT_EQ(found.row.value("Name").toString().toStdString(), expected[i].toStdString());
        EXPECT_EQ(found.row.value("MainID").toLongLong(), alone.row.value("MainID").toLongLong());
        EXPECT_EQ(found.versionDate, alone.versionDate);
        EXPECT_EQ(found.oldStart, alone.oldStart);
    }
    RollbackDBAction(1, false);
}

// Versions read for a few columns (many, on SQLite, where the engine copies
// them) are written whole by the engine; a write of them that would copy
// them in the program (fewer values than versions) is refused, and nothing
// of them is written short. (The server reads them whole: such a write
// writes the versions it has values for.)
TEST_P(Writes, VersionsReadForAFewColumnsAreNeverWrittenShort)
{
    constexpr int Records = 20;
    QStringList ids;
    for (int id = 1; id <= Records; ++id) {
        row("Item", id, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name, Count", {"kept", "7"});
        ids << QString::number(id);
    }
    for (const size_t written : {size_t(Records), size_t(3)}) {
        SCOPED_TRACE(written);
        const int stored = count("SELECT COUNT(*) FROM Item");
        begin();
        std::vector<RecordVersion> versions;
        std::vector<qint32> answers;
        ASSERT_EQ(
            LocateRecordVersionsReading("Item", ids, {"Count", "ObjectUser"}, versions, answers, "UpdateDBObject"), 0);
        std::vector<TypedFields> fields(written, TypedFields{{"Count", QVariant(qlonglong(8))}});
        const qint32 answer = WriteRecordVersions(fields, "Item", versions, "UpdateDBObject");
        if (written == size_t(Records)) {
            EXPECT_EQ(answer, 0);
            ASSERT_TRUE(commit());
            EXPECT_EQ(count("SELECT COUNT(*) FROM Item WHERE Name = 'kept' AND Count = 8 AND ObjectEndDate >= "
                            "'9999-12-31'"),
                      Records);
        } else if (GetParam() == Db::Engine::Sqlite) {
            EXPECT_NE(answer, 0);
            EXPECT_FALSE(commit());
            EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), stored);
        } else {
            EXPECT_EQ(answer, 0);
            ASSERT_TRUE(commit());
            EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), stored + 3);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM Item WHERE Name IS NULL"), 0);
    }
}

// The action's date asks the server's clock when the kept reading is too
// old: the held write that goes with that read and finds a version changed
// meanwhile fails the action as at its commit, and nothing is logged but
// the entry its message points to.
TEST_P(Writes, AHeldWriteFailingWithTheClocksReadIsTheActionsFailureWithoutAnErrorOfItsOwn)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "writes held for the commit: the server only";
    for (int id : {1, 2}) row("Item", id, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"one"});
    const int stored = count("SELECT COUNT(*) FROM Item");
    QList<QStringList> logged;
    MivoCommon::SetReportFilter([&logged](const QStringList &report) {
        logged << report;
        return true;
    });
    begin();
    SendLastWritesWithCommit();
    std::vector<RecordVersion> located;
    std::vector<qint32> answers;
    ASSERT_EQ(LocateRecordVersions("Item", {"1", "2"}, located, answers, "UpdateDBSubObject", false), 0);
    ASSERT_TRUE(MivoCommon::GetOpenConnection()->execute(
        "UPDATE Item SET ObjectEndDate = '2020-06-01 00:00:00' WHERE ObjectID = 2"));
    EXPECT_EQ(
        WriteRecordVersions({Fields({{"Name", "a"}}), Fields({{"Name", "b"}})}, "Item", located, "UpdateDBSubObject"),
        0);
    // The kept clock reading goes stale: the next asks the server.
    QThread::msleep(ServerClockKeptMicros / 1000 + 500);
    GetFullServerDate();
    EXPECT_FALSE(commit());
    EXPECT_EQ(DBActionFailureCode(), FailureNotFound);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), stored);
    MivoCommon::SetReportFilter({});
    // No error of the write: only the entry the failed save's message points to.
    ASSERT_EQ(logged.size(), 1) << logged.value(1).join(" | ").toStdString();
    EXPECT_EQ(logged[0].value(1), "DBAction");
    EXPECT_EQ(logged[0].value(2), "3");
}

TEST_P(Writes, TheWorkingDateIsKeptAcrossAWrite)
{
    row("Item", 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"One"});
    SetViewDate(At("2019-06-01 00:00:00"));
    begin();
    EXPECT_EQ(UpdateDBObject(Fields({{"Name", "Two"}}), "Item", "1", MivoCommon::EmptyDate(), false), 0);
    ASSERT_TRUE(commit());
    EXPECT_EQ(GetViewDate(), At("2019-06-01 00:00:00"));
    EXPECT_EQ(versions("Item", 1).size(), 2u);
}

// An amount stored beyond what the amount type holds (by SQL, an import or
// another program) is read as the decimal it is, never as another number,
// and a change of another field of its record, alone or among many records,
// keeps it as stored. One within the type's range, though past the limit
// of what the program writes, is read as an amount and kept the same way,
// also where a double holds its decimals only nearly (the embedded engine
// keeps the nearest double, which the amount is read from and written back
// as).
TEST_P(Writes, AmountsBeyondTheAmountTypeAreReadAsStoredAndKeptByChangesOfOtherFields)
{
    const bool server = GetParam() == Db::Engine::Postgres;
    const struct {
        const char *stored;         // as SQL writes it
        const char *read;           // the field's text as read
        bool typed;                 // read as an amount (else as its text)
        const char *readOnFile = 0; // read on the embedded engine, when not `read`
    } amounts[] = {
        {"950000000000000", "950000000000000", false},
        {"-950000000000000", "-950000000000000", false},
        {"-950000000000000.5", "-950000000000000.5", false},
        {"5000000000000000", "5000000000000000", false},
        {"500000000000", "500000000000", true},
        {"-912345678901.25", "-912345678901.25", true},
        {"912345678901.2345", "912345678901.2345", true},
        {"-912345678901.2345", "-912345678901.2345", true},
        {"987654321098.7654", "987654321098.7654", true},
        {"123456789012345.6789", "123456789012345.6789", true, "123456789012345.6719"},
    };
    const struct {
        const char *name;
        std::function<qint32(const QString &id)> run;
    } saves[] = {
        {"one record",
         [](const QString &id) {
             return UpdateDBObject(Fields({{"Name", "renamed"}}), "Item", id, MivoCommon::EmptyDate(), false);
         }},
        {"many records",
         [](const QString &id) {
             return UpdateDBObjects(Fields({{"Name", "renamed"}}), "Item", {id});
         }},
    };
    qlonglong id = 0;
    for (const auto &save : saves) {
        for (const auto &amount : amounts) {
            SCOPED_TRACE(std::string(save.name) + ": " + amount.stored);
            ++id;
            row("Item", id, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"old"});
            const QString update = QString("UPDATE Item SET Price = %1 WHERE ObjectID = %2").arg(amount.stored).arg(id);
            if (server && QByteArray(amount.stored).replace("-", "").split('.').front().size() > 15) {
                // The server's amount columns hold fifteen whole digits.
                EXPECT_FALSE(direct->execute(update));
                continue;
            }
            ASSERT_TRUE(direct->execute(update)) << direct->lastError().toStdString();

            Db::Recordset read;
            ASSERT_TRUE(GetDBObject("Item", QString::number(id), MivoCommon::EmptyDate(), 1, MainIndex, read));
            ASSERT_FALSE(read.eof());
            const QVariant price = read.value("Price");
            EXPECT_EQ(price.metaType() == QMetaType::fromType<Currency>(), amount.typed);
            EXPECT_EQ(FieldValueText(Db::adCurrency, price, QString(), u'.'),
                      !server && amount.readOnFile ? amount.readOnFile : amount.read);

            begin();
            EXPECT_EQ(save.run(QString::number(id)), 0);
            ASSERT_TRUE(commit());
            const auto kept = versions("Item", id);
            ASSERT_EQ(kept.size(), 2u);
            EXPECT_EQ(kept[1].row.value("Name").toString(), "renamed");
            EXPECT_EQ(FieldValueText(Db::adCurrency, kept[1].row.value("Price"), QString(), u'.'),
                      !server && amount.readOnFile ? amount.readOnFile : amount.read)
                << "read back as before";
            EXPECT_EQ(
                count(
                    QString("SELECT COUNT(*) FROM Item WHERE ObjectID = %1 AND Price = %2").arg(id).arg(amount.stored)),
                2)
                << "both versions hold the amount as stored";
        }
    }
}

// A change of some fields leaves every other column of the new version
// as it was stored, in forms the program would not write itself too (a
// date written by SQL with a "T", blanks around a text, bytes with a
// zero): one record, a few and many records each to values of its own,
// records to the same values.
TEST_P(Writes, ANewVersionKeepsWhatTheChangeLeavesAsItWasStored)
{
    const bool server = GetParam() == Db::Engine::Postgres;
    const QStringList kept = {"Number", "Amount", "Price", "Count", "Small", "Made", "Active", "Picture", "Note"};
    QStringList same;
    for (const QString &c : kept)
        same << (server ? QString("a.%1 IS NOT DISTINCT FROM b.%1") : QString("quote(a.%1) = quote(b.%1)")).arg(c);
    // Records each changed to values of its own: a few are copied by the
    // program, many by the engine.
    const auto each = [](const QStringList &ids) {
        return UpdateDBObjectsEach(std::vector<MivoCommon::TextArray>(ids.size(), Fields({{"Name", "renamed"}})),
                                   "Item", ids);
    };
    const auto keys = [](qlonglong first, int count) {
        std::vector<qlonglong> out;
        for (int i = 0; i < count; ++i) out.push_back(first + i);
        return out;
    };
    const struct {
        const char *name;
        std::vector<qlonglong> ids;
        std::function<qint32(const QStringList &ids)> run;
    } saves[] = {
        {"one record",
         {1},
         [](const QStringList &ids) {
             return UpdateDBObject(Fields({{"Name", "renamed"}}), "Item", ids.front(), MivoCommon::EmptyDate(), false);
         }},
        {"a few records each to values of its own", keys(2, 3), each},
        {"many records each to values of its own", keys(5, 40), each},
        {"records to the same values",
         {50, 51},
         [](const QStringList &ids) {
             return UpdateDBObjects(Fields({{"Name", "renamed"}}), "Item", ids);
         }},
    };
    for (const auto &save : saves) {
        SCOPED_TRACE(save.name);
        QStringList ids;
        for (const qlonglong id : save.ids) {
            ids << QString::number(id);
            ASSERT_TRUE(direct->execute(
                QString("INSERT INTO Item (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, Amount, "
                        "Price, Count, Small, Made, Active, Picture, Note) VALUES (%1, '2020-01-01 00:00:00', "
                        "'9999-12-31 23:59:59', 3, ' N ', 'old', 0.1, 12, 3, 4, '2019-05-06T07:08:09', %2, ?, "
                        "'line\nnext ')")
                    .arg(id)
                    .arg(server ? "true" : "1"),
                {QByteArray("\0bytes", 6)}))
                << direct->lastError().toStdString();
        }
        begin();
        EXPECT_EQ(save.run(ids), 0);
        ASSERT_TRUE(commit());
        for (const qlonglong id : save.ids) {
            SCOPED_TRACE(id);
            const auto stored = versions("Item", id);
            ASSERT_EQ(stored.size(), 2u);
            EXPECT_EQ(stored[1].row.value("Name").toString(), "renamed");
            EXPECT_EQ(stored[1].row.value("Made"), stored[0].row.value("Made"));
            EXPECT_EQ(count(QString("SELECT COUNT(*) FROM Item a JOIN Item b ON b.ObjectID = a.ObjectID AND b.MainID "
                                    "> a.MainID WHERE a.ObjectID = %1 AND ")
                                .arg(id)
                            + same.join(" AND ")),
                      1)
                << "the new version holds the columns the change left as stored";
        }
    }
}

// A value its column cannot take is the action's first failure, as a text
// its field refuses is: what fails after it (a row the database refuses,
// another value) changes neither the action's code nor its report.
TEST_P(Writes, AValueItsColumnCannotTakeStandsAsTheActionsFirstFailure)
{
    ASSERT_TRUE(Testing::RefuseRows(*direct, "Item", "NEW.Count = 7")) << direct->lastError().toStdString();
    const struct {
        const char *name;
        std::vector<std::vector<QString>> after; // the fields of the record written after the refused one
    } cases[] = {
        {"a row the database refuses", {{"Name", "two"}, {"Count", "7"}}},
        {"another value refused", {{"Name", "two"}, {"Small", "99999"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));
        const int items = count("SELECT COUNT(*) FROM Item");
        const qsizetype logged = Testing::LogReports().size();
        const bool saved = RunDBAction(1, [&] {
            QString key;
            auto refused = Fields({{"Name", "one"}, {"Count", "99999999999"}});
            InsertDBObject(refused, "Item", MivoCommon::EmptyDate(), key, "ObjectID", "0");
            auto after = Fields(c.after);
            InsertDBObject(after, "Item", MivoCommon::EmptyDate(), key, "ObjectID", "0");
        });
        EXPECT_FALSE(saved);
        EXPECT_EQ(DBActionFailureCode(), FailureFieldValue);
        const QList<QStringList> reports = Testing::LogReports(logged);
        ASSERT_EQ(reports.size(), 1) << reports.value(1).join(" | ").toStdString();
        EXPECT_EQ(reports[0].value(0), "UpdateCurrentDBFields");
        EXPECT_EQ(reports[0].value(3), "Item, Count, 99999999999");
        EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), items);
    }
}

// On the server the stamp read goes with the action's first statement,
// ahead of every write: a stamp that refuses the action is its first
// failure, whatever fails after it (a row the database refuses, sent with
// the next statement or with the commit; a statement failing at once; a
// value its field refuses; a save's own refusal before the read went; a
// save's silent cancel after a row refused while the stamp's answer is
// still unjudged). The action ends as one its begin refused: the stamp's
// message alone (a clock behind it, or the stamp missing), no failure code,
// nothing stored, and nothing logged but what names a missing stamp.
TEST_P(Writes, TheStampsRefusalStandsOverEveryWriteFailingAfterIt)
{
    ASSERT_TRUE(Testing::RefuseRows(*direct, "Item", "NEW.Count = 7")) << direct->lastError().toStdString();
    const auto insert = [](std::vector<std::vector<QString>> fields) {
        QString key;
        auto record = Fields(fields);
        InsertDBObject(record, "Item", MivoCommon::EmptyDate(), key, "ObjectID", "0");
    };
    const auto read = [] {
        Db::Recordset rs;
        GetDBObjects(MainIndex, {"Item"}, "SELECT ObjectID FROM Item", MivoCommon::EmptyDate(), ViewAtDate, rs);
    };
    const struct {
        const char *name;
        std::function<void()> body;
    } cases[] = {
        {"a refused row sent with a read",
         [&] {
             insert({{"Name", "one"}, {"Count", "7"}});
             read();
         }},
        {"a refused row sent with the next record",
         [&] {
             insert({{"Name", "one"}, {"Count", "7"}});
             insert({{"Name", "two"}, {"Count", "1"}});
             insert({{"Name", "three"}, {"Count", "1"}});
         }},
        {"a refused row sent with the commit",
         [&] {
             insert({{"Name", "one"}, {"Count", "7"}});
         }},
        {"a statement failing at once",
         [&] {
             read();
             if (!ExecuteOneSQL(MivoCommon::GetOpenConnection(), "INSERT INTO Nowhere (Id) VALUES (1)"))
                 RecordStatementFailure(MivoCommon::GetOpenConnection(), FailureRunTime);
         }},
        {"a refused value",
         [&] {
             insert({{"Name", "one"}, {"Count", "x"}});
         }},
        {"a save's refusal before any statement", [] { SetDBActionFailureCode(FailureNotEnoughQuantity); }},
        {"a refused value after a read",
         [&] {
             read();
             insert({{"Name", "one"}, {"Count", "x"}});
         }},
        // The refused row sent by a statement of the save's own, on the
        // connection itself: nothing judged the stamp's answer before the
        // save cancels.
        {"a silent cancel after a refused row sent with the save's own read",
         [&] {
             insert({{"Name", "one"}, {"Count", "7"}});
             Db::Recordset rs;
             MivoCommon::GetOpenConnection()->query("SELECT COUNT(*) FROM Item", rs);
             CancelDBActionSilently();
         }},
        {"a silent cancel after a refused row the save answers itself",
         [&] {
             SendInsertedRowsWithNext("CannotSaveData");
             insert({{"Name", "one"}, {"Count", "7"}});
             Db::Recordset rs;
             MivoCommon::GetOpenConnection()->query("SELECT COUNT(*) FROM Item", rs);
             CancelDBActionSilently();
         }},
        {"a silent cancel after a refused row sent with a read",
         [&] {
             insert({{"Name", "one"}, {"Count", "7"}});
             read();
             CancelDBActionSilently();
         }},
    };
    for (const bool missing : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(missing ? "stamp missing: " : "stamp ahead: ") + c.name);
            ASSERT_TRUE(direct->execute(
                "UPDATE MivoProperty SET Value = ? WHERE Name = 'LastDateChange'",
                {missing ? QString() : QDateTime::currentDateTime().addDays(1).toString("yyyy-MM-dd HH:mm:ss")}));
            const int items = count("SELECT COUNT(*) FROM Item");
            const qsizetype logged = Testing::LogReports().size();
            presenter->boxes.clear();
            presenter->reports.clear();
            EXPECT_FALSE(RunDBAction(1, c.body));
            EXPECT_EQ(DBActionFailureCode(), 0);
            EXPECT_TRUE(HeldWriteRefusal().isEmpty());
            ASSERT_EQ(presenter->boxes.size(), 1u);
            EXPECT_TRUE(presenter->boxes[0].text.contains(missing ? "the date of the last saved change"
                                                                  : "earlier than the last saved change"))
                << presenter->boxes[0].text.toStdString();
            EXPECT_TRUE(presenter->reports.empty());
            const QList<QStringList> reports = Testing::LogReports(logged);
            if (missing) {
                ASSERT_EQ(reports.size(), 1) << reports.value(1).join(" | ").toStdString();
                EXPECT_TRUE(reports[0].value(2).contains("LastDateChange")) << reports[0].join(" | ").toStdString();
            } else {
                EXPECT_TRUE(reports.isEmpty()) << reports.value(0).join(" | ").toStdString();
            }
            EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), items);
            EXPECT_FALSE(IsDBActionActive());
        }
    }
}

// Only the version check's own error code ends a write as a version
// changed meanwhile (the record not found, nothing logged): a refusal
// whose text reads as the check's words is a failed write as any other,
// at once or held to go with a later statement or the commit: its code,
// its one report with its text, the report of a failed save, nothing
// stored.
TEST_P(Writes, OnlyTheVersionChecksOwnErrorCodeEndsAWriteAsChangedMeanwhile)
{
    const QString lookalike = "pelvarine: a version to close was changed meanwhile";
    ASSERT_TRUE(Testing::RefuseRows(*direct, "Item", "NEW.Count = 7", lookalike)) << direct->lastError().toStdString();
    const auto insert = [] {
        QString key;
        auto record = Fields({{"Name", "one"}, {"Count", "7"}});
        InsertDBObject(record, "Item", MivoCommon::EmptyDate(), key, "ObjectID", "0");
    };
    const struct {
        const char *name;
        std::function<void()> body;
    } cases[] = {
        {"sent with a read",
         [&] {
             insert();
             Db::Recordset rs;
             GetDBObjects(MainIndex, {"Item"}, "SELECT ObjectID FROM Item", MivoCommon::EmptyDate(), ViewAtDate, rs);
         }},
        {"sent with the commit",
         [&] {
             SendLastWritesWithCommit();
             insert();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));
        const int items = count("SELECT COUNT(*) FROM Item");
        const qsizetype logged = Testing::LogReports().size();
        presenter->boxes.clear();
        presenter->reports.clear();
        EXPECT_FALSE(RunDBAction(1, c.body));
        EXPECT_EQ(DBActionFailureCode(), FailureRunTime);
        const QList<QStringList> reports = Testing::LogReports(logged);
        ASSERT_EQ(reports.size(), 1) << reports.value(1).join(" | ").toStdString();
        EXPECT_TRUE(reports[0].join(u' ').contains(lookalike)) << reports[0].join(" | ").toStdString();
        Testing::ExpectSaveFailureReported(*presenter);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), items);
    }
}

// The version check is made in each server session: a session the driver
// opened anew (the server ended the old one) has it made again, and the
// last writes of many records, sent with the commit, are saved.
TEST_P(Writes, TheVersionCheckIsMadeAgainInASessionOpenedAnew)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the version check is raised by the server";
    for (int id : {1, 2}) row("Item", id, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name", {"one"});
    const auto endLayersSession = [&] {
        qlonglong pid = 0;
        {
            ConnectionUse use(MainIndex);
            ASSERT_TRUE(use.ok());
            Db::Recordset rs;
            ASSERT_TRUE(use.connection()->query("SELECT pg_backend_pid()", rs));
            pid = rs.value(0).toLongLong();
        }
        ASSERT_TRUE(direct->execute("SELECT pg_terminate_backend(?::integer)", {pid}));
        // Gone once the server no longer lists it.
        while (count(QString("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(pid)) != 0)
            QThread::msleep(20);
    };
    for (const char *name : {"a", "b"}) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(endLayersSession());
        QThread::msleep(1100); // the next change in another second
        presenter->boxes.clear();
        presenter->reports.clear();
        EXPECT_TRUE(RunDBAction(
            1,
            [&] {
                SendLastWritesWithCommit();
                UpdateDBObjectsEach({Fields({{"Name", name}}), Fields({{"Name", name}})}, "Item", {"1", "2"});
            }))
            << presenter->boxes.size() << " " << presenter->reports.size();
        EXPECT_EQ(versions("Item", 2).back().row.value("Name").toString(), name);
    }
}

// A write held back to go with a later statement that fails there after
// the action's first failure (a value its field refused) fails after it:
// the action ends with that first failure, its code and its one report, and
// the held write's failure is neither its code nor logged.
TEST_P(Writes, AHeldWriteRefusedAfterAFailureIsNotTheActionsFailure)
{
    ASSERT_TRUE(Testing::RefuseRows(*direct, "Item", "NEW.Count = 7")) << direct->lastError().toStdString();
    const struct {
        const char *name;
        std::function<void()> send; // what sends the held write to the server
    } cases[] = {
        {"a read",
         [] {
             Db::Recordset rs;
             GetDBObjects(MainIndex, {"Item"}, "SELECT ObjectID FROM Item", MivoCommon::EmptyDate(), ViewAtDate, rs);
         }},
        {"a statement of the save's own",
         [] {
             if (!ExecuteOneSQL(MivoCommon::GetOpenConnection(), "UPDATE Item SET Note = Note WHERE ObjectID = 0"))
                 RecordStatementFailure(MivoCommon::GetOpenConnection(), FailureRunTime);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));
        const int items = count("SELECT COUNT(*) FROM Item");
        const qsizetype logged = Testing::LogReports().size();
        presenter->boxes.clear();
        presenter->reports.clear();
        int afterBody = -1;
        const bool saved = RunDBAction(1, [&] {
            QString key;
            auto first = Fields({{"Name", "one"}});
            InsertDBObject(first, "Item", MivoCommon::EmptyDate(), key, "ObjectID", "0");
            auto refused = Fields({{"Name", "two"}, {"Count", "99999999999"}});
            InsertDBObject(refused, "Item", MivoCommon::EmptyDate(), key, "ObjectID", "0");
            auto held = Fields({{"Name", "three"}, {"Count", "7"}});
            InsertDBObject(held, "Item", MivoCommon::EmptyDate(), key, "ObjectID", "0");
            c.send();
            IsDBActionFailed();
            afterBody = DBActionFailureCode();
        });
        EXPECT_FALSE(saved);
        EXPECT_EQ(afterBody, FailureFieldValue);
        EXPECT_EQ(DBActionFailureCode(), FailureFieldValue);
        EXPECT_TRUE(HeldWriteRefusal().isEmpty());
        const QList<QStringList> reports = Testing::LogReports(logged);
        ASSERT_EQ(reports.size(), 1) << reports.value(1).join(" | ").toStdString();
        EXPECT_EQ(reports[0].value(0), "UpdateCurrentDBFields");
        EXPECT_EQ(reports[0].value(3), "Item, Count, 99999999999");
        EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), items);
    }
}

PELVARINE_BOTH_ENGINES(Writes);
