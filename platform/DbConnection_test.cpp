#include "platform/DbConnection.h"
#include "platform/ReadsTogether.h"
#include "platform/RowRuns.h"
#include "platform/SessionCounts.h"
#include "platform/TransactionEnd.h"
#include "platform/DriverUtil.h"
#include "platform/FreshPlans.h"

#include "core/Currency.h"
#include "testing/TestEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <limits>

using namespace Db;

namespace {

class Driver : public Testing::ConnectionTest {
protected:
    void SetUp() override
    {
        Testing::ConnectionTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(conn->execute(
            "CREATE TABLE Probe (Id INTEGER, Name "
            + QString(GetParam() == Engine::Postgres ? "CITEXT" : "VARCHAR(20) COLLATE NOCASE")
            + ", Qty NUMERIC(19,4), At " + QString(GetParam() == Engine::Postgres ? "TIMESTAMP(0)" : "TIMESTAMP")
            + ", Ok BOOLEAN, Data " + QString(GetParam() == Engine::Postgres ? "BYTEA" : "BLOB") + ")"))
            << conn->lastError().toStdString();
    }
};

} // namespace

// Patterns match without case on both engines; on the server also on text in
// the program's text collation (equal without case, which takes no patterns
// itself).
TEST_P(Driver, PatternsMatchWithoutCase)
{
    const bool server = GetParam() == Engine::Postgres;
    ASSERT_TRUE(conn->execute("CREATE TABLE Words (Word "
                              + QString(server ? "VARCHAR COLLATE pelvarine_ci" : "TEXT COLLATE NOCASE") + ")"))
        << conn->lastError().toStdString();
    for (const char *w : {"Alpha", "beta", "LIKE it"})
        ASSERT_TRUE(conn->execute("INSERT INTO Words (Word) VALUES (?)", {QString(w)}));
    struct Case {
        const char *where;
        QVariantList params;
        int count;
        bool serverOnly;
    };
    const Case cases[] = {
        {"Word LIKE 'a%'", {}, 1, false},
        {"Word like ? ESCAPE '!'", {QString("B%")}, 1, false},
        {"Word NOT LIKE 'alpha' AND Word <> 'like IT'", {}, 1, false},
        {"Word = 'LIKE it' OR Word = ?", {QString("ALPHA")}, 2, false}, // words inside literals stay
        {"Word ILIKE ? || '%'", {QString("lik")}, 1, true},
    };
    for (const Case &c : cases) {
        if (c.serverOnly && !server) continue;
        Recordset rs;
        ASSERT_TRUE(conn->query(QString("SELECT COUNT(*) FROM Words WHERE ") + c.where, rs, c.params))
            << c.where << ": " << conn->lastError().toStdString();
        EXPECT_EQ(rs.value(0).toInt(), c.count) << c.where;
    }
}

// One statement run for many rows (prepared once; on the server the rows
// go without waiting for each answer): every row is written with its own
// values; a row that fails undoes the rows before it, as one statement would,
// also inside a transaction, which goes on; values that fill no whole row, or
// a text with a NUL, are refused before anything runs.
TEST_P(Driver, OneStatementRunsForEachRow)
{
    RowRunner *runner = RowRunnerOf(*conn);
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(conn->execute("CREATE UNIQUE INDEX ProbeId ON Probe (Id)")) << conn->lastError().toStdString();
    const QString insert = "INSERT INTO Probe (Id, Name, Qty) VALUES (?, ?, ?)";
    qint64 affected = -1;
    ASSERT_TRUE(runner->executeEach(insert,
                                    {1, QString("one"), QVariant::fromValue(Currency::fromDouble(1.5)), 2, QVariant(),
                                     QVariant::fromValue(Currency::fromDouble(2.25)), 3, QString("three"), 3.0},
                                    3, &affected))
        << conn->lastError().toStdString();
    EXPECT_EQ(affected, 3);
    Recordset rs;
    ASSERT_TRUE(conn->query("SELECT Id, Name, Qty FROM Probe ORDER BY Id", rs));
    ASSERT_EQ(rs.recordCount(), 3);
    rs.moveFirst();
    EXPECT_EQ(rs.value(1).toString(), "one");
    rs.moveNext();
    EXPECT_TRUE(rs.value(1).isNull());
    EXPECT_DOUBLE_EQ(rs.value(2).value<Currency>().toDouble(), 2.25);

    // The second row repeats a key: nothing of the run stays.
    EXPECT_FALSE(runner->executeEach("INSERT INTO Probe (Id) VALUES (?)", {4, 1, 6}, 1, &affected));
    EXPECT_FALSE(conn->lastError().isEmpty());
    EXPECT_EQ(affected, 0);
    ASSERT_TRUE(conn->query("SELECT COUNT(*) FROM Probe WHERE Id IN (4, 6)", rs));
    EXPECT_EQ(rs.value(0).toInt(), 0);
    ASSERT_TRUE(conn->beginTransaction());
    EXPECT_FALSE(runner->executeEach("INSERT INTO Probe (Id) VALUES (?)", {5, 2}, 1));
    EXPECT_TRUE(conn->execute("INSERT INTO Probe (Id) VALUES (9)")) << conn->lastError().toStdString();
    ASSERT_TRUE(conn->commit());
    ASSERT_TRUE(conn->query("SELECT Id FROM Probe WHERE Id IN (5, 9)", rs));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0).toInt(), 9);

    struct Refused {
        const char *what;
        std::vector<QVariant> values;
        int perRow;
    };
    const Refused refused[] = {
        {"values short of a row", {7, QString("seven")}, 3},
        {"no values a row", {}, 0},
        {"a text with NUL", {8, QString("ei") + QChar(0) + QString("ght"), 1.0}, 3},
    };
    for (const Refused &r : refused) {
        EXPECT_FALSE(runner->executeEach(insert, r.values, r.perRow)) << r.what;
        ASSERT_TRUE(conn->query("SELECT COUNT(*) FROM Probe WHERE Id IN (7, 8)", rs));
        EXPECT_EQ(rs.value(0).toInt(), 0) << r.what;
    }
}

// Many rows (more than the server takes in one run of rows): all written,
// or none when a late row fails, outside a transaction, inside one that goes
// on, and inside one that fails with it; the statement still runs after its
// table was made again.
TEST_P(Driver, ManyRowsGoTogetherOrNotAtAll)
{
    RowRunner *runner = RowRunnerOf(*conn);
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(conn->execute("CREATE UNIQUE INDEX ProbeId ON Probe (Id)")) << conn->lastError().toStdString();
    const QString insert = "INSERT INTO Probe (Id, Name) VALUES (?, ?)";
    const auto rows = [](int first, int count, int repeatAt = -1) {
        std::vector<QVariant> values;
        for (int i = 0; i < count; ++i) {
            values.push_back(i == repeatAt ? first : first + i);
            values.push_back(QString("row %1").arg(first + i));
        }
        return values;
    };
    const auto counted = [this](const char *what) {
        Recordset rs;
        EXPECT_TRUE(conn->query("SELECT COUNT(*), SUM(Id) FROM Probe", rs)) << what;
        return QString("%1/%2").arg(rs.value(0).toLongLong()).arg(rs.value(1).toLongLong());
    };
    qint64 affected = 0;
    ASSERT_TRUE(runner->executeEach(insert, rows(1, 1203), 2, &affected)) << conn->lastError().toStdString();
    EXPECT_EQ(affected, 1203);
    EXPECT_EQ(counted("written"), "1203/724206");
    Recordset rs;
    ASSERT_TRUE(conn->query("SELECT Name FROM Probe WHERE Id = 1103", rs));
    EXPECT_EQ(rs.value(0).toString(), "row 1103");

    struct Case {
        const char *what;
        bool transaction, allOrNothing;
    };
    const Case cases[] = {{"alone", false, false}, {"in a transaction", true, false}, {"all or nothing", true, true}};
    for (const Case &c : cases) {
        if (c.transaction) { ASSERT_TRUE(conn->beginTransaction()) << c.what; }
        if (c.allOrNothing) conn->setAllOrNothing();
        EXPECT_FALSE(runner->executeEach(insert, rows(2001, 1100, 1050), 2, &affected)) << c.what;
        EXPECT_EQ(affected, 0) << c.what;
        EXPECT_FALSE(conn->lastError().isEmpty()) << c.what;
        if (c.transaction) {
            // A transaction that goes on keeps what ran before and after.
            const bool goesOn = !c.allOrNothing || GetParam() == Engine::Sqlite;
            EXPECT_EQ(conn->execute("INSERT INTO Probe (Id) VALUES (5000)"), goesOn) << c.what;
            EXPECT_EQ(conn->commit(), goesOn) << c.what;
            if (goesOn) { ASSERT_TRUE(conn->execute("DELETE FROM Probe WHERE Id = 5000")); }
        }
        EXPECT_EQ(counted(c.what), "1203/724206") << c.what;
    }

    ASSERT_TRUE(conn->execute("DROP TABLE Probe"));
    ASSERT_TRUE(conn->execute("CREATE TABLE Probe (Id INTEGER, Extra INTEGER, Name VARCHAR(20))"));
    ASSERT_TRUE(runner->executeEach(insert, rows(7, 2), 2, &affected)) << conn->lastError().toStdString();
    ASSERT_TRUE(conn->execute(insert, {9, QString("single")})) << conn->lastError().toStdString();
    EXPECT_EQ(counted("made again"), "3/24");
}

// Texts of a run of rows keep every character, whatever the texts of the
// same column in the rows before were (longer, shorter, beyond ASCII); the
// empty text stays a text, the null value stays null; a NUL after other
// characters beyond ASCII still refuses the run.
TEST_P(Driver, RowRunTextsKeepTheirCharacters)
{
    RowRunner *runner = RowRunnerOf(*conn);
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(conn->execute("CREATE TABLE Texts (Id INTEGER, Word TEXT, Other TEXT)"))
        << conn->lastError().toStdString();
    struct Case {
        QVariant word;
        bool null;
    };
    const QString longer = QString("a text far longer than the one before it, ").repeated(8);
    const std::vector<Case> cases = {
        {QString("plain"), false},
        {longer, false},
        {QString("x"), false},
        {QString::fromUtf8("Gr\u00FC\u00DFe \u2603 \U0001D11E end"), false},
        {QString("ascii again after the long one"), false},
        {QString(""), false},
        {QVariant(), true},
        {QVariant(QMetaType::fromType<QString>()), true},
        {QString::fromUtf8("\u00E9t\u00E9"), false},
    };
    std::vector<QVariant> values;
    for (size_t i = 0; i < cases.size(); ++i)
        values.insert(values.end(), {QVariant(int(i)), cases[i].word, QString("o%1").arg(i)});
    ASSERT_TRUE(runner->executeEach("INSERT INTO Texts (Id, Word, Other) VALUES (?, ?, ?)", values, 3))
        << conn->lastError().toStdString();
    Recordset rs;
    ASSERT_TRUE(conn->query("SELECT Id, Word, Other, Word IS NULL FROM Texts ORDER BY Id", rs))
        << conn->lastError().toStdString();
    ASSERT_EQ(rs.recordCount(), static_cast<int>(cases.size()));
    for (int n = 0; !rs.eof(); rs.moveNext(), ++n) {
        const Case &c = cases[static_cast<size_t>(n)];
        EXPECT_EQ(rs.value(3).toBool(), c.null) << n;
        if (!c.null) { EXPECT_EQ(rs.value(1).toString(), c.word.toString()) << n; }
        EXPECT_EQ(rs.value(2).toString(), QString("o%1").arg(n)) << n;
    }

    const QString nulAfterAccent = QString::fromUtf8("\u00E9") + QChar(0) + QString("x");
    const std::vector<QVariant> refused = {100, QString("fine"), QString("fine"), 101, nulAfterAccent, QString("o")};
    EXPECT_FALSE(runner->executeEach("INSERT INTO Texts (Id, Word, Other) VALUES (?, ?, ?)", refused, 3));
    EXPECT_EQ(conn->lastErrorCode(), NulInTextError);
    ASSERT_TRUE(conn->query("SELECT COUNT(*) FROM Texts WHERE Id >= 100", rs));
    EXPECT_EQ(rs.value(0).toInt(), 0);
}

// A run's rows store each their own text and date: a text shared by several
// rows, one text object edited in place from row to row, and a column that
// holds a date, then that date's text, then another date.
TEST_P(Driver, RowRunsStoreEachRowsOwnTextAndDate)
{
    RowRunner *runner = RowRunnerOf(*conn);
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(conn->execute("CREATE TABLE Runs (Id INTEGER, Word TEXT, At TEXT)")) << conn->lastError().toStdString();
    const QString shared = QStringLiteral("shared text");
    const QDateTime day(QDate(2026, 12, 17), QTime(8, 30, 0));
    struct Row {
        enum { Shared, Edited } word;
        QVariant at;
        const char *wordRead, *atRead;
    };
    const std::vector<Row> rows = {
        {Row::Shared, day, "shared text", "2026-12-17 08:30:00"},
        {Row::Shared, QStringLiteral("2026-12-17 08:30:00"), "shared text", "2026-12-17 08:30:00"},
        {Row::Edited, day, "edited 2", "2026-12-17 08:30:00"},
        {Row::Edited, day.addSecs(1), "edited 3", "2026-12-17 08:30:01"},
        {Row::Edited, QStringLiteral("2026-12-18 00:00:00"), "edited 4", "2026-12-18 00:00:00"},
        {Row::Shared, day, "shared text", "2026-12-17 08:30:00"},
    };
    // One place for the word of every row: an edited row's text is changed
    // where it lies, its characters in place.
    QVariant id, word = QStringLiteral("edited ?");
    const auto valueAt = [&](size_t row, int i) -> const QVariant & {
        const Row &r = rows[row];
        if (i == 0) return id = int(row);
        if (i == 2) return r.at;
        if (r.word == Row::Shared) return word = shared;
        if (word.metaType() != QMetaType::fromType<QString>() || word.toString() == shared)
            word = QStringLiteral("edited ?");
        static_cast<QString *>(word.data())->data()[7] = QChar(u'0' + int(row));
        return word;
    };
    ASSERT_TRUE(runner->executeRows("INSERT INTO Runs (Id, Word, At) VALUES (?, ?, ?)", rows.size(), 3, valueAt))
        << conn->lastError().toStdString();
    Recordset rs;
    ASSERT_TRUE(conn->query("SELECT Id, Word, At FROM Runs ORDER BY Id", rs)) << conn->lastError().toStdString();
    ASSERT_EQ(rs.recordCount(), static_cast<int>(rows.size()));
    for (int n = 0; !rs.eof(); rs.moveNext(), ++n) {
        EXPECT_EQ(rs.value(1).toString().toStdString(), rows[static_cast<size_t>(n)].wordRead) << n;
        EXPECT_EQ(rs.value(2).toString().toStdString(), rows[static_cast<size_t>(n)].atRead) << n;
    }
}

