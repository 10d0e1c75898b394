// GSI readers whose code blocks are written when they come (codes 11, 20, 21, 33, 34,
// 35, 36, 41, 50, 66).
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

// A measurement: point, angles 10° and 90°, distance 5 m, and optional words.
std::string CodeBlockShot(const char* point, std::string extra = {}) {
    // The two leading blanks check that a measurement need not start in the first column. There is
    // no word 87, so a height comes from a block or label 6 stays empty. The extra text is added
    // as it is, so the caller has to put a blank in front of it.
    return "  " + L({W(11, point), A(21, "1000000"), A(22, "9000000"), W(31, "5000", '0')}) + extra;
}
// Leaves out label 6, because the readers differ in whether they write an empty height line for
// such a shot.
const std::string kCodeBlockShotLabels = Lines({"7=10.00000", "8=90.00000", "9=5.000"});

// Most blocks become label lines where they stand, so the expected text follows the input order.
// The exceptions are the set-up with a reference point, which is completed by the line after it,
// and the attribute block of code 11, which is held: its 300 comes out as 91=.300 after shot 2 and
// before point 3, and not again at point 4.
TEST(GsiCodeBlockReaders, WrittenWhenTheyCome) {
    // Word 44 names the reference point, which makes the reader take the next line as the
    // reference shot.
    const std::string roSetup = Block("1", {{42, "ST1"}, {43, "1550"}, {44, "RO1"}});
    // Unlike CodeBlockShot, this one has a target height, so label 6 is filled after 4=RO.
    const std::string roShot =
        L({W(11, "RO1"), W(87, "1600", '0'), A(21, "1000000"), A(22, "9000000"), W(31, "5000", '0')});
    // The set-up and its shot share one record: RO1 appears once although both lines name it.
    const std::string roLabels =
        Lines({"2=ST1", "3=1.550", "5=RO1", "4=RO", "6=1.600"}) + kCodeBlockShotLabels;
    // Code 34 counts the point from the right, so the two-digit height 50 gives .50, while code 50
    // copies 1550 unchanged. Blocks a reader has no rule for, such as 9 under code 34 or 3 under
    // code 50, write nothing. For code 11, X is joined to the last real code: two X shots in a row
    // both give KERB X, not KERB X X. For code 33, 995 and 996 repeat the last code, KERB, the
    // latter with IGL. A reference set-up at the end still writes 7= and 8= but no 9=.
    const GsiCase cases[] = {
        {"34: heights in point-3", "ConvertGsi34",
         Lines({Block("1", {{42, "ST1"}, {43, "1550"}}), Block("1", {{42, "ST2"}, {43, "50"}}),
                Block("2", {{42, "1600"}}), Block("5", {{42, "KERB"}}), Block("9", {{42, "X"}}),
                CodeBlockShot("1"), "21 not a record"}),
         Lines({"2=ST1", "3=1.550", "2=ST2", "3=.50", "6=1.600", "4=KERB", "5=1"}) + kCodeBlockShotLabels},
        {"20: every measurement a reference", "ConvertGsi20",
         Lines({Block("1", {{42, "ST1"}, {43, "1550"}}), Block("2", {{42, "1600"}}), CodeBlockShot("4")}),
         Lines({"2=ST1", "3=1.550", "6=1.600", "62=4"}) + kCodeBlockShotLabels},
        {"50: block numbers", "ConvertGsi50",
         Lines({Block("1", {{42, "ST1"}, {43, "1550"}}), Block("2", {{42, "16"}}), Block("5", {{42, "KB"}}),
                Block("6", {{42, "7"}}), Block("20", {{42, "J1"}}), Block("3", {{42, "Z"}})}),
         Lines({"2=ST1", "3=1550", "6=16", "4=KB", "91=7", "50=J1"})},
        {"21: RO, codes with heights and attributes", "ConvertGsi21",
         Lines(
             {Block("2", {{42, "1600"}}), Block("2", {}), Block("KERB", {{43, "250"}}), CodeBlockShot("3")}),
         Lines({"6=1.600", "4=RO", "4=RO", "4=KERB", "91=.250", "5=3"}) + kCodeBlockShotLabels},
        {"35: RO set-up, coded measurements", "ConvertGsi35",
         Lines({roSetup, roShot, CodeBlockShot("2", " " + W(71, "KERB"))}),
         roLabels + Lines({"5=2", "4=KERB", "6="}) + kCodeBlockShotLabels},
        {"11: RO set-up, X after KERB, attributes once", "ConvertGsi11",
         Lines({roSetup, roShot, Block("2", {{42, "300"}}), CodeBlockShot("2", " " + W(71, "KERB")),
                CodeBlockShot("3", " " + W(71, "X")), CodeBlockShot("4", " " + W(71, "X"))}),
         roLabels + Lines({"5=2", "4=KERB", "6="}) + kCodeBlockShotLabels +
             Lines({"91=.300", "5=3", "4=KERB X", "6="}) + kCodeBlockShotLabels +
             Lines({"5=4", "4=KERB X", "6="}) + kCodeBlockShotLabels},
        {"11 and 35: RO set-up at the end", "ConvertGsi35", Lines({roSetup}),
         Lines({"2=ST1", "3=1.550", "5=RO1", "4=RO", "6=", "7=", "8="})},
        {"33: 995, 996, 01, 99", "ConvertGsi33",
         Lines({Block("70", {{42, "ST1"}, {43, "1550"}}),
                Block("75", {{42, "1600"}, {43, "KERB"}, {44, "7"}, {76, "NEW"}}), Block("75", {{43, "995"}}),
                Block("75", {{43, "996"}}), Block("75", {{43, "TREE01"}}), Block("75", {{43, "99"}}),
                CodeBlockShot("8")}),
         Lines({"2=ST1", "3=1.550", "6=1.600", "4=KERB", "91=7", "99=NEW", "4=KERB", "4=KERB IGL", "4=TREE C",
                "4=RO", "5=8"}) +
             kCodeBlockShotLabels},
        {"36: empty height is '.', attributes", "ConvertGsi36",
         Lines({Block("75", {{43, "99"}}),
                Block("75", {{42, "1600"}, {43, "TREE"}, {44, "600"}, {45, "12000"}})}),
         Lines({"6=.", "4=RO", "6=1.600", "4=TREE", "91=.600", "92=12.000"})},
    };
    ExpectCases(cases);
}

