#pragma once
// A grid kept aside to be put back exactly as it was (a run that failed half way
// undone): the columns, fixed counts, cursor and settings as the grid holds
// them, the rows packed in the grid file's encoding with their identities, so
// nodes made before still find their rows. Packed, a survey row takes about a
// fifth of the memory it takes in the grid.
#include "Grid.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace vn::grid {

class GridSnapshot {
public:
    explicit GridSnapshot(const Grid& grid);
    // The packed rows kept in a file in that folder instead of in memory (a
    // large survey's grids kept aside without holding their size); the file
    // leaves the folder as soon as it is made, so none is ever left behind.
    // Where it cannot be written the rows are kept in memory.
    GridSnapshot(const Grid& grid, const std::string& folder);
    // The grid becomes the one the snapshot was taken of; its change counts
    // move on, as after any change.
    void Restore(Grid& grid) const;
    std::size_t PackedBytes() const { return packedBytes_; }
    bool InFile() const { return file_ != nullptr; }

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    Grid frame_;                              // the grid without its rows
    std::string rows_;                        // each row: its identity, then the row as a grid file writes it
    std::unique_ptr<std::FILE, Closer> file_; // or the rows there
    std::size_t packedBytes_ = 0;
    std::size_t rowCount_ = 0;
};

} // namespace vn::grid
