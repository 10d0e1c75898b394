#pragma once
// Clothoids (transition curves) of the horizontal alignment, and the working state
// of a position on any element.
//
// A clothoid has the constant RL (signed radius times length) and an origin, the
// chainage of zero curvature; at s metres from the origin the curvature is s / RL
// (positive turning right) and the tangent has turned s^2 / (2 RL). Its points come
// from the Fresnel integrals C and S of tau = s^2 / (2 |RL|), summed as power series
// until further terms no longer change the sums: within a few units of the last
// place over the whole domain the control accepts (local radius at least 1 m, turn
// at most a full circle). Checked against a numerical integration of the Fresnel
// integrals to 1e-9 m in the tests.
#include <optional>

namespace ROADSLib {

// A position on an element, the fields in the order the control has always used.
struct AlignmentState {
    double chainage = 0.0;
    double offset = 0.0;
    double theta = 0.0; // bearing, radians, whole circle, clockwise from grid north
    double cosTheta = 1.0;
    double sinTheta = 0.0;
    double radius = 0.0; // arc: radius; transition: RL, or after evaluation the local radius
    double easting = 0.0;
    double northing = 0.0;
    double queryEasting = 0.0;
    double queryNorthing = 0.0;
};

// A clothoid in its own frame: x along the origin tangent, y to the right.
struct ClothoidFrame {
    double x = 0.0;
    double y = 0.0;
    double turn = 0.0; // signed: negative when RL is negative
    double cosTurn = 1.0;
    double sinTurn = 0.0;
    double localRadius = 0.0; // RL / s (kOriginRadius at the origin)
};

// Brings a bearing into [0, 2 pi).
double NormaliseBearing(double theta);

// The clothoid RL at s from its origin; nullopt where it cannot be evaluated (local
// radius below 1 m, turn beyond a full circle, RL of 0).
std::optional<ClothoidFrame> EvalClothoid(double s, double rl);
// The state at a chainage from the origin state (its chainage the origin chainage,
// its radius RL); nullopt when the clothoid cannot be evaluated there.
std::optional<AlignmentState> ClothoidPoint(const AlignmentState& origin, double chainage);
// The origin state of the clothoid through a start state (its radius RL) whose
// origin chainage is c0; nullopt when it cannot be evaluated at the start.
std::optional<AlignmentState> ClothoidOrigin(const AlignmentState& start, double c0);

} // namespace ROADSLib
