// The Leica IDX theodolite reader (mode 114) with its database look-up, and the SDR
// coordinate reader (mode 121).
#include <gtest/gtest.h>

#include "ImporterFixture.h"

namespace importer {
namespace {

using test::RowCells;

// Builds small survey files as text in memory, imports each through the fixture under a reader
// mode, and compares the returned rows with hand-written ones, then the collected warnings with an
// exact string. Rows are maps from a column code to text: "5" holds the point name, "4" its code,
// "38", "37" and "39" easting, northing and height, and "7", "8", "9" and "6" an observation's two
// angles, distance and target height. Shared helpers lay out the lines, and their exact line
// counts and column widths matter, because the expected warnings quote line numbers and padded
// fields.
class IdxSdrReadersTest : public test::ReaderFixture {};

// The last line gets its line end too, so results can be joined end to end and the next block
// starts on a fresh line.
std::string CrLfLines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

const std::string kDatabase = CrLfLines({
    "HEADER",
    "DATABASE",
    "\tPOINTS",
    "\t\tK1,\tSTN1,\t1000.000,\t2000.000,\t50.000,\tCP,",
    "\t\tK2,\tP2,\t1.000,\t2.000,\t3.000,\tKERB,",
    "\tEND POINTS",
    "END DATABASE",
});

TEST_F(IdxSdrReadersTest, IdxSetupsAndObservationsTakeCodesAndStationsFromTheDatabase) {
    const std::string file = kDatabase + CrLfLines({
                                             "THEODOLITE",
                                             "\tINSTRUMENT",
                                             "\tSETUP",
                                             "\t\tSTN_NO\t1;",
                                             "\t\tSTN_ID\tS1",
                                             "\t\tINST_HT\t1.550;",
                                             "\tEND SETUP",
                                             "\tSLOPE",
                                             "\t\tK1,\tstn1,\t\t123.4530\t90.0000\t25.340\t1.300",
                                             "\t\tK2,\t\"101\",\t\t10.0000\t89.0000\t5.000\t1.500",
                                             "\tEND SLOPE",
                                             "\tSETUP",
                                             "\t\tINST_HT\t1.600",
                                             "\tEND SETUP",
                                             "END THEODOLITE",
                                         });
    // The key finds the database row, but the name stays the observation's own: K1 gives "stn1",
    // not "STN1", and K2 gives "101" without its quotes. The angle 123.4530 is packed degrees,
    // minutes and seconds, hence 123.45'30". The second set-up names no station and is expected to
    // keep S1 with its new height 1.600.
    const std::vector<RowCells> expected = {
        {{"kind", "SETUP"}, {"5", "S1"}, {"6", "1.550"}},
        {{"kind", "CONTROL"},
         {"5", "stn1"},
         {"4", "CP"},
         {"38", "1000.000"},
         {"37", "2000.000"},
         {"39", "50.000"},
         {"7", "123.45'30\""},
         {"8", "090.00'00\""},
         {"9", "25.340"},
         {"6", "1.300"}},
        {{"5", "101"},
         {"4", "KERB"},
         {"7", "010.00'00\""},
         {"8", "089.00'00\""},
         {"9", "5.000"},
         {"6", "1.500"}},
        {{"kind", "SETUP"}, {"5", "S1"}, {"6", "1.600"}},
    };
    EXPECT_EQ(Import("survey.idx", file, 114), expected);
    EXPECT_EQ(control.Warnings(), "");
}

// A key on two rows gives the first, a name on two the last; a point whose key
// or name a set-up or observation named (by its target, or by the key of the
// point found) stays out of the points brought in by their coordinates.
TEST_F(IdxSdrReadersTest, IdxKeysAndNamesHeldTwiceAndThePointsNamedByThem) {
    // The codes differ from row to row so that a wrong look-up shows in the output. A and B stay
    // out through key K1, both C rows through the target C, the K5 row because its name is K1, and
    // E because its key T7 is a target. Only D is left to come in by its coordinates.
    const std::string file = CrLfLines({
        "HEADER",
        "DATABASE",
        "\tPOINTS(PointNo, PointID, East, North, Elevation, Code, CLASS)",
        "\t\tK1,\tA,\t1.000,\t1.000,\t1.000,\tFIRST,\tMEAS;",
        "\t\tK1,\tB,\t2.000,\t2.000,\t2.000,\tSECOND,\tMEAS;",
        "\t\tK3,\tC,\t3.000,\t3.000,\t3.000,\tC3,\tFIX;",
        "\t\tK4,\tC,\t4.000,\t4.000,\t4.000,\tC4,\tMEAS;",
        "\t\tK5,\tK1,\t5.000,\t5.000,\t5.000,\tNAMEDK1,\tMEAS;",
        "\t\tT7,\tE,\t7.000,\t7.000,\t7.000,\tKEYT7,\tMEAS;",
        "\t\tK8,\tD,\t8.000,\t8.000,\t8.000,\tUNUSED,\tMEAS;",
        "\tEND POINTS",
        "END DATABASE",
        "THEODOLITE",
        "\tSETUP",
        "\t\tSTN_ID\tS1",
        "\t\tINST_HT\t1.550;",
        "\tEND SETUP",
        "\tSLOPE",
        "\t\tK1,\tX1,\t\t10.0000\t90.0000\t5.000\t1.300",
        "\t\t,\tC,\t\t10.0000\t90.0000\t5.000\t1.300",
        "\t\t,\tT7,\t\t10.0000\t90.0000\t5.000\t1.300",
        "\tEND SLOPE",
        "END THEODOLITE",
    });
    const RowCells shot = {{"7", "010.00'00\""}, {"8", "090.00'00\""}, {"9", "5.000"}, {"6", "1.300"}};
    // Without a code the cell is left out altogether, since a row holding an empty "4" would not
    // equal one that lacks it.
    auto shotOf = [&](const std::string& target, const std::string& code) {
        RowCells row = shot;
        row["5"] = target;
        if (!code.empty()) row["4"] = code;
        return row;
    };
    const std::vector<RowCells> expected = {
        {{"kind", "SETUP"}, {"5", "S1"}, {"6", "1.550"}},
        shotOf("X1", "FIRST"), // K1's first row
        shotOf("C", ""),       // the last C, measured: a shot
        shotOf("T7", ""),
        {{"5", "D"}, {"4", "UNUSED"}, {"38", "8.000"}, {"37", "8.000"}, {"39", "8.000"}},
    };
    EXPECT_EQ(Import("twice.idx", file, 114), expected);
    EXPECT_EQ(control.Warnings(), "");
}

TEST_F(IdxSdrReadersTest, AnIdxBlockWithoutItsEndKeepsWhatWasRead) {
    const std::string file =
        kDatabase + CrLfLines({"THEODOLITE", "\tSLOPE", "\t\tK2,\tP9,\t\t10.0000\t89.0000\t5.000\t1.5",
                               "\t\tK2,\t,\t\t10.0000\t89.0000\t5.000\t1.5"});
    // The database's STN1, which no observation names, comes in by its coordinates.
    const std::vector<RowCells> rows = Import("cut.idx", file, 114);
    // Stops the test here on a wrong count, so the indexing below stays within the rows. P2 is
    // absent because the observation of P9 used its key K2.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("5"), "P9");
    EXPECT_EQ(rows[1].at("5"), "STN1");
    // The order is part of the check: the bad line is reported first, then the unclosed block,
    // then the section around it.
    EXPECT_EQ(control.Warnings(), "\r\ncut.idx line 11: no target; the line is left out"
                                  "\r\ncut.idx line 9: the block has no END SLOPE line; it ends with the file"
                                  "\r\ncut.idx line 8: the THEODOLITE section has no END THEODOLITE line");
}

// Lays out a narrow coordinate record: the point must already be four characters wide, the three
// values fill columns 9 to 38, and the code starts at 39. The names e and n only mark first and
// second place; a northing-first file passes them the other way round.
std::string Sdr08(const std::string& point, const std::string& e, const std::string& n, const std::string& h,
                  const std::string& code) {
    // A value may have at most 10 characters; a longer one would wrap the unsigned subtraction
    // round to a huge count.
    auto pad = [](const std::string& v) { return std::string(10 - v.size(), ' ') + v; };
    return "08KI" + point + pad(e) + pad(n) + pad(h) + code;
}

TEST_F(IdxSdrReadersTest, SdrCoordinateRecordsBecomePointsAndOtherRecordsNothing) {
    const std::string file = CrLfLines({
        "00NMSDR20 V03-05",
        "10NMJOB1            ",
        Sdr08("0001", "1000.000", "2000.000", "50.000", "KERB/TOP%X  "),
        "09F1 101 102  12.345 90.0000 45.0000 TREE",
        Sdr08("  P2", "1.5", "2.5", "", ""),
        Sdr08("0003", "abc", "2.5", "3.5", "X"),
    });
    // Both separators in KERB/TOP%X become commas and the trailing blanks go. P2's blank height
    // gives no "39" cell rather than a zero.
    const std::vector<RowCells> expected = {
        {{"5", "0001"}, {"4", "KERB,TOP,X"}, {"38", "1000.000"}, {"37", "2000.000"}, {"39", "50.000"}},
        {{"5", "P2"}, {"38", "1.5"}, {"37", "2.5"}},
    };
    EXPECT_EQ(Import("coords.sdr", file, 121), expected);
    EXPECT_EQ(control.Warnings(),
              "\r\ncoords.sdr line 6: the easting \"       abc\" is not a number; the line is left out");
}

// The header record's coordinate order (column 45: "1" northing first, "2"
// easting first) and version (SDR33: fields of 16 columns) lay out the
// coordinate records; a file without that header keeps the easting first.
TEST_F(IdxSdrReadersTest, SdrCoordinatesFollowTheHeadersOrderAndVersion) {
    // Padding to 20 columns, then 4, 16 and 4 more characters, puts the order flag exactly at
    // column 45. A version longer than 16 characters would be cut by the resize.
    const auto header = [](const std::string& version, char order) {
        std::string line = "00NM" + version;
        line.resize(20, ' ');
        return line + "0000" + "01-Jan-26 12:00 " + "1111" + order + "1";
    };
    // Unlike the narrow record, the values are left-aligned here, while the point is right-aligned
    // in its 16 columns.
    const auto wide = [](const std::string& point, const std::string& a, const std::string& b,
                         const std::string& h, const std::string& code) {
        auto field = [](std::string v) { return v.resize(16, ' '), v; };
        return "08TP" + std::string(16 - point.size(), ' ') + point + field(a) + field(b) + field(h) + code;
    };
    // One expected row serves all the cases. Easting and northing differ, so a swapped order
    // cannot pass unnoticed.
    const RowCells c1 = {{"5", "C1"}, {"4", "PEG"}, {"38", "2100.000"}, {"37", "5100.000"}, {"39", "-1.250"}};
    struct Case {
        const char* what;
        std::string file;
    } const cases[] = {
        {"SDR2x, northing first",
         CrLfLines({header("SDR20V03-05", '1'), Sdr08("  C1", "5100.000", "2100.000", "-1.250", "PEG")})},
        {"SDR2x, easting first",
         CrLfLines({header("SDR20V03-05", '2'), Sdr08("  C1", "2100.000", "5100.000", "-1.250", "PEG")})},
        {"SDR33, northing first",
         CrLfLines({header("SDR33 V04-04.02", '1'), wide("C1", "5100.000", "2100.000", "-1.250", "PEG")})},
        {"no published header",
         CrLfLines({"00NMSDR20 V03-05", Sdr08("  C1", "2100.000", "5100.000", "-1.250", "PEG")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Import("coords.sdr", c.file, 121), std::vector<RowCells>{c1}) << c.file;
        EXPECT_EQ(control.Warnings(), "");
    }
}

// Each kind of bad coordinate record is left out, naming its line; the sound
// record before it is read.
TEST_F(IdxSdrReadersTest, BadSdrRecordsAreLeftOutNamingTheLine) {
    const std::string sound = Sdr08("0001", "1000.000", "2000.000", "50.000", "CP") + "\r\n";
    // With no code the height ends the line, so dropping four characters turns 42.170 into 42 and
    // removes the line end as well. What remains is still a valid number, and only the missing
    // line end shows that it was cut.
    const std::string cutHeight = Sdr08("0002", "1020.000", "2010.000", "42.170", "");
    struct Case {
        std::string what, last, warning;
    } const cases[] = {
        {"decimal comma", Sdr08("0002", "1020,000", "2010.000", "1.0", "X") + "\r\n",
         "the easting \"  1020,000\" has a decimal comma; the line is left out"},
        {"NaN", Sdr08("0002", "1020.000", "NaN", "1.0", "X") + "\r\n",
         "the northing \"       NaN\" is not a number; the line is left out"},
        {"1e308", Sdr08("0002", "1e308", "2010.000", "1.0", "X") + "\r\n",
         "the easting \"     1e308\" is out of range; the line is left out"},
        {"cut inside the height", cutHeight.substr(0, cutHeight.size() - 4),
         "the file ends inside this line's height (cut short); the line is left out"},
        {"1 MB line", std::string(1 << 20, 'x') + "\r\n",
         "the line is 1048576 characters long, no record; it is left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<RowCells> rows = Import("bad.sdr", sound + c.last, 121);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("5"), "0001");
        EXPECT_EQ(control.Warnings(), "\r\nbad.sdr line 2: " + c.warning);
    }
}

} // namespace
} // namespace importer
