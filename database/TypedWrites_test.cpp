// Values handed to the record writes in their own types are stored as the
// texts the forms give for them are: the same value, the same refusal.

#include "database/VersionedWrites.h"

#include "core/AmountLimit_test.h"
#include "core/Currency.h"
#include "database/TextRules.h"
#include "database/WriteFixture_test.h"
#include "testing/ScopedLocale.h"

using namespace MivoDataBase;
using WriteTesting::At;
using WriteTesting::Fields;

namespace {

// A field's value typed, and the text a form gives for it.
struct Case {
    const char *name;
    const char *field;
    QVariant typed;
    QString text;
};

QVariant Money(const char *text)
{
    Currency c;
    EXPECT_TRUE(Currency::parse(QString::fromLatin1(text), c)) << text;
    return QVariant::fromValue(c);
}

const QString Emoji = QStringLiteral("Lot \U0001F4E6 ") + QString(40, u'x') + QStringLiteral(" \U0001F600");

std::vector<Case> Cases()
{
    return {
        {"whole number", "Count", qlonglong(3), "3"},
        {"negative int", "Count", -5, "-5"},
        {"whole number beyond 32 bits", "Count", qlonglong(3000000000LL), "3000000000"},
        {"small beyond 16 bits", "Small", qlonglong(40000), "40000"},
        {"whole number into an amount", "Price", qlonglong(7), "7"},
        {"currency", "Price", Money("12.3456"), "12.3456"},
        {"smallest currency step", "Price", Money("-0.0001"), "-0.0001"},
        {"currency at its limit", "Price", Money("99999999999.9999"), "99999999999.9999"},
        {"currency one step past its limit", "Price", Money("100000000000"), "100000000000"},
        {"currency into a whole number", "Count", Money("2.5"), "2.5000"},
        {"decimal into a double", "Amount", 0.1, "0.1"},
        {"currency into a double", "Amount", Money("2.5"), "2.5000"},
        {"date at midnight", "Made", QDateTime(QDate(2026, 3, 29), QTime(0, 0)), "2026-03-29 00:00:00"},
        {"date in the autumn's repeated hour", "Made", QDateTime(QDate(2026, 10, 25), QTime(2, 30)),
         "2026-10-25 02:30:00"},
        {"the empty date", "Made", QVariant::fromValue(MivoCommon::EmptyDate()), "0100-01-01 00:00:00"},
        {"a day", "Made", QDate(2027, 6, 30), "2027-06-30"},
        {"truth", "Active", true, "True"},
        {"null whole number", "Count", QVariant(QMetaType::fromType<qlonglong>()), ""},
        {"null date", "Made", QVariant(), ""},
        {"null text", "Name", QVariant(), ""},
        {"long text with emoji", "Note", Emoji + Emoji + Emoji, Emoji + Emoji + Emoji},
        {"text over its length", "Name", Emoji + Emoji, Emoji + Emoji},
        {"text with a zero", "Name", QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
         QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
    };
}

class TypedWrites : public WriteTesting::WriteTest {
protected:
    // The column of the record as stored, or the failure code of the write.
    struct Stored {
        qint32 answer = 0;
        qint32 failure = 0; // the action's failure code
        QVariant value;
        QString user, start;
    };
    Stored read(qint32 answer, qlonglong key, const char *field)
    {
        Stored s;
        s.answer = answer;
        if (answer != 0) return s;
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(QStringLiteral("SELECT %1, ObjectUser, ObjectDate FROM Item WHERE ObjectID = ? AND "
                                                 "ObjectEndDate > ObjectDate")
                                      .arg(QString::fromLatin1(field)),
                                  rs, {key}));
        if (rs.eof()) return s;
        s.value = rs.value(0);
        s.user = rs.value(1).toString();
        s.start = rs.value(2).toString();
        return s;
    }
    // The action committed where the write answered success, else rolled
    // back; then what it stored.
    Stored finish(qint32 answer, qlonglong key, const char *field)
    {
        const qint32 failure = DBActionFailureCode();
        if (answer == 0) answer = failure;
        if (answer == 0)
            EXPECT_TRUE(commit());
        else
            RollbackDBAction(1, false);
        Stored stored = read(answer, key, field);
        stored.failure = failure;
        return stored;
    }
    // The case inserted as a new record, typed or as text.
    Stored insert(const Case &c, bool typed)
    {
        begin();
        qint32 answer = 0;
        qlonglong key = 0;
        if (typed) {
            std::vector<qlonglong> keys;
            answer = InsertTypedRecords({QString::fromLatin1(c.field), QStringLiteral("Number")},
                                        {{c.typed, QStringLiteral("T")}}, "Item", MivoCommon::EmptyDate(), keys);
            if (!keys.empty()) key = keys.front();
        } else {
            MivoCommon::TextArray records(2, 1);
            records(1, 0) = QString::fromLatin1(c.field);
            records(2, 0) = QStringLiteral("Number");
            records(1, 1) = c.text;
            records(2, 1) = QStringLiteral("T");
            answer = InsertMultipleDBObject(records, "Item", MivoCommon::EmptyDate());
            key = records(0, 1).toLongLong();
        }
        return finish(answer, key, c.field);
    }
    // The price of the newest version of record `key`.
    QVariant newestPrice(qlonglong key)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(QStringLiteral("SELECT Price FROM Item WHERE ObjectID = ? ORDER BY ObjectDate DESC, "
                                                 "MainID DESC"),
                                  rs, {key}));
        return rs.eof() ? QVariant() : rs.value(0);
    }
    // The case written as the new version of record `key`, typed or as text.
    Stored update(const Case &c, bool typed, qlonglong key)
    {
        begin();
        std::vector<RecordVersion> versions;
        std::vector<qint32> answers;
        qint32 answer = LocateRecordVersions("Item", {QString::number(key)}, versions, answers, "test");
        if (answer == 0) answer = answers.at(0);
        if (answer == 0) {
            if (typed) {
                std::vector<TypedFields> fields(1);
                fields[0].push_back({QString::fromLatin1(c.field), c.typed});
                answer = WriteRecordVersions(fields, "Item", versions, "test");
            } else {
                std::vector<MivoCommon::TextArray> fields;
                fields.push_back(Fields({{c.field, c.text}}));
                answer = WriteRecordVersions(fields, "Item", versions, "test");
            }
        }
        return finish(answer, key, c.field);
    }
};

