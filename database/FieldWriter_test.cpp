#include "database/FieldWriter.h"
#include "testing/RegionalTexts.h"
#include "testing/ScopedLocale.h"

#include "core/Currency.h"
#include "common/ErrorLog.h"
#include "common/Files.h"
#include "common/Globals.h"
#include "database/CurrentUser.h"
#include "database/Schema.h"
#include "database/StoredFiles.h"
#include "database/TextRules.h"
#include "database/Transactions.h"

#include "core/Numbers.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

using namespace MivoDataBase;

namespace {

QDateTime At(const char *text) { return QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd HH:mm:ss"); }
const QDateTime VersionDate = At("2021-03-04 05:06:07");

// Dates may be held as their stored text: compared as dates.
QVariant Normal(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QString) {
        const QDateTime d = At(v.toString().toLatin1().constData());
        if (d.isValid()) return d;
    }
    return v;
}

// A row of every column type the writer knows, as a table read would give it.
Db::Recordset Shape()
{
    Db::Recordset rs;
    rs.setColumns({{"MainID", Db::adInteger},
                   {"ObjectID", Db::adInteger},
                   {"ObjectDate", Db::adDBTimeStamp},
                   {"ObjectUser", Db::adInteger},
                   {"Small", Db::adSmallInt},
                   {"Count", Db::adInteger},
                   {"Ratio", Db::adSingle},
                   {"Amount", Db::adDouble},
                   {"Price", Db::adCurrency},
                   {"Made", Db::adDBTimeStamp},
                   {"Active", Db::adBoolean},
                   {"Picture", Db::adLongVarBinary},
                   {"Name", Db::adVarWChar},
                   {"Big", Db::adBigInt}});
    rs.appendRow({1, 5, At("2020-01-01 00:00:00"), 1, 0, 0, 0.0, 0.0, QVariant::fromValue(Currency()),
                  At("2019-01-01 10:00:00"), false, QByteArray("old"), QString("old"), qlonglong(0)});
    rs.finish();
    return rs;
}

class FieldWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        MivoCommon::SetTempFolder(dir.path() + "/temp");
        ResetActionState();
        SetCurrentUser(QString(), QString());
    }
    void TearDown() override
    {
        ResetActionState();
        SetCurrentUser(QString(), QString());
        MivoCommon::SetTempFolder(QString());
    }
    static int LogCount(const QString &procedure)
    {
        QFile log(MivoCommon::ErrorLogPath(QDate::currentDate()));
        if (!log.open(QIODevice::ReadOnly)) return 0;
        int n = 0;
        for (const QByteArray &line : log.readAll().split('\n'))
            if (line.trimmed() == procedure.toUtf8()) ++n;
        return n;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FieldWriter, ValuesTakeTheTypeOfTheirColumn)
{
    struct Case {
        const char *field;
        const char *value;
        QVariant expected;
    };
    const std::vector<Case> cases = {
        {"Count", "12", qlonglong(12)},
        {"Count", "12.0", qlonglong(12)},
        {"Count", "1.2e1", qlonglong(12)},
        {"Count", "", qlonglong(0)},
        {"Small", "-32768", qlonglong(-32768)},
        // Whole numbers read from their digits agree with the general reading.
        {"Count", "-0", qlonglong(0)},
        {"Count", "007", qlonglong(7)},
        {"Count", "2147483647", qlonglong(2147483647)},
        {"Count", " 12 ", qlonglong(12)},
        {"Count", "   ", qlonglong(0)},
        {"Count", "999999999999999999e-9", qlonglong(1000000000)},
        {"Small", "32767", qlonglong(32767)},
        {"Count", "-2147483648", qlonglong(-2147483648LL)},
        {"Big", "-123456789012", qlonglong(-123456789012LL)},
        {"Big", "9007199254740992", qlonglong(9007199254740992LL)},
        // Beyond what a double holds exactly a big integer reads as the
        // double nearest to it.
        {"Big", "9007199254740993", qlonglong(9007199254740992LL)},
        {"Amount", "12.5", 12.5},
        {"Ratio", "0.25", 0.25},
        {"Price", "1234.5678", QVariant::fromValue(Currency::fromRaw(12345678))},
        {"Made", "2010-07-08", QVariant(At("2010-07-08 00:00:00"))},
        {"Made", "2010-07-08 14:03:09", QVariant(At("2010-07-08 14:03:09"))},
        {"Made", "0100-01-01", QVariant(VersionDate)},
        {"Made", "0100-01-01 00:00:00", QVariant(VersionDate)},
        {"Active", "True", true},
        {"Active", "false", false},
        {"Active", "-1", true},
        {"Active", " TRUE ", true},
        {"Active", "tRuE", true},
        {"Active", "1", true},
        {"Active", "FALSE", false},
        {"Active", "0", false},
        {"Active", "", false},
        {"Active", "  ", false},
        {"Active", "False", false},
        {"Active", "TRUE", true},
        {"Active", " 1", true},
        {"Active", "-1 ", true},
        {"Active", "0 ", false},
        {"Active", "\tfalse", false},
        {"Name", "any text", QString("any text")},
        {"name", "names without case", QString("names without case")},
    };
    for (const Case &c : cases) {
        EditRow row = EditRow::fromCurrentRow(Shape());
        EXPECT_TRUE(UpdateCurrentDBFields(row, "T", c.field, c.value, VersionDate)) << c.field << " " << c.value;
        const int i = row.fieldIndex(c.field);
        EXPECT_TRUE(row.isSet(i)) << c.field << " " << c.value;
        EXPECT_EQ(Normal(row.field(i).value), Normal(c.expected)) << c.field << " " << c.value;
    }
    EXPECT_EQ(DBActionFailureCode(), 0);
}

