#pragma once
// What the drawing benchmarks share: a library of ten string features (a line,
// a symbol and a two-token text each), shots in strings of ten over them, the
// symbol folder and a silent program log.
#include <chrono>
#include <filesystem>
#include <string>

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
    const std::string folder = std::filesystem::temp_directory_path() / "bench_drawing_symbols";
    std::filesystem::create_directories(folder);
    cadengine::Document symbol;
    auto ring = symbol.NewEntity<cadengine::CircleEntity>();
    ring->radius = 0.5;
    symbol.Add(std::move(ring));
    cadengine::SaveDrawing(symbol, folder + "/Tree.VDF");
    vn::App().UserSettings.strSymbolsFolder = folder;
    return folder;
}

} // namespace drawing_bench
