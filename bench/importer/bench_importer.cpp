// LoadFile of a generated 500,000-line Geodimeter job (set-ups with their
// reference objects, shots with codes, heights, angles, distance and
// coordinates) into an empty raw grid, saved; against the grid's own tab-text
// load of the same file in the same run. Prints the best of three runs of each,
// their ratio, and the peak memory the process reached during the loads.
#include "ImporterBenchTiming.h"
#include "bench/common/BenchLimits.h"
#include "importer/VN5FileImporter.h"
#include "platform/grid/GridFile.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using importer::bench::BestOfThree;

// One set-up is 4 header lines plus 50 shots of 8 lines, 404 in all. 1237 full set-ups make
// 499,748 lines, and the last one adds its header and 31 shots, ending on exactly 500,000.
constexpr int kLines = 500000;
constexpr int kShotsPerSetup = 50;
constexpr double kTargetSeconds = 1.0;
constexpr double kTargetRatio = 4.0;

// The highest resident size so far, which Linux gives in kilobytes. It never falls, so memory
// freed earlier still counts in later readings.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Line(std::string& job, int& lines, const std::string& text) {
    job += text;
    job += "\r\n";
    ++lines;
}

// The line limit is tested only between shots, so no shot is cut short. Point numbers run on
// across set-ups and drive the values: point 1000 gets angle 280.4530 and coordinates 5023.123 and
// 2387.456.
std::string GenerateJob() {
    std::string job;
    int lines = 0, point = 1000, setup = 1;
    while (lines < kLines) {
        Line(job, lines, "2=STN" + std::to_string(setup));
        Line(job, lines, "3=1.550");
        Line(job, lines, "62=STN" + std::to_string(setup + 1));
        Line(job, lines, "7=0.0000");
        for (int s = 0; s < kShotsPerSetup && lines < kLines; ++s, ++point) {
            Line(job, lines, "5=" + std::to_string(point) + " 4=KERB");
            Line(job, lines, "6=1.300");
            Line(job, lines, "7=" + std::to_string(point % 360) + ".4530");
            Line(job, lines, "8=90.1020");
            Line(job, lines, "9=25.340");
            Line(job, lines, "37=" + std::to_string(5000 + point % 977) + ".123");
            Line(job, lines, "38=" + std::to_string(2000 + point % 613) + ".456");
            Line(job, lines, "39=12.345");
        }
        ++setup;
    }
    return job;
}

} // namespace

int main() {
    // mkdtemp writes the final name into this array, so it can't be a const string.
    char folderTemplate[] = "/tmp/vn-bench-importer-XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    const std::string folder = folderTemplate;
    // Set before the control is made, so that settings looked up through this variable stay inside
    // the temporary folder.
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    const std::string jobPath = folder + "/big.job", gridPath = folder + "/rawgrid.grd";
    {
        std::string job = GenerateJob();
        std::FILE* f = std::fopen(jobPath.c_str(), "wb");
        std::fwrite(job.data(), 1, job.size(), f);
        std::fclose(f);
        std::printf("job: %d lines, %.1f MB\n", kLines, job.size() / 1e6);
    }

    const long before = PeakKilobytes();
    VN5FileImporter control;
    bool ok = true;
    int rows = 0;
    // Each run first overwrites the output with a one-cell grid, so rows don't pile up over the
    // three runs; that small save is timed too. After a failure the later runs skip LoadFile, so
    // the best time means something only while ok holds.
    double load = BestOfThree([&] {
        vn::grid::SaveGridFile(vn::grid::Grid(1, 1, 1, 0), gridPath);
        control.SetGridOutFile(gridPath);
        std::int32_t mode = 100;
        ok = ok && control.LoadFile(jobPath, mode);
        rows = control.Output().grid().Rows();
    });
    // Read before the text load, which would otherwise count towards the peak.
    const long peak = PeakKilobytes();
    // The grid is destroyed inside the timed body, so freeing it counts here, while the control
    // above outlives its timing.
    double textLoad = BestOfThree([&] {
        vn::grid::Grid grid;
        vn::grid::LoadGridFile(grid, jobPath, vn::grid::GridFileTabText);
    });

    // Both limits must hold: 0.9 s against 0.2 s meets the time but fails at 4.5.
    const double ratio = load / textLoad;
    std::printf("LoadFile into the raw grid, saved: %.3f s (%d rows, %.1f MB grid file)%s\n", load, rows,
                std::filesystem::file_size(gridPath) / 1e6, ok ? "" : " FAILED");
    std::printf("grid tab-text load of the same file: %.3f s\n", textLoad);
    std::printf("ratio: %.2f (target at most %.1f); time target under %.1f s: %s\n", ratio, kTargetRatio,
                kTargetSeconds, load < kTargetSeconds && ratio <= kTargetRatio ? "met" : "NOT MET");
    std::printf("peak memory: %.1f MB (%.1f MB before the loads)\n", peak / 1024.0, before / 1024.0);
    std::filesystem::remove_all(folder);
    vn::bench::Limits limits;
    limits.Require("LoadFile succeeded with rows", ok && rows > 0);
    limits.AtMost("LoadFile seconds", load, kTargetSeconds);
    limits.AtMost("ratio to the tab-text load", ratio, kTargetRatio);
    return limits.ExitStatus();
}
