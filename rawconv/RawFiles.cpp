// Buffered input and output files of the converter.
#include "RawFiles.h"

#include "JobValueGuard.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rawconv {

namespace {

// Input is read in blocks of this size.
constexpr std::size_t kInputBlock = 1 << 20;

// The files' block buffers, kept for the next file once a file object is done with
// its own: a run allocates each buffer once (per file open at the same time) and
// never clears one, since every byte is written before it is read.
using Block = std::unique_ptr<char[]>;

// The lists are kept per thread, so taking and returning a block needs no lock. A block returned
// on another thread joins that thread's list.
std::vector<Block>& SpareBlocks(std::size_t size) {
    thread_local std::map<std::size_t, std::vector<Block>> spare;
    return spare[size];
}

Block TakeBlock(std::size_t size) {
    std::vector<Block>& spare = SpareBlocks(size);
    if (spare.empty()) return std::make_unique_for_overwrite<char[]>(size);
    Block block = std::move(spare.back());
    spare.pop_back();
    return block;
}

// A file object that never opened has no block to return. The move leaves the owner's pointer
// null.
void GiveBack(Block& block, std::size_t size) {
    if (block) SpareBlocks(size).push_back(std::move(block));
}

bool IsRegularFile(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Opens a new file that did not exist before: base + unique part + suffix.
int OpenUnique(const std::string& base, const std::string& suffix, std::string& chosen) {
    // The process id keeps names of running processes apart, and the atomic counter those of
    // threads within one: base "a.job" with suffix ".part" in process 412 first tries
    // "a.job~412-0.part".
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char part[48];
        std::snprintf(part, sizeof part, "~%ld-%u", static_cast<long>(getpid()), counter++);
        std::string candidate = base + part + suffix;
        // O_EXCL makes the open fail when the name exists, so a file already there is never
        // truncated or shared.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            chosen = std::move(candidate);
            return fd;
        }
        // Only a name already in use is worth another try. On other errors errno is left for the
        // caller to record.
        if (errno != EEXIST) return -1;
    }
    return -1;
}

} // namespace

RawInput::~RawInput() {
    Close();
    GiveBack(buffer_, kInputBlock);
}

bool RawInput::Open(const std::string& path) {
    Close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A folder can be opened read-only without an error, so the kind of file is checked on the
    // descriptor.
    if (!IsRegularFile(fd)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    struct stat st {};
    fileSize_ = fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
    if (!buffer_) buffer_ = TakeBlock(kInputBlock);
    // Position and size are equal, which marks the block as empty and makes the first read call
    // Fill.
    pos_ = size_ = 0;
    blockStart_ = 0;
    lineNumber_ = 0;
    nextLineNumber_ = 1;
    lineStart_ = 0;
    return true;
}

void RawInput::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Loads the next block once the current one is used up. The descriptor stands at blockStart_ +
// size_, so adding the old size gives the new block's offset: after a full first block, 0 becomes
// 1048576. End of file and a read error both return false and leave the block empty.
bool RawInput::Fill() {
    if (fd_ < 0) return false;
    blockStart_ += static_cast<std::int64_t>(size_);
    pos_ = size_ = 0;
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.get(), kInputBlock);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        size_ = static_cast<std::size_t>(n);
        if (progress_) progress_->Read(blockStart_ + n, fileSize_);
        return true;
    }
}

// Returns fewer than n bytes only when Fill has no more to give, so a short count means the end of
// the input or a read error.
std::size_t RawInput::Read(char* dst, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        if (pos_ == size_ && !Fill()) break;
        std::size_t take = std::min(n - done, size_ - pos_);
        std::memcpy(dst + done, buffer_.get() + pos_, take);
        pos_ += take;
        done += take;
    }
    return done;
}

bool RawInput::SeekTo(std::int64_t offset) {
    if (fd_ < 0) return false;
    if (offset < 0) offset = 0;
    // Within the block in hand: move the cursor only.
    if (offset >= blockStart_ && offset <= blockStart_ + static_cast<std::int64_t>(size_)) {
        // An offset just past the block is accepted too: the block then counts as used up, and the
        // next Fill reads on from where the descriptor already stands.
        pos_ = static_cast<std::size_t>(offset - blockStart_);
        return true;
    }
    if (::lseek(fd_, offset, SEEK_SET) < 0) return false;
    // With size_ at zero, the next Fill adds nothing to blockStart_, so the offset set here stays
    // true for the block it reads.
    blockStart_ = offset;
    pos_ = size_ = 0;
    return true;
}

RawOutput::~RawOutput() {
    Discard();
    GiveBack(buffer_, kOutputBlock);
}

// Writes go to a new file beside the target, and Close gives it the target's name. Until then a
// file already at the path keeps its content.
bool RawOutput::Create(const std::string& path) {
    Discard();
    failed_ = false;
    fault_ = 0;
    used_ = 0;
    path_ = path;
    // A folder or other non-file at the target could never take the new file's name.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        fault_ = EISDIR;
        return false;
    }
    fd_ = OpenUnique(path, ".part", writingPath_);
    if (fd_ < 0) {
        fault_ = errno;
        return false;
    }
    if (!buffer_) buffer_ = TakeBlock(kOutputBlock);
    return true;
}

