// Speed of the surface control on generated point dumps, printed side by side:
//  - indexing a 1,000,000-point dump (2,000 string codes interleaved, one in ten
//    written in falling point-number order); goal under 2 seconds;
//  - BatchTriangulate (indexing and triangulation, model files written) of
//    10,000, 100,000 and 900,000 uniform points and of 900,000-point corridor and
//    clustered sets, against CGAL's Delaunay triangulation (spatially sorted
//    insertion, one thread) of the same points; goal a ratio of 0.5 or less for
//    900,000 uniform points and 1 or less for the corridor and clustered sets
//    where the build may use 8 cores, processor time at most 3 times CGAL's
//    (3.5 for the corridor and clustered sets) on any number, and under 250
//    bytes per point. The dump's chunks are parsed on the threads the
//    setting allows (one a core) while the points before are filed on one; the
//    block plan is made and the duplicates found on kWorkPieces threads; a
//    model of 131,072 points or more is meshed in kMeshBands bands on up to the
//    setting's threads; the triangle file is written on a thread of its own while the
//    next piece is made, and the point file, handed from the indexing to the
//    triangulation unwritten, on another meanwhile.
// Each model is built in a fresh process (this program run again) so that its peak
// memory is its own; the times are the best of three runs, as other work on the
// machine only slows a run.
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/BenchLimits.h"
#include "tessel/BandMesh.h"
#include "tessel/CTesselCtrl.h"
#include "tessel/ModelFileSet.h"
#include "tessel/ModelState.h"
#include "tessel/PointDump.h"
#include "tessel/WorkPieces.h"

namespace {

using vn::bench::OwnPeakBytes;
using vn::bench::ProcessorSeconds;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

struct XY {
    double x, y;
};

enum class Shape { Uniform, Corridor, Clustered };

// The time limits against CGAL hold where the build may use this many cores.
constexpr int kCoresForTimeLimits = 8;
// The most processor time a 900,000-point build may take against CGAL's: the
// build parses the dump's text, files the points and writes the model's files,
// CGAL only triangulates the points it is given.
constexpr double kMostWork[2] = {3.0, 3.5}; // uniform; corridor and clustered

const char* NameOf(Shape shape) {
    return shape == Shape::Uniform ? "uniform" : shape == Shape::Corridor ? "corridor" : "clustered";
}

std::vector<XY> Points(Shape shape, int count) {
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<XY> points(static_cast<size_t>(count));
    if (shape == Shape::Clustered) { // 300 clusters of 5 to 50 m radius in a 3 km square
        std::normal_distribution<double> spread(0.0, 1.0);
        std::vector<XY> centres(300);
        std::vector<double> radii(centres.size());
        for (size_t c = 0; c < centres.size(); ++c) {
            centres[c] = {512000.0 + 3000.0 * unit(random), 204000.0 + 3000.0 * unit(random)};
            radii[c] = 5.0 + 45.0 * unit(random);
        }
        for (size_t i = 0; i < points.size(); ++i) {
            const size_t c = i % centres.size();
            points[i] = {centres[c].x + radii[c] * spread(random), centres[c].y + radii[c] * spread(random)};
        }
        return points;
    }
    bool corridor = shape == Shape::Corridor;
    double width = corridor ? 60000.0 : 3000.0, height = corridor ? 40.0 : 3000.0;
    for (auto& p : points) p = {512000.0 + width * unit(random), 204000.0 + height * unit(random)};
    return points;
}

void WriteDump(const std::string& path, const std::vector<XY>& points) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fprintf(f, "VN5 Mass Triangulation Dump\r\n");
    for (size_t i = 0; i < points.size(); ++i)
        std::fprintf(f, "\"GROUND\",%.3f,%.3f,%.3f,%zu,P,0,0\r\n", points[i].x, points[i].y,
                     50.0 + 0.001 * static_cast<double>(i % 1000), i + 1);
    std::fclose(f);
}

void WriteStringDump(const std::string& path, int count) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fprintf(f, "VN5 Mass Triangulation Dump\r\n");
    std::mt19937 random(42);
    std::uniform_real_distribution<double> coordinate(0.0, 1000.0);
    const int codes = 2000;
    for (int i = 0; i < count; ++i) {
        int code = i % codes;
        int number = i / codes;
        if (code % 10 == 3) number = count - number; // falling order
        char type = code % 50 == 0 ? 'P' : (code % 7 == 0 ? 'A' : 'S');
        std::fprintf(f, "\"CODE%04d\",%.3f,%.3f,%.3f,%d,%c,0,%d\r\n", code, 500000.0 + coordinate(random),
                     200000.0 + coordinate(random), 50.0 + coordinate(random) / 100.0, number, type,
                     i % 3 == 0);
    }
    std::fclose(f);
}

