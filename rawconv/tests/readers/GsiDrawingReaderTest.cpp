// The GSI reader with drawing commands (code 24).
#include <gtest/gtest.h>

#include "rawconv/tests/readers/GsiTestWords.h"

namespace rawconv {
namespace {

using test::A;
using test::ExpectCases;
using test::GsiCase;
using test::L;
using test::Lines;
using test::W;

using test::Block;

// Runs the drawing-command reader on blocks whose codes end in a kind digit, such as KERB1 or C4,
// followed by plain shots. Blocks change the feature code, modifiers, height or attributes the
// reader holds, and the next shot writes them out; set-ups and remarks are written straight away.
// Point puts together what one shot should give: its name, the labels that depend on the blocks,
// then the fixed angles and distance. Repeated shots show which state is used up and which stays.
std::string DrawingShot(const char* point) {
    return L({W(11, point), A(21, "1000000"), A(22, "9000000"), W(31, "5000", '0')});
}
const std::string kMeasured = Lines({"7=10.00000", "8=90.00000", "9=5.000"});

// The labels are listed in written order, since they stand between the point line and the measured
// values.
std::string Point(const char* point, std::initializer_list<std::string_view> labels) {
    return Lines({std::string("5=") + point}) + Lines(labels) + kMeasured;
}

TEST(GsiDrawingReader, FeatureCodesAndDimensions) {
    // For KERBS1 word 42 becomes part of the name, KERB12, and of the other two values only the
    // last, 2500, is written, as 2.5. The zero dimension of POST gives no label 93. Dimensions go
    // with the first shot only; the code stays for the second.
    const GsiCase cases[] = {
        {"trailing 0 and 1 removed", "ConvertGsi24",
         Lines({Block("KERB01"), DrawingShot("1"), Block("W101"), DrawingShot("2")}),
         Point("1", {"4=KERB", "6="}) + Point("2", {"4=W", "6="})},
        {"a string takes its name and the last dimension", "ConvertGsi24",
         Lines(
             {Block("KERBS1", {{42, "12"}, {43, "1000"}, {45, "2500"}}), DrawingShot("1"), DrawingShot("2")}),
         Point("1", {"4=KERB12", "6=", "91=2.5"}) + Point("2", {"4=KERB12", "6="})},
        {"three dimensions once", "ConvertGsi24",
         Lines({Block("POST1", {{42, "500"}, {43, "12000"}, {44, "0"}}), DrawingShot("1"), DrawingShot("2")}),
         Point("1", {"4=POST", "6=", "91=0.5", "92=12"}) + Point("2", {"4=POST", "6="})},
        {"a numeric dimension code writes %f", "ConvertGsi24",
         Lines({Block("WL1", {{42, "500"}, {43, "-12500"}}), DrawingShot("1")}),
         Point("1", {"4=WL", "6=", "91=0.500000", "92=-12.5"})},
    };
    ExpectCases(cases);
}

TEST(GsiDrawingReader, ModifiersHeightsAndSetups) {
    // The height 1600 is kept while 2D hides it behind 99: X3 ends 2D and 1.600 comes back, with C
    // still in force. Other modifiers, such as REC2P: and TextOff, last for one shot. After the
    // reference block, shot 1 is written as RO1, and point 2 keeps both the RO code and the
    // height. Signed attributes keep their padding, so 1550 gives +00001.550.
    const GsiCase cases[] = {
        {"2D writes 6=99 until kind 1 or 3 changes it", "ConvertGsi24",
         Lines({Block("2", {{42, "1600"}}), Block("KERB1"), Block("#3"), DrawingShot("1"), Block("C4"),
                DrawingShot("2"), Block("X3"), DrawingShot("3")}),
         Point("1", {"4=KERB 2D", "6=99"}) + Point("2", {"4=KERB 2D C", "6=99"}) +
             Point("3", {"4=KERB C", "6=1.600"})},
        {"J then P; j; S; F and M exclude", "ConvertGsi24",
         Lines({Block("KERB1"), Block("J4"), Block("P3"), DrawingShot("1"), Block("j4"), Block("P3"),
                Block("F3"), DrawingShot("2"), Block("S4"), Block("M3"), Block("G4"), DrawingShot("3")}),
         Point("1", {"4=KERB REC2P:", "6="}) + Point("2", {"4=KERB Exclude CLOSE TextOff", "6="}) +
             Point("3", {"4=KERB Exclude GAP", "6="})},
        {"attributes once, signed", "ConvertGsi24",
         Lines({Block("KERB1"), Block("5", {{42, "1550"}}), Block("L5", {{42, "-200"}}), DrawingShot("1"),
                DrawingShot("2")}),
         Point("1", {"4=KERB", "6=", "72=+00001.550", "73=-00000.200"}) + Point("2", {"4=KERB", "6="})},
        {"a reference shot, then a point that keeps RO", "ConvertGsi24",
         Lines({Block("KERB1"), Block("6", {{42, "RO1"}, {43, "1600"}}), DrawingShot("1"), DrawingShot("2")}),
         Point("RO1", {"4=RO", "6=1.600"}) + Point("2", {"4=RO", "6=1.600"})},
        {"set-ups and remarks at once", "ConvertGsi24",
         Lines({Block("7", {{42, "ST1"}, {43, "1550"}}), Block("8", {{44, "ST2"}, {45, "1450"}}),
                Block("9", {{42, "WET"}}), Block("0", {{42, "X"}}), "2 other line"}),
         Lines({"2=ST1", "3=1.550", "2=ST2", "3=1.450", "99=WET"})},
        {"a reference shot without a measurement writes nothing", "ConvertGsi24",
         Lines({Block("6", {{42, "RO1"}})}), ""},
    };
    ExpectCases(cases);
}

} // namespace
} // namespace rawconv
