// The drawing kept in step with the survey: points and features deleted with
// what was drawn from them (a cycle in the depends table included), strings laid
// again after their points moved, the nearest string node, selection links, and
// library and survey changes passed on to exactly the entities they concern.
#include "DrawingFixture.h"
#include "testsupport/RecordingFakes.h"

#include <gtest/gtest.h>

namespace {

using cadengine::EntityKind;
using cadengine::PolylineEntity;

// Shared ground for the tests below, which build a small survey through the fixture, change it
// through the upkeep, the propagation or the CAD control, and then look at both the entities and
// the depends rows. Handles and dependants are mostly read before the change, because afterwards
// the rows that lead to them may be gone.
class SurveyUpkeepTest : public vn::test::DrawingFixture {
protected:
    // Calls made on the control, such as DeletePointCAD, reach the drawing's upkeep through this
    // pointer. The base fixture is constructed first, so the drawing already exists here.
    SurveyUpkeepTest() { cad.Control().surveyUpkeep = &drawing.Upkeep(); }
    // The rows written (the table grows in blocks of blank rows).
    std::vector<std::string> Written() {
        std::vector<std::string> rows;
        // A row reads as its cells with a space between them, so a blank row comes out as two
        // spaces.
        for (const std::string& row : DependsRows())
            if (row != "  ") rows.push_back(row);
        return rows;
    }
    drawing::SurveyUpkeep& upkeep() { return drawing.Upkeep(); }
    drawing::ChangePropagation& propagation() { return drawing.Propagation(); }
    bool Exists(const std::string& h) { return Doc().FindByHandle(h) != nullptr; }
    std::size_t RowsNaming(const std::string& h) {
        std::size_t n = 0;
        // The space after the handle ends it, so a handle does not match a longer one that starts
        // with the same characters. A row counts once even if it names the handle twice.
        for (const std::string& row : DependsRows()) n += row.find(h + " ") != std::string::npos;
        return n;
    }
    // A kerb of three points along the x axis.
    void KerbString() {
        // Drawn, these shots give one polyline through the three points and one symbol at each
        // point; later tests count on both numbers.
        Kerb();
        Shot("1", "KERB", 0, 0, 1);
        Shot("2", "KERB", 10, 0, 2);
        Shot("3", "KERB", 20, 0, 3);
        Draw();
    }
};

TEST_F(SurveyUpkeepTest, DeletingAPointRemovesItsTextSymbolAndRows) {
    Visualised("TREE", "0", {"+|3|TREE|1m|0", "T|3||E|0|$P$"});
    Shot("1", "TREE", 5, 5, 1);
    Shot("2", "TREE", 9, 9, 1);
    Draw();
    const std::string point = HandleOf("1"), other = HandleOf("2");
    // One row for the symbol and one for the text, the two visualisation lines of TREE.
    ASSERT_EQ(RowsNaming(point), 2u);
    // Read before the deletion, since the point's rows go with it and could not be asked
    // afterwards.
    const auto dependants = drawing.Depends().DependantsOf(point);
    cad.Control().DeletePointCAD(point); // through the control, as the survey edits call it
    EXPECT_FALSE(Exists(point));
    for (const std::string& h : dependants) EXPECT_FALSE(Exists(h));
    EXPECT_EQ(RowsNaming(point), 0u);
    EXPECT_TRUE(Exists(other));
    EXPECT_EQ(RowsNaming(other), 2u);
}

// Rows point -> A -> B -> A (polylines): the search goes round once, deletes
// each entity once and says so in the program log.
TEST_F(SurveyUpkeepTest, ACycleInTheDependsTableEndsAndIsLogged) {
    // Has to exist before the deletion, so that it is there to take the cycle message.
    vn::test::RecordingProgramLog log;
    const std::string point = cad.Control().CREATEpoint({0, 0, 0}, "POINTS", 0);
    bool closed = false;
    const std::string a = cad.Control().CREATEpoly({{0, 0, 0}, {1, 0, 0}}, "X", 1, "", closed, "");
    const std::string b = cad.Control().CREATEpoly({{0, 1, 0}, {1, 1, 0}}, "X", 1, "", closed, "");
    const std::string keep = cad.Control().CREATEpoint({5, 5, 0}, "POINTS", 0);
    drawing::DependsTable& table = drawing.Depends();
    table.AddDepends("", "", "");
    table.AddDepends(point, a, "STR,X,LINE1");
    table.AddDepends(a, b, "X,LINE2,OFFSET:1 ");
    table.AddDepends(b, a, "X,LINE3,OFFSET:1 ");
    // A second parent of b, outside the cycle. It shows that the deletion runs from a parent to
    // its dependants and does not climb from b back up to keep.
    table.AddDepends(keep, b, "SYM,X,LINE4");
    upkeep().DeletePointCAD(point);
    for (const std::string& h : {point, a, b}) EXPECT_FALSE(Exists(h)) << h;
    EXPECT_TRUE(Exists(keep));
    // The three rows that start from a deleted entity are gone. The row from keep stays, although
    // the b it names no longer exists.
    EXPECT_EQ(Written(), std::vector<std::string>{keep + " " + b + " ,SYM,X,LINE4,"});
    bool logged = false;
    // The walk goes point, a, b and then meets a again, so a is the handle the message names. All
    // the entries are searched because other messages may be logged too.
    for (const auto& entry : log.entries)
        logged = logged || entry.text.find("cycle through " + a) != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(SurveyUpkeepTest, FeatureDeletionFollowsParallelsAndTheFilterKeepsOtherDependants) {
    const std::string point = cad.Control().CREATEpoint({0, 0, 0}, "POINTS", 0);
    bool closed = false;
    const auto poly = [&] {
        return cad.Control().CREATEpoly({{0, 0, 0}, {1, 0, 0}}, "X", 1, "", closed, "");
    };
    // The four polylines have the same geometry; only the rows of the depends table tell them
    // apart.
    const std::string string = poly(), parallel = poly(), fluff = poly(), ofParallel = poly();
    const std::string text = cad.Control().CREATEpoint({3, 3, 0}, "X", 0);
    drawing::DependsTable& table = drawing.Depends();
    // Builds the tree point -> string -> parallel -> ofParallel, with fluff as a second dependant
    // of string and text as a second dependant of point.
    const auto fill = [&] {
        table.AddDepends("", "", "");
        table.AddDepends(point, string, "STR,X,LINE1");
        table.AddDepends(string, parallel, "X,LINE2,OFFSET:2 ");
        table.AddDepends(string, fluff, "DASH,FLUFF,,STR,X,LINE1");
        table.AddDepends(parallel, ofParallel, "DASH,FLUFF,,X,LINE2");
        table.AddDepends(point, text, "TXT,X,LINE3");
    };
    fill();
    // Removal takes two steps: this call picks the dependants whose details hold the filter text,
    // and REMOVEselecteddepends then takes them out. The row of ofParallel holds FLUFF as well,
    // but it hangs from parallel and not from string, so it stays.
    upkeep().REMOVEdependants(string, false, "FLUFF", drawing::kToDependants, false);
    upkeep().REMOVEselecteddepends();
    EXPECT_FALSE(Exists(fluff));
    EXPECT_TRUE(Exists(parallel) && Exists(ofParallel) && Exists(string));
    // Five rows were filled in and only the one from string to fluff has gone.
    EXPECT_EQ(Written().size(), 4u);

    // Deleting a feature works both ways from the string: down to parallel and ofParallel, and up
    // to the survey point, whose text then goes too.
    upkeep().DeleteFeatureCAD(string);
    for (const std::string& h : {string, parallel, ofParallel, point, text}) EXPECT_FALSE(Exists(h)) << h;
    EXPECT_TRUE(Written().empty());
}

TEST_F(SurveyUpkeepTest, MovedPointsLayTheStringAndItsOffsetLineAgain) {
    Visualised("KERB", "1", {"/|1||||", "/|2||1||"});
    Shot("1", "KERB", 0, 0, 1);
    Shot("2", "KERB", 10, 0, 2);
    Draw();
    const std::string string = HandleOf("KERB");
    ASSERT_FALSE(string.empty());
    // The offset line is the string's dependant. Its handle is kept so that the same entity can be
    // looked up after the string is laid again.
    const std::string offset = drawing.Depends().FirstDependant(string);
    // Changes only the raw survey row of point 2, from (10,0) to (10,5). The drawn line still has
    // its old end until RedoPoly reads the points again.
    grids.gridRAW.SetTextMatrix(2, grids.rcol("373839", false), "10,5,2");
    upkeep().RedoPoly(string);
    const auto& line = As<PolylineEntity>(string).vertices;
    ASSERT_EQ(line.size(), 2u);
    EXPECT_DOUBLE_EQ(line[1].point.y, 5);
    const auto& parallel = As<PolylineEntity>(offset).vertices;
    ASSERT_EQ(parallel.size(), 2u);
    // One metre to the right of the new direction (north-east).
    EXPECT_NEAR(parallel[1].point.x, 10 + 1 / std::sqrt(5.0), 1e-9);
    // The string now runs along (10,5), whose unit vector is (2,1)/√5. The normal to its right is
    // (1,-2)/√5, so an offset of 1 from (10,5) ends near (10.447, 4.106).
    EXPECT_NEAR(parallel[1].point.y, 5 - 2 / std::sqrt(5.0), 1e-9);
}

TEST_F(SurveyUpkeepTest, ClosestNodeAndWhetherThePositionLiesBeyondIt) {
    const drawing::PointArray pts{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    // Both 10.5 and 9.5 are nearest to node 1 at x = 10, but only 10.5 lies past it along the
    // string. Positions off either end, -3 and 23, give index -1 instead of the end node.
    struct Case {
        double x, y;
        int index;
        bool beyond;
    } cases[] = {{10.5, 1, 1, true}, {9.5, 1, 1, false}, {-3, 0, -1, false}, {23, 0, -1, false}};
    for (const Case& c : cases) {
        // Set to false for each case, so a true left by the case before cannot pass for this one's
        // answer.
        bool beyond = false;
        EXPECT_EQ(drawing::SurveyUpkeep::GetClosestNode(pts, 3, c.x, c.y, beyond), c.index) << c.x;
        EXPECT_EQ(beyond, c.beyond) << c.x;
    }
}

// A click's hits stand for survey points: the string's point nearest the click
// (the one before it in a segment mode when the click lies before the nearest),
// the point behind a label; a centre line with no string goes to the roads.
TEST_F(SurveyUpkeepTest, ClickedStringsAndLabelsAddTheirSurveyPoints) {
    KerbString();
    const std::string string = HandleOf("KERB");
    ASSERT_FALSE(string.empty());
    // In segment mode the expected point is the start of the segment under the click. 9.5 lies
    // between points 1 and 2, so it gives 1 although 2 is nearer; 10.5 lies between 2 and 3 and
    // gives 2 in either mode.
    struct Case {
        double x;
        bool segment;
        const char* point;
    } cases[] = {
        {10.5, false, "2"}, {10.5, true, "2"}, {9.5, false, "2"}, {9.5, true, "1"}, {0.5, true, "1"}};
    for (const Case& c : cases) {
        // A new set for each case, so that a count of two means the string itself and exactly one
        // added survey point, which comes second.
        cadengine::SelectionSet set(Doc(), "Test");
        set.Add(Doc().FindByHandle(string));
        upkeep().AddClosestSurveyPoint(set, c.x, 0.5, c.segment);
        ASSERT_EQ(set.Count(), 2u) << c.x << " " << c.segment;
        EXPECT_EQ(set.Item(1)->HandleString(), HandleOf(c.point)) << c.x << " " << c.segment;
    }

    std::string label;
    // The point's dependants include its symbol as well, so the label is picked out by its entity
    // kind.
    for (const std::string& h : drawing.Depends().DependantsOf(HandleOf("3")))
        if (Doc().FindByHandle(h)->Kind() == EntityKind::Text) label = h;
    ASSERT_FALSE(label.empty());
    std::vector<std::pair<double, double>> roadClicks;
    upkeep().roadCentreLineClicked = [&](double x, double y) { roadClicks.emplace_back(x, y); };
    bool closed = false;
    const std::string centre =
        cad.Control().CREATEpoly({{0, 50, 0}, {20, 50, 0}}, "CL-ROAD", 1, "", closed, "");
    // This line has no survey point behind it and is not on a centre line layer, so it should add
    // nothing and call nothing.
    const std::string loose = cad.Control().CREATEline({0, 60}, {1, 60}, "X", 1);
    cadengine::SelectionSet set(Doc(), "Test");
    for (const std::string& h : {label, centre, loose}) set.Add(Doc().FindByHandle(h));
    upkeep().AddClosestSurveyPoint(set, 7, 50, false);
    // The three entities picked plus point 3, found from its label. The centre line and the loose
    // line bring in no point.
    EXPECT_EQ(set.Count(), 4u);
    EXPECT_TRUE(set.Contains(Doc().FindByHandle(HandleOf("3"))));
    // The roads receive the click position itself, (7,50), and not a vertex of the centre line.
    EXPECT_EQ(roadClicks, (std::vector<std::pair<double, double>>{{7, 50}}));
    cad::ControlSelection::RemoveAllNonSurveyPoints(set);
    ASSERT_EQ(set.Count(), 1u);
    EXPECT_EQ(set.Item(0)->HandleString(), HandleOf("3"));
}

TEST_F(SurveyUpkeepTest, FeatureGridSelectionSelectsTheEntitiesOfTheRows) {
    cad.Control().MatchFeatGridSelection(); // only the header row: nothing
    const cadengine::SelectionSet* click = Doc().SelectionSets().Find("Click");
    // The set may not have been made yet, or may be there and empty; both mean that nothing was
    // selected.
    EXPECT_TRUE(!click || click->Count() == 0);
    KerbString();
    grids.gridFeat.VSFlexgrid().Selection().SetIsSelected(FeatRow("1"), true);
    grids.gridFeat.VSFlexgrid().Selection().SetIsSelected(FeatRow("3"), true);
    cad.Control().MatchFeatGridSelection();
    click = Doc().SelectionSets().Find("Click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->Count(), 2u);
    EXPECT_TRUE(click->Contains(Doc().FindByHandle(HandleOf("3"))));
    // Shown as a pick in the drawing shows it: highlighted, with a grip each.
    const cadengine::TransientGraphics& shown = cad.View().Transient();
    EXPECT_EQ(shown.highlighted.size(), 2u);
    EXPECT_EQ(shown.grips.size(), 2u);
    // Replaces the two entities selected before rather than adding to them, in the set as well as
    // in the highlights and grips.
    cad.Control().SelectFeature(HandleOf("2"));
    click = Doc().SelectionSets().Find("Click"); // a cleared selection is a new set
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->Count(), 1u);
    EXPECT_TRUE(click->Contains(Doc().FindByHandle(HandleOf("2"))));
    ASSERT_EQ(shown.highlighted.size(), 1u);
    EXPECT_EQ(cadengine::HandleText(shown.highlighted[0]), HandleOf("2"));
    EXPECT_EQ(shown.grips.size(), 1u);
}

TEST_F(SurveyUpkeepTest, ZoomToFeatureCentresOnlyWhenOffTheViewOrForced) {
    KerbString();
    cad.Control().Views().SetScreenExtents(-5, -5, 25, 5);
    double llx = 0, lly = 0, urx = 0, ury = 0;
    upkeep().ZoomToFeature(HandleOf("2"), false); // in view: nothing
    cad.Control().Views().GetScreenExtents(llx, lly, urx, ury);
    EXPECT_NEAR((llx + urx) / 2, 10, 1e-6);
    // Point 1 at x = 0 is already within the view from -5 to 25, so only the force flag makes the
    // centre move from 10 to 0.
    upkeep().ZoomToFeature(HandleOf("1"), true);
    cad.Control().Views().GetScreenExtents(llx, lly, urx, ury);
    EXPECT_NEAR((llx + urx) / 2, 0, 1e-6);
    // Moves the view well away from the kerb, so that the next call has to centre without being
    // forced.
    cad.Control().Views().SetScreenExtents(100, 100, 110, 110);
    upkeep().ZoomToFeature(HandleOf("KERB"), false); // a polyline: its first vertex
    cad.Control().Views().GetScreenExtents(llx, lly, urx, ury);
    EXPECT_NEAR((llx + urx) / 2, 0, 1e-6);
    EXPECT_NEAR((lly + ury) / 2, 0, 1e-6);
}

// Thirteen symbol rows: removing row 3 must not touch row 13, whose details
// begin with the same text.
TEST_F(SurveyUpkeepTest, RemovingVisualisationRowThreeLeavesRowThirteen) {
    std::vector<std::string> rows(13, "+|2|KB|1m|0");
    Visualised("PEG", "0",
               {rows[0], rows[1], rows[2], rows[3], rows[4], rows[5], rows[6], rows[7], rows[8], rows[9],
                rows[10], rows[11], rows[12]});
    Shot("1", "PEG", 0, 0, 0);
    Shot("2", "PEG", 5, 0, 0);
    Draw();
    // Returns the handles of the entities drawn from one visualisation line. The comma after the
    // line name ends the number, so a search for LINE1 would not find LINE13 as well.
    const auto rowsOf = [&](const std::string& line) {
        std::vector<std::string> handles;
        for (int r = 0; r < grids.gridDepends.Rows(); ++r)
            if (grids.gridDepends.TextMatrix(r, 2).find(",PEG," + line + ",") != std::string::npos)
                handles.push_back(grids.gridDepends.TextMatrix(r, 1));
        return handles;
    };
    const auto three = rowsOf("LINE3"), thirteen = rowsOf("LINE13");
    ASSERT_EQ(three.size(), 2u);
    ASSERT_EQ(thirteen.size(), 2u);
    // The return value is the number of entities changed: one symbol at each of the two points.
    EXPECT_EQ(propagation().LIBUPDATE("PEG,LINE3", "DEL", ""), 2);
    for (const std::string& h : three) EXPECT_FALSE(Exists(h));
    for (const std::string& h : thirteen) EXPECT_TRUE(Exists(h));
    EXPECT_TRUE(rowsOf("LINE3").empty());
    EXPECT_EQ(rowsOf("LINE13"), thirteen);
}

TEST_F(SurveyUpkeepTest, ALineColourChangesTheStringPolylineOnce) {
    KerbString();
    // LINE1 is the string itself, a single polyline however many points it passes through, so the
    // count is 1. LINE2 is the symbol, drawn at each of the three points.
    EXPECT_EQ(propagation().LIBUPDATEFEAT("KERB,LINE1", "COL", "5"), 1);
    EXPECT_EQ(As<PolylineEntity>(HandleOf("KERB")).colour, 5);
    EXPECT_EQ(propagation().LIBUPDATEFEAT("KERB,LINE2", "COL", "6"), 3); // a symbol per point
}

// The library editor reaches the drawing through the survey's port, not a no-op.
TEST_F(SurveyUpkeepTest, TheLibraryEditorsPortChangesTheDrawing) {
    KerbString();
    // Called through the interface, the change reaches the drawing only if the drawing overrides
    // the function.
    DrawingGeneration& port = drawing;
    port.LIBUPDATEFEAT("KERB,LINE1", "COL", "4");
    EXPECT_EQ(As<PolylineEntity>(HandleOf("KERB")).colour, 4);
}

TEST_F(SurveyUpkeepTest, ASurveyMoveTakesTheDependantsButNeverStepLines) {
    Visualised("TREE", "0", {"+|3|TREE|1m|0"});
    Shot("1", "TREE", 5, 5, 1);
    Draw();
    const std::string point = HandleOf("1");
    // Read while the symbol is the point's only dependant, before the step row is added below.
    const std::string symbol = drawing.Depends().FirstDependant(point);
    const std::string step = cad.Control().CREATEline({0, 0, 0}, {1, 0, 0}, "X", 1);
    // A point entity takes the place of a step line here, because its position is easy to check.
    // What marks it as a step line is the STEPLINE text in its row.
    const std::string stepAsPoint = cad.Control().CREATEpoint({7, 7, 0}, "X", 1);
    drawing.Depends().AddDepends(point, stepAsPoint, "STEPLINE");
    (void)step;
    // The value is a shift, not a new position: the point goes from (5,5) to (6,7) and its symbol
    // with it. The step entity keeps x = 7, where a shift would have made it 8.
    propagation().SURVEYUPDATE(point, "MOVE", "1,2,0");
    EXPECT_DOUBLE_EQ(As<cadengine::PointEntity>(point).position.x, 6);
    EXPECT_DOUBLE_EQ(As<cadengine::InsertEntity>(symbol).insertion.y, 7);
    EXPECT_DOUBLE_EQ(As<cadengine::PointEntity>(stepAsPoint).position.x, 7);
}

TEST_F(SurveyUpkeepTest, AWholeStringGoesWithItsRawRowsAndFeature) {
    KerbString();
    Visualised("WALL", "1", {"/|1||||"});
    Shot("4", "WALL", 0, 5, 0);
    Shot("5", "WALL", 9, 5, 0);
    Draw();
    const std::string kerbLine = HandleOf("KERB");
    const int rawBefore = grids.gridRAW.Rows();
    propagation().FullDeleteSpecificFeature(FeatRow("KERB"));
    EXPECT_FALSE(Exists(kerbLine));
    // The kerb's three shots leave the raw grid, so the rows of the wall move up by three and
    // point 4 goes from raw row 4 to row 1. The feature grid's reference has to follow, or it
    // would point at another shot.
    EXPECT_EQ(grids.gridRAW.Rows(), rawBefore - 3);
    EXPECT_EQ(FeatRow("KERB Features"), -1);
    EXPECT_EQ(grids.gridFeat.TextMatrix(FeatRow("4"), FieldOrder.FeatRaw), "1"); // shifted down
    EXPECT_TRUE(Exists(HandleOf("WALL")));
}

TEST_F(SurveyUpkeepTest, RemovingAFeatureKeepsTheOthers) {
    KerbString();
    Visualised("WALL", "1", {"/|1||||"});
    Shot("4", "WALL", 0, 5, 0);
    Shot("5", "WALL", 9, 5, 0);
    Draw();
    const std::string kerbLine = HandleOf("KERB"), wallLine = HandleOf("WALL");
    // The group, its string and its points go as one change of the tree: one
    // undo row, whose undo brings every row back.
    OrlithGrid& feat = grids.gridFeat;
    // Starts from an empty history with undo switched on and a group open, so that the positions
    // compared below count only what RemoveFeature records.
    feat.History().ResetUndo();
    feat.History().SetIsUndoEnabled(true);
    feat.History().StartUndoGroup(7);
    const int rowsBefore = feat.Rows(), undoRowsBefore = feat.History().UndoPosition();
    propagation().RemoveFeature("KERB");
    EXPECT_EQ(feat.History().UndoPosition() - undoRowsBefore, 1);
    feat.History().Undo(7);
    EXPECT_EQ(feat.Rows(), rowsBefore);
    EXPECT_NE(FeatRow("KERB Features"), -1);
    // Takes the rows out again, so that the checks below see the tree with the feature removed.
    feat.History().Redo(7);
    EXPECT_FALSE(Exists(kerbLine));
    EXPECT_TRUE(Exists(wallLine));
    EXPECT_EQ(FeatRow("KERB Features"), -1);
    EXPECT_TRUE(On("KERB", EntityKind::Insert).empty());
    // An empty name must match no feature; the wall's group is still there afterwards.
    propagation().RemoveFeature(""); // nothing
    EXPECT_NE(FeatRow("WALL Features"), -1);
}

// The 3D view brings each symbol's 3D drawing in beside it, and plan view
// takes it away again.
TEST_F(SurveyUpkeepTest, The3DViewAddsTheSymbolsIn3DAndPlanRemovesThem) {
    // The 3D drawing has to be among the symbols before the view changes. It is found under the
    // plan symbol's name with 3D added.
    Symbol("KB3D");
    KerbString();
    const auto in3D = [&] {
        std::size_t n = 0;
        for (cadengine::Entity* e : On("KERB", EntityKind::Insert))
            n += cadengine::As<cadengine::InsertEntity>(e)->blockName == "KB3D";
        return n;
    };
    cad.Control().Views().Go3D(1);
    EXPECT_EQ(in3D(), 3u); // one per kerb symbol
    cad.Control().Views().Go3D(0);
    EXPECT_EQ(in3D(), 0u);
    // The plan symbols stay throughout: the 3D ones are added beside them and only those are taken
    // away.
    EXPECT_EQ(On("KERB", EntityKind::Insert).size(), 3u);
}

} // namespace
