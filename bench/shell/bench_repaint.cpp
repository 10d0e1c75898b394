// Repaints of the program's survey drawing: a project of 1,000,000 GSI-16
// lines (bench_import's survey, or the lines given as the argument) imported
// with the main window shown (offscreen, 1280 x 800), then the drawing redrawn
// as a zoom or a pan redraws it, at the extents ("ze"), zoomed in ("zi", twice)
// and panned ("pl"). Each figure is the median of seven redraws in processor
// time of the window's thread (a busy machine disturbs it less than the
// clock). The reference, timed in the same run at the same view and size: the
// drawing engine's own render of the same drawing into a picture, without the
// program's hooks (the surface, the construction labels, the overlays), as
// bench_cadview renders. Limit: a repaint at most kRepaintRatio times the
// engine's render, and the zoom commands themselves, redraw included, at most
// as much again.
#include "bench/common/BenchLimits.h"
#include "bench/common/GsiBenchFile.h"
#include "bench/common/HeadlessProgramBench.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/HugePageHeap.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/ui/CadView.h"
#include "platform/cadengine/ui/PictureExport.h"
#include "shell/frmStatus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 1000000;
constexpr int kPasses = 7;
constexpr double kRepaintRatio = 2.0;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The median processor time of the calling thread over the passes, in ms.
double MedianMs(const std::function<void()>& pass) {
    std::vector<double> times;
    for (int i = 0; i < kPasses; ++i) {
        const double start = ThreadCpuMs();
        pass();
        times.push_back(ThreadCpuMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct ViewFigures {
    double repaint = 0, engine = 0;
};

// The program's redraw of the view as it stands, and the engine's render of the same view.
ViewFigures Measure(cadengine::CadView& view) {
    ViewFigures f;
    f.repaint = MedianMs([&] {
        view.Regen();
        view.repaint();
    });
    const cadengine::Document& doc = *view.GetDocument();
    cadengine::RenderOptions options = view.renderOptions;
    options.renderMode = view.RenderMode();
    const cadengine::ViewTransform& transform = view.Transform();
    QImage image(static_cast<int>(transform.PixelWidth()), static_cast<int>(transform.PixelHeight()),
                 QImage::Format_RGB32);
    f.engine = MedianMs([&] {
        if (!cadengine::RenderIntoImage(image, doc, nullptr, transform, options)) std::abort();
    });
    return f;
}

} // namespace

int main(int argc, char** argv) {
    vn::RestartWithHugePageHeap(argv); // as the program does
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int lines = argc > 1 ? std::atoi(argv[1]) : kLines;
    int one = 1;
    vn::bench::HeadlessProgramBench bench(one, argv, true);
    if (!bench.Load() || !bench.Program().Window()) return 1;
    VN51Program& program = bench.Program();
    frmAlpha& alpha = program.Alpha();
    const std::string gsi = bench.Folder().root() + "/Site.gsi";
    vn::bench::WriteGsi(gsi, lines);
    alpha.RunCommand("new");
    // As the headless run's answers: the import options, the unknown field
    // codes added, every computation warning accepted.
    vn::ui::AnswerQueue::Instance().Set({"Yes", "Yes", "No", "No", "No"});
    alpha.RunCommand("import " + gsi);
    if (alpha.CommandsFailed != 0 ||
        program.Status().FeedBack().find("Import Complete!") == std::string::npos) {
        std::printf("FAILED: the import did not complete\n");
        return 1;
    }
    QApplication::processEvents();
    cadengine::CadView& view = program.CadWidget().View();
    vn::bench::PrintMachine();
    std::printf("the survey of %d GSI-16 lines: %zu entities in the drawing, view %d x %d\n", lines,
                view.GetDocument()->Model().entities.Count(), view.width(), view.height());
    vn::bench::Limits limits;
    struct Step {
        const char* name;
        const char* command; // run before the view is measured
    };
    const Step steps[] = {
        {"at the extents", "ze"}, {"zoomed in once", "zi"}, {"zoomed in twice", "zi"}, {"panned left", "pl"}};
    for (const Step& step : steps) {
        // The command as the user waits for it: its view change and the redraw it asks.
        const double start = ThreadCpuMs();
        alpha.RunCommand(step.command);
        view.repaint();
        const double command = ThreadCpuMs() - start;
        const ViewFigures f = Measure(view);
        const auto& stats = view.LastStats();
        std::printf("%-16s \"%s\" with its redraw %8.1f ms; a redraw %8.1f ms, the engine's render %7.1f ms: "
                    "%5.2f x (limit %.1f); drawn %zu, as pixels %zu (load %.1f)\n",
                    step.name, step.command, command, f.repaint, f.engine, f.repaint / f.engine,
                    kRepaintRatio, stats.drawn, stats.dotted, vn::bench::LoadAverage());
        limits.AtMost(std::string("a redraw ") + step.name + " against the engine's render",
                      f.repaint / f.engine, kRepaintRatio);
        limits.AtMost(std::string("\"") + step.command + "\" " + step.name + " against the engine's render",
                      command / f.engine, 2 * kRepaintRatio);
    }
    return limits.ExitStatus();
}
