// Timed runs of the drawing's panes and windows, each printing what it
// produced beside its time: the symbol page opening a folder of 500 symbol
// drawings with their pictures (target under 1 s the first time, 0.1 s from
// the picture cache), the layer window listing 5,000 layers (target under
// 0.2 s), and the overview picture of a 1,000,000-entity drawing (target
// under 0.3 s a refresh).
#include "bench/common/BenchLimits.h"
#include "cad/LayerControl.h"
#include "cad/SymbolPage.h"
#include "cad/ui/CADctrlWidget.h"
#include "cad/ui/SymbolThumbnails.h"
#include "cad/ui/frmOverviewView.h"
#include "platform/cadengine/DrawingFiles.h"

#include <QApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using Clock = std::chrono::steady_clock;

namespace {

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// 500 small symbols: 100 in the folder, 100 in each of four sub-folders.
std::filesystem::path MakeSymbolFolder() {
    // The path is the same on each run, so whatever an earlier run left there is cleared first and
    // cannot add to the count.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "vn_bench_symbols";
    std::filesystem::remove_all(root);
    const char* subs[] = {"", "Trees", "Signs", "Drainage", "Lighting"};
    for (int s = 0; s < 5; ++s) {
        std::filesystem::create_directories(root / subs[s]);
        for (int i = 0; i < 100; ++i) {
            cadengine::Document doc;
            auto outline = doc.NewEntity<cadengine::PolylineEntity>();
            // Gives 3 to 11 sides: i = 0 is a triangle, i = 8 has 11 sides, and i = 9 is a
            // triangle again.
            const int sides = 3 + i % 9;
            for (int k = 0; k < sides; ++k)
                outline->vertices.push_back(
                    {{std::cos(k * 6.2832 / sides), std::sin(k * 6.2832 / sides), 0}});
            // The flag closes the outline, so the first vertex is not repeated at the end.
            outline->flags = cadengine::kPolylineClosed;
            doc.Add(std::move(outline));
            auto circle = doc.NewEntity<cadengine::CircleEntity>();
            circle->radius = 0.3;
            doc.Add(std::move(circle));
            // The folder's number is part of the file name, as in S1_0.VDF under Trees, so no two
            // symbols share a name across the folders.
            cadengine::SaveDrawing(
                doc,
                (root / subs[s] / ("S" + std::to_string(s) + "_" + std::to_string(i) + ".VDF")).string());
        }
    }
    return root;
}

// Both passes read the same files but each makes a new page, so a faster second pass comes from
// what is kept outside the page object.
void SymbolPage() {
    const std::filesystem::path root = MakeSymbolFolder();
    for (const char* pass : {"first time", "from the cache"}) {
        cad::frmSymPage page;
        int pictures = 0;
        // Set before the page loads anything, so that picture requests made while it fills are
        // counted. A null picture adds 0.
        page.loadPicture = [&](const std::string& path, const std::string&) {
            pictures += !cad::SymbolThumbnail(path).isNull();
        };
        const auto t = Clock::now();
        page.LoadPreviews("+", root.string(), "");
        page.FillList(page.Tabs().size() - 1); // "All"
        const double ms = MsSince(t);
        std::printf("Symbol page, %s: %zu symbols listed, %d pictures, %zu tabs in %.1f ms\n", pass,
                    page.Items().size(), pictures, page.Tabs().size(), ms);
        // An empty list would be quick and pass the time limit, so it fails the run by itself.
        vn::bench::RunLimits().Require(std::string("symbol page lists symbols, ") + pass,
                                       !page.Items().empty());
        // The pass is turned into a std::string because comparing two char pointers would compare
        // addresses, not text.
        vn::bench::RunLimits().AtMost(std::string("symbol page ms, ") + pass, ms,
                                      std::string(pass) == "first time" ? 1000.0 : 100.0);
    }
    std::filesystem::remove_all(root);
}

void LayerWindow() {
    cadengine::Document doc;
    // Makes 250 prefixes of 20 layers each: layer 0 is G0-L0, layer 249 is G249-L249 and layer 250
    // is G0-L250.
    for (int i = 0; i < 5000; ++i) doc.EnsureLayer("G" + std::to_string(i % 250) + "-L" + std::to_string(i));
    // The window is built before the clock starts, so only filling the list is timed.
    cad::frmLayerControl window(doc, {});
    const auto t = Clock::now();
    window.LoadLayerList();
    const double ms = MsSince(t);
    std::printf("Layer window: %zu rows for %zu layers in %.1f ms\n", window.Rows().size(),
                doc.Layers().Count(), ms);
    vn::bench::RunLimits().AtMost("layer window ms", ms, 200.0);
}

void Overview() {
    cad::CADctrlWidget widget;
    cad::CADcontrol& cad = widget.Control();
    // A reference to the widget's own drawing, so the entities added here are in place before the
    // overview is made for that widget.
    cadengine::Document& doc = cad.Drawing();
    doc.Journal().SetRecording(false);
    for (int i = 0; i < 1000000; ++i) {
        // A grid of 1,000 columns and 1,000 rows at a spacing of 2: i = 1234 is column 234 of row
        // 1, at x 500,468 and y 6,000,002. Each line is 1.5 by 1, so it stays inside its own cell.
        const double x = 500000.0 + (i % 1000) * 2.0, y = 6000000.0 + (i / 1000) * 2.0;
        auto line = doc.NewEntity<cadengine::LineEntity>();
        line->start = {x, y, 0}, line->end = {x + 1.5, y + 1.0, 0};
        doc.Add(std::move(line));
    }
    cad::frmOverviewView overview(widget);
    overview.resize(300, 200);
    overview.RefreshOverview(); // the first pass warms the caches
    constexpr int kRuns = 5;
    const auto t = Clock::now();
    for (int i = 0; i < kRuns; ++i) overview.RefreshOverview();
    // The mean of the five refreshes, with the warming pass left out.
    const double ms = MsSince(t) / kRuns;
    std::printf("Overview of %zu entities into %dx%d pixels: %.1f ms a refresh\n",
                doc.Model().entities.Count(), overview.Picture().width(), overview.Picture().height(), ms);
    vn::bench::RunLimits().AtMost("overview ms a refresh", ms, 300.0);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Must come before the QApplication, which picks its platform when constructed. The final 0
    // keeps a value already set in the environment, so a run can still choose another platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    SymbolPage();
    LayerWindow();
    Overview();
    return vn::bench::RunLimits().ExitStatus();
}
