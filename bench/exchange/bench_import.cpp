// Importing a generated GSI-16 file into a new project (set-ups every 50 shots,
// two control shots each, coded kerb strings and trees): the conversion to a
// Geodimeter job by the converter library, the importer's read into the raw
// grid (saved to the exchange file), the rows handed to the program's raw grid
// in memory with its columns ordered and titled ("reload"), and the feature tree
// (control shots marked, field codes checked, the tree built). The drawing is
// left out. Runs at 250,000, 500,000 and 1,000,000 lines (or the line counts
// given as arguments) to show the time grows in proportion to the lines; prints
// each stage's time and share, and the rows and features produced (none fails
// the run). Target: 1,000,000 lines under 10 s. Then, over 200,000 lines of one
// job of 113 shots repeated, the tree built over the selected rows as the import
// window builds it, against the full build of the same rows (target within 2x).
#include "AppGlobals.h"
#include "BenchLimits.h"
#include "FileTypes.h"
#include "ImportSequence.h"
#include "LoadedLibraries.h"
#include "ProgramSettings.h"
#include "SettingsStore.h"
#include "TempAppFolder.h"
#include "frmGrids.h"
#include "frmImport.h"
#include "frmLib.h"
#include "importer/DVN5FileImporter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kShotsPerSetup = 50;
constexpr double kTargetSeconds = 10.0;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The process's processor time (user and system) and its page faults so far: on a
// machine shared with other work these vary less than the clock, and fresh memory
// (a page fault per page first touched) is much of an import's time.
struct Usage {
    double cpu = 0;
    long faults = 0;
    static Usage Now() {
        rusage r{};
        getrusage(RUSAGE_SELF, &r);
        auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        return {seconds(r.ru_utime) + seconds(r.ru_stime), r.ru_minflt + r.ru_majflt};
    }
};

std::string Word(int label, char unit, long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d...%c%c%016lld", label, unit, value < 0 ? '-' : '+',
                  value < 0 ? -value : value);
    return text;
}

std::string TextWord(int label, const std::string& value) {
    return (label < 10 ? "0" : "") + std::to_string(label) + "....+" + std::string(16 - value.size(), '0') +
           value;
}

void Shot(std::string& out, const std::string& point, const std::string& code, int n) {
    out += "*" + TextWord(11, point) + " " + TextWord(71, code) + " " + Word(87, '0', 1300) + " " +
           Word(21, '4', (n * 7919L) % 36000000) + " " + Word(22, '4', 8930000 + n % 1000) + " " +
           Word(31, '0', 5000 + n % 40000) + "\r\n";
}

// A GSI-16 file of the given number of lines; with a repeat, the same shots
// over and over (a job appended to itself), their points and set-ups named alike.
void WriteGsi(const std::string& path, int lines, int repeat = 0) {
    std::string out;
    out.reserve(static_cast<std::size_t>(lines) * 140);
    int written = 0, setup = 1, point = 1000;
    auto name = [&](int n, int first, int period) { return repeat ? first + (n - first) % period : n; };
    while (written < lines) {
        const int station = name(setup, 1, 3);
        out += TextWord(11, "S" + std::to_string(station)) + " " + Word(84, '0', 0) + " " + Word(85, '0', 0) +
               " " + Word(86, '0', 0) + " " + Word(88, '0', 1500) + "\r\n";
        Shot(out, "S" + std::to_string(station - 1), "STN", station);
        Shot(out, "S" + std::to_string(station + 1), "STN", station + 1);
        written += 3;
        for (int s = 0; s < kShotsPerSetup && written < lines; ++s, ++written, ++point)
            Shot(out, std::to_string(name(point, 1000, repeat)),
                 s % 5 == 4 ? "TREE" : "KB" + std::to_string(station % 9 + 1), name(point, 1000, repeat));
        ++setup;
    }
    std::ofstream(path, std::ios::binary) << out;
}

struct Stages {
    double convert = 0, import = 0, reload = 0, tree = 0;
    double load = 0, formatting = 0, controlShots = 0, fieldCodes = 0, build = 0; // parts of reload and tree
    double cpu = 0;  // processor time of the four stages
    long faults = 0; // page faults of the four stages
    double Total() const { return convert + import + reload + tree; }
};