TEST(GsiCodeBlockReaders, Code66SignsAndAngles) {
    // Written out by hand so that the padding and signs are exact: 000KERB loses its zeros, while
    // the angle 09500000 keeps its leading zero and splits after three digits into 095.00000.
    const std::string shot =
        "11....+00000001 71....+000KERB 87...0+00001600 21...4+09500000 22...4+10500000 31...0+00005000";
    // A word 71 of blanks counts as no code. The first such shot after the set-up gets 4=RO; once
    // a coded shot has come, the next uncoded one has no label 4 at all. Words a shot lacks leave
    // their labels empty. A negative value keeps its padding, so -200 gives -00000.200 while 100
    // gives .100.
    const GsiCase cases[] = {
        {"coded shot", "ConvertGsi66", Lines({shot}),
         Lines({"5=1", "4=KERB+", "6=1.600", "7=095.00000", "8=105.00000", "9=5.000"})},
        {"uncoded shots after a set-up are references", "ConvertGsi66",
         Lines({Block("1", {{42, "ST1"}, {43, "1550"}}), Block("6", {{42, "100"}, {43, "-200"}}),
                "11....+00000002 71....         22...4-00500000", shot, "11....+00000003 71....         "}),
         Lines({"2=ST1",
                "3=1.550",
                "72=.100",
                "73=-00000.200",
                "5=2",
                "4=RO",
                "6=",
                "7=",
                "8=-005.00000",
                "9=",
                "5=1",
                "4=KERB+",
                "6=1.600",
                "7=095.00000",
                "8=105.00000",
                "9=5.000",
                "5=3",
                "6=",
                "7=",
                "8=",
                "9="})},
    };
    ExpectCases(cases);
}

TEST(GsiCodeBlockReaders, Code41SetupsAndAttributes) {
    // The height already holds a point, so it is not scaled: 001.5000 only loses its leading
    // zeros.
    const std::string station = "41....+00000777 42....+00000ST1 43....+00000RO1 44....+001.5000";
    // The last line of the first case rebuilds the same 777 word but names ST2, so it counts as a
    // new set-up where the exact repeat wrote nothing. Shot 9 is written under RO1 and its own
    // number is dropped. In the second case 12.00000 stays whole because it has five zeros after
    // the point, not four, the all-zero word 44 gives no attribute, and both attributes come again
    // at the next shot.
    const GsiCase cases[] = {
        {"a repeated 777 block is one set-up; RO shots take the reference point", "ConvertGsi41",
         Lines({station, CodeBlockShot("9"), station,
                "4" + station.substr(1, 14) + " 42....+00000ST2 43....+00000RO1 44....+001.5000"}),
         Lines({"2=ST1", "3=1.5000", "5=RO1", "4=RO"}) + kCodeBlockShotLabels + Lines({"2=ST2", "3=1.5000"})},
        {"attributes lose a trailing .0000 only", "ConvertGsi41",
         Lines({"41....+0000KERB 42....+12.00000 43....+1.000050 44....+00000000", CodeBlockShot("5"),
                CodeBlockShot("6")}),
         Lines({"5=5", "4=KERB", "91=12.00000", "92=1.000050"}) + kCodeBlockShotLabels +
             Lines({"5=6", "4=KERB", "91=12.00000", "92=1.000050"}) + kCodeBlockShotLabels},
        {"station with coordinates", "ConvertGsi41",
         Lines({L(
             {W(11, "S1"), W(84, "1000", '0'), W(85, "2000", '0'), W(86, "300", '0'), W(88, "1500", '0')})}),
         Lines({"2=S1", "38=1.000", "37=2.000", "39=.300", "3=1.500"})},
    };
    ExpectCases(cases);
    // 12.0000 as an attribute value.
    EXPECT_EQ(
        test::RunNamed("ConvertGsi41", Lines({"41....+0000KERB 42....+12.0000", CodeBlockShot("5")})).output,
        Lines({"5=5", "4=KERB", "91=12"}) + kCodeBlockShotLabels);
}

} // namespace
} // namespace rawconv
