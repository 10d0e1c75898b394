/*
 * Compares formatted numbers, colour parts and time stamps with exact expected values, then checks
 * two routines that depend on the running clock. The formatting tests are plain calls with literal
 * results, plus one long run that compares two routes to the same text over generated values. The
 * wait and stopwatch tests use state outside the call: an installed callback, a watch kept between
 * calls and a recorder that collects message boxes, so the order of their lines matters.
 */
#include "core/QivFormat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/VbNumber.h"

#include "testsupport/RecordingFakes.h"

namespace {

using namespace Qivutils;

TEST(QivFormat, ThreeDecimalsThroughTheLeadingNumberRule) {
    EXPECT_EQ(Format3DP("1.23456"), "1.235");
    EXPECT_EQ(Format3DP("abc"), "0.000");
    EXPECT_EQ(Format3DP("12.5m"), "12.500");
    // A negative value that rounds to zero loses its sign, so the text is not "-0.000".
    EXPECT_EQ(Format3DP(-0.0004), "0.000");
    EXPECT_EQ(Format3DP(2.0005), "2.001");
    EXPECT_EQ(Format3DP(6000000.1234), "6000000.123");
}

// A number formatted with three decimals as its number text read back would
// be: the text's 15 significant digits are the ones the formatting rounds.
TEST(QivFormat, ThreeDecimalsOfANumberAsOfItsNumberText) {
    std::vector<double> values = {0.0,      -0.0,       2.0005, -2.0005, 0.0005, 1e-300, 123456789012.3455,
                                  999.9995, 1e14 + 0.5, 5e-324, -1e-310};
    // A fixed non-zero start gives the same values on each run, so a failure can be repeated; from
    // zero this shift-and-xor step would stay at zero.
    std::uint64_t state = 88172645463325252ull;
    for (int i = 0; i < 200000; ++i) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        // The top 53 bits divided by 2^53 give a fraction from 0 up to but not including 1; the
        // scale then runs from 1e-6 to 1e12.
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
        const double scale = std::pow(10.0, static_cast<int>(state % 19) - 6);
        values.push_back((state & 1 ? -1 : 1) * unit * scale);
        values.push_back(std::round(unit * scale * 2000) / 2000); // halves of the third decimal
    }
    for (double value : values)
        ASSERT_EQ(Format3DP(value), Format3DP(vb::NumberText(value))) << vb::NumberText(value);
}

TEST(QivFormat, Decimals) {
    EXPECT_EQ(FormatDecimals(2.5, 0), "3");
    // The double nearest 1.005 lies slightly below it, so plain binary rounding would give 1.00.
    // Halves go away from zero: 2.5 gives 3 and -0.25 gives -0.3.
    EXPECT_EQ(FormatDecimals(1.005, 2), "1.01");
    EXPECT_EQ(FormatDecimals(-0.25, 1), "-0.3");
    EXPECT_EQ(FormatDecimals(0.5, 4), "0.5000");
}

TEST(QivFormat, FixedWidthFields) {
    // With no decimals a positive width fills with zeros; a negative width, or any decimals, fills
    // with blanks. A negative width keeps the minus in the first column. Width 0 means natural
    // length, and a field too narrow keeps its rightmost characters, so 123456 in 4 becomes 3456.
    // A zero before the decimal point is dropped.
    const struct {
        double value;
        int width, decimals;
        const char* text;
    } cases[] = {
        {42, 6, 0, "000042"},   {42, -6, 0, "    42"}, {-12, 5, 0, "-0012"},       {-12, -5, 0, "-  12"},
        {123456, 4, 0, "3456"}, {42.5, 0, 0, "43"},    {-42.4, 0, 0, "-42"},       {0.5, 4, 2, " .50"},
        {0.5, 0, 2, ".50"},     {-0.5, 0, 2, "-.50"},  {12.345, 8, 2, "   12.35"}, {-1.5, -6, 1, "-  1.5"},
        {12.6, 4, 0, "0013"},   {1234.5, 3, 1, "4.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixedWidth(c.value, c.width, c.decimals), c.text)
            << c.value << " width " << c.width << " decimals " << c.decimals;
}

TEST(QivFormat, MinMaxAndColour) {
    EXPECT_EQ(MinVal(1, -2), -2);
    EXPECT_EQ(MaxVal(1, -2), 1);
    int r, g, b;
    // Red is in the lowest byte and blue in the highest of the three.
    ColorToRGB(0x123456, r, g, b);
    EXPECT_EQ(r, 0x56);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x12);
}

TEST(QivFormat, TimeStampText) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 110 and 2 mean March 2010.
    t.tm_year = 110;
    t.tm_mon = 2;
    t.tm_mday = 3;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    EXPECT_EQ(TimeStamp(t, 37), "03-Mar-2010 14:05:09.37");
    // The current time cannot be predicted, so only the length is compared.
    EXPECT_EQ(TimeStamp().size(), std::string("03-Mar-2010 14:05:09.37").size());
}

TEST(QivFormat, WaitYieldsToTheUserInterface) {
    int yields = 0;
    SetUiYield([&] { ++yields; });
    auto start = std::chrono::steady_clock::now();
    WaitSeconds(0.05f);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_GT(yields, 0);
    // The callback refers to the local counter, so it must be removed before that counter goes out
    // of scope.
    SetUiYield({});
}

TEST(QivFormat, StopWatch) {
    vn::test::RecordingMessageRoutine messages;
    // The call with 1 comes first so that the reading from -1 covers only this short stretch; the
    // other two arguments return 0.
    EXPECT_EQ(StopWatch(1), 0.0f);
    float elapsed = StopWatch(-1);
    EXPECT_GE(elapsed, 0.0f);
    EXPECT_LT(elapsed, 5.0f);
    EXPECT_EQ(StopWatch(0), 0.0f);
    EXPECT_EQ(StopWatch(7), 0.0f);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt.rfind("Stopwatch ", 0), 0u);
    EXPECT_EQ(messages.messages[0].buttons, vb::OKOnly);
    EXPECT_EQ(messages.messages[0].title, "Orlith Varnel");
}

} // namespace
