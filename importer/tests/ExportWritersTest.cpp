// ConvertFile: the export modes over small source grids, the checksum and record
// number forms, and what a failed export leaves.
#include <gtest/gtest.h>

#include "ImporterFixture.h"
#include "importer/writers/RecordWriter.h"
#include "importer/writers/UploadWriters.h"

namespace importer {
namespace {

using vn::grid::Grid;
using vn::test::TempAppFolder;

// A coordinate grid as the setting-out order window lays it out: a header row,
// then per row code, point, easting, northing, height and string id.
Grid CoordinateGrid(const std::vector<std::vector<std::string>>& rows) {
    // Row 0 is taken by the header, so the grid is one row longer than the data and rows[r] lands
    // in grid row r + 1.
    Grid grid(static_cast<int>(rows.size()) + 1, 6, 1, 0);
    const char* header[] = {"Code", "Point", "East", "North", "Height", "String"};
    for (int c = 0; c < 6; ++c) grid.SetTextMatrix(0, c, header[c]);
    // The inner loop runs to the row's own length. A test may give five cells and leave the string
    // id unset, but not more than the six columns made above.
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) grid.SetTextMatrix(r + 1, c, rows[r][c]);
    return grid;
}

// Each test saves a grid as a file in the temporary app folder, lets ConvertFile turn it into text
// and compares that text exactly, separators and line ends included. messages collects what would
// be shown to the user, so a test can also check that an export stayed silent.
class ExportWritersTest : public test::ImporterFixture {
protected:
    ExportWritersTest() {
        // The record export writes the current date. With the clock fixed at 9 March 2026, it
        // comes out as 260309 on any day the tests run.
        control.SetClock([] { return std::chrono::year{2026} / 3 / 9; });
    }
    // ConvertFile works on paths, so a grid has to be on disk first. A test that needs two grids
    // at once must name them, since the default name gives one path.
    std::string SaveGrid(const Grid& grid, const std::string& name = "setout.grd") {
        std::string path = app.root() + "/" + name;
        vn::grid::SaveGridFile(grid, path);
        return path;
    }
    // Converts and gives the target's text ("<missing>" when none was written).
    std::string Convert(const std::string& source, std::int32_t mode, const std::string& name = "out.txt") {
        std::string target = app.root() + "/" + name;
        // An EXPECT is needed here because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns a string. mode is this helper's own copy, so the sign
        // change that ConvertFile makes to a positive mode does not reach the caller.
        EXPECT_TRUE(control.ConvertFile(source, target, mode)) << mode;
        return TempAppFolder::read(target);
    }

    VN5FileImporter control;
    // The three rows differ in what they lack: the first is full, the second has no code and no
    // height, the third has no point and no string id. Exports that skip rows without a point
    // therefore drop TREE, while -100, -101 and -106 keep it.
    const Grid kerb = CoordinateGrid({{"KERB", "101", "200.000", "100.000", "50.000", "KERB#1"},
                                      {"", "102", "201.5", "101.25", "", "KERB#1"},
                                      {"TREE", "", "1", "2", "3", ""}});
};

// The cases share one target, so each export must replace the text of the one before. Modes -104,
// -109 and 0 succeed with an empty file: had none been written, Convert would give "<missing>". In
// mode -100 an empty code drops its 4= line, while an empty point or height keeps its line with no
// value.
TEST_F(ExportWritersTest, EachModeWritesItsFormat) {
    struct Case {
        std::int32_t mode;
        std::string expected;
    } const cases[] = {
        {-100, "5=101\r\n38=200.000\r\n37=100.000\r\n39=50.000\r\n4=KERB\r\n"
               "5=102\r\n38=201.5\r\n37=101.25\r\n39=\r\n"
               "5=\r\n38=1\r\n37=2\r\n39=3\r\n4=TREE\r\n"},
        {-101, "101,200.000,100.000,50.000,KERB#1\r\n102,201.5,101.25,,KERB#1\r\n,1,2,3,\r\n"},
        // Checksums: G,101,100.000,200.000,50.000,KERB, sums to 1735, 1735 % 64 + 32 = 39, the apostrophe;
        // G,102,101.25,201.5,,, sums to 1023, 1023 % 64 + 32 = 95, the underscore.
        {-102, "A,01,Z,\r\nG,101,100.000,200.000,50.000,KERB,',\r\nG,102,101.25,201.5,,,_,\r\nZ,&,\r\n"},
        {-103, "101,200.000,100.000,50.000,KERB\r\n102,201.5,101.25,,\r\n"},
        {-104, ""},
        {-109, ""},
        {0, ""},
        {-106,
         "3,201.5,2,101.25,1\r\nKERB,200.000,100.000,50.000,101\r\n,201.5,101.25,,102\r\nTREE,1,2,3,\r\n"},
    };
    const std::string source = SaveGrid(kerb);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(Convert(source, c.mode), c.expected);
    }
    // Checked once after the loop, so one message from any of the modes, the empty ones included,
    // fails the test.
    EXPECT_TRUE(messages.messages.empty());
}

