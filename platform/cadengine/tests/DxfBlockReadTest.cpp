// The DXF reader takes its file through a buffer of a fixed size: whatever the
// size, and wherever a block boundary splits a group code, a value or a CR LF,
// a file reads the same, and a damaged one fails at the same line.
#include "SampleDrawing.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/DxfReader.h"
#include "platform/cadengine/DxfWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace cadengine;
using namespace cadengine::testing;

namespace {

constexpr size_t kBlockSizes[] = {1, 2, 3, 7, 64};

std::string BlockFixture(const std::string& name) {
    const char* source = std::getenv("VN_SOURCE_DIR");
    return (std::filesystem::path(source ? source : ".") / "platform/cadengine/tests/fixtures" / name)
        .string();
}

std::string WithLineEnds(std::string text, const std::string& end) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t stop = text.find("\r\n", at);
        out.append(text, at, stop == std::string::npos ? std::string::npos : stop - at);
        if (stop == std::string::npos) break;
        out += end;
        at = stop + 2;
    }
    return out;
}

// What a read gives: the drawing as written back and the report, or the error.
std::string Outcome(std::string_view text, size_t blockSize) {
    try {
        Document doc;
        std::string outcome;
        for (const auto& line : ImportReport(ReadDxf(doc, text, "site.dxf", blockSize)))
            outcome += line + "\n";
        return outcome + DxfText(doc);
    } catch (const DrawingFileError& error) {
        return std::string("error: ") + error.what();
    }
}

} // namespace

TEST(DxfBlockRead, EveryFileReadsTheSameWhateverTheBlockSize) {
    Document sample;
    BuildSampleDrawing(sample);
    const std::string crlf = DxfText(sample);
    std::string truncated = crlf.substr(0, crlf.rfind("EOF"));
    std::string badNumber = crlf;
    badNumber.replace(badNumber.find("\r\n 10\r\n", badNumber.find("ENTITIES")) + 7, 1, "x");
    struct Case {
        const char* name;
        std::string text;
    };
    std::vector<Case> cases = {
        {"CR LF", crlf},
        {"LF", WithLineEnds(crlf, "\n")},
        {"lone CR", WithLineEnds(crlf, "\r")},
        {"no line end after EOF", crlf.substr(0, crlf.size() - 2)},
        {"truncated", truncated},
        {"not a number", badNumber},
    };
    for (const char* name :
         {"attributes.dxf", "escapes-r2000.dxf", "minsert.dxf", "mirrored.dxf", "names-r2018.dxf",
          "release12.dxf", "tilted.dxf", "utf8-r2018.dxf", "widths.dxf"})
        cases.push_back({name, ReadDrawingBytes(BlockFixture(name))});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string whole = Outcome(c.text, kDxfBlockSize);
        ASSERT_GT(whole.size(), 20u);
        for (size_t blockSize : kBlockSizes)
            EXPECT_EQ(Outcome(c.text, blockSize), whole) << "block " << blockSize;
    }
}

// The line a message names is counted the same across blocks, whatever ends the lines.
TEST(DxfBlockRead, AnErrorNamesItsLineWhereverTheBlocksSplitTheFile) {
    struct Case {
        const char* name;
        std::string end;
    };
    for (const Case& c : {Case{"CR LF", "\r\n"}, Case{"LF", "\n"}, Case{"lone CR", "\r"}}) {
        SCOPED_TRACE(c.name);
        const std::string text = WithLineEnds("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n "
                                              "10\r\n5x\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n",
                                              c.end);
        for (size_t blockSize : kBlockSizes)
            EXPECT_EQ(Outcome(text, blockSize),
                      "error: site.dxf: line 8: \"5x\" is not a number (group 10 of POINT)")
                << "block " << blockSize;
    }
}
