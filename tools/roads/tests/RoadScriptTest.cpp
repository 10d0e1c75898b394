// The road editor end to end: the program started headless on a project that
// holds a road, running the scripts under testdata/roads/.
#include "RoadFixture.h"
#include "core/ProjectArchive.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"
#include "platform/cadengine/ui/PictureExport.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"
#include "tools/roads/RoadTemplates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>
#include <sstream>

namespace vn::roads {
namespace {

using vn::test::ProgramRun;
using vn::test::TempAppFolder;

// A project saved by the program, with the road's grid files added under
// "ROADS.$$$" as the editor leaves them in the work folder.
std::string ProjectWithRoad(const TempAppFolder& folder, const RoadGrids& grids) {
    const std::string project = folder.root() + "/Road.VN5";
    folder.write("save.scr", "saveas " + project + "\r\n");
    const ProgramRun saved = vn::test::RunProgram(folder, "--headless --script save.scr");
    EXPECT_EQ(saved.status, 0) << saved.output << saved.errors;
    const std::string staging = folder.root() + "/staging";
    SaveGridFiles(grids, staging + "/ROADS.$$$");
    VN5::ArchiveFolder(project, staging, "ROADS.$$$");
    return project;
}

// The start-point symbol "duppt" in the user's symbol folder: a small circle.
void WriteStartPointSymbol(const TempAppFolder& folder) {
    std::filesystem::create_directories(folder.dataRoot() + "/Symbols");
    cadengine::Document symbol;
    auto circle = symbol.NewEntity<cadengine::CircleEntity>();
    circle->radius = 0.5;
    symbol.Add(std::move(circle));
    cadengine::SaveDrawing(symbol, folder.dataRoot() + "/Symbols/duppt.VDF");
}

// The start points in the exported drawing: their count and x scales, in order.
std::vector<std::string> StartPointScales(const std::string& dxf) {
    // Group code lines are "\n  8\r\n" (layer) and "\n 41\r\n" (x scale), six characters each.
    auto valueAfter = [&](size_t from, const char* code) {
        const size_t at = dxf.find(code, from) + 6;
        return dxf.substr(at, dxf.find('\r', at) - at);
    };
    std::vector<std::string> scales;
    for (size_t at = dxf.find("\nINSERT\r"); at != std::string::npos; at = dxf.find("\nINSERT\r", at + 1))
        if (valueAfter(at, "\n  8\r\n") == "CL-TRAN") scales.push_back(valueAfter(at, "\n 41\r\n"));
    return scales;
}

RoadGrids Road() {
    RoadGrids grids;
    test::HorizontalBuilder(grids.gridHRZ, 0, 1000, 2000, test::Degrees(90)).Straight(45).Arc(200, 30).End();
    grids.gridVRT.SetRows(1);
    AppendGridRow(grids.gridVRT, {"1", "Straight", "0", "100", "2", "", "", "75"});
    AppendGridRow(grids.gridVRT, {"2", "End", "75", "101.5", "2"});
    return grids;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(RoadScripts, TheCentreLineIsDrawnFromTheProjectsRoad) {
    TempAppFolder folder;
    WriteStartPointSymbol(folder);
    const std::string project = ProjectWithRoad(folder, Road());
    const ProgramRun run = vn::test::RunScenario(folder, "roads/centreline", "'" + project + "'");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    const std::string dxf = TempAppFolder::read(folder.root() + "/road.dxf");
    ASSERT_NE(dxf, "<missing>") << run.output;
    // One 3D polyline on "CL-ROAD": a vertex at 0.001, every 10 m, at the arc's
    // start (45) and a millimetre before the end (74.999).
    EXPECT_EQ(Count(dxf, "\nPOLYLINE\r"), 1);
    EXPECT_EQ(Count(dxf, "\nVERTEX\r"), 11);
    EXPECT_NE(dxf.find("\nCL-ROAD\r"), std::string::npos);
    // A start point at each of the three rows.
    EXPECT_EQ(StartPointScales(dxf), (std::vector<std::string>{"1.0", "1.0", "1.0"}));
    // The level check's message, answered headless, is in the program log.
    const std::string log = TempAppFolder::read(folder.appFolder() + "/VN51.LOG");
    EXPECT_NE(log.find("Chn:\t50"), std::string::npos) << log;
    EXPECT_NE(log.find("Z:\t101.000"), std::string::npos) << log;
}

TEST(RoadScripts, StartPointsOfALongRoadAreDrawnLarger) {
    TempAppFolder folder;
    WriteStartPointSymbol(folder);
    RoadGrids grids;
    test::HorizontalBuilder(grids.gridHRZ, 0, 1000, 2000, test::Degrees(30)).Straight(1200).End();
    const ProgramRun run =
        vn::test::RunScenario(folder, "roads/centreline", "'" + ProjectWithRoad(folder, grids) + "'");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_EQ(StartPointScales(TempAppFolder::read(folder.root() + "/road.dxf")),
              (std::vector<std::string>{"10.0", "10.0"}));
}

TEST(RoadScripts, AnElementEditedFromAScriptMovesTheRoadAndTheChecksAnswer) {
    TempAppFolder folder;
    WriteStartPointSymbol(folder);
    const ProgramRun run =
        vn::test::RunScenario(folder, "roads/horizontal", "'" + ProjectWithRoad(folder, Road()) + "'");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    const std::string dxf = TempAppFolder::read(folder.root() + "/road.dxf");
    EXPECT_EQ(StartPointScales(dxf), (std::vector<std::string>{"1.0", "1.0", "1.0"})) << run.output;
    const std::string log = TempAppFolder::read(folder.appFolder() + "/VN51.LOG");
    EXPECT_NE(log.find("X,Y:\t1010.000,2000.000"), std::string::npos) << log;
    EXPECT_NE(log.find("Chain:\t1010.000\nOffset:\t0.000"), std::string::npos) << log;
}

// The drawing's read-out switched to "ChOff" over the road (east from
// 1000,2000): 3 m right of chainage 10; past the end nothing; "EN" again.
TEST(RoadScripts, ReadOutShowsChainageAndOffsetOnTheRoad) {
    TempAppFolder folder;
    const ProgramRun run =
        vn::test::RunScenario(folder, "roads/readout", "'" + ProjectWithRoad(folder, Road()) + "'");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    const std::string log = TempAppFolder::read(folder.appFolder() + "/VN51.LOG") + run.output;
    const std::vector<std::string> expected = {
        "Coordinates: 1010.000,1997.000",   "Coordinate display: ChOff", "Coordinates: 10.000,3.000",
        "Coordinates: (off the alignment)", "Coordinate display: EN",    "Coordinates: 1010.000,1997.000"};
    size_t at = 0;
    for (const std::string& line : expected) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " missing in order:\n" << log;
    }
}

// A polyline 100 m east from the origin, then a quarter arc of radius 50
// turning left to (150, 50): the arc's middle point (135.355, 14.645) lies at
// chainage 100 + 25 pi = 139.270 along it, 3.9 m past its chord's middle.
TEST(RoadScripts, ARoadFromAPolylineKeepsItsArcAsAnArc) {
    TempAppFolder folder;
    const std::string project = folder.root() + "/Bend.VN5";
    folder.write("save.scr", "saveas " + project + "\r\n");
    ASSERT_EQ(vn::test::RunProgram(folder, "--headless --script save.scr").status, 0);
    const std::string staging = folder.root() + "/staging";
    VN5::RestoreFolder(project, staging);
    cadengine::Document drawing;
    cadengine::OpenDrawing(drawing, staging + "/DRAWING.VDF");
    auto bend = drawing.NewEntity<cadengine::PolylineEntity>();
    bend->vertices = {{{0, 0, 10}, 0}, {{100, 0, 10}, std::tan(std::numbers::pi / 8)}, {{150, 50, 10}, 0}};
    drawing.Add(std::move(bend));
    cadengine::SaveDrawing(drawing, staging + "/DRAWING.VDF");
    VN5::ArchiveFolder(project, staging);

    const ProgramRun run = vn::test::RunScenario(folder, "roads/polyline", "'" + project + "'");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    const std::string log = TempAppFolder::read(folder.appFolder() + "/VN51.LOG");
    EXPECT_NE(log.find("Chain:\t139.270\n"), std::string::npos) << log;
}

// The vertices of every polyline on a layer of a drawing file.
std::vector<cadengine::VertexList> PolylinesOn(const std::string& path, const std::string& layer) {
    cadengine::Document drawing;
    cadengine::OpenDrawing(drawing, path);
    std::vector<cadengine::VertexList> found;
    for (const auto& entity : drawing.Model().entities)
        if (auto* polyline = dynamic_cast<const cadengine::PolylineEntity*>(entity.get());
            polyline && polyline->layer == layer)
            found.push_back(polyline->vertices);
    return found;
}

// A picture of a drawing file, the whole drawing in view, beside the test output.
void SavePicture(const std::string& drawingPath, const std::string& png) {
    cadengine::Document drawing;
    cadengine::OpenDrawing(drawing, drawingPath);
    cadengine::ViewTransform view;
    view.SetPixelSize(900, 600);
    cadengine::ViewNavigator(view).ZoomExtents(drawing.Extents());
    const QImage picture = cadengine::RenderToImage(drawing, nullptr, view, cadengine::RenderOptions{});
    ASSERT_FALSE(picture.isNull());
    picture.save(QString::fromStdString(png));
}

TEST(RoadScripts, ThePreviewStringsLieOnTheTemplateAndAreErased) {
    TempAppFolder folder;
    WriteStartPointSymbol(folder);
    RoadGrids defaults; // the fresh template grid holds the default template
    SaveTemplateFile(defaults.gridTMPdef, folder.dataRoot() + "/Templates", "TEMPLATE1");
    const ProgramRun run =
        vn::test::RunScenario(folder, "roads/preview", "'" + ProjectWithRoad(folder, Road()) + "'");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    // The road runs east from (1000, 2000) at level 100 rising 2 %: left is north.
    struct Case {
        const char* layer;
        double offset; // signed, right positive
        double height;
    } cases[] = {{"L-BottomKerb", -2.0, -0.01}, {"L-TopKerb", -2.001, 0.0},   {"L-BackKerb", -3.001, 0.0},
                 {"L-Batter", -13.001, 10.0},   {"R-BottomKerb", 2.0, -0.01}, {"R-Batter", 13.001, 10.0}};
    for (const Case& c : cases) {
        const auto strings = PolylinesOn(folder.root() + "/preview.dxf", c.layer);
        ASSERT_EQ(strings.size(), 1u) << c.layer;
        // 0.001, every 10 m to 70, the arc's start at 45 and the road's end at 74.999.
        ASSERT_EQ(strings[0].size(), 10u) << c.layer;
        int at = 0;
        for (double chainage : {0.001, 10.0, 20.0}) {
            const cadengine::Point3 p = strings[0][at++].point;
            EXPECT_NEAR(p.x, 1000 + chainage, 1e-6) << c.layer << " at " << chainage;
            EXPECT_NEAR(p.y, 2000 - c.offset, 1e-6) << c.layer << " at " << chainage;
            EXPECT_NEAR(p.z, 100 + 0.02 * chainage + c.height, 1e-6) << c.layer << " at " << chainage;
        }
    }
    SavePicture(folder.root() + "/preview.dxf", VN_TEST_OUTPUT_DIR "/road_preview.png");
    EXPECT_TRUE(PolylinesOn(folder.root() + "/erased.dxf", "L-Batter").empty());
    EXPECT_EQ(PolylinesOn(folder.root() + "/erased.dxf", "CL-ROAD").size(), 0u); // no reload in this run
}

TEST(RoadScripts, ARefusedRoadFailsTheRunNamingItsRow) {
    TempAppFolder folder;
    RoadGrids grids = Road();
    grids.gridHRZ.SetTextMatrix(2, kHrzRadius, "0");
    const ProgramRun run =
        vn::test::RunScenario(folder, "roads/refused", "'" + ProjectWithRoad(folder, grids) + "'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("roads reload failed: Horizontal alignment row 2: the arc has a radius of 0"),
              std::string::npos)
        << run.output;
}

TEST(RoadScripts, AProjectOpenedWhileTheEditorIsShownShowsItsRoad) {
    TempAppFolder folder;
    WriteStartPointSymbol(folder);
    ProjectWithRoad(folder, Road());
    const ProgramRun run = vn::test::RunScenario(folder, "roads/reopen");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_EQ(PolylinesOn(folder.root() + "/reopened.dxf", "CL-ROAD").size(), 1u) << run.output;
}

// The day's survey with its road imported but no preview built: the commit is
// refused naming why, and the survey it would have replaced is kept.
TEST(RoadScripts, ACommitWithNoRoadStringsIsRefusedAndKeepsTheSurvey) {
    TempAppFolder folder;
    for (const char* file : {"control.stn", "site.gsi", "road.xgd", "road.vgd"})
        std::filesystem::copy_file(vn::test::TestDataPath(std::string("day/") + file),
                                   folder.root() + "/" + file);
    const ProgramRun run = vn::test::RunScenario(folder, "roads/commit");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("roads commit failed: There is no road to commit"), std::string::npos)
        << run.output << run.errors;
    const std::string kept = TempAppFolder::read(folder.root() + "/kept.xyz");
    ASSERT_NE(kept, "<missing>") << run.output << run.errors;
    EXPECT_GT(Count(kept, "\n"), 20) << kept;
}

// The plan positions of a coordinate file's points ("id,x,y,z,code"), to the
// millimetre, moved by dy.
std::multiset<std::pair<long, long>> PlanPoints(const std::string& text, double dy = 0) {
    std::multiset<std::pair<long, long>> points;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string id, x, y;
        if (std::getline(fields, id, ',') && std::getline(fields, x, ',') && std::getline(fields, y, ','))
            points.insert({std::lround(std::stod(x) * 1000), std::lround((std::stod(y) + dy) * 1000)});
    }
    return points;
}

