#pragma once
// Helpers of the tables that feed readers bad input: random bytes and the line
// a byte offset falls on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace vn::test {

// `size` bytes of a fixed pseudo-random sequence (the same for the same seed).
inline std::string RandomBytes(std::uint32_t seed, std::size_t size) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        const std::uint32_t word = random();
        std::memcpy(&bytes[i], &word, 4);
    }
    return bytes;
}

// Line number (from 1) of a byte offset.
inline int LineAt(const std::string& text, std::size_t at) {
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

} // namespace vn::test
