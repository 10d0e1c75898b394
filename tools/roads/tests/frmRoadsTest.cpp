// The road editor's logic against a recording drawing control and the real
// road alignment control: opening, applying, drawing, and the grid editing.
#include "tools/roads/frmRoads.h"
#include "RoadFixture.h"
#include "core/AppGlobals.h"
#include "core/VnError.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempFolder.h"
#include "tools/roads/AlignorControl.h"
#include "tools/roads/FrgGrids.h"
#include "tools/roads/FrgWriter.h"
#include "tools/roads/RoadCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace vn::roads {
namespace {

using test::Degrees;
using test::HorizontalBuilder;

// Each test gets its own temporary work folder, a recorder in place of the message boxes, a
// recording drawing and the real alignment control. The editor is built with a null control and
// handed the real one in SetUp, once the library has loaded; a failed load stops the test there.
struct RoadEditor : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(control.Load(VN_ALIGNOR_LIBRARY)) << control.Error();
        roads.SetControl(control.Control());
        vn::App().strWorkFolder = folder.path().string();
    }
    // The work folder is a program-wide setting, so it is emptied again before the temporary
    // folder goes and the next test starts.
    void TearDown() override { vn::App().strWorkFolder.clear(); }
    // Whole call strings are compared, so the arguments must match too: "appendPoly 1" does not
    // count an append to another handle.
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(cad.calls.begin(), cad.calls.end(), call));
    }

    vn::test::TempFolder folder;
    vn::test::RecordingMessageRoutine messages;
    vn::test::RecordingCADctrl cad;
    AlignorControl control;
    // Declared last, so it is destroyed first, while the drawing and the control it refers to
    // still stand.
    frmRoads roads{nullptr, cad};
};

TEST_F(RoadEditor, OpensOnFreshGridsAndReloadsWhatWasSaved) {
    roads.Start_Form();
    EXPECT_EQ(roads.RoadFolder, folder / "ROADS.$$$");
    EXPECT_TRUE(std::filesystem::is_directory(roads.RoadFolder));
    // Row counts include the heading row, here and in the other tests: a fresh plan grid is the
    // heading and one row.
    EXPECT_EQ(roads.grids.gridHRZ.Rows(), 2);
    EXPECT_EQ(roads.grids.gridTMPdef.Rows(), 5);
    EXPECT_FALSE(roads.IsHzLoaded());

    // One straight and its "End" row under the heading make the three rows expected after the
    // grids are reloaded.
    HorizontalBuilder(roads.grids.gridHRZ, 0, 1000, 2000, Degrees(90)).Straight(250).End();
    roads.RoadName = "H1A";
    ASSERT_TRUE(roads.ReloadDisplay());
    roads.Start_Form(); // shown again: the grids come back from their files
    // The name does not come back with the grids: Start_Form puts "MANUAL" in place of the "H1A"
    // set above.
    EXPECT_EQ(roads.RoadName, "MANUAL");
    EXPECT_EQ(roads.grids.gridHRZ.Rows(), 3);
    // The last level row stands at 250, the length of the plan, so the reload had fitted the
    // default levels to the plan before it saved them.
    EXPECT_EQ(roads.grids.gridVRT.TextMatrix(2, kVrtStartChain),
              "250.000"); // the default vertical rows were saved
}

