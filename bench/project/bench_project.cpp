// Saves and reopens a project of 200,000 raw rows (with as many feature and
// depends rows) and a 1,000,000-entity drawing through the program's own
// "saveas" and "open" commands, headless; then, in the same run, packs the
// same work folder with "zip -9 -r". Prints both times (targets: the reopen
// under 3 s, the save at least 0.6 times the usable cores, up to 4, faster than
// zip), both archive sizes (target: ours no larger) and the machine's load.
//
// bench_project [rows] [entities]
#include "bench/common/BenchLimits.h"
#include "bench/common/HeadlessProgramBench.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "core/ProjectArchive.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "platform/grid/Grid.h"
#include "platform/headless/AnswerQueue.h"
#include "shell/ProjectLifecycle.h"
#include "shell/WorkFolders.h"
#include "shell/frmAlpha.h"
#include "shell/ui/VN51Program.h"
#include "survey/frmGrids.h"
#include "testsupport/TempAppFolder.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Survey-like rows: every raw column filled, a feature point per shot, a depends row each.
void FillGrids(frmGrids& grids, int rows) {
    static const char* codes[] = {"KERB", "FENCE", "TREE", "MH", "GL", "WALL", "EDGE", "CL"};
    vn::grid::Grid& raw = grids.gridRAW.VSFlexgrid();
    raw.SetCols(std::max(raw.Cols(), 16)); // the observation and coordinate columns of a total-station job
    raw.SetRows(rows + 1);
    unsigned seed = 7;
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col < raw.Cols(); ++col) {
            seed = seed * 1103515245u + 12345u;
            raw.SetTextMatrix(row, col,
                              col == 1 ? std::string(codes[seed >> 29]) : Number((seed >> 8) % 100000 / 7.0));
        }
    vn::grid::Grid& features = grids.gridFeat.VSFlexgrid();
    features.SetRows(rows + 1);
    for (int row = 1; row <= rows; ++row) {
        features.SetTextMatrix(row, 0, std::to_string(row));
        features.SetTextMatrix(row, 1, std::to_string(row * 3 + 1));
        features.SetTextMatrix(row, 2, std::to_string(row));
    }
    vn::grid::Grid& depends = grids.gridDepends.VSFlexgrid();
    depends.SetCols(3);
    depends.SetRows(rows);
    for (int row = 0; row < rows; ++row) {
        depends.SetTextMatrix(row, 0, std::to_string(row * 3 + 1));
        depends.SetTextMatrix(row, 1, std::to_string(row * 3 + 2));
        depends.SetTextMatrix(row, 2, ",SYM,KERB,LINE1,");
    }
}

// Points, labels and lines, a fifth each points and labels, the rest lines.
void FillDrawing(cadengine::Document& doc, int entities) {
    for (const char* layer : {"KERB", "$IDS", "FENCE"}) doc.EnsureLayer(layer);
    for (int i = 0; i < entities; ++i) {
        const double x = 500000 + (i % 1000) * 1.5, y = 200000 + (i / 1000) * 1.5;
        if (i % 5 == 0) {
            auto point = doc.NewEntity<cadengine::PointEntity>();
            point->position = {x, y, 40 + i % 10};
            point->layer = "KERB";
            doc.Add(std::move(point));
        } else if (i % 5 == 1) {
            auto text = doc.NewEntity<cadengine::TextEntity>();
            text->insertion = {x, y, 0};
            text->text = std::to_string(i);
            text->tag = "ID";
            text->layer = "$IDS";
            doc.Add(std::move(text));
        } else {
            auto line = doc.NewEntity<cadengine::LineEntity>();
            line->start = {x, y, 40}, line->end = {x + 1.2, y + 0.7, 40.5};
            line->layer = "FENCE";
            doc.Add(std::move(line));
        }
    }
}