// The road the user sees is the one committed: a preview left from the road
// before it was moved is refused (the survey stays as it was); built again for
// the moved road it becomes the survey once, its strings drawn once, and a
// second commit with no preview left is refused and doubles nothing.
TEST(RoadScripts, TheCommitTakesThePreviewOfTheRoadAsItIsAndOnlyOnce) {
    TempAppFolder folder;
    for (const char* file : {"road.xgd", "road.vgd", "TEMPLATE1.TPD"})
        std::filesystem::copy_file(vn::test::TestDataPath(std::string("day/") + file),
                                   folder.root() + "/" + file);
    std::filesystem::create_directories(folder.dataRoot() + "/Templates");
    std::filesystem::copy_file(folder.root() + "/TEMPLATE1.TPD",
                               folder.dataRoot() + "/Templates/TEMPLATE1.TPD");
    // The same road 5 m north.
    std::string moved = TempAppFolder::read(folder.root() + "/road.xgd");
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{",8040.000,", ",8045.000,"}, {",8046.000,", ",8051.000,"}}) {
        ASSERT_NE(moved.find(from), std::string::npos) << moved;
        moved.replace(moved.find(from), from.size(), to);
    }
    folder.write("moved.xgd", moved);
    std::filesystem::copy_file(folder.root() + "/road.vgd", folder.root() + "/moved.vgd");
    const std::string start = "new\r\nroads\r\nroads importxgd road.xgd\r\nroads tab 2\r\nroads build\r\n";
    folder.write("a.answers", "Yes\r\nYes\r\n");
    folder.write("first.scr", start + "roads commit\r\nexportxyz first.xyz\r\n");
    ASSERT_EQ(vn::test::RunProgram(folder, "--headless --script first.scr --answers a.answers").status, 0);
    folder.write("moved.scr", start + "roads importxgd moved.xgd\r\nroads commit\r\nroads build\r\n"
                                      "roads commit\r\nexportxyz moved.xyz\r\nroads commit\r\n"
                                      "exportxyz again.xyz\r\nsaveas moved.dxf\r\n");
    const ProgramRun run = vn::test::RunProgram(folder, "--headless --script moved.scr --answers a.answers");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    for (const char* told : {"roads commit failed: The road preview was built for another road",
                             "roads commit failed: There is no road to commit"})
        EXPECT_NE(run.output.find(told), std::string::npos) << told << "\n" << run.output;
    const std::string first = TempAppFolder::read(folder.root() + "/first.xyz");
    const std::string committed = TempAppFolder::read(folder.root() + "/moved.xyz");
    EXPECT_EQ(Count(first, "\n"), 72) << first;
    EXPECT_EQ(PlanPoints(committed), PlanPoints(first, 5.0)) << committed;
    EXPECT_EQ(TempAppFolder::read(folder.root() + "/again.xyz"), committed);
    for (const char* layer : {"L-Edge", "L-Kerb", "L-Verge", "R-Edge", "R-Kerb", "R-Verge"})
        EXPECT_EQ(PolylinesOn(folder.root() + "/moved.dxf", layer).size(), 1u) << layer;
}

