#include "OrlithGrid.h"

#include "OrlithNode.h"
#include "VbNumber.h"

#include <stdexcept>

using vn::grid::CellSetting;
using vn::grid::GridSetting;
using vn::grid::GridValue;

namespace {

constexpr int kUndoColumns = 5;
constexpr int kUndoGrowth = 100;
enum UndoColumn { UndoColId = 0, UndoColCode = 1, UndoColOld = 2, UndoColNew = 3, UndoColLocation = 4 };

std::string IntText(std::int64_t value) {
    return std::to_string(value);
}
std::string BoolText(bool value) {
    return value ? "True" : "False";
}
// The text of a single-precision number: its shortest form at 7 significant digits.
std::string SingleText(float value) {
    return vb::NumberText(vb::RoundSignificant(value, 7));
}

std::int32_t TextToInt(const std::string& text) {
    return static_cast<std::int32_t>(GridValue(text).AsInteger());
}
bool TextToBool(const std::string& text) {
    return GridValue(text).AsBoolean();
}

std::string Location(int a, int b) {
    return IntText(a) + "," + IntText(b);
}

// Field n (from 0) of a location text at a separator; "" past the last field.
std::string Field(std::string_view text, char separator, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        auto next = text.find(separator, start);
        if (next == std::string_view::npos) return {};
        start = next + 1;
    }
    auto end = text.find(separator, start);
    return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

int LocationNumber(const std::string& location, int index) {
    return TextToInt(Field(location, ',', index));
}

// Undo text of a range of cells: the clip form (tabs between cells, CR between
// rows) whatever the grid's own clip separators, with a backslash, tab and CR
// inside a cell written as "\\", "\t" and "\r" so that every text comes back whole.
std::string UndoClip(const vn::grid::Grid& grid, int row1, int col1, int row2, int col2) {
    std::string clip;
    for (int r = row1; r <= row2; ++r) {
        if (r > row1) clip += '\r';
        for (int c = col1; c <= col2; ++c) {
            if (c > col1) clip += '\t';
            for (char ch : grid.TextView(r, c)) {
                if (ch == '\\' || ch == '\t' || ch == '\r') clip += '\\';
                clip += ch == '\t' ? 't' : ch == '\r' ? 'r' : ch;
            }
        }
    }
    return clip;
}

// Puts undo text back into the range starting at (row1, col1), within its bounds.
void PutUndoClip(vn::grid::Grid& grid, int row1, int col1, int row2, int col2, std::string_view clip) {
    int r = row1, c = col1;
    std::string cell;
    auto flush = [&] {
        if (r <= row2 && c <= col2) grid.SetTextMatrix(r, c, std::move(cell));
        cell.clear();
    };
    for (std::size_t i = 0; i < clip.size(); ++i) {
        char ch = clip[i];
        if (ch == '\t' || ch == '\r') {
            flush();
            if (ch == '\t')
                ++c;
            else
                ++r, c = col1;
        } else if (ch == '\\' && i + 1 < clip.size()) {
            char next = clip[++i];
            cell += next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            cell += ch;
        }
    }
    flush();
}

// The grid-wide settings that a replay sets directly, by undo code.
struct SettingCode {
    int code;
    GridSetting setting;
    bool isFlag;
};
constexpr SettingCode kSettingCodes[] = {
    {UndoAllowUserResizing, GridSetting::AllowUserResizing, false},
    {UndoOutlineBar, GridSetting::OutlineBar, false},
    {UndoEditable, GridSetting::Editable, false},
    {UndoGridLines, GridSetting::GridLines, false},
    {UndoBackColorBkg, GridSetting::BackColorBkg, false},
    {UndoExtendLastCol, GridSetting::ExtendLastCol, true},
    {UndoOutlineCol, GridSetting::OutlineCol, false},
    {UndoEllipsis, GridSetting::Ellipsis, false},
    {UndoMergeCells, GridSetting::MergeCells, false},
    {UndoFocusRect, GridSetting::FocusRect, false},
    {UndoAutoSearch, GridSetting::AutoSearch, false},
};

} // namespace

OrlithGrid::OrlithGrid() : grdUndo_(kUndoGrowth, kUndoColumns) {}

int OrlithGrid::keyedCol(std::string_view key) const {
    int col = grid_.ColIndex(key);
    if (col < 0) throw std::out_of_range("no column has the key \"" + std::string(key) + "\"");
    return col;
}

// ---- recording ----

void OrlithGrid::AddUndoRow(int code, const std::string& oldText, const std::string& newText,
                            const std::string& location) {
    addUndoRow(code, oldText, newText, location);
}

