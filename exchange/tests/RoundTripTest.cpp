// Every file the program writes of the survey's points comes back: each export
// keyword of the command table is a row here, with the script that writes its
// file from a project and the one that reads the file into a new project, or
// the reason it has no reader. The project holds levels above, at and below
// zero and missing ones, codes with a blank and with a comma, short codes,
// stations and ids with letters; read back, it gives the same points at the same
// places, the same levels (a missing one stays missing, never 0) and the same
// features, as far as the format carries them.
#include "core/CommandTable.h"
#include "core/ProjectArchive.h"
#include "core/VbNumber.h"
#include "platform/grid/Grid.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace round_trip {

using vn::test::ProgramRun;
using vn::test::TempAppFolder;

// Stations ST1 and ST2 (a set-up and its backsight coded RO, the observation
// agreeing with their coordinates), points of a point feature PEG with a level above, at
// and below zero and none ("PEG NAIL": a code with a blank), a string KB1 of
// three points, one of them also a PEG ("KB1,PEG": a code with a comma) and
// without a level, and a point A12b of the short code T.
constexpr const char* kSourceJob =
    "2=ST1\r\n3=1.500\r\n37=5000.000\r\n38=2000.000\r\n39=-2.000\r\n"
    "62=ST2\r\n4=RO\r\n6=1.500\r\n37=5100.000\r\n38=2000.000\r\n39=0.000\r\n7=0.00000\r\n8=88.51152\r\n"
    "9=100.0200\r\n"
    "5=C1\r\n4=PEG\r\n38=2100.000\r\n37=5100.000\r\n39=99.500\r\n"
    "5=C2\r\n4=PEG\r\n38=2110.000\r\n37=5100.000\r\n39=0.000\r\n"
    "5=C3\r\n4=PEG NAIL\r\n38=2120.000\r\n37=5100.000\r\n39=-1.250\r\n"
    "5=C4\r\n4=PEG\r\n38=2130.000\r\n37=5100.000\r\n"
    "5=K1\r\n4=KB1\r\n38=2100.000\r\n37=5110.000\r\n39=10.000\r\n"
    "5=K2\r\n4=KB1\r\n38=2110.000\r\n37=5112.000\r\n39=-0.500\r\n"
    "5=K3\r\n4=KB1,PEG\r\n38=2120.000\r\n37=5114.000\r\n"
    "5=A12b\r\n4=T\r\n38=2140.000\r\n37=5120.000\r\n39=-20.000\r\n";

// What a format carries back besides the places.
enum class Ids { All, StationsOnly, None };
enum class Features { All, AllButStations, None };
// MissingFlat: a missing level is written as 0 (the drawing formats, DXF and
// DGN, hold no "no level" mark).
enum class Levels { Kept, MissingFlat };
// Among: the source's points are among more read back; Stations: the stations alone.
enum class Points { Same, Among, Stations };

struct RoundTrip {
    const char* name;
    const char* keyword;  // the export's keyword in the command table
    const char* settings; // varnel.ini of the run ("" none)
    const char* write;    // script lines run on the source project, writing "out.*"
    const char* answers;  // the answers the export asks for ("" none)
    const char* read;     // script lines read into a new project
    Ids ids;
    Features features;
    Levels levels;
    Points points;
    bool rawCodes = false; // the file carries each point's own code, not its feature's
};

constexpr const char* kImportTypes = "[importsettings]\r\nFileTypes=are\t100\tARE|pts\t101\tPoints\r\n";