// A commit whose new survey is not drawn ("Append new 'Survey' points to
// drawing" answered No) keeps the preview as the road strings' drawing: the
// drawing exported then, and after a triangulation, shows each road string
// once, and a reprocess draws the survey's strings in its place, still once.
TEST(RoadScripts, ACommitWhoseSurveyIsNotDrawnKeepsTheRoadDrawn) {
    TempAppFolder folder;
    for (const char* file : {"road.xgd", "road.vgd"})
        std::filesystem::copy_file(vn::test::TestDataPath(std::string("day/") + file),
                                   folder.root() + "/" + file);
    std::filesystem::create_directories(folder.dataRoot() + "/Templates");
    std::filesystem::copy_file(vn::test::TestDataPath("day/TEMPLATE1.TPD"),
                               folder.dataRoot() + "/Templates/TEMPLATE1.TPD");
    folder.write("a.answers", "Yes\r\nNo\r\n");
    folder.write("kept.scr", "new\r\nroads\r\nroads importxgd road.xgd\r\nroads tab 2\r\nroads build\r\n"
                             "roads commit\r\nsaveas kept.dxf\r\ntoolfulltri\r\nsaveas modelled.dxf\r\n"
                             "reprocess\r\nsaveas redrawn.dxf\r\n");
    const ProgramRun run = vn::test::RunProgram(folder, "--headless --script kept.scr --answers a.answers");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    for (const char* dxf : {"kept.dxf", "modelled.dxf", "redrawn.dxf"})
        for (const char* layer : {"L-Edge", "L-Kerb", "L-Verge", "R-Edge", "R-Kerb", "R-Verge"})
            EXPECT_EQ(PolylinesOn(folder.root() + "/" + dxf, layer).size(), 1u) << dxf << " " << layer;
}

} // namespace
} // namespace vn::roads