// Decimal texts in a real column hold the double the general numeric test
// reads, to the last bit, whatever their form: plain ones (read from their
// characters), the hard cases of rounding, and the forms only the general
// test takes or refuses.
TEST_F(FieldWriter, RealColumnsHoldTheDoubleTheNumericTestReads)
{
    const char *texts[] = {"0",
                           "-0",
                           "7",
                           "-12.5",
                           "0.1",
                           "0.3",
                           "2.675",
                           "1234567890.12345",
                           "9007199254740993",
                           "123456789012345678",
                           "0.000000000000001",
                           "-99999999999999.9",
                           "3.14159265358979323",
                           "1.7976931348623157",
                           " 12.5",
                           "12.5 ",
                           "+4.5",
                           "5.",
                           ".5",
                           "-.5",
                           "1e3",
                           "1.5e-3",
                           "12,5",
                           "1.2.3",
                           "-",
                           "",
                           "abc",
                           "1 000",
                           "0x1A"};
    // "12,5" is handed on purpose: the watcher is told.
    const Testing::RegionalProgramTextsAllowed onPurpose;
    for (const char *text : texts) {
        for (const char *field : {"Amount", "Ratio"}) {
            EditRow row = EditRow::fromCurrentRow(Shape());
            bool numeric = false;
            // The writer reads the program's canonical text only.
            const double general = MivoCommon::NumericValue(QString::fromLatin1(text), u'.', &numeric);
            const bool empty = QString::fromLatin1(text).trimmed().isEmpty();
            const bool written = UpdateCurrentDBFields(row, "T", field, QString::fromLatin1(text), VersionDate);
            EXPECT_EQ(written, numeric || empty) << field << " " << text;
            if (!written) continue;
            const double expected =
                std::string(field) == "Ratio" ? static_cast<double>(static_cast<float>(general)) : general;
            const QVariant value = row.value(row.fieldIndex(field));
            ASSERT_EQ(value.metaType().id(), QMetaType::Double) << field << " " << text;
            const double got = value.toDouble();
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << field << " " << text << ": " << got;
        }
    }
    ResetActionState();
}

