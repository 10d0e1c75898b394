// Timed runs of the CAD control's layer members: SafeLayer and look-ups by name
// as the drawing grows to 5,000 layers (each call must cost the same at the
// end as at the start), and visibleLayerToggle on a drawing of 1,000,000
// entities (labels, points and lines) over 2,000 layers (target under 50 ms).
#include "CADctrlWidget.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using Clock = std::chrono::steady_clock;

namespace {

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void LayerCalls(cad::CADctrlWidget& cad) {
    constexpr int kLayers = 5000, kBatch = 500;
    std::vector<double> perBatchUs;
    for (int batch = 0; batch < kLayers / kBatch; ++batch) {
        const auto t = Clock::now();
        for (int i = batch * kBatch; i < (batch + 1) * kBatch; ++i) cad.SafeLayer("LAYER" + std::to_string(i));
        perBatchUs.push_back(MsSince(t) * 1000.0 / kBatch);
    }
    std::printf("SafeLayer making layers: %.2f us a call for the first 500, %.2f us for the last 500 (of 5,000)\n",
                perBatchUs.front(), perBatchUs.back());
    const auto t = Clock::now();
    constexpr int kLookups = 200000;
    for (int i = 0; i < kLookups; ++i) cad.SafeLayer("layer" + std::to_string(i % kLayers)); // any letter case
    std::printf("SafeLayer of an existing layer among 5,000: %.3f us a call\n", MsSince(t) * 1000.0 / kLookups);
}

void Toggles(cad::CADctrlWidget& cad) {
    cadengine::Document& doc = cad.Drawing();
    doc.Journal().SetRecording(false);
    std::vector<std::string> layers;
    for (int i = 0; i < 2000; ++i) layers.push_back("F" + std::to_string(i) + "-Text");
    std::vector<std::string> texts;
    const auto build = Clock::now();
    for (int i = 0; i < 1000000; ++i) {
        const cadengine::Point3 at{500000.0 + (i % 1000) * 10.0, 6000000.0 + (i / 1000) * 10.0, 0};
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
        cad.visibleLayerToggle(texts[size_t(i) * 2477 % texts.size()], "ALL");
        ms.push_back(MsSince(t));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("visibleLayerToggle: median %.3f ms, slowest %.3f ms (target < 50 ms: %s)\n", ms[ms.size() / 2],
                ms.back(), ms.back() < 50.0 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    cad::CADctrlWidget cad;
    LayerCalls(cad);
    Toggles(cad);
    return 0;
}
