/*
 * Checks that edits made through OrlithGrid can be undone and redone exactly. Fill writes to the
 * inner grid behind VSFlexgrid(), which records nothing, and then opens undo group 1; edits
 * through the wrapper's own setters after that add rows to the undo table, which the history
 * replays by group id. Several tests take a copy of the inner grid before and after their edits
 * and compare whole grids. Others read the undo table itself, so the order and the format of its
 * rows are fixed here too.
 */
#include "survey/OrlithGrid.h"

#include <functional>
#include <gtest/gtest.h>

using vn::grid::CellSetting;
using vn::grid::GridValue;

namespace {

// rows x cols grid whose cell (r, c) reads "r.c", one header row, recording on under id 1.
void Fill(OrlithGrid& grid, int rows, int cols) {
    // Everything goes through the inner grid and the undo group is opened last, so the history is
    // still at position 0 and a test's first recorded edit lands in row 1 of the undo table.
    grid.VSFlexgrid().SetRows(rows);
    grid.VSFlexgrid().SetCols(cols);
    grid.VSFlexgrid().SetFixedRows(1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid.VSFlexgrid().SetTextMatrix(r, c, std::to_string(r) + "." + std::to_string(c));
    grid.History().StartUndoGroup(1);
}

// The five cells are the group id, the code of the change, the old value, the new value and a
// detail such as a row index or the removed texts. Shrinking from 10 to 7 rows in group 1, for
// example, gives "1", "2", "10", "7" and the texts.
std::vector<std::string> RecordedRow(const OrlithGrid& grid, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < 5; ++c) cells.push_back(grid.History().UndoTable().TextMatrix(row, c));
    return cells;
}

} // namespace

TEST(OrlithGrid, RowsZeroClearsTheTableRecordsNothingAndCannotBeUndone) {
    for (bool recording : {true, false}) {
        OrlithGrid grid;
        Fill(grid, 5, 3);
        // The table is cleared the same way with recording on or off, and the cannot-undo mark is
        // set in both cases.
        grid.History().SetIsUndoEnabled(recording);
        grid.SetRows(0);
        EXPECT_EQ(grid.Rows(), 0);
        EXPECT_TRUE(grid.History().CannotUndo());
        EXPECT_EQ(grid.History().UndoPosition(), 0);
        grid.History().ResetUndo();
        EXPECT_TRUE(grid.History().CannotUndo()) << "ResetUndo leaves it";
        // Opening a new group takes the mark away, even when recording was switched off before.
        grid.History().StartUndoGroup(2);
        EXPECT_FALSE(grid.History().CannotUndo());
    }
}

