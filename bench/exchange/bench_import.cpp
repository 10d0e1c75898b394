// Importing a generated GSI-16 file into a new project (set-ups every 50 shots,
// two control shots each, coded kerb strings and trees), each size in a fresh
// process of its own (a process that ran a smaller size first would reuse the
// heap it freed, which flattered the largest size's page faults and memory).
//
// The stages, timed in that process: the conversion to a Geodimeter job by the
// converter library, the importer's read into the raw grid (saved to the
// exchange file), the rows handed to the program's raw grid in memory with its
// columns ordered and titled ("reload"), and the feature tree (control shots
// marked, field codes checked, the tree built), then the drawing made as the
// import makes it (every feature re-coordinated and drawn into the drawing
// control, which is never shown). Then the program's own import of the same
// file, headless, in a fresh process: the whole path, the computations too.
// Peak memory of both is the peak resident set of the process (wait4's
// ru_maxrss).
//
// Runs at 250,000, 500,000 and 1,000,000 lines (or the line counts given as
// arguments; the program's import at the largest) to show the time grows in
// proportion to the lines; prints each stage's time and share, and the rows and
// features produced (none fails the run). Targets: the stages up to the
// feature tree at 1,000,000 lines under 10 s of processor time (on the clock a
// loaded machine stretched them past 10 s in two runs of five, 5.6-6.2 s in the
// others, while the stages waited for their cores); the program's peak memory
// within 1.5 times the stages' (the drawing included).
// The same import is then run with the program's main window shown (on the
// offscreen screen, its questions answered as the headless run answers them):
// the window takes its turns and paints the drawing all through it, and its
// time may be at most 1.5 times the headless program's. The autosave that
// falls due after it (the rescue archive of the imported project) may take at
// most a quarter of the import's processor time, both timed in that process.
// Then, over 200,000 lines of one job of 113 shots repeated, the tree built
// over the selected rows as the import window builds it, against the full
// build of the same rows (target within 2x).
#include "bench/common/BenchLimits.h"
#include "bench/common/GsiBenchFile.h"
#include "bench/common/HeadlessProgramBench.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "core/HugePageHeap.h"
#include "core/ProgramSettings.h"
#include "core/SettingsStore.h"
#include "drawing/SurveyDrawing.h"
#include "exchange/FileTypes.h"
#include "exchange/ImportSequence.h"
#include "exchange/LoadedLibraries.h"
#include "exchange/frmImport.h"
#include "importer/DVN5FileImporter.h"
#include "shell/frmStatus.h"
#include "survey/frmGrids.h"
#include "survey/frmGridsRawRows.h"
#include "survey/frmLib.h"
#include "testsupport/TempAppFolder.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using vn::bench::WriteGsi;

constexpr double kTargetSeconds = 10.0;
constexpr double kProgramMemoryRatio = 1.5;
constexpr const char* kStagesOption = "--stages";
constexpr const char* kWindowOption = "--window";
constexpr double kWindowRatio = 1.5;    // the import with the window against the headless program's
constexpr double kAutosaveShare = 0.25; // the autosave's processor time against the import's
constexpr std::int32_t kRecoordinateAndRedraw = 10; // the reprocess stages a new import runs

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

struct Stages {
    double convert = 0, import = 0, reload = 0, tree = 0, draw = 0;
    double load = 0, formatting = 0, controlShots = 0, fieldCodes = 0, build = 0; // parts of reload and tree
    double cpu = 0;             // processor time of the four stages (the drawing left out)
    long faults = 0;            // page faults of the four stages
    long peakBeforeDrawing = 0; // peak resident memory (KB) of the process before the drawing
    double Total() const { return convert + import + reload + tree; }
};

// The drawing of a new import: every raw row selected, the features
// re-coordinated and drawn into a drawing control that is never shown, through
// the drawing generation the program makes.
void Draw(frmGrids& grids, frmLib& library) {
    cad::CADctrlWidget widget;
    cad::CADcontrol& cad = widget.Control();
    vn::App().pCAD = &cad;
    drawing::SurveyDrawing drawing(grids, library, cad);
    cad.patternPainter = &drawing.Paint();
    cad.Edits().offsetFormulas = &drawing.Parallels();
    grids.SetDrawing(&drawing);
    // The set-ups placed as the import's computations place them (the stages
    // run without them): no shot is coordinated from a set-up without coordinates.
    OrlithGrid& raw = grids.gridRAW;
    const int xyz = grids.rcol("373839", true);
    for (int row = 1; row < raw.Rows(); ++row) {
        if (raw.TextMatrix(row, 0) == kKindSetup)
            raw.SetTextMatrix(row, xyz, "1000.000," + std::to_string(2000 + row % 997) + ".000,100.000");
        raw.SetIsSelected(row, true);
    }
    ReprocessStage stage;
    drawing.Reprocess(kRecoordinateAndRedraw, stage);
    grids.SetDrawing(nullptr);
    vn::App().pCAD = nullptr;
}

