/*
 * Runs changes of a stock row's rest through whole database actions and reads the stored versions
 * back. The usual path is to lay rows with stockRow, call begin(), make the changes, call commit()
 * and compare what versions() returns; a refused change leaves its code with the action and makes
 * commit() answer false. The table Stock gains a version with a change while PlainStock keeps one
 * row per key, so many cases run on both. The test with two threads leaves this path and works on
 * connections of its own.
 */
#include "database/StockQuantity.h"

#include "database/Records.h"
#include "database/TextRules.h"
#include "database/VersionedWrites.h"
#include "database/WriteFixture_test.h"

#include "common/Messages.h"

#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

using namespace MivoDataBase;
using WriteTesting::At;
using WriteTesting::Fields;
using WriteTesting::OpenEnd;
using WriteTesting::Text;

namespace {

class Stock : public WriteTesting::WriteTest {
protected:
    // A stock row with its total and rest.
    void stockRow(const char *table, qlonglong id, const char *total, const char *rest)
    {
        // The row is open-ended from 2020, so it is the current version when a test changes it.
        // Quantity starts as the total, a value that no successful change in these tests leaves
        // there.
        row(table, id, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Name, TotalQuantity, RestQuantity, Quantity",
            {"Lot", QString(total), QString(rest), QString(total)});
    }
};

Currency C(const char *text)
{
    Currency c;
    // A text that does not parse fails the test but does not stop it, so the caller still gets an
    // amount.
    EXPECT_TRUE(Currency::parse(QString::fromLatin1(text), c)) << text;
    return c;
}

} // namespace

