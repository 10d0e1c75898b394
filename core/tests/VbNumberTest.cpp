/*
 * Runs the vb number functions over tables of input and expected result: reading, writing,
 * rounding and a few text helpers. The lenient reader takes whatever number a text begins with and
 * reports whether it saw digits; the strict one gives a value only when the whole trimmed text is
 * an acceptable number. Cases share no fixture, but the process locale is global, so the test that
 * changes it has to put it back.
 */
#include "core/VbNumber.h"
#include "core/VbNumberFields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <clocale>
#include <cmath>

namespace {

// hasDigits tells a real 0 from no number at all: "abc", "-" and "&H" give the value 0 with the
// flag false.
struct ValCase {
    const char* text;
    double value;
    bool hasDigits;
};

TEST(VbNumber, LeadingNumberRule) {
    // Blanks, tabs and line feeds are skipped even between digits, so "\t1\n2" reads as 12. Four
    // hex digits make a signed 16-bit value: &HFFFF is -1, while &H10000 needs more bits and stays
    // 65536.
    const ValCase cases[] = {
        {"12.5m", 12.5, true},     {"1 234", 1234, true}, {"abc", 0, false},       {"", 0, false},
        {"  -3.25", -3.25, true},  {"+7", 7, true},       {"1.5E3,x", 1500, true}, {"1.5e-2", 0.015, true},
        {"2D2", 200, true},        {"1.5E", 1.5, true},   {"1.2.3", 1.2, true},    {".5", 0.5, true},
        {"-.5", -0.5, true},       {"\t1\n2", 12, true},  {"&HFF", 255, true},     {"&HFFFF", -1, true},
        {"&H10000", 65536, true},  {"&O17", 15, true},    {"&H", 0, false},        {"-", 0, false},
        {"1e999", HUGE_VAL, true},
    };
    // Beyond a double's range: too large is infinite, too close to zero is 0,
    // whether the exponent or the digits themselves say so.
    const std::string zeros(400, '0');
    // Digits and exponent count together: 1000e-400 is 1e-397, too small for a double, and
    // 0.001e400 is 1e397, too large.
    const ValCase outOfRange[] = {
        {"1e-999", 0, true},
        {"-1e-999", 0, true},
        {"1000e-400", 0, true},
        {"0.001e400", HUGE_VAL, true},
    };
    // With 400 zeros these stand for 1e-401, 1e400, 1e-392 and 1e310, so the last two exponents do
    // not bring the value back into range.
    const std::string longForms[] = {"0." + zeros + "1", "1" + zeros, "0." + zeros + "1e+9",
                                     "1" + zeros + "e-90"};
    // Matched to longForms by index; the loop's bound of 4 has to follow both arrays.
    const double longValues[] = {0, HUGE_VAL, 0, HUGE_VAL};
    for (int k = 0; k < 4; ++k) {
        auto r = vb::ReadLeadingNumber(longForms[k]);
        EXPECT_EQ(r.value, longValues[k]) << longForms[k].substr(0, 8) << "... of " << longForms[k].size();
    }
    for (const auto& c : outOfRange) EXPECT_EQ(vb::ReadLeadingNumber(c.text).value, c.value) << c.text;
    for (const auto& c : cases) {
        auto r = vb::ReadLeadingNumber(c.text);
        EXPECT_EQ(r.hasDigits, c.hasDigits) << c.text;
        EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
    }
}

TEST(VbNumber, StrictParseRefusesTrailingText) {
    EXPECT_EQ(vb::ParseNumber(" 12.5 "), 12.5);
    EXPECT_EQ(vb::ParseNumber("-1e3"), -1000.0);
    EXPECT_FALSE(vb::ParseNumber("12.5m"));
    EXPECT_FALSE(vb::ParseNumber(""));
    EXPECT_FALSE(vb::ParseNumber("--1"));
    EXPECT_FALSE(vb::ParseNumber("1,5"));
    // The C library's strtod accepts these words as numbers, so the strict rule has to refuse them
    // itself.
    for (const char* word : {"nan", "inf", "-inf", "Infinity", " NaN "})
        EXPECT_FALSE(vb::ParseNumber(word)) << word;
}

// The one number rule of the readers of users' files, each kind of field the
// readers meet, with the fault a reader names.
TEST(VbNumber, FieldNumberRuleRefusesEachKindNamingIt) {
    struct Case {
        const char* text;
        std::optional<double> value;
        const char* fault;
    };
    // The size limit is far below a double's own: 1e15 passes and -1e16 does not. 1e-999 is
    // refused here, though the lenient reader gives 0 for it.
    const Case cases[] = {
        {"42.170", 42.17, ""},
        {" -1020.5 ", -1020.5, ""},
        {"1e15", 1e15, ""},
        {"-1E+15", -1e15, ""},
        {".5", 0.5, ""},
        {"0", 0.0, ""},
        {"89,5510", std::nullopt, "has a decimal comma"},
        {"180,00000", std::nullopt, "has a decimal comma"},
        {"1,000.5", std::nullopt, "is not a number"},
        {"NaN", std::nullopt, "is not a number"},
        {"-inf", std::nullopt, "is not a number"},
        {"1e308", std::nullopt, "is out of range"},
        {"-1e16", std::nullopt, "is out of range"},
        {"1e999", std::nullopt, "is out of range"},
        {"1e-999", std::nullopt, "is out of range"},
        {"1x20.000", std::nullopt, "is not a number"},
        {"", std::nullopt, "is empty"},
        {" \t", std::nullopt, "is empty"},
    };
    for (const Case& c : cases) {
        // Comparing optionals checks value and refusal in one line; the fault text must be empty
        // exactly when there is a value.
        EXPECT_EQ(vb::ParseNumber(c.text), c.value) << c.text;
        EXPECT_EQ(vb::NumberFault(c.text), c.fault) << c.text;
    }
}

TEST(VbNumber, LastValueOfAFileWithoutItsLineEndMayBeCut) {
    // Fewer decimals than the other value raise the suspicion: 42.1 may have lost digits beside
    // 40.125, 42.170 has all three.
    EXPECT_TRUE(vb::MayBeCut("42", "40.125"));
    EXPECT_TRUE(vb::MayBeCut("42.1", "40.125"));
    EXPECT_FALSE(vb::MayBeCut("42.170", "40.125"));
    EXPECT_FALSE(vb::MayBeCut("42", "40"));
    EXPECT_FALSE(vb::MayBeCut("42", "STN"));
    EXPECT_TRUE(vb::EndsWithLineEnd("a\r\n"));
    EXPECT_TRUE(vb::EndsWithLineEnd("a\r"));
    EXPECT_FALSE(vb::EndsWithLineEnd("a,42"));
    EXPECT_FALSE(vb::EndsWithLineEnd(""));
}

TEST(VbNumber, ClampedIntHoldsOutsideNumbersToTheIntRange) {
    // Fractions are cut toward zero. Casting an outside double or a NaN to int is undefined in
    // C++, so the range has to be settled before any cast.
    const std::pair<double, int> cases[] = {
        {2.9, 2}, {-2.9, -2}, {1e300, 2147483647}, {-1e300, -2147483647 - 1}, {HUGE_VAL, 2147483647},
        {NAN, 0},
    };
    for (const auto& [value, whole] : cases) EXPECT_EQ(vb::ClampedInt(value), whole) << value;
}

TEST(VbNumber, GeneralNumberText) {
    // At most 15 significant digits are written, which turns 0.30000000000000004 into 0.3. The
    // exponent form takes over at 1E+15 and below 0.0001.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e20, "1.5E+20"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1.0 / 3, "0.333333333333333"},
        {0.1 + 0.2, "0.3"},
    };
    for (auto [v, text] : cases) EXPECT_EQ(vb::NumberText(v), text) << v;
}

