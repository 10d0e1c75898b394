/*
 * Turns polylines and cached file lines into point lists, then splits the space between two such
 * profiles into outlines that can be hatched and measured. HatchStretches drives the second half:
 * CrossingXs supplies the split positions, ProfileLevelAt settles which profile is higher,
 * StretchOutline closes each stretch and OutlineArea measures it. Nothing is kept between calls.
 * Heights are picture levels, so an area still carries the vertical exaggeration, which
 * frmSections::AddHatch divides out.
 */
#include "SectionGeometry.h"

#include "SectionPointFile.h"
#include "platform/cadengine/GeometryEdits.h"

#include <algorithm>
#include <cmath>

namespace vn::sections {

namespace {

// Crossings closer than this in x are one (a crossing at a shared vertex is
// found on both of its segments).
constexpr double kCrossingTolerance = 1e-9;

std::vector<double> CrossingXs(const ProfilePoints& a, const ProfilePoints& b) {
    std::vector<double> xs;
    for (size_t i = 0; i + 1 < a.size(); ++i) {
        const double loA = std::min(a[i].x, a[i + 1].x), hiA = std::max(a[i].x, a[i + 1].x);
        for (size_t j = 0; j + 1 < b.size(); ++j) {
            // Segment pairs with no x in common are skipped before the intersection call; pairs
            // that just touch are still tested.
            if (std::max(b[j].x, b[j + 1].x) < loA || std::min(b[j].x, b[j + 1].x) > hiA) continue;
            cadengine::Point3 at;
            if (cadengine::SegmentIntersection(a[i], a[i + 1], b[j], b[j + 1], at)) xs.push_back(at.x);
        }
    }
    std::sort(xs.begin(), xs.end());
    // unique compares neighbours only, so the sort has to come first.
    xs.erase(std::unique(xs.begin(), xs.end(),
                         [](double p, double q) { return std::fabs(p - q) <= kCrossingTolerance; }),
             xs.end());
    return xs;
}

// b at x0, a at x0, a's vertices inside, a at x1, b at x1, b's vertices inside backwards.
ProfilePoints StretchOutline(const ProfilePoints& a, const ProfilePoints& b, double x0, double x1) {
    ProfilePoints out;
    double y = 0;
    if (ProfileLevelAt(b, x0, y)) out.push_back({x0, y, 0});
    if (ProfileLevelAt(a, x0, y)) out.push_back({x0, y, 0});
    // The bounds are strict because the points at x0 and x1 are already added by interpolation; a
    // vertex there would appear twice.
    for (const cadengine::Point3& p : a)
        if (p.x > x0 && p.x < x1) out.push_back(p);
    if (ProfileLevelAt(a, x1, y)) out.push_back({x1, y, 0});
    if (ProfileLevelAt(b, x1, y)) out.push_back({x1, y, 0});
    for (auto p = b.rbegin(); p != b.rend(); ++p)
        if (p->x > x0 && p->x < x1) out.push_back(*p);
    return out;
}

} // namespace

ProfilePoints PointsOf(const cadengine::PolylineEntity& poly) {
    ProfilePoints out;
    out.reserve(poly.vertices.size());
    for (const cadengine::Vertex& v : poly.vertices) out.push_back(v.point);
    return out;
}

bool ProfileLevelAt(const ProfilePoints& v, double x, double& y) {
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        const cadengine::Point3 a = v[i], b = v[i + 1];
        if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) continue;
        // A vertical segment gives its first point's level, which also avoids dividing by zero.
        // Otherwise, from (0,0) to (10,5), x = 4 gives 2.
        y = a.x == b.x ? a.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        return true;
    }
    return false;
}

std::vector<ProfilePoints> ProfilePieces(const std::vector<std::string>& lines, int xField, int yField,
                                         bool cutStrings) {
    std::vector<ProfilePoints> pieces;
    ProfilePoints piece;
    auto finish = [&] {
        if (piece.size() >= 2) pieces.push_back(piece);
        piece.clear();
    };
    for (const std::string& line : lines) {
        const std::vector<std::string_view> fields = CommaFields(line);
        const std::string_view code = fields.size() > 4 ? fields[4] : std::string_view();
        if (cutStrings && code.empty()) continue;
        piece.push_back({FieldNumber(fields, static_cast<size_t>(xField)),
                         FieldNumber(fields, static_cast<size_t>(yField)), 0});
        // A "-" on the first point of a piece does not end it: the point stays and is joined to
        // the next one.
        if (!code.empty() && code[0] == '-' && piece.size() >= 2) finish();
    }
    // The last piece needs no "-" to be kept, only two points.
    finish();
    return pieces;
}

double OutlineArea(const ProfilePoints& outline) {
    double twice = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const cadengine::Point3& p = outline[i];
        // The modulo joins the last point to the first, so callers need not repeat the first
        // point.
        const cadengine::Point3& q = outline[(i + 1) % outline.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    return std::fabs(twice) / 2;
}

// Both profiles must run left to right, since front() is taken as the left end and back() as the
// right. Example: a from (0,0) to (10,10) and b level at 5 cross at x = 5, giving a fill stretch
// from 0 to 5 and a cut stretch from 5 to 10, each of area 12.5.
std::vector<HatchStretch> HatchStretches(const ProfilePoints& a, const ProfilePoints& b, bool& stopped) {
    std::vector<HatchStretch> out;
    stopped = false;
    if (a.size() < 2 || b.size() < 2) return out;
    double x0 = std::max(a.front().x, b.front().x);
    const std::vector<double> crossings = CrossingXs(a, b);
    // A crossing at the common start is passed over, as it would make a first stretch without
    // width.
    auto next = std::find_if(crossings.begin(), crossings.end(),
                             [&](double x) { return x > x0 + kCrossingTolerance; });
    const bool single = next == crossings.end();
    for (;;) {
        double x1 = std::min(a.back().x, b.back().x);
        // The exact comparison works because x0 was copied from this same minimum once a stretch
        // reached the right end.
        if (x1 == x0) break;
        if (next != crossings.end()) {
            if (*next < x1) x1 = *next;
            ++next;
        }
        double yA = 0, yB = 0;
        const double xm = (x0 + x1) / 2;
        // Profiles with no common x range also end here: with a over 0 to 10 and b over 20 to 30,
        // the middle is 15, where neither has a level.
        if (!ProfileLevelAt(a, xm, yA) || !ProfileLevelAt(b, xm, yB)) {
            stopped = true;
            break;
        }
        HatchStretch stretch;
        stretch.outline = StretchOutline(a, b, x0, x1);
        // The profiles do not change sides between crossings, so one test at the middle decides
        // for the whole stretch; equal levels count as cut.
        stretch.cut = yA - yB >= 0;
        stretch.pictureArea = OutlineArea(stretch.outline);
        out.push_back(std::move(stretch));
        x0 = x1;
        if (single) break;
    }
    return out;
}

} // namespace vn::sections
