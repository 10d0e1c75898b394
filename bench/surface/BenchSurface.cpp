// Speed of the surface commands on a generated 900,000-shot project, printed
// with what each produced:
//  - "tri" as the program runs it (the point dump written from the feature
//    tree by drawing generation, triangulated, the duplicate list made, the
//    model streamed for drawing) against the surface control's own batch
//    triangulation of the same dump; goal within 1.5x;
//  - "vol" (volume to a datum) on that model; goal under 0.5 s;
//  - a 1,000 x 1,000 DTM grid over the model; goal under 1 s;
//  - the memory the undo of the project's files takes on this model: the
//    copies held after the first look, and after each of a run of changes of
//    the model (every file of it written again, a few bytes different), never
//    over the recorder's bound.
// Each figure is the best of three runs, as other work on the machine only slows a run.
#include "bench/common/BenchLimits.h"
#include "core/AppGlobals.h"
#include "core/QivPoints.h"
#include "drawing/SurveyDrawing.h"
#include "platform/profile/FileContents.h"
#include "shell/undo/WorkFilesUndo.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"
#include "tessel/Tessel.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingShellServices.h"
#include "tools/surface/ModelTriangles.h"
#include "tools/surface/SurfaceCommands.h"
#include "tools/surface/SurfaceModelTools.h"
#include "tools/surface/frmDTMgrid.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kShots = 900000;
constexpr double kSide = 3000.0; // metres

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double Ground(double x, double y) {
    return 100 + 10 * std::sin(x / 300) * std::cos(y / 250) + 0.01 * x;
}

// A library with one point feature, modelled: "GR" (ground shots).
void MakeLibrary(frmLib& lib) {
    lib.CreateNewLibrary();
    const int row = lib.FindSection("GR").Row();
    lib.gridLib.SetTextMatrix(row, 2, "0");
    lib.gridLib.SetTextMatrix(row, 3, "1"); // modelled
    lib.AddToSection(lib.FindSection("GR"), "GR");
}

// The project's shots: random positions over the square on a rolling ground,
// coded "GR", and the feature tree built from them.
void MakeShots(frmGrids& grids) {
    grids.NewGrids();
    vn::grid::Grid& g = grids.gridRAW.VSFlexgrid();
    const int id = grids.rcol("5", true), code = grids.rcol("4", true), xyz = grids.rcol("373839", true);
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coordinate(0.0, kSide);
    g.SetRows(kShots + 1);
    for (int i = 0; i < kShots; ++i) {
        const double x = coordinate(random), y = coordinate(random);
        g.SetTextMatrix(i + 1, id, std::to_string(i + 1));
        g.SetTextMatrix(i + 1, code, "GR");
        g.SetTextMatrix(i + 1, xyz, Qivutils::Pt3DToCSV({x, y, Ground(x, y)}));
    }
    grids.CreateFeatureGrid(true);
}

long LinesOf(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    long lines = 0;
    for (int c; (c = std::fgetc(f)) != EOF;) lines += c == '\n';
    std::fclose(f);
    return lines;
}

// Counts what a drawing pass streams, as the program's drawing receives it.
class CountingSink final : public TESSELLib::_DTesselEvents {
public:
    void DrawTri4(double, double, double, double, double, double, double, double, double, int16_t,
                  int16_t) override {
        ++triangles;
    }
    long triangles = 0;
};

// The model's files written again as a command writes them (beside, then
// renamed over), a digit near the middle of each changed.
void ChangeModel(const fs::path& work, int change) {
    for (const auto& entry : fs::directory_iterator(work)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.rfind("SURFACE1.", 0) != 0 || name == "SURFACE1.RPT") continue;
        std::string bytes = vn::files::ReadWholeFile(entry.path().string()).value_or("");
        if (bytes.empty()) continue;
        bytes[bytes.size() / 2] = static_cast<char>('0' + change % 10);
        const fs::path beside = entry.path().string() + ".new";
        std::FILE* out = std::fopen(beside.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        fs::rename(beside, entry.path());
    }
}

std::uintmax_t ModelBytes(const fs::path& work) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(work))
        if (entry.is_regular_file() && entry.path().filename().string().rfind("SURFACE", 0) == 0)
            bytes += entry.file_size();
    return bytes;
}

struct UndoMemory {
    std::size_t first = 0, peak = 0, perChange = 0;
    std::uintmax_t files = 0;
    int changes = 0, forgotten = 0;
    bool counted = true;
};

// The undo recorder of the project's files over the work folder and the model,
// as the program's composition root makes it.
UndoMemory MeasureUndoMemory(const fs::path& work, const std::string& model) {
    WorkFilesUndoRecorder recorder({[&] { return work.string(); }, [&] { return model; }},
                                   [](const std::vector<std::string>&) {});
    UndoMemory memory;
    recorder.ResetUndo();
    memory.first = memory.peak = recorder.HeldBytes();
    memory.files = ModelBytes(work);
    constexpr int kChanges = 16;
    for (int id = 1; id <= kChanges; ++id) {
        recorder.StartUndoGroup(id);
        ChangeModel(work, id);
        memory.counted = memory.counted && recorder.ChangedInGroup();
        const std::size_t held = recorder.HeldBytes();
        if (id == 1) memory.perChange = held - memory.first;
        memory.peak = std::max(memory.peak, held);
        memory.forgotten = recorder.Forgotten();
        ++memory.changes;
    }
    return memory;
}

template <class Run> double Best(Run run) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        run();
        best = std::min(best, Seconds(start));
    }
    return best;
}

} // namespace

