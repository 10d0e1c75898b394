// GSI readers that carry a code from blocks to the next measurement (codes 16, 31, 32,
// 54, 56).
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

// Feeds five carried-code readers small inputs built from blocks, station lines and shots, each
// case pairing an input with the label lines expected from it. A block's code or attributes wait
// in the reader until a later measurement, a set-up or the end of the input puts them out, so the
// order of lines within an input is what a case really tests. Shot makes a complete measurement
// with its own target height, StationLine makes a set-up, and the label constants hold the part of
// the output that repeats from shot to shot.
std::string Shot(const char* point) {
    // Values are bare digits and the reader places the point: 1600 comes out as 1.600 and 1000000
    // as 10.00000. The '0' is the unit digit of the height and distance words.
    return L({W(11, point), W(87, "1600", '0'), A(21, "1000000"), A(22, "9000000"), W(31, "5000", '0')});
}
const std::string kShotLabels = Lines({"6=1.600", "7=10.00000", "8=90.00000", "9=5.000"});
// For code 32, whose shots have no word 87; label 6 then depends on the blocks before the shot and
// is spelled out in each case.
const std::string kAnglesAndDistance = Lines({"7=10.00000", "8=90.00000", "9=5.000"});

std::string StationLine(const char* station) {
    // Word 88 without angles or a distance makes the line a set-up: the name goes to 2= and 1500
    // to 3=1.500.
    return L({W(11, station), W(88, "1500", '0')});
}

TEST(GsiCarriedCodeReaders, Codes16And56) {
    // In the first case both blocks come before the shot, so they join as KB,1, with the attribute
    // 7 ahead of them. In the second, block 14 fills five remark places, and the later one brings
    // only F and G: the places it does not name keep their text, which gives F G C D E. That
    // remark is put out by the set-up STN4, while KERB, already used by the first shot, does not
    // come again.
    const GsiCase cases[] = {
        {"16: blocks joined before the point, STN removed, last block written", "ConvertGsi16",
         Lines({Block("KB", {{42, "7"}}), Block("1", {}), Shot("STN12"), StationLine("STN1"),
                Block("WALL", {})}),
         Lines({"91=7", "4=KB,1", "5=12"}) + kShotLabels + Lines({"2=1", "3=1.500", "4=WALL"})},
        {"56: remark, attribute and code flushed at the measurement", "ConvertGsi56",
         Lines({Block("14", {{42, "A"}, {43, "B"}, {44, "C"}, {45, "D"}, {46, "E"}}),
                Block("17", {{42, "1550"}}), Block("27", {{42, "KERB"}}), Shot("STN3"),
                Block("14", {{42, "F"}, {43, "G"}}), StationLine("STN4"), Block("27", {{42, "END"}})}),
         Lines({"4=KERB", "91=1.550", "99=A B C D E", "5=3"}) + kShotLabels +
             Lines({"99=F G C D E", "2=4", "3=1.500", "4=END"})},
    };
    ExpectCases(cases);
}

TEST(GsiCarriedCodeReaders, Code54) {
    // KB and word 42 join to KB12. The code passes the set-up and the first shot and comes out,
    // with a blank line and its attributes, just before point 6. Code END, with no shot after it,
    // is written at the end without its attribute 7.
    const GsiCase cases[] = {
        {"attributes on lines of their own after the code", "ConvertGsi54",
         Lines({Block("KB", {{42, "12"}, {43, "1550"}, {45, "OAK"}}), StationLine("STN1"), Shot("STN5"),
                Shot("6"), Block("END", {{43, "7"}})}),
         Lines({"2=STN1", "3=1.500", "5=5"}) + kShotLabels +
             Lines({"4=KB12", "", "91=1.550", "99=OAK", "5=6"}) + kShotLabels + Lines({"4=END"})},
    };
    ExpectCases(cases);
}

