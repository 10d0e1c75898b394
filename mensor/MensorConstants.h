#pragma once
// The resection computations' constants, once. Angles in radians, lengths in
// metres. Pi and its multiples are the doubles nearest their exact values; the
// guard and tolerance values are those the computations have always used, so
// that a station resected today agrees with one resected before.

namespace mensor {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kHalfPi = 1.570796326794897;     // the bearing due east
inline constexpr double kThreeHalfPi = 4.71238898038469; // the bearing due west
inline constexpr double kInvPi = 0.3183098861837907;     // counts whole half turns
inline constexpr double kInvTwoPi = 0.15915494309189535; // counts whole turns
inline constexpr double kTiny = 1e-10;                   // coincidence and degeneracy tolerance
inline constexpr double kPiLessTiny = 3.141592653489793; // pi - kTiny, upper guard of the cotangent
inline constexpr double kGuard = 9999999999.0;           // guarded cotangent; failed residual sum

} // namespace mensor
