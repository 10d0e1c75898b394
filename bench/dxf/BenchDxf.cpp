// DXF exchange of a generated 1,000,000-entity survey drawing: export and import
// timed, and the same file summarised by GDAL's `ogrinfo -al -so` (gdal-bin) in
// the same run as the reference. Target: import at least 2x faster than
// ogrinfo, export no slower than it, and the imported drawing holding under
// 400 bytes an entity. Prints the figures and the ratios, and the peak resident
// memory of a fresh process that only opens the file, per entity (target at most
// 450 bytes: the drawing and a bounded read buffer, not the whole file besides).
#include "bench/common/BenchLimits.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/EntityPool.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <string>

using namespace cadengine;

namespace {

using vn::bench::OwnPeakBytes;

constexpr size_t kEntities = 1000000;
// The export and the reference run this often and their best time counts: a
// machine shared with other work slows single runs unevenly.
constexpr int kRuns = 2;
// Memory the imported drawing holds, per entity.
constexpr double kBytesPerEntity = 400.0;
// The peak resident memory of a process that opens the file, per entity.
constexpr double kPeakBytesPerEntity = 450.0;

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::unique_ptr<Entity> SurveyEntity(size_t i) {
    const double x = 500000.0 + static_cast<double>(i % 1000) * 10.0;
    const double y = 6000000.0 + static_cast<double>(i / 1000) * 10.0;
    const double z = 100.0 + static_cast<double>(i % 37) * 0.125;
    switch (i % 10) {
    case 0:
    case 1:
    case 2: {
        auto p = std::make_unique<PointEntity>();
        p->position = {x, y, z};
        p->SetXDataInteger("TXTOVER", static_cast<long>(i % 3));
        return p;
    }
    case 3:
    case 4: {
        auto l = std::make_unique<LineEntity>();
        l->start = {x, y, z}, l->end = {x + 7.5, y + 2.5, z + 1};
        return l;
    }
    case 5:
    case 6: {
        auto p = std::make_unique<PolylineEntity>();
        for (int k = 0; k < 5; ++k)
            p->vertices.push_back({{x + k * 2.0, y + (k % 2) * 1.5, z}, k == 2 ? 0.4 : 0.0});
        return p;
    }
    case 7: {
        auto t = std::make_unique<TextEntity>();
        t->text = "PT" + std::to_string(i), t->insertion = {x, y, z}, t->height = 0.5;
        return t;
    }
    case 8: {
        auto s = std::make_unique<InsertEntity>();
        s->blockName = "SPOT", s->insertion = {x, y, z}, s->rotation = 0.25;
        return s;
    }
    default: {
        auto c = std::make_unique<CircleEntity>();
        c->centre = {x, y, z}, c->radius = 0.75;
        return c;
    }
    }
}

void Generate(Document& doc) {
    const char* layers[] = {"0", "SPOTS", "ROADS", "$DTM-CONTOUR", "LABELS"};
    doc.Journal().SetRecording(false);
    auto mark = std::make_unique<CircleEntity>();
    mark->radius = 0.2;
    doc.AddWithHandle(std::move(mark), 0, doc.Tables().AddBlock("SPOT", {}).entities);
    for (size_t i = 0; i < kEntities; ++i) {
        auto e = SurveyEntity(i);
        e->layer = layers[i % 5];
        doc.Add(std::move(e));
    }
}

// Bytes the allocator has handed out and not had back, and the engine's
// entity slabs.
size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + EntityPoolBytes();
}

// The peak resident bytes of this program run again to open the file alone
// ("--open-only"), or a negative number when it did not run. The child
// reports its own VmHWM: the rusage of a forked child counts the resident
// memory of the parent it was forked from, which here holds the generated drawing.
double OpenPeakBytes(const std::string& dxf) {
    const std::string command = "/proc/" + std::to_string(::getpid()) + "/exe --open-only '" + dxf + "'";
    std::FILE* child = ::popen(command.c_str(), "r");
    if (!child) return -1.0;
    double peak = -1.0;
    if (std::fscanf(child, "peak %lf", &peak) != 1) peak = -1.0;
    return ::pclose(child) == 0 ? peak : -1.0;
}

// ogrinfo's best wall time of kRuns on the file, or a negative number when it did not run.
double OgrinfoSeconds(const std::string& path) {
    const std::string command = "ogrinfo -ro -al -so '" + path + "' > /dev/null 2>&1";
    double best = -1.0;
    for (int run = 0; run < kRuns; ++run) {
        int status = 0;
        const double seconds = Seconds([&] { status = std::system(command.c_str()); });
        if (status != 0) return -1.0;
        best = best < 0.0 ? seconds : std::min(best, seconds);
    }
    return best;
}

} // namespace

