#pragma once
// A DXF file's group pairs read one after another through a buffer of a fixed
// size, so a file of hundreds of megabytes is never held whole. The source is a
// file (read again from its start for a second pass) or text already in memory.
// Lines end with CR LF, LF or a lone CR, wherever the blocks happen to split them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cadengine {

constexpr std::size_t kDxfBlockSize = std::size_t(1) << 20;

// A value without the blanks and tabs around it.
std::string_view TrimDxfBlanks(std::string_view s);

// Where the bytes come from: a plain file, or text in memory.
class DxfSource {
public:
    virtual ~DxfSource() = default;
    virtual std::size_t Read(char* into, std::size_t most) = 0; // 0 at the end
    virtual void Rewind() = 0;
    virtual std::size_t Size() const = 0; // for progress reports
};

// Text in memory (it must outlive the source).
std::unique_ptr<DxfSource> DxfSourceOfText(std::string_view text);
// A file: a plain file is read in blocks; anything else (a pipe) is read whole
// first, since it cannot be read twice. Throws DrawingFileError naming the file.
std::unique_ptr<DxfSource> DxfSourceOfFile(const std::string& path);

// The lines of a source one by one.
class DxfLines {
public:
    DxfLines(DxfSource& source, std::size_t blockSize);
    // The next line, valid until the next call; false at the end.
    bool Next(std::string_view& line);
    std::size_t Number() const { return number_; }                    // of the last line read, from 1
    std::size_t Consumed() const { return consumed_ - (end_ - at_); } // bytes of the lines read
    void Rewind();

private:
    bool Fill(); // false at the end of the source
    DxfSource& source_;
    std::vector<char> block_;
    std::size_t at_ = 0, end_ = 0;
    std::string carry_;    // a line that runs across blocks
    bool afterCr_ = false; // the last line ended with a CR at a block's end: an LF may follow
    std::size_t number_ = 0;
    std::size_t consumed_ = 0;
};

// One group: its code, its value (blanks trimmed, except for texts), and the
// line of the value.
struct DxfGroup {
    std::int32_t code = 0;
    std::uint32_t line = 0;
    std::string_view value; // valid until the next group is read
};

class DxfGroupStream {
public:
    DxfGroupStream(DxfSource& source, std::string sourceName, std::size_t blockSize);
    // The next group; false at the end (a code line without its value is dropped).
    // Throws DrawingFileError for a line that is no group code.
    bool Next(DxfGroup& group);
    std::size_t Consumed() const { return lines_.Consumed(); }
    std::size_t Size() const { return size_; }
    void Rewind() { lines_.Rewind(); }

private:
    DxfLines lines_;
    std::string sourceName_;
    std::size_t size_;
};

} // namespace cadengine
