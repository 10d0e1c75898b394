// The section commands run headless end to end on a project with a surface:
// a long section along a picked line, then cross sections along a drawn polyline.
#include "core/ProjectArchive.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/grid/Grid.h"
#include "tessel/tests/ModelFixture.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

// A project saved by the program itself, with a surface model added to it
// (and a second surface, a level of 22, when asked).
// A polyline (0,50) (10,50) (20,60) is added to the drawing when asked.
std::string ProjectWithSurface(vn::test::TempAppFolder& folder, bool secondSurface = false,
                               bool polyline = false) {
    const std::string project = folder.root() + "/Job.VN5";
    folder.write("save.scr", "saveas " + project + "\r\n");
    const vn::test::ProgramRun saved = vn::test::RunProgram(folder, "--headless --script save.scr");
    EXPECT_EQ(saved.status, 0) << saved.output << saved.errors;
    vn::test::TempFolder members;
    VN5::RestoreFolder(project, members.path().string());
    auto ground = [](double x, double y) { return 20.0 + 0.1 * x + 0.05 * y + 0.005 * x * x; };
    tessel_test::WriteModel(members / "SURFACE1", tessel_test::GridModel(21, 21, 0.0, 0.0, 2.0, ground));
    if (secondSurface)
        tessel_test::WriteModel(
            members / "Surface2",
            tessel_test::GridModel(21, 21, 0.0, 0.0, 2.0, [](double, double) { return 22.0; }));
    if (polyline) {
        cadengine::Document drawing;
        const std::string file = members / "DRAWING.VDF";
        cadengine::OpenDrawing(drawing, file);
        auto poly = drawing.NewEntity<cadengine::PolylineEntity>();
        for (auto [x, y] : {std::pair{0.0, 50.0}, {10.0, 50.0}, {20.0, 60.0}})
            poly->vertices.push_back({{x, y, 0}, 0});
        drawing.Add(std::move(poly));
        cadengine::SaveDrawing(drawing, file);
    }
    VN5::ArchiveFolder(project, members.path().string());
    return project;
}

TEST(SectionsHeadlessTest, LongAndCrossSectionsFromPicks) {
    vn::test::TempAppFolder folder;
    const std::string project = ProjectWithSurface(folder);
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "sections/xsect", project);
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Long section: 5 chainages 0.000 to 32.000, 1 surfaces, 1 profiles"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Cross sections: 6 chainages 0.000 to 34.868, 1 surfaces, 1 profiles"),
              std::string::npos)
        << run.output;
}

// A long section shown in one project, then another opened: nothing of the
// first project's section is left to move through, so the step fails saying
// so and the run exits 1.
TEST(SectionsHeadlessTest, OpeningAnotherProjectLeavesNoSectionOfTheFirst) {
    vn::test::TempAppFolder folder;
    const std::string project = ProjectWithSurface(folder);
    std::filesystem::copy_file(project, folder.root() + "/Other.VN5");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "sections/reopen", project);
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    const size_t shown = run.output.find("Long section: 5 chainages");
    ASSERT_NE(shown, std::string::npos) << run.output;
    const size_t opened = run.output.find("Opened OK", shown);
    ASSERT_NE(opened, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("xsectnext failed: no sections are set up", opened), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Section on show", opened), std::string::npos) << run.output;
}

