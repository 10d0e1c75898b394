// Every raw and coordinate file the readers' and converters' tests read
// (testdata/importer, rawconv/tests/fixtures) and the day's site files,
// imported into a new project through the program as a user would ("import",
// with an import file-type row naming the mode or raw code its test names),
// then exported ("exportxyz"). The points written are those the test counts
// from the file itself: the lines of each file that carry a point, found by a
// pattern of the file's format, less the lines the table says are left
// without coordinates and why (spoilt on purpose, joined to no fixed station,
// no feature to export). A file in those folders the table does not name
// fails the completeness test, so a fixture added later is covered.
#include "ShellFixture.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// How the points of a file are counted from its matching lines: every line
// one point, or each name once (a station observed from several set-ups).
enum class Count { Lines, Names };

struct FixtureRow {
    const char* file; // under the source tree
    int mode;         // importer mode (100 and up) or the converter's raw format code
    // The lines that carry points: every non-empty group of a match is a
    // point's name (leading zeros aside, the export's name of it).
    const char* points;
    Count count = Count::Lines;
    bool namesKept = true;         // false: the reader numbers the points itself
    std::vector<int> leftOut = {}; // lines whose points are not in the export
    const char* why = "";          // why they are left out
    const char* awaiting = "";     // a reader's mend the row waits for ("" none)
};

constexpr const char* kGsi = R"(^\*?11[0-9.]{4}\+0*(\S+) )";
// A GSI importer file: the points of its word 11 and the set-up of a code block 1.
constexpr const char* kGsiSetups = R"(^\*?11[0-9.]{4}\+0*(\S+) |^\*?41[0-9.]{4}\+0*1 42\.{4}\+0*(\S+) )";
constexpr const char* kNikon = R"(^(?:MP|SS|CC),([^,]+),)";

