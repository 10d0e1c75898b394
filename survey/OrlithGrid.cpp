/*
 * Passes edits on to an inner grid and records them for undo. A typical setter reads the old
 * value, turns old and new into text and gives both to the history, together with the place and a
 * function that makes the change. Work that would be wasted is skipped when undo is off, and
 * removing rows of the outline tree is wrapped in a WholeGridChange. Loading, saving, row marks
 * and Select_ go to the inner grid without a record. An edit made on the inner grid directly would
 * likewise be missing from the history.
 */
#include "OrlithGrid.h"

#include "GridUndoText.h"
#include "OrlithNode.h"
#include "core/ProgressSteps.h"
#include "platform/grid/GridFile.h"

#include <optional>
#include <stdexcept>
#include <vector>

using vn::grid::CellSetting;
using vn::grid::GridValue;

OrlithGrid::OrlithGrid() = default;

int OrlithGrid::keyedCol(std::string_view key) const {
    int col = grid_.Columns().Index(key);
    // Throwing matters because Cell and SetCell read a column of -1 as the cursor's column, so a
    // mistyped key would otherwise reach the wrong cell.
    if (col < 0) throw std::out_of_range("no column has the key \"" + std::string(key) + "\"");
    return col;
}

// ---- grid files ----

namespace {
void KeepAliveBetweenRows(int, int) {
    vn::KeepWindowAlive();
}
} // namespace

// Fills the inner grid directly, so no undo entry is made here for the loaded cells. The callback
// keeps the window alive during a long load.
void OrlithGrid::LoadGrid(const std::string& path, int what) {
    vn::grid::LoadGridFile(grid_, path, what, KeepAliveBetweenRows);
}

void OrlithGrid::SaveGrid(const std::string& path, int what) const {
    vn::grid::SaveGridFile(grid_, path, what, KeepAliveBetweenRows);
}

// ---- recording ----

void OrlithGrid::SetIsCollapsed(int row, std::int32_t collapsed) {
    // The old state is recorded as 1 or 0 but the new one as the number given; any number other
    // than 0 collapses the row.
    history_.Record(UndoIsCollapsed, gridundo::IntText(grid_.Outline().IsCollapsed(row) ? 1 : 0),
                    gridundo::IntText(collapsed), "",
                    [&] { grid_.Outline().SetIsCollapsed(row, collapsed != 0); });
}

void OrlithGrid::SetMergeRow(int row, bool merge) {
    history_.Record(UndoMergeRow, gridundo::BoolText(grid_.MergeRow(row)), gridundo::BoolText(merge),
                    gridundo::IntText(row), [&] { grid_.SetMergeRow(row, merge); });
}

void OrlithGrid::SetFixedCols(int count) {
    history_.Record(UndoFixedCols, gridundo::IntText(grid_.FixedCols()), gridundo::IntText(count), "",
                    [&] { grid_.SetFixedCols(count); });
}

void OrlithGrid::SetFixedRows(int count) {
    history_.Record(UndoFixedRows, gridundo::IntText(grid_.FixedRows()), gridundo::IntText(count), "",
                    [&] { grid_.SetFixedRows(count); });
}

// The history gets both values as their Text(), while the grid itself gets the GridValue.
void OrlithGrid::SetRowData(int row, const GridValue& data) {
    history_.Record(UndoRowData, grid_.RowData(row).Text(), data.Text(), gridundo::IntText(row),
                    [&] { grid_.SetRowData(row, data); });
}

void OrlithGrid::SetCol(int col) {
    history_.Record(UndoCol, gridundo::IntText(grid_.Selection().Col()), gridundo::IntText(col), "",
                    [&] { grid_.Selection().SetCol(col); });
}

void OrlithGrid::SetColSel(int col) {
    history_.Record(UndoColSel, gridundo::IntText(grid_.Selection().ColSel()), gridundo::IntText(col), "",
                    [&] { grid_.Selection().SetColSel(col); });
}

void OrlithGrid::SetRow(int row) {
    history_.Record(UndoRow, gridundo::IntText(grid_.Selection().Row()), gridundo::IntText(row), "",
                    [&] { grid_.Selection().SetRow(row); });
}

