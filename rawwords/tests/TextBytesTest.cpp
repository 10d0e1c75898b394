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
