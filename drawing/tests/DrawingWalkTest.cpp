// The survey drawn: point entities, one polyline per string and line row,
// symbols and texts per point, every generated entity tied to its survey row
// in the depends table.
#include "DrawingFixture.h"

#include <gtest/gtest.h>

namespace {

using cadengine::EntityKind;

// Shots are written, the feature tree is built from them and the drawing from the tree; the tests
// then look entities up by layer and kind. Points lie on "POINTS", lines and symbols on a layer
// named after the feature, texts on that name with "-Text". Draw does both steps, while Build
// followed by Rebuild leaves room to change cells in between.
class DrawingWalkTest : public vn::test::DrawingFixture {};

TEST_F(DrawingWalkTest, KerbStringsDrawPointsLinesSymbolsAndTextsTiedToTheirPoints) {
    Kerb();
    Shot("101", "KERB", 10, 20, 12.3456);
    Shot("102", "KERB", 20, 20, 12.5);
    Shot("103", "KERB", 30, 25, 12.0);
    Draw();
    EXPECT_EQ(On("POINTS", EntityKind::Point).size(), 3u);
    ASSERT_EQ(On("KERB", EntityKind::Polyline).size(), 1u);
    EXPECT_EQ(On("KERB", EntityKind::Insert).size(), 3u);
    const auto texts = On("KERB-Text", EntityKind::Text);
    ASSERT_EQ(texts.size(), 3u);
    // The formula "$P$ $Z,2$" gives the id and the level to two decimals: 12.3456 becomes 12.35.
    EXPECT_EQ(static_cast<cadengine::TextEntity*>(texts[0])->text, "101 12.35");

    const std::string p101 = HandleOf("101");
    // 101 is the first point of its string, so the row above it is the string's own, which holds
    // the polyline's handle.
    const std::string string = grids.gridFeat.TextMatrix(FeatRow("101") - 1, FieldOrder.FeatHandle);
    ASSERT_FALSE(p101.empty());
    EXPECT_EQ(Doc().FindByHandle(p101)->Kind(), EntityKind::Point);
    EXPECT_EQ(Doc().FindByHandle(string)->Kind(), EntityKind::Polyline);
    const std::vector<std::string> rows = DependsRows();
    ASSERT_EQ(rows.size(), 9u); // 3 string rows, 3 symbols, 3 texts; no blank rows left
    // The point is the master and the polyline, symbol or text its dependant. LINE1 to LINE3 give
    // the place of the visualisation row that made the entity.
    EXPECT_NE(std::find(rows.begin(), rows.end(), p101 + " " + string + " ,STR,KERB,LINE1,"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        p101 + " " + On("KERB", EntityKind::Insert)[0]->HandleString() + " ,SYM,KERB,LINE2,"),
              rows.end());
    EXPECT_NE(
        std::find(rows.begin(), rows.end(), p101 + " " + texts[0]->HandleString() + " ,TXT,KERB,LINE3,"),
        rows.end());
    EXPECT_EQ(feedback.front(), "Creating Drawing...");
    EXPECT_TRUE(feedback.back().starts_with("Drawing Completed in ")) << feedback.back();
    EXPECT_TRUE(feedback.back().ends_with("secs !"));
}

} // namespace

