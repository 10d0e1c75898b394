#include "GridUndoHistory.h"

#include "GridUndoText.h"
#include "core/VbNumber.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

using vn::grid::GridSetting;
using vn::grid::GridValue;

namespace {

constexpr int kUndoColumns = 5;
constexpr int kUndoGrowth = 100;
// About what an undo row takes besides its texts.
constexpr std::size_t kUndoRowBytes = sizeof(vn::grid::GridRow) + kUndoColumns * sizeof(vn::grid::GridCell);
enum UndoColumn { UndoColId = 0, UndoColCode = 1, UndoColOld = 2, UndoColNew = 3, UndoColLocation = 4 };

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

// Codes whose rows the replay acts on (GridUndoHistory::replay).
bool Replayed(int code) {
    switch (code) {
    case UndoTextMatrix:
    case UndoAddItem:
    case UndoRows:
    case UndoCols:
    case UndoRowOutlineLevel:
    case UndoIsSubTotal:
    case UndoColKey:
    case UndoColHidden:
    case UndoRowHidden:
    case UndoColPosition:
    case UndoRowData:
    case UndoFixedRows:
    case UndoRemoveItem:
    case UndoFontSize:
    case UndoFixedCols:
    case UndoColComboList:
    case UndoMergeRow:
    case UndoAddNode:
    case UndoCell:
    case UndoWholeGrid:
        return true;
    default:
        return std::any_of(std::begin(kSettingCodes), std::end(kSettingCodes),
                           [code](const SettingCode& entry) { return entry.code == code; });
    }
}

// Rows that add, remove or replace rows change the grid whatever their texts.
bool ChangesWhatever(int code) {
    return code == UndoAddItem || code == UndoRemoveItem || code == UndoAddNode || code == UndoWholeGrid;
}

} // namespace

GridUndoHistory::GridUndoHistory(vn::grid::Grid& grid) : grid_(grid), grdUndo_(kUndoGrowth, kUndoColumns) {}

// ---- recording ----

bool GridUndoHistory::ChangedSince(int position) const {
    for (int row = std::max(position + 1, 1); row <= undoPos_ && row < grdUndo_.Rows(); ++row) {
        const std::string codeText = grdUndo_.TextMatrix(row, UndoColCode);
        if (codeText.empty()) continue;
        const int code = gridundo::TextToInt(codeText);
        if (!Replayed(code)) continue;
        if (ChangesWhatever(code) || grdUndo_.TextView(row, UndoColOld) != grdUndo_.TextView(row, UndoColNew))
            return true;
    }
    return false;
}

bool GridUndoHistory::ChangesData(int code, std::string_view oldText, std::string_view newText) {
    if (!Replayed(code)) return false;
    return ChangesWhatever(code) || oldText != newText;
}

// The texts are moved into the undo table; the last column is written first, so
// that the row's cells are sized once.
void GridUndoHistory::AddUndoRow(int code, std::string oldText, std::string newText, std::string location) {
    if (!isUndoEnabled_) return;
    // While undone rows wait for redo, a row that changes no data (the current
    // row, a text set to itself) is not written over them.
    if (undoPos_ < lastWritten_ && !ChangesData(code, oldText, newText)) return;
    if (undoPos_ > grdUndo_.Rows() - 5) grdUndo_.SetRows(grdUndo_.Rows() + kUndoGrowth);
    ++undoPos_;
    lastWritten_ = undoPos_;
    for (auto over = wholeGrids_.lower_bound(undoPos_); over != wholeGrids_.end();) { // rows written over
        letGo(over->second->HeldBytes());
        over = wholeGrids_.erase(over);
    }
    letGo(rowBytes(undoPos_));
    grdUndo_.SetTextMatrix(undoPos_, UndoColLocation, std::move(location));
    grdUndo_.SetTextMatrix(undoPos_, UndoColId, gridundo::IntText(undoId_));
    grdUndo_.SetRowData(undoPos_, GridValue(std::int64_t{undoId_}));
    grdUndo_.SetTextMatrix(undoPos_, UndoColOld, std::move(oldText));
    grdUndo_.SetTextMatrix(undoPos_, UndoColNew, std::move(newText));
    grdUndo_.SetTextMatrix(undoPos_, UndoColCode, gridundo::IntText(code));
    hold(rowBytes(undoPos_));
    if (code != UndoWholeGrid) keepWithinBound(); // a whole-grid row waits for its change
}

