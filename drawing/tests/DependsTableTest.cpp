// The depends table: the write protocol (clear, cut, back one, squeeze),
// recursive deletion, selective deletion, renumbering after a removed
// visualisation row, and the feature depends rows.
#include "DrawingFixture.h"
#include "survey/SurveyEdits.h"
#include "survey/frmSurveyProp.h"
#include "testsupport/RecordingFakes.h"

#include <gtest/gtest.h>

namespace {

class DependsTableTest : public vn::test::DrawingFixture {
protected:
    drawing::DependsTable& table() { return drawing.Depends(); }
    vn::grid::Grid& grid() { return grids.gridDepends.VSFlexgrid(); }
    std::string Point(double x) { return cad.Control().CREATEpoint({x, 0, 0}, "POINTS", 0); }
};

TEST_F(DependsTableTest, WritesGrowByAHundredAndACutDropsTheBlankRows) {
    table().AddDepends("", "", "");
    table().AddDepends("A", "B", "SYM,KERB,LINE2");
    EXPECT_EQ(grid().Rows(), 100);
    EXPECT_EQ(grid().TextMatrix(0, 2), ",SYM,KERB,LINE2,");
    table().AddDepends("A", "", "ignored"); // a handle with no dependant: nothing
    EXPECT_EQ(table().WritePosition(), 1);
    table().AddDepends("X", "", "");
    EXPECT_EQ(table().WritePosition(), 1);
    table().AddDepends(".", "", "");
    EXPECT_EQ(grid().Rows(), 1);
    table().AddDepends("-", "", "");
    table().AddDepends("-", "", "");
    EXPECT_EQ(table().WritePosition(), 0); // never before the first row
}

TEST_F(DependsTableTest, SqueezeKeepsBlankRowsBetweenFilledRows) {
    table().AddDepends("", "", "");
    for (const char* m : {"A", "B", "C"}) table().AddDepends(m, "D", "TXT,F,LINE1");
    grid().SetTextMatrix(1, 0, ""); // a blank row between two filled rows
    table().AddDepends("S", "", "");
    EXPECT_EQ(grid().Rows(), 3);
    EXPECT_EQ(table().WritePosition(), 3);
    EXPECT_EQ(grid().TextMatrix(2, 0), "C");
}

TEST_F(DependsTableTest, RemovingAMasterDeletesItsWholeChain) {
    const std::string point = Point(0), poly = Point(1), offset = Point(2), fluff = Point(3),
                      other = Point(4);
    table().AddDepends("", "", "");
    table().AddDepends(point, poly, "STR,KERB,LINE1");
    table().AddDepends(other, Point(5), "SYM,KERB,LINE2");
    table().AddDepends(poly, offset, "KERB,LINE2,OFFSET:1 ");
    table().AddDepends(offset, fluff, "x,FLUFF");
    table().AddDepends(".", "", "");
    table().RemoveAllDepentantCAD(point);
    for (const std::string& h : {point, poly, offset, fluff}) EXPECT_EQ(Doc().FindByHandle(h), nullptr);
    EXPECT_NE(Doc().FindByHandle(other), nullptr);
    EXPECT_EQ(grid().Rows(), 1);
    EXPECT_EQ(grid().TextMatrix(0, 0), other);
    EXPECT_EQ(table().WritePosition(), 1);
}

// A string's line is the dependant of each of its points: removing the
// points deletes it once, with its own dependants, and asks the drawing for
// no entity that is already gone (a feature of many strings asked for each
// line again at every point of it, a log line each time).
TEST_F(DependsTableTest, ADependantOfManyMastersIsDeletedOnce) {
    const std::string a = Point(0), b = Point(1), c = Point(2), line = Point(3), label = Point(4);
    table().AddDepends("", "", "");
    for (const std::string& point : {a, b, c}) table().AddDepends(point, line, "STR,KERB,LINE1");
    table().AddDepends(line, label, "TXT,KERB,LINE3");
    table().AddDepends(".", "", "");
    vn::test::RecordingProgramLog log;
    table().RemoveAllDependantsOf({a, b, c, a});
    for (const std::string& h : {a, b, c, line, label}) EXPECT_EQ(Doc().FindByHandle(h), nullptr) << h;
    EXPECT_EQ(grid().Rows(), 0);
    for (const auto& entry : log.entries)
        EXPECT_EQ(entry.text.find("no entity has the handle"), std::string::npos) << entry.text;
}

TEST_F(DependsTableTest, SpecificDependantsGoByTheirDetails) {
    const std::string p = Point(0), sym = Point(1), txt = Point(2);
    table().AddDepends("", "", "");
    table().AddDepends(p, sym, "SYM,KERB,LINE2");
    table().AddDepends(p, txt, "TXT,KERB,LINE3");
    table().AddDepends(".", "", "");
    table().RemoveSpecifiDependancies(p, ",kerb,line2,");
    EXPECT_EQ(Doc().FindByHandle(sym), nullptr);
    EXPECT_NE(Doc().FindByHandle(txt), nullptr);
    EXPECT_EQ(grid().Rows(), 1);
    EXPECT_EQ(table().WritePosition(), 1);
}

TEST_F(DependsTableTest, RenumberingAfterARemovedRowOfAFeatureNamedLine) {
    table().AddDepends("", "", "");
    table().AddDepends("1", "2", "STR,LINEX,LINE1");
    table().AddDepends("1", "3", "SYM,LINEX,LINE3,GEN10");
    table().AddDepends("1", "4", "TXT,KERB,LINE3");
    table().AddDepends("1", "5", "LINEX,LINE12,OFFSET:1 ");
    table().DependancyLineShuffle("linex", 2, -1);
    EXPECT_EQ(grid().TextMatrix(0, 2), ",STR,LINEX,LINE1,");
    EXPECT_EQ(grid().TextMatrix(1, 2), ",SYM,LINEX,LINE2,GEN10,");
    EXPECT_EQ(grid().TextMatrix(2, 2), ",TXT,KERB,LINE3,"); // another feature
    EXPECT_EQ(grid().TextMatrix(3, 2), ",LINEX,LINE11,OFFSET:1 ,");
}

// The rows of one visualisation row come from an index that must follow every
// change of the table: the table's own writes, removals that shift the rows
// below, and edits made straight in the grid (an undo, a project opened).
TEST_F(DependsTableTest, RowsOfAVisualisationRowFollowEveryChangeOfTheTable) {
    table().AddDepends("", "", "");
    table().AddDepends("P1", "S1", "SYM,KERB,LINE2");
    table().AddDepends("P1", "T1", "TXT,KERB,LINE3");
    table().AddDepends("P2", "S2", "SYM,kerb,line2"); // small letters match too
    table().AddDepends("P2", "X2", "SYM,KERB,LINE23");
    table().AddDepends("P3", "F3", "DASH,FLUFF,,STR,KERB,LINE2");
    table().AddDepends(".", "", "");
    const auto dependants = [&](const std::string& match) {
        std::vector<std::string> found;
        for (int row : table().RowsNaming(match)) found.emplace_back(table().Dependant(row));
        return found;
    };
    using List = std::vector<std::string>;
    EXPECT_EQ(dependants("KERB,LINE2"), (List{"S1", "S2", "F3"}));
    table().RemoveRow(0); // the rows below move up
    EXPECT_EQ(dependants("kerb,line2"), (List{"S2", "F3"}));
    EXPECT_EQ(table().RowOfDependant("F3"), 3);
    EXPECT_EQ(table().RowOfDependant("S1"), -1);
    grid().SetTextMatrix(0, 2, ",SYM,KERB,LINE2,"); // edited behind the table's back
    table().AddDepends("S", "", "");
    table().AddDepends("P4", "S4", "SYM,KERB,LINE2");
    EXPECT_EQ(dependants("KERB,LINE2"), (List{"T1", "S2", "F3", "S4"}));
    grid().SetRows(2); // cut from outside
    EXPECT_EQ(dependants("KERB,LINE2"), (List{"T1", "S2"}));
    EXPECT_EQ(dependants("KERB,LINE23"), List{});
    EXPECT_EQ(dependants("SYM,KERB"), (List{"T1", "S2"})); // not a line: every row searched
    table().AddDepends("", "", "");
    EXPECT_EQ(dependants("KERB,LINE2"), List{});
}

// A grid given back an earlier copy (an undo, a restore) whose change count
// equals the one the index was built at: the index is built again all the same.
TEST_F(DependsTableTest, IndexIsRebuiltAfterARestoreThatMatchesItsChangeCount) {
    table().AddDepends("", "", "");
    table().AddDepends("P1", "S1", "SYM,KERB,LINE2");
    table().AddDepends("P2", "S2", "SYM,KERB,LINE3");
    table().AddDepends(".", "", "");
    vn::grid::Grid copy = grid();
    grid().SetTextMatrix(1, 2, ",SYM,WALL,LINE1,");
    ASSERT_EQ(table().RowsNaming("KERB,LINE2"), std::vector<int>{0}); // indexed at this count
    copy.SetTextMatrix(0, 2, ",SYM,KERB,LINE3,"); // one change: the same count as the grid's
    grid() = copy;
    EXPECT_EQ(table().RowsNaming("KERB,LINE2"), std::vector<int>{});
    EXPECT_EQ(table().RowsNaming("KERB,LINE3"), (std::vector<int>{0, 1}));
    EXPECT_EQ(table().RowOfDependant("S2"), 1);
}

// The dependants of a master come from an index kept with the table: it
// follows the table's own removals (rows removed above move the rest up),
// several masters' rows going in one pass, a cycle, and an undo that brings
// rows back.
TEST_F(DependsTableTest, TheDependantsOfAMasterFollowRemovalsAndAnUndo) {
    const auto dependants = [&](const std::string& master) {
        std::vector<std::string> found;
        for (int row : table().RowsOfMaster(master)) found.emplace_back(table().Dependant(row));
        return found;
    };
    using List = std::vector<std::string>;
    std::vector<std::string> points;
    for (int i = 0; i < 6; ++i) points.push_back(Point(i));
    table().AddDepends("", "", "");
    for (int i = 0; i < 6; ++i) {
        table().AddDepends(points[i], "S" + std::to_string(i), "SYM,TREE,LINE1");
        table().AddDepends(points[i], "T" + std::to_string(i), "TXT,TREE,LINE2");
    }
    table().AddDepends("S5", points[5], "CYCLE"); // the rows go round: point 5, its symbol, point 5
    table().AddDepends(".", "", "");
    EXPECT_EQ(dependants(points[4]), (List{"S4", "T4"}));
    table().RemoveAllDependantsOf({points[1], points[2]});
    EXPECT_EQ(grid().Rows(), 13 - 4);
    EXPECT_EQ(table().WritePosition(), 13 - 4);
    EXPECT_EQ(dependants(points[4]), (List{"S4", "T4"}));
    EXPECT_EQ(table().RowOfDependant("T4"), 5);

    grids.gridDepends.History().ResetUndo();
    grids.gridDepends.History().StartUndoGroup(9);
    table().RemoveAllDepentantCAD(points[5]); // each row of the cycle once
    EXPECT_EQ(dependants(points[5]), List{});
    EXPECT_EQ(grid().Rows(), 6);
    EXPECT_EQ(Doc().FindByHandle(points[5]), nullptr);
    EXPECT_EQ(dependants(points[0]), (List{"S0", "T0"}));
    grids.gridDepends.History().Undo(9);
    EXPECT_EQ(grid().Rows(), 9);
    EXPECT_EQ(dependants(points[5]), (List{"S5", "T5"}));
    EXPECT_EQ(dependants("S5"), List{points[5]});
    EXPECT_EQ(table().RowOfDependant("T5"), 7);
}

TEST_F(DependsTableTest, DependsMethodRecordsItsSourceOncePerString) {
    Kerb();
    for (const char* id : {"1", "2", "3"}) Shot(id, "KERB", std::atof(id), 0, 0);
    Build();
    for (const char* id : {"1", "2", "3"}) {
        grids.gridFeat.SetTextMatrix(FeatRow(id), FieldOrder.FeatMethod, "15");
        grids.gridFeat.SetTextMatrix(FeatRow(id), FieldOrder.FeatAttribute, "SOURCE:CL#1");
    }
    drawing.Rebuild();
    const auto& g = grids.gridFeatDepends.VSFlexgrid();
    ASSERT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.TextMatrix(0, 0), "CL#1");
    EXPECT_EQ(g.TextMatrix(0, 1), grids.mkStringId(FeatRow("1"), false));
}

