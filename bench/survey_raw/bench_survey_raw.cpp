// The raw grid at scale: 200,000 rows under 50 set-ups, each with a control row.
// Prints:
// - CoordinateShotsNow(0, False) with undo recording off and on, against a
//   reference pass that reads "7", "8" and "9" with from_chars and writes a
//   three-decimal "373839" text into every shot row (target: at most 3 times),
//   each the best of three passes, a recording pass into a fresh undo table;
// - single-row mode for a shot of the last set-up, against the rows of that set-up;
// - ImportStns of 5,000 stations into that grid (target: under 1 s).
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/common/BenchLimits.h"
#include "core/AppGlobals.h"
#include "core/VnError.h"
#include "core/hosts/ShellServices.h"
#include "platform/profile/FileContents.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"

namespace {

// 200,000 rows over 50 set-ups gives 4,000 rows a set-up: one SETUP row, one CONTROL row and 3,998
// shots. kRows must stay a multiple of kSetups, or Fill starts one more, shorter set-up at the
// end.
constexpr int kRows = 200000;
constexpr int kSetups = 50;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Swallows log lines and error boxes, so neither adds output or waiting to a timed pass.
class SilentLog final : public vn::ProgramLog {
public:
    void WriteLog(std::string&) override {}
    void ShowErrorBox(const std::string&) override {}
};

class Shell final : public ShellServices {
public:
    // The path SelectFile hands back in place of a dialog; main sets it just before the station
    // import.
    std::string file;
    std::string SelectFile(const std::string&, bool, const std::string&) override { return file; }
    void SetCommonDialogTag(const std::string&) override {}
    void AddFeedBack(const std::string&) override {}
    void DisableAllUndo() override {}
    void EnableAllUndo() override {}
    void SetCommandLine(const std::string&) override {}
};

// Builds the grid by each row's place in its set-up: place 0 is the set-up with its coordinates,
// place 1 the control row, the rest are shots. Row 4001 has place 4000 % 4000 = 0, so it opens the
// second set-up at "5001.000,2000.000,50.000".
void Fill(frmGrids& grids) {
    vn::grid::Grid& g = grids.gridRAW.VSFlexgrid();
    for (const char* key : {"6", "7", "8", "9", "HA+"}) grids.rcol(key, true);
    int id = grids.rcol("5", false), code = grids.rcol("4", false), xyz = grids.rcol("373839", false);
    int th = grids.rcol("6", false), ha = grids.rcol("7", false), va = grids.rcol("8", false),
        sd = grids.rcol("9", false), haPlus = grids.rcol("HA+", false);
    // One row more than the data, as row 0 is left out and the data runs from row 1 to kRows.
    g.SetRows(kRows + 1);
    int perSetup = kRows / kSetups;
    for (int row = 1; row <= kRows; ++row) {
        int place = (row - 1) % perSetup;
        if (place == 0) {
            g.SetTextMatrix(row, 0, "SETUP");
            g.Outline().SetLevel(row, 2);
            g.Outline().SetIsSubTotal(row, true);
            g.SetTextMatrix(row, xyz, std::to_string(1000 + row) + ".000,2000.000,50.000");
            g.SetTextMatrix(row, th, "1.500");
        } else if (place == 1) {
            g.SetTextMatrix(row, 0, "CONTROL");
            g.Outline().SetLevel(row, 3);
            g.Outline().SetIsSubTotal(row, true);
            g.SetTextMatrix(row, haPlus, "12.3456");
        } else {
            g.SetTextMatrix(row, id, std::to_string(row));
            g.SetTextMatrix(row, code, "KB1");
            // Only places 2, 12, 22 and so on get their own "6" value; the nine shots after each
            // leave that cell unset.
            if (place % 10 == 2) g.SetTextMatrix(row, th, "1.600");
        }
        // Control rows and shots both carry readings, set-up rows none. Row 3 gets "3.1530",
        // "89.5512" and "8.123".
        if (place >= 1) {
            g.SetTextMatrix(row, ha, std::to_string(row % 360) + ".1530");
            g.SetTextMatrix(row, va, "89.5512");
            g.SetTextMatrix(row, sd, std::to_string(5 + row % 50) + ".123");
        }
    }
}

double ReferenceSeconds(frmGrids& grids) {
    vn::grid::Grid& g = grids.gridRAW.VSFlexgrid();
    int xyz = grids.rcol("373839", false), ha = grids.rcol("7", false), va = grids.rcol("8", false),
        sd = grids.rcol("9", false);
    // Text that is empty or not a number leaves the value at 0, since from_chars does not touch it
    // on failure.
    auto number = [&](int row, int col) {
        std::string_view text = g.TextView(row, col);
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    char text[96];
    auto start = std::chrono::steady_clock::now();
    for (int row = 1; row < g.Rows(); ++row) {
        // Column 0 is filled on set-up and control rows only, so this passes over them and leaves
        // the set-up coordinates whole for the passes that follow.
        if (!g.TextView(row, 0).empty()) continue;
        double a = number(row, ha), b = number(row, va), c = number(row, sd);
        // Row 3 becomes "3.153,89.551,8.123": the same kind of text as a coordinate, without the
        // geometry.
        std::snprintf(text, sizeof text, "%.3f,%.3f,%.3f", a, b, c);
        g.SetTextMatrix(row, xyz, text);
    }
    return SecondsSince(start);
}

} // namespace

int main() {
    SilentLog log;
    // The log and the shell are handed over by address, so both are locals of main declared before
    // the grids that run with them.
    vn::SetProgramLog(&log);
    Shell shell;
    vn::App().pShell = &shell;
    frmLib lib;
    lib.CreateNewLibrary();
    frmGrids grids(lib);
    Fill(grids);
    double reference = 1e9;
    for (int pass = 0; pass < 3; ++pass) reference = std::min(reference, ReferenceSeconds(grids));
    std::printf("200,000 rows, 50 set-ups: reference pass %.1f ms\n", reference * 1e3);
    for (bool recording : {false, true}) {
        double best = 1e9;
        for (int pass = 0; pass < 3; ++pass) {
            // Each recorded pass is one command: a fresh undo table, one undo group.
            grids.gridRAW.History().ResetUndo();
            grids.gridRAW.History().StartUndoGroup(1); // turns recording on
            // Must follow StartUndoGroup, which turns recording on; set earlier, the "off" passes
            // would record too.
            grids.gridRAW.History().SetIsUndoEnabled(recording);
            bool selectedOnly = false;
            auto start = std::chrono::steady_clock::now();
            grids.Shots().CoordinateShotsNow(0, selectedOnly);
            best = std::min(best, SecondsSince(start));
            // Guards against a recording figure measured with little recorded: 199,900 shots
            // should leave well over 100,000 undo rows. It only prints a note and fails no limit.
            if (recording && grids.gridRAW.History().UndoPosition() < kRows / 2)
                std::printf("  (the pass recorded only %d undo rows)\n",
                            grids.gridRAW.History().UndoPosition());
        }
        std::printf(
            "  CoordinateShotsNow(0, False), undo recording %s: %.1f ms, ratio %.2f (target at most 3)\n",
            recording ? "on " : "off", best * 1e3, best / reference);
        // Checked once for each setting, so the ratio of 3 has to hold with recording on as well
        // as off.
        vn::bench::RunLimits().AtMost("CoordinateShotsNow against the reference", best / reference, 3.0);
        grids.gridRAW.History().ResetUndo();
    }
    // The last round of the loop left recording on; the single-row calls and the import are timed
    // without it.
    grids.gridRAW.History().SetIsUndoEnabled(false);
    // Row 199,999 has place 3,998 in its set-up, so it is a shot.
    int lastShot = kRows - 1;
    bool selectedOnly = false;
    auto start = std::chrono::steady_clock::now();
    // One call is too short to time well, so this takes the mean of 100, not the best of them.
    for (int i = 0; i < 100; ++i) grids.Shots().CoordinateShotsNow(lastShot, selectedOnly);
    double single = SecondsSince(start) / 100;
    std::printf("  single-row mode, a shot of the last set-up: %.3f ms (%d rows in its set-up; the full walk "
                "reads %d)\n",
                single * 1e3, kRows / kSetups, kRows);

    // The process id in the name keeps two runs at once out of each other's folder.
    std::string folder =
        std::filesystem::temp_directory_path() / ("vn-bench-stn-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "S" + std::to_string(i) + "," + std::to_string(1000 + i) + ".125,2000.5,30.25,STN\r\n";
    shell.file = folder + "/stations.stn";
    // Written before the clock starts, so that the figure covers the import and not the making of
    // its input.
    vn::files::ReplaceFileContents(shell.file, text);
    start = std::chrono::steady_clock::now();
    grids.Stations().ImportStns();
    const double stations = SecondsSince(start);
    std::printf("  ImportStns of 5,000 stations: %.1f ms (target under 1000)\n", stations * 1e3);
    std::filesystem::remove_all(folder);
    vn::bench::RunLimits().AtMost("ImportStns ms", stations * 1e3, 1000.0);
    return vn::bench::RunLimits().ExitStatus();
}
