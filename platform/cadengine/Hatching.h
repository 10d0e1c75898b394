#pragma once
// Hatch fills of closed polylines: the lines of a hatch pattern clipped to the
// figure, for the renderer and for anything that turns a fill into lines.
//
// A pattern line is the hatch-file form: an angle (degrees), an origin, an
// offset whose x is the shift along the line from one line to the next and
// whose y is the spacing across the lines, then the dashes (dash > 0, gap < 0,
// dot 0; none: a full line). The pattern is scaled about the drawing origin and
// turned by the polyline's hatch angle. The figure is filled by the even-odd
// rule, so a figure that crosses itself leaves its doubled parts empty.
//
// Fill styles 2 to 7 are the engine's six plain hatches: horizontal, vertical,
// forward diagonal, backward diagonal, cross and diagonal cross; they keep
// their direction whatever the polyline's hatch angle (only patterns turn).
#include "Geometry.h"
#include "Tables.h"

#include <string>
#include <vector>

namespace cadengine {

class PolylineEntity;
struct Vertex;

constexpr int kFillNone = 0;
constexpr int kFillSolid = 1;
constexpr int kFillFirstPlain = 2;
constexpr int kFillLastPlain = 7;
constexpr int kFillPattern = 12;

// The pattern of plain fill style 2 to 7 with lines one unit apart; an empty
// pattern for any other style.
HatchPattern PlainFillPattern(int fillStyle);

// The name a plain fill takes where a pattern needs a name (DXF): "FILL2".."FILL7".
std::string PlainFillName(int fillStyle);

struct HatchSegment {
    Point3 start, end;
};

// Appends the pattern's segments inside the figure (its vertices, closed by
// the last-to-first edge), at most maxSegments of them; false when the limit
// cut the fill short.
bool HatchSegments(const std::vector<Point3>& figure, const HatchPattern& pattern, double scale, double angle,
                   std::vector<HatchSegment>& out, size_t maxSegments = 200000);

// A pattern line as DXF keeps it in a HATCH entity: already scaled and turned
// (angle and origin by the hatch angle, the offset turned into world axes),
// and back.
HatchLine PlacedHatchLine(const HatchLine& line, double scale, double angle);
HatchLine UnplacedHatchLine(const HatchLine& placed, double scale, double angle);

// A fill with islands: one closed polyline holds every boundary path of the
// fill. After the outer path comes its first point again, then each further
// path, its first point again and the outer path's first point once more: the
// bridges between the paths run there and back, so the even-odd fill leaves
// every island empty and the outline adds no area.
VertexList JoinedBoundaryPaths(const std::vector<VertexList>& paths);
// The paths of such a polyline, each closed by its last-to-first edge; one
// path for an ordinary closed polyline.
std::vector<VertexList> BoundaryPaths(const VertexList& vertices);

// The smallest spacing across the lines of a pattern at a scale (drawing
// units); 0 for a pattern without lines.
double NarrowestSpacing(const HatchPattern& pattern, double scale);

} // namespace cadengine
