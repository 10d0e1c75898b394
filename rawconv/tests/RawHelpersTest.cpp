// The line, field and angle helpers at their edges.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "RawconvFixtures.h"
#include "rawconv/CNumbers.h"
#include "rawconv/RawHelpers.h"

namespace rawconv {
namespace {

using test::ScratchFolder;

// Every line ReadRawLine returns for a file, the end mark included.
std::vector<std::string> LinesOf(const std::string& bytes, bool keepEmptyLines) {
    ScratchFolder folder;
    RawInput input;
    EXPECT_TRUE(input.Open(folder.Write("f", bytes)));
    std::vector<std::string> lines;
    for (int guard = 0; guard < 100; ++guard) {
        lines.push_back(ReadRawLine(input, keepEmptyLines));
        if (lines.back() == kEndOfInputMark) break;
    }
    return lines;
}

struct LineCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> skipping; // without the keep-empty-lines flag
    std::vector<std::string> keeping;  // with it
};

TEST(ReadRawLine, EndsLinesAtCrLfLfOrLoneCr) {
    const std::string M(kEndOfInputMark);
    const LineCase cases[] = {
        {"empty file", "", {M}, {M}},
        {"CR LF, empty line, no final break", "A\r\n\r\nB", {"A", "B", M}, {"A", "", "B", M}},
        {"empty first line", "\r\nA\r\n", {"", "A", M}, {"", "A", M}},
        {"LF alone", "A\nB\n", {"A", "B", M}, {"A", "B", M}},
        {"lone CR keeps the next byte", "A\rB\rC", {"A", "B", "C", M}, {"A", "B", "C", M}},
        {"mixed ends and empty lines", "A\n\r\n\rB\r\n", {"A", "B", M}, {"A", "", "", "B", M}},
        {"CR CR LF is an empty line", "A\r\r\nB", {"A", "B", M}, {"A", "", "B", M}},
        {"text stops at a zero byte", std::string("AB\0CD\r\nE", 8), {"AB", "E", M}, {"AB", "E", M}},
        {"a line that is the mark ends the input", "A\r\nBrelsEOFMarker\r\nB", {"A", M}, {"A", M}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> skipping = LinesOf(c.bytes, false);
        if (c.skipping.size() < skipping.size()) skipping.resize(c.skipping.size());
        EXPECT_EQ(skipping, c.skipping);
        std::vector<std::string> keeping = LinesOf(c.bytes, true);
        if (c.keeping.size() < keeping.size()) keeping.resize(c.keeping.size());
        EXPECT_EQ(keeping, c.keeping);
    }
}

TEST(ReadRawLine, ReadsLongLinesAndLineEndsAcrossBlocks) {
    // A CR at the very end of the 1 MiB block with its LF in the next block ends the
    // line once; a line longer than a block comes back whole.
    const std::size_t block = 1 << 20;
    std::string first(block - 1, 'x');
    std::string second(block + 10, 'y');
    std::vector<std::string> lines = LinesOf(first + "\r\n" + second + "\r\nz", true);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], first);
    EXPECT_EQ(lines[1], second);
    EXPECT_EQ(lines[2], "z");
}

TEST(ReadRawLine, TellsWhereEachLineBegan) {
    ScratchFolder folder;
    RawInput input;
    ASSERT_TRUE(input.Open(folder.Write("f", "A\r\n\r\n\nB\rC")));
    std::vector<std::int64_t> numbers, starts;
    for (std::string line; ReadRawLine(input, line);) {
        numbers.push_back(input.LineNumber());
        starts.push_back(input.LineStart());
    }
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{1, 4, 5}));
    EXPECT_EQ(starts, (std::vector<std::int64_t>{0, 6, 8}));
}

TEST(RawInput, PeeksSeeksAndReadsBlocks) {
    ScratchFolder folder;
    RawInput input;
    ASSERT_TRUE(input.Open(folder.Write("f", "0123456789")));
    EXPECT_EQ(input.Peek(), '0');
    EXPECT_EQ(input.Get(), '0');
    char bytes[4];
    EXPECT_EQ(input.Read(bytes, 4), 4u);
    EXPECT_EQ(std::string(bytes, 4), "1234");
    EXPECT_EQ(input.Tell(), 5);
    EXPECT_TRUE(input.Seek(-2));
    EXPECT_EQ(input.Get(), '3');
    EXPECT_TRUE(input.SeekTo(9));
    EXPECT_EQ(input.Get(), '9');
    EXPECT_EQ(input.Get(), RawInput::kEnd);
    EXPECT_EQ(input.Read(bytes, 4), 0u);
    EXPECT_FALSE(input.Open(folder.Path("missing")));
    EXPECT_FALSE(input.Open(folder.Path(""))); // a folder is no input
}

