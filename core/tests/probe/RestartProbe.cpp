// A program that starts as VN51 does (the huge-page heap's restart first), then
// prints the C library's tunables and its arguments, one a line: a test sees
// whether it started again and that it runs as it was started.
#include "core/HugePageHeap.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    vn::RestartWithHugePageHeap(argv);
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::printf("tunables=%s\n", tunables ? tunables : "");
    for (int i = 1; i < argc; ++i) std::printf("argument=%s\n", argv[i]);
    return 0;
}
