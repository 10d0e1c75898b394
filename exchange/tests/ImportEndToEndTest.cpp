// The program run headless end to end: a new project, a GSI-16 traverse with
// side shots imported through the converter and the importer, a job appended,
// the project saved; the saved grids and drawing checked, and the archive
// reopened and saved again gives the same grids.
#include "core/ProjectArchive.h"
#include "core/QivText.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/grid/Grid.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

std::map<std::string, std::string> Exported(const vn::test::TempAppFolder& folder, const std::string& file);

using vn::test::ProgramRun;
using vn::test::TempAppFolder;

// A grid file of an unpacked archive.
vn::grid::Grid GridOf(const std::string& folder, const std::string& name) {
    vn::grid::Grid grid;
    grid.LoadGrid(folder + "/" + name);
    return grid;
}

std::map<std::string, int> KindCounts(const vn::grid::Grid& raw) {
    std::map<std::string, int> counts;
    for (int row = 1; row < raw.Rows(); ++row)
        ++counts[raw.TextMatrix(row, 0).empty() ? "shot" : raw.TextMatrix(row, 0)];
    return counts;
}

// Every cell's text, row by row: what reopening must give back.
std::string Cells(const vn::grid::Grid& grid) {
    std::string text;
    for (int row = 0; row < grid.Rows(); ++row) {
        for (int col = 0; col < grid.Cols(); ++col) text += grid.TextMatrix(row, col) + "\t";
        text += std::to_string(grid.Outline().Level(row)) + "\n";
    }
    return text;
}

std::string Unpack(const TempAppFolder& folder, const std::string& archive, const std::string& into) {
    const std::string target = folder.root() + "/" + into;
    std::filesystem::create_directories(target);
    VN5::RestoreFolder(folder.root() + "/" + archive, target);
    return target;
}

TEST(ImportEndToEnd, TraverseImportedJobAppendedSavedAndReopened) {
    TempAppFolder folder;
    folder.write("config/varnel/varnel.ini", "[importsettings]\r\nFileTypes=gsi\t61\tLeica GSI-16\r\n");
    for (const char* fixture : {"traverse.gsi", "extra.job"})
        std::filesystem::copy_file(vn::test::TestDataPath(std::string("exchange/") + fixture),
                                   folder.root() + "/" + fixture);
    const ProgramRun run = vn::test::RunScenario(folder, "exchange/import-traverse");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Import Complete!"), std::string::npos) << run.output;

    const std::string saved = Unpack(folder, "Site.VN5", "saved");
    const vn::grid::Grid raw = GridOf(saved, "RAW.GRD");
    const std::map<std::string, int> expected{{"DATA", 2}, {"SETUP", 3}, {"CONTROL", 5}, {"shot", 14}};
    EXPECT_EQ(KindCounts(raw), expected);
    // The appended job's rows follow the traverse's, under their own header row.
    EXPECT_EQ(raw.TextMatrix(15, 0), "DATA");
    EXPECT_EQ(raw.TextMatrix(15, 1), "extra.job");
    // The project's command log records both imports and the codes added.
    const std::string log = TempAppFolder::read(saved + "/QivWSPH.BIN");
    EXPECT_NE(log.find("Data Imported by "), std::string::npos) << log;
    EXPECT_NE(log.find("(extra.job)"), std::string::npos) << log;
    EXPECT_NE(log.find("Unrecognised Field Codes ("), std::string::npos) << log;
    // The copies travel with the project.
    EXPECT_TRUE(std::filesystem::exists(saved + "/RawData.$$$/traverse.gsi"));
    EXPECT_TRUE(std::filesystem::exists(saved + "/RawData.$$$/extra.job"));

    // Feature tree: three kerb strings (two from the traverse, one from the
    // job), a fence from the job's coordinate shots, the trees and the
    // stations as point features.
    const vn::grid::Grid features = GridOf(saved, "FEAT.GRD");
    std::map<std::string, int> strings;
    for (int row = 1; row < features.Rows(); ++row)
        if (features.Outline().Level(row) == 2) ++strings[features.TextMatrix(row, 0)];
    const std::map<std::string, int> expectedStrings{{"FN", 1}, {"KB", 3}, {"STATION", 1}, {"TREE", 1}};
    EXPECT_EQ(strings, expectedStrings);

    // The drawing: what drawing generation made of the features, by kind: a
    // point per coordinated shot and accepted station, a polyline per string
    // of FN and KB, the control network's legs on "$Computations", and the
    // program's CROSS on each shot whose code the library does not know.
    cadengine::Document drawing;
    EXPECT_TRUE(cadengine::OpenDrawing(drawing, saved + "/DRAWING.VDF").empty());
    std::map<std::string, int> kinds;
    for (const auto& entity : drawing.Model().entities) {
        if (!entity) continue;
        const auto* insert = cadengine::As<cadengine::InsertEntity>(entity.get());
        ++kinds[entity->TypeName() + (insert ? " " + insert->blockName : std::string())];
    }
    std::string counted;
    for (const auto& [kind, count] : kinds) counted += kind + " " + std::to_string(count) + "; ";
    EXPECT_EQ(counted, "VDINSERT CROSS 4; VDLINE 5; VDPOINT 18; VDPOLYLINE 4; ")
        << "entities by kind: " << counted;

    // Reopened and saved again: the same grids.
    const ProgramRun again = vn::test::RunScenario(folder, "exchange/reopen-save", "Site.VN5");
    ASSERT_EQ(again.status, 0) << again.output << again.errors;
    const std::string resaved = Unpack(folder, "Again.VN5", "resaved");
    for (const char* grid : {"RAW.GRD", "FEAT.GRD"})
        EXPECT_EQ(Cells(GridOf(resaved, grid)), Cells(GridOf(saved, grid))) << grid;
}