// Rows made as their run goes out: each is made before any of its values is
// read; the run takes the rows before the first that ends it (past the
// server's first batch of rows), and none of a run one of whose rows is
// refused as it is made, or holds a NUL, stays, outside a transaction and
// inside one, which goes on (even one that fails with a failed statement).
TEST_P(Driver, MadeRowsGoUntilOneEndsTheRunAndNoneStayWhenOneIsRefused)
{
    RowRunner *runner = RowRunnerOf(*conn);
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(conn->execute("CREATE TABLE Made (Id INTEGER, Word TEXT)")) << conn->lastError().toStdString();
    using Made = RowRunner::RowMade;
    struct Case {
        const char *name;
        size_t at; // the row that is not made as the others
        Made made; // what becomes of it (Go: it holds a NUL)
        enum { None, GoesOn, AllOrNothing } transaction;
        size_t stored; // rows the run leaves
    };
    const std::vector<Case> cases = {
        {"ended", 700, Made::End, Case::None, 700},
        {"ended in a transaction", 3, Made::End, Case::GoesOn, 3},
        {"ended in an all-or-nothing transaction", 500, Made::End, Case::AllOrNothing, 500},
        {"refused", 650, Made::Refused, Case::None, 0},
        {"refused in a transaction", 650, Made::Refused, Case::GoesOn, 0},
        {"refused in an all-or-nothing transaction", 650, Made::Refused, Case::AllOrNothing, 0},
        {"refused first in an all-or-nothing transaction", 0, Made::Refused, Case::AllOrNothing, 0},
        {"a NUL", 600, Made::Go, Case::None, 0},
        {"a NUL in a transaction", 2, Made::Go, Case::GoesOn, 0},
        {"a NUL in an all-or-nothing transaction", 501, Made::Go, Case::AllOrNothing, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(conn->execute("DELETE FROM Made"));
        if (c.transaction != Case::None) {
            ASSERT_TRUE(conn->beginTransaction());
            // A row before the run, which the transaction keeps whatever becomes of the run.
            ASSERT_TRUE(conn->execute("INSERT INTO Made (Id, Word) VALUES (-1, 'before')"));
        }
        if (c.transaction == Case::AllOrNothing) conn->setAllOrNothing();
        std::vector<QVariant> ids, words;
        size_t late = 0; // values read of a row not made yet
        const auto make = [&](size_t row) {
            if (row == c.at && c.made != Made::Go) return c.made;
            ids.emplace_back(static_cast<qlonglong>(row));
            words.emplace_back(row == c.at ? QStringLiteral("nul") + QChar(0) : QStringLiteral("word %1").arg(row));
            return Made::Go;
        };
        const auto valueAt = [&](size_t row, int i) -> const QVariant & {
            if (row >= ids.size()) {
                ++late;
                return ids.front();
            }
            return i == 0 ? ids[row] : words[row];
        };
        size_t ran = 99;
        const bool went =
            runner->executeMadeRows("INSERT INTO Made (Id, Word) VALUES (?, ?)", 1000, 2, make, valueAt, ran);
        EXPECT_EQ(went, c.stored > 0);
        EXPECT_EQ(ran, c.stored);
        EXPECT_EQ(late, 0u);
        if (!went) { EXPECT_EQ(conn->lastError(), c.made == Made::Go ? nulMessage() : refusedRowMessage()); }
        // The transaction goes on: what the run left is read in it, then kept.
        if (c.transaction != Case::None) { ASSERT_TRUE(conn->commit()) << conn->lastError().toStdString(); }
        Recordset rs;
        ASSERT_TRUE(conn->query("SELECT COUNT(*), MAX(Id), MIN(Word) FROM Made WHERE Id >= 0", rs))
            << conn->lastError().toStdString();
        EXPECT_EQ(rs.value(0).toLongLong(), static_cast<qlonglong>(c.stored));
        if (c.stored > 0) {
            EXPECT_EQ(rs.value(1).toLongLong(), static_cast<qlonglong>(c.stored - 1));
            EXPECT_EQ(rs.value(2).toString(), "word 0");
        }
        if (c.transaction != Case::None) {
            ASSERT_TRUE(conn->query("SELECT COUNT(*) FROM Made WHERE Id = -1", rs));
            EXPECT_EQ(rs.value(0).toLongLong(), 1);
        }
    }
}

TEST_P(Driver, BoundValuesRoundTripWithTheirTypeCodes)
{
    const QDateTime at(QDate(2010, 7, 8), QTime(14, 3, 9));
    QByteArray bytes("a\0b'c", 5);
    ASSERT_TRUE(
        conn->execute("INSERT INTO Probe (Id, Name, Qty, At, Ok, Data) VALUES (?, ?, ?, ?, ?, ?)",
                      {7, QString("O'Brien ?"), QVariant::fromValue(Currency::fromDouble(12.3456)), at, true, bytes}))
        << conn->lastError().toStdString();
    Recordset rs;
    ASSERT_TRUE(conn->query("SELECT Id, Name, Qty, At, Ok, Data, COUNT(*) OVER () AS n FROM Probe WHERE Name = ?", rs,
                            {QString("o'brien ?")}))
        << conn->lastError().toStdString();
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.field("Id").type, adInteger);
    EXPECT_EQ(rs.value("Id").toInt(), 7);
    EXPECT_EQ(rs.value("Name").toString(), "O'Brien ?");
    EXPECT_EQ(rs.field("Qty").type, adCurrency);
    EXPECT_EQ(rs.value("Qty").value<Currency>().raw(), 123456);
    EXPECT_EQ(rs.field("At").type, adDBTimeStamp);
    EXPECT_EQ(rs.value("At").toDateTime(), at);
    EXPECT_EQ(rs.field("Ok").type, adBoolean);
    EXPECT_TRUE(rs.value("Ok").toBool());
    EXPECT_EQ(rs.value("Data").toByteArray(), bytes);
}

// Statements one after another bind their own values in the same places:
// a short text or bytes after long ones, a null after a value, a number
// after a text; none reads what a statement before it bound.
TEST_P(Driver, EachStatementBindsOnlyItsOwnValues)
{
    struct Case {
        QVariant name, data;
    };
    const QString longText = QString("a long text, ").repeated(800);
    const QByteArray longBytes = QByteArray("\x01\x00\xFFz", 4).repeated(40000);
    const std::vector<Case> cases = {
        {longText, longBytes},
        {QString("x"), QByteArray("y")},
        {QVariant(), QVariant()},
        {longText + QString::fromUtf8("\u00E9"), QByteArray("\0", 1)},
        {QString::fromUtf8("Gr\u00FC\u00DFe"), QVariant()},
        {QString(""), longBytes.left(5000)},
        {QString("7"), QByteArray("b")},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id, Name, Data) VALUES (?, ?, ?)",
                                  {int(i), cases[i].name, cases[i].data}))
            << i << conn->lastError().toStdString();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        Recordset rs;
        ASSERT_TRUE(conn->query("SELECT Name, Data, Name IS NULL, Data IS NULL FROM Probe WHERE Id = ?", rs, {int(i)}))
            << conn->lastError().toStdString();
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.value(2).toBool(), !cases[i].name.isValid());
        EXPECT_EQ(rs.value(3).toBool(), !cases[i].data.isValid());
        if (cases[i].name.isValid()) { EXPECT_EQ(rs.value(0).toString(), cases[i].name.toString()); }
        if (cases[i].data.isValid()) { EXPECT_EQ(rs.value(1).toByteArray(), cases[i].data.toByteArray()); }
    }
}

// Each kind of number is bound with its value, alone and in row runs.
TEST_P(Driver, NumbersOfEveryKindAreBoundWithTheirValues)
{
    ASSERT_TRUE(conn->execute("CREATE TABLE Numbers (Pos INTEGER, Whole BIGINT, Amount DOUBLE PRECISION)"))
        << conn->lastError().toStdString();
    struct Case {
        QVariant whole, amount;
        qlonglong wholeRead;
        double amountRead;
    };
    const std::vector<Case> cases = {
        {QVariant(qlonglong(-9000000000123LL)), QVariant(-2.5), -9000000000123LL, -2.5},
        {QVariant(int(-7)), QVariant(0.125f), -7, 0.125},
        {QVariant::fromValue(short(-12)), QVariant::fromValue(Currency::fromRaw(-12345)), -12, -1.2345},
        {QVariant(uint(4000000000U)), QVariant(1e-3), 4000000000LL, 1e-3},
        {QVariant(qlonglong(0)), QVariant(qlonglong(3)), 0, 3.0},
    };
    std::vector<QVariant> values;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        ASSERT_TRUE(
            conn->execute("INSERT INTO Numbers (Pos, Whole, Amount) VALUES (?, ?, ?)", {int(i), c.whole, c.amount}))
            << conn->lastError().toStdString();
        values.insert(values.end(), {QVariant(int(100 + i)), c.whole, c.amount});
    }
    RowRunner *runner = RowRunnerOf(*conn);
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(runner->executeEach("INSERT INTO Numbers (Pos, Whole, Amount) VALUES (?, ?, ?)", values, 3))
        << conn->lastError().toStdString();
    Recordset rs;
    ASSERT_TRUE(conn->query("SELECT Pos, Whole, Amount FROM Numbers ORDER BY Pos", rs))
        << conn->lastError().toStdString();
    ASSERT_EQ(rs.recordCount(), static_cast<int>(cases.size() * 2));
    for (int n = 0; !rs.eof(); rs.moveNext(), ++n) {
        const Case &c = cases[static_cast<size_t>(n) % cases.size()];
        EXPECT_EQ(rs.value(1).toLongLong(), c.wholeRead) << n;
        EXPECT_DOUBLE_EQ(rs.value(2).toDouble(), c.amountRead) << n;
    }
}

