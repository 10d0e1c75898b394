// The huge-page heap's restart (core/HugePageHeap.h), in a program built for it
// (probe/RestartProbe.cpp): started directly it starts again once with the C
// library's setting; started through a launcher (the dynamic loader run
// directly, valgrind) or watched by a tracer it runs on as it was started,
// never the launcher in its place, its arguments whole.
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

bool HugePagesOnRequest() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(mode, text);
    return text.find("[always]") != std::string::npos || text.find("[madvise]") != std::string::npos;
}

// A launcher that is installed and works here (a tracer may be refused by the
// machine's ptrace rules).
bool Works(const std::string& launcher) {
    return vn::test::RunCommandLine(launcher + " /bin/true >/dev/null 2>&1").status == 0;
}

} // namespace

TEST(HugePageHeap, RestartsOnlyWhenStartedAsItselfAndUnwatched) {
    struct Case {
        const char* how;
        std::string launcher;
        bool restarts;
    };
    const Case cases[] = {
        {"directly", "", HugePagesOnRequest()},
        {"through the dynamic loader", vn::test::DynamicLoader(), false},
        {"under valgrind", "valgrind -q --error-exitcode=99", false},
        {"watched by strace", "strace -f -o /dev/null", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (!c.launcher.empty() && !Works(c.launcher)) {
            std::printf("not tried %s: %s does not run here\n", c.how, c.launcher.c_str());
            continue;
        }
        const vn::test::ProgramRun run = vn::test::RunCommandLine(
            "env -u GLIBC_TUNABLES " + c.launcher + " '" VN_RESTART_PROBE "' 'first argument' second");
        EXPECT_EQ(run.status, 0) << run.output;
        const std::string tunables = c.restarts ? "glibc.malloc.hugetlb=1" : "";
        EXPECT_EQ(run.output, "tunables=" + tunables + "\nargument=first argument\nargument=second\n");
    }
}

// A setting of the user's is kept: the program does not start again over it.
TEST(HugePageHeap, ASettingAlreadyMadeIsKept) {
    const vn::test::ProgramRun run =
        vn::test::RunCommandLine("GLIBC_TUNABLES=glibc.malloc.hugetlb=0 '" VN_RESTART_PROBE "' one");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "tunables=glibc.malloc.hugetlb=0\nargument=one\n");
}
