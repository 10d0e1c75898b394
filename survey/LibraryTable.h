#pragma once
// The feature library table as the look-ups see it: the grid itself and an index
// of its column-0 texts without regard to case, so that "the first row in table
// order whose column 0 equals a text, case ignored" is one hash look-up however
// large the library is. The index keeps the first row of each text and is built
// again on the first look-up after the grid changed (the grid's change count);
// it also keeps each row's outline level and parent, so that classifying a row
// does not touch the grid. Case folding is ASCII only, as the library's keys.
//
// The field-code parser asks for the longest prefix (or suffix) of a text that
// names a row: the hashes of all prefixes (suffixes) come from one pass over
// the text, lengths that no column-0 text has are skipped, and nothing longer
// than the longest text is tried, so such a search costs time in proportion to
// the text's length. Look-ups neither allocate nor copy the text.
//
// The table does not own its grid; the grid must outlive it and stay where it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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
    // The outline level of a row (as the grid's, without reading the row).
    int Level(int row) const;

    // The longest prefix (suffix) of the text whose row the predicate accepts:
    // the row and the prefix's length, or -1 and 0.
    template <class Accept>
    std::pair<int, std::size_t> LongestPrefix(std::string_view text, Accept&& accept) const;
    template <class Accept>
    std::pair<int, std::size_t> LongestSuffix(std::string_view text, Accept&& accept) const;
    // The same for suffixes as long as a global code (a row under row 0) only: no
    // other suffix can name one.
    template <class Accept>
    std::pair<int, std::size_t> LongestGlobalSuffix(std::string_view text, Accept&& accept) const;

private:
    struct Slot {
        std::uint32_t hash = 0; // the mixed hash
        std::int32_t row = -1;  // -1: empty slot
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    void refresh() const {
        if (builtRows_ != grid_->Rows() || builtAt_ != grid_->ChangeCount()) rebuild();
    }
    void rebuild() const;
    bool lengthUsed(std::size_t n) const { return n >= 64 || (lengths_ >> n & 1u) != 0; }
    bool globalLengthUsed(std::size_t n) const {
        return n >= 64 ? longGlobal_ : (globalLengths_ >> n & 1u) != 0;
    }
    int probe(std::string_view text, std::uint32_t rawHash) const;
    int findSlot(std::string_view text, std::uint32_t mixed) const;
    std::size_t prefixHashes(std::string_view text) const; // into scratch_, returns the count
    std::size_t suffixHashes(std::string_view text) const;

    const vn::grid::Grid* grid_;
    // Open addressing in one flat table; keys' upper-case bytes side by side.
    mutable std::vector<Slot> slots_;
    mutable std::string keys_;
    mutable std::vector<int> parent_;
    mutable std::vector<std::int16_t> level_;
    mutable std::uint64_t lengths_ = 0;       // bit n: some text has n characters (n < 64)
    mutable std::uint64_t globalLengths_ = 0; // the same for the global codes
    mutable bool longGlobal_ = false;         // a global code of 64 characters or more
    mutable std::size_t longest_ = 0;
    mutable std::vector<std::uint32_t> scratch_; // hashes of prefixes or suffixes, by length
    mutable std::uint64_t builtAt_ = 0;
    mutable int builtRows_ = -1;
};

template <class Accept>
std::pair<int, std::size_t> LibraryTable::LongestPrefix(std::string_view text, Accept&& accept) const {
    for (std::size_t n = prefixHashes(text); n > 0; --n) {
        if (!lengthUsed(n)) continue;
        int row = probe(text.substr(0, n), scratch_[n]);
        if (row >= 0 && accept(row)) return {row, n};
    }
    return {-1, 0};
}

template <class Accept>
std::pair<int, std::size_t> LibraryTable::LongestGlobalSuffix(std::string_view text, Accept&& accept) const {
    for (std::size_t n = suffixHashes(text); n > 0; --n) {
        if (!globalLengthUsed(n)) continue;
        int row = probe(text.substr(text.size() - n), scratch_[n]);
        if (row >= 0 && accept(row)) return {row, n};
    }
    return {-1, 0};
}

template <class Accept>
std::pair<int, std::size_t> LibraryTable::LongestSuffix(std::string_view text, Accept&& accept) const {
    for (std::size_t n = suffixHashes(text); n > 0; --n) {
        if (!lengthUsed(n)) continue;
        int row = probe(text.substr(text.size() - n), scratch_[n]);
        if (row >= 0 && accept(row)) return {row, n};
    }
    return {-1, 0};
}
