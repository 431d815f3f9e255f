/*
 * Checks how message keys become box and report texts, and how texts are split and filled with
 * parameters. The fixture installs a lookup over a small dictionary that answers a whole key table
 * and counts its calls, while a recording presenter keeps what would have been shown and supplies
 * the button answers. The splitting and filling tests call their functions directly; the others go
 * through the showing functions and read the presenter's records. The last two tests replace the
 * table lookup, to cover having no dictionary and having a single-key one.
 */
#include "common/Messages.h"

#include "testing/TestEnvironment.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

// A dictionary answering a whole key table at once, counting its queries.
class Messages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The function holds a pointer to this fixture, so it must be removed before the fixture
        // is destroyed. It reads the dictionary at each call, so a test may add texts later.
        SetMessagesLookup([this](const TextArray &keys) {
            ++queries;
            TextList texts(0);
            bool found = false;
            for (int c = 1; c <= keys.UBound(1); ++c) {
                QString line;
                for (int r = 1; r <= keys.UBound(2); ++r) {
                    if (!dictionary.contains(keys(c, r))) continue;
                    found = true;
                    line += QString(dictionary.value(keys(c, r))).replace("#%#", "\r\n");
                }
                // A column without a known key still gets its entry, otherwise the texts behind it
                // would move to the wrong column.
                texts.append(line);
            }
            // No entries at all is the agreed sign that no key was found.
            return found ? texts : TextList(0);
        });
    }
    // Installing an empty single-key lookup clears the table lookup as well, so neither is left
    // set for the next test.
    void TearDown() override { SetMessageLookup({}); }

    // Builds a key table from columns of keys: {{"A"}, {"B"}} is two lines, {{"A", "B"}} one line
    // of two keys. The row count is that of the longest column, and positions move from 0-based to
    // 1-based.
    static TextArray Table(const std::vector<std::vector<QString>> &columns)
    {
        size_t rows = 0;
        for (const auto &c : columns) rows = std::max(rows, c.size());
        TextArray t(static_cast<int>(columns.size()), static_cast<int>(rows));
        for (size_t c = 0; c < columns.size(); ++c)
            for (size_t r = 0; r < columns[c].size(); ++r)
                t(static_cast<int>(c) + 1, static_cast<int>(r) + 1) = columns[c][r];
        return t;
    }

    // The title has spaces around it to show that it is trimmed. The key with Cyrillic letters
    // looks like a Latin one, so a comparison by appearance would hide a mismatch.
    QHash<QString, QString> dictionary{
        {"pelvarine", " pelvarine QM "},
        {"Missing", "Missing text."},
        {"TwoPlaces", "From ### to ###."},
        {"NoPlace", "Count: "},
        {"Lines", "First#%#Second"},
        {"A", "alpha"},
        {"B", "beta"},
        {"CheckValueEqualТо", "Cyrillic key"},
    };
    int queries = 0;
    Testing::RecordingPresenter presenter;
};

