/*
 * Exercises the grid outside its outline: columns and their keys, cell values and properties, rows
 * added and permuted, clip text, searching, sorting, change counters and number formats. Most
 * tests start from a grid whose cells spell out their own row and column, so a text that turns up
 * elsewhere tells where it came from. Many edits are then undone by their opposite and the grid is
 * compared as a whole with its starting state, which also catches leftovers that no single cell
 * check would see. Tables of cases build a new grid for each case wherever they edit one.
 */
#include "platform/grid/Grid.h"
#include "platform/grid/GridNumberFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vn::grid;

namespace {

// A grid of rows x cols whose cell (r, c) reads "r.c".
Grid Numbered(int rows, int cols, int fixedRows = 0) {
    // The numbers in the texts are the starting places and stay with the cells, so after a move
    // "1.1" still means row 1, column 1 of the original.
    Grid grid(rows, cols, fixedRows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) grid.SetTextMatrix(r, c, std::to_string(r) + "." + std::to_string(c));
    return grid;
}

} // namespace

TEST(Grid, ColumnKeysFindTheFirstColumnAndFollowMoves) {
    Grid grid = Numbered(2, 4);
    grid.Columns().SetKey(1, "5");
    grid.Columns().SetKey(2, "4");
    grid.Columns().SetKey(3, "4");
    // Columns 2 and 3 share the key and the lower one wins.
    EXPECT_EQ(grid.Columns().Index("4"), 2);
    EXPECT_EQ(grid.Columns().Index("373839"), -1);
    // Column 0 has no key, but an empty key is not a way to find it.
    EXPECT_EQ(grid.Columns().Index(""), -1);
    grid.Columns().SetPosition(1, 3); // "5" moves to the end, with its cells
    EXPECT_EQ(grid.Columns().Index("5"), 3);
    EXPECT_EQ(grid.Columns().Index("4"), 1);
    EXPECT_EQ(grid.TextMatrix(1, 3), "1.1");
    // Only columns 0 and 1 remain, so the key that sat on column 3 goes away with its column.
    grid.SetCols(2);
    EXPECT_EQ(grid.Columns().Index("5"), -1);
}

TEST(Grid, ColumnMovesCarryCellsAndPropertiesBothWays) {
    struct Case {
        int from, to;
        std::vector<std::string> row0;
    };
    // The target is the place the column has when the move is done. From 2 to 5, columns 3 to 5
    // each step left by one; from 5 to 2, columns 2 to 4 step right.
    for (const Case& c : {Case{2, 5, {"0.0", "0.1", "0.3", "0.4", "0.5", "0.2"}},
                          Case{5, 2, {"0.0", "0.1", "0.5", "0.2", "0.3", "0.4"}}}) {
        Grid grid = Numbered(1, 6);
        grid.SetCell(CellSetting::FontItalic, 0, c.from, -1, -1, true);
        grid.Columns().SetPosition(c.from, c.to);
        for (int col = 0; col < 6; ++col)
            EXPECT_EQ(grid.TextMatrix(0, col), c.row0[col]) << c.from << "->" << c.to;
        EXPECT_TRUE(grid.Cell(CellSetting::FontItalic, 0, c.to).AsBoolean());
        grid.Columns().SetPosition(c.to, c.from);
        // Swapping the two arguments is the exact reverse of a move, so the row must read as it
        // did at first.
        EXPECT_EQ(grid.ClipRange(0, 0, 0, 5), Numbered(1, 6).ClipRange(0, 0, 0, 5));
    }
}

