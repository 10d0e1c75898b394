#include "HandleLines.h"

#include "QivFiles.h"

namespace importer {

namespace {
constexpr std::size_t kBlock = 1 << 16;
}

HandleLines::HandleLines(int handle) : stream_(Qivutils::StreamOf(handle)), block_(kBlock) {}

bool HandleLines::Fill() {
    if (ended_ || !stream_) return false;
    size_ = std::fread(block_.data(), 1, block_.size(), stream_);
    at_ = 0;
    ended_ = size_ == 0;
    return !ended_;
}

bool HandleLines::Next(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (at_ == size_ && !Fill()) return any;
        any = true;
        const char* begin = block_.data() + at_;
        const char* end = block_.data() + size_;
        const char* stop = begin;
        while (stop != end && *stop != '\r' && *stop != '\n') ++stop;
        line.append(begin, stop);
        at_ += static_cast<std::size_t>(stop - begin);
        if (stop == end) continue;
        const bool carriageReturn = *stop == '\r';
        ++at_;
        if (carriageReturn && (at_ < size_ || Fill()) && block_[at_] == '\n') ++at_;
        return true;
    }
}

} // namespace importer