bool RawOutput::CreateUnique(const std::string& base, const std::string& suffix) {
    Discard();
    failed_ = false;
    fault_ = 0;
    used_ = 0;
    fd_ = OpenUnique(base, suffix, writingPath_);
    if (fd_ < 0) {
        fault_ = errno;
        return false;
    }
    // Equal paths tell Close that the file already has its final name and needs no rename.
    path_ = writingPath_;
    if (!buffer_) buffer_ = TakeBlock(kOutputBlock);
    return true;
}

void RawOutput::Flush() {
    const char* p = buffer_.get();
    std::size_t left = used_;
    // The guard sees the whole block before the write loop moves the pointer. With traceWrites_
    // set, the block is not passed on here, since the guard counts lines and must get each byte
    // once.
    if (guard_ && !traceWrites_) guard_->Bytes(std::string_view(p, left));
    // A write may take only part of the block, so the loop goes on with the rest. After a failure
    // nothing more is written.
    while (left > 0 && !failed_) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Fail(n < 0 ? errno : EIO);
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The buffer is emptied even after a failure, so that later writes still find room in it.
    used_ = 0;
    if (progress_) progress_->Wrote();
}

void RawOutput::WriteSlowly(std::string_view bytes) {
    if (fd_ < 0) {
        Fail(EBADF);
        return;
    }
    while (!bytes.empty()) {
        // A full buffer is flushed only when more bytes arrive, so there is room for at least one
        // byte below and the loop advances.
        if (used_ == kOutputBlock) Flush();
        std::size_t take = std::min(bytes.size(), kOutputBlock - used_);
        std::memcpy(buffer_.get() + used_, bytes.data(), take);
        used_ += take;
        bytes.remove_prefix(take);
    }
}

// The order matters: the buffer is flushed and the descriptor closed before the rename, so an
// error in either keeps an incomplete file from replacing the target. Calling it again only
// repeats the result.
bool RawOutput::Close() {
    if (fd_ < 0) return !failed_;
    Flush();
    if (::close(fd_) != 0) Fail(errno);
    fd_ = -1;
    if (writingPath_ == path_) return !failed_;
    if (!failed_ && std::rename(writingPath_.c_str(), path_.c_str()) != 0) Fail(errno);
    // This also covers a failed rename, which has just set failed_.
    if (failed_) RemoveFile(writingPath_);
    writingPath_.clear();
    return !failed_;
}

void RawOutput::Fail(int fault) {
    // The first fault is kept, as later ones may only follow from it.
    if (!failed_) fault_ = fault;
    failed_ = true;
}

std::string RawOutput::FailureReason() const {
    if (fault_ == 0) return {};
    if (fault_ == EISDIR) return "it is a folder";
    if (fault_ == ENOENT) return "the folder does not exist"; // not a missing file: one is being made
    return std::strerror(fault_);
}

// After Close the descriptor is -1 and this does nothing, so the destructor removes only a file
// that was never closed.
void RawOutput::Discard() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    RemoveFile(writingPath_);
    writingPath_.clear();
}

// Compares device and inode, so two spellings, a symbolic link or a hard link to one file count as
// the same. A path that cannot be examined gives false.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void RemoveFile(const std::string& path) {
    if (!path.empty()) ::unlink(path.c_str());
}

namespace {

constexpr std::size_t kHeldBlock = 1 << 20;

// A block of kHeldBlock bytes, its pages mapped at once where the system can.
char* MapHeldBlock() {
#ifdef MAP_POPULATE
    constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE;
#else
    constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS;
#endif
    void* block = ::mmap(nullptr, kHeldBlock, PROT_READ | PROT_WRITE, kFlags, -1, 0);
    // mmap reports failure with MAP_FAILED, which is not a null pointer.
    if (block == MAP_FAILED) throw std::bad_alloc();
    return static_cast<char*>(block);
}

} // namespace

HeldBytes::~HeldBytes() {
    for (const Block& block : blocks_) ::munmap(block.data, kHeldBlock);
}

void HeldBytes::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        // A new block is mapped only when the last is full, so all blocks before the last hold
        // exactly kHeldBlock bytes, and bytes already held are never moved.
        if (blocks_.empty() || blocks_.back().used == kHeldBlock) blocks_.push_back({MapHeldBlock(), 0});
        Block& block = blocks_.back();
        const std::size_t take = std::min(bytes.size(), kHeldBlock - block.used);
        std::memcpy(block.data + block.used, bytes.data(), take);
        block.used += take;
        bytes.remove_prefix(take);
    }
}

// Blocks go out in the order they were filled, and the held bytes stay in place afterwards.
void HeldBytes::WriteTo(RawOutput& output) const {
    for (const Block& block : blocks_) output.Write({block.data, block.used});
}

void RawOutput::Guarded(std::string_view bytes) {
    // A guard must be set before this is called, as the pointer is not checked.
    guard_->Bytes(bytes);
}

} // namespace rawconv
