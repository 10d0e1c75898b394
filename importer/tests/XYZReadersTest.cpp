// The comma-separated coordinate readers: XYZ text (modes 101, 103, 118) and
// point-code text (mode 112), read through LoadFile.
#include <gtest/gtest.h>

#include "ImporterFixture.h"

namespace importer {
namespace {

using test::RowCells;

class XYZReadersTest : public test::ReaderFixture {};

TEST_F(XYZReadersTest, FieldsBecomePointRowsByTheReadersLayout) {
    // One case is a small whole file and the rows it must give. Rows are compared entire, so a
    // cell that stays unset, such as "4" for a line without a code, is left out of the expected
    // row.
    struct Case {
        const char* name;
        std::int32_t mode;
        std::string text;
        std::vector<RowCells> rows;
    };
    // In mode 101 the fields after the code are name and value pairs. A blank inside a name
    // becomes an underscore, and a double quote is dropped from a name but turned into a single
    // quote in a value, so De"pth,1"2 gives Depth:1'2. Mode 103 lines carry no point name, so the
    // first becomes point 1 and the second point 2. In mode 112 the remark is the eighth field:
    // "near wall, north side" splits into an eighth and a ninth, which are joined again with their
    // comma.
    const Case cases[] = {
        {"easting first",
         101,
         "P1,100,200,5,KERB\r\n",
         {{{"5", "P1"}, {"4", "KERB"}, {"38", "100"}, {"37", "200"}, {"39", "5"}}}},
        {"header rule swaps: northing first",
         118,
         "Point,North,East,Height\r\nP1,100,200,5\r\n",
         {{{"5", "P1"}, {"38", "200"}, {"37", "100"}, {"39", "5"}}}},
        {"quoted header with East second: easting first, header never read",
         118,
         "\"Point\",\"East\",\"North\"\r\nP1,100,200\r\n",
         {{{"5", "P1"}, {"38", "100"}, {"37", "200"}}}},
        {"attribute pairs, quotes and inner blanks",
         101,
         "P1,1,2,3,\"KERB\", Pipe Size ,150,De\"pth,1\"2\r\n",
         {{{"5", "P1"},
           {"4", "KERB"},
           {"0", "Pipe_Size:150 Depth:1'2"},
           {"38", "1"},
           {"37", "2"},
           {"39", "3"}}}},
        {"a name without its value cell is not read",
         101,
         "P1,1,2,3,C,Size,150,Depth\r\n",
         {{{"5", "P1"}, {"4", "C"}, {"0", "Size:150"}, {"38", "1"}, {"37", "2"}, {"39", "3"}}}},
        {"lines without a point are passed over",
         101,
         "\r\n,1,2,3\r\nP2,1,2\r\n",
         {{{"5", "P2"}, {"38", "1"}, {"37", "2"}}}},
        {"numbered lines",
         103,
         "10.0,20.0,5.0,KERB\r\n11.0,21.0\r\n",
         {{{"5", "1"}, {"4", "KERB"}, {"38", "10.0"}, {"37", "20.0"}, {"39", "5.0"}},
          {{"5", "2"}, {"38", "11.0"}, {"37", "21.0"}}}},
        {"a whole last line without a line end is read",
         101,
         "P1,1.000,2.000,3.000,GS\r\nP2,4.000,5.000,6.000,GS",
         {{{"5", "P1"}, {"4", "GS"}, {"38", "1.000"}, {"37", "2.000"}, {"39", "3.000"}},
          {{"5", "P2"}, {"4", "GS"}, {"38", "4.000"}, {"37", "5.000"}, {"39", "6.000"}}}},
        {"a semicolon in a code is no field separator",
         101,
         "P1,1.5,2.5,3,KERB;OLD\r\n",
         {{{"5", "P1"}, {"4", "KERB;OLD"}, {"38", "1.5"}, {"37", "2.5"}, {"39", "3"}}}},
        {"point-code text keeps quotes inside the code, not those around the field",
         112,
         "P1,1,2,3,\"TR\",0.3,0.4,old tree\r\nP2,1,2,3,6\"TR,0.3,0.4,old tree\r\n",
         {{{"5", "P1"},
           {"4", "TR"},
           {"38", "1"},
           {"37", "2"},
           {"39", "3"},
           {"91", "0.3"},
           {"92", "0.4"},
           {"99", "old tree"}},
          {{"5", "P2"},
           {"4", "6\"TR"},
           {"38", "1"},
           {"37", "2"},
           {"39", "3"},
           {"91", "0.3"},
           {"92", "0.4"},
           {"99", "old tree"}}}},
        {"point-code text of point and coordinates only",
         112,
         "P1,1,2,3\r\n",
         {{{"5", "P1"}, {"38", "1"}, {"37", "2"}, {"39", "3"}}}},
        {"a remark that held commas is joined back",
         112,
         "P1,1,2,3,C,,,near wall, north side\r\nP2,4,5,6\r\n",
         {{{"5", "P1"}, {"4", "C"}, {"38", "1"}, {"37", "2"}, {"39", "3"}, {"99", "near wall, north side"}},
          {{"5", "P2"}, {"38", "4"}, {"37", "5"}, {"39", "6"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Import("points.txt", c.text, c.mode), c.rows);
        // None of these files may warn: a line without a point and an attribute name without its
        // value are dropped silently.
        EXPECT_EQ(control.Warnings(), "");
    }
}

// A header line where a point is expected is no point: its coordinates are words.
// A first line that names the plan columns is a header, its names read; one
// that names no easting and northing is a line that is no coordinates, named.
TEST_F(XYZReadersTest, AHeaderLineIsReadForItsNamesOrLeftOutWithAWarning) {
    // North in the second field turns the order round in mode 101 too: from P1,1,2,3 the northing
    // is 1 and the easting 2.
    auto rows = Import("pts.csv", "Point,North,East,Height\r\nP1,1,2,3\r\n", 101);
    // Ends the test when no row came in, since rows[0] below would then read past the end.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["5"], "P1");
    EXPECT_EQ(rows[0]["38"], "2");
    EXPECT_EQ(control.Warnings(), "");
    rows = Import("pts.csv", "Point,Up,Across,Height\r\nP1,1,2,3\r\n", 101);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(control.Warnings(),
              "\r\npts.csv line 1: the easting \"Up\" is not a number; the line is left out");
}

// Junk around one sound line is no coordinate file: refused whole, by each
// layout, the raw grid left as it was.
TEST_F(XYZReadersTest, AFileMostlyNotCoordinateLinesIsRefused) {
    std::string junk;
    // Gives the same text on each run: lines of 96 characters between '!' and 'z', closed by a
    // line feed. 7919 leaves 89 when divided by 90, so each step goes one character down and wraps
    // round; a full line therefore runs through all 90 characters, commas and double quotes among
    // them.
    for (int i = 0; i < 10000; ++i) junk += i % 97 == 96 ? '\n' : static_cast<char>('!' + (i * 7919) % 90);
    for (const std::int32_t mode : {101, 112}) {
        SCOPED_TRACE(mode);
        // The junk ends with 9 characters and no line feed, so the CR LF before P1 is needed to
        // keep the sound line on a line of its own.
        const std::string file = Write("junk.csv", junk + "\r\nP1,100,200,5,KERB\r\n" + junk);
        std::string grid = NewRawGrid();
        // The output grid is set before LoadFile runs, and each mode gets a new one, so what is
        // read back below belongs to this mode alone.
        control.SetGridOutFile(grid);
        std::int32_t asked = mode;
        EXPECT_FALSE(control.LoadFile(file, asked));
        // back() on an empty list is undefined, hence ASSERT. It leaves the whole test, so a
        // failure in mode 101 also skips mode 112.
        ASSERT_FALSE(messages.messages.empty());
        const std::string told = messages.messages.back().prompt;
        EXPECT_NE(told.find("junk.csv was not imported: it is mostly not coordinate lines"),
                  std::string::npos)
            << told;
        // Reads the grid back from its saved file, from row 1 on, so rows written before the
        // refusal would show up here.
        EXPECT_EQ(test::ReadRows(LoadSaved(grid), 1), std::vector<RowCells>()) << "nothing was written";
    }
}

// A file of decimal commas between other separators ("P1;5014,895;8035,583") read
// at its commas would blame a made-up field: it is refused, naming the line, the
// value and its decimal comma, and nothing is written.
TEST_F(XYZReadersTest, AFileOfDecimalCommasIsRefusedNamingTheLine) {
    // Split at its commas, the first text would give the point "P1;5014" and the easting
    // "895;8035"; the message must quote "5014,895" instead. The tab case puts the same rule to
    // mode 112. In the last case the commas do separate the fields and the quotes hold the decimal
    // commas, so the message names no other separator.
    const struct {
        std::int32_t mode;
        std::string text, told;
    } cases[] = {
        {101, "P1;5014,895;8035,583;42,980;GS\r\nP2;5015,100;8036,200;43,010;GS\r\n",
         "komma.csv was not imported: line 1: the easting \"5014,895\" has a decimal comma (its fields are "
         "separated by \";\"); numbers are read with a decimal point"},
        {112, "P1\t5014,895\t8035,583\t42,980\r\n",
         "komma.csv was not imported: line 1: the easting \"5014,895\" has a decimal comma (its fields are "
         "separated by tabs); numbers are read with a decimal point"},
        {101, "P1,\"5014,895\",\"8035,583\",42.980\r\n",
         "komma.csv was not imported: line 1: the easting \"5014,895\" has a decimal comma; numbers are read "
         "with a decimal point"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = Write("komma.csv", c.text);
        std::string grid = NewRawGrid();
        control.SetGridOutFile(grid);
        std::int32_t asked = c.mode;
        EXPECT_FALSE(control.LoadFile(file, asked));
        ASSERT_FALSE(messages.messages.empty());
        const std::string told = messages.messages.back().prompt;
        // Looks for the expected words anywhere in the prompt, so text around them may change
        // without failing the test.
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(test::ReadRows(LoadSaved(grid), 1), std::vector<RowCells>()) << "nothing was written";
    }
}

} // namespace
} // namespace importer