// The texts are moved into the undo table; the last column is written first, so
// that the row's cells are sized once.
void OrlithGrid::addUndoRow(int code, std::string oldText, std::string newText, std::string location) {
    if (!isUndoEnabled_) return;
    if (undoPos_ > grdUndo_.Rows() - 5) grdUndo_.SetRows(grdUndo_.Rows() + kUndoGrowth);
    ++undoPos_;
    wholeGrids_.erase(wholeGrids_.lower_bound(undoPos_), wholeGrids_.end()); // rows written over
    grdUndo_.SetTextMatrix(undoPos_, UndoColLocation, std::move(location));
    grdUndo_.SetTextMatrix(undoPos_, UndoColId, IntText(undoId_));
    grdUndo_.SetRowData(undoPos_, GridValue(std::int64_t{undoId_}));
    grdUndo_.SetTextMatrix(undoPos_, UndoColOld, std::move(oldText));
    grdUndo_.SetTextMatrix(undoPos_, UndoColNew, std::move(newText));
    grdUndo_.SetTextMatrix(undoPos_, UndoColCode, IntText(code));
}

void OrlithGrid::StartUndoGroup(std::int32_t id) {
    undoId_ = id;
    isUndoEnabled_ = true;
    cannotUndo_ = false;
}

void OrlithGrid::ResetUndo() {
    wholeGrids_.clear();
    grdUndo_.SetRows(0);
    grdUndo_.SetRows(kUndoGrowth);
    undoPos_ = 1;
}

void OrlithGrid::BeginWholeGridChange() {
    if (wholeDepth_++ > 0) return;
    wasRecording_ = isUndoEnabled_;
    if (!wasRecording_) return;
    wholeBefore_ = std::make_shared<vn::grid::Grid>(grid_);
    isUndoEnabled_ = false;
}

void OrlithGrid::EndWholeGridChange() {
    if (wholeDepth_ == 0 || --wholeDepth_ > 0 || !wasRecording_) return;
    isUndoEnabled_ = true;
    std::shared_ptr<vn::grid::Grid> before = std::move(wholeBefore_);
    if (*before == grid_) return; // nothing changed: nothing to undo
    addUndoRow(UndoWholeGrid, "", "", "");
    wholeGrids_[undoPos_] = {std::move(before), std::make_shared<vn::grid::Grid>(grid_)};
}

// Takes a copy made earlier. The assignment moves the change counters on past
// where they were, so that no view or cache of the grid stamped with a count
// seen before takes the restored grid as current.
void OrlithGrid::restoreWhole(const vn::grid::Grid& copy) {
    grid_ = copy;
}

// Changes the inner grid, then records the change: a change that fails leaves no
// undo row behind for a later undo to trip on.
template <class Apply>
void OrlithGrid::recorded(int code, std::string oldText, const std::string& newText, std::string location,
                          Apply&& apply) {
    apply();
    addUndoRow(code, std::move(oldText), newText, std::move(location));
}

void OrlithGrid::recordSetting(GridUndoMethod code, GridSetting which, std::int32_t value) {
    recorded(code, IntText(grid_.Setting(which)), IntText(value), "",
             [&] { grid_.SetSetting(which, value); });
}

void OrlithGrid::recordFlag(GridUndoMethod code, GridSetting which, bool on) {
    recorded(code, BoolText(grid_.Setting(which) != 0), BoolText(on), "",
             [&] { grid_.SetSetting(which, on ? 1 : 0); });
}

void OrlithGrid::SetColDataType(int col, std::int32_t type) {
    recorded(UndoColDataType, IntText(grid_.ColDataType(col)), IntText(type), IntText(col),
             [&] { grid_.SetColDataType(col, type); });
}

void OrlithGrid::SetIsCollapsed(int row, std::int32_t collapsed) {
    recorded(UndoIsCollapsed, IntText(grid_.IsCollapsed(row) ? 1 : 0), IntText(collapsed), "",
             [&] { grid_.SetIsCollapsed(row, collapsed != 0); });
}

void OrlithGrid::SetMergeRow(int row, bool merge) {
    recorded(UndoMergeRow, BoolText(grid_.MergeRow(row)), BoolText(merge), IntText(row),
             [&] { grid_.SetMergeRow(row, merge); });
}

void OrlithGrid::SetColComboList(int col, const std::string& list) {
    recorded(UndoColComboList, grid_.ColComboList(col), list, IntText(col),
             [&] { grid_.SetColComboList(col, list); });
}

