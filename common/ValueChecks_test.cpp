#include "common/ValueChecks.h"

#include "common/Messages.h"
#include "testing/TestEnvironment.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

// Message texts are their keys with the parameters in brackets.
class Checks : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        SetMessageLookup([](const QString &key) { return key == "pelvarine" ? QString() : key + "(###,###)"; });
    }
    void TearDown() override
    {
        SetMessageLookup({});
        QLocale::setDefault(QLocale::system());
    }
    QString lastBox() const { return presenter.boxes.empty() ? QString() : presenter.boxes.back().text; }
    Testing::RecordingPresenter presenter;
};

} // namespace

TEST_F(Checks, ValueConditionRefusesWithItsMessage)
{
    struct Case {
        const char *text;
        bool whole;
        const char *op, *limit, *second;
        bool refused;
        QString box;
    };
    const Case cases[] = {
        {"abc", false, ">", "5", "", true, "EnterDigit(###,###)"},
        {"2.5", true, ">", "1", "", true, "EnterIntegerDigit(###,###)"},
        {"3000000000", true, "", "", "", true, "EnterIntegerDigit(###,###)"},
        {"5", false, ">", "5", "", true, "CheckValueGreaterThan(5,)"},
        {"5", false, ">=", "5", "", false, ""},
        {"4", false, "=", "5", "", true, QString::fromUtf8("CheckValueEqualТо(5,)")},
        {"6", false, "<=", "5", "", true, QString::fromUtf8("CheckValueLessThanOrEqualТо(5,)")},
        {"4", false, ">=", "5", "", true, QString::fromUtf8("CheckValueGreaterThanOrEqualТо(5,)")},
        {"5", false, "<", "5", "", true, "CheckValueLessThan(5,)"},
        {"5", false, "<>", "5", "", true, "CheckValueDifferentThan(5,)"},
        {"1", false, "><", "1", "10", false, ""},
        {"10", false, "><", "1", "10", false, ""},
        {"0", false, "><", "1", "10", true, "CheckValueBetween(1,10)"},
        {"11", false, "><", "1", "10", true, "CheckValueBetween(1,10)"},
        {"11", false, "><", "1", "x", false, ""},
        {"7", false, "", "5", "", false, ""},
        {"7", false, ">", "five", "", false, ""},
        {"7", false, "!", "5", "", false, ""},
        {"0.00005", false, ">", "0", "", false, ""},
    };
    for (const Case &c : cases) {
        presenter.boxes.clear();
        EXPECT_EQ(CheckValueCondition(c.text, c.whole, c.op, c.limit, c.second), c.refused) << c.text << " " << c.op;
        EXPECT_EQ(lastBox(), c.box) << c.text << " " << c.op;
        if (!presenter.boxes.empty()) { EXPECT_EQ(presenter.boxes.back().style, 48); }
    }
}

TEST(BarcodeLength, EmptyTextOrNoRequirementPassesElseTheLengthMustMatch)
{
    const struct {
        const char *barcode;
        int length;
        bool valid;
    } cases[] = {{"12345", 5, true}, {"12345", 6, false}, {"12345", 0, true}, {"", 6, true}, {"123", -1, true}};
    for (const auto &c : cases)
        EXPECT_EQ(MivoCommon::IsBarcodeLengthValid(c.barcode, c.length), c.valid) << c.barcode << c.length;
}
