#pragma once
// Rows of a grid in chains by a key (a hash bucket, a row of another grid, a
// cell of the plane): the storage of the indexes that readers keep of a
// grid's contents. A row written again is linked again where it now belongs;
// the entry it left stays until the index is read anew, so a chain names
// candidates that the reader checks against the grid, and a row may be named
// more than once (Rows sorts and drops the repeats). After rows moved, the
// entries can be moved with them (Remap) instead of read again.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace vn::grid {

class RowChains {
public:
    void Reset(std::size_t keys, std::size_t rows) {
        heads_.assign(keys, -1);
        entries_.clear();
        entries_.reserve(rows);
    }
    std::size_t Keys() const { return heads_.size(); }
    std::size_t Entries() const { return entries_.size(); }
    void Link(std::size_t key, int row) {
        entries_.push_back({row, heads_[key]});
        heads_[key] = static_cast<int>(entries_.size() - 1);
    }
    // Appends the rows of a key that keep passes.
    template <class Keep> void AddRows(std::size_t key, Keep keep, std::vector<int>& rows) const {
        for (int at = heads_[key]; at >= 0; at = entries_[static_cast<std::size_t>(at)].next)
            if (const int row = entries_[static_cast<std::size_t>(at)].row; row >= 0 && keep(row))
                rows.push_back(row);
    }
    // Each entry's row becomes map(row); a row mapped below 0 is named no more.
    template <class Map> void Remap(Map map) {
        for (Entry& entry : entries_)
            if (entry.row >= 0) entry.row = map(entry.row);
    }
    // The rows of a key that keep passes, in row order, each once.
    template <class Keep> std::vector<int> Rows(std::size_t key, Keep keep) const {
        std::vector<int> rows;
        AddRows(key, keep, rows);
        SortOnce(rows);
        return rows;
    }
    static void SortOnce(std::vector<int>& rows) {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }

private:
    struct Entry {
        int row, next;
    };
    std::vector<int> heads_;
    std::vector<Entry> entries_;
};

} // namespace vn::grid
