// Speed of the difference (ISO) model: two surfaces of 500,000 points each over the
// same 3 km square (rolling ground and a design a few metres off it, sampled at
// different places), triangulated first; then the difference model's points built
// from both (GenISOModel). Printed beside the time to triangulate one of them in
// the same run, the reference (each the best of three rounds); goal: the
// difference model under 3 times that. The processor times of both are printed
// too, steadier than the clock's on a loaded machine.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <time.h>
#include <unistd.h>

#include "bench/common/BenchLimits.h"
#include "tessel/CTesselCtrl.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The processor time of the process so far, every thread's: on a loaded machine a
// steadier figure than the time on the clock.
double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

void WriteDump(const std::string& path, int count, unsigned seed, double lift) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fprintf(f, "VN5 Mass Triangulation Dump\r\n");
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        double x = 3000.0 * unit(random), y = 3000.0 * unit(random);
        double z = 60.0 + 12.0 * std::sin(x / 210.0) * std::cos(y / 170.0) + lift * std::sin((x + y) / 900.0);
        std::fprintf(f, "\"GROUND\",%.3f,%.3f,%.3f,%d,P,0,0\r\n", 512000.0 + x, 204000.0 + y, z, i + 1);
    }
    std::fclose(f);
}

} // namespace

int main(int argc, char** argv) {
    auto folder = std::filesystem::temp_directory_path() / ("bench-iso-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const int count = argc > 1 ? std::atoi(argv[1]) : 500000;
    const std::string dumps[2] = {(folder / "SURFACE1.SRT").string(), (folder / "SURFACE2.SRT").string()};
    WriteDump(dumps[0], count, 17, 8.0);
    WriteDump(dumps[1], count, 29, 3.0);
    TESSELLib::CTesselCtrl control;
    TESSELLib::Variant silent(int32_t{2}), none(int32_t{0});
    // Best of three of each, alternating, so that a burst of load on a shared
    // machine weighs on neither side alone.
    double triangulation = 1e30, iso = 1e30, triangulationProcessor = 1e30, isoProcessor = 1e30;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 2; ++i) {
            auto start = Clock::now();
            const double processor = ProcessorSeconds();
            if (control.BatchTriangulate(dumps[i], silent) != 1) {
                std::printf("triangulation failed\n");
                return 1;
            }
            if (i == 0) {
                triangulation = std::min(triangulation, Seconds(start));
                triangulationProcessor = std::min(triangulationProcessor, ProcessorSeconds() - processor);
            }
        }
        auto start = Clock::now();
        const double processor = ProcessorSeconds();
        const int32_t result =
            control.GenISOModel((folder / "SURFACE1.TRI").string(), (folder / "SURFACE2.TRI").string(),
                                (folder / "ISO").string(), none);
        iso = std::min(iso, Seconds(start));
        isoProcessor = std::min(isoProcessor, ProcessorSeconds() - processor);
        if (result != 1) {
            std::printf("difference model failed\n");
            return 1;
        }
    }
    std::printf("triangulation of one surface, %d points: %.3f s (the reference, best of 3)\n", count,
                triangulation);
    std::printf(
        "difference model of two surfaces of %d points: %.3f s (best of 3) | %.2f x the triangulation "
        "(goal under 3)\n",
        count, iso, iso / triangulation);
    std::printf("processor time (best of 3): triangulation %.3f s, difference model %.3f s | %.2f x\n",
                triangulationProcessor, isoProcessor, isoProcessor / triangulationProcessor);
    std::filesystem::remove_all(folder);
    vn::bench::Limits limits;
    limits.AtMost("difference model against the triangulation", iso / triangulation, 3.0);
    return limits.ExitStatus();
}
