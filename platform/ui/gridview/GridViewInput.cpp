// The grid view's mouse and keyboard: events to the host first, then selection,
// cursor moves, outline boxes, column resizing, check boxes, search and editing.
#include "GridView.h"
#include "WindowsInput.h"
#include "platform/ui/Cp1252.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace vn::ui {

using vn::grid::GridSetting;

namespace {

constexpr int kSearchPauseMs = 1000; // a pause this long starts a new search text

bool RowWise(int mode) {
    return mode == vn::grid::SelectionByRow || mode == vn::grid::SelectionListBox;
}

} // namespace

GridView::Selection GridView::selection() const {
    return {grid_.Selection().Row(), grid_.Selection().Col(), grid_.Selection().RowSel(),
            grid_.Selection().ColSel()};
}

// Raises SelChange only for a real change. Row marks are not part of the four numbers compared, so
// the caller reports them through flagsChanged; a Ctrl click on the current row may change nothing
// else.
void GridView::afterSelecting(const Selection& before, bool flagsChanged) {
    viewport()->update();
    if ((flagsChanged || selection() != before) && events.SelChange) events.SelChange();
}

// Selects a cell as a click or a cursor key does: Shift extends from the current
// cell, Ctrl in list-box mode adds or removes one row. Row-wise modes take whole rows.
void GridView::selectCell(int row, int col, Qt::KeyboardModifiers modifiers) {
    // Taken before any write, as afterSelecting needs the old selection to compare with.
    const Selection before = selection();
    const int mode = grid_.Setting(GridSetting::SelectionMode);
    const int lastCol = grid_.Cols() - 1;
    bool flagsChanged = false;
    if (mode == vn::grid::SelectionListBox && (modifiers & Qt::ControlModifier)) {
        grid_.Selection().SetIsSelected(row, !grid_.Selection().IsSelected(row));
        grid_.Selection().SetRow(row);
        grid_.Selection().SetCol(std::min(grid_.FixedCols(), lastCol));
        grid_.Selection().SetColSel(lastCol);
        flagsChanged = true;
    } else {
        const bool extend = modifiers & Qt::ShiftModifier;
        // With the current cell at 3, 2, a Shift click on 6, 4 keeps 3, 2 as the anchor and moves
        // the far end to 6, 4. Without Shift both ends are the clicked cell.
        int anchorRow = extend ? grid_.Selection().Row() : row,
            anchorCol = extend ? grid_.Selection().Col() : col;
        int colSel = col, rowSel = row;
        // With 1 fixed column out of 5, a row-wise selection runs from column 1 to column 4. The
        // minimum keeps the anchor inside a grid whose columns are all fixed.
        if (RowWise(mode)) anchorCol = std::min(grid_.FixedCols(), lastCol), colSel = lastCol;
        if (mode == vn::grid::SelectionByColumn)
            anchorRow = std::min(grid_.FixedRows(), grid_.Rows() - 1), rowSel = grid_.Rows() - 1;
        if (mode == vn::grid::SelectionListBox) flagsChanged = true;
        grid_.Selection().Select(anchorRow, anchorCol, rowSel, colSel);
    }
    afterSelecting(before, flagsChanged);
}

void GridView::setMouseCell(QPoint point) {
    const auto cell = cellAt(point);
    if (cell == std::pair(mouseRow_, mouseCol_)) return;
    // Stored before the signal, so that listeners read the new cell.
    std::tie(mouseRow_, mouseCol_) = cell;
    emit mouseCellChanged();
}

