// Every registered importer mode against the same kinds of bad input, the list
// of modes taken from the registry so that a reader added later is covered: a
// number field with a decimal comma, NaN, inf or 1e308, the file cut inside its
// last value, a 1 MB line, junk around one sound line and 20 MB of random bytes
// are each refused or their line named; a trailing blank line or a missing
// final line end reads like the sound file.
#include "testsupport/BadInputBytes.h"
#include "testsupport/SpoiltFields.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "ImporterFixture.h"
#include "importer/ModeRegistry.h"

namespace importer {
// Named, not anonymous: the tests build in unity batches beside readers' own helpers.
namespace every_mode_bad_input {

using test::RowCells;

std::string CrLf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A record line of fixed columns: each text written from its 0-based column.
std::string At(std::initializer_list<std::pair<std::size_t, std::string>> fields) {
    std::string line;
    for (const auto& [column, text] : fields) {
        if (line.size() < column + text.size()) line.resize(column + text.size(), ' ');
        line.replace(column, text.size(), text);
    }
    return line;
}

// A DC record: the type, two flag characters and left-aligned 16-character fields.
std::string DC(const std::string& type, std::initializer_list<std::string> fields) {
    std::string line = type + "NM";
    for (const std::string& field : fields) line += field + std::string(16 - field.size(), ' ');
    return line;
}

std::string DCHeader() {
    std::string line = "00NM" + std::string(60, ' ');
    line[40] = '1', line[41] = '1', line[44] = '1';
    return line;
}

// A line section of GPS line data between two poles.
std::string PoleSection() {
    return At({{0, "D6NM"},
               {4, "L1"},
               {62, "P1"},
               {78, "1000.000"},
               {94, "1000.000"},
               {110, "10.000"},
               {126, "P2"},
               {142, "1100.000"},
               {158, "1000.000"},
               {174, "20.000"}});
}

std::string Grid107() {
    vn::grid::Grid grid(3, 16, 1, 0);
    for (int row = 1; row < 3; ++row) {
        grid.SetTextMatrix(row, 0, "XYZ");
        grid.SetTextMatrix(row, 1, std::to_string(100 + row));
        grid.SetTextMatrix(row, 2, "KERB");
        grid.SetTextMatrix(row, 12, row == 1 ? "1000.000" : "1010.250");
        grid.SetTextMatrix(row, 13, row == 1 ? "5000.000" : "5001.125");
        grid.SetTextMatrix(row, 14, row == 1 ? "10.500" : "10.625");
    }
    return vn::grid::GridFileBytes(grid);
}

// A sound file of one mode: it reads without a warning. `number` is a number
// field of it (its first occurrence is spoilt); `cutAfter` ends the file cut
// inside its last value (the text up to the end of its last occurrence).
struct SoundFile {
    std::int32_t mode;
    std::string name, text, number, cutAfter;
    int numberLine = 0; // the line of `number` where the file has no lines of text (a grid file)
};

// The Leica job folder holds no file of its own: the outside converter's jobs
// are read by mode 100.
constexpr std::int32_t kReadsAFolder = 115;

const std::string kCsv = CrLf(
    {"P1,1000.000,5000.000,10.500,KERB", "P2,1010.250,5001.125,10.625,KERB", "P3,1020.500,5002.750,10.750"});

std::vector<SoundFile> SoundFiles() {
    const std::string gsi16 =
        "*110001+0000000000001001 21.324+0000000004530200 22.324+0000000008955100 31..00+0000000000025340 ";
    const std::string gsi8 = "110001+00000101 21.324+04530200 22.324+08955100 31..00+00025340 ";
    return {
        {100, "field.job",
         CrLf({"CO,field job", "^STN,S1,1000.000,2000.000,50.000",
               "^TS-SETUP,S1,1.55,B1,1.3,,0.0000,90.0000,100.004",
               "$TS,,101,KERB,45.3020,89.5510,25.340,1.300,", "$TS,,102,KERB,60.1500,90.0510,30.100,1.300,"}),
         "2000.000", "$TS,,102,KERB,60.1500,90.0510,30.1"},
        {101, "points.csv", kCsv, "5000.000", "P3,1020.500,5002.7"},
        // Records of the reader's own layout, then of the published one: a point
        // id and a code after a coordinate record's numbers, a time before an
        // observation's code, a station record of eight fields.
        {102, "survey.700",
         CrLf({"CO,Coord Order: NEZ", "CO,Angle Units: DMS", "MP,S1,CP,2000.000,1000.000,50.000",
               "MP,B1,BM,2000.000,1100.000,51.000", "ST,S1,,B1,,1.550,0.0000",
               "SS,100,1.300,20.125,40.3020,89.5510,,KERB", "SS,101,1.300,25.340,45.3020,89.5510,,KERB",
               "MP,S2,,2000.000,1050.000,50.500,STN", "ST,S2,,B1,,1.600,45.0000,0.0000",
               "SS,102,1.300,25.340,45.3020,89.5510,10:15:11,KERB",
               "CP,B1,,1.300,100.000,0.0000,90.0000,10:16:00,BM", "CC,201,POST,2010.500,1020.500,10.800",
               "CC,202,POST,2011.500,1021.500,10.900"}),
         "2000.000", "CC,202,POST,2011.500,1021.5"},
        // A code follows the numbers: "1000,5000,000,10.5" with no code cannot be told
        // from a point with the numeric code 10.5.
        {103, "unnamed.txt",
         CrLf({"1000.000,5000.000,10.500,KERB", "1010.250,5001.125,10.625,KERB", "1020.500,5002.750,10.750"}),
         "5000.000", "1020.500,5002.7"},
        {104, "strings.gio",
         CrLf({"001FORMAT(3D23.17)", "080,KERB,4=10.0",
               " 0.1000000000000000D+04 0.2000000000000000D+04 0.1050000000000000D+02",
               " 0.1010000000000000D+04 0.2005000000000000D+04 0.1060000000000000D+02"}),
         "0.2000000000000000D+04", " 0.1010000000000000D+04 0.2005000000000000D+04 0.10600"},
        {106, "poles.dc",
         CrLf({At({{0, "00NM"}, {24, "METRES"}}), At({{0, "10NM"}, {4, "JOB1"}}),
               At({{0, "67NM"}, {4, "P1"}, {68, "POL"}}), At({{0, "67NM"}, {4, "P2"}, {68, "POL"}}),
               PoleSection()}),
         "1100.000", "1100.000        1000.0"},
        {107, "previous.grd", Grid107(), "5000.000", "", 2},
        {108, "survey.400",
         CrLf({"CO,1,,STN1,,5000.000,1000.000,10.000", "CO,0,,STN1,,1.550",
               "CO,2,,101,kerb,25.340,45.3020,89.5510,1.300", "CO,3,,201,x,5010.000,1020.000,10.800",
               "CO,3,,202,x,5011.000,1021.000,10.900"}),
         "5000.000", "CO,3,,202,x,5011.000,1021.0"},
        {109, "strings.gen",
         CrLf({"001FORMAT(3D23.17)", "080,KERB,4=10.0",
               " 0.1000000000000000D+04 0.2000000000000000D+04 0.1050000000000000D+02",
               " 0.1010000000000000D+04 0.2005000000000000D+04 0.1060000000000000D+02"}),
         "0.2000000000000000D+04", " 0.1010000000000000D+04 0.2005000000000000D+04 0.10600"},
        {110, "survey.asc",
         CrLf({"title", "==========", "1: STATION ST1 known,1000.000(M),2000.000(M),50.000(M),",
               "2: STATION ST2 known,1100.000(M),2000.000(M),51.000(M),",
               "3: SETUP AT ST1,Inst 1.550(M),ROCORRN 0\xB0"
               "10'00\",coords @1,",
               "4: OBS,PT 102,Descr \"KERB\",HA 20\xB0"
               "00'00\"(DMS),VA 90\xB0"
               "00'00\"(DMS),Horiz 5.000(M),Slope 5.001(M),",
               "==========", "string index:", "-------------", "==========", "seqential index:",
               "-------------", "(set-up),20 in 3", "(pt),24 in 4", "(stn),0 in 1", "(stn),0 in 2"}),
         "1.550", ""},
        {111, "old.dc",
         CrLf({DCHeader(), DC("10", {"SITE7"}), DC("E0", {"ST1", "1.550"}),
               DC("D9", {"", "100", "12.345", "89.5", "123.25"}),
               DC("D9", {"", "102", "15.500", "91", "200.5"})}),
         "12.345", "15.500          9"},
        // The job part completes GPS rows only; the DC records before it hold the numbers.
        {113, "gps.jobdc",
         CrLf({DCHeader(), DC("10", {"SITE7"}), DC("E0", {"ST1", "1.550"}),
               DC("D9", {"", "100", "12.345", "89.5", "123.25"}), "**********", "5=100", "9=12.345"}),
         "12.345", ""},
        {114, "survey.idx",
         CrLf({"HEADER", "END HEADER", "DATABASE", "\tPOINTS(PointNo, PointID, East, North, Elevation, Code)",
               "\t\t1,\tSTN1,\t1000.000,\t2000.000,\t50.000,\tCP,", "\tEND POINTS", "END DATABASE",
               "THEODOLITE", "\tSETUP", "\t\tSTN_NO\t1;", "\t\tSTN_ID\tSTN1", "\t\tINST_HT\t1.550;",
               "\tEND SETUP", "\tSLOPE", "\t\t2,\tB1,\t\t0.0000\t90.0000\t100.000\t1.300",
               "\t\t3,\t101,\t\t45.3020\t89.5510\t25.340\t1.300", "\tEND SLOPE", "END THEODOLITE"}),
         "1.550", "\t\t3,\t101,\t\t45.3020\t89.5510\t25."},
        {116, "survey.gsi", CrLf({gsi16, gsi16}), "0000000004530200", "31..00+00000000"},
        {117, "survey.dc",
         CrLf({DCHeader(), DC("10", {"SITE7"}), DC("E0", {"ST1", "1.550"}),
               DC("D9", {"", "100", "12.345", "89.5", "123.25"}),
               DC("D9", {"", "102", "15.500", "91", "200.5"})}),
         "12.345", "15.500          9"},
        {118, "header.txt", "Name,Easting,Northing,Height\r\n" + kCsv, "5000.000", "P3,1020.500,5002.7"},
        {119, "survey.gsi8", CrLf({gsi8, gsi8}), "04530200", "31..00+0002"},
        {112, "points.txt", kCsv, "5000.000", "P3,1020.500,5002.7"},
        {120, "gps.dcc",
         CrLf({DC("73", {"BASE"}), DC("67", {"RO1"}), "**********", "RO1,5100.000,2000.000,12.000",
               "BASE,5000.000,2000.000,10.000"}),
         "5100.000", "BASE,5000.000,2000.0"},
        {121, "coords.sdr",
         CrLf({"00NMSDR20 V03-05 Jan-01-26 12:00 111111", "10NMSITE1           121111",
               "08KI0001  1000.000  2000.000    50.000CP", "08KI0101  1020.000  2010.000    10.800KERB"}),
         "2000.000", "08KI0101  1020.000  2010.000    1"},
        {122, "station.tc3",
         CrLf({"   1 TC315 01    TI  KN STAT   ",
               "   2 TC315 01    PI1           S             100|E_  1000.000 m         |N_  5000.000 m      "
               "   |Z   10.000 m           ",
               "   1 TC315 01    TI  INPUT     |ih  1.550 m            ",
               "   2 TC315 01    PI1           KERB         2001|Hz  45.3020 DMS        |V1  89.5510 DMS     "
               "   |SD  25.340 m           "}),
         "45.3020", "|SD  25.3"},
    };
}

using vn::test::LineAt;
using vn::test::RandomBytes;

class EveryModeBadInputTest : public test::ImporterFixture {
protected:
    struct Outcome {
        bool loaded = false;
        std::vector<RowCells> rows;
        std::string warnings;
        std::string errorBox; // the program-error box shown, if any
    };
    Outcome Load(const std::string& path, std::int32_t mode) {
        const std::string grid = NewRawGrid();
        VN5FileImporter control;
        control.SetGridOutFile(grid);
        Outcome outcome;
        outcome.loaded = control.LoadFile(path, mode);
        outcome.rows = test::ReadRows(LoadSaved(grid));
        outcome.warnings = control.Warnings();
        for (const auto& shown : messages.messages)
            if (shown.title == "Varnel Error") outcome.errorBox = shown.prompt;
        messages.messages.clear();
        return outcome;
    }
};

// A bad file of a kind: its bytes and the line that must be named (0: the
// whole file must be refused; kAnyOutcome: no box is all that is asked).
constexpr int kAnyOutcome = -2;
struct BadFile {
    const char* kind;
    std::string text;
    int line;
};

std::vector<BadFile> BadFiles(const SoundFile& sound) {
    std::vector<BadFile> bad;
    const std::size_t at = sound.text.find(sound.number);
    if (at != std::string::npos) {
        const int line = sound.numberLine > 0 ? sound.numberLine : LineAt(sound.text, at);
        auto spoilt = [&](std::string value) {
            return sound.text.substr(0, at) + value + sound.text.substr(at + sound.number.size());
        };
        std::string comma = sound.number;
        const std::size_t point = comma.find('.');
        comma[point == std::string::npos ? comma.size() / 2 : point] = ',';
        bad.push_back({"decimal comma", spoilt(comma), line});
        for (const char* word : {"NaN", "inf", "1e308"}) bad.push_back({word, spoilt(word), line});
    }
    if (!sound.cutAfter.empty()) {
        const std::size_t cut = sound.text.rfind(sound.cutAfter) + sound.cutAfter.size();
        // A format that closes its blocks ("END SLOPE") may name the block the
        // file ends inside rather than the cut line: any line of the file then.
        bad.push_back({"cut last value", sound.text.substr(0, cut), -1});
    }
    const std::size_t firstEnd = sound.text.find('\n') + 1;
    bad.push_back(
        {"1 MB line",
         sound.text.substr(0, firstEnd) + std::string(1 << 20, 'x') + "\r\n" + sound.text.substr(firstEnd),
         2});
    // The last line of the sound file between 10 kB of random bytes on each side.
    const std::size_t lastStart = sound.text.rfind('\n', sound.text.size() - 3) + 1;
    bad.push_back({"junk around one line",
                   RandomBytes(7, 10240) + "\r\n" + sound.text.substr(lastStart) + RandomBytes(8, 10240), 0});
    // Files that are no file of the mode: whatever the reader makes of them, the
    // program-error box is not for them.
    std::string utf16 = "\xFF\xFE";
    for (const char c : sound.text) utf16 += std::string{c, '\0'};
    bad.push_back({"plain text", "hello world\r\nthis is not survey data\r\n", kAnyOutcome});
    bad.push_back({"UTF-16", utf16, kAnyOutcome});
    bad.push_back({"a grid text file", "\aKind\tPoint\tCode\r\nXYZ\t1\tKB\t\t\r\n", kAnyOutcome});
    return bad;
}

TEST_F(EveryModeBadInputTest, TheTableCoversEveryRegisteredMode) {
    std::vector<std::int32_t> listed = {kReadsAFolder};
    for (const SoundFile& sound : SoundFiles()) listed.push_back(sound.mode);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, RegisteredModes()) << "a registered mode needs its sound file here";
}

TEST_F(EveryModeBadInputTest, EachKindIsRefusedOrItsLineNamedAndTheSoundVariantsReadAlike) {
    const std::string random = Write("random.bin", RandomBytes(141, 20u << 20));
    for (const SoundFile& sound : SoundFiles()) {
        SCOPED_TRACE(testing::Message() << "mode " << sound.mode << ", " << sound.name);
        const Outcome whole = Load(Write(sound.name, sound.text), sound.mode);
        ASSERT_TRUE(whole.loaded);
        ASSERT_EQ(whole.warnings, "") << "the sound file reads without a warning";
        ASSERT_TRUE(sound.mode == 106 || !whole.rows.empty());

        std::string noLineEnd = sound.text;
        while (!noLineEnd.empty() && (noLineEnd.back() == '\n' || noLineEnd.back() == '\r'))
            noLineEnd.pop_back();
        if (sound.mode != 107)
            for (const auto& [kind, text] : {std::pair{"trailing blank line", sound.text + "\r\n"},
                                             std::pair{"no final line end", noLineEnd}}) {
                SCOPED_TRACE(kind);
                const Outcome alike = Load(Write(sound.name, text), sound.mode);
                EXPECT_TRUE(alike.loaded);
                EXPECT_EQ(alike.rows, whole.rows);
                EXPECT_EQ(alike.warnings, "");
            }

        std::vector<BadFile> bad = BadFiles(sound);
        bad.push_back({"20 MB random", "", 0});
        for (const BadFile& file : bad) {
            SCOPED_TRACE(file.kind);
            const Outcome outcome =
                Load(file.text.empty() ? random : Write(sound.name, file.text), sound.mode);
            EXPECT_EQ(outcome.errorBox, "") << "the user's file is no program fault";
            if (!outcome.loaded || file.line == kAnyOutcome) continue;
            const std::string told = outcome.warnings.substr(0, 400);
            EXPECT_NE(file.line, 0) << "taken: " << outcome.rows.size() << " rows; " << told;
            const std::string line = file.line < 0 ? "" : std::to_string(file.line) + ":";
            EXPECT_NE(outcome.warnings.find(sound.name + " line " + line), std::string::npos)
                << "not named: " << told;
        }
    }
}

// A sound line of a mode's sound file and the fields on it that are spoilt one
// at a time: each number field written with a decimal comma and emptied (unless
// the format lets it be empty); where the format fixes a value's width, also
// cut (the file ending inside a fixed column, three characters off a GSI word
// inside its line); and each GSI word identifier written as NaN, inf and 1e308.
// Fields are listed in the order they stand on the line. A delimited value cut
// at the file's end is the "cut last value" kind above.
using vn::test::Layout;
using vn::test::SpoiltVariants;
using Field = vn::test::SpoiltField;
struct SoundLine {
    std::int32_t mode;
    std::string line;
    std::vector<Field> numbers;
    Layout layout = Layout::Delimited;
    std::vector<std::string> words = {};
};

std::vector<SoundLine> SoundLines() {
    const std::string csvLine = "P2,1010.250,5001.125,10.625,KERB";
    const std::vector<Field> csvNumbers = {{"1010.250"}, {"5001.125"}, {"10.625", true}};
    const std::string genio = " 0.1010000000000000D+04 0.2005000000000000D+04 0.1060000000000000D+02";
    const std::vector<Field> genioNumbers = {
        {"0.1010000000000000D+04"}, {"0.2005000000000000D+04"}, {"0.1060000000000000D+02", true}};
    const std::string d9 = DC("D9", {"", "100", "12.345", "89.5", "123.25"});
    // A DC observation may be of angles alone.
    const std::vector<Field> d9Numbers = {{"12.345", true}, {"89.5"}, {"123.25"}};
    const std::vector<std::string> gsiWords = {"110001", "21.324", "22.324", "31..00"};
    return {
        {100,
         "$TS,,101,KERB,45.3020,89.5510,25.340,1.300,",
         {{"45.3020"}, {"89.5510"}, {"25.340"}, {"1.300", true}}},
        {100, "^STN,S1,1000.000,2000.000,50.000", {{"1000.000"}, {"2000.000"}, {"50.000"}}},
        {101, csvLine, csvNumbers},
        {102,
         "SS,101,1.300,25.340,45.3020,89.5510,,KERB",
         {{"1.300", true}, {"25.340"}, {"45.3020"}, {"89.5510"}}},
        {102, "ST,S1,,B1,,1.550,0.0000", {{"1.550"}, {"0.0000"}}},
        {102, "MP,B1,BM,2000.000,1100.000,51.000", {{"2000.000"}, {"1100.000"}, {"51.000", true}}},
        {102, "MP,S2,,2000.000,1050.000,50.500,STN", {{"2000.000"}, {"1050.000"}, {"50.500", true}}},
        {102, "ST,S2,,B1,,1.600,45.0000,0.0000", {{"1.600"}, {"45.0000"}, {"0.0000", true}}},
        {102,
         "SS,102,1.300,25.340,45.3020,89.5510,10:15:11,KERB",
         {{"1.300", true}, {"25.340"}, {"45.3020"}, {"89.5510"}}},
        {102,
         "CP,B1,,1.300,100.000,0.0000,90.0000,10:16:00,BM",
         {{"1.300", true}, {"100.000", true}, {"0.0000"}, {"90.0000"}}},
        {103, "1010.250,5001.125,10.625,KERB", csvNumbers},
        {104, genio, genioNumbers, Layout::FixedColumns},
        {106,
         PoleSection(),
         {{"1000.000"}, {"1000.000"}, {"10.000"}, {"1100.000"}, {"1000.000"}, {"20.000"}},
         Layout::FixedColumns},
        {108,
         "CO,2,,101,kerb,25.340,45.3020,89.5510,1.300",
         {{"25.340"}, {"45.3020"}, {"89.5510"}, {"1.300", true}}},
        {108, "CO,1,,STN1,,5000.000,1000.000,10.000", {{"5000.000"}, {"1000.000"}, {"10.000", true}}},
        {109, genio, genioNumbers, Layout::FixedColumns},
        {110,
         "4: OBS,PT 102,Descr \"KERB\",HA 20\xB0"
         "00'00\"(DMS),VA 90\xB0"
         "00'00\"(DMS),Horiz 5.000(M),Slope 5.001(M),",
         // Without its horizontal distance a shot takes its slope distance.
         {{"5.000", true}, {"5.001"}}},
        {111, d9, d9Numbers, Layout::FixedColumns},
        {113, d9, d9Numbers, Layout::FixedColumns},
        {114,
         "\t\t3,\t101,\t\t45.3020\t89.5510\t25.340\t1.300",
         {{"45.3020"}, {"89.5510"}, {"25.340"}, {"1.300", true}}},
        {116,
         "*110001+0000000000001001 21.324+0000000004530200 22.324+0000000008955100 31..00+0000000000025340 ",
         {{"0000000004530200"}, {"0000000008955100"}, {"0000000000025340"}},
         Layout::GsiWords,
         gsiWords},
        {117, d9, d9Numbers, Layout::FixedColumns},
        {117, DC("E0", {"ST1", "1.550"}), {{"1.550", true}}, Layout::FixedColumns},
        {118, csvLine, csvNumbers},
        {119,
         "110001+00000101 21.324+04530200 22.324+08955100 31..00+00025340 ",
         {{"04530200"}, {"08955100"}, {"00025340"}},
         Layout::GsiWords,
         gsiWords},
        {112, csvLine, csvNumbers},
        {120, "RO1,5100.000,2000.000,12.000", {{"5100.000"}, {"2000.000"}, {"12.000", true}}},
        {121,
         "08KI0101  1020.000  2010.000    10.800KERB",
         {{"1020.000"}, {"2010.000"}, {"10.800", true}},
         Layout::FixedColumns},
        {122,
         "   2 TC315 01    PI1           KERB         2001|Hz  45.3020 DMS        |V1  89.5510 DMS     "
         "   |SD  25.340 m           ",
         {{"45.3020"}, {"89.5510"}, {"25.340"}}},
    };
}

// Each row read with the set-up row it stands under (the nearest row of a
// set-up kind above it; none for a set-up row itself or a row with its own
// coordinates): a shot read under another set-up, or under none, is at a place
// the file does not give.
std::set<std::pair<RowCells, RowCells>> PlacedRows(const std::vector<RowCells>& rows) {
    std::set<std::pair<RowCells, RowCells>> placed;
    RowCells setup;
    for (const RowCells& row : rows) {
        const auto kind = row.find("kind");
        const bool isSetup = kind != row.end() && kind->second.ends_with("SETUP");
        const bool ownPlace = isSetup || row.count("38") || row.count("373839");
        placed.insert({ownPlace ? RowCells() : setup, row});
        if (isSetup) setup = row;
    }
    return placed;
}

std::string RowText(const RowCells& row) {
    std::string text;
    for (const auto& [key, value] : row) text += key + "=" + value + " ";
    return text;
}

TEST_F(EveryModeBadInputTest, ASpoiltFieldLeavesItsRowTrueOrAbsentAndNamed) {
    std::map<std::int32_t, SoundFile> sounds;
    for (SoundFile& sound : SoundFiles()) sounds.emplace(sound.mode, sound);
    std::set<std::int32_t> covered;
    for (const SoundLine& line : SoundLines()) {
        const SoundFile& sound = sounds.at(line.mode);
        SCOPED_TRACE(testing::Message() << "mode " << sound.mode << ", " << sound.name << ": " << line.line);
        ASSERT_NE(sound.text.find(line.line), std::string::npos) << "the line is not in the sound file";
        covered.insert(line.mode);
        const Outcome truthRead = Load(Write(sound.name, sound.text), sound.mode);
        const auto truth = PlacedRows(truthRead.rows);
        for (const vn::test::Spoilt& variant :
             SpoiltVariants(sound.text, {line.line, line.numbers, line.layout, line.words})) {
            SCOPED_TRACE(variant.kind);
            const Outcome outcome = Load(Write(sound.name, variant.text), sound.mode);
            if (!outcome.loaded) continue;
            for (const auto& placed : PlacedRows(outcome.rows))
                EXPECT_TRUE(truth.count(placed)) << "a row the file does not give: " << RowText(placed.second)
                                                 << " under " << RowText(placed.first);
            const bool whole = variant.truth == sound.text;
            if (outcome.rows == (whole ? truthRead : Load(Write(sound.name, variant.truth), sound.mode)).rows)
                continue;
            EXPECT_NE(outcome.warnings.find(sound.name + " line " + std::to_string(variant.line) + ":"),
                      std::string::npos)
                << "not named: " << outcome.warnings.substr(0, 400);
        }
    }
    for (const SoundFile& sound : SoundFiles())
        if (sound.mode != 107)
            EXPECT_TRUE(covered.count(sound.mode)) << "mode " << sound.mode << " has no sound line";
}

// The lines the fault report found read silently, each named now (and the sound
// line beside it read).
TEST_F(EveryModeBadInputTest, TheReportedLinesAreNamed) {
    const struct {
        std::int32_t mode;
        const char* name;
        std::string text;
        int line;
    } cases[] = {
        {101, "in.csv", CrLf({"101,1000,000,5000,000,10,500,KERB", "102,1000.000,5000.000,10.500,KERB"}), 1},
        // Quoted text fields, a height left empty: the pieces of the split
        // numbers still stand where the code stands.
        {101, "quoted.csv",
         CrLf({"103,1020,5,5002,75,,TREE,Species,\"Oak\",Spread,4", "104,1030.125,5004.5,11.25,\"MH\""}), 1},
        {101, "quoted.csv", CrLf({"104,1030.125,5004.5,11.25,\"MH\"", "105,1030,125,5004,5,11,25,\"MH\""}),
         2},
        {118, "quoted.csv",
         CrLf({"Name,Easting,Northing,Height", "105,1030,125,5004,5,11,25,\"MH\"",
               "104,1030.125,5004.5,11.25,MH"}),
         2},
        {102, "in.700", CrLf({"MP,S1,CP,2000,000,1000,000,50,000", "MP,S2,CP,2000.000,1000.000,50.000"}), 1},
        {108, "in.400",
         CrLf({"CO,1,,STN1,,5000,000,1000,000,10,000", "CO,1,,STN2,,5000.000,1000.000,10.000"}), 1},
        {117, "in.dc",
         CrLf({DCHeader(), DC("E0", {"ST1", "1,550"}), DC("D9", {"", "100", "12.345", "89.5", "123.25"}),
               DC("E0", {"ST2", "1.550"}), DC("D9", {"", "101", "12.345", "89.5", "123.25"})}),
         2},
        {110, "in.asc",
         CrLf({"title", "==========", "1: STATION ST1 known,1000.000(M),2000.000(M),50.000(M),",
               "2: SETUP AT ST1,Inst inf(M),coords @1,", "==========", "seqential index:", "-------------",
               "(set-up),20 in 2", "(stn),0 in 1", "=========="}),
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Load(Write(c.name, c.text), c.mode);
        EXPECT_TRUE(outcome.loaded);
        EXPECT_FALSE(outcome.rows.empty());
        EXPECT_NE(outcome.warnings.find(std::string(c.name) + " line " + std::to_string(c.line) + ":"),
                  std::string::npos)
            << outcome.warnings;
    }
}

} // namespace every_mode_bad_input
} // namespace importer