// Total 100 and rest 40, one change per case.
TEST_P(Stock, ChangesAndRefusals)
{
    // Add goes to AddDBStockQuantityArray; the other two go to ChangeDBStockQuantityArray, with
    // its cancel flag set for Cancel.
    enum Kind { Change, Cancel, Add };
    struct Case {
        const char *name;
        Kind kind;
        const char *amount;
        // Counts only for a cancel: the plain changes pass true although total 100 and rest 40
        // differ, and are not refused for it.
        bool totalTest;
        bool reset;
        const char *total;
        const char *rest;
        qint32 answer;
        // The moved quantity and the new rest as stored; null where the change is refused, since
        // only the old rest is then compared.
        const char *quantity;
        const char *newRest;
    };
    // Settle gives these numbers. A withdrawal of 15 leaves 40 - 15 = 25; a cancel moves the whole
    // rest, -40, whatever its amount. With the reset the amount -15 only has to pass the tests:
    // the moved quantity is 100 - 40 = 60 and the rest 100. Code 6 is too little rest, 8 a zero
    // amount, 9 nothing to cancel and 10 a total unlike the rest. Zero is tested before the
    // cancel, which is why ChangeDBQuantity hands over an amount of 1.
    const std::vector<Case> cases = {
        {"withdrawal", Change, "-15", true, false, "100", "40", 0, "-15", "25"},
        {"more than the rest", Change, "-41", true, false, "100", "40", 6, nullptr, nullptr},
        {"exactly the rest", Change, "-40", true, false, "100", "40", 0, "-40", "0"},
        {"a ten-thousandth above the rest", Change, "-40.0001", true, false, "100", "40", 6, nullptr, nullptr},
        {"addition", Change, "12.3456", true, false, "100", "40", 0, "12.3456", "52.3456"},
        {"zero", Change, "0", true, false, "100", "40", 8, nullptr, nullptr},
        {"zero with cancel", Cancel, "0", false, false, "100", "40", 8, nullptr, nullptr},
        {"cancel", Cancel, "1", false, false, "100", "40", 0, "-40", "0"},
        {"cancel with the total test", Cancel, "1", true, false, "100", "40", 10, nullptr, nullptr},
        {"cancel of total = rest with the test", Cancel, "1", true, false, "100", "100", 0, "-100", "0"},
        {"cancel of nothing", Cancel, "1", false, false, "100", "0", 9, nullptr, nullptr},
        {"reset to the total", Change, "-15", true, true, "100", "40", 0, "60", "100"},
        {"add without tests", Add, "5", false, false, "100", "40", 0, "5", "45"},
        {"add below zero", Add, "-50", false, false, "100", "40", 0, "-50", "-10"},
        {"add zero", Add, "0", false, false, "100", "40", 0, "0", "40"},
    };
    qlonglong id = 100;
    for (const Case &c : cases) {
        for (const char *table : {"Stock", "PlainStock"}) {
            // Each case gets a row of its own in each table, so the version counts below hold
            // nothing from earlier cases.
            ++id;
            stockRow(table, id, c.total, c.rest);
            begin();
            // Made anew for each call, because the functions append Quantity and RestQuantity to
            // the array they are given.
            auto fields = Fields({{"Name", "Changed"}});
            qint32 answer;
            if (c.kind == Add)
                answer = AddDBStockQuantityArray(1, fields, table, QString::number(id), MivoCommon::EmptyDate(),
                                                 C(c.amount), "");
            else
                answer = ChangeDBStockQuantityArray(1, fields, table, QString::number(id), MivoCommon::EmptyDate(),
                                                    C(c.amount), "", c.kind == Cancel, c.totalTest, c.reset);
            EXPECT_EQ(answer, c.answer) << c.name << " " << table;
            EXPECT_EQ(DBActionFailureCode(), c.answer) << c.name << " " << table;
            EXPECT_EQ(commit(), c.answer == 0) << c.name << " " << table;
            const auto v = versions(table, id);
            const bool versioned = QString(table) == "Stock";
            // A successful change closes the old version and adds one in Stock, but rewrites the
            // single row of PlainStock; a refusal leaves one row in either.
            ASSERT_EQ(v.size(), c.answer == 0 && versioned ? 2u : 1u) << c.name << " " << table;
            const Db::Recordset &now = v.back().row;
            if (c.answer == 0) {
                EXPECT_EQ(Text(now, "Quantity"), c.quantity) << c.name << " " << table;
                EXPECT_EQ(Text(now, "RestQuantity"), c.newRest) << c.name << " " << table;
                EXPECT_EQ(now.value("Name").toString(), "Changed") << c.name << " " << table;
                EXPECT_EQ(Text(now, "TotalQuantity"), c.total) << c.name << " " << table;
            } else {
                EXPECT_EQ(Text(now, "RestQuantity"), c.rest) << c.name << " " << table;
            }
        }
    }
}

TEST_P(Stock, CancelOfTheRestAndItsDateColumn)
{
    // Total and rest are equal, so the cancel passes the total test that is switched on below.
    stockRow("Stock", 1, "100", "100");
    begin();
    EXPECT_EQ(ChangeDBQuantity(1, "Stock", "1", MivoCommon::EmptyDate(), "ChangeDate", true), 0);
    ASSERT_TRUE(commit());
    auto v = versions("Stock", 1);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(Text(v[1].row, "Quantity"), "-100");
    EXPECT_EQ(Text(v[1].row, "RestQuantity"), "0");
    // The action was given the empty date, so the date column takes the start of the new version.
    EXPECT_EQ(v[1].row.value("ChangeDate").toDateTime(), v[1].start);
    EXPECT_EQ(v[1].user, "7");
    // Versions join without gap or overlap at a resolution of one second.
    EXPECT_EQ(v[0].end, v[1].start.addSecs(-1));
    // No row: code 3.
    begin();
    EXPECT_EQ(ChangeDBQuantity(1, "Stock", "2", MivoCommon::EmptyDate(), "", true), FailureNotFound);
    EXPECT_FALSE(commit());
}

