// The program itself, headless: a Nikon 700 file and a GENIO file imported by the
// import command through their extensions' importer modes, the project saved; the
// saved raw grid holds each file's rows under its own header row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <tuple>

#include "PublishedDc.h"
#include "PublishedGsi.h"
#include "PublishedIdx.h"
#include "PublishedNikon.h"
#include "PublishedSdr.h"
#include "core/ProjectArchive.h"
#include "importer/ModeRegistry.h"
#include "platform/grid/Grid.h"
#include "rawconv/RawFormatCodes.h"
#include "rawwords/ReaderFileKinds.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

namespace {

using vn::test::TempAppFolder;

TEST(ImportScenario, Nikon700AndGenioFilesReachTheProjectsRawGrid) {
    TempAppFolder folder;
    for (const char* fixture : {"survey.700", "strings.gio"})
        std::filesystem::copy_file(vn::test::TestDataPath(std::string("importer/") + fixture),
                                   folder.root() + "/" + fixture);
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "importer/import-formats");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    const std::string saved = folder.root() + "/saved";
    std::filesystem::create_directories(saved);
    VN5::RestoreFolder(folder.root() + "/Site.VN5", saved);
    vn::grid::Grid raw;
    raw.LoadGrid(saved + "/RAW.GRD");
    std::map<std::string, int> kinds;
    std::vector<std::string> files;
    for (int r = 1; r < raw.Rows(); ++r) {
        const std::string kind = raw.TextMatrix(r, 0);
        ++kinds[kind.empty() ? "shot" : kind];
        if (kind == "DATA") files.push_back(raw.TextMatrix(r, raw.Columns().Index("5")));
    }
    EXPECT_EQ(files, (std::vector<std::string>{"survey.700", "strings.gio"}));
    // survey.700: two known points, a set-up with its backsight, three shots; the
    // GENIO file: three points (one string is skipped, one point has a bad value).
    const std::map<std::string, int> expected{
        {"DATA", 2}, {"STNINFO", 2}, {"SETUP", 1}, {"CONTROL", 1}, {"shot", 6}};
    EXPECT_EQ(kinds, expected);
}

// A Nikon raw file in the layout the instruments write (coordinate records of
// seven fields, north first as its comment says; a station record of eight),
// imported and computed: the stations keep their coordinates, and each shot
// stands where the observations put it from them, reduced here by the plain
// formulas (azimuth readings, zenith angles, instrument and target heights).
TEST(ImportScenario, ANikonFileOfThePublishedLayoutKeepsItsControl) {
    TempAppFolder folder;
    std::filesystem::copy_file(vn::test::TestDataPath("importer/published.700"),
                               folder.root() + "/published.700");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "importer/import-published");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Control OK"), std::string::npos) << run.output;
    const auto shot = [](const char* id, double slope, double azimuth, double zenith) {
        const double rad = std::numbers::pi / 180, hd = slope * std::sin(zenith * rad);
        char line[96];
        std::snprintf(line, sizeof line, "%s,%.3f,%.3f,%.3f,KERB\r\n", id,
                      5000 + hd * std::sin(azimuth * rad), 2000 + hd * std::cos(azimuth * rad),
                      100 + 1.55 + slope * std::cos(zenith * rad) - 1.6);
        return std::string(line);
    };
    std::ifstream in(folder.root() + "/published.xyz", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "S1,5000.000,2000.000,100.000,STATION\r\nS2,5050.000,2075.000,101.250,STATION\r\n" +
                           shot("101", 12.345, 45.5, 90 + 10 / 60.0 + 20 / 3600.0) +
                           shot("102", 15.5, 60.25, 89 + 55 / 60.0 + 10 / 3600.0));
}

