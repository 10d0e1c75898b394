// The selection, the string edits and the feature flags driven directly,
// without the survey grids' window: each tells only the ports it was given,
// and works with none.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "SurveyEditFixture.h"
#include "survey/FeatureFlags.h"
#include "survey/FeatureTreeBuilder.h"
#include "survey/SelectionSync.h"
#include "survey/StringEditor.h"

namespace vn::test {
namespace {

class DirectEditsTest : public SurveyEditFixture {
protected:
    // KERB 1: 1-4, CL 1: 5-6, TREE: 7, then an INFO row (raw row 8) with no point.
    void Site() {
        for (const char* id : {"1", "2", "3", "4"}) Shot(id, "KB1");
        Shot("5", "CL1"), Shot("6", "CL1"), Shot("7", "TR");
        Raw("INFO");
        Build();
        ASSERT_EQ(Strings(), "KERB|1*|1,2,3,4, CL|1*|5,6, TREE|P|7, ");
    }
    SurveyPorts Ports() { return {&portCad, &portDrawing, &portShell}; }
    SelectionSync Selection(SurveyPorts ports) {
        return SelectionSync(grids.gridRAW, grids.gridFeat, lib, ports);
    }
    StringEditor Editor(SurveyPorts ports, ShotCoordinator::SurfaceLink surface = {}) {
        return StringEditor(grids.gridRAW, grids.gridFeat, lib, ports, std::move(surface));
    }
    // The application-wide CAD control, drawing, shell and surface model (the
    // fixture's) were told nothing.
    void ExpectAppPortsUntold() {
        EXPECT_TRUE(cad.surveyCalls.empty());
        EXPECT_EQ(cad.redraws, 0);
        EXPECT_TRUE(drawing.calls.empty());
        EXPECT_EQ(shell.surveyPropertyRefreshes, 0);
        EXPECT_TRUE(shell.closeOptions.empty());
        EXPECT_TRUE(surface.triangulations.empty());
    }
    std::string SelectedIds() const {
        std::string ids;
        for (int row = 1; row < grids.gridFeat.Rows(); ++row)
            if (grids.gridFeat.IsSelected(row)) ids += grids.gridFeat.TextMatrix(row, 0) + ",";
        return ids;
    }

