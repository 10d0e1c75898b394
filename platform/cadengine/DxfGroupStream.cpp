#include "DxfGroupStream.h"

#include "DrawingFiles.h"
#include "LargeBuffers.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cadengine {
namespace {

// Text in memory; owned when it was read whole from a pipe.
class DxfTextSource : public DxfSource {
public:
    explicit DxfTextSource(std::string_view text) : text_(text) {}
    explicit DxfTextSource(std::string owned) : owned_(std::move(owned)), text_(owned_) {}
    std::size_t Read(char* into, std::size_t most) override {
        const std::size_t n = std::min(most, text_.size() - at_);
        if (n != 0) std::memcpy(into, text_.data() + at_, n); // empty text may have no data pointer
        at_ += n;
        return n;
    }
    void Rewind() override { at_ = 0; }
    std::size_t Size() const override { return text_.size(); }

private:
    std::string owned_;
    std::string_view text_;
    std::size_t at_ = 0;
};

class DxfFileSource : public DxfSource {
public:
    DxfFileSource(int fd, std::string path, std::size_t size)
        : fd_(fd), path_(std::move(path)), size_(size) {}
    ~DxfFileSource() override { ::close(fd_); }
    DxfFileSource(const DxfFileSource&) = delete;
    DxfFileSource& operator=(const DxfFileSource&) = delete;
    std::size_t Read(char* into, std::size_t most) override {
        while (true) {
            const ssize_t got = ::read(fd_, into, most);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) throw DrawingFileError(path_ + ": cannot be read: " + std::strerror(errno));
        }
    }
    void Rewind() override {
        if (::lseek(fd_, 0, SEEK_SET) != 0)
            throw DrawingFileError(path_ + ": cannot be read: " + std::strerror(errno));
    }
    std::size_t Size() const override { return size_; }

private:
    int fd_;
    std::string path_;
    std::size_t size_;
};

} // namespace

std::string_view TrimDxfBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::unique_ptr<DxfSource> DxfSourceOfText(std::string_view text) {
    return std::make_unique<DxfTextSource>(text);
}

std::unique_ptr<DxfSource> DxfSourceOfFile(const std::string& path) {
    struct stat info {};
    const int fd = OpenForReading(path, info);
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::make_unique<DxfTextSource>(ReadDrawingBytes(path));
    }
    return std::make_unique<DxfFileSource>(fd, path, static_cast<std::size_t>(info.st_size));
}

DxfLines::DxfLines(DxfSource& source, std::size_t blockSize)
    : source_(source), block_(std::max<std::size_t>(blockSize, 1)) {}

void DxfLines::Rewind() {
    source_.Rewind();
    at_ = end_ = 0;
    carry_.clear();
    afterCr_ = false;
    number_ = consumed_ = 0;
}

bool DxfLines::Fill() {
    at_ = 0;
    end_ = source_.Read(block_.data(), block_.size());
    consumed_ += end_;
    return end_ > 0;
}

bool DxfLines::Next(std::string_view& line) {
    carry_.clear();
    if (at_ == end_ && !Fill()) return false;
    if (afterCr_) { // the LF of a CR LF split between blocks
        afterCr_ = false;
        if (block_[at_] == '\n' && ++at_ == end_ && !Fill()) return false;
    }
    while (true) {
        const char* begin = block_.data() + at_;
        const char* end = block_.data() + end_;
        const char* stop = begin;
        while (stop != end && *stop != '\r' && *stop != '\n') ++stop;
        if (stop == end) { // the line goes on in the next block, or ends the source
            carry_.append(begin, end);
            if (!Fill()) break;
            continue;
        }
        if (carry_.empty())
            line = std::string_view(begin, static_cast<std::size_t>(stop - begin));
        else
            line = carry_.append(begin, stop);
        at_ = static_cast<std::size_t>(stop - block_.data()) + 1;
        if (*stop == '\r') {
            if (at_ < end_)
                at_ += block_[at_] == '\n' ? 1 : 0;
            else
                afterCr_ = true;
        }
        ++number_;
        return true;
    }
    line = carry_; // the last line, with no line end
    ++number_;
    return true;
}

DxfGroupStream::DxfGroupStream(DxfSource& source, std::string sourceName, std::size_t blockSize)
    : lines_(source, blockSize), sourceName_(std::move(sourceName)), size_(source.Size()) {}

bool DxfGroupStream::Next(DxfGroup& group) {
    std::string_view codeLine;
    if (!lines_.Next(codeLine)) return false;
    const std::string_view codeText = TrimDxfBlanks(codeLine);
    const auto result = std::from_chars(codeText.data(), codeText.data() + codeText.size(), group.code);
    const bool isCode =
        result.ec == std::errc() && result.ptr == codeText.data() + codeText.size() && !codeText.empty();
    const std::string badCode = isCode ? std::string() : std::string(codeText.substr(0, 40));
    std::string_view value;
    if (!lines_.Next(value)) return false;
    if (!isCode)
        throw DrawingFileError(sourceName_ + ": line " + std::to_string(lines_.Number() - 1) +
                               ": a group code was expected, found \"" + badCode + "\"");
    // Texts keep their blanks; every other value is read without them.
    group.value = group.code < 1000 && group.code != 1 && group.code != 3 ? TrimDxfBlanks(value) : value;
    group.line = static_cast<std::uint32_t>(lines_.Number());
    return true;
}

} // namespace cadengine