// Rows whose cells end before a moved column (a raw grid's shot rows end at
// their last written column): the texts move as in a full row, and moving back
// gives the same grid.
TEST(Grid, ColumnMovesOnShortRows) {
    // The moves cross the ends of the short rows in both directions, start or finish past them,
    // and touch both the first and the last column.
    struct Case {
        int from, to;
    };
    for (const Case& c : {Case{1, 4}, Case{4, 1}, Case{2, 5}, Case{5, 0}, Case{0, 3}}) {
        Grid grid(4, 6);
        grid.SetTextMatrix(0, 5, "0.5");                         // a full row
        grid.SetTextMatrix(1, 1, "1.1");                         // ends at column 1
        grid.SetTextMatrix(2, 3, "2.3");                         // ends at column 3
        grid.SetTextMatrix(3, 0, "3.0");                         // ends at column 0
        grid.SetCell(CellSetting::FontBold, 2, 2, -1, -1, true); // a property without text
        const Grid before = grid;
        grid.Columns().SetPosition(c.from, c.to);
        for (int r = 0; r < 4; ++r) {
            std::vector<std::string> expected;
            for (int col = 0; col < 6; ++col) expected.push_back(before.TextMatrix(r, col));
            // Plain model of a move: take the text out, then put it in at the target. The order
            // matters, since the target counts places with the moved column already taken out.
            std::string moved = expected[c.from];
            expected.erase(expected.begin() + c.from);
            expected.insert(expected.begin() + c.to, moved);
            for (int col = 0; col < 6; ++col)
                EXPECT_EQ(grid.TextMatrix(r, col), expected[col]) << c.from << "->" << c.to << " row " << r;
        }
        // Follows the bold cell of column 2. It goes along when its own column moves, steps left
        // to 1 when a column passes it going right, as in 1 to 4, and steps right to 3 when one
        // passes it going left, as in 4 to 1.
        const int boldAt = c.from == 2                 ? c.to
                           : (c.from < 2 && c.to >= 2) ? 1
                           : (c.from > 2 && c.to <= 2) ? 3
                                                       : 2;
        EXPECT_TRUE(grid.Cell(CellSetting::FontBold, 2, boldAt).AsBoolean()) << c.from << "->" << c.to;
        grid.Columns().SetPosition(c.to, c.from);
        EXPECT_EQ(grid, before) << c.from << "->" << c.to;
    }
}

// Copies and moves of each kind of value, text included: copies are equal and
// independent of their source.
TEST(GridValueTest, CopiesAndMovesKeepKindAndValue) {
    // One value of each kind, with both an empty value and an empty text, so the loops below
    // assign every kind over every other.
    const std::vector<GridValue> values = {GridValue(),
                                           GridValue("C:/jobs/site 1.job"),
                                           GridValue(std::int64_t{-7}),
                                           GridValue(2.5),
                                           GridValue(true),
                                           GridValue("")};
    for (const GridValue& value : values) {
        GridValue copy = value;
        EXPECT_EQ(copy, value);
        EXPECT_EQ(copy.Text(), value.Text());
        GridValue moved = std::move(copy);
        EXPECT_EQ(moved, value);
        for (const GridValue& other : values) {
            GridValue assigned = other;
            assigned = value;
            EXPECT_EQ(assigned, value);
            assigned = GridValue(other);
            EXPECT_EQ(assigned, other);
        }
        // Source and target are the same object here; an assignment that released the old value
        // before copying would lose the text.
        GridValue self = value;
        const GridValue& alias = self;
        self = alias;
        EXPECT_EQ(self, value);
    }
    // Equality looks at the kind as well as the value: text "1", integer 1 and floating 1.0 are
    // all different.
    EXPECT_NE(GridValue("1"), GridValue(1));
    EXPECT_NE(GridValue(1), GridValue(1.0));
    EXPECT_EQ(*GridValue("x").TextPtr(), "x");
    EXPECT_EQ(GridValue(3).TextPtr(), nullptr);
    // Text is held apart from the value: a copy outlives its original, and a
    // value moved from reads as empty text rather than failing.
    auto held = std::make_unique<GridValue>("C:/jobs/site 1.job");
    // The original is on the heap so that it can be destroyed below while the copy and the moved
    // value are still being read.
    const GridValue copy = *held;
    GridValue taken = std::move(*held);
    EXPECT_EQ(held->Text(), "");
    EXPECT_EQ(*held, GridValue(""));
    EXPECT_FALSE(held->AsBoolean());
    held.reset();
    EXPECT_EQ(copy.Text(), "C:/jobs/site 1.job");
    EXPECT_EQ(taken, copy);
}

