// The adjustment library's numeric constants, each once, with its unit and where it
// comes from. Angles of the data file and the listing are in gon (400 to the circle).
#pragma once

namespace Netadj {

// Pi to double precision; the library keeps no truncated value of it.
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kRadiansPerGon = kPi / 200.0;
inline constexpr double kRadiansPerDegree = kPi / 180.0;
// Sexagesimal seconds per gon (3600 s per degree, 0.9 degree per gon), for residuals.
inline constexpr double kSecondsPerGon = 3240.0;
// Sexagesimal seconds to radians: value / 3600 * 10/9 * pi/200.
inline constexpr double kSecondsToRadians = 1.0 / 3600.0 * 10.0 / 9.0 * kPi / 200.0;
// Gon per radian as the grid correction of grid code 3 writes it (times 10^4): the
// value of the data files' own formula, kept digit for digit.
inline constexpr double kGridCorrectionGonPerRadian = 636619.772368;

// The ellipsoids "&_Ellipsoid:" selects by name: the international (1924) ellipsoid of
// ED50 (ellipsoid 0) and GRS80, which WGS84 and EUREF89 share to the millimetre
// (ellipsoid 1). Semi-major axes in metres; flattenings as the data files' format has
// them (1/297 and 1/298.257222101 to 12 digits).
inline constexpr double kInternationalA = 6378388.0;
inline constexpr double kInternationalFlattening = 0.003367003367;
inline constexpr double kGrs80A = 6378137.0;
inline constexpr double kGrs80Flattening = 0.00335281068118;

// Earth radius used for curvature and refraction when the selected ellipsoid gives
// none of at least kLeastEarthRadius: the mean radius sqrt(M N) of the international
// (1924, ED50) ellipsoid at 56 degrees north, the default central latitude, rounded
// to the metre.
inline constexpr double kFallbackEarthRadius = 6386421.0; // m
inline constexpr double kLeastEarthRadius = 6000000.0;    // m
// Refraction coefficient taken when a file sets -1: Gauss's coefficient of terrestrial
// refraction, the usual value for lines of sight well above the ground.
inline constexpr double kDefaultRefraction = 0.13;
inline constexpr double kRefractionAsDefault = -1.0; // the file's way of asking for it

// Standard error given to a known point that has none of its own: it is then fixed.
inline constexpr double kFixedPointError = 0.00001; // m

// The station of a levelling set-up whose number is 0 and which is no network point
// (other such set-ups carry minus their number).
inline constexpr long kUnnumberedSetUp = -987654321;

// Weight that marks a fixed instrument height in a trig-height group.
inline constexpr double kFixedHeightMarker = -500.0;

// Iterations: converged below this largest correction (m), stopped unconverged after
// the last iteration, and the groups rebuilt when the corrections since the last
// rebuild sum to more than kRebuildAfter (m).
inline constexpr double kConvergedCorrection = 0.0001;
inline constexpr int kLastIteration = 100;
inline constexpr double kRebuildAfter = 5.0;

} // namespace Netadj