// Files that cannot be read fail their import command (the headless run ends
// with a failure status and names each file) and leave the raw grid as it was.
// The user's own row gives ".gsi" GSI-16, so a job named .gsi is refused.
TEST(ImportEndToEnd, UnreadableFilesFailTheirImportAndLoseNothing) {
    TempAppFolder folder;
    folder.write("config/varnel/varnel.ini", "[importsettings]\r\nFileTypes=gsi\t61\tLeica GSI-16\r\n");
    std::filesystem::copy_file(vn::test::TestDataPath("exchange/extra.job"), folder.root() + "/extra.job");
    folder.write("empty.job", "");
    folder.write("garbage.job", "garbage line one\nmore junk\x01\x02\n");
    std::filesystem::copy_file(vn::test::TestDataPath("exchange/extra.job"), folder.root() + "/job-as.gsi");
    const ProgramRun run = vn::test::RunScenario(folder, "exchange/import-unreadable");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_NE(run.errors.find("but its first bytes look like Geodimeter Job (.job)"), std::string::npos)
        << run.errors;
    for (const char* file : {"missing.job", "empty.job", "garbage.job", "job-as.gsi"}) {
        EXPECT_NE(run.output.find(std::string("import ") + file + " failed: "), std::string::npos)
            << file << "\n"
            << run.output;
        EXPECT_NE(run.errors.find(std::string(file) + " was not imported: "), std::string::npos)
            << file << "\n"
            << run.errors;
    }
    EXPECT_EQ(run.errors.find("Varnel Error"), std::string::npos) << "the user's files are no program error";

    const std::string saved = Unpack(folder, "Site.VN5", "saved");
    const std::map<std::string, int> expected{{"DATA", 1}, {"SETUP", 1}, {"CONTROL", 1}, {"shot", 7}};
    EXPECT_EQ(KindCounts(GridOf(saved, "RAW.GRD")), expected);
}