// The first file of that name anywhere under the folder; empty when none.
std::string FindFile(const std::string& root, const std::string& name) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.path().filename() == name) return entry.path().string();
    return {};
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Cross sections over two surfaces: saved as a DXF drawing with every section
// (which draws and hatches them all), then the volume report and both
// exports, and the project saved.
TEST(SectionsHeadlessTest, VolumesAndExportsOfCrossSections) {
    vn::test::TempAppFolder folder;
    const std::string project = ProjectWithSurface(folder, true);
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "sections/volumes", project);
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Cross sections: 5 chainages 0.000 to 32.000, 2 surfaces, 2 profiles"),
              std::string::npos)
        << run.output;
    const std::string dxf = ReadAll(folder.root() + "/sections.dxf");
    EXPECT_NE(dxf.find("CH10.000"), std::string::npos) << "a block per section";

    // The report and the plan drawing are files of the work folder: saved with the project.
    vn::test::TempFolder saved;
    VN5::RestoreFolder(project, saved.path().string());
    const std::string volumes = FindFile(saved.path().string(), "volume.txt");
    ASSERT_FALSE(volumes.empty()) << run.output;
    bool planDrawing = false;
    for (const auto& entry : std::filesystem::directory_iterator(saved.path()))
        planDrawing = planDrawing || entry.path().filename().string().rfind("XS", 0) == 0;
    EXPECT_TRUE(planDrawing) << "XS<tick>.vdf";
    const std::string report = ReadAll(volumes);
    EXPECT_EQ(report.rfind("Volume between surfaces 1-2\r\n", 0), 0u) << report;
    for (const char* ch : {"\r\n10.000 ", "\r\n20.000 ", "\r\n30.000 "})
        EXPECT_NE(report.find(ch), std::string::npos) << ch << report;
    EXPECT_NE(report.find("Total Vol  :"), std::string::npos) << report;
    EXPECT_EQ(run.output.find("have no cut or fill areas"), std::string::npos) << "every section was drawn";

    const std::string plain = ReadAll(folder.root() + "/profiles.txt");
    const std::string withPlan = ReadAll(folder.root() + "/profiles-en.txt");
    EXPECT_EQ(plain.rfind("1,", 0), 0u) << plain;
    EXPECT_EQ(withPlan.rfind("1,", 0), 0u) << withPlan;
    // The second format adds easting and northing: two more fields a line.
    EXPECT_EQ(std::count(withPlan.begin(), withPlan.end(), ','),
              std::count(plain.begin(), plain.end(), ',') + 2 * std::count(plain.begin(), plain.end(), '\n'));
    // Each export says where it wrote and how many points.
    for (const auto& [file, text] : {std::pair{"profiles.txt", plain}, {"profiles-en.txt", withPlan}}) {
        const std::string told = std::string("Profiles exported to ") + file + ": " +
                                 std::to_string(std::count(text.begin(), text.end(), '\n')) + " points";
        EXPECT_NE(run.output.find(told), std::string::npos) << told << "\n" << run.output;
    }
}

// An export that writes nothing fails and says why; a file named for it
// keeps what it held.
TEST(SectionsHeadlessTest, AnExportThatWritesNothingFailsSayingWhy) {
    vn::test::TempAppFolder folder;
    const std::string project = ProjectWithSurface(folder);
    folder.write("kept.txt", "the user's own\r\n");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "sections/export-refused", project);
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    for (const char* told :
         {"xsectexport failed: no sections are set up",
          "xsectexport failed: No profile to export: no surface in use has a profile at the section on show; "
          "nothing written to kept.txt",
          "xsectexport failed: no file chosen: no profiles exported"})
        EXPECT_NE(run.output.find(told), std::string::npos) << told << "\n" << run.output;
    EXPECT_EQ(ReadAll(folder.root() + "/kept.txt"), "the user's own\r\n");
}

// Only some cross sections drawn (No to drawing them all for the saved
// drawing, then two shown): the report counts every listed section of the
// surface as it is, those never drawn among them (10 was never shown).
TEST(SectionsHeadlessTest, VolumesCountTheListedSectionsNeverDrawn) {
    vn::test::TempAppFolder folder;
    const std::string project = ProjectWithSurface(folder, true);
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "sections/undrawn", project);
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Cross sections: 5 chainages 0.000 to 32.000"), std::string::npos)
        << run.output;
    const std::size_t report = run.output.find("Volume between surfaces 1-2");
    ASSERT_NE(report, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\n10.000 ", report), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("count as 0"), std::string::npos) << run.output;
}

// The project's feature library with its first material (the library's
// "Default", 1, GRATE, 3, LINE) renamed "Topsoil", cut colour 5 in BRICK,
// fill colour 2 in DOTS.
void NameFirstMaterial(const std::string& project) {
    vn::test::TempFolder members;
    VN5::RestoreFolder(project, members.path().string());
    const std::string library = FindFile(members.path().string(), "LOCALCOPY.LIB");
    ASSERT_FALSE(library.empty());
    vn::grid::Grid lib;
    lib.LoadGrid(library);
    const std::string materials = lib.TextMatrix(0, 6);
    ASSERT_EQ(materials.rfind("Default\t1\tGRATE\t3\tLINE", 0), 0u) << materials;
    lib.SetTextMatrix(0, 6, "Topsoil\t5\tBRICK\t2\tDOTS" + materials.substr(materials.find("\tLINE") + 5));
    lib.SaveGrid(library);
    VN5::ArchiveFolder(project, members.path().string());
}

