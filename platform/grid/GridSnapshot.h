#pragma once
// A grid kept aside to be put back exactly as it was (a run that failed half way
// undone): the columns, fixed counts, cursor and settings as the grid holds
// them, the rows packed in the grid file's encoding with their identities, so
// nodes made before still find their rows. Packed, a survey row takes about a
// fifth of the memory it takes in the grid.
#include "Grid.h"

#include <cstddef>
#include <string>

namespace vn::grid {

class GridSnapshot {
public:
    explicit GridSnapshot(const Grid& grid);
    // The grid becomes the one the snapshot was taken of; its change counts
    // move on, as after any change.
    void Restore(Grid& grid) const;
    std::size_t PackedBytes() const { return rows_.size(); }

private:
    Grid frame_;       // the grid without its rows
    std::string rows_; // each row: its identity, then the row as a grid file writes it
    std::size_t rowCount_ = 0;
};

} // namespace vn::grid
