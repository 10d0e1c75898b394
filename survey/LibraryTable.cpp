#include "LibraryTable.h"

#include <bit>

namespace {

constexpr unsigned char Upper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

std::uint32_t NoCaseHash(std::string_view text) {
    std::uint32_t hash = 2166136261u; // FNV-1a over the upper-case bytes
    for (unsigned char c : text) hash = (hash ^ Upper(c)) * 16777619u;
    hash ^= hash >> 16; // spread the last bytes into the low bits the table uses
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    return hash;
}

bool EqualsUpper(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (Upper(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(upper[i])) return false;
    return true;
}

} // namespace

int LibraryTable::findSlot(std::string_view text, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.row < 0) return static_cast<int>(i);
        if (slot.hash == hash && EqualsUpper(text, std::string_view(keys_).substr(slot.offset, slot.length)))
            return static_cast<int>(i);
    }
}

int LibraryTable::Find(std::string_view text) const {
    refresh();
    if (text.size() > longest_) return -1;
    return slots_[findSlot(text, NoCaseHash(text))].row;
}

std::size_t LibraryTable::LongestText() const {
    refresh();
    return longest_;
}

int LibraryTable::ParentRow(int row) const {
    refresh();
    return row >= 0 && row < static_cast<int>(parent_.size()) ? parent_[row] : -1;
}

void LibraryTable::refresh() const {
    const vn::grid::Grid& grid = *grid_;
    if (builtRows_ == grid.Rows() && builtAt_ == grid.ChangeCount()) return;
    // At most half full, so that probes stay short.
    slots_.assign(std::bit_ceil(static_cast<std::size_t>(grid.Rows()) * 2 + 2), Slot{});
    keys_.clear();
    longest_ = 0;
    for (int row = 0; grid.Cols() > 0 && row < grid.Rows(); ++row) {
        std::string_view text = grid.TextView(row, 0);
        std::uint32_t hash = NoCaseHash(text);
        Slot& slot = slots_[findSlot(text, hash)];
        if (slot.row >= 0) continue; // keeps the first row of a text
        slot = {hash, row, static_cast<std::uint32_t>(keys_.size()), static_cast<std::uint32_t>(text.size())};
        for (unsigned char c : text) keys_ += static_cast<char>(Upper(c));
        if (text.size() > longest_) longest_ = text.size();
    }
    // Parents by the grid's outline rule: a node row's parent is the nearest node
    // row above at a lower level, a data row's the nearest node row above.
    parent_.assign(static_cast<std::size_t>(grid.Rows()), -1);
    std::vector<int> openNodes;
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
        bool node = grid.IsSubTotal(row);
        int level = grid.RowOutlineLevel(row);
        while (node && !openNodes.empty() && grid.RowOutlineLevel(openNodes.back()) >= level)
            openNodes.pop_back();
        parent_[row] = openNodes.empty() ? -1 : openNodes.back();
        if (node) openNodes.push_back(row);
    }
    builtAt_ = grid.ChangeCount();
    builtRows_ = grid.Rows();
}
