// Building GSI lines for the GSI reader tests: W(11, "A12") is the GSI-8 word
// "11...." followed by "+0000A12"; the information characters are dots with the unit
// digit last.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "rawconv/RawConverter.h"
#include "rawconv/tests/RawconvFixtures.h"

namespace rawconv::test {

inline std::string W(int index, std::string_view value, char unit = '.', int width = 8) {
    const char sign = value.starts_with('-') ? '-' : '+';
    if (value.starts_with('-') || value.starts_with('+')) value.remove_prefix(1);
    std::string data(value);
    if (data.size() < static_cast<std::size_t>(width)) data.insert(0, width - data.size(), '0');
    std::string word = std::to_string(index);
    if (word.size() < 2) word.insert(0, 1, ' ');
    return word + "..." + unit + sign + data;
}
// A GSI-16 word.
inline std::string W16(int index, std::string_view value, char unit = '.') {
    return W(index, value, unit, 16);
}

// A code block line: word 41 holds the block code (its last character the kind),
// then the further words.
inline std::string Block(const char* code, std::initializer_list<std::pair<int, const char*>> words = {}) {
    std::string line = W(41, code);
    for (auto [word, value] : words) line += " " + W(word, value);
    return line;
}

// An angle word in DDD.MMSSs (unit 4).
inline std::string A(int index, std::string_view value, int width = 8) {
    return W(index, value, '4', width);
}
// Words joined by blanks into one line.
inline std::string L(std::initializer_list<std::string> words) {
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    return line;
}

// Runs the converter registered under a name.
inline ConverterRun RunNamed(std::string_view name, std::string_view input, int mode = 0) {
    return RunOver(FindConverter(name), input, mode);
}

// One case of a GSI reader table: the reader, its input lines and the job it writes.
struct GsiCase {
    const char* what;
    const char* reader;
    std::string input;
    std::string expected;
};

// Runs each case's reader over its input: the job as expected, and no notes.
inline void ExpectCases(std::span<const GsiCase> cases) {
    for (const GsiCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ConverterRun run = RunNamed(c.reader, c.input);
        EXPECT_TRUE(run.result);
        EXPECT_EQ(run.output, c.expected);
        EXPECT_EQ(run.notes, std::vector<std::string>{});
    }
}

} // namespace rawconv::test
