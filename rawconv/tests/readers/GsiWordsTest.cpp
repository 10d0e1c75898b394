// GSI word value forms and the conversion of words to the job's units.
#include <gtest/gtest.h>

#include "rawconv/readers/GsiWords.h"
#include "rawconv/tests/readers/GsiTestWords.h"

namespace rawconv {
namespace {

using test::A;
using test::L;
using test::W;
using test::W16;

TEST(GsiWords, ValueForms) {
    const GsiLine line(L({W(11, "A12"), W(31, "12345", '0'), W(81, "0", '0'), W(82, "-12345", '0'),
                          W(42, "1550"), W(43, "550"), W(44, "-1550")}),
                       8);
    EXPECT_EQ(line.Plain(11), "A12");
    EXPECT_EQ(line.Plain(31), "12.345");
    EXPECT_EQ(line.Plain(81), ".000");
    EXPECT_EQ(line.Plain(82), "-00012.345");
    EXPECT_EQ(line.Plain(71), "");
    EXPECT_EQ(line.Raw(42), "+00001550");
    EXPECT_EQ(line.Millimetres(42), "1.550");
    EXPECT_EQ(line.Millimetres(43), ".550");
    EXPECT_EQ(line.Millimetres(44), "-00001.550");
    EXPECT_EQ(line.MillimetresSigned(42), "+00001.550");
    EXPECT_EQ(GsiLine(W16(42, "1550"), 16).Millimetres(42), "1.550");
    EXPECT_EQ(PointThree("1550"), "1.550");
    EXPECT_EQ(PointThree("50"), ".50");
    EXPECT_EQ(PointThree(""), ".");
}

TEST(GsiWords, Dimensions) {
    const std::pair<const char*, const char*> cases[] = {
        {"+00012500", "12.5"}, {"+00000500", "0.5"},   {"+00012000", "12"}, {"+00000000", ""},
        {"-00000500", "-0.5"}, {"-00012500", "-12.5"}, {"-00000000", "-0"},
    };
    for (auto [data, expected] : cases) {
        SCOPED_TRACE(data);
        EXPECT_EQ(GsiLine(std::string("42....") + data, 8).Dimension(42), expected);
    }
    EXPECT_EQ(GsiLine("11....+00000001", 8).Dimension(42), "");
}

// The same angle, 123°45'36.7", and the same distance, 123.456 m, in every unit a
// GSI word may state; the values are written as the instrument rounds them.
TEST(GsiWords, AnglesAndDistancesComeInTheJobsUnits) {
    struct Case {
        const char* what;
        std::string word;
        int index;
        const char* expected;
    };
    const Case cases[] = {
        {"DDD.MMSSs", W(21, "12345367", '4'), 21, "123.45367"},
        {"gon", W(21, "13751133", '2'), 21, "123.45367"},
        {"decimal degrees", W(21, "12376019", '3'), 21, "123.45367"},
        {"mil", W(21, "22001812", '5'), 21, "123.45367"},
        {"negative gon", W(22, "-10000000", '2'), 22, "-090.00000"},
        {"GSI-16 gon", W16(22, "13751133", '2'), 22, "123.45367"},
        {"metres", W(31, "123456", '0'), 31, "123.456"},
        {"metres to 0.1 mm", W(31, "1234560", '6'), 31, "123.4560"},
        {"feet", W(31, "405039", '1'), 31, "123.4559"},
        {"feet to 0.0001 ft", W(31, "4050394", '7'), 31, "123.45601"},
        {"height in feet", W(88, "5085", '1'), 88, "1.5499"},
        {"no unit digit: metres", W(87, "1550", '.'), 87, "1.550"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GsiLine line(c.word, c.word.size() > 20 ? 16 : 8);
        EXPECT_EQ(line.Plain(c.index), c.expected);
        EXPECT_TRUE(line.UnitProblems().empty());
    }
}

TEST(GsiWords, UnknownUnitDigitLeavesTheValueOut) {
    const GsiLine line(L({W(11, "7"), W(21, "12345367", '0'), A(22, "9000000"), W(31, "1000", '4')}), 8);
    EXPECT_EQ(line.Plain(11), "7");
    EXPECT_EQ(line.Plain(21), "");
    EXPECT_EQ(line.Plain(22), "90.00000");
    EXPECT_EQ(line.Plain(31), "");
    EXPECT_EQ(line.UnitProblems(), (std::vector<std::string>{"word 21 has the unknown unit digit 0",
                                                             "word 31 has the unknown unit digit 4"}));
    // A distance in feet too long for its width in metres.
    const GsiLine tooLong(W(31, "99999999", '1'), 8);
    EXPECT_EQ(tooLong.Plain(31), "");
    EXPECT_EQ(tooLong.UnitProblems().size(), 1u);
}

// A measurement word shorter than the line's width was cut (the file ends inside
// it): its value is left out and named, never read as a shorter number (VA 0).
// Code and text words have no fixed width: a short one reads as it stands.
TEST(GsiWords, AMeasurementWordCutShortIsLeftOutAndNamed) {
    const GsiLine cut(L({W16(11, "1001"), A(21, "9012345", 16), "22...4+000"}), 16);
    EXPECT_EQ(cut.Plain(21), "90.12345");
    EXPECT_EQ(cut.Plain(22), "");
    EXPECT_EQ(cut.UnitProblems(),
              std::vector<std::string>{"word 22 holds 3 of its 16 characters (cut short)"});
    const GsiLine whole(L({W16(11, "1001"), A(22, "9000000", 16)}), 16);
    EXPECT_EQ(whole.Plain(22), "90.00000");
    EXPECT_TRUE(whole.UnitProblems().empty());
    const GsiLine shortCode(L({W16(11, "1001"), "71....+KERB"}), 16);
    EXPECT_EQ(shortCode.Plain(71), "KERB");
    EXPECT_TRUE(shortCode.UnitProblems().empty());
    const GsiLine cut8(L({W(11, "1001"), "31..00+0012"}), 8);
    EXPECT_EQ(cut8.Plain(31), "");
    EXPECT_EQ(cut8.UnitProblems().size(), 1u);
}

TEST(GsiWords, ForeignWidth) {
    EXPECT_EQ(GsiLine(L({W16(11, "1"), W16(21, "1", '4')}), 8).ForeignWidth(), 16);
    EXPECT_EQ(GsiLine(L({W(11, "1")}), 16).ForeignWidth(), 8);
    EXPECT_EQ(GsiLine(L({W(11, "1")}), 8).ForeignWidth(), 0);
    EXPECT_EQ(GsiLine("no words here", 8).ForeignWidth(), 0);
}

} // namespace
} // namespace rawconv