TEST_F(DependsTableTest, HelpViewDescribesBothEntities) {
    Kerb();
    Shot("1", "KERB", 0, 0, 0);
    Shot("2", "KERB", 5, 0, 0);
    Draw();
    table().LoadDependHelp();
    EXPECT_EQ(grid().Cols(), 5);
    EXPECT_EQ(grid().TextMatrix(0, 3), "VDPOINT on POINTS");
    EXPECT_EQ(grid().TextMatrix(0, 4), "VDINSERT on KERB"); // the symbol row comes before the text row
}

} // namespace

namespace {

// A visualisation row added in the library window is drawn for every string
// of its feature, and only that row.
TEST_F(DependsTableTest, NewLayerOfDependantsDrawsOneRowForEveryString) {
    Visualised("KERB", "1", {"/|1||||", "T|3||E|0|$P$"});
    for (const char* id : {"1", "2"}) Shot(id, "KERB1", std::atof(id), 0, 0);
    for (const char* id : {"3", "4"}) Shot(id, "KERB2", std::atof(id), 5, 0);
    Draw();
    const std::size_t rowsBefore = DependsRows().size();
    Visualised("KERB", "1", {"/|1||||", "T|3||E|0|$P$", "+|2|KB|1m|0"});
    lib.LoadVisGrid("KERB");
    drawing.Walk().AddNewLayerOfDependants("+", "KERB", 3);
    EXPECT_EQ(On("KERB", cadengine::EntityKind::Insert).size(), 4u);
    EXPECT_EQ(On("KERB-Text", cadengine::EntityKind::Text).size(), 4u); // not drawn again
    EXPECT_EQ(On("POINTS", cadengine::EntityKind::Point).size(), 4u);
    EXPECT_EQ(On("KERB", cadengine::EntityKind::Polyline).size(), 2u);
    const std::vector<std::string> rows = DependsRows();
    ASSERT_EQ(rows.size(), rowsBefore + 4);
    EXPECT_EQ(rows.back(), HandleOf("4") + " " +
                               On("KERB", cadengine::EntityKind::Insert).back()->HandleString() +
                               " ,SYM,KERB,LINE3,");
}

} // namespace

