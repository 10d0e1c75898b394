// Every reader of the code table (the codes from 1 on) against the same kinds of
// bad input, the list taken from the table so that a reader added later is
// covered: 20 MB of random bytes and junk around one sound line are refused by
// each; a reader that converts one of the sound files below soundly gets every
// other kind too (a number field with a decimal comma, NaN, inf or 1e308, the
// file cut inside its last value, a 1 MB line: refused or the line named; a
// trailing blank line or a missing final line end: the same job).
#include "testsupport/BadInputBytes.h"
#include "testsupport/SpoiltFields.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>

#include "rawconv/RawFormatCodes.h"
#include "rawconv/RunConverter.h"
#include "rawconv/tests/RawconvFixtures.h"

namespace rawconv {
// Named, not anonymous: the tests build in unity batches.
namespace every_code_bad_input {

// A sound file of the fixtures, for the converters whose name holds `family`:
// `number` is a number field of it (its first occurrence is spoilt), `cutAfter`
// ends the file cut inside its last value.
struct SoundFile {
    const char* family;
    const char* fixture;
    std::string number, cutAfter;
    bool cutTold = true;   // false: open, a record of fixed columns cut inside its last value is not told yet
    int onlyCode = 0;      // not 0: the sound file of this code alone
    bool commaTold = true; // false: a point line holds any number of fields, so a
                           // decimal comma in it cannot be told from one more field
    bool numbersItsPoints = false; // true: the reader numbers the points an element gives, so one
                                   // left out moves the numbers of those after it
};

const SoundFile kSoundFiles[] = {
    {"GsiCoordinates", "gsi/coords8.gsi", "01000000", "83..00+000505", true, 30},
    {"GsiCoordinates", "gsi/coords16.gsi", "0000000001000000", "83..00+00000000000505", true, 58},
    {"Gsi", "gsi/gsi16-dms-m.gsi", "0000000012345000", "31...0+00000000"},
    {"Gsi", "gsi/gsi8-dms-m.gsi", "12345000", "31...0+0000"},
    {"Sdr", "sdr/sdr33-nez.sdr", "12.345", "301010.000      44.7", false},
    {"Sdr", "sdr/sdr2x.sdr", "1010.000", "2005.000     9.5", false},
    // Code 10 reads the POINTS list, code 59 the THEODOLITE section.
    {"LeicaIdx", "idx/survey.idx", "1005.000", "1005.0", true, 10, false},
    {"LeicaIdx", "idx/survey.idx", "12.345", "45.3030,89.3000,12.3", true, 59},
    {"TrimbleDc", "dc/v1070.dc", "12.345", "5000.100        3000.2", false},
    // A comma-separated value cut at the file's end reads as a shorter number.
    {"RemarkComma", "comma/remark.txt", "12.345", "15.5", false},
    {"OffsetComma", "comma/offset.txt", "12.345", "5.0", false},
    // The files below follow the record layouts their readers' comments give
    // (rawconv/readers: NikonAp700Reader, StationListReaders, FieldBookReaders,
    // CoordinateListingReaders, GeometryReaders, LevelAndCountedReaders,
    // D9Records, CommaObservationReaders, GsiReaderTable).
    {"NikonAp700", "nikon/ap700.raw", "12.345", "SS,102,1.600,15.5"},
    // The layout the instruments write and the public format descriptions give.
    {"NikonAp700", "nikon/published.raw", "5000.000", "CP,RO1,,1.600,90.1"},
    {"Nss", "nss/survey.nss", "12.345", "60.15"},
    {"StationPointRecords", "comma/stationpoint.txt", "12.345", "0601500,08955"},
    {"Husky", "fieldbook/husky.txt", "12.345", "102 15.5"},
    {"Eclipse", "fieldbook/eclipse.txt", "0012345", "0102001550"},
    {"PocketSurveyor", "fieldbook/pocket.fld", "12.345", "111 102 60.15"},
    {"PointPairs", "fieldbook/pairs.txt", "2000.000", "1020.00"},
    {"FieldBookReport", "fieldbook/report.txt", "1000.000", "1010.0"},
    {"FeatureListing", "listing/features.txt", "1000.000", "1010.0"},
    {"RefStnListing", "listing/refstn.txt", "1000.000", "1010.0"},
    {"FramedCoordinates", "listing/framed.txt", "+0020000000", "+0020050000+00101"},
    {"LineSections", "geometry/sections.txt", "1000.000", "1030.00"},
    {"StraightArcGeometry", "geometry/geometry.txt", "1010.000", "ARC 0.5,0,90,1000.0", true, 0, true, true},
    // A level's line ends in a block a cut leaves out or shortens alike.
    {"M5Levels", "level/levels.m5", "1.23456", "", false},
    {"D9Records", "records/d9.txt", "1000.000", "1010.0"},
    // One value a line: a value cut at the file's end is a shorter value.
    {"CountedRecords", "records/counted.txt", "12.345", "", false},
    {"PanTerraXit", "comma/survey.xit", "12.345", "0015500060"},
};

using vn::test::LineAt;
using vn::test::RandomBytes;

struct Conversion {
    bool converted = false;
    std::string job, told;
};

class EveryCodeBadInputTest : public ::testing::Test {
public:
    Conversion Convert(const std::string& input, int code) {
        test::RecordedMessages messages;
        Conversion run;
        const std::string job = folder.Path("out.job");
        std::remove(job.c_str());
        run.converted = RunConverter(input, job, code, false);
        run.job = test::Exists(job) ? test::ReadBytes(job) : std::string();
        for (const std::string& text : messages.texts) run.told += text + "\n";
        return run;
    }
    Conversion ConvertBytes(const std::string& bytes, int code) {
        return Convert(folder.Write("in.raw", bytes), code);
    }