class QuietHost final : public TESSELLib::ControlHost {
public:
    bool AskYesNo(const std::string& text) override {
        std::printf("  message: %s\n", text.c_str());
        return true;
    }
    void FireProgressEvent(const std::string&) override {}
};

// What a build made and took, as its fresh process reports it.
struct Made {
    double seconds = -1, processorSeconds = 0, points = 0, triangles = 0, peakBytes = 0;
};

// The work of one build in this process, run as "--build MODE DUMP" (MODE 0
// indexes the dump alone, else it is BatchTriangulate's mode): prints what it made.
int BuildHere(int mode, const std::string& dump) {
    QuietHost host;
    TESSELLib::Model().host = &host;
    auto start = Clock::now();
    const double processorStart = ProcessorSeconds();
    bool ok = false;
    if (mode == 0) {
        ok = TESSELLib::IndexPointDump(TESSELLib::Model(), TESSELLib::ModelFileSet(dump));
    } else {
        TESSELLib::CTesselCtrl control;
        TESSELLib::Variant variant(int32_t{mode});
        ok = control.BatchTriangulate(dump, variant) == 1;
    }
    const double seconds = Seconds(start), processor = ProcessorSeconds() - processorStart;
    std::printf("built %.9f %.9f %d %d %.0f\n", ok ? seconds : -1.0, processor, TESSELLib::Model().npts,
                TESSELLib::Model().ntri, OwnPeakBytes());
    return ok ? 0 : 1;
}

// One build in a fresh process (this program run again), so that its peak memory
// is its own: the peak of a forked child counts the pages of the benchmark it was
// forked from. The child's messages are passed on.
Made BuildOnce(int mode, const std::string& dump) {
    const std::string command =
        "/proc/" + std::to_string(getpid()) + "/exe --build " + std::to_string(mode) + " '" + dump + "'";
    Made made;
    std::FILE* child = popen(command.c_str(), "r");
    if (!child) return made;
    for (char line[512]; std::fgets(line, sizeof line, child);) {
        if (std::sscanf(line, "built %lf %lf %lf %lf %lf", &made.seconds, &made.processorSeconds,
                        &made.points, &made.triangles, &made.peakBytes) == 5)
            continue;
        std::fputs(line, stdout);
    }
    if (pclose(child) != 0) made.seconds = -1;
    return made;
}

constexpr int kRuns = 3;

// The best time of kRuns builds and the highest peak among them.
Made Build(int mode, const std::string& dump) {
    Made best;
    for (int run = 0; run < kRuns; ++run) {
        const Made made = BuildOnce(mode, dump);
        if (made.seconds < 0) return made;
        const double peak = std::max(best.peakBytes, made.peakBytes);
        if (best.seconds < 0 || made.seconds < best.seconds) best = made;
        best.peakBytes = peak;
    }
    return best;
}

// A time and the processor time it took.
struct Timed {
    double seconds = -1, processorSeconds = 0;
};

// Runs `work` in a forked child; returns its result (seconds negative on failure).
template <class Work> Timed InChildOnce(Work work) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        const Timed result = work();
        if (write(pipeEnds[1], &result, sizeof result) != sizeof result) _exit(2);
        _exit(0);
    }
    close(pipeEnds[1]);
    Timed result;
    if (read(pipeEnds[0], &result, sizeof result) != sizeof result) result = {};
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}

Timed CgalSecondsOnce(const std::vector<XY>& points) {
    using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
    std::vector<Kernel::Point_2> input;
    input.reserve(points.size());
    for (const XY& p : points) input.emplace_back(p.x, p.y);
    auto start = Clock::now();
    const double processorStart = ProcessorSeconds();
    CGAL::Delaunay_triangulation_2<Kernel> dt(input.begin(), input.end());
    const Timed timed{Seconds(start), ProcessorSeconds() - processorStart};
    if (dt.number_of_vertices() != points.size()) std::printf("  CGAL lost points\n");
    return timed;
}

