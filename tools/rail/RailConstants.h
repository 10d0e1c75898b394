#pragma once
// The fixed figures of the track-measuring trolley and the tolerances of the
// rail tools, each with its unit and why it has that value.
#include <cstddef>

namespace vn::rail {

// The trolley's geometry (metres): the prism's horizontal offset from the
// first rail head's gauge face and its height above the rail heads, and the
// distance between the rail centres that the cant is measured over. They are
// the trolley's own and are not taken from the project settings.
inline constexpr double kPrismOffset = 0.08058328;
inline constexpr double kPrismHeight = 0.3135498;
inline constexpr double kRailCentres = 1.5;

// Gauge and paddle limits (metres); a value on the limit passes.
inline constexpr double kGaugeMax = 1.475;
inline constexpr double kGaugeMin = 1.425;
inline constexpr double kPaddleMax = 0.045;

// The track bearing at a point: neighbours are read until the first one more
// than this far away in plan (metres), and the bearings behind and ahead must
// agree within this angle (radians, about 1.26 degrees).
inline constexpr double kBearingReach = 0.2;
inline constexpr double kBearingAgreement = 0.022;
// No track bearing could be found.
inline constexpr double kNoBearing = -999.0;

// Orientation check: the distances of a point and its two bracketing points
// from the set-up must agree within this (metres); a larger difference than
// kNoDifference is never a bracket.
inline constexpr double kBracketAgreement = 0.5;
inline constexpr double kNoDifference = 9999.999;

// Track-machine records are written every this many metres of chainage, and
// the status box is flushed to the file when it passes this many characters.
inline constexpr double kStationInterval = 5.0;
inline constexpr std::size_t kStatusFlushSize = 60000;

} // namespace vn::rail
