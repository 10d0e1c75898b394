// The selected rows a grid keeps as it changes: after every change that adds,
// removes, moves or replaces rows, the list equals a walk over the rows.
#include "platform/grid/Grid.h"
#include "platform/grid/GridChange.h"
#include "platform/grid/GridRowWrites.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vn::grid;

namespace grid_selected_rows_test { // named: the test sources compile in unity batches

// Reads the mark on each row directly, without using the list that the selection keeps, so it can
// serve as the independent answer.
std::vector<int> Walked(const Grid& grid) {
    std::vector<int> rows;
    for (int r = 0; r < grid.Rows(); ++r)
        if (grid.RowAt(r).selected) rows.push_back(r);
    return rows;
}

// Twenty rows numbered 100 to 119 below a header, rows 3, 8 and 15 selected.
Grid Marked() {
    // The header takes row 0, so row r holds the number 99 + r and the last row is 20.
    Grid grid(1, 2, 1, 0);
    for (int i = 0; i < 20; ++i) grid.AddItem(std::to_string(100 + i) + "\tKB");
    for (int row : {3, 8, 15}) grid.Selection().SetIsSelected(row, true);
    return grid;
}

TEST(GridSelectedRows, TheListFollowsEveryChangeOfTheRows) {
    struct Case {
        const char* name;
        std::function<void(Grid&)> edit;
        std::vector<int> selected; // the rows selected after it
    };
    // Each case starts from marks at 3, 8 and 15, and the expected rows are those marks after the
    // shift. An added row pushes the marks below it down by one, and a removed row pulls them up
    // by one.
    const std::vector<Case> cases = {
        {"nothing", [](Grid&) {}, {3, 8, 15}},
        {"a row added above", [](Grid& g) { g.AddItem("new", 1); }, {4, 9, 16}},
        {"a row made outside inserted between",
         [](Grid& g) {
             auto row = std::make_unique<GridRow>();
             row->selected = true;
             g.InsertRow(5, std::move(row));
         },
         {3, 5, 9, 16}},
        {"a selected row removed", [](Grid& g) { g.RemoveItem(8); }, {3, 14}},
        {"rows removed in one pass",
         [](Grid& g) {
             // All three numbers mean rows as they stood before the call. Row 3 goes with its
             // mark, row 8 loses two rows above it and becomes 6, and row 15 loses three and
             // becomes 12.
             g.RemoveItems({1, 3, 10});
         },
         {6, 12}},
        {"rows cut from the end", [](Grid& g) { g.SetRows(10); }, {3, 8}},
        {"a mark taken off and one put on",
         [](Grid& g) {
             g.Selection().SetIsSelected(8, false);
             g.Selection().SetIsSelected(1, true);
         },
         {1, 3, 15}},
        {"the rows sorted descending",
         [](Grid& g) {
             // This range only tells Sort what to order; outside list-box mode it leaves the marks
             // alone. Reversing rows 1 to 20 sends row r to 21 - r, so 3, 8 and 15 become 18, 13
             // and 6.
             g.Selection().Select(1, 0, 20, 0);
             g.Sort(SortNumericDescending);
         },
         {6, 13, 18}},
        {"rows put in another order",
         [](Grid& g) {
             g.PermuteRows(1, {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
         },
         {6, 13, 18}},
        {"a node moved below its sibling",
         [](Grid& g) {
             // The two nodes split the rows into blocks 2 to 8 and 9 to 20. Swapping them moves
             // the first block down by 12 and the second up by 7, so 3 and 8 become 15 and 20, and
             // 15 becomes 8.
             g.Outline().SetIsSubTotal(2, true);
             g.Outline().SetIsSubTotal(9, true);
             g.Outline().MoveNode(2, NodeMoveDown);
         },
         {8, 15, 20}},
        {"the contents of another grid taken",
         [](Grid& g) {
             Grid other = Marked();
             other.Selection().SetIsSelected(4, true);
             g.TakeContentsOf(std::move(other));
         },
         {3, 4, 8, 15}},
        {"a copy assigned", [](Grid& g) { g = Grid(Marked()); }, {3, 8, 15}},
        {"list-box selection of a range",
         [](Grid& g) {
             // In this mode selecting a range replaces the marks, so the old ones at 3 and 15 are
             // gone.
             g.SetSetting(GridSetting::SelectionMode, SelectionListBox);
             g.Selection().Select(7, 0, 9, 1);
         },
         {7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid grid = Marked();
        EXPECT_EQ(grid.Selection().SelectedRowList(), Walked(grid)); // read before: the list was kept
        c.edit(grid);
        EXPECT_EQ(grid.Selection().SelectedRowList(), c.selected);
        EXPECT_EQ(grid.Selection().SelectedRowList(), Walked(grid));
        EXPECT_EQ(grid.Selection().SelectedRows(), static_cast<int>(c.selected.size()));
    }
}

// An undo and a redo put rows back with the marks the rows have now (a
// mark is no data of the change): in place, and with rows added and removed
// around them; the list of the selected rows follows.
TEST(GridSelectedRows, UndoAndRedoKeepTheMarksTheRowsHave) {
    // The second edit ends with marks at 4, 11 and 15: row 8 leaves with its mark, a new one is
    // set, and the added row shifts them all down. The undo brings row 8 back unmarked, so the
    // count stays at three.
    const std::vector<std::function<void(Grid&)>> edits = {
        [](Grid& g) {
            g.SetTextMatrix(3, 0, "changed");
            g.Selection().SetIsSelected(3, false);
        },
        [](Grid& g) {
            g.RemoveItem(8);
            g.Selection().SetIsSelected(10, true);
            g.AddItem("added", 2);
        },
        [](Grid& g) {
            g.SetRows(5);
            g.Selection().SetIsSelected(1, true);
        },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        SCOPED_TRACE(i);
        Grid grid = Marked();
        // The change is opened before the edit and finished after it; only then can it be undone
        // and redone.
        GridChange change(grid);
        edits[i](grid);
        change.Finish();
        const std::vector<int> after = grid.Selection().SelectedRowList();
        EXPECT_EQ(after, Walked(grid));
        change.Undo(grid);
        EXPECT_EQ(grid.Selection().SelectedRowList(), Walked(grid));
        EXPECT_EQ(grid.Selection().SelectedRows(), static_cast<int>(after.size()))
            << "the rows marked keep their marks; the rows put back come unmarked";
        change.Redo(grid);
        EXPECT_EQ(grid.Selection().SelectedRowList(), after) << "the same rows, with the marks they kept";
        EXPECT_EQ(Walked(grid), after);
    }
}

TEST(GridSelectedRows, ACopyKeepsItsOwnMarks) {
    Grid grid = Marked();
    Grid copy = grid;
    copy.Selection().SetIsSelected(3, false);
    // Each grid is edited after the copy was made, so marks or a list shared between the two would
    // show up in the other one's result.
    grid.RemoveItem(1);
    EXPECT_EQ(grid.Selection().SelectedRowList(), (std::vector<int>{2, 7, 14}));
    EXPECT_EQ(copy.Selection().SelectedRowList(), (std::vector<int>{8, 15}));
    EXPECT_NE(GridRowWrites(grid).Arrangement(), GridRowWrites(copy).Arrangement());
}

} // namespace grid_selected_rows_test