// ---- memory ----

std::size_t GridUndoHistory::rowBytes(int row) const {
    if (row < 0 || row >= grdUndo_.Rows() || grdUndo_.TextView(row, UndoColId).empty()) return 0;
    std::size_t bytes = kUndoRowBytes;
    for (int col = 0; col < kUndoColumns; ++col) bytes += grdUndo_.TextView(row, col).size();
    return bytes;
}

void GridUndoHistory::hold(std::size_t bytes) {
    heldBytes_ += bytes;
    allHeldBytes_ += bytes;
}

void GridUndoHistory::letGo(std::size_t bytes) {
    bytes = std::min(bytes, heldBytes_);
    heldBytes_ -= bytes;
    allHeldBytes_ -= std::min(bytes, allHeldBytes_);
}

// The undo row blanked: its texts and its whole-grid change go.
void GridUndoHistory::letGoOfRow(int row) {
    letGo(rowBytes(row));
    if (auto whole = wholeGrids_.find(row); whole != wholeGrids_.end()) {
        letGo(whole->second->HeldBytes());
        wholeGrids_.erase(whole);
    }
    for (int col = 0; col < kUndoColumns; ++col) grdUndo_.SetTextMatrix(row, col, "");
    grdUndo_.SetRowData(row, GridValue());
}

// Past the bound, the oldest command's rows go, one command at a time, never
// the running command's nor those waiting for redo.
void GridUndoHistory::keepWithinBound() {
    while (allHeldBytes_ > memoryBound_) {
        while (firstHeld_ <= undoPos_ && firstHeld_ < grdUndo_.Rows() &&
               grdUndo_.TextView(firstHeld_, UndoColId).empty())
            ++firstHeld_;
        if (firstHeld_ > undoPos_ || firstHeld_ >= grdUndo_.Rows()) return;
        const GridValue& data = grdUndo_.RowData(firstHeld_);
        const std::int32_t oldest = data.IsEmpty() ? 0 : static_cast<std::int32_t>(data.AsInteger());
        if (oldest == undoId_) return;
        for (; firstHeld_ <= undoPos_ && rowCarries(firstHeld_, oldest); ++firstHeld_) letGoOfRow(firstHeld_);
        forgotten_ = std::max(forgotten_, oldest);
    }
}

void GridUndoHistory::StartUndoGroup(std::int32_t id) {
    undoId_ = id;
    isUndoEnabled_ = true;
    cannotUndo_ = false;
}

void GridUndoHistory::ResetUndo() {
    letGo(heldBytes_);
    firstHeld_ = 0;
    forgotten_ = 0;
    wholeGrids_.clear();
    grdUndo_.SetRows(0);
    grdUndo_.SetRows(kUndoGrowth);
    undoPos_ = 1;
    lastWritten_ = 1;
}

void GridUndoHistory::BeginWholeGridChange() {
    if (wholeDepth_++ > 0) return;
    wasRecording_ = isUndoEnabled_;
    if (!wasRecording_) return;
    steps_.Starting(grid_);
    open_ = std::make_unique<vn::grid::GridChange>(grid_);
    isUndoEnabled_ = false;
}

void GridUndoHistory::EndWholeGridChange() {
    if (wholeDepth_ == 0 || --wholeDepth_ > 0 || !wasRecording_) return;
    isUndoEnabled_ = true;
    std::unique_ptr<vn::grid::GridChange> change = std::move(open_);
    change->Finish();
    steps_.Ended(grid_, *change, false);
    if (change->Empty()) return; // nothing changed: nothing to undo
    AddUndoRow(UndoWholeGrid, "", "", "");
    hold(change->HeldBytes());
    wholeGrids_[undoPos_] = std::move(change);
    keepWithinBound();
}

