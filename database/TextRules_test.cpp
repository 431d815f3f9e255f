// Texts within their fields, on both engines: a text longer than its
// column's declared length, or holding a zero byte, is refused by every
// write (one record, many records, an update, many updates); the action
// writes nothing and its message names the field, its table and the length.
// A server column holds any length: only the declaration bounds it.

#include "common/Messages.h"
#include "core/Characters.h"
#include "database/Connections.h"
#include "database/Records.h"
#include "database/TextRules.h"
#include "database/Texts.h"
#include "database/VersionedWrites.h"
#include "database/WriteFixture_test.h"
#include "platform/ReadsTogether.h"
#include "platform/SessionCounts.h"
#include "platform/TextHolding.h"
#include "testing/EngineTest.h"

#include <QThread>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace MivoDataBase;
using namespace WriteTesting;

namespace {

const char *const Probe = "TextProbe";

class TextRules : public WriteTest {
protected:
    void SetUp() override
    {
        WriteTest::SetUp();
        if (HasFatalFailure()) return;
        // Declared as a subsystem declares its tables: Code holds 20, Wide
        // (no size) 255, Note any length.
        const std::vector<TableDecl> tables = {{Probe,
                                                {{"Code", ColumnKind::Text, 20},
                                                 {"Wide", ColumnKind::Text},
                                                 {"Note", ColumnKind::LongText},
                                                 {"Count", ColumnKind::Integer}},
                                                true,
                                                {}}};
        RegisterTables(tables);
        ASSERT_NO_FATAL_FAILURE(createTables(tables));
        // The refusals with their parameters: the field, its table and the length.
        MivoCommon::SetMessageLookup([](const QString &key) {
            if (key == QLatin1String("TextWithZeroByte")) return key + QStringLiteral(": ### / ###");
            return key == QLatin1String("TextTooLongForField") ? key + QStringLiteral(": ### / ### / ###") : key;
        });
    }
    void TearDown() override
    {
        MivoCommon::SetMessageLookup({});
        WriteTest::TearDown();
    }
    QStringList shown()
    {
        QStringList out;
        for (const auto &b : presenter->boxes) out << b.text;
        for (const auto &r : presenter->reports) out << r.text.section(u'#', 0, 0);
        presenter->boxes.clear();
        presenter->reports.clear();
        return out;
    }
    int rowsOf(const char *table) { return count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)); }
    // A write of a text the database cannot hold into the Wide field of the
    // two stored rows: refused naming the field, nothing written, the rows
    // as they were.
    void expectNotHeld(const std::function<qint32()> &write)
    {
        const int before = rowsOf(Probe);
        begin();
        EXPECT_NE(write(), 0);
        EXPECT_FALSE(commit());
        EXPECT_EQ(shown(), QStringList{"TextNotHeldByDatabase: Wide / TextProbe"});
        EXPECT_EQ(rowsOf(Probe), before) << "nothing written";
        EXPECT_EQ(count("SELECT COUNT(*) FROM TextProbe WHERE Wide = 'old' AND ObjectEndDate = '9999-12-31 23:59:59'"),
                  2);
    }
};

struct Hostile {
    const char *what;
    const char *field;
    QString text;
    QString message; // empty: the text is stored as it is
};

// A text of the characters repeated: an emoji (two UTF-16 units) or a
// letter with a combining accent (two characters) each count as written.
QString Repeated(const QString &characters, int times) { return characters.repeated(times); }

std::vector<Hostile> HostileTexts()
{
    const QString zero = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
    const QString accented = QStringLiteral("e") + QChar(0x0301); // a letter and its combining accent
    return {
        {"one over the length", "Code", QString(21, u'x'), "TextTooLongForField: Code / TextProbe / 20"},
        {"exactly the length", "Code", QString(20, u'x'), {}},
        {"the length in letters beyond ASCII", "Code", QString(20, QChar(0x00E9)), {}},
        {"the length in emoji", "Code", Repeated(emoji, 20), {}},
        {"one over the length in emoji", "Code", Repeated(emoji, 21), "TextTooLongForField: Code / TextProbe / 20"},
        {"the length in letters with combining accents", "Code", Repeated(accented, 10), {}},
        {"one over the length with combining accents", "Code", Repeated(accented, 10) + u'x',
         "TextTooLongForField: Code / TextProbe / 20"},
        {"255 emoji in a column declared without a size", "Wide", Repeated(emoji, 255), {}},
        {"256 emoji in a column declared without a size", "Wide", Repeated(emoji, 256),
         "TextTooLongForField: Wide / TextProbe / 255"},
        {"100,000 characters", "Code", QString(100000, u'9'), "TextTooLongForField: Code / TextProbe / 20"},
        {"a zero byte", "Code", zero, "TextWithZeroByte: Code / TextProbe"},
        {"one over a column declared without a size", "Wide", QString(256, u'w'),
         "TextTooLongForField: Wide / TextProbe / 255"},
        {"255 characters in a column declared without a size", "Wide", QString(255, u'w'), {}},
        {"100,000 characters in a long text", "Note", QString(100000, u'n'), {}},
        {"a zero byte in a long text", "Note", zero, "TextWithZeroByte: Note / TextProbe"},
    };
}

// Every kind of write of one text into a field of the probe.
struct Write {
    const char *name;
    std::function<qint32(const QString &field, const QString &text)> run;
};
std::vector<Write> ProbeWrites()
{
    return {
        {"insert",
         [](const QString &field, const QString &text) {
             auto fields = Fields({{"Count", "1"}, {field, text}});
             QString key;
             return InsertDBObject(fields, Probe, MivoCommon::EmptyDate(), key, "ObjectID", "0");
         }},
        {"insert of many",
         [](const QString &field, const QString &text) {
             MivoCommon::TextArray records(2, 2);
             records(1, 0) = "Count";
             records(2, 0) = field;
             records(1, 1) = records(1, 2) = "1";
             records(2, 1) = "fine";
             records(2, 2) = text;
             return InsertMultipleDBObject(records, Probe, MivoCommon::EmptyDate());
         }},
        {"update",
         [](const QString &field, const QString &text) {
             return UpdateDBObject(Fields({{field, text}}), Probe, "1", MivoCommon::EmptyDate(), false);
         }},
        {"update of many",
         [](const QString &field, const QString &text) {
             return UpdateDBObjectsEach({Fields({{field, "fine"}}), Fields({{field, text}})}, Probe, {"1", "2"});
         }},
    };
}

// The writes of ProbeWrites and a typed insert of many.
std::vector<Write> ProbeWritesWithTypedInsert()
{
    std::vector<Write> writes = ProbeWrites();
    writes.push_back({"typed insert of many", [](const QString &field, const QString &text) {
                          std::vector<qlonglong> keys;
                          return InsertTypedRecords({"Count", field}, {{1, QStringLiteral("fine")}, {1, text}}, Probe,
                                                    MivoCommon::EmptyDate(), keys);
                      }});
    return writes;
}

