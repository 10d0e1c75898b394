// Speed of the drawing stream: contours at 0.1 m over a triangulated model of
// 900,000 points (rolling ground, about 40 m of relief), straight and smoothed,
// through the control into a counting sink. Printed beside the time of a plain walk
// that reads every triangle and its three vertices from the model files, the
// reference; goal: each stream within 3 times the walk where the caller and four
// contour threads have a core of their own, and on any number of cores a processor
// time at most 4 times the walk's for straight contours and 15 times for smoothed
// ones (each crossed triangle's fall, the turns into its three neighbours, the
// fitted smoothing and the arcs of every level, against a read of three vertices).
// Each figure is the best of three rounds. The contour lines are worked out on threads ahead of the events:
// their number and the machine's load are printed, as the streams share the cores.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

#include "bench/common/BenchLimits.h"
#include "tessel/CTesselCtrl.h"
#include "tessel/DrawingStream.h"
#include "tessel/ModelFileSet.h"
#include "tessel/ModelFiles.h"
#include "tessel/ModelState.h"

namespace {

using vn::bench::ProcessorSeconds;

// The most processor time of the straight and the smoothed stream against the walk's.
constexpr double kMostWork[2] = {4.0, 15.0};

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A time and the processor time it took.
struct Timed {
    double seconds = 1e30, processor = 1e30;
    void KeepBest(double s, double p) {
        seconds = std::min(seconds, s);
        processor = std::min(processor, p);
    }
};

// Counts the events and folds their figures into a checksum, so that a faster
// stream can be seen to give the same events bit for bit.
class CountingSink final : public TESSELLib::_DTesselEvents {
public:
    void addContourNode(double x, double y, double z, bool last) override {
        Fold({x, y, z, last ? 1.0 : 0.0});
    }
    void DrawContourText(double x, double y, double z, double b) override { Fold({x, y, z, b}); }
    void DrawLine(double x1, double y1, double x2, double y2, int16_t flag) override {
        Fold({x1, y1, x2, y2, double(flag)});
    }
    long long events = 0;
    uint64_t checksum = 1469598103934665603ull;

private:
    void Fold(std::initializer_list<double> figures) {
        ++events;
        for (double f : figures) {
            uint64_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            checksum = (checksum ^ bits) * 1099511628211ull;
        }
    }
};

void WriteDump(const std::string& path, int count) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fprintf(f, "VN5 Mass Triangulation Dump\r\n");
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        double x = 3000.0 * unit(random), y = 3000.0 * unit(random);
        double z = 60.0 + 12.0 * std::sin(x / 210.0) * std::cos(y / 170.0) + 8.0 * std::sin((x + y) / 900.0);
        std::fprintf(f, "\"GROUND\",%.3f,%.3f,%.3f,%d,P,0,0\r\n", 512000.0 + x, 204000.0 + y, z, i + 1);
    }
    std::fclose(f);
}

// Reads every triangle and its vertices, as any pass over the model must.
double WalkSeconds(const std::string& model) {
    TESSELLib::ModelState& m = TESSELLib::Model();
    auto start = Clock::now();
    TESSELLib::OpenModel(m, TESSELLib::ModelFileSet(model));
    double sum = 0;
    for (int32_t t = 1; t <= m.ntri && TESSELLib::ReadTriangle(m, t); ++t) {
        const TESSELLib::TriangleRecord r = m.triangle;
        for (int32_t p : {r.pent1, r.pent2, r.pent3})
            if (TESSELLib::ReadPoint(m, p)) sum += m.point.z;
    }
    TESSELLib::CloseModelFiles(m);
    double seconds = Seconds(start);
    if (sum == 0) std::printf("  (no levels read)\n");
    return seconds;
}

void Set(TESSELLib::CTesselCtrl& control, int16_t param, TESSELLib::Variant value) {
    control.DisplaySettings(param, value);
}