// Each stored value reads back as its column's kind of value with its
// contents, a null as a null (never as an empty text, zero or false), in a
// read of many columns where nulls and values alternate.
TEST_P(Driver, ReadValuesKeepTheirKindAndContents)
{
    const bool pg = GetParam() == Engine::Postgres;
    ASSERT_TRUE(conn->execute(QStringLiteral("CREATE TABLE Kinds (Pos INTEGER, Whole BIGINT, Small SMALLINT, "
                                             "Real FLOAT, Amount NUMERIC(19,4), Exact NUMERIC(12,3), At TIMESTAMP, "
                                             "Flag BOOLEAN, Label VARCHAR(40), Body TEXT, Data %1)")
                                  .arg(pg ? "BYTEA" : "BLOB")))
        << conn->lastError().toStdString();
    const QStringList columns = {"Whole", "Small", "Real", "Amount", "Exact", "At", "Flag", "Label", "Body", "Data"};
    const int types[] = {adBigInt,      adSmallInt, adDouble,   adCurrency,     adNumeric,
                         adDBTimeStamp, adBoolean,  adVarWChar, adLongVarWChar, adLongVarBinary};
    const QString longText = QString("Überlänge ✓ ").repeated(40);
    const QByteArray bytes("a\0b\xff'c", 6);
    struct Case {
        const char *column;
        QVariant in, out; // out invalid: a null
    };
    const std::vector<Case> cases = {
        {"Whole", QVariant(), QVariant()},
        {"Whole", qlonglong(0), qlonglong(0)},
        {"Whole", qlonglong(-9000000000123LL), qlonglong(-9000000000123LL)},
        {"Whole", std::numeric_limits<qlonglong>::max(), std::numeric_limits<qlonglong>::max()},
        {"Whole", std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::min()},
        // Around the longest text read digit by digit (18 digits).
        {"Whole", qlonglong(999999999999999999LL), qlonglong(999999999999999999LL)},
        {"Whole", qlonglong(-1000000000000000000LL), qlonglong(-1000000000000000000LL)},
        {"Small", -12, qlonglong(-12)},
        {"Real", 0.0, 0.0},
        {"Real", -2.5e-7, -2.5e-7},
        {"Real", 1e300, 1e300},
        {"Real", 0.1, 0.1},
        {"Real", 123456.789, 123456.789},
        {"Amount", QVariant::fromValue(Currency::fromRaw(0)), QVariant::fromValue(Currency::fromRaw(0))},
        {"Amount", QVariant::fromValue(Currency::fromRaw(-123456)), QVariant::fromValue(Currency::fromRaw(-123456))},
        {"Amount", QVariant::fromValue(Currency::fromRaw(12345678901)),
         QVariant::fromValue(Currency::fromRaw(12345678901))},
        {"Amount", QVariant::fromValue(Currency::fromRaw(5)), QVariant::fromValue(Currency::fromRaw(5))},
        {"Exact", 12345.678, 12345.678},
        {"Exact", -0.5, -0.5},
        {"At", QDateTime(QDate(2010, 7, 8), QTime(14, 3, 9)), QDateTime(QDate(2010, 7, 8), QTime(14, 3, 9))},
        {"At", QDateTime(QDate(2010, 7, 8), QTime(0, 0)), QDateTime(QDate(2010, 7, 8), QTime(0, 0))},
        {"At", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))},
        {"Flag", true, true},
        {"Flag", false, false},
        {"Label", QString(""), QString("")},
        {"Label", QString("O'Brien ?"), QString("O'Brien ?")},
        {"Label", QString("Ünïcødé ✓ 日本"), QString("Ünïcødé ✓ 日本")},
        {"Label", QString("  padded  "), QString("  padded  ")},
        {"Body", longText, longText},
        {"Body", QString(""), QString("")},
        {"Data", bytes, bytes},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        ASSERT_TRUE(conn->execute(QStringLiteral("INSERT INTO Kinds (Pos, %1) VALUES (?, ?)").arg(cases[i].column),
                                  {int(i), cases[i].in}))
            << i << conn->lastError().toStdString();
    Recordset rs;
    ASSERT_TRUE(conn->query("SELECT " + columns.join(", ") + " FROM Kinds ORDER BY Pos", rs))
        << conn->lastError().toStdString();
    ASSERT_EQ(rs.recordCount(), static_cast<int>(cases.size()));
    for (int c = 0; c < columns.size(); ++c) EXPECT_EQ(rs.field(c).type, types[c]) << columns[c].toStdString();
    for (size_t i = 0; !rs.eof(); rs.moveNext(), ++i) {
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant read = rs.value(c);
            const QVariant expected = columns[c] == QLatin1String(cases[i].column) ? cases[i].out : QVariant();
            const std::string where = std::to_string(i) + " " + columns[c].toStdString();
            if (!expected.isValid()) {
                EXPECT_FALSE(read.isValid()) << where;
                EXPECT_TRUE(rs.field(c).isNull()) << where;
                continue;
            }
            ASSERT_EQ(read.metaType(), expected.metaType()) << where << " read as " << read.typeName();
            if (expected.metaType() == QMetaType::fromType<Currency>())
                EXPECT_EQ(read.value<Currency>().raw(), expected.value<Currency>().raw()) << where;
            else if (expected.metaType().id() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(read.toDouble(), expected.toDouble()) << where;
            else if (expected.metaType().id() == QMetaType::QDateTime)
                EXPECT_EQ(read.toDateTime(), expected.toDateTime()) << where;
            else
                EXPECT_EQ(read, expected) << where;
            EXPECT_FALSE(rs.field(c).isNull()) << where;
        }
    }

    // Expression columns take the kind of their values.
    ASSERT_TRUE(conn->query(pg ? "SELECT 1 + 1, 'a' || 'b', CAST(NULL AS TEXT), 2.5, 3.0::float8 / 4, '' || ''"
                               : "SELECT 1 + 1, 'a' || 'b', NULL, 2.5, 3.0 / 4, '' || ''",
                            rs))
        << conn->lastError().toStdString();
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0).metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(rs.value(0).toLongLong(), 2);
    EXPECT_EQ(rs.value(1).metaType().id(), QMetaType::QString);
    EXPECT_EQ(rs.value(1).toString(), "ab");
    EXPECT_FALSE(rs.value(2).isValid());
    EXPECT_EQ(rs.value(3).metaType().id(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(rs.value(3).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(rs.value(4).toDouble(), 0.75);
    EXPECT_EQ(rs.value(5).metaType().id(), QMetaType::QString);
    EXPECT_TRUE(rs.value(5).toString().isEmpty());
    EXPECT_FALSE(rs.field(5).isNull());
}

// Texts repeated row after row read as stored, whatever the row before held
// in the same column or in another one: equal texts, texts of the same
// length, empty ones, nulls between, and non-ASCII texts whose UTF-8 bytes
// equal another text's characters ("ä" is C3 A4, as "Ã¤" reads in Latin-1).
TEST_P(Driver, RepeatedTextsReadAsStored)
{
    ASSERT_TRUE(conn->execute("CREATE TABLE Repeats (Pos INTEGER, A VARCHAR(20), B VARCHAR(20))"))
        << conn->lastError().toStdString();
    const QVariant null;
    const std::vector<std::pair<QVariant, QVariant>> rows = {
        {QString("kg"), QString("pcs")},
        {QString("kg"), QString("pcs")},
        {QString("kh"), QString("kg")},
        {QString("kg"), QString("kg")},
        {QString(""), QString("kg")},
        {QString(""), null},
        {null, QString("")},
        {QString("kg"), QString("")},
        {QString("ä"), QString("Ã¤")},
        {QString("Ã¤"), QString("ä")},
        {QString("ä"), QString("ä")},
        {QString("kg "), QString("kg")},
        {QString("Kg"), QString("kg")},
        {QString("kg"), QString("kg")},
    };
    for (size_t i = 0; i < rows.size(); ++i)
        ASSERT_TRUE(
            conn->execute("INSERT INTO Repeats (Pos, A, B) VALUES (?, ?, ?)", {int(i), rows[i].first, rows[i].second}))
            << conn->lastError().toStdString();
    Recordset rs;
    ASSERT_TRUE(conn->query("SELECT A, B, A || '' AS C FROM Repeats ORDER BY Pos", rs))
        << conn->lastError().toStdString();
    ASSERT_EQ(rs.recordCount(), static_cast<int>(rows.size()));
    for (size_t i = 0; !rs.eof(); rs.moveNext(), ++i) {
        const QVariant expected[] = {rows[i].first, rows[i].second, rows[i].first};
        for (int c = 0; c < 3; ++c) {
            const QVariant read = rs.value(c);
            EXPECT_EQ(read.isValid(), expected[c].isValid()) << i << " " << c;
            if (!expected[c].isValid()) continue;
            EXPECT_EQ(read.metaType().id(), QMetaType::QString) << i << " " << c;
            EXPECT_EQ(read.toString(), expected[c].toString()) << i << " " << c;
            EXPECT_FALSE(read.toString().isNull()) << i << " " << c;
        }
    }
}

// Texts that come again a few rows further on, or in another column, read
// as stored: texts that differ only inside, in their last byte or in
// their length around eight and around the longest shared text, non-ASCII
// texts and their Latin-1 look-alikes, a column of texts that all differ
// before texts repeat in it, and the same result read again with fewer rows.
TEST_P(Driver, TextsRepeatedFurtherApartReadAsStored)
{
    ASSERT_TRUE(conn->execute("CREATE TABLE Spread (Pos INTEGER, A VARCHAR(80), B VARCHAR(80))"))
        << conn->lastError().toStdString();
    const QStringList pool = {
        "Workplace 1",
        "Workplace 2",
        "Workplace 12",
        "Workplace 21",
        "Worlplace 1",
        "1234567",
        "12345678",
        "123456789",
        "1234567x",
        "x2345678",
        "",
        "ä",
        "Ã¤",
        "äb",
        QString("n").repeated(47),
        QString("n").repeated(48),
        QString("n").repeated(49),
        QString("n").repeated(47) + "m",
        "Workplace 1 ",
    };
    std::vector<std::pair<QString, QString>> rows;
    for (int i = 0; i < 100; ++i) rows.emplace_back(QString("Lot %1").arg(i), pool[i % pool.size()]);
    for (int i = 0; i < 300; ++i) rows.emplace_back(pool[(i * 7) % pool.size()], pool[(i * 11 + 3) % pool.size()]);
    for (int i = 0; i < 40; ++i) rows.emplace_back(pool[i % 3], pool[i % 3]);
    ASSERT_TRUE(conn->beginTransaction());
    for (size_t i = 0; i < rows.size(); ++i)
        ASSERT_TRUE(
            conn->execute("INSERT INTO Spread (Pos, A, B) VALUES (?, ?, ?)", {int(i), rows[i].first, rows[i].second}))
            << conn->lastError().toStdString();
    ASSERT_TRUE(conn->commit());
    Recordset rs;
    for (const int limit : {int(rows.size()), 120, 5}) {
        ASSERT_TRUE(conn->query("SELECT A, B, B AS C FROM Spread WHERE Pos < ? ORDER BY Pos", rs, {limit}))
            << conn->lastError().toStdString();
        ASSERT_EQ(rs.recordCount(), limit);
        for (size_t i = 0; !rs.eof(); rs.moveNext(), ++i) {
            const QString expected[] = {rows[i].first, rows[i].second, rows[i].second};
            for (int c = 0; c < 3; ++c) {
                const QVariant read = rs.value(c);
                ASSERT_EQ(read.metaType().id(), QMetaType::QString) << limit << " " << i << " " << c;
                EXPECT_EQ(read.toString(), expected[c]) << limit << " " << i << " " << c;
                EXPECT_FALSE(read.toString().isNull()) << limit << " " << i << " " << c;
            }
        }
    }
}

// Moments read row after row come back as stored, whether a row repeats
// the one before, shows its moment in two columns, or alternates with
// others; moments that differ only in the year, the day or the second, the
// midnights, and more distinct moments than a list holds at once.
TEST_P(Driver, RepeatedMomentsReadAsStored)
{
    ASSERT_TRUE(conn->execute(QStringLiteral("CREATE TABLE Moments (Pos INTEGER, A %1, B %1)")
                                  .arg(GetParam() == Engine::Postgres ? "TIMESTAMP(0)" : "TIMESTAMP")))
        << conn->lastError().toStdString();
    const QVariant null;
    auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return QVariant(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
    };
    std::vector<std::pair<QVariant, QVariant>> rows = {
        {at(2024, 1, 1, 10), at(2024, 1, 1, 10)},
        {at(2024, 1, 1, 10), at(2024, 1, 1, 10)},
        {at(2024, 1, 2, 10), at(2024, 1, 1, 10)},
        {at(2024, 1, 1, 10), at(2024, 1, 2, 10)},
        {at(2025, 1, 1, 10), at(2024, 1, 1, 10)},
        {at(2024, 1, 1, 10, 0, 1), at(2024, 1, 1, 10)},
        {at(2024, 1, 1), at(2024, 1, 1, 10)},
        {null, at(2024, 1, 1)},
        {at(2024, 1, 1), null},
        {at(2024, 11, 1, 10), at(2024, 1, 11, 10)},
        {at(1753, 1, 1), at(9999, 12, 31, 23, 59, 59)},
    };
    for (int i = 0; i < 200; ++i)
        rows.emplace_back(at(2000 + i % 30, 1 + i % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60),
                          i % 3 ? at(2024, 1, 1, 10) : at(2000 + i % 30, 1 + i % 12, 1 + i % 28));
    const size_t firstPass = rows.size();
    for (size_t i = 0; i < firstPass; ++i) rows.push_back(rows[firstPass - 1 - i]);
    ASSERT_TRUE(conn->beginTransaction());
    for (size_t i = 0; i < rows.size(); ++i)
        ASSERT_TRUE(
            conn->execute("INSERT INTO Moments (Pos, A, B) VALUES (?, ?, ?)", {int(i), rows[i].first, rows[i].second}))
            << conn->lastError().toStdString();
    ASSERT_TRUE(conn->commit());
    Recordset rs;
    ASSERT_TRUE(conn->query("SELECT A, B, A AS C FROM Moments ORDER BY Pos", rs)) << conn->lastError().toStdString();
    ASSERT_EQ(rs.recordCount(), static_cast<int>(rows.size()));
    for (size_t i = 0; !rs.eof(); rs.moveNext(), ++i) {
        const QVariant expected[] = {rows[i].first, rows[i].second, rows[i].first};
        for (int c = 0; c < 3; ++c) {
            const QVariant read = rs.value(c);
            ASSERT_EQ(read.isValid(), expected[c].isValid()) << i << " " << c;
            if (!expected[c].isValid()) continue;
            ASSERT_EQ(read.metaType().id(), QMetaType::QDateTime) << i << " " << c;
            EXPECT_EQ(read.toDateTime(), expected[c].toDateTime()) << i << " " << c;
            EXPECT_EQ(read.toDateTime().time(), expected[c].toDateTime().time()) << i << " " << c;
        }
    }
}

// Bound texts chosen by the query (as a list's captions are) read back as
// bound, row after row: empty, non-ASCII, with quotes and marks.
TEST_P(Driver, BoundTextsChosenByTheQueryReadAsBound)
{
    ASSERT_TRUE(conn->execute("CREATE TABLE Flags (Pos INTEGER, Flag INTEGER)")) << conn->lastError().toStdString();
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(conn->execute("INSERT INTO Flags (Pos, Flag) VALUES (?, ?)", {i, i % 3}))
            << conn->lastError().toStdString();
    const QStringList texts[] = {
        {QString("Yes"), QString("No"), QString("")},
        {QString("Ünïcødé ✓"), QString("ä"), QString("Ã¤")},
        {QString("O'Brien ?"), QString(" padded "), QString("x").repeated(300)},
    };
    for (const QStringList &t : texts) {
        Recordset rs;
        ASSERT_TRUE(conn->query("SELECT CASE Flag WHEN 0 THEN ? WHEN 1 THEN ? ELSE ? END FROM Flags ORDER BY Pos", rs,
                                {t[0], t[1], t[2]}))
            << conn->lastError().toStdString();
        ASSERT_EQ(rs.recordCount(), 6);
        for (int i = 0; !rs.eof(); rs.moveNext(), ++i) {
            ASSERT_TRUE(rs.value(0).isValid()) << i;
            EXPECT_EQ(rs.value(0).toString(), t[i % 3]) << i;
        }
    }
}

// A result's texts, not read yet, stay as read while the statement that
// read them runs again for other rows, the table changes and the connection
// closes: read afterwards, sorted, filtered and found, in the result and in
// a copy of it, each is the text stored when the result was read.
TEST_P(Driver, TextsNotReadYetOutliveTheirStatement)
{
    ASSERT_TRUE(conn->execute("CREATE TABLE Later (Pos INTEGER, Grp INTEGER, Name VARCHAR(200))"))
        << conn->lastError().toStdString();
    const auto nameOf = [](int pos) {
        switch (pos % 5) {
        case 0: return QString("Group %1").arg(pos / 10); // the same a few rows running
        case 1: return QString();
        case 2: return QString("Ünïcødé %1 ✓").arg(pos);
        case 3: return QString("n").repeated(pos);
        default: return QString("Name %1").arg(pos);
        }
    };
    ASSERT_TRUE(conn->beginTransaction());
    for (int pos = 0; pos < 200; ++pos)
        ASSERT_TRUE(conn->execute("INSERT INTO Later (Pos, Grp, Name) VALUES (?, ?, ?)",
                                  {pos, pos % 2, pos % 5 == 1 ? QVariant() : QVariant(nameOf(pos))}))
            << conn->lastError().toStdString();
    ASSERT_TRUE(conn->commit());
    const QString sql = "SELECT Pos, Name FROM Later WHERE Grp = ? ORDER BY Pos";
    Recordset first, second;
    ASSERT_TRUE(conn->query(sql, first, {0})) << conn->lastError().toStdString();
    ASSERT_TRUE(conn->query(sql, second, {1})) << conn->lastError().toStdString();
    ASSERT_TRUE(conn->execute("UPDATE Later SET Name = 'changed' WHERE Name IS NOT NULL"))
        << conn->lastError().toStdString();
    Recordset changed;
    ASSERT_TRUE(conn->query(sql, changed, {0})) << conn->lastError().toStdString();
    conn.reset();

    const auto expectAsStored = [&nameOf](const Recordset &rs, int group, const char *which) {
        ASSERT_EQ(rs.rawRowCount(), 100) << which;
        for (int r = rs.rawRowCount() - 1; r >= 0; --r) {
            const int pos = 2 * r + group;
            ASSERT_EQ(rs.rawValue(r, 0).toInt(), pos) << which;
            const QVariant &name = rs.rawValue(r, 1);
            if (pos % 5 == 1) {
                EXPECT_FALSE(name.isValid()) << which << " " << pos;
                continue;
            }
            ASSERT_EQ(name.metaType().id(), QMetaType::QString) << which << " " << pos;
            EXPECT_EQ(name.toString(), nameOf(pos)) << which << " " << pos;
            EXPECT_FALSE(name.toString().isNull()) << which << " " << pos;
        }
    };
    Recordset copy = first;
    ASSERT_TRUE(copy.setFilter("Name LIKE 'Group*'"));
    EXPECT_EQ(copy.recordCount(), 20);
    EXPECT_EQ(copy.value("Name").toString(), "Group 0");
    copy.clearFilter();
    ASSERT_TRUE(copy.find("Name = 'name 44'"));
    EXPECT_EQ(copy.value("Pos").toInt(), 44);
    expectAsStored(first, 0, "first");
    expectAsStored(second, 1, "second");
    expectAsStored(copy, 0, "copy");
    for (changed.moveFirst(); !changed.eof(); changed.moveNext())
        EXPECT_EQ(changed.value("Name").toString(), changed.value("Pos").toInt() % 5 == 1 ? QString() : "changed");
}

TEST_P(Driver, FailedStatementInsideATransactionLeavesItUsable)
{
    ASSERT_TRUE(conn->beginTransaction());
    ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id) VALUES (1)"));
    EXPECT_FALSE(conn->execute("INSERT INTO NoSuchTable (Id) VALUES (1)"));
    EXPECT_FALSE(conn->lastError().isEmpty());
    ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id) VALUES (2)")) << conn->lastError().toStdString();
    ASSERT_TRUE(conn->rollback());
    Recordset rs;
    ASSERT_TRUE(conn->query("SELECT COUNT(*) FROM Probe", rs));
    EXPECT_EQ(rs.value(0).toInt(), 0);
}

