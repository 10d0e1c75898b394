// The coordinate and GENIO exports at scale: a survey of 1,000,000 coordinated
// points in 100,000 strings of 10 (10 features) written by "exportxyz" (goal
// under 1 s) and as GENIO (goal under 2 s for 100,000 strings). Prints the lines
// and bytes written beside the time of each (best of three). Reference, in the
// same run: awk writing as many coordinate lines of the same form (best of
// three), and each export's ratio to it, which holds on a loaded machine.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/common/BenchLimits.h"
#include "bench/common/SurveyBenchData.h"
#include "core/AppGlobals.h"
#include "core/ProgramLog.h"
#include "core/ProgramSettings.h"
#include "exchange/ExportFormats.h"
#include "exchange/frmExports.h"
#include "platform/profile/FileContents.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"

namespace {

constexpr int kStrings = 100000;
constexpr int kPointsPerString = 10;
constexpr int kFeatures = 10;

void MakeSurvey(frmGrids& grids) {
    grids.NewGrids();
    vn::grid::Grid& raw = grids.gridRAW.VSFlexgrid();
    vn::grid::Grid& feat = grids.gridFeat.VSFlexgrid();
    const int id = grids.rcol("5", true), xyz = grids.rcol("373839", true);
    const int points = kStrings * kPointsPerString;
    raw.SetRows(points + 1);
    feat.SetRows(1 + kFeatures + kStrings + points);
    const int model = feat.Columns().Index("Model"), rawCol = feat.Columns().Index("Raw");
    int row = 1, rawRow = 1;
    for (int f = 0; f < kFeatures; ++f) {
        const std::string name = "K" + std::string(1, char('A' + f));
        feat.SetTextMatrix(row, 0, name + " Features");
        feat.Outline().SetLevel(row++, 1);
        for (int s = 0; s < kStrings / kFeatures; ++s) {
            feat.SetTextMatrix(row, 0, name);
            feat.SetTextMatrix(row, model, std::to_string(s + 1));
            feat.Outline().SetLevel(row++, 2);
            for (int p = 0; p < kPointsPerString; ++p, ++rawRow) {
                const std::string pointId = std::to_string(rawRow);
                raw.SetTextMatrix(rawRow, id, pointId);
                raw.SetTextMatrix(rawRow, xyz,
                                  std::to_string(500000 + rawRow * 0.125) + "," +
                                      std::to_string(200000 + rawRow * 0.25) + "," +
                                      std::to_string(10 + p * 0.5));
                feat.SetTextMatrix(row, 0, pointId);
                feat.SetTextMatrix(row, rawCol, pointId);
                feat.Outline().SetLevel(row++, 3);
            }
        }
    }
}

template <class Run> double Best(Run run) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, survey_bench::SecondsSince(start));
    }
    return best;
}

void Report(const char* what, const std::string& path, double seconds, double goal, double reference) {
    const std::string text = vn::files::ReadWholeFile(path).value_or("");
    const std::size_t lines = vn::files::SplitLines(text).size();
    std::printf("%-10s %9zu lines %11zu bytes  %.3f s  (goal under %.0f s: %s)  ratio to awk %.2f\n", what,
                lines, text.size(), seconds, goal, seconds < goal ? "met" : "NOT met",
                reference > 0 ? seconds / reference : 0.0);
    vn::bench::RunLimits().Require(std::string(what) + " wrote lines", lines > 0);
    vn::bench::RunLimits().AtMost(std::string(what) + " seconds", seconds, goal);
}

// awk writing the survey's coordinate lines ("id,E,N,Z,code" with 3 decimals);
// 0 when awk cannot run.
double AwkSeconds(const std::string& path) {
    const std::string command =
        "awk 'BEGIN { for (i = 1; i <= " + std::to_string(kStrings * kPointsPerString) +
        "; ++i) printf \"%d,%.3f,%.3f,%.3f,K%c#%d\\r\\n\", i, 500000 + i * 0.125, 200000 + i * 0.25, "
        "10 + (i % 10) * 0.5, 65 + int((i - 1) / " +
        std::to_string(kStrings * kPointsPerString / kFeatures) + "), int((i - 1) / 10) + 1 }' > '" + path +
        "'";
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) return 0;
        best = std::min(best, survey_bench::SecondsSince(start));
    }
    const std::size_t lines = vn::files::SplitLines(vn::files::ReadWholeFile(path).value_or("")).size();
    std::printf("awk       %9zu lines  %.3f s  (reference)\n", lines, best);
    return best;
}

} // namespace

int main() {
    // A folder of this run's own, so that two runs at once do not clash.
    std::string root = (std::filesystem::temp_directory_path() / "vn-bench-exports-XXXXXX").string();
    if (!::mkdtemp(root.data())) return 1;
    std::filesystem::create_directories(root + "/config");
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("VARNEL_DATA", (root + "/data").c_str(), 1);
    survey_bench::SilentLog log;
    vn::SetProgramLog(&log);
    vn::settings::LoadSettings();
    frmLib lib;
    frmGrids grids(lib);
    MakeSurvey(grids);
    std::printf("survey: %d points in %d strings of %d\n", kStrings * kPointsPerString, kStrings,
                kPointsPerString);
    vn::exchange::ExportServices services;
    services.showFile = [](const std::string&) {};
    services.drawing = [] { return static_cast<cadengine::Document*>(nullptr); };
    vn::exchange::frmExports exports(grids, services);
    const std::string xyz = root + "/survey.xyz", genio = root + "/survey.gio";
    const double awk = AwkSeconds(root + "/awk.xyz");
    Report("exportxyz", xyz, Best([&] { exports.exportXYZfile(xyz, true); }), 1, awk);
    Report("GENIO", genio, Best([&] { exports.exportGENIOfile(genio, vn::exchange::kGenioFixed); }), 2, awk);
    vn::SetProgramLog(nullptr);
    std::filesystem::remove_all(root);
    return vn::bench::RunLimits().ExitStatus();
}
