#pragma once
// The feature library table as the look-ups see it: the grid itself and an index
// of its column-0 texts without regard to case, so that "the first row in table
// order whose column 0 equals a text, case ignored" is one hash look-up however
// large the library is. The index keeps the first row of each text and is built
// again on the first look-up after the grid changed (the grid's change count).
// Case folding is ASCII only, as the library's keys. Look-ups neither allocate
// nor copy the text they are given.
//
// The table does not own its grid; the grid must outlive it and stay where it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Grid.h"

class LibraryTable {
public:
    explicit LibraryTable(const vn::grid::Grid& grid) : grid_(&grid) {}

    const vn::grid::Grid& Grid() const { return *grid_; }
    // The first row whose column-0 text equals the text, case ignored; -1 when none.
    int Find(std::string_view text) const;
    // The length of the longest column-0 text: a longer text cannot be found.
    std::size_t LongestText() const;
    // The outline parent of a row (the grid's rule), -1 for a top-level row.
    int ParentRow(int row) const;

private:
    void refresh() const;

    const vn::grid::Grid* grid_;
    // Open addressing in one flat table (a look-up touches one or two slots and,
    // on a hash match, the key's upper-case bytes kept side by side).
    struct Slot {
        std::uint32_t hash = 0;
        std::int32_t row = -1; // -1: empty slot
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    int findSlot(std::string_view text, std::uint32_t hash) const;
    mutable std::vector<Slot> slots_;
    mutable std::string keys_;
    mutable std::vector<int> parent_;
    mutable std::size_t longest_ = 0;
    mutable std::uint64_t builtAt_ = 0;
    mutable int builtRows_ = -1;
};