// The empty date is stored as the date of its action, which each action
// takes from the clock: one written after the other, a second may have
// begun between them.
bool StoredAsTheActionsDate(const Case &c)
{
    return c.typed.metaType() == QMetaType::fromType<QDateTime>() && c.typed.toDateTime() == MivoCommon::EmptyDate();
}

void ExpectSame(const Case &c, const char *how, const auto &typed, const auto &text)
{
    const char *name = c.name;
    EXPECT_EQ(typed.answer, text.answer) << name << " (" << how << ")";
    if (StoredAsTheActionsDate(c)) {
        const QDateTime typedDate = typed.value.toDateTime(), textDate = text.value.toDateTime();
        EXPECT_TRUE(typedDate.isValid() && textDate.isValid()) << name << " (" << how << ")";
        EXPECT_LE(qAbs(typedDate.secsTo(textDate)), 1)
            << name << " (" << how << "): " << typed.value.toString().toStdString() << " against "
            << text.value.toString().toStdString();
    } else {
        EXPECT_EQ(typed.value, text.value) << name << " (" << how << "): " << typed.value.toString().toStdString()
                                           << " against " << text.value.toString().toStdString();
    }
    EXPECT_EQ(typed.value.metaType(), text.value.metaType()) << name << " (" << how << ")";
    EXPECT_EQ(typed.user, text.user) << name << " (" << how << ")";
}

// A stored amount as Currency::toString writes it, whatever type the
// engine's client reads it in.
QString AmountText(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>().toString();
    Currency amount;
    if (!Currency::parse(value.toString(), amount)) return QStringLiteral("(no amount: %1)").arg(value.toString());
    return amount.toString();
}

} // namespace