// A coordinate file of 20,000 rows takes the quick route of large files (drawn
// straight by code) and keeps what it brought: the ids 1..20000 and the code
// GND in the raw grid, under the file's data group, in the feature tree and in
// the exported coordinates.
TEST(ImportEndToEnd, LargeCoordinateFileKeepsItsIdsCodesAndGroup) {
    TempAppFolder folder;
    constexpr int kRows = 20000;
    std::string big;
    char line[96];
    for (int i = 0; i < kRows; ++i) {
        std::snprintf(line, sizeof line, "%d,%.3f,%.3f,10.0,GND\n", i + 1, 1000.0 + (i % 450) * 2,
                      5000.0 + (i / 450) * 2);
        big += line;
    }
    folder.write("big.csv", big);
    const ProgramRun run = vn::test::RunScenario(folder, "exchange/import-large");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_EQ(run.errors.find("Append new"), std::string::npos) << run.errors;

    const std::string saved = Unpack(folder, "Big.VN5", "saved");
    const vn::grid::Grid raw = GridOf(saved, "RAW.GRD");
    ASSERT_EQ(raw.Rows(), kRows + 2) << "header, DATA and the rows";
    EXPECT_EQ(raw.TextMatrix(1, 0), "DATA");
    EXPECT_EQ(raw.TextMatrix(1, raw.Columns().Index("5")), "big.csv");
    const int idCol = raw.Columns().Index("5"), codeCol = raw.Columns().Index("4");
    int kept = 0;
    for (int i = 0; i < kRows; ++i)
        kept +=
            raw.TextMatrix(i + 2, idCol) == std::to_string(i + 1) && raw.TextMatrix(i + 2, codeCol) == "GND";
    EXPECT_EQ(kept, kRows);

    const vn::grid::Grid features = GridOf(saved, "FEAT.GRD");
    int featurePoints = 0;
    std::map<std::string, int> groups;
    for (int row = 1; row < features.Rows(); ++row) {
        if (features.Outline().Level(row) == 1) ++groups[features.TextMatrix(row, 0)];
        if (features.Outline().Level(row) > 2) ++featurePoints;
    }
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.begin()->first.rfind("GND", 0), 0u) << groups.begin()->first;
    EXPECT_EQ(featurePoints, kRows);

    const std::map<std::string, std::string> points = Exported(folder, "big.xyz");
    EXPECT_EQ(points.size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(points.count("1"), 1u);
    EXPECT_EQ(points.count("20000"), 1u);
    EXPECT_EQ(points.count("20001"), 0u);
    EXPECT_NE(TempAppFolder::read(folder.root() + "/big.xyz").find(",GND"), std::string::npos);
}

// A shot with coordinates but no code, in a project whose library has no
// point feature, takes SPOT, which the import adds to the library: the
// coordinate export writes it with the other points.
TEST(ImportEndToEnd, AShotWithoutACodeTakesSpotAndIsExported) {
    TempAppFolder folder;
    folder.write("config/varnel/varnel.ini",
                 "[importsettings]\r\nFileTypes=dcc\t120\tTrimble DC with CSV Part\r\n");
    std::filesystem::copy_file(vn::test::TestDataPath("importer/gps.dcc"), folder.root() + "/gps.dcc");
    const ProgramRun run = vn::test::RunScenario(folder, "exchange/export-gps-uncoded");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    const std::map<std::string, std::string> points = Exported(folder, "gps.xyz");
    EXPECT_EQ(points.count("G1"), 1u) << run.output;
    const std::string written = TempAppFolder::read(folder.root() + "/gps.xyz");
    EXPECT_NE(written.find("G1," + (points.count("G1") ? points.at("G1") : "") + ",SPOT"), std::string::npos)
        << written;
    EXPECT_EQ(run.output.find("without a feature left out"), std::string::npos) << run.output;
}

// The entities of an archive's drawing, by kind and layer.
std::map<std::string, int> DrawingKinds(const std::string& unpacked) {
    cadengine::Document drawing;
    EXPECT_TRUE(cadengine::OpenDrawing(drawing, unpacked + "/DRAWING.VDF").empty());
    std::map<std::string, int> kinds;
    for (const auto& entity : drawing.Model().entities)
        if (entity) ++kinds[std::string(entity->TypeName()) + " " + entity->layer];
    return kinds;
}

// The quick route's drawing belongs to the features it came from: redrawn
// from them ("rebuild 8", which removes the survey's entities first) it is
// the same drawing, nothing left behind twice.
TEST(ImportEndToEnd, LargeCoordinateFileDrawingIsRebuiltTheSame) {
    TempAppFolder folder;
    constexpr int kRows = 15000;
    std::string big;
    char line[96];
    for (int i = 0; i < kRows; ++i) {
        std::snprintf(line, sizeof line, "%d,%.3f,%.3f,10.0,%s\n", i + 1, 1000.0 + (i % 300) * 2,
                      5000.0 + (i / 300) * 2, i % 2 ? "KB1" : "GND");
        big += line;
    }
    folder.write("big.csv", big);
    const ProgramRun run = vn::test::RunScenario(folder, "exchange/import-large-rebuild");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    const std::map<std::string, int> imported = DrawingKinds(Unpack(folder, "One.VN5", "one"));
    const std::map<std::string, int> rebuilt = DrawingKinds(Unpack(folder, "Two.VN5", "two"));
    EXPECT_FALSE(imported.empty());
    EXPECT_EQ(imported, rebuilt);
}