double StreamSeconds(TESSELLib::CTesselCtrl& control, const std::string& model, double smoothing,
                     long long& events, uint64_t& checksum) {
    Set(control, 1, TESSELLib::Variant(int32_t{0}));
    Set(control, 2, TESSELLib::Variant(int32_t{1}));
    Set(control, 3, TESSELLib::Variant(0.1));
    Set(control, 4, TESSELLib::Variant(smoothing));
    for (int16_t off : {5, 6, 7}) Set(control, off, TESSELLib::Variant(int32_t{0}));
    CountingSink sink;
    control.Advise(&sink);
    auto start = Clock::now();
    int32_t result = control.ExportTriangles(model, 0, "0,0,0,1e7,1e7,0");
    double seconds = Seconds(start);
    control.Advise(nullptr);
    events = sink.events;
    checksum = sink.checksum;
    return result > 0 ? seconds : -1.0;
}

} // namespace

int main() {
    auto folder = std::filesystem::temp_directory_path() / ("bench-contours-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string dump = (folder / "SURFACE1.SRT").string();
    const int count = 900000;
    WriteDump(dump, count);
    TESSELLib::CTesselCtrl control;
    TESSELLib::Variant silent(int32_t{2});
    if (control.BatchTriangulate(dump, silent) != 1) {
        std::printf("triangulation failed\n");
        return 1;
    }
    const std::string model = (folder / "SURFACE1.TRI").string();
    WalkSeconds(model); // settles the files and the kept records
    // Best of three rounds of each, alternating, so that a burst of load on a
    // shared machine weighs on no side alone.
    Timed walk, stream[2];
    long long events[2] = {};
    uint64_t checksum[2] = {};
    for (int round = 0; round < 3; ++round) {
        double processor = ProcessorSeconds();
        const double walked = WalkSeconds(model);
        walk.KeepBest(walked, ProcessorSeconds() - processor);
        for (int k = 0; k < 2; ++k) {
            processor = ProcessorSeconds();
            const double seconds = StreamSeconds(control, model, k == 0 ? 0.0 : 1.0, events[k], checksum[k]);
            if (seconds < 0) {
                std::printf("the stream failed\n");
                return 1;
            }
            stream[k].KeepBest(seconds, ProcessorSeconds() - processor);
        }
    }
    const int threads = TESSELLib::DrawingThreads(), cores = vn::bench::UsableCores();
    constexpr int kLimitThreads = 4;
    std::printf("contour threads: %d of %d usable cores (besides the caller's); load average %.2f\n", threads,
                cores, vn::bench::LoadAverage());
    std::printf("plain walk over every triangle: %.3f s, processor time %.3f s (the reference, best of 3)\n",
                walk.seconds, walk.processor);
    for (int k = 0; k < 2; ++k)
        std::printf(
            "%-8s contours at 0.1 m, %d points: %.3f s (best of 3), %lld events (checksum %016llx), %.1f M "
            "events/s | %.2f x the walk; processor time %.3f s, %.2f x the walk's\n",
            k == 1 ? "smoothed" : "straight", count, stream[k].seconds, events[k],
            static_cast<unsigned long long>(checksum[k]), events[k] / stream[k].seconds / 1e6,
            stream[k].seconds / walk.seconds, stream[k].processor, stream[k].processor / walk.processor);
    std::filesystem::remove_all(folder);
    vn::bench::Limits limits;
    // The lines are worked out on the threads beside the caller's against a walk on
    // one: the time against the walk's follows the cores, the processor time not.
    // The time limit was set with four contour threads, each and the caller on a
    // core of their own; on two cores the stream gets one thread, and the smoothed
    // contours' work (11 times the walk's) cannot come within 3 times its time.
    const bool everyThreadACore = threads >= kLimitThreads && cores >= threads + 1;
    if (!everyThreadACore)
        std::printf("time against the walk not checked: %d contour threads on %d cores (limit set with %d, "
                    "each and the caller on a core)\n",
                    threads, cores, kLimitThreads);
    for (int k = 0; k < 2; ++k) {
        const std::string what = k == 1 ? "smoothed contours" : "straight contours";
        if (everyThreadACore)
            limits.AtMost(what + " (times the walk)", stream[k].seconds / walk.seconds, 3.0);
        limits.AtMost(what + " (processor time, times the walk's)", stream[k].processor / walk.processor,
                      kMostWork[k]);
    }
    return limits.ExitStatus();
}
