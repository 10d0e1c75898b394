#pragma once
// The undoable grid that holds the project's survey tables (raw, feature and the
// two depends grids). It wraps one grid (the inner grid) and repeats part of its
// interface; its setters read the old value, change the inner grid and record one
// undo row each in a hidden undo table (a change that fails records nothing): the
// undo id of the running command, the kind of change (GridUndoMethod), the old
// value, the new value and where it happened. Undo and Redo replay the rows of one
// id newest first or oldest first. Changes that the undo rows cannot express set
// CannotUndo, which tells the shell to drop the whole undo history.
//
// Undo table: 5 columns (id, code, old, new, location) and row data = the id as a
// number; created with 100 empty rows, grown by 100 when the position passes the
// row count less 5. Row 0 is never written. Values are kept as text: whole numbers
// in decimal, flags "True"/"False", the font size as a single-precision number.
// Removed rows and columns are kept in the clip form (tabs between cells, CR
// between rows) with a backslash, tab or CR inside a cell escaped as "\\", "\t"
// or "\r", so their texts come back whole; their other properties come back only
// where their own setters recorded them.
//
// Nothing here traps errors: an index out of range, a column key that no column
// has or a node operation the inner grid refuses throws to the caller. The Cell
// getter alone gives an empty value instead.
#include "Grid.h"
#include "GridUndoMethod.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class OrlithNode;

// What the grid asks of the window that shows it; without one these do nothing
// (Copy keeps the text in LastCopy).
class OrlithGridScreen {
public:
    virtual ~OrlithGridScreen() = default;
    virtual void Refresh() = 0;
    virtual void ShowCell(int row, int col) = 0;
    virtual void Copy(const std::string& clipText) = 0;
};

class OrlithGrid {
public:
    static constexpr std::int16_t kVersion = 1;

    OrlithGrid();

    // The inner grid itself; nothing done through it is recorded.
    vn::grid::Grid& VSFlexgrid() { return grid_; }
    const vn::grid::Grid& VSFlexgrid() const { return grid_; }
    void SetScreen(OrlithGridScreen* screen) { screen_ = screen; }

    // Undo state.
    bool IsUndoEnabled() const { return isUndoEnabled_; }
    void SetIsUndoEnabled(bool on) { isUndoEnabled_ = on; }
    bool CannotUndo() const { return cannotUndo_; }
    // Inside a whole-grid change the tree moves are undone with it: they do not
    // drop the history.
    void SetCannotUndo(bool on) {
        if (!on || wholeDepth_ == 0) cannotUndo_ = on;
    }
    // A change the undo rows cannot express (rows of the tree moved, joined,
    // split) recorded whole: the grid as it was at the outermost Begin and as it
    // is at the matching End become one undo row. Nothing else is recorded in
    // between. Without recording on, nothing is kept.
    void BeginWholeGridChange();
    void EndWholeGridChange();
    bool InWholeGridChange() const { return wholeDepth_ > 0; }
    std::int32_t CurrentUndoId() const { return undoId_; }
    int UndoPosition() const { return undoPos_; }
    const vn::grid::Grid& UndoTable() const { return grdUndo_; }