// "No" to appending starts a new project once the file is read: the new
// project's archive carries the copy of the file it was made from, and the
// project before it kept its own.
TEST(ImportEndToEnd, NewProjectFromAnImportCarriesTheFilesCopy) {
    TempAppFolder folder;
    std::filesystem::copy_file(vn::test::TestDataPath("exchange/extra.job"), folder.root() + "/extra.job");
    std::filesystem::copy_file(vn::test::TestDataPath("exchange/extra.job"), folder.root() + "/site2.job");
    const ProgramRun run = vn::test::RunScenario(folder, "exchange/new-project-import");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    ASSERT_NE(run.errors.find("Append Import To Current Project"), std::string::npos) << run.errors;
    const std::string first = Unpack(folder, "A.VN5", "a"), second = Unpack(folder, "B.VN5", "b");
    EXPECT_TRUE(std::filesystem::exists(first + "/RawData.$$$/extra.job"));
    EXPECT_FALSE(std::filesystem::exists(first + "/RawData.$$$/site2.job"));
    EXPECT_TRUE(std::filesystem::exists(second + "/RawData.$$$/site2.job"));
    EXPECT_FALSE(std::filesystem::exists(second + "/RawData.$$$/extra.job"));
    EXPECT_EQ(GridOf(second, "RAW.GRD").TextMatrix(1, 1), "site2.job");
}

// The exported coordinates of the points of a run, by point id: "E,N,Z".
std::map<std::string, std::string> Exported(const TempAppFolder& folder, const std::string& file) {
    std::map<std::string, std::string> points;
    std::string text = TempAppFolder::read(folder.root() + "/" + file);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (std::size_t first = line.find(','); first != std::string::npos) {
            std::size_t last = line.rfind(',');
            points[line.substr(0, first)] = line.substr(first + 1, last - first - 1);
        }
        at = end + 1;
    }
    return points;
}

// A raw file and the control: on a fresh installation (no file-type rows) a
// ".gsi" imports as GSI-16; the stations are held where the control puts them,
// and the survey comes out on the control's grid, not at the assumed start.
TEST(ImportEndToEnd, RawFileAndControlGiveCoordinatesOnTheControlsGrid) {
    struct Case {
        const char* scenario;
        const char* settings;
        std::map<std::string, std::string> expected;
    } const cases[] = {
        // The set-ups carry no coordinates; the station file holds S1 and S0.
        {"day/station-file",
         "",
         {{"S1", "5000.000,8000.000,40.000"},
          {"S0", "5000.000,8100.000,40.000"},
          {"S2", "5050.000,8000.000,40.000"}}},
        // S1's set-up carries its coordinates, and the import is told to use them.
        {"day/held-setup",
         "[ImportSettings]\r\nFixStnsInDataFile=1\r\n",
         {{"S1", "1040.000,2030.000,50.000"}}},
        // The station file read after the import: "comps" alone moves the detail
        // shots too (101: 10 m from S1 at 45 degrees from S0, level, instrument
        // 1.5 m over S1, no target height).
        {"compute/control-after",
         "",
         {{"S1", "5000.000,8000.000,40.000"}, {"101", "5007.071,8007.071,41.500"}}},
    };
    for (const Case& c : cases) {
        TempAppFolder folder;
        folder.write("config/varnel/varnel.ini", c.settings);
        for (const char* fixture : {"exchange/traverse.gsi", "day/traverse.stn", "day/held-setup.gsi"})
            std::filesystem::copy_file(vn::test::TestDataPath(fixture),
                                       folder.root() + "/" +
                                           std::filesystem::path(fixture).filename().string());
        const ProgramRun run = vn::test::RunScenario(folder, c.scenario);
        ASSERT_EQ(run.status, 0) << c.scenario << "\n" << run.output << run.errors;
        const std::string name = std::filesystem::path(c.scenario).filename().string();
        const std::map<std::string, std::string> points = Exported(folder, name + ".xyz");
        for (const auto& [id, where] : c.expected) {
            ASSERT_TRUE(points.contains(id)) << c.scenario << " " << id;
            EXPECT_EQ(points.at(id), where) << c.scenario << " " << id;
        }
    }
}

} // namespace