// A flag read as a number is -1 when set and 0 when not, as stored projects
// hold it; the text "True" is a flag but no number.
TEST(GridValueTest, FlagsReadAsNumbersAndTextReadAsAFlag) {
    // Blanks and letter case do not matter when text is read as a flag, so " true " counts as set,
    // yet the text itself comes back with its blanks. An empty value reads as zero, as not set and
    // as empty text.
    const struct {
        GridValue value;
        double number;
        std::int64_t integer;
        bool flag;
        const char* text;
    } cases[] = {
        {GridValue(true), -1.0, -1, true, "True"}, {GridValue(false), 0.0, 0, false, "False"},
        {GridValue("True"), 0.0, 0, true, "True"}, {GridValue(" true "), 0.0, 0, true, " true "},
        {GridValue("-1"), -1.0, -1, true, "-1"},   {GridValue("False"), 0.0, 0, false, "False"},
        {GridValue(0.0), 0.0, 0, false, "0"},      {GridValue(), 0.0, 0, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.AsNumber(), c.number) << c.text;
        EXPECT_EQ(c.value.AsInteger(), c.integer) << c.text;
        EXPECT_EQ(c.value.AsBoolean(), c.flag) << c.text;
        EXPECT_EQ(c.value.Text(), c.text);
    }
}

TEST(Grid, AddItemSplitsAtTheClipSeparatorAndInsertsOrAppends) {
    Grid grid = Numbered(3, 3);
    // The grid has three columns, so the fourth part has no cell to go to.
    grid.AddItem("a\tb\tc\textra dropped");
    grid.AddItem("x\t\ty", 1);
    ASSERT_EQ(grid.Rows(), 5);
    EXPECT_EQ(grid.TextMatrix(1, 0), "x");
    EXPECT_EQ(grid.TextMatrix(1, 1), "");
    EXPECT_EQ(grid.TextMatrix(1, 2), "y");
    EXPECT_EQ(grid.TextMatrix(2, 0), "1.0");
    EXPECT_EQ(grid.ClipRange(4, 0, 4, 2), "a\tb\tc");
    // -1 stands for the last row, here the appended one. Removing the inserted row after it leaves
    // the starting grid.
    grid.RemoveItem(-1);
    grid.RemoveItem(1);
    EXPECT_EQ(grid, Numbered(3, 3));
    // The grid is back to three rows, so an insert at 5 would leave a gap, and row 3 does not
    // exist.
    EXPECT_THROW(grid.AddItem("z", 5), std::out_of_range);
    EXPECT_THROW(grid.RemoveItem(3), std::out_of_range);
}

// A row made aside and appended equals the row the setters make, and has an
// identity of its own that nodes follow.
TEST(Grid, AppendRowEqualsTheRowTheSettersMake) {
    Grid bySetters = Numbered(1, 3);
    bySetters.AddItem("");
    bySetters.SetTextMatrix(1, 0, "7");
    bySetters.Outline().SetLevel(1, 3);
    bySetters.Outline().SetIsSubTotal(1, true);
    bySetters.SetRowKey(1, "7");
    bySetters.SetCell(CellSetting::Data, 1, 1, 1, 1, GridValue("ZGEN:1 "));

    Grid appended = Numbered(1, 3);
    // The row is filled in without the checks of the setters, with surplus cells, default
    // properties and empty data. AppendRow has to bring it into the form the setters would leave,
    // or the comparison fails.
    GridRow row;
    row.cells.resize(5); // past the last column: dropped
    row.cells[0].text = "7";
    row.cells[1].props.Mutable().data = GridValue("ZGEN:1 ");
    row.cells[2].props.Mutable(); // default properties: none kept
    row.cells[4].text = "dropped";
    row.data = GridValue(""); // an empty text is no data, as SetRowData keeps it
    row.level = 3;
    row.subTotal = true;
    row.key = "7";
    appended.AppendRow(std::move(row));
    EXPECT_EQ(appended, bySetters);
    EXPECT_EQ(appended.CellPropsAt(1, 2), nullptr);
    EXPECT_TRUE(appended.RowData(1).IsEmpty());

    // Both nodes are made before anything is inserted, one on an old row and one on the appended
    // row, and both must move down with their rows.
    GridNode first(appended, 0), second(appended, 1);
    appended.AddItem("above", 0);
    EXPECT_EQ(first.Row(), 1);
    EXPECT_EQ(second.Row(), 2);

    // Inserted between rows it is the same row, and the rows below move down.
    auto made = std::make_unique<GridRow>();
    // This row has fewer cells than the grid has columns; it must still equal a row added from the
    // text "\tx", whose first cell is empty.
    made->cells.resize(2);
    made->cells[1].text = "x";
    appended.InsertRow(1, std::move(made));
    bySetters.AddItem("above", 0);
    bySetters.AddItem("\tx", 1);
    EXPECT_EQ(appended, bySetters);
    EXPECT_EQ(first.Row(), 2);
    EXPECT_THROW(appended.InsertRow(appended.Rows() + 1, std::make_unique<GridRow>()), std::out_of_range);
}

