#include "HugePageHeap.h"

#include "AddressChecked.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <link.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vn {

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePageHeap = "glibc.malloc.hugetlb=1";
constexpr const char* kStartedFile = "/proc/self/exe";

// The address sanitizer brings its own allocator, which the tunable cannot reach.
constexpr bool kOwnAllocator = kAddressChecked;

// The system gives transparent huge pages to memory that asks for them.
bool HugePagesOnRequest() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(mode, text);
    return text.find("[always]") != std::string::npos || text.find("[madvise]") != std::string::npos;
}

// Where the program's own headers lie in memory: the first object the dynamic
// loader lists is the program, however it was started.
int FirstObject(dl_phdr_info* info, std::size_t, void* found) {
    *static_cast<std::uintptr_t*>(found) = reinterpret_cast<std::uintptr_t>(info->dlpi_phdr);
    return 1;
}

// The file (device and inode) the program was loaded from: the mapping of
// /proc/self/maps that holds its headers. False when it cannot be told.
bool ProgramFile(dev_t& device, ino_t& inode) {
    std::uintptr_t headers = 0;
    dl_iterate_phdr(FirstObject, &headers);
    if (headers == 0) return false;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::uintptr_t from = 0, to = 0;
        char dash = 0, colon = 0;
        std::string permissions, offset;
        unsigned major = 0, minor = 0;
        std::uint64_t node = 0;
        fields >> std::hex >> from >> dash >> to >> permissions >> offset >> major >> colon >> minor >>
            std::dec >> node;
        if (!fields || dash != '-' || colon != ':') continue;
        if (headers < from || headers >= to) continue;
        if (node == 0) return false; // not a file's mapping
        device = makedev(major, minor), inode = ino_t(node);
        return true;
    }
    return false;
}

// The file the system started (/proc/self/exe) is the program itself. Under a
// launcher it is the launcher: the dynamic loader run directly, valgrind, an
// emulator, which started again would not run this program.
bool StartedAsItself() {
    dev_t device = 0;
    ino_t inode = 0;
    struct stat started {};
    return ProgramFile(device, inode) && ::stat(kStartedFile, &started) == 0 && started.st_dev == device &&
           started.st_ino == inode;
}

// A debugger or tracer watches the process: it is left the process it started.
bool Traced() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("TracerPid:", 0) == 0) return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    return true; // not told: taken as watched
}

} // namespace

void RestartWithHugePageHeap(char** argv) {
    if (kOwnAllocator || !argv || !argv[0]) return;
    const char* present = std::getenv(kTunables);
    std::string tunables = present ? present : "";
    if (tunables.find("glibc.malloc.hugetlb") != std::string::npos || !HugePagesOnRequest()) return;
    if (!StartedAsItself() || Traced()) return;
    tunables += (tunables.empty() ? "" : ":") + std::string(kHugePageHeap);
    if (::setenv(kTunables, tunables.c_str(), 1) != 0) return;
    ::execv(kStartedFile, argv);
    // The program could not be started again: it runs on as it is.
}

} // namespace vn
