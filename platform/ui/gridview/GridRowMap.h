#pragma once
// The rows a grid view can scroll through, in order, and the outline shape that
// its outline bar draws. Built in one pass over the rows and rebuilt only when the
// grid's layout change count moves (rows or columns added, removed, moved, hidden,
// outlined, collapsed or resized), so painting, scrolling and ShowCell never walk
// every row: they look rows up by position or by binary search.
//
// A row is shown when it is not a fixed row, not hidden, and no node above it is
// collapsed (the outline rules of Grid.h). Depth counts the outline items above a
// row (0 for a top-level item); siblings are counted among shown rows only, so the
// tree lines end at the last sibling the user can see.
#include "platform/grid/Grid.h"

#include <cstdint>
#include <vector>

namespace vn::ui {

struct GridRowShape {
    int parent = -1;             // the parent item's row, -1 for a top-level item
    int depth = 0;               // outline items above this one
    bool hasChildren = false;    // a node row with at least one item under it
    bool hasNextSibling = false; // a later shown item has the same parent
};

class GridRowMap {
public:
    // Brings the map up to date with the grid; true when it was rebuilt.
    bool Update(const vn::grid::Grid& grid);
    // Forgets the map, so that the next Update rebuilds it.
    void Invalidate() { grid_ = nullptr; }

    int Count() const { return static_cast<int>(shown_.size()); }
    int RowAt(int position) const { return shown_[position]; }
    // The position of the first shown row at or after row (Count() when none).
    int PositionAtOrAfter(int row) const;
    // The position of the last shown row at or before row (-1 when none).
    int PositionAtOrBefore(int row) const;
    int PositionOf(int row) const; // -1 when the row is not shown
    // Shape of an outline item (any row from the first scrolling row on).
    const GridRowShape& Shape(int row) const { return shapes_[row]; }
    int Rebuilds() const { return rebuilds_; }

private:
    void Rebuild(const vn::grid::Grid& grid);

    const vn::grid::Grid* grid_ = nullptr;
    std::uint64_t layoutCount_ = 0;
    int rowCount_ = 0;
    int fixedRows_ = 0;
    int rebuilds_ = 0;
    std::vector<int> shown_;
    std::vector<GridRowShape> shapes_;
};

} // namespace vn::ui
