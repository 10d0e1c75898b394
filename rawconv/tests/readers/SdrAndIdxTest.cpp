// The SDR reader (codes 4, 7, 29, 57, 65) and the Leica IDX reader (codes 10, 59).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "rawconv/RunConverter.h"
#include "rawconv/tests/readers/ReaderCases.h"

namespace rawconv {
namespace {

using test::ExpectReaderCases;
using test::ReaderCase;

// A value right-aligned in n columns (SDR2x numbers).
std::string R(std::string_view value, std::size_t n) {
    // A value longer than n comes back whole, not cut, and so shifts the columns after it. The
    // size test comes first because n - value.size() is unsigned and would wrap to a huge count.
    return std::string(n > value.size() ? n - value.size() : 0, ' ') + std::string(value);
}
// A value left-aligned in 16 columns (SDR33 fields).
std::string F(std::string_view value) {
    std::string field(value);
    // resize pads a short value and also cuts one longer than 16, so the field after it starts at
    // its own column either way.
    field.resize(16, ' ');
    return field;
}

// The record id is the first four characters and the layout name follows. Records standing before
// this line are ignored. Unlike the SDR33 header it leaves no remark in the output.
const std::string kSdr2xHeader = "00NMSDR20 V03-05";

// Runs a handful of SDR2x records through modes 0, 1 and 2. Numbers keep the blanks of their ten
// columns in the output, while point numbers lose their leading zeros, so 0012 becomes 12.
TEST(Sdr, Sdr2xLayout) {
    // Four characters of id, four of point number, then easting, northing, elevation and
    // instrument height in ten columns each, and the description. The height loses its trailing
    // zeros: "     1.500" is written as "3=     1.5".
    const std::string station =
        "02KI0001" + R("1000.000", 10) + R("2000.000", 10) + R("10.000", 10) + R("1.500", 10) + "STN  ";
    // The 30 blank columns stand for three missing coordinates, which write no 37, 38 or 39 lines.
    // A height of zero is still a height and comes out as "0.", and the missing description still
    // writes an empty "4=".
    const std::string zeroHeight = "02KI0007" + R("", 30) + R("0.000", 10);
    // Station 1 sights point 2. The first ten columns after the numbers are blank and the angle
    // stands in the second ten, which gives "62=2" and "7=000.0000".
    const std::string backsight = "07KI00010002" + R("", 10) + R("0", 10);
    // Distance, vertical angle and horizontal angle follow the two point numbers. The slash in the
    // code becomes a blank, so "KERB/C" is expected as "KERB C".
    const std::string shot = "09F100010012" + R("12.340", 10) + R("90", 10) + R("0", 10) + "KERB/C  ";
    // A distance without a decimal point: cutting trailing zeros here would turn 150 into 15, so
    // the expected value is "       150". The record ends before its code, which still writes
    // "4=".
    const std::string wholeDistance = "09F100010013" + R("150", 10) + R("90", 10) + R("0", 10);
    const std::string point = "08KI0005" + R("1.000", 10) + R("2.000", 10) + R("3.000", 10) + "PT";
    // The lines a shot writes after its point number. The "5=" line is kept apart because a target
    // height, when one is pending, goes between it and these.
    const std::vector<std::string> shotLabels = {"4=KERB C", "7=.0000", "8=90.0000", "9=    12.34"};
    // head is taken by value, so the caller's list stays as it was and calls can be nested to
    // chain several blocks.
    auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // A row holds its title, the converter's name, the mode, the input lines and the output lines
    // expected. In the height row 1.600 is replaced by 1.700 before any shot uses it, the first
    // shot takes 1.700, the second has no "6=" line, and 1.800 has no shot left to go with. In
    // mode 0 the points wait until the shots are written, each block with an empty line before it
    // and one more after the last. Mode 1 writes the points where they stand, without empty lines.
    const ReaderCase cases[] = {
        {"no header: nothing", "ConvertSdr", 0, {station, shot}, {}},
        {"lines before the header are ignored; records in order",
         "ConvertSdr",
         0,
         {"13NMBEFORE", kSdr2xHeader, station, zeroHeight, backsight, "10NMJOB1", "13NMNOTE  ", "01KI",
          "11KI0001"},
         {"2=1", "38=  1000.000", "37=  2000.000", "39=    10.000", "3=     1.5", "4=STN", "2=7", "3=     0.",
          "4=", "62=2", "7=000.0000", "50=JOB1", "99=NOTE"}},
        {"the last of two heights once; a height after the last shot nothing",
         "ConvertSdr",
         0,
         {kSdr2xHeader, "03NM" + R("1.600", 10), "03NM" + R("1.700", 10), shot, shot,
          "03NM" + R("1.800", 10)},
         with(with({"5=12", "6=     1.700"}, shotLabels), with({"5=12"}, shotLabels))},
        {"a distance without a point keeps its zeros",
         "ConvertSdr",
         0,
         {kSdr2xHeader, wholeDistance},
         {"5=13", "4=", "7=.0000", "8=90.0000", "9=       150"}},
        {"mode 0: points at the end",
         "ConvertSdr",
         0,
         {kSdr2xHeader, point, shot, point},
         with(with({"5=12"}, shotLabels),
              {"", "5=5", "4=PT", "38=     1.000", "37=     2.000", "39=     3.000", "", "5=5", "4=PT",
               "38=     1.000", "37=     2.000", "39=     3.000", ""})},
        {"mode 1: points in place",
         "ConvertSdr",
         1,
         {kSdr2xHeader, point},
         {"5=5", "4=PT", "38=     1.000", "37=     2.000", "39=     3.000"}},
        {"mode 2 without points: nothing extra",
         "ConvertSdr",
         2,
         {kSdr2xHeader, shot},
         with({"5=12"}, shotLabels)},
    };
    ExpectReaderCases(cases);
}

// The shared fixture testdata/importer/coords.sdr through the converter: its
// coordinate record "1x20.000" is left out and named, as the importer's own SDR
// reader (mode 121) leaves it out, never read as 1.000.
TEST(Sdr, ACoordinateThatIsNotANumberLeavesItsRecordOutAsTheImporterDoes) {
    // The importer's fixture, from the converter's fixtures up to the tree's top.
    std::ifstream in(std::string(RAWCONV_FIXTURES) + "/../../../testdata/importer/coords.sdr",
                     std::ios::binary);
    // Stops the test when the fixture cannot be opened. An empty text would meet the two checks
    // for missing strings below without having tested anything.
    ASSERT_TRUE(in);
    // The parentheses around the first iterator are needed: without them the statement would
    // declare a function named sdr instead of a string. The stream is binary so that line ends
    // reach the reader unchanged.
    const std::string sdr((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Mode 1 writes coordinate records in place, so a record that was kept shows up as a "5="
    // line.
    const test::ConverterRun run = test::RunOver(FindConverter("ConvertSdr"), sdr, 1);
    // Leaving out a record does not make the conversion fail; the loss is told in the notes alone.
    EXPECT_TRUE(run.result);
    // Both the spoilt text and point 102 must be missing, so the record goes as a whole and not
    // just its easting. Point 101 must still be there, which an empty output would not satisfy.
    EXPECT_EQ(run.output.find("1x20"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("5=102"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("5=101"), std::string::npos) << run.output;
    // The note quotes the field with its padding: two blanks and eight characters fill the ten
    // columns. Searching the list lets the fixture cause other notes as well.
    EXPECT_NE(std::find(run.notes.begin(), run.notes.end(),
                        "line 6: the easting \"  1x20.000\" is not a number; the line is left out"),
              run.notes.end());
    // The last three are texts that strtod accepts, so a check that merely asks whether the text
    // parses would let them through as coordinates. The first would parse as 180 up to its comma.
    const std::string values[] = {"180,000", "NaN", "inf", "1e308"};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        const test::ConverterRun bad = test::RunOver(
            FindConverter("ConvertSdr"),
            test::JoinLines({kSdr2xHeader, "08KI0005" + R(value, 10) + R("2.000", 10) + R("3.000", 10)}), 1);
        EXPECT_EQ(bad.output, "");
        // An ASSERT, because the next check reads notes[0] and must not run on an empty list.
        ASSERT_EQ(bad.notes.size(), 1u);
        // Just the start of the reason is compared, as its wording differs with the value, for
        // example a decimal comma against a text that is not a number.
        EXPECT_NE(bad.notes[0].find("line 2: the easting"), std::string::npos) << bad.notes[0];
    }
}

// A coordinate record cut after its easting is left out, named.
TEST(Sdr, ACoordinateRecordCutAfterItsEastingIsLeftOut) {
    const test::ConverterRun run =
        test::RunOver(FindConverter("ConvertSdr"), kSdr2xHeader + "\r\n08KI0101  1020.000  ", 1);
    EXPECT_EQ(run.output, "");
    // Comparing the whole list also proves that the cut is told once and that no second note about
    // a missing number follows.
    EXPECT_EQ(run.notes,
              std::vector<std::string>{
                  "line 2: the file ends inside a field of this line (cut short); the line is left out"});
}

// An observation whose angle has a decimal comma ("89,5510") is left out and
// named, never read as 89 degrees.
TEST(Sdr, AnObservationThatIsNotNumbersIsLeftOutAndNamed) {
    // The layout of a sound shot with one field spoilt. Seven characters right-aligned in ten
    // columns give the three blanks that the expected note quotes.
    const std::string shot = "09F100010012" + R("12.340", 10) + R("89,5510", 10) + R("0", 10) + "KERB";
    const test::ConverterRun run =
        test::RunOver(FindConverter("ConvertSdr"), test::JoinLines({kSdr2xHeader, shot}), 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.notes,
              std::vector<std::string>{
                  "line 2: the vertical angle \"   89,5510\" has a decimal comma; the line is left out"});
}

// An SDR33 header whose coordinate order character is order.
std::string Sdr33Header(char order) {
    // The order character lands at index 44: 4 for the id, 16 for the layout name, 4 blanks, 16
    // for the date and 4 digits before it. With '1' the first plan coordinate is the northing,
    // with '2' the easting.
    return "00NM" + F("SDR33 V04-04.02") + "    " + F("00-000-00 00:00") + "2111" + order + "1";
}

// The SDR33 side of the reader: 16-column fields whose padding is dropped in the output. Its line
// order differs from SDR2x too: a station writes its height and description before its
// coordinates, and a backsight's angle goes to 21 instead of 7.
TEST(Sdr, Sdr33Layout) {
    // Order '2' makes the first coordinate the easting, so a station given as 1000, 2000 is
    // expected as "37=2000" and "38=1000".
    const std::string header = Sdr33Header('2');
    // The header text after its id, written as one remark. Padding inside it stays: the
    // 15-character layout name, its one fill blank and the four blanks after it leave five blanks
    // before the date.
    const std::string remark = "99=SDR33 V04-04.02     00-000-00 00:00 211121";
    // Station, point, distance, vertical angle, horizontal angle, code. The vertical angle comes
    // first in the record, yet the output gives the horizontal one (7) before it (8).
    const std::string shot =
        "09F1" + F("ST1") + F("101") + F("12.345") + F("90.0000") + F("45.3000") + F("KERB");
    const std::vector<std::string> shotLabels = {"4=KERB", "7=45.3000", "8=90.0000", "9=12.345"};
    // A line of plain text becomes a remark without its first word, while the 12NM record writes
    // nothing. In the set-up row, ST2 has its 08 record before the 07 record that sights it, yet
    // "102=ST2" is expected at its place, ahead of the set-up. The reader therefore has to know
    // the stations of the whole file before it writes the first coordinate. The last 08 record
    // there has a blank elevation, which still writes "39=". In the final row the height 1.600 is
    // used up by the first of two equal shots.
    const ReaderCase cases[] = {
        {"header and letters are remarks; easting first as stated",
         "ConvertSdr",
         0,
         {header, "JUNK LINE OF TEXT",
          "02TP" + F("ST1") + F("1000") + F("2000") + F("10") + F("1.5") + F("STN"),
          "07TP" + F("ST1") + F("RO1") + F("") + F("0.0000"), "10NM" + F("JOB"), "13NM" + F("A NOTE"),
          "12NMX"},
         {remark, "99=LINE OF TEXT", "2=ST1", "3=1.5", "4=STN", "37=2000", "38=1000", "39=10", "62=RO1",
          "21=0.0000", "50=JOB", "99=A NOTE"}},
        {"08 is a coordinated point, no set-up, in mode 1",
         "ConvertSdr",
         1,
         {header, "08TP" + F("P1") + F("1") + F("2") + F("3") + F("C")},
         {remark, "5=P1", "4=C", "37=2", "38=1", "39=3"}},
        {"08 of a point the set-ups occupy or sight, before or after them, is a station's information",
         "ConvertSdr",
         0,
         {header, "08TP" + F("ST2") + F("1") + F("2") + F("3") + F("STN"),
          "02TP" + F("ST1") + F("1000") + F("2000") + F("10") + F("1.5") + F("STN"),
          "07TP" + F("ST1") + F("ST2") + F("") + F("0.0000"), shot,
          "08TP" + F("ST1") + F("1000") + F("2000") + F("") + F("STN")},
         {remark,        "102=ST2",   "4=STN", "37=2",        "38=1",        "39=3",
          "2=ST1",       "3=1.5",     "4=STN", "37=2000",     "38=1000",     "39=10",
          "62=ST2",      "21=0.0000", "5=101", shotLabels[0], shotLabels[1], shotLabels[2],
          shotLabels[3], "102=ST1",   "4=STN", "37=2000",     "38=1000",     "39="}},
        {"08 is a point in mode 2",
         "ConvertSdr",
         2,
         {header, "08TP" + F("P1") + F("1") + F("2") + F("3") + F("C")},
         {remark, "5=P1", "4=C", "37=2", "38=1", "39=3"}},
        {"a 03 height goes with the next shot, once",
         "ConvertSdr",
         0,
         {header, "03NM" + F("1.600"), shot, shot},
         {remark, "5=101", "6=1.600", shotLabels[0], shotLabels[1], shotLabels[2], shotLabels[3], "5=101",
          shotLabels[0], shotLabels[1], shotLabels[2], shotLabels[3]}},
    };
    ExpectReaderCases(cases);
}

// The same survey with the header stating northing first and easting first gives the
// same job, but for the header's own remark.
// An SDR33 record whose number field is no number (decimal comma, NaN, inf,
// 1e308) is left out and named, as in SDR2x.
TEST(Sdr, Sdr33NumbersThatAreNotNumbersLeaveTheirRecordOut) {
    // Each record has one spoilt field, and told is the middle of the note expected for it. The
    // fields are named by their role, so a 08 record says "coordinate" and a 02 record "height" or
    // "instrument height". The text 1e308 counts as a number out of range, whereas inf and NaN
    // count as no number.
    const struct {
        std::string record, told;
    } cases[] = {
        {"08TP" + F("P1") + F("1000,5") + F("2") + F("3") + F("C"),
         "the coordinate \"1000,5\" has a decimal comma"},
        {"08TP" + F("P1") + F("1") + F("NaN") + F("3") + F("C"), "the coordinate \"NaN\" is not a number"},
        {"02TP" + F("ST1") + F("1") + F("2") + F("1e308") + F("1.5") + F("STN"),
         "the height \"1e308\" is out of range"},
        {"02TP" + F("ST1") + F("1") + F("2") + F("3") + F("1,5") + F("STN"),
         "the instrument height \"1,5\" has a decimal comma"},
        {"03NM" + F("inf"), "the target height \"inf\" is not a number"},
        {"09F1" + F("ST1") + F("101") + F("12.345") + F("89,5510") + F("45.3000") + F("KERB"),
         "the vertical angle \"89,5510\" has a decimal comma"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const test::ConverterRun run =
            test::RunOver(FindConverter("ConvertSdr"), test::JoinLines({Sdr33Header('2'), c.record}), 2);
        // The header's own remark is still written, so the output is not compared with an empty
        // text. A kept 08 record would show as "=P1".
        EXPECT_EQ(run.output.find("=P1"), std::string::npos) << run.output;
        // Exactly one note, made of the line number, the reason and the common ending. The value
        // is quoted without its padding here, unlike in the SDR2x notes.
        EXPECT_EQ(run.notes, std::vector<std::string>{"line 2: " + c.told + "; the line is left out"});
    }
}

// A spoilt station coordinate is named by the axis the header's order gives it.
TEST(Sdr, Sdr33SpoiltStationCoordinateNamedByTheHeadersOrder) {
    // The first coordinate field is the spoilt one. Its name in the note depends on the header
    // alone, since the record is the same in both runs.
    const std::string station = "02TP" + F("ST1") + F("5000,000") + F("2000") + F("10") + F("1.5") + F("STN");
    const struct {
        char order;
        const char* axis;
    } cases[] = {{'1', "northing"}, {'2', "easting"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        const test::ConverterRun run =
            test::RunOver(FindConverter("ConvertSdr"), test::JoinLines({Sdr33Header(c.order), station}), 0);
        // Guards the call of front() below, which needs at least one note.
        ASSERT_FALSE(run.notes.empty());
        // rfind with position 0 can match at the very start and nowhere else, so a result of 0
        // means that the note begins with this text. The rest of the note is left open.
        EXPECT_EQ(run.notes.front().rfind(
                      "line 2: the " + std::string(c.axis) + " \"5000,000\" has a decimal comma", 0),
                  0u)
            << run.notes.front();
    }
}

// Converts two fixtures file to file, by the converter's number instead of its name, and compares
// the finished jobs byte for byte after their first line.
TEST(Sdr, Sdr33CoordinateOrderFromTheHeader) {
    test::ScratchFolder folder;
    std::string jobs[2];
    int i = 0;
    for (const char* name : {"sdr33-nez.sdr", "sdr33-enz.sdr"}) {
        const std::string job = folder.Path(name) + ".job";
        // The jobs go to the scratch folder, so the fixtures folder stays unchanged. A failed run
        // ends the test here, before its output is read.
        ASSERT_TRUE(RunConverter(std::string(RAWCONV_FIXTURES) + "/sdr/" + name, job, 4, false));
        const std::string bytes = test::ReadBytes(job);
        // Drops the first line with its line end. That line is the header's remark, which contains
        // the order character and so differs between the two files.
        jobs[i++] = bytes.substr(bytes.find("\r\n") + 2);
    }
    EXPECT_EQ(jobs[0], jobs[1]);
    // Equal jobs could both have their axes swapped, so one pair is checked by value: the northing
    // must stand under 37 and the easting under 38.
    EXPECT_NE(jobs[0].find("37=5002000.125\r\n38=301000.250\r\n"), std::string::npos) << jobs[0];
}

// Mode 1 reads the POINTS section. The column list on the section's first line decides which value
// goes to which label, so the same two rows give different output under different lists.
TEST(LeicaIdx, PointsSection) {
    // Six values to a row. The second row's code consists of quotes alone, which counts as no
    // code: point 102 has no "4=" line.
    const std::vector<std::string> points = {"  \"101\", 1000.0, 2000.0, 10.0, \"KERB\", x",
                                             "  \"102\", 1.0, 2.0, 3.0, \"\"\"\", x"};
    // Puts the two rows under the given column list, with a line before the section that the
    // reader has to pass over.
    auto file = [&points](std::string columns) {
        std::vector<std::string> lines = {"HEADER", columns};
        lines.insert(lines.end(), points.begin(), points.end());
        lines.push_back("END POINTS");
        return lines;
    };
    // In the second row the list has eight columns but the points have six values: 10.0 falls
    // under X and "KERB" under Y, so neither is written, and Code has no value at all. With both
    // PointNo and PointID present the name wins, giving "5=S1" and not "5=1". The rows ending in
    // false have no section or are cut off inside it; a point read before the cut is still
    // written.
    const ReaderCase cases[] = {
        {"five columns",
         "ConvertLeicaIdx",
         1,
         file("POINTS (PointNo, East, North, Elevation, Code, Date)"),
         {"5=101", "4=KERB", "38=1000.0", "37=2000.0", "39=10.0", "5=102", "38=1.0", "37=2.0", "39=3.0"}},
        {"no Elevation; the eighth column unused",
         "ConvertLeicaIdx",
         1,
         file("POINTS (PointNo, East, North, X, Y, Date, Class, Code)"),
         {"5=101", "38=1000.0", "37=2000.0", "5=102", "38=1.0", "37=2.0"}},
        {"POINTS( without the blank",
         "ConvertLeicaIdx",
         1,
         file("POINTS(PointNo, East)"),
         {"5=101", "38=1000.0", "5=102", "38=1.0"}},
        {"the name from PointID, the number the database's own",
         "ConvertLeicaIdx",
         1,
         {"POINTS(PointNo, PointID, East, North, Elevation, Code, Date, CLASS)",
          "\t\t1,\t\"S1\",\t2000.000,\t5000.000,\t100.000,\t\"STN\",\t,\tFIX;", "END POINTS"},
         {"5=S1", "4=STN", "38=2000.000", "37=5000.000", "39=100.000"}},
        {"THEMINFO ends the list", "ConvertLeicaIdx", 1, {"POINTS (PointNo)", "THEMINFO", "\"9\""}, {}},
        {"no section", "ConvertLeicaIdx", 1, {"THEODOLITE", "END THEODOLITE"}, {}, false},
        {"ends inside the section", "ConvertLeicaIdx", 1, {"POINTS (PointNo)", "\"9\""}, {"5=9"}, false},
    };
    ExpectReaderCases(cases);
    const auto run = test::RunOver(FindConverter("ConvertLeicaIdx"), "HEADER\r\n", 1);
    EXPECT_EQ(run.notes, std::vector<std::string>{"line 1: no POINTS section"});
}

// Mode 0 reads the THEODOLITE section: set-ups give the station lines and SLOPE blocks the
// observations.
TEST(LeicaIdx, TheodoliteSection) {
    // The unknown line inside the set-up must be passed over. The height ends in a semicolon,
    // which is dropped, while its trailing zero stays: "3=1.550".
    const std::vector<std::string> setup = {"  SETUP", "    ignored", "    STN_ID \"ST1\"",
                                            "    INST_HT 1.550;", "  END SETUP"};
    // The short layout with seven values: number, name, one unused value, horizontal angle,
    // vertical angle, distance and target height. The second row has tabs around the quoted name,
    // which must not become part of "5=A1".
    const std::vector<std::string> slopes = {"  SLOPE", "    1,\"101\",x,45.3000,90.0000,12.345,1.600",
                                             "    2,\t\"A1\"\t, x, 0.0000, 90.0000, 50.0, 1.5",
                                             "  END SLOPE"};
    // Joins blocks of lines in the order given, so a case can repeat a block or move the section's
    // end in front of one.
    auto cat = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> lines;
        for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
        return lines;
    };
    // The target height is the last value of a row but is written before the angles; the distance
    // comes last.
    const std::vector<std::string> shotLabels = {"5=101",     "4=PT",     "6=1.600",   "7=45.3000",
                                                 "8=90.0000", "9=12.345", "5=A1",      "4=RO",
                                                 "6=1.5",     "7=0.0000", "8=90.0000", "9=50.0"};
    auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Slopes placed after END THEODOLITE must not be read, so that row expects the set-up alone.
    // ST2 has no INST_HT line and simply lacks the "3=" line; its observations are kept. Two
    // set-ups in a row each write their station even though nothing was observed from the first. A
    // file that ends inside the section keeps what was read so far.
    const ReaderCase cases[] = {
        {"set-up and slopes", "ConvertLeicaIdx", 0,
         cat({{"THEODOLITE"}, setup, slopes, {"END THEODOLITE", "POINTS"}}),
         with({"2=ST1", "3=1.550"}, shotLabels)},
        {"END THEODOLITE right after a set-up ends the section",
         "ConvertLeicaIdx",
         0,
         cat({{"THEODOLITE"}, setup, {"END THEODOLITE"}, slopes}),
         {"2=ST1", "3=1.550"}},
        {"a station without a height is still written; its name without quotes and ';'", "ConvertLeicaIdx", 0,
         cat({{"THEODOLITE", "  SETUP", "x", "  STN_ID \"ST2\";", "  END SETUP"},
              slopes,
              {"END THEODOLITE"}}),
         with({"2=ST2"}, shotLabels)},
        {"two set-ups in a row",
         "ConvertLeicaIdx",
         0,
         cat({{"THEODOLITE"}, setup, setup, {"END THEODOLITE"}}),
         {"2=ST1", "3=1.550", "2=ST1", "3=1.550"}},
        {"no section", "ConvertLeicaIdx", 0, {"POINTS (PointNo)", "END POINTS"}, {}, false},
        {"ends inside the section",
         "ConvertLeicaIdx",
         0,
         cat({{"THEODOLITE"}, setup}),
         {"2=ST1", "3=1.550"},
         false},
        {"other modes write nothing", "ConvertLeicaIdx", 2, {"THEODOLITE"}, {}},
    };
    ExpectReaderCases(cases);
    const auto run = test::RunOver(FindConverter("ConvertLeicaIdx"), "THEODOLITE\r\n  SLOPE\r\n", 0);
    // The file has two lines, and the note gives the second, where reading stopped. The section is
    // named, not the SLOPE block that was open inside it.
    EXPECT_EQ(run.notes, std::vector<std::string>{"line 2: file ends inside THEODOLITE"});
}

// A database point not read whole takes its observations with it: an
// observation of it would otherwise stand as a backsight known by name alone
// and turn the set-up's circle by nothing the file gives.
TEST(LeicaIdx, AnObservationOfADatabasePointLeftOutIsLeftOutToo) {
    // The easting of S2 is the spoilt value. Its observation is the thirteenth line, the first one
    // under the SLOPE list, and 101 is observed after it without being in the database.
    const std::string file =
        "DATABASE\r\n\tPOINTS(PointNo, PointID, East, North, Elevation, Code, Date, CLASS)\r\n"
        "\t\t1,\t\"S1\",\t2000.000,\t5000.000,\t100.000,\t\"STN\",\t,\tFIX;\r\n"
        "\t\t2,\t\"S2\",\t2050.0q0,\t5075.000,\t101.250,\t\"STN\",\t,\tFIX;\r\n"
        "\tEND POINTS\r\nEND DATABASE\r\nTHEODOLITE\r\n\tSETUP\r\n\t\tSTN_ID\t\"S1\";\r\n"
        "\t\tINST_HT\t1.500;\r\n\tEND SETUP\r\n"
        "\tSLOPE(TgtNo, TgtID, CfgNo, Hz, Vz, SDist, RefHt, Date, Ppm, ApplType, Flags)\r\n"
        "\t\t2,\t\"S2\",\t1,\t0.0000,\t90.0000,\t90.139,\t1.500,\t,\t,\t,\t;\r\n"
        "\t\t4,\t\"101\",\t1,\t45.0000,\t90.0000,\t50.000,\t1.500,\t,\t,\t,\t;\r\n"
        "\tEND SLOPE\r\nEND THEODOLITE\r\n";
    const auto run = test::RunOver(FindConverter("ConvertLeicaIdx"), file, 0);
    // Searching for "=S2" without a label covers the name as a shot, a backsight or a station.
    EXPECT_EQ(run.output.find("=S2"), std::string::npos) << run.output;
    // A point that the database never had is no reason to drop its observation; that happens for a
    // point whose record was left out.
    EXPECT_NE(run.output.find("5=101"), std::string::npos) << run.output;
    // The checks below read both notes by index. Their order follows the file: the database record
    // first, then the observation lost with it.
    ASSERT_EQ(run.notes.size(), 2u);
    EXPECT_NE(run.notes[0].find("\"2050.0q0\""), std::string::npos) << run.notes[0];
    EXPECT_EQ(run.notes[1].rfind("line 13: the observation of \"S2\" is left out", 0), 0u) << run.notes[1];
}

// The observations as the published layout writes them: eleven fields
// ("SLOPE(TgtNo, TgtID, CfgNo, Hz, Vz, SDist, RefHt, Date, Ppm, ApplType,
// Flags)"), a tab after each comma, a ";" at the end. They convert whole;
// a number of them written with a decimal comma is named and its line left
// out, in that layout and in the short one, and whole-number angles are sound.
TEST(LeicaIdx, ObservationsOfThePublishedLayout) {
    auto file = [](std::initializer_list<std::string_view> slopes) {
        std::string text =
            "THEODOLITE\r\n  SETUP\r\n    STN_NO, STN_ID, INST_HT\r\n    STN_ID \"ST1\"\r\n"
            "    INST_HT 1.550;\r\n  END SETUP\r\n"
            "  SLOPE(TgtNo, TgtID, CfgNo, Hz, Vz, SDist, RefHt, Date, Ppm, ApplType, Flags)\r\n";
        for (std::string_view slope : slopes) text += "    " + std::string(slope) + "\r\n";
        return text + "  END SLOPE\r\nEND THEODOLITE\r\n";
    };
    // The third observation has whole numbers and an empty date. The empty value still counts as a
    // column, so the values after it keep their places.
    const auto sound = test::RunOver(FindConverter("ConvertLeicaIdx"),
                                     file({"1,\t\"RO1\",\t1,\t0.0000,\t90.0000,\t50.000,\t1.600,\t18-07-2013/"
                                           "14:12:54.0,\t0,\t1,\t00000000;",
                                           "2,\t\"101\",\t1,\t45.3030,\t89.3000,\t12.345,\t1.600,\t18-07-"
                                           "2013/14:13:20.0,\t0,\t1,\t00000000;",
                                           "3,\t\"102\",\t1,\t45,\t90,\t12,\t2,\t,\t0,\t1,\t00000000;"}),
                                     0);
    // The message after << is evaluated when the check fails, that is when there is a note, so
    // front() is not called on an empty list.
    EXPECT_TRUE(sound.notes.empty()) << sound.notes.front();
    EXPECT_EQ(sound.output,
              test::Lines({"2=ST1",    "3=1.550", "5=RO1", "4=RO",    "6=1.600",   "7=0.0000",  "8=90.0000",
                           "9=50.000", "5=101",   "4=PT",  "6=1.600", "7=45.3030", "8=89.3000", "9=12.345",
                           "5=102",    "4=PT",    "6=2",   "7=45",    "8=90",      "9=12"}));
    // A decimal comma splits one number into two values, so a row has one value too many: twelve
    // instead of eleven, or eight instead of seven in the short layout. Read by position, "12,345"
    // would give a distance of 12 and a target height of 345, and "45,3030" would push 3030 into
    // the vertical angle. In the long layout the missing tab after the comma sets the pair apart;
    // the short row has no tabs at all.
    const struct {
        const char* line;
        std::string told;
    } spoilt[] = {
        {"2,\t\"101\",\t1,\t45.3030,\t89.3000,\t12,345,\t1.600,\t18-07-2013/14:13:20.0,\t0,\t1,\t0;",
         "the values \"12\" and \"345\" stand where one number stands (\"12,345\": a decimal comma?)"},
        {"2,\t\"101\",\t1,\t45,3030,\t89.3000,\t12.345,\t1.600,\t18-07-2013/14:13:20.0,\t0,\t1,\t0;",
         "the values \"45\" and \"3030\" stand where one number stands (\"45,3030\": a decimal comma?)"},
        {"2,\"101\",x,45.3030,89.3000,12.345,1,600",
         "the values \"1\" and \"600\" stand where one number stands (\"1,600\": a decimal comma?)"},
    };
    for (const auto& c : spoilt) {
        SCOPED_TRACE(c.line);
        const auto run = test::RunOver(FindConverter("ConvertLeicaIdx"), file({c.line}), 0);
        // The set-up before the spoilt line is kept, so one bad observation does not cost the
        // station.
        EXPECT_EQ(run.output, test::Lines({"2=ST1", "3=1.550"})) << "the line is left out";
        EXPECT_EQ(run.notes, std::vector<std::string>{"line 8: " + c.told +
                                                      "; numbers are read with a decimal point; the line is "
                                                      "left out"});
    }
}

} // namespace
} // namespace rawconv
