// Bad input to each reader, one table of files: a record cut short at the end, a
// field that is not a number, an unknown record type and an empty file each give
// a warning naming the file and line (in the warnings and the importer's log),
// every sound row is kept, and the grid file is saved whole. A file the reader
// cannot take at all leaves the old grid file as it was.
#include <gtest/gtest.h>

#include "ImporterFixture.h"
#include "TC315Lines.h"
#include "platform/profile/FileContents.h"

namespace importer {
namespace {

using test::TC315Block;
using test::TC315Point;
using test::TC315Text;
using vn::test::TempAppFolder;

class BadInputTest : public test::ReaderFixture {};

std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

TEST_F(BadInputTest, EachReaderWarnsNamingFileAndLineAndKeepsTheSoundRows) {
    const std::string shot = TC315Point("TREE", "2001", TC315Block("SD", "5.000", "m"));
    struct Case {
        std::int32_t mode;
        std::string file, text;
        std::vector<std::string> points; // the points of the rows kept, in order
        std::string warning;
    } const cases[] = {
        // A file that ends inside its last line: the line is left out, never read
        // with a level of 0 or a code it did not hold.
        {101,
         "cut.csv",
         "P1,1,2,3\r\nP2,4",
         {"P1"},
         "cut.csv line 2: the file ends inside this line: it holds 2 fields where line 1 holds 4; the line "
         "is "
         "left out"},
        {101,
         "cutlevel.csv",
         "P1,5014.895,8035.583,42.980,GS\r\nP2,5015.100,8036.200,43.010,GS\r\nP4,5017.250,8038.1",
         {"P1", "P2"},
         "cutlevel.csv line 3: the file ends inside this line: it holds 3 fields where line 2 holds 5; the "
         "line "
         "is left out"},
        {112,
         "cutheight.txt",
         "P1,1.000,2.000,-3.125\r\nP2,4.000,5.000,-",
         {"P1"},
         "cutheight.txt line 2: the file ends inside this line: its last value \"-\" is not a number "
         "(\"-3.125\" on line 1); the line is left out"},
        // A decimal comma among sound lines: its line named, not another field blamed.
        {101,
         "onecomma.csv",
         "P1,1.5,2.5,3\r\nP3,\"5016,300\",8037.400,43.050,GS\r\nP4,4.5,5.5,6\r\n",
         {"P1", "P4"},
         "onecomma.csv line 2: the easting \"5016,300\" has a decimal comma; numbers are read with a decimal "
         "point; the line is left out"},
        {101,
         "word.csv",
         "P1,1,2,3\r\nP2,4,x5,6\r\nP3,7,8,9\r\n",
         {"P1", "P3"},
         "word.csv line 2: the northing \"x5\" is not a number; the line is left out"},
        {101, "empty.csv", "", {}, "empty.csv: the file is empty; nothing was read"},
        // The number rule of users' files: NaN, inf and 1e308 are no survey values.
        {101,
         "nan.csv",
         "P1,1,2,3\r\nP2,4,NaN,6\r\n",
         {"P1"},
         "nan.csv line 2: the northing \"NaN\" is not a number; the line is left out"},
        {101,
         "inf.csv",
         "P1,1,2,3\r\nP2,4,inf,6\r\n",
         {"P1"},
         "inf.csv line 2: the northing \"inf\" is not a number; the line is left out"},
        {101,
         "huge.csv",
         "P1,1,2,3\r\nP2,4,1e308,6\r\n",
         {"P1"},
         "huge.csv line 2: the northing \"1e308\" is out of range; the line is left out"},
        // A value that is not a number leaves its line out: never a point without
        // the level its file gives it.
        {112,
         "height.txt",
         "P1,1,2,abc,C\r\nP2,4,5,6\r\n",
         {"P2"},
         "height.txt line 1: the height \"abc\" is not a number; the line is left out"},
        {108,
         "cut.400",
         "X,3,,201,,100,200,3\r\nX,2,,101,TREE,10.5,123.4530",
         {"201"},
         "cut.400 line 2: the record ends before its angles; the line is left out"},
        {108,
         "cutlevel.400",
         "X,3,,201,,100.000,200.000,3.000\r\nX,2,,101,TREE,10.5,123.4530,90.0000,1.5\r\nX,3,,202,,101.000,"
         "201.000",
         {"201", "101"},
         "cutlevel.400 line 3: the file ends inside this line: it holds 7 fields where line 1 holds 8; the "
         "line "
         "is left out"},
        // A set-up that cannot be placed takes its observations with it.
        {108,
         "height.400",
         "X,0,,STN1,,abc\r\nX,2,,101,TREE,10.5,123.4530,90.0000,1.5\r\nX,0,,STN2,,1.5\r\n"
         "X,2,,102,TREE,10.5,123.4530,90.0000,1.5\r\n",
         {"STN2", "102"},
         "height.400 line 1: the instrument height \"abc\" is not a number; the line is left out\r\n"
         "height.400 line 2: its set-up (line 1) is left out, so it cannot be placed; the line is left out"},
        {108,
         "angle.400",
         "X,2,,101,TREE,10.5,12x,90.0000,1.5\r\nX,2,,102,TREE,10.5,123.4530,90.0000,1.5\r\n",
         {"102"},
         "angle.400 line 1: the horizontal angle \"12x\" is not a number; the line is left out"},
        {108,
         "type.400",
         "X,9,,101,,1,2,3\r\n\r\nX,3,,201,,100,200,3\r\n",
         {"201"},
         "type.400 line 1: the record type \"9\" is not known; the line is left out"},
        {108, "empty.400", "", {}, "empty.400: the file is empty; nothing was read"},
        {122,
         "cut.raw",
         Lines({shot, TC315Point("TREE", "2002", "|SD  12.5")}),
         {"2001"},
         "cut.raw line 2: the slope distance has no unit (the block is cut short); the line is left out"},
        {122,
         "kind.raw",
         Lines({std::string(17, ' ') + "XX1 something else", shot}),
         {"2001"},
         "kind.raw line 1: the record kind \"XX1\" is not known; the line is left out"},
        {122,
         "short.raw",
         Lines({shot, "  12  PI"}),
         {"2001"},
         "short.raw line 2: the line is too short to hold a record; it is left out"},
        {122,
         "name.raw",
         Lines({shot, test::PadTo("x", 17) + "PI1   TREE"}),
         {"2001"},
         "name.raw line 2: the point record ends before its point name; the line is left out"},
        {122, "empty.raw", "", {}, "empty.raw: the file is empty; nothing was read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> points;
        for (auto& row : Import(c.file, c.text, c.mode)) points.push_back(row["5"]);
        EXPECT_EQ(points, c.points);
        EXPECT_EQ(control.Warnings(), "\r\n" + c.warning);
        for (const std::string& line : vn::files::SplitLines(c.warning))
            EXPECT_NE(LogText().find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(messages.messages.empty());
}

// A last line without its line end that reads whole is a good line: read, no
// warning, whether its values have fewer decimals than the line before or it
// has no code where the line before has one.
TEST_F(BadInputTest, AGoodLastLineWithoutItsLineEndIsRead) {
    const std::string precise = "P1,1000.125,2000.250,50.125\r\nP2,1001.5,2000.25,50.1";
    const struct {
        std::int32_t mode;
        const char* file;
        std::string text;
        std::vector<std::string> points;
    } cases[] = {
        {101, "last.csv", precise, {"P1", "P2"}},
        {112, "last.txt", precise, {"P1", "P2"}},
        {101, "nocode.csv", "P1,1,2,3,KERB\r\nP2,4,5,6", {"P1", "P2"}},
        {108, "last.400", "X,3,,201,,100.000,200.000,3.125\r\nX,3,,202,,101.5,201.25,3.1", {"201", "202"}},
        {102, "last.700", "MP,P1,,100.000,200.000,10.125\r\nMP,P2,,101.5,200.25,10.1", {"P1", "P2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> points;
        for (auto& row : Import(c.file, c.text, c.mode)) points.push_back(row["5"]);
        EXPECT_EQ(points, c.points);
        EXPECT_EQ(control.Warnings(), "");
    }
}

TEST_F(BadInputTest, AnUnknownRowKindOfThePreviousGridIsWarnedAbout) {
    vn::grid::Grid old(3, 16, 1, 0);
    old.SetTextMatrix(1, 0, "STATION?");
    old.SetTextMatrix(2, 0, "XYZ");
    old.SetTextMatrix(2, 1, "102");
    std::string path = app.root() + "/temprac.grd";
    vn::grid::SaveGridFile(old, path);
    std::string grid = NewRawGrid();
    control.SetGridOutFile(grid);
    std::int32_t mode = 107;
    ASSERT_TRUE(control.LoadFile(path, mode));
    EXPECT_EQ(test::ReadRows(LoadSaved(grid)).size(), 1u);
    EXPECT_EQ(control.Warnings(),
              "\r\ntemprac.grd line 2: the row kind \"STATION?\" is not known; the row is left out");
}

TEST_F(BadInputTest, AFileTheReaderCannotTakeLeavesTheOldGridFile) {
    std::string grid = NewRawGrid();
    control.SetGridOutFile(grid);
    std::int32_t mode = 101;
    ASSERT_TRUE(control.LoadFile(Write("a.csv", "P1,1,2,3\r\n"), mode));
    const std::string before = TempAppFolder::read(grid);
    // A previous-version grid file cut off half-way.
    std::string whole = vn::grid::GridFileBytes(vn::grid::Grid(50, 16, 1, 0));
    std::string cut = Write("cut.grd", whole.substr(0, whole.size() / 2));
    mode = 107;
    EXPECT_FALSE(control.LoadFile(cut, mode));
    EXPECT_EQ(TempAppFolder::read(grid), before);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find(cut), std::string::npos) << messages.messages[0].prompt;
}

TEST_F(BadInputTest, WarningsOfOneFileStopAfterAHundredWithACount) {
    std::string text;
    for (int i = 0; i < 150; ++i) text += "P" + std::to_string(i) + ",x,2,3\r\n";
    Import("many.csv", text, 101);
    const std::string warnings = control.Warnings();
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 101);
    EXPECT_NE(warnings.find("many.csv line 100: "), std::string::npos);
    EXPECT_EQ(warnings.find("many.csv line 101: "), std::string::npos);
    EXPECT_NE(warnings.find("many.csv: 50 more warnings of this file are not listed"), std::string::npos);
}

// Random bytes, separators and record heads to every reader of the GENIO, job, GSI,
// IDX, SDR and Nikon 700 formats: each file loads (no failure, no read past a line)
// and the grid file is saved.
TEST_F(BadInputTest, TheFormatReadersTakeAnyBytes) {
    const std::pair<std::int32_t, std::string> heads[] = {{104, "001FORMAT(3D23.17)\r\n080M1\r\n"},
                                                          {104, "001FORMAT(-3F-5/)\r\n003,ORDR,4=32767\r\n"},
                                                          {100, "CO,x\r\n$GPS,,1,A\r\n"},
                                                          {116, "*41"},
                                                          {119, "41"},
                                                          {114, "THEODOLITE\r\n\tSETUP\r\n"},
                                                          {121, "08"},
                                                          {102, "CO,Start of Resection\r\nST,S1\r\n"}};
    const std::string alphabet = "0123456789+-. ,\t\r\n*=@$()/%:;ABCDEFSTN\xF8";
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (const auto& [mode, head] : heads) {
        for (int run = 0; run < 20; ++run) {
            std::string text = head;
            const int length = static_cast<int>(next() % 400);
            for (int i = 0; i < length; ++i) text += alphabet[next() % alphabet.size()];
            SCOPED_TRACE(testing::Message() << mode << ": " << text);
            std::string grid = NewRawGrid();
            control.SetGridOutFile(grid);
            std::int32_t m = mode;
            EXPECT_TRUE(control.LoadFile(Write("any.txt", text), m));
        }
    }
    EXPECT_TRUE(messages.messages.empty() || messages.messages[0].prompt == "001 option F/D field missing");
}

} // namespace
} // namespace importer