void GridView::mousePressEvent(QMouseEvent* event) {
    // Assumed swallowed until the host has let the press through, so that each early return below
    // also suppresses the Click on release.
    pressSwallowed_ = true;
    if (!grid_.Setting(GridSetting::Enabled)) return;
    // A refused commit keeps the editor open, and the press does nothing more.
    if (editor_ && !CommitEdit()) return;
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    setMouseCell(point);
    std::int16_t button = ButtonCode(event->button()), shift = ShiftMask(event->modifiers());
    float x = static_cast<float>(point.x() * kTwipsPerPixel),
          y = static_cast<float>(point.y() * kTwipsPerPixel);
    if (events.MouseDown) events.MouseDown(button, shift, x, y);
    // Of the four arguments only the button is read back; what a handler writes to the others has
    // no effect here.
    if (button == 0) return;
    pressSwallowed_ = false;
    if (event->button() != Qt::LeftButton) return;
    // A resize grip comes before an outline box, and both come before selecting, so neither of
    // them moves the current cell.
    if ((resizingCol_ = resizeEdgeAt(point)) >= 0) return;
    if (toggleOutline(point)) return;
    // A press on a header selects nothing, but it was not swallowed and still raises Click on
    // release.
    if (mouseRow_ < grid_.FixedRows() || mouseCol_ < grid_.FixedCols()) return;
    // Must be read before selectCell, which makes the pressed cell the current one.
    const bool wasCurrent = mouseRow_ == grid_.Selection().Row() && mouseCol_ == grid_.Selection().Col();
    selectCell(mouseRow_, mouseCol_, event->modifiers());
    // Dragging extends the selection as Shift does, which would replace the rows picked one by one
    // with Ctrl.
    dragging_ = !(event->modifiers() & Qt::ControlModifier);
    const vn::grid::CellProps* props = grid_.CellPropsAt(mouseRow_, mouseCol_);
    if (props && props->checked != 0 && grid_.Setting(GridSetting::Editable) != 0) {
        const QRect cell = CellRect(mouseRow_, mouseCol_);
        // Only the left 20 pixels of the cell tick the box; a press further right just selects.
        if (point.x() < cell.left() + 20) toggleCheck(mouseRow_, mouseCol_);
    } else if (wasCurrent && grid_.Setting(GridSetting::Editable) == 2) {
        StartEditing();
    }
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (resizingCol_ >= 0) {
        // The column's left edge does not move while its right edge is dragged, so the width is
        // the distance from it: left 100 and pointer 180 give 80. The minimum of 1 leaves a
        // dragged column something to grip.
        const QRect cell = CellRect(std::max(0, grid_.FixedRows() - 1), resizingCol_);
        if (!cell.isEmpty()) grid_.Columns().SetWidth(resizingCol_, std::max(1, point.x() - cell.left()));
        Refresh();
        return;
    }
    setMouseCell(point);
    viewport()->setCursor(resizeEdgeAt(point) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    // Over the fixed rows and columns, or outside the cells, the selection stays as the drag last
    // left it.
    if (dragging_ && (event->buttons() & Qt::LeftButton) && mouseRow_ >= grid_.FixedRows() &&
        mouseCol_ >= grid_.FixedCols())
        selectCell(mouseRow_, mouseCol_, Qt::ShiftModifier);
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    // Read before the reset, since the release that ends a resize must not count as a Click.
    const bool resized = resizingCol_ >= 0;
    resizingCol_ = -1;
    if (!pressSwallowed_ && !resized && event->button() == Qt::LeftButton && events.Click) events.Click();
}

// The press before a double click already raised MouseDown and selected.
void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!grid_.Setting(GridSetting::Enabled) || event->button() != Qt::LeftButton) return;
    setMouseCell(event->position().toPoint());
    if (events.DblClick) events.DblClick();
    if (grid_.Setting(GridSetting::Editable) == 2 && !editor_ && mouseRow_ >= grid_.FixedRows())
        StartEditing();
}

// A click on a node's +/- box collapses or expands it.
bool GridView::toggleOutline(QPoint point) {
    if (mouseRow_ < grid_.FixedRows() || mouseRow_ >= grid_.Rows()) return false;
    const QRect box = OutlineBoxRect(mouseRow_).adjusted(-2, -2, 2, 2);
    if (box.isEmpty() || !box.contains(point)) return false;
    // The present collapsed state is passed as the new expanded state, which flips the node.
    grid_.Outline().SetExpanded(mouseRow_, grid_.Outline().IsCollapsed(mouseRow_));
    Refresh();
    return true;
}

// Ticks or unticks a check box as an edit of the cell: StartEdit and ValidateEdit may cancel it.
void GridView::toggleCheck(int row, int col) {
    bool cancel = false;
    if (events.StartEdit) events.StartEdit(row, col, cancel);
    if (!cancel && events.ValidateEdit) events.ValidateEdit(row, col, cancel);
    if (cancel) return;
    // Fetched only after the handlers have run, as they may have changed the cell.
    const vn::grid::CellProps* props = grid_.CellPropsAt(row, col);
    // State 1 turns into 2; any other state, or a cell without properties, turns into 1.
    grid_.SetCell(vn::grid::CellSetting::Checked, row, col, row, col, props && props->checked == 1 ? 2 : 1);
    viewport()->update();
}