TEST(WriteRawLine, WritesCrLfForEveryLineFeed) {
    ScratchFolder folder;
    RawOutput output;
    ASSERT_TRUE(output.Create(folder.Path("out")));
    EXPECT_EQ(WriteRawLine(output, "A\nB"), 3u);
    WriteRawLine(output, "C\r\nD");
    WriteJobLabel(output, "4=", "KERB\nTREE");
    WriteRawLine(output, "");
    ASSERT_TRUE(output.Close());
    EXPECT_EQ(test::ReadBytes(folder.Path("out")), "A\r\nB\r\nC\r\r\nD\r\n4=KERB\r\nTREE\r\n\r\n");
}

TEST(RawOutput, KeepsTheEarlierFileUntilClosedAndRefusesAFolder) {
    ScratchFolder folder;
    const std::string target = folder.Write("out", "old");
    {
        RawOutput output;
        ASSERT_TRUE(output.Create(target));
        output.Write("new");
        EXPECT_EQ(test::ReadBytes(target), "old");
    } // abandoned without Close: the old file stays, no partial file is left
    EXPECT_EQ(test::ReadBytes(target), "old");
    EXPECT_EQ(test::FilesIn(folder.Path("")), (std::vector<std::string>{"out"}));
    RawOutput output;
    EXPECT_FALSE(output.Create(folder.Path("")));
    EXPECT_FALSE(output.Create(folder.Path("no/such/folder/out")));
}

// Held bytes come out whole and in order, across the edges of the blocks they are
// kept in (1 MiB), pieces larger than a block included.
TEST(HeldBytes, WritesEverythingHeldInOrder) {
    ScratchFolder folder;
    const std::string target = folder.Path("out");
    std::string expected;
    RawOutput output;
    ASSERT_TRUE(output.Create(target));
    output.Write("first\r\n");
    {
        HeldBytes held;
        EXPECT_TRUE(held.Empty());
        for (const std::size_t size :
             {std::size_t{700000}, std::size_t{700000}, std::size_t{3}, std::size_t{2500000}}) {
            const std::string piece(size, static_cast<char>('a' + expected.size() % 26));
            held.Append(piece);
            expected += piece;
        }
        EXPECT_FALSE(held.Empty());
        output.Write("second\r\n");
        held.WriteTo(output);
    }
    ASSERT_TRUE(output.Close());
    EXPECT_EQ(test::ReadBytes(target), "first\r\nsecond\r\n" + expected);
}

struct FieldCase {
    const char* text;
    const char* delimiters;
    int n;
    bool trim;
    bool collapse;
    const char* expected;
};

TEST(GetDelimitedField, CutsByDelimiterSet) {
    const FieldCase cases[] = {
        {"a,,b", ",", 3, false, false, "b"},      {"a,,b", ",", 2, false, false, ""},
        {"a,,b", ",", 2, false, true, "b"},       {"a,,b", ",", 3, false, true, ""},
        {"a,b", ",", 5, false, false, ""},        {",a", ",", 1, false, true, ""},
        {"a b;c", " ;", 3, false, false, "c"},    {"a, b ,c", ",", 2, true, false, "b"},
        {"a, b ,c", ",", 2, false, false, " b "}, {"abc", ",", 0, false, false, "abc"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " field " + std::to_string(c.n));
        EXPECT_EQ(GetDelimitedField(c.text, c.delimiters, c.n, c.trim, c.collapse), c.expected);
    }
}

TEST(GetColumnField, TakesColumnsAndTrims) {
    EXPECT_EQ(GetColumnField("  12.5  X", 0, 8, false), "  12.5");
    EXPECT_EQ(GetColumnField("  12.5  X", 0, 8, true), "12.5");
    EXPECT_EQ(GetColumnField("  12.5  X", 0, 8), "  12.5  ");
    EXPECT_EQ(GetColumnField("abc", 1, 10, true), "bc");
    EXPECT_EQ(GetColumnField("abc", 3, 2, true), "");
    EXPECT_EQ(GetColumnField("abc", 9, 2), "");
}

struct AngleCase {
    std::string (*convert)(std::string_view);
    const char* text;
    const char* expected;
};