// Files of the made-up survey in the published layouts (PublishedSurvey.h),
// imported by their extensions into a new project and computed, as a surveyor
// would: every point's coordinates as the program writes them, to the
// millimetre with its level and feature, the backsight at its given level.
TEST(ImportScenario, PublishedLayoutsGiveEveryPointAtItsPlace) {
    using namespace importer::published;
    struct Case {
        std::string name, text;
        bool coordinatesOnly = false;
        bool stationsFromTheFile = false; // "Use Station Coordinates from Import File"
    };
    std::vector<Case> cases;
    // Known points among the set-ups: a station line giving only its height
    // (its place a point line before it), the backsight and the manhole point
    // lines after the observations, the backsight's observation coded otherwise
    // than as a station: the file's coordinates stand, and the observation of
    // the backsight orients the circle, with the file's stations used or not.
    for (const bool fromFile : {false, true}) {
        GsiWriter w({.width = 16});
        PublishedObservationsWithPointLines(w, Survey({.circleOffset = 25.2083}));
        cases.push_back({"lines.gsi", w.Text(), false, fromFile});
    }
    // An SDR33 file, its coordinate records after the observations; a Leica IDX
    // file indented by three tabs; a Nikon file with an empty field after each
    // observation's point.
    {
        const Survey sdr({.circleOffset = 25.2083});
        cases.push_back({"survey.sdr", SdrWriter(sdr, {.coordinatesAfter = true}).Write()});
        IdxWriter idx(sdr, {});
        cases.push_back({"indented.idx", Indented(idx.Write(), false)});
        cases.push_back({"empty.700", NikonWriter(sdr, {.emptyAfterId = true}).Write()});
    }
    for (const auto& [name, width, angleUnit] :
         {std::tuple{"survey.gsi8", 8, '2'}, std::tuple{"survey.gsi", 16, '4'}}) {
        GsiWriter w({.width = width, .angleUnit = angleUnit});
        PublishedObservations(w, Survey({.circleOffset = 25.2083}));
        cases.push_back({name, w.Text()});
    }
    const Survey s({.circleOffset = 25.2083});
    NikonWriter nikon(s, {.gons = true});
    cases.push_back({"survey.700", nikon.Write()});
    // A file of coordinate records alone gives its points.
    NikonWriter coordinates(s, {.manholeRecord = "UP", .coordinatesOnly = true});
    cases.push_back({"points.700", coordinates.Write(), true});
    DcWriter dc(s, {.v1070 = true, .angleUnit = '2', .eastFirst = true});
    cases.push_back({"survey.dc", dc.Write()});
    DcWriter v10(s, {.angleUnit = '4'});
    cases.push_back({"v10.dc", v10.Write()});
    IdxWriter idx(s, {.angular = "GRADS"});
    cases.push_back({"survey.idx", idx.Write()});
    std::vector<TruePoint> points = {s.S1(), s.S2()};
    points.insert(points.end(), s.Shots().begin(), s.Shots().end());
    points.push_back(s.Manhole());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempAppFolder folder;
        folder.write(c.name, c.text);
        if (c.stationsFromTheFile)
            folder.write("config/varnel/varnel.ini", "[ImportSettings]\r\nFixStnsInDataFile=1\r\n");
        folder.write("run.scr", "new\r\nimport " + c.name + "\r\nexportxyz out.xyz\r\n");
        const vn::test::ProgramRun run = vn::test::RunProgram(folder, "--headless --script run.scr");
        ASSERT_EQ(run.status, 0) << run.output << run.errors;
        std::ifstream in(folder.root() + "/out.xyz", std::ios::binary);
        std::map<std::string, std::string> written;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            written[line.substr(0, line.find(','))] = line;
        }
        for (const TruePoint& p : points) {
            if (c.coordinatesOnly && p.name != "S1" && p.name != "S2" && p.name != "201") continue;
            // A field code's first word names the feature ("KB 2": KB, with a 2).
            const std::string code = p.code == "STN" ? "STATION" : p.code.substr(0, p.code.find(' '));
            EXPECT_EQ(written[p.name], p.name + "," + PlaceText(p.place) + "," + code) << run.output;
        }
    }
}

