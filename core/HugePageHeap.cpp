#include "HugePageHeap.h"

#include "AddressChecked.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace vn {

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePageHeap = "glibc.malloc.hugetlb=1";

// The address sanitizer brings its own allocator, which the tunable cannot reach.
constexpr bool kOwnAllocator = kAddressChecked;

// The system gives transparent huge pages to memory that asks for them.
bool HugePagesOnRequest() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(mode, text);
    return text.find("[always]") != std::string::npos || text.find("[madvise]") != std::string::npos;
}

} // namespace

void RestartWithHugePageHeap(char** argv) {
    if (kOwnAllocator || !argv || !argv[0]) return;
    const char* present = std::getenv(kTunables);
    std::string tunables = present ? present : "";
    if (tunables.find("glibc.malloc.hugetlb") != std::string::npos || !HugePagesOnRequest()) return;
    tunables += (tunables.empty() ? "" : ":") + std::string(kHugePageHeap);
    if (::setenv(kTunables, tunables.c_str(), 1) != 0) return;
    ::execv("/proc/self/exe", argv);
    // The program could not be started again: it runs on as it is.
}

} // namespace vn