const RoundTrip kRoundTrips[] = {
    {"coordinate file", "exportxyz", "", "exportxyz out.xyz", "", "import out.xyz", Ids::All, Features::All,
     Levels::Kept, Points::Same},
    {"CSV", "exportxyz", "", "exportxyz out.csv", "", "import out.csv", Ids::All, Features::All, Levels::Kept,
     Points::Same},
    {"ARE coordinate job", "exportxyz", kImportTypes, "exportxyz out.are", "", "import out.are", Ids::All,
     Features::All, Levels::Kept, Points::Same},
    {"comma text", "exportxyz", kImportTypes, "exportxyz out.pts", "", "import out.pts", Ids::All,
     Features::None, Levels::Kept, Points::Same},
    {"GENIO, fixed layout", "exportgenio", "[GENIOExportOptions]\r\nMXcoordFormat=0\r\n",
     "exportgenio out.gio", "", "import out.gio", Ids::StationsOnly, Features::AllButStations, Levels::Kept,
     Points::Same},
    {"GENIO, double precision", "exportgenio", "[GENIOExportOptions]\r\nMXcoordFormat=1\r\n",
     "exportgenio out.gio", "", "import out.gio", Ids::StationsOnly, Features::AllButStations, Levels::Kept,
     Points::Same},
    {"station file", "exportstn", "", "exportstn", "out.stn", "importstn out.stn", Ids::All, Features::All,
     Levels::Kept, Points::Stations, true},
    {"setting-out file", "export", "", "export csv close", "out.csv", "import out.csv", Ids::All,
     Features::All, Levels::Kept, Points::Same},
    {"DXF points", "exportdwg", "", "exportdwg out.dxf", "", "importdwg out.dxf\r\nloadcad", Ids::None,
     Features::None, Levels::MissingFlat, Points::Same},
    {"DGN points", "exportdgn", "", "exportdgn out.dgn", "", "importdgn out.dgn\r\nloadcad", Ids::None,
     Features::None, Levels::MissingFlat, Points::Same},
};

// The exports that write no file of the survey's points that a reader of the
// program takes back, and why.
const std::map<std::string, std::string> kWithoutReader = {
    {"exportlinestyle", "a line style drawing of the library, no survey points"},
    {"exportsymbol", "a symbol drawing of the library, no survey points"},
    {"exporttitle", "a title block drawing of the library, no survey points"},
    {"exportjpg", "a picture of the drawing"},
    {"exportvrml", "a 3D scene of the surface"},
    {"exportsurface", "the surface sent to a field controller"},
    {"exportraw", "raw observations in the converter's formats, read back by those formats' converters and "
                  "covered with them; the importer's upload layouts have no reader"},
};

// A point of a saved project: its ids, its level ("" none) and its features, by place.
struct Place {
    std::set<std::string> ids;
    std::set<std::string> levels;
    std::set<std::string> features; // by name, a string feature's marked " (string)"
    std::set<std::string> codes;    // the raw rows' codes, those not empty
    bool station = false;
    int rows = 0; // the raw rows at the place
};
using Survey = std::map<std::string, Place>; // "E,N" to 3 decimals

std::string Fixed3(double value) {
    return vb::FormatFixed(std::abs(value) < 0.0005 ? 0.0 : value, 3);
}

std::string FieldOf(std::string_view text, int index) {
    for (int i = 0; i < index; ++i) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) return {};
        text.remove_prefix(comma + 1);
    }
    return std::string(text.substr(0, text.find(',')));
}

