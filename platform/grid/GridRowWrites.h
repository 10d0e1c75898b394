#pragma once
// When the rows of a grid were written, for the indexes that readers keep of
// its contents (GridRowStore.h has the clock and the arrangement): a reader
// that saw the grid at one arrangement and clock reads again only the rows
// written since, and reads the grid whole when the arrangement moved (rows
// came, left or moved, or the columns moved).
#include "Grid.h"

#include <cstdint>
#include <vector>

namespace vn::grid {

class GridRowWrites {
public:
    explicit GridRowWrites(const Grid& grid) : grid_(&grid) {}
    // Moves, to a number no grid had, whenever rows come, leave or move or
    // the columns move.
    std::uint64_t Arrangement() const { return grid_->rows_.Arrangement(); }
    // Moves with every write of a row.
    std::uint64_t Clock() const { return grid_->rows_.WriteClock(); }
    // The rows written after the clock read `since`, in row order.
    std::vector<int> Since(std::uint64_t since) const {
        std::vector<int> rows;
        grid_->rows_.RowsWrittenSince(since, rows);
        return rows;
    }

private:
    const Grid* grid_;
};

} // namespace vn::grid