TEST(Grid, IndexErrorsNameTheIndexAndTheRange) {
    Grid grid(3, 2);
    try {
        grid.TextMatrix(3, 0);
        // Reached only when the read above does not throw, which would otherwise pass unnoticed.
        FAIL();
    } catch (const std::out_of_range& err) {
        EXPECT_STREQ(err.what(), "row 3 is out of range (0 to 2)");
    }
    EXPECT_THROW(grid.SetTextMatrix(0, 2, "x"), std::out_of_range);
    // An index past the end is reported as out of range, while a value that no grid could accept,
    // such as a negative row count or an unknown setting, is an invalid argument.
    EXPECT_THROW(grid.SetFixedRows(4), std::out_of_range);
    EXPECT_THROW(grid.SetRows(-1), std::invalid_argument);
    EXPECT_THROW(grid.Cell(static_cast<CellSetting>(99), 0, 0), std::invalid_argument);
}

TEST(Grid, ClipReadsAndWritesARangeWithItsSeparators) {
    Grid grid = Numbered(4, 3);
    grid.Selection().Select(1, 1, 2, 2);
    EXPECT_EQ(grid.Clip(), "1.1\t1.2\r2.1\t2.2");
    // The first character parts columns and the second parts rows, so the two must differ or the
    // text could not be split again.
    grid.SetClipSeparators(",;");
    EXPECT_EQ(grid.Clip(), "1.1,1.2;2.1,2.2");
    // The selection is two rows by two columns, and text beyond it is dropped. The second row
    // gives only one cell, so the other keeps its "2.2".
    grid.SetClip("a,b,ignored;c;ignored row");
    EXPECT_EQ(grid.ClipRange(1, 1, 3, 2), "a,b;c,2.2;3.1,3.2");
    EXPECT_THROW(grid.SetClipSeparators(",,"), std::invalid_argument);
}

TEST(Grid, CellPropertiesOverARange) {
    Grid grid = Numbered(3, 3);
    grid.SetCell(CellSetting::FontItalic, 1, 0, 1, 2, true);
    // With -1 for the end row and column the call means just the one cell.
    grid.SetCell(CellSetting::Data, 0, 0, -1, -1, GridValue(std::int64_t{500010116}));
    grid.SetCell(CellSetting::ForeColor, 2, 1, -1, -1, 255);
    EXPECT_TRUE(grid.Cell(CellSetting::FontItalic, 1, 2).AsBoolean());
    EXPECT_FALSE(grid.Cell(CellSetting::FontItalic, 2, 2).AsBoolean());
    EXPECT_EQ(grid.Cell(CellSetting::Data, 0, 0), GridValue(std::int64_t{500010116}));
    EXPECT_EQ(grid.Cell(CellSetting::ForeColor, 2, 1).AsInteger(), 255);
    // Reading the text of a range gives the same form as a clip, with tabs between cells and a
    // return between rows.
    EXPECT_EQ(grid.Cell(CellSetting::Text, 0, 0, 1, 1).Text(), "0.0\t0.1\r1.0\t1.1");
    // Back to the defaults, a cell keeps no properties.
    grid.SetCell(CellSetting::FontItalic, 1, 0, 1, 2, false);
    EXPECT_EQ(grid.CellPropsAt(1, 1), nullptr);
    // A default given to cells that have none leaves their rows as they were:
    // a short row is not widened to the range, nor written.
    Grid wide = Numbered(3, 40);
    wide.AddItem("short");
    // The number of stored cells and the change counter are noted after the row is added, so what
    // follows is measured against the short row alone.
    const std::size_t cells = wide.RowAt(3).cells.size();
    const auto contents = wide.ChangeCount();
    wide.SetCell(CellSetting::FontItalic, 0, 0, 3, 39, false);
    wide.SetCell(CellSetting::Data, 3, 0, 3, 39, GridValue());
    EXPECT_EQ(wide.RowAt(3).cells.size(), cells);
    EXPECT_EQ(wide.ChangeCount(), contents);
    wide.SetCell(CellSetting::FontItalic, 3, 39, -1, -1, true); // not a default: the row takes the cell
    EXPECT_EQ(wide.RowAt(3).cells.size(), 40u);
}