TEST_P(Stock, RepeatedChangesOfOneRowInOneActionMakeOneVersion)
{
    stockRow("Stock", 1, "100", "100");
    begin();
    // Each call must read the rest the call before it wrote: 100, 99, 98 and so on down to 80. The
    // first call writes the new version and the other nineteen change it in place, so two versions
    // remain rather than twenty-one.
    for (int i = 0; i < 20; ++i) {
        auto fields = Fields({});
        EXPECT_EQ(ChangeDBStockQuantityArray(1, fields, "Stock", "1", MivoCommon::EmptyDate(), C("-1"), "StoreDate",
                                             false, true, false),
                  0);
    }
    ASSERT_TRUE(commit());
    // Taken after the commit, so it bounds the new version's start: a later start would lie in the
    // future.
    const QDateTime committed = QDateTime::currentDateTime();
    auto v = versions("Stock", 1);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].end, v[1].start.addSecs(-1));
    EXPECT_LE(v[1].start, committed);
    EXPECT_EQ(Text(v[1].row, "RestQuantity"), "80");
    EXPECT_EQ(v[1].row.value("StoreDate").toDateTime(), v[1].start);
    EXPECT_EQ(v.back().end, OpenEnd);
    // "Now" shows the rest at once.
    Db::Recordset now;
    ASSERT_TRUE(GetDBObject("Stock", "1", MivoCommon::EmptyDate(), 1, MainIndex, now));
    EXPECT_EQ(Text(now, "RestQuantity"), "80");
}

// A change dated by the clock comes before the action's first write at its
// own date: that write takes the same date, even a second later, as both
// rows of one movement must.
TEST_P(Stock, AWriteAfterAChangeByTheClockTakesTheChangesDate)
{
    stockRow("Stock", 1, "100", "100");
    begin();
    auto change = Fields({});
    EXPECT_EQ(ChangeDBStockQuantityArray(1, change, "Stock", "1", MivoCommon::EmptyDate(), C("-4"), "StoreDate", false,
                                         false, false),
              0);
    // Longer than a second, so the clock has moved on to another whole second. Without the wait
    // both writes could fall into the same second and agree even if each took its own time.
    QThread::msleep(1100);
    // The store date is the empty date written as text, which the insert replaces with the date of
    // the version it writes.
    auto fields = Fields({{"Name", "Moved"}, {"StoreDate", "0100-01-01 00:00:00"}});
    QString key;
    EXPECT_EQ(InsertDBObject(fields, "Stock", MivoCommon::EmptyDate(), key, QString(), QString()), 0);
    ASSERT_TRUE(commit());
    const auto changed = versions("Stock", 1);
    const auto added = versions("Stock", key.toLongLong());
    ASSERT_EQ(changed.size(), 2u);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].start, changed[1].start);
    EXPECT_EQ(added[0].row.value("StoreDate").toDateTime(), changed[1].row.value("StoreDate").toDateTime());
}

