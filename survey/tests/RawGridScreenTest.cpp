// The raw and feature grids on screen: following shots, the master edit, kind
// changes that move shots, row insert and delete, and the three views.
#include <gtest/gtest.h>

#include "SurveyEditFixture.h"
#include "survey/FeatureGridScreen.h"
#include "survey/RawGridScreen.h"

namespace vn::test {
namespace {

// Puts a raw grid screen over the survey grids. Tests build raw rows, call Build where they need
// feature points, set the current cell or the selection, and call the event handler by hand. The
// results are read from the grids and from the recorded calls to the CAD, drawing and shell fakes.
class RawGridScreenTest : public SurveyEditFixture {
protected:
    RawGridScreenTest() {
        // These columns are asked for before any row is written, with the same true that the
        // fixture passes when it writes cells, because tests look them up even when no shot has
        // filled them.
        for (const char* key : {"7", "8", "9", "99"}) grids.rcol(key, true);
    }
    // A shot given by angle and distance. Column "8" is fixed at 90.0000, a level sight, so the
    // whole distance counts in plan and the shot gets the height of its set-up.
    int Polar(const std::string& id, const std::string& code, const std::string& ha, const std::string& sd) {
        return Raw("", {{"5", id}, {"4", code}, {"7", ha}, {"8", "90.0000"}, {"9", sd}});
    }
    // Marks rows one at a time, so a selection can have gaps, which a range cannot.
    static void SelectRows(OrlithGrid& g, std::initializer_list<int> rows) {
        for (int row : rows) g.SetIsSelected(row, true);
    }
    // The point's reference to its shot is a raw row number kept as text, and "0" when the shot is
    // gone.
    std::string RawRef(const std::string& id) { return FeatCell(id, FieldOrder.FeatRaw); }

