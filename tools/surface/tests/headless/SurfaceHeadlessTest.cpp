// The surface keywords run headless end to end, as a script runner would, on
// a project made by the program itself from testdata/surface/ground.csv: a
// plane z = 10 + 0.05 x + 0.02 y shot every 20 m over 200 m by 100 m, with one
// shot repeated at the same place and level (a duplicate point).
#include "core/ProjectArchive.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"
#include "platform/grid/Grid.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SurfaceHeadlessTest : public ::testing::Test {
protected:
    // The ground project saved by the program; its path.
    std::string Project() {
        fs::copy_file(vn::test::TestDataPath("surface/ground.csv"), folder.root() + "/ground.csv");
        const vn::test::ProgramRun run = vn::test::RunScenario(folder, "surface/setup");
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        return "'" + folder.root() + "/Job.VN5'";
    }
    // Runs a scenario on the ground project; the saved archive's members land in
    // `saved`. Its status is expected to be `status` (1: a command failed).
    vn::test::ProgramRun Run(const std::string& scenario, const std::string& project, int status = 0) {
        vn::test::ProgramRun run = vn::test::RunScenario(folder, "surface/" + scenario, project);
        EXPECT_EQ(run.status, status) << run.output << run.errors;
        return run;
    }
    std::string Member(const std::string& archive, const std::string& name) {
        VN5::RestoreFolder(folder.root() + "/" + archive, saved.path().string());
        return ReadAll(saved / name);
    }

    // Polylines drawn into the saved project's drawing.
    void AddPolylines(const std::vector<std::vector<std::array<double, 3>>>& lines, bool closed) {
        vn::test::TempFolder members;
        const std::string archive = folder.root() + "/Job.VN5";
        VN5::RestoreFolder(archive, members.path().string());
        cadengine::Document drawing;
        cadengine::OpenDrawing(drawing, members / "DRAWING.VDF");
        for (const auto& line : lines) {
            auto poly = drawing.NewEntity<cadengine::PolylineEntity>();
            for (const auto& p : line) poly->vertices.push_back({{p[0], p[1], p[2]}});
            poly->SetClosed(closed);
            drawing.Add(std::move(poly));
        }
        cadengine::SaveDrawing(drawing, members / "DRAWING.VDF");
        VN5::ArchiveFolder(archive, members.path().string());
    }

    // Adds a string feature (drawn as a solid line) with its one field code, the
    // feature's name, to the saved project's library.
    void AddStringFeature(const std::string& name) {
        vn::test::TempFolder members;
        const std::string archive = folder.root() + "/Job.VN5";
        VN5::RestoreFolder(archive, members.path().string());
        vn::grid::Grid lib;
        lib.LoadGrid(members / "LOCALCOPY.LIB");
        const int feature = lib.Rows();
        lib.AddItem("");
        lib.SetTextMatrix(feature, 0, name);
        lib.SetRowKey(feature, name);
        lib.Outline().SetLevel(feature, 1);
        lib.Outline().SetIsSubTotal(feature, true);
        lib.SetTextMatrix(feature, 2, "1"); // a string
        lib.SetTextMatrix(feature, 3, "1");
        lib.SetTextMatrix(feature, 4, "0");
        lib.SetTextMatrix(feature, 5, "/\t1\tvnSolid\t\t\t\t");
        const int code = lib.Outline().AddNode(feature, vn::grid::NodeLastChild, name, name);
        ASSERT_GT(code, feature);
        lib.SetTextMatrix(code, 0, name);
        lib.Outline().SetLevel(code, 2);
        lib.SaveGrid(members / "LOCALCOPY.LIB");
        VN5::ArchiveFolder(archive, members.path().string());
    }

    // Takes the symbols out of the saved project's drawing: the ground's code is
    // unknown to the library, so each shot carries the program's CROSS, which
    // reaches past the model's own extents.
    void RemoveSymbols() {
        vn::test::TempFolder members;
        const std::string archive = folder.root() + "/Job.VN5";
        VN5::RestoreFolder(archive, members.path().string());
        cadengine::Document drawing;
        cadengine::OpenDrawing(drawing, members / "DRAWING.VDF");
        std::vector<cadengine::Entity*> symbols;
        for (const auto& entity : drawing.Model().entities)
            if (entity && entity->Kind() == cadengine::EntityKind::Insert) symbols.push_back(entity.get());
        ASSERT_FALSE(symbols.empty());
        for (cadengine::Entity* symbol : symbols) drawing.Delete(symbol);
        cadengine::SaveDrawing(drawing, members / "DRAWING.VDF");
        VN5::ArchiveFolder(archive, members.path().string());
    }

    vn::test::TempAppFolder folder;
    vn::test::TempFolder saved;
};