TEST(GsiCarriedCodeReaders, Code32) {
    // Has no word 87, so a height in the output can only come from a block.
    const std::string shot = L({W(11, "7"), A(21, "1000000"), A(22, "9000000"), W(31, "5000", '0')});
    // In the first case block 8 writes 6=1.700 at once, but the shot takes 1.600 from word 45 of
    // block 500; after BZ1 a second block 8 writes nothing and 99 stays, even under KERB. PIGL
    // also writes 6=99, yet the shot after it has an empty height. Code A never appears because B
    // replaces it before a shot. A reference block lends its name and height to the next shot, so
    // point 7 is written as RO1; if a block follows instead, the RO lines stand without angles.
    const GsiCase cases[] = {
        {"station target height, then BZ: 99 from then on", "ConvertGsi32",
         Lines({Block("500", {{42, "ST1"}, {44, "1550"}, {45, "1600"}}), Block("8", {{42, "1700"}}), shot,
                Block("5", {{42, "BZ1"}}), Block("8", {{42, "1700"}}), shot, Block("5", {{42, "KERB"}}),
                shot}),
         Lines({"2=ST1", "3=1.550", "6=1.700", "5=7", "4=", "6=1.600"}) + kAnglesAndDistance +
             Lines({"5=7", "4=BZ1", "6=99"}) + kAnglesAndDistance + Lines({"5=7", "4=KERB", "6=99"}) +
             kAnglesAndDistance},
        {"PT00 attributes at every shot", "ConvertGsi32",
         Lines({Block("5", {{42, "PT001"}, {80, "150"}, {43, "200"}}), shot, shot}),
         Lines({"5=7", "4=PT001", "91=.150", "92=.200", "6="}) + kAnglesAndDistance +
             Lines({"5=7", "4=PT001", "91=.150", "92=.200", "6="}) + kAnglesAndDistance},
        {"81/82 and 43/44 attributes; PIGL; other blocks a remark", "ConvertGsi32",
         Lines({Block("5", {{42, "A"}, {81, "12"}, {82, "13"}}), Block("12", {{42, "PIGL"}}),
                Block("6", {{42, "X"}}), Block("7", {{42, "Y"}}), Block("5", {{42, "B"}, {44, "250"}}),
                "41....+00000077 42....+00000ABC", shot}),
         Lines(
             {"6=99", "73=X", "72=Y", "99=41....+00000077 42....+00000ABC", "5=7", "4=B", "92=.250", "6="}) +
             kAnglesAndDistance},
        {"reference block and its shot", "ConvertGsi32",
         Lines({Block("9", {{43, "RO1"}, {45, "1600"}}), "  " + shot}),
         Lines({"5=RO1", "4=RO", "6=1.600"}) + kAnglesAndDistance},
        {"a block after a reference block is read as a block", "ConvertGsi32",
         Lines({Block("9", {{43, "RO1"}, {45, "1600"}}), Block("5", {{42, "KERB"}}), shot}),
         Lines({"5=RO1", "4=RO", "6=1.600", "5=7", "4=KERB", "6="}) + kAnglesAndDistance},
    };
    ExpectCases(cases);
}

TEST(GsiCarriedCodeReaders, Code31) {
    // KERB00 loses its zeros, the C is gone by the second shot while 2D stays, and SYSTN turns the
    // code into RO with no modifiers. Of the values 50 and 1250 only the second is written, as
    // 72=1.250. A set-up puts out a waiting code just as a shot does. At the end of the input a
    // code is written only if no shot has used it. The line after a TREE block is taken as
    // attributes, with word 42 moved last to label 94, unless it is a measurement, which must not
    // be swallowed.
    const GsiCase cases[] = {
        {"KERB00, modifiers, SYSTN, short 6 values", "ConvertGsi31",
         Lines({Block("5", {{42, "KERB00"}}), Block("19", {}), Block("8", {{42, "2"}}),
                Block("6", {{42, "50"}, {43, "1250"}}), Shot("1"), Block("8", {{42, "1"}}), Shot("2"),
                Block("5", {{42, "SYSTN"}}), Shot("3")}),
         Lines({"72=1.250", "4=KERB 2D C ", "5=1"}) + kShotLabels + Lines({"4=KERB 2D ", "5=2"}) +
             kShotLabels + Lines({"4=RO", "5=3"}) + kShotLabels},
        {"set-up, remark, 17 attributes", "ConvertGsi31",
         Lines({Block("5", {{42, "WALL"}}), Block("14", {{42, "OLD"}, {44, "BRICK"}}),
                Block("17", {{42, "600"}}),
                L({W(11, "S1"), W(88, "1500", '0'), W(84, "1000", '0'), W(85, "2000", '0'),
                   W(86, "300", '0')})}),
         Lines({"99=OLD BRICK", "91=.600", "4=WALL ", "2=S1", "3=1.500", "38=1.000", "37=2.000", "39=.300"})},
        {"no code repeated after the last shot", "ConvertGsi31",
         Lines({Block("5", {{42, "KERB"}}), Shot("1")}), Lines({"4=KERB", "5=1"}) + kShotLabels},
        {"a code after the last shot is written at the end", "ConvertGsi31",
         Lines({Shot("1"), Block("5", {{42, "KERB"}})}), Lines({"5=1"}) + kShotLabels + Lines({"4=KERB"})},
        {"TREE attributes from the next line", "ConvertGsi31",
         Lines(
             {Block("5", {{42, "TREE"}}), L({W(42, "OAK"), W(43, "6"), W(44, "12"), W(45, "8")}), Shot("1")}),
         Lines({"91=6", "92=12", "93=8", "94=OAK", "4=TREE", "5=1"}) + kShotLabels},
        {"a measurement after a TREE block is a measurement", "ConvertGsi31",
         Lines({Block("5", {{42, "TREE"}}), Shot("1")}), Lines({"4=TREE", "5=1"}) + kShotLabels},
    };
    ExpectCases(cases);
}

} // namespace
} // namespace rawconv
