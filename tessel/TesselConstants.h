#pragma once
// Mathematical constants of the surface control.
namespace TESSELLib {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kFullTurn = 2.0 * kPi;

// Bearings are computed with pi cut to seven decimals, and its multiples cut the
// same way, because the model reports and stored files of earlier versions carry
// bearings made with these values; an exact pi would change their last digits.
inline constexpr double kLegacyPi = 3.1415926;
inline constexpr double kLegacyHalfPi = 1.5707963;
inline constexpr double kLegacyThreeHalfPi = 4.7123889;
inline constexpr double kLegacyTwoPi = 6.2831852;

} // namespace TESSELLib