// Two workstations withdraw from one row and add records at once: every
// withdrawal sees the rest the other left, no key is given twice and the row
// keeps one current version.
TEST_P(Stock, TwoConnectionsAtOnceNeverShareAKeyOrARest)
{
    // Two threads of 20 rounds make 40 attempts on a rest of 30, so 30 of them withdraw and 10
    // find nothing left.
    stockRow("Stock", 1, "30", "30");
    constexpr int Rounds = 20;
    std::atomic<int> withdrawn{0}, failures{0};
    std::atomic<bool> go{false};
    auto worker = [&](int who) {
        // Each thread opens its own connection and then spins on the flag, so that both begin
        // their rounds together.
        auto conn = install->connectMain();
        while (!go) std::this_thread::yield();
        for (int i = 0; i < Rounds; ++i) {
            if (!conn->beginTransaction()) {
                ++failures;
                continue;
            }
            bool ok = true;
            // Reading the rest, writing it back and adding the record form one transaction. If the
            // other thread could change the rest between the read and the write, both might read
            // 30 and both write 29, and more than 30 withdrawals would be counted.
            RecordVersion version;
            VersionRule rule;
            rule.useClock = true;
            // The version is dated by this clock, one minute behind the machine's. The 30 versions
            // must still follow one another a second apart at their joints, as the last loop
            // checks.
            rule.clock = [] { return QDateTime::currentDateTime().addSecs(-60); };
            const qint32 located = LocateVersionOn(conn.get(), "Stock", 1, true, rule, version);
            ok = located == 0;
            if (ok) {
                const Currency rest = version.row.value("RestQuantity").value<Currency>();
                // With less than 1 left the round withdraws nothing but is no failure: it still
                // adds its record, hence 40 records beside 30 withdrawals.
                if (rest >= C("1")) {
                    const QString text = (rest - C("1")).toString();
                    ok = WriteVersionOn(conn.get(), Fields({{"RestQuantity", text}, {"Quantity", "-1"}}), "Stock",
                                        version)
                         == 0;
                    // Counted before the commit, so the number stands for stored withdrawals only
                    // together with the check that no round failed.
                    if (ok) ++withdrawn;
                }
            }
            // The key is taken in the same transaction that inserts its record, so a round that is
            // rolled back leaves no record behind.
            const QString key = ok ? NextObjectID(conn.get(), "Item") : QString();
            ok = ok && !key.isEmpty()
                 && conn->execute("INSERT INTO Item (ObjectID, ObjectDate, ObjectEndDate, Name) VALUES (?, ?, ?, ?)",
                                  {key.toLongLong(), QString("2020-01-01 00:00:00"), QString("9999-12-31 23:59:59"),
                                   QString("w%1").arg(who)});
            if (ok)
                ok = conn->commit();
            else
                conn->rollback();
            if (!ok) ++failures;
        }
    };
    std::thread a(worker, 1), b(worker, 2);
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(withdrawn, 30); // the rest, and not one more
    // 40 records, 40 different keys and a highest key of 40 together mean that the keys run from 1
    // to 40, each given once.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Item"), 2 * Rounds);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT ObjectID) FROM Item"), 2 * Rounds);
    EXPECT_EQ(count("SELECT MAX(ObjectID) FROM Item"), 2 * Rounds);
    // One current version, whose rest is what all withdrawals left.
    Db::Recordset rs;
    ASSERT_TRUE(direct->query(
        "SELECT RestQuantity FROM Stock WHERE ObjectID = 1 AND ObjectEndDate >= '9999-12-31 23:59:59'", rs));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(Text(rs, "RestQuantity"), "0");
    const auto v = versions("Stock", 1);
    // The first version and one for each withdrawal. Every withdrawal commits on its own here, so
    // none is merged into the version before it, unlike repeated changes within one action.
    EXPECT_EQ(v.size(), 31u);
    for (size_t i = 1; i < v.size(); ++i) EXPECT_EQ(v[i - 1].end, v[i].start.addSecs(-1)) << i;
}