// A transaction that is all or nothing: on the server a failed statement
// fails it (the later statements fail at once with the same kind, the commit
// rolls back); the embedded engine goes on as before. The next transaction
// guards its statements again.
TEST_P(Driver, AllOrNothingTransactionFailsWithItsFirstFailedStatement)
{
    const bool server = GetParam() == Engine::Postgres;
    ASSERT_TRUE(conn->beginTransaction());
    conn->setAllOrNothing();
    ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id) VALUES (1)"));
    EXPECT_FALSE(conn->execute("INSERT INTO NoSuchTable (Id) VALUES (1)"));
    const QString first = conn->lastError();
    EXPECT_EQ(conn->execute("INSERT INTO Probe (Id) VALUES (2)"), !server);
    if (server) { EXPECT_EQ(conn->lastError(), first); }
    EXPECT_EQ(conn->commit(), !server);
    EXPECT_FALSE(conn->inTransaction());
    Recordset rs;
    ASSERT_TRUE(conn->query("SELECT COUNT(*) FROM Probe", rs));
    EXPECT_EQ(rs.value(0).toInt(), server ? 0 : 2);

    ASSERT_TRUE(conn->beginTransaction());
    EXPECT_FALSE(conn->execute("INSERT INTO NoSuchTable (Id) VALUES (1)"));
    EXPECT_TRUE(conn->execute("INSERT INTO Probe (Id) VALUES (3)")) << conn->lastError().toStdString();
    EXPECT_TRUE(conn->commit());
}

// Statements are used again by their text: a statement run again after a
// change of its table sees the table as it is now, and no value bound for an
// earlier run is left for a later one.
TEST_P(Driver, AStatementRunAgainSeesTheTableAsItIsNowAndOnlyItsOwnValues)
{
    const QString select = "SELECT * FROM Probe WHERE Id = ?";
    ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id, Name) VALUES (?, ?)", {1, "one"}));
    Recordset rs;
    ASSERT_TRUE(conn->query(select, rs, {1}));
    const int columns = rs.fieldCount();
    ASSERT_TRUE(conn->execute("ALTER TABLE Probe ADD COLUMN Extra INTEGER"));
    ASSERT_TRUE(conn->query(select, rs, {1})) << conn->lastError().toStdString();
    EXPECT_EQ(rs.fieldCount(), columns + 1);
    EXPECT_EQ(rs.recordCount(), 1);
    // Fewer values than marks: refused or taken as Null, never the last run's.
    ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id, Name) VALUES (?, ?)", {2, "two"}));
    if (conn->execute("INSERT INTO Probe (Id, Name) VALUES (?, ?)", {3})) {
        ASSERT_TRUE(conn->query("SELECT Name FROM Probe WHERE Id = 3", rs));
        EXPECT_TRUE(rs.value(0).isNull());
    }
}

// Reads are used again by their text too: the embedded engine compiles a
// text once. Each run reads its own values into a result of its own (an
// earlier result stays as it was); a run that failed at binding, at a step,
// or on a table that went away leaves the statement ready for the next run;
// a result of no rows still has the columns of the table as it is now; and
// a statement between runs holds no lock that would keep a writer out.
TEST_P(Driver, ReadStatementsAreUsedAgainByTheirText)
{
    const bool server = GetParam() == Engine::Postgres;
    for (int id : {1, 2, 3})
        ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id, Name) VALUES (?, ?)", {id, QString("n%1").arg(id)}));
    const QString select = "SELECT Id, Name FROM Probe WHERE Id >= ? ORDER BY Id";
    Recordset first, second;
    ASSERT_TRUE(conn->query(select, first, {2})) << conn->lastError().toStdString();
    const quint64 compiled = conn->statementsCompiled();
    ASSERT_TRUE(conn->query(select, second, {1})) << conn->lastError().toStdString();
    EXPECT_EQ(conn->statementsCompiled(), compiled);
    EXPECT_EQ(compiled > 0, !server);
    EXPECT_EQ(first.recordCount(), 2);
    EXPECT_EQ(first.value("Name").toString(), "n2");
    EXPECT_EQ(second.recordCount(), 3);
    EXPECT_EQ(second.value("Name").toString(), "n1");

    struct Failure {
        const char *what;
        QString sql;
        QVariantList bad, good;
        QVariant expected;
    };
    const QString overflow = "SELECT abs(CAST(? AS BIGINT)) AS V FROM Probe WHERE Id = 1";
    const Failure failures[] = {
        {"a value too many", select, {1, 2}, {3}, QString("n3")},
        {"a failed step", overflow, {std::numeric_limits<qlonglong>::min()}, {-5}, 5},
    };
    for (const Failure &f : failures) {
        Recordset rs;
        ASSERT_TRUE(conn->query(f.sql, rs, f.good)) << f.what << ": " << conn->lastError().toStdString();
        EXPECT_FALSE(conn->query(f.sql, rs, f.bad)) << f.what;
        EXPECT_FALSE(rs.isOpen()) << f.what;
        EXPECT_FALSE(conn->lastError().isEmpty()) << f.what;
        ASSERT_TRUE(conn->query(f.sql, rs, f.good)) << f.what << ": " << conn->lastError().toStdString();
        EXPECT_EQ(rs.recordCount(), 1) << f.what;
        EXPECT_EQ(rs.value(1).isValid() ? rs.value(1) : rs.value(0), f.expected) << f.what;
    }

    // A table gone and made again, with another column.
    const QString other = "SELECT * FROM Gone WHERE A = ?";
    ASSERT_TRUE(conn->execute("CREATE TABLE Gone (A INTEGER)"));
    Recordset rs;
    ASSERT_TRUE(conn->query(other, rs, {1}));
    EXPECT_EQ(rs.fieldCount(), 1);
    ASSERT_TRUE(conn->execute("DROP TABLE Gone"));
    EXPECT_FALSE(conn->query(other, rs, {1}));
    ASSERT_TRUE(conn->execute("CREATE TABLE Gone (A INTEGER, B INTEGER)"));
    ASSERT_TRUE(conn->query(other, rs, {1})) << conn->lastError().toStdString();
    EXPECT_EQ(rs.fieldCount(), 2);
    EXPECT_EQ(rs.recordCount(), 0);

    // Another connection writes between two reads of this one.
    ASSERT_TRUE(conn->query(select, rs, {1}));
    const int keptWait = lockWaitLimit();
    setLockWaitLimit(300);
    std::unique_ptr<Connection> writer = install->connectMain();
    setLockWaitLimit(keptWait);
    ASSERT_TRUE(writer->isOpen());
    ASSERT_TRUE(writer->beginTransaction()) << writer->lastError().toStdString();
    ASSERT_TRUE(writer->execute("INSERT INTO Probe (Id, Name) VALUES (4, 'n4')")) << writer->lastError().toStdString();
    ASSERT_TRUE(writer->commit()) << writer->lastError().toStdString();
    ASSERT_TRUE(conn->query(select, rs, {4}));
    EXPECT_EQ(rs.value("Name").toString(), "n4");
}