TEST_F(RoadEditor, ReloadDisplayDrawsTheCentreLineAndTheStartPoints) {
    roads.Start_Form();
    // The straight runs from 0 to 25 and the arc, radius 300 and length 20, from 25 to 45.
    HorizontalBuilder(roads.grids.gridHRZ, 0, 1000, 2000, Degrees(90)).Straight(25).Arc(300, 20).End();
    std::vector<int> shownRows;
    roads.hosts.showRow = [&](vn::grid::Grid&, int row) { shownRows.push_back(row); };
    ASSERT_TRUE(roads.ReloadDisplay());
    // From 0.001: vertices at 0, 10, 20, 25 (the arc's start), 30, 40 and 44.999.
    EXPECT_EQ(Count("CREATEpoly CL-ROAD"), 1);
    EXPECT_EQ(Count("appendPoly 1"), 7);
    // One symbol for each row below the heading: the straight at 0, the arc at 25 and "End" at 45.
    EXPECT_EQ(Count("CREATEsymbol duppt CL-TRAN"), 3);
    EXPECT_EQ(Count("EraseLayer CL-ROAD"), 1);
    EXPECT_EQ(cad.redraws, 1);
    EXPECT_EQ(shownRows, std::vector<int>{2}); // the walk stops before the "End" row
    EXPECT_TRUE(std::filesystem::exists(folder / "ROADS.$$$/MANUAL.FRG"));
    EXPECT_TRUE(std::filesystem::exists(folder / "ROADS.$$$/MANUAL.HRZ"));
}

