// The grid on screen with a large outlined table: 200,000 rows by 40 columns in
// three outline levels, 30% of the rows hidden and some nodes collapsed, painted
// offscreen at 1,200 by 800. Prints the time of a paint at the top, the middle,
// the end and after a page scroll (target: under 16 ms each), and of ShowCell to
// row 150,000, collapse-all and expand-all with the paint that follows (target:
// under 100 ms each). Each figure is the median of several runs.
#include "bench/common/BenchLimits.h"
#include "platform/ui/gridview/GridView.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kRows = 200000;
constexpr int kCols = 40;
constexpr int kRuns = 15;

// Levels: a level-1 node every 2,000 rows, level 2 every 200, level 3 every 20.
vn::grid::Grid MakeGrid() {
    vn::grid::Grid grid(kRows, kCols, 1, 1);
    std::mt19937 random(11);
    for (int c = 0; c < kCols; ++c) grid.SetTextMatrix(0, c, "Column " + std::to_string(c));
    for (int r = 1; r < kRows; ++r) {
        const int level = r % 2000 == 1 ? 1 : r % 200 == 1 ? 2 : r % 20 == 1 ? 3 : 0;
        grid.Outline().SetIsSubTotal(r, level > 0);
        grid.Outline().SetLevel(r, level);
        grid.SetTextMatrix(r, 0, (level ? "Node " : "P") + std::to_string(r));
        for (int c = 1; c < kCols; ++c)
            grid.SetTextMatrix(r, c, std::to_string(1000 + (r * 7 + c) % 9973) + ".125");
        if (level == 0 && random() % 100 < 33) grid.SetRowHidden(r, true); // with the nodes: 30% of the rows
        if (level == 3 && random() % 5 == 0) grid.Outline().SetIsCollapsed(r, true);
    }
    grid.SetSetting(vn::grid::GridSetting::OutlineBar, 1);
    grid.SetSetting(vn::grid::GridSetting::Ellipsis, 1);
    return grid;
}

double MedianMs(const std::function<void()>& prepare, const std::function<void()>& timed) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        timed();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Report(const char* what, double ms, double target) {
    std::printf("%-44s %8.2f ms  (target under %3.0f ms: %s)\n", what, ms, target,
                ms < target ? "met" : "MISSED");
    vn::bench::RunLimits().AtMost(std::string(what) + " ms", ms, target);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vn::grid::Grid grid = MakeGrid();
    int hidden = 0;
    for (int r = 1; r < kRows; ++r) hidden += grid.RowHidden(r) ? 1 : 0;
    std::printf("grid: %d rows, %d columns, %.1f%% hidden\n", kRows, kCols, 100.0 * hidden / kRows);

    vn::ui::GridView view(grid);
    view.resize(1200, 800);
    view.show();
    QCoreApplication::processEvents();
    QImage frame(view.viewport()->size(), QImage::Format_RGB32);
    auto paint = [&] { view.viewport()->render(&frame); };
    auto scrollTo = [&](int row) {
        grid.SetSetting(vn::grid::GridSetting::TopRow, row);
        view.Refresh();
    };
    paint();
    std::printf("shown rows: %d\n", view.RowMap().Count());

    Report("paint at the top", MedianMs([&] { scrollTo(1); }, paint), 16);
    Report("paint in the middle", MedianMs([&] { scrollTo(kRows / 2); }, paint), 16);
    Report("paint at the end", MedianMs([&] { scrollTo(kRows - 1); }, paint), 16);
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    Report("page down and paint",
           MedianMs([&] { scrollTo(kRows / 3); },
                    [&] {
                        QApplication::sendEvent(&view, &pageDown);
                        paint();
                    }),
           16);
    Report("ShowCell(150000) and paint",
           MedianMs([&] { scrollTo(1); },
                    [&] {
                        view.ShowCell(150000, 30);
                        paint();
                    }),
           100);
    Report("collapse all (Outline 1) and paint",
           MedianMs(
               [&] {
                   grid.Outline().CollapseToLevel(-1);
                   view.Refresh();
                   paint();
               },
               [&] {
                   grid.Outline().CollapseToLevel(1);
                   view.Refresh();
                   paint();
               }),
           100);
    Report("expand all (Outline -1) and paint",
           MedianMs(
               [&] {
                   grid.Outline().CollapseToLevel(1);
                   view.Refresh();
                   paint();
               },
               [&] {
                   grid.Outline().CollapseToLevel(-1);
                   view.Refresh();
                   paint();
               }),
           100);
    std::printf("row map rebuilds: %d\n", view.RowMap().Rebuilds());
    return vn::bench::RunLimits().ExitStatus();
}
