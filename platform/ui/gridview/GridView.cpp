// The grid view's layout and scrolling: which rows and columns are on screen and
// where, the scroll bars, ShowCell, Refresh and Copy.
#include "GridView.h"

#include "platform/ui/Cp1252.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QScrollBar>
#include <algorithm>

namespace vn::ui {

using vn::grid::GridSetting;

namespace {
constexpr int kWatchIntervalMs = 100;
}

GridView::GridView(vn::grid::Grid& grid, QWidget* parent) : QAbstractScrollArea(parent), grid_(grid) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held, and the mouse cell and the
    // resize cursor would not follow a free pointer.
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    watch_ = new QTimer(this);
    connect(watch_, &QTimer::timeout, this, &GridView::watchGrid);
    watch_->start(kWatchIntervalMs);
}

GridView::Stamp GridView::stampOf() const {
    Stamp stamp{grid_.ChangeCount(),
                grid_.Selection().Row(),
                grid_.Selection().Col(),
                grid_.Selection().RowSel(),
                grid_.Selection().ColSel(),
                grid_.Selection().MarksCount(),
                {},
                grid_.FontSize()};
    for (int i = 0; i < static_cast<int>(GridSetting::Count); ++i)
        stamp.settings[i] = grid_.Setting(static_cast<GridSetting>(i));
    return stamp;
}

// Compares state instead of listening for changes, so the grid needs no knowledge of its views. A
// tick on an invisible view does nothing.
void GridView::watchGrid() {
    if (isVisible() && stampOf() != painted_) Refresh();
}

GridView::~GridView() = default;

void GridView::updateMap() {
    map_.Update(grid_);
}

// Updates before handing out the reference, so the caller starts from current rows; a later update
// may rewrite the same object.
const GridRowMap& GridView::RowMap() {
    updateMap();
    return map_;
}

// Every row has this one height. pageRows divides by it and layout steps by it, so rows of
// differing heights would break both.
int GridView::RowHeight() const {
    return metrics_[fontIndex(false, false)]->height() + 4;
}

int GridView::colWidth(int col) const {
    int width = grid_.Columns().Width(col);
    return width < 0 ? kDefaultColWidth : width;
}

// The columns that scroll: the visible columns after the fixed ones.
std::vector<int> GridView::scrollColumns() const {
    std::vector<int> cols;
    for (int c = grid_.FixedCols(); c < grid_.Cols(); ++c)
        if (!grid_.Columns().Hidden(c)) cols.push_back(c);
    // The list is ascending, which the binary searches in ShowCell and moveCursor depend on.
    return cols;
}

// Turns the TopRow setting, a grid row number, into a position among the shown rows; a row that is
// not shown resolves to the next shown one. With 100 shown rows and a page of 20 the result never
// passes 80, even if TopRow maps to 95. The setting itself is left unchanged.
int GridView::topPosition() {
    updateMap();
    int top = grid_.Setting(GridSetting::TopRow);
    // The last page stays full: the top row goes no further than a page above the end.
    return std::clamp(map_.PositionAtOrAfter(top), 0, std::max(0, map_.Count() - pageRows()));
}

void GridView::setTopPosition(int position) {
    updateMap();
    if (map_.Count() == 0) return;
    // RowAt does not check its index, so the position is clamped here, after the empty map has
    // been ruled out.
    position = std::clamp(position, 0, map_.Count() - 1);
    grid_.SetSetting(GridSetting::TopRow, map_.RowAt(position));
}

