#pragma once
// The numbers 0, 1, ... of texts a reader already holds (the keys of a file's
// points, say), found by their text: open addressing with linear probing, each
// slot holding a number and its text's hash, and the text itself asked of the
// caller (textOf(number)) only on a matching hash. So no text is copied and no
// node allocated (a node-based map of copied strings took most of a large
// file's reading), and the slots take 8 bytes each. Sized once for the most
// texts it is to hold, it doubles only when more come than that.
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
    explicit TextIndex(std::size_t most = 0) : slots_(SlotsFor(most)) {}

    // The number of the text, or -1 when it has none.
    template <class TextOf> int Find(std::string_view text, TextOf&& textOf) const {
        return slots_[slotOf(text, HashOf(text), textOf)].number;
    }
    // The text's number (0 or more) unless the text has one already: the first
    // stays. Returns the number the text has.
    template <class TextOf> int Add(std::string_view text, int number, TextOf&& textOf) {
        if (2 * (held_ + 1) > slots_.size()) grow();
        const std::uint32_t hash = HashOf(text);
        Slot& slot = slots_[slotOf(text, hash, textOf)];
        if (slot.number < 0) slot = {hash, number}, ++held_;
        return slot.number;
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        int number = -1; // -1: an empty slot
    };
    // At most half the slots are used, so a probe meets an empty slot soon.
    static std::size_t SlotsFor(std::size_t texts) {
        return std::bit_ceil(std::max<std::size_t>(2 * texts, 16));
    }
    static std::uint32_t HashOf(std::string_view text) {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
    }
    // The slot holding the text, else the empty slot where it goes.
    template <class TextOf>
    std::size_t slotOf(std::string_view text, std::uint32_t hash, TextOf& textOf) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = hash & mask;
        while (slots_[at].number >= 0 && (slots_[at].hash != hash || textOf(slots_[at].number) != text))
            at = (at + 1) & mask;
        return at;
    }
    void grow() {
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.number < 0) continue;
            std::size_t at = slot.hash & mask;
            while (slots_[at].number >= 0) at = (at + 1) & mask;
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t held_ = 0;
};

} // namespace importer
