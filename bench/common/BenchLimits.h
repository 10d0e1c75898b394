// What every benchmark shares for its verdict: the figures it checks against
// their limits (the run's exit status is non-zero when any is over), the cores
// this process may run on and the machine's load beside the figures, and the
// process's own processor time and memory.
#pragma once

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

namespace vn::bench {

// The cores this process may use (its affinity mask, as taskset or a container
// sets it), not the machine's count.
inline int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return static_cast<int>(std::thread::hardware_concurrency());
}

// The one-minute load average, or -1 where the system does not give it.
inline double LoadAverage() {
    double load[1];
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

// The processor time of this process so far, every thread's, in seconds.
inline double ProcessorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A memory figure of this process from /proc/self/status ("VmHWM:", "VmRSS:"),
// in kilobytes, or -1 where it is not there.
inline double ProcessStatusKb(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1.0;
    double kilobytes = -1.0;
    const std::size_t length = std::strlen(field);
    for (char line[256]; std::fgets(line, sizeof line, status);)
        if (std::strncmp(line, field, length) == 0) {
            kilobytes = std::strtod(line + length, nullptr);
            break;
        }
    std::fclose(status);
    return kilobytes;
}

// The peak resident bytes of this process (VmHWM), or a negative number. A
// forked child's figure counts the pages of the process it was forked from:
// measure in a process started afresh.
inline double OwnPeakBytes() {
    const double kilobytes = ProcessStatusKb("VmHWM:");
    return kilobytes < 0 ? kilobytes : kilobytes * 1024.0;
}

// Prints the cores and load once, at the head of a run.
inline void PrintMachine() {
    std::printf("cores usable: %d, load average %.2f\n", UsableCores(), LoadAverage());
}

// Collects each figure against its limit. Over() is true once any figure
// passed its limit; main returns ExitStatus().
class Limits {
public:
    // A figure that must stay at or under its limit; prints the verdict after `text`.
    bool AtMost(const std::string& what, double value, double limit) {
        const bool ok = value <= limit;
        if (!ok) {
            over_ = true;
            std::printf("OVER: %s %.4g (limit %.4g)\n", what.c_str(), value, limit);
        }
        return ok;
    }
    // A figure that must stay at or over its floor.
    bool AtLeast(const std::string& what, double value, double floor) {
        const bool ok = value >= floor;
        if (!ok) {
            over_ = true;
            std::printf("UNDER: %s %.4g (floor %.4g)\n", what.c_str(), value, floor);
        }
        return ok;
    }
    // A condition that fails the run (nothing produced, a wrong count).
    bool Require(const std::string& what, bool ok) {
        if (!ok) {
            over_ = true;
            std::printf("FAILED: %s\n", what.c_str());
        }
        return ok;
    }
    bool Over() const { return over_; }
    int ExitStatus() const {
        std::printf(over_ ? "RESULT: over a limit\n" : "RESULT: every figure within its limit\n");
        return over_ ? 1 : 0;
    }

private:
    bool over_ = false;
};

// The run's one verdict, for reports spread over several functions.
inline Limits& RunLimits() {
    static Limits limits;
    return limits;
}

} // namespace vn::bench