TEST_F(FieldWriter, RefusedValuesRecordTheFailureAndAreLogged)
{
    struct Case {
        const char *field;
        const char *value;
    };
    const std::vector<Case> cases = {
        {"Count", "1e12"}, {"Small", "40000"},      {"Made", "not a date"},   {"Active", "maybe"}, {"Missing", "1"},
        {"MainID", "9"},   {"Count", "2147483648"}, {"Small", "-32769"},      {"Active", "truee"}, {"Active", "tru"},
        {"Active", "2"},   {"Active", "-0"},        {"Active", "fal\u017Fe"}, {"Active", "+1"},    {"Active", "--1"},
        {"Active", "10"},  {"Active", "01"},        {"Active", "truth"},      {"Active", "-"},
    };
    for (const Case &c : cases) {
        ResetActionState();
        EditRow row = EditRow::fromCurrentRow(Shape());
        const int before = LogCount("UpdateCurrentDBFields");
        EXPECT_FALSE(UpdateCurrentDBFields(row, "T", c.field, c.value, VersionDate)) << c.field << " " << c.value;
        EXPECT_EQ(DBActionFailureCode(), FailureFieldValue) << c.field << " " << c.value;
        EXPECT_EQ(LogCount("UpdateCurrentDBFields"), before + 1) << c.field << " " << c.value;
        const int i = row.fieldIndex(c.field);
        if (i >= 0) { EXPECT_FALSE(row.isSet(i)) << c.field << " " << c.value; }
    }
}

// A number column given a text it cannot take as its number refuses it as
// a field refuses a text, its message naming the field (not the general
// "could not be saved"): a text that is no number, in any number column,
// and a fraction in a whole-number one, which is never rounded. Logged,
// nothing written. The writer takes the canonical form only: on a desktop
// with a decimal comma as under C, the regional "12,5" is no number (a form
// hands the canonical text of what the person typed), never read as 12.5
// nor as 125.
TEST_F(FieldWriter, NumberColumnsRefuseWhatIsNoNumberOfTheirKindNamingTheField)
{
    struct Case {
        const char *field;
        QString value;
        const char *key;
    };
    for (const char *localeName : {"", "de_DE", "fr_FR"}) {
        const Testing::ScopedLocale desktop(*localeName ? QLocale(QString::fromLatin1(localeName)) : QLocale());
        const std::vector<Case> cases = {
            {"Count", "12.5", "FractionForWholeField"}, {"Count", "1.5556", "FractionForWholeField"},
            {"Count", "2,5", "NotANumberForField"},     {"Price", "12,5", "NotANumberForField"},
            {"Price", "-0,25", "NotANumberForField"},   {"Amount", "12,5", "NotANumberForField"},
            {"Ratio", "0,5", "NotANumberForField"},     {"Small", "-0.5", "FractionForWholeField"},
            {"Big", "7.25", "FractionForWholeField"},   {"Count", "1e-3", "FractionForWholeField"},
            {"Count", "abc", "NotANumberForField"},     {"Count", "-", "NotANumberForField"},
            {"Count", "1-2", "NotANumberForField"},     {"Small", "12,5,1", "NotANumberForField"},
            {"Price", "ten", "NotANumberForField"},     {"Price", "1 000", "NotANumberForField"},
            {"Amount", "12,5,1", "NotANumberForField"}, {"Ratio", "x", "NotANumberForField"},
        };
        // A person's form is handed here on purpose: the watcher is told.
        const Testing::RegionalProgramTextsAllowed onPurpose;
        for (const Case &c : cases) {
            ResetActionState();
            EditRow row = EditRow::fromCurrentRow(Shape());
            const QString what = QStringLiteral("%1 %2 %3").arg(QLocale().name(), c.field, c.value);
            const int before = LogCount("UpdateCurrentDBFields");
            EXPECT_FALSE(UpdateCurrentDBFields(row, "T", c.field, c.value, VersionDate)) << what.toStdString();
            EXPECT_EQ(DBActionFailureCode(), FailureColumnCondition) << what.toStdString();
            EXPECT_EQ(FailureMessageKey(DBActionFailureCode()), c.key) << what.toStdString();
            EXPECT_EQ(TextRefusalParameters(DBActionFailureCode()), QStringList({c.field, "T"})) << what.toStdString();
            EXPECT_EQ(LogCount("UpdateCurrentDBFields"), before + 1) << what.toStdString();
            EXPECT_FALSE(row.isSet(row.fieldIndex(c.field))) << what.toStdString();
        }
    }
    ResetActionState();
}