// selected: the tree built as the import window builds it, over the new rows
// selected (into the empty tree of a new project), instead of in full.
Stages RunOnce(const std::string& folder, int lines, int repeat, bool selected, bool draw, int& rawRows,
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
    if (draw) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        s.peakBeforeDrawing = usage.ru_maxrss;
        start = std::chrono::steady_clock::now();
        Draw(grids, library);
        s.draw = SecondsSince(start);
    }
    return s;
}

// A program run in a process of its own, from `folder`: its standard output,
// exit status, wall time and peak resident memory.
struct FreshRun {
    int status = -1; // -1: it did not exit normally
    std::string output;
    double seconds = 0;
    long peakMegabytes = 0;
};

FreshRun RunFresh(const std::vector<std::string>& arguments, const std::string& folder,
                  const std::string& errorsFile) {
    FreshRun run;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeEnds[1], 1);
        const int errors = ::open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errors >= 0) ::dup2(errors, 2);
        ::close(pipeEnds[0]);
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    char buffer[65536];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.peakMegabytes = usage.ru_maxrss / 1024;
    }
    run.seconds = SecondsSince(start);
    return run;
}

// The number after `label` in the text, 0 when absent.
double NumberAfter(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    return at == std::string::npos ? 0.0 : std::strtod(text.c_str() + at + label.size(), nullptr);
}

// The stages at one size, in this process; prints them and a last line for the
// run that started it ("stages: <seconds> <raw rows> <feature rows> <processor
// seconds>").
int RunStages(int lines) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "bench_import";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv); // the drawing control is a widget
    vn::test::TempAppFolder folder;
    vn::settings::LoadSettings();
    vn::App().strWorkFolder = folder.root();
    int rawRows = 0, featureRows = 0;
    const Stages s = RunOnce(folder.root(), lines, 0, false, true, rawRows, featureRows);
    const double total = s.Total();
    std::printf("%8d lines: %6.2f s (%.2f us a line); raw rows %d, feature rows %d\n", lines, total,
                total / lines * 1e6, rawRows, featureRows);
    std::printf("   convert %5.2f s (%4.1f%%)  import %5.2f s (%4.1f%%)  reload %5.2f s (%4.1f%%)  "
                "feature tree %5.2f s (%4.1f%%)\n",
                s.convert, 100 * s.convert / total, s.import, 100 * s.import / total, s.reload,
                100 * s.reload / total, s.tree, 100 * s.tree / total);
    std::printf("   (reload: rows handed over %.2f s, columns ordered and titled %.2f s; feature tree: "
                "control shots %.2f s, field codes %.2f s, tree build %.2f s)\n",
                s.load, s.formatting, s.controlShots, s.fieldCodes, s.build);
    std::printf("   processor time %.2f s, page faults %ld (%.2f a line)\n", s.cpu, s.faults,
                static_cast<double>(s.faults) / lines);
    std::printf("   then the drawing %.2f s (features re-coordinated and drawn; not in the time above); peak "
                "memory before it %ld MB\n",
                s.draw, s.peakBeforeDrawing / 1024);
    std::printf("stages: %.6f %d %d %.6f\n", total, rawRows, featureRows, s.cpu);
    return 0;
}

// The program's own import of a GSI-16 file of that size into a new project,
// headless: the field codes added, the computations accepted, the drawing made.
FreshRun RunProgramImport(int lines) {
    vn::test::TempAppFolder folder;
    WriteGsi(folder.root() + "/Site.gsi", lines);
    folder.write("import.scr", "new\r\nimport Site.gsi\r\n");
    // The import options, the unknown field codes added, every computation
    // warning accepted ("Accept All").
    folder.write("import.answers", "Yes\r\nYes\r\nNo\r\nNo\r\nNo\r\n");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    FreshRun run =
        RunFresh({VN51_PROGRAM, "--headless", "--script", "import.scr", "--answers", "import.answers"},
                 folder.root(), folder.root() + "/errors.txt");
    if (run.output.find("Import Complete!") == std::string::npos) {
        std::printf("the program's import did not complete (status %d); its last output:\n%s\n", run.status,
                    run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0).c_str());
        run.status = run.status == 0 ? 1 : run.status;
    }
    return run;
}