// Each hostile text through every kind of write, each in its own action.
TEST_P(TextRules, TextsBeyondTheirFieldsAreRefusedByEveryWriteNamingTheField)
{
    row(Probe, 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide, Note", {"old", "old", "old"});
    row(Probe, 2, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide, Note", {"old", "old", "old"});
    const std::vector<Write> writes = ProbeWrites();
    for (const Write &write : writes) {
        for (const Hostile &c : HostileTexts()) {
            SCOPED_TRACE(std::string(write.name) + ": " + c.what);
            const int before = rowsOf(Probe);
            begin();
            const qint32 answer = write.run(QString::fromLatin1(c.field), c.text);
            const bool committed = commit();
            if (c.message.isEmpty()) {
                EXPECT_EQ(answer, 0);
                EXPECT_TRUE(committed);
                EXPECT_TRUE(shown().isEmpty());
                // Whole, as the engine counts its characters, and as written.
                EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TextProbe WHERE ObjectEndDate = "
                                               "'9999-12-31 23:59:59' AND LENGTH(%1) = %2")
                                    .arg(c.field)
                                    .arg(MivoCommon::CharacterCount(c.text))),
                          1)
                    << "stored whole";
                Db::Recordset same;
                ASSERT_TRUE(direct->query(QStringLiteral("SELECT COUNT(*) FROM TextProbe WHERE ObjectEndDate = "
                                                         "'9999-12-31 23:59:59' AND %1 = ?")
                                              .arg(c.field),
                                          same, {c.text}));
                EXPECT_EQ(same.value(0).toInt(), 1) << "stored as written";
                // Back to the rows as they were for the next case.
                ASSERT_TRUE(direct->execute("DELETE FROM TextProbe WHERE ObjectID > 2"));
                ASSERT_TRUE(direct->execute("DELETE FROM TextProbe WHERE ObjectEndDate <> '9999-12-31 23:59:59'"));
                ASSERT_TRUE(direct->execute("UPDATE TextProbe SET Code = 'old', Wide = 'old', Note = 'old'"));
                continue;
            }
            EXPECT_NE(answer, 0);
            EXPECT_FALSE(committed);
            EXPECT_EQ(shown(), QStringList{c.message});
            EXPECT_EQ(rowsOf(Probe), before) << "nothing written";
            EXPECT_EQ(count("SELECT COUNT(*) FROM TextProbe WHERE Code = 'old' AND Wide = 'old' AND Note = 'old' "
                            "AND ObjectEndDate = '9999-12-31 23:59:59'"),
                      2)
                << "the records as they were";
        }
    }
}