// Cross sections with a linked project's model as a third source (a level
// of 25 over the same ground), hatched between the first two sources with the
// library's first material and saved as a drawing file; the end-area report
// shown in the report window.
TEST(SectionsHeadlessTest, LinkedModelsAndTheLibrarysMaterialsReachTheSections) {
    vn::test::TempAppFolder folder;
    const std::string project = ProjectWithSurface(folder, true);
    NameFirstMaterial(project);
    const std::string other = folder.root() + "/Other.VN5";
    folder.write("other.scr", "saveas " + other + "\r\n");
    ASSERT_EQ(vn::test::RunProgram(folder, "--headless --script other.scr").status, 0);
    {
        vn::test::TempFolder members;
        VN5::RestoreFolder(other, members.path().string());
        tessel_test::WriteModel(
            members / "SURFACE1",
            tessel_test::GridModel(21, 21, 0.0, 0.0, 2.0, [](double, double) { return 25.0; }));
        VN5::ArchiveFolder(other, members.path().string());
    }
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "sections/linked", project);
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Cross sections: 5 chainages 0.000 to 32.000, 3 surfaces, "), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Cut and fill 1-2: Topsoil (cut BRICK, fill DOTS)"), std::string::npos)
        << run.output;
    // Each source gives the section on show a profile, the linked model too.
    EXPECT_NE(run.output.find(" 3 surfaces, 3 profiles"), std::string::npos) << run.output;
    // The saved drawing carries the material's hatches with their pattern.
    cadengine::Document saved;
    cadengine::OpenDrawing(saved, folder.root() + "/sections.dxf");
    const cadengine::HatchPattern* brick = saved.Tables().HatchPatterns().Find("BRICK");
    ASSERT_NE(brick, nullptr);
    EXPECT_FALSE(brick->lines.empty());
    int bricks = 0;
    for (const auto& block : saved.Tables().Blocks())
        for (const auto& entity : block->entities)
            if (const auto* hatch = cadengine::As<cadengine::PolylineEntity>(entity.get()))
                bricks += hatch->hatchName == "BRICK" && hatch->fillStyle == 12;
    EXPECT_GT(bricks, 0);
    // The report's text itself reaches the report window.
    const size_t window = run.output.find("Varnel Notepad:");
    ASSERT_NE(window, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Volume between surfaces 1-2", window), std::string::npos) << run.output;
}

// A long section laid into the plan at a picked point.
TEST(SectionsHeadlessTest, LongSectionIntoThePlan) {
    vn::test::TempAppFolder folder;
    const std::string project = ProjectWithSurface(folder);
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "sections/plan", project);
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Sections added to the plan from "), std::string::npos) << run.output;
}

// A long section walked through its chainages with the view's keywords and
// flown through; then the node editor's five modes on a polyline of the
// drawing, one edit each, and the last one undone.
TEST(SectionsHeadlessTest, NavigationFlyThroughAndPolylineNodeEditor) {
    vn::test::TempAppFolder folder;
    const std::string project = ProjectWithSurface(folder, false, true);
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "sections/navigate", project);
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    std::vector<std::string> shown;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        if (auto at = line.find("Section on show: "); at != std::string::npos)
            shown.push_back(line.substr(at + 17));
    for (std::string& line : shown)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "CH 10.000, listed 10.000, scroll 10", "CH 20.000, listed 20.000, scroll 20",
                         "CH 30.000, listed 30.000, scroll 30", "CH 32.000, listed 32.000, scroll 32",
                         "CH 30.000, listed 30.000, scroll 30", "CH 25.000, listed 20.000, scroll 25",
                         "CH 30.000, listed 30.000, scroll 30", "CH 0.000, listed 0.000, scroll 0",
                         "CH 10.000, listed 10.000, scroll 10"}))
        << run.output;
    EXPECT_NE(run.output.find("Fly-through: 32 sections shown from CH 0.000 to CH 32.000"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Sections closed"), std::string::npos) << run.output;
    for (const char* mode : {"Move Node", "Insert Node", "Move Line", "Append Node", "Delete Node"})
        EXPECT_NE(run.output.find(mode), std::string::npos) << mode;

    // The saved drawing: every edit made, the deletion undone.
    vn::test::TempFolder saved;
    VN5::RestoreFolder(project, saved.path().string());
    cadengine::Document drawing;
    cadengine::OpenDrawing(drawing, (saved.path() / "DRAWING.VDF").string());
    std::vector<std::pair<double, double>> nodes;
    for (size_t i = 0; i < drawing.Model().entities.Count(); ++i)
        if (auto* poly = cadengine::As<cadengine::PolylineEntity>(drawing.Model().entities.Item(i)))
            if (poly->layer == "0")
                for (const auto& v : poly->vertices) nodes.emplace_back(v.point.x, v.point.y);
    EXPECT_EQ(nodes,
              (std::vector<std::pair<double, double>>{{100, 50}, {105, 55}, {110, 40}, {120, 60}, {130, 60}}))
        << run.output;
}

} // namespace

