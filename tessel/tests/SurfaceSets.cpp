/*
 * Builds seeded point sets of awkward shapes, writes them as dump text, and checks a triangulated
 * surface read back from its files. MakeSet yields the plan points and DumpOf turns them into
 * numbered lines with a smooth level added. SurfaceModel::Load reads the point, frame and triangle
 * records into memory, and CheckMesh walks those triangles and their neighbour links, using
 * EdgeMargin to judge each shared edge. SortedTriangles puts a mesh into a form that can be
 * compared with another's.
 */
#include "SurfaceSets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "TesselFixtures.h"

using namespace TESSELLib;

namespace tessel_test {

const char* ShapeName(SetShape shape) {
    switch (shape) {
    case SetShape::Uniform:
        return "uniform";
    case SetShape::Clustered:
        return "clustered";
    case SetShape::Grid:
        return "grid";
    case SetShape::Corridor:
        return "corridor";
    case SetShape::Parabola:
        return "parabola";
    case SetShape::NearCollinearRows:
        return "near-collinear rows";
    }
    // Reached only by a value that matches no case above.
    return "?";
}

// The seed depends on the shape alone, so repeated calls in one build give the same points. Grid
// and near-collinear rows round down and can return fewer points than count.
std::vector<PlanXY> MakeSet(SetShape shape, int count) {
    std::mt19937_64 random(12345 + static_cast<int>(shape));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<PlanXY> points;
    const double x0 = 512000.0, y0 = 204000.0; // survey-sized coordinates
    switch (shape) {
    case SetShape::Uniform:
        for (int i = 0; i < count; ++i)
            points.push_back({x0 + 1000 * unit(random), y0 + 1000 * unit(random)});
        break;
    case SetShape::Clustered:
        for (int i = 0; i < count; ++i) {
            int cluster = i % 7;
            double cx = 100 + 130 * cluster, cy = 100 + 110 * (cluster * 3 % 7);
            // Cluster 0 is packed 24 times tighter than the other six, so point density varies
            // sharply within one set.
            double spread = cluster == 0 ? 0.5 : 12.0;
            points.push_back({x0 + cx + spread * normal(random), y0 + cy + spread * normal(random)});
        }
        break;
    case SetShape::Grid: {
        // A count that is not a square is cut down: 1000 gives side 31 and 961 points.
        int side = static_cast<int>(std::sqrt(count));
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) points.push_back({x0 + 2.0 * i, y0 + 2.0 * j});
        break;
    }
    case SetShape::Corridor:
        for (int i = 0; i < count; ++i) points.push_back({x0 + 20000 * unit(random), y0 + 15 * unit(random)});
        break;
    case SetShape::Parabola:
        for (int i = 0; i < count; ++i) {
            // With count 10, t runs from -0.94 to 0.86. Mirrored points would need i + j + 0.6 =
            // count, which no whole numbers satisfy.
            double t = -1 + (2.0 * i + 0.6) / count; // no two points mirror each other

            points.push_back({x0 + 500 * t, y0 + 500 * t * t});
        }
        break;
    case SetShape::NearCollinearRows: {
        // For count 1000 this gives 7 rows of 142 points, 994 in all. Each row strays from a
        // straight line by only about 1e-6, the last decimal that DumpOf writes.
        int rows = std::max(2, static_cast<int>(std::sqrt(count) / 4));
        int perRow = count / rows;
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < perRow; ++i)
                points.push_back({x0 + 3.0 * i + 0.37 * r, y0 + 5.0 * r + 1e-6 * normal(random)});
        break;
    }
    }
    return points;
}

// Points are numbered from 1 in the order given, and levels stay between 48 and 52.
std::string DumpOf(const std::vector<PlanXY>& points) {
    std::string text = "VN5 Mass Triangulation Dump\r\n";
    char line[128];
    for (size_t i = 0; i < points.size(); ++i) {
        double z = 50 + std::sin(points[i].x / 37.0) + std::cos(points[i].y / 23.0);
        std::snprintf(line, sizeof line, "\"P\",%.6f,%.6f,%.3f,%zu,P,0,0\r\n", points[i].x, points[i].y, z,
                      i + 1);
        text += line;
    }
    return text;
}

SurfaceModel SurfaceModel::Load(const std::string& base) {
    SurfaceModel m;
    m.points = ReadRecords<PointRecord>(base + ".BXY");
    m.frame = ReadRecords<PointRecord>(base + ".FRA");
    m.triangles = ReadRecords<TriangleRecord>(base + ".TRI");
    return m;
}

// Data points count up from 1, while frame points count down from kFirstFramePent, which is
// frame[0]. A number outside either list throws from at().
const PointRecord& SurfaceModel::Point(int32_t pent) const {
    if (!IsFrame(pent)) return points.at(static_cast<size_t>(pent - 1));
    return frame.at(static_cast<size_t>(kFirstFramePent - pent));
}