// On a server database made with another character set, a text holding a
// character the set lacks is refused by every write as its field's problem,
// naming the field, whichever character it is: nothing is written. A text
// the set holds is stored as written. What a set holds is the server's
// conversion, which differs from the common tables of the sets of the same
// names in places: the sign of the euro is held on EUC_KR, Cyrillic is not
// on EUC_TW, small roman numerals not on EUC_CN, the feminine ordinal not
// on WIN1253, a byte order mark not on LATIN2. A character the server takes
// in but cannot give back as it was is lacked as well: "丄" is taken by
// EUC_TW and then refused on the way out, "¦" comes back from EUC_JP as
// "￤".
TEST_P(TextRules, TextsTheCharacterSetLacksAreRefusedByEveryWriteNamingTheField)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine holds every character";
    row(Probe, 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide, Note", {"old", "old", "old"});
    row(Probe, 2, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide, Note", {"old", "old", "old"});
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString euro(QChar(0x20AC)), omega(QChar(0x03A9)), zhe(QChar(0x0416)), control(QChar(0x0081));
    const QString umlaut(QChar(0x00FC)), middle(QChar(0x4E2D)); // 中
    const auto after = [](const QStringList &characters) {
        QStringList texts;
        for (const QString &c : characters) texts << u'a' + c;
        return texts;
    };
    const struct {
        const char *encoding;
        QStringList held, lacked; // written as they stand
    } sets[] = {
        {"LATIN1", {"M" + umlaut + "nchen", QString("x") + QChar(0x00FF)}, after({emoji, euro, omega, zhe})},
        {"WIN1252",
         {"M" + umlaut + "nchen " + euro, QString(QChar(0x0152)) + QChar(0x2122)}, // Œ™
         after({emoji, omega, zhe, control, QString(QChar(0x0100))})},
        {"EUC_KR", {euro, "EUR " + euro}, after({control, emoji})},
        {"EUC_TW", {middle}, after({zhe, control, QString(QChar(0x4E04))})},
        {"EUC_JP", {QString(QChar(0x65E5)) + QChar(0x672C)}, after({QString(QChar(0x00A6))})}, // 日本; ¦
        {"EUC_CN", {middle}, after({QString(QChar(0x2170)), control})},
        {"WIN1253", {omega}, after({QString(QChar(0x00AA)), control})},
        {"LATIN2", {QString(QChar(0x0141))}, {QString(QChar(0xFEFF)), u'a' + QString(QChar(0xFEFF)), emoji}},
    };
    const std::vector<Write> writes = ProbeWritesWithTypedInsert();
    for (const auto &set : sets) {
        OnCopyIn(set.encoding, [&] {
            MivoCommon::SetMessageLookup([](const QString &key) { return key + QStringLiteral(": ### / ###"); });
            // As the checks of numbers ask in a save before they look a text up.
            begin();
            for (const QString &text : set.held) EXPECT_TRUE(DatabaseHoldsText(text)) << text.toStdString();
            for (const QString &text : set.lacked) EXPECT_FALSE(DatabaseHoldsText(text)) << text.toStdString();
            EXPECT_TRUE(commit());
            for (const Write &write : writes) {
                for (const QString &text : set.lacked) {
                    SCOPED_TRACE(std::string(write.name) + ": " + text.toStdString());
                    expectNotHeld([&] { return write.run("Wide", text); });
                }
                for (const QString &text : set.held) {
                    SCOPED_TRACE(std::string(write.name) + ": " + text.toStdString());
                    begin();
                    EXPECT_EQ(write.run("Wide", text), 0);
                    EXPECT_TRUE(commit());
                    EXPECT_TRUE(shown().isEmpty());
                    Db::Recordset same;
                    ASSERT_TRUE(direct->query("SELECT COUNT(*) FROM TextProbe WHERE ObjectEndDate = "
                                              "'9999-12-31 23:59:59' AND Wide = ?",
                                              same, {text}));
                    EXPECT_EQ(same.value(0).toInt(), 1) << "stored as written";
                    ASSERT_TRUE(direct->execute("DELETE FROM TextProbe WHERE ObjectID > 2"));
                    ASSERT_TRUE(direct->execute("DELETE FROM TextProbe WHERE ObjectEndDate <> '9999-12-31 23:59:59'"));
                    ASSERT_TRUE(direct->execute("UPDATE TextProbe SET Code = 'old', Wide = 'old', Note = 'old'"));
                }
            }
        });
        if (HasFatalFailure()) return;
    }
}

// While no session for the question opens (every connection taken, the
// login refused), the characters of a text are asked on the connection in
// use, inside the action as before it: a text the server would take in and
// not give back ("丄" on EUC_TW, "¦" on EUC_JP, which comes back as "￤")
// is never stored unasked but refused by every write naming the field, as
// one it refuses on the way in (Ж); nothing is written, and the action's
// transaction is none the worse for the question. A text the set holds is
// stored.
TEST_P(TextRules, WithoutTheQuestionsSessionTextsAreAskedOnTheConnectionInUse)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine holds every character";
    row(Probe, 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide, Note", {"old", "old", "old"});
    row(Probe, 2, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide, Note", {"old", "old", "old"});
    const struct {
        const char *encoding;
        QStringList lacked;
        QString held;
    } sets[] = {
        {"EUC_TW", {QString("a") + QChar(0x4E04), QString("a") + QChar(0x0416)}, QString(QChar(0x4E2D))}, // 丄, Ж; 中
        {"EUC_JP", {QString("a") + QChar(0x00A6)}, QString(QChar(0x65E5))},                               // ¦; 日
    };
    for (const auto &set : sets) {
        OnCopyIn(set.encoding, [&] {
            MivoCommon::SetMessageLookup([](const QString &key) { return key + QStringLiteral(": ### / ###"); });
            // The layer's session is open; none opens on the copy after it,
            // and the question's session opened with it ends.
            begin();
            EXPECT_TRUE(DatabaseHoldsText("a"));
            EXPECT_TRUE(commit());
            ASSERT_NO_FATAL_FAILURE(NoTextQuestions());
            for (const Write &write : ProbeWritesWithTypedInsert()) {
                for (const QString &text : set.lacked) {
                    SCOPED_TRACE(std::string(write.name) + ": " + text.toStdString());
                    expectNotHeld([&] { return write.run("Wide", text); });
                }
            }
            begin();
            EXPECT_EQ(UpdateDBObject(Fields({{"Wide", set.held}}), Probe, "1", MivoCommon::EmptyDate(), false), 0);
            EXPECT_TRUE(commit());
            EXPECT_TRUE(shown().isEmpty());
            EXPECT_EQ(count("SELECT COUNT(*) FROM TextProbe WHERE ObjectEndDate = '9999-12-31 23:59:59' AND Wide <> "
                            "'old'"),
                      1);
            Db::Recordset same;
            ASSERT_TRUE(direct->query("SELECT COUNT(*) FROM TextProbe WHERE ObjectEndDate = '9999-12-31 23:59:59' "
                                      "AND Wide = ?",
                                      same, {set.held}));
            EXPECT_EQ(same.value(0).toInt(), 1) << "stored as written";
            NoTextQuestions(false);
        });
        if (HasFatalFailure()) return;
    }
}

// The characters of a text not asked before are asked together: a text of
// hundreds of new characters, some of them lacking either way, costs one
// round trip (and one more for every 500 beyond), one asked before none,
// and each character keeps its own answer.
TEST_P(TextRules, TheCharactersOfATextAreAskedInOneRoundTrip)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine holds every character";
    OnCopyIn("EUC_TW", [&] {
        begin();
        Db::SessionCounts *counts = Db::SessionCountsOf(*MivoCommon::GetOpenConnection());
        ASSERT_NE(counts, nullptr);
        // The round trips of the question and its answer.
        const auto asked = [&](const QString &text) {
            const quint64 before = counts->roundTrips();
            const bool held = DatabaseHoldsText(text);
            return std::pair{counts->roundTrips() - before, held};
        };
        const auto characters = [](char32_t from, int n) {
            std::u32string codes;
            for (int i = 0; i < n; ++i) codes += static_cast<char32_t>(from + i);
            return QString::fromUcs4(codes.data(), static_cast<qsizetype>(codes.size()));
        };
        // 丄 (U+4E04) is refused on the way out, Ж on the way in.
        const QString some = characters(0x4E00, 400) + QChar(0x0416);
        EXPECT_EQ(asked(some), std::pair(quint64(1), false));
        EXPECT_EQ(asked(some), std::pair(quint64(0), false)) << "asked before";
        EXPECT_EQ(asked(characters(0x5000, 1200)).first, 3u);
        EXPECT_EQ(asked(QString(QChar(0x4E2D)) + QChar(0x4E00)), std::pair(quint64(0), true))
            << "each character its own answer";
        EXPECT_EQ(asked(QString(QChar(0x4E04))), std::pair(quint64(0), false));
        EXPECT_TRUE(commit());
    });
}

// Character sets with a text stored as another client wrote it (an
// expression of the server's) that the server cannot give back, and a text
// the set holds.
struct UnreadableSet {
    const char *encoding;
    QString stored, held;
};
const std::vector<UnreadableSet> &UnreadableSets()
{
    static const std::vector<UnreadableSet> sets = {
        {"EUC_TW", QStringLiteral("U&'Gap-\\4E04'"), QString("a") + QChar(0x4E2D)}, // 丄; 中
        {"WIN1252", QStringLiteral("convert_from(decode('4761702d81', 'hex'), 'WIN1252')"),
         QString("a") + QChar(0x00FC)}, // "Gap-" and the byte 0x81; ü
    };
    return sets;
}

// A text the server took but cannot give back (stored by another client:
// "丄" goes into EUC_TW and is refused on the way out, as the byte 0x81 of
// WIN1252) reads as saying so
// inside an action as outside. A save of the record's other fields keeps
// its stored bytes, whether the save leaves the field out or writes back
// what it read; a save that replaces it stores the new text; written
// anywhere else (a new record, another record's field) it is refused
// naming the field, as a text the database cannot give back.
TEST_P(TextRules, AStoredTextTheServerCannotGiveBackIsKeptBySavesOfOtherFields)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine gives back every text";
    for (const auto &set : UnreadableSets())
        OnCopyIn(set.encoding, [&] {
            MivoCommon::SetMessageLookup([](const QString &key) {
                if (key == QLatin1String("UnreadableText"))
                    return QString(QChar(0xFFFD)) + QStringLiteral("unreadable");
                return key + QStringLiteral(": ### / ###");
            });
            const QString unreadable = Db::unreadableText();
            ASSERT_TRUE(unreadable.startsWith(QChar(0xFFFD)));
            row(Probe, 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide, Note", {"old", "old", "old"});
            row(Probe, 2, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide, Note", {"old", "old", "old"});
            const auto storedGap = [&](qlonglong id) {
                Db::Recordset rs;
                // Byte for byte, in the database's set.
                const QString bytes = QStringLiteral("CAST(%1 AS bytea)");
                EXPECT_TRUE(direct->query("SELECT COUNT(*) FROM TextProbe WHERE ObjectID = ? AND ObjectEndDate = "
                                          "'9999-12-31 23:59:59' AND "
                                              + bytes.arg("Wide") + " = " + bytes.arg(set.stored),
                                          rs, {id}))
                    << direct->lastError().toStdString();
                return rs.value(0).toInt() == 1;
            };
            const auto storeGap = [&](qlonglong id) {
                row(Probe, id, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide", {"old", "x"});
                ASSERT_TRUE(direct->execute("UPDATE TextProbe SET Wide = " + set.stored + " WHERE ObjectID = ?", {id}));
                ASSERT_TRUE(storedGap(id));
            };
            const auto readWide = [](const QString &key) {
                Db::Recordset rs;
                EXPECT_TRUE(GetDBObject(Probe, key, MivoCommon::EmptyDate(), 1, MainIndex, rs));
                return rs.isOpen() && !rs.eof() ? rs.value("Wide").toString() : QStringLiteral("(no record)");
            };
            const struct {
                const char *what;
                std::function<qint32(const QString &key)> save;
            } keeping[] = {
                {"an update of another field",
                 [](const QString &key) {
                     return UpdateDBObject(Fields({{"Code", "new-" + key}}), Probe, key, MivoCommon::EmptyDate(),
                                           false);
                 }},
                {"an update writing back what it read",
                 [&](const QString &key) {
                     return UpdateDBObject(Fields({{"Code", "new-" + key}, {"Wide", readWide(key)}}), Probe, key,
                                           MivoCommon::EmptyDate(), false);
                 }},
                {"an update of many",
                 [&](const QString &key) {
                     return UpdateDBObjectsEach(
                         {Fields({{"Code", "new-" + key}, {"Wide", unreadable}}), Fields({{"Code", "other"}})}, Probe,
                         {key, "1"});
                 }},
            };
            qlonglong id = 10;
            for (const auto &c : keeping) {
                SCOPED_TRACE(c.what);
                const QString key = QString::number(++id);
                ASSERT_NO_FATAL_FAILURE(storeGap(id));
                EXPECT_EQ(readWide(key), unreadable) << "read outside an action";
                begin();
                EXPECT_EQ(readWide(key), unreadable) << "read inside an action";
                EXPECT_EQ(c.save(key), 0);
                EXPECT_TRUE(commit());
                EXPECT_TRUE(shown().isEmpty());
                EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TextProbe WHERE ObjectID = %1 AND ObjectEndDate = "
                                               "'9999-12-31 23:59:59' AND Code = 'new-%1'")
                                    .arg(id)),
                          1);
                EXPECT_TRUE(storedGap(id)) << "the stored bytes kept";
            }
            // Replaced, the new text is stored.
            ASSERT_NO_FATAL_FAILURE(storeGap(20));
            begin();
            EXPECT_EQ(UpdateDBObject(Fields({{"Code", "renamed"}, {"Wide", set.held}}), Probe, "20",
                                     MivoCommon::EmptyDate(), false),
                      0);
            EXPECT_TRUE(commit());
            EXPECT_TRUE(shown().isEmpty());
            EXPECT_EQ(readWide("20"), set.held);
            // Written into another record, or into a new one, it is refused
            // naming the field; nothing is written.
            for (const Write &write : ProbeWrites()) {
                SCOPED_TRACE(write.name);
                const int before = rowsOf(Probe);
                begin();
                EXPECT_NE(write.run("Note", unreadable), 0);
                EXPECT_FALSE(commit());
                EXPECT_EQ(shown(), QStringList{"TextNotGivenBackForField: Note / TextProbe"});
                EXPECT_EQ(rowsOf(Probe), before) << "nothing written";
            }
        });
}