// A shot stands where its observations and the control put it, or is left
// without coordinates and named, under every reader of the format (the
// converter's codes and the importer's modes its registries give):
//  - GSI-16: the station S1 and its back-sight S2 known from a station file,
//    S2 observed by angles alone and coded as a reference object, not as a
//    station; 102 observed without a distance. The angles to S2 orient the
//    circle (it reads 25 degrees off the azimuth): 101 and 103 stand at their
//    true places; 102 stands nowhere (never on S1) and is named.
//  - IDX: the back-sight S2 a database point without coordinates, beside the
//    single known station S1: only an assumed bearing orients the circle, so
//    the shots stand on it and the bearing S1 to S2 is named as assumed; the
//    sound twin, S2 with its coordinates, gives every shot at its true place.
class ShotsStandWhereTheyAreObserved : public testing::Test {
protected:
    using Written = std::map<std::string, std::string>;
    struct Run {
        vn::test::ProgramRun run;
        Written written; // export lines by point name
    };
    static std::vector<int> Readers(std::string_view family) {
        std::vector<int> readers = rawconv::CodesReading(family);
        for (const std::int32_t mode : importer::ModesReading(family)) readers.push_back(mode);
        return readers;
    }
    static Run Import(const std::string& name, const std::string& text, int reader,
                      const std::string& stations) {
        TempAppFolder folder;
        folder.write(name, text);
        const std::string extension = name.substr(name.rfind('.') + 1);
        folder.write("config/varnel/varnel.ini",
                     "[ImportSettings]\r\nHideDialog=1\r\nFileTypes=" + extension + "\t" +
                         std::to_string(reader) + "\tScenario\r\n");
        std::string script = "new\r\n";
        if (!stations.empty()) {
            folder.write("control.stn", stations);
            script += "importstn control.stn\r\n";
        }
        folder.write("run.scr", script + "import " + name + "\r\nexportxyz out.xyz\r\n");
        Run result{vn::test::RunProgram(folder, "--headless --script run.scr"), {}};
        std::ifstream in(folder.root() + "/out.xyz", std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            result.written[line.substr(0, line.find(','))] = line;
        }
        return result;
    }
    // A point's name and place as the export writes them (its code is the
    // readers' tables' to compare: some take it from a block of their own).
    static std::string Line(const importer::published::TruePoint& p) {
        return p.name + "," + importer::published::PlaceText(p.place);
    }
    static std::string Placed(const Written& written, const std::string& name) {
        const auto line = written.find(name);
        if (line == written.end()) return {};
        return line->second.substr(0, line->second.rfind(','));
    }
};

TEST_F(ShotsStandWhereTheyAreObserved, AnglesAloneOrientTheirSetUpAndAShotWithoutADistanceIsNamed) {
    using namespace importer::published;
    const Survey s({.circleOffset = 25.2083});
    // The shots numbered from 3000: GSI readers take a point numbered below
    // 1000 for a control point.
    std::vector<TruePoint> shots = s.Shots();
    for (TruePoint& p : shots) p.name = "3" + p.name;
    GsiWriter w({.width = 16});
    w.Line(Join({w.Text(11, "S1")}, Join(w.Coordinates(s.S1().place, 81), {w.Text(71, "STN")})));
    w.Line({w.Text(11, "S1"), w.Length(88, s.InstrumentHeight())});
    auto observed = [&](const TruePoint& p, const std::string& code, bool distance) {
        std::vector<std::string> words = {w.Text(11, p.name)};
        for (const std::string& word : w.Measured(s, p))
            if (distance || !word.starts_with("31")) words.push_back(word);
        w.Line(Join(words, {w.Text(71, code)}));
    };
    observed(s.S2(), "RO", false);
    for (const TruePoint& p : shots) observed(p, p.code, p.name != "3102");
    std::string stations;
    for (const TruePoint* p : {&s.S1(), &s.S2()}) stations += p->name + "," + PlaceText(p->place) + "\r\n";
    for (const int reader : Readers(rawwords::family::kGsi16PointLines)) {
        SCOPED_TRACE("reader " + std::to_string(reader));
        const Run r = Import("survey.gsi", w.Text(), reader, stations);
        EXPECT_EQ(r.run.status, 0) << r.run.output << r.run.errors;
        for (const TruePoint& p : shots)
            if (p.name != "3102") EXPECT_EQ(Placed(r.written, p.name), Line(p));
        EXPECT_FALSE(r.written.count("3102")) << r.written.at("3102");
        EXPECT_TRUE(r.run.output.find("3102 (no distance)") != std::string::npos ||
                    r.run.output.find("\"3102\" has no slope distance") != std::string::npos)
            << r.run.output;
    }
}