TEST(OrlithGrid, ShrinkingRowsAndUndoingBringsTheRemovedTextsBack) {
    OrlithGrid grid;
    Fill(grid, 10, 3);
    // Row data is set past the history, and the undo text carries cell texts alone, so nothing can
    // bring this value back.
    grid.VSFlexgrid().SetRowData(8, GridValue("lost"));
    grid.Select_(2, 1);
    grid.SetRows(7);
    // Although Select_ was called first, the row count is in row 1, so selecting leaves no undo
    // row. The detail holds rows 7 to 9, with tabs between cells and \r between rows.
    EXPECT_EQ(RecordedRow(grid, 1),
              (std::vector<std::string>{"1", "2", "10", "7", "7.0\t7.1\t7.2\r8.0\t8.1\t8.2\r9.0\t9.1\t9.2"}));
    grid.History().Undo(1);
    ASSERT_EQ(grid.Rows(), 10);
    for (int r = 7; r < 10; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(grid.TextMatrix(r, c), std::to_string(r) + "." + std::to_string(c));
    EXPECT_TRUE(grid.RowData(8).IsEmpty()) << "row data comes back only through its own setter";
    EXPECT_EQ(grid.Row(), 2) << "the selection survives the undo";
    EXPECT_EQ(grid.Col(), 1);
    grid.History().Redo(1);
    EXPECT_EQ(grid.Rows(), 7);
}

TEST(OrlithGrid, AddItemUndoRemovesTheAddedRow) {
    // "at" is the index given to AddItem and "removed" the row where the text ends up, which is
    // also the row the undo has to take out. For -1 the row is appended, so in a grid of 5 rows it
    // becomes row 5.
    struct Case {
        int at;
        int removed;
    };
    for (const Case& c : {Case{-1, 5}, Case{3, 3}}) {
        OrlithGrid grid;
        Fill(grid, 5, 2);
        grid.AddItem("new\trow", c.at);
        // The index is recorded as it was given, -1 included, so the undo has to work out the real
        // row for itself.
        EXPECT_EQ(grid.History().UndoTable().TextMatrix(1, 4), std::to_string(c.at));
        EXPECT_EQ(grid.TextMatrix(c.removed, 0), "new");
        grid.History().Undo(1);
        ASSERT_EQ(grid.Rows(), 5);
        for (int r = 0; r < 5; ++r) EXPECT_EQ(grid.TextMatrix(r, 0), std::to_string(r) + ".0");
        grid.History().Redo(1);
        EXPECT_EQ(grid.TextMatrix(c.removed, 1), "row");
    }
}

TEST(OrlithGrid, RemoveItemOfTheLastRowRecordsItsIndexAndUndoPutsItBack) {
    OrlithGrid grid;
    Fill(grid, 6, 2);
    // -1 means the last row, here 5. Unlike AddItem, the removal records the row it found and not
    // the -1.
    grid.RemoveItem(-1);
    grid.RemoveItem(2);
    EXPECT_EQ(RecordedRow(grid, 1), (std::vector<std::string>{"1", "16", "5.0\t5.1", "", "5"}));
    // The two removals must be undone backwards: row 2 first, which makes 5 rows again, and then
    // row 5 at the end. In the other order index 5 would lie past the end of a 4-row grid.
    grid.History().Undo(1);
    ASSERT_EQ(grid.Rows(), 6);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(grid.TextMatrix(r, 1), std::to_string(r) + ".1");
}

// Rows of a tree removed (a feature drawn again removes its rows): the undo
// puts each back in its place with its texts, its outline level and its node
// flag, whatever the row was, and the redo removes it again.
TEST(OrlithGrid, RemovedRowsOfATreeComeBackWithTheirLevelAndNodeFlag) {
    const struct {
        int level;
        bool node;
    } rows[] = {{0, true}, {1, true}, {2, true}, {3, false}, {0, false}, {3, false}};
    // Every row is removed once, each time from a new grid. Row 0 is the header, so grid row r is
    // described by rows[r - 1].
    for (int removed = 1; removed <= static_cast<int>(std::size(rows)); ++removed) {
        SCOPED_TRACE("row " + std::to_string(removed));
        OrlithGrid grid;
        Fill(grid, static_cast<int>(std::size(rows)) + 1, 2);
        for (int r = 1; r <= static_cast<int>(std::size(rows)); ++r) {
            grid.VSFlexgrid().Outline().SetLevel(r, rows[r - 1].level);
            grid.VSFlexgrid().Outline().SetIsSubTotal(r, rows[r - 1].node);
        }
        grid.RemoveItem(removed);
        grid.History().Undo(1);
        ASSERT_EQ(grid.Rows(), static_cast<int>(std::size(rows)) + 1);
        for (int r = 1; r <= static_cast<int>(std::size(rows)); ++r) {
            EXPECT_EQ(grid.TextMatrix(r, 1), std::to_string(r) + ".1");
            EXPECT_EQ(grid.VSFlexgrid().Outline().Level(r), rows[r - 1].level) << "row " << r;
            EXPECT_EQ(grid.VSFlexgrid().Outline().IsSubTotal(r), rows[r - 1].node) << "row " << r;
        }
        grid.History().Redo(1);
        EXPECT_EQ(grid.Rows(), static_cast<int>(std::size(rows)));
        // After the redo the row below has moved up, so row 1 reads "2.1" when row 1 was removed.
        // When the last row, 6, was removed, nothing has moved into its place and there is nothing
        // to compare.
        if (removed < grid.Rows()) EXPECT_EQ(grid.TextMatrix(removed, 1), std::to_string(removed + 1) + ".1");
    }
}

TEST(OrlithGrid, ColPositionMovesAndUndoMovesBack) {
    OrlithGrid grid;
    Fill(grid, 2, 6);
    grid.Columns().SetKey(2, "K");
    // The key was set in group 1 and takes undo row 1. The move gets a group of its own, so
    // Undo(2) moves the column back and the key stays to find it by.
    grid.History().StartUndoGroup(2);
    grid.Columns().SetPosition(2, 5);
    EXPECT_EQ(grid.Columns().Index("K"), 5);
    // A move records the old and the new position, 2 and 5, and needs no detail.
    EXPECT_EQ(RecordedRow(grid, 2), (std::vector<std::string>{"2", "13", "2", "5", ""}));
    grid.History().Undo(2);
    EXPECT_EQ(grid.Columns().Index("K"), 2);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(grid.TextMatrix(1, c), "1." + std::to_string(c));
}

TEST(OrlithGrid, TheUndoTableGrowsByAHundredJustBeforeThe97thRow) {
    OrlithGrid grid;
    Fill(grid, 2, 2);
    for (int i = 1; i <= 150; ++i) {
        grid.SetTextMatrix(1, 1, std::to_string(i));
        // The 96th record still fits the first 100 rows; the 97th makes the table 200 rows long
        // before it is written.
        if (i == 96) {
            EXPECT_EQ(grid.History().UndoTable().Rows(), 100);
        }
        if (i == 97) {
            EXPECT_EQ(grid.History().UndoTable().Rows(), 200);
        }
    }
    EXPECT_EQ(grid.History().UndoTable().Rows(), 200);
    EXPECT_EQ(grid.History().UndoPosition(), 150);
    // All 150 records belong to one group and go back newest first, so the cell ends at the text
    // it had before the first. The records stay in the table while the position drops to 0, which
    // is what the redo needs.
    grid.History().Undo(1);
    EXPECT_EQ(grid.TextMatrix(1, 1), "1.1");
    EXPECT_EQ(grid.History().UndoPosition(), 0);
    grid.History().Redo(1);
    EXPECT_EQ(grid.TextMatrix(1, 1), "150");
    EXPECT_EQ(grid.History().UndoPosition(), 150);
}

TEST(OrlithGrid, UndoAndRedoOfMixedCodesRestoreEveryCellAndProperty) {
    OrlithGrid grid;
    Fill(grid, 8, 5);
    // A copy and not a reference, or the edits below would change it too.
    const vn::grid::Grid before = grid.VSFlexgrid();
    grid.SetTextMatrix(1, 1, "changed");
    grid.SetRowData(2, GridValue("data"));
    grid.SetRowOutlineLevel(3, 2);
    grid.SetIsSubTotal(3, true);
    grid.Columns().SetKey(4, "373839");
    // Column 4 is found here by the key given on the line before, so these two edits cannot change
    // places.
    grid.SetTextMatrix(2, "373839", "1.000,2.000,3.000");
    grid.Columns().SetHidden(0, true);
    grid.SetRowHidden(5, true);
    grid.SetMergeRow(1, true);
    grid.Columns().SetComboList(2, "a|b");
    grid.Settings().SetFontSize(10.5f);
    grid.Settings().SetOutlineBar(1);
    grid.Settings().SetExtendLastCol(true);
    grid.SetFixedCols(1);
    grid.SetFixedRows(2);
    // From here the edits move rows and columns, and each works on what the one before left. The
    // new row 4 pushes the old row 6 down to 7, where RemoveItem takes it. Moving column 0 to 3
    // and cutting to 3 columns then drops the old columns 0 and 4. The undo works only if it runs
    // exactly backwards.
    grid.AddItem("x\ty\tz", 4);
    grid.RemoveItem(7);
    grid.Columns().SetPosition(0, 3);
    grid.SetCols(3);
    grid.SetRows(6);
    const vn::grid::Grid after = grid.VSFlexgrid();

    grid.History().Undo(1);
    EXPECT_EQ(grid.VSFlexgrid(), before);
    grid.History().Redo(1);
    EXPECT_EQ(grid.VSFlexgrid(), after);
    // Each edit above makes one undo row, in order: the font size is the 11th and the extended
    // last column the 13th. An edit put in ahead of them shifts these numbers.
    EXPECT_EQ(grid.History().UndoTable().TextMatrix(11, 2), "8.25");
    EXPECT_EQ(grid.History().UndoTable().TextMatrix(11, 3), "10.5");
    EXPECT_EQ(grid.History().UndoTable().TextMatrix(13, 3), "True");
}

// The current cell, column widths and redraw are recorded but not replayed;
// a cell property (the italic mark) comes back with the undo.
TEST(OrlithGrid, RecordedButNotReplayedChangesSurviveUndo) {
    OrlithGrid grid;
    Fill(grid, 4, 3);
    // These four setters fill undo rows 1 to 4 although the undo passes over them, so the italic
    // mark is in row 5.
    grid.SetRow(2);
    grid.SetCol(1);
    grid.Columns().SetWidth(1, 900);
    grid.Settings().SetRedraw(0);
    grid.SetCell(CellSetting::FontItalic, 1, 0, 1, 2, true);
    grid.SetTextMatrix(3, 2, "changed");
    // The detail starts with the cell range, row 1 from column 0 to column 2. One record covers
    // the whole range, and the check after the undo looks at its far corner.
    EXPECT_EQ(RecordedRow(grid, 5), (std::vector<std::string>{"1", "7", "False", "True", "1,0,1,2,14"}));
    grid.History().Undo(1);
    EXPECT_EQ(grid.TextMatrix(3, 2), "3.2");
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Columns().Width(1), 900);
    EXPECT_FALSE(grid.Cell(CellSetting::FontItalic, 1, 2).AsBoolean());
    EXPECT_TRUE(grid.Cell(CellSetting::FontItalic, 99, 0).IsEmpty()) << "the getter gives empty on failure";
}

