// Fixtures of the reader tests: converters run by their registered names, and lines
// for fixed-column readers with texts placed at their column offsets.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "rawconv/tests/RawconvFixtures.h"

namespace rawconv::test {

// A line of blanks with each text written from its offset; at least minWidth long.
inline std::string AtColumns(std::initializer_list<std::pair<std::size_t, std::string_view>> texts,
                             std::size_t minWidth = 0) {
    std::string line(minWidth, ' ');
    for (const auto& [offset, text] : texts) {
        if (line.size() < offset + text.size()) line.resize(offset + text.size(), ' ');
        line.replace(offset, text.size(), text);
    }
    return line;
}

// Runs the converter registered under a name over input bytes.
inline ConverterRun RunNamed(const char* converter, std::string_view input, int mode = 0) {
    ConverterFunction f = FindConverter(converter);
    EXPECT_NE(f, nullptr) << converter;
    return f ? RunOver(f, input, mode) : ConverterRun{};
}

// A table case: the bytes a converter reads and the bytes it must write.
struct OutputCase {
    const char* what;
    std::string input;
    std::string expected;
};

// Runs the named converter over each case's input: it succeeds and writes the expected bytes.
inline void ExpectOutputs(const char* converter, std::initializer_list<OutputCase> cases) {
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ConverterRun run = RunNamed(converter, c.input);
        EXPECT_TRUE(run.result);
        EXPECT_EQ(run.output, c.expected);
    }
}

// How often a part occurs in a text.
inline std::size_t CountOf(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

} // namespace rawconv::test
