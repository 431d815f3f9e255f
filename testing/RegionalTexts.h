#pragma once
// The tests fail where a number reaches a program reader or the field
// writer in a person's form (core/Numbers.h, WatchRegionalProgramTexts): a
// routine handed a shown or typed text as if the program had written it, a
// decimal comma or a grouping ("1,000"; "1.000" where the point groups
// thousands) alike. A test that reads a stored text of an
// earlier version on purpose allows it for as long as it holds a
// RegionalProgramTextsAllowed.

#include "core/Numbers.h"

#include <atomic>
#include <gtest/gtest.h>

namespace Testing {

inline std::atomic<int> &RegionalProgramTextsAllowedCount()
{
    static std::atomic<int> allowed{0};
    return allowed;
}

class RegionalProgramTextsAllowed {
public:
    RegionalProgramTextsAllowed() { ++RegionalProgramTextsAllowedCount(); }
    ~RegionalProgramTextsAllowed() { --RegionalProgramTextsAllowedCount(); }
    RegionalProgramTextsAllowed(const RegionalProgramTextsAllowed &) = delete;
    RegionalProgramTextsAllowed &operator=(const RegionalProgramTextsAllowed &) = delete;
};

inline void FailOnRegionalProgramTexts()
{
    MivoCommon::WatchRegionalProgramTexts([](const QString &text, const std::source_location &where) {
        if (RegionalProgramTextsAllowedCount().load() > 0) return;
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << "a number in a person's form, not the canonical one, reached a program reader: \"" << text.toStdString()
            << '"';
    });
}

} // namespace Testing