const FixtureRow kRows[] = {
    // The importer's readers, by mode.
    {"testdata/importer/points.csv",
     101,
     R"(^([^,]+),)",
     Count::Lines,
     true,
     {4},
     "spoilt on purpose: 104's easting is a word"},
    {"testdata/importer/survey.400",
     108,
     R"(^CO,[0-3],,([^,]+),)",
     Count::Names,
     true,
     {9},
     "spoilt on purpose: 103's record ends before its angles (line 8's record type 7 carries no point)"},
    {"testdata/importer/station.tc3",
     122,
     R"(PI1\s+\S+\s+(\d+)\|)",
     Count::Lines,
     true,
     {6, 7, 8},
     "spoilt on purpose: 2003's slope distance has no unit (its block is cut short); the set-up on the known "
     "station 100 observes no known point and carries no orientation, so its shots 2001 and 2002 are left "
     "without coordinates, named (no bearing is made up beside control)"},
    {"testdata/importer/strings.gio",
     104,
     R"(^ [0-9?]\.\d+D[+-]\d+)",
     Count::Lines,
     false,
     {6, 8},
     "the points of a string whose label begins with \"*\" are never added; line 8 is spoilt on "
     "purpose (its northing is not a number)"},
    {"testdata/importer/field.job",
     100,
     R"(^\^STN,([^,]+)|^\$(?:TS|GPS|GIS),[^,]*,([^,]+))",
     Count::Lines,
     true,
     {},
     "line 7, a shot without a point id, is spoilt on purpose"},
    {"testdata/importer/survey.gsi16",
     116,
     kGsiSetups,
     Count::Names,
     true,
     {2, 4, 5, 8},
     "no set-up has coordinates and B1 is fixed: beside control S1 stands at no provisional position, so "
     "neither it nor its shots 1001 and 1002 have coordinates (named); its target 1 is joined to no fixed "
     "station (nothing observes B1)"},
    {"testdata/importer/survey.gsi8",
     119,
     kGsiSetups,
     Count::Names,
     true,
     {1, 3, 5},
     "no set-up has coordinates and B1 is fixed: beside control S1 stands at no provisional position, so "
     "neither it nor its shots 101 and 102 have coordinates (named)"},
    // Its points by their numbers: the observations name the points of the list by number.
    {"testdata/importer/survey.idx",
     114,
     R"(^\t\t(\d+),\t)",
     Count::Names,
     false,
     {22},
     "spoilt on purpose: line 22's observation has no target"},
    {"testdata/importer/coords.sdr",
     121,
     R"(^08KI(\S+) )",
     Count::Lines,
     true,
     {6},
     "spoilt on purpose: 0102's easting is not a number"},
    {"testdata/importer/survey.700",
     102,
     kNikon,
     Count::Lines,
     true,
     {},
     "line 10, a shot without a point, is spoilt on purpose"},
    {"testdata/importer/survey.dc",
     111,
     R"(^E0NM(\S+)|^E1NM\s+(\S+)|^D9NM\s+(\S+))",
     Count::Lines,
     true,
     {7},
     "spoilt on purpose: 101's record is cut short"},
    {"testdata/importer/gps.dcc",
     120,
     R"(^7[0-9]NM(\S+)|^6[0-9]NM(\S+))",
     Count::Lines,
     true,
     {4},
     "G2's position is missing from the comma list (spoilt on purpose)"},
    {"testdata/importer/survey.asc",
     110,
     R"(^\d+: STATION (\S+)|^\d+: OBS,PT ([^,\[]+))",
     Count::Lines,
     true,
     {16},
     "the set-up on ST2 has no orientation (its RO correction is unknown, and it observes no known point): "
     "its shot 104 is left without coordinates, named"},
    {"testdata/importer/published.700", 102, kNikon},
    // The converter's readers, by raw format code.
    {"rawconv/tests/fixtures/gsi/coords8.gsi", 30, kGsi},
    {"rawconv/tests/fixtures/gsi/coords16.gsi", 58, kGsi},
    {"rawconv/tests/fixtures/gsi/gsi16-dms-m.gsi", 61, kGsi},
    {"rawconv/tests/fixtures/gsi/gsi16-gon-ft.gsi", 61, kGsi},
    {"rawconv/tests/fixtures/gsi/gsi16-deg-m.gsi", 61, kGsi},
    {"rawconv/tests/fixtures/gsi/gsi16-mil-ft.gsi", 61, kGsi},
    {"rawconv/tests/fixtures/gsi/gsi8-dms-m.gsi", 8, kGsi},
    {"rawconv/tests/fixtures/gsi/gsi8-gon-ft.gsi", 8, kGsi},
    {"rawconv/tests/fixtures/gsi/gsi8-deg-m.gsi", 8, kGsi},
    {"rawconv/tests/fixtures/gsi/gsi8-mil-ft.gsi", 8, kGsi},
    {"rawconv/tests/fixtures/sdr/sdr33-nez.sdr",
     4,
     R"(^02TP(\S+)|^07TP\S+\s+(\S+)|^09F1\S+\s+(\S+)|^08TP(\S+))",
     Count::Lines,
     true,
     {4},
     "the backsight RO1 is observed by an angle alone: no distance joins it to ST1"},
    {"rawconv/tests/fixtures/sdr/sdr33-enz.sdr",
     4,
     R"(^02TP(\S+)|^07TP\S+\s+(\S+)|^09F1\S+\s+(\S+)|^08TP(\S+))",
     Count::Lines,
     true,
     {4},
     "the backsight RO1 is observed by an angle alone: no distance joins it to ST1"},
    {"rawconv/tests/fixtures/sdr/sdr2x.sdr", 4, R"(^02KI(\d{4})|^09F1\d{4}(\d{4})|^08KI(\d{4}))"},
    // The list's points named by their numbers.
    {"rawconv/tests/fixtures/idx/survey.idx", 10, R"x(^\s+\d+,"([^"]+)",[0-9])x", Count::Lines, false},
    {"rawconv/tests/fixtures/idx/survey.idx", 59, R"x(STN_ID "([^"]+)"|^\s+\d+,"([^"]+)",)x", Count::Names},
    {"rawconv/tests/fixtures/dc/v1070.dc", 12, R"(^E0KI(\S+)|^D9TP\s+(\S+)|^69CC(\S+))"},
    // Its coordinate records are coordinated points, not stations: nothing is fixed.
    {"rawconv/tests/fixtures/dc/earlier.dc", 12, R"(^02KI(\S+)|^07KI\s+(\S+)|^79TP\s+(\S+)|^69KI(\S+))"},
    {"rawconv/tests/fixtures/comma/remark.txt",
     22,
     R"(^([^,\s]+),)",
     Count::Lines,
     true,
     {3, 4, 5, 6},
     "A12B fixes the survey, and nothing joins the set-up ST1 to it: ST1, its backsight RO1 and its "
     "shots are left without coordinates"},
    {"rawconv/tests/fixtures/comma/offset.txt",
     39,
     R"(^3,([^,]+),|^5,(\d+),)",
     Count::Lines,
     true,
     {2},
     "no set-up has coordinates: ST1 stands at its provisional position and is no coordinated point "
     "itself (line 1 is the file's header record)"},
    {"rawconv/tests/fixtures/comma/stationpoint.txt", 42, R"(^200,([^,]+),([^,]+),|10=(\d+)$)"},
    {"rawconv/tests/fixtures/comma/survey.xit",
     37,
     R"(^1,1[01],x,([^,\s]+)|^1,31,x,\S+ (\d+),|^1,0,x,31(\S+)|^1,0,x,01(\d{4}))",
     Count::Lines,
     true,
     {6, 8},
     "ST2 has no coordinates beside the placed ST1 and nothing observes it: it and its shot 102 are "
     "left without coordinates"},
    {"rawconv/tests/fixtures/nikon/ap700.raw", 1, kNikon},
    {"rawconv/tests/fixtures/nikon/published.raw", 1, kNikon},
    {"rawconv/tests/fixtures/nss/survey.nss", 3, R"(^STATION\t(\S+)|^STN \S+\t(\S+)|^SS\t\S+\t\S+\t(\S+))"},
    {"rawconv/tests/fixtures/fieldbook/husky.txt", 9,
     R"(^START\s+(\S+)\s+\d+([A-Za-z]\S*)\s|^(STN1)\s|^KERB\s+\d{4}(\d+)\s)"},
    {"rawconv/tests/fixtures/fieldbook/eclipse.txt", 6, R"(^\d{5}(?:31|11)(\S+)|^\d{5}01(\d{4}))"},
    {"rawconv/tests/fixtures/fieldbook/pocket.fld",
     15,
     R"(^1\s+61\s+(\S+)|^1\s+102\s+\S+\s+\S+\s+\S+\s+(\S+)|^1\s+111\s+(?:RO01\s+\S+\s+\S+\s+\S+\s+)?(\S+))",
     Count::Names,
     true,
     {3},
     "the backsight RO01 of the set-up is observed by an angle alone (its observation names the point RO1): "
     "no distance joins it to ST1"},
    {"rawconv/tests/fixtures/fieldbook/pairs.txt", 14,
     R"(^(\d+\.\d+\s+\d+\.\d+\s+\d+\.\d+)(?:\s+(\d+\.\d+\s+\d+\.\d+\s+\d+\.\d+))?)", Count::Lines, false},
    {"rawconv/tests/fixtures/fieldbook/report.txt", 51, R"(^(\d+)\s{2,}\S)"},
    {"rawconv/tests/fixtures/listing/features.txt", 26, R"(^(\d+)\s{2,}[A-Z])"},
    {"rawconv/tests/fixtures/listing/refstn.txt", 55, R"(^P\s+(\S+)\s)", Count::Lines, false},
    {"rawconv/tests/fixtures/listing/framed.txt", 48, R"(^(?:\x02HEADER\+)?(\d+)_)"},
    {"rawconv/tests/fixtures/geometry/sections.txt", 27, R"(^(\d+\.\d+), )", Count::Lines, false},
    {"rawconv/tests/fixtures/level/levels.m5",
     28,
     R"(\|KD1\s+(\S+)\s+\d+\|)",
     Count::Names,
     true,
     {4, 5},
     "P1 and P2 are levelled: they have a height and no plan position"},
    {"rawconv/tests/fixtures/records/counted.txt", 60, R"(^(ST\d|RO\d|\d{3})$)", Count::Names},
    // The converters' jobs beside their files, read as jobs.
    {"rawconv/tests/fixtures/gsi/gsi8-dms-m.job", 100, R"(^[25]=(\S+)|^62=(\S+))", Count::Names},
    {"rawconv/tests/fixtures/sdr/sdr2x.job", 100, R"(^2=(\S+)|^5=(\S+))"},
    {"rawconv/tests/fixtures/sdr/sdr33-nez.job",
     100,
     R"(^2=(\S+)|^62=(\S+)|^5=(\S+))",
     Count::Lines,
     true,
     {9},
     "the backsight RO1 is observed by an angle alone: no distance joins it to ST1"},
    {"rawconv/tests/fixtures/dc/v1070.job", 100, R"(^2=(\S+)|^5=(\S+))"},
    {"rawconv/tests/fixtures/dc/earlier.job", 100, R"(^2=(\S+)|^62=(\S+)|^5=(\S+))"},
    {"rawconv/tests/fixtures/idx/points.job", 100, R"(^5=(\S+))"},
    {"rawconv/tests/fixtures/idx/theodolite.job", 100, R"(^2=(\S+)|^5=(\S+))"},
    // The day's site files.
    {"testdata/day/site.gsi", 61, kGsi, Count::Names},
    {"testdata/day/site.job", 100, R"(^[25]=(\S+)|^62=(\S+))", Count::Names},
};

// The files of the fixture folders that are not survey files to import, and why.
const std::map<std::string, const char*> kNotImported = {
    {"testdata/importer/setout.csv", "a setting-out order table the export tests read"},
    {"testdata/importer/leica1200-converter.sh", "a stand-in for the outside Leica 1200 converter"},
    {"rawconv/tests/fixtures/geometry/geometry.txt",
     "the points of its arcs are made by the reader's stepping rule, which its own test checks"},
    {"rawconv/tests/fixtures/records/d9.txt",
     "raw format code 52 writes a point list, not a job: the converter's own test reads what it writes"},
};

std::string WithoutLeadingZeros(const std::string& name) {
    const std::size_t first = name.find_first_not_of('0');
    return first == std::string::npos ? name : name.substr(first);
}

std::string SourcePath(const std::string& relative) {
    return std::string(VN_SOURCE_TREE) + "/" + relative;
}

std::vector<std::string> LinesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The names of the points the file carries and the export is to hold.
std::multiset<std::string> ExpectedNames(const FixtureRow& row) {
    const std::regex pattern(row.points);
    std::multiset<std::string> names;
    std::set<std::string> seen;
    const std::vector<std::string> lines = LinesOf(SourcePath(row.file));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        std::smatch match;
        if (!std::regex_search(lines[i], match, pattern)) continue;
        const bool leftOut = std::count(row.leftOut.begin(), row.leftOut.end(), number) > 0;
        for (std::size_t g = match.size() > 1 ? 1 : 0; g < match.size(); ++g) {
            if (!match[g].matched || match[g].length() == 0) continue;
            const std::string name = WithoutLeadingZeros(match[g].str());
            if (row.count == Count::Names && !seen.insert(name).second) continue;
            if (!leftOut) names.insert(name);
        }
    }
    return names;
}

// The points of an export: each name at each place once (a point of several
// features is written once a feature).
std::multiset<std::string> ExportedNames(const std::string& xyz) {
    std::set<std::string> places;
    std::multiset<std::string> names;
    std::istringstream in(xyz);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        if (fields.size() < 3 || !places.insert(fields[0] + "," + fields[1] + "," + fields[2]).second)
            continue;
        names.insert(WithoutLeadingZeros(fields[0]));
    }
    return names;
}