// The program's import with its main window shown, in this process: the time of
// the "import" command alone, then the autosave that falls due after it, and a
// last line for the run that started it ("window: <seconds> <redraws of the
// drawing> <import processor seconds> <autosave processor seconds>").
int RunWindowImport(int argc, char** argv, int lines) {
    vn::bench::HeadlessProgramBench bench(argc, argv, true);
    if (!bench.Load() || !bench.Program().Window()) return 1;
    VN51Program& program = bench.Program();
    const std::string gsi = bench.Folder().root() + "/Site.gsi";
    WriteGsi(gsi, lines);
    program.Alpha().RunCommand("new");
    // As the headless run's answers: the import options, the unknown field
    // codes added, every computation warning accepted.
    vn::ui::AnswerQueue::Instance().Set({"Yes", "Yes", "No", "No", "No"});
    const cadengine::CadView& view = program.CadWidget().View();
    const std::size_t rendersBefore = view.RenderCount();
    const auto start = std::chrono::steady_clock::now();
    const Usage before = Usage::Now();
    program.Alpha().RunCommand("import " + gsi);
    const Usage imported = Usage::Now();
    const double seconds = SecondsSince(start);
    const bool complete = program.Alpha().CommandsFailed == 0 &&
                          program.Status().FeedBack().find("Import Complete!") != std::string::npos;
    if (!complete) {
        const std::string& feedback = program.Status().FeedBack();
        std::printf("the import with the window did not complete; its last feedback:\n%s\n",
                    feedback.substr(feedback.size() > 2000 ? feedback.size() - 2000 : 0).c_str());
        return 1;
    }
    // The autosave timer's tick, the interval one tick: the imported project
    // packed into the rescue archive.
    VN5::VN5SetINI("Autosave", "Interval", "1", VN5::SystemLevel);
    const auto saveStart = std::chrono::steady_clock::now();
    program.Alpha().timerAutoSave_Timer();
    const Usage saved = Usage::Now();
    if (program.Status().FeedBack().find("AutoSave Complete") == std::string::npos) {
        std::printf("the autosave after the import did not complete\n");
        return 1;
    }
    std::printf("   the autosave after it: %.2f s on the clock\n", SecondsSince(saveStart));
    std::printf("window: %.6f %zu %.6f %.6f\n", seconds, view.RenderCount() - rendersBefore,
                imported.cpu - before.cpu, saved.cpu - imported.cpu);
    return 0;
}

// The import window's own build (the new rows selected) over a job of 113
// shots appended to itself: strings of thousands of points, the same names
// again and again. Against the full build of the same rows in the same run.
void SelectedBuildAgainstFull(vn::bench::Limits& limits) {
    vn::test::TempAppFolder folder;
    vn::settings::LoadSettings();
    vn::App().strWorkFolder = folder.root();
    constexpr int kRepeatLines = 200000, kRepeat = 113;
    constexpr double kSelectedRatio = 2.0;
    double tree[2] = {0, 0};
    int rawRows = 0, featureRows[2] = {0, 0};
    for (bool selected : {false, true})
        tree[selected] =
            RunOnce(folder.root(), kRepeatLines, kRepeat, selected, false, rawRows, featureRows[selected])
                .build;
    std::printf("%8d lines of %d shots repeated: tree build %.2f s for the selected rows (as the import "
                "window builds it), %.2f s in full; feature rows %d and %d; ratio %.2f (limit %.1f)\n",
                kRepeatLines, kRepeat, tree[1], tree[0], featureRows[1], featureRows[0], tree[1] / tree[0],
                kSelectedRatio);
    limits.Require("the selected build gives the full build's rows", featureRows[0] == featureRows[1]);
    limits.AtMost("selected build against the full build", tree[1] / tree[0], kSelectedRatio);
}

} // namespace

