// Feature flags: the Model and Curve cells of point rows, passed on to the
// surface model and the drawing.
#include <gtest/gtest.h>

#include "SurveyEditFixture.h"

namespace vn::test {
namespace {

class FeatureFlagsTest : public SurveyEditFixture {
protected:
    FeatureFlagsTest() {
        for (const char* id : {"1", "2", "3"}) Shot(id, "KB1");
        Build();
        UseSurfaceModel();
    }
    std::string Model(const char* id) const { return FeatCell(id, FieldOrder.FeatModel); }
    // "point:value" of every DTM setting sent to the surface model.
    std::string Sent() const {
        std::string out;
        for (const auto& s : surface.pointSettings)
            if (s.setting == TesselHost::kPointDTM) out += std::to_string(s.point) + ":" + s.value + " ";
        return out;
    }
};

TEST_F(FeatureFlagsTest, ModelFlagsWithNothingSelectedAskAndApplyToThePick) {
    int row = PointRow("2");
    grids.gridFeat.SetRow(row);
    grids.Flags().SetBRKflag(row, true);
    EXPECT_EQ(Prompts(), std::vector<std::string>{"No Selection"});
    EXPECT_EQ(Model("2"), "2");
    grids.Flags().SetBRKflag(row, false); // the row is selected now: no question
    EXPECT_EQ(Model("2"), "1");           // a plain DTM point, not out of the model
    grids.Flags().SetDTMflag(row, false);
    EXPECT_EQ(Model("2"), "0");
    EXPECT_EQ(Prompts().size(), 1u);
    std::string r = std::to_string(row);
    EXPECT_EQ(Sent(), r + ":1 " + r + ":1 " + r + ":0 ");
    EXPECT_EQ(surface.triangulations.size(), 3u);
    EXPECT_EQ(tools.contourLabelRedos, 0);
}

TEST_F(FeatureFlagsTest, GroupChangeTriangulatesOnceAndRedoesContourLabels) {
    cad.document.layers = {"$DTM-CONTOURANNOLINE-OFF"};
    for (const char* id : {"1", "2", "3"})
        grids.gridFeat.SetTextMatrix(PointRow(id), FieldOrder.FeatModel, "1");
    for (const char* id : {"1", "3"}) grids.gridFeat.SetIsSelected(PointRow(id), true);
    grids.gridFeat.SetIsSelected(PointRow("1") - 1, true); // the string row is skipped
    grids.gridFeat.SetRow(PointRow("3"));
    grids.gridFeat.SetTextMatrix(PointRow("3"), FieldOrder.FeatModel, "0");
    grids.Flags().ProcessDTMchange(PointRow("3"));
    EXPECT_EQ(Model("1"), "0");
    EXPECT_EQ(Model("2"), "1");
    EXPECT_EQ(grids.gridFeat.TextMatrix(PointRow("1") - 1, FieldOrder.FeatModel), "1*");
    EXPECT_EQ(surface.triangulations.size(), 1u);
    EXPECT_EQ(tools.contourLabelRedos, 1);
    EXPECT_TRUE(Prompts().empty());
}

// Another point's row current (a find or a grid click left it current and
// selected): a pick changes the picked point alone, sends the surface model
// that point alone, and leaves the other row as the user had it.
TEST_F(FeatureFlagsTest, APickChangesThePickedPointAloneWhateverRowIsCurrent) {
    struct Case {
        const char* name;
        bool otherSelected;
    } cases[] = {{"another row current", false}, {"another row current and selected", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* id : {"1", "2", "3"}) {
            grids.gridFeat.SetTextMatrix(PointRow(id), FieldOrder.FeatModel, "1");
            grids.gridFeat.SetIsSelected(PointRow(id), false);
        }
        surface.pointSettings.clear();
        grids.gridFeat.SetRow(PointRow("1"));
        grids.gridFeat.SetIsSelected(PointRow("1"), c.otherSelected);
        grids.Flags().SetDTMflag(PointRow("2"), false);
        EXPECT_EQ(Model("1"), "1");
        EXPECT_EQ(Model("2"), "0");
        EXPECT_EQ(Model("3"), "1");
        EXPECT_EQ(Sent(), std::to_string(PointRow("2")) + ":0 ");
        EXPECT_EQ(grids.gridFeat.IsSelected(PointRow("1")), c.otherSelected) << "the user's selection";
    }
}

TEST_F(FeatureFlagsTest, WithoutAModelFileChangesStayInTheGrid) {
    App().ProjectSettings.ModelSettings.strModelFile.clear();
    grids.Flags().ProcessDTMchange(-1); // nothing selected and no row: the question alone
    EXPECT_EQ(Prompts(), std::vector<std::string>{"No Selection"});
    grids.Flags().SetDTMflag(PointRow("1"), false);
    EXPECT_EQ(Model("1"), "0");
    EXPECT_TRUE(surface.pointSettings.empty());
    EXPECT_TRUE(surface.triangulations.empty());
}

TEST_F(FeatureFlagsTest, CurveFlag) {
    struct Case {
        const char* before;
        int mode;
        const char* after;
    } cases[] = {{"0", 1, "1"}, {"1", 0, "0"}, {"2", -1, "1"}, {"1", -1, "0"}, {"4", -1, "1"}};
    int row = PointRow("2");
    for (const Case& c : cases) {
        grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatCurve, c.before);
        grids.Flags().SetCurveflag(row, c.mode);
        EXPECT_EQ(FeatCell("2", FieldOrder.FeatCurve), c.after) << c.before << " " << c.mode;
    }
    EXPECT_EQ(drawing.calls.size(), std::size(cases));
    EXPECT_EQ(drawing.calls.front(), "FullredoPolyByRow " + std::to_string(row));
}

// A point put in or out of the model or curved keeps that through a rebuild of
// the tree from the raw grid (the others take their field code's cells); the
// mark is undone with the raw grid, and a point whose code now names another
// feature takes that feature's cells.
TEST_F(FeatureFlagsTest, ModelAndCurveEditsSurviveARebuildOfTheTree) {
    const std::string model = Model("2"), curve = FeatCell("3", FieldOrder.FeatCurve);
    ASSERT_NE(model, "1");
    ASSERT_NE(curve, "1");
    grids.gridRAW.History().StartUndoGroup(1);
    grids.Flags().SetDTMflag(PointRow("2"), true);
    grids.gridRAW.History().StartUndoGroup(2);
    grids.Flags().SetCurveflag(PointRow("3"), 1);
    Build();
    EXPECT_EQ(Model("2"), "1");
    EXPECT_EQ(FeatCell("3", FieldOrder.FeatCurve), "1");
    EXPECT_EQ(Model("1"), model);
    EXPECT_EQ(Model("3"), model) << "the curve edit kept the code's Model cell";
    EXPECT_EQ(FeatCell("2", FieldOrder.FeatCurve), curve) << "the model edit kept the code's Curve cell";

    grids.gridRAW.History().Undo(2);
    Build();
    EXPECT_EQ(FeatCell("3", FieldOrder.FeatCurve), curve) << "the undone curve came back";
    EXPECT_EQ(Model("2"), "1");

    grids.gridRAW.SetTextMatrix(2, grids.rcol("4", false), "WL1");
    Build();
    EXPECT_EQ(Strings(), "KERB|1*|1,3, WALL|1*|2, ");
    EXPECT_EQ(Model("2"), model) << "the new feature took the old one's edit";
}

TEST_F(FeatureFlagsTest, PicksBelowRowOneAreRefused) {
    grids.Flags().SetDTMflag(0, true);
    grids.Flags().SetBRKflag(-1, true);
    grids.Flags().SetCurveflag(0, 1);
    EXPECT_EQ(Prompts(), std::vector<std::string>(3, "Invalid Selection"));
    EXPECT_TRUE(drawing.calls.empty());
    EXPECT_TRUE(surface.pointSettings.empty());
}

TEST_F(FeatureFlagsTest, GeneratedCornersFollowTheLastPointOfARectangle) {
    struct Case {
        const char* method;
        const char* id;
        const char* sent;
    } cases[] = {
        {"7", "3", "-1:1 -1:1 "}, {"17", "3", "-1:1 -1:1 "},
        {"8", "3", "-1:1 "},      {"7", "2", ""}, // not the last point
        {"16", "3", ""},                          // no generated corners
        {"0", "3", ""},
    };
    for (const Case& c : cases) {
        surface.pointSettings.clear();
        grids.gridFeat.SetTextMatrix(PointRow(c.id), FieldOrder.FeatMethod, c.method);
        grids.Flags().UpdateGeneratedCornerStatus(PointRow(c.id), TesselHost::kPointDTM, "1");
        EXPECT_EQ(Sent(), c.sent) << c.method << " " << c.id;
    }
    // Through a Model change: to the point itself, then twice to the next one.
    surface.pointSettings.clear();
    grids.gridFeat.SetTextMatrix(PointRow("3"), FieldOrder.FeatMethod, "7");
    grids.Flags().SetDTMflag(PointRow("3"), true);
    EXPECT_EQ(Sent(), std::to_string(PointRow("3")) + ":1 -1:1 -1:1 ");
}

// A Model change sends the shot and a rectangle's generated corners the same
// value of each setting, as the triangulation's dump gives the model: in the
// model ("1" or "2") unless erased, on a breakline ("2") erased or not (an
// erased point keeps its mark for an Unerase).
TEST_F(FeatureFlagsTest, TheShotAndItsGeneratedCornersTakeEachSettingAlike) {
    const struct {
        const char* mark;
        bool erased;
        const char *dtm, *breakline;
    } cases[] = {{"0", false, "0", "0"},
                 {"1", false, "1", "0"},
                 {"2", false, "1", "1"},
                 {"1", true, "0", "0"},
                 {"2", true, "0", "1"}};
    const int row = PointRow("3");
    grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatMethod, "7"); // two generated corners
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mark) + (c.erased ? " erased" : ""));
        surface.pointSettings.clear();
        GridRows::SetItalic(grids.gridFeat, row, c.erased);
        grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatModel, c.mark);
        grids.gridFeat.SetRow(row);
        grids.gridFeat.SetIsSelected(row, true);
        grids.Flags().GroupModelChange();
        std::string sent;
        for (const auto& s : surface.pointSettings)
            sent += (s.setting == TesselHost::kPointDTM ? "dtm " : "breakline ") +
                    std::string(s.point == row  ? "shot"
                                : s.point == -1 ? "corner"
                                                : "?") +
                    ":" + s.value + " ";
        const std::string dtm = c.dtm, breakline = c.breakline;
        EXPECT_EQ(sent, "dtm shot:" + dtm + " dtm corner:" + dtm + " dtm corner:" + dtm +
                            " breakline shot:" + breakline + " breakline corner:" + breakline +
                            " breakline corner:" + breakline + " ");
    }
}