int main() {
    const fs::path work = fs::temp_directory_path() / ("vn-bench-surface-" + std::to_string(::getpid()));
    fs::create_directories(work / "reference");
    vn::AppGlobals& app = vn::App();
    app.strWorkFolder = work.string();
    app.strSurfaceFile = (work / "SURFACE1.TRI").string();
    app.strProjectFile = (work / "Bench.VN5").string();
    vn::test::RecordingShellServices shell;
    app.pShell = &shell;
    frmLib lib;
    MakeLibrary(lib);
    frmGrids grids(lib);
    MakeShots(grids);
    vn::test::RecordingCADctrl cad;
    drawing::SurveyDrawing drawing(grids, lib, cad);

    TESSELLib::_DTessel* control = CreateTesselCtrl();
    CountingSink sink;
    control->Advise(&sink);

    // The control's own batch on the program's dump, written beforehand.
    const std::string referenceDump = (work / "reference" / "SURFACE1.SRT").string();
    fs::copy_file(drawing.Dump().BatchTriangulationPreparation(), referenceDump);
    const long dumpLines = LinesOf(referenceDump) - 1;
    const double batch = Best([&] {
        TESSELLib::Variant full(int32_t{1});
        control->BatchTriangulate(referenceDump, full);
    });

    // "tri" as the program runs it.
    vn::surface::SurfaceHosts hosts;
    hosts.cad = &cad;
    hosts.surface = [control] { return control; };
    double dumpSeconds = 0;
    hosts.prepareDump = [&] {
        const auto start = Clock::now();
        const std::string dump = drawing.Dump().BatchTriangulationPreparation();
        dumpSeconds = Seconds(start);
        return dump;
    };
    hosts.inputBox = [](const std::string&, std::string&, bool) { return std::string("100"); };
    vn::surface::SurfaceModelTools tools(hosts);
    const std::string model = app.strSurfaceFile;
    TESSELLib::Variant on(int32_t{1});
    control->DisplaySettings(1, on); // the triangles drawn
    // The parts of the best run: the dump written, triangulated and listed, drawn.
    double parts[3] = {1e9, 0, 0};
    const double tri = Best([&] {
        bool full = true, ask = false;
        const auto triangulation = Clock::now();
        tools.FullTriangulation(full, ask);
        const double toolSeconds = Seconds(triangulation) - dumpSeconds;
        const auto start = Clock::now();
        sink.triangles = 0;
        control->ExportTriangles(model, 0, "-1e9,-1e9,0,1e9,1e9,0");
        const double drawSeconds = Seconds(start);
        if (dumpSeconds + toolSeconds + drawSeconds < parts[0] + parts[1] + parts[2])
            parts[0] = dumpSeconds, parts[1] = toolSeconds, parts[2] = drawSeconds;
    });
    const auto triangles = sink.triangles;

    const double vol = Best([&] { tools.VolumToDatum(); });
    const double volumeOnly = Best([&] { control->doCalcVolToDatum2(model, 100.0); });
    const double volume = control->doCalcVolToDatum2(model, 100.0);

    vn::surface::frmDTMgrid grid;
    grid.Load("0,0,3000,3000", (work / "Bench.VN5").string());
    grid.txtInterval = "3x3"; // from a corner at -3: nodes 0 to 2,997, 1,000 a side
    int written = 0;
    const double sampleSeconds = Best([&] { vn::surface::ModelLevelGrid(model, 0, 0, 3, 3, 1000, 1000); });
    const double dtm =
        Best([&] { written = grid.Generate(-3, -3, kSide, kSide, vn::surface::MainModelLevels); });

    std::printf("shots                         %d  (%ld dump lines)\n", kShots, dumpLines);
    std::printf("Tessel batch (same dump)      %.3f s\n", batch);
    std::printf("tri from the program          %.3f s  (%ld triangles drawn)  ratio %.2f (goal <= 1.5)\n",
                tri, triangles, tri / batch);
    std::printf(
        "  of which the dump written   %.3f s, triangulated and listed %.3f s, the drawing pass %.3f s\n",
        parts[0], parts[1], parts[2]);
    std::printf("vol                           %.3f s  (net %.0f m3 to 100)  (goal < 0.5 s)\n", vol, volume);
    std::printf("  of which the control's sum  %.3f s\n", volumeOnly);
    std::printf("DTM grid 1000 x 1000          %.3f s  (%d points written)  (goal < 1 s)\n", dtm, written);
    std::printf("  of which the levels sampled %.3f s\n", sampleSeconds);
    constexpr double kMB = 1024.0 * 1024.0;
    const UndoMemory undo = MeasureUndoMemory(work, model);
    std::printf("undo copies of the files      %.0f MB held for %.0f MB of files after the first look\n",
                undo.first / kMB, undo.files / kMB);
    std::printf(
        "  each change of the model    %.0f MB more; after %d changes at most %.0f MB held, the steps "
        "up to %d forgotten (bound %.0f MB)\n",
        undo.perChange / kMB, undo.changes, undo.peak / kMB, undo.forgotten,
        WorkFilesUndoRecorder::kDefaultBound / kMB);
    DestroyTesselCtrl(control);
    app.pShell = nullptr;
    if (!std::getenv("VN_BENCH_KEEP")) fs::remove_all(work);
    vn::bench::Limits limits;
    limits.Require("triangles drawn", triangles > 0);
    limits.AtMost("tri from the program against the batch", tri / batch, 1.5);
    limits.AtMost("vol seconds", vol, 0.5);
    limits.AtMost("DTM grid seconds", dtm, 1.0);
    limits.Require("every change of the model recorded as a change", undo.counted);
    limits.AtMost("undo copies held (MB)", undo.peak / kMB, WorkFilesUndoRecorder::kDefaultBound / kMB);
    return limits.ExitStatus();
}
