#include "platform/Recordset.h"

#include "core/Currency.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace Db;

namespace {
Recordset People()
{
    Recordset rs;
    rs.setColumns({{"ObjectID", adInteger, 0},
                   {"Name", adVarWChar, 50},
                   {"Born", adDBTimeStamp, 0},
                   {"Quantity", adCurrency, 19},
                   {"Enabled", adBoolean, 0}});
    rs.appendRow({1, QString("Anna"), QDateTime(QDate(1980, 5, 1), QTime(0, 0)),
                  QVariant::fromValue(Currency::fromDouble(2.5)), true});
    rs.appendRow({2, QString("bob O'Neil"), QDateTime(QDate(1990, 1, 1), QTime(12, 0)),
                  QVariant::fromValue(Currency::fromInt(7)), false});
    rs.appendRow({3, QString("Carla"), QVariant(), QVariant::fromValue(Currency::fromDouble(0.0001)), true});
    rs.finish();
    return rs;
}
} // namespace

TEST(Recordset, MovesAndReadsFieldsByNameWithoutCase)
{
    Recordset rs = People();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(rs.value("name").toString(), "Anna");
    rs.moveLast();
    EXPECT_EQ(rs.value("OBJECTID").toInt(), 3);
    EXPECT_TRUE(rs.field("Born").isNull());
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.value("Name").isValid());
    EXPECT_EQ(rs.fieldIndex("Missing"), -1);
}

// One row of a result as a result of its own: open on that row alone, read
// by name, a filter or a position of its own; it outlives the result it came
// from, and neither changes what the other reads.
TEST(Recordset, ARowOfAResultIsAResultOfItsOwn)
{
    Recordset second, outside;
    {
        Recordset rs = People();
        second = rs.rowOf(1);
        outside = rs.rowOf(3);
        rs.moveLast();
        EXPECT_EQ(rs.value("Name").toString(), "Carla");
    }
    EXPECT_TRUE(second.isOpen());
    EXPECT_EQ(second.recordCount(), 1);
    EXPECT_EQ(second.value("name").toString(), "bob O'Neil");
    EXPECT_EQ(second.value("Quantity").value<Currency>(), Currency::fromInt(7));
    EXPECT_TRUE(second.find("Name = 'Anna'"));
    EXPECT_TRUE(second.eof()) << "another row of the result found";
    second.moveFirst();
    EXPECT_TRUE(second.find("ObjectID = 2"));
    EXPECT_FALSE(second.eof());
    second.moveNext();
    EXPECT_TRUE(second.eof());
    // A filter, and its clearing, keep to the one row.
    EXPECT_TRUE(second.setFilter("ObjectID > 0"));
    EXPECT_EQ(second.recordCount(), 1);
    EXPECT_EQ(second.value("ObjectID").toInt(), 2);
    EXPECT_TRUE(second.setFilter("ObjectID <> 2"));
    EXPECT_EQ(second.recordCount(), 0);
    second.clearFilter();
    EXPECT_EQ(second.recordCount(), 1);
    EXPECT_EQ(second.value("ObjectID").toInt(), 2);
    EXPECT_EQ(outside.recordCount(), 0);
    EXPECT_TRUE(outside.eof());
}

TEST(Recordset, FindCriteria)
{
    struct Case {
        const char *criteria;
        int expectedId;
    };
    const Case cases[] = {
        {"Name = 'carla'", 3},       // text ignores case
        {"Name = 'bob O''Neil'", 2}, // doubled quote inside a text
        {"ObjectID > 1", 2},
        {"Name LIKE 'c*'", 3},
        {"Name LIKE '%Neil'", 2},
        {"Born = Null", 3},
        {"Quantity >= 7", 2},
        {"Enabled = False AND ObjectID >= 1", 2},
        {"Name = 'nobody' OR ObjectID = 3", 3},
        {"Born < #1985-01-01#", 1},
    };
    for (const Case &c : cases) {
        Recordset rs = People();
        ASSERT_TRUE(rs.find(c.criteria)) << c.criteria;
        ASSERT_FALSE(rs.eof()) << c.criteria;
        EXPECT_EQ(rs.value("ObjectID").toInt(), c.expectedId) << c.criteria;
    }
}

