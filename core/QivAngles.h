#pragma once
// Angles and angle text. Angles are radians in memory; users read and type them
// as degrees, minutes and seconds ("123.45'06\"" with optional decimals of the
// seconds after the double-quote mark). Bearings are whole-circle, clockwise from
// grid north. The constants are written out as the old routines had them, so
// results agree to the last digit with the files those routines wrote.
#include <cstdint>
#include <string>
#include <string_view>

#include "CoreConstants.h"

namespace Qivutils {

// The legacy values of core/CoreConstants.h under the names the angle routines use.
inline constexpr double kPi = vn::kLegacyPi;
inline constexpr double kTwoPi = vn::kLegacyTwoPi;
inline constexpr double kHalfPi = vn::kLegacyHalfPi;
inline constexpr double kDegreesPerRadian = vn::kLegacyDegreesPerRadian;

// Splits DMS text into its sign ("" or "-") and 16-bit parts (the fraction in
// ten-thousandths of a second). The degree mark is the first "°", else "o", else
// ".", else character 127; minutes and seconds are two digits each by position, so
// "12.3" is 12 degrees 30 minutes. The text is left in its split form. False when
// the text is empty or a part is not a number.
bool ParseDMS(std::string& text, std::string& sign, int16_t& degrees, int16_t& minutes, int16_t& seconds,
              int16_t& fraction);

// Radians of DMS text; 0 when it cannot be parsed.
double DMSToRad(std::string_view text);

// DMS text of an angle: with the decimals flag, n decimals of the seconds follow
// the double-quote mark; without it the seconds are rounded to whole ones.
std::string RadToDMS(double radians, bool decimals = false, int n = 0);

// Gon (400 to a circle) as general number text, "-" in front for a negative angle.
std::string RadToGon(double radians);

// Seconds of arc, rounded: count 0 gives one decimal (the residual display), a
// count above 0 gives that many decimals.
double RadToSec(double radians, int count);

// The angle reduced into 0..2 pi (2 pi itself stays).
double NormaliseAngle(double radians);

// second - first, reduced into -pi..pi.
double AngleDifference(double first, double second);

// The bearing half-way between two bearings.
double MeanBearing(double first, double second);

// The general reader behind DMSToRad, which reads the plain forms directly and
// hands anything else to it; here so tests can hold the two to the same results.
namespace detail {
double GeneralDMSToRad(std::string_view text);
} // namespace detail

} // namespace Qivutils

namespace VN5 {

// Normalises typed DMS text: minutes and seconds of 60 or more carry, degrees of
// 360 or more wrap ("45.3075" gives "045.31'15\""); four digits of decimals
// follow when the text had any above 0. Raises 1443 when the text cannot be read.
std::string enteredAsDMS(std::string_view text);

// Arc cosine by the arc-tangent identity; |x| >= 1 raises 1790.
double arccos(double x);

} // namespace VN5