void OrlithGrid::SetFixedCols(int count) {
    recorded(UndoFixedCols, IntText(grid_.FixedCols()), IntText(count), "",
             [&] { grid_.SetFixedCols(count); });
}

void OrlithGrid::SetColPosition(int col, int position) {
    recorded(UndoColPosition, IntText(col), IntText(position), "",
             [&] { grid_.SetColPosition(col, position); });
}

void OrlithGrid::SetFixedRows(int count) {
    recorded(UndoFixedRows, IntText(grid_.FixedRows()), IntText(count), "",
             [&] { grid_.SetFixedRows(count); });
}

void OrlithGrid::SetRowData(int row, const GridValue& data) {
    recorded(UndoRowData, grid_.RowData(row).Text(), data.Text(), IntText(row),
             [&] { grid_.SetRowData(row, data); });
}

void OrlithGrid::SetCol(int col) {
    recorded(UndoCol, IntText(grid_.Col()), IntText(col), "", [&] { grid_.SetCol(col); });
}

void OrlithGrid::SetColWidth(int col, int width) {
    recorded(UndoColWidth, IntText(grid_.ColWidth(col)), IntText(width), IntText(col),
             [&] { grid_.SetColWidth(col, width); });
}

void OrlithGrid::SetColSel(int col) {
    recorded(UndoColSel, IntText(grid_.ColSel()), IntText(col), "", [&] { grid_.SetColSel(col); });
}

void OrlithGrid::SetRow(int row) {
    recorded(UndoRow, IntText(grid_.Row()), IntText(row), "", [&] { grid_.SetRow(row); });
}

void OrlithGrid::SetRowHidden(int row, bool hidden) {
    recorded(UndoRowHidden, BoolText(grid_.RowHidden(row)), BoolText(hidden), IntText(row),
             [&] { grid_.SetRowHidden(row, hidden); });
}

void OrlithGrid::SetColHidden(int col, bool hidden) {
    recorded(UndoColHidden, BoolText(grid_.ColHidden(col)), BoolText(hidden), IntText(col),
             [&] { grid_.SetColHidden(col, hidden); });
}

void OrlithGrid::SetIsSelected(int row, bool selected) {
    recorded(UndoIsSelected, BoolText(grid_.IsSelected(row)), BoolText(selected), IntText(row),
             [&] { grid_.SetIsSelected(row, selected); });
}

void OrlithGrid::SetTextMatrix(int row, int col, const std::string& text) {
    if (!isUndoEnabled_) { // nothing recorded: no old text or location to build
        grid_.SetTextMatrix(row, col, text);
        return;
    }
    recorded(UndoTextMatrix, grid_.TextMatrix(row, col), text, Location(row, col),
             [&] { grid_.SetTextMatrix(row, col, text); });
}

void OrlithGrid::SetRows(int count) {
    if (count == 0) {
        cannotUndo_ = true;
        grid_.SetRows(0);
        return;
    }
    if (!isUndoEnabled_) { // nothing recorded: the removed rows' texts are not gathered
        grid_.SetRows(count);
        return;
    }
    int current = grid_.Rows();
    std::string removed;
    if (count < current && grid_.Cols() > 0)
        removed = UndoClip(grid_, count, 0, current - 1, grid_.Cols() - 1);
    recorded(UndoRows, IntText(current), IntText(count), removed, [&] { grid_.SetRows(count); });
}

void OrlithGrid::SetRowOutlineLevel(int row, std::int16_t level) {
    recorded(UndoRowOutlineLevel, IntText(grid_.RowOutlineLevel(row)), IntText(level), IntText(row),
             [&] { grid_.SetRowOutlineLevel(row, level); });
}

void OrlithGrid::SetIsSubTotal(int row, bool node) {
    recorded(UndoIsSubTotal, BoolText(grid_.IsSubTotal(row)), BoolText(node), IntText(row),
             [&] { grid_.SetIsSubTotal(row, node); });
}

void OrlithGrid::SetFontSize(float size) {
    recorded(UndoFontSize, SingleText(grid_.FontSize()), SingleText(size), "",
             [&] { grid_.SetFontSize(size); });
}

void OrlithGrid::SetCols(int count) {
    int current = grid_.Cols();
    std::string clip;
    if (grid_.Rows() > 0 && current > 0) {
        clip = count < current && count >= 0 ? UndoClip(grid_, 0, count, grid_.Rows() - 1, current - 1)
                                             : grid_.Clip();
    }
    recorded(UndoCols, IntText(current), IntText(count), clip, [&] { grid_.SetCols(count); });
}

