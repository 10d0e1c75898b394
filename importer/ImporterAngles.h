#pragma once
// Angle text of the importer: DMS text ("123.45'30\"", seconds rounded) with the
// angle in radians beside it. Degrees are turned into radians with pi written to
// nine decimals, as earlier importers did, so decimal-degree values agree with
// the grids they wrote (the difference to the exact value is about 4E-10 of the
// angle).
#include <string>
#include <string_view>

#include "DVN5FileImporter.h"

namespace importer {

inline constexpr double kLegacyPi = 3.141592654;

// DegMinSec: the DMS text in radians (0 when it cannot be read); DecDeg: the
// leading number of the text in degrees, in radians; Rads and grad: 0.
double dConvertToRads(std::string_view angle, AngleTypes type);

// DegMinSec: the DMS text of the angle with whole seconds; any other type: "".
std::string sDisplayAngle(double radians, AngleTypes type);

} // namespace importer
