// NSS (3), 200/201 records (42) and the comma coordinate list (-6); the job rewriters
// 2, 13, 23, 62 and -4.
#include <gtest/gtest.h>

#include "rawconv/RawConverter.h"
#include "rawconv/tests/RawconvFixtures.h"
#include "rawconv/tests/readers/ReaderFixtures.h"

namespace rawconv {
namespace {

using test::ExpectOutputs;
using test::Lines;
using test::RunOver;

// Runs three survey formats and five job rewriters over small inputs and states the exact job
// lines each must write. Every table entry gives a case name, the input and the expected output,
// and the converter is found by its registered name. Many cases turn on state kept between lines:
// a carried code, a feature already written, a distance still awaited or lines held back for their
// point. Records that cannot be read whole must leave no lines behind. The last test only asks
// that the rewriters finish on malformed lines and still write something.
TEST(ConvertNss, RecordsByType) {
    // The header's second field is written first, as 50, then its first field as 53. *DEL in the
    // third field drops an observation but not a station. A zero is judged by its text: "0" leaves
    // out 73 and 91, while "0.000" and an empty field are written. INT takes its point from the
    // third field and writes no 9; SS takes it from the fourth.
    ExpectOutputs(
        "ConvertNss",
        {
            {"empty input", "", ""},
            {"header only: job name first", Lines({"CREW2\tJOB7"}), Lines({"50=JOB7", "53=CREW2"})},
            {"station", Lines({"H\tJ", "STATION\tST1\t*DEL\t\t100.0\t200.0\t30.0\t1.55"}),
             Lines({"50=J", "53=H", "2=ST1", "3=1.55", "4=STN", "38=100.0", "37=200.0", "39=30.0"})},
            {"reference with HT=", Lines({"H\tJ", "STN RO1\tRO1\tHT=1.500\t\t\t\t\t10.0000\t90.0000\t25.0"}),
             Lines({"50=J", "53=H", "62=RO1", "4=STN", "6=1.500", "7=10.0000", "8=90.0000", "9=25.0"})},
            {"reference height without =",
             Lines({"H\tJ", "STN RO2\tRO1\t1.500\t\t\t\t\t10.0000\t90.0000\t25.0"}),
             Lines({"50=J", "53=H", "62=RO1", "4=STN", "6=1.500", "7=10.0000", "8=90.0000", "9=25.0"})},
            {"foresight station", Lines({"H\tJ", "FSTN\tX\tST2\t\t\t\t1.6\t1.0\t2.0\t3.0"}),
             Lines({"50=J", "53=H", "62=ST2", "4=STN", "6=1.6", "7=1.0", "8=2.0", "9=3.0"})},
            {"intersection: no 9, point in field 3",
             Lines({"H\tJ", "INT\tA\tP1\tP9\t2.5\t0.5\t1.6\t1.0\t2.0\t3.0"}),
             Lines({"50=J", "53=H", "5=P1", "4=INTA,TXT P1", "6=1.6", "7=1.0", "8=2.0", "73=0.5", "91=2.5"})},
            {"other type, zeros leave out 73 and 91",
             Lines({"H\tJ", "SS\tA\tP1\tP9\t0\t0\t1.6\t1.0\t2.0\t3.0"}),
             Lines({"50=J", "53=H", "5=P9", "4=SSA,TXT P1", "6=1.6", "7=1.0", "8=2.0", "9=3.0"})},
            {"0.000 is not 0, an empty field is written",
             Lines({"H\tJ", "SS\tA\tP1\tP9\t0.000\t\t\t1.0\t2.0\t3.0"}),
             Lines({"50=J", "53=H", "5=P9", "4=SSA,TXT P1", "6=", "7=1.0", "8=2.0", "9=3.0",
                    "73=", "91=0.000"})},
            {"an observation without its angles is left out, named",
             Lines({"H\tJ", "SS\tA\tP1\tP9\t0\t0\t1.6\t\t\t3.0"}), Lines({"50=J", "53=H"})},
            {"deleted observation", Lines({"H\tJ", "SS\tA\t*DEL\tP9"}), Lines({"50=J", "53=H"})},
        });
}

TEST(ConvertStationPointRecords, SetupsObservationsAndTheEnd) {
    ExpectOutputs(
        "ConvertStationPointRecords",
        {
            {"set-up", Lines({"200,ST1,RO1,,0.0000,7=1.550"}),
             Lines({"2=ST1", "3=1.550", "62=RO1", "21=0.0000"})},
            {"observation", Lines({"201,,12,KERB,1234530,0904530,12.345,,,,10=000123"}),
             Lines({"5=123", "4=KERB12", "7=123.4530", "8=090.4530", "9=12.345"})},
            {"carried code and + string", Lines({"201,,1,KERB,1,2,3,,,,10=1", "201,,+12,,530,5,4,,,,10=0"}),
             Lines({"5=1", "4=KERB1", "7=.1", "8=.2", "9=3", "5=", "4=KERB12 ST", "7=.530", "8=.5", "9=4"})},
            {"999 ends the file", Lines({"201,,,A,1,2,3,,,,10=1", "999", "201,,,B,1,2,3,,,,10=2"}),
             Lines({"5=1", "4=A", "7=.1", "8=.2", "9=3"})},
            {"an observation without its distance is left out, its code carried on",
             Lines({"201,,,A,1,2,,,,,10=1", "201,,,,1,2,3,,,,10=2"}),
             Lines({"5=2", "4=A", "7=.1", "8=.2", "9=3"})},
            {"999 first is a record of kind 999", Lines({"999", "200,S,R,,0.0000"}),
             Lines({"2=S", "3=", "62=R", "21=0.0000"})},
            {"other kinds and text", Lines({"202,A", "x,y"}), ""},
        });
}

TEST(ConvertCommaCoordinateList, FeatureCodesAndNumbers) {
    // The second field goes to 38 and the third to 37, though 37 is written first. Trailing digits
    // of the code become 94 and the rest 95, so KERB10 gives KERB and 10. A line without a code
    // forgets the current feature, which is why A1 is written again after point 2. A decimal comma
    // gives a line one field too many, and such a point is dropped rather than shifted.
    ExpectOutputs("ConvertCommaCoordinateList",
                  {
                      {"a feature written when it changes",
                       Lines({"1,10.0,20.0,3.0,KERB1", "2,11,21,4,KERB1", "3,12,22,5,KERB2"}),
                       Lines({"95=KERB", "94=1", "5=1", "37=20.0", "38=10.0", "39=3.0", "5=2", "37=21",
                              "38=11", "39=4", "95=KERB", "94=2", "5=3", "37=22", "38=12", "39=5"})},
                      {"code and number alone", Lines({"1,1,2,,KERB10", "2,1,2,,25", "3,1,2,,KERB"}),
                       Lines({"95=KERB", "94=10", "5=1", "37=2", "38=1", "39=", "94=25", "5=2", "37=2",
                              "38=1", "39=", "95=KERB", "5=3", "37=2", "38=1", "39="})},
                      {"no feature between coded lines", Lines({"1,1,2,,A1", "2,1,2", "3,1,2,,A1"}),
                       Lines({"95=A", "94=1", "5=1", "37=2", "38=1", "39=", "5=2", "37=2", "38=1",
                              "39=", "95=A", "94=1", "5=3", "37=2", "38=1", "39="})},
                      // Split at a decimal comma, or without its northing: left out, named.
                      {"points not read whole",
                       Lines({"1,1010,5,2005.000,50.500,KERB1", "2,1020.000,,51.000,KERB1", "3,1,2,3,KERB1"}),
                       Lines({"95=KERB", "94=1", "5=3", "37=2", "38=1", "39=3"})},
                  });
}

TEST(StripDrawingTags, TagsAndDistancesFromRemarks) {
    // A distance of zero, or one that is no number, is dropped and the next numeric remark
    // supplies it: 99=/12.345 loses its slash and is followed by 9=12.345. A real distance in
    // between ends the wait, so the later 99=7 stays a plain remark.
    ExpectOutputs("StripDrawingTags",
                  {
                      {"tags", Lines({"4=KERB REC3P: CIR1P: PARR:", "4=A REC2P: CIRCR: CIR3P:"}),
                       Lines({"4=KERB", "4=A"})},
                      {"distance from a remark", Lines({"5=1", "9=0", "99=/12.345"}),
                       Lines({"5=1", "99=12.345", "9=12.345"})},
                      {"zero without a remark", Lines({"5=1", "9=0", "5=2", "9=abc"}), Lines({"5=1", "5=2"})},
                      {"a distance clears the wait", Lines({"9=0", "9=5", "99=7"}), Lines({"9=5", "99=7"})},
                  });
}

TEST(SplitNumericCodes, SpreadsCodesContinuesStringsAndRepeatsAttributes) {
    // The first two digits stay together and each further digit stands alone, so 12345 becomes 12
    // 3 4 5. 90012 is kept whole and marks 12 as continued: the next 12 is written 90012,12, while
    // 13 is left as it is. Attributes that follow a code already serve its first point and are
    // repeated from the second on; without a code they are repeated before the first point too.
    ExpectOutputs(
        "SplitNumericCodes",
        {
            {"spread", Lines({"4=12345", "4=123", "4=12"}), Lines({"4=12 3 4 5", "4=12 3", "4=12"})},
            {"continuation", Lines({"4=90012", "4=12", "4=13"}), Lines({"4=90012", "4=90012,12", "4=13"})},
            {"attribute repeat", Lines({"4=1234", "91=X", "5=10", "5=11"}),
             Lines({"4=12 3 4", "91=X", "5=10", "91=X", "5=11"})},
            {"attributes in label order", Lines({"93=C", "90=A", "5=1", "5=2"}),
             Lines({"93=C", "90=A", "90=A", "93=C", "5=1", "90=A", "93=C", "5=2"})},
        });
}

TEST(SplitCodedPairs, CodesFromLabels94And95) {
    // The code from 95 carries on to later points, but the C that 4=2 adds applies to its own
    // point only. An empty 4 writes nothing, whereas an empty 7 is kept.
    ExpectOutputs("SplitCodedPairs",
                  {
                      {"code with curve", Lines({"5=1 95=KERB 4=2", "5=2"}),
                       Lines({"5=1", "4=KERB C", "5=2", "4=KERB"})},
                      {"no code", Lines({"5=1 7=1.0", "2=S"}), Lines({"5=1", "7=1.0", "2=S"})},
                      {"empty values kept", Lines({"5=1 4= 7="}), Lines({"5=1", "7="})},
                      {"a value holding =", Lines({"99=A=B", "5=1"}), Lines({"99=A=B", "5=1"})},
                  });
}

TEST(MoveCodesAfterPoints, CodeFollowsItsPoint) {
    // Once a code is read, the lines after it wait for the next 5=, so that point, code and held
    // lines come out in that order. A 96 before any code is written at once as 99. If the input
    // ends without a point, the held lines are still written, code first.
    ExpectOutputs("MoveCodesAfterPoints",
                  {
                      {"held back", Lines({"95=TREE", "94=3", "7=12.0000", "5=100", "9=1"}),
                       Lines({"5=100", "4=TREE+", "7=12.0000", "9=1"})},
                      {"96 is a remark", Lines({"96=WET", "95=A", "96=X", "5=1"}),
                       Lines({"99=WET", "5=1", "4=A+", "99=X"})},
                      {"no point follows", Lines({"95=TREE", "7=1"}), Lines({"4=TREE+", "7=1"})},
                  });
}

TEST(CorrectSlopeDistances, ConstantAndScale) {
    // A distance of 0 shows the constant alone, 0.0059. At 100 the result is 100.0052, so the
    // scale takes off about 0.0007; at 2 that loss vanishes in the rounding to four places.
    ExpectOutputs(
        "CorrectSlopeDistances",
        {
            {"distances", Lines({"5=1 9=100.0000", "9=0"}), Lines({"5=1", "9=100.0052", "9=0.0059"})},
            {"a value holding =", Lines({"99=A=B", "9=2"}), Lines({"99=A=B", "9=2.0059"})},
        });
    // A distance not wholly a number stays as it stands, named; never a made-up one.
    const test::ConverterRun run =
        test::RunNamed("CorrectSlopeDistances", Lines({"9=x", "5=2", "9=12,345", "9=", "9=100.0000"}));
    EXPECT_EQ(run.output, Lines({"9=x", "5=2", "9=12,345", "9=", "9=100.0052"}));
    EXPECT_EQ(
        run.notes,
        (std::vector<std::string>{
            "line 1: the slope distance \"x\" is not a number; it is written as it stands, not corrected",
            "line 3: the slope distance \"12,345\" has a decimal comma; it is written as it stands, "
            "not corrected",
            "line 4: no slope distance; it is written as it stands, not corrected"}));
}

TEST(JobTools, BadLinesFinish) {
    // Lines that could keep a splitter or a collector going round without end.
    for (const char* name : {"SplitCodedPairs", "CorrectSlopeDistances", "MoveCodesAfterPoints",
                             "SplitNumericCodes", "StripDrawingTags"}) {
        SCOPED_TRACE(name);
        // The input mixes a value holding '=', lines of separators alone, empty values and bare
        // labels. The checks below ask only for success and some output, since each rewriter
        // treats these lines in its own way.
        auto run = RunOver(FindConverter(name), Lines({"99=A=B", "%", "===", "95=", "4=", "4", "9"}));
        EXPECT_TRUE(run.result);
        EXPECT_FALSE(run.output.empty());
    }
}

} // namespace
} // namespace rawconv
