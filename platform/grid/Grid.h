#pragma once
// The grid control: a table of text cells under every table of the program.
//
// Rows and columns count from 0; the first FixedRows rows and FixedCols columns are
// the fixed (header) rows and columns. A cell holds text and, on demand, cell
// properties (cell data, colours, bold and italic, check-box state). A row holds its
// cells, row data, an outline level, a node flag, a node key and hidden, collapsed,
// selected and merge flags. A column holds a key, width, hidden flag, data type and
// combo list. Reading or writing a cell by row and column (or column key) is O(1);
// a row's cell vector only reaches as far as its last written cell.
//
// Outline (which rows belong to which node):
// - Fixed rows are outside the outline. Every other row is an outline item.
// - A row whose node flag (IsSubTotal) is set is a node row; its level is its
//   outline level (Outline().Level). Any other row is a data row: a leaf, whatever its level.
// - The parent of a node row at level L is the nearest node row above it whose level
//   is below L. The parent of a data row is the nearest node row above it, whatever
//   its level (so a shot after a "SETUP" row belongs to that set-up, and one after a
//   "CONTROL" row to that control row). Without such a row the item is top-level.
// - A node's children are the items whose parent it is, in row order; its subtree is
//   the node row and every row below it up to the next node row whose level is not
//   above the node's. A data row's subtree is the row alone.
// - Siblings share a parent (top-level items are siblings of each other). The root
//   of an item is its top-most ancestor (the item itself when it is top-level).
// - A node is shown when no ancestor is collapsed; RowIsVisible also needs the row
//   itself not hidden.
// Nodes made by AddNode are node rows: children one level below their parent,
// siblings at the level of the sibling they are placed beside (beside a data row,
// the parent's level plus one). A first child goes right after the node row, a last
// child at the end of the subtree, a previous sibling right above, a next sibling
// right after the sibling's subtree. A node is never placed right above a data row
// (it would take that row as its child): AddNode then gives no node.
//
// Index errors throw std::out_of_range, bad arguments std::invalid_argument, with a
// text that names the index and the valid range.
#include "GridColumns.h"
#include "GridOutline.h"
#include "GridRowStore.h"
#include "GridSelection.h"
#include "GridValue.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vn::grid {

// Cell properties that Cell() reads and writes over a range.
enum class CellSetting : int {
    Text = 0,        // the cell text (a range reads as clip text)
    Checked = 5,     // check-box state: 0 none, 1 ticked, 2 unticked
    BackColor = 6,   // background colour (RGB number)
    ForeColor = 7,   // text colour
    FontBold = 13,   // bold flag
    FontItalic = 14, // italic flag (marks a deleted raw row)
    Data = 20,       // cell data
};

// Relations between outline items (getNode, GetNodeRow, AddNode).
enum NodeRelation : int {
    NodeRoot = 0,
    NodeParent = 1,
    NodeFirstChild = 2,
    NodeLastChild = 3,
    NodeFirstSibling = 4,
    NodeLastSibling = 5,
    NodeNextSibling = 6,
    NodePreviousSibling = 7,
};

// Node move codes (MoveNode). 2 to 5 move a node among its siblings; 6 makes it
// the last child of the target node, its subtree's levels shifted to match.
enum NodeMove : int {
    NodeMoveUp = 2,
    NodeMoveDown = 3,
    NodeMoveFirst = 4,
    NodeMoveLast = 5,
    NodeMoveChildOf = 6,
};

// Sort settings (Sort and SortNode). Generic compares two numbers as numbers and
// anything else as text without case; numeric reads the leading number of the text.
enum SortSetting : int {
    SortNone = 0,
    SortGenericAscending = 1,
    SortGenericDescending = 2,
    SortNumericAscending = 3,
    SortNumericDescending = 4,
    SortStringAscendingNoCase = 5,
    SortStringDescendingNoCase = 6,
    SortStringAscending = 7,
    SortStringDescending = 8,
};

// Selection modes: in list-box mode selecting a range also marks its rows selected.
enum SelectionModeSetting : int {
    SelectionFree = 0,
    SelectionByRow = 1,
    SelectionByColumn = 2,
    SelectionListBox = 3,
};

// Plain grid-wide settings, kept as whole numbers and saved with the grid.
// A new grid has Enabled, Redraw, GridLines and FocusRect at 1, BackColor white
// (0xFFFFFF) and BackColorBkg grey (0x808080); the others start at 0.
enum class GridSetting : int {
    AllowUserResizing,
    AutoSearch,
    BackColor,
    BackColorBkg,
    Editable,
    Ellipsis,
    Enabled,
    ExtendLastCol,
    FocusRect,
    GridLines,
    MergeCells,
    OutlineBar,
    OutlineCol,
    Redraw,
    SelectionMode,
    SheetBorder,
    TopRow,
    Count
};

