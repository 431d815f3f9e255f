#pragma once
// Two groups of constants on a test installation, one number without a
// caption in the language: what the constant readers and grids are tried on.

#include "database/ReadFixture_test.h"

namespace ReadTesting {

class ConstantsTest : public ReadTest {
protected:
    void SetUp() override
    {
        ReadTest::SetUp();
        if (HasFatalFailure()) return;
        addConstant("YesNo", -1, "capYes");
        addConstant("YesNo", 0, "capNo");
        addConstant("YesNo", 5, "capUntranslated"); // no caption row
        addConstant("Other", 1, "capOther");
        addControl("capYes", "Yes", "");
        addControl("capNo", "No", "");
        addControl("capOther", "Other one", "");
    }
};

} // namespace ReadTesting
