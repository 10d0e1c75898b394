#pragma once
// Every constant of the road alignment control in one place: angles, the sentinels
// its callers rely on, and the tolerances of its geometry with their units.
#include <numbers>

namespace ROADSLib {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;
inline constexpr double kHalfPi = 0.5 * std::numbers::pi;

// -1 in an output means "no answer"; callers preset it and read it back.
inline constexpr double kNoAnswer = -1.0;
// Offset and level of a template point that is not in the cross section.
inline constexpr double kTemplateNotFound = 999.999;
// convertToChOff projects a point lying on no element onto the last element when
// the caller presets the chainage strictly inside this window.
inline constexpr double kProjectPresetLow = 998.0;
inline constexpr double kProjectPresetHigh = 999.9;
// The FRG writer's placeholder END lines: easting and northing -1 (horizontal),
// level and gradient -1 (vertical).
inline constexpr double kPlaceholder = -1.0;

// Clothoids: |s| below this (m) counts as the origin itself, where the local
// radius is taken as kOriginRadius (m).
inline constexpr double kOriginDistance = 1e-9;
inline constexpr double kOriginRadius = 999999.0;
// A clothoid is evaluated only where its radius is at least this (m) and its turn
// from the origin at most a full circle (rad).
inline constexpr double kMinimumLocalRadius = 1.0;
inline constexpr double kMaximumTurn = kTwoPi;
// Projection onto a clothoid: Newton steps stop when both corrections are below
// this (m), or below the rounding of the coordinates themselves for large ones;
// at most kNewtonSteps steps; a point at or beyond the centre of curvature
// (scale factor below kMinimumScale) cannot be projected.
inline constexpr double kNewtonTolerance = 1e-9;
inline constexpr int kNewtonSteps = 99;
inline constexpr double kMinimumScale = 0.00001;
// A point closer than this (m) to an arc's centre has no bearing from it.
inline constexpr double kCentreDistance = 1e-9;
// A projection passes its element's end only when it lies beyond the next start by
// more than this (m): rounding at a joint must not move a point to the corner rule,
// whose offset is unsigned.
inline constexpr double kJointTolerance = 1e-6;
// Several candidate elements: only offsets below this bound (m) can win.
inline constexpr double kCandidateOffsetBound = 9999.999;

// Code table lines: the code cut to this many characters.
inline constexpr int kCodeWidth = 20;
inline constexpr char kNoCodeName[] = "Qiv-NULL";
inline constexpr char kCentreLineCode[] = "CL";

} // namespace ROADSLib
