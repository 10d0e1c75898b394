// The feature library at scale. Prints:
// - Reset of a library of 2,000 sections and 8,000 field codes, as the program
//   saves it and with its sections stored out of order (so the load sorts them),
//   against a plain LoadGrid of the same file, each the best of 15 runs on memory
//   the process already holds (target: at most 3 times);
// - 1,000,000 look-ups of mixed-case codes, half of them misses, in tables of 200,
//   2,000 and 20,000 rows (target: the same time within 1.5 times).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

#include "bench/common/BenchLimits.h"
#include "core/AppGlobals.h"
#include "core/ProgramVersion.h"
#include "core/VnError.h"
#include "platform/grid/Grid.h"
#include "survey/LibraryTable.h"
#include "survey/frmLib.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void AddRow(vn::grid::Grid& grid, const std::string& name, int level) {
    int row = grid.Rows();
    grid.AddItem("");
    grid.SetTextMatrix(row, 0, name);
    grid.SetTextMatrix(row, 1, "description of " + name);
    grid.SetRowKey(row, name);
    grid.Outline().SetLevel(row, level);
    grid.Outline().SetIsSubTotal(row, true);
}

// A library with "Global Settings", "STATION" and sections named in random order.
vn::grid::Grid MakeLibrary(int sections, int codesPerSection, bool shuffled = true) {
    vn::grid::Grid grid(0, LibColumns);
    AddRow(grid, "Global Settings", 1);
    AddRow(grid, "+", 2);
    AddRow(grid, "-", 2);
    AddRow(grid, "STATION", 1);
    AddRow(grid, "STN", 2);
    std::vector<int> order(sections);
    for (int i = 0; i < sections; ++i) order[i] = i;
    if (shuffled)
        std::shuffle(order.begin(), order.end(), std::mt19937(3));
    else
        std::sort(order.begin(), order.end(),
                  [](int a, int b) { return std::to_string(a) < std::to_string(b); });
    for (int s : order) {
        std::string name = "FEAT" + std::to_string(s);
        AddRow(grid, name, 1);
        grid.SetTextMatrix(grid.Rows() - 1, 5, "/\t1\tvnSolid\rT\t1\tDim\tA\t0\t$Z$");
        for (int c = shuffled ? codesPerSection - 1 : 0; shuffled ? c >= 0 : c < codesPerSection;
             c += shuffled ? -1 : 1)
            AddRow(grid, "C" + std::to_string(s) + "X" + std::to_string(c), 2);
    }
    grid.SetCell(vn::grid::CellSetting::Data, 0, 0, -1, -1, vn::grid::GridValue(vn::kProgramVersionStamp));
    return grid;
}

// The load's progress lines are not what is measured.
class SilentLog final : public vn::ProgramLog {
public:
    void WriteLog(std::string&) override {}
    void ShowErrorBox(const std::string&) override {}
};

// Reset of a library saved by the program (in order) and of one whose sections
// and codes are all out of order, each against LoadGrid of the same file.
void BenchReset(bool shuffled) {
    std::string folder =
        std::filesystem::temp_directory_path() / ("vn-bench-lib-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    vn::App().strWorkFolder = folder;
    vn::App().strLocalLib = folder + "/LOCALCOPY.LIB";
    MakeLibrary(2000, 4, shuffled).SaveGrid(vn::App().strLocalLib);

    constexpr int kRuns = 15;
    double load = 1e9, reset = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        vn::grid::Grid plain;
        auto start = std::chrono::steady_clock::now();
        plain.LoadGrid(vn::App().strLocalLib);
        load = std::min(load, SecondsSince(start));
        frmLib lib;
        start = std::chrono::steady_clock::now();
        lib.Reset();
        reset = std::min(reset, SecondsSince(start));
    }
    std::printf(
        "Reset of 2,000 sections and 8,000 codes, %s: %.2f ms; LoadGrid of the file: %.2f ms; ratio %.2f "
        "(target at most 3)\n",
        shuffled ? "all out of order" : "as saved", reset * 1e3, load * 1e3, reset / load);
    vn::bench::RunLimits().AtMost("Reset against LoadGrid", reset / load, 3.0);
    std::filesystem::remove_all(folder);
}

double NanosPerLookUp(int rows) {
    int sections = rows / 5;
    vn::grid::Grid grid = MakeLibrary(sections, 4);
    LibraryTable table(grid);
    std::mt19937 random(11);
    std::vector<std::string> queries;
    constexpr int kLookUps = 1000000;
    queries.reserve(kLookUps);
    for (int i = 0; i < kLookUps; ++i) {
        int s = static_cast<int>(random() % sections);
        std::string code = "c" + std::to_string(s) + (i % 2 ? "x" : "y") + std::to_string(random() % 4);
        if (random() % 2) code[0] = 'C';
        queries.push_back(std::move(code));
    }
    table.Find("warm the index");
    // The machine is shared: the best of five passes is the figure.
    long hits = 0;
    double seconds = 1e9;
    for (int pass = 0; pass < 5; ++pass) {
        hits = 0;
        auto start = std::chrono::steady_clock::now();
        for (const std::string& query : queries) hits += table.Find(query) >= 0;
        seconds = std::min(seconds, SecondsSince(start));
    }
    std::printf("  %6d rows: %.1f ns a look-up (%ld hits of %d)\n", grid.Rows(), seconds * 1e9 / kLookUps,
                hits, kLookUps);
    return seconds;
}

void BenchLookUps() {
    std::printf("1,000,000 mixed-case look-ups, half of them misses:\n");
    double small = NanosPerLookUp(200), medium = NanosPerLookUp(2000), large = NanosPerLookUp(20000);
    double slowest = std::max({small, medium, large}), fastest = std::min({small, medium, large});
    std::printf("  slowest / fastest: %.2f (target within 1.5)\n", slowest / fastest);
    vn::bench::RunLimits().AtMost("look-ups slowest / fastest", slowest / fastest, 1.5);
}

} // namespace

int main(int argc, char** argv) {
    // Both figures on memory the process already holds. By default the heap gives
    // back what a destroyed library freed at its top, so each Reset would take its
    // pages afresh while LoadGrid, run first, reuses what the last run freed: at
    // load 18-25 on two cores that put Reset "as saved" at 9-36 times LoadGrid,
    // nearly all of it page faults (the same load on kept memory: 1.3-2.1 times).
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    SilentLog log;
    vn::SetProgramLog(&log);
    std::string only = argc > 1 ? argv[1] : "";
    if (only.empty() || only == "reset") {
        BenchReset(false);
        BenchReset(true);
    }
    if (only.empty() || only == "lookup") BenchLookUps();
    return vn::bench::RunLimits().ExitStatus();
}
