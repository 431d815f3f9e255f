// A column held to a condition is held by every write that stores a value
// in it, a new record or a changed one, as text or typed: a value the
// condition refuses fails the action with the condition's message and is
// not stored; one it takes is stored.

#include "database/HeldColumns.h"
#include "testing/RegionalTexts.h"
#include "testing/ScopedLocale.h"

#include "database/TextRules.h"
#include "database/VersionedWrites.h"
#include "database/WriteFixture_test.h"

#include <functional>

using namespace MivoDataBase;
using WriteTesting::Fields;

namespace {

class HeldColumns : public WriteTesting::WriteTest {
protected:
    void SetUp() override
    {
        WriteTesting::WriteTest::SetUp();
        if (HasFatalFailure()) return;
        // Held under a name of another case than the table's and column's.
        HoldColumns(QStringLiteral("test"),
                    {{QStringLiteral("ITEM"), QStringLiteral("price"),
                      MivoCommon::ValueCondition::AmountBetween(Currency(), Currency::fromInt(100),
                                                                QStringLiteral("PercentRefused"))}});
    }
    void TearDown() override
    {
        HoldColumns(QStringLiteral("test"), {});
        HoldColumns(QStringLiteral("stock"), {});
        WriteTesting::WriteTest::TearDown();
    }
};

// A record of a FieldValueTable of one field.
MivoCommon::TextArray Records(const QString &field, const QString &value)
{
    MivoCommon::TextArray records(1, 1);
    records(1, 0) = field;
    records(1, 1) = value;
    return records;
}

Currency Amount(const QString &text)
{
    Currency amount;
    EXPECT_TRUE(Currency::parse(text, amount)) << text.toStdString();
    return amount;
}

TEST_P(HeldColumns, EveryWriteOfANewOrChangedRecordHoldsTheColumn)
{
    // A person's "99,5" is handed to the writes on purpose: the watcher is told.
    const Testing::RegionalProgramTextsAllowed onPurpose;
    row("Item", 1, "2001-01-01 00:00:00", "9999-12-31 23:59:59", "Name, Price", {"stored", 40});
    const QDateTime none = MivoCommon::EmptyDate();
    const QString item = QStringLiteral("Item"), id = QStringLiteral("1");
    using Write = std::function<qint32(const QString &price)>;
    const struct {
        const char *name;
        bool adds;
        Write write;
    } writers[] = {
        {"InsertDBObject", true,
         [&](const QString &price) {
             MivoCommon::TextArray fields = Fields({{"Name", "new"}, {"Price", price}});
             QString key;
             return InsertDBObject(fields, item, none, key, QString(), QString());
         }},
        {"InsertMultipleDBObject", true,
         [&](const QString &price) {
             MivoCommon::TextArray records = Records("Price", price);
             return InsertMultipleDBObject(records, item, none);
         }},
        {"InsertMultipleDBObjectWith, the fixed value", true,
         [&](const QString &price) { return InsertMultipleDBObjectWith(Records("Price", "1"), item, none, 1, price); }},
        {"InsertTypedRecords", true,
         [&](const QString &price) {
             std::vector<qlonglong> keys;
             return InsertTypedRecords({"Price"}, {{QVariant::fromValue(Amount(price))}}, item, none, keys);
         }},
        {"UpdateDBObject", false,
         [&](const QString &price) {
             return UpdateDBObject(Fields({{"Price", price}}), item, id, none, false);
         }},
        {"UpdateDBObjectChecked", false,
         [&](const QString &price) {
             return UpdateDBObjectChecked(Fields({{"Price", price}}), item, id, none, "stored", "Name", false);
         }},
        {"UpdateOneField", false, [&](const QString &price) { return UpdateOneField("Price", price, item, id, none); }},
        {"UpdateDBObjects", false,
         [&](const QString &price) {
             return UpdateDBObjects(Fields({{"Price", price}}), item, {id});
         }},
        {"UpdateDBObjectsEach", false,
         [&](const QString &price) {
             return UpdateDBObjectsEach({Fields({{"Price", price}})}, item, {id});
         }},
        {"WriteRecordVersion", false,
         [&](const QString &price) {
             RecordVersion version;
             if (const qint32 answer = LocateRecordVersion(item, id, none, false, version, "Test")) return answer;
             return WriteRecordVersion(Fields({{"Price", price}}), item, version, "Test");
         }},
        {"WriteRecordVersions", false,
         [&](const QString &price) {
             std::vector<RecordVersion> versions;
             std::vector<qint32> answers;
             if (const qint32 answer = LocateRecordVersions(item, {id}, versions, answers, "Test")) return answer;
             return WriteRecordVersions(std::vector<MivoCommon::TextArray>{Fields({{"Price", price}})}, item, versions,
                                        "Test");
         }},
        {"WriteRecordVersions, typed", false,
         [&](const QString &price) {
             std::vector<RecordVersion> versions;
             std::vector<qint32> answers;
             if (const qint32 answer = LocateRecordVersions(item, {id}, versions, answers, "Test")) return answer;
             return WriteRecordVersions(std::vector<TypedFields>{{{"Price", QVariant::fromValue(Amount(price))}}}, item,
                                        versions, "Test");
         }},
    };
    const auto stored = [this] {
        return rows("SELECT ObjectID, Price FROM Item WHERE ObjectEndDate = '9999-12-31 23:59:59' ORDER BY ObjectID");
    };
    // The current records the condition selects.
    const auto current = [this](const char *condition) {
        return count(QStringLiteral("SELECT COUNT(*) FROM Item WHERE ObjectEndDate = '9999-12-31 23:59:59' AND ")
                     + QString::fromLatin1(condition));
    };
    for (const auto &w : writers) {
        SCOPED_TRACE(w.name);
        const QStringList before = stored();
        ASSERT_NO_FATAL_FAILURE(begin());
        EXPECT_NE(w.write("100.01"), 0);
        EXPECT_EQ(DBActionFailureCode(), FailureColumnCondition);
        EXPECT_EQ(FailureMessageKey(DBActionFailureCode()), "PercentRefused");
        EXPECT_FALSE(commit());
        EXPECT_EQ(stored(), before);
        // A value the condition takes is stored.
        const int hundreds = current("Price = 100");
        ASSERT_NO_FATAL_FAILURE(begin());
        EXPECT_EQ(w.write("100"), 0);
        EXPECT_TRUE(commit());
        EXPECT_EQ(current("Price = 100"), hundreds + 1);
        EXPECT_EQ(stored().size(), before.size() + (w.adds ? 1 : 0));
        if (!w.adds) {
            EXPECT_EQ(current("ObjectID = 1 AND Price = 100"), 1);
            // Back to the stored value for the next writer.
            ASSERT_NO_FATAL_FAILURE(begin());
            EXPECT_EQ(UpdateDBObject(Fields({{"Price", "40"}}), item, id, none, false), 0);
            EXPECT_TRUE(commit());
        }
    }
    // The condition judges the canonical text the writer takes, alike on
    // every desktop: on one with a decimal comma the person's "99,5" is no
    // number here (a form hands the canonical text), refused with the
    // condition's message, and nothing of it is stored.
    for (const char *locale : {"C", "de_DE"}) {
        const Testing::ScopedLocale desktop{QLocale(QString::fromLatin1(locale))};
        const struct {
            const char *price;
            bool stored;
        } cases[] = {{"99.5", true}, {"99,5", false}, {"100.01", false}, {"100,01", false}};
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.price);
            ASSERT_NO_FATAL_FAILURE(begin());
            EXPECT_EQ(UpdateDBObject(Fields({{"Price", "40"}}), item, id, none, false), 0);
            EXPECT_TRUE(commit());
            ASSERT_NO_FATAL_FAILURE(begin());
            const qint32 answer = UpdateDBObject(Fields({{"Price", c.price}}), item, id, none, false);
            if (c.stored) {
                EXPECT_EQ(answer, 0);
                EXPECT_TRUE(commit());
                EXPECT_EQ(current("ObjectID = 1 AND Price = 99.5"), 1);
            } else {
                EXPECT_NE(answer, 0);
                EXPECT_EQ(DBActionFailureCode(), FailureColumnCondition);
                EXPECT_EQ(FailureMessageKey(DBActionFailureCode()), "PercentRefused");
                EXPECT_FALSE(commit());
                EXPECT_EQ(current("ObjectID = 1 AND Price = 40"), 1);
            }
        }
    }
    // Let go of, the column takes any amount.
    HoldColumns(QStringLiteral("test"), {});
    ASSERT_NO_FATAL_FAILURE(begin());
    EXPECT_EQ(UpdateDBObject(Fields({{"Price", "150"}}), item, id, none, false), 0);
    EXPECT_TRUE(commit());
    EXPECT_EQ(current("ObjectID = 1 AND Price = 150"), 1);
}