// Processor seconds (user and system, all threads) of this process or of its children.
double CpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double FolderMegabytes(const std::string& folder) {
    std::uintmax_t bytes = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) bytes += e.file_size();
    return bytes / 1048576.0;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five;
    in >> one >> five;
    return one + " (1 min), " + five + " (5 min)";
}

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int entities = argc > 2 ? std::atoi(argv[2]) : 1000000;
    vn::bench::HeadlessProgramBench bench(argc, argv);
    if (!bench.Load()) return 1;
    VN51Program& program = bench.Program();
    vn::test::TempAppFolder& folder = bench.Folder();
    FillGrids(program.Grids(), rows);
    FillDrawing(program.CAD().Drawing(), entities);
    std::printf("project: %d raw rows (%d columns), %d feature and depends rows, %zu drawing entities\n",
                rows, program.Grids().gridRAW.Cols(), rows, program.CAD().Drawing().Model().entities.Count());
    std::printf("load average before: %s on %d usable cores\n", LoadAverage().c_str(),
                vn::bench::UsableCores());

    const std::string archive = folder.root() + "/Project.VN5";
    // Where a save's time goes: the files written into the work folder, then the packing.
    auto start = Clock::now();
    program.Project().SaveDataDown();
    const double files = Seconds(start);
    start = Clock::now();
    VN5::ArchiveFolder(folder.root() + "/Parts.VN5", vn::App().strWorkFolder);
    const double packing = Seconds(start);
    std::printf("of a save: work folder files %.2f s, packing %.2f s (%.1f MB of files)\n", files, packing,
                FolderMegabytes(vn::App().strWorkFolder));
    for (const fs::directory_entry& e : fs::directory_iterator(vn::App().strWorkFolder))
        if (e.is_regular_file() && e.file_size() > 1048576)
            std::printf("  %s %.1f MB\n", e.path().filename().c_str(), e.file_size() / 1048576.0);
    start = Clock::now();
    double cpu = CpuSeconds(RUSAGE_SELF);
    program.Alpha().RunCommand("saveas " + archive);
    const double save = Seconds(start);
    const double saveCpu = CpuSeconds(RUSAGE_SELF) - cpu;
    if (program.Alpha().CommandsFailed > 0 || !fs::exists(archive)) return 2;

    const std::string reference = folder.root() + "/reference.zip";
    start = Clock::now();
    cpu = CpuSeconds(RUSAGE_CHILDREN);
    const int zipStatus =
        std::system(("cd '" + vn::App().strWorkFolder + "' && zip -q -9 -r '" + reference + "' .").c_str());
    const double zip = Seconds(start);
    const double zipCpu = CpuSeconds(RUSAGE_CHILDREN) - cpu;

    vn::ui::AnswerQueue::Instance().Set({"No"}); // "Do you want to Save ?"
    program.Alpha().RunCommand("new");
    start = Clock::now();
    cpu = CpuSeconds(RUSAGE_SELF);
    program.Alpha().RunCommand("open " + archive);
    const double reopen = Seconds(start);
    const double reopenCpu = CpuSeconds(RUSAGE_SELF) - cpu;
    const bool whole =
        program.Alpha().CommandsFailed == 0 &&
        program.CAD().Drawing().Model().entities.Count() == static_cast<std::size_t>(entities) &&
        program.Grids().gridRAW.Rows() == rows + 1;

    std::printf("save (saveas):   %.2f s (%.2f processor s), archive %.1f MB\n", save,
                saveCpu, fs::file_size(archive) / 1048576.0);
    std::printf("reopen (open):   %.2f s (%.2f processor s)%s (target under 3 s)\n", reopen, reopenCpu,
                whole ? "" : ", NOT WHOLE");
    vn::bench::Limits limits;
    limits.Require("reopened project whole", whole);
    limits.AtMost("reopen seconds", reopen, 3.0);
    if (zipStatus == 0) {
        // Nearly all of a save is the deflating of the drawing member at level 9,
        // whose pieces deflate side by side: the speed-up over zip (one core)
        // follows the cores, as the large file's in bench_archive.
        const double cores = std::min(vn::bench::UsableCores(), 4);
        const double speedFloor = 0.6 * cores;
        std::printf("zip -9 -r of the same work folder: %.2f s (%.2f processor s), %.1f MB\n", zip, zipCpu,
                    fs::file_size(reference) / 1048576.0);
        std::printf("save against zip -9: %.2fx faster (target at least %.2fx on %d usable cores)\n", zip / save,
                    speedFloor, vn::bench::UsableCores());
        limits.AtLeast("save's speed-up over zip -9", zip / save, speedFloor);
        const double size =
            static_cast<double>(fs::file_size(archive)) / static_cast<double>(fs::file_size(reference));
        std::printf("archive size against zip -9: %.4f (target at most 1.0000)\n", size);
        limits.AtMost("archive size against zip -9", size, 1.0);
    } else {
        std::printf("zip -9 -r failed (status %d); is zip installed?\n", zipStatus);
        limits.Require("zip -9 -r ran", false);
    }
    std::printf("load average after: %s\n", LoadAverage().c_str());
    vn::shell::RemoveWorkFolder(vn::App().strWorkFolder);
    return limits.ExitStatus();
}