    // Properties, each recording its undo code where it has one.
    void SetColDataType(int col, std::int32_t type);
    void SetIsCollapsed(int row, std::int32_t collapsed);
    void SetMergeRow(int row, bool merge);
    const std::string& ColComboList(int col) const { return grid_.ColComboList(col); }
    void SetColComboList(int col, const std::string& list);
    void SetAutoSearch(std::int32_t value) {
        recordSetting(UndoAutoSearch, vn::grid::GridSetting::AutoSearch, value);
    }
    void SetFocusRect(std::int32_t value) {
        recordSetting(UndoFocusRect, vn::grid::GridSetting::FocusRect, value);
    }
    void SetMergeCells(std::int32_t value) {
        recordSetting(UndoMergeCells, vn::grid::GridSetting::MergeCells, value);
    }
    void SetEllipsis(std::int32_t value) {
        recordSetting(UndoEllipsis, vn::grid::GridSetting::Ellipsis, value);
    }
    void SetOutlineCol(std::int32_t value) {
        recordSetting(UndoOutlineCol, vn::grid::GridSetting::OutlineCol, value);
    }
    void SetExtendLastCol(bool on) {
        recordFlag(UndoExtendLastCol, vn::grid::GridSetting::ExtendLastCol, on);
    }
    void SetSheetBorder(std::int32_t colour) { grid_.SetSetting(vn::grid::GridSetting::SheetBorder, colour); }
    void SetBackColorBkg(std::int32_t colour) {
        recordSetting(UndoBackColorBkg, vn::grid::GridSetting::BackColorBkg, colour);
    }
    std::int32_t BackColor() const { return grid_.Setting(vn::grid::GridSetting::BackColor); }
    int FixedCols() const { return grid_.FixedCols(); }
    void SetFixedCols(int count);
    void SetColPosition(int col, int position);
    void SetSort(int setting) { grid_.Sort(setting); }
    int FixedRows() const { return grid_.FixedRows(); }
    void SetFixedRows(int count);
    const vn::grid::GridValue& RowData(int row) const { return grid_.RowData(row); }
    void SetRowData(int row, const vn::grid::GridValue& data);
    void SetSelectionMode(std::int32_t mode) {
        recordSetting(UndoSelectionMode, vn::grid::GridSetting::SelectionMode, mode);
    }
    int Col() const { return grid_.Col(); }
    void SetCol(int col);
    int ColWidth(int col) const { return grid_.ColWidth(col); }
    void SetColWidth(int col, int width);
    void SetColSel(int col);
    int RowSel() const { return grid_.RowSel(); }
    void SetEditable(std::int32_t value) {
        recordSetting(UndoEditable, vn::grid::GridSetting::Editable, value);
    }
    std::string EditText() const { return editText_; }
    void SetEditText(std::string text) { editText_ = std::move(text); } // the view reports it
    int MouseCol() const { return mouseCol_; }
    int MouseRow() const { return mouseRow_; }
    void SetMousePosition(int row, int col) { mouseRow_ = row, mouseCol_ = col; } // the view reports it
    int Row() const { return grid_.Row(); }
    void SetRow(int row);
    bool Enabled() const { return grid_.Setting(vn::grid::GridSetting::Enabled) != 0; }
    void SetEnabled(bool on) { recordFlag(UndoEnabled, vn::grid::GridSetting::Enabled, on); }
    void SetRedraw(std::int32_t value) { recordSetting(UndoRedraw, vn::grid::GridSetting::Redraw, value); }
    bool RowHidden(int row) const { return grid_.RowHidden(row); }
    void SetRowHidden(int row, bool hidden);
    bool ColHidden(int col) const { return grid_.ColHidden(col); }
    void SetColHidden(int col, bool hidden);
    void SetTopRow(std::int32_t row) { recordSetting(UndoTopRow, vn::grid::GridSetting::TopRow, row); }
    bool RowIsVisible(int row) const { return grid_.RowIsVisible(row); }
    bool IsSelected(int row) const { return grid_.IsSelected(row); }
    void SetIsSelected(int row, bool selected);
    int SelectedRow(int index) const { return grid_.SelectedRow(index); }
    std::int16_t Version() const { return kVersion; }
    std::string TextMatrix(int row, int col) const { return grid_.TextMatrix(row, col); }
    std::string TextMatrix(int row, std::string_view colKey) const {
        return grid_.TextMatrix(row, keyedCol(colKey));
    }
    void SetTextMatrix(int row, int col, const std::string& text);
    void SetTextMatrix(int row, std::string_view colKey, const std::string& text) {
        SetTextMatrix(row, keyedCol(colKey), text);
    }
    int SelectedRows() const { return grid_.SelectedRows(); }
    int Rows() const { return grid_.Rows(); }
    void SetRows(int count);
    std::int16_t RowOutlineLevel(int row) const {
        return static_cast<std::int16_t>(grid_.RowOutlineLevel(row));
    }
    void SetRowOutlineLevel(int row, std::int16_t level);
    void SetOutlineBar(std::int32_t value) {
        recordSetting(UndoOutlineBar, vn::grid::GridSetting::OutlineBar, value);
    }
    bool IsSubTotal(int row) const { return grid_.IsSubTotal(row); }
    void SetIsSubTotal(int row, bool node);
    void SetGridLines(std::int32_t value) {
        recordSetting(UndoGridLines, vn::grid::GridSetting::GridLines, value);
    }
    void SetFontSize(float size);
    int Cols() const { return grid_.Cols(); }
    void SetCols(int count);
    const std::string& ColKey(int col) const { return grid_.ColKey(col); }
    void SetColKey(int col, const std::string& key);
    int ColIndex(std::string_view key) const { return grid_.ColIndex(key); }
    // Cell property over a range; row1/col1 of -1 are the current row/column,
    // row2/col2 of -1 are row1/col1. The getter gives an empty value on failure.
    vn::grid::GridValue Cell(vn::grid::CellSetting setting, int row1 = -1, int col1 = -1, int row2 = -1,
                             int col2 = -1) const;
    void SetCell(vn::grid::CellSetting setting, int row1, int col1, int row2, int col2,
                 const vn::grid::GridValue& value);
    void SetAllowUserResizing(std::int32_t value) {
        recordSetting(UndoAllowUserResizing, vn::grid::GridSetting::AllowUserResizing, value);
    }

