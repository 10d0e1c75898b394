#pragma once
// Plane geometry of section profiles (x along the section, y the picture level):
// a profile's level on a vertical, the pieces of a cached section file as
// point lists, and the cut and fill stretches between two profiles.
//
// Accuracy: exact up to double rounding; levels on a vertical are interpolated
// along the straight segment that first meets it, crossings come from the
// engine's segment intersection (its distance tolerance).
#include "platform/cadengine/Entities.h"
#include "platform/cadengine/Geometry.h"

#include <string>
#include <vector>

namespace vn::sections {

using ProfilePoints = std::vector<cadengine::Point3>;

// A polyline's vertices as profile points.
ProfilePoints PointsOf(const cadengine::PolylineEntity& poly);

// The level where the vertical through x first meets the profile (in vertex
// order); false when it meets none.
bool ProfileLevelAt(const ProfilePoints& profile, double x, double& y);

// A cached section file's lines as profile pieces: x from one field, y from
// another; a piece ends at a point whose code starts with "-"; pieces of one
// point are dropped. With cutStrings only points with a code are used.
std::vector<ProfilePoints> ProfilePieces(const std::vector<std::string>& lines, int xField, int yField,
                                         bool cutStrings);

// One hatched stretch between profile a and profile b: the closed outline
// (b at x0, up or down to a, along a to x1, across to b and back along b),
// cut when a lies above b at its middle, and its area in the picture.
struct HatchStretch {
    ProfilePoints outline;
    bool cut = true;
    double pictureArea = 0;
};

// The stretches between a and b over their common x range, split at their
// crossings. stopped is set when the side test found no level of a (or of b)
// at a stretch's middle: the stretches found before are returned.
std::vector<HatchStretch> HatchStretches(const ProfilePoints& a, const ProfilePoints& b, bool& stopped);

// Area of a closed point list (shoelace), never negative.
double OutlineArea(const ProfilePoints& outline);

} // namespace vn::sections