// Builds the picture that hit testing, cell rectangles and painting share: fixed columns and rows
// first, then the scrolling ones from leftCol_ and the top position. It is computed afresh on each
// call, so nothing has to be invalidated when a width or a setting changes.
GridView::ScreenLayout GridView::layout() {
    updateMap();
    fontFor(false, false); // the row height follows the grid's font size
    ScreenLayout screen;
    const int height = RowHeight();
    const QSize size = viewport()->size();
    int x = 0;
    for (int c = 0; c < std::min(grid_.FixedCols(), grid_.Cols()); ++c)
        if (!grid_.Columns().Hidden(c)) {
            screen.cols.push_back({c, x, colWidth(c)});
            x += colWidth(c);
        }
    screen.fixedWidth = x;
    const std::vector<int> scrolling = scrollColumns();
    // Columns may have been hidden since leftCol_ was last clamped, so it is limited again here;
    // at the limit no scrolling column is placed.
    for (std::size_t i = std::clamp<std::size_t>(leftCol_, 0, scrolling.size());
         i < scrolling.size() && x < size.width(); ++i) {
        screen.cols.push_back({scrolling[i], x, colWidth(scrolling[i])});
        x += colWidth(scrolling[i]);
    }
    // Only the true last column is stretched, not whichever column happens to end the screen. In a
    // 300 pixel view, a last column at 220 that is 50 wide ends at 270 and grows to 80.
    const bool lastOnScreen =
        !screen.cols.empty() && !scrolling.empty() && screen.cols.back().col == scrolling.back();
    if (grid_.Setting(GridSetting::ExtendLastCol) && lastOnScreen && x < size.width())
        screen.cols.back().width += size.width() - x;
    int y = 0;
    for (int r = 0; r < std::min(grid_.FixedRows(), grid_.Rows()); ++r)
        if (!grid_.RowHidden(r)) {
            screen.rows.push_back({r, y, height});
            y += height;
        }
    screen.fixedHeight = y;
    // A row counts as on screen as soon as its top is, so the last one may be cut off at the
    // bottom.
    for (int p = topPosition(); p < map_.Count() && y < size.height(); ++p, y += height)
        screen.rows.push_back({map_.RowAt(p), y, height});
    return screen;
}

// Counts whole scrolling rows only: 205 pixels at a height of 20 hold 10 rows, less one fixed row
// makes 9. The minimum of 1 keeps paging moving in a very small view.
int GridView::pageRows() const {
    int fixed = 0;
    for (int r = 0; r < std::min(grid_.FixedRows(), grid_.Rows()); ++r) fixed += grid_.RowHidden(r) ? 0 : 1;
    return std::max(1, viewport()->height() / RowHeight() - fixed);
}

void GridView::syncScrollBars() {
    updateMap();
    const int page = pageRows();
    QScrollBar* vertical = verticalScrollBar();
    // A value change would call scrollContentsBy, which reads both bars. While the vertical bar is
    // being set, that would overwrite a leftCol_ just chosen by ShowCell with the horizontal bar's
    // old value.
    const QSignalBlocker blockVertical(vertical);
    vertical->setRange(0, std::max(0, map_.Count() - page));
    vertical->setPageStep(page);
    vertical->setValue(topPosition());
    QScrollBar* horizontal = horizontalScrollBar();
    const QSignalBlocker blockHorizontal(horizontal);
    const int scrolling = static_cast<int>(scrollColumns().size());
    leftCol_ = std::clamp(leftCol_, 0, std::max(0, scrolling - 1));
    int shownWidth = 0;
    for (int c : scrollColumns()) shownWidth += colWidth(c);
    // The horizontal bar steps in whole columns, not pixels: its value is leftCol_ itself.
    horizontal->setRange(0, shownWidth > viewport()->width() ? std::max(0, scrolling - 1) : 0);
    horizontal->setPageStep(1);
    horizontal->setValue(leftCol_);
}

// The deltas are ignored because the bars count rows and columns; their absolute values are taken
// over and the whole viewport is repainted.
void GridView::scrollContentsBy(int, int) {
    setTopPosition(verticalScrollBar()->value());
    leftCol_ = horizontalScrollBar()->value();
    placeEditor();
    viewport()->update();
}

void GridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    syncScrollBars();
    placeEditor();
}

void GridView::Refresh() {
    // Comes before placing the editor, since it may clamp leftCol_, from which the editor's cell
    // rectangle is worked out.
    syncScrollBars();
    placeEditor();
    viewport()->update();
}

