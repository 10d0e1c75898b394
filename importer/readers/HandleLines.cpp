#include "HandleLines.h"

#include "core/QivFiles.h"

#include <memory>

namespace importer {

namespace {

constexpr std::size_t kBlock = 1 << 16;

// The block of the last reader done with it, for the next file: a run allocates it
// once and never clears it, since every byte is read into it before it is looked at.
thread_local std::unique_ptr<char[]> spareBlock;

std::unique_ptr<char[]> TakeBlock() {
    return spareBlock ? std::move(spareBlock) : std::make_unique_for_overwrite<char[]>(kBlock);
}

} // namespace

HandleLines::HandleLines(int handle) : stream_(Qivutils::StreamOf(handle)), block_(TakeBlock()) {}

HandleLines::~HandleLines() {
    if (block_) spareBlock = std::move(block_);
}

bool HandleLines::Fill() {
    if (ended_ || !stream_) return false;
    size_ = std::fread(block_.get(), 1, kBlock, stream_);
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
        const char* begin = block_.get() + at_;
        const char* end = block_.get() + size_;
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