// The server keeps reads and row inserts that take bound values prepared in
// the session: a new text runs unnamed, one that comes again is prepared and
// run in one round trip, a kept one runs by name; a text of spliced values
// is not kept. Texts that come once, however many, take nothing of what is
// kept. What is kept stays right when the transaction that prepared it rolls
// back, when a preparation fails, when another session changes the table's
// columns (run again at once where the transaction goes on, a conflict worth
// running again where it is all or nothing), when the connection is opened
// anew, and when more texts come again than are kept (the one unused longest
// goes, on the server too).
TEST_P(Driver, ServerKeepsBoundStatementsPreparedForTheSession)
{
    SessionCounts *counts = SessionCountsOf(*conn);
    if (GetParam() != Engine::Postgres) {
        EXPECT_EQ(counts, nullptr);
        GTEST_SKIP() << "the embedded engine has no session on a server";
    }
    ASSERT_NE(counts, nullptr);
    for (int id : {1, 2, 3})
        ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id, Name) VALUES (?, ?)", {id, QString("n%1").arg(id)}));
    const QString select = "SELECT Id, Name FROM Probe WHERE Id >= ? ORDER BY Id";
    auto ids = [&](const QString &sql, const QVariantList &params) {
        Recordset rs;
        QStringList out;
        if (!conn->query(sql, rs, params)) return QStringList{"failed: " + conn->lastError()};
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.value(0).toString();
        return out;
    };
    auto serverKeeps = [&] {
        Recordset rs;
        return conn->query("SELECT COUNT(*) FROM pg_prepared_statements", rs) ? rs.value(0).toInt() : -1;
    };

    struct Run {
        const char *what;
        QString sql;
        QVariantList params;
        QStringList expected;
        int prepared; // statements prepared by the run
    };
    const QString inParentheses = "(SELECT Id FROM Probe WHERE Id = ?)";
    const QString withTable = "WITH P AS (SELECT Id FROM Probe) SELECT Id FROM P WHERE Id = ?";
    const Run runs[] = {
        {"a new read", select, {2}, {"2", "3"}, 0},
        {"the same read with another value", select, {1}, {"1", "2", "3"}, 1},
        {"the same read a third time", select, {3}, {"3"}, 0},
        {"a read of spliced values", "SELECT Id FROM Probe WHERE Id >= 3", {}, {"3"}, 0},
        {"the read of spliced values again", "SELECT Id FROM Probe WHERE Id >= 3", {}, {"3"}, 0},
        {"a read in parentheses", inParentheses, {2}, {"2"}, 0},
        {"the read in parentheses again", inParentheses, {3}, {"3"}, 1},
        {"a read with a common table", withTable, {1}, {"1"}, 0},
        {"the read with a common table again", withTable, {2}, {"2"}, 1},
        // A list bound as one array: planned for the list it is given each
        // time (a plan kept for any list compares each row with every
        // element), so never kept.
        {"a read of a bound list",
         "SELECT Id FROM Probe WHERE Id = ANY(CAST(? AS INTEGER[])) ORDER BY Id",
         {"{1,3}"},
         {"1", "3"},
         0},
        {"the same list read again",
         "SELECT Id FROM Probe WHERE Id = ANY(CAST(? AS INTEGER[])) ORDER BY Id",
         {"{2}"},
         {"2"},
         0},
    };
    for (const Run &r : runs) {
        const quint64 prepared = counts->statementsPrepared(), trips = counts->roundTrips();
        EXPECT_EQ(ids(r.sql, r.params), r.expected) << r.what;
        EXPECT_EQ(counts->statementsPrepared() - prepared, static_cast<quint64>(r.prepared)) << r.what;
        EXPECT_EQ(counts->roundTrips() - trips, 1u) << r.what;
    }
    // An update is not kept; the row insert was kept with the second row.
    quint64 prepared = counts->statementsPrepared();
    ASSERT_TRUE(conn->execute("UPDATE Probe SET Name = ? WHERE Id = ?", {"m1", 1}));
    ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id, Name) VALUES (?, ?)", {4, "n4"}));
    EXPECT_EQ(counts->statementsPrepared(), prepared);

    // While a list asks for plans made for its values, its reads are not
    // kept (nor run by the name kept before); writes are kept as ever.
    // Afterwards the same read is kept once it comes again.
    const QString listRead = "SELECT Id FROM Probe WHERE Id <= ? ORDER BY Id";
    {
        const FreshPlans planned;
        prepared = counts->statementsPrepared();
        const qsizetype keptBefore = counts->statementsKept();
        EXPECT_EQ(ids(listRead, {2}), (QStringList{"1", "2"}));
        EXPECT_EQ(ids(listRead, {3}), (QStringList{"1", "2", "3"}));
        EXPECT_EQ(ids(select, {4}), QStringList{"4"}) << "a read kept before";
        ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id, Name) VALUES (?, ?)", {5, "n5"}));
        EXPECT_EQ(counts->statementsPrepared(), prepared);
        EXPECT_EQ(counts->statementsKept(), keptBefore);
        {
            const FreshPlans inner;
        }
        EXPECT_TRUE(FreshPlans::on()) << "an inner one leaves the outer one on";
    }
    EXPECT_FALSE(FreshPlans::on());
    prepared = counts->statementsPrepared();
    EXPECT_EQ(ids(listRead, {1}), QStringList{"1"});
    EXPECT_EQ(ids(listRead, {2}), (QStringList{"1", "2"}));
    EXPECT_EQ(counts->statementsPrepared(), prepared + 1);

    // Prepared in a transaction that rolls back: kept, and it still runs.
    const QString byName = "SELECT Id FROM Probe WHERE Name = ?";
    ASSERT_TRUE(conn->beginTransaction());
    EXPECT_EQ(ids(byName, {"n1"}), QStringList{});
    EXPECT_EQ(ids(byName, {"n2"}), QStringList{"2"});
    ASSERT_TRUE(conn->rollback());
    prepared = counts->statementsPrepared();
    EXPECT_EQ(ids(byName, {"n3"}), QStringList{"3"});
    EXPECT_EQ(counts->statementsPrepared(), prepared);

    // A preparation that failed keeps nothing: the text runs once it can.
    const QString later = "SELECT A FROM Later WHERE A = ?";
    EXPECT_TRUE(ids(later, {1}).value(0).startsWith("failed")) << "no such table yet";
    ASSERT_TRUE(conn->beginTransaction());
    prepared = counts->statementsPrepared();
    EXPECT_TRUE(ids(later, {1}).value(0).startsWith("failed")) << "prepared as it comes again, and refused";
    EXPECT_EQ(counts->statementsPrepared(), prepared);
    ASSERT_TRUE(conn->execute("CREATE TABLE Later (A INTEGER)")) << conn->lastError().toStdString();
    ASSERT_TRUE(conn->execute("INSERT INTO Later (A) VALUES (1)"));
    EXPECT_EQ(ids(later, {1}), QStringList{"1"});
    EXPECT_EQ(counts->statementsPrepared(), prepared + 1);
    ASSERT_TRUE(conn->commit());

    // Another session adds a column to the table of a kept read.
    const QString all = "SELECT * FROM Probe WHERE Id = ?";
    std::unique_ptr<Connection> other = install->connectMain();
    ASSERT_TRUE(other->isOpen());
    EXPECT_EQ(ids(all, {1}), QStringList{"1"}) << "kept from its next run on";
    struct Change {
        const char *what;
        bool transaction, allOrNothing;
    };
    const Change changes[] = {{"outside a transaction", false, false},
                              {"in a transaction that goes on", true, false},
                              {"in an all-or-nothing transaction", true, true}};
    int added = 0;
    for (const Change &c : changes) {
        Recordset rs;
        ASSERT_TRUE(conn->query(all, rs, {1})) << c.what;
        const int columns = rs.fieldCount();
        ASSERT_TRUE(other->execute(QString("ALTER TABLE Probe ADD COLUMN Added%1 INTEGER").arg(++added))) << c.what;
        if (c.transaction) { ASSERT_TRUE(conn->beginTransaction()) << c.what; }
        if (c.allOrNothing) conn->setAllOrNothing();
        const bool ran = conn->query(all, rs, {1});
        if (c.allOrNothing) {
            EXPECT_FALSE(ran) << c.what;
            EXPECT_EQ(conn->lastErrorKind(), ErrorKind::Conflict) << c.what;
            EXPECT_FALSE(conn->commit()) << c.what;
            // The transaction run again.
            ASSERT_TRUE(conn->beginTransaction()) << c.what;
            conn->setAllOrNothing();
            ASSERT_TRUE(conn->query(all, rs, {1})) << c.what << ": " << conn->lastError().toStdString();
        } else {
            ASSERT_TRUE(ran) << c.what << ": " << conn->lastError().toStdString();
        }
        EXPECT_EQ(rs.fieldCount(), columns + 1) << c.what;
        EXPECT_EQ(rs.recordCount(), 1) << c.what;
        if (c.transaction) {
            ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id) VALUES (?)", {10 + added})) << c.what;
            ASSERT_TRUE(conn->commit()) << c.what << ": " << conn->lastError().toStdString();
        }
    }

    // More texts than are kept, each once: all run unnamed, and what is
    // kept stays, on the server too.
    const QString one = "SELECT Id FROM Probe WHERE Id = ?";
    const int limit = static_cast<int>(counts->keptLimit());
    ASSERT_EQ(ids(one, {3}), QStringList{"3"});
    ASSERT_EQ(ids(one, {3}), QStringList{"3"});
    const qsizetype keptBefore = counts->statementsKept();
    const int serverBefore = serverKeeps();
    prepared = counts->statementsPrepared();
    for (int i = 0; i < limit + 10; ++i)
        ASSERT_EQ(ids(QString("SELECT Id, %1 AS Once FROM Probe WHERE Id = ?").arg(i), {1}), QStringList{"1"}) << i;
    EXPECT_EQ(counts->statementsPrepared(), prepared);
    EXPECT_EQ(counts->statementsKept(), keptBefore);
    EXPECT_EQ(serverKeeps(), serverBefore);
    EXPECT_EQ(ids(one, {3}), QStringList{"3"});
    EXPECT_EQ(counts->statementsPrepared(), prepared) << "still run by name";

    // More texts that come again than are kept: the one unused longest
    // goes; the server holds what the session keeps once the next run
    // outside a transaction released the others.
    auto numbered = [](int i) { return QString("SELECT Id, %1 AS Mark FROM Probe WHERE Id = ?").arg(i); };
    for (int i = 0; i < limit + 10; ++i) {
        ASSERT_EQ(ids(numbered(i), {1}), QStringList{"1"}) << i;
        ASSERT_EQ(ids(numbered(i), {1}), QStringList{"1"}) << i;
        ASSERT_EQ(ids(one, {3}), QStringList{"3"}) << i; // used all along
    }
    EXPECT_EQ(counts->statementsKept(), limit);
    EXPECT_EQ(serverKeeps(), limit);
    prepared = counts->statementsPrepared();
    EXPECT_EQ(ids(one, {3}), QStringList{"3"});
    EXPECT_EQ(ids(numbered(limit + 9), {1}), QStringList{"1"});
    EXPECT_EQ(counts->statementsPrepared(), prepared) << "the used ones are kept";
    EXPECT_EQ(ids(numbered(0), {1}), QStringList{"1"});
    EXPECT_EQ(counts->statementsPrepared(), prepared + 1) << "the first of the numbered went, prepared as it comes";

    // The server ends the session: the connection opens a new one, where
    // the kept statements are prepared again.
    Recordset pid;
    ASSERT_TRUE(conn->query("SELECT pg_backend_pid()", pid));
    Recordset ended;
    ASSERT_TRUE(other->query("SELECT pg_terminate_backend(?::integer)", ended, {pid.value(0)}));
    prepared = counts->statementsPrepared();
    EXPECT_EQ(ids(one, {3}), QStringList{"3"});
    EXPECT_EQ(ids(one, {2}), QStringList{"2"});
    EXPECT_EQ(counts->statementsPrepared(), prepared + 1);
    EXPECT_EQ(counts->statementsKept(), 1);
    EXPECT_EQ(serverKeeps(), 1);
}

// On the server a transaction's BEGIN goes with its first statement, and an
// all-or-nothing transaction's last statement with its commit: the round
// trips of a transaction are those of its statements. What it wrote, and
// how it fails, are as ever.
TEST_P(Driver, TransactionsAddNoRoundTripsOfTheirOwn)
{
    SessionCounts *counts = SessionCountsOf(*conn);
    TransactionEnd *end = TransactionEndOf(*conn);
    if (GetParam() != Engine::Postgres) {
        EXPECT_EQ(end, nullptr);
        GTEST_SKIP() << "the embedded engine has no round trips";
    }
    ASSERT_NE(counts, nullptr);
    ASSERT_NE(end, nullptr);
    std::unique_ptr<Connection> other = install->connectMain();
    ASSERT_TRUE(other->isOpen());
    auto idsSeenBy = [](Connection &c) {
        Recordset rs;
        QStringList out;
        if (!c.query("SELECT Id FROM Probe ORDER BY Id", rs)) return QStringList{"failed: " + c.lastError()};
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.value(0).toString();
        return out;
    };
    const QString insert = "INSERT INTO Probe (Id) VALUES (?)";
    ASSERT_TRUE(conn->execute(insert, {1})); // the insert kept before counting

    // Begun and ended with nothing in it: no round trip; what follows runs
    // outside a transaction.
    quint64 trips = counts->roundTrips();
    ASSERT_TRUE(conn->beginTransaction());
    ASSERT_TRUE(conn->commit());
    ASSERT_TRUE(conn->beginTransaction());
    ASSERT_TRUE(conn->rollback());
    EXPECT_EQ(counts->roundTrips(), trips);
    ASSERT_TRUE(conn->execute(insert, {2}));
    EXPECT_EQ(idsSeenBy(*other), (QStringList{"1", "2"}));

    // Two statements and the commit: two round trips, the rows seen by
    // another session only after the commit.
    trips = counts->roundTrips();
    ASSERT_TRUE(conn->beginTransaction());
    conn->setAllOrNothing();
    ASSERT_TRUE(conn->execute(insert, {3}));
    EXPECT_EQ(idsSeenBy(*other), (QStringList{"1", "2"})) << "begun with the first statement";
    ASSERT_TRUE(conn->execute("UPDATE Probe SET Name = ? WHERE Id = ?", {"three", 3}));
    bool statementFailed = true;
    EXPECT_TRUE(end->commitAfter("UPDATE Probe SET Qty = ? WHERE Id = ?", {5, 3}, statementFailed))
        << conn->lastError().toStdString();
    EXPECT_FALSE(statementFailed);
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(counts->roundTrips() - trips, 3u) << "the insert, the update, the last update with the commit";
    Recordset rs;
    ASSERT_TRUE(other->query("SELECT Name, CAST(Qty AS INTEGER) FROM Probe WHERE Id = 3", rs));
    EXPECT_EQ(rs.value(0).toString(), "three");
    EXPECT_EQ(rs.value(1).toInt(), 5);

    // Only a statement and the commit: one round trip.
    trips = counts->roundTrips();
    ASSERT_TRUE(conn->beginTransaction());
    conn->setAllOrNothing();
    EXPECT_TRUE(end->commitAfter(insert, {4}, statementFailed));
    EXPECT_EQ(counts->roundTrips() - trips, 1u);
    EXPECT_EQ(idsSeenBy(*other), (QStringList{"1", "2", "3", "4"}));

    // The last statement fails: the commit is not run, the transaction is
    // still open with its error, and rolls back the rows before it.
    ASSERT_TRUE(conn->beginTransaction());
    conn->setAllOrNothing();
    ASSERT_TRUE(conn->execute(insert, {5}));
    EXPECT_FALSE(end->commitAfter("INSERT INTO Missing (Id) VALUES (?)", {6}, statementFailed));
    EXPECT_TRUE(statementFailed);
    EXPECT_TRUE(conn->inTransaction());
    EXPECT_FALSE(conn->lastError().isEmpty());
    EXPECT_FALSE(conn->commit()) << "a failed all-or-nothing transaction only rolls back";
    EXPECT_EQ(idsSeenBy(*other), (QStringList{"1", "2", "3", "4"}));

    // The first statement fails in a transaction that goes on after a
    // failed statement: the BEGIN went with its guard; the rows after it
    // stay.
    ASSERT_TRUE(conn->beginTransaction());
    EXPECT_FALSE(conn->execute("INSERT INTO Missing (Id) VALUES (?)", {7}));
    ASSERT_TRUE(conn->execute(insert, {8}));
    EXPECT_EQ(idsSeenBy(*other), (QStringList{"1", "2", "3", "4"}));
    ASSERT_TRUE(conn->commit());
    EXPECT_EQ(idsSeenBy(*other), (QStringList{"1", "2", "3", "4", "8"}));

    // The server ended the session before the transaction sent anything:
    // the transaction begins on the reopened connection, unharmed.
    Recordset pid;
    ASSERT_TRUE(conn->query("SELECT pg_backend_pid()", pid));
    Recordset ended;
    ASSERT_TRUE(other->query("SELECT pg_terminate_backend(?::integer)", ended, {pid.value(0)}));
    ASSERT_TRUE(conn->beginTransaction());
    conn->setAllOrNothing();
    ASSERT_TRUE(conn->execute(insert, {9})) << conn->lastError().toStdString();
    ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id) VALUES (10)"));
    EXPECT_EQ(idsSeenBy(*other), (QStringList{"1", "2", "3", "4", "8"}));
    ASSERT_TRUE(conn->commit()) << conn->lastError().toStdString();
    EXPECT_EQ(idsSeenBy(*other), (QStringList{"1", "2", "3", "4", "8", "9", "10"}));
}

