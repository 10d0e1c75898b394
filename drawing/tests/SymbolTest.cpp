// Symbols at the points of a string: size formulas, the tree spread, the
// multi-point methods and the levels they take.
#include "DrawingFixture.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

using cadengine::EntityKind;
using cadengine::InsertEntity;

class SymbolTest : public vn::test::DrawingFixture {
protected:
    InsertEntity& OnlySymbol(const std::string& layer) {
        const auto inserts = On(layer, EntityKind::Insert);
        EXPECT_EQ(inserts.size(), 1u);
        return *cadengine::As<InsertEntity>(inserts.at(0));
    }
    void SetMethod(const std::string& id, const std::string& method, const std::string& attributes = "") {
        grids.gridFeat.SetTextMatrix(FeatRow(id), FieldOrder.FeatMethod, method);
        grids.gridFeat.SetTextMatrix(FeatRow(id), FieldOrder.FeatAttribute, attributes);
    }
};

TEST_F(SymbolTest, SizeFormulasAtThePrintingScale) {
    Kerb();
    Shot("1", "KERB", 0, 0, 0);
    Build();
    const int row = FeatRow("1");
    grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatAttribute, "DIA:0.6");
    struct Case {
        double scale;
        const char* formula;
        bool useDefault;
        double size;
    } cases[] = {{500, "5", true, 2.5},    {500, "2.5m", true, 2.5},    {500, "2.5mm", true, 1.25},
                 {1000, "", true, 2},      {1000, "", false, -999.999}, {500, "$DIA$", false, 0.6},
                 {500, "DIA:", true, 0.6}, {500, "$GIR$", true, 1}};
    for (const Case& c : cases) {
        cad.Control().PaperSpace().SetPrintingScale(c.scale);
        drawing.Walk().CreateDrawing(false); // takes up the scale
        drawing::GenerationContext probe{drawing.Walk().Rows(), cad.Control(), drawing.Depends(),
                                         drawing.Walk().State()};
        probe.printScale = c.scale;
        drawing::SymbolGeneration symbols(probe);
        EXPECT_DOUBLE_EQ(symbols.ProcessSizeFormula(c.formula, row, c.useDefault), c.size) << c.formula;
    }
}

TEST_F(SymbolTest, SpreadWidensTheTreeSymbolAndMovesIt) {
    Visualised("TREE", "0", {"+|3|TREE|$spr$|0"});
    Shot("1", "TREE", 100, 200, 5);
    Build();
    grids.gridFeat.SetTextMatrix(FeatRow("1"), FieldOrder.FeatAttribute, "SPR:2,1,1,3");
    drawing.Rebuild();
    const InsertEntity& tree = OnlySymbol("TREE");
    EXPECT_DOUBLE_EQ(tree.xScale, 4);
    EXPECT_DOUBLE_EQ(tree.yScale, 3);
    EXPECT_DOUBLE_EQ(tree.insertion.x, 99);    // 1 west
    EXPECT_DOUBLE_EQ(tree.insertion.y, 200.5); // 0.5 north
}

TEST_F(SymbolTest, SymNoDrawsNoSymbol) {
    Kerb();
    Shot("1", "KERB", 0, 0, 0);
    Build();
    grids.gridFeat.SetTextMatrix(FeatRow("1"), FieldOrder.FeatAttribute, "sym:no");
    drawing.Rebuild();
    EXPECT_TRUE(On("KERB", EntityKind::Insert).empty());
}

// "CROSS" marks codes the library does not know; the program ships it, so it
// draws even when the user's symbol folder has none of that name.
TEST_F(SymbolTest, ASymbolMissingFromTheUsersFolderComesFromTheProgramsOwn) {
    Visualised("ODD", "0", {"+|1|CROSS|1|0", "+|2|NOSUCH|1|0"});
    Shot("1", "ODD", 10, 20, 0);
    Build();
    drawing.Rebuild();
    const auto inserts = On("ODD", EntityKind::Insert);
    ASSERT_EQ(inserts.size(), 1u); // the symbol nobody has is passed over
    const InsertEntity& cross = *cadengine::As<InsertEntity>(inserts[0]);
    EXPECT_EQ(cross.blockName, "CROSS");
    const cadengine::Block* block = Doc().FindBlock("CROSS");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->entities.Count(), 2u);
}

