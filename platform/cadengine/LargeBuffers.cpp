/*
 * Takes large blocks straight from the system and reads whole files into them. AllocateLarge and
 * FreeLarge choose between heap and mapping by the same size test, so a block must be freed with
 * the byte count it was allocated with. FileBytes maps memory for a regular file of 1 MB or more
 * and fills it with read; other input is kept in a string.
 */
#include "LargeBuffers.h"

#include "DrawingFiles.h"
#include "core/AddressChecked.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cadengine {

void* MapLarge(std::size_t bytes) {
    void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) return nullptr;
    ::madvise(at, bytes, MADV_HUGEPAGE); // a hint: without huge pages the memory is as good
    return at;
}

void UnmapLarge(void* at, std::size_t bytes) {
    ::munmap(at, bytes);
}

namespace {
// The address-checking build keeps large blocks on the heap it watches.
constexpr bool kMapLargeBlocks = !vn::kAddressChecked;
constexpr std::size_t kLargeBlockBytes = std::size_t(2) << 20;
} // namespace

void* AllocateLarge(std::size_t bytes) {
    if (!kMapLargeBlocks || bytes < kLargeBlockBytes) return ::operator new(bytes);
    void* at = MapLarge(bytes);
    if (!at) throw std::bad_alloc();
    return at;
}

void FreeLarge(void* at, std::size_t bytes) {
    if (!kMapLargeBlocks || bytes < kLargeBlockBytes) return ::operator delete(at);
    UnmapLarge(at, bytes);
}

int OpenForReading(const std::string& path, struct stat& info) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        // The reason is taken before close, which may change errno.
        const std::string why =
            fd >= 0 && S_ISDIR(info.st_mode) ? "is a folder, not a file" : std::strerror(errno);
        if (fd >= 0) ::close(fd);
        throw DrawingFileError(path + ": cannot be opened: " + why);
    }
    return fd;
}

FileBytes::FileBytes(const std::string& path) {
    struct stat info {};
    const int fd = OpenForReading(path, info);
    const auto expected = static_cast<std::size_t>(info.st_size);
    // Memory is mapped only after the first two tests pass, and a refused mapping also ends in the
    // string copy. capacity_ stays 0 on this path, so the destructor unmaps nothing.
    if (!S_ISREG(info.st_mode) || expected < (std::size_t(1) << 20) || !(at_ = MapLarge(expected))) {
        ::close(fd);
        copy_ = ReadDrawingBytes(path); // small, or not a plain file (a pipe)
        at_ = copy_.data();
        size_ = copy_.size();
        return;
    }
    capacity_ = expected;
    // Up to the size it had when opened: a file cut short meanwhile ends early.
    while (size_ < capacity_) {
        const ssize_t got = ::read(fd, static_cast<char*>(at_) + size_, capacity_ - size_);
        // A signal interrupted the read before it got any bytes, so it is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const std::string why = std::strerror(errno);
            ::close(fd);
            // The destructor does not run when a constructor throws, so the mapping is released
            // here.
            UnmapLarge(at_, capacity_);
            throw DrawingFileError(path + ": cannot be read: " + why);
        }
        if (got == 0) break;
        size_ += static_cast<std::size_t>(got);
    }
    ::close(fd);
}

FileBytes::~FileBytes() {
    if (capacity_ > 0) UnmapLarge(at_, capacity_);
}

} // namespace cadengine
