// End to end: a project with coded KERB and TREE shots opened headless, the
// script "rebuild" then "saveas drawn.dxf"; the DXF is read back with ezdxf
// (testdata/drawing/drawn_facts.py) and its layers and coordinates checked.
#include "DrawingFixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/ProjectArchive.h"
#include "platform/cadengine/NativeFile.h"
#include "testsupport/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;

std::string Output(const std::string& command) {
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    if (pipe) ::pclose(pipe);
    return output;
}

class RebuildScriptTest : public vn::test::DrawingFixture {
protected:
    // The fixture's grids, library and an empty drawing packed as a project archive.
    // drawnLine: the drawing holds a line of its own (no survey entity).
    std::string PackProject(bool drawnLine = false) {
        const std::string work = folder.root() + "/fixture";
        fs::create_directories(work);
        grids.gridRAW.SaveGrid(work + "/RAW.GRD");
        grids.gridFeat.SaveGrid(work + "/FEAT.GRD");
        grids.gridDepends.SaveGrid(work + "/DEPENDS.GRD");
        lib.gridLib.SaveGrid(work + "/LOCALCOPY.LIB");
        cadengine::Document empty;
        if (drawnLine) {
            empty.EnsureLayer("DRAWN");
            auto line = std::make_unique<cadengine::LineEntity>();
            line->layer = "DRAWN";
            line->start = {0, 0, 0};
            line->end = {5, 5, 0};
            empty.Add(std::move(line));
        }
        cadengine::SaveDrawing(empty, work + "/DRAWING.VDF");
        const std::string archive = folder.root() + "/Kerbs.VN5";
        VN5::ArchiveFolder(archive, work);
        return archive;
    }
    // The KERB and TREE project packed, with the program's data root holding
    // its symbols and master library; the archive's path.
    std::string InstallProject(bool drawnLine = false) {
        Kerb();
        Visualised("TREE", "0", {"+|3|TREE|$spr$|0"});
        Shot("101", "KERB1", 10, 20, 12.3456);
        Shot("102", "KERB1", 20, 20, 12.5);
        Shot("103", "KERB1", 30, 25, 12.0);
        Shot("104", "KERB2", 10, 10, 11.0);
        Shot("105", "KERB2", 20, 10, 11.1);
        Shot("106", "KERB2", 30, 15, 11.2);
        Shot("201", "TREE", 15, 30, 13.0, "SPR:2,1,1,3");
        Build();
        grids.gridFeat.SetTextMatrix(FeatRow("201"), FieldOrder.FeatAttribute, "SPR:2,1,1,3");
        const std::string project = PackProject(drawnLine);
        // The program's own data root holds the symbols and the master library.
        const std::string symbols = folder.dataRoot() + "/Symbols";
        fs::create_directories(symbols);
        Symbol("CROSS"); // the library's symbol for the features "loadcad" adds
        for (const char* name : {"KB", "TREE", "CROSS"})
            fs::copy_file(vn::App().UserSettings.strSymbolsFolder + "/" + name + ".VDF",
                          symbols + "/" + name + ".VDF");
        const std::string master = folder.dataRoot() + "/STYLES/Master.LIB";
        fs::create_directories(folder.dataRoot() + "/STYLES");
        lib.gridLib.SaveGrid(master);
        folder.write("config/varnel/varnel.ini", "[FOLDERS]\r\nMASTERLIB=" + master + "\r\n");

        return project;
    }
};

TEST_F(RebuildScriptTest, RebuildDrawsTheProjectAndTheDxfHoldsIt) {
    const std::string project = InstallProject();
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "drawing/rebuild", "'" + project + "'");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Drawing Completed in "), std::string::npos) << run.output;
    const std::string dxf = folder.root() + "/drawn.dxf";
    ASSERT_TRUE(fs::exists(dxf)) << run.output;

    const std::string facts = Output("/usr/bin/python3 '" + vn::test::TestDataPath("drawing/drawn_facts.py") +
                                     "' '" + dxf + "' 2>&1");
    for (const char* fact :
         {"count POINT POINTS 7\n", "count POLYLINE KERB 2\n", "count INSERT KERB 6\n",
          "count TEXT KERB-Text 6\n", "count INSERT TREE 1\n", "vertex KERB 10.000 20.000 12.346",
          "vertex KERB 10.000 10.000", "insert KERB KB 10.000 20.000 1.000",
          "insert TREE TREE 14.000 30.500 4.000", "text KERB-Text 101 12.35|10.000 20.000",
          "text KERB-Text 106 11.20|30.000 15.000"})
        EXPECT_NE(facts.find(fact), std::string::npos) << fact << "\n" << facts;
}

