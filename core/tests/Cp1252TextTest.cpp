#include "core/Cp1252Text.h"

#include <gtest/gtest.h>

TEST(Cp1252Text, OutsideTextBecomesWindows1252WithLostCharactersCounted) {
    struct Case {
        const char* codePage;
        std::string in, out;
        size_t unmapped;
    };
    const Case cases[] = {
        {"UTF-8",
         "Stra\xC3\x9F"
         "e \xE2\x82\xAC",
         "Stra\xDF"
         "e \x80",
         0},
        {"UTF-8", "\xE6\xB8\xAC", "?", 1},       // a character Windows-1252 lacks
        {"UTF-8", "a\xC3", "a?", 1},             // a sequence cut short
        {"ANSI_1252", "caf\xE9", "caf\xE9", 0},  // the program's own: as it is
        {"ANSI_1251", "\xC4\xEE\xEC", "???", 3}, // Cyrillic has no place in 1252
        {"ANSI_1250", "\x8A\xE8", "\x8A?", 1},   // S with caron is in both; c with caron is not
    };
    for (const Case& c : cases) {
        std::string out;
        size_t unmapped = 0;
        EXPECT_TRUE(cp1252::FromCodePage(c.codePage, c.in, out, &unmapped)) << c.codePage;
        EXPECT_EQ(out, c.out) << c.codePage << " " << c.in;
        EXPECT_EQ(unmapped, c.unmapped) << c.codePage << " " << c.in;
    }
    std::string out;
    EXPECT_FALSE(cp1252::FromCodePage("NO_SUCH_PAGE", "x\xE9", out));
    EXPECT_EQ(out, "x\xE9");
    EXPECT_EQ(cp1252::FromUtf8(cp1252::ToUtf8("Stra\xDF"
                                              "e \x80 \x9F")),
              "Stra\xDF"
              "e \x80 \x9F");
}

// Text shown to the user: the program's Windows-1252 bytes converted, a file
// name's UTF-8 (as the file system holds it) kept, so that neither shows as
// "CafÃ©".
TEST(Cp1252Text, ShownTextKeepsTheUtf8OfFileNames) {
    struct Case {
        const char* name;
        std::string in, out;
    };
    const Case cases[] = {
        {"program text", "5 m\xB3 \x93q\x94 caf\xE9", "5 m\u00B3 \u201Cq\u201D caf\u00E9"},
        {"a file name",
         "Saved /jobs/Vermessung S\xC3\xBC"
         "d/Punkte \xC3\xA9.csv",
         "Saved /jobs/Vermessung S\u00FCd/Punkte \u00E9.csv"},
        {"both in one line", "/x/\xE2\x82\xAC.csv: 3 m\xB2", "/x/\u20AC.csv: 3 m\u00B2"},
        {"a sequence cut short", "a\xC3", "a\u00C3"},
        {"an overlong form", "\xC0\xAF", "\u00C0\u00AF"},
        {"a C1 control is no name", "\xC2\x80", "\u00C2\u20AC"},
        {"a surrogate", "\xED\xA0\x80", "\u00ED\u00A0\u20AC"},
        {"four bytes", "\xF0\x9F\x93\x81", "\xF0\x9F\x93\x81"},
    };
    for (const Case& c : cases) EXPECT_EQ(cp1252::ShownAsUtf8(c.in), c.out) << c.name;
}