TEST_F(ShotsStandWhereTheyAreObserved, ABearingAssumedBesideASingleKnownStationIsNamed) {
    using namespace importer::published;
    const Survey s({.circleOffset = 25.2083});
    IdxWriter writer(s, {});
    const std::string sound = writer.Write();
    // S2's database record without its coordinates.
    const std::string placed = "\"S2\",\t2050.000,\t5075.000,\t101.250,";
    std::string unplaced = sound;
    ASSERT_NE(unplaced.find(placed), std::string::npos);
    unplaced.replace(unplaced.find(placed), placed.size(), "\"S2\",\t,\t,\t,");
    for (const int reader : Readers(rawwords::family::kIdx)) {
        for (const bool known : {true, false}) {
            SCOPED_TRACE("reader " + std::to_string(reader) +
                         (known ? ", S2 known" : ", S2 without coordinates"));
            const Run r = Import("survey.idx", known ? sound : unplaced, reader, "");
            EXPECT_EQ(r.run.status, 0) << r.run.output << r.run.errors;
            for (const TruePoint& p : s.Shots()) {
                if (known)
                    EXPECT_EQ(Placed(r.written, p.name), Line(p)) << r.run.output;
                else
                    EXPECT_TRUE(r.written.count(p.name)) << p.name << r.run.output;
            }
            const bool named = r.run.output.find("bearings were assumed") != std::string::npos &&
                               r.run.output.find("S1 to S2 ") != std::string::npos;
            EXPECT_EQ(named, !known) << r.run.output;
        }
    }
}

TEST(ImportScenario, LandScapeListingReachesTheProjectsRawGrid) {
    TempAppFolder folder;
    std::filesystem::copy_file(vn::test::TestDataPath("importer/survey.asc"), folder.root() + "/survey.asc");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "importer/import-asc");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    const std::string saved = folder.root() + "/saved";
    std::filesystem::create_directories(saved);
    VN5::RestoreFolder(folder.root() + "/Site.VN5", saved);
    vn::grid::Grid raw;
    raw.LoadGrid(saved + "/RAW.GRD");
    std::map<std::string, int> kinds;
    for (int r = 1; r < raw.Rows(); ++r) {
        const std::string kind = raw.TextMatrix(r, 0);
        ++kinds[kind.empty() ? "shot" : kind];
    }
    // Two known stations, two set-ups, one control observation, four detail points.
    const std::map<std::string, int> expected{
        {"DATA", 1}, {"STNINFO", 2}, {"SETUP", 2}, {"CONTROL", 1}, {"shot", 4}};
    EXPECT_EQ(kinds, expected);
    const int code = raw.Columns().Index("4");
    ASSERT_GE(code, 0);
    EXPECT_EQ(raw.FindRow("KERB_LINE(1) W=0.1,TREE,LIGHT_POST", 1, code),
              raw.FindRow("101", 1, raw.Columns().Index("5")));
}