// A lock waited for in an all-or-nothing transaction goes to the server with
// the statement after it: taken before that statement runs, in its round
// trip, and its failure is that statement's. Elsewhere it runs at once.
TEST_P(Driver, ALockWaitedForGoesWithTheNextStatement)
{
    TransactionEnd *ahead = TransactionEndOf(*conn);
    if (GetParam() != Engine::Postgres) GTEST_SKIP() << "the embedded engine has no round trips";
    SessionCounts *counts = SessionCountsOf(*conn);
    ASSERT_NE(ahead, nullptr);
    const QString lock = "SELECT pg_advisory_xact_lock(?::bigint)";
    const QString held = "SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()";
    auto count = [&](const QString &sql) {
        Recordset rs;
        return conn->query(sql, rs) && !rs.eof() ? rs.value(0).toInt() : -1;
    };
    ASSERT_EQ(count(held), 0);

    // Outside a transaction, and in one that goes on after a failed
    // statement: at once.
    quint64 trips = counts->roundTrips();
    EXPECT_TRUE(ahead->sendWithNext(lock, {71}));
    EXPECT_FALSE(ahead->holdsUnsent());
    EXPECT_EQ(counts->roundTrips() - trips, 1u);
    ASSERT_TRUE(conn->beginTransaction());
    EXPECT_TRUE(ahead->sendWithNext(lock, {71}));
    EXPECT_FALSE(ahead->holdsUnsent());
    ASSERT_TRUE(conn->rollback());

    // With the next read: one round trip for the BEGIN, the lock and the
    // read, which finds the lock held.
    trips = counts->roundTrips();
    ASSERT_TRUE(conn->beginTransaction());
    conn->setAllOrNothing();
    EXPECT_TRUE(ahead->sendWithNext(lock, {72}));
    EXPECT_TRUE(ahead->holdsUnsent());
    EXPECT_EQ(count(held), 1);
    EXPECT_FALSE(ahead->holdsUnsent());
    EXPECT_EQ(counts->roundTrips() - trips, 1u);
    ASSERT_TRUE(conn->commit());

    // With the last statement and the commit: one round trip.
    trips = counts->roundTrips();
    ASSERT_TRUE(conn->beginTransaction());
    conn->setAllOrNothing();
    EXPECT_TRUE(ahead->sendWithNext(lock, {73}));
    bool statementFailed = true;
    EXPECT_TRUE(ahead->commitAfter("INSERT INTO Probe (Id) VALUES (?)", {1}, statementFailed));
    EXPECT_EQ(counts->roundTrips() - trips, 1u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Probe"), 1);

    // Another session holds the lock past the wait limit: the next
    // statement fails as a lock conflict, and so does the transaction.
    std::unique_ptr<Connection> other = install->connectMain();
    ASSERT_TRUE(other->beginTransaction());
    ASSERT_TRUE(other->execute(lock, {74}));
    ASSERT_TRUE(conn->execute("SET lock_timeout = 200"));
    ASSERT_TRUE(conn->beginTransaction());
    conn->setAllOrNothing();
    EXPECT_TRUE(ahead->sendWithNext(lock, {74}));
    EXPECT_EQ(count(held), -1);
    EXPECT_EQ(conn->lastErrorKind(), ErrorKind::Conflict);
    EXPECT_EQ(conn->transactionTrouble(), ErrorKind::Conflict);
    EXPECT_FALSE(conn->commit());
    EXPECT_FALSE(conn->inTransaction());
    // Held back to the end, it fails the commit.
    ASSERT_TRUE(conn->beginTransaction());
    conn->setAllOrNothing();
    ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id) VALUES (?)", {2}));
    EXPECT_TRUE(ahead->sendWithNext(lock, {74}));
    EXPECT_FALSE(conn->commit());
    EXPECT_EQ(conn->lastErrorKind(), ErrorKind::Conflict);
    ASSERT_TRUE(other->rollback());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Probe"), 1);
}

// A write held back goes with the commit, in its round trip, and is no lock
// on its way; one that fails fails the commit, which rolls everything back.
// Outside an all-or-nothing transaction it runs at once.
TEST_P(Driver, AWriteHeldBackGoesWithTheCommit)
{
    TransactionEnd *ahead = TransactionEndOf(*conn);
    if (GetParam() != Engine::Postgres) GTEST_SKIP() << "the embedded engine has no round trips";
    ASSERT_NE(ahead, nullptr);
    SessionCounts *counts = SessionCountsOf(*conn);
    auto count = [&] {
        Recordset rs;
        return conn->query("SELECT COUNT(*) FROM Probe", rs) && !rs.eof() ? rs.value(0).toInt() : -1;
    };
    const QString insert = "INSERT INTO Probe (Id) VALUES (?) RETURNING Id";
    // Id 0 fails as the cast of a text that is no number.
    const QString checked = "INSERT INTO Probe (Id) VALUES (CAST(CASE WHEN ? > 0 THEN '1' ELSE 'x' END AS integer))";
    EXPECT_TRUE(ahead->writeWithNext(insert, {1}, 0));
    EXPECT_EQ(count(), 1) << "outside a transaction: at once";

    ASSERT_TRUE(conn->beginTransaction());
    conn->setAllOrNothing();
    ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id) VALUES (?)", {2}));
    quint64 trips = counts->roundTrips();
    EXPECT_TRUE(ahead->writeWithNext(insert, {3}, 0));
    EXPECT_FALSE(ahead->holdsUnsent());
    bool statementFailed = true;
    EXPECT_TRUE(ahead->commitAfter("INSERT INTO Probe (Id) VALUES (?)", {4}, statementFailed));
    EXPECT_FALSE(statementFailed);
    EXPECT_EQ(counts->roundTrips() - trips, 1u);
    EXPECT_EQ(count(), 4);

    ASSERT_TRUE(conn->beginTransaction());
    conn->setAllOrNothing();
    ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id) VALUES (?)", {5}));
    EXPECT_TRUE(ahead->writeWithNext(checked, {0}, 0));
    EXPECT_FALSE(ahead->commitAfter("INSERT INTO Probe (Id) VALUES (?)", {6}, statementFailed));
    EXPECT_TRUE(statementFailed);
    EXPECT_TRUE(conn->lastError().contains("\"x\"")) << conn->lastError().toStdString();
    EXPECT_TRUE(conn->rollback());
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(count(), 4) << "nothing of the failed transaction";
}

// A failure's kind is read from the server's error code, never from its
// text: a statement that raises the code of the version check is told as
// that check's failure, at once (and so is what runs after it in the
// failed transaction) and held back for the commit; the check's very words
// under another code are another failure.
TEST_P(Driver, TheVersionChecksErrorCodeIsItsKindWhateverItsText)
{
    TransactionEnd *ahead = TransactionEndOf(*conn);
    if (GetParam() != Engine::Postgres) GTEST_SKIP() << "the version check is raised by the server";
    ASSERT_NE(ahead, nullptr);
    const QString words = "A version to close was changed meanwhile";
    ASSERT_TRUE(conn->execute(QString("CREATE FUNCTION pg_temp.refuse(state text) RETURNS integer LANGUAGE plpgsql AS "
                                      "'BEGIN RAISE EXCEPTION ''%1'' USING ERRCODE = state; END'")
                                  .arg(words)))
        << conn->lastError().toStdString();
    const struct {
        const char *state;
        ErrorKind kind;
    } cases[] = {{VersionsChangedState, ErrorKind::VersionsChanged}, {"P0001", ErrorKind::Other}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        const QString raise = "INSERT INTO Probe (Id) VALUES (pg_temp.refuse(?))";
        EXPECT_FALSE(conn->execute(raise, {QString(c.state)}));
        EXPECT_EQ(conn->lastErrorKind(), c.kind);
        EXPECT_TRUE(conn->lastError().contains(words)) << conn->lastError().toStdString();
        // Inside a transaction, at once and held back for the commit.
        ASSERT_TRUE(conn->beginTransaction());
        conn->setAllOrNothing();
        EXPECT_FALSE(conn->execute(raise, {QString(c.state)}));
        EXPECT_EQ(conn->lastErrorKind(), c.kind);
        // What runs after it in the failed transaction fails with its kind.
        EXPECT_FALSE(conn->execute("INSERT INTO Probe (Id) VALUES (?)", {9}));
        EXPECT_EQ(conn->lastErrorKind(), c.kind);
        EXPECT_TRUE(conn->rollback());
        ASSERT_TRUE(conn->beginTransaction());
        conn->setAllOrNothing();
        ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id) VALUES (?)", {1}));
        EXPECT_TRUE(ahead->writeWithNext(raise, {QString(c.state)}, 3));
        bool statementFailed = false;
        EXPECT_FALSE(ahead->commitAfter("INSERT INTO Probe (Id) VALUES (?)", {2}, statementFailed));
        EXPECT_EQ(ahead->failedHeld().owner, 3);
        EXPECT_EQ(ahead->failedHeld().kind, c.kind);
        conn->rollback();
        EXPECT_FALSE(conn->inTransaction());
    }
}

// A read whose answer is wanted later goes with the transaction's next
// statement, the BEGIN too, and its answer is there once that statement's
// is (reads together, a single statement, the commit's last statement).
// Elsewhere it runs at once; a held read that fails fails the transaction.
TEST_P(Driver, AReadHeldBackIsAnsweredWithTheNextStatement)
{
    TransactionEnd *ahead = TransactionEndOf(*conn);
    if (GetParam() != Engine::Postgres) GTEST_SKIP() << "the embedded engine has no round trips";
    ASSERT_NE(ahead, nullptr);
    ReadsTogether *together = ReadsTogetherOf(*conn);
    SessionCounts *counts = SessionCountsOf(*conn);
    for (int id : {1, 2})
        ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id, Name) VALUES (?, ?)", {id, "P" + QString::number(id)}));
    const QString byId = "SELECT Name FROM Probe WHERE Id = ?";
    auto name = [](Recordset &rs) {
        if (!rs.isOpen()) return QString("closed");
        rs.moveFirst();
        return rs.eof() ? QString("none") : rs.value(0).toString();
    };
    Recordset held, first, second;

    // Outside a transaction, and in one that goes on after a failed
    // statement: at once.
    quint64 trips = counts->roundTrips();
    EXPECT_TRUE(ahead->readWithNext(byId, {1}, held));
    EXPECT_EQ(name(held), "P1");
    EXPECT_EQ(counts->roundTrips() - trips, 1u);
    ASSERT_TRUE(conn->beginTransaction());
    EXPECT_TRUE(ahead->readWithNext(byId, {2}, held));
    EXPECT_EQ(name(held), "P2");
    ASSERT_TRUE(conn->rollback());

    // With what comes next: one round trip each time, a lock held back
    // alongside; the read is no lock on its way.
    struct Next {
        const char *what;
        std::function<bool()> run;
        quint64 trips;
    };
    const std::vector<Next> nexts = {
        {"a read", [&] { return conn->query(byId, first, {2}) && name(first) == "P2"; }, 1},
        {"reads together",
         [&] {
             return together->queryTogether({{byId, {1}, &first}, {byId, {2}, &second}}) && name(first) == "P1"
                    && name(second) == "P2";
         },
         1},
        {"a write",
         [&] {
             return conn->execute("INSERT INTO Probe (Id, Name) VALUES (?, ?)", {3, "P3"});
         },
         1},
        {"the commit",
         [&] {
             bool statementFailed = true;
             return ahead->commitAfter("INSERT INTO Probe (Id, Name) VALUES (?, ?)", {4, "P4"}, statementFailed);
         },
         1},
    };
    for (const Next &next : nexts) {
        SCOPED_TRACE(next.what);
        trips = counts->roundTrips();
        ASSERT_TRUE(conn->beginTransaction());
        conn->setAllOrNothing();
        EXPECT_TRUE(ahead->readWithNext(byId, {1}, held));
        EXPECT_FALSE(ahead->holdsUnsent());
        ASSERT_TRUE(ahead->sendWithNext("SELECT pg_advisory_xact_lock(?::bigint)", {91}));
        EXPECT_EQ(name(held), "closed");
        EXPECT_TRUE(next.run()) << conn->lastError().toStdString();
        EXPECT_EQ(name(held), "P1");
        // Then the commit's own round trip, where the statement was not the commit's.
        const bool open = conn->inTransaction();
        if (open) { EXPECT_TRUE(conn->commit()); }
        EXPECT_EQ(counts->roundTrips() - trips, next.trips + (open ? 1u : 0u));
    }

    // A held read that fails: the statement it went with fails, and so does
    // the transaction; nothing is answered.
    ASSERT_TRUE(conn->beginTransaction());
    conn->setAllOrNothing();
    EXPECT_TRUE(ahead->readWithNext("SELECT Nothing FROM Probe", {}, held));
    EXPECT_FALSE(conn->execute("INSERT INTO Probe (Id, Name) VALUES (?, ?)", {5, "P5"}));
    EXPECT_EQ(name(held), "closed");
    EXPECT_FALSE(conn->commit());
    ASSERT_TRUE(conn->query("SELECT COUNT(*) FROM Probe", first));
    EXPECT_EQ(first.value(0).toInt(), 4);
}

