#pragma once
// The core routines' angle constants, once. They are the truncated values the
// survey files of earlier versions were computed with (pi to 14 decimals, 2 pi
// and the degrees per radian cut, not rounded, to the same length), kept so that
// angles, bearings and grid coordinates agree to the last digit with those files.
// They differ from the double nearest pi by about 3e-15 (relative 1e-15): 6 nm at
// the earth's radius. Code that needs pi as exact as a double uses std::numbers::pi.

namespace vn {

inline constexpr double kLegacyPi = 3.14159265358979;
inline constexpr double kLegacyTwoPi = 6.28318530717958;
inline constexpr double kLegacyHalfPi = 1.570796326794895;
inline constexpr double kLegacyThreeHalfPi = 4.712388980384685;
inline constexpr double kLegacyDegreesPerRadian = 57.2957795130823;

} // namespace vn
