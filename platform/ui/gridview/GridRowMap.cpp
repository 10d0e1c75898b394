/*
 * Flattens the grid's outline into two arrays in one forward walk: the shown row numbers in
 * ascending order, and one shape per grid row. Update compares a small key (grid address, layout
 * change count, row counts) and keeps the arrays while it matches. The position lookups are binary
 * searches that depend on the ascending order, and they see only what the last Update stored.
 */
#include "GridRowMap.h"

#include <algorithm>

namespace vn::ui {

namespace {

// One open node of the walk: a node row whose subtree the walk is inside.
struct OpenNode {
    int row;
    int level;
    bool collapsed; // this node or one above it is collapsed
    int lastShownChild = -1;
};

} // namespace

bool GridRowMap::Update(const vn::grid::Grid& grid) {
    if (grid_ == &grid && layoutCount_ == grid.LayoutChangeCount() && rowCount_ == grid.Rows() &&
        fixedRows_ == grid.FixedRows())
        return false;
    Rebuild(grid);
    grid_ = &grid;
    layoutCount_ = grid.LayoutChangeCount();
    rowCount_ = grid.Rows();
    fixedRows_ = grid.FixedRows();
    ++rebuilds_;
    return true;
}

void GridRowMap::Rebuild(const vn::grid::Grid& grid) {
    shown_.clear();
    shapes_.assign(grid.Rows(), GridRowShape{});
    std::vector<OpenNode> open;
    int lastShownTop = -1;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        const vn::grid::GridRow& item = grid.RowAt(r);
        if (item.subTotal)
            while (!open.empty() && open.back().level >= item.level) open.pop_back();
        OpenNode* parent = open.empty() ? nullptr : &open.back();
        GridRowShape& shape = shapes_[r];
        shape.parent = parent ? parent->row : -1;
        shape.depth = parent ? shapes_[parent->row].depth + 1 : 0;
        if (parent) shapes_[parent->row].hasChildren = true;
        const bool underCollapsed = parent && parent->collapsed;
        if (!underCollapsed && !item.hidden) {
            int& previous = parent ? parent->lastShownChild : lastShownTop;
            if (previous >= 0) shapes_[previous].hasNextSibling = true;
            previous = r;
            shown_.push_back(r);
        }
        // Pushed last, because parent and previous may point into open and growing it would leave
        // them dangling.
        if (item.subTotal) open.push_back({r, item.level, underCollapsed || item.collapsed});
    }
}

int GridRowMap::PositionAtOrAfter(int row) const {
    return static_cast<int>(std::lower_bound(shown_.begin(), shown_.end(), row) - shown_.begin());
}

int GridRowMap::PositionAtOrBefore(int row) const {
    // With rows 2, 5 and 9 shown, row 6 gives upper bound 2 and so position 1 (row 5); row 1 gives
    // -1.
    return static_cast<int>(std::upper_bound(shown_.begin(), shown_.end(), row) - shown_.begin()) - 1;
}

int GridRowMap::PositionOf(int row) const {
    int position = PositionAtOrAfter(row);
    return position < Count() && shown_[position] == row ? position : -1;
}

} // namespace vn::ui