TEST_F(SurfaceHeadlessTest, TriWritesTheModelAndADuplicateListMatchingItsReport) {
    const vn::test::ProgramRun run = Run("tri", Project());
    EXPECT_NE(run.output.find("1 Duplicate Points, 0 Crossing Breaklines"), std::string::npos) << run.output;
    const std::string report = Member("Tri.VN5", "SURFACE1.RPT");
    EXPECT_FALSE(Member("Tri.VN5", "SURFACE1.TRI").empty());
    // Each duplicate group of the report: its second point line, unless a
    // point of no feature ("<!!!!>") stands in its first two.
    std::string expected;
    const std::regex group(
        R"(for duplicate[^\n]*\n[^\n]*<([^>]*)>[^\n]*\n *\d+ <([^>]*)> ([-\d.]+) ([-\d.]+) ([-\d.]+))");
    const std::string text = std::regex_replace(report, std::regex("\r"), "");
    for (std::sregex_iterator m(text.begin(), text.end(), group), end; m != end; ++m)
        if ((*m)[1] != "!!!!" && (*m)[2] != "!!!!")
            expected += "DUP " + (*m)[3].str() + "," + (*m)[4].str() + "," + (*m)[5].str() + "\r\n";
    EXPECT_EQ(expected.empty(), false) << report;
    EXPECT_EQ(Member("Tri.VN5", "SURFACE1.DUP"), expected) << report;
}

TEST_F(SurfaceHeadlessTest, NoToTheReplayQuestionDeletesTheEditScript) {
    const vn::test::ProgramRun run = Run("replay", Project());
    VN5::RestoreFolder(folder.root() + "/Replay.VN5", saved.path().string());
    EXPECT_TRUE(fs::exists(saved / "SURFACE1.TRI"));
    EXPECT_FALSE(fs::exists(saved / "SURFACE1.SCR")) << run.output;
}

