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
