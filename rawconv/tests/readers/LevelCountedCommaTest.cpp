// Digital level (28), counted records (60), comma observations (39, 22) and PanTerra
// XIT (37).
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "rawconv/tests/readers/ReaderFixtures.h"

namespace rawconv {
namespace {

using test::AtColumns;
using test::CountOf;
using test::ExpectOutputs;
using test::Lines;
using test::RunNamed;

// Rb writes LevelBS and Rf writes LevelFS, with the reading as 6= and an HD value as 9=; a Z value
// writes 2= and 39= instead. A height that cannot be read also drops the readings behind it until
// the next readable one: after "100,0" point 101 is missing, after 101.0 point 102 is written.
TEST(ConvertM5Levels, ReadingsHeightsAndSkippedLines) {
    // The head needs its own CR LF because the level lines are appended straight to it. It writes
    // no output itself, and the last case leaves it out so that no line of its input begins with
    // "For M5".
    const std::string head = "For M5|Adr     1|TO  Project.dat|\r\n";
    // An empty expected text still demands success: the result is checked for each case, so a line
    // left out must not fail the run.
    ExpectOutputs(
        "ConvertM5Levels",
        {
            {"back sight",
             head +
                 Lines({"For M5|Adr 2|KD1      101      1|Rb        1.23456 m   |HD         12.345 m   |"}),
             Lines({"5=101", "4=LevelBS", "6=1.23456", "9=12.345"})},
            // "x 2.0" is no staff reading: named and left out.
            {"unknown type",
             head + Lines({"For M5|Adr 2|KD1      101|Rf 1.5 m|", "For M5|Adr 3|KD1      102|Rx 2.0 m|"}),
             Lines({"5=101", "4=LevelFS", "6=1.5"})},
            {"a reading with a decimal comma", head + Lines({"For M5|Adr 2|KD1      101|Rb 1,5 m|"}), ""},
            {"the readings after a height not read",
             head + Lines({"For M5|Adr 2|KD1      104|||Z 100,0 m|", "For M5|Adr 3|KD1      101|Rb 1.5 m|",
                           "For M5|Adr 4|KD1      105|||Z 101.0 m|", "For M5|Adr 5|KD1      102|Rf 1.5 m|"}),
             Lines({"2=105", "39=101.0", "5=102", "4=LevelFS", "6=1.5"})},
            {"h ignored", head + Lines({"For M5|Adr 2|KD1      101|Rh 2.0 m|HD 5 m|"}), ""},
            {"height",
             head +
                 Lines({"For M5|Adr 2|KD1      104      1|                |      |Z        100.000 m   |"}),
             Lines({"2=104", "39=100.000"})},
            {"height without a value", head + Lines({"For M5|Adr 2|KD1      104|||"}), ""},
            {"#####", head + Lines({"For M5|Adr 2|KD1      105 #####|Rb 1.0 m|HD 5 m|"}), ""},
            {"no For M5", Lines({"M5|Adr 2|KD1      101|Rb 1.0 m|"}), ""},
        });
}

// A record of code 60: its type line and value lines (index 1 is the line after the
// type line), the rest empty.
std::string CountedRecord(std::string_view type, std::size_t lines,
                          std::map<std::size_t, std::string> values) {
    // Only indexes 1 to lines reach the text; a value at 0 or beyond the last line is dropped
    // silently. CountedRecord("07", 1, {{1, "x"}}) gives "07", then "x", each with CR LF.
    std::string text = std::string(type) + "\r\n";
    // The lookup inserts an empty string for an index not given, which is why the map is taken by
    // value and is not const.
    for (std::size_t i = 1; i <= lines; ++i) text += values[i] + "\r\n";
    return text;
}

std::string Observation(const std::string& point, const std::string& code, const std::string& key) {
    // The 15 on the first value line counts itself, while the "99" record used below says 3 and
    // has three more lines after that one.
    return CountedRecord("05", 15,
                         {{1, "15"},
                          {2, point},
                          {3, code},
                          {7, "1.5"},
                          {8, "0.5"},
                          {9, "1.5707963267948966"},
                          {10, "12.3"},
                          {15, key}});
}

std::string SetupRecord(const std::string& station) {
    return CountedRecord("03", 28,
                         {{1, "28"},
                          {4, station},
                          {5, "1.55"},
                          {19, "RO" + station},
                          {20, "1.6"},
                          {21, "0"},
                          {22, "1.5707963267948966"},
                          {23, "25.0"}});
}

std::string StationBlock(const std::string& station) {
    return Lines(
        {"2=" + station, "3=1.55", "5=RO" + station, "4=RO", "6=1.6", "7=000.0000", "8=090.0000", "9=25.0"});
}

// Must agree with Observation. The angle 0.5 is in radians: 28.6479 degrees is 28 degrees 38
// minutes 52 seconds, written 028.3852; half of pi gives 090.0000.
std::string ObservationLines(const std::string& point, const std::string& code) {
    return Lines({"5=" + point, "4=" + code, "6=1.5", "7=028.3852", "8=090.0000", "9=12.3"});
}

// The set-ups stand behind all observations in the input, yet each is written before the first
// observation of its key: K1 takes S1, K2 takes S2 and K3 takes S3, in file order. The names of
// keys and set-ups are not matched with each other.
TEST(ConvertCountedRecords, StationsFetchedAsKeysChange) {
    // Between P1 and P2 (same key) stand a record of another type and a coordinate record.
    const std::string input = "header\r\n" + Observation("P1", "KERB", "K1") +
                              CountedRecord("99", 4, {{1, "3"}}) +
                              CountedRecord("00", 7, {{2, "CTRL"}, {3, "100"}, {4, "200"}, {5, "10"}}) +
                              Observation("P2", "KERB", "K1") + Observation("P3", "STN1", "K2") +
                              CountedRecord("07", 1, {{1, "x"}}) + Observation("P4", "", "K3") +
                              SetupRecord("S1") + SetupRecord("S2") + SetupRecord("S3");
    auto run = RunNamed("ConvertCountedRecords", input);
    // P3 has the code STN1, so the code becomes the point and RO becomes the code; P3 itself is
    // not written. P4 has no code and still gets an empty 4= line. The "99" and "07" records leave
    // no trace.
    EXPECT_EQ(run.output, StationBlock("S1") + ObservationLines("P1", "KERB") +
                              Lines({"2=CTRL", "38=100", "37=200", "39=10"}) +
                              ObservationLines("P2", "KERB") + StationBlock("S2") +
                              ObservationLines("STN1", "RO") + StationBlock("S3") +
                              ObservationLines("P4", ""));
    // Three keys meet three set-ups, and records of other types are passed over without a note.
    EXPECT_TRUE(run.notes.empty());
}

// A missing set-up costs only the station block: the observations are written all the same, and a
// note tells the user.
TEST(ConvertCountedRecords, MissingSetupsWriteNoStation) {
    // No "03" at all: observations alone, and one note.
    auto none = RunNamed("ConvertCountedRecords",
                         "header\r\n" + Observation("P1", "A", "K1") + Observation("P2", "A", "K2"));
    EXPECT_EQ(none.output, ObservationLines("P1", "A") + ObservationLines("P2", "A"));
    // Two keys ask for a set-up here, but the lack of any is reported once for the file and not
    // once for each key.
    ASSERT_EQ(none.notes.size(), 1u);
    EXPECT_NE(none.notes[0].find("no set-up records"), std::string::npos);

    // The first key -999 fetches nothing; a second station finds no set-up left.
    auto few = RunNamed("ConvertCountedRecords", "header\r\n" + Observation("P1", "A", "-999") +
                                                     Observation("P2", "A", "K1") +
                                                     Observation("P3", "A", "K2") + SetupRecord("S1"));
    // S1 goes to P2 and not to P1, since the key -999 must not use up a set-up.
    EXPECT_EQ(few.output, ObservationLines("P1", "A") + StationBlock("S1") + ObservationLines("P2", "A") +
                              ObservationLines("P3", "A"));
    EXPECT_EQ(few.notes,
              std::vector<std::string>{"line 34: no set-up left for this station: no station written"});

    // Records cut short by the end of the input finish.
    for (std::string cut :
         {std::string("h\r\n05\r\n15\r\nP1"), std::string("h\r\n99\r\n5\r\nx"), std::string("h")}) {
        // The inputs end inside an observation, inside a record of another type and right after
        // the header. Only the result is checked; what is written for a cut record is left open.
        auto run = RunNamed("ConvertCountedRecords", cut);
        EXPECT_TRUE(run.result);
    }
}

// The first line is passed over whatever it holds, so the lone station of the second case writes
// nothing. The angles get their point before the last four digits: 904530 becomes 90.4530 and a
// bare 1 becomes .1. An offset field moves the code one field on: F writes 72=, R writes 73=, and
// X writes no offset but still gives way to the code POST. A bare "-O" is taken as the code.
TEST(ConvertOffsetCommaRecords, StationsObservationsAndOffsets) {
    ExpectOutputs(
        "ConvertOffsetCommaRecords",
        {
            {"records",
             Lines({"5,FIRST,1,2,3,4,5,6", "3, ST1,x,x, 1.55",
                    "5, 101,1234530,904530, 12.345, 1.6,-OF1.50,KERB", "5,102,1234530,904530,5,1.6,CURB",
                    "5,103,1,2,3,4,-O", "5,104,1,2,3,4,-OR2.5,WALL", "5,105,1,2,3,4,-OX9,POST", "9,ignored"}),
             Lines({"2=ST1", "3=1.55",                                                                 //
                    "5=101", "6=1.6",  "72=1.50", "4=KERB",     "7=123.4530", "8=90.4530", "9=12.345", //
                    "5=102", "6=1.6",  "4=CURB",  "7=123.4530", "8=90.4530",  "9=5",                   //
                    "5=103", "6=4",    "4=-O",    "7=.1",       "8=.2",       "9=3",                   //
                    "5=104", "6=4",    "73=2.5",  "4=WALL",     "7=.1",       "8=.2",      "9=3",      //
                    "5=105", "6=4",    "4=POST",  "7=.1",       "8=.2",       "9=3"})},
            {"first line only", Lines({"3,ST1,,,1.5"}), ""},
        });
}

// The fields of a line decide its kind: with five, a filled last one makes a coordinate and an
// empty one a station. Here the point goes in after the third digit, so 0453000 becomes 045.3000,
// 453000 becomes 453.000 and 1 becomes "1.". Only the exact code STN turns into RO; STN1 stays.
TEST(ConvertRemarkCommaRecords, KindsByTheirFields) {
    ExpectOutputs(
        "ConvertRemarkCommaRecords",
        {
            {"remarks", Lines({" REMARK BAD LIGHT", " REMARK"}), Lines({"99=BAD LIGHT", "99= REMARK"})},
            {"coordinates", Lines({" A12 B ,100.0,200.0,10.0,CTRL", "A12B,1,2,3,X"}),
             Lines({"2=A12", "4=CTRL", "37=200.0", "38=100.0", "39=10.0", "2=A12B", "4=X", "37=2", "38=1",
                    "39=3"})},
            {"stations", Lines({"ST1,1.55,RO1,0453000,", "ST2,1.55,RO1,453000"}),
             Lines({"2=ST1", "3=1.55", "62=RO1", "21=045.3000", "2=ST2", "3=1.55", "62=RO1", "21=453.000"})},
            {"observations", Lines({"101, 1.6,0901020,0450000,12.345,STN", "102,1.6,1,2,3,STN1"}),
             Lines({"5=101", "4=RO", "6= 1.6", "7=090.1020", "8=045.0000", "9=12.345", //
                    "5=102", "4=STN1", "6=1.6", "7=1.", "8=2.", "9=3"})},
        });
}

// A comma line of n fields, the given ones filled.
std::string CommaLine(std::size_t n, std::map<std::size_t, std::string> fields) {
    // Fields count from 1, as in the cases below: CommaLine(4, {{2, "77"}, {4, "other"}}) gives
    // ",77,,other".
    std::string line;
    for (std::size_t i = 1; i <= n; ++i) line += (i > 1 ? "," : "") + fields[i];
    return line;
}

// Puts the sub-record into the fourth comma field, behind a 0 in the second, where the comma
// records carry their two-digit type. A comma inside the sub-record therefore cuts it in two,
// which the decimal comma case relies on.
std::string SubRecord(std::string sub) {
    return "X,0,," + sub;
}

// A code is held until a shot comes, but for different spans: one from a "51" sub-record serves
// the next shot only, even if that shot is left out, while one from a "21" comma record stays for
// both "31" lines after it.
TEST(ConvertPanTerraXit, SubRecordsAndCommaRecords) {
    // One literal for each fixed-width part: type, point, distance, two angles and height. The
    // point loses its leading zeros, 0012 becoming 12, while the other values keep theirs and get
    // an implied decimal point: 0123456 becomes 0123.456 and 01500 becomes 01.500.
    const std::string observation = "01"
                                    "0012"
                                    "0123456"
                                    "0901020"
                                    "0450000"
                                    "01500";
    // The code runs across the first two parts, TRE and E, and comes out as TREE. Of the three
    // number parts only the middle one is written, as 92=01.234; the zero ones give no line.
    const std::string codeRecord = "51"
                                   "TRE"
                                   "E   "
                                   "xxxx"
                                   "00000"
                                   "01234"
                                   "00000";
    // The "11" sub-record has wider parts than "01": eight digits for the distance and for each
    // angle, so 09010200 becomes 090.10200. In the comma records the blank in "KE RB" is dropped,
    // "STN 0012" becomes point 12, and an empty thirteenth field of a "31" line is written as
    // 6=99.
    ExpectOutputs(
        "ConvertPanTerraXit",
        {
            {"observation", Lines({"header", SubRecord(observation)}),
             Lines({"5=12", "6=01.500", "7=090.1020", "8=045.0000", "9=0123.456"})},
            {"code and attributes once",
             Lines({"header", SubRecord(codeRecord), SubRecord(observation), SubRecord(observation)}),
             Lines({"5=12", "4=TREE", "92=01.234", "6=01.500", "7=090.1020", "8=045.0000", "9=0123.456", //
                    "5=12", "6=01.500", "7=090.1020", "8=045.0000", "9=0123.456"})},
            {"backsight, station, short and ended sub-records",
             Lines({"header", SubRecord("11RO1     012345670901020004500000015  "),
                    SubRecord("31ST1     001550"), SubRecord("01001  "), SubRecord("010012012345609010")}),
             Lines({"62=RO1", "6=01.5", "7=090.10200", "8=045.00000", "9=01234.567", //
                    "2=ST1", "3=001.550"})}, // the short one and the one without its vertical angle: left out
            {"a shot without its vertical angle, its code with it",
             Lines(
                 {"header", SubRecord(codeRecord), SubRecord("010012012345609010"), SubRecord(observation)}),
             Lines({"5=12", "6=01.500", "7=090.1020", "8=045.0000", "9=0123.456"})},
            {"a sub-record split at a decimal comma",
             Lines({"header", SubRecord("01001201234,56090102004500001500")}), ""},
            {"comma records",
             Lines({"header", CommaLine(5, {{1, "X"}, {2, "10"}, {4, "ST1  "}, {5, " 1.55"}}),
                    CommaLine(17, {{2, "11"}, {4, "RO2 "}, {14, "4"}, {15, " 2"}, {16, "3"}, {17, "1.6"}}),
                    CommaLine(4, {{2, "21"}, {4, "KE RB"}}),
                    CommaLine(
                        13, {{2, "31"}, {4, "STN 0012"}, {10, "12.345"}, {11, " 90.1020"}, {12, "45.0000"}}),
                    CommaLine(13, {{2, "31"}, {4, "TREE "}, {10, "1"}, {11, "2"}, {12, "3"}, {13, " 1.6"}}),
                    CommaLine(4, {{2, "77"}, {4, "other"}})}),
             Lines({"2=ST1", "3=1.55",                                              //
                    "62=RO2", "6=1.6", "7=2", "8=3", "9=4",                         //
                    "5=12", "4=KERB", "6=99", "7=90.1020", "8=45.0000", "9=12.345", //
                    "5=TREE", "4=KERB", "6=1.6", "7=2", "8=3", "9=1"})},
        });
}

// Lines with too few fields must neither stop a reader nor make it fail. The output is not
// checked, so a change in what such lines write does not show here.
TEST(CommaReaders, ShortAndOddLinesFinish) {
    for (const char* name : {"ConvertOffsetCommaRecords", "ConvertRemarkCommaRecords", "ConvertPanTerraXit",
                             "ConvertM5Levels", "ConvertCountedRecords"}) {
        SCOPED_TRACE(name);
        // The same input goes to all five readers. "For M5" comes first so that readers passing
        // over their first line still meet the bare "5" and "3"; "X,0,,51" is a code sub-record
        // with nothing behind its type.
        auto run = RunNamed(name, Lines({"For M5", "5", "3", ",", "X,0,,51", "|||", "05", "", "00"}));
        EXPECT_TRUE(run.result);
    }
}

} // namespace
} // namespace rawconv