// "reprocess" rebuilds the feature tree from the raw rows and draws it; "tri"
// triangulates it (the surface tools) and reports its duplicates and crossings.
TEST_F(RebuildScriptTest, ReprocessAndTriRunHeadless) {
    const std::string project = InstallProject();
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "drawing/reprocess", "'" + project + "'");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Drawing Completed in "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" Duplicate Points, "), std::string::npos) << run.output;
    const std::string facts = Output("/usr/bin/python3 '" + vn::test::TestDataPath("drawing/drawn_facts.py") +
                                     "' '" + folder.root() + "/reprocessed.dxf' 2>&1");
    for (const char* fact : {"count POINT POINTS 7\n", "count POLYLINE KERB 2\n", "count INSERT TREE 1\n"})
        EXPECT_NE(facts.find(fact), std::string::npos) << fact << "\n" << facts;
}

// The surface display's commands reached from a script: the construction
// toggles run on the drawn project; texts over texts, label and tadpole
// deletion and contour breaking find nothing to do there and each fails saying
// so; the drawing stays as it was (the display is never saved).
TEST_F(RebuildScriptTest, SurfaceDisplayCommandsRunHeadless) {
    const std::string project = InstallProject();
    const vn::test::ProgramRun run =
        vn::test::RunScenario(folder, "drawing/surface_display", "'" + project + "'");
    ASSERT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_NE(run.output.find("Breaking Contours at Labels"), std::string::npos) << run.output;
    for (const char* failed :
         {"textover failed: No text writes over another", "retextover failed: No text is hidden",
          "contlabeldelete failed: The drawing has no contour labels",
          "tadpoledelete failed: The drawing has no tadpoles",
          "breakcontanno failed: The drawing has no contour labels"})
        EXPECT_NE(run.output.find(failed), std::string::npos) << failed << "\n" << run.output;
    for (const char* toggle : {"ids failed", "levels failed", "arrows failed", "shots failed"})
        EXPECT_EQ(run.output.find(toggle), std::string::npos) << toggle << "\n" << run.output;
    const std::string facts = Output("/usr/bin/python3 '" + vn::test::TestDataPath("drawing/drawn_facts.py") +
                                     "' '" + folder.root() + "/displayed.dxf' 2>&1");
    for (const char* fact : {"count POINT POINTS 7\n", "count TEXT KERB-Text 6\n", "count POLYLINE KERB 2\n"})
        EXPECT_NE(facts.find(fact), std::string::npos) << fact << "\n" << facts;
    EXPECT_EQ(facts.find("CONSTRUCTION"), std::string::npos) << facts;
}

// "fr" draws the kerbs again as they were; "ras" then removes every entity
// the survey made and keeps the drawing's own line.
TEST_F(RebuildScriptTest, FeatureRedrawnThenEverySurveyEntityRemoved) {
    const std::string project = InstallProject(true);
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "drawing/upkeep", "'" + project + "'");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Feature KERB drawn again"), std::string::npos) << run.output;
    const auto facts = [this](const char* dxf) {
        return Output("/usr/bin/python3 '" + vn::test::TestDataPath("drawing/drawn_facts.py") + "' '" +
                      folder.root() + "/" + dxf + "' 2>&1");
    };
    const std::string redrawn = facts("redrawn.dxf");
    for (const char* fact : {"count POLYLINE KERB 2\n", "count INSERT KERB 6\n", "count TEXT KERB-Text 6\n",
                             "count INSERT TREE 1\n", "count LINE DRAWN 1\n"})
        EXPECT_NE(redrawn.find(fact), std::string::npos) << fact << "\n" << redrawn;
    const std::string removed = facts("removed.dxf");
    EXPECT_EQ(removed, "count LINE DRAWN 1\n") << removed;
}

} // namespace