namespace {

using cadengine::PolylineEntity;
using cadengine::TextEntity;

TEST_F(DrawingWalkTest, OnePointStringDrawsItsPointAndNoPolyline) {
    Kerb();
    Shot("101", "KERB", 10, 20, 1);
    Draw();
    EXPECT_EQ(On("POINTS", EntityKind::Point).size(), 1u);
    // A line needs two points, so the string row keeps an empty handle, while the symbol is still
    // placed.
    EXPECT_TRUE(On("KERB", EntityKind::Polyline).empty());
    EXPECT_EQ(On("KERB", EntityKind::Insert).size(), 1u);
    EXPECT_EQ(grids.gridFeat.TextMatrix(FeatRow("101") - 1, FieldOrder.FeatHandle), "");
}

TEST_F(DrawingWalkTest, DeletedPointHasNoEntitiesAndIsLeftOutOfTheLine) {
    Kerb();
    Shot("1", "KERB", 0, 0, 0);
    const int deleted = Shot("2", "KERB", 5, 5, 0);
    Shot("3", "KERB", 10, 0, 0);
    Build();
    // Italics in the raw grid mark a shot as deleted. They are set after Build, so the point is
    // already in the tree and the drawing itself has to leave it out.
    GridRows::SetItalic(grids.gridRAW, deleted, true);
    drawing.Rebuild();
    EXPECT_EQ(On("POINTS", EntityKind::Point).size(), 2u);
    EXPECT_EQ(On("KERB", EntityKind::Insert).size(), 2u);
    EXPECT_EQ(On("KERB-Text", EntityKind::Text).size(), 2u);
    ASSERT_EQ(On("KERB", EntityKind::Polyline).size(), 1u);
    EXPECT_EQ(cadengine::As<PolylineEntity>(On("KERB", EntityKind::Polyline)[0])->vertices.size(), 2u);
}

TEST_F(DrawingWalkTest, RebuildReplacesTheSurveyEntitiesAndKeepsPureCad) {
    Kerb();
    Shot("1", "KERB", 0, 0, 0);
    Shot("2", "KERB", 10, 0, 0);
    // No depends row ties this line to a survey point, so neither of the two rebuilds may remove
    // it.
    const std::string own = cad.Control().CREATEline({0, 0, 0}, {1, 1, 0}, "MINE", 1);
    Draw();
    drawing.Rebuild();
    EXPECT_EQ(On("POINTS", EntityKind::Point).size(), 2u);
    EXPECT_EQ(On("KERB", EntityKind::Polyline).size(), 1u);
    EXPECT_NE(Doc().FindByHandle(own), nullptr);
    // Two points with a string, a symbol and a text row each make 6; rows left over from the first
    // drawing would make 12.
    EXPECT_EQ(DependsRows().size(), 6u);
}

TEST_F(DrawingWalkTest, NothingToDrawStillPreparesTheTables) {
    Kerb();
    // Stale rows, which must go even though the tree has nothing to draw; such a run also gives no
    // feedback.
    grids.gridDepends.VSFlexgrid().SetRows(3);
    drawing.Walk().CreateDrawing(true); // a feature grid of its heading row only
    EXPECT_EQ(grids.gridDepends.VSFlexgrid().Rows(), 0);
    EXPECT_TRUE(feedback.empty());

    Shot("1", "KERB", 0, 0, 0);
    Shot("2", "KERB", 10, 0, 0);
    Build();
    // False draws the selected rows only. With none selected the run still reports its completion
    // but adds no entity.
    drawing.Walk().CreateDrawing(false); // no selected row
    EXPECT_EQ(Doc().Model().entities.Count(), 0u);
    EXPECT_TRUE(feedback.back().starts_with("Drawing Completed in ")) << feedback.back();
}

TEST_F(DrawingWalkTest, SelectedRunDrawsTheTouchedStringAfterTheRowsKept) {
    Kerb();
    Shot("1", "KERB1", 0, 0, 0);
    Shot("2", "KERB1", 10, 0, 0);
    Shot("3", "KERB2", 0, 5, 0);
    Shot("4", "KERB2", 10, 5, 0);
    Draw();
    const std::size_t rowsBefore = DependsRows().size();
    const std::string secondString = grids.gridFeat.TextMatrix(FeatRow("3") - 1, FieldOrder.FeatHandle);
    drawing.Depends().RemoveAllDepentantCAD(secondString);
    // The run is limited by selection, so the string is marked through its first point, and the
    // raw rows are selected in their grid too.
    grids.gridFeat.VSFlexgrid().Selection().SetIsSelected(FeatRow("3"), true);
    for (int raw = 1; raw < grids.gridRAW.Rows(); ++raw)
        grids.gridRAW.VSFlexgrid().Selection().SetIsSelected(raw, true);
    drawing.Walk().CreateDrawing(false);
    // The first string is not selected and keeps its polyline; were it drawn again there would be
    // three.
    EXPECT_EQ(On("KERB", EntityKind::Polyline).size(), 2u);
    // Every new row follows the rows kept: the kept rows are the first ones.
    EXPECT_EQ(DependsRows().size(), rowsBefore - 2 + 2 + 4 + 2);
}

TEST_F(DrawingWalkTest, OffsetLineRowIsAParallelOfTheString) {
    Visualised("KERB", "1", {"/|1||||", "/|2||1.5||"});
    Shot("1", "KERB", 0, 0, 0);
    Shot("2", "KERB", 0, 10, 0);
    Draw();
    const auto lines = On("KERB", EntityKind::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    const auto& offset = *cadengine::As<PolylineEntity>(lines[1]);
    EXPECT_NEAR(offset.vertices[0].point.x, 1.5, 1e-9); // right of the direction of travel
    const std::vector<std::string> rows = DependsRows();
    // A parallel hangs on the string's polyline rather than on a point, and its row keeps the
    // offset.
    EXPECT_NE(
        std::find(rows.begin(), rows.end(),
                  lines[0]->HandleString() + " " + lines[1]->HandleString() + " ,KERB,LINE2,OFFSET:1.5 ,"),
        rows.end());
}

// An offset formula is worked out at every point of the string: each vertex
// of the parallel lies at its own point's offset ("L": to the left); equal
// values make a plain parallel.
TEST_F(DrawingWalkTest, OffsetFormulaIsResolvedAtEveryVertex) {
    // Each string runs north along x = 0, so an easting is the offset itself: levels 1 and 2 give
    // 1 and 2, and with "L" -1 and -2.
    const struct {
        const char* formula;
        double z0, z1;
        double x0, x1; // the parallel's eastings at its two vertices
    } cases[] = {
        {"$Z$", 1, 2, 1, 2},
        {"$Z$L", 1, 2, -1, -2},
        {"$Z$", 3, 3, 3, 3},
        {"$Z$", 0, 2, 0, 2}, // a zero value keeps its point
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string feature = "KERB" + std::to_string(++n);
        StartOver();
        Visualised(feature, "1", {"/|1||||", std::string("/|2||") + c.formula + "||"});
        Shot("1", feature, 0, 0, c.z0);
        Shot("2", feature, 0, 10, c.z1);
        Draw();
        const auto lines = On(feature, EntityKind::Polyline);
        ASSERT_EQ(lines.size(), 2u) << c.formula;
        const auto& v = cadengine::As<PolylineEntity>(lines[1])->vertices;
        ASSERT_EQ(v.size(), 2u);
        EXPECT_NEAR(v[0].point.x, c.x0, 1e-9) << c.formula << " " << c.z0;
        EXPECT_NEAR(v[1].point.x, c.x1, 1e-9) << c.formula << " " << c.z1;
        EXPECT_NEAR(v[1].point.y, 10, 1e-9);
    }
}

TEST_F(DrawingWalkTest, ClosedStringsAndHatchesGoToTheirPolyline) {
    Visualised("POND", "2", {"/|4|||SOLID"});
    Shot("1", "POND", 0, 0, 0);
    Shot("2", "POND", 10, 0, 0);
    Shot("3", "POND", 10, 10, 0);
    Build();
    // The closing mark is written after Build, which makes the tree, and Rebuild is used because
    // Draw would build the tree again.
    grids.gridFeat.SetTextMatrix(FeatRow("1") - 1, FieldOrder.FeatModel2, "1}");
    drawing.Rebuild();
    ASSERT_EQ(On("POND", EntityKind::Polyline).size(), 1u);
    const auto& pond = *cadengine::As<PolylineEntity>(On("POND", EntityKind::Polyline)[0]);
    EXPECT_TRUE(pond.IsClosed());
    EXPECT_EQ(pond.hatchName, "SOLID");
    EXPECT_EQ(pond.colour, 4);
}

// Segment texts: C, F and I follow the outgoing leg, A, D and G (after the
// first point) the incoming one, B, E and H the mean; a feature text is
// written once, at the first point, unturned.
TEST_F(DrawingWalkTest, TextOrientationsFollowTheString) {
    // At the second point the line comes in at 0 degrees and leaves at 90, so F gives 90, D gives
    // 0 and E their mean, 45. Orientation 2 writes a text at each point; 3 writes one for the
    // feature.
    struct Case {
        const char* position;
        const char* orientation;
        double secondPointAngle; // anticlockwise from east, degrees
        std::size_t count;
    } cases[] = {{"F", "2", 90, 3}, {"D", "2", 0, 3}, {"E", "2", 45, 3}, {"E", "3", 0, 1}};
    for (const Case& c : cases) {
        StartOver();
        Visualised("KERB", "1", {std::string("T|1||") + c.position + "|" + c.orientation + "|x"});
        Shot("1", "KERB", 0, 0, 0);
        Shot("2", "KERB", 10, 0, 0);  // in going east
        Shot("3", "KERB", 10, 10, 0); // out going north
        Draw();
        const auto texts = On("KERB-Text", EntityKind::Text);
        ASSERT_EQ(texts.size(), c.count) << c.position;
        const double rotation = cadengine::As<TextEntity>(texts[c.count == 1 ? 0 : 1])->rotation;
        EXPECT_NEAR(rotation * 180 / M_PI, c.secondPointAngle, 1e-9) << c.position << c.orientation;
    }
}

TEST_F(DrawingWalkTest, OnePointStringTurnsItsSegmentTextFromTheOrigin) {
    Visualised("KERB", "1", {"T|1||F|2|x"});
    Shot("1", "KERB", 10, 10, 0);
    Draw();
    const auto texts = On("KERB-Text", EntityKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    // With no leg to follow, the direction from (0, 0) to the point is taken: (10, 10) lies at 45
    // degrees.
    EXPECT_NEAR(cadengine::As<TextEntity>(texts[0])->rotation, M_PI / 4, 1e-9);
}

TEST_F(DrawingWalkTest, TxtNoKeepsThePointsTextsHidden) {
    Kerb();
    Shot("1", "KERB", 0, 0, 0);
    Build();
    grids.gridFeat.SetTextMatrix(FeatRow("1"), FieldOrder.FeatAttribute, "TXT:NO");
    drawing.Rebuild();
    // The text is still made, but on a layer of its own with "-HIDE" added.
    EXPECT_TRUE(On("KERB-Text", EntityKind::Text).empty());
    EXPECT_EQ(On("KERB-Text-HIDE", EntityKind::Text).size(), 1u);
}

TEST_F(DrawingWalkTest, FeatureTheLibraryDoesNotHoldGetsItsPointsOnly) {
    Kerb();
    Feature("FENCE", "1");
    Code("FENCE", "FENCE");
    Shot("1", "KERB", 0, 0, 0);
    Shot("2", "KERB", 10, 0, 0);
    Shot("3", "FENCE", 0, 5, 0);
    Shot("4", "FENCE", 10, 5, 0);
    Build();
    // Renamed after Build, so the tree still names a feature that the library can no longer find.
    lib.gridLib.SetTextMatrix(lib.Table().Find("FENCE"), 0, "GONE"); // the library lost the feature
    drawing.Rebuild();
    EXPECT_EQ(On("POINTS", EntityKind::Point).size(), 4u);
    EXPECT_TRUE(On("FENCE", EntityKind::Polyline).empty());
    EXPECT_TRUE(On("FENCE", EntityKind::Insert).empty());
}

// The drawn fixture, as a user sees it on screen.
TEST_F(DrawingWalkTest, ScreenshotOfTheDrawnFixture) {
    Visualised("KERB", "1", {"/|1||||", "+|2|KB|1m|0", "T|3||C|2|$P$ $Z,2$"});
    Visualised("TREE", "0", {"+|3|TREE|$spr$|0", "T|7||I|0|$P$"});
    const double kerb[][3] = {{0, 0, 10.1}, {8, 1, 10.2}, {16, 3, 10.35}, {24, 6, 10.5}, {32, 10, 10.62}};
    int id = 100;
    // The id is counted on across both loops, giving 101 to 105 and 106 to 110, so no two shots
    // share one, the trees at 201 and 202 included.
    for (const auto& p : kerb) Shot(std::to_string(++id), "KERB1", p[0], p[1], p[2]);
    for (const auto& p : kerb) Shot(std::to_string(++id), "KERB2", p[0] + 2, p[1] - 6, p[2] - 0.15);
    Shot("201", "TREE", 10, 12, 11);
    Shot("202", "TREE", 24, 16, 11.4);
    Build();
    grids.gridFeat.SetTextMatrix(FeatRow("201"), FieldOrder.FeatAttribute, "SPR:4,3,2,3");
    grids.gridFeat.SetTextMatrix(FeatRow("202"), FieldOrder.FeatAttribute, "SPR:5,5,5,5");
    drawing.Rebuild();
    cad.resize(900, 600);
    cad.show();
    cad.Control().Views().ZoomFactor(-1);
    const QImage shot = cad.grab().toImage();
    shot.save(QString(VN_TEST_OUTPUT_DIR) + "/drawn_survey.png");
    EXPECT_EQ(On("KERB", EntityKind::Polyline).size(), 2u);
}

} // namespace

namespace {

// The surface-model display: points coloured by their Model cell, each leg of
// a string drawn on "$DTM-Breaklines", green after a breakline point.
TEST_F(DrawingWalkTest, SurfaceModelColouringOfPointsAndLegs) {
    Kerb();
    Shot("1", "KERB", 0, 0, 0);
    Shot("2", "KERB", 10, 0, 0);
    Shot("3", "KERB", 20, 0, 0);
    Draw();
    grids.gridFeat.SetTextMatrix(FeatRow("1"), FieldOrder.FeatModel, "2");
    grids.gridFeat.SetTextMatrix(FeatRow("2"), FieldOrder.FeatModel, "0");
    drawing.Walk().ColorPoints(true);
    // A Model cell of 2 colours the point 3, and a cell of 0 colours it 1.
    EXPECT_EQ(Doc().FindByHandle(HandleOf("1"))->colour, 3);
    EXPECT_EQ(Doc().FindByHandle(HandleOf("2"))->colour, 1);
    drawing.Walk().ColorLines(true);
    const auto legs = On("$DTM-Breaklines", EntityKind::Line);
    // Three points make two legs, and each takes its colour from the point it starts at: point 1
    // with cell 2 gives 3, point 2 with cell 0 gives 251.
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs[0]->colour, 3);
    EXPECT_EQ(legs[1]->colour, 251);
    drawing.Walk().ColorPoints(false);
    EXPECT_EQ(Doc().FindByHandle(HandleOf("1"))->colour, 7);
}

// Sizes asked again for a drawn entity come from its survey point.
TEST_F(DrawingWalkTest, SizeOfAnEntityComesFromItsSurveyPoint) {
    Kerb();
    Shot("1", "KERB", 0, 0, 0);
    Build();
    grids.gridFeat.SetTextMatrix(FeatRow("1"), FieldOrder.FeatAttribute, "DIA:0.8");
    drawing.Rebuild();
    const std::string symbol = On("KERB", EntityKind::Insert).at(0)->HandleString();
    // The symbol's depends row leads to its master, point 1, whose attribute DIA:0.8 fills the
    // placeholder. A handle that is no dependant gives -1.
    EXPECT_DOUBLE_EQ(drawing.ReSpecifySize(symbol, "$DIA$"), 0.8);
    EXPECT_DOUBLE_EQ(drawing.ReSpecifySize(HandleOf("1"), "$DIA$"), -1); // a master, not a dependant
    EXPECT_DOUBLE_EQ(drawing.ReSpecifySize("FFFF", "$DIA$"), -1);
    // "$P$" becomes the id 1 and "$DIA,2$" the size to two decimals.
    EXPECT_EQ(drawing.TextFormulaByHandle(symbol, "$P$/$DIA,2$"), "1/0.80");
}

} // namespace
