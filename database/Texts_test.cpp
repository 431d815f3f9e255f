/*
 * Checks the message and control lookups against a small dictionary that the fixture writes before
 * each test. The tests compare joined answers, single texts and the cells of the caller's table,
 * and one goes through the message boxes to see that they read the same dictionary. The current
 * language is shared state, so the fixture sets it back after each test.
 */
#include "database/Texts.h"

#include "common/Messages.h"
#include "database/ReadFixture_test.h"
#include "platform/MessagePresenter.h"

using namespace MivoDataBase;
using MivoCommon::TextArray;
using MivoCommon::TextList;

namespace {

class Texts : public ReadTesting::ReadTest {
protected:
    void SetUp() override
    {
        ReadTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it is asked for here
        // before rows are added.
        if (HasFatalFailure()) return;
        addMessage("TwoLines", "One#%#Two");
        addMessage("Breaks", "A#%##%#B");
        // An empty text and a NULL one are stored apart, as both must read as the empty text.
        addMessage("EmptyText", "");
        addMessage("NullText", QVariant());
        addMessage("Padded", "  padded  ");
        addMessage(QString::fromUtf8("ProbeEqualТо"), "cyrillic"); // Cyrillic Т and о
        addMessage("ProbeEqualTo", "latin");
        // Two rows under one name: the lookups must answer the first.
        addMessage("Twice", "first");
        addMessage("Twice", "second");
        // The only row added here for language 3.
        addMessage("TwoLines", "Eins#%#Zwei", 3);
        addControl("cmdSave", "Save ", "Saves the record");
        addControl("lblName", "Name", "");
    }
    void TearDown() override
    {
        // Undoes the switch to language 3 made by SingleKeysAndLanguage, before the base class
        // takes the fixture down.
        SetCurrentLanguageID(2);
        ReadTest::TearDown();
    }
    // A key table whose columns are messages, each a list of row keys.
    static TextArray Keys(const std::vector<QStringList> &columns)
    {
        // The longest column sets the row count; shorter ones leave empty cells at their end. No
        // columns at all give a table of 0 by 0.
        int rows = 0;
        for (const QStringList &c : columns) rows = std::max<int>(rows, c.size());
        TextArray keys(static_cast<int>(columns.size()), rows);
        for (size_t c = 0; c < columns.size(); ++c)
            for (int r = 0; r < columns[c].size(); ++r) keys(static_cast<int>(c) + 1, r + 1) = columns[c][r];
        return keys;
    }
};

TEST_P(Texts, MessagesByArray)
{
    struct Case {
        const char *name;
        std::vector<QStringList> keys;
        QString joined;
        QStringList texts; // positions 1..
    };
    // One key found is enough for every column to get an entry, empty or not; with none found the
    // list stays without entries. In "second missing" the joined text ends in a line break because
    // only the separator after the last column is cut.
    const std::vector<Case> cases = {
        {"line breaks", {{"TwoLines"}, {"Breaks"}}, "One\r\nTwo\r\nA\r\n\r\nB", {"One\r\nTwo", "A\r\n\r\nB"}},
        {"first missing", {{"Nowhere"}, {"TwoLines"}}, "\r\nOne\r\nTwo", {"", "One\r\nTwo"}},
        {"second missing", {{"TwoLines"}, {"Nowhere"}}, "One\r\nTwo\r\n", {"One\r\nTwo", ""}},
        {"found but empty", {{"EmptyText"}}, "\r\n", {""}},
        {"null text", {{"NullText"}, {"Padded"}}, "\r\n  padded  ", {"", "  padded  "}},
        {"pieces of one column", {{"Padded", "", "TwoLines"}}, "  padded  One\r\nTwo", {"  padded  One\r\nTwo"}},
        {"look-alike keys stay apart",
         {{QString::fromUtf8("ProbeEqualТо")}, {"ProbeEqualTo"}},
         "cyrillic\r\nlatin",
         {"cyrillic", "latin"}},
        {"a key twice, first row counts", {{"Twice"}, {"Twice"}}, "first\r\nfirst", {"first", "first"}},
        {"apostrophe does not spoil the others", {{"It's"}, {"TwoLines"}}, "\r\nOne\r\nTwo", {"", "One\r\nTwo"}},
        {"nothing found", {{"Nowhere"}, {"Neither"}}, "", {}},
        {"no rows", {}, "", {}},
    };
    for (const Case &c : cases) {
        // The stale entry shows that the list is emptied even where the lookup returns early.
        TextList texts = TextList::fromItems({"stale"});
        EXPECT_EQ(GetMessagesByArray(Keys(c.keys), texts, "\r\n"), c.joined) << c.name;
        EXPECT_EQ(texts.UBound(), c.texts.size()) << c.name;
        EXPECT_EQ(texts.items(), c.texts) << c.name;
        EXPECT_EQ(texts[0], "") << c.name;
    }
    // A key whose apostrophe broke the statement would show up as a logged read failure.
    EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), 0);
}