void OrlithGrid::SetColKey(int col, const std::string& key) {
    recorded(UndoColKey, grid_.ColKey(col), key, IntText(col), [&] { grid_.SetColKey(col, key); });
}

GridValue OrlithGrid::Cell(CellSetting setting, int row1, int col1, int row2, int col2) const {
    if (row1 == -1) row1 = grid_.Row();
    if (col1 == -1) col1 = grid_.Col();
    try {
        return grid_.Cell(setting, row1, col1, row2 == -1 ? row1 : row2, col2 == -1 ? col1 : col2);
    } catch (const std::exception&) {
        return {};
    }
}

void OrlithGrid::SetCell(CellSetting setting, int row1, int col1, int row2, int col2,
                         const GridValue& value) {
    if (row1 == -1) row1 = grid_.Row();
    if (col1 == -1) col1 = grid_.Col();
    if (row2 == -1) row2 = row1;
    if (col2 == -1) col2 = col1;
    recorded(UndoCell, grid_.Cell(setting, row1, col1, row2, col2).Text(), value.Text(),
             Location(row1, col1) + "," + Location(row2, col2),
             [&] { grid_.SetCell(setting, row1, col1, row2, col2, value); });
}

void OrlithGrid::AddItem(const std::string& rowText, int row) {
    recorded(UndoAddItem, "", rowText, IntText(row), [&] { grid_.AddItem(rowText, row < 0 ? -1 : row); });
}

void OrlithGrid::RemoveItem(int row) {
    if (row == -1) row = grid_.Rows() - 1;
    std::string clip = grid_.Cols() > 0 ? UndoClip(grid_, row, 0, row, grid_.Cols() - 1) : std::string();
    recorded(UndoRemoveItem, clip, "", IntText(row), [&] { grid_.RemoveItem(row); });
}

// ---- other methods ----

OrlithNode OrlithGrid::getNode(int row) {
    if (row < 0) row = grid_.Row();
    return OrlithNode(*this, grid_.GetNode(row));
}

void OrlithGrid::AutoSize(int col1, int col2, bool equal, float extraSpace) {
    grid_.AutoSize(col1, col2 >= 0 ? col2 : col1, equal, extraSpace);
}

void OrlithGrid::Select_(int row, int col, int rowSel, int colSel) {
    // rowSel below 0 with colSel at 0 or above keeps the current row as the other corner.
    grid_.Select(row, col, rowSel, colSel);
}

void OrlithGrid::Refresh() {
    if (screen_) screen_->Refresh();
}

void OrlithGrid::Copy() {
    lastCopy_ = grid_.Clip();
    if (screen_) screen_->Copy(lastCopy_);
}

void OrlithGrid::ShowCell(int row, int col) {
    grid_.TextView(row, col); // an index out of range fails here, as on screen
    if (screen_) screen_->ShowCell(row, col);
}

// ---- replay ----

bool OrlithGrid::rowCarries(int row, std::int32_t id) const {
    if (row < 0 || row >= grdUndo_.Rows() || grdUndo_.TextView(row, UndoColId).empty()) return false;
    const GridValue& data = grdUndo_.RowData(row);
    return !data.IsEmpty() && data.AsInteger() == id;
}

bool OrlithGrid::anyRowCarries(std::int32_t id) const {
    for (int r = 0; r < grdUndo_.Rows(); ++r)
        if (rowCarries(r, id)) return true;
    return false;
}

void OrlithGrid::Undo(std::int32_t id) {
    if (!anyRowCarries(id)) return;
    for (;;) {
        replay(undoPos_, true);
        if (undoPos_ == 0) return; // row 0 is never written: the position stays on it
        --undoPos_;
        if (!rowCarries(undoPos_, id)) return;
    }
}

void OrlithGrid::Redo(std::int32_t id) {
    if (!anyRowCarries(id)) return;
    ++undoPos_;
    for (;;) {
        replay(undoPos_, false);
        if (!rowCarries(undoPos_ + 1, id)) return;
        ++undoPos_;
    }
}

