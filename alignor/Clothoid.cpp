#include "Clothoid.h"

#include <cmath>

#include "Constants.h"

namespace ROADSLib {
namespace {

// Most terms the series may need: beyond a turn of 2 pi the terms fall below the
// last place of the sums well before this.
constexpr int kMostSeriesTerms = 200;

struct Fresnel {
    double c = 1.0; // integral from 0 to 1 of cos(tau u^2)
    double s = 0.0; // integral from 0 to 1 of sin(tau u^2)
};

// Power terms t_n = tau^n / n!, each divided by 2n + 1, with the signs cycling
// +, -, -, + by n modulo 4: even n build C, odd n build S. Summed until two
// successive terms, past the largest, leave their sums unchanged.
Fresnel FresnelSeries(double tau) {
    Fresnel f;
    double term = 1.0;
    bool previousChanged = true;
    for (int n = 1; n < kMostSeriesTerms; ++n) {
        term *= tau / n;
        const double part = term / (2 * n + 1);
        double& sum = (n % 2 == 0) ? f.c : f.s;
        const double before = sum;
        sum += (n % 4 == 1 || n % 4 == 0) ? part : -part;
        const bool changed = sum != before;
        if (n > tau && !changed && !previousChanged) break;
        previousChanged = changed;
    }
    return f;
}

} // namespace

double NormaliseBearing(double theta) {
    if (theta < 0.0) theta += kTwoPi;
    if (theta >= kTwoPi) theta -= kTwoPi;
    return theta;
}

std::optional<ClothoidFrame> EvalClothoid(double s, double rl) {
    if (rl == 0.0 || !std::isfinite(s)) return std::nullopt;
    const double distance = std::fabs(s);
    const bool atOrigin = distance < kOriginDistance;
    const double unsignedRadius = atOrigin ? kOriginRadius : std::fabs(rl) / distance;
    if (unsignedRadius < kMinimumLocalRadius) return std::nullopt;
    const double tau = s * s / (2.0 * std::fabs(rl));
    if (tau > kMaximumTurn) return std::nullopt;

    const Fresnel f = FresnelSeries(tau);
    const double sign = rl < 0.0 ? -1.0 : 1.0;
    ClothoidFrame frame;
    frame.x = s * f.c;
    frame.y = sign * s * f.s;
    frame.turn = sign * tau;
    frame.cosTurn = std::cos(tau);
    frame.sinTurn = sign * std::sin(tau);
    frame.localRadius = atOrigin ? kOriginRadius : rl / s;
    return frame;
}

std::optional<AlignmentState> ClothoidPoint(const AlignmentState& origin, double chainage) {
    const auto frame = EvalClothoid(chainage - origin.chainage, origin.radius);
    if (!frame) return std::nullopt;
    AlignmentState state = origin;
    state.chainage = chainage;
    state.offset = 0.0;
    state.easting = origin.easting + frame->x * origin.sinTheta + frame->y * origin.cosTheta;
    state.northing = origin.northing + frame->x * origin.cosTheta - frame->y * origin.sinTheta;
    state.theta = NormaliseBearing(origin.theta + frame->turn);
    state.cosTheta = origin.cosTheta * frame->cosTurn - origin.sinTheta * frame->sinTurn;
    state.sinTheta = origin.sinTheta * frame->cosTurn + origin.cosTheta * frame->sinTurn;
    state.radius = frame->localRadius;
    return state;
}

std::optional<AlignmentState> ClothoidOrigin(const AlignmentState& start, double c0) {
    const auto frame = EvalClothoid(start.chainage - c0, start.radius);
    if (!frame) return std::nullopt;
    AlignmentState origin = start;
    origin.chainage = c0;
    origin.offset = 0.0;
    origin.theta = NormaliseBearing(start.theta - frame->turn);
    origin.cosTheta = start.cosTheta * frame->cosTurn + start.sinTheta * frame->sinTurn;
    origin.sinTheta = start.sinTheta * frame->cosTurn - start.cosTheta * frame->sinTurn;
    origin.easting = start.easting - frame->x * origin.sinTheta - frame->y * origin.cosTheta;
    origin.northing = start.northing - frame->x * origin.cosTheta + frame->y * origin.sinTheta;
    return origin;
}

} // namespace ROADSLib