void OrlithGrid::SetRowHidden(int row, bool hidden) {
    history_.Record(UndoRowHidden, gridundo::BoolText(grid_.RowHidden(row)), gridundo::BoolText(hidden),
                    gridundo::IntText(row), [&] { grid_.SetRowHidden(row, hidden); });
}

// A row's mark is the user's selection, no data of the grid: the history
// neither records nor replays it (the undo puts back the selection by shot,
// shell/undo/SelectionUndo.h), so that no undo of the grid's data can bring
// back a selection of rows.
void OrlithGrid::SetIsSelected(int row, bool selected) {
    // A mark that is already as asked for is not set again.
    if (grid_.Selection().IsSelected(row) != selected) grid_.Selection().SetIsSelected(row, selected);
}

void OrlithGrid::SetTextMatrix(int row, int col, const std::string& text) {
    // TextView spares a copy of the old text for this test. The grid is still written when the
    // text is the same.
    if (!history_.IsUndoEnabled() || grid_.TextView(row, col) == text) { // nothing to record
        grid_.SetTextMatrix(row, col, text);
        return;
    }
    history_.Record(UndoTextMatrix, grid_.TextMatrix(row, col), text, gridundo::Location(row, col),
                    [&] { grid_.SetTextMatrix(row, col, text); });
}

void OrlithGrid::SetRows(int count) {
    // Setting no rows is not recorded: the history is given up first, then the grid is emptied.
    if (count == 0) {
        history_.LoseHistory();
        grid_.SetRows(0);
        return;
    }
    if (!history_.IsUndoEnabled()) { // nothing recorded: the removed rows' texts are not gathered
        grid_.SetRows(count);
        return;
    }
    int current = grid_.Rows();
    // Stays empty when the grid grows. Going from 10 rows to 7 gathers rows 7 to 9 in all columns,
    // which must happen before the change drops them.
    std::string removed;
    if (count < current && grid_.Cols() > 0)
        removed = gridundo::UndoClip(grid_, count, 0, current - 1, grid_.Cols() - 1);
    history_.Record(UndoRows, gridundo::IntText(current), gridundo::IntText(count), removed,
                    [&] { grid_.SetRows(count); });
}

void OrlithGrid::SetRowOutlineLevel(int row, std::int16_t level) {
    history_.Record(UndoRowOutlineLevel, gridundo::IntText(grid_.Outline().Level(row)),
                    gridundo::IntText(level), gridundo::IntText(row),
                    [&] { grid_.Outline().SetLevel(row, level); });
}

void OrlithGrid::SetIsSubTotal(int row, bool node) {
    history_.Record(UndoIsSubTotal, gridundo::BoolText(grid_.Outline().IsSubTotal(row)),
                    gridundo::BoolText(node), gridundo::IntText(row),
                    [&] { grid_.Outline().SetIsSubTotal(row, node); });
}

void OrlithGrid::SetCols(int count) {
    int current = grid_.Cols();
    std::string clip;
    // Going from 8 columns to 5 gathers columns 5 to 7 of all rows. A count that is negative or
    // does not shrink the grid takes the grid's Clip() instead, and a grid without cells records
    // an empty text.
    if (grid_.Rows() > 0 && current > 0) {
        clip = count < current && count >= 0
                   ? gridundo::UndoClip(grid_, 0, count, grid_.Rows() - 1, current - 1)
                   : grid_.Clip();
    }
    history_.Record(UndoCols, gridundo::IntText(current), gridundo::IntText(count), clip,
                    [&] { grid_.SetCols(count); });
}

GridValue OrlithGrid::Cell(CellSetting setting, int row1, int col1, int row2, int col2) const {
    // The first corner is settled before the second, since a row2 or col2 of -1 copies it. With
    // the cursor at row 4, column 2 and -1 throughout, the range is that one cell.
    if (row1 == -1) row1 = grid_.Selection().Row();
    if (col1 == -1) col1 = grid_.Selection().Col();
    try {
        return grid_.Cell(setting, row1, col1, row2 == -1 ? row1 : row2, col2 == -1 ? col1 : col2);
    } catch (const std::exception&) {
        // A range the grid refuses with an exception reads as an empty value, so a caller cannot
        // tell it from a cell without the setting.
        return {};
    }
}

