#pragma once
// Test cases run at survey coordinates (E 500000, N 6000000) and must keep 1e-6 m.
#include "platform/cadengine/Geometry.h"

namespace cadengine::testing {

constexpr double E = 500000.0;
constexpr double N = 6000000.0;
constexpr double kAccuracy = 1e-6;

// Internal to each test file: SampleDrawing.h has an At of its own about another
// origin, and two inline functions of one name would be one function to the linker.
namespace {
inline Point3 At(double x, double y, double z = 0) {
    return {E + x, N + y, z};
}
} // namespace

} // namespace cadengine::testing