TEST_F(FeatureFlagsTest, ZoomAndCollapse) {
    grids.Flags().ZoomOverFeature("P2");
    EXPECT_EQ(cad.surveyCalls, std::vector<std::string>{"SelectFeature P2"});
    EXPECT_EQ(shell.surveyPropertyRefreshes, 1);
    grids.Flags().CollapseChildren(1);
    EXPECT_TRUE(grids.gridFeat.VSFlexgrid().Outline().IsCollapsed(2));
    grids.gridFeat.SetRow(PointRow("3"));
    SelectionSync::EnsureCurrentRowVisible(grids.gridFeat, true);
    EXPECT_FALSE(grids.gridFeat.VSFlexgrid().Outline().IsCollapsed(2));
}

// A DTM or breakline pick changes the points picked in the drawing when the
// picked point is one of them, else the picked point alone; a row a find or
// an earlier command left selected or current in the grids is never changed,
// and the grids' selection stays the user's.
TEST_F(FeatureFlagsTest, APickChangesTheDrawingsPickedPointsOrItselfNeverTheGridsLeftRows) {
    struct Case {
        const char* picked;
        const char* changed; // the points whose Model cell went to "0"
    };
    for (const Case& c : {Case{"2", "1,2,"}, Case{"3", "3,"}}) {
        SCOPED_TRACE(c.picked);
        for (const char* id : {"1", "2", "3"})
            grids.gridFeat.SetTextMatrix(PointRow(id), FieldOrder.FeatModel, "1");
        SelectionSync::ClearSelection(grids.gridFeat);
        grids.gridFeat.SetIsSelected(PointRow("3"), true); // left by a find
        grids.gridFeat.SetRow(PointRow("3"));
        const std::string selected = Selected(grids.gridFeat);
        cad.selected = {"P1", "P2"};
        grids.Flags().SetDTMflag(PointRow(c.picked), false);
        std::string changed;
        for (const char* id : {"1", "2", "3"})
            if (Model(id) == "0") changed += std::string(id) + ",";
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(Selected(grids.gridFeat), selected);
        EXPECT_EQ(grids.gridFeat.Row(), PointRow("3"));
    }
    EXPECT_TRUE(Prompts().empty());
}

} // namespace
} // namespace vn::test
