// Whether a file is text at all: more than one control character in a hundred
// bytes, sixteen at least, and it is refused whole; fewer are left to the
// reader, which names their line. Tab, CR, LF, form feed and the old
// end-of-file mark are text.
#include "rawwords/TextBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// `size` bytes of survey text with `control` of them (spread evenly) made `c`.
std::string TextWith(std::size_t size, std::size_t control, char c = '\x01') {
    std::string bytes;
    while (bytes.size() < size) bytes += "101,1000.000,2000.000,50.000,KB1\r\n";
    bytes.resize(size);
    for (std::size_t i = 0; i < control; ++i) bytes[i * size / control] = c;
    return bytes;
}

TEST(TextBytesTest, MoreThanOneControlByteInAHundredIsNoText) {
    const struct {
        const char* name;
        std::string bytes;
        bool text;
    } cases[] = {
        {"plain text", TextWith(2000, 0), true},
        {"one in a hundred", TextWith(2000, 20), true},
        {"two in a hundred", TextWith(2000, 40), false},
        {"nine in a hundred", TextWith(2000, 180), false},
        {"sixteen in a thousand", TextWith(1000, 16), false},
        {"fifteen in a hundred, too few to judge", TextWith(100, 15), true},
        {"DEL, five in a hundred", TextWith(2000, 100, '\x7f'), false},
        {"tabs, ten in a hundred", TextWith(2000, 200, '\t'), true},
        {"form feeds", TextWith(2000, 200, '\f'), true},
        {"the end-of-file mark", TextWith(2000, 200, '\x1a'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rawwords::ControlBytes count;
        rawwords::CountControlBytes(c.bytes, count);
        EXPECT_EQ(count.total, c.bytes.size());
        EXPECT_EQ(rawwords::IsNotText(count), !c.text) << count.control << " of " << count.total;
    }
}

// Bytes are counted eight at a time: every byte value, at every place in a word
// and in the tail after the last whole word, counts as IsControlByte says.
TEST(TextBytesTest, CountsEveryByteValueWhereverItStands) {
    for (int value = 0; value < 256; ++value) {
        for (std::size_t at = 0; at < 19; ++at) {
            std::string bytes(19, 'A');
            bytes[at] = static_cast<char>(value);
            rawwords::ControlBytes count;
            rawwords::CountControlBytes(bytes, count);
            ASSERT_EQ(count.control, rawwords::IsControlByte(static_cast<unsigned char>(value)) ? 1u : 0u)
                << "byte " << value << " at " << at;
        }
    }
}

// The one-pass check says what the two checks say one after the other, for
// lines at the longest length and one past it, across the 64 KiB blocks the
// file is read in, ended by CR, LF or nothing.
TEST(TextBytesTest, TheOnePassCheckAgreesWithTheTwoChecks) {
    const std::string path = VN_TEST_OUTPUT_DIR "/text-of-short-lines.raw";
    const std::size_t longest = rawwords::kLongestTextLine;
    const struct {
        const char* name;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"short lines", TextWith(200000, 0), false},
        {"a line of the longest length", "A\r\n" + std::string(longest, 'x') + "\r\nB", false},
        {"one past it, across a block's edge", "AB\r\n" + std::string(longest + 1, 'x') + "\r\nB", true},
        {"one past it after a line ending at a block's edge",
         std::string(longest - 1, 'a') + "\n" + std::string(longest + 1, 'x') + "\n", true},
        {"the longest after a line ending at a block's edge",
         std::string(longest - 1, 'a') + "\r" + std::string(longest, 'x') + "\r", false},
        {"one past it ending the file without a line end", "A\n" + std::string(longest + 1, 'x'), true},
        {"a whole block with no line end, then short lines", std::string(3 * longest, 'x') + "\r\nB\r\n",
         true},
        {"lines of the longest length back to back",
         std::string(longest, 'x') + "\r" + std::string(longest, 'y') + "\n" + std::string(longest, 'z'),
         false},
        {"no text, an overlong line too", TextWith(2000, 180) + std::string(longest + 1, 'x'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary) << c.bytes;
        const std::string notText = rawwords::NotTextReason(path);
        const std::string expected = notText.empty() ? rawwords::OverlongLineReason(path) : notText;
        EXPECT_EQ(rawwords::TextOfShortLinesFault(path), expected);
        EXPECT_EQ(!expected.empty(), c.refused) << expected;
    }
    std::remove(path.c_str());
}

// The reason names the count and the size of the file, counted in blocks.
TEST(TextBytesTest, TheReasonNamesTheControlBytesOfTheWholeFile) {
    const std::string path = VN_TEST_OUTPUT_DIR "/text-bytes.raw";
    // Three blocks of the count's 64 KiB: the last one holds the control bytes.
    std::string bytes = TextWith(3 << 16, 0) + TextWith(4000, 120);
    std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_EQ(rawwords::NotTextReason(path), "");
    std::ofstream(path, std::ios::binary) << TextWith(20000, 300);
    EXPECT_EQ(rawwords::NotTextReason(path),
              "it is not a text file (300 of its 20000 bytes are control characters)");
    std::remove(path.c_str());
}

} // namespace