    // Methods.
    void Undo(std::int32_t id);
    void Redo(std::int32_t id);
    int GetNodeRow(int row, int relation) const { return grid_.GetNodeRow(row, relation); }
    int FindRow(const vn::grid::GridValue& item, int startRow, int col, bool caseSensitive = false,
                bool fullMatch = true) const {
        return grid_.FindRow(item.Text(), startRow, col, caseSensitive, fullMatch);
    }
    int FindRowRegex(std::string_view pattern, int startRow, int col) const {
        return grid_.FindRowRegex(pattern, startRow, col);
    }
    OrlithNode getNode(int row);
    // Records code 1 with the row argument as location, then inserts or appends the row.
    void AddItem(const std::string& rowText, int row = -1);
    void AutoSize(int col1, int col2 = -1, bool equal = false, float extraSpace = 0);
    void LoadGrid(const std::string& path, int what = 0) { grid_.LoadGrid(path, what); }
    void SaveGrid(const std::string& path, int what = 0) const { grid_.SaveGrid(path, what); }
    void Select_(int row, int col, int rowSel = -1, int colSel = -1);
    void StartUndoGroup(std::int32_t id);
    void ResetUndo();
    void AddUndoRow(int code, const std::string& oldText, const std::string& newText,
                    const std::string& location);
    void RemoveItem(int row = -1);
    void Outline(std::int16_t level) { grid_.Outline(level); }
    void Refresh();
    void Copy();
    void ShowCell(int row, int col);
    const std::string& LastCopy() const { return lastCopy_; }

private:
    int keyedCol(std::string_view key) const;
    template <class Apply>
    void recorded(int code, std::string oldText, const std::string& newText, std::string location,
                  Apply&& apply);
    void addUndoRow(int code, std::string oldText, std::string newText, std::string location);
    void recordSetting(GridUndoMethod code, vn::grid::GridSetting which, std::int32_t value);
    void recordFlag(GridUndoMethod code, vn::grid::GridSetting which, bool on);
    bool rowCarries(int row, std::int32_t id) const;
    bool anyRowCarries(std::int32_t id) const;
    void replay(int row, bool undo);
    void restoreWhole(const vn::grid::Grid& copy);
    void replaySetting(int code, const std::string& value);
    void replayAddNode(const std::string& newText, const std::string& location, bool undo);

    vn::grid::Grid grid_;
    vn::grid::Grid grdUndo_;
    int undoPos_ = 0;
    std::int32_t undoId_ = 0;
    bool isUndoEnabled_ = false;
    bool cannotUndo_ = false;
    std::string editText_;
    int mouseRow_ = -1, mouseCol_ = -1;
    OrlithGridScreen* screen_ = nullptr;
    std::string lastCopy_;
    // Whole-grid changes: the open one's grid before, and each recorded change's
    // grids before and after by its undo-table row.
    int wholeDepth_ = 0;
    bool wasRecording_ = false;
    std::shared_ptr<vn::grid::Grid> wholeBefore_;
    std::map<int, std::pair<std::shared_ptr<vn::grid::Grid>, std::shared_ptr<vn::grid::Grid>>> wholeGrids_;
};

// Opens a whole-grid change for the scope.
class WholeGridChange {
public:
    explicit WholeGridChange(OrlithGrid& grid) : grid_(grid) { grid_.BeginWholeGridChange(); }
    ~WholeGridChange() { grid_.EndWholeGridChange(); }
    WholeGridChange(const WholeGridChange&) = delete;
    WholeGridChange& operator=(const WholeGridChange&) = delete;

private:
    OrlithGrid& grid_;
};