    RawGridScreen screen{grids};
};

TEST_F(RawGridScreenTest, ClickFollowsAShotAndArrowKeysFollowOnlyLiveShots) {
    Raw("DATA");
    int a = Shot("1", "KB", 1, 1);
    Shot("2", "KB", 2, 2);
    Build();
    OrlithGrid& raw = grids.gridRAW;

    // The DATA row is row 1 and the shots follow from row 2, so the same grid has a row without a
    // point and rows with one.
    raw.SetRow(1); // no feature point refers to the data row
    screen.gridRAW_Click();
    EXPECT_TRUE(cad.surveyCalls.empty());

    raw.SetRow(a);
    screen.gridRAW_Click();
    EXPECT_EQ(grids.gridFeat.Row(), PointRow("1"));
    EXPECT_EQ(cad.surveyCalls, (std::vector<std::string>{"SelectFeature P1"}));
    EXPECT_EQ(shell.surveyPropertyRefreshes, 1);

    // Down onto the data row does nothing; onto a live shot it follows.
    cad.surveyCalls.clear();
    // The key press sets a flag that the next selection change reads. The data row leaves it set,
    // since there is nothing to follow; the first live shot uses it up. That is why P2 is selected
    // without a second key press.
    screen.gridRAW_KeyDown(RawGridScreen::kKeyDown, 0);
    raw.SetRow(1);
    screen.gridRAW_SelChange();
    EXPECT_TRUE(cad.surveyCalls.empty());
    raw.SetRow(a + 1);
    screen.gridRAW_SelChange();
    EXPECT_EQ(cad.surveyCalls, (std::vector<std::string>{"SelectFeature P2"}));
    raw.SetRow(a);
    screen.gridRAW_SelChange(); // the flag was used up
    EXPECT_EQ(cad.surveyCalls.size(), 1u);
}

TEST_F(RawGridScreenTest, DoubleClickOpensTheEditorOfItsColumn) {
    int a = Shot("1", "KB");
    Build();
    int heights = 0, codes = 0;
    screen.hooks.editTargetHeight = [&] { ++heights; };
    screen.hooks.editFieldCode = [&] { ++codes; };
    // Each question takes the first answer off this list, so it must hold as many answers as there
    // are double-clicks on column "99", here two.
    std::vector<std::string> answers = {"kerb", ""};
    screen.hooks.ask = [&](const std::string& prompt, std::string& old) {
        EXPECT_EQ(prompt, "New Value");
        EXPECT_EQ(old, RawCell(a, "99"));
        std::string reply = answers.front();
        answers.erase(answers.begin());
        return reply;
    };
    OrlithGrid& raw = grids.gridRAW;
    auto dblClick = [&](const char* key) {
        // The handler goes by the cell under the mouse, not the current cell, so the position is
        // set before each call. Without a key the pointer is on column 0.
        raw.Screen().SetMousePosition(a, key ? raw.Columns().Index(key) : 0);
        screen.gridRAW_DblClick();
    };
    dblClick("6");
    dblClick("4");
    EXPECT_EQ(heights, 1);
    EXPECT_EQ(codes, 1);
    dblClick("99");
    EXPECT_EQ(RawCell(a, "99"), "kerb");
    dblClick("99"); // cancelled: the old text stays
    EXPECT_EQ(RawCell(a, "99"), "kerb");
    dblClick(nullptr); // the view is centred on the point's entity
    EXPECT_NE(std::find(cad.calls.begin(), cad.calls.end(), "GetXYZbyhandle P1"), cad.calls.end());
}

TEST_F(RawGridScreenTest, MasterEditWritesEverySelectedRowAsOneUndoStep) {
    std::vector<int> rows;
    for (int i = 1; i <= 10; ++i) rows.push_back(Shot(std::to_string(i), "KB"));
    OrlithGrid& raw = grids.gridRAW;
    const int th = raw.Columns().Index("6");
    // Row 5 gets a text of its own and rows 8 and 9 stay empty, so the undo must restore each
    // row's old value and not one value for all.
    raw.SetTextMatrix(5, th, "1.5");

    bool cancel = false;
    screen.gridRAW_ValidateEdit(8, th, cancel); // master edit off: refused
    EXPECT_TRUE(cancel);

    screen.mnuMasterEdit_Click();
    ASSERT_TRUE(screen.mnuMasterEdit);
    // The program's undo list opens a group of its own for the step.
    std::vector<std::string> steps;
    // The host stands in for the program's undo list. It opens group 77 before the edit and group
    // 78 after it, so 77 holds just what edit() writes. Reading row 9 on both sides shows that the
    // writing happens inside edit(), not before or after it.
    grids.outsideEdit.host = [&](const std::string& caption, const OutsideEditPort::Edit& edit) {
        steps.push_back(caption + " begin " + RawCell(9, "6"));
        raw.History().StartUndoGroup(77);
        edit();
        raw.History().StartUndoGroup(78);
        steps.push_back(caption + " end " + RawCell(9, "6"));
    };
    // The edited row 8 is one of three selected rows, and row 7 lies between them unselected, so
    // it must stay empty.
    SelectRows(raw, {5, 8, 9});
    raw.Screen().SetEditText("1.700");
    cancel = false;
    screen.gridRAW_ValidateEdit(8, th, cancel);
    EXPECT_FALSE(cancel);
    for (int row : {5, 8, 9}) EXPECT_EQ(RawCell(row, "6"), "1.700") << row;
    EXPECT_EQ(RawCell(7, "6"), "");
    EXPECT_EQ(steps, (std::vector<std::string>{"Master Edit begin ", "Master Edit end 1.700"}));

    // One undo brings back all three rows, the edited one included.
    raw.History().Undo(77);
    EXPECT_EQ(RawCell(5, "6"), "1.5");
    EXPECT_EQ(RawCell(8, "6"), "");
    EXPECT_EQ(RawCell(9, "6"), "");
}

// A set-up row turned into a detail row hands its shots to the set-up above:
// they are coordinated again and their string is drawn again.
TEST_F(RawGridScreenTest, KindChangeRecomputesTheShotsAndRedrawsTheirString) {
    Raw("SETUP", {{"5", "S1"}, {"373839", "1000.000,2000.000,50.000"}});
    int tree = Shot("T1", "TR", 1000, 2005);
    // The second set-up stands at the origin, so before the change a shot's coordinates are just
    // its offset from the station.
    int second = Raw("SETUP", {{"5", "S2"}, {"373839", "0.000,0.000,0.000"}});
    int a = Polar("1", "KB", "90.0000", "10");
    Polar("2", "KB", "0.0000", "10");
    bool selectedOnly = false;
    // The shots need their coordinates before Build makes points from them. Shot 1, at angle 90
    // and distance 10, lies 10 along the first axis: 10.000,0.000,0.000.
    grids.Shots().CoordinateShotsNow(0, selectedOnly);
    Build();
    ASSERT_EQ(XYZ(a), "10.000,0.000,0.000");

    OrlithGrid& raw = grids.gridRAW;
    raw.Select_(second, 0, second, 0);
    screen.mnuRawRightClick_Detail_Click();
    EXPECT_EQ(raw.TextMatrix(second, 0), "");
    EXPECT_EQ(raw.RowOutlineLevel(second), 0);
    // The same offset is now added to S1 at 1000, 2000, 50, which gives 1010, 2000, 50.
    EXPECT_EQ(XYZ(a), "1010.000,2000.000,50.000");
    // Two shots of the string moved, but it is drawn again once and not once for each shot.
    EXPECT_EQ(drawing.calls, (std::vector<std::string>{"Reprocess 528"}));
    // The points of the moved shots are left selected in the feature grid, and T1, which was under
    // S1 all along, is not among them.
    EXPECT_TRUE(grids.gridFeat.IsSelected(PointRow("1")));
    EXPECT_TRUE(grids.gridFeat.IsSelected(PointRow("2")));
    EXPECT_FALSE(grids.gridFeat.IsSelected(PointRow("T1"))) << "the tree did not move";
    (void)tree;
}

TEST_F(RawGridScreenTest, KindChangesCoverTheRowsFromTheCurrentToTheSelectionEnd) {
    for (int i = 1; i <= 12; ++i) Shot(std::to_string(i), "KB");
    OrlithGrid& raw = grids.gridRAW;
    // The range starts at the current row 10 and ends at row 12. Row 9, just above it, must keep
    // its kind.
    raw.Select_(10, 0, 12, 0);
    screen.mnuRawRightClick_ChangeSetup_Click();
    for (int row = 10; row <= 12; ++row) {
        EXPECT_EQ(raw.TextMatrix(row, 0), "SETUP");
        // The level and the subtotal mark must change along with the kind text, 2 for a set-up and
        // 3 for a control row, or the outline would no longer match the kinds.
        EXPECT_EQ(raw.RowOutlineLevel(row), 2);
        EXPECT_TRUE(raw.IsSubTotal(row));
    }
    EXPECT_EQ(raw.TextMatrix(9, 0), "");
    raw.Select_(4, 0, 4, 0);
    screen.mnuRawRightClick_ChangeControl_Click();
    EXPECT_EQ(raw.TextMatrix(4, 0), "CONTROL");
    EXPECT_EQ(raw.RowOutlineLevel(4), 3);
}

TEST_F(RawGridScreenTest, InsertAndDeleteRowsKeepFeatureReferencesOnTheirShots) {
    // Shot n starts in raw row n, so each expected reference can be worked out from the rows put
    // in or taken out above it.
    for (int i = 1; i <= 35; ++i) Shot(std::to_string(i), "KB");
    Build();
    OrlithGrid& raw = grids.gridRAW;
    raw.SetRow(7);
    screen.mnuRawInsertRow_Click();
    // The new row goes in above the current one. Shot 7 moves to row 8, and its point has to
    // follow.
    EXPECT_EQ(RawRef("7"), "8");
    EXPECT_EQ(RawCell(8, "5"), "7");

    // Rows 20 to 22 now hold shots 19 to 21.
    shell.undoSwitches.clear();
    SelectRows(raw, {20, 21, 22});
    screen.mnuRawDeleteRow_Click();
    // Shot 29 was at row 30 after the insert and moves up by the three deleted rows to 27. Shot
    // 18, at row 19 above them, keeps its place.
    EXPECT_EQ(RawRef("29"), "27");
    EXPECT_EQ(RawCell(27, "5"), "29");
    EXPECT_EQ(RawRef("20"), "0") << "its own shot is gone";
    EXPECT_EQ(RawRef("18"), "19");
    // The delete switches the shell's undo off once and does not switch it on again.
    EXPECT_EQ(shell.undoSwitches, std::vector<bool>{false});
}

TEST_F(RawGridScreenTest, XyzViewGivesBackOnlyTheColumnsItHid) {
    Shot("1", "KB");
    OrlithGrid& raw = grids.gridRAW;
    const int hiddenByUser = raw.Columns().Index("7");
    // Hidden before the view is used, so switching the view off must leave this column hidden.
    // Simply showing all columns again would lose the user's choice.
    raw.Columns().SetHidden(hiddenByUser, true);
    screen.chkXYZ = true;
    screen.chkXYZ_Click();
    for (int col = 1; col < raw.Cols(); ++col) {
        const std::string& key = raw.Columns().Key(col);
        EXPECT_EQ(raw.Columns().Hidden(col), key != "4" && key != "5" && key != "373839") << key;
    }
    screen.chkXYZ = false;
    screen.chkXYZ_Click();
    for (int col = 0; col < raw.Cols(); ++col)
        EXPECT_EQ(raw.Columns().Hidden(col), col == hiddenByUser) << col;
    // The list holds column numbers, each followed by a comma.
    screen.RestoreColVis("0,99,"); // a column past the count is passed over
    EXPECT_FALSE(raw.Columns().Hidden(0));
}

TEST_F(RawGridScreenTest, StationViewShowsTheFirstRowOfEachStation) {
    // S1 has a set-up and two control rows, and S2 has a control row alone. Rows 1 and 5 stay
    // visible; the repeats of S1 and the shot are hidden.
    int s1 = Raw("SETUP", {{"5", "S1"}});
    Raw("CONTROL", {{"5", "S1"}});
    Raw("CONTROL", {{"5", "S1"}});
    Shot("1", "KB");
    int s2 = Raw("CONTROL", {{"5", "S2"}});
    OrlithGrid& raw = grids.gridRAW;
    screen.chkSTNview = true;
    screen.chkSTNview_Click();
    for (int row = 1; row < raw.Rows(); ++row) EXPECT_EQ(raw.RowHidden(row), row != s1 && row != s2) << row;
    // The station view switches the XYZ view on as well, disables grouping and hides column 0.
    EXPECT_TRUE(screen.chkXYZ);
    EXPECT_FALSE(screen.groupedEnabled);
    EXPECT_TRUE(raw.Columns().Hidden(0));
    screen.chkSTNview = false;
    screen.chkSTNview_Click();
    for (int row = 0; row < raw.Rows(); ++row) EXPECT_FALSE(raw.RowHidden(row));
    EXPECT_FALSE(raw.Columns().Hidden(0));
    EXPECT_TRUE(screen.chkXYZ) << "XYZ View keeps its state";
}

TEST_F(RawGridScreenTest, PropertyChangesOfAShotReachItsEntitiesAndTheCurrentRawRowIsFound) {
    int a = Shot("1", "KB");
    Shot("2", "KB");
    Build();
    // The change is given for a raw row and must reach the drawing under the name of that shot's
    // entity, followed by one redraw.
    grids.ChangePropertyFromRaw(a, "SETZ", "12.5");
    EXPECT_EQ(drawing.calls, (std::vector<std::string>{"SURVEYUPDATE P1 SETZ 12.5"}));
    EXPECT_EQ(cad.redraws, 1);

    // With this tab current, the raw row is found through the current feature row and its
    // reference, not from the raw grid's own current row.
    grids.currentTab = 1;
    grids.gridFeat.SetRow(PointRow("2"));
    EXPECT_EQ(grids.getCurrentRowRawRow(), a + 1);
    grids.gridFeat.SetRow(PointRow("1") - 1); // the string row
    EXPECT_EQ(grids.getCurrentRowRawRow(), -1);
}

// ---- the feature grid ----

TEST_F(RawGridScreenTest, FeatureGridCurveChoiceReachesEverySelectedPoint) {
    Shot("1", "KB");
    Shot("2", "KB");
    Shot("3", "KB");
    Build();
    FeatureGridScreen features(grids);
    OrlithGrid& f = grids.gridFeat;
    // The list pairs a stored number with the text shown, so choosing "Gap" must store 2.
    f.Columns().SetComboList(FieldOrder.FeatCurve, "#0;None|#1;Curve|#2;Gap");
    SelectRows(f, {PointRow("1"), PointRow("3")});
    f.Select_(PointRow("1"), FieldOrder.FeatCurve);
    // The rows are marked again after Select_ has set the current cell, so that both are selected
    // when the edit arrives, whatever Select_ did to the earlier marks.
    SelectRows(f, {PointRow("1"), PointRow("3")});
    f.Screen().SetEditText("Gap");
    features.gridFeat_ChangeEdit();
    EXPECT_EQ(FeatCell("1", FieldOrder.FeatCurve), "2");
    EXPECT_EQ(FeatCell("3", FieldOrder.FeatCurve), "2");
    EXPECT_NE(FeatCell("2", FieldOrder.FeatCurve), "2");
    // One drawing call for each changed point and none for the point between them.
    EXPECT_EQ(drawing.calls.size(), 2u);
}

TEST_F(RawGridScreenTest, FeatureGridKeysFollowPointsAndAnAttributeEditShowsTheProperties) {
    Shot("1", "KB");
    Shot("2", "KB");
    Build();
    FeatureGridScreen features(grids);
    int shown = 0;
    features.hooks.showProperties = [&] { ++shown; };
    OrlithGrid& f = grids.gridFeat;
    // As in the raw grid, the key press comes first and the selection change then follows the
    // point.
    features.gridFeat_KeyDown(FeatureGridScreen::kKeyDown, 0);
    f.SetRow(PointRow("2"));
    features.gridFeat_SelChange();
    EXPECT_EQ(cad.surveyCalls, (std::vector<std::string>{"SelectFeature P2"}));
    bool cancel = false;
    features.gridFeat_StartEdit(PointRow("2"), FieldOrder.FeatAttribute, cancel);
    // The ID column is the counter-example: it must not show the properties again, and neither
    // column cancels the edit.
    features.gridFeat_StartEdit(PointRow("2"), FieldOrder.FeatID, cancel);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(cancel);
}

} // namespace
} // namespace vn::test