    RecordingCADctrl portCad;
    RecordingDrawingGeneration portDrawing;
    RecordingShellServices portShell;
};

TEST_F(DirectEditsTest, RawSelectionMatchedIntoTheFeatureGridAndBack) {
    Site();
    SelectionSync selection = Selection(Ports());
    selection.AdjustSelectionSet("+6,2,7,8"); // row 8 is an INFO row: no point stands for it
    selection.MatchRawGridSelectionInFeatGrid();
    EXPECT_EQ(SelectedIds(), "2,6,7,");

    SelectionSync::ClearSelection(grids.gridRAW);
    selection.MatchFeatGridSelectionInRawGrid();
    EXPECT_EQ(Selected(grids.gridRAW), "2,6,7,");
    EXPECT_EQ(grids.gridRAW.Row(), 2); // the first selected point's shot is current

    // One point current and none selected: its shot alone, both ways.
    SelectionSync::ClearSelection(grids.gridFeat);
    grids.gridFeat.SetRow(PointRow("5"));
    selection.MatchFeatGridSelectionInRawGrid();
    EXPECT_EQ(Selected(grids.gridRAW), "5,");
    SelectionSync::ClearSelection(grids.gridRAW);
    grids.gridRAW.SetRow(3);
    selection.MatchRawGridSelectionInFeatGrid();
    EXPECT_EQ(grids.gridFeat.Row(), PointRow("3"));
    EXPECT_EQ(SelectedIds(), "");
    // Matching touches the grids only.
    EXPECT_TRUE(portCad.surveyCalls.empty());
    ExpectAppPortsUntold();
}

TEST_F(DirectEditsTest, SelectionTellsTheGivenPortsOrNone) {
    Site();
    EXPECT_EQ(Selection({}).doSelect("FEAT", "KERB", true), 4);
    EXPECT_EQ(Selected(grids.gridRAW), "1,2,3,4,");
    EXPECT_TRUE(portCad.surveyCalls.empty());

    EXPECT_EQ(Selection(Ports()).doSelect("SINFEAT", "CL#1", true), 2);
    EXPECT_EQ(portCad.surveyCalls, std::vector<std::string>{"MatchFeatGridSelection"});
    EXPECT_EQ(portShell.surveyPropertyRefreshes, 1);

    // Points moved to another feature: the drawing of their strings is deleted and
    // made again through the ports given.
    SelectionSync::ClearSelection(grids.gridFeat);
    grids.gridFeat.SetIsSelected(PointRow("3"), true);
    grids.gridFeat.SetIsSelected(PointRow("4"), true);
    Selection(Ports()).ReFeatureSelectedPoints("WALL");
    EXPECT_EQ(Strings(), "KERB|1*|1,2, CL|1*|5,6, TREE|P|7, WALL|*|3,4, ");
    EXPECT_EQ(portDrawing.calls,
              (std::vector<std::string>{"FullDeleteSelected", "CreateDrawing", "CreateDrawing"}));
    EXPECT_EQ(portCad.redraws, 1);

    // The same with no ports: the tree changes alike and nothing is told.
    SelectionSync::ClearSelection(grids.gridFeat);
    grids.gridFeat.SetIsSelected(PointRow("6"), true);
    Selection({}).ReFeatureSelectedPoints("WALL");
    EXPECT_EQ(Strings(), "KERB|1*|1,2, CL|1*|5, TREE|P|7, WALL|*|3,4, WALL|*|6, ");
    EXPECT_EQ(portDrawing.calls.size(), 3u);
    ExpectAppPortsUntold();
}

TEST_F(DirectEditsTest, BreakThenJoinGivesTheStringBack) {
    Site();
    const int rows = grids.gridFeat.Rows();
    StringEditor editor = Editor(Ports());
    editor.BreakString(PointRow("2"));
    EXPECT_EQ(Strings(), "KERB|1*|1,2, KERB|*|3,4, CL|1*|5,6, TREE|P|7, ");
    const int added = PointRow("3") - 1;
    EXPECT_EQ(grids.gridFeat.TextMatrix(added, FieldOrder.FeatHandle), "999");
    EXPECT_EQ(portDrawing.calls,
              (std::vector<std::string>{"RemoveGeneratedFeaturesOf S1", "Reprocess 528", "Reprocess 528"}));

    portCad.surveyCalls.clear(), portDrawing.calls.clear();
    messages.answers.push_back(vb::Yes);
    editor.JoinStrings(PointRow("2"), PointRow("3"));
    EXPECT_EQ(Strings(), "KERB|1*|1,2,3,4, CL|1*|5,6, TREE|P|7, ");
    EXPECT_EQ(grids.gridFeat.Rows(), rows); // the broken-off string's row is gone again
    EXPECT_EQ(grids.gridFeat.TextMatrix(PointRow("1") - 1, FieldOrder.FeatHandle), "S1");
    EXPECT_EQ(portCad.surveyCalls,
              (std::vector<std::string>{"TempHideConstruction", "DeleteFeatureCAD S1", "DeleteFeatureCAD 999",
                                        "MatchFeatGridSelection", "TempRestoreConstruction"}));
    EXPECT_EQ(portDrawing.calls, (std::vector<std::string>{"RemoveGeneratedFeaturesOf S1",
                                                           "RemoveGeneratedFeaturesOf 999", "Reprocess 16"}));
    ExpectAppPortsUntold();
}

// A break leaves two open strings of one mark ("*", a code without a string
// number): a shot rebuilt into the tree afterwards joins the later one, in the
// rebuild assembled aside as in the point-by-point walk.
TEST_F(DirectEditsTest, ARebuiltShotAfterABreakJoinsTheLastOpenStringOfItsMark) {
    for (bool inPlace : {false, true}) {
        grids.gridFeat.SetRows(1), grids.gridRAW.SetRows(1);
        for (const char* id : {"1", "2", "3", "4"}) Shot(id, "KB");
        Build();
        ASSERT_EQ(Strings(), "KERB|*|1,2,3,4, ");
        Editor(Ports()).BreakString(PointRow("2"));
        ASSERT_EQ(Strings(), "KERB|*|1,2, KERB|*|3,4, ");
        const int added = Shot("9", "KB");
        SelectionSync::ClearSelection(grids.gridRAW);
        grids.gridRAW.SetIsSelected(added, true);
        FeatureTreeBuilder builder(grids.gridRAW, grids.gridFeat, lib, &shell,
                                   [](int, const std::string&) {});
        builder.SetSelectedBuildInPlace(inPlace);
        builder.Build(false, false);
        EXPECT_EQ(Strings(), "KERB|*|1,2, KERB|*|3,4,9, ") << (inPlace ? "in place" : "aside");
    }
}

TEST_F(DirectEditsTest, EditsWithoutPortsChangeTheTreeAlike) {
    struct Case {
        const char* edit;
        std::function<void(StringEditor&)> run;
        const char* tree;
    } cases[] = {
        {"break", [&](StringEditor& e) { e.BreakString(PointRow("3")); },
         "KERB|1*|1,2,3, KERB|*|4, CL|1*|5,6, TREE|P|7, "},
        {"reverse", [&](StringEditor& e) { e.ReverseString(PointRow("5")); },
         "KERB|1*|1,2,3,4, CL|1*|6,5, TREE|P|7, "},
        {"join", [&](StringEditor& e) { e.JoinStrings(PointRow("4"), PointRow("5")); },
         "KERB|1*|1,2,3,4,5,6, TREE|P|7, "},
        {"extend to a point feature's point",
         [&](StringEditor& e) { e.JoinStrings(PointRow("6"), PointRow("7")); },
         "KERB|1*|1,2,3,4, CL|1*|5,6,7, "},
        {"join a string to itself", [&](StringEditor& e) { e.JoinStrings(PointRow("1"), PointRow("4")); },
         "KERB|1*|1,2,3,4, CL|1*|5,6, TREE|P|7, "},
    };
    for (const Case& c : cases) {
        grids.gridFeat.SetRows(1), grids.gridRAW.SetRows(1);
        Site();
        messages.answers.assign(1, vb::Yes); // a join asks first
        StringEditor editor = Editor({});
        c.run(editor);
        EXPECT_EQ(Strings(), c.tree) << c.edit;
    }
    EXPECT_TRUE(portCad.surveyCalls.empty());
    EXPECT_TRUE(portDrawing.calls.empty());
    ExpectAppPortsUntold();
}

TEST_F(DirectEditsTest, DeletedPointLeavesTheModelOfTheLinkGiven) {
    Site();
    const std::string model = folder.root() + "/LINKED.TRI";
    std::ofstream(model) << "model";
    RecordingTesselHost linked;
    StringEditor editor = Editor(Ports(), {&linked, &portCad, "", model});
    EXPECT_EQ(editor.deleteFeature("p2", true), 1); // handles match whatever their case
    EXPECT_TRUE(grids.gridRAW.Cell(vn::grid::CellSetting::FontItalic, 2, 0).AsBoolean());
    EXPECT_TRUE(grids.gridFeat.Cell(vn::grid::CellSetting::FontItalic, PointRow("2"), 0).AsBoolean());
    EXPECT_EQ(Selected(grids.gridRAW), "1,3,4,"); // its string, without the deleted point
    ASSERT_EQ(linked.pointSettings.size(), 1u);
    EXPECT_EQ(linked.pointSettings[0].value, "0");
    EXPECT_EQ(linked.triangulations, (std::vector<std::pair<std::string, std::int32_t>>{{model, 0}}));

    // No model in the link: the point is marked, the surface model left alone;
    // an unknown handle is reported through the given shell.
    EXPECT_EQ(Editor(Ports(), {&linked, &portCad, "", ""}).deleteFeature("P3", false), 0);
    EXPECT_TRUE(grids.gridRAW.Cell(vn::grid::CellSetting::FontItalic, 3, 0).AsBoolean());
    EXPECT_EQ(linked.triangulations.size(), 1u);
    EXPECT_EQ(editor.deleteFeature("P99", true), 0);
    EXPECT_EQ(portShell.feedback, std::vector<std::string>{"handle:P99 not found"});
    ExpectAppPortsUntold();
}

TEST_F(DirectEditsTest, FeatureFlagsTellTheModelAndPortsGivenAndWorkWithNone) {
    Site();
    const std::string model = folder.root() + "/LINKED.TRI";
    std::ofstream(model) << "model";
    RecordingTesselHost linked;
    FeatureFlags flags(grids.gridRAW, grids.gridFeat, Ports(), {&linked, &portCad, "", model}, nullptr);
    const int row = PointRow("2");
    grids.gridFeat.SetRow(row);
    grids.gridFeat.SetIsSelected(row, true);
    flags.SetDTMflag(row, false);
    EXPECT_EQ(FeatCell("2", FieldOrder.FeatModel), "0");
    // The model takes the point's state whole: out, and no breakline from it.
    ASSERT_EQ(linked.pointSettings.size(), 2u);
    EXPECT_EQ(linked.pointSettings[0].setting, TesselHost::kPointDTM);
    EXPECT_EQ(linked.pointSettings[0].value, "0");
    EXPECT_EQ(linked.pointSettings[1].setting, TesselHost::kPointBreakline);
    EXPECT_EQ(linked.pointSettings[1].value, "0");
    EXPECT_EQ(linked.triangulations, (std::vector<std::pair<std::string, std::int32_t>>{{model, 0}}));
    flags.SetBRKflag(row, true);
    ASSERT_EQ(linked.pointSettings.size(), 4u);
    EXPECT_EQ(linked.pointSettings[2].value, "1") << "in the model";
    EXPECT_EQ(linked.pointSettings[3].setting, TesselHost::kPointBreakline);
    EXPECT_EQ(linked.pointSettings[3].value, "1") << "a breakline from it";
    flags.SetCurveflag(row, 1);
    EXPECT_EQ(portDrawing.calls, std::vector<std::string>{"FullredoPolyByRow " + std::to_string(row)});
    flags.ZoomOverFeature("p2");
    EXPECT_EQ(portCad.surveyCalls, std::vector<std::string>{"SelectFeature p2"});
    EXPECT_EQ(portShell.surveyPropertyRefreshes, 1);

    // No ports and no model: the cells change and nothing else is told.
    FeatureFlags bare(grids.gridRAW, grids.gridFeat, {}, {}, nullptr);
    bare.SetDTMflag(row, true);
    bare.SetCurveflag(row, 0);
    bare.ZoomOverFeature("p2");
    EXPECT_EQ(FeatCell("2", FieldOrder.FeatModel), "1");
    EXPECT_EQ(FeatCell("2", FieldOrder.FeatCurve), "0");
    EXPECT_EQ(linked.pointSettings.size(), 4u);
    ExpectAppPortsUntold();
}

} // namespace
} // namespace vn::test