struct GridColumn {
    std::string key;
    std::int32_t width = -1; // -1: the default width
    bool hidden = false;
    std::int32_t dataType = 0;
    std::string comboList;
    std::string format; // the number format its cells show their numbers with (GridNumberFormat.h)
    bool operator==(const GridColumn&) const = default;
};

// The columns of a grid. A column still at its defaults holds no memory beyond
// its slot, so a text line of a million fields costs a million slots, not a
// million columns' keys and lists. Copies are deep.
class GridColumnStore {
public:
    GridColumnStore() = default;
    GridColumnStore(const GridColumnStore& other) { *this = other; }
    GridColumnStore(GridColumnStore&&) noexcept = default;
    GridColumnStore& operator=(GridColumnStore&&) noexcept = default;
    GridColumnStore& operator=(const GridColumnStore& other);

    std::size_t size() const { return cols_.size(); }
    void resize(std::size_t count) { cols_.resize(count); }
    const GridColumn& operator[](std::size_t col) const { return cols_[col] ? *cols_[col] : Default(); }
    GridColumn& Ref(std::size_t col); // the column made real for writing
    // Moves the column at from to position to, the columns between shifting by one.
    void Move(std::size_t from, std::size_t to);
    bool operator==(const GridColumnStore& other) const;

private:
    static const GridColumn& Default();
    std::vector<std::unique_ptr<GridColumn>> cols_;
};

class GridNode;

class Grid {
public:
    Grid();
    Grid(int rows, int cols, int fixedRows = 0, int fixedCols = 0);

    // Size and fixed rows and columns.
    int Rows() const { return static_cast<int>(rows_.size()); }
    void SetRows(int rows);
    int Cols() const { return static_cast<int>(cols_.size()); }
    void SetCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int count);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int count);

    // Cell text.
    std::string_view TextView(int row, int col) const;
    std::string TextMatrix(int row, int col) const { return std::string(TextView(row, col)); }
    void SetTextMatrix(int row, int col, std::string text);

    // Cell properties over a range; row2/col2 of -1 mean row1/col1.
    GridValue Cell(CellSetting setting, int row1, int col1, int row2 = -1, int col2 = -1) const;
    void SetCell(CellSetting setting, int row1, int col1, int row2, int col2, const GridValue& value);
    const CellProps* CellPropsAt(int row, int col) const;

    // Column layout, outline and selection, each handed out as a part (GridColumns.h,
    // GridOutline.h, GridSelection.h); a const grid hands out the reading side only.
    GridColumns Columns() { return GridColumns(*this); }
    GridColumnsView Columns() const { return GridColumnsView(*this); }
    GridOutline Outline() { return GridOutline(*this); }
    GridOutlineView Outline() const { return GridOutlineView(*this); }
    GridSelection Selection() { return GridSelection(*this); }
    GridSelectionView Selection() const { return GridSelectionView(*this); }

    // Rows.
    const GridValue& RowData(int row) const { return rowAt(row).data; }
    // Row and cell data: an empty text is kept as no data, as both read "".
    void SetRowData(int row, GridValue data) { rowRef(row).data = Normalized(std::move(data)); }
    bool RowHidden(int row) const { return rowAt(row).hidden; }
    void SetRowHidden(int row, bool hidden) { layoutRowRef(row).hidden = hidden; }
    bool MergeRow(int row) const { return rowAt(row).mergeRow; }
    void SetMergeRow(int row, bool merge) { layoutRowRef(row).mergeRow = merge; }
    const std::string& RowKey(int row) const { return rowAt(row).key; }
    void SetRowKey(int row, std::string key) { rowRef(row).key = std::move(key); }
    int FindRowByKey(std::string_view key) const; // first row with the node key, -1 when none
    const GridRow& RowAt(int row) const { return rowAt(row); }

    // Adds a row from text (cells split at the clip column separator; fields past the
    // last column are dropped) at row, or at the end when row is below 0.
    void AddItem(std::string_view rowText, int row = -1);
    // Appends a row made outside the grid, with an identity of its own: cells past
    // the last column are dropped, trailing default cells trimmed, data kept as the
    // setters keep it. The quick way to fill a large grid row by row.
    void AppendRow(GridRow row);
    void AppendRow(std::unique_ptr<GridRow> row); // a row made on the heap: not moved again
    // Inserts a row made outside the grid at row, as AppendRow takes it (at the end
    // when row is below 0 or the row count).
    void InsertRow(int row, std::unique_ptr<GridRow> made);
    // Removes a row; -1 removes the last row.
    void RemoveItem(int row);
    // Removes the rows given (each once, in ascending order) in one pass.
    void RemoveItems(const std::vector<int>& rows);
    // Makes room in a row for the cells of its first count columns without adding
    // any: a row that its writers will fill to a known width then takes its memory
    // once, and no more than it needs.
    void ReserveRowCells(int row, int count);

    // Clip text of a range: cells joined by the column separator, rows by the row
    // separator (tab and CR unless set otherwise).
    std::string Clip() const; // of the selected range
    void SetClip(std::string_view text);
    std::string ClipRange(int row1, int col1, int row2, int col2) const;
    // Puts clip text into the range starting at (row1, col1), within the range's bounds.
    void SetClipRange(int row1, int col1, int row2, int col2, std::string_view text);
    const std::string& ClipSeparators() const { return clipSeparators_; }
    // Two characters: column separator then row separator ("" restores tab and CR).
    void SetClipSeparators(std::string separators);
    char ClipColSeparator() const { return clipSeparators_[0]; }
    char ClipRowSeparator() const { return clipSeparators_[1]; }

    // Grid-wide settings.
    std::int32_t Setting(GridSetting which) const { return settings_[static_cast<int>(which)]; }
    void SetSetting(GridSetting which, std::int32_t value) { settings_[static_cast<int>(which)] = value; }
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size; }

    // Finding rows. FindRow compares the text of the cell in col with the item's
    // text; a start row of -1 means the first row after the fixed rows.
    int FindRow(std::string_view item, int startRow, int col, bool caseSensitive = false,
                bool fullMatch = true) const;
    int FindRowRegex(std::string_view pattern, int startRow, int col) const;
    // Sorts the rows of the selected range by its columns (Col to ColSel).
    void Sort(int setting);
    // Puts the rows from first on in the given order: order lists each row from
    // first to the last exactly once (a permutation); rows keep everything they hold.
    void PermuteRows(int first, const std::vector<int>& order);

    // Takes the rows, columns and fixed counts of another grid, keeping this grid's
    // own settings; the current cell goes back to (0, 0).
    void TakeContentsOf(Grid&& other);

    // Grid files in our own format and as text (GridFile.h has the details).
    void SaveGrid(const std::string& path, int format = 0) const;
    void LoadGrid(const std::string& path, int format = 0);

    // Row identity for nodes: the row holding an id (hint first), -1 when gone.
    int RowOfId(std::uint32_t id, int hint) const;

    bool operator==(const Grid& other) const;

    // Counters that callers compare to know whether cached views of the grid are stale.
    // ChangeCount moves on every change of contents or layout (selection and the
    // current cell excepted); LayoutChangeCount only when rows or columns are added,
    // removed, moved, hidden, outlined, collapsed or resized.
    std::uint64_t ChangeCount() const { return changeCount_.value; }
    std::uint64_t LayoutChangeCount() const { return layoutChangeCount_.value; }

