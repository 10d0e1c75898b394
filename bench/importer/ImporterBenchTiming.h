#pragma once
// Timing shared by the importer's benchmarks: seconds since a start, and the best
// of three runs of a body.
#include <algorithm>
#include <chrono>

namespace importer::bench {

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class Body> double BestOfThree(Body body) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        auto start = std::chrono::steady_clock::now();
        body();
        best = std::min(best, SecondsSince(start));
    }
    return best;
}

} // namespace importer::bench
