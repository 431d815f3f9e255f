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

// What a person of each desktop types into a number box: texts that are no
// number there (thousands grouped by the desktop's own separator or by
// another's, another desktop's decimal separator), which every number box
// refuses, and the desktop's own decimal number, which a box of any number
// takes and a whole-number box refuses. Used where a test switches to each
// locale itself.
struct TypedInLocale {
    const char *locale; // a QLocale name
    const char *typed;  // UTF-8
    bool decimal;       // the locale's own decimal number
};

inline constexpr TypedInLocale NumberBoxTexts[] = {
    {"de_DE", "1.000", false}, {"de_DE", "12.5", false},       {"de_DE", "1 000", false},
    {"de_DE", "12,5", true},   {"fr_FR", "1\u202F000", false}, {"fr_FR", "1\u00A0000", false},
    {"fr_FR", "12.5", false},  {"fr_FR", "12,5", true},        {"tr_TR", "1.000", false},
    {"tr_TR", "12,5", true},   {"C", "12,5", false},           {"C", "1,000", false},
    {"C", "12.5", true},
};

} // namespace Testing
