// Indexing speed of the surface control: a generated point dump of 1,000,000 points
// (2,000 string codes interleaved, one in ten written in falling point-number order,
// and point features) is indexed into a model; the run prints the times and the
// peak memory. Goal: under 2 seconds.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "ModelFileSet.h"
#include "ModelState.h"
#include "PointDump.h"

namespace {

constexpr int kPoints = 1000000;
constexpr int kCodes = 2000;

std::string WriteDump(const std::filesystem::path& folder) {
    std::string path = (folder / "SURFACE1.SRT").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fprintf(f, "VN5 Mass Triangulation Dump\r\n");
    std::mt19937 random(42);
    std::uniform_real_distribution<double> coordinate(0.0, 1000.0);
    for (int i = 0; i < kPoints; ++i) {
        int code = i % kCodes;
        int number = i / kCodes;
        if (code % 10 == 3) number = kPoints - number; // falling order
        char type = code % 50 == 0 ? 'P' : (code % 7 == 0 ? 'A' : 'S');
        std::fprintf(f, "\"CODE%04d\",%.3f,%.3f,%.3f,%d,%c,0,%d\r\n", code, 500000.0 + coordinate(random),
                     200000.0 + coordinate(random), 50.0 + coordinate(random) / 100.0, number, type,
                     i % 3 == 0);
    }
    std::fclose(f);
    return path;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

class QuietHost final : public TESSELLib::ControlHost {
public:
    bool AskYesNo(const std::string& text) override {
        std::printf("message: %s\n", text.c_str());
        return true;
    }
    void FireProgressEvent(const std::string&) override {}
};

} // namespace

int main() {
    auto folder = std::filesystem::temp_directory_path() / ("bench-tessel-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto start = std::chrono::steady_clock::now();
    std::string dump = WriteDump(folder);
    std::printf("generated %d-point dump (%.1f MB) in %.2f s\n", kPoints,
                std::filesystem::file_size(dump) / 1e6, Seconds(start));

    QuietHost host;
    TESSELLib::Model().host = &host;
    start = std::chrono::steady_clock::now();
    bool ok = TESSELLib::IndexPointDump(TESSELLib::ModelFileSet(dump));
    double indexing = Seconds(start);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("IndexPointDump: %s, %d points, %d features in %.3f s (%.0f points/s; goal under 2 s)\n",
                ok ? "ok" : "FAILED", TESSELLib::Model().npts, TESSELLib::Model().nfeat, indexing,
                kPoints / indexing);
    std::printf("report %.1f MB, peak memory %.0f MB (%.0f bytes per point)\n",
                std::filesystem::file_size(folder / "SURFACE1.RPT") / 1e6, usage.ru_maxrss / 1024.0,
                usage.ru_maxrss * 1024.0 / kPoints);
    std::filesystem::remove_all(folder);
    return ok ? 0 : 1;
}
