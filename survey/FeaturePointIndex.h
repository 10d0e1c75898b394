#pragma once
// The rows of the feature tree found by their drawing handle and by the raw
// row they stand for, without reading the tree row by row: what an edit's
// selection needs (the points of the handles the drawing selects, the points
// of the shots the raw grid selects) costs what the selection holds.
//
// The index is read from the tree once and kept up to date from the rows the
// tree wrote since (the grid's write clock); after rows of the tree came,
// left or moved through the tree's undo history (a string edit, its undo and
// redo), its rows follow the history's steps (GridRowSteps.h) and the rows
// the steps touched are read again; it is read whole when the steps cannot
// tell, or the raw grid's size or the columns changed. It names candidate rows, each checked against the tree
// when asked, so that it gives what a walk over the tree gives.
#include "OrlithGrid.h"
#include "platform/grid/GridRowChains.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace survey {

class FeaturePointIndex {
public:
    // The index of the grids, brought up to date.
    static const FeaturePointIndex& Of(const OrlithGrid& feat, const OrlithGrid& raw);

    // The rows whose Handle cell is the handle whatever its letter case (of
    // any level), in row order.
    std::vector<int> RowsWithHandle(const OrlithGrid& feat, std::string_view handle) const;
    // The point rows that stand for the raw row (FeatureRows::RawRowOf), in
    // row order.
    std::vector<int> PointRowsOfRaw(const OrlithGrid& feat, const OrlithGrid& raw, int rawRow) const;

private:
    struct Stamp {
        std::uint64_t arrangement = 0;
        int rawRows = -1, cols = -1, handleCol = -1, rawCol = -1;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const OrlithGrid& feat, const OrlithGrid& raw);
    void update(const OrlithGrid& feat, const OrlithGrid& raw);
    void read(const OrlithGrid& feat, const OrlithGrid& raw);
    bool follow(const OrlithGrid& feat, const OrlithGrid& raw);
    void link(const OrlithGrid& feat, const OrlithGrid& raw, int row);
    std::size_t bucketOf(std::string_view handle) const;

    Stamp stamp_;
    std::uint64_t clock_ = 0;      // the tree's write clock when last brought up to date
    vn::grid::RowChains byHandle_; // by the handle's hash bucket
    vn::grid::RowChains byRaw_;    // point rows by raw row
};

} // namespace survey
