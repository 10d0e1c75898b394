// Timed runs of the CAD control's layer members: SafeLayer and look-ups by name
// as the drawing grows to 5,000 layers (each call must cost the same at the
// end as at the start), and visibleLayerToggle on a drawing of 1,000,000
// entities (labels, points and lines) over 2,000 layers (target under 50 ms);
// the creating members making 1,000,000 points, 1,000,000 texts and 100,000
// symbol inserts as drawing generation does (target under 5 s together), and
// GetXYZbyhandle on the result; doSelect "INVERSE" and MatchVDGridSelection
// on a 1,000,000-entity drawing with a 500,000-entity selection (target under
// 1 s each: linear, not quadratic).
#include "bench/common/BenchLimits.h"
#include "bench/common/BenchSymbolFolder.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "platform/cadengine/DrawingFiles.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using Clock = std::chrono::steady_clock;

namespace {

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Times the calls in batches of 500, so that the first batch, on a nearly empty layer table, can
// be set against the last, which starts with 4,500 layers made. The figures are printed only; no
// limit is recorded for them.
void LayerCalls(cad::CADctrlWidget& cad) {
    constexpr int kLayers = 5000, kBatch = 500;
    std::vector<double> perBatchUs;
    for (int batch = 0; batch < kLayers / kBatch; ++batch) {
        const auto t = Clock::now();
        for (int i = batch * kBatch; i < (batch + 1) * kBatch; ++i)
            cad.Layers().SafeLayer("LAYER" + std::to_string(i));
        perBatchUs.push_back(MsSince(t) * 1000.0 / kBatch);
    }
    std::printf(
        "SafeLayer making layers: %.2f us a call for the first 500, %.2f us for the last 500 (of 5,000)\n",
        perBatchUs.front(), perBatchUs.back());
    const auto t = Clock::now();
    constexpr int kLookups = 200000;
    // Each name is asked for 40 times, in lower case although the layers were made in upper case.
    // The look-up must ignore case, or the loop would make new layers and time that instead.
    for (int i = 0; i < kLookups; ++i)
        cad.Layers().SafeLayer("layer" + std::to_string(i % kLayers)); // any letter case
    std::printf("SafeLayer of an existing layer among 5,000: %.3f us a call\n",
                MsSince(t) * 1000.0 / kLookups);
}

void Toggles(cad::CADctrlWidget& cad) {
    cadengine::Document& doc = cad.Drawing();
    // Recording is off while the million entities are added and on again before the toggles, so
    // those are timed with the journal at work.
    doc.Journal().SetRecording(false);
    std::vector<std::string> layers;
    for (int i = 0; i < 2000; ++i) layers.push_back("F" + std::to_string(i) + "-Text");
    std::vector<std::string> texts;
    const auto build = Clock::now();
    for (int i = 0; i < 1000000; ++i) {
        // A grid of 1,000 entities a row, 10 m apart: i = 1234 lies at 502340, 6000010.
        const cadengine::Point3 at{500000.0 + (i % 1000) * 10.0, 6000000.0 + (i / 1000) * 10.0, 0};
        // Even i make texts and odd i points, and the layer number is i % 2000, so texts fall on
        // the even layers and points on the odd ones, 500 entities on each.
        if (i % 2 == 0) {
            auto t = doc.NewEntity<cadengine::TextEntity>();
            t->text = "12.34", t->insertion = at, t->height = 0.5, t->layer = layers[i % 2000];
            texts.push_back(doc.Add(std::move(t))->HandleString());
        } else {
            auto p = doc.NewEntity<cadengine::PointEntity>();
            p->position = at, p->layer = layers[i % 2000];
            doc.Add(std::move(p));
        }
    }
    doc.Journal().SetRecording(true);
    std::printf("drawing of 1,000,000 entities on 2,000 layers built in %.0f ms\n", MsSince(build));
    std::vector<double> ms;
    for (int i = 0; i < 200; ++i) {
        const auto t = Clock::now();
        // The stride spreads the calls over the drawing: call 1 takes text 2477, which is entity
        // 4954 on layer F954-Text. The 200 calls reach 200 different layers, so no layer is
        // toggled twice.
        cad.Layers().visibleLayerToggle(texts[size_t(i) * 2477 % texts.size()], "ALL");
        ms.push_back(MsSince(t));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("visibleLayerToggle: median %.3f ms, slowest %.3f ms (target < 50 ms: %s)\n",
                ms[ms.size() / 2], ms.back(), ms.back() < 50.0 ? "met" : "MISSED");
    // The limit holds for the slowest call, which the sort has put last, not for the median.
    vn::bench::RunLimits().AtMost("visibleLayerToggle slowest ms", ms.back(), 50.0);
}

void Selection(cad::CADctrlWidget& cad) {
    cadengine::Document& doc = cad.Drawing();
    cad.Selection().doSelect("CLR", "");
    cadengine::SelectionSet& click = cad.Click();
    size_t n = 0;
    for (const auto& e : doc.Model().entities) {
        // After the increment n is 1 for the first entity, so the odd test below picks the first,
        // third and so on: 500,000 of the first 1,000,000, even when the drawing holds more.
        if (n++ >= 1000000) break;
        if (n % 2) click.Add(e.get());
    }
    std::printf("selection of %zu among %zu entities\n", click.Count(), doc.Model().entities.Count());
    auto t = Clock::now();
    const int count = cad.Selection().doSelect("INVERSE", "");
    const double inverseMs = MsSince(t);
    std::printf("doSelect INVERSE: %.0f ms, %d selected (target < 1000 ms: %s)\n", inverseMs, count,
                inverseMs < 1000 ? "met" : "MISSED");
    vn::bench::RunLimits().AtMost("doSelect INVERSE ms", inverseMs, 1000.0);
    size_t rows = 0;
    // The callback only counts rows, so the timing is of the matching and not of a grid. It refers
    // to the local rows and must not be called after this function returns.
    cad.Selection().selectGridRow = [&](const std::string&) { ++rows; };
    t = Clock::now();
    cad.Selection().MatchVDGridSelection();
    const double matchMs = MsSince(t);
    std::printf("MatchVDGridSelection: %.0f ms for %zu entities (target < 1000 ms: %s)\n", matchMs, rows,
                matchMs < 1000 ? "met" : "MISSED");
    vn::bench::RunLimits().AtMost("MatchVDGridSelection ms", matchMs, 1000.0);
}

// Uses a widget of its own, so the drawing starts without the entities of Toggles and ends with
// 2,100,000. Selection then runs on this drawing and relies on its having at least 1,000,000
// entities.
void Creation() {
    cad::CADctrlWidget cad;
    const std::string folder = vn::bench::MakeSymbolFolder("bench_cadctrl_symbols");

    std::vector<std::string> handles;
    // Reserved before the clock starts, so that growing the vector is not part of the timing.
    handles.reserve(1000000);
    const auto start = Clock::now();
    std::string code;
    for (int i = 0; i < 1000000; ++i) {
        const std::vector<double> p{500000.0 + (i % 1000) * 10.0, 6000000.0 + (i / 1000) * 10.0, 100.0};
        handles.push_back(cad.CREATEpoint(p, "POINTS", 7));
        // Height and code are variables set afresh on each pass, so every CREATEtext starts from
        // the same values whatever the call before left in them.
        double height = 0.5;
        code = "C";
        cad.CREATEtext(p, "100.00", height, 0.0, code, "", "TREE-Text", 5, "Z", false, "0");
        if (i % 10 == 0) cad.CREATEsymbol(p, "Tree", 1.0, 0.0, 0.0, "TREE", 3, false);
    }
    const double createMs = MsSince(start);
    std::printf("CREATEpoint x 1,000,000 + CREATEtext x 1,000,000 + CREATEsymbol x 100,000: %.2f s "
                "(target < 5 s: %s)\n",
                createMs / 1000.0, createMs < 5000.0 ? "met" : "MISSED");
    vn::bench::RunLimits().AtMost("creation ms", createMs, 5000.0);
    const auto read = Clock::now();
    size_t chars = 0;
    // The cast comes before the product, which reaches 7.9e9 and would overflow an int. As 7919
    // shares no factor with 1,000,000, each handle is read once, in scattered order. The summed
    // sizes are printed so that the results are used.
    for (int i = 0; i < 1000000; ++i)
        chars += cad.GetXYZbyhandle(handles[size_t(i) * 7919 % handles.size()]).size();
    // Milliseconds for a million calls, divided by 1,000, are microseconds a call.
    std::printf("GetXYZbyhandle on 2,100,000 entities: %.3f us a call (%zu characters)\n",
                MsSince(read) / 1000.0, chars);
    std::filesystem::remove_all(folder);
    Selection(cad);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Must come before the QApplication, which picks its platform when it is constructed. The last
    // argument 0 keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    cad::CADctrlWidget cad;
    // LayerCalls and Toggles share this widget, so the toggles run with the 5,000 layers made here
    // beside their own 2,000.
    LayerCalls(cad);
    Toggles(cad);
    Creation();
    return vn::bench::RunLimits().ExitStatus();
}