// Moves in positions among the shown rows and visible columns, so hidden and collapsed ones are
// stepped over. With Shift the far end moves and the current cell stays as the anchor: from row 3
// extended to row 6, Down extends to the next shown row after 6.
void GridView::moveCursor(int key, Qt::KeyboardModifiers modifiers) {
    updateMap();
    if (map_.Count() == 0 || grid_.Cols() == 0) return;
    const bool extend = modifiers & Qt::ShiftModifier;
    const int fromRow = extend ? grid_.Selection().RowSel() : grid_.Selection().Row();
    const int fromCol = extend ? grid_.Selection().ColSel() : grid_.Selection().Col();
    // A row that is not shown starts from the shown row before it, or from the first one when
    // there is none.
    int position = std::clamp(map_.PositionAtOrBefore(fromRow), 0, map_.Count() - 1);
    const std::vector<int> cols = scrollColumns();
    if (cols.empty()) return;
    int colIndex = static_cast<int>(std::lower_bound(cols.begin(), cols.end(), fromCol) - cols.begin());
    colIndex = std::clamp(colIndex, 0, static_cast<int>(cols.size()) - 1);
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case VkUp:
        --position;
        break;
    case VkDown:
        ++position;
        break;
    case VkPrior:
        position -= pageRows();
        break;
    case VkNext:
        position += pageRows();
        break;
    case VkLeft:
        --colIndex;
        break;
    case VkRight:
        ++colIndex;
        break;
    case VkHome:
        ctrl ? position = 0 : colIndex = 0;
        break;
    case VkEnd:
        ctrl ? position = map_.Count() - 1 : colIndex = static_cast<int>(cols.size()) - 1;
        break;
    default:
        return;
    }
    // The steps above may run past either end; a page up from position 3 with a page of 10 gives
    // -7 and lands on 0.
    position = std::clamp(position, 0, map_.Count() - 1);
    colIndex = std::clamp(colIndex, 0, static_cast<int>(cols.size()) - 1);
    const int row = map_.RowAt(position), col = cols[colIndex];
    // Ctrl is not passed on, so Ctrl with Home or End in list-box mode selects the row instead of
    // toggling its mark.
    selectCell(row, col, extend ? Qt::ShiftModifier : Qt::NoModifier);
    ShowCell(row, col);
}

// Typing in a grid that is not editable finds the next row whose text in the
// current column starts with what was typed (AutoSearch 1 from the top, 2 from the cursor).
void GridView::autoSearch(const QString& typed) {
    const int mode = grid_.Setting(GridSetting::AutoSearch);
    if (mode == 0 || grid_.Selection().Col() < 0 || grid_.Selection().Col() >= grid_.Cols()) return;
    // Letters typed within the pause add up: m and then a look for ma, while an a typed after a
    // longer pause starts over.
    if (!searchClock_.isValid() || searchClock_.elapsed() > kSearchPauseMs) search_.clear();
    searchClock_.restart();
    search_ += typed;
    updateMap();
    // The search includes the cursor's own row, so a longer search text stays there as long as
    // that row still matches.
    const int start = mode == 2 ? std::max(0, map_.PositionAtOrBefore(grid_.Selection().Row())) : 0;
    for (int i = 0; i < map_.Count(); ++i) {
        // Wraps around, so each shown row is tried once whatever the start.
        const int row = map_.RowAt((start + i) % map_.Count());
        // Windows-1252 uses one byte per character, so cutting the bytes at the search length cuts
        // the same number of characters. A shorter cell text cannot match.
        const QString text =
            ToQString(std::string(grid_.TextView(row, grid_.Selection().Col()).substr(0, search_.size())));
        if (text.compare(search_, Qt::CaseInsensitive) == 0) {
            selectCell(row, grid_.Selection().Col(), Qt::NoModifier);
            ShowCell(row, grid_.Selection().Col());
            return;
        }
    }
}

void GridView::keyPressEvent(QKeyEvent* event) {
    if (!grid_.Setting(GridSetting::Enabled)) return;
    std::int16_t code = WindowsKeyCode(event->key()), shift = ShiftMask(event->modifiers());
    if (code != 0 && events.KeyDown) {
        // The host may also replace the code, and the key is then handled as the new one. Typed
        // text and cursor modifiers still come from the original event.
        events.KeyDown(code, shift);
        if (code == 0) return; // the host swallowed the key
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool editable = grid_.Setting(GridSetting::Editable) != 0;
    if (code == 'C' && (shift & 2)) return Copy();
    if (code == VkReturn || code == VkF2) {
        if (editable) StartEditing();
        return;
    }
    if (code == VkSpace && editable) {
        const vn::grid::CellProps* props =
            grid_.CellPropsAt(grid_.Selection().Row(), grid_.Selection().Col());
        if (props && props->checked != 0)
            return toggleCheck(grid_.Selection().Row(), grid_.Selection().Col());
    }
    // The Windows codes for Page Up, Page Down, End, Home and the four arrows are consecutive, so
    // one range covers them.
    if (code >= VkPrior && code <= VkDown) return moveCursor(code, modifiers);
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint() || (shift & 6)) return;
    if (editable)
        StartEditing(&text);
    else
        autoSearch(text);
}

} // namespace vn::ui