// Reads an action sends together go in one round trip on such a database
// too; one over a stored text the server cannot give back reads as saying
// so, the reads before and after it answer as ever, and the action goes on
// to store what it saves.
TEST_P(TextRules, ReadsTogetherOverATextTheServerCannotGiveBackGoOnWithThePlaceholder)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine gives back every text";
    for (const auto &set : UnreadableSets())
        OnCopyIn(set.encoding, [&] {
            const QString unreadable = Db::unreadableText();
            for (qlonglong id = 1; id <= 4; ++id)
                row(Probe, id, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide",
                    {QString("c%1").arg(id), set.held + QString::number(id)});
            ASSERT_TRUE(direct->execute("UPDATE TextProbe SET Wide = " + set.stored + " WHERE ObjectID = 2"));
            const QString sql = QStringLiteral(
                "SELECT Wide FROM TextProbe WHERE ObjectID = ? AND ObjectEndDate = '9999-12-31 23:59:59'");
            // The reads of the ids given, together in the running action:
            // their texts and the round trips they took.
            const auto readTogether = [&](const std::vector<qlonglong> &ids) {
                Db::Connection *conn = MivoCommon::GetOpenConnection();
                Db::ReadsTogether *together = conn ? Db::ReadsTogetherOf(*conn) : nullptr;
                Db::SessionCounts *counts = conn ? Db::SessionCountsOf(*conn) : nullptr;
                EXPECT_TRUE(together && counts);
                std::pair<QStringList, quint64> seen;
                if (!together || !counts) return seen;
                std::vector<Db::Recordset> answers(ids.size());
                std::vector<Db::ReadTogether> reads;
                for (size_t i = 0; i < ids.size(); ++i) reads.push_back({sql, {ids[i]}, &answers[i]});
                const quint64 before = counts->roundTrips();
                EXPECT_TRUE(together->queryTogether(reads)) << conn->lastError().toStdString();
                seen.second = counts->roundTrips() - before;
                for (Db::Recordset &rs : answers)
                    seen.first << (rs.isOpen() && !rs.eof() ? rs.value(0).toString() : QStringLiteral("(none)"));
                return seen;
            };
            const auto held = [&](int id) { return set.held + QString::number(id); };
            begin();
            EXPECT_EQ(readTogether({1, 3, 4}), std::pair(QStringList{held(1), held(3), held(4)}, quint64(1)))
                << "every text given back: one round trip";
            for (const std::vector<qlonglong> &ids :
                 {std::vector<qlonglong>{1, 2, 3, 4}, {2, 1, 3}, {1, 3, 2}, {2, 2, 4}}) {
                QStringList expected;
                for (const qlonglong id : ids) expected << (id == 2 ? unreadable : held(static_cast<int>(id)));
                EXPECT_EQ(readTogether(ids).first, expected);
            }
            // The action goes on: what it saves is stored, the text kept.
            EXPECT_EQ(UpdateDBObject(Fields({{"Code", "after"}}), Probe, "3", MivoCommon::EmptyDate(), false), 0);
            EXPECT_TRUE(commit());
            EXPECT_TRUE(shown().isEmpty());
            EXPECT_EQ(count("SELECT COUNT(*) FROM TextProbe WHERE ObjectID = 3 AND Code = 'after' AND ObjectEndDate = "
                            "'9999-12-31 23:59:59'"),
                      1);
            EXPECT_EQ(count("SELECT COUNT(*) FROM TextProbe WHERE ObjectID = 2 AND ObjectEndDate = "
                            "'9999-12-31 23:59:59' AND CAST(Wide AS bytea) = CAST("
                            + set.stored + " AS bytea)"),
                      1);
        });
}