// The changes of many rows together write what the same changes one by one
// write: the same quantities, rests, fields, date column and versions, on a
// table with versions and on one without; a row named twice is changed in
// the version its first change wrote. Rows 5 to 24 are changed twice more,
// so that runs of many changes (whose versions the embedded engine copies)
// write new versions and, in the second, change those in place.
TEST_P(Stock, ManyChangesWriteWhatOneByOneWrites)
{
    struct Change {
        qlonglong id;
        const char *amount;
        const char *name;
    };
    constexpr qlonglong Rows = 24;
    // ChangeDBStockQuantities starts a new run wherever a key comes again. These changes make
    // three runs: rows 1 to 3; then row 1 again with rows 4 to 24; then rows 5 to 24 once more.
    std::vector<Change> changes = {
        {1, "-15", "first"}, {2, "12.3456", "second"}, {3, "-40", "third"}, {1, "-5", "again"}, {4, "-0.5", "fourth"}};
    for (qlonglong id = 5; id <= Rows; ++id) changes.push_back({id, "-1.5", "many"});
    for (qlonglong id = 5; id <= Rows; ++id) changes.push_back({id, "2", "many again"});
    // The stored versions of rows base + 1 to base + Rows, their dates told
    // against each other (the two actions run at different clocks).
    auto stored = [&](const char *table, qlonglong base) {
        std::vector<std::vector<QString>> out;
        for (qlonglong id = base + 1; id <= base + Rows; ++id) {
            const auto v = versions(table, id);
            for (size_t i = 0; i < v.size(); ++i) {
                // An end is told by its relation to the next version: open, closed one second
                // before the next start, or other. Plain dates would differ between the two
                // actions even when both wrote correctly.
                const QString end = v[i].end == OpenEnd                                          ? "open"
                                    : i + 1 < v.size() && v[i].end == v[i + 1].start.addSecs(-1) ? "closed"
                                                                                                 : "other";
                // Keys are given without their base, so row 101 compares with row 1.
                out.push_back({QString::number(v[i].id - base), end, v[i].user, Text(v[i].row, "Quantity"),
                               Text(v[i].row, "RestQuantity"), Text(v[i].row, "TotalQuantity"),
                               v[i].row.value("Name").toString(),
                               v[i].row.value("ChangeDate").toDateTime() == v[i].start ? "dated" : "undated"});
            }
        }
        return out;
    };
    for (const char *table : {"Stock", "PlainStock"}) {
        // Rows 1 to 24 are changed one by one and rows 101 to 124 together, from the same starting
        // quantities.
        for (qlonglong base : {0, 100})
            for (qlonglong id = 1; id <= Rows; ++id) stockRow(table, base + id, "100", "40");
        begin();
        for (const Change &c : changes) {
            auto fields = Fields({{"Name", c.name}});
            ASSERT_EQ(ChangeDBStockQuantityArray(1, fields, table, QString::number(c.id), MivoCommon::EmptyDate(),
                                                 C(c.amount), "ChangeDate", false, false, false),
                      0)
                << table;
        }
        ASSERT_TRUE(commit());
        begin();
        std::vector<StockQuantityChange> many;
        for (const Change &c : changes)
            many.push_back({QString::number(100 + c.id), C(c.amount), Fields({{"Name", c.name}})});
        ASSERT_EQ(ChangeDBStockQuantities(table, many, "ChangeDate"), 0) << table;
        ASSERT_TRUE(commit());
        const auto one = stored(table, 0);
        EXPECT_EQ(one, stored(table, 100)) << table;
        // 24 rows with two versions each make 48 in Stock, although rows 1 and 5 to 24 were
        // changed twice; PlainStock keeps 24.
        EXPECT_EQ(one.size(), QString(table) == "Stock" ? 2u * Rows : Rows) << table;
        // Fixed numbers, because the comparison above would also hold if both ways went wrong
        // alike. Row 101 goes 40 - 15 - 5 = 20 and row 124 goes 40 - 1.5 + 2 = 40.5.
        EXPECT_EQ(Text(versions(table, 101).back().row, "RestQuantity"), "20") << table;
        EXPECT_EQ(Text(versions(table, 124).back().row, "RestQuantity"), "40.5") << table;
        EXPECT_EQ(versions(table, 124).back().row.value("Name").toString(), "many again") << table;
    }
}