// The empty text is no amount: an amount column keeps what it holds (the
// version's amount, a new row's default), as a date column does; it never
// turns into an amount of 0 nobody gave.
TEST_F(FieldWriter, AnEmptyTextLeavesAnAmountAsItIs)
{
    for (const QString &empty : {QString(), QStringLiteral(""), QStringLiteral("  ")}) {
        Db::Recordset rs = Shape();
        EditRow row = EditRow::fromCurrentRow(rs);
        const int price = row.fieldIndex("Price");
        row.setValue(price, QVariant::fromValue(Currency::fromRaw(1000000)));
        row.clearSet();
        EXPECT_TRUE(UpdateCurrentDBFields(row, "T", "Price", empty, VersionDate));
        EXPECT_FALSE(row.isSet(price));
        EXPECT_EQ(row.value(price).value<Currency>(), Currency::fromRaw(1000000));
    }
    EXPECT_EQ(DBActionFailureCode(), 0);
}

TEST_F(FieldWriter, EmptyDatesAndFilesLeaveOrClearTheColumn)
{
    EditRow row = EditRow::fromCurrentRow(Shape());
    const int made = row.fieldIndex("Made"), picture = row.fieldIndex("Picture");
    EXPECT_TRUE(UpdateCurrentDBFields(row, "T", "Made", "", VersionDate));
    EXPECT_FALSE(row.isSet(made));
    EXPECT_TRUE(UpdateCurrentDBFields(row, "T", "Picture", dir.path() + "/missing.png", VersionDate));
    EXPECT_FALSE(row.isSet(picture));
    EXPECT_EQ(row.field(picture).value.toByteArray(), QByteArray("old"));
    EXPECT_TRUE(UpdateCurrentDBFields(row, "T", "", "whatever", VersionDate));

    QFile file(dir.path() + "/drawing.pdf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0123456789");
    file.close();
    EXPECT_TRUE(UpdateCurrentDBFields(row, "T", "Picture", file.fileName(), VersionDate));
    EXPECT_EQ(row.field(picture).value.toByteArray(), QByteArray("0123456789\0   pdf", 17));

    EXPECT_TRUE(UpdateCurrentDBFields(row, "T", "Picture", "", VersionDate));
    EXPECT_TRUE(row.isSet(picture));
    EXPECT_TRUE(row.field(picture).isNull());
    EXPECT_EQ(DBActionFailureCode(), 0);
}

TEST_F(FieldWriter, LoopsStampTheVersionDateAndTheUser)
{
    MivoCommon::TextArray fields(3, 2);
    fields(1, 1) = "Name";
    fields(2, 1) = "new";
    fields(1, 2) = "Count";
    fields(2, 2) = "x"; // refused, the loop goes on
    {
        EditRow row = EditRow::fromCurrentRow(Shape());
        EXPECT_FALSE(WriteFieldValues(row, fields, "T", VersionDate, true));
        EXPECT_EQ(row.field(row.fieldIndex("Name")).value.toString(), "new");
        EXPECT_EQ(Normal(row.field(row.fieldIndex("ObjectDate")).value).toDateTime(), VersionDate);
        EXPECT_FALSE(row.isSet(row.fieldIndex("ObjectUser"))); // nobody logged in
    }
    fields(2, 2) = "4";
    SetCurrentUser("12", "someone");
    {
        EditRow row = EditRow::fromCurrentRow(Shape());
        EXPECT_TRUE(WriteFieldValues(row, fields, "T", VersionDate, false));
        EXPECT_FALSE(row.isSet(row.fieldIndex("ObjectDate")));
        EXPECT_EQ(row.field(row.fieldIndex("ObjectUser")).value, QVariant(qlonglong(12)));
    }
    // A record of a FieldValueTable: ObjectUser always, 0 without a user.
    SetCurrentUser(QString(), QString());
    MivoCommon::TextArray records(2, 2);
    records(1, 0) = "Name";
    records(2, 0) = "Count";
    records(1, 2) = "second";
    records(2, 2) = "8";
    EditRow row = EditRow::emptyOf(Shape());
    EXPECT_TRUE(WriteFieldValuesOfRow(row, records, 2, "T", VersionDate));
    EXPECT_EQ(row.field(row.fieldIndex("Name")).value.toString(), "second");
    EXPECT_EQ(row.field(row.fieldIndex("Count")).value, QVariant(qlonglong(8)));
    EXPECT_EQ(Normal(row.field(row.fieldIndex("ObjectDate")).value).toDateTime(), VersionDate);
    EXPECT_EQ(row.field(row.fieldIndex("ObjectUser")).value, QVariant(qlonglong(0)));
}

