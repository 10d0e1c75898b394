// The raw grid's columns, rows and cells, and attribute lines.
#include <gtest/gtest.h>

#include "RawGridFixture.h"
#include "survey/AttributeLine.h"

namespace vn::test {
namespace {

using RawGridTest = RawGridFixture;

// Checks the raw survey grid's columns, rows and cells, a few lookups on the feature tree and code
// table built beside it, and the parsing of attribute text. GoogleTest makes a new fixture for
// each grid test, so rows and columns added in one test do not reach the next. Column positions
// are shared through FieldOrder, where -1 means the column is absent; looking a column up by key
// with creation on, or verifying the standard columns, moves those positions, so they are read
// after such calls. The attribute line tests need no grid and work on plain strings.
TEST_F(RawGridTest, NewGridsHaveTheStandardColumns) {
    const vn::grid::Grid& raw = grids.gridRAW.VSFlexgrid();
    ASSERT_EQ(raw.Cols(), 4);
    EXPECT_EQ(raw.Columns().Key(1), "5");
    EXPECT_EQ(raw.TextMatrix(0, 1), "PtID");
    EXPECT_EQ(raw.Columns().Key(2), "4");
    EXPECT_EQ(raw.Columns().Key(3), "373839");
    EXPECT_EQ(raw.TextMatrix(0, 3), "XYZ");
    EXPECT_EQ(FieldOrder.RawXYZ, 3);
    EXPECT_EQ(FieldOrder.RawHa, -1);
    const vn::grid::Grid& feat = grids.gridFeat.VSFlexgrid();
    EXPECT_EQ(feat.Cols(), 10);
    EXPECT_TRUE(feat.Columns().Hidden(FieldOrder.FeatRaw));
    EXPECT_TRUE(feat.Columns().Hidden(FieldOrder.FeatHandle));
    // Both names give one column, so a write through either is seen through the other.
    EXPECT_EQ(FieldOrder.FeatModel2, FieldOrder.FeatModel);
    EXPECT_EQ(feat.Columns().ComboList(FieldOrder.FeatCurve),
              "#0;--None--|#1;Curve|#2;Gap|#3;DiscCurve|#4;DiscSt|");
}

TEST_F(RawGridTest, ColumnsByKey) {
    // With false the lookup only reports -1 and leaves the grid as it was; with true it appends
    // the column after the last one, here index 4 after 0 to 3.
    EXPECT_EQ(grids.rcol("HA+", false), -1);
    EXPECT_EQ(grids.gridRAW.Cols(), 4);
    int col = grids.rcol("HA+", true);
    EXPECT_EQ(col, 4);
    EXPECT_EQ(grids.gridRAW.Columns().Key(col), "HA+");
    EXPECT_EQ(grids.gridRAW.TextMatrix(0, col), "");
    EXPECT_EQ(FieldOrder.RawHAplus, col);

    grids.rcol("8", true), grids.rcol("9", true); // "7" missing: all three are appended
    grids.VerifyStandardRAWCols(true, false);
    // Four standard columns, HA+ at 4, "8" at 5 and "9" at 6 make seven; appending all three keys
    // again fills 7 to 9 and gives ten. Keys "8" and "9" are now held twice.
    EXPECT_EQ(grids.gridRAW.Cols(), 10);
    EXPECT_EQ(FieldOrder.RawHa, 7);
    EXPECT_EQ(FieldOrder.RawVa, 5); // the first column of the key
    EXPECT_EQ(FieldOrder.RawAttrib, -1);
    grids.VerifyStandardRAWCols(false, true);
    EXPECT_EQ(grids.gridRAW.TextMatrix(0, FieldOrder.RawAttrib), "Attrib");
}

// A blank code or height is carried down from the nearest filled row above. The third row has its
// own height 2 but takes KB from two rows up, and the row variable passed in still points at the
// third row afterwards.
TEST_F(RawGridTest, CarriedCodesAndHeights) {
    int first = Raw("", {{"4", "KB"}, {"6", "1.5"}});
    Raw("", {});
    int third = Raw("", {{"6", "2"}});
    int row = third;
    EXPECT_EQ(grids.GetRawFieldCodebyRow(row), "KB");
    EXPECT_EQ(grids.GetRawTHbyRow(row), "2");
    grids.gridRAW.SetRow(first + 1);
    // A row of -1 stands for the grid's current row, and the call writes the row it used back into
    // the variable.
    row = -1;
    EXPECT_EQ(grids.GetRawTHbyRow(row), "1.5");
    EXPECT_EQ(row, first + 1);
    row = first;
    // With its own code cleared, the first row has no shot above it to carry from, so the result
    // is empty.
    grids.gridRAW.SetTextMatrix(first, grids.rcol("4", false), "");
    EXPECT_EQ(grids.GetRawFieldCodebyRow(row), "");
}

// A shot row has an empty kind in its first column. Italics mark it deleted, which only the second
// query overlooks; rows of the other kinds tried here fail both.
TEST_F(RawGridTest, LiveShotRows) {
    struct Case {
        const char* kind;
        bool italic;
        bool live, includingDeleted;
    };
    for (const Case& c :
         {Case{"", false, true, true}, Case{"", true, false, true}, Case{"DATA", false, false, false},
          Case{"SETUP", false, false, false}, Case{"CONTROL", false, false, false},
          Case{"STNINFO", false, false, false}, Case{"INFO", false, false, false}}) {
        SCOPED_TRACE(std::string(c.kind) + (c.italic ? " italic" : ""));
        int row = Raw(c.kind, {{"5", "1"}});
        if (c.italic) GridRows::SetItalic(grids.gridRAW, row, true);
        EXPECT_EQ(grids.isRAWaXYZrow(row), c.live);
        EXPECT_EQ(grids.isRAWaXYZrowIncDeletedRows(row), c.includingDeleted);
    }
}

TEST_F(RawGridTest, NoLevelHeights) {
    EXPECT_TRUE(frmGrids::isNoLevelHeight("99", false));
    EXPECT_TRUE(frmGrids::isNoLevelHeight("-99", false));
    EXPECT_FALSE(frmGrids::isNoLevelHeight("98", true));
    // The flag decides only whether blank text counts as no level.
    EXPECT_TRUE(frmGrids::isNoLevelHeight("", true));
    EXPECT_FALSE(frmGrids::isNoLevelHeight("", false));
}

TEST_F(RawGridTest, AddRawXYZ) {
    struct Case {
        const char* id;
        const char* stored;
    };
    std::string id;
    int row = RawRows::AddShot(grids.gridRAW, "STN", {1, 2, 3.25}, id);
    // On an empty grid a DATA row goes in first at row 1, so the shot lands at row 2.
    EXPECT_EQ(row, 2);
    EXPECT_EQ(grids.gridRAW.TextMatrix(1, 0), "DATA");
    EXPECT_EQ(grids.gridRAW.RowOutlineLevel(1), 1);
    EXPECT_EQ(id, "1");
    EXPECT_EQ(XYZ(2), "1.000,2.000,3.250");
    EXPECT_EQ(RawCell(2, "4"), "STN");
    // The id is both input and output: 0 and -5 are replaced by 1 even though 1 is already taken,
    // while text such as A12 is kept. The blank id becomes 5 after four stored shots, which is not
    // one above the highest number in use.
    for (const Case& c : {Case{"0", "1"}, Case{"-5", "1"}, Case{"A12", "A12"}, Case{"", "5"}}) {
        id = c.id;
        int added = RawRows::AddShot(grids.gridRAW, "", {}, id);
        EXPECT_EQ(id, c.stored);
        EXPECT_EQ(RawCell(added, "5"), c.stored);
    }
}

TEST_F(RawGridTest, RawReferencesShift) {
    grids.gridFeat.AddItem("");
    grids.gridFeat.AddItem("");
    grids.gridFeat.AddItem("");
    grids.gridFeat.SetTextMatrix(1, FieldOrder.FeatRaw, "3");
    grids.gridFeat.SetTextMatrix(2, FieldOrder.FeatRaw, "7");
    // References beyond row 5 move by 2, so 7 becomes 9, while 3 lies before the shift and a blank
    // stays blank rather than turning into a number.
    grids.FeatureTree().ShiftRawRowRefs(5, 2);
    EXPECT_EQ(grids.gridFeat.TextMatrix(1, FieldOrder.FeatRaw), "3");
    EXPECT_EQ(grids.gridFeat.TextMatrix(2, FieldOrder.FeatRaw), "9");
    EXPECT_EQ(grids.gridFeat.TextMatrix(3, FieldOrder.FeatRaw), "");
}

TEST_F(RawGridTest, CellDataTokens) {
    grids.gridFeat.AddItem("");
    grids.AddCellData(grids.gridFeat, 1, FieldOrder.FeatMethod, "ZGEN", "2");
    grids.AddCellData(grids.gridFeat, 1, FieldOrder.FeatMethod, "SRC", "a");
    EXPECT_EQ(grids.gridFeat.Cell(vn::grid::CellSetting::Data, 1, FieldOrder.FeatMethod).Text(),
              "ZGEN:2 SRC:a ");
    // The key is given without its colon when adding but with it when extracting; each stored
    // token ends in a space.
    EXPECT_EQ(grids.ExtractCellData(grids.gridFeat, 1, FieldOrder.FeatMethod, "ZGEN:"), "2");
}

// Column 2 of the code's library row decides whether the end mark is added. KB1 is matched to the
// KB entry despite its string number, and the setting in row 0 puts a space before the mark.
TEST_F(RawGridTest, EndConditions) {
    Code("TREE", "TR");
    lib.gridLib.SetTextMatrix(lib.Table().Find("TREE"), 2, "0");
    Code("KERB", "KB");
    lib.gridLib.SetTextMatrix(lib.Table().Find("KERB"), 2, "1");
    EXPECT_EQ(grids.FeatureTree().AppendEndCondtion("TR"), "TR");
    EXPECT_EQ(grids.FeatureTree().AppendEndCondtion("KB1"), "KB1-");
    lib.gridLib.SetTextMatrix(0, GlobalSpaces, "1");
    EXPECT_EQ(grids.FeatureTree().AppendEndCondtion("KB1"), "KB1 -");
}

TEST_F(RawGridTest, GroupRowsOfTheFeatureTree) {
    EXPECT_FALSE(FeatureRows::Find(grids.gridFeat, "KERB Features").has_value());
    // The group's visible text is the code followed by " Features", while its row data keeps the
    // bare code. Finding it goes by the visible text, with letter case counting.
    OrlithNode group = FeatureRows::NewGroup(grids.gridFeat, "KERB");
    EXPECT_EQ(group.Row(), 1);
    EXPECT_EQ(group.level(), 1);
    EXPECT_EQ(grids.gridFeat.RowData(1).Text(), "KERB");
    EXPECT_EQ(FeatureRows::Find(grids.gridFeat, "KERB Features")->Row(), 1);
    EXPECT_FALSE(FeatureRows::Find(grids.gridFeat, "kerb Features").has_value());
    auto string = group.AddNode(vn::grid::NodeLastChild, "KERB", "KERB#1");
    auto first = string->AddNode(vn::grid::NodeLastChild, "1", "");
    auto second = string->AddNode(vn::grid::NodeLastChild, "2", "");
    EXPECT_FALSE(grids.IsLastSibling(first->Row()));
    EXPECT_TRUE(grids.IsLastSibling(second->Row()));
}

TEST(AttributeLineTest, ExtractAttribute) {
    struct Case {
        const char* request;
        const char* line;
        const char* value;
    };
    // A request wrapped in dollar signs may carry a factor, so 0.5 times 2 gives 1. A key without
    // its colon leaves the colon in the value, and USER followed by a number picks that word,
    // counted from 1. Double quotes hold spaces together anywhere, but single quotes do so here
    // only when the value ends the line; otherwise it stops at the first space.
    const Case cases[] = {
        {"WID:", "WID:0.5 TXT:NO", "0.5"},
        {"$WID$*2", "WID:0.5 TXT:NO", "1"},
        {"$WID$", "WID:0.5 TXT:NO", "0.5"},
        {"WID", "WID:0.5 TXT:NO", ":0.5"},
        {"USER:", "DIM1:2 USER:abc def", "abc def"},
        {"USER2", "DIM1:2 USER:abc def", "def"},
        {"HOR:", "DIM1:2 USER:abc def", ""},
        {"WID:", "WIDL:3", ""},
        {"TXT:", "TXT:\"a b c\" WID:1", "a b c"},
        {"DIM1:", "DIM1:'a b' WID:1", "a"},
        {"DIM1:", "DIM1:'a b'", "a b"},
        {"adjio:", "ADJIO:1.5 ADJLR:-0.5", "1.5"},
        {"USER5", "USER:a b", ""},     // an index past the last word
        {"TXT:", "TXT:\"a b X:1", ""}, // an unbalanced quote
        {"$WID$*", "WID:0.5", "0.5"},  // "$*" without a number: no factor
        {"$", "WID:0.5", ""},
        {"", "WID:0.5", ""},
    };
    for (const Case& c : cases) {
        std::string request = c.request;
        EXPECT_EQ(AttributeLine::ExtractAttribute(request, c.line), c.value) << c.request << " in " << c.line;
    }
}

// Keys are compared without regard to letter case, so "wid:" finds WID and its value stays 2; a
// new token is joined on after one space.
TEST(AttributeLineTest, TokensAreAddedOnlyWhenTheKeyIsAbsent) {
    std::string line = "WID:2";
    AttributeLine::AddAttributeToken(line, "wid:", "3");
    EXPECT_EQ(line, "WID:2");
    AttributeLine::AddAttributeToken(line, "HOR:", "1");
    EXPECT_EQ(line, "WID:2 HOR:1");
}

} // namespace
} // namespace vn::test