std::string Joined(const std::multiset<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

// A row as a failure names it.
void PrintTo(const FixtureRow& row, std::ostream* out) {
    *out << row.file << " (mode " << row.mode << ")";
}

class FixtureImport : public testing::TestWithParam<FixtureRow> {};

TEST_P(FixtureImport, ImportsWithThePointsTheFileCarries) {
    const FixtureRow& row = GetParam();
    if (*row.awaiting) GTEST_SKIP() << "awaiting a reader's mend: " << row.awaiting;
    vn::test::TempAppFolder folder;
    const std::string library = vn::test::WriteMasterLibrarySettings(folder);
    const std::string name = fs::path(row.file).filename().string();
    const std::string extension = fs::path(row.file).extension().string().substr(1);
    folder.write("config/varnel/varnel.ini",
                 "[FOLDERS]\r\nMASTERLIB=" + library + "\r\n[importsettings]\r\nHideDialog=1\r\nFileTypes=" +
                     extension + "\t" + std::to_string(row.mode) + "\tFixture\r\n");
    fs::copy_file(SourcePath(row.file), folder.root() + "/" + name);
    folder.write("import.scr", "new\r\nimport " + name + "\r\nexportxyz out.xyz\r\n");
    const vn::test::ProgramRun run = vn::test::RunProgram(folder, "--headless --script import.scr");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    const std::multiset<std::string> expected = ExpectedNames(row);
    const std::multiset<std::string> exported =
        ExportedNames(vn::test::TempAppFolder::read(folder.root() + "/out.xyz"));
    EXPECT_EQ(exported.size(), expected.size())
        << "from the file: " << Joined(expected) << "\nexported: " << Joined(exported) << "\n"
        << row.why;
    if (row.namesKept) EXPECT_EQ(Joined(exported), Joined(expected)) << row.why;
}

std::string RowName(const testing::TestParamInfo<FixtureRow>& info) {
    std::string name = fs::path(info.param.file).filename().string() + "_" + std::to_string(info.param.mode);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureImport, testing::ValuesIn(kRows), RowName);

// Every file of the readers' and converters' fixture folders is a row of the
// table or named as no survey file, with its reason.
TEST(FixtureImportTable, NamesEveryFixtureOfTheReadersAndConverters) {
    std::set<std::string> named;
    for (const FixtureRow& row : kRows) named.insert(row.file);
    for (const auto& [file, why] : kNotImported) named.insert(file);
    for (const char* folder : {"testdata/importer", "rawconv/tests/fixtures"}) {
        for (const auto& entry : fs::recursive_directory_iterator(SourcePath(folder))) {
            if (!entry.is_regular_file()) continue;
            const std::string relative = fs::relative(entry.path(), VN_SOURCE_TREE).string();
            const std::string extension = entry.path().extension().string();
            // The scripts that drive the importer's scenarios, their answers, the
            // folder's notes and the readers' expected outputs are no survey files.
            if (extension == ".scr" || extension == ".answers" || extension == ".md" ||
                relative.find("/expected/") != std::string::npos)
                continue;
            EXPECT_TRUE(named.count(relative)) << relative << " is in no row of the fixture table";
        }
    }
}

} // namespace