TEST(Recordset, FindStartsAtTheCurrentRowAndEndsAtEof)
{
    Recordset rs = People();
    rs.moveNext();
    ASSERT_TRUE(rs.find("Enabled = True"));
    EXPECT_EQ(rs.value("ObjectID").toInt(), 3);
    ASSERT_TRUE(rs.find("Name = 'Anna'"));
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.find("NoSuchField = 1"));
    EXPECT_FALSE(rs.find("Name = "));
}

TEST(Recordset, FilterNarrowsTheRowsUntilCleared)
{
    Recordset rs = People();
    ASSERT_TRUE(rs.setFilter("Enabled = True"));
    EXPECT_EQ(rs.recordCount(), 2);
    rs.moveLast();
    EXPECT_EQ(rs.value("Name").toString(), "Carla");
    rs.clearFilter();
    EXPECT_EQ(rs.recordCount(), 3);
    ASSERT_TRUE(rs.setFilter("Name = 'nobody'"));
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.bof());
}

// Long results are kept in blocks of rows: every row must read back in its
// place, however the result was built (row count announced or not, exactly
// at or just past a block's end), and the filter and positions must see
// every block.
TEST(Recordset, LongResultsKeepEveryRowInPlace)
{
    struct Case {
        int rows;
        int announced; // 0: the driver does not know the count
    };
    const Case cases[] = {{1, 0}, {4096, 0}, {4097, 0}, {20000, 0}, {4096, 4096}, {9000, 9000}, {5000, 100}};
    for (const Case &c : cases) {
        Recordset rs;
        rs.setColumns({{"ObjectID", adInteger, 0}, {"Name", adVarWChar, 50}, {"Even", adBoolean, 0}});
        rs.reserveRows(c.announced);
        for (int r = 0; r < c.rows; ++r) {
            QVariant *row = rs.appendEmptyRow();
            row[0] = r;
            row[1] = QStringLiteral("Row %1").arg(r);
            if (r % 2 == 0) row[2] = true; // odd rows keep a null
        }
        rs.finish();
        ASSERT_EQ(rs.recordCount(), c.rows) << c.rows;
        bool allInPlace = true;
        for (int r = 0; r < c.rows; ++r)
            allInPlace = allInPlace && rs.rawValue(r, 0).toInt() == r
                         && rs.rawValue(r, 1).toString() == QStringLiteral("Row %1").arg(r)
                         && rs.rawValue(r, 2).isNull() == (r % 2 == 1);
        EXPECT_TRUE(allInPlace) << c.rows << " rows, " << c.announced << " announced";
        rs.moveLast();
        EXPECT_EQ(rs.value("Name").toString(), QStringLiteral("Row %1").arg(c.rows - 1));
        ASSERT_TRUE(rs.setFilter("Even = Null"));
        EXPECT_EQ(rs.recordCount(), c.rows / 2);
        const int lastOdd = c.rows % 2 == 0 ? c.rows - 1 : c.rows - 2;
        if (lastOdd > 0) {
            ASSERT_TRUE(rs.find(QStringLiteral("ObjectID = %1").arg(lastOdd)));
            EXPECT_EQ(rs.absolutePosition(), c.rows / 2);
        }
    }
}