private:
    friend class GridFileReader;
    friend class GridFrame;
    friend class GridFileWriter;
    friend class GridColumnsView;
    friend class GridColumns;
    friend class GridOutlineView;
    friend class GridOutline;
    friend class GridSelectionView;
    friend class GridSelection;
    friend class GridRowWrites;

    // Everything of the grid but its rows and its change counts, taken from another.
    void CopyFrameFrom(const Grid& from) {
        cols_ = from.cols_;
        fixedRows_ = from.fixedRows_;
        fixedCols_ = from.fixedCols_;
        row_ = from.row_;
        col_ = from.col_;
        rowSel_ = from.rowSel_;
        colSel_ = from.colSel_;
        settings_ = from.settings_;
        fontSize_ = from.fontSize_;
        clipSeparators_ = from.clipSeparators_;
        nextRowId_ = from.nextRowId_;
    }

    static GridValue Normalized(GridValue value) {
        return value.TextPtr() && value.TextPtr()->empty() ? GridValue() : std::move(value);
    }
    const GridRow& rowAt(int row) const;
    GridRow& rowRef(int row);
    const GridColumn& column(int col) const;
    GridColumn& columnRef(int col);
    void checkCell(int row, int col) const;
    GridRow newRow();
    GridCell& cellRef(int row, int col);
    CellProps& propsRef(int row, int col);
    void clampCursor();
    void invalidateKeys() { keyIndexValid_ = false; }
    void touch() { ++changeCount_.value; }
    void touchLayout() {
        ++changeCount_.value;
        ++layoutChangeCount_.value;
    }
    GridColumn& layoutColumnRef(int col) {
        touchLayout();
        return columnRef(col);
    }
    GridRow& layoutRowRef(int row) {
        touchLayout();
        return rowRef(row);
    }

    GridRowStore rows_;
    GridColumnStore cols_;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int row_ = 0, col_ = 0, rowSel_ = 0, colSel_ = 0;
    std::array<std::int32_t, static_cast<int>(GridSetting::Count)> settings_{};
    float fontSize_ = 8.25f;
    std::string clipSeparators_ = "\t\r";
    std::uint32_t nextRowId_ = 1;
    mutable std::unordered_map<std::string, int> keyIndex_;
    mutable bool keyIndexValid_ = false;
    // A change count that an assignment moves forward, past both its own value
    // and the one assigned: a grid given back an earlier copy (an undo, a
    // restore) never shows a count that a cache stamped before.
    struct ChangeCounter {
        std::uint64_t value = 0;
        ChangeCounter() = default;
        ChangeCounter(const ChangeCounter&) = default;
        ChangeCounter& operator=(const ChangeCounter& other) {
            value = std::max(value, other.value) + 1;
            return *this;
        }
    };
    ChangeCounter changeCount_;
    ChangeCounter layoutChangeCount_;
    // The selected rows in row order, found again (from the store's marks, not
    // the rows) only when the marks or the rows' places changed since.
    const std::vector<int>& selectedRows() const;
    struct SelectedRowsSeen {
        std::vector<int> rows;
        std::uint64_t marks = ~std::uint64_t{0};
    };
    mutable SelectedRowsSeen selected_;
};

