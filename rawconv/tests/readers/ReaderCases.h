// Table cases for the record readers: a converter by name and mode, its input lines
// and the lines it writes (CR LF added to both).
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "rawconv/tests/RawconvFixtures.h"

namespace rawconv::test {

struct ReaderCase {
    const char* what;
    const char* reader;
    int mode;
    std::vector<std::string> input;
    std::vector<std::string> expected;
    bool result = true;
};

inline std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

inline void ExpectReaderCases(std::span<const ReaderCase> cases) {
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ConverterRun run = RunOver(FindConverter(c.reader), JoinLines(c.input), c.mode);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.output, JoinLines(c.expected));
    }
}

} // namespace rawconv::test
