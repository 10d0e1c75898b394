#include "LibraryTable.h"

#include <algorithm>
#include <bit>

namespace {

constexpr unsigned char Upper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

// A polynomial hash of the upper-case bytes (so prefixes and suffixes extend in
// one step), mixed before it picks a slot.
constexpr std::uint32_t kBase = 131;

std::uint32_t RawHash(std::string_view text) {
    std::uint32_t hash = 0;
    for (unsigned char c : text) hash = hash * kBase + Upper(c) + 1;
    return hash;
}

std::uint32_t Mixed(std::uint32_t hash) {
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    hash *= 0xc2b2ae35u;
    hash ^= hash >> 16;
    return hash;
}

bool EqualsUpper(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (Upper(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(upper[i])) return false;
    return true;
}

} // namespace

int LibraryTable::findSlot(std::string_view text, std::uint32_t mixed) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = mixed & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.row < 0) return static_cast<int>(i);
        if (slot.hash == mixed && EqualsUpper(text, std::string_view(keys_).substr(slot.offset, slot.length)))
            return static_cast<int>(i);
    }
}

int LibraryTable::probe(std::string_view text, std::uint32_t rawHash) const {
    return slots_[findSlot(text, Mixed(rawHash))].row;
}

int LibraryTable::Find(std::string_view text) const {
    refresh();
    if (text.size() > longest_ || !lengthUsed(text.size())) return -1;
    return probe(text, RawHash(text));
}

std::size_t LibraryTable::prefixHashes(std::string_view text) const {
    refresh();
    std::size_t count = std::min(text.size(), longest_);
    scratch_.resize(count + 1);
    std::uint32_t hash = 0;
    for (std::size_t n = 1; n <= count; ++n) scratch_[n] = hash = hash * kBase + Upper(text[n - 1]) + 1;
    return count;
}

std::size_t LibraryTable::suffixHashes(std::string_view text) const {
    refresh();
    std::size_t count = std::min(text.size(), longest_);
    scratch_.resize(count + 1);
    std::uint32_t hash = 0, power = 1;
    for (std::size_t n = 1; n <= count; ++n) {
        hash += (Upper(text[text.size() - n]) + 1u) * power;
        power *= kBase;
        scratch_[n] = hash;
    }
    return count;
}

std::size_t LibraryTable::LongestText() const {
    refresh();
    return longest_;
}

int LibraryTable::ParentRow(int row) const {
    refresh();
    return row >= 0 && row < static_cast<int>(parent_.size()) ? parent_[row] : -1;
}

int LibraryTable::Level(int row) const {
    refresh();
    return row >= 0 && row < static_cast<int>(level_.size()) ? level_[row] : grid_->RowOutlineLevel(row);
}

void LibraryTable::rebuild() const {
    const vn::grid::Grid& grid = *grid_;
    // At most half full, so that probes stay short.
    slots_.assign(std::bit_ceil(static_cast<std::size_t>(grid.Rows()) * 2 + 2), Slot{});
    keys_.clear();
    longest_ = 0;
    lengths_ = 0;
    globalLengths_ = 0;
    longGlobal_ = false;
    for (int row = 0; grid.Cols() > 0 && row < grid.Rows(); ++row) {
        std::string_view text = grid.TextView(row, 0);
        std::uint32_t mixed = Mixed(RawHash(text));
        Slot& slot = slots_[findSlot(text, mixed)];
        if (slot.row >= 0) continue; // keeps the first row of a text
        slot = {mixed, row, static_cast<std::uint32_t>(keys_.size()),
                static_cast<std::uint32_t>(text.size())};
        for (unsigned char c : text) keys_ += static_cast<char>(Upper(c));
        longest_ = std::max(longest_, text.size());
        if (text.size() < 64) lengths_ |= std::uint64_t{1} << text.size();
    }
    // Parents by the grid's outline rule: a node row's parent is the nearest node
    // row above at a lower level, a data row's the nearest node row above.
    parent_.assign(static_cast<std::size_t>(grid.Rows()), -1);
    level_.resize(static_cast<std::size_t>(grid.Rows()));
    std::vector<int> openNodes;
    for (int row = 0; row < grid.Rows(); ++row) {
        level_[row] = static_cast<std::int16_t>(grid.RowOutlineLevel(row));
        if (row < grid.FixedRows()) continue;
        bool node = grid.IsSubTotal(row);
        while (node && !openNodes.empty() && level_[openNodes.back()] >= level_[row]) openNodes.pop_back();
        parent_[row] = openNodes.empty() ? -1 : openNodes.back();
        if (node) openNodes.push_back(row);
        if (parent_[row] == 0 && level_[row] >= 2) {
            std::size_t length = grid.TextView(row, 0).size();
            if (length < 64)
                globalLengths_ |= std::uint64_t{1} << length;
            else
                longGlobal_ = true;
        }
    }
    builtAt_ = grid.ChangeCount();
    builtRows_ = grid.Rows();
}