// The records of one write, whose columns are classified once, take each
// value exactly as a single field write does: the same value, the same
// refusal, for a column of every kind, in a table whose texts are declared
// with a length and in one without declarations.
// Record after record with the same names: each value still lands in the
// column its name gives, in whatever order the names come, in rows whose
// columns lie elsewhere, and under a text length declared in between.
TEST_F(FieldWriter, RecordAfterRecordEachValueLandsInItsNamedColumn)
{
    const auto write = [](EditRow &row, const QString &table, const QStringList &names, const QStringList &values) {
        MivoCommon::TextArray fields(3, static_cast<int>(names.size()));
        for (int f = 0; f < names.size(); ++f) {
            fields(1, f + 1) = names[f];
            fields(2, f + 1) = values[f];
        }
        return WriteFieldValues(row, fields, table, VersionDate, true);
    };
    const auto text = [](const EditRow &row, const char *name) {
        return row.field(row.fieldIndex(name)).value.toString();
    };
    const EditRow blank = EditRow::fromCurrentRow(Shape());
    for (int round = 0; round < 2; ++round) {
        EditRow row = blank.emptyLike();
        ASSERT_TRUE(write(row, "T", {"Name", "Count"}, {"first", "1"}));
        EXPECT_EQ(text(row, "Name"), "first");
        EXPECT_EQ(text(row, "Count"), "1");
        row = blank.emptyLike();
        ASSERT_TRUE(write(row, "T", {"Count", "Name"}, {"2", "second"}));
        EXPECT_EQ(text(row, "Name"), "second");
        EXPECT_EQ(text(row, "Count"), "2");
    }
    // The same names in a row of other columns.
    Db::Recordset other;
    other.setColumns({{"ObjectID", Db::adInteger},
                      {"ObjectDate", Db::adDBTimeStamp},
                      {"ObjectUser", Db::adInteger},
                      {"Count", Db::adVarWChar},
                      {"Name", Db::adInteger}});
    other.appendRow({1, At("2020-01-01 00:00:00"), 1, QString(), 0});
    other.finish();
    EditRow swapped = EditRow::fromCurrentRow(other);
    ASSERT_TRUE(write(swapped, "T", {"Count", "Name"}, {"two", "3"}));
    EXPECT_EQ(text(swapped, "Count"), "two");
    EXPECT_EQ(swapped.field(swapped.fieldIndex("Name")).value.toLongLong(), 3);
    // A table declared between two records: the second keeps its length.
    EditRow early = blank.emptyLike();
    ASSERT_TRUE(write(early, "LateWriterProbe", {"Name"}, {"eleven char"}));
    RegisterTables({{"LateWriterProbe", {{"Name", ColumnKind::Text, 5}}, true, {}}});
    EditRow late = blank.emptyLike();
    EXPECT_FALSE(write(late, "LateWriterProbe", {"Name"}, {"eleven char"}));
    EXPECT_EQ(DBActionFailureCode(), FailureTextTooLong);
}