// selected: the tree built as the import window builds it, over the new rows
// selected (into the empty tree of a new project), instead of in full.
Stages RunOnce(const std::string& folder, int lines, int repeat, bool selected, int& rawRows,
               int& featureRows) {
    const std::string gsi = folder + "/Site.gsi", job = folder + "/Site.gsi.job",
                      grid = folder + "/rawgrid.grd";
    WriteGsi(gsi, lines, repeat);
    std::filesystem::remove(grid);
    frmLib library;
    library.Reset();
    frmGrids grids(library);
    grids.NewGrids();
    Stages s;
    const Usage before = Usage::Now();
    auto start = std::chrono::steady_clock::now();
    vn::exchange::ConverterLibrary().Convert(gsi, job, 61);
    s.convert = SecondsSince(start);

    start = std::chrono::steady_clock::now();
    grids.gridRAW.SaveGrid(grid);
    vn::exchange::ImporterControl importer = vn::exchange::CreateImporterControl();
    importer->SetGridOutFile(grid);
    std::int32_t mode = VN5::kJobMode;
    importer->LoadFile(job, mode);
    s.import = SecondsSince(start);

    start = std::chrono::steady_clock::now();
    vn::grid::Grid loaded;
    if (!importer->TakeOutputGrid(loaded)) std::printf("FAILED: the importer handed over no grid\n");
    grids.gridRAW.VSFlexgrid().TakeContentsOf(std::move(loaded));
    s.load = SecondsSince(start);
    vn::exchange::frmImport(grids.gridRAW, {}).GridFormatting();
    grids.SetFieldorder();
    s.reload = SecondsSince(start);
    s.formatting = s.reload - s.load;

    start = std::chrono::steady_clock::now();
    grids.LookForControlShots();
    s.controlShots = SecondsSince(start);
    vn::exchange::ImportSequence sequence(grids, {});
    vn::App().bTestSuite = true;
    sequence.AddDefaultSectionsForUnknownCodes(sequence.ParseFieldCodes());
    s.fieldCodes = SecondsSince(start) - s.controlShots;
    if (selected)
        for (int row = 1; row < grids.gridRAW.Rows(); ++row) grids.gridRAW.SetIsSelected(row, true);
    grids.CreateFeatureGrid(!selected);
    s.tree = SecondsSince(start);
    s.build = s.tree - s.controlShots - s.fieldCodes;

    const Usage after = Usage::Now();
    s.cpu = after.cpu - before.cpu;
    s.faults = after.faults - before.faults;
    rawRows = grids.gridRAW.Rows();
    featureRows = grids.gridFeat.Rows();
    return s;
}

} // namespace

int main(int argc, char** argv) {
    vn::test::TempAppFolder folder;
    vn::settings::LoadSettings();
    vn::App().strWorkFolder = folder.root();
    std::printf("GSI-16 import into a new project (convert, import, reload, feature tree; no drawing)\n");
    double perLineFirst = 0;
    std::vector<int> sizes{250000, 500000, 1000000}; // or the line counts given as arguments
    if (argc > 1) sizes.clear();
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    vn::bench::PrintMachine();
    vn::bench::Limits limits;
    for (int lines : sizes) {
        int rawRows = 0, featureRows = 0;
        const Stages s = RunOnce(folder.root(), lines, 0, false, rawRows, featureRows);
        const double total = s.Total();
        const double perLine = total / lines * 1e6;
        if (perLineFirst == 0) perLineFirst = perLine;
        std::printf(
            "%8d lines: %6.2f s (%.2f us a line, %.2f x the first size's); raw rows %d, feature rows %d\n",
            lines, total, perLine, perLine / perLineFirst, rawRows, featureRows);
        std::printf("   convert %5.2f s (%4.1f%%)  import %5.2f s (%4.1f%%)  reload %5.2f s (%4.1f%%)  "
                    "feature tree %5.2f s (%4.1f%%)\n",
                    s.convert, 100 * s.convert / total, s.import, 100 * s.import / total, s.reload,
                    100 * s.reload / total, s.tree, 100 * s.tree / total);
        std::printf("   (reload: rows handed over %.2f s, columns ordered and titled %.2f s; feature tree: "
                    "control shots "
                    "%.2f s, field codes %.2f s, tree build %.2f s)\n",
                    s.load, s.formatting, s.controlShots, s.fieldCodes, s.build);
        rusage r{};
        getrusage(RUSAGE_SELF, &r);
        std::printf("   processor time %.2f s, page faults %ld (%.2f a line), peak memory %ld MB so far\n",
                    s.cpu, s.faults, static_cast<double>(s.faults) / lines, r.ru_maxrss / 1024);
        if (rawRows <= 1 || featureRows <= 1) {
            std::printf("FAILED: the import produced no raw rows or no features\n");
            return 1;
        }
        if (lines == 1000000) {
            std::printf("target: under %.0f s at 1,000,000 lines: %s\n", kTargetSeconds,
                        total < kTargetSeconds ? "met" : "NOT met");
            limits.AtMost("1,000,000 lines seconds", total, kTargetSeconds);
        }
    }
    // The import window's own build (the new rows selected) over a job of 113
    // shots appended to itself: strings of thousands of points, the same names
    // again and again. Against the full build of the same rows in the same run.
    if (argc == 1) {
        constexpr int kRepeatLines = 200000, kRepeat = 113;
        constexpr double kSelectedRatio = 2.0;
        double tree[2] = {0, 0};
        int rawRows = 0, featureRows[2] = {0, 0};
        for (bool selected : {false, true})
            tree[selected] =
                RunOnce(folder.root(), kRepeatLines, kRepeat, selected, rawRows, featureRows[selected]).build;
        std::printf("%8d lines of %d shots repeated: tree build %.2f s for the selected rows (as the import "
                    "window builds it), %.2f s in full; feature rows %d and %d; ratio %.2f (limit %.1f)\n",
                    kRepeatLines, kRepeat, tree[1], tree[0], featureRows[1], featureRows[0],
                    tree[1] / tree[0], kSelectedRatio);
        limits.Require("the selected build gives the full build's rows", featureRows[0] == featureRows[1]);
        limits.AtMost("selected build against the full build", tree[1] / tree[0], kSelectedRatio);
    }
    return limits.ExitStatus();
}