TEST(VbNumber, FixedDecimals) {
    struct Case {
        double v;
        int decimals;
        const char* text;
    };
    // Halves go away from zero as the decimal text reads: 2.675 is stored slightly below that
    // value, yet gives 2.68. A result that rounds to zero loses its minus sign.
    const Case cases[] = {
        {1.23456, 3, "1.235"},
        {2.675, 2, "2.68"},
        {1.0005, 3, "1.001"},
        {-1.0005, 3, "-1.001"},
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {2.5, 0, "3"},
        {-0.0001, 3, "0.000"},
        {0, 3, "0.000"},
        {999.9996, 3, "1000.000"},
        {0.05, 1, "0.1"},
        {123456.789, 0, "123457"},
        {1e-20, 2, "0.00"},
        {12, 2, "12.00"},
        {500000.1234567, 4, "500000.1235"},
    };
    for (const auto& c : cases) EXPECT_EQ(vb::FormatFixed(c.v, c.decimals), c.text) << c.v;
}

TEST(VbNumber, Rounding) {
    EXPECT_EQ(vb::RoundHalfEven(2.5), 2);
    EXPECT_EQ(vb::RoundHalfEven(3.5), 4);
    EXPECT_EQ(vb::RoundHalfEven(-2.5), -2);
    EXPECT_DOUBLE_EQ(vb::RoundHalfEven(0.125, 2), 0.12);
    // Scaled by 100 this is 13.5, whose even neighbour is 14; 0.125 above gives 12.5 and goes down
    // to 12.
    EXPECT_DOUBLE_EQ(vb::RoundHalfEven(0.135, 2), 0.14);
    EXPECT_DOUBLE_EQ(vb::RoundHalfAway(-0.125, 2), -0.13);
    EXPECT_DOUBLE_EQ(vb::RoundSignificant(0.1 + 0.2), 0.3);
}

TEST(VbNumber, IgnoresTheProcessLocale) {
    // A locale with a decimal comma must not leak into reading or writing.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale installed";
    EXPECT_DOUBLE_EQ(vb::Val("1.5"), 1.5);
    EXPECT_EQ(vb::NumberText(1.5), "1.5");
    EXPECT_EQ(vb::FormatFixed(1.5, 2), "1.50");
    // The checks above are EXPECTs, which go on after a failure, so this reset is still reached.
    std::setlocale(LC_ALL, "C");
}

TEST(VbNumber, CaseHelpers) {
    // Only ASCII letters are raised; the byte E9 passes unchanged.
    EXPECT_EQ(vb::UCase("abc\xe9"), "ABC\xe9");
    EXPECT_TRUE(vb::EqualsNoCase("Surface2", "SURFACE2"));
    EXPECT_FALSE(vb::EqualsNoCase("a", "ab"));
    EXPECT_EQ(vb::Trim("  a b  "), "a b");
    EXPECT_EQ(vb::Trim("   "), "");
}

} // namespace