void OrlithGrid::SetCell(CellSetting setting, int row1, int col1, int row2, int col2,
                         const GridValue& value) {
    if (row1 == -1) row1 = grid_.Selection().Row();
    if (col1 == -1) col1 = grid_.Selection().Col();
    if (row2 == -1) row2 = row1;
    if (col2 == -1) col2 = col1;
    // Unlike in Cell, an exception from reading the old value reaches the caller, and it comes
    // before anything is recorded or changed. The place text holds both corners and then the
    // setting's number, with the -1 defaults already replaced, so it does not depend on where the
    // cursor is later.
    history_.Record(UndoCell, grid_.Cell(setting, row1, col1, row2, col2).Text(), value.Text(),
                    gridundo::Location(row1, col1) + "," + gridundo::Location(row2, col2) + "," +
                        gridundo::IntText(static_cast<int>(setting)),
                    [&] { grid_.SetCell(setting, row1, col1, row2, col2, value); });
}

void OrlithGrid::AddItem(const std::string& rowText, int row) {
    // The row is recorded as given, while the grid gets -1 for any negative one: -5 is recorded as
    // -5 and passed on as -1.
    history_.Record(UndoAddItem, "", rowText, gridundo::IntText(row),
                    [&] { grid_.AddItem(rowText, row < 0 ? -1 : row); });
}

// The undo row of a removal gives back the row's texts only: a row of the tree
// (its outline level, its node flag) goes as a whole-grid change, so that its
// undo puts the row back in its place in the tree.
void OrlithGrid::RemoveItem(int row) {
    // Replaced before recording, so that the undo entry names the real row and not -1.
    if (row == -1) row = grid_.Rows() - 1;
    // Declared out here so that it lives until the function returns and spans the removal below.
    // The range test comes first, so the outline is not asked about a row that does not exist.
    std::optional<WholeGridChange> whole;
    if (row >= 0 && row < grid_.Rows() &&
        (grid_.Outline().Level(row) != 0 || grid_.Outline().IsSubTotal(row)))
        whole.emplace(*this);
    std::string clip =
        grid_.Cols() > 0 ? gridundo::UndoClip(grid_, row, 0, row, grid_.Cols() - 1) : std::string();
    history_.Record(UndoRemoveItem, clip, "", gridundo::IntText(row), [&] { grid_.RemoveItem(row); });
}

void OrlithGrid::RemoveItems(const std::vector<int>& rows) {
    bool tree = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The whole list is checked before anything is recorded or removed, so a bad one leaves
        // grid and history as they were. The list 2, 5, 5 throws at the second 5.
        if (rows[i] < 0 || rows[i] >= grid_.Rows() || (i > 0 && rows[i] <= rows[i - 1]))
            throw std::out_of_range("row " + std::to_string(rows[i]) +
                                    " is not a row to remove (each once, in ascending order)");
        tree = tree || grid_.Outline().Level(rows[i]) != 0 || grid_.Outline().IsSubTotal(rows[i]);
    }
    // One row of the tree is enough to make the whole list a whole-grid change.
    std::optional<WholeGridChange> whole;
    if (tree) whole.emplace(*this);
    // The texts are gathered while the rows are still in place. For rows 2 and 5 the entries are
    // 5, then 2; undoing puts 2 back first, after which 5 is again the right place for the other.
    if (history_
            .IsUndoEnabled()) // the last first: undone in the reverse order, each row goes back in its place
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            history_.AddUndoRow(UndoRemoveItem,
                                grid_.Cols() > 0 ? gridundo::UndoClip(grid_, *row, 0, *row, grid_.Cols() - 1)
                                                 : std::string(),
                                "", gridundo::IntText(*row));
    // Takes all the rows in one call, with their numbers as they were before any of them went.
    grid_.RemoveItems(rows);
}

// ---- other methods ----

OrlithNode OrlithGrid::getNode(int row) {
    // A negative row stands for the cursor's row.
    if (row < 0) row = grid_.Selection().Row();
    return OrlithNode(*this, grid_.Outline().GetNode(row));
}

void OrlithGrid::Select_(int row, int col, int rowSel, int colSel) {
    // Moves cursor and selection together without an undo entry, unlike SetRow, SetCol and
    // SetColSel.
    grid_.Selection().Select(row, col, rowSel, colSel);
}
