// Selection kept in step between the raw grid, the feature grid and the drawing.
#include <gtest/gtest.h>

#include "SurveyEditFixture.h"
#include "core/VbNumber.h"
#include "survey/FeaturePointIndex.h"
#include "survey/SelectedShots.h"

#include <functional>

namespace vn::test {
namespace {

class SelectionTest : public SurveyEditFixture {
protected:
    // Three strings, ten points: KERB 1-4, CL 5-7, KERB 8-10; point n at (n, n).
    void TenPoints() {
        const char* codes[] = {"KB1", "KB1", "KB1", "KB1", "CL1", "CL1", "CL1", "KB2", "KB2", "KB2"};
        for (int n = 1; n <= 10; ++n) Shot(std::to_string(n), codes[n - 1], n, n);
        Build();
    }
};

TEST_F(SelectionTest, AllSelectsEveryPointInBothGridsAndTheDrawing) {
    TenPoints();
    ASSERT_EQ(Strings(), "KERB|1*|1,2,3,4, KERB|2*|8,9,10, CL|1*|5,6,7, ");
    EXPECT_EQ(grids.doSelect("ALL", "", true), 10);
    EXPECT_EQ(SelectedCount(grids.gridFeat), 10);
    EXPECT_EQ(Selected(grids.gridRAW), "1,2,3,4,5,6,7,8,9,10,");
    EXPECT_EQ(cad.surveyCalls, std::vector<std::string>{"MatchFeatGridSelection"});
    EXPECT_TRUE(grids.gridRAW.Settings().Enabled() && grids.gridFeat.Settings().Enabled());
    EXPECT_EQ(shell.surveyPropertyRefreshes, 1);
}

TEST_F(SelectionTest, WindowIncludesItsBoundsWhicheverCornerComesFirst) {
    Shot("1", "TR", 10, 5), Shot("2", "TR", 10.001, 5), Shot("3", "TR", 0, 0), Shot("4", "TR", 5, -0.001);
    Build();
    struct Case {
        const char* corners;
        const char* ids;
    } cases[] = {
        {"0,0,0,10,10,0", "1,3,"},
        {"10,10,0,0,0,0", "1,3,"},
        {"0,10,9,10,0,9", "1,3,"},
        {"0,0", "3,"}, // missing fields read 0: the window is the origin
    };
    for (const Case& c : cases) {
        grids.doSelect("WINDOW", c.corners, true);
        std::string ids;
        for (int row = 1; row < grids.gridFeat.Rows(); ++row)
            if (grids.gridFeat.IsSelected(row)) ids += grids.gridFeat.TextMatrix(row, 0) + ",";
        EXPECT_EQ(ids, c.ids) << c.corners;
        EXPECT_EQ(Selected(grids.gridRAW), c.ids) << c.corners; // raw rows are the ids here
    }
}

TEST_F(SelectionTest, FeatureInverseAndSingleString) {
    TenPoints();
    EXPECT_EQ(grids.doSelect("FEAT", "kerb", true), 0); // letter case counts
    EXPECT_EQ(SelectedCount(grids.gridRAW), 0);
    EXPECT_EQ(grids.doSelect("FEAT", "KERB", true), 7);

    grids.doSelect("FEAT", "CL", true);
    EXPECT_EQ(grids.doSelect("INVERSE", "", true), 7);
    EXPECT_EQ(Selected(grids.gridRAW), "1,2,3,4,8,9,10,");

    EXPECT_EQ(grids.doSelect("PNTBYHANDLE", "P6", true), 1);
    EXPECT_EQ(Selected(grids.gridRAW), "6,");
    EXPECT_EQ(grids.doSelect("FEATBYHANDLE", "S8", true), 3);
    EXPECT_EQ(Selected(grids.gridRAW), "8,9,10,");
    EXPECT_EQ(grids.doSelect("SINFEAT", "KERB#2", false), 3); // adds to the selection
    EXPECT_EQ(Selected(grids.gridRAW), "8,9,10,");
    EXPECT_EQ(grids.doSelect("SINFEAT", "KERB#1", false), 4);
    EXPECT_EQ(SelectedCount(grids.gridRAW), 7);
}

TEST_F(SelectionTest, SingleStringTakesTheFirstOfTwoWithOneId) {
    Shot("1", "CL1"), Shot("2", "CL1-"), Shot("3", "CL1"), Shot("4", "CL1");
    Build();
    ASSERT_EQ(Strings(), "CL|1!|1,2, CL|1*|3,4, ");
    EXPECT_EQ(grids.doSelect("SINFEAT", "CL#1", true), 2);
    EXPECT_EQ(Selected(grids.gridRAW), "1,2,");
}

TEST_F(SelectionTest, HeaderOnlyGridSelectsNothingAndStaysEnabled) {
    EXPECT_EQ(grids.doSelect("ALL", "", true), 0);
    EXPECT_TRUE(grids.gridRAW.Settings().Enabled());
    EXPECT_TRUE(grids.gridFeat.Settings().Enabled());
    EXPECT_TRUE(cad.surveyCalls.empty());
}

TEST_F(SelectionTest, DeletedPointsAreSkipped) {
    TenPoints();
    GridRows::SetItalic(grids.gridFeat, PointRow("2"), true);
    EXPECT_EQ(grids.doSelect("ALL", "", true), 9);
}

TEST_F(SelectionTest, CountHoldsMoreThanSixteenBits) {
    constexpr int kPoints = 40000;
    for (int n = 1; n <= kPoints; ++n) Shot(std::to_string(n), n % 2 ? "KB1" : "TR", n, 0);
    Build();
    EXPECT_EQ(grids.doSelect("ALL", "", true), kPoints);
}

TEST_F(SelectionTest, MatchersBetweenTheGrids) {
    TenPoints();
    // A string row current and nothing selected: no raw row selected.
    grids.gridRAW.SetIsSelected(3, true);
    grids.gridFeat.SetRow(PointRow("5") - 1);
    grids.MatchFeatGridSelectionInRawGrid();
    EXPECT_EQ(Selected(grids.gridRAW), "");
    // One point current: its raw row selected and current.
    grids.gridFeat.SetRow(PointRow("9"));
    grids.MatchFeatGridSelectionInRawGrid();
    EXPECT_EQ(Selected(grids.gridRAW), "9,");
    EXPECT_EQ(grids.gridRAW.Row(), 9);
    // Several selected: theirs, the first current.
    grids.gridFeat.SetIsSelected(PointRow("6"), true);
    grids.gridFeat.SetIsSelected(PointRow("2"), true);
    grids.MatchFeatGridSelectionInRawGrid();
    EXPECT_EQ(Selected(grids.gridRAW), "2,6,");
    EXPECT_EQ(grids.gridRAW.Row(), 2);

    grids.Selection().AdjustSelectionSet("+7,10");
    grids.Selection().MatchRawGridSelectionInFeatGrid();
    EXPECT_EQ(SelectedCount(grids.gridFeat), 4);
    EXPECT_FALSE(grids.gridFeat.IsSelected(0));
    // Nothing selected in the raw grid: its current row's point becomes current.
    SelectionSync::RestoreGridSelection(grids.gridRAW, "");
    grids.gridRAW.SetRow(8);
    grids.Selection().MatchRawGridSelectionInFeatGrid();
    EXPECT_EQ(SelectedCount(grids.gridFeat), 0);
    EXPECT_EQ(grids.gridFeat.Row(), PointRow("8"));
}

TEST_F(SelectionTest, AdjustSelectionSetBySign) {
    TenPoints();
    struct Case {
        const char* list;
        const char* selected;
    } cases[] = {
        {"+2,5", "2,5,"}, {"-2", "5,"}, {"2,5", "5,"}, {"+", "5,"}, {"+99,x,3", "3,5,"}, {"", "3,5,"},
    };
    for (const Case& c : cases) {
        grids.Selection().AdjustSelectionSet(c.list);
        EXPECT_EQ(Selected(grids.gridRAW), c.selected) << c.list;
    }
}

TEST_F(SelectionTest, MarkRawRowsOfAFeature) {
    TenPoints();
    grids.gridRAW.SetIsSelected(5, true);
    grids.Selection().MarkRAWFeatureCodeAsSelected("KERB", true);
    EXPECT_EQ(Selected(grids.gridRAW), "1,2,3,4,8,9,10,");
    grids.Selection().MarkRAWFeatureCodeAsSelected("CL", false);
    EXPECT_EQ(SelectedCount(grids.gridRAW), 10);
}

TEST_F(SelectionTest, PickInTheDrawingAndHighlightedHandle) {
    TenPoints();
    int featRow = grids.gridFeat.Row(), rawRow = grids.gridRAW.Row();
    grids.Selection().NewSelectionFromCAD("nothing"); // unknown: nothing happens
    EXPECT_EQ(grids.gridFeat.Row(), featRow);
    EXPECT_EQ(grids.gridRAW.Row(), rawRow);
    grids.Selection().NewSelectionFromCAD("P6");
    EXPECT_EQ(grids.gridFeat.Row(), PointRow("6"));
    EXPECT_EQ(grids.gridRAW.Row(), 6);
    EXPECT_TRUE(grids.gridFeat.Settings().Enabled());

    std::string type, handle;
    grids.currentTab = 1;
    EXPECT_EQ(grids.GetHightlightedHandle(0, type, handle), PointRow("6"));
    EXPECT_EQ(type, "I");
    EXPECT_EQ(handle, "P6");
    grids.currentTab = 0;
    grids.gridRAW.SetRow(0); // the header row has no point
    EXPECT_EQ(grids.GetHightlightedHandle(0, type, handle), -1);
    grids.gridFeat.SetRow(1), grids.currentTab = 2;
    EXPECT_EQ(grids.GetHightlightedHandle(0, type, handle), 1);
    EXPECT_EQ(type, "F");
}

TEST_F(SelectionTest, MovingPointsOfTwoStringsIsRefused) {
    TenPoints();
    std::string before = Strings();
    grids.gridFeat.SetIsSelected(PointRow("1"), true);
    grids.gridFeat.SetIsSelected(PointRow("5"), true);
    grids.ReFeatureSelectedPoints("WALL");
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Selected features must be belong to same Parent!"});
    EXPECT_EQ(Strings(), before);
    EXPECT_TRUE(drawing.calls.empty());
}

TEST_F(SelectionTest, MovingPointsToAnotherFeature) {
    TenPoints();
    // Two points of KERB 1 go to the new feature WALL: a new group and string.
    grids.gridFeat.SetIsSelected(PointRow("2"), true);
    grids.gridFeat.SetIsSelected(PointRow("3"), true);
    const std::string site = Strings();
    grids.gridFeat.History().StartUndoGroup(7);
    grids.ReFeatureSelectedPoints("WALL");
    EXPECT_EQ(Strings(), "KERB|1*|1,4, KERB|2*|8,9,10, CL|1*|5,6,7, WALL|*|2,3, ");
    EXPECT_EQ(drawing.calls,
              (std::vector<std::string>{"FullDeleteSelected", "CreateDrawing", "CreateDrawing"}));
    EXPECT_EQ(cad.redraws, 1);
    EXPECT_EQ(Selected(grids.gridRAW), "2,3,"); // the moved points stay selected
    // Kept whole for undo: the history stands, one undo gives the tree back and
    // redo moves the points again.
    EXPECT_FALSE(grids.gridFeat.History().CannotUndo());
    const std::string moved = Strings();
    grids.gridFeat.History().Undo(7);
    EXPECT_EQ(Strings(), site);
    grids.gridFeat.History().Redo(7);
    EXPECT_EQ(Strings(), moved);

    // The last points of CL go to WALL, which has a string: a new open string;
    // the emptied CL string and its group go.
    SelectionSync::RestoreGridSelection(grids.gridFeat, "");
    for (const char* id : {"5", "6", "7"}) grids.gridFeat.SetIsSelected(PointRow(id), true);
    grids.ReFeatureSelectedPoints("WALL");
    EXPECT_EQ(Strings(), "KERB|1*|1,4, KERB|2*|8,9,10, WALL|*|2,3, WALL|*|5,6,7, ");
    EXPECT_FALSE(FeatureRows::Find(grids.gridFeat, "CL Features").has_value());

    // Points of a point feature join its one "P" string.
    SelectionSync::RestoreGridSelection(grids.gridFeat, "");
    grids.gridFeat.SetIsSelected(PointRow("9"), true);
    grids.ReFeatureSelectedPoints("TREE");
    SelectionSync::RestoreGridSelection(grids.gridFeat, "");
    grids.gridFeat.SetIsSelected(PointRow("10"), true);
    grids.ReFeatureSelectedPoints("TREE");
    EXPECT_EQ(Strings(), "KERB|1*|1,4, KERB|2*|8, WALL|*|2,3, WALL|*|5,6,7, TREE|P|9,10, ");
}

TEST_F(SelectionTest, MovingThousandsOfPointsKeepsTheirOrder) {
    for (int n = 1; n <= 3000; ++n) Shot(std::to_string(n), "KB1", n, 0);
    Build();
    for (int n = 1001; n <= 3000; ++n) grids.gridFeat.SetIsSelected(PointRow(std::to_string(n)), true);
    grids.ReFeatureSelectedPoints("CL");
    int cl = FeatureRows::Find(grids.gridFeat, "CL Features")->Row() + 1;
    ASSERT_EQ(grids.gridFeat.TextMatrix(cl, 0), "CL");
    for (int n = 1001; n <= 3000; ++n)
        ASSERT_EQ(grids.gridFeat.TextMatrix(cl + n - 1000, 0), std::to_string(n));
}

// The shots an edit acts on are the survey points of the drawing's selection,
// in the order picked, each once, whatever handle case the drawing gives; a
// string's polyline, an unknown entity and an erased point's handle are no
// shot, nor are rows a command left selected or current in the grids. With
// erased points taken (Unerase), those selected in the tree follow.
TEST_F(SelectionTest, TheShotsAnEditTakesAreThePointsOfTheDrawingsSelection) {
    TenPoints();
    OrlithGrid& feat = grids.gridFeat;
    GridRows::SetItalic(feat, PointRow("3"), true); // erased
    for (const char* stale : {"9", "3"}) feat.SetIsSelected(PointRow(stale), true);
    grids.gridRAW.SetIsSelected(9, true);
    feat.SetRow(PointRow("10"));
    cad.selected = {"P5", "S1", "P5", "p2", "P3", "X99"};
    const auto described = [&](survey::ErasedPoints erased) {
        std::string out;
        for (const survey::SelectedShot& shot : survey::SelectedShots(grids.gridRAW, feat, cad, erased))
            out += feat.TextMatrix(shot.featureRow, 0) + "@" + std::to_string(shot.rawRow) + ":" +
                   shot.handle + " ";
        return out;
    };
    EXPECT_EQ(described(survey::ErasedPoints::Left), "5@5:P5 2@2:p2 ");
    EXPECT_EQ(described(survey::ErasedPoints::Taken), "5@5:P5 2@2:p2 3@3: ");
    cad.selected.clear();
    EXPECT_EQ(described(survey::ErasedPoints::Left), "") << "nothing picked: the grids' rows are no shots";
}

// The tree's index of handles and raw rows gives what a walk over the tree
// gives, read before a change (so that it is kept, not read anew) and after
// it: a point drawn again under a new handle, erased, given another shot,
// rows added, removed and moved, the tree built again, and the grid's undo
// and redo of a change.
TEST_F(SelectionTest, TheTreesIndexGivesWhatAWalkGivesAfterEveryChange) {
    TenPoints();
    OrlithGrid& feat = grids.gridFeat;
    OrlithGrid& raw = grids.gridRAW;
    const auto walkHandle = [&](const std::string& handle) {
        std::vector<int> rows;
        for (int row = 0; row < feat.Rows(); ++row)
            if (!handle.empty() && vb::EqualsNoCase(feat.TextMatrix(row, FieldOrder.FeatHandle), handle))
                rows.push_back(row);
        return rows;
    };
    const auto walkRaw = [&](int rawRow) {
        std::vector<int> rows;
        for (int row = 0; row < feat.Rows(); ++row)
            if (feat.RowOutlineLevel(row) == 3 && FeatureRows::RawRowOf(feat, raw, row) == rawRow)
                rows.push_back(row);
        return rows;
    };
    const auto agrees = [&](const char* what) {
        SCOPED_TRACE(what);
        std::vector<std::string> handles = {"", "X99", "Q2", "p4", "NEW"};
        for (int n = 1; n <= 12; ++n)
            handles.push_back("P" + std::to_string(n)), handles.push_back("S" + std::to_string(n));
        const survey::FeaturePointIndex& index = survey::FeaturePointIndex::Of(feat, raw);
        for (const std::string& handle : handles)
            EXPECT_EQ(index.RowsWithHandle(feat, handle), walkHandle(handle)) << handle;
        for (int rawRow = -1; rawRow <= raw.Rows(); ++rawRow)
            EXPECT_EQ(index.PointRowsOfRaw(feat, raw, rawRow), walkRaw(rawRow)) << rawRow;
    };
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a point drawn again", [&] { feat.SetTextMatrix(PointRow("4"), FieldOrder.FeatHandle, "NEW"); }},
        {"two points swap handles",
         [&] {
             feat.SetTextMatrix(PointRow("2"), FieldOrder.FeatHandle, "P6");
             feat.SetTextMatrix(PointRow("6"), FieldOrder.FeatHandle, "q2");
         }},
        {"a point erased and its handle cleared",
         [&] {
             GridRows::SetItalic(feat, PointRow("7"), true);
             feat.SetTextMatrix(PointRow("7"), FieldOrder.FeatHandle, "");
         }},
        {"a point given another shot", [&] { feat.SetTextMatrix(PointRow("9"), FieldOrder.FeatRaw, "3"); }},
        {"a point made a string row", [&] { feat.VSFlexgrid().Outline().SetLevel(PointRow("5"), 2); }},
        {"a row removed above the points", [&] { feat.VSFlexgrid().RemoveItem(1); }},
        {"a row added above the points", [&] { feat.VSFlexgrid().AddItem("added", 1); }},
        {"points moved to another feature",
         [&] {
             for (const char* id : {"2", "3"}) feat.SetIsSelected(PointRow(id), true);
             grids.ReFeatureSelectedPoints("WALL");
         }},
        {"the tree built again", [&] { Build(); }},
        {"a raw row added", [&] { Shot("11", "KB2", 11, 11); }},
        {"a change undone and redone",
         [&] {
             GridUndoHistory& history = feat.History();
             history.SetIsUndoEnabled(true);
             history.StartUndoGroup(7);
             feat.SetTextMatrix(PointRow("8"), FieldOrder.FeatHandle, "NEW");
             {
                 WholeGridChange whole(feat);
                 feat.VSFlexgrid().RemoveItem(PointRow("1"));
             }
             agrees("the change made");
             history.Undo(7);
             agrees("the change undone");
             history.Redo(7);
         }},
        {"strings joined, reversed and broken, undone and redone",
         [&] {
             GridUndoHistory& history = feat.History();
             history.SetIsUndoEnabled(true);
             history.StartUndoGroup(8);
             messages.answers.push_back(vb::Yes);
             grids.StringEdits().JoinStrings(PointRow("1"), PointRow("10"));
             agrees("joined");
             history.StartUndoGroup(9);
             grids.StringEdits().ReverseString(PointRow("6"));
             agrees("reversed");
             history.StartUndoGroup(10);
             grids.StringEdits().BreakString(PointRow("3"));
             agrees("broken");
             for (int id : {10, 9, 8}) {
                 history.Undo(id);
                 agrees("undone");
             }
             for (int id : {8, 9}) {
                 history.Redo(id);
                 agrees("redone");
             }
         }},
    };
    for (const Case& c : cases) {
        agrees("before");
        c.change();
        agrees(c.name);
    }
}

} // namespace
} // namespace vn::test