TEST_F(FieldWriter, RecordsOfOneWriteTakeValuesAsASingleFieldWrite)
{
    struct Case {
        const char *field;
        QString value;
    };
    const QString zero = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QFile picture(dir.path() + "/picture.png");
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("\x89PNG");
    picture.close();
    // Name holds 8 characters in the declared table.
    RegisterTables({{"WriterProbe", {{"Name", ColumnKind::Text, 8}}, true, {}}});
    const std::vector<Case> cases = {
        {"Count", "42"},
        {"Count", "-7"},
        {"Count", " 7 "},
        {"Count", "2.5"},
        {"Count", ""},
        {"Count", "3000000000"},
        {"Count", "x"},
        {"Small", "32767"},
        {"Small", "32768"},
        {"Small", "-32769"},
        {"Big", "9007199254740993"},
        {"Big", "-"},
        {"Name", "text"},
        {"Name", ""},
        {"Name", zero},
        {"Name", QString(300, u'n')},
        {"Active", "True"},
        {"Active", "-1"},
        {"Active", " false "},
        {"Active", "0"},
        {"Active", "maybe"},
        {"Active", "FALSE"},
        {"Active", "1"},
        {"Active", ""},
        {"Active", "+1"},
        {"Active", "tru"},
        {"Name", QString(QChar(0))},
        {"Name", QStringLiteral("end") + QChar(0)},
        {"Amount", "1.25"},
        {"Price", "3.333"},
        {"Made", "2020-02-03"},
        {"MainID", "5"},
        {"Missing", "1"},
        {"Name", QString(8, u'n')},
        {"Name", QString(9, u'n')},
        {"Name", QString(4, u'n') + emoji + emoji},
        {"Name", QString(8, u'n') + QChar(0)},
        {"Ratio", "0.25"},
        {"Ratio", "1e39"},
        {"Ratio", "x"},
        {"Amount", ""},
        {"Amount", "1e400"},
        {"Price", "1e20"},
        {"Price", "abc"},
        {"Made", ""},
        {"Made", "2020-02-30"},
        {"Made", "0100-01-01"},
        {"Made", "2010-07-08 14:03:09"},
        {"Picture", ""},
        {"Picture", dir.path() + "/missing.png"},
        {"Picture", picture.fileName()},
        {"ObjectID", "12"},
    };
    // The declaration is in force: a ninth character is refused there.
    EditRow probe = EditRow::emptyOf(Shape());
    EXPECT_FALSE(UpdateCurrentDBFields(probe, "WriterProbe", "Name", QString(9, u'n'), VersionDate));
    EXPECT_TRUE(UpdateCurrentDBFields(probe, "T", "Name", QString(9, u'n'), VersionDate));
    for (const char *table : {"T", "WriterProbe"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(table) + "." + c.field + " = " + c.value.left(20).toStdString());
            MivoCommon::TextArray records(2, 1);
            records(1, 0) = "Count";
            records(2, 0) = QString::fromLatin1(c.field);
            records(1, 1) = "1";
            records(2, 1) = c.value;
            if (c.field == std::string("Count")) records(1, 0) = "Name";

            ResetActionState();
            EditRow single = EditRow::emptyOf(Shape());
            const bool singleOk = WriteFieldValuesOfRow(single, records, 1, table, VersionDate);
            const int singleCode = DBActionFailureCode();

            ResetActionState();
            const EditRow blank = EditRow::emptyOf(Shape());
            const std::vector<int> columns = ColumnsOfRecords(blank, records);
            const RowStamp stamp = StampOfRecords(blank, table, VersionDate);
            ASSERT_TRUE(stamp.ready);
            EditRow batch = blank.emptyLike();
            const bool batchOk = WriteFieldValuesOfRow(batch, records, 1, table, VersionDate, &columns, &stamp);

            EXPECT_EQ(batchOk, singleOk);
            EXPECT_EQ(DBActionFailureCode(), singleCode);
            for (int i = 0; i < single.fieldCount(); ++i) {
                EXPECT_EQ(batch.isSet(i), single.isSet(i)) << single.name(i).toStdString();
                EXPECT_EQ(batch.value(i), single.value(i)) << single.name(i).toStdString();
                EXPECT_EQ(batch.value(i).metaType(), single.value(i).metaType()) << single.name(i).toStdString();
            }
        }
    }
}