TEST_P(TypedWrites, TypedValuesAreStoredAsTheirTextsAre)
{
    int refused = 0;
    for (const Case &c : Cases()) {
        const Stored typed = insert(c, true), text = insert(c, false);
        ExpectSame(c, "inserted", typed, text);
        if (text.answer != 0) ++refused;
    }
    // The refusals are among the cases: a text too long, a number beyond
    // its column, a text with a zero.
    EXPECT_GE(refused, 4);
}

TEST_P(TypedWrites, TypedValuesOfNewVersionsAreStoredAsTheirTextsAre)
{
    row("Item", 1, "2001-01-01 00:00:00", "9999-12-31 23:59:59", "Made, Count, Name",
        {At("2010-01-01 00:00:00"), 9, "old"});
    row("Item", 2, "2001-01-01 00:00:00", "9999-12-31 23:59:59", "Made, Count, Name",
        {At("2010-01-01 00:00:00"), 9, "old"});
    for (const Case &c : Cases()) {
        const Stored typed = update(c, true, 1), text = update(c, false, 2);
        ExpectSame(c, "new version", typed, text);
        // Both stamped by the clock, one write after the other: a second may
        // have begun between them.
        const QDateTime typedStart = QDateTime::fromString(typed.start, Qt::ISODate),
                        textStart = QDateTime::fromString(text.start, Qt::ISODate);
        EXPECT_EQ(typedStart.isValid(), textStart.isValid()) << c.name;
        EXPECT_LE(qAbs(typedStart.secsTo(textStart)), 1)
            << c.name << ": " << typed.start.toStdString() << " against " << text.start.toStdString();
    }
}

// A number its column cannot take is refused naming the field on every way a
// record's value is written (a new record and a new version, as text and
// typed), and nothing is stored: a text that is no number, and a fraction
// for a whole-number column, which is never rounded. The empty text is no
// amount: a new version keeps the amount stored, a new record holds the
// column's 0; never is a stored amount turned into 0.
TEST_P(TypedWrites, NumbersTheirColumnsCannotTakeAreRefusedNamingTheField)
{
    row("Item", 1, "2001-01-01 00:00:00", "9999-12-31 23:59:59", "Made, Count, Price, Name",
        {At("2010-01-01 00:00:00"), 9, 100, "old"});
    struct Refused {
        const char *field;
        QString text;
        QVariant typed; // invalid: the text typed as a text
        const char *key;
    };
    const std::vector<Refused> refused = {
        {"Count", "12.5", {}, "FractionForWholeField"},
        {"Count", "1.5556", {}, "FractionForWholeField"},
        {"Count", "2.5000", Money("2.5"), "FractionForWholeField"},
        {"Small", "-0.5", 0.5, "FractionForWholeField"},
        {"Count", "abc", {}, "NotANumberForField"},
        {"Price", "ten", {}, "NotANumberForField"},
        {"Price", "1 000", {}, "NotANumberForField"},
        {"Amount", "12,5,1", {}, "NotANumberForField"},
    };
    for (const Refused &r : refused) {
        const Case c{r.key, r.field, r.typed.isValid() ? r.typed : QVariant(r.text), r.text};
        for (const bool asTyped : {false, true})
            for (const bool asVersion : {false, true}) {
                SCOPED_TRACE(std::string(r.field) + " " + r.text.toStdString() + (asTyped ? ", typed" : ", as text")
                             + (asVersion ? ", new version" : ", new record"));
                const Stored stored = asVersion ? update(c, asTyped, 1) : insert(c, asTyped);
                EXPECT_NE(stored.answer, 0);
                EXPECT_EQ(stored.failure, FailureColumnCondition);
                EXPECT_EQ(FailureMessageKey(stored.failure), r.key);
                EXPECT_EQ(TextRefusalParameters(stored.failure), QStringList({r.field, "Item"}));
            }
    }
    // Nothing refused was stored: record 1 is as it was, no other record.
    Db::Recordset rs;
    ASSERT_TRUE(direct->query(QStringLiteral("SELECT COUNT(*), MIN(Count), MIN(Price) FROM Item"), rs));
    EXPECT_EQ(rs.value(0).toLongLong(), 1);
    EXPECT_EQ(rs.value(1).toLongLong(), 9);
    EXPECT_EQ(AmountText(rs.value(2)), "100");

    // The empty amount, as text and as a null: kept by a new version,
    // the column's 0 in a new record.
    for (const bool asTyped : {false, true}) {
        SCOPED_TRACE(asTyped ? "typed null" : "empty text");
        const Case empty{"empty amount", "Price", QVariant(), QString()};
        Stored stored = update(empty, asTyped, 1);
        ASSERT_EQ(stored.answer, 0);
        EXPECT_EQ(AmountText(newestPrice(1)), "100");
        stored = insert(empty, asTyped);
        ASSERT_EQ(stored.answer, 0);
        EXPECT_EQ(AmountText(stored.value), "0");
    }
}