// ---- replay ----

bool GridUndoHistory::rowCarries(int row, std::int32_t id) const {
    if (row < 0 || row >= grdUndo_.Rows() || grdUndo_.TextView(row, UndoColId).empty()) return false;
    const GridValue& data = grdUndo_.RowData(row);
    return !data.IsEmpty() && data.AsInteger() == id;
}

bool GridUndoHistory::anyRowCarries(std::int32_t id) const {
    for (int r = 0; r < grdUndo_.Rows(); ++r)
        if (rowCarries(r, id)) return true;
    return false;
}

void GridUndoHistory::Undo(std::int32_t id) {
    if (!anyRowCarries(id)) return;
    for (;;) {
        replay(undoPos_, true);
        if (undoPos_ == 0) return; // row 0 is never written: the position stays on it
        --undoPos_;
        if (!rowCarries(undoPos_, id)) return;
    }
}

void GridUndoHistory::Redo(std::int32_t id) {
    if (!anyRowCarries(id)) return;
    ++undoPos_;
    for (;;) {
        replay(undoPos_, false);
        if (!rowCarries(undoPos_ + 1, id)) return;
        ++undoPos_;
    }
}

void GridUndoHistory::replay(int row, bool undo) {
    if (row < 0 || row >= grdUndo_.Rows()) return;
    std::string codeText = grdUndo_.TextMatrix(row, UndoColCode);
    if (codeText.empty()) return;
    int code = gridundo::TextToInt(codeText);
    const std::string oldText = grdUndo_.TextMatrix(row, UndoColOld);
    const std::string newText = grdUndo_.TextMatrix(row, UndoColNew);
    const std::string location = grdUndo_.TextMatrix(row, UndoColLocation);
    const std::string& value = undo ? oldText : newText;
    switch (code) {
    case UndoTextMatrix:
        grid_.SetTextMatrix(gridundo::LocationNumber(location, 0), gridundo::LocationNumber(location, 1),
                            value);
        return;
    case UndoAddItem: {
        int at = gridundo::TextToInt(location);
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
        grid_.SetRows(gridundo::TextToInt(value));
        if (undo && before < grid_.Rows() && grid_.Cols() > 0)
            gridundo::PutUndoClip(grid_, before, 0, grid_.Rows() - 1, grid_.Cols() - 1, location);
        return;
    }
    case UndoCols: {
        int before = grid_.Cols();
        grid_.SetCols(gridundo::TextToInt(value));
        if (undo && before < grid_.Cols() && grid_.Rows() > 0)
            gridundo::PutUndoClip(grid_, 0, before, grid_.Rows() - 1, grid_.Cols() - 1, location);
        return;
    }
    case UndoRowOutlineLevel:
        grid_.Outline().SetLevel(gridundo::TextToInt(location), gridundo::TextToInt(value));
        return;
    case UndoIsSubTotal:
        grid_.Outline().SetIsSubTotal(gridundo::TextToInt(location), gridundo::TextToBool(value));
        return;
    case UndoColKey:
        grid_.Columns().SetKey(gridundo::TextToInt(location), value);
        return;
    case UndoColHidden:
        grid_.Columns().SetHidden(gridundo::TextToInt(location), gridundo::TextToBool(value));
        return;
    case UndoRowHidden:
        grid_.SetRowHidden(gridundo::TextToInt(location), gridundo::TextToBool(value));
        return;
    case UndoColPosition:
        if (undo)
            grid_.Columns().SetPosition(gridundo::TextToInt(newText), gridundo::TextToInt(oldText));
        else
            grid_.Columns().SetPosition(gridundo::TextToInt(oldText), gridundo::TextToInt(newText));
        return;
    case UndoRowData:
        grid_.SetRowData(gridundo::TextToInt(location), GridValue(value));
        return;
    case UndoFixedRows:
        grid_.SetFixedRows(gridundo::TextToInt(value));
        return;
    case UndoRemoveItem:
        if (undo) {
            int at = gridundo::TextToInt(location);
            grid_.AddItem("", at);
            if (grid_.Cols() > 0) gridundo::PutUndoClip(grid_, at, 0, at, grid_.Cols() - 1, oldText);
        } else
            grid_.RemoveItem(gridundo::TextToInt(location));
        return;
    case UndoFontSize:
        grid_.SetFontSize(static_cast<float>(vb::Val(value)));
        return;
    case UndoFixedCols:
        grid_.SetFixedCols(gridundo::TextToInt(value));
        return;
    case UndoColComboList:
        grid_.Columns().SetComboList(gridundo::TextToInt(location), value);
        return;
    case UndoMergeRow:
        grid_.SetMergeRow(gridundo::TextToInt(location), gridundo::TextToBool(value));
        return;
    case UndoAddNode:
        replayAddNode(newText, location, undo);
        return;
    case UndoCell:
        replayCell(location, value);
        return;
    case UndoWholeGrid:
        if (auto it = wholeGrids_.find(row); it != wholeGrids_.end()) {
            steps_.Starting(grid_);
            if (undo)
                it->second->Undo(grid_);
            else
                it->second->Redo(grid_);
            steps_.Ended(grid_, *it->second, undo);
        }
        return;
    default:
        replaySetting(code, value);
        return; // codes without a replay are passed over
    }
}

