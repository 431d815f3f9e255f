#pragma once
// Texts a person types into a number box that are no number of the desktop
// they are typed on: with a decimal comma (German) "1.000" and "1 000" group
// thousands and "12.5" takes the point of another desktop; under C "12,5" and
// "1,000" do the same the other way. Each box refuses every one of them with
// its own message and stores nothing; none is read as some other number.
// (A test adds the texts its box takes, "12,5" on the German desktop.)

namespace Testing {

struct UnreadableNumber {
    const char *locale; // a QLocale name
    const char *typed;
};

inline constexpr UnreadableNumber UnreadableNumbers[] = {
    {"de_DE", "1.000"}, {"de_DE", "12.5"}, {"de_DE", "1 000"}, {"C", "12,5"}, {"C", "1,000"},
};

} // namespace Testing