// bench_import [LINES ...]: each size in a fresh process, then the program's
// import at the largest. bench_import --stages LINES: one size's stages in
// this process (what the fresh process runs).
int main(int argc, char** argv) {
    vn::RestartWithHugePageHeap(argv); // as the program does: its children inherit the setting
    if (argc == 3 && std::string(argv[1]) == kStagesOption) return RunStages(std::atoi(argv[2]));
    if (argc == 3 && std::string(argv[1]) == kWindowOption) {
        int one = 1;
        return RunWindowImport(one, argv, std::atoi(argv[2]));
    }
    std::printf(
        "GSI-16 import into a new project: the stages (convert, import, reload, feature tree, drawing) and "
        "the program's whole import, each in a fresh process\n");
    std::vector<int> sizes{250000, 500000, 1000000}; // or the line counts given as arguments
    if (argc > 1) sizes.clear();
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    vn::bench::PrintMachine();
    vn::bench::Limits limits;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    double perLineFirst = 0;
    long stagesPeak = 0;
    for (int lines : sizes) {
        vn::test::TempAppFolder folder;
        const FreshRun run = RunFresh({self, kStagesOption, std::to_string(lines)}, folder.root(),
                                      folder.root() + "/errors.txt");
        const std::size_t last = run.output.rfind("stages: ");
        std::fputs(run.output.substr(0, last).c_str(), stdout);
        const double total = NumberAfter(run.output, "stages: ");
        double cpu = 0;
        if (last != std::string::npos)
            std::sscanf(run.output.c_str() + last, "stages: %*f %*d %*d %lf", &cpu);
        if (run.status != 0 || last == std::string::npos || total <= 0) {
            limits.Require("the stages at " + std::to_string(lines) + " lines ran (status " +
                               std::to_string(run.status) + ")",
                           false);
            continue;
        }
        const double perLine = total / lines * 1e6;
        if (perLineFirst == 0) perLineFirst = perLine;
        stagesPeak = run.peakMegabytes;
        std::printf("   %.2f x the first size's time a line; peak memory %ld MB (load %.1f)\n",
                    perLine / perLineFirst, run.peakMegabytes, vn::bench::LoadAverage());
        if (lines == 1000000) {
            std::printf(
                "target: under %.0f s of processor time at 1,000,000 lines: %.2f s, %s (%.2f s on the "
                "clock)\n",
                kTargetSeconds, cpu, cpu < kTargetSeconds ? "met" : "NOT met", total);
            limits.AtMost("1,000,000 lines processor seconds", cpu, kTargetSeconds);
        }
    }
    if (!sizes.empty() && stagesPeak > 0) {
        const int lines = sizes.back();
        const FreshRun program = RunProgramImport(lines);
        const double ratio = static_cast<double>(program.peakMegabytes) / static_cast<double>(stagesPeak);
        std::printf("the program's import, headless (computations and drawing included), %d lines: %.2f s, "
                    "peak memory %ld MB, %.2f x the stages' (limit %.1f at 1,000,000 lines; load %.1f)\n",
                    lines, program.seconds, program.peakMegabytes, ratio, kProgramMemoryRatio,
                    vn::bench::LoadAverage());
        limits.Require("the program's import completed", program.status == 0);
        // At small sizes the program's own start (its libraries, about 60 MB) outweighs the import.
        if (lines == 1000000)
            limits.AtMost("the program's peak memory against the stages' at 1,000,000 lines", ratio,
                          kProgramMemoryRatio);
        vn::test::TempAppFolder folder;
        const FreshRun window = RunFresh({self, kWindowOption, std::to_string(lines)}, folder.root(),
                                         folder.root() + "/errors.txt");
        double windowSeconds = 0, importCpu = 0, autosaveCpu = 0;
        unsigned long redraws = 0;
        const std::size_t at = window.output.rfind("window: ");
        if (at != std::string::npos)
            std::sscanf(window.output.c_str() + at, "window: %lf %lu %lf %lf", &windowSeconds, &redraws,
                        &importCpu, &autosaveCpu);
        std::printf(
            "the program's import with its window shown, %d lines: %.2f s (the command alone; the drawing "
            "redrawn %lu times), %.2f x the headless program's (limit %.1f; load %.1f)\n%s",
            lines, windowSeconds, redraws, windowSeconds / program.seconds, kWindowRatio,
            vn::bench::LoadAverage(), window.status == 0 ? "" : window.output.c_str());
        limits.Require("the import with the window completed", window.status == 0 && windowSeconds > 0);
        if (window.status == 0)
            limits.AtMost("the import with the window against the headless program's",
                          windowSeconds / program.seconds, kWindowRatio);
        std::printf("the autosave of the imported project, %d lines: %.2f processor-s, the import's %.2f "
                    "processor-s: %.3f of it (limit %.2f; load %.1f)\n",
                    lines, autosaveCpu, importCpu, autosaveCpu / importCpu, kAutosaveShare,
                    vn::bench::LoadAverage());
        if (window.status == 0 && importCpu > 0)
            limits.AtMost("the autosave's processor time against the import's", autosaveCpu / importCpu,
                          kAutosaveShare);
    }
    if (argc == 1) SelectedBuildAgainstFull(limits);
    return limits.ExitStatus();
}