// An alignment read from a file is drawn on the plan at once: its centre line
// on "CL-ROAD" and a start point for each row on "CL-TRAN", whichever file.
TEST_F(RoadEditor, AnImportedAlignmentIsDrawnOnThePlan) {
    // The second plan's lengths add up to its last level row: 43.417 + 51.546 = 94.963. At 1.5 %
    // that row's level is 43.000 + 94.963 * 0.015 = 44.424.
    const struct {
        const char* file;
        const char* text;
        const char* levels; // the VGD beside an XGD
        int startPoints;
    } cases[] = {
        {"H1.TRD",
         "MXDEF\r\n1000,2000,0,090.00'00\",9999999\r\n1100,2000,100,090.00'00\",9999999\r\n"
         "1150,2000,150,090.00'00\",9999999\r\n",
         nullptr, 2},
        {"road.xgd",
         "Seg,Type,StartChain,Easting,Northing,StartBrg,Radius,Origin,Length\r\n"
         "1,Straight,0.000,5012.000,8040.000,082.03'24\",,,43.417\r\n"
         "2,Straight,43.417,5055.000,8046.000,071.55'00\",,,51.546\r\n,,,,,,,,\r\n",
         "Seg,Type,StartChain,Level,Gradient,Radius,BValue,Length\r\n1,Straight,0.000,43.000,1.5,,,\r\n"
         "2,End,94.963,44.424,,,,\r\n,,,,,,,\r\n",
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Both cases share one recorder, so without this the second count would include the first
        // road's calls.
        cad.calls.clear();
        roads.Start_Form();
        std::ofstream(folder / c.file, std::ios::binary) << c.text;
        // The levels are written before the import, which is given the plan's path only and has to
        // find them beside it.
        if (c.levels) std::ofstream(folder / "road.vgd", std::ios::binary) << c.levels;
        ASSERT_TRUE(roads.ImportAlignmentFile(folder / c.file)) << roads.LastProblem;
        EXPECT_EQ(Count("CREATEpoly CL-ROAD"), 1);
        EXPECT_EQ(Count("CREATEsymbol duppt CL-TRAN"), c.startPoints);
        double x = 0, y = 0, z = kNotWanted, b = kNotWanted;
        // Chainage 50 lies on both roads, which end at 150 and 94.963.
        EXPECT_TRUE(roads.QuickGetXY(50, 0, x, y, z, b)) << "the drawn road is the applied one";
    }
}

// The next stop is the next multiple of the interval or the next row's start, whichever comes
// first. From 20 the multiple is 30 but the second straight starts at 25, so 25 wins.
TEST_F(RoadEditor, NextChainageStopsAtEveryElementStart) {
    HorizontalBuilder(roads.grids.gridHRZ, 0, 0, 0, 0).Straight(25).Straight(20).End();
    EXPECT_EQ(NextChainage(roads.grids.gridHRZ, 0, 10), 10);
    EXPECT_EQ(NextChainage(roads.grids.gridHRZ, 20, 10), 25);
    // Multiples count from zero and not from the last stop: after 25 comes 30, not 35.
    EXPECT_EQ(NextChainage(roads.grids.gridHRZ, 25, 10), 30);
    // The "End" row counts as a start as well: 45 comes before 50.
    EXPECT_EQ(NextChainage(roads.grids.gridHRZ, 40, 10), 45);
}

TEST_F(RoadEditor, ARefusedGridNamesItsRowAndKeepsTheRoadApplied) {
    roads.Start_Form();
    HorizontalBuilder(roads.grids.gridHRZ, 0, 1000, 2000, Degrees(90)).Straight(50).Arc(200, 30).End();
    // ApplyRoad hands the road to the control without drawing it, which is why the count of centre
    // lines below can be 0.
    ASSERT_TRUE(roads.ApplyRoad());
    // Row 0 is the heading and row 1 the straight, so row 2 is the arc.
    roads.grids.gridHRZ.SetTextMatrix(2, kHrzRadius, "0");
    EXPECT_FALSE(roads.ReloadDisplay());
    EXPECT_EQ(messages.messages.back().prompt,
              "Horizontal alignment row 2: the arc has a radius of 0. The road was not applied.");
    EXPECT_EQ(Count("CREATEpoly CL-ROAD"), 0);
    // The control still answers for the road last applied.
    double x = 0, y = 0, z = kNotWanted, b = kNotWanted;
    // Chainage 60 lies on the arc, between 50 and 80, the very row that was refused. An answer
    // there can come only from the road applied before the edit.
    EXPECT_TRUE(roads.QuickGetXY(60, 0, x, y, z, b));
}

TEST_F(RoadEditor, AnEmptyRoadCannotStart) {
    roads.Start_Form();
    // An empty road is no failure for the caller: the result is true, the user gets a message and
    // nothing is drawn.
    EXPECT_TRUE(roads.ReloadDisplay());
    EXPECT_EQ(messages.messages.back().prompt, "Unable To Start");
    EXPECT_EQ(Count("CREATEpoly CL-ROAD"), 0);
}

TEST_F(RoadEditor, ClickOnTheDrawingShowsChainageAndOffsetAndSelectsTheRow) {
    roads.Start_Form();
    HorizontalBuilder(roads.grids.gridHRZ, 0, 1000, 2000, Degrees(90)).Straight(50).Straight(30).End();
    ASSERT_TRUE(roads.ApplyRoad());
    // The road runs due east from (1000, 2000), so this point is 60 along it and 2 to the south.
    // South is the right-hand side here, and an offset to the right is positive.
    roads.SelectionClick(1060, 1998);
    EXPECT_EQ(roads.lblChn, "60.000:2.000");
    // The second straight covers 50 to 80, so the click at 60 selects row 2.
    EXPECT_EQ(roads.grids.gridHRZ.Selection().Row(), 2);
    // On the template tab, in a "Start Chn" cell, the chainage goes in after a Yes.
    roads.SSTab1_Click(kTabTemplates);
    roads.grids.gridTMP.Selection().Select(2, kTmpStartChn);
    // The recorder hands out these answers in place of the user's, so they must be set before the
    // call that asks.
    messages.answers = {vb::Yes};
    // The point is on the centre line, 10 from the start, and only its chainage goes into the
    // cell.
    roads.SelectionClick(1010, 2000);
    EXPECT_EQ(messages.messages.back().prompt, "Set Element '2' Start Chainage to 10.000");
    EXPECT_EQ(roads.grids.gridTMP.TextMatrix(2, kTmpStartChn), "10.000");
}

TEST_F(RoadEditor, GridEditing) {
    roads.Start_Form();
    HorizontalBuilder(roads.grids.gridHRZ, 0, 0, 0, 0).Straight(10).Straight(10).End();
    roads.AskDeleteRow(roads.grids.gridHRZ, 0); // the heading row: nothing
    EXPECT_TRUE(messages.messages.empty());
    // The answers are used in order: No leaves all four rows (heading, two straights, "End"), and
    // Yes to the same question takes one away.
    messages.answers = {vb::No, vb::Yes};
    roads.AskDeleteRow(roads.grids.gridHRZ, 2);
    EXPECT_EQ(roads.grids.gridHRZ.Rows(), 4);
    roads.AskDeleteRow(roads.grids.gridHRZ, 2);
    EXPECT_EQ(messages.messages.back().prompt, "Delete Row 2");
    EXPECT_EQ(roads.grids.gridHRZ.Rows(), 3);

    // The new row takes place 2 and pushes "TopKerb" down; deleting it brings "TopKerb" back to
    // row 2, as checked below.
    roads.InsertTemplateRowBefore(roads.grids.gridTMPdef, 2);
    EXPECT_EQ(roads.grids.gridTMPdef.TextMatrix(2, 0), "ir");
    roads.DeleteTemplateRow(roads.grids.gridTMPdef, 2);
    EXPECT_EQ(roads.grids.gridTMPdef.TextMatrix(2, kDefFeature), "TopKerb");
    // The fresh definition grid has a heading and rows 1 to 4. Checking row 4 appends row 5,
    // numbered in its first column, so the grid holds six rows.
    roads.TemplateGrid_ValidateEdit(roads.grids.gridTMPdef, 4); // the full last row: a new one
    EXPECT_EQ(roads.grids.gridTMPdef.Rows(), 6);
    EXPECT_EQ(roads.grids.gridTMPdef.TextMatrix(5, 0), "5");

    std::string typed = "45.3015";
    // The text goes in by reference and comes back in the grid's form: 45.3015 is read as 45
    // degrees, 30 minutes and 15 seconds, not as a decimal angle.
    roads.gridHRZ_ValidateEdit(1, kHrzStartBrg, typed);
    EXPECT_EQ(typed, "045.30'15\"");

    roads.SSTab1_Click(kTabVertical); // the default vertical rows over the two-row alignment
    // The "End" row still stands at 20 after the deletion, and the last level row follows it,
    // though the one straight left is only 10 long.
    EXPECT_EQ(roads.grids.gridVRT.TextMatrix(2, kVrtStartChain), "20.000");
    messages.answers = {vb::Yes};
    // A value is put in the box first, so that the check below shows the reset clearing it.
    roads.txtLimit = "100";
    roads.CompleteRoadReset();
    EXPECT_EQ(roads.grids.gridHRZ.Rows(), 2);
    EXPECT_EQ(roads.txtLimit, "");
}

// The extension is matched whatever its case and left off the name, other files are passed over,
// and the names come sorted: WIDE is written first but listed second.
TEST_F(RoadEditor, TemplateListsComeFromTheTemplateFolder) {
    vn::test::WriteFile(folder / "tpl/WIDE.TPD", "x");
    vn::test::WriteFile(folder / "tpl/TEMPLATE1.tpd", "x");
    vn::test::WriteFile(folder / "tpl/notes.txt", "x");
    roads.txtTemplateFolder = folder / "tpl";
    roads.FillTemplateLists();
    EXPECT_EQ(roads.cnoTmpDefList, (std::vector<std::string>{"TEMPLATE1", "WIDE"}));
    // The grid's drop-down takes the same names joined by bars, with one more bar after the last.
    EXPECT_EQ(roads.grids.gridTMP.Columns().ComboList(kTmpLeft), "TEMPLATE1|WIDE|");
}

TEST_F(RoadEditor, VerticalButtonsWorkOnTheSelectedRow) {
    roads.Start_Form();
    HorizontalBuilder(roads.grids.gridHRZ, 0, 0, 0, 0).Straight(100).End();
    // Keeping one row leaves just the heading, so the row appended next is row 1.
    roads.grids.gridVRT.SetRows(1);
    // The row starts at chainage 0 and level 100, rises at 2 % and is 50 long.
    AppendGridRow(roads.grids.gridVRT, {"1", "Straight", "0", "100", "2", "", "", "50"});
    roads.grids.gridVRT.Selection().Select(1, 1);
    ASSERT_TRUE(roads.btnVrtNextStart_Click());
    // The next row starts where this one ends: 100 + 50 * 0.02 = 101.000.
    EXPECT_EQ(roads.grids.gridVRT.TextMatrix(2, kVrtLevel), "101.000");
    roads.hosts.ask = [](const std::string&, const std::string&) { return std::string("25"); };
    // The reply 25 is taken as the chainage, half way along the grade: 100 + 25 * 0.02 = 100.500.
    EXPECT_EQ(LevChk(roads, roads.hosts.ask), "Chn:\t25\nZ:\t100.500");
}

// Every cell of a grid, row by row.
std::vector<std::string> Cells(const vn::grid::Grid& grid) {
    std::vector<std::string> cells;
    for (int row = 0; row < grid.Rows(); ++row)
        for (int col = 0; col < grid.Cols(); ++col) cells.push_back(grid.TextMatrix(row, col));
    return cells;
}

// Reads the bytes as they stand, line ends included, so that any rewrite that changes the file
// shows. A file that cannot be opened gives an empty string.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An edit the road cannot take (or a reply that is no number) leaves every
// grid, and the grid files saved from them, exactly as they were.
TEST_F(RoadEditor, ARefusedEditLeavesTheGridsAndTheirFilesAsTheyWere) {
    roads.Start_Form();
    HorizontalBuilder(roads.grids.gridHRZ, 0, 1000, 2000, Degrees(90)).Straight(50).Straight(30).End();
    // This saves the grids, so the files copied below hold the same road as the cells.
    ASSERT_TRUE(roads.ReloadDisplay());
    const std::filesystem::path hrzFile = folder / "ROADS.$$$/HRZ.GRD",
                                vrtFile = folder / "ROADS.$$$/VRT.GRD";
    const std::string hrzSaved = FileText(hrzFile), vrtSaved = FileText(vrtFile);
    const auto hrz = Cells(roads.grids.gridHRZ), vrt = Cells(roads.grids.gridVRT);
    // An edit is tried through its typed command or through the grid's own check. The chainage
    // given to row 2 is reported against row 1, the row before the one edited.
    const struct {
        const char* what;
        const char* reply;
        std::function<bool()> edit;
        const char* shown; // the start of the message, "" when the reply is refused by the prompt
    } cases[] = {
        {"a negative segment length", "-20", [&] { return RunRoadAction(roads, "editlength 1"); },
         "Horizontal alignment row 1: "},
        {"a start chainage before the row before", "-10", [&] { return RunRoadAction(roads, "editchn 2"); },
         "Horizontal alignment row 1: "},
        {"a length that is no number", "12m", [&] { return RunRoadAction(roads, "editlength 1"); }, ""},
        {"a level that is no number", "43,5", [&] { return RunRoadAction(roads, "vrtlevs 2"); }, ""},
        {"a typed length with Auto Calc Next Element", "-20",
         [&] {
             // Auto calculation is on for this case alone and is switched off again, so that the
             // edits after it run without it.
             roads.chkAutoCalc = true;
             std::string typed = "-20";
             roads.gridHRZ_ValidateEdit(1, kHrzLength, typed);
             roads.chkAutoCalc = false;
             // The check has no result of its own. Text that is still "-20" would mean the length
             // was kept; a refusal puts other text in its place.
             return typed == "-20";
         },
         "Horizontal alignment row 1: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied so that the last message looked at below belongs to this case.
        messages.messages.clear();
        roads.hosts.ask = [&c](const std::string&, const std::string&) { return std::string(c.reply); };
        bool kept = false;
        // An edit may be refused by returning false or by throwing CommandRefused; kept stays
        // false either way.
        try {
            kept = c.edit();
        } catch (const vn::CommandRefused&) {
        }
        EXPECT_FALSE(kept);
        EXPECT_EQ(Cells(roads.grids.gridHRZ), hrz);
        EXPECT_EQ(Cells(roads.grids.gridVRT), vrt);
        EXPECT_EQ(FileText(hrzFile), hrzSaved);
        EXPECT_EQ(FileText(vrtFile), vrtSaved);
        ASSERT_FALSE(messages.messages.empty());
        // Looking for the text at position 0 only tests how the message begins, and an empty text
        // fits any message.
        EXPECT_EQ(messages.messages.back().prompt.rfind(c.shown, 0), 0u) << messages.messages.back().prompt;
    }
    // The road still moves with an edit it can take.
    roads.hosts.ask = [](const std::string&, const std::string&) { return std::string("60"); };
    EXPECT_TRUE(RunRoadAction(roads, "editlength 1"));
    // The first straight is now 60 long and the second is still 30, so the "End" row moves from 80
    // to 90.
    EXPECT_EQ(roads.grids.gridHRZ.TextMatrix(3, kHrzStartChain), "90.000");
    EXPECT_NE(FileText(hrzFile), hrzSaved);
}

// Two straights, closed by a row of bare commas and without an "End" row, so the import has to
// make that row itself.
const char* const kRoadXgd = "Seg,Type,StartChain,Easting,Northing,StartBrg,Radius,Origin,Length\r\n"
                             "1,Straight,0.000,5012.000,8040.000,082.03'24\",,,43.417\r\n"
                             "2,Straight,43.417,5055.000,8046.000,071.55'00\",,,51.546\r\n,,,,,,,,\r\n";
// One grade over the whole plan: its "End" row stands at 94.963, where the second straight ends.
const char* const kRoadVgd = "Seg,Type,StartChain,Level,Gradient,Radius,BValue,Length\r\n"
                             "1,Straight,0.000,43.000,1.5,,,\r\n2,End,94.963,44.424,,,,\r\n,,,,,,,\r\n";

// Whatever the grids held (rows of another road, levels that end elsewhere),
// an import replaces them whole, ends the plan with its "End" row and saves
// the grids, so the editor shows the road again when it is next opened.
TEST_F(RoadEditor, AnImportReplacesTheGridsWholeAndSavesThem) {
    std::ofstream(folder / "road.xgd", std::ios::binary) << kRoadXgd;
    for (const bool withLevels : {true, false}) {
        SCOPED_TRACE(withLevels ? "with its levels" : "without levels");
        if (withLevels)
            std::ofstream(folder / "road.vgd", std::ios::binary) << kRoadVgd;
        else
            std::filesystem::remove(folder / "road.vgd");
        roads.Start_Form();
        // The road held before ends at 23.417, well short of the imported one, so any row left
        // over from it would show in the checks.
        HorizontalBuilder(roads.grids.gridHRZ, 0, 5012, 8040, Degrees(82)).Straight(23.417).End();
        roads.grids.gridVRT.SetRows(1);
        // The level rows disagree on purpose: the grade is 94.963 long, but its "End" row stands
        // at 23.417.
        AppendGridRow(roads.grids.gridVRT, {"1", "Straight", "0.000", "43.000", "1.5", "", "", "94.963"});
        AppendGridRow(roads.grids.gridVRT, {"2", "End", "23.417", "44.424", "0"});
        ASSERT_TRUE(roads.ImportAlignmentFile(folder / "road.xgd")) << roads.LastProblem;
        for (const bool reopened : {false, true}) {
            // The first pass looks at the grids as the import left them, the second at what was
            // saved.
            if (reopened) roads.Start_Form(); // the grids come back from their files
            const vn::grid::Grid& h = roads.grids.gridHRZ;
            ASSERT_EQ(h.Rows(), 4);
            EXPECT_EQ(h.TextMatrix(3, kHrzType), "End");
            // The "End" row is placed at the sum of the two lengths, 43.417 + 51.546.
            EXPECT_EQ(h.TextMatrix(3, kHrzStartChain), "94.963");
            const vn::grid::Grid& v = roads.grids.gridVRT;
            ASSERT_EQ(v.Rows(), 3);
            EXPECT_EQ(v.TextMatrix(2, kVrtStartChain), "94.963");
        }
        // z starts at 0 and not at kNotWanted as in the other tests, since this one reads the
        // level back.
        double x = 0, y = 0, z = 0, b = kNotWanted;
        ASSERT_TRUE(roads.QuickGetXY(60, 0, x, y, z, b));
        // 43 + 60 * 0.015 = 43.9, the same from the file's levels and from the kept ones. Chainage
        // 60 lies beyond the old "End" row at 23.417.
        EXPECT_NEAR(z, 43.9, 1e-3); // the kept levels were fitted to the new plan
    }
}

// A project that holds the FRG the editor applied but no grid files (a road
// imported before the grids were saved with it) opens with that road.
TEST_F(RoadEditor, OpensOnTheRoadOfTheFrgWhenThereAreNoGridFiles) {
    roads.Start_Form();
    // The plan runs from 100 to 225.5 (40 + 30 + 35.5 + 20), and the level rows below cover the
    // same stretch.
    HorizontalBuilder(roads.grids.gridHRZ, 100, 1000, 2000, Degrees(45))
        .Straight(40)
        .EntryTransition(7500, 30)
        .Arc(250, 35.5)
        .Straight(20); // no "End" row: the FRG's END line is made of the last row
    // A grade, a parabola, a crest arc (signed in the FRG only) and a grade
    // without its "End" row.
    roads.grids.gridVRT.SetRows(1);
    // Each row starts at the level the one before it reaches. The grade gives 50 + 40 * 0.02 =
    // 50.8, the parabola 50.8 + 50 * 0.02 - 0.0002 * 50 * 50 = 51.3, and the arc drops 30 * 30 /
    // (2 * 1500) = 0.3 to 51.0.
    test::AddVerticalRow(roads.grids.gridVRT, "Straight", 100, 50, 2, "", "", "40");
    test::AddVerticalRow(roads.grids.gridVRT, "Parabolic", 140, 50.8, 2, "", "-0.0002", "50");
    test::AddVerticalRow(roads.grids.gridVRT, "Arc", 190, 51.3, 0, "1500", "", "30");
    test::AddVerticalRow(roads.grids.gridVRT, "Straight", 220, 51.0, -2, "", "", "5.5");
    ASSERT_TRUE(roads.ApplyRoad()) << roads.LastProblem;
    const std::string applied = FrgText(roads.grids);
    std::filesystem::remove_all(folder / "ROADS.$$$/HRZ.GRD");
    // With HRZ.GRD gone there are no grid files as far as the editor can tell, so the next
    // Start_Form has to read the FRG.
    ASSERT_FALSE(HasGridFiles(roads.RoadFolder));
    roads.Start_Form();
    // Comparing the FRG text made from the grids checks every element in one go, plan and levels
    // alike.
    EXPECT_EQ(FrgText(roads.grids), applied);
    EXPECT_EQ(roads.grids.gridHRZ.TextMatrix(2, kHrzType), "Transition");
    // The sign the FRG gives a crest arc is taken off again on the way back into the grid.
    EXPECT_EQ(roads.grids.gridVRT.TextMatrix(3, kVrtRadius), "1500");
    EXPECT_TRUE(roads.ReloadDisplay()) << roads.LastProblem;
}

TEST(FrgGrids, AnFrgThatIsNotTheEditorsIsRefusedNamingTheLine) {
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"[Horizontal]\r\n1,STR,0,1,2\r\n", "line 2: expected 9 fields, found 5"},
        {"[Horizontal]\r\n1,CUR,0,1,2,090.0000,10,,\r\n", "line 2: no element type \"CUR\""},
        {"[Horizontal]\r\n1,STR,0,x,2,090.0000,10,,\r\n", "line 2: expected a number in field 4"},
        {"[Vertical Alignment]\r\n1,STR,0,50,0,99999,99,\r\n", "no horizontal element"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RoadGrids grids;
        // The grid holds a road beforehand, so a reader that cleared or partly filled it before
        // finding the fault would be caught.
        HorizontalBuilder(grids.gridHRZ, 0, 0, 0, 0).Straight(10).End();
        const auto before = Cells(grids.gridHRZ);
        EXPECT_EQ(GridsFromFrgText(grids, c.text), c.fault);
        EXPECT_EQ(Cells(grids.gridHRZ), before);
    }
}

} // namespace
} // namespace vn::roads
