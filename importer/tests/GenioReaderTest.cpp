// The GENIO reader (modes 104 and 109, and the public ReadGIOfile): format, order
// and string header records, D exponents, default heights, skipped strings and
// points, continuation lines, the missing F/D field, and bad lines.
#include <gtest/gtest.h>

#include "ImporterFixture.h"
#include "core/QivFiles.h"
#include "importer/readers/GenioReader.h"

namespace importer {
namespace {

using test::RowCells;

// Adds nothing of its own: Import, control and messages come from the fixtures below it, and the
// name groups the tests.
class GenioReaderTest : public test::ReaderFixture {};

// A number line: each value right-aligned in a field of the width.
std::string Fields(std::initializer_list<std::string> values, std::size_t width) {
    std::string line;
    // The width is compared first because the subtraction is unsigned and would wrap for a value
    // longer than its field. Such a value goes in whole and shifts the fields after it.
    for (const std::string& v : values) line += std::string(width > v.size() ? width - v.size() : 0, ' ') + v;
    return line;
}
std::string D23(std::initializer_list<std::string> values) {
    // Matches the 3D23.17 format records in the tests.
    return Fields(values, 23);
}

// The helper gives a cell for the height in each row, so points expected to have no level are
// spelled out by hand in the cases.
RowCells GenioPoint(const std::string& id, const std::string& e, const std::string& n, const std::string& h,
                    const std::string& code) {
    return {{"5", id}, {"4", code}, {"38", e}, {"37", n}, {"39", h}};
}

std::string GenioLines(std::initializer_list<std::string> lines) {
    std::string text;
    // The last line gets its line end too, so none of these files stops in the middle of a line.
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// InsertComma puts the comma after the given number of characters, or at the end when the text is
// shorter. AddGIOCommas splits after the three-digit record number and after a four-character
// label. "999END" has nothing beyond its first three letters, so it gets no second comma.
TEST(GenioText, CommasGoIntoFixedColumnHeaders) {
    EXPECT_EQ(InsertComma("abcdef", 2), "ab,cdef");
    EXPECT_EQ(InsertComma("ab", 5), "ab,");
    EXPECT_EQ(AddGIOCommas("080M001 rest"), "080,M001, rest");
    EXPECT_EQ(AddGIOCommas("999END"), "999,END");
}

// Points without a label of their own are numbered from 1 through the whole file, not per string,
// so the first point of M2 can be number 5. Points labelled S1 and STN 12 use up no number: the
// next unlabelled one is 1. A default height holds for its own string only, as M002 gets none from
// M001.
TEST_F(GenioReaderTest, StringsBecomeNumberedCoordinatePoints) {
    // D is the Fortran exponent letter, so these stand for 100, 200 and 5. Each text is exactly 23
    // characters long and fills its field without a space, which means that the reader must cut by
    // column and not at blanks.
    const std::string d100 = "0.10000000000000000D+03", d200 = "0.20000000000000000D+03",
                      d5 = "0.50000000000000000D+01";
    // The cases turn on how many values a line holds. With 3F10.3 and six values listed for one
    // point, a point runs over two lines and the second, the 99s, is dropped. With 6F12.3 and the
    // same count of six for two points, everything fits on one line and nothing is dropped.
    // Without an order record a line holds one point, so the fourth to sixth values are ignored.
    struct Case {
        const char* name;
        // The file may hold lines of .000 in all three fields. They give no point and no warning,
        // whereas a point with just one of east and north at zero is counted in the next test.
        std::string file;
        // Values are expected with three decimals whatever the file gives: 20.0899999990000000D+06
        // becomes 20089999.999 and 25.0012500000000000D+02 becomes 2500.125. A minus sign parted
        // from its digits by spaces still counts, so "-          .250" is -0.250. A blank height
        // field gives no 39 cell, while .000 gives 0.000.
        std::vector<RowCells> rows;
    } const cases[] = {
        {"D exponents, three values a point",
         GenioLines({"001FORMAT(3D23.17)", "080,M001", D23({d100, d200, d5}), D23({d200, d100, d5}), "999"}),
         {GenioPoint("1", "100.000", "200.000", "5.000", "M001"),
          GenioPoint("2", "200.000", "100.000", "5.000", "M001")}},
        {"two values a point take the string's default height, or no level without one",
         GenioLines({"001FORMAT(2F12.3)", "080,M001,4=12.5", Fields({"1.5", "2.5"}, 12), "080,M002",
                     Fields({"3.5", "4.5"}, 12)}),
         {GenioPoint("1", "1.500", "2.500", "12.500", "M001"),
          {{"5", "2"}, {"4", "M002"}, {"38", "3.500"}, {"37", "4.500"}}}},
        {"a fixed-column header gives its label",
         GenioLines({"001FORMAT(3D23.17)", "080M001 rest", D23({d100, d200, d5})}),
         {GenioPoint("1", "100.000", "200.000", "5.000", "M001")}},
        {"values too wide for 17 decimals, as the GENIO writer gives them fewer (ExportFormatsTest)",
         GenioLines({"001FORMAT(3D23.17)", "080,M001",
                     "20.0899999990000000D+066.00000050000000000D+06-0.5000000000000000D+02",
                     "0.51234567800000000D+066.12345678900000000D+069.99999000000000000D+02",
                     "0.51234567800000000D+066.12345678900000000D+0610.0000000000000000D+02",
                     "0.51234567800000000D+066.12345678900000000D+0625.0012500000000000D+02"}),
         {GenioPoint("1", "20089999.999", "6000000.500", "-50.000", "M001"),
          GenioPoint("2", "512345.678", "6123456.789", "999.999", "M001"),
          GenioPoint("3", "512345.678", "6123456.789", "1000.000", "M001"),
          GenioPoint("4", "512345.678", "6123456.789", "2500.125", "M001")}},
        {"a short last line holds fewer points",
         GenioLines({"001FORMAT(6F10.3)", "003,ORDR,4=2", "080,M1",
                     Fields({"1", "2", "3", "4", "5", "6"}, 10), Fields({"7", "8", "9"}, 10)}),
         {GenioPoint("1", "1.000", "2.000", "3.000", "M1"), GenioPoint("2", "4.000", "5.000", "6.000", "M1"),
          GenioPoint("3", "7.000", "8.000", "9.000", "M1")}},
        {"strings labelled * are read and not added",
         GenioLines({"001FORMAT(3F10.3)", "080,*TMP", Fields({"1", "2", "3"}, 10), "080,M2",
                     Fields({"4", "5", "6"}, 10)}),
         {GenioPoint("1", "4.000", "5.000", "6.000", "M2")}},
        {"six values at one point a line are capped at three",
         GenioLines({"001FORMAT(6F10.3)", "080,M1", Fields({"1", "2", "3", "9", "9", "9"}, 10)}),
         {GenioPoint("1", "1.000", "2.000", "3.000", "M1")}},
        {"an order record listing more values than a line holds drops the line they run on",
         GenioLines({"001FORMAT(3F10.3)", "003,ORDR,4=1,X,Y,Z,X,Y,Z", "080,M1", Fields({"1", "2", "3"}, 10),
                     Fields({"99", "99", "99"}, 10), Fields({"7", "8", "9"}, 10)}),
         {GenioPoint("1", "1.000", "2.000", "3.000", "M1"),
          GenioPoint("2", "7.000", "8.000", "9.000", "M1")}},
        {"two points a line, their six values listed, drop no line",
         GenioLines({"001FORMAT(6F12.3)", "003,ORDR,4=2,1,2,3,1,2,3", "080,M1",
                     Fields({"1", "2", "3", "4", "5", "6"}, 12), Fields({"7", "8", "9"}, 12), "080,M2",
                     Fields({"10", "11", "12", "13", "14", "15"}, 12)}),
         {GenioPoint("1", "1.000", "2.000", "3.000", "M1"), GenioPoint("2", "4.000", "5.000", "6.000", "M1"),
          GenioPoint("3", "7.000", "8.000", "9.000", "M1"),
          GenioPoint("4", "10.000", "11.000", "12.000", "M2"),
          GenioPoint("5", "13.000", "14.000", "15.000", "M2")}},
        {"fields of different widths, an order record without commas",
         GenioLines({"001FORMAT(2F14.5,F12.5)", "003ORDR 1 1 2 3", "080,KB01",
                     Fields({"1000.00000", "2000.00000"}, 14) + Fields({"10.50000"}, 12),
                     Fields({"1010.00000", "2005.00000"}, 14) + Fields({"-1.25000"}, 12)}),
         {GenioPoint("1", "1000.000", "2000.000", "10.500", "KB01"),
          GenioPoint("2", "1010.000", "2005.000", "-1.250", "KB01")}},
        {"the fixed layout as the export writes it: levels below zero, a blank level, labels, closing "
         "records",
         GenioLines({"001,FORMAT(3F15.3,A4)", "003,ORDER,4=1,1,2,3,4", "080,PSSA,SSTA,5=0.0,6=0.0,7704",
                     Fields({"2100.000", "5100.000", "-1.500"}, 15) + "S1",
                     Fields({"2110.000", "5100.000"}, 15) + std::string(15, ' ') + "STN 12",
                     Fields({".000", ".000", ".000"}, 15), "001,FORMAT(3F15.3)", "003,ORDER,4=1,1,2,3",
                     "080,PEG,5=0.0,6=0.0,7703", Fields({"2120.000", "5100.000"}, 15) + "-          .250",
                     Fields({"2130.000", "5100.000", ".000"}, 15), Fields({".000", ".000", ".000"}, 15),
                     "999", "fini"}),
         {GenioPoint("S1", "2100.000", "5100.000", "-1.500", "PSSA"),
          {{"5", "STN 12"}, {"4", "PSSA"}, {"38", "2110.000"}, {"37", "5100.000"}},
          GenioPoint("1", "2120.000", "5100.000", "-0.250", "PEG"),
          GenioPoint("2", "2130.000", "5100.000", "0.000", "PEG")}},
        {"X fields skip their columns, whatever those hold",
         GenioLines({"001FORMAT(F10.3,2X,F10.3,3X,F10.3)", "080,M1",
                     Fields({"1.5"}, 10) + "77" + Fields({"2.5"}, 10) + "777" + Fields({"3.5"}, 10)}),
         {GenioPoint("1", "1.500", "2.500", "3.500", "M1")}},
        {"a / in the format drops a continuation line",
         GenioLines({"001FORMAT(3F10.3/)", "080,M1", Fields({"1", "2", "3"}, 10),
                     Fields({"99", "99", "99"}, 10), Fields({"4", "5", "6"}, 10)}),
         {GenioPoint("1", "1.000", "2.000", "3.000", "M1"),
          GenioPoint("2", "4.000", "5.000", "6.000", "M1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Import("strings.gio", c.file, 104), c.rows);
        // Strings labelled * and dropped continuation lines are normal input and must not be
        // reported.
        EXPECT_EQ(control.Warnings(), "");
    }
}

// The rule stays (east and north above 0), and the points it leaves out are
// counted in one warning.
TEST_F(GenioReaderTest, PointsAtZeroOrBelowAreLeftOutCountedAndUseNoNumber) {
    // The three bad points have east 0, east -1 and north 0, so both the limit itself and each
    // coordinate are tried. The good point comes last to show which number it gets.
    const std::string file =
        GenioLines({"001FORMAT(3F10.3)", "080,M1", Fields({"0", "5", "1"}, 10), Fields({"-1", "5", "1"}, 10),
                    Fields({"7", "0", "1"}, 10), Fields({"7", "8", "9"}, 10)});
    // The point is number 1 and not 4, so a number is taken only after the check has passed.
    EXPECT_EQ(Import("zero.gio", file, 104),
              (std::vector<RowCells>{GenioPoint("1", "7.000", "8.000", "9.000", "M1")}));
    EXPECT_EQ(control.Warnings(),
              "\r\nzero.gio line 6: 3 points were left out: a point's east and north must both be above 0");
}

TEST_F(GenioReaderTest, AFormatWithoutItsFieldStopsTheReadingKeepingTheRowsBefore) {
    const std::string file = GenioLines({"001FORMAT(3F10.3)", "080,M1", Fields({"1", "2", "3"}, 10),
                                         "001FORMAT(3X10)", Fields({"4", "5", "6"}, 10)});
    EXPECT_EQ(Import("stop.gio", file, 109),
              (std::vector<RowCells>{GenioPoint("1", "1.000", "2.000", "3.000", "M1")}));
    // Exactly one message is expected, and ASSERT guards the index on the next line.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt, "001 option F/D field missing");
    // The message shows the bare reason, while the warning adds the file, the line and what
    // happens to the rest.
    EXPECT_EQ(control.Warnings(),
              "\r\nstop.gio line 4: 001 option F/D field missing; the rest of the file is not read");
}

// Each file has one bad line and one good point, 4, 5, 6, which must come out as number 1 in all
// three cases, so the bad line uses no number. An order record with 0 points is ignored, and the
// line is read as one point. A bad value is quoted with its leading spaces, as the whole
// ten-column field.
TEST_F(GenioReaderTest, BadLinesAreWarnedAboutAndTheRestIsRead) {
    struct Case {
        std::string file, warning;
    } const cases[] = {
        {GenioLines(
             {Fields({"1", "2", "3"}, 10), "001FORMAT(3F10.3)", "080,M1", Fields({"4", "5", "6"}, 10)}),
         "bad.gio line 1: a number line before any format record; it is left out"},
        {GenioLines(
             {"001FORMAT(3F10.3)", "080,M1", Fields({"1", "x2", "3"}, 10), Fields({"4", "5", "6"}, 10)}),
         "bad.gio line 3: the value \"        x2\" is not a number; its point is left out"},
        {GenioLines({"001FORMAT(3F10.3)", "003,ORDR,4=0,X", "080,M1", Fields({"4", "5", "6"}, 10)}),
         "bad.gio line 2: the order record gives 0 points a line; it is left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        EXPECT_EQ(Import("bad.gio", c.file, 104),
                  (std::vector<RowCells>{GenioPoint("1", "4.000", "5.000", "6.000", "M1")}));
        // Comparing the whole text, with the line break that comes before a warning, also shows
        // that no second warning was added and none was left from the case before.
        EXPECT_EQ(control.Warnings(), "\r\n" + c.warning);
    }
}

// The same file is read twice through the public method, which takes an open file handle instead
// of a path. The test therefore opens and closes the file itself.
TEST_F(GenioReaderTest, ThePublicMethodAddsPointsOnlyWithFunction1) {
    const std::string path =
        Write("pub.gio", GenioLines({"001FORMAT(3F10.3)", "080,M1", Fields({"1", "2", "3"}, 10)}));
    for (std::int16_t function : {0, 1}) {
        // A new output grid for each pass, so that the row count does not depend on the order of
        // the two functions.
        control.SetGridOutFile(NewRawGrid());
        std::int16_t handle =
            static_cast<std::int16_t>(Qivutils::OpenFile(path, Qivutils::InputNotEmpty, true));
        control.ReadGIOfile(handle, function);
        Qivutils::CloseFile(handle);
        // The file holds one point. Function 1 moves the output to row 1, while function 0 reads
        // the file and leaves the output at row 0.
        EXPECT_EQ(control.Output().CurrentRow(), function == 1 ? 1 : 0) << function;
    }
}

} // namespace
} // namespace importer