// Changes tested together answer the first refusal in their order, as the
// one-by-one changes would stop at it, and the action writes nothing.
TEST_P(Stock, ManyChangesAnswerTheFirstRefusal)
{
    struct Case {
        const char *name;
        std::vector<std::pair<qlonglong, const char *>> changes; // key, amount (rows 1 to 3 hold a rest of 40)
        qint32 answer;
    };
    // The order of the changes decides the answer: in the second case key 9 has no row and comes
    // before the change that is too large. In the fourth, row 1 falls from 40 to 10 and cannot
    // give 11. Its repeated key starts a second run, so the first run is already written when the
    // refusal comes, and only the commit that fails takes it back.
    const std::vector<Case> cases = {
        {"more than the rest after one that fits", {{1, "-10"}, {2, "-41"}, {9, "-1"}}, FailureNotEnoughQuantity},
        {"a missing row before one too large", {{1, "-10"}, {9, "-1"}, {2, "-41"}}, FailureNotFound},
        {"zero", {{1, "0"}, {2, "-41"}}, FailureZeroQuantity},
        {"the second change of a row takes more than the first left",
         {{1, "-30"}, {2, "-1"}, {1, "-11"}},
         FailureNotEnoughQuantity},
        {"a key beyond 32 bits", {{1, "-1"}, {5000000000LL, "-1"}}, FailureNotFound},
    };
    // Laid once for all the cases: each must leave the rows untouched, and the checks at its end
    // confirm that for the next one.
    for (const char *table : {"Stock", "PlainStock"})
        for (qlonglong id = 1; id <= 3; ++id) stockRow(table, id, "100", "40");
    for (const Case &c : cases) {
        for (const char *table : {"Stock", "PlainStock"}) {
            begin();
            std::vector<StockQuantityChange> many;
            for (const auto &[id, amount] : c.changes) many.push_back({QString::number(id), C(amount)});
            EXPECT_EQ(ChangeDBStockQuantities(table, many, QString()), c.answer) << c.name << " " << table;
            EXPECT_EQ(DBActionFailureCode(), c.answer) << c.name << " " << table;
            EXPECT_FALSE(commit()) << c.name << " " << table;
            for (qlonglong id = 1; id <= 3; ++id) {
                const auto v = versions(table, id);
                ASSERT_EQ(v.size(), 1u) << c.name << " " << table;
                EXPECT_EQ(Text(v[0].row, "RestQuantity"), "40") << c.name << " " << table;
            }
        }
    }
}

// A rest or total stored beyond what the amount type holds is no number a
// change may be reckoned from: every kind of change of its row is refused,
// naming the field, and the row stays as stored.
TEST_P(Stock, QuantitiesBeyondTheAmountTypeRefuseEveryChangeNamingTheField)
{
    // The message becomes its key and two placeholders, so the box shows which field and table
    // were filled in, independent of any language. The lookup is global and is cleared at the end
    // of the test.
    MivoCommon::SetMessageLookup([](const QString &key) { return key + QStringLiteral(": ### / ###"); });
    const struct {
        const char *what;
        std::function<qint32()> run;
    } changes[] = {
        {"change",
         [] {
             MivoCommon::TextArray fields(3, 0);
             return ChangeDBStockQuantityArray(1, fields, "Stock", "1", MivoCommon::EmptyDate(), C("-1"), "", false,
                                               false, false);
         }},
        {"addition",
         [] {
             MivoCommon::TextArray fields(3, 0);
             return AddDBStockQuantityArray(1, fields, "Stock", "1", MivoCommon::EmptyDate(), C("1"), "");
         }},
        {"cancel", [] { return ChangeDBQuantity(1, "Stock", "1", MivoCommon::EmptyDate(), "", false); }},
        {"many changes",
         [] {
             return ChangeDBStockQuantities("Stock", {{"1", C("-1"), MivoCommon::TextArray(2, 0)}}, "");
         }},
    };
    stockRow("Stock", 1, "10", "10");
    for (const char *field : {"RestQuantity", "TotalQuantity"}) {
        // Both quantities go back to 10 first, so that only the field under test is too large. The
        // total alone must refuse too, even for a change that reckons only from the rest.
        ASSERT_TRUE(direct->execute("UPDATE Stock SET TotalQuantity = 10, RestQuantity = 10"));
        ASSERT_TRUE(direct->execute(QString("UPDATE Stock SET %1 = 950000000000000").arg(field)));
        for (const auto &change : changes) {
            SCOPED_TRACE(std::string(field) + ": " + change.what);
            const int rows = count("SELECT COUNT(*) FROM Stock");
            begin();
            EXPECT_EQ(change.run(), FailureAmountTooLarge);
            EXPECT_FALSE(commit());
            // Exactly one box for each refusal; the boxes and reports are cleared afterwards so
            // that the next change is counted from none.
            ASSERT_EQ(presenter->boxes.size(), 1u);
            EXPECT_TRUE(presenter->boxes[0].text.startsWith(QString("AmountTooLargeForField: %1 / Stock").arg(field)))
                << presenter->boxes[0].text.toStdString();
            presenter->boxes.clear();
            presenter->reports.clear();
            // No version was added, and the stored number is still there for the next kind of
            // change to meet.
            EXPECT_EQ(count("SELECT COUNT(*) FROM Stock"), rows);
            EXPECT_EQ(count(QString("SELECT COUNT(*) FROM Stock WHERE %1 = 950000000000000").arg(field)), 1);
        }
    }
    MivoCommon::SetMessageLookup({});
}