TEST(OrlithGrid, UndoReplaysOnlyTheGroupOfItsId) {
    OrlithGrid grid;
    Fill(grid, 3, 2);
    grid.SetTextMatrix(1, 0, "first");
    grid.History().StartUndoGroup(2);
    grid.SetTextMatrix(1, 0, "second");
    grid.History().Undo(7); // nothing recorded under 7
    EXPECT_EQ(grid.TextMatrix(1, 0), "second");
    // Groups are undone newest first. Group 2 goes back to "first", the text it found, and the
    // position then stands behind the one record of group 1.
    grid.History().Undo(2);
    EXPECT_EQ(grid.TextMatrix(1, 0), "first");
    EXPECT_EQ(grid.History().UndoPosition(), 1);
    grid.History().Undo(1);
    EXPECT_EQ(grid.TextMatrix(1, 0), "1.0");
    // The redo runs the other way, group 1 before group 2, so the cell ends with the later text.
    grid.History().Redo(1);
    grid.History().Redo(2);
    EXPECT_EQ(grid.TextMatrix(1, 0), "second");

    grid.History().SetIsUndoEnabled(false);
    // With recording off the edit is made but adds no record, and the position stays at 2.
    grid.SetTextMatrix(1, 0, "untracked");
    EXPECT_EQ(grid.History().UndoPosition(), 2);
    grid.History().ResetUndo();
    // After ResetUndo the position reads 1, not 0 as in a newly filled grid, and row 2, which held
    // the second edit, is blank.
    EXPECT_EQ(grid.History().UndoPosition(), 1);
    EXPECT_EQ(grid.History().UndoTable().Rows(), 100);
    EXPECT_TRUE(grid.History().UndoTable().TextMatrix(2, 0).empty());
}