// Reads of an all-or-nothing transaction that do not wait for each other go
// to the server in one round trip, with what waits to go ahead of them;
// the first failure fails them all and the transaction. Outside a
// transaction they go in one round trip too, and when one fails each runs
// again on its own: the others answer, the failed one is closed.
TEST_P(Driver, ReadsOfATransactionGoTogether)
{
    ReadsTogether *together = ReadsTogetherOf(*conn);
    if (GetParam() != Engine::Postgres) GTEST_SKIP() << "the embedded engine has no round trips";
    ASSERT_NE(together, nullptr);
    TransactionEnd *ahead = TransactionEndOf(*conn);
    SessionCounts *counts = SessionCountsOf(*conn);
    for (int id : {1, 2, 3})
        ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id, Name) VALUES (?, ?)", {id, "P" + QString::number(id)}));
    const QString byId = "SELECT Name FROM Probe WHERE Id = ?";
    const QString all = "SELECT Id FROM Probe ORDER BY Id";
    const QString fresh = "SELECT Name FROM Probe WHERE Id = ? ORDER BY Name";
    auto column = [](Recordset &rs) {
        QStringList values;
        for (rs.moveFirst(); rs.isOpen() && !rs.eof(); rs.moveNext()) values << rs.value(0).toString();
        return values;
    };
    Recordset first, second, third, locks;
    const std::vector<ReadTogether> reads{{byId, {1}, &first}, {byId, {3}, &second}, {all, {}, &third}};

    // Outside a transaction: one round trip, twice (the text read twice
    // kept prepared at its second read).
    quint64 trips = counts->roundTrips();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        trips = counts->roundTrips();
        ASSERT_TRUE(together->queryTogether(reads)) << conn->lastError().toStdString();
        EXPECT_EQ(counts->roundTrips() - trips, 1u);
        EXPECT_EQ(column(first), QStringList{"P1"});
        EXPECT_EQ(column(second), QStringList{"P3"});
        EXPECT_EQ(column(third), (QStringList{"1", "2", "3"}));
        EXPECT_FALSE(conn->inTransaction());
    }
    // A failed read outside a transaction: the reads run again each on its
    // own, the others answer (a read after the failed one included), and
    // the connection goes on.
    trips = counts->roundTrips();
    EXPECT_FALSE(
        together->queryTogether({{byId, {2}, &first}, {"SELECT Nothing FROM Probe", {}, &second}, {all, {}, &third}}));
    EXPECT_EQ(counts->roundTrips() - trips, 4u);
    EXPECT_NE(conn->lastError().indexOf("nothing", 0, Qt::CaseInsensitive), -1) << conn->lastError().toStdString();
    EXPECT_EQ(column(first), QStringList{"P2"});
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(column(third), (QStringList{"1", "2", "3"}));
    ASSERT_TRUE(together->queryTogether(reads)) << conn->lastError().toStdString();
    EXPECT_EQ(column(second), QStringList{"P3"});

    // In an all-or-nothing transaction, after its first statement: the lock
    // waiting to go ahead and the reads in one round trip, each time. A new
    // text read twice is prepared at its second read, in that round trip;
    // the lock, a new text too, in the next one; after that nothing is.
    const quint64 preparedIn[] = {1, 1, 0};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(conn->beginTransaction());
        conn->setAllOrNothing();
        ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id, Name) VALUES (?, ?)", {10 + round, "new"}));
        ASSERT_TRUE(ahead->sendWithNext("SELECT pg_advisory_xact_lock(?::bigint)", {81}));
        const quint64 prepared = counts->statementsPrepared();
        trips = counts->roundTrips();
        ASSERT_TRUE(together->queryTogether(
            {{fresh, {2}, &first},
             {fresh, {10 + round}, &second},
             {"SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()", {}, &locks}}))
            << conn->lastError().toStdString();
        EXPECT_EQ(counts->roundTrips() - trips, 1u);
        EXPECT_EQ(counts->statementsPrepared() - prepared, preparedIn[round]);
        EXPECT_EQ(column(first), QStringList{"P2"});
        EXPECT_EQ(column(second), QStringList{"new"});
        EXPECT_EQ(column(locks), QStringList{"1"});
        ASSERT_TRUE(conn->commit());
    }

    // A failed read: none answers, and the transaction is lost with it.
    ASSERT_TRUE(conn->beginTransaction());
    conn->setAllOrNothing();
    ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id, Name) VALUES (?, ?)", {20, "gone"}));
    EXPECT_FALSE(
        together->queryTogether({{byId, {1}, &first}, {"SELECT Nothing FROM Probe", {}, &second}, {all, {}, &third}}));
    EXPECT_FALSE(first.isOpen());
    EXPECT_FALSE(second.isOpen());
    EXPECT_FALSE(third.isOpen());
    EXPECT_FALSE(conn->commit());
    ASSERT_TRUE(conn->query(all, third));
    EXPECT_EQ(column(third), (QStringList{"1", "2", "3", "10", "11", "12"}));
}

// The locks and the last statement of every action come again with the
// next action: kept prepared in the session, prepared the second time they
// come in the round trip that runs them. A preparation the server skipped
// (a statement before it in its round trip failed) keeps nothing: the next
// action prepares it again.
TEST_P(Driver, ActionLocksAndLastStatementsAreKeptPrepared)
{
    TransactionEnd *end = TransactionEndOf(*conn);
    if (GetParam() != Engine::Postgres) GTEST_SKIP() << "the embedded engine has no round trips";
    SessionCounts *counts = SessionCountsOf(*conn);
    ASSERT_NE(counts, nullptr);
    ASSERT_NE(end, nullptr);
    const QString lock = "SELECT pg_advisory_xact_lock(?::bigint)";
    const QString locks = "SELECT pg_advisory_xact_lock(k) FROM unnest(?::bigint[]) AS k";
    const QString pair = "SELECT pg_advisory_xact_lock(?::integer, ?::integer)";
    const QString last = "UPDATE Probe SET Qty = Qty + ? WHERE Id = ?";
    ASSERT_TRUE(conn->execute("INSERT INTO Probe (Id, Qty) VALUES (1, 0)"));
    auto qty = [&] {
        Recordset rs;
        return conn->query("SELECT CAST(Qty AS INTEGER) FROM Probe WHERE Id = 1", rs) && !rs.eof() ? rs.value(0).toInt()
                                                                                                   : -1;
    };
    // One action: the locks ahead of a read, then the update with the
    // commit; two round trips when it works.
    auto action = [&](const std::vector<std::pair<QString, QVariantList>> &taken, int add) {
        const quint64 trips = counts->roundTrips();
        bool ok = conn->beginTransaction();
        conn->setAllOrNothing();
        for (const auto &[sql, params] : taken) ok = ok && end->sendWithNext(sql, params);
        bool statementFailed = false;
        ok = ok && conn->execute("SELECT 1") && end->commitAfter(last, {add, 1}, statementFailed);
        if (!ok && conn->inTransaction()) conn->rollback();
        if (ok) { EXPECT_EQ(counts->roundTrips() - trips, 2u); }
        return ok;
    };
    struct Action {
        const char *what;
        std::vector<std::pair<QString, QVariantList>> taken;
        quint64 prepared;
    };
    const Action actions[] = {
        {"the lock taken twice, prepared the second time", {{lock, {81}}, {lock, {82}}, {locks, {"{83,84}"}}}, 1},
        {"the other lock text and the update come again", {{lock, {81}}, {locks, {"{83,84}"}}}, 2},
        {"run again by name", {{lock, {81}}, {locks, {"{83,84}"}}}, 0},
    };
    quint64 prepared = 0;
    int add = 0;
    for (const Action &a : actions) {
        prepared = counts->statementsPrepared();
        ASSERT_TRUE(action(a.taken, ++add)) << a.what << ": " << conn->lastError().toStdString();
        EXPECT_EQ(counts->statementsPrepared() - prepared, a.prepared) << a.what;
    }
    EXPECT_EQ(qty(), 6);

    // The first lock ends in a conflict: the new text after it, taken twice,
    // was never prepared, and is prepared by the next action.
    std::unique_ptr<Connection> other = install->connectMain();
    ASSERT_TRUE(other->beginTransaction());
    ASSERT_TRUE(other->execute(lock, {81}));
    ASSERT_TRUE(conn->execute("SET lock_timeout = 200"));
    prepared = counts->statementsPrepared();
    EXPECT_FALSE(action({{lock, {81}}, {pair, {8, 5}}, {pair, {8, 6}}}, 10));
    EXPECT_EQ(conn->lastErrorKind(), ErrorKind::Conflict);
    EXPECT_EQ(counts->statementsPrepared(), prepared);
    ASSERT_TRUE(other->rollback());
    ASSERT_TRUE(action({{lock, {81}}, {pair, {8, 5}}}, 4)) << conn->lastError().toStdString();
    EXPECT_EQ(counts->statementsPrepared() - prepared, 1u);
    EXPECT_EQ(qty(), 10);
}

// Rows held in an all-or-nothing transaction go to the server with its next
// statement or its commit, in that round trip, whether or not the session
// knows their statement: no round trip of their own. A held row that fails
// fails that statement and the transaction with its own error, and the
// connection tells which held row it was, until the next transaction
// begins. Outside such a transaction nothing is held.
TEST_P(Driver, HeldRowsGoWithTheNextStatement)
{
    TransactionEnd *ahead = TransactionEndOf(*conn);
    if (GetParam() != Engine::Postgres) GTEST_SKIP() << "the embedded engine has no round trips";
    SessionCounts *counts = SessionCountsOf(*conn);
    ASSERT_NE(counts, nullptr);
    ASSERT_TRUE(conn->execute("CREATE UNIQUE INDEX ProbeId ON Probe (Id)")) << conn->lastError().toStdString();
    std::unique_ptr<Connection> other = install->connectMain();
    ASSERT_TRUE(other->isOpen());
    auto rowsSeenBy = [](Connection &c) {
        Recordset rs;
        QStringList out;
        if (!c.query("SELECT Id, Name FROM Probe ORDER BY Id", rs)) return QStringList{"failed: " + c.lastError()};
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.value(0).toString() + (rs.value(1).isNull() ? QString() : "|" + rs.value(1).toString());
        return out;
    };
    const QString insert = "INSERT INTO Probe (Id) VALUES (?)";
    const QString name = "UPDATE Probe SET Name = ? WHERE Id = ?";
    std::vector<QVariant> values;
    const auto hold = [&](std::vector<QVariant> ids, int owner, const QString &sql = QString()) {
        values = std::move(ids);
        return ahead->holdRows(
            sql.isEmpty() ? insert : sql, values.size(), 1,
            [&](size_t row, int) -> const QVariant & { return values[row]; }, owner);
    };

    // Outside a transaction, and in one that goes on after a failed
    // statement: nothing is held.
    EXPECT_FALSE(hold({1}, 0));
    ASSERT_TRUE(RowRunnerOf(*conn)->executeEach(insert, {1, 2}, 1));
    ASSERT_TRUE(conn->beginTransaction());
    ASSERT_TRUE(conn->execute(name, {"one", 1}));
    EXPECT_FALSE(hold({3}, 0));
    ASSERT_TRUE(conn->commit());

    // Held, the first time the session sees the statement as after: no
    // round trip of their own; the next read takes them along and sees
    // them, the commit takes the rest.
    for (const QString &text : {QString("INSERT INTO Probe (Id, Qty) VALUES (?, 0)"), insert}) {
        SCOPED_TRACE(text.toStdString());
        const bool first = text != insert;
        ASSERT_TRUE(conn->beginTransaction());
        conn->setAllOrNothing();
        ASSERT_TRUE(conn->execute(name, {first ? "two" : "three", first ? 2 : 3}));
        const quint64 trips = counts->roundTrips();
        ASSERT_TRUE(hold(first ? std::vector<QVariant>{3, 4} : std::vector<QVariant>{6}, 0, text));
        EXPECT_EQ(counts->roundTrips(), trips);
        EXPECT_FALSE(ahead->holdsUnsent()) << "rows are no lock on its way";
        if (first) {
            EXPECT_EQ(rowsSeenBy(*conn), (QStringList{"1|one", "2|two", "3", "4"}));
            EXPECT_EQ(counts->roundTrips() - trips, 1u);
            EXPECT_EQ(rowsSeenBy(*other), (QStringList{"1|one", "2"})) << "not committed yet";
            ASSERT_TRUE(hold({5}, 1, text));
            bool statementFailed = true;
            EXPECT_TRUE(ahead->commitAfter(name, {"five", 5}, statementFailed)) << conn->lastError().toStdString();
            EXPECT_FALSE(statementFailed);
            EXPECT_EQ(counts->roundTrips() - trips, 2u);
        } else {
            ASSERT_TRUE(conn->commit()) << conn->lastError().toStdString();
            EXPECT_EQ(counts->roundTrips() - trips, 2u) << "the rows, then the commit";
        }
        EXPECT_EQ(ahead->failedHeld().owner, -1);
    }
    const QStringList stored = {"1|one", "2|two", "3|three", "4", "5|five", "6"};
    EXPECT_EQ(rowsSeenBy(*other), stored);

    // A held row fails (its key is taken): the read it went with fails with
    // its error, as does the transaction; held to the end, the commit fails,
    // through either way of committing. The connection names the row's
    // owner, not that of the rows held before it. Nothing of those
    // transactions stays.
    enum class End { Read, CommitAfter, Commit };
    for (const End end : {End::Read, End::CommitAfter, End::Commit}) {
        SCOPED_TRACE(static_cast<int>(end));
        ASSERT_TRUE(conn->beginTransaction());
        conn->setAllOrNothing();
        ASSERT_TRUE(conn->execute(name, {"gone", 1}));
        ASSERT_TRUE(hold({8}, 4));
        ASSERT_TRUE(hold({9, 2}, 7));
        bool statementFailed = false;
        if (end == End::Read) {
            Recordset rs;
            EXPECT_FALSE(conn->query("SELECT COUNT(*) FROM Probe", rs));
            EXPECT_FALSE(conn->lastError().isEmpty());
            EXPECT_EQ(ahead->failedHeld().owner, 7);
            EXPECT_FALSE(conn->commit()) << "a failed all-or-nothing transaction only rolls back";
        } else if (end == End::CommitAfter) {
            EXPECT_FALSE(ahead->commitAfter(name, {"nine", 9}, statementFailed));
            EXPECT_TRUE(statementFailed);
            EXPECT_TRUE(conn->inTransaction());
            EXPECT_FALSE(conn->commit());
        } else {
            EXPECT_FALSE(conn->commit());
            EXPECT_FALSE(conn->lastError().isEmpty());
        }
        const HeldFailure failure = ahead->failedHeld();
        EXPECT_EQ(failure.owner, 7);
        EXPECT_EQ(failure.kind, ErrorKind::Other);
        EXPECT_TRUE(failure.text.contains("duplicate key", Qt::CaseInsensitive)) << failure.text.toStdString();
        EXPECT_FALSE(conn->inTransaction());
        EXPECT_EQ(rowsSeenBy(*other), stored);
    }
    EXPECT_EQ(rowsSeenBy(*conn), stored) << "the connection goes on";
    ASSERT_TRUE(conn->beginTransaction());
    EXPECT_EQ(ahead->failedHeld().owner, -1) << "told until the next transaction begins";
    ASSERT_TRUE(conn->rollback());
}

