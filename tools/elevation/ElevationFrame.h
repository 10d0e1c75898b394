#pragma once
// The elevation frame: a vertical plane through an origin along a bearing.
// A plan point (x, y, z) becomes (along, z, across): the distance along the
// bearing from the origin, its own height, and the distance at right angles,
// positive to the right of the bearing's direction.
//
// The frame is kept in the elevation definition file "Elvation.ELD" of the
// work folder, section [ELEVDEF]: OX and OY (three decimals), S and C (the
// bearing's sine and cosine, general number text at full precision) and BRG
// (the bearing in radians, six decimals, no "0" before the point). The
// survey's reprocess as elevation reads OX, OY, S and C from it.
//
// Exact to rounding: along and across are dot and cross products with a unit
// direction; across comes from Pythagoras, so it loses precision for points
// very near the line far from the origin (relative error about 1e-8 of the
// distance from the origin).
#include "core/QivPoints.h"

#include <string>

namespace cadengine {
class PolylineEntity;
}

namespace vn::elevation {

// The definition file's name in the work folder (spelled so).
inline constexpr const char* kDefinitionFile = "Elvation.ELD";
inline constexpr const char* kDefinitionSection = "ELEVDEF";

// Along and across of the vector (vx, vy) against the unit direction (dx,
// dy); left of the direction is negative, right positive.
void AlongAcross(double dx, double dy, double vx, double vy, double& along, double& across);

// Even-odd rule over the fence's vertices (the closing edge from the last
// vertex to the first included); bulges are not followed.
bool InsideFence(const cadengine::PolylineEntity& fence, double x, double y);

// The bearing in radians with six decimals and no leading "0" below 1
// (0.5235988 gives ".523599").
std::string BearingText(double bearing);

// Writes OX, OY, S, C and BRG into the definition file, key by key: other
// keys and sections stay.
void SaveAsElevationDefinition(const std::string& file, const Qivutils::pt3d& origin, double bearing);

} // namespace vn::elevation