TEST(OrlithGrid, AMissingColumnKeyFails) {
    OrlithGrid grid;
    Fill(grid, 2, 2);
    // "99" is a string and so a column key, not an index. The unknown key throws before anything
    // is recorded, which the position of 0 shows.
    EXPECT_THROW(grid.TextMatrix(1, "99"), std::out_of_range);
    EXPECT_THROW(grid.SetTextMatrix(1, "99", "x"), std::out_of_range);
    EXPECT_EQ(grid.History().UndoPosition(), 0);
}

// Removed rows and columns come back through their undo text; cells holding the
// clip's separators, a backslash, or the grid's own (changed) clip separators must
// come back whole.
TEST(OrlithGrid, RemovedCellsComeBackWholeWhateverTheirText) {
    const std::vector<std::string> awkward = {"a\tb", "line 1\r\nline 2", "C:\\survey\\t",
                                              "1.000,2.000,3.000"};
    // Three ways to lose the awkward cells of row 2: the row alone, rows 2 and 3 by the row count,
    // and columns 1 to 4 by the column count.
    const std::pair<const char*, std::function<void(OrlithGrid&)>> removals[] = {
        {"RemoveItem", [](OrlithGrid& g) { g.RemoveItem(2); }},
        {"Rows", [](OrlithGrid& g) { g.SetRows(2); }},
        {"Cols", [](OrlithGrid& g) { g.SetCols(1); }},
    };
    for (const auto& [what, remove] : removals) {
        OrlithGrid grid;
        Fill(grid, 4, 5);
        // The comma becomes the grid's own cell separator, so the coordinate text
        // "1.000,2.000,3.000" would split into three cells if the undo text were read back with
        // these settings.
        grid.VSFlexgrid().SetClipSeparators(",\r");
        for (int c = 0; c < 4; ++c) grid.VSFlexgrid().SetTextMatrix(2, c + 1, awkward[c]);
        const vn::grid::Grid before = grid.VSFlexgrid();
        remove(grid);
        grid.History().Undo(1);
        // Comparing whole grids also catches text that spilled into a neighbouring cell.
        EXPECT_EQ(grid.VSFlexgrid(), before) << what;
    }
}

