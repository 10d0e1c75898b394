// The raw grid of a large survey: 200,000 rows by 40 keyed columns. Prints the time
// of cell access by row and column key (at two sizes, to show it does not grow),
// SaveGrid plus LoadGrid, AddItem of every row with undo recording on, and FindRow.
// First, text loading: a 10 MB comma file on one line and 1,000,000 lines of
// coordinates, with the peak memory the load took as a multiple of the file size
// (goal: a small multiple) and the cells it loaded. Limits: the peaks as
// multiples of the file; the keyed access at 200,000 rows against 20,000; the
// times at about one and a half times those measured on two cores at load 22.
#include "bench/common/BenchLimits.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridFile.h"
#include "survey/OrlithGrid.h"
#include "survey/OrlithNode.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr int kRows = 200000;
constexpr int kCols = 40;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Key(int col) {
    return std::string(1, 'K').append(std::to_string(col));
}

std::string RowText(int row) {
    std::string text = std::string(1, 'P').append(std::to_string(row));
    for (int c = 1; c < kCols; ++c) {
        text += '\t';
        text += std::to_string(1000 + row % 977);
        text += '.';
        text += std::to_string(c);
    }
    return text;
}

void KeyColumns(vn::grid::Grid& grid) {
    grid.SetCols(kCols);
    for (int c = 0; c < kCols; ++c) grid.Columns().SetKey(c, Key(c));
}

// Average time of one read and one write of a random cell found by row and key,
// the rows drawn from the whole grid or from a fixed set of 1000 rows spread over
// it (the same memory traffic at every size, so only the lookup itself is timed).
double NanosPerKeyedAccess(vn::grid::Grid& grid, bool fewRows) {
    std::mt19937 random(7);
    std::vector<std::string> keys;
    for (int c = 0; c < kCols; ++c) keys.push_back(Key(c));
    constexpr int kAccesses = 2000000;
    std::size_t sink = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kAccesses; ++i) {
        int row = static_cast<int>(random() % (fewRows ? 1000 : grid.Rows()));
        if (fewRows) row = static_cast<int>(static_cast<long>(row) * grid.Rows() / 1000);
        int col = grid.Columns().Index(keys[random() % kCols]);
        sink += grid.TextView(row, col).size();
        grid.SetTextMatrix(row, col, "1234.567");
    }
    double seconds = SecondsSince(start);
    if (sink == 42) std::puts("");
    return seconds * 1e9 / kAccesses;
}

// Loads a text file into a fresh grid: the time, the cells loaded, and the peak
// memory above what the process held before, over the file's size.
bool TextLoad(const char* what, const std::string& path, double peakLimit) {
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
    const double before = vn::bench::ProcessStatusKb("VmRSS:");
    auto start = std::chrono::steady_clock::now();
    std::size_t cells = 0;
    double seconds = 0;
    {
        vn::grid::Grid grid;
        grid.LoadGrid(path, vn::grid::GridFileCommaText);
        seconds = SecondsSince(start);
        for (int r = 0; r < grid.Rows(); ++r) cells += grid.RowAt(r).cells.size();
    }
    const double file = static_cast<double>(std::filesystem::file_size(path));
    const double peak = (vn::bench::ProcessStatusKb("VmHWM:") - before) * 1024.0;
    std::printf("text load, %s: %.3f s, %zu cells, file %.1f MB, peak %.1f MB = %.1fx the file\n", what,
                seconds, cells, file / 1e6, peak / 1e6, peak / file);
    std::filesystem::remove(path);
    vn::bench::RunLimits().AtMost(std::string("text load peak over the file, ") + what, peak / file,
                                  peakLimit);
    return cells > 0;
}

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()))).string();
}

bool TextLoads() {
    const std::string oneLine = TempPath("bench_grid_line_");
    {
        std::ofstream out(oneLine, std::ios::binary);
        for (int i = 0; out.tellp() < 10'000'000; ++i) out << (i ? "," : "") << 1000 + i % 9000 << ".25";
    }
    const std::string lines = TempPath("bench_grid_lines_");
    {
        std::ofstream out(lines, std::ios::binary);
        for (int i = 0; i < 1'000'000; ++i)
            out << "P" << i << "," << 500000 + i * 0.013 << "," << 200000 + i * 0.007 << ","
                << 45 + i % 100 * 0.1 << ",KERB\r\n";
    }
    return TextLoad("10 MB on one line", oneLine, 8.0) & TextLoad("1,000,000 lines of 5 fields", lines, 12.0);
}

} // namespace