// Texts the server cannot give back cost a read the same few round trips
// however many of them it meets: one to read again what failed (and, sent
// together, the reads after it), one to convert the texts. Twenty reads
// sent together over twenty such texts cost what they cost over one, and
// at most two round trips more than over texts that are all given back;
// a read of a list of them as well; inside an action as outside one.
TEST_P(TextRules, TextsTheServerCannotGiveBackCostAReadTwoRoundTripsHoweverMany)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine gives back every text";
    constexpr int n = 20;
    for (const auto &set : UnreadableSets())
        OnCopyIn(set.encoding, [&] {
            const QString unreadable = Db::unreadableText();
            const auto held = [&](int id) { return set.held + QString::number(id); };
            for (int id = 1; id <= n; ++id)
                row(Probe, id, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide",
                    {QString("c%1").arg(id), held(id)});
            // Each its own text the server cannot give back.
            const auto storeGaps = [&](int from, int to) {
                for (int id = from; id <= to; ++id)
                    ASSERT_TRUE(
                        direct->execute(QStringLiteral("UPDATE TextProbe SET Wide = %1 || '%2' WHERE ObjectID = %2")
                                            .arg(set.stored)
                                            .arg(id)));
            };
            const QString one = QStringLiteral(
                "SELECT Wide FROM TextProbe WHERE ObjectID = ? AND ObjectEndDate = '9999-12-31 23:59:59'");
            const QString list = QStringLiteral(
                "SELECT Wide FROM TextProbe WHERE ObjectEndDate = '9999-12-31 23:59:59' ORDER BY ObjectID");
            // The texts of the reads of every record, sent together, and of
            // the list, each with the round trips it took.
            struct Seen {
                QStringList together, listed;
                quint64 togetherTrips = 0, listTrips = 0;
            };
            // The action's connection inside one; outside, a connection of
            // the program's (the layer opens none).
            bool inAction = false;
            const auto read = [&] {
                Seen seen;
                Db::Connection *conn = inAction ? MivoCommon::GetOpenConnection() : direct.get();
                Db::ReadsTogether *together = conn ? Db::ReadsTogetherOf(*conn) : nullptr;
                Db::SessionCounts *counts = conn ? Db::SessionCountsOf(*conn) : nullptr;
                EXPECT_TRUE(together && counts);
                if (!together || !counts) return seen;
                std::vector<Db::Recordset> answers(n);
                std::vector<Db::ReadTogether> reads;
                for (int i = 0; i < n; ++i) reads.push_back({one, {qlonglong(i + 1)}, &answers[i]});
                quint64 before = counts->roundTrips();
                EXPECT_TRUE(together->queryTogether(reads)) << conn->lastError().toStdString();
                seen.togetherTrips = counts->roundTrips() - before;
                for (Db::Recordset &rs : answers)
                    seen.together << (rs.isOpen() && !rs.eof() ? rs.value(0).toString() : QStringLiteral("(none)"));
                Db::Recordset rs;
                before = counts->roundTrips();
                EXPECT_TRUE(conn->query(list, rs)) << conn->lastError().toStdString();
                seen.listTrips = counts->roundTrips() - before;
                for (rs.moveFirst(); !rs.eof(); rs.moveNext()) seen.listed << rs.value(0).toString();
                return seen;
            };
            const auto expected = [&](int gaps) {
                QStringList texts;
                for (int id = 1; id <= n; ++id) texts << (id <= gaps ? unreadable : held(id));
                return texts;
            };
            for (const bool action : {true, false}) {
                inAction = action;
                SCOPED_TRACE(inAction ? "inside an action" : "outside an action");
                for (int id = 1; id <= n; ++id)
                    ASSERT_TRUE(direct->execute("UPDATE TextProbe SET Wide = ? WHERE ObjectID = ?", {held(id), id}));
                // Read once before, so that what is prepared or asked once
                // in the session is counted in none of them.
                if (inAction) begin();
                read();
                const Seen given = read();
                if (inAction) { EXPECT_TRUE(commit()); }
                EXPECT_EQ(given.together, expected(0));
                EXPECT_EQ(given.listed, expected(0));
                ASSERT_NO_FATAL_FAILURE(storeGaps(1, 1));
                if (inAction) begin();
                const Seen oneGap = read();
                if (inAction) { EXPECT_TRUE(commit()); }
                EXPECT_EQ(oneGap.together, expected(1));
                EXPECT_EQ(oneGap.listed, expected(1));
                ASSERT_NO_FATAL_FAILURE(storeGaps(2, n));
                if (inAction) begin();
                const Seen allGaps = read();
                if (inAction) { EXPECT_TRUE(commit()); }
                EXPECT_EQ(allGaps.together, expected(n));
                EXPECT_EQ(allGaps.listed, expected(n));
                EXPECT_EQ(allGaps.togetherTrips, oneGap.togetherTrips) << "twenty texts cost what one costs";
                EXPECT_EQ(allGaps.listTrips, oneGap.listTrips);
                EXPECT_LE(oneGap.togetherTrips, given.togetherTrips + 2);
                EXPECT_LE(oneGap.listTrips, given.listTrips + 2);
                EXPECT_TRUE(shown().isEmpty());
            }
        });
}