namespace {

int EntitiesOnLayer(const std::string& archive, const std::string& layer, size_t* all = nullptr) {
    vn::test::TempFolder members;
    VN5::RestoreFolder(archive, members.path().string());
    cadengine::Document drawing;
    cadengine::OpenDrawing(drawing, FindFile(members.path().string(), "DRAWING.VDF"));
    if (all) *all = drawing.Model().entities.Count();
    int n = 0;
    for (const auto& e : drawing.Model().entities) n += e->layer == layer ? 1 : 0;
    return n;
}

} // namespace

// Picks at the coordinates' reach, a hundred thousand kilometres from the
// surface (a 40 m square): the chainages
// are listed over the surface only, so each set of sections is made at once
// and its profiles exported; within the run's bounds of time and memory, which
// a list along the whole line (ten million rows) would pass.
TEST(SectionsHeadlessTest, FarPicksListTheChainagesOverTheSurfaceOnly) {
    struct Case {
        const char* scenario;
        const char* feedback;
        const char* exported;
    } const cases[] = {
        {"far-xsect", "Long section: 4 chainages 0.000 to 99999980.000, 1 surfaces, 1 profiles",
         "far-long.txt"},
        {"far-lsect", "Long section: 7 chainages 0.000 to 200000000.000, 1 surfaces, 1 profiles",
         "far-polyline.txt"},
        {"far-xsect2", "Cross sections: 9 chainages 0.000 to 100000020.000, 1 surfaces", "far-cross.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        vn::test::TempAppFolder folder;
        const std::string project = ProjectWithSurface(folder);
        const vn::test::ProgramRun run = vn::test::RunScenario(folder, std::string("sections/") + c.scenario,
                                                               project, vn::test::BoundedLauncher());
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        EXPECT_NE(run.output.find(c.feedback), std::string::npos) << run.output;
        // Every point exported lies on the surface, with its chainage along the whole line.
        std::istringstream lines(ReadAll(folder.root() + "/" + c.exported));
        int points = 0;
        for (std::string line; std::getline(lines, line); ++points) {
            double n = 0, e = 0, north = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf", &n, &e, &north), 3) << line;
            EXPECT_TRUE(e >= -1e-6 && e <= 40 + 1e-6 && north >= -1e-6 && north <= 40 + 1e-6) << line;
        }
        EXPECT_GT(points, 2) << run.output;
    }
}

// A line of a hundred thousand kilometres that passes the surface by has
// nothing to clip to: its ten million chainages are refused before anything is set
// up, saying how many, and the drawing keeps none of the command's lines.
TEST(SectionsHeadlessTest, AChainageListPastItsLimitIsRefusedSayingHowManyAndChangesNothing) {
    vn::test::TempAppFolder folder;
    const std::string project = ProjectWithSurface(folder);
    const vn::test::ProgramRun run =
        vn::test::RunScenario(folder, "sections/far-miss", project, vn::test::BoundedLauncher());
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_NE(run.output.find("xsect failed: A chainage interval of 10 from 0.000 to 99999950.000 would make "
                              "9,999,997 chainages, more than the 100,000 allowed; the chainage list was not "
                              "made"),
              std::string::npos)
        << run.output;
    EXPECT_EQ((run.output + run.errors).find("Varnel Error"), std::string::npos) << "no program-error box";
    size_t before = 0, after = 0;
    EntitiesOnLayer(folder.root() + "/before.VN5", "$XSECT", &before);
    EXPECT_EQ(EntitiesOnLayer(folder.root() + "/after.VN5", "$XSECT", &after), 0);
    EXPECT_EQ(after, before);
}