int main() {
    vn::bench::PrintMachine();
    auto& limits = vn::bench::RunLimits();
    if (!limits.Require("a text load gave cells", TextLoads())) return limits.ExitStatus();
    std::printf("grid of %d rows x %d keyed columns\n", kRows, kCols);

    // AddItem of every row, one by one, with undo recording on.
    OrlithGrid raw;
    KeyColumns(raw.VSFlexgrid());
    raw.History().StartUndoGroup(1);
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < kRows; ++r) raw.AddItem(RowText(r));
    const double addItems = SecondsSince(start);
    std::printf("AddItem x %d with undo recording: %.3f s (undo table %d rows)\n", kRows, addItems,
                raw.History().UndoTable().Rows());
    limits.AtMost("AddItem with undo recording, seconds", addItems, 10.0);
    vn::grid::Grid& grid = raw.VSFlexgrid();

    vn::grid::Grid small;
    KeyColumns(small);
    for (int r = 0; r < kRows / 10; ++r) small.AddItem(RowText(r));
    for (bool fewRows : {false, true}) {
        const double smallNanos = NanosPerKeyedAccess(small, fewRows),
                     largeNanos = NanosPerKeyedAccess(grid, fewRows);
        std::printf("cell read + write by row and key, %s: %.1f ns at %d rows, %.1f ns at %d rows\n",
                    fewRows ? "1000 rows spread over the grid" : "any row", smallNanos, small.Rows(),
                    largeNanos, grid.Rows());
        // The same rows at both sizes: the look-up by key may not grow with the grid.
        if (fewRows) limits.AtMost("keyed access, 200,000 rows against 20,000", largeNanos / smallNanos, 2.0);
    }

    const std::string path =
        (std::filesystem::temp_directory_path() / ("bench_grid_" + std::to_string(::getpid()) + ".grd"))
            .string();
    // Best of three: the machine is shared, and the first load also pays for fresh pages.
    double save = 1e9, load = 1e9;
    bool identical = true;
    for (int run = 0; run < 3; ++run) {
        start = std::chrono::steady_clock::now();
        grid.SaveGrid(path);
        save = std::min(save, SecondsSince(start));
        vn::grid::Grid loaded;
        start = std::chrono::steady_clock::now();
        loaded.LoadGrid(path);
        load = std::min(load, SecondsSince(start));
        identical = identical && loaded == grid;
    }
    std::printf("SaveGrid %.3f s + LoadGrid %.3f s = %.3f s (file %.1f MB, loaded %s; best of 3)\n", save,
                load, save + load, std::filesystem::file_size(path) / 1e6,
                identical ? "identical" : "DIFFERENT");
    limits.Require("the loaded grid identical to the saved one", identical);
    limits.AtMost("SaveGrid + LoadGrid seconds", save + load, 8.0);
    std::filesystem::remove(path);

    std::size_t columnBytes = 0;
    for (int r = 0; r < grid.Rows(); ++r) columnBytes += grid.TextView(r, 20).size();
    constexpr int kScans = 20;
    start = std::chrono::steady_clock::now();
    int found = 0;
    for (int i = 0; i < kScans; ++i) found += grid.FindRow("no such text", -1, 20, true, true);
    double scan = SecondsSince(start) / kScans;
    std::printf(
        "FindRow over column 20 (not found, full scan): %.2f ms, %.0f M rows/s, %.0f MB/s of text%s\n",
        scan * 1e3, grid.Rows() / scan / 1e6, columnBytes / scan / 1e6, found == -kScans ? "" : " (?)");
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kScans; ++i) found += grid.FindRow("NO SUCH TEXT", -1, 20, false, false);
    scan = SecondsSince(start) / kScans;
    std::printf("FindRow without case, part match: %.2f ms\n", scan * 1e3);
    limits.AtMost("FindRow without case, milliseconds", scan * 1e3, 40.0);

    // A feature tree: points added as the last child of one of 200 strings in turn,
    // so most rows go into the middle of the grid.
    OrlithGrid features;
    features.VSFlexgrid().SetCols(10);
    features.VSFlexgrid().AddItem("KERB Features");
    features.VSFlexgrid().Outline().SetIsSubTotal(0, true);
    features.VSFlexgrid().Outline().SetLevel(0, 1);
    features.History().StartUndoGroup(2);
    std::vector<OrlithNode> strings;
    OrlithNode group = features.getNode(0);
    for (int s = 0; s < 200; ++s) strings.push_back(*group.AddNode(vn::grid::NodeLastChild, "KERB", Key(s)));
    constexpr int kPoints = 100000;
    start = std::chrono::steady_clock::now();
    for (int p = 0; p < kPoints; ++p)
        strings[(p * 7919) % strings.size()].AddNode(vn::grid::NodeLastChild, "P", "");
    const double addNodes = SecondsSince(start);
    std::printf("AddNode of %d points under 200 strings, recorded: %.3f s\n", kPoints, addNodes);
    limits.AtMost("AddNode under 200 strings, seconds", addNodes, 20.0);
    return limits.ExitStatus();
}
