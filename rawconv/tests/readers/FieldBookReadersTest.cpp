// Husky (9), Eclipse (6), Pocket Surveyor (15), point pairs (14), field-book report
// (51) and Nikon AP700 (1).
#include <gtest/gtest.h>

#include "rawconv/tests/readers/ReaderFixtures.h"

namespace rawconv {
namespace {

using test::AtColumns;
using test::ConverterRun;
using test::ExpectOutputs;
using test::Lines;
using test::ReadBytes;
using test::RunNamed;

// Record kind is decided by fixed columns: the keywords count only at column 0, so START moved to
// column 1 is read as an observation whose code happens to be START. The cases also pin what a
// blank field does. A blank target height still yields an empty 6=, while a blank distance drops
// the whole observation.
TEST(ConvertHusky, StationsObservationsRemarksAndEnd) {
    // Heights are four characters wide with three implied decimals, so "1500" becomes 1.500 and "
    // 150" becomes .150, its blank trimmed and no zero added. The leading blank in " 150" matters,
    // because it keeps the digits right-aligned against the angle that starts at column 34.
    const std::string start =
        AtColumns({{0, "START"}, {14, "ST1"}, {20, "1500"}, {24, "RO1"}, {30, " 150"}, {34, "000.0000"}});
    // Only the target height has an implied decimal point; the distance and both angles carry
    // their own and pass through unchanged. Output order differs from column order: the distance
    // at column 14 comes last, as 9=, after the angles.
    const std::string shot =
        AtColumns({{0, "KERB"}, {6, "1600"}, {10, "101"}, {14, "12.345"}, {26, "123.4530"}, {36, "90.0000"}});
    // Columns 10 to 13, where a shot has its point number, are blank here. That is what turns the
    // line into a sight to a known point, written as 62=STN1 instead of a 5= and 4= pair.
    const std::string backsight =
        AtColumns({{0, "STN1"}, {6, "1600"}, {14, "25.0"}, {26, "0.0000"}, {36, "90.0000"}});
    // The remark loses just its three-letter keyword, so the blank after REM survives in "99=
    // REMOTE CHECK" and the REM inside REMOTE is untouched. END stops the reading: the complete
    // shot after it must leave no output.
    ExpectOutputs(
        "ConvertHusky",
        {
            {"station and shots", Lines({start, shot, backsight}),
             Lines({"2=ST1", "3=1.500", "62=RO1", "6=.150", "21=000.0000",               //
                    "5=101", "4=KERB", "6=1.600", "7=123.4530", "8=90.0000", "9=12.345", //
                    "62=STN1", "6=1.600", "7=0.0000", "8=90.0000", "9=25.0"})},
            {"remark and end", Lines({"REM REMOTE CHECK", "END", shot}), Lines({"99= REMOTE CHECK"})},
            {"indented keyword is an observation",
             Lines(
                 {AtColumns({{1, "START"}, {6, "1600"}, {10, "7"}, {14, "1.0"}, {26, "2.0"}, {36, "3.0"}})}),
             Lines({"5=7", "4=START", "6=1.600", "7=2.0", "8=3.0", "9=1.0"})},
            {"a blank target height is an empty value, not a lone point",
             Lines({AtColumns({{0, "KERB"}, {10, "8"}, {14, "1.0"}, {26, "2.0"}, {36, "3.0"}})}),
             Lines({"5=8", "4=KERB", "6=", "7=2.0", "8=3.0", "9=1.0"})},
            {"an observation without its distance is left out",
             Lines({AtColumns({{0, "KERB"}, {10, "9"}, {26, "2.0"}, {36, "3.0"}})}), ""},
        });
}

// Code, attribute and remark records write nothing themselves. They are held until the next 01
// observation, which places them between its target height and its angles and then clears them, so
// the second of two identical shots comes out bare. An 11 record in between is written at once and
// does not use them up.
TEST(ConvertEclipse, HeldValuesWaitForTheNextObservation) {
    // The fields touch without separators, so each width is significant. Decimal points are
    // implied: 01500 gives 01.500, 0012345 gives 0012.345, and 1234530 gives 123.4530. Leading
    // zeros are kept in measurements but stripped from the point number, so 0012 becomes 12.
    const std::string shot = AtColumns({{0, "00001"},
                                        {5, "01"},
                                        {7, "0012"},
                                        {11, "0012345"},
                                        {18, "1234530"},
                                        {25, "0904530"},
                                        {32, "01500"}});
    // Kept apart from the 5= and 6= lines because held values are written between those and the
    // measurements. The case with a code can then insert them and still share this tail.
    const std::string shotValues = "7=123.4530\r\n8=090.4530\r\n9=0012.345\r\n";
    // A second 51 record replaces the first completely, so neither OLD CODE nor its three
    // attributes appear. Zero attributes are omitted: of 00000, 01234 and 00000 only 92=01.234
    // remains. The code is cut into two column fields joined by a blank, hence "TRE E 12". Point
    // 0000 loses all its zeros and leaves an empty 5=, yet the observation is kept.
    ExpectOutputs(
        "ConvertEclipse",
        {
            {"observation", Lines({shot}), "5=12\r\n6=01.500\r\n" + shotValues},
            {"code, attributes and remark",
             Lines({AtColumns(
                        {{5, "51"}, {7, "OLD"}, {10, "CODE"}, {18, "00100"}, {23, "00200"}, {28, "00300"}}),
                    AtColumns(
                        {{5, "51"}, {7, "TRE"}, {10, "E 12"}, {18, "00000"}, {23, "01234"}, {28, "00000"}}),
                    AtColumns({{5, "61"}, {7, "WET GROUND"}}),
                    AtColumns({{5, "11"}, {7, "RO1"}, {16, "0100000"}, {23, "00000000"}, {31, "09000000"}}),
                    shot, shot}),
             Lines({"62=RO1", "6=", "7=000.00000", "8=090.00000", "9=0100.0000", "5=12", "6=01.500",
                    "4=TRE E 12", "92=01.234", "99=WET GROUND"}) +
                 shotValues + "5=12\r\n6=01.500\r\n" + shotValues},
            {"station", Lines({AtColumns({{5, "31"}, {7, "ST1"}, {17, "15000"}})}),
             Lines({"2=ST1", "3=1.5000"})},
            {"skipped lines",
             Lines({AtColumns({{1, "0000"}, {5, "01"}}), AtColumns({{5, "F1"}}), "12301", "x"}), ""},
            {"point 0000, no target height",
             Lines({AtColumns({{5, "01"}, {7, "0000"}, {11, "0012345"}, {18, "1234530"}, {25, "0904530"}})}),
             Lines({"5=", "6=", "7=123.4530", "8=090.4530", "9=0012.345"})},
            {"an observation whose angle is not digits alone is left out",
             Lines({AtColumns({{5, "01"}, {7, "0012"}, {11, "0012345"}, {18, "123,530"}, {25, "0904530"}})}),
             ""},
        });
}

// The target height is state carried between records. A 102 or 105 record sets it, and it is
// written once, with the next observation: 1.6 from the station line appears at the first sight
// and is not repeated for point 101, then 1.7 appears at 102. When a height cannot be read,
// observations are dropped until a readable one arrives, so none is stored under an outdated
// height.
TEST(ConvertPocketSurveyor, RecordsAndTheTargetHeight) {
    // Values are separated by runs of blanks, so uneven spacing before 1.0 and 2.0 changes
    // nothing. Coordinates and offsets are written in swapped order: 100.0 200.0 gives 37=200.0
    // before 38=100.0, and 0.5 0.2 gives 72=0.2 before 73=0.5. Short lines, a non-numeric record
    // type and the type 999 give no output.
    ExpectOutputs(
        "ConvertPocketSurveyor",
        {
            {"records",
             Lines({"1     1   JOB7", "1     102 ST1 1.55 1.6 RO01 0.0000",
                    "1     111 RO01 0.0000 90.0000 25.0 RO1", "1     111 101 12.3456 90.0000 12.3 KERB",
                    "1     105 1.7", "1     111 102    1.0   2.0 3.0 TREE",
                    "1     61  CP1 100.0 200.0 10.0 CTRL", "1     123 x x 0.5 0.2", "1     45  NOTE", "short",
                    "1     abc 1 2", "1     999 1 2"}),
             Lines({"50=JOB7",                                                                    //
                    "2=ST1",   "3=1.55", "62=RO01",   "21=0.0000",                                //
                    "5=RO1",   "6=1.6",  "7=0.0000",  "8=90.0000", "9=25.0",                      //
                    "5=101",   "4=KERB", "7=12.3456", "8=90.0000", "9=12.3",                      //
                    "5=102",   "6=1.7",  "4=TREE",    "7=1.0",     "8=2.0",   "9=3.0",            //
                    "2=CP1",   "4=CTRL", "37=200.0",  "38=100.0",  "39=10.0", "72=0.2", "73=0.5", //
                    "99=NOTE"})},
            {"a missing word moves the later ones: no number in the distance's place, left out",
             Lines({"1     111 103 1.0 2.0 KERB"}), ""},
            {"the observations after a target height not read are left out",
             Lines({"1     105 1,7", "1     111 104 1.0 2.0 3.0 KERB", "1     105 1.8",
                    "1     111 105 1.0 2.0 3.0 KERB"}),
             Lines({"5=105", "6=1.8", "4=KERB", "7=1.0", "8=2.0", "9=3.0"})},
        });
}

// Each line has room for two points, three ten-column fields apiece, the second starting at column
// 30. Nothing is read before the first line that begins with 0, so a file without one gives empty
// output.
TEST(ConvertPointPairs, TwoPointsALineAndCodes) {
    // The code from the 080 line stays in force for the points after it, and just its first word
    // is used: "TREE 12" gives TREE on both. A half whose three values are all zero writes no
    // point, but 0.00 next to 1 and 2 is a real coordinate and is kept. The jump from 5=1 to 5=3
    // shows that numbers are not closed up.
    ExpectOutputs(
        "ConvertPointPairs",
        {
            {"pairs",
             Lines({"HEADER", "080TREE 12", AtColumns({{0, "100.0"}, {10, "200.0"}, {20, "10.0"}}),
                    AtColumns({{0, "0.0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.00"}, {40, "1"}, {50, "2"}}),
                    "080", " 999", "999", AtColumns({{0, "0"}, {10, "5"}})}),
             // A blank half holds no point, a point without its northing is
             // left out (named); both keep their numbers.
             Lines({"5=1", "4=TREE", "38=100.0", "37=200.0", "39=10.0", //
                    "5=3", "4=TREE", "38=0.00", "37=1", "39=2"})},
            {"no line beginning 0", Lines({"HEADER", "1 2 3"}), ""},
        });
}

// Builds one point line of the report with fixed coordinates, so the tests vary just the number,
// feature, suffix and two attributes. Each argument must fit before the next column: an attribute
// passed as first has five characters, from 61 to 65.
std::string ReportPoint(std::string_view number, std::string_view feature, std::string_view suffix,
                        std::string_view first, std::string_view second) {
    // The attributes start at 61 and 66, so "0.3" and "6" have two blanks between them. The remark
    // keeps that gap as 99=0.3  6, while the code joins the same values with one blank, as TREE
    // 0.3 6.
    return AtColumns({{0, number},
                      {7, feature},
                      {20, suffix},
                      {61, first},
                      {66, second},
                      {105, "1000.000"},
                      {117, "2000.000"},
                      {127, "  10.000"}}, // right-aligned: column 127 also ends the second coordinate
                     136);
}

// Points count only inside a block, so this test follows the opening and closing of blocks as well
// as the fields of a line. Point 99 stands before any heading and is lost, and a short line inside
// a block is passed over without ending it.
TEST(ConvertFieldBookReport, BlocksOfPoints) {
    // The blanks are part of the text that is recognised, so keep the spacing exactly when
    // editing.
    const std::string heading = "    Pt# Feature    Codes    RodHt HorAngle  zVAngle  SlopeDst  ";
    const std::string blockEnd =
        "                            -------------------    End of Data Block for Station 1";
    // The heading directly after the block end does not open a new block, so point 104 is dropped;
    // 105 is read after the later plain heading. The three suffixes cover the ways a code is
    // built: "  0" adds the attributes, "  2" is appended to the feature in their place, and a
    // blank one adds whichever attributes are present.
    const std::string input =
        Lines({"REPORT", "not a heading", ReportPoint("99", "lost", "", "", ""), heading,
               ReportPoint("101", "tree", "  0", "0.3", "6"), "short line",
               ReportPoint("102", "tree", "  2", "0.3", "6"), ReportPoint("103", "MH", "   ", "", "7"),
               blockEnd, heading, ReportPoint("104", "skipped", "", "", ""), heading + "x", heading,
               ReportPoint("105", "kerb", "", "", "")});
    // The first coordinate column goes to 38= and the second to 37=, and the padding of the height
    // is trimmed. These lines are the same for every point because the helper fixes the
    // coordinates.
    const std::string xyz = "38=1000.000\r\n37=2000.000\r\n39=10.000\r\n";
    // Features are upper-cased, so tree becomes TREE. Attributes are written as a remark even when
    // the suffix keeps them out of the code, as for TREE2. With neither attribute present, as for
    // 105, there is no 99= line at all.
    EXPECT_EQ(RunNamed("ConvertFieldBookReport", input).output,
              "5=101\r\n4=TREE 0.3 6\r\n" + xyz + "99=0.3  6\r\n" + //
                  "5=102\r\n4=TREE2\r\n" + xyz + "99=0.3  6\r\n" +  //
                  "5=103\r\n4=MH 7\r\n" + xyz + "99=7\r\n" +        //
                  "5=105\r\n4=KERB\r\n" + xyz);
}

// Each station, observation or coordinate record is preceded by an empty line, whereas comment
// records add their line without one. An unknown kind such as XX produces nothing, not even the
// empty line.
TEST(ConvertNikonAp700, RecordsAndComments) {
    // SO has an empty id field after the point that SS lacks, so its height, distance and angles
    // sit one field further on; a time before the code is skipped in both. An empty elevation is
    // still written as 39=, but an empty code gives no 4= line. Comment keys are matched by exact
    // case and directly after the comma: $spr maps to 92=, while $SPR stays an ordinary remark.
    ExpectOutputs(
        "ConvertNikonAp700",
        {
            {"records",
             Lines({"CO,Nikon RAW data format V2.00", "ST,ST1,,RO1,,1.550,,0.0000", "ST,ST2,,,,1.5",
                    "SS,101,1.6,12.345,123.4530,90.0000,,KERB", "MP,CP1,,100.0,200.0,10.0", "MX,CP2,,1,2,3",
                    "CP,RO1,,1.6,25.0,0.0000,90.0000", "XX,yy"}),
             Lines({"99=",   "",       "2=ST1",    "3=1.550",  "62=RO1",     "21=0.0000", "",
                    "2=ST2", "3=1.5",                                                                 //
                    "",      "5=101",  "4=KERB",   "6=1.6",    "7=123.4530", "8=90.0000", "9=12.345", //
                    "",      "5=CP1",  "38=100.0", "37=200.0", "39=10.0",    "",          "5=CP2",
                    "38=1",  "37=2",   "39=3", //
                    "",      "62=RO1", "6=1.6",    "7=0.0000", "8=90.0000",  "9=25.0"})},
            // Every coordinate record is a point with its code: a known one (UP,
            // RE) that no set-up occupies or sights and a calculated one (CC)
            // coordinated points; a stake-out shot (SO) and a face-1 observation
            // (F1) are read as a shot and a control observation.
            {"other records of the published layout",
             Lines({"UP,U1,,10.0,20.0,3.0,CP", "RE,R1,,11.0,21.0,,", "CC,C1,,12.0,22.0,5.0,PEG",
                    "SO,104,,1.6000,20.0000,10.0000,90.0000,09:20:00,SET",
                    "F1,RO1,1.600,25.000,0.0000,90.0000,09:14:03"}),
             Lines({"",      "5=U1",   "4=CP",     "38=10.0",   "37=20.0",   "39=3.0",
                    "",      "5=R1",   "38=11.0",  "37=21.0",   "39=",       "",
                    "5=C1",  "4=PEG",  "38=12.0",  "37=22.0",   "39=5.0",    "",
                    "5=104", "4=SET",  "6=1.6000", "7=10.0000", "8=90.0000", "9=20.0000",
                    "",      "62=RO1", "6=1.600",  "7=0.0000",  "8=90.0000", "9=25.000"})},
            {"comments",
             Lines({"CO,/$spr=4.5", "CO,/mos9=12", "CO,/mos7=3", "CO,/$gir=0.5", "CO,/$hei=2",
                    "CO,/KERB/extra", "CO, /$gir=0.5", "CO,/$SPR=1"}),
             Lines({"92=4.5", "91=12", "91=3", "91=0.5", "93=2", "99=KERB", "99=0.5", "99=$SPR=1"})},
        });
}

// The same point is given three ways and must give the same job lines. A wrong order would swap
// easting and northing without any visible error, which is why the values 100.0 and 200.0 differ.
TEST(ConvertNikonAp700, CoordinateOrderAsTheFileStatesIt) {
    // With no order comment, the first plan coordinate is taken as 38= and the second as 37=.
    const std::string eastingFirst =
        RunNamed("ConvertNikonAp700", Lines({"MP,CP1,,100.0,200.0,10.0"})).output;
    const std::string stated =
        RunNamed("ConvertNikonAp700", Lines({"CO,Coord Order: ENZ", "MP,CP1,,100.0,200.0,10.0"})).output;
    // Both the comment and the two values are reversed here, so the reversals must cancel out in
    // the output.
    const std::string northingFirst =
        RunNamed("ConvertNikonAp700", Lines({"CO,Coord Order: NEZ", "MP,CP1,,200.0,100.0,10.0"})).output;
    EXPECT_EQ(eastingFirst, Lines({"", "5=CP1", "38=100.0", "37=200.0", "39=10.0"}));
    // The order comment also leaves an empty remark of its own, which is why 99= precedes the
    // point.
    EXPECT_EQ(stated, "99=\r\n" + eastingFirst);
    EXPECT_EQ(northingFirst, "99=\r\n" + eastingFirst);
}

// The angles stand in the unit the "Angle Units:" comment names: in gons (as a
// public NPL-352 sample has them) each angle of a station, shot and backsight
// is written to the job in degrees, minutes and seconds; after a "DDDMMSS"
// comment they are written as they stand again.
TEST(ConvertNikonAp700, AnglesInGonsAreWrittenInDegrees) {
    // The unit comment stays in force until the next one, so its position among the records
    // matters. The last shot, after DDDMMSS, shows that the switch back works within one file.
    const ConverterRun run =
        RunNamed("ConvertNikonAp700",
                 Lines({"CO,Angle Units: Gons", "ST,1,,9,,1.430,100.0000,50.0000",
                        "SS,2,1.500,8.986,107.9916,102.3376,14:00:04,P",
                        "CP,9,,1.500,10.000,200.0000,100.0000,14:05:00,ST", "CO,Angle Units: DDDMMSS",
                        "SS,3,1.500,7.706,110.4854,103.4352,14:00:51,P"}));
    // The streamed message is evaluated only if the check fails, so front() is not called on an
    // empty list of notes.
    EXPECT_TRUE(run.notes.empty()) << run.notes.front();
    // One gon is 0.9 degrees: 107.9916 gons is 97.19244 degrees, or 97 degrees 11 minutes 33
    // seconds, written 097.1133. Converted degrees are padded to three digits. The station's 21=
    // comes from its eighth field, 50.0000 gons giving 045.0000, not from the 100.0000 before it.
    // Distances and heights are not converted.
    EXPECT_EQ(run.output,
              Lines({"99=", "",     "2=1",     "3=1.430",    "62=9",       "21=045.0000",            //
                     "",    "5=2",  "4=P",     "6=1.500",    "7=097.1133", "8=092.0614",  "9=8.986", //
                     "",    "62=9", "6=1.500", "7=180.0000", "8=090.0000", "9=10.000",    "99=",     //
                     "",    "5=3",  "4=P",     "6=1.500",    "7=110.4854", "8=103.4352",  "9=7.706"}));
}

// A file in the layout the instruments write and the public format
// descriptions give (Nikon RAW V2.00): coordinate records of seven fields
// (kind, point, point id, the plan coordinates in the comment's order,
// elevation, code), a station record of eight, observations with a time before
// their code. It converts whole, the values where the layout puts them, with
// no note: the control keeps its coordinates (north first, as the comment says).
TEST(ConvertNikonAp700, APublishedLayoutFileConvertsWhole) {
    // The fixture is read as raw bytes from the directory named by RAWCONV_FIXTURES, so the test
    // depends on that definition being set by the build.
    const ConverterRun run =
        RunNamed("ConvertNikonAp700", ReadBytes(std::string(RAWCONV_FIXTURES) + "/nikon/published.raw"));
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(run.notes.empty()) << run.notes.front();
    // S1 and RO1, which the set-up occupies and sights, are written as 102= ahead of the station
    // itself, while the unused point 201 gets 5=. Changing a set-up in the fixture can therefore
    // change how its coordinate records come out.
    EXPECT_EQ(run.output,
              Lines({"99=",      "99=",     "99=",     "99=",                                      //
                     "",         "102=S1",  "4=STN",   "38=5000.000", "37=2000.000", "39=100.000", //
                     "",         "102=RO1", "4=STN",   "38=5050.000", "37=2075.000", "39=101.250", //
                     "99=",                                                                        //
                     "",         "2=S1",    "3=1.550", "62=RO1",      "21=0.0000",                 //
                     "",         "62=RO1",  "6=1.600", "7=0.0000",    "8=89.1200",   "9=90.139",   //
                     "",         "5=101",   "4=KERB",  "6=1.600",     "7=45.3000",   "8=90.1020",
                     "9=12.345", "91=0.5", //
                     "",         "5=102",   "4=KERB",  "6=1.600",     "7=60.1500",   "8=89.5510",
                     "9=15.500",                                                                 //
                     "",         "62=RO1",  "6=1.600", "7=0.0000",    "8=89.1200",   "9=90.139", //
                     "",         "5=201",   "4=PEG",   "38=5010.000", "37=2010.000", "39=100.500"}));
    // A station record that ends in an empty field is as whole.
    EXPECT_EQ(RunNamed("ConvertNikonAp700", Lines({"ST,S1,,RO1,,1.550,33.4124,0.0000,"})).output,
              Lines({"", "2=S1", "3=1.550", "62=RO1", "21=0.0000"}));
}

} // namespace
} // namespace rawconv
