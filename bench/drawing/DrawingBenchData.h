#pragma once
// What the drawing benchmarks share: a library of ten string features (a line,
// a symbol and a two-token text each), shots in strings of ten over them, the
// symbol folder and a silent program log.
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/common/BenchSymbolFolder.h"
#include "core/AppGlobals.h"
#include "core/ProgramLog.h"
#include "core/QivPoints.h"
#include "platform/cadengine/DrawingFiles.h"
#include "survey/LibraryStyles.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"

namespace drawing_bench {

using Clock = std::chrono::steady_clock;
constexpr int kPointsPerString = 10;
constexpr int kFeatures = 10;

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class SilentLog final : public vn::ProgramLog {
public:
    void WriteLog(std::string&) override {}
    void ShowErrorBox(const std::string&) override {}
};

// A drawing benchmark's run: lines printed as they come, an offscreen
// application and the silent log for as long as it lives.
class OffscreenRun {
public:
    OffscreenRun(int& argc, char** argv) : application_(Offscreen(argc), argv) { vn::SetProgramLog(&log_); }
    ~OffscreenRun() { vn::SetProgramLog(nullptr); }
    OffscreenRun(const OffscreenRun&) = delete;
    OffscreenRun& operator=(const OffscreenRun&) = delete;

private:
    static int& Offscreen(int& argc) {
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
    QApplication application_;
    SilentLog log_;
};

inline std::string FeatureName(int f) {
    return std::string("K") + char('A' + f);
}

inline void MakeLibrary(frmLib& lib) {
    lib.CreateNewLibrary();
    const LibraryStyles::Table vis{{"/", "1", "", "", "", "", "", ""},
                                   {"+", "2", "Tree", "1m", "0", "", "", ""},
                                   {"T", "3", "", "E", "0", "$P$ $Z,2$", "", ""}};
    for (int f = 0; f < kFeatures; ++f) {
        const int row = lib.FindSection(FeatureName(f)).Row();
        lib.gridLib.SetTextMatrix(row, 2, "1");
        lib.gridLib.SetTextMatrix(row, 5, LibraryStyles::JoinTable(vis));
        lib.AddToSection(lib.FindSection(FeatureName(f)), FeatureName(f));
    }
}

// Shots in strings of ten: feature f, string s, coordinates on a grid.
inline void MakeShots(frmGrids& grids, int shots) {
    grids.NewGrids();
    vn::grid::Grid& g = grids.gridRAW.VSFlexgrid();
    const int id = grids.rcol("5", true), code = grids.rcol("4", true), xyz = grids.rcol("373839", true);
    g.SetRows(shots + 1);
    for (int i = 0; i < shots; ++i) {
        const int string = i / kPointsPerString;
        const int row = i + 1;
        g.SetTextMatrix(row, id, std::to_string(1000 + i));
        g.SetTextMatrix(row, code, FeatureName(string % kFeatures) + std::to_string(string / kFeatures + 1));
        g.SetTextMatrix(row, xyz,
                        Qivutils::Pt3DToCSV({500000.0 + (i % kPointsPerString) * 5.0,
                                             6000000.0 + string * 3.0, 100.0 + (i % 7) * 0.125}));
    }
    grids.CreateFeatureGrid(true);
}

// The "Tree" symbol in a fresh folder, made the user's symbol folder.
inline std::string MakeSymbolFolder() {
    return vn::bench::MakeSymbolFolder("bench_drawing_symbols");
}

} // namespace drawing_bench
