#pragma once
// The amounts at and past Currency::Limit that every path writing or
// checking an amount or quantity must treat alike: the text each one is
// given as, and the amount stored for it (nullptr: refused, nothing stored).

#include <vector>

namespace AmountLimitTesting {

struct Case {
    const char *name;
    const char *text;
    const char *stored; // as Currency::toString writes it; nullptr: refused
};

inline std::vector<Case> Cases()
{
    return {
        {"the largest amount", "99999999999.9999", "99999999999.9999"},
        {"the largest amount with a minus", "-99999999999.9999", "-99999999999.9999"},
        {"the largest amount with a plus", "+99999999999.9999", "99999999999.9999"},
        {"the largest amount with trailing zeros", "99999999999.99990000", "99999999999.9999"},
        {"the largest whole amount", "99999999999", "99999999999"},
        {"an amount below it in exponent form", "9.99e10", "99900000000"},
        {"one step past", "100000000000", nullptr},
        {"one step past with a minus", "-100000000000", nullptr},
        {"one step past with a plus", "+100000000000", nullptr},
        {"one step past with trailing zeros", "100000000000.0000", nullptr},
        {"a fifth decimal rounding onto the limit", "99999999999.99995", nullptr},
        {"past it in exponent form", "1e11", nullptr},
        {"an amount just below 9.2e14", "919999999999999.9999", nullptr},
        {"9.2e14 in plain digits", "920000000000000", nullptr},
        {"-9.2e14 in plain digits", "-920000000000000", nullptr},
        {"past what an amount can be read as", "1e20", nullptr},
    };
}

} // namespace AmountLimitTesting