// A readable dump of a grid (sizes, settings, columns, rows), for test failures.
void PrintTo(const Grid& grid, std::ostream* out);

// One outline item of a grid, kept by row identity so it follows its row when rows
// above it are added or removed. It does not own the grid.
class GridNode {
public:
    GridNode(Grid& grid, int row);
    Grid& grid() const { return *grid_; }
    int Row() const; // throws std::out_of_range when the row is gone
    int Level() const { return grid_->Outline().Level(Row()); }
    std::string Text() const;
    int Children() const { return grid_->Outline().NodeChildren(Row()); }
    bool Expanded() const { return !grid_->Outline().IsCollapsed(Row()); }
    void SetExpanded(bool expanded) { grid_->Outline().SetExpanded(Row(), expanded); }
    std::optional<GridNode> GetNode(int relation) const;
    std::optional<GridNode> AddNode(int relation, std::string_view text, std::string key);
    void RemoveNode() { grid_->Outline().RemoveNode(Row()); }
    void Move(int moveCode, const GridNode* target);
    void Sort(int setting) { grid_->Outline().SortNode(Row(), setting); }

private:
    Grid* grid_;
    std::uint32_t id_;
    mutable int rowHint_;
};

// The parts' small reads and writes, inline as the grid's own were: painting and
// the tree builders call them once a cell.

inline const std::string& GridColumnsView::Key(int col) const {
    return grid_->column(col).key;
}
inline int GridColumnsView::Width(int col) const {
    return grid_->column(col).width;
}
inline bool GridColumnsView::Hidden(int col) const {
    return grid_->column(col).hidden;
}
inline int GridColumnsView::DataType(int col) const {
    return grid_->column(col).dataType;
}
inline const std::string& GridColumnsView::ComboList(int col) const {
    return grid_->column(col).comboList;
}
inline const std::string& GridColumnsView::Format(int col) const {
    return grid_->column(col).format;
}
inline const GridColumn& GridColumnsView::At(int col) const {
    return grid_->column(col);
}
inline void GridColumns::SetWidth(int col, int width) {
    grid_->layoutColumnRef(col).width = width;
}
inline void GridColumns::SetHidden(int col, bool hidden) {
    grid_->layoutColumnRef(col).hidden = hidden;
}
inline void GridColumns::SetDataType(int col, int type) {
    grid_->columnRef(col).dataType = type;
}
inline void GridColumns::SetComboList(int col, std::string list) {
    grid_->columnRef(col).comboList = std::move(list);
}
inline void GridColumns::SetFormat(int col, std::string format) {
    grid_->columnRef(col).format = std::move(format);
}

inline int GridOutlineView::Level(int row) const {
    return grid_->rowAt(row).level;
}
inline bool GridOutlineView::IsSubTotal(int row) const {
    return grid_->rowAt(row).subTotal;
}
inline bool GridOutlineView::IsCollapsed(int row) const {
    return grid_->rowAt(row).collapsed;
}
inline bool GridOutlineView::isOutlineItem(int row) const {
    return row >= grid_->fixedRows_ && row < grid_->Rows();
}
inline void GridOutline::SetIsSubTotal(int row, bool node) {
    grid_->layoutRowRef(row).subTotal = node;
}
inline void GridOutline::SetIsCollapsed(int row, bool collapsed) {
    grid_->layoutRowRef(row).collapsed = collapsed;
}

inline int GridSelectionView::Row() const {
    return grid_->row_;
}
inline int GridSelectionView::Col() const {
    return grid_->col_;
}
inline int GridSelectionView::RowSel() const {
    return grid_->rowSel_;
}
inline int GridSelectionView::ColSel() const {
    return grid_->colSel_;
}
inline bool GridSelectionView::IsSelected(int row) const {
    return grid_->rowAt(row).selected;
}

} // namespace vn::grid
