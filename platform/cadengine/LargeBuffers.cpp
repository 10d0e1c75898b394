#include "LargeBuffers.h"

#include "DrawingFiles.h"

#include <cerrno>
#include <cstring>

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

MappedFile::MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const std::string why =
            fd >= 0 && S_ISDIR(info.st_mode) ? "is a folder, not a file" : std::strerror(errno);
        if (fd >= 0) ::close(fd);
        throw DrawingFileError(path + ": cannot be opened: " + why);
    }
    size_ = static_cast<std::size_t>(info.st_size);
    void* at = size_ > 0 ? ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (at != MAP_FAILED) {
        at_ = at;
        return;
    }
    copy_ = ReadWholeFile(path); // empty, or not a file the system maps (a pipe)
    at_ = copy_.data();
    size_ = copy_.size();
}

MappedFile::~MappedFile() {
    if (copy_.empty() && at_ && size_ > 0) ::munmap(at_, size_);
}

} // namespace cadengine