// A total stored from outside past what the program writes, with decimals
// a double holds only nearly (the embedded engine keeps the nearest
// double), is read as stored and kept so by every change of the rest: the
// row's new version holds the very total its last one held.
TEST_P(Stock, ATotalStoredFromOutsideIsKeptByChangesOfTheRest)
{
    const struct {
        const char *what;
        std::function<qint32(const char *table, const QString &id)> run;
        const char *rest; // after the change of 10
    } changes[] = {
        {"change",
         [](const char *table, const QString &id) {
             MivoCommon::TextArray fields(3, 0);
             return ChangeDBStockQuantityArray(1, fields, table, id, MivoCommon::EmptyDate(), C("-1"), "", false, false,
                                               false);
         },
         "9"},
        {"addition",
         [](const char *table, const QString &id) {
             MivoCommon::TextArray fields(3, 0);
             return AddDBStockQuantityArray(1, fields, table, id, MivoCommon::EmptyDate(), C("2.5"), "");
         },
         "12.5"},
        {"many changes",
         [](const char *table, const QString &id) {
             return ChangeDBStockQuantities(table, {{id, C("-3"), MivoCommon::TextArray(2, 0)}}, "");
         },
         "7"},
    };
    qlonglong id = 0;
    for (const char *table : {"Stock", "PlainStock"}) {
        // At this size neighbouring doubles lie about 0.00012 apart, wider than a step of the
        // fourth decimal, so a total that was reckoned anew on its way into the new version could
        // come out changed.
        for (const char *total : {"912345678901.2345", "-912345678901.2345", "987654321098.7654"}) {
            for (const auto &change : changes) {
                SCOPED_TRACE(std::string(table) + ", " + total + ": " + change.what);
                // Two tables, three totals and three kinds of change make 18 runs, each on a fresh
                // row. The total is then set by a direct statement, past the program's own
                // writing.
                stockRow(table, ++id, "10", "10");
                ASSERT_TRUE(direct->execute(
                    QString("UPDATE %1 SET TotalQuantity = %2 WHERE ObjectID = %3").arg(table, total).arg(id)));
                begin();
                EXPECT_EQ(change.run(table, QString::number(id)), 0);
                ASSERT_TRUE(commit());
                const auto stored = versions(table, id);
                ASSERT_FALSE(stored.empty());
                EXPECT_EQ(Text(stored.back().row, "RestQuantity"), change.rest);
                EXPECT_EQ(Text(stored.back().row, "TotalQuantity"), total) << "read back as stored";
                // The engine itself compares the stored numbers here, not their text as read back.
                // The old version must match as well as the new one, which makes two rows in Stock
                // and one in PlainStock.
                EXPECT_EQ(count(QString("SELECT COUNT(*) FROM %1 WHERE ObjectID = %2 AND TotalQuantity = %3")
                                    .arg(table)
                                    .arg(id)
                                    .arg(total)),
                          static_cast<int>(stored.size()))
                    << "every version holds the total as stored";
            }
        }
    }
}

// Instantiates the parameterised tests above; without it none of them would run.
PELVARINE_BOTH_ENGINES(Stock);