TEST(AngleFormatters, WriteDddMmSs) {
    const AngleCase cases[] = {
        {DegreesToDms, "12.5", "012.3000"},
        {DegreesToDms, "12.99999", "013.0000"}, // rounded seconds carry
        {DegreesToDms, "359.9999999", "360.0000"},
        {DegreesToDms, "0.0002777777778", "000.0001"},
        {DegreesToDms, "-12.5", "-012.3000"},
        {DegreesToDms, "  123.758333333 m", "123.4530"},
        {DegreesToDms, "abc", "000.0000"},
        {DegreesToDms, "", "000.0000"},
        {DegreesToDms, "1e400", "000.0000"},
        {DegreesToDms, "1234.5", "1234.3000"},
        {DegreesToDms, "999999999999999.5", "999999999999999.3000"},
        {DegreesToDms, "1e15", "1000000000000000.0000"},
        {DegreesToDms, "-0", "-00.0000"}, // printf's "%03.0f" of a negative zero
        {DegreesToDms, ".5", "000.3000"},
        {DegreesToDms, "12.", "012.0000"},
        {DegreesToDms, "+1.5e1x", "015.0000"},
        {DegreesToDms, "1.5e", "001.3000"},
        {GonToDms, "100", "090.0000"},
        {GonToDms, "400", "360.0000"},
        {GonToDms, "-100", "-090.0000"},
        {RadiansToDms, "3.141592653589793", "180.0000"},
        {RadiansToDms, "0.5", "028.3852"},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.convert(c.text), c.expected);
    }
}

TEST(AngleFormatters, IgnoreADecimalCommaLocale) {
    const char* saved = std::setlocale(LC_ALL, nullptr);
    const std::string savedLocale = saved ? saved : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale installed";
    EXPECT_EQ(GonToDms("100.5"), "090.2700");
    EXPECT_EQ(FormatC("%9.4f", 1.5), "   1.5000");
    EXPECT_DOUBLE_EQ(ParseLeadingNumber("2.25,7"), 2.25);
    std::setlocale(LC_ALL, savedLocale.c_str());
}

// Fixed decimals written without printf read as printf writes them: ties to
// even on the exact binary value, a negative zero's sign, long whole parts.
TEST(FormatFixed, WritesWhatPrintfWrites) {
    const double values[] = {
        0.0,       -0.0,        0.5,        1.5,       2.5,      0.015625, -0.015625,
        0.1 + 0.2, 1e-7,        123.4567,   -123.4567, 1e15,     1e300,    -1.7976931348623157e308,
        0.000005,  89.99999999, 359.999995, 4.35e-320, 1.0 / 3.0};
    for (const double value : values) {
        for (const int precision : {0, 1, 3, 5, 8}) {
            SCOPED_TRACE(FormatC("%a at %d", value, precision));
            EXPECT_EQ(FormatFixed(value, precision), FormatC("%.*f", precision, value));
        }
    }
}

TEST(IsNumericText, AcceptsDigitsAndPointsOnly) {
    EXPECT_FALSE(IsNumericText(""));
    EXPECT_TRUE(IsNumericText("1.2.3"));
    EXPECT_TRUE(IsNumericText("0042"));
    EXPECT_FALSE(IsNumericText("-1"));
    EXPECT_FALSE(IsNumericText("1 "));
}

struct GsiLineCase {
    const char* line;
    int word;
    const char* trim;
    int width;
    const char* expected;
};

TEST(GetGsiWord, TakesSignAndDataAndPlacesThePoint) {
    const GsiLineCase cases[] = {
        {"11....+00000A12 ", 11, "+0", 8, "A12"},
        {"*110001+00000A12 31..00+00012345", 31, "+0", 8, "12.345"},
        {"31..00+00000000", 31, "+0", 8, ".000"},
        {"31..00-00012345", 31, "+0", 8, "-00012.345"},
        {"31..06+00123456", 31, "", 8, "+0012.3456"},
        {"81..08+00123456", 81, "0+", 8, "1.23456"},
        {"81..02+00123456", 81, "0+", 8, "123456"},
        {"21.1.4+0000000012345678 ", 21, "+0", 16, "123.45678"},
        {"31..0", 31, "", 8, "."},        // no data: the point alone
        {"31..00+12", 31, "", 8, ".+12"}, // no longer than the decimals: point in front
        {"41..0A+00001234", 41, "+0", 8, "1234"},
        // "11" inside word 21's data is passed over for the word after the blank.
        {"21.102+11111111 11....+0000KERB", 11, "+0", 8, "KERB"},
        {"110001+00000A12", 12, "+0", 8, ""},
        {"22.104+09000000", 22, "+", 8, "090.00000"},
    };
    for (const GsiLineCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(GetGsiWord(c.line, c.word, c.trim, c.width), c.expected);
    }
}

} // namespace
} // namespace rawconv