// A text the server could not be asked about, neither on the question's
// session (which cannot be opened) nor on the connection in use (where the
// server refuses the question itself), is never stored unasked: every write
// refuses it naming the field, nothing is written, the log names the field.
TEST_P(TextRules, ATextTheServerCouldNotBeAskedAboutIsRefusedNamingTheField)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine holds every character";
    row(Probe, 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide, Note", {"old", "old", "old"});
    row(Probe, 2, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide, Note", {"old", "old", "old"});
    OnCopyIn("EUC_TW", [&] {
        MivoCommon::SetMessageLookup([](const QString &key) { return key + QStringLiteral(": ### / ###"); });
        begin();
        EXPECT_TRUE(DatabaseHoldsText("a"));
        EXPECT_TRUE(commit());
        ASSERT_NO_FATAL_FAILURE(NoTextQuestions());
        // 中, which EUC_TW holds: asked, it would be stored.
        const QString text = QStringLiteral("a") + QChar(0x4E2D);
        for (const Write &write : ProbeWritesWithTypedInsert()) {
            SCOPED_TRACE(write.name);
            const int before = rowsOf(Probe);
            const qsizetype logged = Testing::LogReports().size();
            begin();
            // In this transaction the server refuses every text beyond ASCII
            // given as a text: so is the question.
            ASSERT_TRUE(MivoCommon::GetOpenConnection()->execute(
                "CREATE DOMAIN pg_temp.text AS pg_catalog.text CHECK (octet_length(VALUE) = char_length(VALUE))"))
                << MivoCommon::GetOpenConnection()->lastError().toStdString();
            bool unasked = false;
            EXPECT_TRUE(DatabaseHoldsText(text, &unasked)) << "passed, for a lookup's failure to decide";
            EXPECT_TRUE(unasked);
            EXPECT_NE(write.run("Wide", text), 0);
            EXPECT_FALSE(commit());
            EXPECT_EQ(shown(), QStringList{"TextNotAskedForField: Wide / TextProbe"});
            EXPECT_EQ(rowsOf(Probe), before) << "nothing written";
            EXPECT_EQ(
                count("SELECT COUNT(*) FROM TextProbe WHERE Wide = 'old' AND ObjectEndDate = '9999-12-31 23:59:59'"),
                2);
            const QList<QStringList> reports = Testing::LogReports(logged);
            ASSERT_EQ(reports.size(), 1) << reports.value(1).join(" | ").toStdString();
            EXPECT_EQ(reports[0].value(1), QString::number(FailureTextUnasked));
            EXPECT_EQ(reports[0].value(3), "TextProbe, Wide");
        }
        NoTextQuestions(false);
        // Asked again, it is stored.
        begin();
        EXPECT_EQ(UpdateDBObject(Fields({{"Wide", text}}), Probe, "1", MivoCommon::EmptyDate(), false), 0);
        EXPECT_TRUE(commit());
        EXPECT_TRUE(shown().isEmpty());
    });
}

// A question's session that cannot be opened (every connection taken, the
// login refused) is not tried again at every question, but after its wait,
// or when the connection opens anew; meanwhile the connection in use is
// asked.
TEST_P(TextRules, ASessionThatCannotBeOpenedIsTriedAgainAfterItsWait)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine holds every character";
    constexpr std::chrono::milliseconds wait(1500);
    const std::chrono::milliseconds before = Db::textQuestionRetry();
    Db::setTextQuestionRetry(wait);
    OnCopyIn("EUC_TW", [&] {
        Db::TextHolding *holding = Db::TextHoldingOf(*direct);
        ASSERT_NE(holding, nullptr);
        const auto one = [](char32_t c) { return QString::fromUcs4(&c, 1); };
        // The sessions of the question open on the copy.
        const auto sessionsOnCopy = [&] {
            Db::Recordset name;
            EXPECT_TRUE(direct->query("SELECT current_database()", name));
            const auto admin = install->connectMain();
            Db::Recordset rs;
            EXPECT_TRUE(admin->query("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ? AND application_name = "
                                     "'pelvarine text question'",
                                     rs, {name.value(0)}));
            return rs.value(0).toInt();
        };
        EXPECT_EQ(holding->textHeld(one(0x4E2D)), Db::TextHeld::Yes);
        ASSERT_NO_FATAL_FAILURE(NoTextQuestions());
        EXPECT_EQ(holding->textHeld(one(0x4E01)), Db::TextHeld::Yes) << "its session ended: asked on the connection";
        const auto failedAt = std::chrono::steady_clock::now();
        EXPECT_EQ(holding->textHeld(one(0x4E04)), Db::TextHeld::No) << "none opens: asked on the connection";
        NoTextQuestions(false);
        EXPECT_EQ(holding->textHeld(one(0x4E07)), Db::TextHeld::Yes);
        if (std::chrono::steady_clock::now() - failedAt < wait / 2) {
            EXPECT_EQ(sessionsOnCopy(), 0) << "not tried again at once";
        }
        QThread::msleep(static_cast<unsigned long>(wait.count()) + 200);
        EXPECT_EQ(holding->textHeld(one(0x4E08)), Db::TextHeld::Yes);
        EXPECT_EQ(sessionsOnCopy(), 1) << "tried again after its wait";
        ASSERT_NO_FATAL_FAILURE(NoTextQuestions());
        EXPECT_EQ(holding->textHeld(one(0x4E09)), Db::TextHeld::Yes);
        NoTextQuestions(false);
        direct->close();
        ASSERT_TRUE(direct->open());
        EXPECT_EQ(holding->textHeld(one(0x4E0A)), Db::TextHeld::Yes);
        EXPECT_GE(sessionsOnCopy(), 1) << "opened anew with its connection";
    });
    Db::setTextQuestionRetry(before);
}

// A question's session that cannot be opened is tried again after half a
// minute unless set otherwise: every save in between would otherwise wait
// for its refused login, and each refusal fills the server's log.
TEST(TextQuestions, ASessionThatCannotBeOpenedWaitsHalfAMinuteUnlessSetOtherwise)
{
    EXPECT_EQ(Db::textQuestionRetry(), std::chrono::seconds(30));
}

// While the question's session cannot be opened, a question asked in a
// transaction none of whose statements went yet (nothing held back to go
// with them) is asked on the connection ahead of the transaction, which has
// begun nothing yet: the characters are answered as ever, and the
// transaction begins with its first statement (what it writes is taken
// back with it), whether or not its statements guard themselves.
TEST_P(TextRules, AQuestionAheadOfATransactionsFirstStatementIsAnswered)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine holds every character";
    row(Probe, 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide", {"old", "old"});
    OnCopyIn("EUC_TW", [&] {
        Db::TextHolding *holding = Db::TextHoldingOf(*direct);
        ASSERT_NE(holding, nullptr);
        const auto one = [](char32_t c) { return QString::fromUcs4(&c, 1); };
        EXPECT_EQ(holding->textHeld(one(0x4E2D)), Db::TextHeld::Yes);
        ASSERT_NO_FATAL_FAILURE(NoTextQuestions());
        const struct {
            bool allOrNothing;
            char32_t held, lacked;                                    // not asked before
        } runs[] = {{false, 0x4E07, 0x4E04}, {true, 0x4E08, 0x0416}}; // 丄 refused on the way out, Ж on the way in
        for (const auto &run : runs) {
            SCOPED_TRACE(run.allOrNothing ? "all or nothing" : "statements guarded");
            ASSERT_TRUE(direct->beginTransaction());
            if (run.allOrNothing) direct->setAllOrNothing();
            EXPECT_EQ(holding->textHeld(one(run.held)), Db::TextHeld::Yes);
            EXPECT_EQ(holding->textHeld(one(run.lacked)), Db::TextHeld::No);
            EXPECT_TRUE(direct->execute("UPDATE TextProbe SET Code = 'changed' WHERE ObjectID = 1"))
                << direct->lastError().toStdString();
            EXPECT_TRUE(direct->inTransaction());
            EXPECT_TRUE(direct->rollback());
            EXPECT_EQ(count("SELECT COUNT(*) FROM TextProbe WHERE ObjectID = 1 AND Code = 'old'"), 1)
                << "taken back with its transaction";
        }
        NoTextQuestions(false);
    });
}

