#pragma once
// One column of the depends table (the master or the dependant handle) looked
// up by its handle: a handle to the rows that hold it, without reading the
// others. An entry names its row by the row's identity and the place it was
// last seen at, so that rows removed above it cost a short look around it, not
// a new index. The table tells the index of its own writes and removals and
// keeps it current; any other change of the grid (a project opened, a merge,
// an undo) shows in the grid's change count, and the index is built again at
// its next look-up.
//
// Entries are kept in chains by a hash of the handle, twelve bytes and a
// bucket a row: a million rows index in a few tens of milliseconds.
#include "platform/grid/Grid.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <vector>

namespace drawing {

class DependsTableIndex {
public:
    explicit DependsTableIndex(int column) : column_(column) {}

    bool Current(const vn::grid::Grid& grid) const { return stamp_ == grid.ChangeCount(); }
    // The grid changed only as the index was told: it is current again.
    void Keep(const vn::grid::Grid& grid) { stamp_ = grid.ChangeCount(); }
    // The grid is empty: so is the index, and it is current.
    void Empty(const vn::grid::Grid& grid);
    // A row written (after its cells) or about to be removed (before).
    void Add(const vn::grid::Grid& grid, int row);
    void Remove(const vn::grid::Grid& grid, int row);
    // Rows removed (their places before, ascending, each Removed before): the
    // rows after them are seen where they now stand, so that a look-up after a
    // large removal finds its row at once, not by a look round it as far as
    // the rows removed above it.
    void RowsRemoved(const std::vector<int>& rows);
    // The rows that hold the handle, in row order.
    std::vector<int> Rows(const vn::grid::Grid& grid, std::string_view handle);
    // Indexes of the same grid not current built again in one pass over its rows.
    static void Rebuild(const vn::grid::Grid& grid, std::initializer_list<DependsTableIndex*> indexes);

private:
    struct Entry {
        std::uint32_t id;   // the row's identity
        std::int32_t seen;  // where the row was last seen
        std::int32_t next;  // the next entry of the chain, -1 at its end
        std::uint32_t hash; // of the handle
    };
    static std::uint32_t Hash(std::string_view handle);
    void clearFor(const vn::grid::Grid& grid);
    void take(const vn::grid::GridRow& row, int at);
    void link(std::uint32_t hash, std::uint32_t id, int row);
    void grow();
    // Takes an entry out of its chain; prev -1 when it heads the chain.
    void unlink(std::int32_t entry, std::int32_t prev);

    int column_;
    std::vector<std::int32_t> heads_; // the first entry of each bucket's chain, -1 when none
    std::vector<Entry> entries_;
    std::int32_t free_ = -1; // entries unlinked, chained through next
    std::size_t live_ = 0;
    std::uint64_t stamp_ = std::numeric_limits<std::uint64_t>::max();
};

} // namespace drawing
