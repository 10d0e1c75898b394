// Extraction and means over a generated raw grid: set-ups along a traverse, each
// observing the previous and next station and a side station on two faces and six
// rounds, with three detail shots; 40 raw rows a set-up. Run at several sizes, the
// time per row shows whether the work grows linearly (BigO below).
#include "ControlExtraction.h"
#include "Means.h"
#include "QivAngles.h"
#include "RawFixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <cstdio>

namespace {

using vn::compute::test::RawBuilder;

std::string Dms(double radians) { return Qivutils::RadToDMS(Qivutils::NormaliseAngle(radians), true, 1); }

vn::grid::Grid Generate(int setups) {
    RawBuilder raw;
    for (int i = 0; i < setups; ++i) {
        std::string here = "T" + std::to_string(i);
        raw.Setup(here, "1.500");
        const std::string targets[] = {"T" + std::to_string(i == 0 ? setups : i - 1), "T" + std::to_string(i + 1),
                                       "R" + std::to_string(i)};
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
    state.counters["us_per_row"] = benchmark::Counter(
        static_cast<double>(raw.Rows() - 1), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_ExtractAndMeans)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