// The volumes of the plane over 20,000 m²: 100,000 m³ above a datum of 11, and
// 120,000 m³ above its lowest level 10.
TEST_F(SurfaceHeadlessTest, VolumesToADatumNeutralAndBetweenTheSurfaces) {
    const vn::test::ProgramRun run = Run("volumes", Project());
    // The program's Windows-1252 "m\xB3" reaches standard output as UTF-8.
    EXPECT_NE(run.output.find("Volume to 11.000m: 100000m\u00B3\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Attempt 1 : Volume at 10.000=120000"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Attempt 2 "), std::string::npos) << "a huge tolerance: one attempt";
    EXPECT_NE(run.output.find("Volume between the surfaces: "), std::string::npos) << run.output;
    EXPECT_NE(Member("Volumes.VN5", "SURFACEISO.RPT").find("Bulk Factor : 1.200\r\n"), std::string::npos);
    // Each report opens in the report window: its title, the report's own
    // lines, the footer block.
    const size_t window = run.output.find("Varnel Notepad:");
    ASSERT_NE(window, std::string::npos) << run.output;
    const size_t title = run.output.find("   Job - Volume To 11.000m", window);
    ASSERT_NE(title, std::string::npos) << run.output;
    const std::string report = Member("Volumes.VN5", "SURFACE1.RPT");
    EXPECT_NE(run.output.find(report.substr(0, report.find("\r\n")), title), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Volume Report From Varnel 5 by Orlith", title), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Job - Neutral Datum", title), std::string::npos) << run.output;
}

// Two square heaps on a level base of 10: 1,600 m² each at mean heights of
// 2.8 m and 7.2 m above it.
TEST_F(SurfaceHeadlessTest, TwoHeapsGiveTwoSummaryBlocksWithARunningTotal) {
    const std::string project = Project();
    std::vector<std::vector<std::array<double, 3>>> heaps;
    for (const auto& [x, y] : {std::pair{20.0, 20.0}, std::pair{100.0, 40.0}})
        heaps.push_back({{x, y, 10.0}, {x + 40, y, 10.0}, {x + 40, y + 40, 10.0}, {x, y + 40, 10.0}});
    AddPolylines(heaps, true);

    Run("heaps", project);
    const std::string summary = Member("Heaps.VN5", "SURFACEISO.SMY");
    const size_t second = summary.find("Summary For Heap 2(");
    EXPECT_NE(summary.find("Summary For Heap 1("), std::string::npos) << summary;
    ASSERT_NE(second, std::string::npos) << summary;
    EXPECT_NE(summary.find("Running Tot.: 4480m\xB3"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Running Tot.: 16000m\xB3", second), std::string::npos) << summary;
}

// Two heaps half a metre apart, the first drawn first: a click between them,
// nearer the second, measures the second (mean height 4.825 m above the base
// over 1,600 m²), not the older one the pick box also reaches.
TEST_F(SurfaceHeadlessTest, AClickBetweenTwoHeapsTakesTheNearerBoundary) {
    const std::string project = Project();
    std::vector<std::vector<std::array<double, 3>>> heaps;
    for (const double x : {20.0, 60.5})
        heaps.push_back({{x, 20, 10.0}, {x + 40, 20, 10.0}, {x + 40, 60, 10.0}, {x, 60, 10.0}});
    AddPolylines(heaps, true);

    Run("nearest-heap", project);
    const std::string summary = Member("Heaps.VN5", "SURFACEISO.SMY");
    EXPECT_NE(summary.find("Running Tot.: 7720m\xB3"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("Summary For Heap 2("), std::string::npos) << summary;
}

// A boundary wholly off the model shares no area with it: the volume between
// them is refused naming why, never a failure code box and a volume of -999.
TEST_F(SurfaceHeadlessTest, ABoundaryOffTheModelIsRefusedPlainly) {
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "surface/offmodel", Project());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find("No volume between the surfaces: the second surface (10000000.000,10000000.000 "
                              "to 10000090.000,10000080.000) lies wholly outside the model (0.000,0.000 to "
                              "200.000,100.000)"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("Err : "), std::string::npos) << run.errors;
    EXPECT_EQ(run.output.find("-999"), std::string::npos) << run.output;
}

TEST_F(SurfaceHeadlessTest, ADrawnTriangleGivesASecondSurfaceDumpOfFourVertexLines) {
    Run("boundary", Project());
    EXPECT_EQ(Member("Boundary.VN5", "SURFACE2.SRT"), "VN5 Secondary Surface Dump\r\n"
                                                      "\"0\",10.000,10.000,7.500,1,S,0,1\r\n"
                                                      "\"0\",90.000,10.000,7.500,2,S,0,1\r\n"
                                                      "\"0\",50.000,80.000,7.500,3,S,0,1\r\n"
                                                      "\"0\",10.000,10.000,7.500,4,S,0,1\r\n");
}

TEST_F(SurfaceHeadlessTest, DtmGridOverTheTwoHundredByHundredModel) {
    const std::string project = Project();
    RemoveSymbols();
    const vn::test::ProgramRun run = Run("dtmgrid", project);
    EXPECT_NE(run.output.find("Model shape 200m x 100m: interval 10x10, points 20x10, total 200"),
              std::string::npos)
        << run.output;
    // Nodes at 10..190 by 10..90, every one on the model.
    const std::string grid = ReadAll(folder.root() + "/Job-grid.XYZ");
    EXPECT_NE(run.output.find("171 exported to "), std::string::npos) << run.output;
    EXPECT_EQ(grid.rfind("1,10.000,10.000,10.700,SP\r\n", 0), 0u) << grid.substr(0, 200);
    EXPECT_NE(grid.find("\r\n171,190.000,90.000,21.300,SP\r\n"), std::string::npos);
}

TEST_F(SurfaceHeadlessTest, EveryTriangleEditKeywordRunsHeadless) {
    const vn::test::ProgramRun run = Run("edits", Project());
    EXPECT_EQ(run.output.find("not available yet"), std::string::npos) << run.output;
}

// With nothing to pick, the keywords that need a pick or a selection fail
// saying what was missing; the others run; none reaches the error box.
TEST_F(SurfaceHeadlessTest, TheOtherKeywordsRunHeadlessWithNothingToPick) {
    const vn::test::ProgramRun run = Run("keywords", Project(), 1);
    EXPECT_EQ(run.output.find("not available yet"), std::string::npos) << run.output;
    EXPECT_EQ((run.output + run.errors).find("encountered an error"), std::string::npos) << run.errors;
    for (const char* keyword : {"selbnd", "selvn5", "canno", "annocont", "tadpole", "tripoly", "trieach",
                                "updatecontourlabels", "drawbnd2"})
        EXPECT_NE(run.output.find(std::string("\n") + keyword + " failed: "), std::string::npos) << keyword;
    for (const char* keyword : {"tri", "tooltri", "getbnd", "toolivol", "tooldeltri"})
        EXPECT_EQ(run.output.find(std::string("\n") + keyword + " failed: "), std::string::npos) << keyword;
}

// "triclear" clears the survey selection with the triangles': the export that
// took only the two selected KB points takes every point after it.
TEST_F(SurfaceHeadlessTest, TriclearLeavesNoSurveyPointSelected) {
    fs::copy_file(vn::test::TestDataPath("exchange/extra.job"), folder.root() + "/extra.job");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "surface/triclear");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    auto lines = [&](const std::string& name) {
        std::istringstream text(ReadAll(folder.root() + "/" + name));
        int count = 0;
        for (std::string line; std::getline(text, line);) count += line.find(',') != std::string::npos;
        return count;
    };
    EXPECT_EQ(lines("selected.xyz"), 2) << run.output;
    EXPECT_GT(lines("cleared.xyz"), 2) << run.output;
}

// Ground z = 10 + 0.05 x + 0.02 y; the string at 20 along y = 50 from x = 40
// to 160. Its left-hand fill facet at 1 in 2, z = 20 - (y - 50) / 2, meets
// the ground where 0.52 y = 35 - 0.05 x: y = 63.462 at x = 40 (z = 13.269)
// and y = 51.923 at x = 160 (z = 19.038).
TEST_F(SurfaceHeadlessTest, BatterToeAndDisplayRangesHeadless) {
    const std::string project = Project();
    AddPolylines({{{40, 50, 20}, {160, 50, 20}}}, false);
    const vn::test::ProgramRun run = Run("batters", project);
    // Every toe point lies on that line; the ends are the two worked ones.
    EXPECT_NE(run.output.find("Batter left: 13 points (160.000,51.923,19.038) "), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("(100.000,57.692,16.154)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("(40.000,63.462,13.269)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("(160.000,51.923,19.038)"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Batter right"), std::string::npos) << "only the left side is checked";
    // Accepted: the toe line is a survey string now, its points in the raw data.
    const std::string raw = Member("Batters.VN5", "RAW.GRD");
    for (const char* toe : {"160.000,51.923,19.038", "100.000,57.692,16.154", "40.000,63.462,13.269"})
        EXPECT_NE(raw.find(toe), std::string::npos) << toe;
    // Levels 10 to 22: span 11 over five bands, after No to the tip of 12 bands: every 4 m.
    EXPECT_NE(
        run.output.find("DTM Display: contours every 2/0.5, frame 2.5%, 5 bands: 12/1 16/2 20/3 24/4 28/5"),
        std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Varnel Error"), std::string::npos) << run.output;
}

// The points of a "Batter <side>: n points (x,y,z) ..." line of the output,
// from `from` on.
std::vector<std::array<double, 3>> ReportedPoints(const std::string& output, size_t from) {
    std::vector<std::array<double, 3>> points;
    const size_t end = output.find('\n', from);
    const std::string line = output.substr(from, end == std::string::npos ? end : end - from);
    const std::regex point(R"(\(([-\d.]+),([-\d.]+),([-\d.]+)\))");
    for (std::sregex_iterator m(line.begin(), line.end(), point), stop; m != stop; ++m)
        points.push_back({std::stod((*m)[1]), std::stod((*m)[2]), std::stod((*m)[3])});
    return points;
}

// The column of a grid whose key is given; -1 when none.
int KeyedCol(const vn::grid::Grid& grid, const std::string& key) {
    for (int col = 0; col < grid.Cols(); ++col)
        if (grid.Columns().Key(col) == key) return col;
    return -1;
}

// The toe line of a first batter (accepted as the string feature TOE: a survey
// string drawn as a polyline on the ground, running west from (160, 51.923) to
// (40, 63.462)) picked and battered again on its right after raising it 1 m
// with the level adjustment. Accepting raises every survey point of that
// string by 1 m and no other point; the new toe points are cut from the raised
// string and accepted as a survey string. The raised string's right facet
// falls at 1 in 2 square to it and meets the ground, on x = 100, at
// y = 59.607, z = 16.192.
TEST_F(SurfaceHeadlessTest, AnAcceptedLevelAdjustmentRaisesThePickedStringsSurveyPoints) {
    const std::string project = Project();
    AddPolylines({{{40, 50, 20}, {160, 50, 20}}}, false);
    AddStringFeature("TOE");
    const vn::test::ProgramRun run = Run("batterlevel", project);
    EXPECT_EQ(run.output.find("Varnel Error"), std::string::npos) << run.output;
    const size_t first = run.output.find("Batter left: ");
    const size_t second = run.output.find("Batter right: ", first);
    ASSERT_NE(second, std::string::npos) << run.output;
    const std::vector<std::array<double, 3>> toe = ReportedPoints(run.output, first);
    const std::vector<std::array<double, 3>> newToe = ReportedPoints(run.output, second);
    ASSERT_EQ(toe.size(), 13u) << run.output;
    ASSERT_FALSE(newToe.empty()) << run.output;
    EXPECT_NE(run.output.find("(100.000,59.607,16.192)", second), std::string::npos) << run.output;

    (void)Member("BatterLevel.VN5", "RAW.GRD");
    vn::grid::Grid raw;
    raw.LoadGrid(saved / "RAW.GRD");
    const int codeCol = KeyedCol(raw, "4"), xyzCol = KeyedCol(raw, "373839");
    ASSERT_GE(codeCol, 0);
    ASSERT_GE(xyzCol, 0);
    // The raw points by code: the ground's own, and the two toe strings' in
    // the order they were accepted.
    std::map<std::string, std::vector<std::array<double, 3>>> byCode;
    std::vector<std::string> toeCodes;
    for (int row = 1; row < raw.Rows(); ++row) {
        const std::string code = raw.TextMatrix(row, codeCol);
        std::array<double, 3> p{};
        if (std::sscanf(raw.TextMatrix(row, xyzCol).c_str(), "%lf,%lf,%lf", &p[0], &p[1], &p[2]) != 3)
            continue;
        if (code.rfind("TOE#", 0) == 0 && !byCode.contains(code)) toeCodes.push_back(code);
        byCode[code].push_back(p);
    }
    for (const auto& [code, points] : byCode)
        if (code.rfind("TOE#", 0) != 0) // the ground's shots keep their levels
            for (const auto& p : points)
                EXPECT_NEAR(p[2], 10 + 0.05 * p[0] + 0.02 * p[1], 5e-4) << code << " " << p[0] << "," << p[1];
    ASSERT_EQ(toeCodes.size(), 2u) << "the first toe line and the second";
    const auto near = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::fabs(a[0] - b[0]) < 5e-4 && std::fabs(a[1] - b[1]) < 5e-4 &&
               std::fabs(a[2] - b[2]) < 5e-4;
    };
    // The picked string: each of its points raised by 1 m, in order.
    const auto& picked = byCode[toeCodes[0]];
    const auto& accepted = byCode[toeCodes[1]];
    ASSERT_EQ(picked.size(), toe.size());
    for (size_t i = 0; i < toe.size(); ++i)
        EXPECT_TRUE(near(picked[i], {toe[i][0], toe[i][1], toe[i][2] + 1}))
            << i << ": " << picked[i][0] << "," << picked[i][1] << "," << picked[i][2];
    // The new toe points as they were cut.
    ASSERT_EQ(accepted.size(), newToe.size());
    for (size_t i = 0; i < newToe.size(); ++i)
        EXPECT_TRUE(near(accepted[i], newToe[i]))
            << i << ": " << accepted[i][0] << "," << accepted[i][1] << "," << accepted[i][2];
}

// A batter word naming no string feature of the library refuses the command
// with that message; no program-error box.
TEST_F(SurfaceHeadlessTest, ABadBatterWordIsRefusedWithItsMessage) {
    const std::string project = Project();
    AddPolylines({{{40, 50, 20}, {160, 50, 20}}}, false);
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "surface/batterwords", project);
    EXPECT_NE(run.output.find("feature: \"NOPE\" is not a string feature of the library"), std::string::npos)
        << run.output;
    EXPECT_EQ((run.output + run.errors).find("Varnel Error"), std::string::npos) << run.output << run.errors;
}

// Display and grid words the windows would refuse are the user's input, not
// a program fault: a failed run naming the word, no program-error box. So is a
// grid asked for before there is a surface model: nothing to export.
TEST_F(SurfaceHeadlessTest, BadDisplayAndGridWordsAreRefusedWithTheirMessage) {
    const struct {
        const char* scenario;
        const char* message;
    } cases[] = {{"nomodeldtmgrid", "No grid point lies on a surface model (triangulate the survey first): "
                                    "nothing was exported"},
                 {"badtriopts", "cont: \"maybe\" is neither on nor off"},
                 {"baddtmgrid", "dtmgrid: unknown word spacing=5"},
                 {"finedtmgrid",
                  "dtmgrid: the interval \"1e-300x1e-300\" gives more than 100,000,000 points; "
                  "nothing was written"},
                 {"finecontours",
                  "Minor: a contour interval of 0.000001 on the surface would make 104,800,000 contour "
                  "lines, more than the 5,000,000 allowed; the interval was not changed"}};
    const std::string project = Project();
    for (const auto& c : cases) {
        const vn::test::ProgramRun run =
            vn::test::RunScenario(folder, std::string("surface/") + c.scenario, project);
        EXPECT_EQ(run.status, 1) << c.scenario << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.scenario << run.output;
        EXPECT_EQ((run.output + run.errors).find("Varnel Error"), std::string::npos)
            << c.scenario << run.output << run.errors;
        EXPECT_EQ(run.output.find("0000000000000000"), std::string::npos) << "a count of hundreds of digits";
    }
}

// The contour pieces of an exported drawing: layer, level and ends, to the
// millimetre, sorted.
std::vector<std::string> ExportedContours(const std::string& path) {
    cadengine::Document drawing;
    cadengine::OpenDrawing(drawing, path);
    std::vector<std::string> pieces;
    for (const auto& entity : drawing.Model().entities) {
        const auto* line = cadengine::As<cadengine::PolylineEntity>(entity.get());
        if (!line || !line->layer.starts_with("$DTM-CONTOUR")) continue;
        std::string piece = line->layer;
        for (const auto& v : line->vertices) {
            char xyz[96];
            std::snprintf(xyz, sizeof xyz, " %.3f,%.3f,%.3f", v.point.x, v.point.y, v.point.z);
            piece += xyz;
        }
        pieces.push_back(piece);
    }
    std::sort(pieces.begin(), pieces.end());
    return pieces;
}

// "vol" bands the display about its datum (11 on the plane of levels 10 to
// 22); the drawing exported after it still holds every contour, every 0.5 m,
// exactly as the one exported before it (it used to hold the datum's alone).
TEST_F(SurfaceHeadlessTest, ContoursExportedAfterAVolumeAreThoseExportedBeforeIt) {
    Run("volumecontours", Project());
    const std::vector<std::string> before = ExportedContours(folder.root() + "/Before.dxf");
    const std::vector<std::string> after = ExportedContours(folder.root() + "/After.dxf");
    std::set<std::string> levels;
    for (const std::string& piece : before) levels.insert(piece.substr(piece.rfind(',') + 1));
    EXPECT_GE(levels.size(), 20u) << "contours every 0.5 m from 10 to 22";
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(after == before) << "the contours exported after the volume differ from those before it";
}

// The triangles of a drawing exported with the surface shown.
std::size_t ExportedSurface(const std::string& path) {
    cadengine::Document drawing;
    cadengine::OpenDrawing(drawing, path);
    std::size_t count = 0;
    for (const auto& entity : drawing.Model().entities)
        count += entity->Kind() == cadengine::EntityKind::Face3D && entity->layer == "$DTM-ON";
    return count;
}

// The surface shown goes into a drawing exported, which names its file and
// keeps the layer the user draws on as its current layer (not the last layer
// the capture of the surface made). A split takes the drawing's entities out
// of it, the surface stays shown: exported after the split, and after the
// project saved then is opened again, the drawing still holds the surface.
TEST_F(SurfaceHeadlessTest, ADrawingExportedHoldsTheSurfaceShownAlsoAfterASplit) {
    const std::string project = Project();
    fs::create_directories(folder.root() + "/tiles");
    folder.write("split.scr", "tri\r\nclayer KERBS\r\nsaveas Whole.dxf\r\nsplitdwg tiles/g,500\r\n"
                              "saveas Split.dxf\r\nsave\r\n");
    const vn::test::ProgramRun split =
        vn::test::RunProgram(folder, "--headless --script split.scr " + project);
    ASSERT_EQ(split.status, 0) << split.output << split.errors;
    EXPECT_NE(split.output.find("Exported OK: Whole.dxf"), std::string::npos) << split.output;
    const std::string whole = ReadAll(folder.root() + "/Whole.dxf");
    EXPECT_NE(whole.find("$CLAYER\r\n  8\r\nKERBS\r\n"), std::string::npos) << whole.substr(0, 2000);
    folder.write("reopened.scr", "saveas Reopened.dxf\r\n");
    const vn::test::ProgramRun reopened =
        vn::test::RunProgram(folder, "--headless --script reopened.scr " + project);
    ASSERT_EQ(reopened.status, 0) << reopened.output << reopened.errors;
    const std::size_t faces = ExportedSurface(folder.root() + "/Whole.dxf");
    EXPECT_GT(faces, 50u);
    for (const char* dxf : {"Split.dxf", "Reopened.dxf"})
        EXPECT_EQ(ExportedSurface(folder.root() + "/" + dxf), faces) << dxf;
}

// An exported drawing names as its current layer the one the user draws on,
// not the last layer the drawing of the survey's strings put an entity on;
// also once the project is saved and opened again.
TEST_F(SurfaceHeadlessTest, ADrawingExportedNamesTheLayerTheUserDrawsOn) {
    folder.write("kerb.csv", "1,0,0,10,GND\r\n2,20,0,11,GND\r\n3,0,20,10.4,GND\r\n"
                             "101,5,5,10.5,KB1\r\n102,15,5,10.9,KB1\r\n103,15,15,11.2,KB1\r\n");
    folder.write("layer.answers", "Yes\r\n");
    const struct {
        const char* script;
        const char* layer;
    } cases[] = {
        {"new\r\nimport kerb.csv\r\nsaveas Kerb.VN5\r\nsaveas Layer.dxf\r\n", "0"},
        {"open Kerb.VN5\r\nreprocess\r\nsaveas Layer.dxf\r\n", "0"},
        {"open Kerb.VN5\r\nclayer KERBS\r\nreprocess\r\nsaveas Layer.dxf\r\n", "KERBS"},
    };
    for (const auto& c : cases) {
        folder.write("layer.scr", c.script);
        const vn::test::ProgramRun run =
            vn::test::RunProgram(folder, "--headless --script layer.scr --answers layer.answers");
        ASSERT_EQ(run.status, 0) << c.script << run.output << run.errors;
        const std::string dxf = ReadAll(folder.root() + "/Layer.dxf");
        EXPECT_NE(dxf.find(std::string("$CLAYER\r\n  8\r\n") + c.layer + "\r\n"), std::string::npos)
            << c.script << dxf.substr(0, dxf.find("ENDSEC"));
    }
}

// Headless, the answers are the questions': a message that only tells (no
// file viewer to show the export) and the grid's question whether to open the
// grid in another program, which a run without windows does not ask, take no
// line; the datum the volume asks for after them is the first answer.
TEST_F(SurfaceHeadlessTest, MessagesThatAskNothingTakeNoAnswer) {
    const std::string project = Project();
    folder.write("asks.scr", "tri\r\nexportxyz ground.xyz\r\ndtmgrid interval=20 file=grid.xyz\r\nvol\r\n");
    folder.write("asks.answers", "12.5\r\n");
    const vn::test::ProgramRun run =
        vn::test::RunProgram(folder, "--headless --script asks.scr --answers asks.answers " + project);
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Volume to 12.500m"), std::string::npos) << run.output << run.errors;
    EXPECT_EQ(run.errors.find("Open Grid File in new Varnel instance?"), std::string::npos) << run.errors;
}

// The surface display goes with the project: saved with triangles shown and
// contours hidden, opened again, it is saved once more the same (opening used
// to switch both off).
TEST_F(SurfaceHeadlessTest, TrianglesAndContoursShownAreKeptWithTheProject) {
    Run("reopen", Project());
    for (const char* archive : {"Shown.VN5", "Reopened.VN5"}) {
        const std::string settings = std::regex_replace(Member(archive, "varnel.ini"), std::regex("\r"), "");
        EXPECT_NE(settings.find("\nbTRI=True\n"), std::string::npos) << archive << "\n" << settings;
        EXPECT_NE(settings.find("\nbCont=False\n"), std::string::npos) << archive << "\n" << settings;
    }
}

// The neutral datum's "Create as Feature": the datum's contour over the tilted
// plane (z = 10 + x / 20 + y / 50) comes out as one polyline on the line
// x + 0.4 y = 20 (datum - 10) at the datum's level. This project's library offers no
// feature, so none is picked and the line stays in the drawing; the display
// shown before the capture is shown again after it.
TEST_F(SurfaceHeadlessTest, TheNeutralDatumsContourComesOutAsOneLine) {
    const vn::test::ProgramRun run = Run("datumfeature", Project());
    EXPECT_EQ(run.output.find("Varnel Error"), std::string::npos) << run.output;
    const size_t at = run.output.find("Neutral datum ");
    ASSERT_NE(at, std::string::npos) << run.output;
    const double datum = std::stod(run.output.substr(at + 14));
    EXPECT_NE(run.output.find("Neutral datum contour: 1 line(s)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("No feature picked (0 offered)"), std::string::npos) << run.output;
    (void)Member("DatumFeature.VN5", "DRAWING.VDF");
    cadengine::Document drawing;
    cadengine::OpenDrawing(drawing, saved / "DRAWING.VDF");
    int lines = 0;
    for (const auto& entity : drawing.Model().entities) {
        const auto* line = cadengine::As<cadengine::PolylineEntity>(entity.get());
        if (!line || line->vertices.size() < 2 || std::fabs(line->vertices.front().point.z - datum) > 1e-6)
            continue;
        ++lines;
        for (const auto& v : line->vertices)
            EXPECT_NEAR(v.point.x + 0.4 * v.point.y, 20 * (datum - 10), 1e-6);
    }
    EXPECT_EQ(lines, 1);
    // The capture's own display (contours alone, at the datum) was put back.
    const std::string settings =
        std::regex_replace(Member("DatumFeature.VN5", "varnel.ini"), std::regex("\r"), "");
    EXPECT_NE(settings.find("\nbTRI=True\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\nbCont=False\n"), std::string::npos) << settings;
}

} // namespace

// Points that make no visible triangle (two here) are no surface: "vol" says so
// and keeps no model of its own making (none is saved), and "tooldeltri" with
// no model says there is none to remove. Their twins, on the ground project,
// are the volume and keyword tests above.
TEST_F(SurfaceHeadlessTest, TwoPointsAreNoSurfaceToMeasureOrRemove) {
    folder.write("two.csv", "1,0.000,0.000,10.000,GND\r\n2,20.000,0.000,11.000,GND\r\n");
    folder.write("s.scr", "new\r\nimport two.csv\r\nvol 10\r\ntooldeltri\r\nsaveas Two.VN5\r\n");
    const vn::test::ProgramRun run = vn::test::RunProgram(folder, "--headless --script s.scr");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    for (const char* told : {"vol 10 failed: There is no surface: the survey's points in the model make no "
                             "visible triangle; nothing was computed",
                             "tooldeltri failed: There is no surface model to remove; nothing was removed"})
        EXPECT_NE(run.output.find(told), std::string::npos) << told << "\n" << run.output;
    EXPECT_EQ(run.output.find("Volume to 10.000m"), std::string::npos) << run.output;
    VN5::RestoreFolder(folder.root() + "/Two.VN5", saved.path().string());
    EXPECT_FALSE(fs::exists(saved / "SURFACE1.TRI"));
}
