/*
 * Checks the caption lookups against the fixture's groups, with one more caption in language 3 to
 * show that the current language picks the text. One test asks for single numbers, the other fills
 * a whole table in one call.
 */
#include "database/Constants.h"

#include "database/AsOf.h"
#include "database/ConstantsFixture_test.h"
#include "common/Globals.h"

using namespace MivoDataBase;

namespace {

class Constants : public ReadTesting::ConstantsTest {
protected:
    void SetUp() override
    {
        ConstantsTest::SetUp();
        if (HasFatalFailure()) return;
        addControl("capYes", "Ja", "", 3);
    }
    void TearDown() override
    {
        // The caption test switches to language 3; going back to 2 keeps that from reaching later
        // tests.
        SetCurrentLanguageID(2);
        ReadTest::TearDown();
    }
};

TEST_P(Constants, CaptionOfOneNumber)
{
    struct Case {
        const char *group;
        qint32 number;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"YesNo", -1, "Yes"},      {"YesNo", 0, "No"},
        {"YesNo", 7, ""},          {"YesNo", 5, ""},
        {"Other", 1, "Other one"}, {"Nowhere", 0, ""},
        {"It's", 0, ""},           {"BlockType", 7, "Blocked by supplier evaluation"}, // from the shipped dictionary
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetConstantCaption(c.group, c.number), c.expected) << c.group << " " << c.number;
    SetCurrentLanguageID(3);
    EXPECT_EQ(GetConstantCaption("YesNo", -1), "Ja");
    // Unknown groups and numbers, and the apostrophe in "It's", must give empty text without an
    // error logged by the query.
    EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), 0);
}

TEST_P(Constants, TableOfNumbers)
{
    MivoCommon::TextArray constants(2, 4);
    constants(1, 1) = "0";
    constants(1, 2) = "abc";
    // Row 2 is not numeric and row 4 asks for 9, which the group lacks, so both must keep captions
    // set beforehand.
    constants(2, 2) = "kept";
    constants(1, 3) = "-1";
    constants(1, 4) = "9";
    constants(2, 4) = "also kept";
    GetConstantByArray("YesNo", constants);
    EXPECT_EQ(constants(2, 1), "No");
    EXPECT_EQ(constants(2, 2), "kept");
    EXPECT_EQ(constants(2, 3), "Yes");
    EXPECT_EQ(constants(2, 4), "also kept");
}

PELVARINE_BOTH_ENGINES(Constants);

} // namespace