// The user's own symbol wins over the program's, whatever the case of its file name.
TEST_F(SymbolTest, TheUsersOwnSymbolWinsWhateverItsFileNameCase) {
    Symbol("cross"); // one circle, where the program's CROSS has two lines
    Visualised("ODD", "0", {"+|1|CROSS|1|0"});
    Shot("1", "ODD", 10, 20, 0);
    Build();
    drawing.Rebuild();
    ASSERT_EQ(On("ODD", EntityKind::Insert).size(), 1u);
    const cadengine::Block* block = Doc().FindBlock("CROSS");
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->entities.Count(), 1u);
    EXPECT_EQ(block->entities.Item(0)->Kind(), EntityKind::Circle);
}

// Method 10: one symbol between two points, the second point a further master.
TEST_F(SymbolTest, TwoPointSymbolSpansItsPointsAndTakesTheSecondAsMaster) {
    Visualised("GATE", "1", {"+|1|KB|1m|0"});
    Shot("1", "GATE", 0, 0, 10);
    Shot("2", "GATE", 0, 4, 12);
    Build();
    SetMethod("1", "10");
    SetMethod("2", "10");
    grids.gridFeat.SetCell(vn::grid::CellSetting::Data, FeatRow("1"), FieldOrder.FeatMethod, FeatRow("1"),
                           FieldOrder.FeatMethod, vn::grid::GridValue(std::string("ZGEN:4 ")));
    drawing.Rebuild();
    const InsertEntity& gate = OnlySymbol("GATE");
    EXPECT_DOUBLE_EQ(gate.insertion.x, 0);
    EXPECT_DOUBLE_EQ(gate.insertion.y, 2);
    EXPECT_DOUBLE_EQ(gate.insertion.z, 12); // level rule 4: the highest
    EXPECT_DOUBLE_EQ(gate.xScale, 4);
    EXPECT_DOUBLE_EQ(gate.yScale, 4);
    const std::vector<std::string> rows = DependsRows();
    const std::string h = gate.HandleString();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), HandleOf("1") + " " + h + " ,SYM,GATE,LINE1,GEN10,"), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), HandleOf("2") + " " + h + " ,SYM,GATE,LINE1,GEN10,"), 1);
}

// Method 12: a symbol between two points and beside them by "WID:" (of the first
// point, else of the second), half the width to the right of the direction of
// travel; a negative width lays it to the left.
TEST_F(SymbolTest, TwoPointAndWidthSymbolLiesToTheRightOfItsPoints) {
    struct Case {
        const char* what;
        double x2, y2;
        const char *first, *second;
        double x, y;
    };
    const Case cases[] = {
        {"north", 0, 4, "WID:2", "", 1, 2},
        {"east", 4, 0, "WID:2", "", 2, -1},
        {"south", 0, -4, "WID:2", "", -1, -2},
        {"west", -4, 0, "WID:2", "", -2, 1},
        {"north, width left", 0, 4, "WID:-2", "", -1, 2},
        {"north, second's width", 0, 4, "", "WID:2", 1, 2},
    };
    // One feature for each case, 100 m apart.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "BAY" + std::to_string(i), id = std::to_string(10 * i + 1);
        Visualised(name, "1", {"+|1|KB|1m|0"});
        Shot(id, name, 100.0 * i, 0, 10);
        Shot(id + "b", name, 100.0 * i + cases[i].x2, cases[i].y2, 10);
    }
    Build();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string id = std::to_string(10 * i + 1);
        SetMethod(id, "12", cases[i].first);
        SetMethod(id + "b", "12", cases[i].second);
    }
    drawing.Rebuild();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const InsertEntity& bay = OnlySymbol("BAY" + std::to_string(i));
        EXPECT_NEAR(bay.insertion.x, 100.0 * i + c.x, 1e-9);
        EXPECT_NEAR(bay.insertion.y, c.y, 1e-9);
        EXPECT_DOUBLE_EQ(bay.xScale, 2);
        EXPECT_DOUBLE_EQ(bay.yScale, 4);
    }
}