TEST_P(Texts, SingleKeysAndLanguage)
{
    EXPECT_EQ(GetMessageText("Padded"), "padded");
    EXPECT_EQ(GetMessageText("Nowhere"), "");
    EXPECT_EQ(GetMessageText("twolines"), "One\r\nTwo"); // keys compare without case, as the dictionary does
    // The language is read at each lookup, so the switch counts from the next call; a key without
    // a row in it does not fall back to another language.
    SetCurrentLanguageID(3);
    EXPECT_EQ(GetMessageText("TwoLines"), "Eins\r\nZwei");
    EXPECT_EQ(GetMessageText("Padded"), ""); // no text in that language
    EXPECT_EQ(ExpandLineBreaks("no breaks"), "no breaks");
    EXPECT_EQ(ExpandLineBreaks("#%#x#%#"), "\r\nx\r\n");
}

TEST_P(Texts, ControlsByArray)
{
    TextArray controls(3, 4);
    controls(1, 1) = "cmdSave";
    controls(1, 2) = "Nowhere";
    controls(2, 2) = "designed";
    controls(3, 2) = "designed tip";
    controls(1, 3) = "lblName";
    controls(1, 4) = "";
    // The blank between the words is the end of the first caption, "Save ", not a separator.
    EXPECT_EQ(GetControlsByArray(controls), "Save Name");
    EXPECT_EQ(controls(2, 1), "Save ");
    EXPECT_EQ(controls(3, 1), "Saves the record");
    EXPECT_EQ(controls(2, 2), "designed"); // not found: left as it was
    EXPECT_EQ(controls(3, 2), "designed tip");
    EXPECT_EQ(controls(2, 3), "Name");
    EXPECT_EQ(controls(3, 3), "");

    // Starts with a value to show that a key not found clears it.
    QString tip = "old";
    EXPECT_EQ(GetControlCaption("cmdSave", tip), "Save "); // untrimmed
    EXPECT_EQ(tip, "Saves the record");
    EXPECT_EQ(GetControlCaption("Nowhere", tip), "");
    EXPECT_EQ(tip, "");
    TextArray none(3, 0);
    EXPECT_EQ(GetControlsByArray(none), "");
}

TEST_P(Texts, MessageBoxesReadTheDictionary)
{
    MivoCommon::ShowMessage("TwoLines", Platform::vbExclamation);
    // An unknown key still gives a box, with the text of the message "Missing".
    MivoCommon::ShowMessage("Nowhere", Platform::vbExclamation);
    // Stops the test here if a box is absent, as the lines below index into the list.
    ASSERT_EQ(presenter->boxes.size(), 2u);
    EXPECT_EQ(presenter->boxes[0].text, "One\r\nTwo");
    EXPECT_EQ(presenter->boxes[0].title, "pelvarine");
    EXPECT_EQ(presenter->boxes[1].text, GetMessageText("Missing"));
    // The comparison above would also hold if both texts were empty.
    EXPECT_FALSE(presenter->boxes[1].text.isEmpty());
}

PELVARINE_BOTH_ENGINES(Texts);

} // namespace