// A station whose height the listing gives as "???" has none: it is never
// taken as level 0. Its height comes from the control observation to it, which
// then holds its height check; with no vertical angle to it there is neither,
// and the station keeps no level (-999). The set-up on ST2 has no orientation
// (its RO correction "????", no known point observed): its shot 104 is left
// without coordinates; and without the control observation's vertical angle
// ST1's set-up observes no known point either (the observation is not read),
// and its shots too are left without coordinates, never on the circle as read.
TEST(ImportScenario, ALandScapeStationWithoutAHeightIsNotLevelZero) {
    struct Case {
        bool verticalAngle; // of the control observation from ST1 to ST2
        const char *st2, *shot101;
    };
    const Case cases[] = {
        {true, "1100.000,2000.000,51.123", "1002.144,2012.157,50.050"},
        {false, "1100.000,2000.000,-999.000", ""},
    };
    for (const Case& c : cases) {
        TempAppFolder folder;
        std::ifstream in(vn::test::TestDataPath("importer/survey.asc"), std::ios::binary);
        std::string listing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!c.verticalAngle) {
            const std::size_t angle = listing.find("VA 89");
            ASSERT_NE(angle, std::string::npos);
            listing.erase(angle, listing.find(',', angle) + 1 - angle);
        }
        std::ofstream(folder.root() + "/survey.asc", std::ios::binary) << listing;
        const vn::test::ProgramRun run = vn::test::RunScenario(folder, "importer/import-asc");
        ASSERT_EQ(run.status, 0) << run.output << run.errors;
        EXPECT_EQ(run.errors.find("HEIGHT DIFFERENCES"), std::string::npos) << run.errors;
        // The RO check's height line: none, or one that holds.
        const std::size_t at = run.errors.find("VDist Difference");
        const std::string heightLine =
            at == std::string::npos ? "" : run.errors.substr(at, run.errors.find(" / ", at) - at);
        EXPECT_EQ(heightLine, c.verticalAngle ? "VDist Difference 0 mm" : "") << run.errors;
        const std::string saved = folder.root() + "/saved";
        std::filesystem::create_directories(saved);
        VN5::RestoreFolder(folder.root() + "/Site.VN5", saved);
        vn::grid::Grid raw;
        raw.LoadGrid(saved + "/RAW.GRD");
        const int id = raw.Columns().Index("5"), xyz = raw.Columns().Index("373839");
        ASSERT_GE(xyz, 0);
        auto coordinatesOf = [&](const char* kind, const char* point) {
            for (int r = 1; r < raw.Rows(); ++r)
                if (raw.TextMatrix(r, 0) == kind && raw.TextMatrix(r, id) == point)
                    return raw.TextMatrix(r, xyz);
            return std::string("<none>");
        };
        EXPECT_EQ(coordinatesOf("STNINFO", "ST2"), c.st2);
        EXPECT_EQ(coordinatesOf("SETUP", "ST2"), c.st2);
        EXPECT_EQ(coordinatesOf("", "104"), "");
        EXPECT_EQ(coordinatesOf("STNINFO", "ST1"), "1000.000,2000.000,50.000"); // ST1 keeps its own
        EXPECT_EQ(coordinatesOf("", "101"), c.shot101);
    }
}

TEST(ImportScenario, LeicaFolderSurveysChosenInTheFormReachTheProject) {
    TempAppFolder folder;
    folder.write("config/varnel/varnel.ini", "[importsettings]\r\nFileTypes=xcf\t115\tLeica 1200\r\n");
    folder.write("config/varnel/listing.txt", "North;01/02/2026;JS;\r\nSouth;;;\r\nEast;;;\r\n");
    folder.write("project/DBX/any.xcf", "x");
    const std::string converter = folder.appFolder() + "/Leica1200/printfpc.exe";
    std::filesystem::create_directories(folder.appFolder() + "/Leica1200");
    std::filesystem::copy_file(vn::test::TestDataPath("importer/leica1200-converter.sh"), converter);
    std::filesystem::permissions(converter, std::filesystem::perms::owner_all);
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "importer/import-leica");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    const std::string saved = folder.root() + "/saved";
    std::filesystem::create_directories(saved);
    VN5::RestoreFolder(folder.root() + "/Site.VN5", saved);
    vn::grid::Grid raw;
    raw.LoadGrid(saved + "/RAW.GRD");
    std::vector<std::string> points;
    for (int r = 1; r < raw.Rows(); ++r) points.push_back(raw.TextMatrix(r, raw.Columns().Index("5")));
    EXPECT_EQ(points, (std::vector<std::string>{"any.xcf", "North.job", "STNorth", "North1", "East.job",
                                                "STEast", "East1"}));
}

} // namespace
