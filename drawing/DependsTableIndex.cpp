/*
 * Finds the grid rows whose cell in one column holds a given handle, through a chained hash table.
 * The chains run through one vector of entries by position, and freed entries form a list of their
 * own for reuse. An entry keeps a row's identity, the row number it was last seen at and the hash,
 * but no text, so a look-up reads the grid again to confirm each match. Look-ups first rebuild an
 * index that is not current for the grid; adds and removals do not check this.
 */
#include "DependsTableIndex.h"

#include <algorithm>
#include <bit>

namespace drawing {

namespace {

constexpr std::size_t kFirstBuckets = 1024;

} // namespace

// Reading the bytes as unsigned keeps those above 127 from being sign-extended into the high bits;
// the product wraps at 32 bits.
std::uint32_t DependsTableIndex::Hash(std::string_view handle) {
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (unsigned char c : handle) hash = (hash ^ c) * 16777619u;
    return hash;
}

void DependsTableIndex::Empty(const vn::grid::Grid& grid) {
    heads_.assign(kFirstBuckets, -1);
    entries_.clear();
    free_ = -1;
    live_ = 0;
    Keep(grid);
}

void DependsTableIndex::clearFor(const vn::grid::Grid& grid) {
    // The bucket count stays a power of two because the chains are picked with a mask: 3000 rows
    // give 4096 buckets, 1024 rows or fewer give 1024.
    heads_.assign(std::max(kFirstBuckets, std::bit_ceil(static_cast<std::size_t>(grid.Rows()))), -1);
    entries_.clear();
    entries_.reserve(static_cast<std::size_t>(grid.Rows()));
    free_ = -1;
    live_ = 0;
}

void DependsTableIndex::take(const vn::grid::GridRow& row, int at) {
    const auto column = static_cast<std::size_t>(column_);
    // A row may hold fewer cells than the grid has columns. Blank cells are not indexed.
    if (column < row.cells.size() && !row.cells[column].text.empty())
        link(Hash(row.cells[column].text), row.id, at);
}

void DependsTableIndex::Rebuild(const vn::grid::Grid& grid,
                                std::initializer_list<DependsTableIndex*> indexes) {
    std::vector<DependsTableIndex*> stale;
    for (DependsTableIndex* index : indexes)
        if (!index->Current(grid)) {
            index->clearFor(grid);
            // An index whose column the grid lacks is left empty, yet still counts as current
            // below.
            if (grid.Cols() > index->column_) stale.push_back(index);
        }
    for (int row = 0; !stale.empty() && row < grid.Rows(); ++row) {
        const vn::grid::GridRow& cells = grid.RowAt(row);
        for (DependsTableIndex* index : stale) index->take(cells, row);
    }
    for (DependsTableIndex* index : indexes) index->Keep(grid);
}

void DependsTableIndex::link(std::uint32_t hash, std::uint32_t id, int row) {
    // This also allocates the first buckets: with none, 0 >= 0 holds, and the mask below would
    // otherwise index an empty vector.
    if (live_ >= heads_.size()) grow();
    std::int32_t at = free_;
    if (at >= 0) {
        free_ = entries_[static_cast<std::size_t>(at)].next;
        entries_[static_cast<std::size_t>(at)] = {id, row, -1, hash};
    } else {
        at = static_cast<std::int32_t>(entries_.size());
        entries_.push_back({id, row, -1, hash});
    }
    std::int32_t& head = heads_[hash & (heads_.size() - 1)];
    entries_[static_cast<std::size_t>(at)].next = head;
    head = at;
    ++live_;
}

void DependsTableIndex::grow() {
    std::vector<std::int32_t> heads(heads_.empty() ? kFirstBuckets : heads_.size() * 2, -1);
    // Only chained entries are visited, so the free list, threaded through the same next fields,
    // survives.
    for (std::int32_t& head : heads_)
        for (std::int32_t at = head; at >= 0;) {
            Entry& e = entries_[static_cast<std::size_t>(at)];
            const std::int32_t next = e.next;
            std::int32_t& bucket = heads[e.hash & (heads.size() - 1)];
            e.next = bucket;
            bucket = at;
            at = next;
        }
    heads_ = std::move(heads);
}

// The caller passes the entry's predecessor in its chain, -1 for the first, and must have read
// next beforehand, as it is overwritten here.
void DependsTableIndex::unlink(std::int32_t entry, std::int32_t prev) {
    Entry& e = entries_[static_cast<std::size_t>(entry)];
    if (prev >= 0)
        entries_[static_cast<std::size_t>(prev)].next = e.next;
    else
        heads_[e.hash & (heads_.size() - 1)] = e.next;
    e.next = free_;
    free_ = entry;
    --live_;
}

void DependsTableIndex::Add(const vn::grid::Grid& grid, int row) {
    if (grid.Cols() <= column_) return;
    if (const std::string_view handle = grid.TextView(row, column_); !handle.empty())
        link(Hash(handle), grid.RowAt(row).id, row);
}

// Call this while the row is still in the grid with its old text, since handle and identity are
// read from there.
void DependsTableIndex::Remove(const vn::grid::Grid& grid, int row) {
    if (grid.Cols() <= column_ || heads_.empty()) return;
    const std::string_view handle = grid.TextView(row, column_);
    if (handle.empty()) return;
    const std::uint32_t hash = Hash(handle), id = grid.RowAt(row).id;
    for (std::int32_t at = heads_[hash & (heads_.size() - 1)], prev = -1; at >= 0;) {
        const Entry& e = entries_[static_cast<std::size_t>(at)];
        if (e.id == id) return unlink(at, prev);
        prev = at;
        at = e.next;
    }
}

// Needs the removed rows ascending and without repeats. With rows 2 and 5 removed, an entry seen
// at 7 moves to 5 and one seen at 3 moves to 2.
void DependsTableIndex::RowsRemoved(const std::vector<int>& rows) {
    if (rows.empty()) return;
    for (Entry& e : entries_) {
        if (e.seen <= rows.front()) continue;
        e.seen -=
            static_cast<std::int32_t>(std::upper_bound(rows.begin(), rows.end(), e.seen) - rows.begin());
    }
}

// Each entry of the handle's chain found in the grid again (and passed on
// when its row holds another handle now); one whose row is gone leaves.
std::vector<int> DependsTableIndex::Rows(const vn::grid::Grid& grid, std::string_view handle) {
    if (!Current(grid)) Rebuild(grid, {this});
    std::vector<int> rows;
    if (handle.empty() || heads_.empty()) return rows;
    const std::uint32_t hash = Hash(handle);
    for (std::int32_t at = heads_[hash & (heads_.size() - 1)], prev = -1; at >= 0;) {
        Entry& e = entries_[static_cast<std::size_t>(at)];
        const std::int32_t next = e.next;
        if (e.hash == hash) {
            const int row = grid.RowOfId(e.id, e.seen);
            if (row < 0) {
                unlink(at, prev);
                at = next;
                continue;
            }
            e.seen = row;
            // A different handle with the same hash stays linked, because this is its chain too.
            const std::string_view now = grid.TextView(row, column_);
            if (now == handle) {
                rows.push_back(row);
            } else if (Hash(now) != hash) { // the row holds another handle now
                unlink(at, prev);
                at = next;
                continue;
            }
        }
        // Only a kept entry becomes the predecessor; after an unlink the previous one still is.
        prev = at;
        at = next;
    }
    // New entries go to the front of a chain, so the rows come out in no useful order until
    // sorted.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace drawing