namespace {

std::array<int32_t, 3> Vertices(const TriangleRecord& t) {
    return {t.pent1, t.pent2, t.pent3};
}
std::array<int32_t, 3> Neighbours(const TriangleRecord& t) {
    return {t.opp1, t.opp2, t.opp3};
}

double Cross(const PointRecord& a, const PointRecord& b, const PointRecord& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

} // namespace

// Side i faces vertex i, and its neighbour's vertex off the shared edge is the second apex. Each
// apex contributes twice the cotangent of its angle, so the sum is negative just when the two
// angles exceed 180 degrees, meaning that each apex lies inside the other triangle's circle. Two
// halves of a square give 90 + 90 degrees and a margin of 0. An edge without a neighbour gets a
// huge margin and so passes.
double EdgeMargin(const SurfaceModel& model, size_t t, int i) {
    const TriangleRecord& tri = model.triangles[t];
    auto v = Vertices(tri);
    int32_t u = Neighbours(tri)[size_t(i)];
    if (u == 0) return 1e300;
    int32_t a = v[size_t((i + 1) % 3)], b = v[size_t((i + 2) % 3)], c = v[size_t(i)];
    int32_t d = 0;
    for (int32_t w : Vertices(model.triangles[size_t(u - 1)]))
        if (w != a && w != b) d = w;
    auto value = [&](int32_t apex) {
        const PointRecord &p = model.Point(a), &q = model.Point(b), &r = model.Point(apex);
        double ux = p.x - r.x, uy = p.y - r.y, vx = q.x - r.x, vy = q.y - r.y;
        return (ux * vx + uy * vy) / (0.5 * std::fabs(ux * vy - uy * vx));
    };
    return value(c) + value(d);
}

// An empty result means every check held; at most ten failures are kept. A link beyond the
// triangle list throws instead of being reported.
std::vector<std::string> CheckMesh(const SurfaceModel& model) {
    std::vector<std::string> failures;
    auto fail = [&](std::string what) {
        if (failures.size() < 10) failures.push_back(std::move(what));
    };
    double area = 0;
    std::map<std::pair<int32_t, int32_t>, int> edgeUse;
    int boundaryEdges = 0;
    for (size_t t = 0; t < model.triangles.size(); ++t) {
        const TriangleRecord& tri = model.triangles[t];
        auto v = Vertices(tri);
        auto n = Neighbours(tri);
        double cross = Cross(model.Point(v[0]), model.Point(v[1]), model.Point(v[2]));
        // Written as a negation so that a zero area or a NaN fails too.
        if (!(cross < 0)) fail("triangle " + std::to_string(t + 1) + " is not clockwise");
        area -= cross / 2;
        for (int i = 0; i < 3; ++i) {
            int32_t a = v[size_t((i + 1) % 3)], b = v[size_t((i + 2) % 3)];
            // Clockwise neighbours run along their shared edge in opposite directions, so a
            // directed edge seen twice means overlapping or wrongly turned triangles.
            if (++edgeUse[{a, b}] > 1) fail("edge used twice in one direction");
            if (n[size_t(i)] == 0) {
                ++boundaryEdges;
                if (!model.IsFrame(a) || !model.IsFrame(b)) fail("open edge between data points");
                continue;
            }
            const TriangleRecord& other = model.triangles.at(size_t(n[size_t(i)] - 1));
            auto ov = Vertices(other);
            auto on = Neighbours(other);
            bool back = false;
            for (int k = 0; k < 3; ++k)
                back = back || (on[size_t(k)] == int32_t(t + 1) && ov[size_t((k + 1) % 3)] == b &&
                                ov[size_t((k + 2) % 3)] == a);
            if (!back) fail("neighbour link of triangle " + std::to_string(t + 1) + " is not returned");
            const TriangleFlag brk[3] = {kBrk1, kBrk2, kBrk3};
            // Breakline edges are exempt because they are held in place even where the circle test
            // would swap them. The small negative limit lets cocircular points, as in the grid
            // set, pass despite rounding.
            if (!tri.Has(brk[i]) && EdgeMargin(model, t, i) < -1e-6)
                fail("edge " + std::to_string(a) + "-" + std::to_string(b) + " fails the empty-circle test");
        }
    }
    // The frame polygon's area by the shoelace formula round the box middle.
    std::vector<PointRecord> frame = model.frame;
    double cx = 0, cy = 0;
    for (const auto& f : frame) cx += f.x / double(frame.size()), cy += f.y / double(frame.size());
    // Sorting by angle round the mean of the frame points puts them in counterclockwise order,
    // which makes the shoelace sum positive like the triangles' area.
    std::sort(frame.begin(), frame.end(), [&](const PointRecord& a, const PointRecord& b) {
        return std::atan2(a.y - cy, a.x - cx) < std::atan2(b.y - cy, b.x - cx);
    });
    double frameArea = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        const PointRecord &p = frame[i], &q = frame[(i + 1) % frame.size()];
        frameArea += (p.x * q.y - q.x * p.y) / 2;
    }
    if (std::fabs(area - frameArea) > 1e-9 * frameArea) fail("triangles do not cover the frame exactly");
    if (boundaryEdges != static_cast<int>(frame.size())) fail("the mesh border is not the frame");
    return failures;
}

// Sorting the numbers within each triangle and then the list removes differences of starting
// vertex and record order: (7,2,5) and (5,7,2) both become (2,5,7). The turning direction is lost
// as well.
std::vector<std::array<int32_t, 3>> SortedTriangles(const SurfaceModel& model) {
    std::vector<std::array<int32_t, 3>> out;
    for (const auto& t : model.triangles) {
        auto v = Vertices(t);
        std::sort(v.begin(), v.end());
        out.push_back(v);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace tessel_test