void GridView::ShowCell(int row, int col) {
    updateMap();
    if (row >= grid_.FixedRows() && map_.Count() > 0) {
        // When no shown row follows, the last shown row is used instead.
        int position = std::min(map_.PositionAtOrAfter(row), map_.Count() - 1);
        const int top = topPosition();
        // Scrolls by the least amount. With top 10 and a page of 5, position 17 moves the top to
        // 13, so that 17 becomes the last full row; a position already on the page moves nothing.
        if (position < top)
            setTopPosition(position);
        else if (position >= top + pageRows())
            setTopPosition(position - pageRows() + 1);
    }
    if (col >= grid_.FixedCols() && col < grid_.Cols()) {
        const std::vector<int> scrolling = scrollColumns();
        // For a hidden column this finds the next visible one, or the end of the list when there
        // is none, hence the size check in the loop below.
        auto at = std::lower_bound(scrolling.begin(), scrolling.end(), col);
        const int index = static_cast<int>(at - scrolling.begin());
        if (index < leftCol_)
            leftCol_ = index;
        else {
            // Scroll right until the column ends inside the view.
            int fixedWidth = 0;
            for (int c = 0; c < std::min(grid_.FixedCols(), grid_.Cols()); ++c)
                fixedWidth += grid_.Columns().Hidden(c) ? 0 : colWidth(c);
            // Gives the right edge of the wanted column for the current leftCol_. With 40 fixed
            // pixels, columns of 100, a view of 300 and index 3, the edge goes 440, 340, 240 and
            // leftCol_ stops at 2. A column wider than the view stops at its own index, with its
            // left edge showing.
            auto end = [&] {
                int x = fixedWidth;
                for (int i = leftCol_; i <= index && i < static_cast<int>(scrolling.size()); ++i)
                    x += colWidth(scrolling[i]);
                return x;
            };
            while (leftCol_ < index && end() > viewport()->width()) ++leftCol_;
        }
    }
    Refresh();
}

void GridView::Copy() {
    const bool empty = grid_.Rows() == 0 || grid_.Cols() == 0;
    QApplication::clipboard()->setText(empty ? QString() : ToQString(grid_.Clip()));
}

std::pair<int, int> GridView::cellAt(QPoint point) {
    const ScreenLayout screen = layout();
    int row = -1, col = -1;
    for (const RowSpan& span : screen.rows)
        if (point.y() >= span.y && point.y() < span.y + span.height) row = span.row;
    for (const ColumnSpan& span : screen.cols)
        if (point.x() >= span.x && point.x() < span.x + span.width) col = span.col;
    // A point beside the rows or beside the columns gives -1 for both, so callers never see half a
    // cell.
    if (row < 0 || col < 0) return {-1, -1};
    return {row, col};
}

// A cell partly off screen still gets its full, unclipped rectangle.
QRect GridView::CellRect(int row, int col) {
    const ScreenLayout screen = layout();
    QRect rect;
    for (const RowSpan& r : screen.rows)
        if (r.row == row)
            for (const ColumnSpan& c : screen.cols)
                if (c.col == col) rect = QRect(c.x, r.y, c.width, r.height);
    return rect;
}

QRect GridView::OutlineBoxRect(int row) {
    updateMap();
    const int outlineCol = grid_.Setting(GridSetting::OutlineCol);
    // The range checks must stay ahead of Shape, which indexes its array unchecked.
    if (grid_.Setting(GridSetting::OutlineBar) == 0 || row < grid_.FixedRows() || row >= grid_.Rows() ||
        !grid_.Outline().IsSubTotal(row) || !map_.Shape(row).hasChildren)
        return {};
    const QRect cell = CellRect(row, outlineCol);
    return cell.isEmpty() ? QRect() : boxRect(row, cell);
}

// The right edge of a header cell under the point, when columns may be resized there.
int GridView::resizeEdgeAt(QPoint point) {
    const int allow = grid_.Setting(GridSetting::AllowUserResizing);
    if (allow != 1 && allow != 3) return -1;
    const ScreenLayout screen = layout();
    if (screen.fixedHeight == 0 || point.y() >= screen.fixedHeight) return -1;
    // The grip reaches 3 pixels to each side: a column from 100 to 150 is caught from 147 to 153.
    // Where grips of narrow columns overlap, the left one wins.
    for (const ColumnSpan& span : screen.cols)
        if (std::abs(point.x() - (span.x + span.width)) <= 3) return span.col;
    return -1;
}

} // namespace vn::ui