// A text of the person's own that begins with U+FFFD (the character a
// stored text the server cannot give back reads with) is a text like any
// other: inserted and replaced by another such text, each is stored and
// read back as written.
TEST_P(TextRules, ATextBeginningWithTheReplacementCharacterIsStoredAsWritten)
{
    const QString replacement(QChar(0xFFFD));
    const auto readWide = [](const QString &key) {
        Db::Recordset rs;
        EXPECT_TRUE(GetDBObject(Probe, key, MivoCommon::EmptyDate(), 1, MainIndex, rs));
        return rs.isOpen() && !rs.eof() ? rs.value("Wide").toString() : QStringLiteral("(no record)");
    };
    row(Probe, 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide", {"one", "old"});
    row(Probe, 2, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide", {"two", "old"});
    int n = 0;
    for (const Write &write : ProbeWrites()) {
        SCOPED_TRACE(write.name);
        // Stored first, then replaced, each as the record's text.
        for (const QString &text : {replacement + QStringLiteral(" first ") + QString::number(++n),
                                    replacement + QStringLiteral(" second ") + QString::number(n), replacement,
                                    Db::unreadableText().chopped(1)}) {
            begin();
            EXPECT_EQ(write.run("Wide", text), 0);
            EXPECT_TRUE(commit());
            EXPECT_TRUE(shown().isEmpty());
            Db::Recordset same;
            ASSERT_TRUE(direct->query("SELECT COUNT(*) FROM TextProbe WHERE ObjectEndDate = '9999-12-31 23:59:59' "
                                      "AND Wide = ?",
                                      same, {text}));
            EXPECT_GE(same.value(0).toInt(), 1) << "stored as written";
            // The updates write record 1, those of many record 2 as well.
            const QString name = QString::fromLatin1(write.name);
            if (name == QLatin1String("update")) { EXPECT_EQ(readWide("1"), text) << "read back as written"; }
            if (name == QLatin1String("update of many")) { EXPECT_EQ(readWide("2"), text) << "read back as written"; }
        }
    }
}

// A text refused after the first, and a write that fails after it, do not
// hide the field that was refused first.
TEST_P(TextRules, LaterFailuresOfTheActionKeepTheRefusedField)
{
    begin();
    QString key;
    auto fields = Fields({{"Code", QString(21, u'x')}});
    InsertDBObject(fields, Probe, MivoCommon::EmptyDate(), key, "ObjectID", "0");
    auto other = Fields({{"Note", QStringLiteral("x") + QChar(0)}});
    InsertDBObject(other, Probe, MivoCommon::EmptyDate(), key, "ObjectID", "0");
    SetDBActionFailureCode(FailureRunTime);
    EXPECT_NE(UpdateDBObject(Fields({{"Count", "1"}}), Probe, "77", MivoCommon::EmptyDate(), false), 0);
    EXPECT_EQ(DBActionFailureCode(), FailureTextTooLong);
    EXPECT_FALSE(commit());
    EXPECT_EQ(shown(), QStringList{"TextTooLongForField: Code / TextProbe / 20"});
}

// The first failed write of a save decides how it ends, whatever fails
// after it with another code, a save's silent cancel among them: the save
// answers the first one's code (a save that cancels after a failed
// statement answers with its own refusal), and the log holds its entry and
// no other.
TEST_P(TextRules, ALaterFailureOfAnotherCodeKeepsTheFirstFailuresCodeAndLogEntry)
{
    row(Probe, 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code", {"old"});
    const auto tooLong = [] {
        auto fields = Fields({{"Code", QString(21, u'x')}});
        QString key;
        InsertDBObject(fields, Probe, MivoCommon::EmptyDate(), key, "ObjectID", "0");
    };
    const auto zeroByte = [] {
        auto fields = Fields({{"Note", QStringLiteral("x") + QChar(0)}});
        QString key;
        InsertDBObject(fields, Probe, MivoCommon::EmptyDate(), key, "ObjectID", "0");
    };
    const auto failedStatement = [] {
        UpdateDBObject(Fields({{"Count", "1"}}), "NoSuchTable", "1", MivoCommon::EmptyDate(), false);
    };
    const auto notFound = [] { UpdateDBObject(Fields({{"Count", "1"}}), Probe, "77", MivoCommon::EmptyDate(), false); };
    const auto silentCancel = [] { CancelDBActionSilently(); };
    const struct {
        const char *what;
        std::function<void()> first, later;
        int code;          // the first one's
        const char *entry; // a text of the first one's log entry
    } cases[] = {
        {"a text too long, then a zero byte", tooLong, zeroByte, FailureTextTooLong, "UpdateCurrentDBFields"},
        {"a text too long, then a failed statement", tooLong, failedStatement, FailureTextTooLong,
         "UpdateCurrentDBFields"},
        {"a text too long, then a record not found", tooLong, notFound, FailureTextTooLong, "UpdateCurrentDBFields"},
        {"a failed statement, then a text too long", failedStatement, tooLong, FailureRunTime, "nosuchtable"},
        {"a failed statement, then a zero byte", failedStatement, zeroByte, FailureRunTime, "nosuchtable"},
        {"a failed statement, then a record not found", failedStatement, notFound, FailureRunTime, "nosuchtable"},
        {"a text too long, then a silent cancel", tooLong, silentCancel, FailureTextTooLong, "UpdateCurrentDBFields"},
        // The save answers its failed write with a refusal of its own.
        {"a failed statement, then a silent cancel", failedStatement, silentCancel, FailureSilent, "nosuchtable"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));
        const qsizetype logged = Testing::LogReports().size();
        const int before = rowsOf(Probe);
        EXPECT_FALSE(RunDBAction(1, [&] {
            c.first();
            c.later();
        }));
        EXPECT_EQ(DBActionFailureCode(), c.code);
        const QList<QStringList> reports = Testing::LogReports(logged);
        ASSERT_EQ(reports.size(), 1) << reports.value(1).join(" | ").toStdString();
        EXPECT_TRUE(reports[0].join(u' ').contains(c.entry, Qt::CaseInsensitive))
            << reports[0].join(" | ").toStdString();
        if (c.code == FailureTextTooLong) {
            EXPECT_EQ(reports[0].value(1), QString::number(FailureTextTooLong));
            EXPECT_EQ(shown(), QStringList{"TextTooLongForField: Code / TextProbe / 20"});
        }
        shown();
        EXPECT_EQ(rowsOf(Probe), before) << "nothing written";
    }
}

// The messages as the dictionary words them.
TEST_P(TextRules, TheMessagesNameTheFieldInTheDictionarysWords)
{
    InstallMessageLookup(); // the installation's dictionary
    for (const auto &[text, message] :
         {std::pair{QString(21, u'x'), "The text for the field Code (TextProbe) is longer than the 20 characters the "
                                       "field holds, so nothing was saved."},
          std::pair{QStringLiteral("x") + QChar(0), "The text for the field Code (TextProbe) holds a character that no "
                                                    "text may hold (a zero byte), so nothing was saved."}}) {
        begin();
        QString key;
        auto fields = Fields({{"Code", text}});
        InsertDBObject(fields, Probe, MivoCommon::EmptyDate(), key, "ObjectID", "0");
        EXPECT_FALSE(commit());
        EXPECT_EQ(shown(), QStringList{message});
    }
}

// A text is kept as typed: a leading U+FEFF (which a decoder would take for
// a byte order mark), one alone or several, is written and read back with
// the text, and a later save of another field of the record writes the
// text it read, unchanged.
TEST_P(TextRules, TextsWithAByteOrderMarkAreKeptThroughSavesAndReads)
{
    const QString mark(QChar(0xFEFF));
    const QString texts[] = {
        mark + QString::fromUtf8("Bom \xE4\xB8\x82"), // "Bom 丂"
        mark,
        mark + mark + QStringLiteral("two"),
        mark + QStringLiteral("plain"),
        QStringLiteral("in") + mark + QStringLiteral("side"),
        mark + QString::fromUtf8("\xF0\x9F\x98\x80"),
    };
    qlonglong id = 10;
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        ++id;
        row(Probe, id, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide, Note, Count",
            {"old", "old", "old", 1});
        const QString key = QString::number(id);
        const auto read = [&key](const char *field) {
            Db::Recordset rs;
            EXPECT_TRUE(GetDBObject(Probe, key, MivoCommon::EmptyDate(), 1, MainIndex, rs));
            return rs.isOpen() && !rs.eof() ? rs.value(field).toString() : QStringLiteral("(no record)");
        };
        begin();
        EXPECT_EQ(UpdateDBObject(Fields({{"Code", text}, {"Wide", text}, {"Note", text}}), Probe, key,
                                 MivoCommon::EmptyDate(), false),
                  0);
        ASSERT_TRUE(commit());
        for (const char *field : {"Code", "Wide", "Note"}) EXPECT_EQ(read(field), text) << field;

        begin();
        EXPECT_EQ(UpdateDBObject(Fields({{"Count", "2"}}), Probe, key, MivoCommon::EmptyDate(), false), 0);
        ASSERT_TRUE(commit());
        for (const char *field : {"Code", "Wide", "Note"}) {
            EXPECT_EQ(read(field), text) << field;
            Db::Recordset same;
            ASSERT_TRUE(direct->query(
                QStringLiteral("SELECT COUNT(*) FROM TextProbe WHERE ObjectID = ? AND Count = 2 AND %1 = ?").arg(field),
                same, {id, text}));
            EXPECT_EQ(same.value(0).toInt(), 1) << field << ": the other field's save stored the text as it was";
        }
        EXPECT_TRUE(shown().isEmpty());
    }
}

// Half of a character (a surrogate without its pair) is held by no
// database: every write refuses it naming the field and writes nothing
// (never a "?" in its place), and the checks of numbers, which ask before
// they look a text up, find it held by none. A whole pair is stored.
TEST_P(TextRules, HalfACharacterIsRefusedByEveryWriteNamingTheField)
{
    MivoCommon::SetMessageLookup([](const QString &key) { return key + QStringLiteral(": ### / ###"); });
    row(Probe, 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide, Note", {"old", "old", "old"});
    row(Probe, 2, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Code, Wide, Note", {"old", "old", "old"});
    const QChar high(0xD83D), low(0xDE00); // the halves of U+1F600
    const QString halves[] = {
        QStringLiteral("a") + QChar(0xD800),
        QString(QChar(0xDC00)) + QStringLiteral("b"),
        QString(low) + high,
        QStringLiteral("x") + high,
        QString(high) + u'x' + low,
        QString::fromUtf8("\xC3\xA9") + low + QStringLiteral("z"),
    };
    const std::vector<Write> writes = ProbeWritesWithTypedInsert();
    begin();
    for (const QString &text : halves) EXPECT_FALSE(DatabaseHoldsText(text)) << text.toStdString();
    EXPECT_TRUE(DatabaseHoldsText(QString(high) + low));
    EXPECT_TRUE(commit());
    for (const Write &write : writes) {
        for (const QString &text : halves) {
            SCOPED_TRACE(std::string(write.name) + ": " + text.toStdString());
            expectNotHeld([&] { return write.run("Wide", text); });
        }
    }
    begin();
    EXPECT_EQ(UpdateDBObject(Fields({{"Wide", QString(high) + low}}), Probe, "1", MivoCommon::EmptyDate(), false), 0);
    EXPECT_TRUE(commit());
    EXPECT_TRUE(shown().isEmpty());
    Db::Recordset same;
    ASSERT_TRUE(direct->query("SELECT COUNT(*) FROM TextProbe WHERE ObjectEndDate = '9999-12-31 23:59:59' AND Wide = ?",
                              same, {QString(high) + low}));
    EXPECT_EQ(same.value(0).toInt(), 1);
}

TEST(TextRulesDeclared, LengthsComeFromTheDeclarationWithoutCase)
{
    RegisterTables({{"TextProbeDecl",
                     {{"Code", ColumnKind::Text, 20},
                      {"Wide", ColumnKind::Text},
                      {"Note", ColumnKind::LongText},
                      {"Count", ColumnKind::Integer}},
                     true,
                     {}}});
    const struct {
        const char *table, *column, *name;
        int length;
    } cases[] = {{"TextProbeDecl", "Code", "Code", 20},
                 {"textprobedecl", "code", "Code", 20},
                 {"TextProbeDecl", "Wide", "Wide", 255},
                 {"TextProbeDecl", "NOTE", "Note", 0},
                 {"MivoMessage", "Name", "Name", 100}};
    for (const auto &c : cases) {
        const DeclaredText *d = DeclaredTextColumn(c.table, c.column);
        ASSERT_NE(d, nullptr) << c.table << "." << c.column;
        EXPECT_EQ(d->name, c.name);
        EXPECT_EQ(d->length, c.length) << c.table << "." << c.column;
    }
    EXPECT_EQ(DeclaredTextColumn("TextProbeDecl", "Count"), nullptr);
    EXPECT_EQ(DeclaredTextColumn("TextProbeDecl", "Missing"), nullptr);
    EXPECT_EQ(DeclaredTextColumn("NoSuchTable", "Code"), nullptr);
    EXPECT_EQ(TextRefusal("NoSuchTable", "Code", QString(1000, u'x')), 0) << "no declaration, no length";
    EXPECT_EQ(TextRefusal("NoSuchTable", "Code", QString(1, QChar(0))), FailureTextZeroByte);
}

PELVARINE_BOTH_ENGINES(TextRules);

} // namespace