// With places at both ends the outer pieces are empty: "", "x" and "" take a and b to give "axb".
TEST_F(Messages, FillParametersPlacesEachParameterInItsPlace)
{
    struct Case {
        const char *name;
        QString text;
        QStringList parameters;
        QString filled;
    };
    const Case cases[] = {
        {"two places, two parameters", "From ### to ###.", {"7", "9"}, "From 7 to 9."},
        {"two places, one parameter", "From ### to ###.", {"7"}, "From 7 to ."},
        {"no place, one parameter is appended", "Count: ", {"10"}, "Count: 10"},
        {"a second surplus parameter is dropped", "Count: ", {"10", "11"}, "Count: 10"},
        {"no parameters empties the places", "### and ###", {}, " and "},
        {"places at both ends", "###x###", {"a", "b"}, "axb"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FillParameters(c.text, TextList::fromItems(c.parameters)), c.filled) << c.name;
}

// The list of pieces starts at position 1; position 0 must exist and stay empty in each case,
// including those resized to a wanted count.
TEST_F(Messages, SplitTextCutsAtEverySeparator)
{
    struct Case {
        const char *name;
        QString text;
        QString separator;
        int wanted;
        QStringList pieces;
    };
    const Case cases[] = {
        {"trailing separator gives an empty last piece", "a###b###", "###", -1, {"a", "b", ""}},
        {"wanted count drops the rest", "a###b###", "###", 1, {"a"}},
        {"wanted count pads with empty pieces", "a", "###", 3, {"a", "", ""}},
        {"empty text is one empty piece", "", "###", -1, {""}},
        {"separators in a row give empty pieces", "x,,y", ",", -1, {"x", "", "y"}},
        {"empty separator does not loop", "abc", "", -1, {"abc"}},
    };
    for (const Case &c : cases) {
        const TextList t = SplitText(c.text, c.separator, c.wanted);
        EXPECT_EQ(t[0], QString()) << c.name;
        EXPECT_EQ(t.items(), c.pieces) << c.name;
    }
    // A wanted count of 0 is a real request and drops both pieces, unlike the default of -1.
    EXPECT_EQ(SplitText("a,b", ",", 0).UBound(), 0);
}

TEST_F(Messages, BoxShowsTextsTitledWithProgramTextInOneQuery)
{
    struct Case {
        const char *name;
        TextArray keys;
        QStringList parameters;
        int style;
        QString text;
    };
    const Case cases[] = {
        {"one key with two parameters", Table({{"TwoPlaces"}}), {"7", "9"}, 48, "From 7 to 9."},
        {"line breaks become CR LF", Table({{"Lines"}}), {}, 16, "First\r\nSecond"},
        {"two columns are two lines", Table({{"A"}, {"B"}}), {}, 0, "alpha\r\nbeta"},
        {"one column of two keys is one line", Table({{"A", "B"}}), {}, 0, "alphabeta"},
        {"a column without text is an empty line", Table({{"Nothing"}, {"B"}}), {}, 0, "\r\nbeta"},
        {"keys are compared byte for byte", Table({{"CheckValueEqualТо"}}), {}, 0, "Cyrillic key"},
        {"no text at all shows Missing unfilled", Table({{"Nothing"}}), {"7"}, 3, "Missing text."},
    };
    for (const Case &c : cases) {
        presenter.boxes.clear();
        queries = 0;
        // 0 is what the function returns after an exception, so this shows that the normal path
        // was taken.
        EXPECT_NE(ShowMessagesWithParameters(c.keys, TextList::fromItems(c.parameters), c.style), 0) << c.name;
        ASSERT_EQ(presenter.boxes.size(), 1u) << c.name;
        EXPECT_EQ(presenter.boxes[0].text, c.text) << c.name;
        EXPECT_EQ(presenter.boxes[0].title, "pelvarine QM") << c.name;
        EXPECT_EQ(presenter.boxes[0].style, c.style) << c.name;
        EXPECT_EQ(queries, 1) << c.name;
    }
}

TEST_F(Messages, SingleKeyFormsAnswerThePressedButton)
{
    // The answers are used in order, one for each of the three calls below, so a mixed-up or lost
    // result would show.
    presenter.answers = {Platform::vbNo, Platform::vbCancel, Platform::vbYes};
    EXPECT_EQ(ShowMessage("A", Platform::vbYesNoCancel), Platform::vbNo);
    EXPECT_EQ(ShowMessageWithParameter("NoPlace", "12", Platform::vbYesNoCancel), Platform::vbCancel);
    EXPECT_EQ(ShowMessages(Table({{"A"}, {"B"}}), Platform::vbYesNoCancel), Platform::vbYes);
    ASSERT_EQ(presenter.boxes.size(), 3u);
    EXPECT_EQ(presenter.boxes[0].text, "alpha");
    // "NoPlace" has no "###", so the 12 is appended to "Count: ".
    EXPECT_EQ(presenter.boxes[1].text, "Count: 12");
    EXPECT_EQ(presenter.boxes[2].text, "alpha\r\nbeta");
    // Without parameters a "###" stays as written.
    ShowMessage("TwoPlaces", 0);
    EXPECT_EQ(presenter.boxes.back().text, "From ### to ###.");
}

// A line break inside a text and the break between two columns look alike in the result: two
// columns give three lines here.
TEST_F(Messages, ReportMessageCarriesTheTextsAndTheProgramTitle)
{
    ShowReportMessages(Table({{"A"}, {"Lines"}}));
    ShowReportMessage("Nothing");
    dictionary.insert("GenerateReport", "Report made.");
    ShowGenerateReportMessage();
    ASSERT_EQ(presenter.reports.size(), 3u);
    EXPECT_EQ(presenter.reports[0].caption, "pelvarine QM");
    EXPECT_EQ(presenter.reports[0].text, "alpha\r\nFirst\r\nSecond");
    EXPECT_EQ(presenter.reports[1].text, "Missing text.");
    EXPECT_EQ(presenter.reports[2].text, "Report made.");
    // Reports take their own way to the presenter and must not open an ordinary box as well.
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(Messages, WithoutAnyDictionaryTheBoxStillSaysSomething)
{
    SetMessageLookup({});
    ShowMessage("A", 48);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, "Missing");
    EXPECT_EQ(presenter.boxes[0].title, "pelvarine");
}

// The texts are put together key by key here. "### then###" splits into "", " then" and "", so 1
// and 2 give "1 then2".
TEST_F(Messages, SingleKeyLookupStillServesTitleAndText)
{
    SetMessageLookup([](const QString &key) {
        if (key == "pelvarine") return QString("Title");
        if (key == "TwoPlaces") return QString("### then###");
        return QString();
    });
    EXPECT_EQ(MessageTitle(), "Title");
    ShowMessage("TwoPlaces", 0, {"1", "2"});
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, "1 then2");
    EXPECT_EQ(presenter.boxes[0].title, "Title");
}

} // namespace
