#pragma once
// A look-up from a key (a row's data text, or a cell's text) to the first row that
// holds it, so that filling a table of many thousand rows does not search the
// table once per row. Rows are remembered by their identity, so rows inserted
// above a remembered one only move it; a hit is checked against the row's key and
// the index rebuilds itself when the table changed under it (rows removed, keys
// rewritten, rows added by a writer that did not note them).
#include "platform/grid/Grid.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace vn::compute {

class RowKeyIndex {
public:
    using KeyOf = std::function<std::string(const vn::grid::Grid&, int row)>;
    // Whether a row holds a key; by default, whether KeyOf gives it.
    using HoldsKey = std::function<bool(const vn::grid::Grid&, int row, const std::string& key)>;

    RowKeyIndex(const vn::grid::Grid& grid, KeyOf keyOf, HoldsKey holdsKey = {})
        : grid_(&grid), keyOf_(std::move(keyOf)), holdsKey_(std::move(holdsKey)) {}

    // Row data as the key; the text of a column as the key.
    static RowKeyIndex ByRowData(const vn::grid::Grid& grid);
    static RowKeyIndex ByColumn(const vn::grid::Grid& grid, int col);

    // The first row from the first data row whose key is key; -1 when none.
    int Find(const std::string& key);
    // Tells the index that row now holds key (after the writer added it).
    void Note(int row, const std::string& key);
    // Tells the index that the writer added rows whose keys need no look-up.
    void Touch() { knownRows_ = grid_->Rows(); }
    void Invalidate() { valid_ = false; }

private:
    struct Place {
        std::uint32_t id;
        int hint;
    };
    // The last keys looked up, with their places in places_ (null: none), until the
    // index is rebuilt: filling a table looks up the same few keys over and over.
    struct Recent {
        std::string key;
        Place* place = nullptr;
        std::uint64_t generation = 0;
    };
    Recent* recentFor(const std::string& key);
    // known: the recent entry of key, when recentFor found one.
    void remember(const std::string& key, Place* place, Recent* known);

    void rebuild();
    bool holds(int row, const std::string& key) const {
        return holdsKey_ ? holdsKey_(*grid_, row, key) : keyOf_(*grid_, row) == key;
    }
    int resolve(Place& place) const;

    const vn::grid::Grid* grid_;
    KeyOf keyOf_;
    HoldsKey holdsKey_;
    std::unordered_map<std::string, Place> places_;
    bool valid_ = false;
    int knownRows_ = -1;
    std::array<Recent, 8> recent_;
    std::size_t nextRecent_ = 0;
    std::uint64_t generation_ = 1; // moves on whenever places_ is rebuilt
};

} // namespace vn::compute