// ConvertFile is called directly because Convert would hide the changed mode. The text must also
// start as in mode -100, which shows that 100 picks the same export.
TEST_F(ExportWritersTest, APositiveModeIsNegatedInTheCallersVariable) {
    std::string source = SaveGrid(kerb), target = app.root() + "/out.are";
    std::int32_t mode = 100;
    EXPECT_TRUE(control.ConvertFile(source, target, mode));
    EXPECT_EQ(mode, -100);
    // rfind with position 0 can match only at the start of the text, so this is a prefix test.
    EXPECT_EQ(TempAppFolder::read(target).rfind("5=101\r\n38=200.000\r\n", 0), 0u);
}

TEST_F(ExportWritersTest, SrtHeaderHoldsCountAndExtent) {
    // East grows from 10 to 30 while north falls from 7 to 5, so no single row holds both
    // extremes. The header reads count 2, greatest east 30, least north 5, greatest north 7, least
    // east 10.
    Grid grid = CoordinateGrid({{"A", "1", "10", "7", "0"}, {"B", "2", "30", "5", "0"}});
    EXPECT_EQ(Convert(SaveGrid(grid), -106).substr(0, 12), "2,30,5,7,10\r");
}

TEST_F(ExportWritersTest, CommaTextOfTheRawGridHasNoKindColumnAndNoHeader) {
    // Row 0 and column 0 are filled so that their absence from the output can be seen. Cell (1, 2)
    // stays empty and must still give its separator, hence "STN1," with nothing after it.
    Grid raw(3, 3, 1, 0);
    raw.SetTextMatrix(0, 1, "5");
    raw.SetTextMatrix(0, 2, "38");
    raw.SetTextMatrix(1, 0, "SETUP");
    raw.SetTextMatrix(1, 1, "STN1");
    raw.SetTextMatrix(2, 1, "101");
    raw.SetTextMatrix(2, 2, "1,5"); // a cell holding the separator is quoted
    EXPECT_EQ(Convert(SaveGrid(raw, "raw.grd"), -101), "STN1,\r\n101,\"1,5\"\r\n");
}

TEST_F(ExportWritersTest, CommaRecordsGroupPointsByString) {
    // Point 3 has no string id and is left out. Each new id opens with a 02,10 line, and the # is
    // dropped, so KERB#1 becomes KERB1. The target is named here because its name without the
    // extension, "job 7", goes into the 01,01 line.
    Grid grid = CoordinateGrid({{"", "1", "1234", "5.5", "0.25", "KERB#1"},
                                {"", "2", "1234.567891", "-0.5", "10", "KERB#1"},
                                {"", "3", "1", "2", "3", ""},
                                {"", "4", "7", "8", "9", "KERB#2"},
                                {"", "5", "7", "8", "9", "FENCE"}});
    EXPECT_EQ(Convert(SaveGrid(grid), -107, "job 7.rec"),
              "00,00,,,260309,,,\r\n"
              "00,02,1.000,1.000,360,1,0,1,1,1,0,0\r\n"
              "01,01,00000.00,job 7,260309,Varnel\r\n"
              "02,10,KERB1,182,KER,1\r\n"
              "02,20,1,182,KER,1234.,5.5,.25,,+000.000,+000.0000,+000.0000,1\r\n"
              "02,20,2,182,KER,1234.56789,-.5,10.,,+000.000,+000.0000,+000.0000,1\r\n"
              "02,10,KERB2,182,KER,1\r\n"
              "02,20,4,182,KER,7.,8.,9.,,+000.000,+000.0000,+000.0000,1\r\n"
              "02,10,FENCE,182,FEN,1\r\n"
              "02,20,5,182,FEN,7.,8.,9.,,+000.000,+000.0000,+000.0000,0\r\n");
}

TEST_F(ExportWritersTest, RowsWithoutPointsGiveOnlyTheUploadsFirstAndLastLines) {
    // Both rows have coordinates but no point, so only the frame of -102 is left, with the same
    // checksums as in a full upload. Mode -103 has no frame and gives an empty file.
    const std::string source = SaveGrid(CoordinateGrid({{"A", "", "1", "2", "3"}, {"B", "", "4", "5", "6"}}));
    EXPECT_EQ(Convert(source, -102), "A,01,Z,\r\nZ,&,\r\n");
    EXPECT_EQ(Convert(source, -103), "");
}

TEST_F(ExportWritersTest, RawGridForAScriptIsTheWholeGridAsTabTextInPlace) {
    Grid raw(2, 3, 1, 0);
    raw.Columns().SetKey(1, "5");
    raw.SetTextMatrix(0, 1, "5");
    raw.SetTextMatrix(0, 2, "38");
    raw.SetTextMatrix(1, 0, "SETUP");
    raw.SetTextMatrix(1, 1, "STN1");
    raw.SetTextMatrix(1, 2, "100.000");
    // Source and target are the same path, so the grid must be fully read before the text replaces
    // it. Unlike -101, this mode keeps the header row and first column; the leading tab comes from
    // the empty cell (0, 0).
    std::string path = SaveGrid(raw, "raw.grd");
    std::int32_t mode = -108;
    EXPECT_TRUE(control.ConvertFile(path, path, mode));
    EXPECT_EQ(TempAppFolder::read(path), "\t5\t38\r\nSETUP\tSTN1\t100.000\r\n");
}