// Rows held back go out one after another through the same bound values:
// each row's values are its own, whatever the row before bound in their
// place (a longer text, other characters, bytes, a null).
TEST_P(Driver, HeldRowsBindEachOfTheirValues)
{
    TransactionEnd *ahead = TransactionEndOf(*conn);
    RowRunner *runner = RowRunnerOf(*conn);
    ASSERT_NE(runner, nullptr);
    const QString insert = "INSERT INTO Probe (Id, Name, Qty, Data) VALUES (?, ?, ?, ?)";
    ASSERT_TRUE(runner->executeEach(insert, {0, "kept", 0, QByteArray("x")}, 4)) << conn->lastError().toStdString();
    const std::vector<QVariant> rows = {
        1,
        QString("Überlänge ✓ ").repeated(3),
        QVariant::fromValue(Currency::fromRaw(-123456)),
        QByteArray("\x01\0\x02", 3),
        2,
        QString("ab"),
        QVariant(),
        QByteArray("yz"),
        3,
        QString("c"),
        12,
        QVariant(),
        4,
        QString("日本"),
        QString("7.5"),
        QByteArray("q"),
        5,
        QString("plain ascii text"),
        2.25,
        QByteArray("\0a", 2),
    };
    ASSERT_TRUE(conn->beginTransaction());
    bool held = false;
    if (ahead) {
        conn->setAllOrNothing();
        ASSERT_TRUE(conn->execute("UPDATE Probe SET Qty = 1 WHERE Id = 0"));
        held = ahead->holdRows(
            insert, rows.size() / 4, 4, [&rows](size_t row, int i) -> const QVariant & { return rows[row * 4 + i]; },
            0);
        EXPECT_TRUE(held);
    }
    if (!held) { ASSERT_TRUE(runner->executeEach(insert, rows, 4)) << conn->lastError().toStdString(); }
    ASSERT_TRUE(conn->commit()) << conn->lastError().toStdString();
    Recordset rs;
    ASSERT_TRUE(conn->query("SELECT Id, Name, Qty, Data FROM Probe WHERE Id > 0 ORDER BY Id", rs));
    QStringList seen;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        seen << QStringList{rs.value(0).toString(), rs.value(1).isNull() ? "null" : rs.value(1).toString(),
                            rs.value(2).isNull() ? "null"
                            : rs.value(2).metaType() == QMetaType::fromType<Currency>()
                                ? rs.value(2).value<Currency>().toString()
                                : QString::number(rs.value(2).toDouble()),
                            rs.value(3).isNull() ? "null" : QString::fromLatin1(rs.value(3).toByteArray().toHex())}
                    .join('|');
    EXPECT_EQ(seen, (QStringList{"1|" + QString("Überlänge ✓ ").repeated(3) + "|-12.3456|010002", "2|ab|null|797a",
                                 "3|c|12|null", "4|日本|7.5|71", "5|plain ascii text|2.25|0061"}));
}

// A statement sent unawaited runs before whatever the connection does next,
// and its answer (rows or failure) is never taken for the next statement's:
// every way of sending that follows finds the connection free, with the
// statement's effect in place.
TEST_P(Driver, AStatementSentUnawaitedRunsBeforeTheNextOneAndLeavesNoAnswerBehind)
{
    if (GetParam() != Engine::Postgres) {
        // The embedded engine runs statements in the caller's time only.
        EXPECT_FALSE(conn->sendUnawaited("CREATE TABLE Unawaited (Id INTEGER)"));
        EXPECT_FALSE(conn->tableNames().contains("Unawaited", Qt::CaseInsensitive));
        return;
    }
    RowRunner *runner = RowRunnerOf(*conn);
    ReadsTogether *together = ReadsTogetherOf(*conn);
    TransactionEnd *ending = TransactionEndOf(*conn);
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(together, nullptr);
    ASSERT_NE(ending, nullptr);
    // The setting the statement sent unawaited leaves, as the next use reads it.
    const auto setting = [&] {
        Recordset rs;
        return conn->query("SELECT current_setting('pelvarine.probe', true)", rs) && !rs.eof() ? rs.value(0).toString()
                                                                                               : QString("(failed)");
    };
    struct Use {
        const char *name;
        std::function<bool()> run; // true when the use itself worked
    };
    int next = 100;
    const std::vector<Use> uses = {
        {"a read without values", [&] { return setting() == QString::number(next); }},
        {"a read with a bound value",
         [&] {
             Recordset rs;
             return conn->query("SELECT current_setting('pelvarine.probe', true) WHERE ? = 1", rs, {1}) && !rs.eof()
                    && rs.value(0).toString() == QString::number(next);
         }},
        {"a write", [&] { return conn->execute("INSERT INTO Probe (Id) VALUES (?)", {next}); }},
        {"rows run together", [&] { return runner->executeEach("INSERT INTO Probe (Id) VALUES (?)", {next}, 1); }},
        {"a transaction",
         [&] {
             return conn->beginTransaction() && conn->execute("INSERT INTO Probe (Id) VALUES (?)", {next})
                    && conn->commit();
         }},
        {"reads together outside a transaction",
         [&] {
             Recordset a, b;
             return together->queryTogether(
                        {{"SELECT ? + 1", {next}, &a}, {"SELECT current_setting('pelvarine.probe', true)", {}, &b}})
                    && a.value(0).toInt() == next + 1 && b.value(0).toString() == QString::number(next);
         }},
        {"an all-or-nothing transaction with reads together",
         [&] {
             Recordset a, b;
             std::vector<ReadTogether> reads(2);
             reads[0].sql = "SELECT COUNT(*) FROM Probe WHERE Id = ?";
             reads[0].params = {next};
             reads[0].out = &a;
             reads[1].sql = "SELECT current_setting('pelvarine.probe', true)";
             reads[1].out = &b;
             bool failed = false;
             if (!conn->beginTransaction()) return false;
             conn->setAllOrNothing();
             return conn->execute("INSERT INTO Probe (Id) VALUES (?)", {next}) && together->queryTogether(reads)
                    && a.value(0).toInt() == 1 && b.value(0).toString() == QString::number(next)
                    && ending->commitAfter("INSERT INTO Probe (Id) VALUES (?)", {-next}, failed) && !failed;
         }},
        {"the catalog", [&] { return conn->tableNames().contains("probe", Qt::CaseInsensitive); }},
    };
    for (const Use &use : uses) {
        ++next;
        ASSERT_TRUE(conn->sendUnawaited(QString("SELECT set_config('pelvarine.probe', '%1', false)").arg(next)))
            << use.name;
        EXPECT_TRUE(use.run()) << use.name << ": " << conn->lastError().toStdString();
        EXPECT_TRUE(conn->lastError().isEmpty()) << use.name;
        EXPECT_EQ(setting(), QString::number(next)) << use.name;
        EXPECT_FALSE(conn->inTransaction()) << use.name;
    }

    // A failure of its own is dropped with its answer.
    ASSERT_TRUE(conn->sendUnawaited("SELECT 1 / 0"));
    Recordset rs;
    ASSERT_TRUE(conn->query("SELECT 7", rs)) << conn->lastError().toStdString();
    EXPECT_EQ(rs.value(0).toInt(), 7);
    EXPECT_TRUE(conn->lastError().isEmpty());

    // Refused: a second one while an answer is owed, one inside a
    // transaction, one on a closed connection.
    ASSERT_TRUE(conn->sendUnawaited("SELECT set_config('pelvarine.probe', 'first', false)"));
    EXPECT_FALSE(conn->sendUnawaited("SELECT set_config('pelvarine.probe', 'second', false)"));
    EXPECT_EQ(setting(), "first");
    ASSERT_TRUE(conn->beginTransaction());
    EXPECT_FALSE(conn->sendUnawaited("SELECT set_config('pelvarine.probe', 'inside', false)"));
    ASSERT_TRUE(conn->commit());
    EXPECT_EQ(setting(), "first");
    // Closing with an answer owed neither waits for it nor keeps it for
    // the next session.
    ASSERT_TRUE(conn->sendUnawaited("SELECT set_config('pelvarine.probe', 'closing', false)"));
    conn->close();
    EXPECT_FALSE(conn->sendUnawaited("SELECT 1"));
    ASSERT_TRUE(conn->open());
    EXPECT_EQ(setting(), "");
}

TEST_P(Driver, CatalogReportsColumnTypes)
{
    Column c;
    ASSERT_TRUE(conn->columnInfo("Probe", "Qty", c));
    EXPECT_EQ(c.type, adCurrency);
    ASSERT_TRUE(conn->columnInfo("probe", "at", c));
    EXPECT_EQ(c.type, adDBTimeStamp);
    EXPECT_FALSE(conn->columnInfo("Probe", "Nothing", c));
    EXPECT_TRUE(conn->tableNames().contains("probe", Qt::CaseInsensitive));
}

PELVARINE_BOTH_ENGINES(Driver);

TEST(SqliteDriver, MissingFileFailsAndReadOnlyFileIsReported)
{
    QTemporaryDir dir;
    ConnectionSpec spec;
    spec.path = dir.filePath("missing.sqlite");
    auto missing = Connection::create(spec);
    EXPECT_FALSE(missing->open());
    EXPECT_FALSE(QFile::exists(spec.path));

    spec.path = dir.filePath("db.sqlite");
    spec.create = true;
    auto made = Connection::create(spec);
    ASSERT_TRUE(made->open());
    ASSERT_TRUE(made->execute("CREATE TABLE t (x INTEGER)"));
    EXPECT_FALSE(made->isReadOnly());
    made->close();

    QFile::setPermissions(spec.path, QFileDevice::ReadOwner);
    spec.create = false;
    auto ro = Connection::create(spec);
    ASSERT_TRUE(ro->open());
    EXPECT_TRUE(ro->isReadOnly());
}

TEST(SqliteDriver, GarbageFileIsNotADatabase)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("junk.sqlite"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    ConnectionSpec spec;
    spec.path = f.fileName();
    auto conn = Connection::create(spec);
    EXPECT_FALSE(conn->open());
    EXPECT_FALSE(conn->lastError().isEmpty());
}

// Stored date texts are read in their two stored forms; anything else, or a
// day or time that does not exist, is no date.
TEST(DateTexts, StoredFormsAndRefusals)
{
    const struct {
        const char *text;
        QDateTime expected;
    } cases[] = {
        {"2021-03-04 05:06:07", QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7))},
        {"2021-03-04", QDateTime(QDate(2021, 3, 4), QTime(0, 0))},
        {"0100-01-01 00:00:00", QDateTime(QDate(100, 1, 1), QTime(0, 0))},
        {"9999-12-31 23:59:59", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))},
        {"2021-02-30 00:00:00", QDateTime()},
        {"2021-02-28 24:00:00", QDateTime()},
        {"2021-02-30", QDateTime()},
        {"2021-1-5", QDateTime()},
        {" 2021-03-04", QDateTime()},
        {"2021-03-04T05:06:07", QDateTime()},
        {"20210304", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto &c : cases) {
        const QDateTime read = dbTextToDateTime(QString::fromLatin1(c.text));
        EXPECT_EQ(read.isValid(), c.expected.isValid()) << c.text;
        if (c.expected.isValid()) { EXPECT_EQ(read, c.expected) << c.text; }
    }
}

// Moments read again (as the rows of a list repeat them) come back as the
// same moments, whichever others were read between, in both text forms.
TEST(DateTexts, RepeatedMomentsReadAsTheyStand)
{
    std::vector<QDateTime> moments;
    for (int i = 0; i < 3000; ++i)
        moments.push_back(QDateTime(QDate(1990 + i % 40, 1 + i % 12, 1 + i % 28), QTime(i % 24, i % 60, (i * 7) % 60)));
    for (int i = 0; i < 300; ++i) moments.push_back(QDateTime(QDate(2020, 1, 1).addDays(i), QTime(0, 0)));
    for (int pass = 0; pass < 2; ++pass) {
        for (const QDateTime &m : moments) {
            const QString text = m.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            const QByteArray utf8 = text.toUtf8();
            EXPECT_EQ(dbTextToDateTime(text), m) << qPrintable(text);
            const QDateTime read = dbTextToDateTime(utf8.constData(), utf8.size());
            EXPECT_EQ(read, m) << qPrintable(text);
            EXPECT_EQ(read.date(), m.date());
            EXPECT_EQ(read.time(), m.time());
            if (m.time() == QTime(0, 0)) { EXPECT_EQ(dbTextToDateTime(text.left(10)), m) << qPrintable(text); }
        }
    }
}