// The drawn project: chainage symbols between the two kerbs ("ptbetween", the
// feedback counting them), then the whole drawing turned back into survey
// features ("loadcad", its warning answered Yes, no redraw) and drawn again
// from them ("rebuild").
TEST_F(RebuildScriptTest, ChainageSymbolsAndTheDrawingLoadedAsFeatures) {
    const std::string project = InstallProject();
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "drawing/loadcad", "'" + project + "'");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    // Header, CADLOAD, 25 points: each place once, a kerb point's symbol standing
    // on its string's vertex being that point (12 of them).
    EXPECT_NE(run.output.find("Completed:27"), std::string::npos) << run.output;
    const std::string facts = Output("/usr/bin/python3 '" + vn::test::TestDataPath("drawing/drawn_facts.py") +
                                     "' '" + folder.root() + "/loaded.dxf' 2>&1");
    // Symbols every metre of kerb 1, half-way across to kerb 2 and 10 m wide;
    // near the end of kerb 1 the square line misses kerb 2 and no symbol goes.
    // The rebuild replaced the drawn kerbs (named in the depends table) by the
    // loaded strings, drawn at the same coordinates.
    for (const char* fact : {"insert KERB KB 10.000 15.000 10.000", "insert KERB KB 19.000 15.000 10.000",
                             "count POLYLINE KERB 2\n", "vertex KERB 10.000 20.000 12.346",
                             "vertex KERB 10.000 10.000 11.000", "count TEXT KERB-Text 6\n"})
        EXPECT_NE(facts.find(fact), std::string::npos) << fact << "\n" << facts << run.output;
    // The feedback counts the symbols placed: the inserts across the gap (the
    // kerb points' own symbols are 1 m wide).
    int placed = 0;
    for (std::size_t at = facts.find("insert KERB KB "); at != std::string::npos;
         at = facts.find("insert KERB KB ", at + 1))
        placed += facts.compare(facts.find('\n', at) - 6, 6, " 1.000") != 0;
    EXPECT_GT(placed, 0) << facts;
    EXPECT_NE(run.output.find(std::to_string(placed) + " KB symbols placed between KERB#1 and KERB#2"),
              std::string::npos)
        << placed << " placed\n"
        << facts << run.output;
}

// A symbol found neither in the drawing nor in the symbols folder, or a string
// id that names no string, places nothing: "ptbetween" fails naming it.
TEST_F(RebuildScriptTest, ChainageSymbolsRefuseAMissingSymbolOrString) {
    const std::string project = InstallProject();
    folder.write("refused.scr", "rebuild\r\nptbetween NOSYM KERB#1 KERB#2\r\nptbetween KB KERB#9 KERB#2\r\n");
    const vn::test::ProgramRun run =
        vn::test::RunProgram(folder, "--headless --script refused.scr '" + project + "'");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    for (const char* told :
         {"ptbetween NOSYM KERB#1 KERB#2 failed: The symbol \"NOSYM\" was found neither in "
          "the drawing nor as ",
          "ptbetween KB KERB#9 KERB#2 failed: The string \"KERB#9\" is not in the drawing"})
        EXPECT_NE(run.output.find(told), std::string::npos) << told << "\n" << run.output;
}

// "fr" selects the feature's rows to draw them again: afterwards the user's
// selection is as it was, so an export writes every point when the user chose
// none, and the user's choice (the kerbs) when there is one.
TEST_F(RebuildScriptTest, RedrawingAFeatureLeavesTheUsersSelection) {
    const std::string project = InstallProject();
    const struct {
        const char* name;
        const char* before;
        const char* feature;
        const char* written;
    } cases[] = {
        {"no selection", "", "KERB", "7 points written to all.xyz"},
        {"the kerbs chosen", "select FEAT KERB\r\n", "TREE", "6 selected points of 7 written to all.xyz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("fr.scr", std::string("rebuild\r\n") + c.before + "fr\r\nexportxyz all.xyz\r\n");
        folder.write("fr.answers", std::string(c.feature) + "\r\n");
        const vn::test::ProgramRun run =
            vn::test::RunProgram(folder, "--headless --script fr.scr --answers fr.answers '" + project + "'");
        ASSERT_EQ(run.status, 0) << run.output << run.errors;
        EXPECT_NE(run.output.find(std::string("Feature ") + c.feature + " drawn again"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(c.written), std::string::npos) << run.output;
    }
}
