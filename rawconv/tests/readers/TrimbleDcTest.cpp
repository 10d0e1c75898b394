// Trimble DC readers (codes 12 and 47; code 49) and the D9/A1/A7 record reader (52).
#include <gtest/gtest.h>

#include "rawconv/tests/readers/ReaderCases.h"

namespace rawconv {
namespace {

using test::ExpectReaderCases;
using test::ReaderCase;

// A DC record: id and flags in columns 0-3, then 16-character fields.
std::string Dc(std::string_view idAndFlags, std::initializer_list<std::string_view> fields) {
    // Fields start at columns 4, 20, 36, 52, 68 and 84. An id longer than four characters is not
    // cut, which lets a whole note such as "13TSItem deleted" be passed as the id with no fields.
    std::string line(idAndFlags);
    if (line.size() < 4) line.resize(4, ' ');
    for (std::string_view field : fields) {
        std::string padded(field);
        // Pads or cuts to 16, so a long value cannot move the fields after it.
        padded.resize(16, ' ');
        line += padded;
    }
    // Trailing blanks are removed, so records whose last fields are empty come out short and the
    // reader has to cope with columns that are not there. For a line of blanks npos + 1 is 0, and
    // the result is an empty string.
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

// An attribute record: a 20-character name at column 4, the value from column 24.
std::string DcAttribute(std::string_view id, std::string_view name, std::string_view value) {
    // Two blanks stand for the flags, which puts the name at column 4 for a two-character id. An
    // empty value leaves a line of 24 characters.
    std::string line = std::string(id) + "  " + std::string(name);
    line.resize(24, ' ');
    return line + std::string(value);
}

// A coordinate record whose station mark (column 85) is "2".
std::string StationMarked(std::string line) {
    // After the resize the mark lands at index 85, whatever the length of the record. A longer
    // record would be cut there.
    line.resize(85, ' ');
    return line + "2";
}

// A header naming the layout; order "2" puts the plan coordinate at column 20 first.
std::string DcHeader(bool v1070, char order = ' ') {
    // Dc removes the trailing blanks, so the line has to be stretched to 45 characters again
    // before index 44 can be set. A blank order character puts the first coordinate under 37, as
    // "1000.000" shows in the tests below.
    std::string header = Dc("00NM", {v1070 ? "TSC V10-70" : "TSC V9-12", "", "", "", ""});
    header.resize(45, ' ');
    header[44] = order;
    return header;
}

// An observation: point, slope distance, vertical and horizontal angle, code.
std::string D9(std::string_view point, std::string_view distance, std::string_view code) {
    // The first field stays empty, so the point is at column 20 and the code at column 84. The two
    // angles are the same for each call; tests vary point, distance and code.
    return Dc("D9TP", {"", point, distance, "90", "45.5", code});
}
// What the angles of D9 become: 45.5 degrees is 45 degrees and 0.5 * 60 = 30 minutes, written with
// three digits of degrees as 045.3000.
const char* const kAngles[] = {"7=045.3000", "8=090.0000"};

// Covers the newer layout, in which observations are D9 records and coordinates are held back to
// the end after an empty line.
TEST(TrimbleDc, V1070Layout) {
    const std::string header = DcHeader(true);
    // The first value is the target height, the second a correction to the distance in
    // thousandths. A distance of 12.345 becomes 12.345 - 0.030 = 12.315, and 5 becomes 4.97.
    // Trailing zeros are dropped, giving "6=1.6".
    const std::string target = Dc("77NM", {"1.600000", "-30.0000"});
    const std::string point = Dc("69CC", {"101", "1000.000", "2000.000", "10.500", "KERB"});
    // The code of shot 102 is written after its attributes, because the control code C still has
    // to be joined to it as "TREE C". A deletion note removes the record before it. When that
    // record is already gone the note itself becomes a remark, and a further note can remove that
    // one: after B is deleted, the first of the two notes turns into a remark and the second
    // deletes it, so nothing but shot 3 is left. Mode 1 maps the codes J and e, but J1 is longer
    // than one letter and stays.
    const ReaderCase cases[] = {
        {"empty file", "ConvertTrimbleDc", 0, {}, {}},
        {"station, backsight, shot, attributes, coordinates last",
         "ConvertTrimbleDc",
         0,
         {header, Dc("10NM", {"JOB1"}), Dc("E0KI", {"ST1", "1.500000"}), Dc("E1KI", {"", "RO1", "", "90.5"}),
          target, D9("101", "12.345", "KERB"), point, DcAttribute("88", "Depth", "0.1234"),
          D9("102", "5", "TREE"), DcAttribute("88", "Width", "1.2"), DcAttribute("89", "95", "LAMP"),
          DcAttribute("89", "COMMENT", ""), DcAttribute("92", "Line Control Code", "C"),
          Dc("13NM", {"CHECK"}), StationMarked(Dc("69  ", {"ST9", "1", "2", "3"}))},
         {"50=JOB1",  "2=ST1",    "3=1.5",    "62=RO1",      "21=090.3000", "5=101",     "6=1.6",
          kAngles[0], kAngles[1], "9=12.315", "4=KERB",      "99=0.12",     "5=102",     "6=1.6",
          kAngles[0], kAngles[1], "9=4.97",   "91=1.2",      "95=LAMP",     "4=TREE C",  "99=CHECK",
          "",         "5=101",    "4=KERB",   "37=1000.000", "38=2000.000", "39=10.500", "102=ST9",
          "37=1",     "38=2",     "39=3"}},
        {"a station mark 2 makes a station, the last code before the block",
         "ConvertTrimbleDc",
         0,
         {header, D9("1", "5", "KERB"), StationMarked(Dc("69  ", {"ST9", "1", "2", "3"}))},
         {"5=1", "6=", kAngles[0], kAngles[1], "9=5.", "4=KERB", "", "102=ST9", "37=1", "38=2", "39=3"}},
        {"a deleted record and its note are gone; a second note is a note",
         "ConvertTrimbleDc",
         0,
         {header, D9("1", "5", "A"), Dc("13TSItem deleted", {}), D9("2", "5", "B"), Dc("13NMDeleted", {}),
          Dc("13TSItem deleted", {}), Dc("13TSItem deleted", {}), D9("3", "5", "C")},
         {"5=3", "6=", kAngles[0], kAngles[1], "9=5.", "4=C"}},
        {"two notes in a row",
         "ConvertTrimbleDc",
         0,
         {header, D9("1", "5", "A"), Dc("13TSItem deleted", {}), Dc("13TSItem deleted", {})},
         {"99=Item deleted"}},
        {"before any 77: empty 6, blank distance 0.",
         "ConvertTrimbleDc",
         0,
         {header, D9("1", "", "")},
         {"5=1", "6=", kAngles[0], kAngles[1], "9=0."}},
        {"a distance that is no number leaves its record out (named); heights keep their zeros",
         "ConvertTrimbleDc",
         0,
         {header, Dc("77NM", {"150", "20.000"}), Dc("E0KI", {"ST1", "150"}), D9("1", "ABC", "J")},
         {"2=ST1", "3=150"}},
        {"code 47 maps one-letter codes",
         "ConvertTrimbleDc",
         1,
         {header, D9("1", "5", "J"), D9("2", "5", "J1"), D9("3", "5", "e")},
         {"5=1", "6=", kAngles[0], kAngles[1], "9=5.", "4=998", "5=2", "6=", kAngles[0], kAngles[1], "9=5.",
          "4=J1", "5=3", "6=", kAngles[0], kAngles[1], "9=5.", "4=999"}},
        {"Depth 150 is whole; order flag 2 swaps 37 and 38",
         "ConvertTrimbleDc",
         0,
         {DcHeader(true, '2'), DcAttribute("88", "Depth", "150"), Dc("69CC", {"7", "1", "2", "3"})},
         {"99=150", "", "5=7", "38=1", "37=2", "39=3"}},
    };
    ExpectReaderCases(cases);
}

// The earlier layout has its own records, 02 for set-ups and 79 for observations, and a D9 record
// writes nothing. Coordinates stay in place without empty lines, and the code J is not mapped even
// in mode 1. ST1 has its coordinate record before its set-up and still becomes "102=ST1", so the
// occupied points must be known before writing starts.
TEST(TrimbleDc, EarlierLayout) {
    const ReaderCase cases[] = {
        {"records in place; coordinates of points no set-up occupies are points",
         "ConvertTrimbleDc",
         1,
         {DcHeader(false), Dc("02KI", {"ST1", "", "", "", "1.550"}), Dc("07KI", {"", "RO1", "", "10"}),
          Dc("77NM", {"1.600", "0"}), Dc("79TP", {"", "101", "12.3", "90", "45.5", "J"}),
          Dc("69KI", {"12A", "1", "2", "3"}), Dc("69KI", {"120", "4", "5", "6"}), Dc("10NM", {"JOB"}),
          Dc("13NM", {"NOTE"}), Dc("D9TP", {"", "X"})},
         {"2=ST1",    "3=1.55",   "62=RO1", "21=010.0000", "5=101",  "4=J",    "6=1.6",
          kAngles[0], kAngles[1], "9=12.3", "5=12A",       "37=1",   "38=2",   "39=3",
          "5=120",    "37=4",     "38=5",   "39=6",        "50=JOB", "99=NOTE"}},
        {"a coordinate record keeps its code; a station's is station information",
         "ConvertTrimbleDc",
         0,
         {DcHeader(false), Dc("69KI", {"201", "1", "2", "", "MH"}), Dc("69KI", {"ST1", "3", "4", "5", "STN"}),
          Dc("02KI", {"ST1", "", "", "", "1.550"})},
         {"5=201", "4=MH", "37=1", "38=2", "39=", "102=ST1", "4=STN", "37=3", "38=4", "39=5", "2=ST1",
          "3=1.55"}},
    };
    ExpectReaderCases(cases);
}

// The header's angle unit (character 41: 1 degrees, 2 gons, 4 mils): each
// angle written in degrees, minutes and seconds.
TEST(TrimbleDc, AnglesInTheHeadersUnit) {
    // Index 40 is character 41. DcHeader returns 45 characters, so the position exists.
    auto header = [](char unit) {
        std::string line = DcHeader(false);
        line[40] = unit;
        return line;
    };
    // Both rows describe the same directions, so their output is the same. In gons 50.5 * 0.9 =
    // 45.45 degrees, and 0.45 * 60 = 27 minutes gives 045.2700. In mils, with 6400 to the circle,
    // 808 * 360 / 6400 is 45.45 as well.
    const ReaderCase cases[] = {
        {"gons",
         "ConvertTrimbleDc",
         0,
         {header('2'), Dc("07KI", {"", "RO1", "", "50"}), Dc("79TP", {"", "101", "12.3", "100", "50.5"})},
         {"62=RO1", "21=045.0000", "5=101", "6=", "7=045.2700", "8=090.0000", "9=12.3"}},
        {"mils",
         "ConvertTrimbleDc",
         0,
         {header('4'), Dc("07KI", {"", "RO1", "", "800"}), Dc("79TP", {"", "101", "12.3", "1600", "808"})},
         {"62=RO1", "21=045.0000", "5=101", "6=", "7=045.2700", "8=090.0000", "9=12.3"}},
    };
    ExpectReaderCases(cases);
}

// Covers the converter that builds feature codes. An observation is held until its attribute
// records are read, since the feature name and dimensions from them are written ahead of its point
// number.
TEST(TrimbleDcFeatures, AttributeBlocksAndFeatures) {
    const std::string header = DcHeader(true);
    // An 87 record names the feature that the observation before it belongs to.
    const std::string fence = Dc("87  ", {"FENCE"});
    // The code RO turns an observation into a backsight, so its point goes under 62 instead of 5.
    // Shot 2 repeats the fence and link of shot 1 and writes neither again; shot 3 brings the
    // dimension back and writes both. The offset distance needs its direction first: LEFT and then
    // 2.500 gives "90=3.2.5", while 1.000 followed by RIGHT gives no line.
    const ReaderCase cases[] = {
        {"no V10-70: empty",
         "ConvertTrimbleDcFeatures",
         0,
         {DcHeader(false), Dc("E0KI", {"ST1", "1.5"})},
         {}},
        {"set-up, backsight, job and its time stamp",
         "ConvertTrimbleDcFeatures",
         0,
         {header, Dc("10NM", {"JOB7"}), "13TS          09 30 2024", Dc("E0KI", {"ST1", "1.500"}),
          Dc("E1KI", {"", "RO1", "", "90"}), Dc("77NM", {"1.600", "-30.000"}), D9("RO1", "10", "RO")},
         {"51=2024.09.30", "54=JOB7", "2=ST1", "3=1.5", "62=RO1", "7=090.0000", "4=1.100.0", "62=RO1",
          "6=1.6", kAngles[0], kAngles[1], "9=9.97", "4=RO"}},
        {"the built code once per change; dimensions once per change",
         "ConvertTrimbleDcFeatures",
         0,
         {header, D9("1", "5", "F"), fence, DcAttribute("92", "LINK", "1 YES"),
          DcAttribute("88", "DIM1", "0.500"), D9("2", "5", "F"), fence, DcAttribute("92", "LINK", "1 YES"),
          D9("3", "5", "F"), fence, DcAttribute("88", "DIM1", "0.500")},
         {"95=FENCE", "91=0.5", "5=1", "4=1", kAngles[0], kAngles[1], "9=5.", "5=2", kAngles[0], kAngles[1],
          "9=5.", "95=FENCE", "91=0.5", "5=3", "4=1", kAngles[0], kAngles[1], "9=5.", "4=F"}},
        {"offset direction then distance; remark; string name",
         "ConvertTrimbleDcFeatures",
         0,
         {header, D9("1", "5", "F"), DcAttribute("92", "OFFSET <>", "LEFT"),
          DcAttribute("88", "OFF DIST", "2.500"), DcAttribute("89", "REMARK", "OLD"),
          DcAttribute("89", "STRING NAME", "S1"), D9("2", "5", "F"), DcAttribute("88", "OFF DIST", "1.000"),
          DcAttribute("92", "OFFSET <>", "RIGHT")},
         {"95=", "94=S1", "5=1", kAngles[0], kAngles[1], "9=5.", "90=3.2.5", "96=OLD", "5=2", kAngles[0],
          kAngles[1], "9=5.", "4=F"}},
        {"a note after the attribute records keeps the observation; 13NM deletes nothing",
         "ConvertTrimbleDcFeatures",
         0,
         {header, D9("1", "5", "F"), DcAttribute("89", "REMARK", "X"), Dc("13TSItem deleted", {}),
          D9("2", "5", "F"), Dc("13NMDeleted", {}), D9("3", "5", "RO")},
         {"5=1", kAngles[0], kAngles[1], "9=5.", "96=X", "5=2", kAngles[0], kAngles[1], "9=5.", "62=3",
          kAngles[0], kAngles[1], "9=5.", "4=RO"}},
        // A coordinate record without its easting and northing is left out, named,
        // never a point without the place it was to give.
        {"feature points take the pending code; records outside blocks",
         "ConvertTrimbleDcFeatures",
         0,
         {header, D9("1", "5", "KERB"), Dc("77NM", {"1.500"}), DcAttribute("88", "Depth", "0.1234"),
          DcAttribute("92", "DTM Control", "B"), DcAttribute("89", "95", "X"), "69 FD7", "69 XD8"},
         {"5=1", kAngles[0], kAngles[1], "9=5.", "99=0.12", "95=X", "4=KERB B"}},
    };
    ExpectReaderCases(cases);
}

TEST(D9Records, Groups) {
    // An "A1" line: values at 21, 37 and 53; a third value present makes it 54 long.
    auto a1 = [](std::string_view first, std::string_view second, std::string_view third) {
        // With the first value at column 21 and 16 columns each for two values, the third starts
        // at column 53. The widths are subtracted from 16, so the first two values must not be
        // longer than that.
        std::string line = "A1";
        line.resize(21, ' ');
        line += std::string(first) + std::string(16 - first.size(), ' ') + std::string(second) +
                std::string(16 - second.size(), ' ') + std::string(third);
        return line;
    };
    // The value starts at column 36, one before the second value of an A1 line. The final x stands
    // at column 52, right after the 16 columns of the value, so the field is followed by text.
    const std::string a7 = std::string("A7") + std::string(34, ' ') + "12.000          x";
    const std::string d9 = Dc("D9", {"", "P1"});
    // A group is four lines: D9 with the point, A1, one line whose content does not matter, and
    // A7. The output joins the point, the first A1 value, the A7 value and the second A1 value
    // with its sign turned, so -12.5 becomes 12.5 and 3.25 becomes -3.25. An A1 line without its
    // third value spoils the group, and nothing is written for it.
    const ReaderCase cases[] = {
        {"one group; signs turned",
         "ConvertD9Records",
         0,
         {d9, a1("1.0", "-12.5", "5"), "skip", a7, d9, a1("2.0", "3.25", "5"), "skip", a7},
         {"P1\t1.0\t12.000\t12.5", "P1\t2.0\t12.000\t-3.25"}},
        {"a stray D9 keeps the next group's point",
         "ConvertD9Records",
         0,
         {d9, d9, a1("1.0", "2", "5"), "skip", a7},
         {"P1\t1.0\t12.000\t-2"}},
        {"an A1 of 52 characters, or with a blank third value, fails",
         "ConvertD9Records",
         0,
         {d9, a1("1.0", "2", "").substr(0, 52) + " ", "skip", a7, d9,
          (a1("1.0", "2", "") + "  ").substr(0, 52), "x", a7},
         {}},
        {"no group", "ConvertD9Records", 0, {"A1", "A7"}, {}},
    };
    ExpectReaderCases(cases);
}

} // namespace
} // namespace rawconv
