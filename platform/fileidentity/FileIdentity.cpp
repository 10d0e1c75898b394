#include "FileIdentity.h"

#include <chrono>
#include <sys/stat.h>

namespace vn::files {
namespace {

// Time stamps of local file systems advance in steps of a clock tick (at most 10
// ms); a file counts as settled once its times lie well over that behind the clock.
constexpr int64_t kSettleNanoseconds = 100'000'000;

int64_t Nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t SystemNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

FileClock& Clock() {
    static FileClock clock = SystemNanoseconds;
    return clock;
}

} // namespace

bool IdentifyOpenFile(std::FILE* file, FileIdentity& identity) {
    struct stat s {};
    if (!file || fstat(fileno(file), &s) != 0 || !S_ISREG(s.st_mode)) return false;
    const int64_t now = Clock()();
    identity.device = static_cast<uint64_t>(s.st_dev);
    identity.inode = static_cast<uint64_t>(s.st_ino);
    identity.size = static_cast<int64_t>(s.st_size);
    identity.modified = Nanoseconds(s.st_mtim);
    identity.changed = Nanoseconds(s.st_ctim);
    identity.links = static_cast<uint64_t>(s.st_nlink);
    identity.settled =
        identity.modified + kSettleNanoseconds < now && identity.changed + kSettleNanoseconds < now;
    return true;
}

void SetFileClock(FileClock clock) {
    Clock() = clock ? clock : SystemNanoseconds;
}

} // namespace vn::files
