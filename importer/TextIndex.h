#pragma once
// Texts to numbers for a reader's look-ups by name or key over a whole file:
// open addressing with linear probing over views of the texts, each slot
// keeping its text's hash, so that no text is copied and no node allocated
// (a node-based map of copied strings took most of a large file's reading).
// Sized once for the texts it is to hold, it doubles only when more come than
// that. The texts it is given (views into the input grid's cells, say) must
// outlive it.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace importer {

class TextIndex {
public:
    explicit TextIndex(std::size_t expected = 0);

    // The text's number, or -1 when the text is not held.
    int Find(std::string_view text) const;
    bool Contains(std::string_view text) const { return Find(text) >= 0; }
    // The text with its number (0 or more) unless the text is held already:
    // the first number a text was given stays.
    void Add(std::string_view text, int number = 0);
    // The text with its number, replacing the one it had: the last one stays.
    void Set(std::string_view text, int number);

private:
    struct Slot {
        std::string_view text;
        std::uint32_t hash = 0;
        int number = -1; // -1: an empty slot
    };
    static std::size_t SlotsFor(std::size_t texts);
    static std::uint32_t HashOf(std::string_view text);
    // The slot holding the text, else the empty slot where it goes.
    std::size_t slotOf(std::string_view text, std::uint32_t hash) const;
    Slot& claim(std::string_view text);
    void grow();

    std::vector<Slot> slots_;
    std::size_t held_ = 0;
};

// At most half the slots are used, so a probe meets an empty slot soon.
inline std::size_t TextIndex::SlotsFor(std::size_t texts) {
    return std::bit_ceil(std::max<std::size_t>(2 * texts, 16));
}

inline TextIndex::TextIndex(std::size_t expected) : slots_(SlotsFor(expected)) {}

inline std::uint32_t TextIndex::HashOf(std::string_view text) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
}

inline std::size_t TextIndex::slotOf(std::string_view text, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at].number >= 0 && (slots_[at].hash != hash || slots_[at].text != text))
        at = (at + 1) & mask;
    return at;
}

inline int TextIndex::Find(std::string_view text) const {
    return slots_[slotOf(text, HashOf(text))].number;
}

inline TextIndex::Slot& TextIndex::claim(std::string_view text) {
    if (2 * (held_ + 1) > slots_.size()) grow();
    const std::uint32_t hash = HashOf(text);
    Slot& slot = slots_[slotOf(text, hash)];
    if (slot.number < 0) slot.text = text, slot.hash = hash, ++held_;
    return slot;
}

inline void TextIndex::Add(std::string_view text, int number) {
    Slot& slot = claim(text);
    if (slot.number < 0) slot.number = number;
}

inline void TextIndex::Set(std::string_view text, int number) {
    claim(text).number = number;
}

inline void TextIndex::grow() {
    std::vector<Slot> old(2 * slots_.size());
    old.swap(slots_);
    for (const Slot& slot : old)
        if (slot.number >= 0) slots_[slotOf(slot.text, slot.hash)] = slot;
}

} // namespace importer