namespace {

// The survey properties' suppression boxes over a drawn tree: "Suppress
// Symbol" hides the tree's symbol and shows it again, "Suppress Annotation"
// its text, each leaving the other kind as it is.
TEST_F(DependsTableTest, SuppressionBoxesHideAndShowThePointsSymbolsAndTexts) {
    Visualised("TREE", "0", {"+|3|TREE|1m|0", "T|7||I|0|$P$"});
    Shot("7", "TREE", 10, 20, 5);
    Draw();
    survey::SurveyEdits edits{grids};
    frmSurveyProp pane{grids, edits};
    pane.hooks.toggleVisLayer = [this](const std::string& handle, const std::string& types, bool visible) {
        drawing.Depends().ShowDependants(handle, types, visible);
    };
    const std::string point = HandleOf("7");
    ASSERT_FALSE(point.empty());
    auto hidden = [&](const char* type) {
        std::string states;
        for (const std::string& h : table().DependantsOf(point))
            if (const cadengine::Entity* e = Doc().FindByHandle(h); e && e->TypeName() == std::string(type))
                states += e->layer.find("-HIDE") != std::string::npos ? "hidden " : "shown ";
        return states;
    };
    ASSERT_EQ(hidden("VDINSERT"), "shown ");
    ASSERT_EQ(hidden("VDTEXT"), "shown ");
    grids.gridFeat.SetRow(FeatRow("7"));
    pane.init();
    ASSERT_TRUE(pane.Enabled);
    struct Step {
        bool* box;
        void (frmSurveyProp::*click)();
        bool ticked;
        const char *symbols, *texts;
    } steps[] = {{&pane.chkSuppSym, &frmSurveyProp::chkSuppSym_Click, true, "hidden ", "shown "},
                 {&pane.chkSuppAnno, &frmSurveyProp::chkSuppAnno_Click, true, "hidden ", "hidden "},
                 {&pane.chkSuppSym, &frmSurveyProp::chkSuppSym_Click, false, "shown ", "hidden "},
                 {&pane.chkSuppAnno, &frmSurveyProp::chkSuppAnno_Click, false, "shown ", "shown "}};
    for (const Step& s : steps) {
        *s.box = s.ticked;
        (pane.*s.click)();
        EXPECT_EQ(hidden("VDINSERT"), s.symbols) << s.ticked;
        EXPECT_EQ(hidden("VDTEXT"), s.texts) << s.ticked;
    }
}

} // namespace
