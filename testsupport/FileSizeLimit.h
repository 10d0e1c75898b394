#pragma once
// A disk that fills, for a test's scope: the process may write no file beyond
// the given size (a write past it fails with EFBIG instead of raising SIGXFSZ).
// A writer that replaces its file through a temporary one leaves the earlier
// file whole; one that writes in place cuts it short.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <sys/resource.h>

namespace vn::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

// The system's text for a write past the limit, in the locale the test runs
// under ("File too large" in English).
inline std::string FileTooLargeText() {
    return std::strerror(EFBIG);
}

} // namespace vn::test