// The survey of a saved archive: every live point of the raw grid (shots,
// set-ups and backsights with a place), and the features the feature tree
// gives each raw row.
Survey SurveyOf(const std::string& archive, const std::string& folder) {
    std::filesystem::create_directories(folder);
    VN5::RestoreFolder(archive, folder);
    vn::grid::Grid raw, feat;
    raw.LoadGrid(folder + "/RAW.GRD");
    feat.LoadGrid(folder + "/FEAT.GRD");
    std::map<int, std::set<std::string>> featuresOfRow;
    std::string feature;
    const int rawCol = feat.Columns().Index("Raw"), modelCol = feat.Columns().Index("Model");
    for (int row = 1; row < feat.Rows(); ++row) {
        if (feat.Outline().Level(row) == 2)
            feature = feat.TextMatrix(row, 0) + (feat.TextMatrix(row, modelCol) == "P" ? "" : " (string)");
        if (feat.Outline().Level(row) == 1) feature.clear();
        if (feat.Outline().Level(row) == 3 && rawCol >= 0)
            featuresOfRow[vb::ClampedInt(vb::Val(feat.TextMatrix(row, rawCol)))].insert(feature);
    }
    Survey survey;
    const int idCol = raw.Columns().Index("5"), xyzCol = raw.Columns().Index("373839"),
              codeCol = raw.Columns().Index("4");
    for (int row = 1; row < raw.Rows() && idCol >= 0 && xyzCol >= 0; ++row) {
        const std::string kind = raw.TextMatrix(row, 0), xyz = raw.TextMatrix(row, xyzCol);
        if (xyz.empty() || (kind != "" && kind != "SETUP" && kind != "CONTROL" && kind != "STNINFO"))
            continue;
        const std::optional<double> e = vb::ParseNumber(FieldOf(xyz, 0)),
                                    n = vb::ParseNumber(FieldOf(xyz, 1)),
                                    z = vb::ParseNumber(FieldOf(xyz, 2));
        if (!e || !n) continue;
        Place& place = survey[Fixed3(*e) + "," + Fixed3(*n)];
        ++place.rows;
        place.ids.insert(raw.TextMatrix(row, idCol));
        place.levels.insert(z && *z != -999.0 ? Fixed3(*z) : "");
        place.features.insert(featuresOfRow[row].begin(), featuresOfRow[row].end());
        if (codeCol >= 0 && !raw.TextMatrix(row, codeCol).empty())
            place.codes.insert(raw.TextMatrix(row, codeCol));
        place.station = place.station || kind != "" || featuresOfRow[row].contains("STATION");
    }
    return survey;
}

std::string Joined(const std::set<std::string>& items) {
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : " ") + (item.empty() ? "<none>" : item);
    return text;
}

// The problems of a read-back survey against the source, as far as the format carries them.
std::vector<std::string> Compare(const Survey& source, const Survey& back, const RoundTrip& trip) {
    std::vector<std::string> problems;
    for (const auto& [at, place] : source) {
        if (trip.points == Points::Stations && !place.station) continue;
        const auto found = back.find(at);
        if (found == back.end()) {
            problems.push_back("no point at " + at + " (" + Joined(place.ids) + ")");
            continue;
        }
        const Place& read = found->second;
        // A drawing read back gives each point once, however many entities draw it.
        if (trip.ids == Ids::None && trip.points == Points::Same && read.rows > 1)
            problems.push_back(std::to_string(read.rows) + " points read back at " + at);
        std::set<std::string> levels = place.levels;
        if (trip.levels == Levels::MissingFlat && levels.erase("") > 0) levels.insert("0.000");
        if (trip.points == Points::Among
                ? !std::includes(read.levels.begin(), read.levels.end(), levels.begin(), levels.end())
                : read.levels != levels)
            problems.push_back("at " + at + " the levels " + Joined(read.levels) + " for " + Joined(levels));
        const bool ids = trip.ids == Ids::All || (trip.ids == Ids::StationsOnly && place.station);
        if (ids && !std::includes(read.ids.begin(), read.ids.end(), place.ids.begin(), place.ids.end()))
            problems.push_back("at " + at + " the ids " + Joined(read.ids) + " for " + Joined(place.ids));
        const bool features =
            trip.features == Features::All || (trip.features == Features::AllButStations && !place.station);
        if (trip.rawCodes &&
            !std::includes(read.codes.begin(), read.codes.end(), place.codes.begin(), place.codes.end()))
            problems.push_back("at " + at + " the codes " + Joined(read.codes) + " for " +
                               Joined(place.codes));
        if (features && read.features != place.features)
            problems.push_back("at " + at + " the features " + Joined(read.features) + " for " +
                               Joined(place.features));
    }
    if (trip.points != Points::Among)
        for (const auto& [at, place] : back)
            if (!source.contains(at) || (trip.points == Points::Stations && !source.at(at).station))
                problems.push_back("a point at " + at + " (" + Joined(place.ids) + ")");
    return problems;
}

ProgramRun RunScript(const TempAppFolder& folder, const std::string& name, const std::string& lines,
                     const std::string& answers = "", const std::string& project = "") {
    folder.write(name + ".scr", lines + "\r\n");
    std::string arguments = "--headless --script " + name + ".scr";
    if (!answers.empty()) {
        folder.write(name + ".answers", answers + "\r\n");
        arguments += " --answers " + name + ".answers";
    }
    return vn::test::RunProgram(folder, arguments + (project.empty() ? "" : " " + project));
}

