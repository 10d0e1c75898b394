/*
 * Clips the lines of a hatch pattern to a closed figure and returns them as segments. FamilyOf
 * places each pattern line, and FillFamily moves the figure's vertices into that line's own axes,
 * where the lines to draw are simply v = k * spacing. The sorted crossings of each one with the
 * figure, taken in pairs, are the filled stretches, which DashStretch cuts into dashes. One
 * Emitter serves the whole pattern and stops the work at the segment limit. The other functions
 * convert pattern lines to and from their placed form and pack several boundary paths into one
 * vertex list and back.
 */
#include "Hatching.h"

#include "Entities.h"

#include <algorithm>
#include <cmath>

namespace cadengine {

namespace {

// Pattern lines keep their angle in degrees while the angle parameters here are radians: multiply
// by this to get radians, divide to get degrees.
constexpr double kDegree = kPi / 180.0;

// A pattern line turned and scaled into the figure's plane: its direction,
// the normal across it, the origin, the shift along and the spacing across.
struct Family {
    Point3 along, across, origin;
    double shift = 0.0, spacing = 0.0;
    std::vector<double> dashes;
    double period = 0.0; // the dashes' total length
};

// The hatch angle turns both the direction and the origin, the line's own angle only the
// direction. With angle = pi/2 and scale 2, a 45 degree line runs at 135 degrees and its origin
// (1, 0) moves to (0, 2).
Family FamilyOf(const HatchLine& line, double scale, double angle) {
    Family f;
    const double a = line.angle * kDegree + angle;
    f.along = {std::cos(a), std::sin(a), 0.0};
    f.across = {-std::sin(a), std::cos(a), 0.0};
    const double c = std::cos(angle), s = std::sin(angle);
    f.origin = {scale * (line.originX * c - line.originY * s), scale * (line.originX * s + line.originY * c),
                0.0};
    // Shift and spacing are measured along and across the line itself, so they are scaled but not
    // turned.
    f.shift = scale * line.offsetX;
    f.spacing = scale * line.offsetY;
    for (double d : line.dashes) {
        f.dashes.push_back(d * scale);
        // Gaps are negative, so lengths are summed: dashes 2, -1 at scale 3 become 6, -3 with a
        // period of 9.
        f.period += std::fabs(d * scale);
    }
    return f;
}

struct Local {
    double u, v;
};

Local ToLocal(const Family& f, Point3 p) {
    const Point3 d = p - f.origin;
    return {d.x * f.along.x + d.y * f.along.y, d.x * f.across.x + d.y * f.across.y};
}

Point3 ToWorld(const Family& f, double u, double v, double z) {
    return {f.origin.x + u * f.along.x + v * f.across.x, f.origin.y + u * f.along.y + v * f.across.y, z};
}

// The stretches of the line v = const inside the figure (even-odd).
void Crossings(const std::vector<Local>& figure, double v, std::vector<double>& us) {
    us.clear();
    const size_t n = figure.size();
    for (size_t i = 0; i < n; ++i) {
        const Local a = figure[i], b = figure[(i + 1) % n];
        // A vertex exactly on the line counts as below it, so a line through a corner is not
        // counted once too often and the crossings stay even in number. Edges parallel to the line
        // drop out here too, which keeps the division below from having a zero divisor.
        if ((a.v <= v) == (b.v <= v)) continue;
        us.push_back(a.u + (v - a.v) * (b.u - a.u) / (b.v - a.v));
    }
    std::sort(us.begin(), us.end());
}

class Emitter {
public:
    Emitter(std::vector<HatchSegment>& out, size_t limit) : out_(out), limit_(limit) {}
    bool Full() const { return count_ >= limit_; }
    void Add(Point3 a, Point3 b) {
        if (Full()) return;
        out_.push_back({a, b});
        ++count_;
    }

private:
    std::vector<HatchSegment>& out_;
    size_t limit_;
    size_t count_ = 0;
};

// The dashes of line k between u1 and u2: the pattern starts at the line's
// own origin (k shifts along), so neighbouring lines stagger as the pattern says.
void DashStretch(const Family& f, double start, double u1, double u2, double v, double z, Emitter& emit) {
    const auto point = [&](double u) { return ToWorld(f, u, v, z); };
    // Without dashes, or with dots only (period 0), the stretch is drawn whole; the loop below
    // could not advance over a period of 0.
    if (f.dashes.empty() || !(f.period > 0.0)) return emit.Add(point(u1), point(u2));
    // Starts at the last pattern repeat at or before u1: with start 0.5, period 3 and u1 = 8 that
    // is 0.5 + 2 * 3 = 6.5.
    double pos = start + std::floor((u1 - start) / f.period) * f.period;
    while (pos < u2 && !emit.Full()) {
        for (double d : f.dashes) {
            const double length = std::fabs(d);
            if (d > 0.0) {
                // A dash reaching over either end of the stretch is cut there; one wholly outside
                // gives a >= b and is dropped.
                const double a = std::max(pos, u1), b = std::min(pos + length, u2);
                if (a < b) emit.Add(point(a), point(b));
            } else if (d == 0.0 && pos >= u1 && pos <= u2) {
                emit.Add(point(pos), point(pos));
            }
            pos += length;
        }
    }
}

void FillFamily(const std::vector<Point3>& figure, const Family& f, Emitter& emit) {
    // Zero spacing would put every line in the same place and divide by zero below, so such a
    // pattern line draws nothing.
    if (!(std::fabs(f.spacing) > 0.0)) return;
    std::vector<Local> local;
    local.reserve(figure.size());
    double vmin = HUGE_VAL, vmax = -HUGE_VAL;
    for (Point3 p : figure) {
        local.push_back(ToLocal(f, p));
        vmin = std::min(vmin, local.back().v), vmax = std::max(vmax, local.back().v);
    }
    // The spacing may be negative, which swaps the two ends. For v from 0.5 to 3.2 and spacing -1,
    // k1 = -0.5 and k2 = -3.2, so k runs from -3 to -1 and the lines lie at v = 3, 2 and 1.
    const double k1 = vmin / f.spacing, k2 = vmax / f.spacing;
    const double first = std::ceil(std::min(k1, k2)), last = std::floor(std::max(k1, k2));
    const double z = figure.front().z;
    const double edge =
        1e-9 * (std::fabs(vmin) + std::fabs(vmax) + std::fabs(f.spacing)); // rounding of the turn
    std::vector<double> us;
    for (double k = first; k <= last && !emit.Full(); ++k) {
        const double v = k * f.spacing;
        if (v <= vmin + edge || v >= vmax - edge) continue; // a line along the edge would only draw over it
        Crossings(local, v, us);
        // Crossings at 0, 2, 5 and 7 fill 0 to 2 and 5 to 7; the part between is outside the
        // figure or in an island.
        for (size_t i = 0; i + 1 < us.size(); i += 2)
            DashStretch(f, k * f.shift, us[i], us[i + 1], v, z, emit);
    }
}

} // namespace

HatchPattern PlainFillPattern(int fillStyle) {
    HatchPattern p;
    p.name = PlainFillName(fillStyle);
    const auto line = [&](double angle) { p.lines.push_back({angle, 0.0, 0.0, 0.0, 1.0, {}}); };
    switch (fillStyle) {
    case 2:
        line(0.0);
        break;
    case 3:
        line(90.0);
        break;
    case 4:
        line(45.0);
        break;
    case 5:
        line(135.0);
        break;
    case 6:
        line(0.0), line(90.0);
        break;
    case 7:
        line(45.0), line(135.0);
        break;
    default:
        p.name.clear();
        break;
    }
    return p;
}

std::string PlainFillName(int fillStyle) {
    if (fillStyle < kFillFirstPlain || fillStyle > kFillLastPlain) return "";
    return "FILL" + std::to_string(fillStyle);
}

bool HatchSegments(const std::vector<Point3>& figure, const HatchPattern& pattern, double scale, double angle,
                   std::vector<HatchSegment>& out, size_t maxSegments) {
    if (figure.size() < 3 || !(scale > 0.0)) return true;
    // The limit counts what this call adds, not what the caller already had in out.
    Emitter emit(out, maxSegments);
    for (const HatchLine& line : pattern.lines) FillFamily(figure, FamilyOf(line, scale, angle), emit);
    return !emit.Full();
}

namespace {
Point3 Turned(double x, double y, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {x * c - y * s, x * s + y * c, 0.0};
}
} // namespace

// The origin turns by the hatch angle alone, but the offset is given in the line's own axes and so
// turns by the line's full angle. A 90 degree line with offset (0, 1), scale 2 and hatch angle 0
// gets the offset (-2, 0).
HatchLine PlacedHatchLine(const HatchLine& line, double scale, double angle) {
    HatchLine placed;
    placed.angle = line.angle + angle / kDegree;
    const Point3 origin = Turned(line.originX * scale, line.originY * scale, angle);
    const Point3 offset = Turned(line.offsetX * scale, line.offsetY * scale, placed.angle * kDegree);
    placed.originX = origin.x, placed.originY = origin.y;
    placed.offsetX = offset.x, placed.offsetY = offset.y;
    for (double d : line.dashes) placed.dashes.push_back(d * scale);
    return placed;
}

HatchLine UnplacedHatchLine(const HatchLine& placed, double scale, double angle) {
    if (!(scale > 0.0)) scale = 1.0;
    HatchLine line;
    // The placed angle already includes the hatch angle, so turning back by it alone returns the
    // offset to the line's axes: (-2, 0) at 90 degrees and scale 2 gives (0, 1) again.
    const Point3 offset = Turned(placed.offsetX / scale, placed.offsetY / scale, -placed.angle * kDegree);
    const Point3 origin = Turned(placed.originX / scale, placed.originY / scale, -angle);
    line.angle = placed.angle - angle / kDegree;
    line.originX = origin.x, line.originY = origin.y;
    line.offsetX = offset.x, line.offsetY = offset.y;
    for (double d : placed.dashes) line.dashes.push_back(d / scale);
    return line;
}

double NarrowestSpacing(const HatchPattern& pattern, double scale) {
    double narrowest = 0.0;
    for (const HatchLine& line : pattern.lines) {
        const double s = std::fabs(line.offsetY * scale);
        // 0 stands for "none found yet"; lines with zero spacing are passed over, as FillFamily
        // draws nothing for them.
        if (s > 0.0 && (narrowest == 0.0 || s < narrowest)) narrowest = s;
    }
    return narrowest;
}

// Two triangles a and b become a1 a2 a3 a1 a1 b1 b2 b3 b1, and the closing edge from b1 to a1 is
// the last way back. Added points have bulge 0, so bridges are straight, while each path's last
// vertex keeps the bulge of its closing edge. A single path comes back unchanged.
VertexList JoinedBoundaryPaths(const std::vector<VertexList>& paths) {
    VertexList joined;
    for (const auto& path : paths) {
        if (path.empty()) continue;
        if (!joined.empty()) joined.push_back({joined.front().point, 0.0}); // the bridge out
        joined.insert(joined.end(), path.begin(), path.end());
        if (paths.size() > 1) joined.push_back({path.front().point, 0.0}); // the path closed, the bridge back
    }
    return joined;
}

std::vector<VertexList> BoundaryPaths(const VertexList& vertices) {
    std::vector<VertexList> paths;
    if (vertices.empty()) return paths;
    const Point3 outerStart = vertices.front().point;
    size_t i = 0;
    while (i < vertices.size()) {
        // The very first vertex equals outerStart as well, but it begins the outer path, hence the
        // test of i.
        if (i > 0 && vertices[i].point == outerStart) { // a bridge back to the outer path
            ++i;
            continue;
        }
        const Point3 start = vertices[i].point;
        size_t end = i + 1;
        while (end < vertices.size() && !(vertices[end].point == start)) ++end;
        paths.emplace_back(vertices.begin() + static_cast<std::ptrdiff_t>(i),
                           vertices.begin() + static_cast<std::ptrdiff_t>(end));
        // Steps over the repeated start point, which is left out of the path. When there is no
        // repeat, end is the vertex count and the loop finishes.
        i = end + 1;
    }
    return paths;
}

} // namespace cadengine