TEST_F(FieldWriter, ConditionsCompareTheCurrentTextsInOrder)
{
    Db::Recordset rs;
    rs.setColumns({{"RestQuantity", Db::adCurrency}, {"Name", Db::adVarWChar}});
    rs.appendRow({QVariant::fromValue(Currency::fromRaw(55000)), QString("Lot")});
    rs.finish();
    struct Case {
        std::vector<std::vector<QString>> conditions;
        bool holds;
    };
    const std::vector<Case> cases = {
        {{{"RestQuantity", "5.5", "="}}, true},
        {{{"RestQuantity", "5", "="}}, false},
        {{{"Name", "lot", "="}}, false}, // texts compare with case
        {{{"Name", "Lot", "<>"}}, false},
        {{{"Name", "Lo", ">"}}, true},          // a beginning is the smaller text
        {{{"RestQuantity", "10", "<"}}, false}, // "5.5" is not smaller than "10" as a text
        {{{"NoSuchColumn", "1", "="}}, true},
        {{{"Name", "x", "~"}}, true},
        {{{"Name", "x", "="}, {"NoSuchColumn", "", "="}}, false},
        {{{"", "x", "="}, {"Name", "Lot", "="}}, true},
    };
    for (const Case &c : cases) {
        MivoCommon::TextArray a(3, static_cast<int>(c.conditions.size()));
        for (int i = 0; i < static_cast<int>(c.conditions.size()); ++i)
            for (int j = 0; j < 3; ++j) a(j + 1, i + 1) = c.conditions[i][j];
        EXPECT_EQ(CheckFieldConditions(rs, a), c.holds)
            << c.conditions[0][0].toStdString() << " " << c.conditions[0][2].toStdString();
    }
    // On a desktop with a decimal comma the stored amount equals the program's
    // canonical text and the regional text read from it alike.
    const Testing::ScopedLocale german{QLocale(QStringLiteral("de_DE"))};
    for (const QString &given : {QStringLiteral("5.5"), QStringLiteral("5,5")}) {
        MivoCommon::TextArray a(3, 1);
        a(1, 1) = QStringLiteral("RestQuantity");
        a(2, 1) = given;
        a(3, 1) = QStringLiteral("=");
        EXPECT_TRUE(CheckFieldConditions(rs, a)) << given.toStdString();
        a(2, 1) = QStringLiteral("5");
        EXPECT_FALSE(CheckFieldConditions(rs, a));
    }
    Db::Recordset none;
    none.setColumns({{"Name", Db::adVarWChar}});
    none.finish();
    EXPECT_TRUE(CheckFieldConditions(none, MivoCommon::TextArray(3, 1)));
    EXPECT_FALSE(RecordHasField(none, "Name"));
}

// Columns are found by name without case, the first of a name when two
// differ only in case, in results whose names are all ASCII (as the server
// gives them, in lower case) and in those with other letters too.
TEST(EditRowColumns, NamesAreFoundWithoutCaseTheFirstOfANameWinning)
{
    struct Case {
        std::vector<QString> columns;
        QString asked;
        int found;
    };
    const std::vector<Case> cases = {
        {{"mainid", "objectid", "name"}, "ObjectID", 1},
        {{"mainid", "objectid", "name"}, "objectid", 1},
        {{"mainid", "objectid", "name"}, "NAME", 2},
        {{"mainid", "objectid", "name"}, "Names", -1},
        {{"mainid", "objectid", "name"}, "", -1},
        {{"mainid", "objectid", "name"}, QString::fromUtf8("n\xC3\xA4me"), -1},
        {{"Count", "count", "COUNT"}, "count", 1}, // the exact name first
        {{"Count", "count", "COUNT"}, "cOUNT", 0},
        {{"first",
          QString::fromUtf8("gr\xC3\xB6\xC3\x9F"
                            "e"),
          "last"},
         QString::fromUtf8("GR\xC3\x96\xC3\x9F"
                           "E"),
         1},
        {{"first",
          QString::fromUtf8("gr\xC3\xB6\xC3\x9F"
                            "e"),
          "last"},
         "LAST",
         2},
        {{"first",
          QString::fromUtf8("gr\xC3\xB6\xC3\x9F"
                            "e"),
          "last"},
         "middle",
         -1},
        {{QString::fromUtf8("\xC3\xA9t\xC3\xA9"), "ete"}, "ETE", 1},
    };
    for (const Case &c : cases) {
        Db::Recordset rs;
        std::vector<Db::Column> columns;
        for (const QString &name : c.columns) columns.push_back({name, Db::adVarWChar});
        rs.setColumns(columns);
        rs.finish();
        const EditRow row = EditRow::emptyOf(rs);
        EXPECT_EQ(row.fieldIndex(c.asked), c.found) << c.asked.toStdString();
        // A row made from it shares its columns.
        EXPECT_EQ(row.emptyLike().fieldIndex(c.asked), c.found) << c.asked.toStdString();
    }
}