// "--no-reference" leaves ogrinfo out (for profiling the engine alone).
int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--open-only") {
        Document doc;
        OpenDrawing(doc, argv[2]);
        std::printf("peak %.0f\n", OwnPeakBytes());
        return doc.Model().entities.Count() > 0 ? 0 : 1;
    }
    const bool reference = !(argc > 1 && std::string(argv[1]) == "--no-reference");
    vn::bench::PrintMachine();
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("bench_dxf-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    const std::string dxf = folder + "/survey.dxf";

    Document doc;
    const double build = Seconds([&] { Generate(doc); });
    std::printf("drawing: %zu entities (points, lines, polylines with arcs, texts, inserts, circles), built "
                "in %.2f s\n",
                doc.Model().entities.Count(), build);

    double exportSeconds = 1e300, importSeconds = 1e300;
    for (int run = 0; run < kRuns; ++run)
        exportSeconds = std::min(exportSeconds, Seconds([&] { SaveDrawing(doc, dxf); }));
    std::printf("DXF export: %.2f s (best of %d), %.1f MB\n", exportSeconds, kRuns,
                std::filesystem::file_size(dxf) / 1e6);
    // The first import takes fresh memory from the system, as opening a drawing
    // in a new session does; a second one reuses what the first gave back. The
    // target is judged on the first.
    size_t entities = 0, notes = 0, held = 0;
    double again = 0.0;
    for (int run = 0; run < 2; ++run) {
        const size_t heapBefore = HeapInUse();
        Document imported;
        (run == 0 ? importSeconds : again) = Seconds([&] { notes = OpenDrawing(imported, dxf).size(); });
        entities = imported.Model().entities.Count();
        if (run == 0) held = HeapInUse() - heapBefore;
    }
    const double bytesPerEntity = entities ? static_cast<double>(held) / static_cast<double>(entities) : 0.0;
    std::printf("DXF import: %.2f s in a fresh process (%.2f s again), %zu entities, %zu report lines\n",
                importSeconds, again, entities, notes);
    std::printf("memory held by the imported drawing: %.1f MB, %.0f bytes an entity (target under %.0f): "
                "%s\n",
                static_cast<double>(held) / 1e6, bytesPerEntity, kBytesPerEntity,
                bytesPerEntity < kBytesPerEntity ? "met" : "MISSED");

    const double peak = OpenPeakBytes(dxf);
    const double peakPerEntity = entities && peak > 0 ? peak / static_cast<double>(entities) : -1.0;
    std::printf(
        "peak resident memory of a process opening the file: %.1f MB, %.0f bytes an entity (target at "
        "most %.0f): %s\n",
        peak / 1e6, peakPerEntity, kPeakBytesPerEntity,
        peakPerEntity >= 0 && peakPerEntity <= kPeakBytesPerEntity ? "met" : "MISSED");
    vn::bench::Limits limits;
    limits.Require("the file opened alone", peak > 0);
    limits.AtMost("peak bytes an entity", peakPerEntity, kPeakBytesPerEntity);
    limits.AtMost("bytes held an entity", bytesPerEntity, kBytesPerEntity);
    const double ogrinfo = reference ? OgrinfoSeconds(dxf) : -1.0;
    if (reference && ogrinfo < 0.0) {
        std::printf("ogrinfo -al -so: did not run (install gdal-bin): no ratio\n");
        limits.Require("ogrinfo ran", false);
    } else if (reference) {
        const double importRatio = ogrinfo / importSeconds, exportRatio = ogrinfo / exportSeconds;
        std::printf("ogrinfo -al -so on the same file: %.2f s (best of %d)\n", ogrinfo, kRuns);
        std::printf("import is %.2fx faster than ogrinfo (target at least 2x): %s\n", importRatio,
                    importRatio >= 2.0 ? "met" : "MISSED");
        std::printf("export is %.2fx ogrinfo's speed (target at least 1x): %s\n", exportRatio,
                    exportRatio >= 1.0 ? "met" : "MISSED");
        limits.AtLeast("import against ogrinfo", importRatio, 2.0);
        limits.AtLeast("export against ogrinfo", exportRatio, 1.0);
    }
    std::filesystem::remove_all(folder);
    return limits.ExitStatus();
}