// A change the inner grid refuses throws to the caller and leaves no undo row, so
// undoing the command later does not trip over it.
TEST(OrlithGrid, ARefusedChangeRecordsNothing) {
    // Each index or count lies outside what the inner grid of 4 rows and 3 columns accepts.
    const std::pair<const char*, std::function<void(OrlithGrid&)>> refused[] = {
        {"ColPosition", [](OrlithGrid& g) { g.Columns().SetPosition(0, 9); }},
        {"AddItem", [](OrlithGrid& g) { g.AddItem("x", 99); }},
        {"FixedRows", [](OrlithGrid& g) { g.SetFixedRows(99); }},
        {"Cols", [](OrlithGrid& g) { g.SetCols(-1); }},
        {"RemoveItem", [](OrlithGrid& g) { g.RemoveItem(99); }},
    };
    for (const auto& [what, change] : refused) {
        OrlithGrid grid;
        Fill(grid, 4, 3);
        // One accepted edit comes first, so the position must still read 1 after the refusal, and
        // the undo has real work to do. A record left by the refused change would be replayed
        // ahead of it.
        grid.SetTextMatrix(1, 1, "changed");
        EXPECT_ANY_THROW(change(grid)) << what;
        EXPECT_EQ(grid.History().UndoPosition(), 1) << what;
        grid.History().Undo(1);
        EXPECT_EQ(grid.TextMatrix(1, 1), "1.1") << what;
    }
}