TEST(Grid, ListBoxSelectionMarksTheRangeRows) {
    Grid grid = Numbered(6, 2, 1);
    grid.SetSetting(GridSetting::SelectionMode, SelectionListBox);
    // A mark outside the coming range, to show that selecting a range replaces the marks instead
    // of adding to them.
    grid.Selection().SetIsSelected(5, true);
    grid.Selection().Select(2, 0, 4, 1);
    EXPECT_EQ(grid.Selection().SelectedRows(), 3);
    // The argument counts within the selected rows from 0, so with rows 2, 3 and 4 selected the
    // valid numbers are 0 to 2.
    EXPECT_EQ(grid.Selection().SelectedRow(0), 2);
    EXPECT_EQ(grid.Selection().SelectedRow(2), 4);
    EXPECT_FALSE(grid.Selection().IsSelected(5));
    EXPECT_THROW(grid.Selection().SelectedRow(3), std::out_of_range);
}

TEST(Grid, FindRowByTextAndByPattern) {
    Grid grid(5, 2, 1);
    const char* texts[] = {"KERB", "kerb", "Kerb1", "FENCE", "KERB"};
    for (int r = 0; r < 5; ++r) grid.SetTextMatrix(r, 1, texts[r]);
    struct Case {
        const char* item;
        int start;
        bool caseSensitive, fullMatch;
        int found;
    };
    // A start of -1 begins below the fixed row, so "KERB" without regard to case is found at row
    // 1, and with it at row 4. Starting at 0 takes in the fixed row and finds it there. Without a
    // full match, part of the text is enough: "erb1" finds "Kerb1".
    for (const Case& c : {Case{"KERB", -1, false, true, 1}, Case{"KERB", -1, true, true, 4},
                          Case{"KERB", 0, true, true, 0}, Case{"erb1", -1, false, false, 2},
                          Case{"ERB1", -1, true, false, -1}, Case{"WALL", -1, false, true, -1}}) {
        EXPECT_EQ(grid.FindRow(c.item, c.start, 1, c.caseSensitive, c.fullMatch), c.found) << c.item;
    }
    EXPECT_EQ(grid.FindRowRegex("^K[a-z]+[0-9]$", -1, 1), 2);
    // The search does not wrap round to the top: the one text starting with F is in row 3, above
    // the start.
    EXPECT_EQ(grid.FindRowRegex("^F", 4, 1), -1);
    EXPECT_THROW(grid.FindRowRegex("([", 0, 1), std::invalid_argument);
}

TEST(Grid, SortOrdersTheSelectedRowsBySetting) {
    const std::vector<std::string> values = {"10", "9", "b", "A", "100"};
    struct Case {
        int setting;
        std::vector<std::string> sorted;
    };
    // In numeric order the texts without a number come before 9 and keep the order they had.
    // Generic order puts numbers first by value and then the texts. String order compares
    // characters, so descending gives "9" before "100".
    for (const Case& c : {Case{SortNumericAscending, {"b", "A", "9", "10", "100"}},
                          Case{SortGenericAscending, {"9", "10", "100", "A", "b"}},
                          Case{SortStringDescending, {"b", "A", "9", "100", "10"}},
                          Case{SortStringAscendingNoCase, {"10", "100", "9", "A", "b"}}}) {
        Grid grid(6, 1, 1);
        grid.SetTextMatrix(0, 0, "header");
        for (int r = 0; r < 5; ++r) grid.SetTextMatrix(r + 1, 0, values[r]);
        // Only the selected rows are sorted, which is why the header stays at the top.
        grid.Selection().Select(1, 0, 5, 0);
        grid.Sort(c.setting);
        EXPECT_EQ(grid.TextMatrix(0, 0), "header");
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(grid.TextMatrix(r + 1, 0), c.sorted[r]) << c.setting << " row " << r;
    }
}