// CGAL's runs are children too, the best of kRuns: the memory a run leaves in
// this process's heap would otherwise count in the next runs.
Timed CgalSeconds(Shape shape, int count) {
    Timed best;
    for (int run = 0; run < kRuns; ++run) {
        const Timed timed = InChildOnce([&] { return CgalSecondsOnce(Points(shape, count)); });
        if (timed.seconds < 0) return timed;
        if (best.seconds < 0 || timed.seconds < best.seconds) best = timed;
    }
    return best;
}

void BenchIndexing(const std::filesystem::path& folder) {
    const int count = 1000000;
    std::string dump = (folder / "STRINGS.SRT").string();
    WriteStringDump(dump, count);
    const Made made = Build(0, dump);
    const double seconds = made.seconds;
    std::printf(
        "IndexPointDump, %d points of 2,000 codes: %.3f s (goal under 2 s), %.0f points indexed, peak "
        "%.0f bytes/point\n",
        count, seconds, made.points, made.peakBytes / count);
    vn::bench::RunLimits().Require("indexing ran", seconds >= 0);
    vn::bench::RunLimits().AtLeast("points indexed", made.points, count);
    vn::bench::RunLimits().AtMost("indexing seconds", seconds, 2.0);
}

// The most threads a model's build keeps busy at once: the dump's parsers and the
// filer (the thread setting), the bands, or the block plan's fixed pieces (the
// thread that maps the point records' pages ahead of the filer mostly waits).
size_t Threads() {
    const size_t threads = TESSELLib::WorkThreads();
    return std::max({TESSELLib::kWorkPieces + 1, threads, std::min(threads, size_t{TESSELLib::kMeshBands})});
}

void BenchTriangulation(const std::filesystem::path& folder, Shape shape, int count) {
    std::string dump = (folder / "SURFACE1.SRT").string();
    WriteDump(dump, Points(shape, count)); // the points are not held while the models are built
    const Made model = Build(2, dump);
    const Made triangulation = Build(3, dump);
    const double seconds = model.seconds, triangulateOnly = triangulation.seconds;
    const Timed reference = CgalSeconds(shape, count);
    const double cgal = reference.seconds;
    const double bytesPerPoint = std::max(model.peakBytes, triangulation.peakBytes) / count;
    const double work = model.processorSeconds / reference.processorSeconds;
    std::printf(
        "%-9s %7d points: %.0f points, %.0f triangles; index+triangulate %.3f s, triangulate %.3f s | "
        "CGAL %.3f s | ratio %.2f (triangulation alone %.2f) | processor time %.3f s against CGAL's %.3f s, "
        "ratio %.2f | up to %zu threads of %d usable cores | peak %.0f bytes/point\n",
        NameOf(shape), count, model.points, model.triangles, seconds, triangulateOnly, cgal, seconds / cgal,
        triangulateOnly / cgal, model.processorSeconds, reference.processorSeconds, work, Threads(),
        vn::bench::UsableCores(), bytesPerPoint);
    const std::string what = std::string(NameOf(shape)) + " " + std::to_string(count);
    vn::bench::Limits& limits = vn::bench::RunLimits();
    limits.Require(what + " triangulated", seconds >= 0 && triangulateOnly >= 0 && model.triangles > 0);
    if (count == 900000) {
        // The build runs on threads against CGAL's one: its time against CGAL's
        // follows the cores it may use, its processor time against CGAL's does not.
        if (vn::bench::UsableCores() >= kCoresForTimeLimits)
            limits.AtMost(what + " ratio to CGAL", seconds / cgal, shape == Shape::Uniform ? 0.5 : 1.0);
        limits.AtMost(what + " processor time against CGAL's", work,
                      kMostWork[shape == Shape::Uniform ? 0 : 1]);
        limits.AtMost(what + " bytes a point", bytesPerPoint, 250.0);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--build") return BuildHere(std::atoi(argv[2]), argv[3]);
    vn::bench::PrintMachine();
    auto folder = std::filesystem::temp_directory_path() / ("bench-tessel-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    BenchIndexing(folder);
    for (int count : {10000, 100000, 900000}) BenchTriangulation(folder, Shape::Uniform, count);
    BenchTriangulation(folder, Shape::Corridor, 900000);
    BenchTriangulation(folder, Shape::Clustered, 900000);
    std::filesystem::remove_all(folder);
    return vn::bench::RunLimits().ExitStatus();
}