// The held columns of a table are looked up once for its writes, not for
// each value: what is held or let go of counts from the next write on, in
// the running action too, and writes of tables taken in turns each hold
// their own table's columns.
TEST_P(HeldColumns, WhatIsHeldCountsFromTheNextWriteOfEachTable)
{
    const QDateTime none = MivoCommon::EmptyDate();
    const auto insert = [&](const char *table, const char *field, const char *value) {
        MivoCommon::TextArray records = Records(QString::fromLatin1(field), QString::fromLatin1(value));
        return InsertMultipleDBObject(records, QString::fromLatin1(table), none);
    };
    const auto holdStock = [](bool hold) {
        std::vector<HeldColumn> held;
        if (hold)
            held.push_back({QStringLiteral("Stock"), QStringLiteral("Quantity"),
                            MivoCommon::ValueCondition::AmountBetween(Currency(), Currency::fromInt(100),
                                                                      QStringLiteral("QuantityRefused"))});
        HoldColumns(QStringLiteral("stock"), held);
    };
    // Item's price is held, Stock's quantity not: in turns, each its own.
    ASSERT_NO_FATAL_FAILURE(begin());
    for (const char *value : {"50", "60"}) {
        EXPECT_EQ(insert("Item", "Price", value), 0) << value;
        EXPECT_EQ(insert("Stock", "Quantity", "500"), 0) << value;
    }
    // Held from now on, within the running action.
    holdStock(true);
    EXPECT_EQ(insert("Item", "Price", "70"), 0);
    EXPECT_NE(insert("Stock", "Quantity", "700"), 0);
    EXPECT_EQ(DBActionFailureCode(), FailureColumnCondition);
    EXPECT_EQ(FailureMessageKey(DBActionFailureCode()), "QuantityRefused");
    EXPECT_FALSE(commit());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stock"), 0);
    // The next action holds it as well, on both tables in turns.
    ASSERT_NO_FATAL_FAILURE(begin());
    EXPECT_EQ(insert("Stock", "Quantity", "90"), 0);
    EXPECT_NE(insert("Item", "Price", "150"), 0);
    EXPECT_EQ(FailureMessageKey(DBActionFailureCode()), "PercentRefused");
    EXPECT_FALSE(commit());
    // Let go of, between two writes of one action: the next takes it.
    ASSERT_NO_FATAL_FAILURE(begin());
    EXPECT_EQ(insert("Stock", "Quantity", "90"), 0);
    holdStock(false);
    EXPECT_EQ(insert("Stock", "Quantity", "900"), 0);
    EXPECT_EQ(insert("Item", "Price", "80"), 0);
    EXPECT_TRUE(commit());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stock WHERE Quantity = 900"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Item WHERE Price = 80"), 1);
}

PELVARINE_BOTH_ENGINES(HeldColumns);

} // namespace
