/*
 * Tests helpers that pick apart, change and classify short texts, mainly lists of fields split by
 * a separator. Fields are numbered from 0, and asking for one that does not exist gives an empty
 * or zero result instead of an error. Most tests are tables of input and expected output in which
 * the edge rows carry the rules: empty text, trailing separators and numbers out of range.
 */
#include "core/QivText.h"

#include <gtest/gtest.h>

#include "core/VnError.h"

namespace {

using namespace Qivutils;

// One row for GetField: the field number counted from 0, the text, its separator and the field
// expected.
struct FieldCase {
    int n;
    const char* text;
    const char* separator;
    const char* field;
};

TEST(QivText, GetFieldReadsFieldsAndMissingOnesAreEmpty) {
    const FieldCase cases[] = {
        {0, "a,b,c", ",", "a"}, {1, "a,b,c", ",", "b"}, {2, "a,b,c", ",", "c"}, {2, "a,b", ",", ""},
        {1, "a,,c", ",", ""},   {0, "", ",", ""},       {5, "a,b", ",", ""},    {1, "x|y|z", "|", "y"},
        {0, "abc", ",", "abc"}, {1, "a,", ",", ""},     {1, "a b", " ", "b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetField(c.n, c.text, c.separator), c.field) << c.n << " of " << c.text;
    EXPECT_EQ(GetCommaField(1, "1,2,3"), "2");
    EXPECT_EQ(GetBarField(2, "1|2|3"), "3");
}

TEST(QivText, GetCommaFieldLen) {
    // -1 means the field is absent, 0 that it is there but empty, as field 2 of "a,b,". Two rows
    // stand apart from this: a text without any comma gives -1 even for field 0, and an empty text
    // gives 0 whatever the number.
    const struct {
        int n;
        const char* text;
        int len;
    } cases[] = {
        {0, "abc", -1}, {1, "a,bcd", 3}, {0, "", 0},     {3, "", 0},
        {0, "ab,c", 2}, {2, "a,b", -1},  {1, "a,,c", 0}, {2, "a,b,", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GetCommaFieldLen(c.n, c.text), c.len) << c.n << " of " << c.text;
}

TEST(QivText, GetCommaFieldValReadsLeadingNumber) {
    EXPECT_EQ(GetCommaFieldVal(0, "1.5E3,x"), 1500.0);
    EXPECT_EQ(GetCommaFieldVal(1, "1.5"), 0.0);
    // Reading stops at the first character that cannot belong to a number, so 12.5m counts as
    // 12.5.
    EXPECT_EQ(GetCommaFieldVal(1, "a,12.5m,c"), 12.5);
    EXPECT_EQ(GetCommaFieldVal(2, "a,b,abc"), 0.0);
}

TEST(QivText, SetCommaField) {
    EXPECT_EQ(SetCommaField(1, "1,2,3", 9.0), "1,9,3");
    EXPECT_EQ(SetCommaField(2, "1,2,3", "x"), "1,2,x");
    // A field number past the end changes nothing; the list is not extended to reach it.
    EXPECT_EQ(SetCommaField(5, "1,2,3", "x"), "1,2,3");
    EXPECT_EQ(SetCommaField(0, "1,2,3", "x"), "x,2,3");
    // A number is stored as its number text, so a small value turns up in exponent form.
    EXPECT_EQ(SetCommaField(0, "", 0.00001), "1E-05");
    EXPECT_EQ(SetCommaField(1, "1,2,3", 2.5), "1,2.5,3");
}

TEST(QivText, GetFieldsAfter) {
    // The first argument is how many fields to skip, so 0 returns the whole text.
    EXPECT_EQ(GetFieldsAfter(1, "a|b|c", "|"), "b|c");
    EXPECT_EQ(GetFieldsAfter(0, "a|b|c", "|"), "a|b|c");
    EXPECT_EQ(GetFieldsAfter(3, "a|b|c", "|"), "");
    EXPECT_EQ(GetFieldsAfter(2, "a|b|", "|"), "");
}

TEST(QivText, CountOccurrencesCountsOverlaps) {
    // The search moves on by one character after a hit, so "aa" is found at three places in
    // "aaaa".
    EXPECT_EQ(CountOccurrences("aaaa", "aa"), 3);
    EXPECT_EQ(CountOccurrences("a,b,c", ","), 2);
    EXPECT_EQ(CountOccurrences("abc", "x"), 0);
    EXPECT_EQ(CountOccurrences("abc", ""), 0);
}

TEST(QivText, CommaEncodingRoundTrips) {
    EXPECT_EQ(EncodeCommas("a,b,"), "a-comma-b-comma-");
    EXPECT_EQ(DecodeCommas(EncodeCommas("x,,y")), "x,,y");
}

TEST(QivText, SmallStringHelpers) {
    // The explicit length keeps the part behind the null; built from the literal alone, the string
    // would already end there.
    EXPECT_EQ(StripNulls(std::string("abc\0def", 7)), "abc");
    EXPECT_EQ(StripNulls("abc"), "abc");
    // Positions count from 1, which leaves 0 free to mean not found.
    EXPECT_EQ(InStrNoCase("Hello World", "WORLD"), 7);
    EXPECT_EQ(InStrNoCase("Hello", "xyz"), 0);
    // The second argument is a set of characters to drop, not a prefix, so blanks and zeros go in
    // any order.
    EXPECT_EQ(TrimLeadingChars("  007", " 0"), "7");
    EXPECT_EQ(TrimLeadingChars("0 0 ", " 0"), "");
    EXPECT_EQ(TrimLeadingChars("a00", "0"), "a00");
    // The colon, which follows 9 in ASCII, is treated as a digit and removed too; StartsWithNumber
    // accepts it likewise.
    EXPECT_EQ(StripNumbers("ST12:3A"), "STA");
    EXPECT_TRUE(HasNumbers("ab1"));
    EXPECT_FALSE(HasNumbers("abc"));
}

TEST(QivText, PadString) {
    // The sign of the width picks the side: negative aligns right and keeps the last characters,
    // positive aligns left and keeps the first. Width 0 returns the text as it is.
    const struct {
        const char* text;
        int width;
        const char* result;
    } cases[] = {
        {"abc", -5, "  abc"}, {"abcdef", -3, "def"}, {"abcdef", 3, "abc"},
        {"abc", 5, "abc  "},  {"abc", 0, "abc"},     {"", 2, "  "},
    };
    for (const auto& c : cases) EXPECT_EQ(PadString(c.text, c.width), c.result) << c.text << " " << c.width;
}

TEST(QivText, CharacterTests) {
    // Empty text passes as numeric, so a caller that needs an actual number must test for it
    // separately.
    EXPECT_TRUE(IsNumericText(""));
    EXPECT_TRUE(IsNumericText("-12.5"));
    EXPECT_FALSE(IsNumericText("1e5"));
    EXPECT_TRUE(StartsWithNumber("1abc"));
    EXPECT_TRUE(StartsWithNumber(":x"));
    EXPECT_FALSE(StartsWithNumber("a1"));
    EXPECT_TRUE(StartsWithLetter("z1"));
    // The bracket comes right after Z in ASCII, so this guards the upper end of the letter range.
    EXPECT_FALSE(StartsWithLetter("[a"));
    EXPECT_FALSE(StartsWithLetter("1a"));
}

TEST(QivText, FirstCharacterTestsOfEmptyTextRaise) {
    EXPECT_THROW(StartsWithNumber(""), vn::VnError);
    EXPECT_THROW(StartsWithLetter(""), vn::VnError);
}

TEST(QivText, GetTrailingNumber) {
    // The rows fit one rule: the last run of digits before the first blank. "STN 12" therefore
    // gives nothing, while "12 A" gives 12.
    const struct {
        const char* text;
        const char* number;
    } cases[] = {
        {"STN12", "12"}, {"STN12A", "12"}, {"12", "12"},    {"STN 12", ""},
        {"ABC", ""},     {"", ""},         {"A1B22", "22"}, {"12 A", "12"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetTrailingNumber(c.text), c.number) << c.text;
}

} // namespace