TEST(RoundTrip, EveryExportOfTheCommandTableIsReadBackOrSaysWhyNot) {
    std::set<std::string> covered;
    for (const RoundTrip& trip : kRoundTrips) covered.insert(trip.keyword);
    for (const vn::CommandRow& row : vn::CommandRows()) {
        const std::string keyword(row.keyword);
        if (!keyword.starts_with("export")) continue;
        EXPECT_TRUE(covered.contains(keyword) || kWithoutReader.contains(keyword))
            << keyword << ": an export without a round trip here or a reason it has none";
        EXPECT_FALSE(covered.contains(keyword) && kWithoutReader.contains(keyword)) << keyword;
    }
    for (const auto& [keyword, why] : kWithoutReader)
        EXPECT_NE(vn::FindCommandRow(keyword), nullptr) << keyword;
}

TEST(RoundTrip, EveryExportWithAReaderGivesBackItsPoints) {
    TempAppFolder folder;
    folder.write("source.job", kSourceJob);
    const ProgramRun made = RunScript(folder, "source", "new\r\nimport source.job\r\nsaveas Source.VN5");
    ASSERT_EQ(made.status, 0) << made.output << made.errors;
    const Survey source = SurveyOf(folder.root() + "/Source.VN5", folder.root() + "/source");
    ASSERT_EQ(source.size(), 10u) << "the source project's points";
    for (const RoundTrip& trip : kRoundTrips) {
        SCOPED_TRACE(trip.name);
        folder.write("config/varnel/varnel.ini", trip.settings);
        const ProgramRun written = RunScript(folder, "write", trip.write, trip.answers, "Source.VN5");
        ASSERT_EQ(written.status, 0) << written.output << written.errors;
        const ProgramRun read =
            RunScript(folder, "read", std::string("new\r\n") + trip.read + "\r\nsaveas Back.VN5");
        ASSERT_EQ(read.status, 0) << read.output << read.errors;
        const std::string unpacked = folder.root() + "/back-" + std::to_string(&trip - kRoundTrips);
        for (const std::string& problem :
             Compare(source, SurveyOf(folder.root() + "/Back.VN5", unpacked), trip))
            ADD_FAILURE() << problem;
    }
}

// The adjustment's data file round trip, through the program: the level
// computation writes the fixed benchmarks (below zero here) into the data file,
// the network library reads them and its listing is read back. The report
// shows them held at their levels and the levelled point at its own.
TEST(RoundTrip, TheAdjustmentDataFileHoldsBenchmarksBelowZero) {
    TempAppFolder folder;
    folder.write("level.job", "2=BM1\r\n39=-1.00000\r\n102=BM2\r\n39=-0.74400\r\n5=BM1\r\n4=LevelBS\r\n"
                              "6=1.45600\r\n5=101\r\n4=LevelIS\r\n6=1.45600\r\n5=BM2\r\n4=LevelFS\r\n"
                              "6=1.20000\r\n");
    const ProgramRun run = RunScript(folder, "level", "new\r\nimport level.job");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    // The report's text: each tag a blank, runs of blanks one.
    std::string report;
    bool inTag = false;
    for (const char c : TempAppFolder::read(folder.dataRoot() + "/Report.html")) {
        if (c == '<') inTag = true;
        const bool blank = inTag || std::isspace(static_cast<unsigned char>(c));
        if (c == '>') inTag = false;
        if (!blank)
            report += c;
        else if (!report.empty() && report.back() != ' ')
            report += ' ';
    }
    EXPECT_NE(report.find("Fixed Elevations Station Elevation BM1 -1.000 BM2 -0.744 "), std::string::npos)
        << report;
    const std::size_t heights = report.find("Computed Heights");
    ASSERT_NE(heights, std::string::npos) << report;
    EXPECT_NE(report.find(") -1.000 ", heights), std::string::npos) << "101 levelled at -1.000: " << report;
}

} // namespace round_trip