    test::ScratchFolder folder;
};

// The codes from 1 on, each once, with the sound file of its converter's family
// that it converts without a note (nullptr: none; the job tools and the readers
// of formats without a fixture here get the random and junk kinds only).
std::map<int, const SoundFile*> ReaderCodes(EveryCodeBadInputTest& test,
                                            const std::map<std::string, std::string>& texts) {
    std::map<int, const SoundFile*> codes;
    for (const RawFormatCode& row : AllRawFormatCodes()) {
        if (row.code <= 0) continue;
        codes[row.code] = nullptr;
        for (const SoundFile& sound : kSoundFiles) {
            if (row.converter.find(sound.family) == std::string_view::npos) continue;
            if (sound.onlyCode != 0 && sound.onlyCode != row.code) continue;
            const Conversion run = test.ConvertBytes(texts.at(sound.fixture), row.code);
            if (run.converted && run.told.empty() && !run.job.empty()) {
                codes[row.code] = &sound;
                break;
            }
        }
    }
    return codes;
}

// A sound line of a fixture and the fields on it that are spoilt one at a time:
// each number field written with a decimal comma and emptied (unless the format
// lets it be empty); where the format fixes a value's width, also cut (the file
// ending inside a fixed column, three characters off a GSI word inside its
// line); and each GSI word identifier written as NaN, inf and 1e308. Fields are
// listed in the order they stand on the line.
using vn::test::Layout;
using vn::test::SpoiltVariants;
using Field = vn::test::SpoiltField;
struct SoundLine {
    const char* fixture;
    std::string line;
    std::vector<Field> numbers;
    Layout layout = Layout::Delimited;
    std::vector<std::string> words = {};
};

std::vector<SoundLine> SoundLines() {
    const std::vector<std::string> gsi16Words = {"11....", "87...0", "21...4", "22...4", "31...0"};
    return {
        {"gsi/gsi16-dms-m.gsi",
         "*11....+0000000000000101 71....+000000000000KERB 87...0+0000000000001905 21...4+0000000012345000 "
         "22...4+0000000008818450 31...0+0000000000037719",
         {{"0000000000001905"}, {"0000000012345000"}, {"0000000008818450"}, {"0000000000037719"}},
         Layout::GsiWords,
         gsi16Words},
        {"gsi/gsi16-dms-m.gsi",
         "11....+0000000000000ST1 84...0+0000000000000000 88...0+0000000000001524",
         {{"0000000000001524"}},
         Layout::GsiWords,
         {"84...0", "88...0"}},
        {"gsi/gsi8-dms-m.gsi",
         "11....+00000101 73....+0000KERB 87...0+00001905 21...4+12345000 22...4+08818450 31...0+00037719",
         {{"00001905"}, {"12345000"}, {"08818450"}, {"00037719"}},
         Layout::GsiWords,
         {"11....", "87...0", "21...4", "22...4", "31...0"}},
        {"sdr/sdr33-nez.sdr",
         "09F1ST1             101             12.345          90.1020         45.3000         KERB",
         {{"12.345"}, {"90.1020"}, {"45.3000"}},
         Layout::FixedColumns},
        {"sdr/sdr33-nez.sdr",
         "02TPST1             5002000.125     301000.250      45.500          1.550",
         {{"5002000.125"}, {"301000.250"}, {"45.500", true}, {"1.550"}},
         Layout::FixedColumns},
        {"sdr/sdr2x.sdr",
         "09F100010101    12.340      89.5 45.508333KERB/L",
         {{"12.340"}, {"89.5"}, {"45.508333"}},
         Layout::FixedColumns},
        {"sdr/sdr2x.sdr",
         "02KI0001  1000.000  2000.000    10.000     1.550STN",
         {{"1000.000"}, {"2000.000"}, {"10.000", true}, {"1.550"}},
         Layout::FixedColumns},
        {"sdr/sdr2x.sdr",
         "08KI0101  1010.000  2005.000     9.500KERB",
         {{"1010.000"}, {"2005.000"}, {"9.500", true}},
         Layout::FixedColumns},
        {"idx/survey.idx",
         "    2,\"102\",1005.000,2003.000,10.250,\"\",",
         {{"1005.000"}, {"2003.000"}, {"10.250", true}}},
        {"idx/survey.idx",
         "    2,\"101\",x,45.3030,89.3000,12.345,1.600",
         {{"45.3030"}, {"89.3000"}, {"12.345"}, {"1.600", true}}},
        {"idx/survey.idx", "    INST_HT 1.550;", {{"1.550", true}}},
        {"dc/v1070.dc",
         "D9TP                101             12.345          89.500000       45.508333       KERB",
         // A DC observation may be of angles alone.
         {{"12.345", true}, {"89.500000"}, {"45.508333"}},
         Layout::FixedColumns},
        {"dc/v1070.dc", "E0KIST1             1.550000", {{"1.550000", true}}, Layout::FixedColumns},
        {"comma/remark.txt", "101,1.600,0901020,0450000,12.345,KERB", {{"1.600", true}, {"12.345"}}},
        {"comma/remark.txt", "ST1,1.550,RO1,0453000,", {{"1.550"}}},
        {"comma/remark.txt",
         "A12B,1000.000,2000.000,10.000,CTRL",
         {{"1000.000"}, {"2000.000"}, {"10.000", true}}},
        {"comma/offset.txt", "5,101,1234530,904530,12.345,1.600,-OF1.50,KERB", {{"12.345"}, {"1.600", true}}},
        {"comma/offset.txt", "3,ST1,x,x,1.550", {{"1.550"}}},
        {"dc/v1070.dc",
         "69CC101             5000.100        3000.200        45.300          KERB",
         {{"5000.100"}, {"3000.200"}, {"45.300", true}},
         Layout::FixedColumns},
        {"nikon/ap700.raw",
         "SS,101,1.600,12.345,45.3000,90.1020,,KERB",
         {{"1.600", true}, {"12.345"}, {"45.3000"}, {"90.1020"}}},
        {"nikon/ap700.raw", "ST,ST1,,RO1,,1.550,,0.0000", {{"1.550"}, {"0.0000"}}},
        {"nikon/ap700.raw",
         "MP,ST1,STN,1000.000,2000.000,50.000",
         {{"1000.000"}, {"2000.000"}, {"50.000", true}}},
        {"nikon/published.raw",
         "MP,S1,,2000.000,5000.000,100.000,STN",
         {{"2000.000"}, {"5000.000"}, {"100.000", true}}},
        {"nikon/published.raw",
         "ST,S1,,RO1,,1.550,33.4124,0.0000",
         {{"1.550"}, {"33.4124", true}, {"0.0000"}}},
        {"nikon/published.raw",
         "SS,101,1.600,12.345,45.3000,90.1020,09:15:11,KERB",
         {{"1.600", true}, {"12.345"}, {"45.3000"}, {"90.1020"}}},
        {"nikon/published.raw",
         "CP,RO1,,1.600,90.139,0.0000,89.1200,09:17:30,STN",
         {{"1.600", true}, {"90.139", true}, {"0.0000"}, {"89.1200"}}},
        // A backsight may be of angles alone.
        {"nikon/ap700.raw",
         "CP,RO1,,1.600,100.000,0.0000,90.0000",
         {{"1.600", true}, {"100.000", true}, {"0.0000"}, {"90.0000"}}},
        {"nss/survey.nss",
         "STATION\tST1\t\t\t1000.000\t2000.000\t50.000\t1.550",
         {{"1000.000"}, {"2000.000"}, {"50.000", true}, {"1.550", true}}},
        {"nss/survey.nss",
         "STN RO1\tRO1\tHT=1.600\t\t\t\t\t0.0000\t90.0000\t100.000",
         {{"1.600", true}, {"0.0000"}, {"90.0000"}, {"100.000", true}}},
        {"nss/survey.nss",
         "SS\tA\tP1\t101\t0\t0\t1.600\t45.3000\t90.1020\t12.345",
         {{"1.600", true}, {"45.3000"}, {"90.1020"}, {"12.345"}}},
        {"comma/stationpoint.txt", "200,ST1,RO1,,0.0000,7=1.550", {{"0.0000"}, {"1.550", true}}},
        {"comma/stationpoint.txt",
         "201,x,1,KERB,0453000,0901020,12.345,,,,10=000101",
         {{"0453000"}, {"0901020"}, {"12.345"}}},
        {"fieldbook/husky.txt",
         "START         ST1   1550RO1   1600000.0000",
         {{"1550", true}, {"1600", true}, {"000.0000"}},
         Layout::FixedColumns},
        {"fieldbook/husky.txt",
         "KERB  1600101 12.345      45.3000   90.1020",
         {{"1600", true}, {"12.345"}, {"45.3000"}, {"90.1020"}},
         Layout::FixedColumns},
        {"fieldbook/husky.txt",
         "STN1  1600    100.000     0.0000    90.0000",
         {{"1600", true}, {"100.000", true}, {"0.0000"}, {"90.0000"}},
         Layout::FixedColumns},
        {"fieldbook/eclipse.txt", "0000131ST1       15500", {{"15500", true}}, Layout::FixedColumns},
        {"fieldbook/eclipse.txt",
         "0000401010100123450453000090102001600",
         {{"0012345"}, {"0453000"}, {"0901020"}, {"01600", true}},
         Layout::FixedColumns},
        {"fieldbook/eclipse.txt",
         "0000211RO1      0100000000000000900000001600",
         {{"01600", true}},
         Layout::FixedColumns},
        {"fieldbook/pocket.fld",
         "1     111 101 45.3000 90.1020 12.345 KERB",
         {{"45.3000"}, {"90.1020"}, {"12.345"}}},
        {"fieldbook/pocket.fld",
         "1     61  ST1 1000.000 2000.000 50.000 STN",
         {{"1000.000"}, {"2000.000"}, {"50.000"}}},
        {"fieldbook/pocket.fld", "1     102 ST1 1.550 1.600 RO01 0.0000", {{"1.550"}, {"1.600"}, {"0.0000"}}},
        {"fieldbook/pocket.fld", "1     105 1.600", {{"1.600"}}},
        {"fieldbook/pairs.txt",
         "1000.000  2000.000  50.000    1010.000  2005.000  50.500",
         {{"1000.000"}, {"2000.000"}, {"50.000", true}, {"1010.000"}, {"2005.000"}, {"50.500", true}},
         Layout::FixedColumns},
        {"fieldbook/report.txt",
         "101    kerb           0                                                                            "
         "      "
         "1000.000    2000.000   50.000  ",
         {{"1000.000"}, {"2000.000"}, {"50.000", true}},
         Layout::FixedColumns},
        {"listing/features.txt",
         "102    TREE                                                  OAK                                   "
         "       "
         "1010.000    2005.000   50.500 ",
         {{"1010.000"}, {"2005.000"}, {"50.500", true}},
         Layout::FixedColumns},
        {"listing/refstn.txt",
         "P   ST1                                            1000.000      2000.000       ",
         {{"1000.000"}, {"2000.000"}},
         Layout::FixedColumns},
        {"listing/framed.txt",
         "102_ x,*KERB_d+0020050000+0010100000+0000505000t_+",
         {{"+0020050000"}, {"+0010100000"}, {"+0000505000"}},
         Layout::FixedColumns},
        {"geometry/sections.txt",
         "1000.000, 2000.000, 50.000",
         {{"1000.000"}, {"2000.000"}, {"50.000", true}}},
        {"geometry/sections.txt",
         "1030.000, 2015.000, 51.500",
         {{"1030.000"}, {"2015.000"}, {"51.500", true}}},
        {"geometry/geometry.txt",
         "STRAIGHT 1010.000,2000.000,1010.000,2005.000",
         {{"1010.000"}, {"2000.000"}, {"1010.000"}, {"2005.000"}}},
        {"geometry/geometry.txt",
         "ARC 0.5,0,90,1000.000,2000.000,,,RADIUS",
         {{"0.5"}, {"0"}, {"90"}, {"1000.000"}, {"2000.000"}}},
        {"level/levels.m5",
         "For M5|Adr     3|KD1      BM1 00001|Rb        1.23456 m   |HD         12.345 m   |",
         {{"1.23456"}, {"12.345", true}}},
        {"level/levels.m5", "|Z        100.000 m   |", {{"100.000"}}},
        {"records/d9.txt",
         "A1                   1010.000        2005.000        50.500           ",
         {{"1010.000"}, {"2005.000"}, {"50.500"}},
         Layout::FixedColumns},
        {"records/d9.txt",
         "A7                                  12.345                  ",
         {{"12.345"}},
         Layout::FixedColumns},
        // One value a line: each line below is a whole line of the file.
        {"records/counted.txt", "12.345\r\n", {{"12.345"}}},
        {"records/counted.txt", "1.5\r\n", {{"1.5"}}},
        {"records/counted.txt", "1.550\r\n", {{"1.550", true}}},
        {"records/counted.txt", "2000.000\r\n", {{"2000.000"}}},
        {"comma/survey.xit", "1,10,x,ST1     ,1.550", {{"1.550", true}}},
        {"comma/survey.xit",
         "1,31,x,STN 0101,,,,,,12.345,45.3000,90.1020,1.600",
         {{"12.345"}, {"45.3000"}, {"90.1020"}, {"1.600", true}}},
        {"comma/survey.xit",
         "1,11,x,RO1     ,,,,,,,,,,100.000,0.0000,90.0000,1.600",
         {{"100.000", true}, {"0.0000"}, {"90.0000"}, {"1.600", true}}},
        {"comma/survey.xit",
         "1,0,x,01010200155000601500089551001600",
         {{"0015500"}, {"0601500"}, {"0895510"}, {"01600", true}},
         Layout::FixedColumns},
        {"comma/survey.xit", "1,0,x,31ST2     001550", {{"001550"}}, Layout::FixedColumns},
        {"gsi/coords8.gsi",
         "110002+00000101 71....+0000KERB 81..00+01010000 82..00+02005000 83..00+00050500 ",
         {{"01010000"}, {"02005000"}, {"00050500"}},
         Layout::GsiWords,
         {"110002", "81..00", "82..00", "83..00"}},
        {"gsi/coords16.gsi",
         "*110002+0000000000000101 71....+000000000000KERB 81..00+0000000001010000 82..00+0000000002005000 "
         "83..00+0000000000050500 ",
         {{"0000000001010000"}, {"0000000002005000"}, {"0000000000050500"}},
         Layout::GsiWords,
         {"110002", "81..00", "82..00", "83..00"}},
    };
}

// The records of a job (a point, control, station or station-information line
// and the lines after it up to the next, but for remarks, notes and codes; a target
// height left out holds from the record before, as the job's reader takes it),
// each with the station
// record it stands under: none for a station itself or a record with its own
// coordinates. A shot written under another station, or under none, is at a
// place the file does not give.
using Record = std::set<std::string>;
std::set<std::pair<Record, Record>> PlacedRecords(const std::string& job) {
    std::set<std::pair<Record, Record>> placed;
    Record station, record;
    std::string targetHeight;
    auto close = [&] {
        if (record.empty()) return;
        auto holds = [&record](const char* label) {
            return std::any_of(record.begin(), record.end(),
                               [label](const std::string& line) { return line.starts_with(label); });
        };
        const bool isStation = holds("2=");
        const bool ownPlace = isStation || holds("37=") || holds("38=");
        if (!ownPlace) {
            const auto held = std::find_if(record.begin(), record.end(),
                                           [](const std::string& l) { return l.starts_with("6="); });
            if (held == record.end())
                record.insert("6=" + targetHeight);
            else
                targetHeight = held->substr(2);
        }
        placed.insert({ownPlace ? Record() : station, record});
        if (isStation) station = record;
        record.clear();
    };
    std::size_t start = 0;
    while (start < job.size()) {
        const std::size_t end = std::min(job.find('\n', start), job.size());
        std::string line = job.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        const std::string label = line.substr(0, line.find('=') + 1);
        // A line of no label (a point line of code 52) is a record of its own.
        if (label == "2=" || label == "5=" || label == "62=" || label == "102=" || label.empty()) close();
        // Notes, remarks and codes place nothing: a remark after a point left out
        // joins the one before, a code pending at the end goes to the last shot.
        if (!line.empty() && label != "99=" && label != "0=" && label != "4=") record.insert(line);
        if (label.empty()) close();
    }
    close();
    return placed;
}

// A job with its point numbers blanked (a reader that numbers its points itself).
std::string WithoutPointNumbers(const std::string& job) {
    std::string kept;
    std::size_t start = 0;
    while (start < job.size()) {
        const std::size_t end = std::min(job.find('\n', start), job.size() - 1) + 1;
        kept.append(job.compare(start, 2, "5=") == 0 ? std::string("5=\r\n")
                                                     : job.substr(start, end - start));
        start = end;
    }
    return kept;
}

std::string RecordText(const Record& record) {
    std::string text;
    for (const std::string& line : record) text += line + " ";
    return text;
}

// The job tools and writers (codes from -9 to 0) read a job, which is text:
// random bytes are refused, never turned into a job; only the binary TML
// decoder reads bytes.
TEST_F(EveryCodeBadInputTest, EveryJobToolRefusesRandomBytes) {
    const std::string random = folder.Write("random.bin", RandomBytes(141, 1u << 20));
    std::vector<int> codes = {0};
    for (const RawFormatCode& row : AllRawFormatCodes())
        if (row.code < 0 && !row.readsBinary) codes.push_back(row.code);
    EXPECT_GT(codes.size(), 5u);
    for (const int code : codes) {
        SCOPED_TRACE(code);
        const Conversion run = Convert(random, code);
        EXPECT_FALSE(run.converted);
        EXPECT_EQ(run.job, "");
    }
}

// Each code against each fixture of its converter's family that it converts
// without a note.
TEST_F(EveryCodeBadInputTest, ASpoiltFieldLeavesItsRecordTrueOrAbsentAndNamed) {
    std::map<std::string, std::string> texts;
    for (const SoundFile& sound : kSoundFiles)
        texts[sound.fixture] = test::ReadBytes(std::string(RAWCONV_FIXTURES) + "/" + sound.fixture);
    std::set<std::string> covered;
    for (const RawFormatCode& row : AllRawFormatCodes()) {
        for (const SoundLine& line : SoundLines()) {
            const auto family =
                std::find_if(std::begin(kSoundFiles), std::end(kSoundFiles), [&](const SoundFile& f) {
                    return line.fixture == std::string(f.fixture) &&
                           row.converter.find(f.family) != std::string_view::npos &&
                           (f.onlyCode == 0 || f.onlyCode == row.code);
                });
            if (row.code <= 0 || family == std::end(kSoundFiles)) continue;
            const std::string& text = texts.at(line.fixture);
            const Conversion whole = ConvertBytes(text, row.code);
            if (!whole.converted || !whole.told.empty() || whole.job.empty()) continue;
            SCOPED_TRACE(testing::Message()
                         << "code " << row.code << ", " << line.fixture << ": " << line.line);
            ASSERT_NE(text.find(line.line), std::string::npos) << "the line is not in the fixture";
            covered.insert(line.fixture);
            auto placedRecords = [&](const std::string& job) {
                return PlacedRecords(family->numbersItsPoints ? WithoutPointNumbers(job) : job);
            };
            const auto truth = placedRecords(whole.job);
            for (const vn::test::Spoilt& variant :
                 SpoiltVariants(text, {line.line, line.numbers, line.layout, line.words})) {
                SCOPED_TRACE(variant.kind);
                const Conversion run = ConvertBytes(variant.text, row.code);
                if (!run.converted) continue;
                // A file cut short: what the lines before the cut give may hang on
                // the lines it lost (a reference object told by the shot after it).
                const Conversion upToCut =
                    variant.truth == text ? whole : ConvertBytes(variant.truth, row.code);
                const auto cutTruth = placedRecords(upToCut.job);
                for (const auto& placed : placedRecords(run.job))
                    EXPECT_TRUE(truth.count(placed) || cutTruth.count(placed))
                        << "a record the file does not give: " << RecordText(placed.second) << " under "
                        << RecordText(placed.first);
                if (run.job == upToCut.job) continue;
                EXPECT_NE(run.told.find("line " + std::to_string(variant.line) + ":"), std::string::npos)
                    << "not named: " << run.told.substr(0, 400);
            }
        }
    }
    for (const SoundFile& sound : kSoundFiles) EXPECT_TRUE(covered.count(sound.fixture)) << sound.fixture;
}

TEST_F(EveryCodeBadInputTest, EachKindIsRefusedOrItsLineNamedAndTheSoundVariantsConvertAlike) {
    std::map<std::string, std::string> texts;
    for (const SoundFile& sound : kSoundFiles)
        texts[sound.fixture] = test::ReadBytes(std::string(RAWCONV_FIXTURES) + "/" + sound.fixture);
    const std::string random = folder.Write("random.bin", RandomBytes(141, 20u << 20));
    const std::map<int, const SoundFile*> codes = ReaderCodes(*this, texts);
    int withSoundFile = 0;
    for (const auto& [code, sound] : codes) {
        SCOPED_TRACE(testing::Message()
                     << "code " << code << (sound ? ", " : "") << (sound ? sound->fixture : ""));
        EXPECT_FALSE(Convert(random, code).converted) << "20 MB of random bytes";
        const std::string line =
            sound ? texts.at(sound->fixture).substr(0, texts.at(sound->fixture).find('\n') + 1)
                  : std::string("1,2,3\r\n");
        EXPECT_FALSE(
            ConvertBytes(RandomBytes(7, 10240) + "\r\n" + line + RandomBytes(8, 10240), code).converted)
            << "junk around one line";
        if (!sound) continue;
        ++withSoundFile;
        const std::string& text = texts.at(sound->fixture);
        const Conversion whole = ConvertBytes(text, code);

        std::string noLineEnd = text;
        while (!noLineEnd.empty() && (noLineEnd.back() == '\n' || noLineEnd.back() == '\r'))
            noLineEnd.pop_back();
        for (const auto& [kind, variant] :
             {std::pair{"trailing blank line", text + "\r\n"}, std::pair{"no final line end", noLineEnd}}) {
            SCOPED_TRACE(kind);
            const Conversion alike = ConvertBytes(variant, code);
            EXPECT_TRUE(alike.converted);
            EXPECT_EQ(alike.job, whole.job);
            EXPECT_EQ(alike.told, "");
        }

        struct Bad {
            const char* kind;
            std::string text;
            int line; // -1: any line of the file
        };
        std::vector<Bad> bad;
        const std::string& number = sound->number;
        const std::size_t at = text.find(number);
        auto spoilt = [&](const std::string& value) {
            return text.substr(0, at) + value + text.substr(at + number.size());
        };
        std::string comma = sound->number;
        const std::size_t point = comma.find('.');
        comma[point == std::string::npos ? comma.size() / 2 : point] = ',';
        if (sound->commaTold) bad.push_back({"decimal comma", spoilt(comma), LineAt(text, at)});
        for (const char* word : {"NaN", "inf", "1e308"})
            bad.push_back({word, spoilt(word), LineAt(text, at)});
        if (sound->cutTold)
            bad.push_back(
                {"cut last value", text.substr(0, text.rfind(sound->cutAfter) + sound->cutAfter.size()), -1});
        const std::size_t firstEnd = text.find('\n') + 1;
        bad.push_back({"1 MB line",
                       text.substr(0, firstEnd) + std::string(1 << 20, 'x') + "\r\n" + text.substr(firstEnd),
                       2});
        for (const Bad& file : bad) {
            SCOPED_TRACE(file.kind);
            const Conversion run = ConvertBytes(file.text, code);
            if (!run.converted) continue;
            const std::string named = file.line < 0 ? "line " : "line " + std::to_string(file.line) + ":";
            EXPECT_NE(run.told.find(named), std::string::npos) << "not named: " << run.told.substr(0, 400);
        }
    }
    EXPECT_GT(withSoundFile, 20)
        << "the sound files convert under few codes: is one of them no longer sound?";
}

} // namespace every_code_bad_input
} // namespace rawconv