// A survey point's move reaches a symbol generated from several points as a
// regeneration from its survey points, not as a plain shift.
TEST_F(SymbolTest, ASurveyMoveGeneratesATwoPointSymbolAgain) {
    Visualised("GATE", "1", {"+|1|KB|1m|0"});
    Shot("1", "GATE", 0, 0, 10);
    Shot("2", "GATE", 0, 4, 12);
    Build();
    SetMethod("1", "10");
    SetMethod("2", "10");
    drawing.Rebuild();
    cad.Control().surveyUpkeep = &drawing.Upkeep();
    const std::string gate = OnlySymbol("GATE").HandleString();
    drawing.Propagation().SURVEYUPDATE(HandleOf("2"), "MOVE", "0,3,0");
    EXPECT_DOUBLE_EQ(OnlySymbol("GATE").insertion.y, 2); // laid again between the points
    EXPECT_DOUBLE_EQ(OnlySymbol("GATE").xScale, 4);
    cad.Control().ChangeProperty(gate, "MOVE", "0,3,0", false); // without the flag: shifted only
    EXPECT_DOUBLE_EQ(OnlySymbol("GATE").insertion.y, 5);
}

// A multi-point method without the points it needs draws a one-point symbol.
TEST_F(SymbolTest, MultiPointMethodsShortOfPointsDrawAtThePoint) {
    struct Case {
        const char* method;
        int points;
        const char* attributes;
    } cases[] = {{"10", 1, ""}, {"11", 2, ""}, {"12", 2, ""}};
    for (const Case& c : cases) {
        StartOver();
        Visualised("GATE", "1", {"+|1|KB|1m|0"});
        for (int i = 0; i < c.points; ++i) Shot(std::to_string(i + 1), "GATE", 0, 4.0 * i, 0);
        Build();
        for (int i = 0; i < c.points; ++i) SetMethod(std::to_string(i + 1), c.method, c.attributes);
        drawing.Rebuild();
        const auto inserts = On("GATE", EntityKind::Insert);
        ASSERT_FALSE(inserts.empty()) << c.method;
        const auto& first = *cadengine::As<InsertEntity>(inserts[0]);
        EXPECT_DOUBLE_EQ(first.insertion.y, 0) << c.method;
        EXPECT_DOUBLE_EQ(first.xScale, 1) << c.method;
    }
}

// Method 13 over three points: the symbol spans the first two (length 4
// north) and reaches the third (width 2 to the right); "STEPS:4", on whichever
// point first holds it, divides it into four treads by three lines across it.
// A rebuild draws them again rather than beside the old ones; "SYM:NO" draws
// neither symbol nor lines.
TEST_F(SymbolTest, StepsSymbolDrawsItsTreadLinesAcrossIt) {
    struct Case {
        const char* what;
        const char *first, *third;
        size_t lines;
    } cases[] = {
        {"steps on the first point", "STEPS:4", "", 3},
        {"steps on the third point", "", "STEPS:4", 3},
        {"no symbol", "STEPS:4 SYM:NO", "", 0},
        {"one step", "STEPS:1", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        Visualised("STEP", "1", {"+|1|KB|1m|0"});
        Shot("1", "STEP", 0, 0, 10);
        Shot("2", "STEP", 0, 4, 10);
        Shot("3", "STEP", 2, 4, 10);
        Build();
        SetMethod("1", "13", c.first);
        SetMethod("2", "13");
        SetMethod("3", "13", c.third);
        drawing.Rebuild();
        drawing.Rebuild();
        const auto lines = On("CAD", EntityKind::Polyline);
        ASSERT_EQ(lines.size(), c.lines);
        if (c.lines == 0) continue;
        const InsertEntity& flight = OnlySymbol("STEP");
        EXPECT_DOUBLE_EQ(flight.xScale, 2);
        EXPECT_DOUBLE_EQ(flight.yScale, 4);
        const std::vector<std::string> rows = DependsRows();
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto& v = static_cast<cadengine::PolylineEntity*>(lines[i])->vertices;
            ASSERT_EQ(v.size(), 2u);
            EXPECT_NEAR(v[0].point.x, 0, 1e-9);
            EXPECT_NEAR(v[1].point.x, 2, 1e-9);
            EXPECT_NEAR(v[0].point.y, 1.0 + i, 1e-9);
            EXPECT_NEAR(v[1].point.y, 1.0 + i, 1e-9);
            EXPECT_EQ(std::count(rows.begin(), rows.end(),
                                 HandleOf("1") + " " + lines[i]->HandleString() + " ,STEPLINE,"),
                      1);
        }
    }
}

