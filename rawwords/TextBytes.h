#pragma once
// Whether a file is text at all. Field files are text: tab, CR, LF, form feed
// and the old end-of-file mark (26) are the only control characters they hold.
// Random bytes, or junk around one sound line, hold about one control character
// in nine; a text file none. A reader refuses such a file whole before it reads a
// line, so no line that happens to look like a record is taken from it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

namespace rawwords {

struct ControlBytes {
    std::size_t control = 0; // bytes that are no text
    std::size_t total = 0;
};

constexpr bool IsControlByte(unsigned char c) {
    return (c < 32 && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != 26) || c == 127;
}

namespace textbytes_detail {

// IsControlByte of every byte, looked up.
inline constexpr std::array<unsigned char, 256> kControlBytes = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = IsControlByte(static_cast<unsigned char>(c));
    return table;
}();

constexpr std::uint64_t kOnes = 0x0101010101010101, kHighBits = 0x8080808080808080;

// The high bit of each byte of a word whose value is below n (at most 128): the
// high bits set first, no borrow crosses a byte.
constexpr std::uint64_t BytesBelow(std::uint64_t word, std::uint64_t n) {
    return ~(((word | kHighBits) - kOnes * n) | word) & kHighBits;
}

// Whether eight bytes may hold a control character: one below 32, or DEL.
constexpr bool MayHoldControl(std::uint64_t word) {
    return (BytesBelow(word, 32) | BytesBelow(word ^ (kOnes * 127), 1)) != 0;
}

} // namespace textbytes_detail

// Counted eight bytes a step: most words of a text hold no byte below 32 and no
// DEL, and only the others are looked at byte by byte.
inline void CountControlBytes(std::string_view bytes, ControlBytes& count) {
    using namespace textbytes_detail;
    const auto byte = [&bytes](std::size_t i) { return kControlBytes[static_cast<unsigned char>(bytes[i])]; };
    std::size_t control = 0, i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (!MayHoldControl(word)) continue;
        for (std::size_t k = i; k < i + 8; ++k) control += byte(k);
    }
    for (; i < bytes.size(); ++i) control += byte(i);
    count.control += control;
    count.total += bytes.size();
}

// More than one byte in a hundred is a control character: the file is no text.
// A few stray ones in a short file are left to the reader, which names their line.
inline bool IsNotText(const ControlBytes& count) {
    constexpr std::size_t kFewest = 16;
    return count.control >= kFewest && count.control * 100 > count.total;
}

// The control characters of a file, read in blocks; nothing counted when it
// cannot be opened (the reader says so itself).
inline ControlBytes CountFileControlBytes(const std::string& path) {
    ControlBytes count;
    std::ifstream in(path, std::ios::binary);
    std::string block(1 << 16, '\0');
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        CountControlBytes(std::string_view(block.data(), static_cast<std::size_t>(in.gcount())), count);
    }
    return count;
}

// The reason a file is refused, "" when it is text: "it is not a text file (812
// of its 20480 bytes are control characters)".
inline std::string NotTextReason(const ControlBytes& count) {
    if (!IsNotText(count)) return {};
    return "it is not a text file (" + std::to_string(count.control) + " of its " +
           std::to_string(count.total) + " bytes are control characters)";
}
inline std::string NotTextReason(const std::string& path) {
    return NotTextReason(CountFileControlBytes(path));
}

// No raw field format has a line anywhere near this long; a longer one is junk.
inline constexpr std::size_t kLongestTextLine = 1 << 16;

// Whether a file holds a line longer than kLongestTextLine, seen block by block
// (blocks of at most kLongestTextLine bytes, so that only a line that runs over
// a block's edge can be too long): the run of bytes since the last line end.
class OverlongLineWatch {
public:
    void Block(std::string_view bytes) {
        const std::size_t first = std::min(bytes.find('\n'), bytes.find('\r'));
        if (first == std::string_view::npos) {
            run_ += bytes.size();
        } else {
            overlong_ = overlong_ || run_ + first > kLongestTextLine;
            const std::size_t last = LastLineEnd(bytes);
            run_ = bytes.size() - last - 1;
        }
        overlong_ = overlong_ || run_ > kLongestTextLine;
    }
    bool Overlong() const { return overlong_; }

private:
    static std::size_t LastLineEnd(std::string_view bytes) {
        const std::size_t lf = bytes.rfind('\n'), cr = bytes.rfind('\r');
        if (lf == std::string_view::npos) return cr;
        return cr == std::string_view::npos ? lf : std::max(lf, cr);
    }

    std::size_t run_ = 0;
    bool overlong_ = false;
};

// The reason a file is refused for a line longer than kLongestTextLine ("line 2
// is 1048576 characters long, no record"), "" when it has none.
inline std::string OverlongLineReason(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string block(1 << 16, '\0');
    std::size_t line = 1, length = 0;
    char last = '\0';
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            const char c = block[static_cast<std::size_t>(i)];
            if (c == '\n' || c == '\r') {
                if (length > kLongestTextLine) break;
                if (!(c == '\n' && last == '\r')) ++line;
                length = 0;
            } else {
                ++length;
            }
            last = c;
        }
        if (length > kLongestTextLine) break;
    }
    if (length <= kLongestTextLine) return {};
    while (in && length < (1u << 30)) { // the rest of the line, for its length
        const int c = in.get();
        if (c == EOF || c == '\n' || c == '\r') break;
        ++length;
    }
    return "line " + std::to_string(line) + " is " + std::to_string(length) + " characters long, no record";
}

// Why a raw field file is no text of short lines: NotTextReason, else
// OverlongLineReason; "" when it is neither. One pass over a sound file.
inline std::string TextOfShortLinesFault(const std::string& path) {
    constexpr std::size_t kBlock = 1 << 16;
    static_assert(kBlock <= kLongestTextLine, "a line within one block is never too long");
    ControlBytes count;
    OverlongLineWatch lines;
    std::ifstream in(path, std::ios::binary);
    std::string block(kBlock, '\0');
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::string_view bytes(block.data(), static_cast<std::size_t>(in.gcount()));
        CountControlBytes(bytes, count);
        lines.Block(bytes);
    }
    if (IsNotText(count)) return NotTextReason(count);
    return lines.Overlong() ? OverlongLineReason(path) : std::string();
}

} // namespace rawwords