// A driver may leave texts as the bytes of its answer until they are read:
// every way of reading (in place, by field, filtered, found, from a copy
// of the result) must see the very texts, as strings, with nulls and empty
// texts apart, the answer kept as long as any copy of the rows lives; a text
// equal to the one above, read after it, shares its string.
TEST(Recordset, PendingTextsReadAsTheTextsTheyHold)
{
    const std::vector<std::string> names = {
        "Anna", "", "Anna", "\xC3\xA9t\xC3\xA9", "Bob O'Neil", "Anna", std::string(5000, 'x'), "anna"};
    Recordset copy;
    std::weak_ptr<std::string> gone;
    {
        Recordset rs;
        rs.setColumns({{"ObjectID", adInteger, 0}, {"Name", adVarWChar, 50}});
        // The answer: every text one after another in one buffer.
        auto answer = std::make_shared<std::string>();
        std::vector<size_t> at;
        for (const std::string &name : names) {
            at.push_back(answer->size());
            *answer += name;
        }
        for (size_t i = 0; i <= names.size(); ++i) {
            rs.beginRow();
            rs.addValueOf(QVariant(static_cast<int>(i)));
            if (i == names.size())
                rs.addValueOf(QVariant()); // a null after the texts
            else
                rs.addPendingText(answer->data() + at[i], static_cast<qsizetype>(names[i].size()));
        }
        gone = answer;
        rs.keepAnswer(std::move(answer));
        rs.finish();
        copy = rs; // the rows shared, none of them read yet
    }
    ASSERT_FALSE(gone.expired()) << "the answer is let go with the last copy of its rows";

    EXPECT_TRUE(copy.setFilter("Name LIKE 'anna'"));
    EXPECT_EQ(copy.recordCount(), 4);
    copy.clearFilter();
    EXPECT_TRUE(copy.find("Name = 'Bob O''Neil'"));
    EXPECT_EQ(copy.absolutePosition(), 5);
    for (size_t i = 0; i < names.size(); ++i) {
        const QVariant &v = copy.rawValue(static_cast<int>(i), 1);
        EXPECT_EQ(v.metaType(), QMetaType::fromType<QString>()) << i;
        EXPECT_FALSE(v.isNull()) << i;
        EXPECT_EQ(v.toString(), QString::fromStdString(names[i])) << i;
    }
    copy.moveLast();
    EXPECT_TRUE(copy.field("Name").isNull());
    copy.moveFirst();
    EXPECT_EQ(copy.field("Name").value.toString(), "Anna");

    // Read top down, "Anna" twice in a row shares one string.
    Recordset twice;
    twice.setColumns({{"Name", adVarWChar, 50}});
    const char bytes[] = "AnnaAnna";
    for (int i = 0; i < 2; ++i) {
        twice.beginRow();
        twice.addPendingText(bytes + 4 * i, 4);
    }
    twice.finish();
    const QString first = twice.rawValue(0, 0).toString(), second = twice.rawValue(1, 0).toString();
    EXPECT_EQ(second, "Anna");
    EXPECT_EQ(first.constData(), second.constData());

    copy.close();
    EXPECT_TRUE(gone.expired());
}

TEST(Recordset, HeldValuesAreTheValuesQVariantMakes)
{
    // Amounts written in place read, compare, copy and filter as those made
    // by QVariant::fromValue, across a block's end.
    const Currency amounts[] = {Currency::fromDouble(2.5), Currency(), Currency::fromRaw(-1),
                                Currency::fromInt(922337203685LL)};
    const int rows = 4100;
    Recordset rs;
    rs.setColumns({{"ObjectID", adInteger, 0}, {"Quantity", adCurrency, 19}});
    for (int r = 0; r < rows; ++r) {
        rs.beginRow();
        rs.addValueOf(static_cast<qlonglong>(r));
        rs.addHeldValue(amounts[r % 4]);
    }
    rs.finish();
    for (int r : {0, 1, 2, 3, 4095, 4096, rows - 1}) {
        const QVariant &held = rs.rawValue(r, 1);
        const QVariant made = QVariant::fromValue(amounts[r % 4]);
        EXPECT_EQ(held.metaType(), made.metaType()) << r;
        EXPECT_FALSE(held.isNull()) << r;
        EXPECT_EQ(held, made) << r;
        EXPECT_EQ(held.value<Currency>().raw(), amounts[r % 4].raw()) << r;
        QVariant copy = held;
        EXPECT_EQ(copy, made) << r;
    }
    EXPECT_TRUE(rs.setFilter("Quantity = 2.5"));
    EXPECT_EQ(rs.recordCount(), rows / 4);
}
