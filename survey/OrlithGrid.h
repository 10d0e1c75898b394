#pragma once
// The undoable grid that holds the project's survey tables (raw, feature and the
// two depends grids). It wraps one grid (the inner grid) and repeats part of its
// interface; its setters read the old value, change the inner grid and record one
// undo row each in its history (a change that fails records nothing): the undo id
// of the running command, the kind of change (GridUndoMethod), the old value, the
// new value and where it happened. The parts it holds:
// - History(): the undo table, Undo and Redo, whole-grid changes (GridUndoHistory.h);
// - Settings(): the grid-wide settings, recorded (OrlithSettings.h);
// - Columns(): the column layout, recorded (OrlithColumns.h);
// - Screen(): the window that shows the grid and what it reports (OrlithScreenLink.h).
//
// Nothing here traps errors: an index out of range, a column key that no column
// has or a node operation the inner grid refuses throws to the caller. The Cell
// getter alone gives an empty value instead.
#include "GridUndoHistory.h"
#include "GridUndoMethod.h"
#include "OrlithColumns.h"
#include "OrlithScreenLink.h"
#include "OrlithSettings.h"
#include "platform/grid/Grid.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class OrlithNode;

class OrlithGrid {
public:
    static constexpr std::int16_t kVersion = 1;

    OrlithGrid();
    // The parts hold the inner grid: a recording grid stays where it was made.
    OrlithGrid(const OrlithGrid&) = delete;
    OrlithGrid& operator=(const OrlithGrid&) = delete;

    // The inner grid itself; nothing done through it is recorded.
    vn::grid::Grid& VSFlexgrid() { return grid_; }
    const vn::grid::Grid& VSFlexgrid() const { return grid_; }
    GridUndoHistory& History() { return history_; }
    const GridUndoHistory& History() const { return history_; }
    OrlithSettings& Settings() { return settings_; }
    const OrlithSettings& Settings() const { return settings_; }
    OrlithColumns& Columns() { return columns_; }
    const OrlithColumns& Columns() const { return columns_; }
    OrlithScreenLink& Screen() { return screen_; }
    const OrlithScreenLink& Screen() const { return screen_; }
    std::int16_t Version() const { return kVersion; }

    // Size and fixed rows and columns.
    int Rows() const { return grid_.Rows(); }
    void SetRows(int count);
    int Cols() const { return grid_.Cols(); }
    void SetCols(int count);
    int FixedRows() const { return grid_.FixedRows(); }
    void SetFixedRows(int count);
    int FixedCols() const { return grid_.FixedCols(); }
    void SetFixedCols(int count);

    // Cells, by column index or key.
    std::string TextMatrix(int row, int col) const { return grid_.TextMatrix(row, col); }
    std::string TextMatrix(int row, std::string_view colKey) const {
        return grid_.TextMatrix(row, keyedCol(colKey));
    }
    void SetTextMatrix(int row, int col, const std::string& text);
    void SetTextMatrix(int row, std::string_view colKey, const std::string& text) {
        SetTextMatrix(row, keyedCol(colKey), text);
    }
    // Cell property over a range; row1/col1 of -1 are the current row/column,
    // row2/col2 of -1 are row1/col1. The getter gives an empty value on failure.
    vn::grid::GridValue Cell(vn::grid::CellSetting setting, int row1 = -1, int col1 = -1, int row2 = -1,
                             int col2 = -1) const;
    void SetCell(vn::grid::CellSetting setting, int row1, int col1, int row2, int col2,
                 const vn::grid::GridValue& value);

    // Rows.
    const vn::grid::GridValue& RowData(int row) const { return grid_.RowData(row); }
    void SetRowData(int row, const vn::grid::GridValue& data);
    bool RowHidden(int row) const { return grid_.RowHidden(row); }
    void SetRowHidden(int row, bool hidden);
    void SetMergeRow(int row, bool merge);
    // Records code 1 with the row argument as location, then inserts or appends the row.
    void AddItem(const std::string& rowText, int row = -1);
    void RemoveItem(int row = -1);
    // Removes the rows given (each once, in ascending order) in one pass, each
    // recorded as RemoveItem records it.
    void RemoveItems(const std::vector<int>& rows);

    // Outline.
    std::int16_t RowOutlineLevel(int row) const {
        return static_cast<std::int16_t>(grid_.Outline().Level(row));
    }
    void SetRowOutlineLevel(int row, std::int16_t level);
    bool IsSubTotal(int row) const { return grid_.Outline().IsSubTotal(row); }
    void SetIsSubTotal(int row, bool node);
    void SetIsCollapsed(int row, std::int32_t collapsed);
    bool RowIsVisible(int row) const { return grid_.Outline().RowIsVisible(row); }
    int GetNodeRow(int row, int relation) const { return grid_.Outline().GetNodeRow(row, relation); }
    OrlithNode getNode(int row);
    void Outline(std::int16_t level) { grid_.Outline().CollapseToLevel(level); }

    // Current cell and selection. The rows selected are the user's selection,
    // not the grid's data: its undo history does not record them.
    int Row() const { return grid_.Selection().Row(); }
    void SetRow(int row);
    int Col() const { return grid_.Selection().Col(); }
    void SetCol(int col);
    int RowSel() const { return grid_.Selection().RowSel(); }
    void SetColSel(int col);
    // rowSel below 0 with colSel at 0 or above keeps the current row as the other corner.
    void Select_(int row, int col, int rowSel = -1, int colSel = -1);
    bool IsSelected(int row) const { return grid_.Selection().IsSelected(row); }
    void SetIsSelected(int row, bool selected);
    int SelectedRows() const { return grid_.Selection().SelectedRows(); }
    int SelectedRow(int index) const { return grid_.Selection().SelectedRow(index); }

    // Finding and sorting rows; grid files.
    int FindRow(const vn::grid::GridValue& item, int startRow, int col, bool caseSensitive = false,
                bool fullMatch = true) const {
        return grid_.FindRow(item.Text(), startRow, col, caseSensitive, fullMatch);
    }
    int FindRowRegex(std::string_view pattern, int startRow, int col) const {
        return grid_.FindRowRegex(pattern, startRow, col);
    }
    void SetSort(int setting) { grid_.Sort(setting); }
    // A survey's grid runs to a million rows: its load and save give the window
    // its turn every few thousand rows.
    void LoadGrid(const std::string& path, int what = 0);
    void SaveGrid(const std::string& path, int what = 0) const;

private:
    int keyedCol(std::string_view key) const;

    vn::grid::Grid grid_;
    GridUndoHistory history_{grid_};
    OrlithSettings settings_{grid_, history_};
    OrlithColumns columns_{grid_, history_};
    OrlithScreenLink screen_{grid_};
};

// Opens a whole-grid change of the grid's history for the scope.
class WholeGridChange {
public:
    explicit WholeGridChange(OrlithGrid& grid) : history_(grid.History()) { history_.BeginWholeGridChange(); }
    ~WholeGridChange() { history_.EndWholeGridChange(); }
    WholeGridChange(const WholeGridChange&) = delete;
    WholeGridChange& operator=(const WholeGridChange&) = delete;

private:
    GridUndoHistory& history_;
};
