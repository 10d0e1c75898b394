// Painting the grid view: headers, cells, merged runs, check boxes, the outline
// bar, grid lines, the selection and the focus rectangle. Only rows on screen are
// touched; tree lines come from the row map's shapes of those rows.
#include "ComboList.h"
#include "GridView.h"
#include "WindowsColour.h"
#include "platform/grid/GridNumberFormat.h"
#include "platform/ui/Cp1252.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <map>

namespace vn::ui {

using vn::grid::GridSetting;

namespace {

// Whether a text reads whole as a number (shown right-aligned, as numbers are).
bool IsNumberText(std::string_view text) {
    if (text.empty() || text.size() > 40) return false;
    std::string copy(text);
    char* end = nullptr;
    std::strtod(copy.c_str(), &end);
    return end && *end == '\0' && end != copy.c_str();
}

} // namespace

struct GridView::CellPaint {
    int row, firstCol, lastCol; // a merged run spans firstCol to lastCol
    QRect rect;
    bool fixed;
    const ComboList* combo;
};

int GridView::fontIndex(bool bold, bool italic) const {
    if (fontSize_ != grid_.FontSize() || !metrics_[0]) {
        fontSize_ = grid_.FontSize();
        for (int i = 0; i < 4; ++i) {
            fonts_[i] = font();
            fonts_[i].setPointSizeF(fontSize_ > 0 ? fontSize_ : 8.25);
            fonts_[i].setBold(i & 1);
            fonts_[i].setItalic(i & 2);
            metrics_[i].emplace(fonts_[i]);
        }
    }
    return (bold ? 1 : 0) + (italic ? 2 : 0);
}

void GridView::paintEvent(QPaintEvent*) {
    syncScrollBars();
    painted_ = stampOf();
    QPainter screenPainter(viewport());
    const bool redraw = grid_.Setting(GridSetting::Redraw) != 0;
    if (redraw || frame_.size() != viewport()->size()) {
        if (frame_.size() != viewport()->size()) frame_ = QImage(viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&frame_);
        paintGrid(painter, layout());
    }
    screenPainter.drawImage(0, 0, frame_);
}

void GridView::paintGrid(QPainter& painter, const ScreenLayout& screen) {
    painter.fillRect(QRect(QPoint(0, 0), frame_.size()),
                     WindowsColour(grid_.Setting(GridSetting::BackColorBkg)));
    std::map<int, ComboList> combos;
    for (const ColumnSpan& span : screen.cols)
        if (!grid_.Columns().ComboList(span.col).empty()) {
            ComboList combo = ComboList::Parse(grid_.Columns().ComboList(span.col));
            if (combo.translated) combos.emplace(span.col, std::move(combo));
        }
    const bool merging = grid_.Setting(GridSetting::MergeCells) != 0;
    std::vector<QLine> lines, fixedLines;
    for (const RowSpan& row : screen.rows) {
        const bool fixedRow = row.row < grid_.FixedRows();
        const bool mergeRow = merging && grid_.MergeRow(row.row);
        for (std::size_t i = 0; i < screen.cols.size();) {
            std::size_t last = i;
            while (mergeRow && last + 1 < screen.cols.size() &&
                   grid_.TextView(row.row, screen.cols[last + 1].col) ==
                       grid_.TextView(row.row, screen.cols[i].col))
                ++last;
            const ColumnSpan& first = screen.cols[i];
            const int right = screen.cols[last].x + screen.cols[last].width;
            auto combo = combos.find(first.col);
            CellPaint cell{row.row,
                           first.col,
                           screen.cols[last].col,
                           QRect(first.x, row.y, right - first.x, row.height),
                           fixedRow || first.col < grid_.FixedCols(),
                           combo == combos.end() ? nullptr : &combo->second};
            paintCell(painter, cell, lines, fixedLines);
            i = last + 1;
        }
    }
    painter.setPen(WindowsColour(kGridLineColor));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    painter.setPen(WindowsColour(kFixedLineColor));
    painter.drawLines(fixedLines.data(), static_cast<int>(fixedLines.size()));
    paintFocus(painter, screen);
}

bool GridView::highlighted(int row, int col) const {
    const int top = std::min(grid_.Selection().Row(), grid_.Selection().RowSel()),
              bottom = std::max(grid_.Selection().Row(), grid_.Selection().RowSel());
    const int left = std::min(grid_.Selection().Col(), grid_.Selection().ColSel()),
              right = std::max(grid_.Selection().Col(), grid_.Selection().ColSel());
    switch (grid_.Setting(GridSetting::SelectionMode)) {
    case vn::grid::SelectionListBox:
        return grid_.Selection().IsSelected(row);
    case vn::grid::SelectionByRow:
        return row >= top && row <= bottom;
    case vn::grid::SelectionByColumn:
        return col >= left && col <= right;
    default:
        return row >= top && row <= bottom && col >= left && col <= right &&
               !(row == grid_.Selection().Row() && col == grid_.Selection().Col());
    }
}

QString GridView::shownText(int row, int col, const ComboList* combo) const {
    std::string_view text = grid_.TextView(row, col);
    if (combo) text = combo->TextOf(text);
    text = text.substr(0, kMaxShownBytes); // the first line of at most this much
    text = text.substr(0, text.find_first_of("\r\n"));
    // A number of a column with a number format shows that format's decimals;
    // header rows show their captions as they are.
    if (!combo && row >= grid_.FixedRows() && !grid_.Columns().Format(col).empty())
        return ToQString(vn::grid::FormatNumberText(text, grid_.Columns().Format(col)));
    return ToQString(std::string(text));
}

void GridView::paintCell(QPainter& painter, const CellPaint& cell, std::vector<QLine>& lines,
                         std::vector<QLine>& fixedLines) {
    const vn::grid::CellProps* props = grid_.CellPropsAt(cell.row, cell.firstCol);
    std::int32_t back = cell.fixed ? kFixedBackColor : grid_.Setting(GridSetting::BackColor);
    std::int32_t fore = 0;
    if (props && props->backColor && !cell.fixed) back = *props->backColor;
    if (props && props->foreColor) fore = *props->foreColor;
    if (!cell.fixed && highlighted(cell.row, cell.firstCol))
        back = kSelectionBackColor, fore = kSelectionForeColor;
    if (!grid_.Setting(GridSetting::Enabled)) fore = kDisabledForeColor;
    painter.fillRect(cell.rect, WindowsColour(back));
    addGridLines(lines, fixedLines, cell);

    QRect content = cell.rect.adjusted(3, 0, -3, 0);
    if (!cell.fixed && cell.firstCol == grid_.Setting(GridSetting::OutlineCol) &&
        grid_.Setting(GridSetting::OutlineBar) != 0)
        content.setLeft(cell.rect.left() + paintOutline(painter, cell.row, cell.rect));
    if (props && props->checked != 0) {
        paintCheckBox(painter, QRect(content.left(), cell.rect.center().y() - 6, 13, 13), props->checked);
        content.setLeft(content.left() + 17);
    }
    if (content.width() > 0) paintText(painter, cell, content, props, fore);
}

// Text on one line, numbers to the right; cut at the cell's edge, or elided when Ellipsis says so.
void GridView::paintText(QPainter& painter, const CellPaint& cell, const QRect& content,
                         const vn::grid::CellProps* props, std::int32_t fore) {
    QString text = shownText(cell.row, cell.firstCol, cell.combo);
    if (text.isEmpty()) return;
    const int index = fontIndex(props && props->bold, props && props->italic);
    const QFontMetrics& metrics = *metrics_[index];
    int width = metrics.horizontalAdvance(text);
    const int ellipsis = grid_.Setting(GridSetting::Ellipsis);
    if (width > content.width() && ellipsis != 0) {
        text = metrics.elidedText(text, ellipsis == 2 ? Qt::ElideMiddle : Qt::ElideRight, content.width());
        width = metrics.horizontalAdvance(text);
    }
    const bool right = !cell.fixed && !cell.combo && IsNumberText(grid_.TextView(cell.row, cell.firstCol));
    const int x = right && width <= content.width() ? content.right() + 1 - width : content.left();
    const int baseline = content.top() + (content.height() + metrics.ascent() - metrics.descent()) / 2;
    painter.setFont(fonts_[index]);
    painter.setPen(WindowsColour(fore));
    const bool clip = width > content.width();
    if (clip) {
        painter.save();
        painter.setClipRect(content);
    }
    painter.drawText(x, baseline, text);
    if (clip) painter.restore();
}

void GridView::addGridLines(std::vector<QLine>& lines, std::vector<QLine>& fixedLines,
                            const CellPaint& cell) const {
    const QRect& r = cell.rect;
    const int setting = grid_.Setting(GridSetting::GridLines);
    if (!cell.fixed && setting == 0) return;
    std::vector<QLine>& into = cell.fixed ? fixedLines : lines;
    if (cell.fixed || setting != 5) into.emplace_back(r.left(), r.bottom(), r.right(), r.bottom());
    if (cell.fixed || setting != 4) into.emplace_back(r.right(), r.top(), r.right(), r.bottom());
}

QRect GridView::boxRect(int row, const QRect& cellRect) const {
    const int depth = map_.Shape(row).depth;
    const int cx = cellRect.left() + depth * kOutlineIndent + kOutlineIndent / 2;
    const int cy = cellRect.top() + cellRect.height() / 2;
    return QRect(cx - 4, cy - 4, 9, 9);
}

// Draws the tree lines and the +/- box of an outline item; returns the indent of
// the text. The complete bars (1 and 4) draw tree lines; the others boxes only.
int GridView::paintOutline(QPainter& painter, int row, const QRect& rect) {
    const GridRowShape& shape = map_.Shape(row);
    const int bar = grid_.Setting(GridSetting::OutlineBar);
    const int k = kOutlineIndent, d = shape.depth;
    auto cx = [&](int depth) { return rect.left() + depth * k + k / 2; };
    const int cy = rect.top() + rect.height() / 2;
    const bool node = grid_.Outline().IsSubTotal(row) && shape.hasChildren;
    painter.save();
    painter.setClipRect(rect);
    if (bar == 1 || bar == 4) {
        QPen pen(WindowsColour(kOutlineColor));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        if (d > 0) {
            painter.drawLine(cx(d - 1), rect.top(), cx(d - 1), shape.hasNextSibling ? rect.bottom() : cy);
            painter.drawLine(cx(d - 1), cy, node ? cx(d) - 5 : cx(d) + 2, cy);
        }
        // The lines of the ancestors whose subtrees go on below this row.
        int item = shape.parent;
        for (int depth = d - 2; depth >= 0 && item >= 0; --depth, item = map_.Shape(item).parent)
            if (map_.Shape(item).hasNextSibling)
                painter.drawLine(cx(depth), rect.top(), cx(depth), rect.bottom());
        if (node && !grid_.Outline().IsCollapsed(row)) painter.drawLine(cx(d), cy + 5, cx(d), rect.bottom());
    }
    if (node) {
        const QRect box = boxRect(row, rect);
        painter.setPen(WindowsColour(kOutlineColor));
        painter.fillRect(box, Qt::white);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
        if (grid_.Outline().IsCollapsed(row))
            painter.drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
    }
    painter.restore();
    return (d + 1) * k + 3;
}

void GridView::paintCheckBox(QPainter& painter, const QRect& box, int state) {
    painter.save();
    painter.fillRect(box, state >= 3 ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white));
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (state == 1) {
        QPen tick(Qt::black, 2);
        painter.setPen(tick);
        painter.drawLine(box.left() + 3, box.center().y(), box.center().x() - 1, box.bottom() - 3);
        painter.drawLine(box.center().x() - 1, box.bottom() - 3, box.right() - 3, box.top() + 3);
    }
    painter.restore();
}

void GridView::paintFocus(QPainter& painter, const ScreenLayout& screen) {
    const int focus = grid_.Setting(GridSetting::FocusRect);
    if (focus == 0 || editor_) return;
    for (const RowSpan& r : screen.rows)
        for (const ColumnSpan& c : screen.cols)
            if (r.row == grid_.Selection().Row() && c.col == grid_.Selection().Col() &&
                r.row >= grid_.FixedRows() && c.col >= grid_.FixedCols()) {
                QPen pen(Qt::black, focus == 2 ? 2 : 1);
                if (focus == 1) pen.setStyle(Qt::DotLine);
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(QRect(c.x, r.y, c.width, r.height).adjusted(1, 1, -2, -2));
            }
}

} // namespace vn::ui