void OrlithGrid::replay(int row, bool undo) {
    if (row < 0 || row >= grdUndo_.Rows()) return;
    std::string codeText = grdUndo_.TextMatrix(row, UndoColCode);
    if (codeText.empty()) return;
    int code = TextToInt(codeText);
    const std::string oldText = grdUndo_.TextMatrix(row, UndoColOld);
    const std::string newText = grdUndo_.TextMatrix(row, UndoColNew);
    const std::string location = grdUndo_.TextMatrix(row, UndoColLocation);
    const std::string& value = undo ? oldText : newText;
    switch (code) {
    case UndoTextMatrix:
        grid_.SetTextMatrix(LocationNumber(location, 0), LocationNumber(location, 1), value);
        return;
    case UndoAddItem: {
        int at = TextToInt(location);
        if (!undo)
            grid_.AddItem(newText, at);
        else if (at == -1)
            grid_.SetRows(grid_.Rows() - 1);
        else
            grid_.RemoveItem(at);
        return;
    }
    case UndoRows: {
        int before = grid_.Rows();
        grid_.SetRows(TextToInt(value));
        if (undo && before < grid_.Rows() && grid_.Cols() > 0)
            PutUndoClip(grid_, before, 0, grid_.Rows() - 1, grid_.Cols() - 1, location);
        return;
    }
    case UndoCols: {
        int before = grid_.Cols();
        grid_.SetCols(TextToInt(value));
        if (undo && before < grid_.Cols() && grid_.Rows() > 0)
            PutUndoClip(grid_, 0, before, grid_.Rows() - 1, grid_.Cols() - 1, location);
        return;
    }
    case UndoRowOutlineLevel:
        grid_.SetRowOutlineLevel(TextToInt(location), TextToInt(value));
        return;
    case UndoIsSubTotal:
        grid_.SetIsSubTotal(TextToInt(location), TextToBool(value));
        return;
    case UndoColKey:
        grid_.SetColKey(TextToInt(location), value);
        return;
    case UndoColHidden:
        grid_.SetColHidden(TextToInt(location), TextToBool(value));
        return;
    case UndoRowHidden:
        grid_.SetRowHidden(TextToInt(location), TextToBool(value));
        return;
    case UndoColPosition:
        if (undo)
            grid_.SetColPosition(TextToInt(newText), TextToInt(oldText));
        else
            grid_.SetColPosition(TextToInt(oldText), TextToInt(newText));
        return;
    case UndoRowData:
        grid_.SetRowData(TextToInt(location), GridValue(value));
        return;
    case UndoFixedRows:
        grid_.SetFixedRows(TextToInt(value));
        return;
    case UndoRemoveItem:
        if (undo) {
            int at = TextToInt(location);
            grid_.AddItem("", at);
            if (grid_.Cols() > 0) PutUndoClip(grid_, at, 0, at, grid_.Cols() - 1, oldText);
        } else
            grid_.RemoveItem(TextToInt(location));
        return;
    case UndoFontSize:
        grid_.SetFontSize(static_cast<float>(vb::Val(value)));
        return;
    case UndoIsSelected:
        grid_.SetIsSelected(TextToInt(location), TextToBool(value));
        return;
    case UndoFixedCols:
        grid_.SetFixedCols(TextToInt(value));
        return;
    case UndoColComboList:
        grid_.SetColComboList(TextToInt(location), value);
        return;
    case UndoMergeRow:
        grid_.SetMergeRow(TextToInt(location), TextToBool(value));
        return;
    case UndoAddNode:
        replayAddNode(newText, location, undo);
        return;
    case UndoWholeGrid:
        if (auto it = wholeGrids_.find(row); it != wholeGrids_.end())
            restoreWhole(undo ? *it->second.first : *it->second.second);
        return;
    default:
        replaySetting(code, value);
        return; // codes without a replay are passed over
    }
}

void OrlithGrid::replaySetting(int code, const std::string& value) {
    for (const auto& entry : kSettingCodes) {
        if (entry.code != code) continue;
        grid_.SetSetting(entry.setting, entry.isFlag ? (TextToBool(value) ? 1 : 0) : TextToInt(value));
        return;
    }
}

void OrlithGrid::replayAddNode(const std::string& newText, const std::string& location, bool undo) {
    int row = LocationNumber(location, 0);
    int relation = LocationNumber(location, 1);
    std::string key = Field(location, '|', 1);
    if (!undo) {
        grid_.AddNode(row, relation, newText, key);
        return;
    }
    // A node added before its origin (first or previous sibling) pushed the origin
    // one row down; the recorded row then holds the added node itself.
    bool addedAbove = relation == vn::grid::NodeFirstSibling || relation == vn::grid::NodePreviousSibling;
    int added = grid_.GetNodeRow(addedAbove ? row + 1 : row, relation);
    if (added < 0)
        throw std::out_of_range("the node added at row " + std::to_string(row) + " is not there to undo");
    // Only the added row goes: later children were undone before this row, and data
    // rows that the new node took over belong to the node it was added to.
    grid_.RemoveItem(added);
}