void GridUndoHistory::replaySetting(int code, const std::string& value) {
    for (const auto& entry : kSettingCodes) {
        if (entry.code != code) continue;
        grid_.SetSetting(entry.setting,
                         entry.isFlag ? (gridundo::TextToBool(value) ? 1 : 0) : gridundo::TextToInt(value));
        return;
    }
}

// A cell property set over a range ("row1,col1,row2,col2,setting"): the whole
// range takes the value its first cell had (a deleted row's italic mark, a
// colour, the cell data as text). Texts are recorded cell by cell elsewhere,
// and rows recorded before the setting was kept carry no setting: both are
// passed over.
void GridUndoHistory::replayCell(const std::string& location, const std::string& value) {
    using vn::grid::CellSetting;
    if (gridundo::Field(location, ',', 4).empty()) return;
    const auto setting = static_cast<CellSetting>(gridundo::LocationNumber(location, 4));
    const bool flag = setting == CellSetting::FontBold || setting == CellSetting::FontItalic;
    const bool number = setting == CellSetting::Checked || setting == CellSetting::BackColor ||
                        setting == CellSetting::ForeColor;
    const bool data = setting == CellSetting::Data;
    if (!flag && !number && !data) return;
    const GridValue replayed = data   ? (value.empty() ? GridValue() : GridValue(value))
                               : flag ? GridValue(gridundo::TextToBool(value))
                                      : GridValue(gridundo::TextToInt(value));
    grid_.SetCell(setting, gridundo::LocationNumber(location, 0), gridundo::LocationNumber(location, 1),
                  gridundo::LocationNumber(location, 2), gridundo::LocationNumber(location, 3), replayed);
}

void GridUndoHistory::replayAddNode(const std::string& newText, const std::string& location, bool undo) {
    int row = gridundo::LocationNumber(location, 0);
    int relation = gridundo::LocationNumber(location, 1);
    std::string key = gridundo::Field(location, '|', 1);
    if (!undo) {
        grid_.Outline().AddNode(row, relation, newText, key);
        return;
    }
    // A node added before its origin (first or previous sibling) pushed the origin
    // one row down; the recorded row then holds the added node itself.
    bool addedAbove = relation == vn::grid::NodeFirstSibling || relation == vn::grid::NodePreviousSibling;
    int added = grid_.Outline().GetNodeRow(addedAbove ? row + 1 : row, relation);
    if (added < 0)
        throw std::out_of_range("the node added at row " + std::to_string(row) + " is not there to undo");
    // Only the added row goes: later children were undone before this row, and data
    // rows that the new node took over belong to the node it was added to.
    grid_.RemoveItem(added);
}
