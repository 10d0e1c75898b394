#include "RowKeyIndex.h"

namespace vn::compute {

// Both compare a text key in place; other row data is compared as its text.
RowKeyIndex RowKeyIndex::ByRowData(const vn::grid::Grid& grid) {
    return RowKeyIndex(
        grid, [](const vn::grid::Grid& g, int row) { return g.RowData(row).Text(); },
        [](const vn::grid::Grid& g, int row, const std::string& key) {
            const vn::grid::GridValue& data = g.RowData(row);
            const std::string* text = data.TextPtr();
            return text ? *text == key : data.Text() == key;
        });
}

RowKeyIndex RowKeyIndex::ByColumn(const vn::grid::Grid& grid, int col) {
    return RowKeyIndex(
        grid, [col](const vn::grid::Grid& g, int row) { return g.TextMatrix(row, col); },
        [col](const vn::grid::Grid& g, int row, const std::string& key) {
            return g.TextView(row, col) == key;
        });
}

void RowKeyIndex::rebuild() {
    ++generation_;
    places_.clear();
    for (int row = grid_->FixedRows(); row < grid_->Rows(); ++row)
        places_.try_emplace(keyOf_(*grid_, row), Place{grid_->RowAt(row).id, row});
    valid_ = true;
    knownRows_ = grid_->Rows();
}

int RowKeyIndex::resolve(Place& place) const {
    int row = grid_->RowOfId(place.id, place.hint);
    if (row >= 0) place.hint = row;
    return row;
}

// Keys of one table mostly share their beginnings (a set-up number, a station) and
// their lengths: the last character tells most of them apart before a full compare.
static bool SameKey(const std::string& a, const std::string& b) {
    return a.size() == b.size() && (a.empty() || a.back() == b.back()) && a == b;
}

RowKeyIndex::Recent* RowKeyIndex::recentFor(const std::string& key) {
    for (Recent& recent : recent_)
        if (recent.generation == generation_ && SameKey(recent.key, key)) return &recent;
    return nullptr;
}

void RowKeyIndex::remember(const std::string& key, Place* place, Recent* known) {
    // One answer a key: a later one replaces it.
    if (known) {
        known->place = place;
        return;
    }
    Recent& recent = recent_[nextRecent_];
    nextRecent_ = (nextRecent_ + 1) % recent_.size();
    recent.key = key;
    recent.place = place;
    recent.generation = generation_;
}

int RowKeyIndex::Find(const std::string& key) {
    if (!valid_) rebuild();
    // A recent answer stands while it would be found again: the same place, or no
    // place while no rows were added unnoted. It is looked up once: a rebuild below
    // moves the generation on and so drops it.
    Recent* recent = recentFor(key);
    if (recent) {
        if (!recent->place && grid_->Rows() == knownRows_) return -1;
        if (recent->place) {
            int row = resolve(*recent->place);
            if (row >= 0 && holds(row, key)) return row;
        }
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto it = places_.find(key);
        if (it == places_.end()) {
            if (attempt == 0 && grid_->Rows() != knownRows_) {
                rebuild();
                recent = nullptr;
                continue;
            }
            remember(key, nullptr, recent);
            return -1;
        }
        int row = resolve(it->second);
        if (row >= 0 && holds(row, key)) {
            remember(key, &it->second, recent);
            return row;
        }
        rebuild();
        recent = nullptr;
    }
    return -1;
}

void RowKeyIndex::Note(int row, const std::string& key) {
    if (!valid_) {
        rebuild();
        return;
    }
    auto [it, added] = places_.try_emplace(key, Place{grid_->RowAt(row).id, row});
    // A row noted above the one remembered becomes the first with the key.
    if (!added && resolve(it->second) > row) it->second = Place{grid_->RowAt(row).id, row};
    knownRows_ = grid_->Rows();
    // Places stay where they are in the map: only a recent answer for this key changes.
    if (Recent* recent = recentFor(key)) recent->place = &it->second;
}

} // namespace vn::compute
