// Extraction and means over a generated raw grid: set-ups along a traverse, each
// observing the previous and next station and a side station on two faces and six
// rounds, with three detail shots; 40 raw rows a set-up. Run at several sizes, the
// time per row shows whether the work grows linearly (BigO below).
#include "bench/common/GoogleBenchLimits.h"
#include "compute/Accept.h"
#include "compute/ControlExtraction.h"
#include "compute/LeastSquares.h"
#include "compute/Means.h"
#include "compute/MensorControl.h"
#include "compute/NetadjLibrary.h"
#include "compute/Reports.h"
#include "compute/StationSolving.h"
#include "compute/TableEditing.h"
#include "compute/TraverseAdjustment.h"
#include "compute/TraverseSearch.h"
#include "compute/tests/RawFixture.h"
#include "core/AppGlobals.h"
#include "core/QivAngles.h"
#include "core/QivFiles.h"
#include "core/QivGeometry.h"
#include "testsupport/TempFolder.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

namespace {

using vn::compute::test::RawBuilder;

// The bench's own scratch folder, removed when it ends: the work folder and
// data root of every computation here, so that nothing (the least-squares
// files, "Report.html") lands in the folder the bench was started from.
const std::string& ScratchFolder() {
    static const vn::test::TempFolder folder;
    static const std::string path = folder.path().string();
    return path;
}

std::string Dms(double radians) {
    return Qivutils::RadToDMS(Qivutils::NormaliseAngle(radians), true, 1);
}

vn::grid::Grid Generate(int setups) {
    RawBuilder raw;
    for (int i = 0; i < setups; ++i) {
        std::string here = "T" + std::to_string(i);
        raw.Setup(here, "1.500");
        const std::string targets[] = {"T" + std::to_string(i == 0 ? setups : i - 1),
                                       "T" + std::to_string(i + 1), "R" + std::to_string(i)};
        for (int round = 0; round < 6; ++round) {
            double orientation = round * 0.5 + i * 1e-3;
            for (int face = 0; face < 2; ++face)
                for (int t = 0; t < 3; ++t) {
                    double direction = t * 2.0 - orientation + (round + face) * 1e-6;
                    raw.Control(targets[t], "1.600", Dms(direction + face * Qivutils::kPi),
                                face ? "271.00'00\"" : "089.00'00\"", t == 2 ? "35.000" : "120.000");
                }
        }
        for (int shot = 0; shot < 3; ++shot) raw.grid().AddItem("");
    }
    return std::move(raw.grid());
}

void BM_ExtractAndMeans(benchmark::State& state) {
    vn::grid::Grid raw = Generate(static_cast<int>(state.range(0)));
    vn::CompSettings settings;
    vn::compute::CompModuleState module;
    // One untimed pass first, so that every size is timed with the heap already
    // grown. The first pass of a size pays the kernel for fresh pages (400-800 ms
    // here, more than the computation itself), and whether Google Benchmark then
    // ran the size again warm depended on that first pass's time against its half
    // second: the smallest size came out either cold or warm, 64 or 500 ms.
    {
        vn::compute::Computation warmUp(raw, settings, module);
        vn::compute::modVarnelComps::ExtractControlObservations(warmUp);
        vn::compute::modVarnelComps::ComputeMeans(warmUp);
    }
    for (auto _ : state) {
        auto c = std::make_unique<vn::compute::Computation>(raw, settings, module);
        auto t0 = std::chrono::steady_clock::now();
        vn::compute::modVarnelComps::ExtractControlObservations(*c);
        auto t1 = std::chrono::steady_clock::now();
        vn::compute::modVarnelComps::ComputeMeans(*c);
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(c->tables.VSHA.Rows());
        state.PauseTiming(); // freeing the tables is not part of the computation
        c.reset();
        auto t3 = std::chrono::steady_clock::now();
        state.ResumeTiming();
        state.counters["extract_ms"] = std::chrono::duration<double, std::milli>(t1 - t0).count();
        state.counters["means_ms"] = std::chrono::duration<double, std::milli>(t2 - t1).count();
        state.counters["free_ms"] = std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    state.SetComplexityN(raw.Rows() - 1);
    state.counters["raw_rows"] = raw.Rows() - 1;
    state.counters["us_per_row"] =
        benchmark::Counter(static_cast<double>(raw.Rows() - 1),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_ExtractAndMeans)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

namespace {

// A network of traverses: chains of 19 stations between fixed stations (each
// fixed station with an angle-only backsight), every station observing its
// neighbours with angles and distances.
vn::grid::Grid TraverseNetwork(int stations) {
    RawBuilder raw;
    auto name = [](int i) { return "S" + std::to_string(i); };
    auto E = [](int i) { return i * 100.0; };
    auto N = [](int i) { return (i % 2) * 30.0; };
    for (int i = 0; i < stations; i += 20) {
        raw.Station(name(i), std::to_string(E(i)), std::to_string(N(i)), "10");
        raw.Station("BS" + std::to_string(i), std::to_string(E(i)), std::to_string(N(i) + 500), "10");
    }
    for (int i = 0; i < stations; ++i) {
        raw.Setup(name(i), "1.5");
        std::vector<std::pair<std::string, std::pair<double, double>>> targets;
        if (i % 20 == 0) targets.push_back({"BS" + std::to_string(i), {E(i), N(i) + 500}});
        if (i > 0) targets.push_back({name(i - 1), {E(i - 1), N(i - 1)}});
        if (i + 1 < stations) targets.push_back({name(i + 1), {E(i + 1), N(i + 1)}});
        for (const auto& [t, p] : targets) {
            double bearing = Qivutils::GetBearing(E(i), N(i), p.first, p.second);
            bool backsight = t.rfind("BS", 0) == 0;
            double d = std::hypot(p.first - E(i), p.second - N(i));
            raw.Control(t, "1.5", Dms(bearing - 0.3 * i), "090.00'00\"", backsight ? "" : std::to_string(d));
        }
    }
    return std::move(raw.grid());
}

void BM_SolveNetwork(benchmark::State& state) {
    vn::grid::Grid raw = TraverseNetwork(static_cast<int>(state.range(0)));
    vn::CompSettings settings;
    vn::compute::CompModuleState module;
    vn::compute::MensorControl mensor;
    mensor.Load(VN_MENSOR_LIBRARY);
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<vn::compute::Computation>(raw, settings, module);
        c->mensor = mensor.Control();
        vn::compute::modVarnelComps::GetRawData(*c);
        state.ResumeTiming();
        vn::compute::modVarnelComps::ResetStations(*c, false);
        state.counters["stations"] = c->tables.STNGrid.Rows() - 1;
        state.counters["traverses"] = c->routeList.size();
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SolveNetwork)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The least-squares path of a solved network: the plan and level data files, the
// library, the read-back and the write-back into the raw grid. "netadj_s" is the
// time inside the library, so the rest is the overhead of our own steps.
void BM_LeastSquaresRun(benchmark::State& state) {
    vn::grid::Grid raw = TraverseNetwork(static_cast<int>(state.range(0)));
    vn::CompSettings settings;
    vn::compute::CompModuleState module;
    vn::compute::MensorControl mensor;
    mensor.Load(VN_MENSOR_LIBRARY);
    vn::App().bTestSuite = true; // the accept step asks nothing
    const std::string& folder = ScratchFolder();
    using namespace vn::compute::modVarnelComps;
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<vn::compute::Computation>(raw, settings, module);
        c->mensor = mensor.Control();
        GetRawData(*c);
        ResetStations(*c, false);
        c->workFolder = c->dataRoot = folder;
        c->netadjPath = VN_NETADJ_LIBRARY;
        state.ResumeTiming();
        double inside = 0;
        for (int mode : {kLsqPlan, kLsqLevels}) {
            DoLeastSquares(*c, mode);
            inside += vn::compute::NetadjLibrary::At(VN_NETADJ_LIBRARY).LastRunSeconds();
        }
        btnAccept_Click_Handler(*c);
        state.counters["netadj_s"] = inside;
        state.counters["stations"] = c->tables.STNGrid.Rows() - 1;
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LeastSquaresRun)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The combined report of tables holding the given number of rows in all.
void BM_MakeReport(benchmark::State& state) {
    vn::grid::Grid raw(1, 2, 1, 0);
    vn::CompSettings settings;
    vn::compute::CompModuleState module;
    vn::compute::Computation c(raw, settings, module);
    vn::grid::Grid& control = c.tables.gridCONTROL;
    const int rows = static_cast<int>(state.range(0));
    control.SetRows(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        control.SetTextMatrix(r, 0, std::to_string(r / 10));
        control.SetTextMatrix(r, 3, "S" + std::to_string(r / 10));
        control.SetTextMatrix(r, 4, "T<" + std::to_string(r) + ">");
        control.SetTextMatrix(r, 7, "123.45'06\"");
        control.SetTextMatrix(r, 9, "120.0000");
    }
    std::string path = ScratchFolder() + "/Report.html";
    for (auto _ : state) {
        std::string target = path;
        vn::compute::modVarnelComps::MakeReport(c, target);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_MakeReport)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

namespace {

// A ladder: two chains of stations joined by a rung every fifth station, fixed
// stations with backsights at the four corners, so that routes interlink and the
// traverse search branches at every rung.
vn::grid::Grid Ladder(int stations) {
    RawBuilder raw;
    const int perSide = stations / 2;
    auto name = [](int side, int i) { return std::string(side ? "U" : "L") + std::to_string(i); };
    auto E = [](int, int i) { return i * 80.0; };
    auto N = [](int side, int i) { return side * 120.0 + (i % 3) * 7.0; };
    for (int side = 0; side < 2; ++side)
        for (int i : {0, perSide - 1}) {
            raw.Station(name(side, i), std::to_string(E(side, i)), std::to_string(N(side, i)), "10");
            raw.Station("B" + name(side, i), std::to_string(E(side, i) - 300), std::to_string(N(side, i)),
                        "10");
        }
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < perSide; ++i) {
            raw.Setup(name(side, i), "1.5");
            std::vector<std::pair<std::string, std::pair<double, double>>> targets;
            if (i == 0 || i == perSide - 1)
                targets.push_back({"B" + name(side, i), {E(side, i) - 300, N(side, i)}});
            if (i > 0) targets.push_back({name(side, i - 1), {E(side, i - 1), N(side, i - 1)}});
            if (i + 1 < perSide) targets.push_back({name(side, i + 1), {E(side, i + 1), N(side, i + 1)}});
            if (i % 5 == 2) targets.push_back({name(1 - side, i), {E(1 - side, i), N(1 - side, i)}});
            for (const auto& [t, p] : targets) {
                double bearing = Qivutils::GetBearing(E(side, i), N(side, i), p.first, p.second);
                bool backsight = t[0] == 'B';
                double d = std::hypot(p.first - E(side, i), p.second - N(side, i));
                raw.Control(t, "1.5", Dms(bearing - 0.2 * i), "090.00'00\"",
                            backsight ? "" : std::to_string(d));
            }
        }
    }
    return std::move(raw.grid());
}

void BM_TraverseSearch(benchmark::State& state) {
    vn::grid::Grid raw = Ladder(static_cast<int>(state.range(0)));
    vn::CompSettings settings;
    vn::compute::CompModuleState module;
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<vn::compute::Computation>(raw, settings, module);
        vn::compute::modVarnelComps::GetRawData(*c);
        vn::compute::TraverseProgress progress;
        state.ResumeTiming();
        vn::compute::modVarnelComps::TravAnalysis(*c, progress);
        state.counters["routes"] = c->tables.VSRoutes.Rows() - 1;
        state.counters["traverses"] = c->routeList.size();
        state.counters["stopped_at_bound"] = c->feedback.empty() ? 0 : 1;
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TraverseSearch)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

namespace {

// One traverse of `setups` set-ups between two fixed stations, each end with a
// fixed backsight, every set-up observing the stations before and after it on two
// faces; the line wanders so that no two legs share a bearing.
vn::grid::Grid LongTraverse(int setups, bool fixedEnds) {
    RawBuilder raw;
    auto name = [](int i) { return "T" + std::to_string(i); };
    auto E = [](int i) { return i * 95.0 + (i % 3) * 11.0; };
    auto N = [](int i) { return (i % 4) * 23.0 + i * 7.0; };
    const int last = setups - 1;
    auto fixed = [&](int i) { return fixedEnds && (i == 0 || i == last); };
    for (int i : {0, last}) {
        if (!fixed(i)) continue;
        raw.Station(name(i), std::to_string(E(i)), std::to_string(N(i)), "10");
        raw.Station("B" + name(i), std::to_string(E(i)), std::to_string(N(i) + 500), "10");
    }
    for (int i = 0; i < setups; ++i) {
        raw.Setup(name(i), "1.5");
        std::vector<std::pair<std::string, std::pair<double, double>>> targets;
        if (fixed(i)) targets.push_back({"B" + name(i), {E(i), N(i) + 500}});
        if (i > 0) targets.push_back({name(i - 1), {E(i - 1), N(i - 1)}});
        if (i < last) targets.push_back({name(i + 1), {E(i + 1), N(i + 1)}});
        for (const auto& [t, p] : targets) {
            const double bearing = Qivutils::GetBearing(E(i), N(i), p.first, p.second);
            const bool backsight = t[0] == 'B';
            const double d = std::hypot(p.first - E(i), p.second - N(i));
            raw.Control(t, "1.5", Dms(bearing - 0.3 * i), "090.00'00\"", backsight ? "" : std::to_string(d));
        }
        for (int shot = 0; shot < 2; ++shot)
            raw.Control(std::to_string(i * 2 + shot + 1), "1.5", shot ? "045.00'00\"" : "135.00'00\"",
                        "090.00'00\"", "10.000", "DATA");
    }
    return std::move(raw.grid());
}

// Processor time of the whole process (the adjustment's threads included): the
// growth limit reads it, as the wall time of the files written follows the load.
double ProcessorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Processor time of this thread alone: the accept step runs on it.
double ThreadProcessorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The computation of one long traverse as the program runs it: the control read
// and meaned, the stations reset and solved, the traverse adjusted, the least
// squares, the report and the accept. "us_per_setup" may not grow with the set-ups.
constexpr int kTraversePasses = 3;

void BM_StationsOfATraverse(benchmark::State& state) {
    const int setups = static_cast<int>(state.range(0));
    vn::grid::Grid raw = LongTraverse(setups, state.range(1) != 0);
    vn::CompSettings settings;
    vn::compute::CompModuleState module;
    vn::compute::MensorControl mensor;
    mensor.Load(VN_MENSOR_LIBRARY);
    vn::App().bTestSuite = true; // the accept step asks nothing
    const std::string& folder = ScratchFolder();
    using namespace vn::compute::modVarnelComps;
    using Clock = std::chrono::steady_clock;
    // The figures of the pass with the least processor time: a single pass of the
    // largest size once fell into a slower spell of the machine (every step 40 %
    // dearer than in the runs before and after), and the growth read it as the
    // computation's.
    std::map<std::string, double> fastest;
    for (auto _ : state) {
        std::map<std::string, double> figures;
        state.PauseTiming();
        vn::grid::Grid copy = raw;
        auto c = std::make_unique<vn::compute::Computation>(copy, settings, module);
        c->mensor = mensor.Control();
        c->workFolder = c->dataRoot = folder;
        c->netadjPath = VN_NETADJ_LIBRARY;
        state.ResumeTiming();
        const double cpuBefore = ProcessorSeconds();
        std::vector<Clock::time_point> at{Clock::now()};
        GetRawData(*c);
        at.push_back(Clock::now());
        btnReset_Click_Handler(*c);
        at.push_back(Clock::now());
        btnAdjust_Click_Handler(*c);
        at.push_back(Clock::now());
        btnLsq_Click_Handler(*c);
        at.push_back(Clock::now());
        LoadReports(*c);
        std::string report;
        MakeReport(*c, report);
        at.push_back(Clock::now());
        const double acceptCpu = ThreadProcessorSeconds();
        btnAccept_Click_Handler(*c);
        figures["accept_cpu_ms"] = (ThreadProcessorSeconds() - acceptCpu) * 1e3;
        at.push_back(Clock::now());
        figures["cpu_ms"] = (ProcessorSeconds() - cpuBefore) * 1e3;
        const char* names[] = {"read_ms", "reset_ms", "adjust_ms", "lsq_ms", "report_ms", "accept_ms"};
        for (std::size_t k = 0; k + 1 < at.size(); ++k)
            figures[names[k]] = std::chrono::duration<double, std::milli>(at[k + 1] - at[k]).count();
        figures["stations"] = c->tables.STNGrid.Rows() - 1;
        figures["traverses"] = c->routeList.size();
        figures["routes"] = c->tables.VSRoutes.Rows() - 1;
        if (fastest.empty() || figures["cpu_ms"] < fastest["cpu_ms"]) fastest = figures;
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
    for (const auto& [name, value] : fastest) state.counters[name] = value;
    state.counters["us_per_setup"] =
        benchmark::Counter(static_cast<double>(setups),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_StationsOfATraverse)
    ->ArgsProduct({{100, 400, 1600, 6400}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kTraversePasses);

} // namespace

// Limits: about one and a half times the figures measured on two cores at load
// 20-22 (docs/benchmarks.md), and the time a raw row takes may not grow with the
// number of set-ups.
int main(int argc, char** argv) {
    const auto runs = vn::bench::RunGoogleBenchmarksWithin(argc, argv,
                                                           {{"BM_ExtractAndMeans/5000", 8000},
                                                            {"BM_SolveNetwork/500/iterations:1", 100},
                                                            {"BM_SolveNetwork/2000/iterations:1", 200},
                                                            {"BM_LeastSquaresRun/2000/iterations:1", 1500},
                                                            {"BM_MakeReport/200000/iterations:1", 1000},
                                                            {"BM_TraverseSearch/500/iterations:1", 2000}});
    const auto* small = vn::bench::FindRun(runs, "BM_ExtractAndMeans/1250");
    const auto* large = vn::bench::FindRun(runs, "BM_ExtractAndMeans/5000");
    if (small && large) {
        const double growth = large->counters.at("us_per_row") / small->counters.at("us_per_row");
        std::printf("time a raw row at 5,000 set-ups against 1,250: %.2f (limit 1.5)\n", growth);
        vn::bench::RunLimits().AtMost("extraction time a row, 5,000 set-ups against 1,250", growth, 1.5);
    }
    // A set-up's processor time in the whole computation of one traverse may not grow
    // with the set-ups (the resections read the whole control table for each
    // station: 7.8 times the time for 4 times the set-ups, 1,600 to 6,400). Nor may
    // the accept step's (each observation's set-up row was looked up by a walk to
    // the top of the raw grid: 14-17 times the time for 4 times the set-ups; after,
    // 4.6-6 times at load 20-23, the smaller run too short to time closely).
    const struct {
        int small, large;
        const char* ends;
        double limit;
        const char* counter = "cpu_ms";
        const char* what = "traverse";
    } growth[] = {{100, 400, "0", 1.5},
                  {1600, 6400, "0", 1.5},
                  {1600, 6400, "1", 1.5},
                  {1600, 6400, "0", 2.0, "accept_cpu_ms", "accept step"},
                  {1600, 6400, "1", 2.0, "accept_cpu_ms", "accept step"}};
    for (const auto& g : growth) {
        const std::string name = "BM_StationsOfATraverse/";
        const std::string passes = "/iterations:" + std::to_string(kTraversePasses);
        const auto* small = vn::bench::FindRun(runs, name + std::to_string(g.small) + "/" + g.ends + passes);
        const auto* large = vn::bench::FindRun(runs, name + std::to_string(g.large) + "/" + g.ends + passes);
        if (!small || !large) continue;
        const double ratio =
            (large->counters.at(g.counter) / g.large) / (small->counters.at(g.counter) / g.small);
        const std::string what = std::string(g.what) + " processor time a set-up, " +
                                 std::to_string(g.large) + " against " + std::to_string(g.small) +
                                 (g.ends[0] == '1' ? " set-ups, fixed ends" : " set-ups, free");
        std::printf("%s: %.2f (limit %.1f)\n", what.c_str(), ratio, g.limit);
        vn::bench::RunLimits().AtMost(what, ratio, g.limit);
    }
    return vn::bench::RunLimits().ExitStatus();
}
