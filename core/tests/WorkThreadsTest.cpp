#include "core/WorkThreads.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

namespace {

// The threads a call on this thread would get with its affinity narrowed to the
// first `cores` cores it may use now (0 when the narrowing is refused).
size_t ThreadsOnCores(int cores, size_t mostByDefault) {
    size_t threads = 0;
    std::thread probe([&] {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &narrowed);
                ++taken;
            }
        if (sched_setaffinity(0, sizeof narrowed, &narrowed) != 0) return;
        threads = vn::WorkThreads(mostByDefault);
    });
    probe.join();
    return threads;
}

} // namespace

// With no setting, work takes one thread a core the process may run on (as
// taskset or a container leaves it), not one a core of the machine.
TEST(WorkThreads, OneThreadACoreTheProcessMayUse) {
    vn::ScopedWorkThreads unset(0);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    const int usable = CPU_COUNT(&allowed);

    EXPECT_EQ(ThreadsOnCores(1, 8), 1u);
    if (usable >= 2) {
        EXPECT_EQ(ThreadsOnCores(2, 8), 2u);
        EXPECT_EQ(ThreadsOnCores(2, 1), 1u); // the caller's most still holds
    }
    vn::ScopedWorkThreads three(3);
    EXPECT_EQ(ThreadsOnCores(1, 8), 3u); // a setting is used as given
}