TEST(Grid, ChangeCountersMoveWithContentsAndLayoutButNotWithTheSelection) {
    using Edit = std::function<void(Grid&)>;
    struct Case {
        const char* what;
        Edit edit;
        bool contents, layout;
    };
    // In this table an edit that changes the layout changes the contents too, but not the other
    // way round. Code that watches only the layout counter will miss changed texts, colours and
    // keys.
    const std::vector<Case> cases = {
        {"cell text", [](Grid& g) { g.SetTextMatrix(1, 1, "x"); }, true, false},
        {"row data", [](Grid& g) { g.SetRowData(1, GridValue(std::string("d"))); }, true, false},
        {"cell colour", [](Grid& g) { g.SetCell(CellSetting::ForeColor, 1, 1, -1, -1, GridValue(255)); },
         true, false},
        {"column key", [](Grid& g) { g.Columns().SetKey(0, "K"); }, true, false},
        {"add row", [](Grid& g) { g.AddItem("a\tb"); }, true, true},
        {"remove row", [](Grid& g) { g.RemoveItem(2); }, true, true},
        {"hide row", [](Grid& g) { g.SetRowHidden(1, true); }, true, true},
        {"hide column", [](Grid& g) { g.Columns().SetHidden(1, true); }, true, true},
        {"outline level", [](Grid& g) { g.Outline().SetLevel(1, 2); }, true, true},
        {"collapse", [](Grid& g) { g.Outline().CollapseToLevel(1); }, true, true},
        {"select",
         [](Grid& g) {
             g.Selection().Select(1, 0, 2, 1);
             g.Selection().SetIsSelected(2, true);
         },
         false, false},
    };
    for (const Case& c : cases) {
        Grid grid = Numbered(4, 3, 1);
        // The counters are compared only for a difference from this point, not for how far they
        // moved, so an edit may raise them more than once.
        auto contents = grid.ChangeCount(), layout = grid.LayoutChangeCount();
        c.edit(grid);
        EXPECT_EQ(grid.ChangeCount() != contents, c.contents) << c.what;
        EXPECT_EQ(grid.LayoutChangeCount() != layout, c.layout) << c.what;
    }
}

TEST(Grid, PermuteRowsReordersRowsWithAllTheyHold) {
    Grid grid = Numbered(5, 2, 1);
    grid.SetRowKey(3, "K3");
    grid.Outline().SetLevel(3, 2);
    auto before = grid.ChangeCount();
    // The list names, for each place from row 2 on, the old row that goes there: row 4 comes to 2,
    // row 2 to 3, and row 3 to 4 with its key and level.
    grid.PermuteRows(2, {4, 2, 3});
    EXPECT_EQ(grid.TextMatrix(1, 0), Numbered(5, 2, 1).TextMatrix(1, 0));
    EXPECT_EQ(grid.TextMatrix(2, 0), Numbered(5, 2, 1).TextMatrix(4, 0));
    EXPECT_EQ(grid.RowKey(4), "K3");
    EXPECT_EQ(grid.Outline().Level(4), 2);
    EXPECT_NE(grid.ChangeCount(), before);
    // The list must name each row from the first one to the end of the grid exactly once. These
    // leave out row 4, name row 2 twice, and reach above the first row.
    for (const std::vector<int>& bad : {std::vector<int>{2, 3}, {2, 2, 3}, {1, 2, 3}}) {
        EXPECT_THROW(grid.PermuteRows(2, bad), std::invalid_argument);
    }
    EXPECT_EQ(grid.RowKey(4), "K3"); // a refused permutation moves nothing
}

// A column's number format changes the shown decimals of its numbers, never
// a text that is not one number.
TEST(GridNumberFormat, ShowsTheDecimalsTheFormatGives) {
    struct Case {
        const char* text;
        const char* format;
        const char* shown;
    };
    // A 0 in the format always shows a digit and a # only one that is needed, so ".###" gives
    // ".25" and shows 12 without a point. Rounding carries into the whole part, as
    // 2099.99999953838 becomes 2100.000, and a negative number that rounds to zero loses its sign.
    // An empty format leaves the text as it is.
    const Case cases[] = {
        {"2099.99999953838", "0.000", "2100.000"},
        {"1000", "0.000", "1000.000"},
        {"-0.0004", "0.000", "0.000"},
        {"0.25", ".###", ".25"},
        {"-0.25", ".###", "-.25"},
        {"12.5", "#.###", "12.5"},
        {"12", ".###", "12"},
        {"3.14159", ".#", "3.1"},
        {"0.04", ".#", "0"},
        {"7.6", "0", "8"},
        {"1E-05", "0.000", "0.000"},
        {"-999", "0.000", "-999.000"},
        {"S1", "0.000", "S1"},
        {"", "0.000", ""},
        {"12.5m", "0.000", "12.5m"},
        {"2099.99999953838", "", "2099.99999953838"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vn::grid::FormatNumberText(c.text, c.format), c.shown) << c.text << " as " << c.format;
}