// The one limit of an amount, on every way a record's amount is written: a
// new record and a new version, typed and as text. An amount within it is
// stored to its last decimal (on the embedded engine too, which keeps it as
// a double); past it, however it is written, nothing is stored and the
// action fails naming the field and the limit in the locale's form. So on
// the running desktop and on those that group thousands by a narrow
// no-break space (fr_FR), a no-break space (ru_RU) or an apostrophe (de_CH).
TEST_P(TypedWrites, AmountsAreStoredExactlyWithinTheOneLimitAndRefusedPastIt)
{
    row("Item", 1, "2001-01-01 00:00:00", "9999-12-31 23:59:59", "Made, Count, Name",
        {At("2010-01-01 00:00:00"), 9, "old"});
    for (const char *localeName : {"", "fr_FR", "ru_RU", "de_CH"}) {
        const QLocale locale = *localeName ? QLocale(QString::fromLatin1(localeName)) : QLocale();
        const Testing::ScopedLocale desktop(locale);
        for (const AmountLimitTesting::Case &a : AmountLimitTesting::Cases()) {
            const QString text = QString::fromLatin1(a.text);
            Currency typed;
            const bool hasTyped = Currency::parse(text, typed);
            const Case c{a.name, "Price", QVariant::fromValue(typed), text};
            for (const bool asTyped : {false, true}) {
                if (asTyped && !hasTyped) continue;
                for (const bool asVersion : {false, true}) {
                    SCOPED_TRACE(locale.name().toStdString() + ": " + a.name + (asTyped ? ", typed" : ", as text")
                                 + (asVersion ? ", new version" : ", new record"));
                    Stored stored = asVersion ? update(c, asTyped, 1) : insert(c, asTyped);
                    if (a.stored) {
                        ASSERT_EQ(stored.answer, 0);
                        if (asVersion) stored.value = newestPrice(1);
                        EXPECT_EQ(AmountText(stored.value), QString::fromLatin1(a.stored)) << stored.value.typeName();
                        continue;
                    }
                    EXPECT_NE(stored.answer, 0);
                    EXPECT_EQ(stored.failure, FailureAmountTooLarge);
                    EXPECT_EQ(FailureMessageKey(stored.failure), "AmountTooLargeForField");
                    const QStringList named = TextRefusalParameters(stored.failure);
                    EXPECT_EQ(named.mid(0, 2), QStringList({"Price", "Item"}));
                    // The limit in the locale's form: its digits, its decimal
                    // separator before the last four, whatever groups them.
                    const QString limit = named.value(2);
                    QString digits;
                    for (const QChar ch : limit)
                        if (ch.isDigit()) digits += ch;
                    EXPECT_EQ(digits, "999999999999999") << limit.toStdString();
                    EXPECT_EQ(limit.right(5), locale.decimalPoint() + QStringLiteral("9999")) << limit.toStdString();
                    bool read = false;
                    EXPECT_EQ(locale.toDouble(limit, &read), 99999999999.9999) << limit.toStdString();
                    EXPECT_TRUE(read) << limit.toStdString();
                }
            }
        }
    }
    // No refused amount reached the table.
    Db::Recordset rs;
    ASSERT_TRUE(direct->query(QStringLiteral("SELECT COUNT(*) FROM Item WHERE Price >= 100000000000 OR Price <= "
                                             "-100000000000"),
                              rs));
    EXPECT_EQ(rs.value(0).toLongLong(), 0);
}

PELVARINE_BOTH_ENGINES(TypedWrites);
