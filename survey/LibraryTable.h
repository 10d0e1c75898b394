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
// the text, and only the lengths of the texts that start (end) with the text's
// first (last) character are tried, and of those only the lengths at which some
// text also has the other end's character, so such a search costs time in
// proportion to the text's length. Look-ups neither allocate nor copy the text.
//
// The table does not own its grid; the grid must outlive it and stay where it is.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/grid/Grid.h"

class LibraryTable {
public:
    explicit LibraryTable(const vn::grid::Grid& grid) : grid_(&grid) {}

    const vn::grid::Grid& Grid() const { return *grid_; }
    // The first row whose column-0 text equals the text, case ignored; -1 when none.
    int Find(std::string_view text) const;
    // The length of the longest column-0 text: a longer text cannot be found.
    std::size_t LongestText() const;
    // A byte as the index compares it: ASCII letters in upper case.
    static unsigned char UpperByte(char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte;
    }
    // The outline parent of a row (the grid's rule), -1 for a top-level row.
    int ParentRow(int row) const {
        refresh();
        return row >= 0 && row < static_cast<int>(parent_.size()) ? parent_[row] : -1;
    }
    // The outline level of a row (as the grid's, without reading the row).
    int Level(int row) const {
        refresh();
        return row >= 0 && row < static_cast<int>(level_.size()) ? level_[row] : grid_->Outline().Level(row);
    }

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
        std::int32_t row = -1;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    // Text lengths as bits of a mask: bit n for n characters, bit 63 for 63 or more.
    static constexpr std::size_t kLongBit = 63;
    static std::uint64_t LengthBit(std::size_t n) { return std::uint64_t{1} << std::min(n, kLongBit); }
    // Lengths of the texts by a hash of their first and last bytes (upper case):
    // a prefix or suffix whose ends no text of its length has is not looked up.
    static constexpr std::size_t kEndsSlots = 4096;
    static std::size_t EndsIndex(unsigned char first, char last) {
        return (std::size_t{first} << 4 ^ UpperByte(last)) & (kEndsSlots - 1);
    }
    // The lengths of the mask (up to the text's size) that some text with the ends
    // endsAt(n) has; lengths of 63 or more are all kept.
    template <class EndsAt>
    std::uint64_t narrowed(std::uint64_t lengths, std::size_t size, EndsAt&& endsAt) const {
        std::uint64_t kept = lengths & LengthBit(kLongBit);
        for (std::uint64_t shorter = lengths & ~LengthBit(kLongBit); shorter != 0; shorter &= shorter - 1) {
            const auto n = static_cast<std::size_t>(std::countr_zero(shorter));
            if (n > size) break;
            if (lengthsByEnds_[endsAt(n)] & LengthBit(n)) kept |= LengthBit(n);
        }
        return kept;
    }
    void refresh() const {
        if (builtRows_ != grid_->Rows() || builtAt_ != grid_->ChangeCount()) rebuild();
    }
    void rebuild() const;
    // Tries the lengths of the mask from the longest down to 1, no longer than
    // count: the row and length of the first text at(n) whose row is accepted.
    template <class Text, class Accept>
    std::pair<int, std::size_t> longestOf(std::uint64_t lengths, std::size_t count, Text&& at,
                                          Accept&& accept) const;
    using LengthsByByte = std::array<std::uint64_t, 256>;
    template <class Accept>
    std::pair<int, std::size_t> longestSuffixOf(std::string_view text, const LengthsByByte& byLast,
                                                Accept&& accept) const;
    int probe(std::string_view text, std::uint32_t rawHash) const;
    std::size_t findSlot(std::string_view text, std::uint32_t mixed) const;
    std::size_t prefixHashes(std::string_view text, std::uint64_t lengths) const; // into scratch_
    std::size_t suffixHashes(std::string_view text, std::uint64_t lengths) const;

    const vn::grid::Grid* grid_;
    // Open addressing: one tag byte per slot (0 empty, else seven bits of the
    // hash), so that most probes that find nothing read the small tag array only;
    // the slots and the keys' upper-case bytes are read on a tag match.
    mutable std::vector<std::uint8_t> tags_;
    mutable std::vector<Slot> slots_;
    mutable std::string keys_;
    mutable std::vector<int> parent_;
    mutable std::vector<std::int16_t> level_;
    // The lengths of the texts by their first and by their last character (upper
    // case), and of the global codes by their last: a prefix (suffix) of other
    // lengths is not tried.
    mutable LengthsByByte lengthsByFirst_{};
    mutable LengthsByByte globalLengthsByLast_{};
    mutable LengthsByByte lengthsByLast_{};
    mutable std::vector<std::uint64_t> lengthsByEnds_;
    mutable bool emptyText_ = false; // some row's column 0 is empty
    mutable std::size_t longest_ = 0;
    mutable std::vector<std::uint32_t> scratch_; // hashes of prefixes or suffixes, by length
    mutable std::uint64_t builtAt_ = 0;
    mutable int builtRows_ = -1;
};

template <class Text, class Accept>
std::pair<int, std::size_t> LibraryTable::longestOf(std::uint64_t lengths, std::size_t count, Text&& at,
                                                    Accept&& accept) const {
    // Lengths of 63 or more share one bit: each of them is tried.
    if (lengths >> kLongBit & 1u) {
        for (std::size_t n = count; n >= kLongBit; --n) {
            int row = probe(at(n), scratch_[n]);
            if (row >= 0 && accept(row)) return {row, n};
        }
    }
    std::uint64_t shorter = count >= kLongBit ? lengths : lengths & ((std::uint64_t{2} << count) - 1);
    shorter &= (std::uint64_t{1} << kLongBit) - 2; // lengths 1 to 62
    while (shorter != 0) {
        std::size_t n = static_cast<std::size_t>(std::bit_width(shorter)) - 1;
        shorter &= ~(std::uint64_t{1} << n);
        int row = probe(at(n), scratch_[n]);
        if (row >= 0 && accept(row)) return {row, n};
    }
    return {-1, 0};
}

template <class Accept>
std::pair<int, std::size_t> LibraryTable::LongestPrefix(std::string_view text, Accept&& accept) const {
    if (text.empty()) return {-1, 0};
    refresh();
    const unsigned char first = UpperByte(text.front());
    const std::uint64_t lengths = narrowed(lengthsByFirst_[first], text.size(),
                                           [&](std::size_t n) { return EndsIndex(first, text[n - 1]); });
    auto prefix = [text](std::size_t n) { return text.substr(0, n); };
    return longestOf(lengths, prefixHashes(text, lengths), prefix, accept);
}

template <class Accept>
std::pair<int, std::size_t> LibraryTable::LongestSuffix(std::string_view text, Accept&& accept) const {
    return longestSuffixOf(text, lengthsByLast_, accept);
}

template <class Accept>
std::pair<int, std::size_t> LibraryTable::LongestGlobalSuffix(std::string_view text, Accept&& accept) const {
    return longestSuffixOf(text, globalLengthsByLast_, accept);
}

template <class Accept>
std::pair<int, std::size_t> LibraryTable::longestSuffixOf(std::string_view text, const LengthsByByte& byLast,
                                                          Accept&& accept) const {
    if (text.empty()) return {-1, 0};
    refresh();
    const unsigned char last = UpperByte(text.back());
    const std::uint64_t lengths = narrowed(byLast[last], text.size(), [&](std::size_t n) {
        return EndsIndex(UpperByte(text[text.size() - n]), static_cast<char>(last));
    });
    auto suffix = [text](std::size_t n) { return text.substr(text.size() - n); };
    return longestOf(lengths, suffixHashes(text, lengths), suffix, accept);
}