// A survey move of a steps feature's point lays the flight again and its
// tread lines with it: the old lines go, the new ones divide the new length.
TEST_F(SymbolTest, ASurveyMoveLaysTheStepsTreadLinesAgain) {
    Visualised("STEP", "1", {"+|1|KB|1m|0"});
    Shot("1", "STEP", 0, 0, 10);
    Shot("2", "STEP", 0, 4, 10);
    Shot("3", "STEP", 2, 4, 10);
    Build();
    SetMethod("1", "13", "STEPS:4");
    SetMethod("2", "13");
    SetMethod("3", "13");
    drawing.Rebuild();
    cad.Control().surveyUpkeep = &drawing.Upkeep();
    ASSERT_EQ(On("CAD", EntityKind::Polyline).size(), 3u);
    // Point 2 moved 4 m north in the survey, then the move reaches the drawing.
    const int raw = drawing.Walk().Rows().RawRow(FeatRow("2"));
    grids.gridRAW.VSFlexgrid().SetTextMatrix(raw, FieldOrder.RawXYZ, Qivutils::Pt3DToCSV({0, 8, 10}));
    drawing.Propagation().SURVEYUPDATE(HandleOf("2"), "MOVE", "0,4,0");
    EXPECT_DOUBLE_EQ(OnlySymbol("STEP").yScale, 8);
    const auto lines = On("CAD", EntityKind::Polyline);
    ASSERT_EQ(lines.size(), 3u);
    std::vector<double> treads;
    for (const cadengine::Entity* line : lines) {
        const auto& v = static_cast<const cadengine::PolylineEntity*>(line)->vertices;
        ASSERT_EQ(v.size(), 2u);
        EXPECT_NEAR(v[0].point.y, v[1].point.y, 1e-9);
        treads.push_back(v[0].point.y);
    }
    std::sort(treads.begin(), treads.end());
    EXPECT_NEAR(treads[0], 2, 1e-9);
    EXPECT_NEAR(treads[1], 4, 1e-9);
    EXPECT_NEAR(treads[2], 6, 1e-9);
    const std::vector<std::string> rows = DependsRows();
    EXPECT_EQ(
        std::count_if(rows.begin(), rows.end(),
                      [](const std::string& row) { return row.find(",STEPLINE,") != std::string::npos; }),
        3);
}

TEST(LevelRules, GiveTheLevelOfTheirChoice) {
    const drawing::Point a{0, 0, 3}, b{0, 0, 1}, c{0, 0, 2};
    struct Case {
        int points, rule;
        double level;
    } cases[] = {{2, 0, 3}, {2, 1, 1}, {3, 1, 2}, {3, 2, 2}, {3, 3, 1},
                 {3, 4, 3}, {2, 5, 2}, {3, 5, 2}, {3, 6, 0}};
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(drawing::GetZinsertionParameter(k.points, k.rule, a, b, c), k.level)
            << k.points << " points, rule " << k.rule;
    EXPECT_EQ(drawing::midval(1, 2, 3), 2);
    EXPECT_EQ(drawing::midval(3, 1, 2), 2);
    EXPECT_EQ(drawing::midval(2, 3, 1), 2);
}

} // namespace
