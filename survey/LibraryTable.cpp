/*
 * Builds and searches a hash index over the column-0 texts of a grid. Find refreshes the index,
 * turns away a text whose ends and length no row has, and looks up the rest through probe and
 * findSlot. The prefix and suffix searches fill scratch_ with one hash per length, which must
 * equal what RawHash gives for the same piece, so the three hash loops have to change together.
 * rebuild places its rows with findSlot too, so storing and finding walk the slots in the same
 * way.
 */
#include "LibraryTable.h"

#include <algorithm>
#include <bit>

namespace {

// A polynomial hash of the upper-case bytes (so prefixes and suffixes extend in
// one step), mixed before it picks a slot.
constexpr std::uint32_t kBase = 131;

std::uint32_t RawHash(std::string_view text) {
    std::uint32_t hash = 0;
    // The 1 added to each byte lets a leading zero byte change the hash. "AB" gives 66, then 66 *
    // 131 + 67 = 8713.
    for (char c : text) hash = hash * kBase + LibraryTable::UpperByte(c) + 1;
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

constexpr std::uint8_t kEmptyTag = 0;

// A slot's tag: the top seven bits of the mixed hash (the slot's index comes from the low bits).
std::uint8_t TagOf(std::uint32_t mixed) {
    // The 0x80 keeps a tag from being 0, the mark of an empty slot.
    return static_cast<std::uint8_t>(0x80u | mixed >> 25);
}

bool EqualsUpper(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (LibraryTable::UpperByte(text[i]) != static_cast<unsigned char>(upper[i])) return false;
    return true;
}

} // namespace

// Returns the slot that holds the text or the empty slot where it would go; the caller tells them
// apart by the tag. The table must have been built: the mask needs a power-of-two size, and the
// loop ends only because rebuild leaves empty slots.
std::size_t LibraryTable::findSlot(std::string_view text, std::uint32_t mixed) const {
    const std::size_t mask = tags_.size() - 1;
    const std::uint8_t tag = TagOf(mixed);
    for (std::size_t i = mixed & mask;; i = (i + 1) & mask) {
        std::uint8_t found = tags_[i];
        if (found == kEmptyTag) return i;
        if (found != tag) continue;
        const Slot& slot = slots_[i];
        // Different texts can share a tag and even a hash, so the characters decide.
        if (slot.hash == mixed && EqualsUpper(text, std::string_view(keys_).substr(slot.offset, slot.length)))
            return i;
    }
}

int LibraryTable::probe(std::string_view text, std::uint32_t rawHash) const {
    std::size_t i = findSlot(text, Mixed(rawHash));
    return tags_[i] == kEmptyTag ? -1 : slots_[i].row;
}

int LibraryTable::Find(std::string_view text) const {
    refresh();
    // Settled first, since front() and back() below need at least one character.
    if (text.empty()) return emptyText_ ? probe(text, RawHash(text)) : -1;
    // Different ends can share an entry, which costs at most a needless probe, while a clear bit
    // proves that no row matches.
    if ((lengthsByEnds_[EndsIndex(UpperByte(text.front()), text.back())] & LengthBit(text.size())) == 0 ||
        text.size() > longest_)
        return -1;
    return probe(text, RawHash(text));
}

namespace {

// The longest length of the mask (the longest text's for 63 or more), no more than the text's.
std::size_t LongestOfMask(std::uint64_t lengths, std::size_t longest, std::size_t textSize) {
    std::size_t top = lengths >> 63 & 1u ? longest
                      : lengths == 0     ? 0
                                         : static_cast<std::size_t>(std::bit_width(lengths)) - 1;
    return std::min(textSize, top);
}

} // namespace

std::size_t LibraryTable::prefixHashes(std::string_view text, std::uint64_t lengths) const {
    std::size_t count = LongestOfMask(lengths, longest_, text.size());
    if (scratch_.size() < count + 1) scratch_.resize(count + 1);
    std::uint32_t hash = 0;
    // scratch_[n] becomes the hash of the first n characters and holds until the next prefix or
    // suffix search; entry 0 is not used.
    for (std::size_t n = 1; n <= count; ++n) scratch_[n] = hash = hash * kBase + UpperByte(text[n - 1]) + 1;
    return count;
}

std::size_t LibraryTable::suffixHashes(std::string_view text, std::uint64_t lengths) const {
    std::size_t count = LongestOfMask(lengths, longest_, text.size());
    if (scratch_.size() < count + 1) scratch_.resize(count + 1);
    std::uint32_t hash = 0, power = 1;
    for (std::size_t n = 1; n <= count; ++n) {
        // Each new character stands in front of those already hashed, so it takes the next power
        // of kBase. "AB" gives 67, then 67 + 66 * 131 = 8713, as in RawHash.
        hash += (UpperByte(text[text.size() - n]) + 1u) * power;
        power *= kBase;
        scratch_[n] = hash;
    }
    return count;
}

std::size_t LibraryTable::LongestText() const {
    refresh();
    return longest_;
}

void LibraryTable::rebuild() const {
    const vn::grid::Grid& grid = *grid_;
    // At most half full, so that probes stay short.
    std::size_t capacity = std::bit_ceil(static_cast<std::size_t>(grid.Rows()) * 2 + 2);
    tags_.assign(capacity, kEmptyTag);
    slots_.assign(capacity, Slot{});
    keys_.clear();
    longest_ = 0;
    emptyText_ = false;
    lengthsByFirst_.fill(0);
    lengthsByLast_.fill(0);
    globalLengthsByLast_.fill(0);
    lengthsByEnds_.assign(kEndsSlots, 0);
    for (int row = 0; grid.Cols() > 0 && row < grid.Rows(); ++row) {
        std::string_view text = grid.TextView(row, 0);
        std::uint32_t mixed = Mixed(RawHash(text));
        std::size_t i = findSlot(text, mixed);
        if (tags_[i] != kEmptyTag) continue; // keeps the first row of a text
        tags_[i] = TagOf(mixed);
        // The key is kept as an offset, not a view, because keys_ may move as it grows.
        slots_[i] = {mixed, row, static_cast<std::uint32_t>(keys_.size()),
                     static_cast<std::uint32_t>(text.size())};
        for (char c : text) keys_ += static_cast<char>(UpperByte(c));
        longest_ = std::max(longest_, text.size());
        if (text.empty()) {
            emptyText_ = true;
            continue;
        }
        lengthsByFirst_[UpperByte(text.front())] |= LengthBit(text.size());
        lengthsByLast_[UpperByte(text.back())] |= LengthBit(text.size());
        lengthsByEnds_[EndsIndex(UpperByte(text.front()), text.back())] |= LengthBit(text.size());
    }
    parent_ = grid.Outline().ParentRows();
    level_.resize(static_cast<std::size_t>(grid.Rows()));
    for (int row = 0; row < grid.Rows(); ++row) {
        level_[row] = static_cast<std::int16_t>(grid.Outline().Level(row));
        if (row < grid.FixedRows()) continue;
        if (parent_[row] == 0 && level_[row] >= 2 && grid.Cols() > 0) {
            std::string_view text = grid.TextView(row, 0);
            if (!text.empty()) globalLengthsByLast_[UpperByte(text.back())] |= LengthBit(text.size());
        }
    }
    // Stamped last: if anything above throws, the old stamps stay and the next look-up builds
    // again.
    builtAt_ = grid.ChangeCount();
    builtRows_ = grid.Rows();
}
