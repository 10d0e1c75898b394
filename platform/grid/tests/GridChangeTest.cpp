// A change kept as the rows it touched: undone and redone, the grid is as it
// was before and after, row identities included, and the change holds the
// changed rows only. Grids that share rows (a copy) never see each other's
// changes.
#include "platform/grid/GridChange.h"
#include "platform/grid/Grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace vn::grid;

namespace grid_change_test { // named: the test sources compile in unity batches

Grid Table(int rows) {
    Grid grid(1, 3, 1, 0);
    for (int i = 0; i < rows; ++i) grid.AddItem(std::to_string(1000 + i) + "\tKB\t" + std::string(40, 'x'));
    return grid;
}

std::vector<std::uint32_t> Identities(const Grid& grid) {
    std::vector<std::uint32_t> ids;
    for (int r = 0; r < grid.Rows(); ++r) ids.push_back(grid.RowAt(r).id);
    return ids;
}

struct Case {
    const char* name;
    std::function<void(Grid&)> edit;
    std::size_t rowsBefore, rowsAfter; // the rows the change keeps on each side
};

// Edits of a grid of 100 rows, each with the rows its change keeps.
std::vector<Case> Edits() {
    return {
        {"a text changed", [](Grid& g) { g.SetTextMatrix(50, 1, "TREE"); }, 1, 1},
        {"rows removed in the middle",
         [](Grid& g) {
             g.RemoveItem(40);
             g.RemoveItem(40);
         },
         2, 0},
        {"rows added at the end and at the start",
         [](Grid& g) {
             g.AddItem("new\tKB");
             g.AddItem("first", 1);
         },
         0, 2},
        {"removed here, changed there, added at the end",
         [](Grid& g) {
             g.RemoveItem(10);
             g.SetTextMatrix(80, 0, "moved");
             g.SetRows(g.Rows() + 100);
             g.SetTextMatrix(g.Rows() - 1, 2, "written");
             g.SetRows(g.Rows() - 50);
         },
         2, 51},
        {"rows sorted",
         [](Grid& g) {
             g.Selection().Select(90, 0, 99, 0);
             g.Sort(SortGenericDescending);
         },
         9, 9}, // a row found moved ends the matching: the rest is one run
        {"a node added and its level set",
         [](Grid& g) {
             g.Outline().SetIsSubTotal(30, true);
             g.Outline().SetLevel(30, 1);
         },
         1, 1},
        {"a column added",
         [](Grid& g) {
             g.SetCols(4);
             g.SetTextMatrix(3, 3, "x");
         },
         1, 1},
        {"everything emptied", [](Grid& g) { g.SetRows(1); }, 100, 0},
    };
}

TEST(GridChange, UndoAndRedoGiveBackTheGridBeforeAndAfterFromTheRowsTouched) {
    for (const Case& c : Edits()) {
        SCOPED_TRACE(c.name);
        Grid grid = Table(100);
        const Grid before = grid;
        GridChange change(grid);
        c.edit(grid);
        change.Finish();
        const Grid after = grid;
        const std::vector<std::uint32_t> idsAfter = Identities(grid);
        EXPECT_FALSE(change.Empty());
        EXPECT_EQ(change.RowsBefore(), c.rowsBefore);
        EXPECT_EQ(change.RowsAfter(), c.rowsAfter);
        change.Undo(grid);
        EXPECT_EQ(grid, before);
        EXPECT_EQ(Identities(grid), Identities(before));
        change.Redo(grid);
        EXPECT_EQ(grid, after);
        EXPECT_EQ(Identities(grid), idsAfter);
        change.Undo(grid);
        EXPECT_EQ(grid, before);
    }
}

// A row's selected mark is the user's, no data of the grid: marks alone are
// no change, and an undo or a redo leaves every row the mark it has, a row
// changed in place included.
TEST(GridChange, MarksAreNoChangeAndStayThroughUndoAndRedo) {
    Grid grid = Table(100);
    GridChange marks(grid);
    grid.Selection().SetIsSelected(7, true);
    marks.Finish();
    EXPECT_TRUE(marks.Empty());

    GridChange change(grid);
    grid.SetTextMatrix(7, 1, "TREE");
    grid.SetTextMatrix(8, 1, "TREE");
    grid.Selection().SetIsSelected(8, true);
    grid.RemoveItem(20);
    change.Finish();
    grid.Selection().SetIsSelected(7, false);
    grid.Selection().SetIsSelected(30, true);
    change.Undo(grid);
    EXPECT_EQ(grid.TextMatrix(7, 1), "KB");
    EXPECT_EQ(grid.Selection().SelectedRowList(), (std::vector<int>{8, 31}))
        << "the marks the rows had before the undo, the row put back unmarked";
    change.Redo(grid);
    EXPECT_EQ(grid.TextMatrix(8, 1), "TREE");
    EXPECT_EQ(grid.Selection().SelectedRowList(), (std::vector<int>{8, 30}));
}

// The rows whose text differs from the row at the same place before, found
// from the change alone, are those a comparison with a copy of the grid finds.
TEST(GridChange, TheRowsWhoseTextDiffersAreThoseACopyOfTheGridShows) {
    std::vector<Case> edits = Edits();
    edits.push_back({"a text set again and another row's changed",
                     [](Grid& g) {
                         g.SetTextMatrix(20, 0, "1019");
                         g.SetTextMatrix(20, 0, "1019");
                         g.SetTextMatrix(60, 0, "other");
                         g.SetTextMatrix(61, 1, "TREE");
                     },
                     0, 0});
    edits.push_back({"a row removed and one added after it: only the rows between shift",
                     [](Grid& g) {
                         g.RemoveItem(30);
                         g.AddItem("inserted", 40);
                     },
                     0, 0});
    for (const Case& c : edits) {
        SCOPED_TRACE(c.name);
        for (const auto& [before, after] : {std::pair{0, 0}, std::pair{0, 1}}) {
            Grid grid = Table(100);
            grid.SetTextMatrix(12, 1, "1011"); // column 1 reads as column 0 before at one row
            const Grid copy = grid;
            GridChange change(grid);
            c.edit(grid);
            change.Finish();
            std::vector<int> expected;
            for (int row = 1; row < grid.Rows(); ++row) {
                const std::string_view now = grid.TextView(row, after);
                if (row >= copy.Rows() || copy.TextView(row, before) != now) expected.push_back(row);
            }
            EXPECT_EQ(change.RowsWhoseTextDiffers(grid, before, after, 1), expected);
        }
    }
}

TEST(GridChange, NothingChangedWhenRowsAreSetToWhatTheyHeld) {
    Grid grid = Table(20);
    GridChange change(grid);
    grid.SetTextMatrix(5, 1, "TREE");
    grid.SetTextMatrix(5, 1, "KB");
    grid.Selection().SetIsSelected(6, true);
    grid.Selection().SetIsSelected(6, false);
    grid.Selection().Select(3, 0, 4, 1); // the current cell is no change
    change.Finish();
    EXPECT_TRUE(change.Empty());
}

TEST(GridChange, ItHoldsTheRowsItTouchedNotTheGrid) {
    Grid grid = Table(20000);
    GridChange change(grid);
    grid.SetTextMatrix(10000, 1, "TREE");
    grid.RemoveItem(15000);
    grid.AddItem("added");
    change.Finish();
    EXPECT_LT(change.HeldBytes(), 4096u) << "three rows of a 20,000-row grid";
}

TEST(GridChange, ANodeMadeBeforeFindsItsRowAfterUndoAndRedo) {
    Grid grid = Table(30);
    grid.Outline().SetIsSubTotal(20, true);
    GridNode node(grid, 20);
    GridChange change(grid);
    grid.RemoveItem(5);
    grid.RemoveItem(20 - 1);
    change.Finish();
    EXPECT_THROW(node.Row(), std::out_of_range);
    change.Undo(grid);
    EXPECT_EQ(node.Row(), 20);
    change.Redo(grid);
    EXPECT_THROW(node.Row(), std::out_of_range);
}

TEST(GridChange, AGridNotAsTheChangeLeftItIsRefused) {
    Grid grid = Table(10);
    GridChange change(grid);
    grid.RemoveItem(3);
    change.Finish();
    grid.AddItem("unrecorded");
    EXPECT_THROW(change.Undo(grid), std::logic_error);
    EXPECT_THROW(GridChange(grid).Redo(grid), std::logic_error) << "a change not finished holds nothing";
}

// A change inside another (a run that can be rolled back inside an edit
// undone as one): each gives back the grid as it was when it started.
TEST(GridChange, ChangesNestAndEachUndoesItsOwnStretch) {
    Grid grid = Table(50);
    const Grid start = grid;
    GridChange outer(grid);
    grid.SetTextMatrix(3, 1, "outer");
    grid.RemoveItem(40);
    const Grid middle = grid;
    {
        GridChange inner(grid);
        grid.SetTextMatrix(3, 1, "inner");
        grid.SetTextMatrix(20, 0, "inner too");
        grid.AddItem("added", 10);
        grid.RemoveItem(30);
        inner.Finish();
        inner.Undo(grid);
        EXPECT_EQ(grid, middle);
    }
    grid.SetTextMatrix(5, 2, "after");
    outer.Finish();
    const Grid end = grid;
    outer.Undo(grid);
    EXPECT_EQ(grid, start);
    outer.Redo(grid);
    EXPECT_EQ(grid, end);
}

// Grids that share rows: each change is the changing grid's own.
TEST(GridRowStore, ACopyKeepsItsRowsWhateverTheOtherGridDoes) {
    Grid grid = Table(10);
    const Grid copy = grid;
    const Grid reference = Table(10);
    grid.SetTextMatrix(2, 1, "TREE");
    grid.SetCell(CellSetting::FontItalic, 3, 0, 3, 2, true);
    grid.Selection().SetIsSelected(4, true);
    grid.Outline().SetLevel(5, 3);
    grid.RemoveItem(6);
    grid.Selection().Select(1, 0, 5, 0);
    grid.Sort(SortGenericDescending);
    EXPECT_EQ(copy, reference);
}

} // namespace grid_change_test