TEST_F(ExportWritersTest, AFailedExportIsReportedAndLeavesTheOldTarget) {
    const std::string good = SaveGrid(kerb);
    // The first three cases aim at this file, so a target opened before the source is checked
    // would lose its text. The last case aims elsewhere.
    const std::string target = Write("old.txt", "old contents");
    struct Case {
        const char* name;
        std::string source, target;
        std::int32_t mode;
        std::string named; // what the message names
        const char* title; // a target the disk refuses is the user's problem: a plain message
    } const cases[] = {
        {"missing source", app.root() + "/missing.grd", target, -102, app.root() + "/missing.grd",
         "Varnel Error"},
        {"source that is no grid", Write("notes.grd", "notes"), target, -107, "notes.grd", "Varnel Error"},
        {"SRT of a grid without data rows", SaveGrid(CoordinateGrid({}), "empty.grd"), target, -106,
         "no data rows", "Varnel Error"},
        {"target in a missing folder", good, app.root() + "/no/such/out.400", -102,
         app.root() + "/no/such/out.400", "Orlith Varnel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the count of one below covers this export alone.
        messages.messages.clear();
        std::string targetPath = c.target;
        std::int32_t mode = c.mode;
        EXPECT_FALSE(control.ConvertFile(c.source, targetPath, mode));
        EXPECT_EQ(TempAppFolder::read(target), "old contents");
        // ASSERT stops the test here when there is no message, as the next lines index the first
        // one.
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].title, c.title);
        EXPECT_NE(messages.messages[0].prompt.find(c.named), std::string::npos)
            << messages.messages[0].prompt;
    }
    EXPECT_NE(LogText().find("ConvertFile"), std::string::npos);
}

// The output raw grid of LoadFile is kept apart from what ConvertFile builds.
TEST_F(ExportWritersTest, ALoadAfterAnExportStillAppendsToTheOutputGrid) {
    std::string rawGrid = NewRawGrid();
    control.SetGridOutFile(rawGrid);
    std::int32_t load = 101;
    ASSERT_TRUE(control.LoadFile(Write("a.csv", "P1,1,2,3\r\n"), load));
    // Runs only to come between the two loads; its text is checked elsewhere.
    Convert(SaveGrid(kerb), -100);
    ASSERT_TRUE(control.LoadFile(Write("b.csv", "P2,4,5,6\r\n"), load));
    auto rows = test::ReadRows(LoadSaved(rawGrid), 1);
    ASSERT_EQ(rows.size(), 4u); // each file's DATA row and point
    EXPECT_EQ(rows[1]["5"], "P1");
    // P2 in the fourth row shows that the second load added to the rows of the first and that the
    // export cleared nothing.
    EXPECT_EQ(rows[3]["5"], "P2");
}

// The bytes are summed, taken modulo 64 and raised by 32, so the result lies between 32 (space)
// and 95 (underscore). An empty text sums to 0 and gives the space.
TEST(ExportForms, CheckSumCharacters) {
    EXPECT_EQ(GetCheckSum("A,01,"), "Z"); // 65 + 44 + 48 + 49 + 44 = 250; 250 % 64 = 58; 58 + 32 = 90
    EXPECT_EQ(GetCheckSum("Z,"), "&");    // 90 + 44 = 134; 134 % 64 = 6; 6 + 32 = 38
    EXPECT_EQ(GetCheckSum(""), " ");
    // Read as a signed char, this byte would be -1 and give 31, a control character.
    EXPECT_EQ(GetCheckSum("\xff"), "_"); // bytes count as 0 to 255: 255 % 64 + 32 = 95
}

// Numbers are rounded to five decimals, then lose their trailing zeros and a lone zero before the
// point. The point itself stays, so 0 becomes "." and 2.000004, rounded to 2.00000, becomes "2.".
TEST(ExportForms, RecordNumbersAndDates) {
    struct Case {
        double value;
        const char* text;
    } const cases[] = {{1234, "1234."},
                       {1234.567891, "1234.56789"},
                       {0.5, ".5"},
                       {-0.5, "-.5"},
                       {0, "."},
                       {2.000004, "2."},
                       {-12.345, "-12.345"},
                       {0.000005, ".00001"},
                       {12345678.5, "12345678.5"}};
    for (const Case& c : cases) EXPECT_EQ(FormatRecordNumber(c.value), c.text) << c.value;
    // Year, month and day take two digits each, with zeros filled in: 2009, 1, 5 gives 09, 01, 05.
    EXPECT_EQ(RecordDate(std::chrono::year{2009} / 1 / 5), "090105");
}

} // namespace
} // namespace importer
