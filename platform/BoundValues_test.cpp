// The values bound for the server: the numbers, truth values and amounts
// written in place read exactly as the general conversion writes them, the
// room of a value is reused row after row without one value showing
// through another, and a moved set of values still points at its own.

#include "platform/BoundValues.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <charconv>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace Db;

namespace {

// The format of value i as the client library reads it: no formats at all
// is text for every value.
int Format(const BoundValues &bound, size_t i) { return bound.formats() ? bound.formats()[i] : 0; }

// The bound value; a text as the client library reads it: up to its zero
// byte, which must end it where its length says.
QByteArray BoundText(const BoundValues &bound, size_t i)
{
    const char *text = bound.pointers()[i];
    if (!text) return QByteArray();
    if (Format(bound, i) == 0) {
        EXPECT_EQ(std::strlen(text), static_cast<size_t>(bound.lengths()[i])) << i;
        return QByteArray(text);
    }
    return QByteArray(text, bound.lengths()[i]);
}

// The text the server is given for a value, as every value was converted
// before the numbers were written in place.
QByteArray GeneralText(const QVariant &v)
{
    const int type = v.metaType().id();
    if (type == QMetaType::Int || type == QMetaType::LongLong) return QByteArray::number(v.toLongLong());
    if (type == QMetaType::UInt || type == QMetaType::ULongLong) return QByteArray::number(v.toULongLong());
    if (type == QMetaType::Bool) return v.toBool() ? "true" : "false";
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toString().toUtf8();
    if (type == QMetaType::QDateTime) return dateTimeToDbText(v.toDateTime()).toUtf8();
    return v.toString().toUtf8();
}

std::vector<QVariant> Values()
{
    std::vector<QVariant> values;
    for (qlonglong n : {0LL, 7LL, -1LL, 10LL, 65535LL, -2147483648LL, 9007199254740993LL,
                        std::numeric_limits<qlonglong>::max(), std::numeric_limits<qlonglong>::min()})
        values.emplace_back(n);
    for (int n : {0, 42, -42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) values.emplace_back(n);
    values.emplace_back(std::numeric_limits<uint>::max());
    values.emplace_back(std::numeric_limits<qulonglong>::max());
    values.emplace_back(true);
    values.emplace_back(false);
    for (qint64 raw : {0LL, 1LL, -1LL, 10000LL, -10000LL, 25000LL, 123450LL, 1234567LL, 100000000LL, -5LL, 99990LL,
                       std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()})
        values.push_back(QVariant::fromValue(Currency::fromRaw(raw)));
    values.emplace_back(QString("B17"));
    values.emplace_back(QString());
    values.emplace_back(QString(""));
    values.emplace_back(QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    values.emplace_back(2.5);
    values.emplace_back(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    return values;
}

} // namespace

TEST(BoundValues, NumbersTruthValuesAndAmountsReadAsTheGeneralConversionWritesThem)
{
    const std::vector<QVariant> values = Values();
    BoundValues bound(values.size());
    for (size_t i = 0; i < values.size(); ++i) bound.set(i, values[i]);
    for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_NE(bound.pointers()[i], nullptr) << i;
        EXPECT_EQ(BoundText(bound, i), GeneralText(values[i])) << i << " " << values[i].metaType().name();
        EXPECT_EQ(Format(bound, i), 0) << i;
    }
    // The amounts as they read: a point, no trailing zeros.
    BoundValues one(1);
    for (const auto &[raw, text] : std::vector<std::pair<qint64, QByteArray>>{
             {0, "0"}, {25000, "2.5"}, {-5, "-0.0005"}, {99990, "9.999"}, {-10000, "-1"}, {1234567, "123.4567"}}) {
        one.set(0, QVariant::fromValue(Currency::fromRaw(raw)));
        EXPECT_EQ(BoundText(one, 0), text) << raw;
    }
}

// A double is written in its shortest digits, which read back as the very
// same double: the general conversion's text may differ ("1e-04" for
// "0.0001"), the value the server reads may not. A value that is no number
// keeps the general conversion's text.
TEST(BoundValues, DoublesReadBackAsTheSameDouble)
{
    BoundValues one(1);
    for (const double d : {0.0, -0.0, 2.5, 0.1, 0.0001, -1234.5678, 912345678901.2345, 1e20, 1e-300,
                           -2.2250738585072014e-308, 4.9406564584124654e-324, std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::lowest(), 1.0 / 3.0}) {
        one.set(0, QVariant(d));
        const QByteArray text = BoundText(one, 0);
        double read = 0;
        const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(), read);
        EXPECT_EQ(error, std::errc()) << text.constData();
        EXPECT_EQ(end, text.constData() + text.size()) << text.constData();
        EXPECT_EQ(read, d) << text.constData();
        EXPECT_EQ(std::signbit(read), std::signbit(d)) << text.constData();
    }
    for (const double d : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
        one.set(0, QVariant(d));
        EXPECT_EQ(BoundText(one, 0), QVariant(d).toString().toUtf8());
    }
}

TEST(BoundValues, NullsAndBytesAndRoomReusedRowAfterRow)
{
    BoundValues bound(3);
    const QByteArray bytes("\x00\x01\xFF", 3);
    // Each slot takes every kind of value in turn: a short value after a
    // long one, a text after a number, a null after a value.
    const std::vector<QVariant> row1 = {QVariant(qlonglong(-1234567890123)), QVariant(QString("a long text")),
                                        QVariant::fromValue(Currency::fromRaw(-123456789))};
    const std::vector<QVariant> row2 = {QVariant(QString("x")), QVariant(qlonglong(5)), QVariant(true)};
    const std::vector<QVariant> row4 = {QVariant(qlonglong(7)), QVariant::fromValue(Currency::fromRaw(10000)),
                                        QVariant(-3)};
    const std::vector<QVariant> row3 = {QVariant(), QVariant(QMetaType::fromType<qlonglong>()), QVariant(bytes)};
    for (const auto &row : {row1, row2, row1, row4, row3, row2, row4}) {
        for (size_t i = 0; i < 3; ++i) bound.set(i, row[i]);
        // The formats are given only for a row that has bytes.
        bool withBytes = false;
        for (const QVariant &v : row) withBytes = withBytes || v.metaType().id() == QMetaType::QByteArray;
        EXPECT_EQ(bound.formats() != nullptr, withBytes);
        for (size_t i = 0; i < 3; ++i) {
            if (!row[i].isValid() || row[i].isNull()) {
                EXPECT_EQ(bound.pointers()[i], nullptr) << i;
                continue;
            }
            EXPECT_EQ(BoundText(bound, i),
                      row[i].metaType().id() == QMetaType::QByteArray ? bytes : GeneralText(row[i]))
                << i;
            EXPECT_EQ(Format(bound, i), row[i].metaType().id() == QMetaType::QByteArray ? 1 : 0) << i;
        }
    }

    // Moved values (as a statement's values go into a list) still point at
    // their own room.
    BoundValues moved(std::move(bound));
    EXPECT_EQ(BoundText(moved, 0), "7");
    EXPECT_EQ(BoundText(moved, 1), "1");
    EXPECT_EQ(BoundText(moved, 2), "-3");
    std::vector<BoundValues> list;
    for (int n = 0; n < 20; ++n) {
        BoundValues b(1);
        b.set(0, QVariant(qlonglong(n)));
        list.push_back(std::move(b));
    }
    for (int n = 0; n < 20; ++n) EXPECT_EQ(BoundText(list[static_cast<size_t>(n)], 0), QByteArray::number(n));
}

// A text that holds a NUL is told as it is bound, wherever the NUL lies and
// whatever the text's characters; no other value is.
TEST(BoundValues, ATextThatHoldsANulIsTold)
{
    const QString nul(QChar(0));
    const std::vector<std::pair<QVariant, bool>> cases = {
        {QString("plain"), true},
        {QString("Größe 丄"), true},
        {QString(), true},
        {nul + "first", false},
        {QString("last") + nul, false},
        {QString("mid") + nul + "dle", false},
        {QString("Größe") + nul, false},
        {QString("丄") + nul + "丄", false},
        {QVariant(qlonglong(0)), true},
        {QVariant(QByteArray("\0", 1)), true}, // bytes go as bytes
        {QVariant(), true},
    };
    BoundValues bound(1);
    for (const auto &[value, whole] : cases) EXPECT_EQ(bound.set(0, value), whole) << value.toString().toStdString();
}