namespace {

std::string Member(const std::string& folder, const char* name) {
    return TempAppFolder::read(folder + "/" + name);
}

// A bad file imported into an open project, answering "No" to appending (a new
// project): the import fails naming the file, without the program-error box,
// and the project saved afterwards holds exactly what it held before.
TEST(ImportEndToEnd, ABadFileLeavesTheOpenProjectAsItWas) {
    TempAppFolder folder;
    std::filesystem::copy_file(vn::test::TestDataPath("exchange/extra.job"), folder.root() + "/extra.job");
    folder.write("make.scr", "new\r\nimport extra.job\r\nsaveas Site.VN5\r\n");
    ASSERT_EQ(vn::test::RunProgram(folder, "--headless --script make.scr").status, 0);
    folder.write("control.scr", "saveas Control.VN5\r\n");
    ASSERT_EQ(vn::test::RunProgram(folder, "--headless --script control.scr Site.VN5").status, 0);
    const std::string control = Unpack(folder, "Control.VN5", "control");

    std::string random(20000, '\0');
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 256);
    random.insert(9000, "\r\nkey=value\r\n");
    std::filesystem::create_directories(folder.root() + "/jobs.job");
    struct Case {
        const char* file;
        std::string contents;      // "": no file written
        const char* toldOnce = ""; // a reason the user is shown once, not in a second message
    } const cases[] = {
        {"missing.job", ""},
        {"jobs.job", ""}, // a folder
        {"empty.job", ""},
        {"garbage.job", "hello world\r\nthis is not survey data\r\n"},
        {"random.job", random},
        {"notes.csv", "hello world\r\n"},
        {"random.gsi", random, "it is not a text file"},
    };
    folder.write("empty.job", "");
    folder.write("answers.txt", "No\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.contents.empty()) folder.write(c.file, c.contents);
        folder.write("s.scr", std::string("import ") + c.file + "\r\nsaveas After.VN5\r\n");
        const ProgramRun run =
            vn::test::RunProgram(folder, "--headless --script s.scr --answers answers.txt Site.VN5");
        EXPECT_EQ(run.status, 1) << run.output << run.errors;
        EXPECT_NE(run.output.find(std::string("import ") + c.file + " failed: The file " + c.file +
                                  " was not imported"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(run.errors.find("Varnel Error"), std::string::npos) << run.errors;
        if (*c.toldOnce) {
            EXPECT_EQ(Qivutils::CountOccurrences(run.errors, c.toldOnce), 1) << run.errors;
            EXPECT_NE(run.output.find(c.toldOnce), std::string::npos) << "the command's failure says why";
        } else {
            EXPECT_NE(run.errors.find(std::string(c.file) + " was not imported"), std::string::npos)
                << run.errors;
        }
        const std::string after = Unpack(folder, "After.VN5", std::string("after-") + c.file);
        for (const char* member : {"RAW.GRD", "FEAT.GRD", "DEPENDS.GRD", "DRAWING.VDF", "LOCALCOPY.LIB"})
            EXPECT_EQ(Member(after, member), Member(control, member)) << member;
    }
}

// A coordinate file cut inside its last line brings in the sound points only, the
// cut one named (no level of 0, no borrowed code); one of decimal commas is
// refused, naming its line and the comma, not a field the comma split made up.
TEST(ImportEndToEnd, CutAndDecimalCommaCoordinateFilesAreNamedNotMisread) {
    TempAppFolder folder;
    folder.write("cut.csv", "P1,5014.895,8035.583,42.980,GS\nP2,5015.100,8036.200,43.010,GS\n"
                            "P3,5016.300,8037.400,43.050,GS\nP4,5017.250,8038.1");
    folder.write("komma.csv", "P1;5014,895;8035,583;42,980;GS\nP2;5015,100;8036,200;43,010;GS\n");
    const ProgramRun run = vn::test::RunScenario(folder, "exchange/import-cut-comma");
    EXPECT_EQ(run.status, 1) << "the comma file was not imported\n" << run.output << run.errors;
    EXPECT_NE(run.output.find("cut.csv line 4: the file ends inside this line"), std::string::npos)
        << run.output;
    EXPECT_NE(
        run.errors.find("komma.csv was not imported: line 1: the easting \"5014,895\" has a decimal comma"),
        std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("is not a number"), std::string::npos) << run.errors;
    const std::map<std::string, std::string> points = Exported(folder, "cut.xyz");
    EXPECT_EQ(points.size(), 3u);
    EXPECT_EQ(points.count("P4"), 0u) << TempAppFolder::read(folder.root() + "/cut.xyz");
}

} // namespace
