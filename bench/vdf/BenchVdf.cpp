// Saves and opens a generated drawing of 1,000,000 entities in the native drawing
// format (target: under 3 seconds each) and, for comparison, exports and imports
// it as DXF. Prints the figures.
#include "bench/common/BenchLimits.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

using namespace cadengine;

namespace {

// Generate lays these out 1,000 to a row, so this count fills 1,000 rows; a larger one adds rows
// northward and leaves the width as it is.
constexpr size_t kEntities = 1000000;

// Reads the CPU clock of the whole process, so work done on other threads counts too. Only the
// difference between two readings is used.
double ProcessorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Wall seconds of the work; its processor seconds in `processor` (on a loaded
// machine the wall time follows the load, the processor time the work).
double Seconds(const std::function<void()>& work, double* processor = nullptr) {
    const double cpu = ProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    // Stays null for callers that want the wall time alone, such as the build and the DXF runs.
    if (processor) *processor = ProcessorSeconds() - cpu;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Survey-like content: points, lines, 5-vertex polylines and labels spread over
// a 10 km square, on a handful of layers, some with extended properties.
void Generate(Document& doc) {
    const char* layers[] = {"0", "SPOTS", "ROADS", "$DTM-CONTOUR", "LABELS"};
    // Switched off before the first Add and not switched on again here, so the journal does not
    // record the million additions.
    doc.Journal().SetRecording(false);
    for (size_t i = 0; i < kEntities; ++i) {
        // The remainder picks the column and the whole-number quotient the row, 10 m apart. For i
        // = 12345: x = 500000 + 345 * 10 = 503450, y = 6000000 + 12 * 10 = 6000120, and z = 100 +
        // 24 * 0.125 = 103.
        const double x = 500000.0 + static_cast<double>(i % 1000) * 10.0;
        const double y = 6000000.0 + static_cast<double>(i / 1000) * 10.0;
        const double z = 100.0 + static_cast<double>(i % 37) * 0.125;
        std::unique_ptr<Entity> e;
        // Every ten entities hold four points, three lines, two polylines and one text, so the
        // million splits into 400,000, 300,000, 200,000 and 100,000.
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3: {
            auto p = std::make_unique<PointEntity>();
            p->position = {x, y, z};
            p->SetXDataInteger("TXTOVER", static_cast<long>(i % 3));
            e = std::move(p);
            break;
        }
        case 4:
        case 5:
        case 6: {
            auto l = std::make_unique<LineEntity>();
            l->start = {x, y, z}, l->end = {x + 7.5, y + 2.5, z + 1};
            e = std::move(l);
            break;
        }
        case 7:
        case 8: {
            auto p = std::make_unique<PolylineEntity>();
            // A zigzag 8 m long: x steps by 2 while y alternates between 0 and 1.5, which keeps it
            // inside its own 10 m cell.
            for (int k = 0; k < 5; ++k) p->vertices.push_back({{x + k * 2.0, y + (k % 2) * 1.5, z}, 0.0});
            e = std::move(p);
            break;
        }
        default: {
            auto t = std::make_unique<TextEntity>();
            t->text = "PT" + std::to_string(i), t->insertion = {x, y, z}, t->height = 0.5;
            t->tag = "TextTag";
            e = std::move(t);
            break;
        }
        }
        // Since 5 divides 10, the layer is tied to the kind: texts (remainder 9) all fall on
        // "LABELS", polylines on "ROADS" and "$DTM-CONTOUR". It has to be set before the move
        // below empties e.
        e->layer = layers[i % 5];
        doc.Add(std::move(e));
    }
}

} // namespace

int main() {
    // The process id in the name keeps two runs at once out of each other's files.
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("bench_vdf-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    const std::string native = folder + "/big.VDF";
    const std::string dxf = folder + "/big.dxf";

    Document doc;
    const double build = Seconds([&] { Generate(doc); });
    std::printf("entities: %zu (built in %.2f s)\n", doc.Model().entities.Count(), build);

    double saveProcessor = 0, openProcessor = 0;
    const double save = Seconds([&] { SaveDrawing(doc, native); }, &saveProcessor);
    std::printf("native save: %.2f s (processor %.2f s), %.1f MB\n", save, saveProcessor,
                std::filesystem::file_size(native) / 1e6);
    // A fresh document, so its entity count comes from the file alone and can be checked against
    // the generated one.
    Document opened;
    const double open = Seconds([&] { OpenDrawing(opened, native); }, &openProcessor);
    std::printf("native open: %.2f s (processor %.2f s), %zu entities\n", open, openProcessor,
                opened.Model().entities.Count());
    const std::string resaved = folder + "/again.VDF";
    SaveDrawing(opened, resaved);
    std::printf("save, open, save gives identical bytes: %s\n",
                ReadDrawingBytes(native) == ReadDrawingBytes(resaved) ? "yes" : "NO");
    std::printf("target (each under 3 s): %s\n", save < 3.0 && open < 3.0 ? "met" : "MISSED");

    const double dxfSave = Seconds([&] { SaveDrawing(doc, dxf); });
    std::printf("DXF export: %.2f s, %.1f MB\n", dxfSave, std::filesystem::file_size(dxf) / 1e6);
    Document imported;
    const double dxfOpen = Seconds([&] { OpenDrawing(imported, dxf); });
    std::printf("DXF import: %.2f s, %zu entities\n", dxfOpen, imported.Model().entities.Count());

    // The checks below need only the figures and the documents in memory, so the files can go
    // first.
    std::filesystem::remove_all(folder);
    vn::bench::Limits limits;
    // Without this, an open that dropped entities could meet the time limit by doing less work.
    limits.Require("native open gives every entity",
                   opened.Model().entities.Count() == doc.Model().entities.Count());
    limits.AtMost("native save seconds", save, 3.0);
    limits.AtMost("native open seconds", open, 3.0);
    return limits.ExitStatus();
}
