// The Leica GSI readers of the importer: the word reader's units and stripping, the
// GSI-16 reader (mode 116) with its control-shot rule and code blocks, the GSI-8
// reader (mode 119) with its implied-decimal dimensions, bad lines, and a GSI-16 file
// read by the importer and, the other route, converted by the converter to a job
// and imported: the same raw rows.
#include <gtest/gtest.h>

#include "rawwords/GsiWord.h"

#include "GsiLines.h"
#include "ImporterFixture.h"
#include "importer/readers/LeicaGsiReaders.h"
#include "rawconv/QPLFileIn.h"

namespace importer {
namespace {

using test::Gsi16;
using test::Gsi8;
using test::RowCells;

class LeicaGsiReadersTest : public test::ReaderFixture {};

const std::string kAngle90 = "0000000009000000", kAngle8959 = "0000000008959100";

// A GSI-16 observation of a point: 90 degrees, 89 59'10", 12.345 m, and the target
// height when given.
std::string Observation16(const std::string& point, const std::string& target = "1500") {
    std::string line = "*" + Gsi16("11", "0001", point) + Gsi16("21", ".324", kAngle90) +
                       Gsi16("22", ".324", kAngle8959) + Gsi16("31", "..00", "12345");
    return target.empty() ? line : line + Gsi16("87", "..10", target);
}

RowCells Measured(RowCells row, bool withTarget = true) {
    row["7"] = "090.00'00\"";
    row["8"] = "089.59'10\"";
    row["9"] = "12.345";
    if (withTarget) row["6"] = "1.500";
    return row;
}

TEST(GetLeicaField, UnitsSetTheDecimalsAndTheStripSetTakesLeadingCharacters) {
    struct Case {
        std::string line;
        int word, width;
        std::string strip, expected;
    } const cases[] = {
        {Gsi8("21", ".324", "09000000"), 21, 8, "", "+090.00000"}, // unit 4: five decimals
        {Gsi8("31", "..00", "00012345"), 31, 8, "", "+00012.345"}, // unit 0: three
        {Gsi8("31", "..06", "00012345"), 31, 8, "+0", "1.2345"},   // unit 6: four
        {Gsi8("31", "..01", "00000123"), 31, 8, "+0", ".123"},
        {Gsi8("31", "..02", "00012345"), 31, 8, "+0", "12345"}, // other unit: as it stands
        {Gsi8("42", "....", "00012345"), 42, 8, "+0", "12345"}, // no unit word: no point
        {Gsi8("43", "....", "00012345", '-'), 43, 8, "+0", "-00012345"},
        {Gsi8("11", "0001", "00000101") + Gsi8("87", "..10", "00000000"), 87, 8, "+0", ".000"},
        {Gsi8("11", "0001", "00000101"), 87, 8, "+0", ""}, // not in the line
        // "21" inside a data field is no word; the real word 21 follows.
        {Gsi8("11", "0001", "00002100") + Gsi8("21", ".324", "04500000"), 21, 8, "+0", "45.00000"},
        {"*" + Gsi16("11", "0001", "1001"), 11, 16, "+0", "1001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(GetLeicaField(c.line, c.word, c.width, c.strip), c.expected);
    }
    bool notDigit = false;
    EXPECT_EQ(GetLeicaField(Gsi8("31", "..0x", "00012345"), 31, 8, "+0", &notDigit), "12.345");
    EXPECT_TRUE(notDigit);
}

// Every unit a word may state, by the one decimals rule the converter shares
// (rawwords::GsiUnitDecimals): no digit reads as metres, as the converter does.
TEST(GetLeicaField, EveryUnitDigitByTheSharedDecimalsRule) {
    const std::pair<char, const char*> cases[] = {
        {'0', "12.345"}, {'1', "12.345"}, {'2', "12345"},  {'3', "12345"}, {'4', ".12345"}, {'5', "12345"},
        {'6', "1.2345"}, {'7', "1.2345"}, {'8', ".12345"}, {'9', "12345"}, {'.', "12.345"}, {'x', "12.345"},
    };
    for (const auto& [unit, expected] : cases) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(GetLeicaField(Gsi8("31", std::string("..0") + unit, "00012345"), 31, 8, "+0"), expected);
        const std::optional<std::size_t> decimals = rawwords::GsiUnitDecimals(unit);
        EXPECT_EQ(decimals.has_value(), std::string(expected) != "12345");
    }
}

TEST_F(LeicaGsiReadersTest, Gsi16ObservationsStationsAndCodeBlocks) {
    const std::string file = test::JobText({
        ("*" + Gsi16("41", "0001", "1") + Gsi16("42", "....", "S1") + Gsi16("43", "....", "1.550")).c_str(),
        ("*" + Gsi16("11", "0002", "K1") + Gsi16("84", "..10", "1000000") + Gsi16("85", "..10", "2000000") +
         Gsi16("86", "..10", "50000"))
            .c_str(),
        Observation16("999").c_str(),
        Observation16("1000", "").c_str(),
        Observation16("A1").c_str(),
        ("*" + Gsi16("41", "0003", "90") + Gsi16("42", "....", "KERB") + Gsi16("43", "....", "500") +
         Gsi16("44", "....", "0") + Gsi16("45", "....", "250"))
            .c_str(),
        ("*" + Gsi16("41", "0004", "14") + Gsi16("42", "....", "TOP") + Gsi16("43", "....", "A")).c_str(),
        ("*" + Gsi16("41", "0005", "20") + Gsi16("42", "....", "JOB1")).c_str(),
        ("*" + Gsi16("41", "0006", "9") + Gsi16("42", "....", "K2") + Gsi16("43", "....", "1.5") +
         Gsi16("44", "....", "2.5") + Gsi16("45", "....", "3.5"))
            .c_str(),
        ("*" + Gsi16("41", "0007", "90") + Gsi16("42", "....", "LAST")).c_str(),
    });
    const std::vector<RowCells> expected = {
        {{"kind", "SETUP"}, {"5", "S1"}, {"6", "1.550"}},
        {{"kind", "STNINFO"}, {"5", "K1"}, {"38", "1000.000"}, {"37", "2000.000"}, {"39", "50.000"}},
        Measured({{"kind", "CONTROL"}, {"5", "999"}}),
        Measured({{"5", "1000"}}, false),
        // The code-90 block takes the next remark block's word 42 as its prefix; that
        // block then adds its own remark.
        Measured({{"5", "A1"}, {"4", "TOP_KERB"}, {"91", "500"}, {"93", "250"}, {"99", "TOP A"}}),
        {{"kind", "INFO"}, {"50", "JOB1"}},
        {{"kind", "STNINFO"}, {"5", "K2"}, {"38", "1.5"}, {"37", "2.5"}, {"39", "3.5"}, {"4", "LAST"}},
    };
    EXPECT_EQ(Import("survey.gsi", file, 116), expected);
    EXPECT_EQ(control.Warnings(), "");
}

TEST_F(LeicaGsiReadersTest, Gsi8EveryObservationIsAShotAndCodesCarryImpliedDecimals) {
    const std::string observation = Gsi8("11", "0001", "00000101") + Gsi8("21", ".324", "09000000") +
                                    Gsi8("22", ".324", "08959100") + Gsi8("31", "..00", "00012345");
    const std::string file = test::JobText({
        (Gsi8("41", "0001", "00000001") + Gsi8("42", "....", "S1") + Gsi8("43", "....", "1.55")).c_str(),
        observation.c_str(),
        (Gsi8("41", "0002", "00000007") + Gsi8("42", "....", "WALL") + Gsi8("43", "....", "5") +
         Gsi8("44", "....", "12345") + Gsi8("45", "....", "00012345", '-'))
            .c_str(),
        (Gsi8("11", "0003", "K1") + Gsi8("84", "..10", "1000000")).c_str(),
    });
    const std::vector<RowCells> expected = {
        {{"kind", "SETUP"}, {"5", "S1"}, {"6", "1.55"}},
        Measured({{"5", "101"},
                  {"4", "7"},
                  {"99", "WALL"},
                  {"91", "0.005"},
                  {"92", "12.345"},
                  {"93", "-00012.345"}},
                 false),
        {{"kind", "STNINFO"}, {"5", "K1"}, {"38", "1000.000"}},
    };
    EXPECT_EQ(Import("survey.gsi8", file, 119), expected);
    EXPECT_EQ(control.Warnings(), "");
}

TEST_F(LeicaGsiReadersTest, BadLinesAreWarnedAboutAndTheRestIsRead) {
    struct Case {
        std::int32_t mode;
        std::string line, warning;
    } const cases[] = {
        {116, "*" + Gsi16("41", "0001", "0"),
         "bad.gsi line 1: the code block number \"+0000000000000000\" is not a whole number; the line is "
         "left out"},
        {119, Gsi8("41", "0001", "0000000A"),
         "bad.gsi line 1: the code block number \"0000000A\" is not a whole number; the line is left out"},
        {116, "*" + Gsi16("11", "0001", "0") + Gsi16("21", ".324", kAngle90),
         "bad.gsi line 1: no point; the line is left out"},
        {116,
         "*" + Gsi16("11", "0001", "1001") + Gsi16("21", ".324", kAngle90) + Gsi16("31", "..0x", "12345"),
         "bad.gsi line 1: word 31 has a unit that is not a digit; its value \"12.345\" is read in metres"},
        // An angle in a length's unit (metres): no angle the file can mean.
        {119,
         Gsi8("11", "0001", "00000001") + Gsi8("21", ".320", "03496940") + Gsi8("22", ".324", "09364360") +
             Gsi8("31", "..00", "00030485"),
         "bad.gsi line 1: word 21 has the unit digit 0, which an angle cannot have; the line is left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string sound = c.mode == 116
                                      ? Observation16("2001")
                                      : Gsi8("11", "0001", "00002001") + Gsi8("21", ".324", "09000000");
        std::vector<RowCells> rows = Import("bad.gsi", c.line + "\r\n" + sound + "\r\n", c.mode);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back()["5"], "2001");
        EXPECT_EQ(control.Warnings(), c.warning.empty() ? "" : "\r\n" + c.warning);
    }
}

// A file cut inside its last measurement word, and a junk line among GSI lines
// (a 1 MB one too): the value or the line is left out, naming the line.
TEST_F(LeicaGsiReadersTest, ACutWordAndAJunkLineAreNamed) {
    const std::string sound = Observation16("2001");
    const std::string cut = sound.substr(0, sound.find(" 22") + 11);
    // The shot of the cut line is not read without its vertical angle.
    struct Case {
        std::string name, text, warning;
        std::size_t rows;
    } const cases[] = {
        {"cut.gsi", sound + "\r\n" + cut,
         "cut.gsi line 2: word 22 is cut short (3 of its 16 characters); the line is left out", 1},
        {"long.gsi", std::string(1 << 20, 'x') + "\r\n" + sound + "\r\n" + sound + "\r\n",
         "long.gsi line 1: the line holds no GSI word; it is left out", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RowCells> rows = Import(c.name, c.text, 116);
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows.back()["5"], "2001");
        EXPECT_EQ(control.Warnings(), "\r\n" + c.warning);
    }
}

// Junk around one GSI line (either width) is no GSI file: refused whole, the
// raw grid left as it was.
TEST_F(LeicaGsiReadersTest, AFileMostlyNotGsiIsRefused) {
    std::string junk;
    for (int i = 0; i < 10000; ++i) junk += i % 97 == 96 ? '\n' : static_cast<char>('!' + (i * 7919) % 90);
    const std::pair<std::int32_t, std::string> cases[] = {
        {116, Observation16("1001")},
        {119, Gsi8("11", "0001", "00001001") + Gsi8("21", ".324", "09000000")},
    };
    for (const auto& [mode, line] : cases) {
        SCOPED_TRACE(mode);
        const std::string file = Write("junk.gsi", junk + "\r\n" + line + "\r\n" + junk);
        std::string grid = NewRawGrid();
        control.SetGridOutFile(grid);
        std::int32_t asked = mode;
        EXPECT_FALSE(control.LoadFile(file, asked));
        ASSERT_FALSE(messages.messages.empty());
        const std::string told = messages.messages.back().prompt;
        EXPECT_NE(told.find("junk.gsi was not imported: it is mostly not GSI"), std::string::npos) << told;
        EXPECT_EQ(test::ReadRows(LoadSaved(grid), 1), std::vector<RowCells>()) << "nothing was written";
    }
}

// One GSI-16 file of observations, read straight by mode 116 and, the converter's
// way, turned into a job by raw format code 61 and imported by mode 100.
TEST_F(LeicaGsiReadersTest, ImporterAndConverterRoutesGiveTheSameRawRows) {
    const std::string gsi = test::JobText(
        {Observation16("1001").c_str(), Observation16("1002", "").c_str(), Observation16("A17").c_str()});
    const std::vector<RowCells> direct = Import("both.gsi", gsi, 116);
    ASSERT_EQ(direct.size(), 3u);
    const std::string job = app.root() + "/both.job";
    ASSERT_EQ(VNConvertRawFile((app.root() + "/both.gsi").c_str(), job.c_str(), 61), 1);
    std::string grid = NewRawGrid("viajob.grd");
    control.SetGridOutFile(grid);
    std::int32_t mode = 100;
    ASSERT_TRUE(control.LoadFile(job, mode));
    EXPECT_EQ(test::ReadRows(LoadSaved(grid)), direct);
}

// Observations whose words come in another order than the point and the
// angle first (a code word 71 or the target height before the angle, as the
// published layout allows) are read whole, with their code; angles in gon or
// decimal degrees are read as the same angles in degrees, minutes and seconds.
TEST_F(LeicaGsiReadersTest, ObservationsInAnyWordOrderAndAngleUnitAreRead) {
    const std::string coded = "*" + Gsi16("11", "....", "1001") + Gsi16("71", "....", "KERB") +
                              Gsi16("87", "..10", "1500") + Gsi16("21", ".324", kAngle90) +
                              Gsi16("22", ".324", kAngle8959) + Gsi16("31", "..00", "12345");
    const std::vector<RowCells> expected = {Measured({{"5", "1001"}, {"4", "KERB"}})};
    EXPECT_EQ(Import("coded.gsi", coded + "\r\n", 116), expected);
    struct Units {
        char unit;
        const char *horizontal, *vertical;
    } const units[] = {{'2', "10000000", "9998457"}, {'3', "9000000", "8998611"}};
    for (const Units& u : units) {
        SCOPED_TRACE(u.unit);
        const std::string info = std::string(".32") + u.unit;
        const std::string line = "*" + Gsi16("11", "....", "1001") + Gsi16("21", info, u.horizontal) +
                                 Gsi16("22", info, u.vertical) + Gsi16("31", "..00", "12345") +
                                 Gsi16("87", "..10", "1500");
        EXPECT_EQ(Import("units.gsi", line + "\r\n", 116),
                  (std::vector<RowCells>{Measured({{"5", "1001"}})}));
        EXPECT_EQ(control.Warnings(), "");
    }
}

} // namespace
} // namespace importer
