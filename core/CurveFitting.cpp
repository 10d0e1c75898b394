#include "CurveFitting.h"

#include <cmath>

#include "QivGeometry.h"
#include "VnError.h"

namespace CurveFitting {
namespace {

using Qivutils::kSubscriptOutOfRange;
constexpr double kThinning = 0.02; // an inserted vertex this close to its neighbours' mid-point goes

struct Plan {
    double x = 0, y = 0;
};

Plan PlanOf(const vpt& v) {
    return {Qivutils::VptElement(v, 0), Qivutils::VptElement(v, 1)};
}

struct Tangent {
    double east = 0, north = 0;
};

void CheckIndex(const PolylineVertices& polyline, int32_t index) {
    if (index < 0 || index >= polyline.Count()) vn::Raise(kSubscriptOutOfRange);
}

bool NearMidPoint(const vpt& v, const vpt& before, const vpt& after) {
    Plan p = PlanOf(v), a = PlanOf(before), b = PlanOf(after);
    return std::fabs(p.x - (a.x + b.x) / 2) < kThinning && std::fabs(p.y - (a.y + b.y) / 2) < kThinning;
}

// Removes inserted vertices (all but the last) that lie on the mid-point of their
// neighbours; a removed vertex's successor is tested next. Returns the count left.
int ThinOut(PolylineVertices& target, int32_t base, int inserted) {
    int32_t index = base + 1;
    while (index < base + inserted) {
        if (NearMidPoint(target.Vertex(index), target.Vertex(index - 1), target.Vertex(index + 1))) {
            target.RemoveVertex(index);
            --inserted;
        } else {
            ++index;
        }
    }
    return inserted;
}

Tangent Osculate(const vpt& p1, const vpt& p2, const vpt& p3, int mode) {
    Tangent t;
    osculate(p1, p2, p3, mode, t.east, t.north);
    return t;
}

void FixAngle(const vpt& p, const vpt& q, Tangent& t, int condition) {
    FixAngleForExitEntryConditions(p, q, t.east, t.north, condition);
}

int CorrectedSegments(int segments) {
    if (segments > 100 || segments < 0) return 100;
    return segments < 8 ? 8 : segments;
}

} // namespace

vpt VertexList::Vertex(int32_t index) const {
    CheckIndex(*this, index);
    return vertices_[static_cast<size_t>(index)];
}

void VertexList::InsertVertex(int32_t index, const vpt& vertex) {
    if (index < 0 || index > Count()) vn::Raise(kSubscriptOutOfRange);
    vertices_.insert(vertices_.begin() + index, vertex);
}

void VertexList::RemoveVertex(int32_t index) {
    CheckIndex(*this, index);
    vertices_.erase(vertices_.begin() + index);
}

int osculate(const vpt& p1, const vpt& p2, const vpt& p3, int mode, double& east, double& north) {
    return vn::Guarded("osculate", 1094, [&] {
        const Plan a = PlanOf(p1), b = PlanOf(p2), c = PlanOf(p3);
        const double d1x = b.x - a.x, d1y = b.y - a.y, d2x = c.x - b.x, d2y = c.y - b.y;
        const double L1 = d1x * d1x + d1y * d1y, L2 = d2x * d2x + d2y * d2y;
        double tx = L2 * d1x + L1 * d2x, ty = L2 * d1y + L1 * d2y;
        if (mode != 0) {
            const double k = 2 * (d1x * d2y - d2x * d1y);
            if (mode < 0) {
                tx += k * d1y;
                ty -= k * d1x;
            } else {
                tx -= k * d2y;
                ty += k * d2x;
            }
        }
        const double length = std::hypot(tx, ty);
        if (length < 1e-9) return 0;
        east = tx / length;
        north = ty / length;
        return 1;
    });
}

void FixAngleForExitEntryConditions(const vpt& p, const vpt& q, double& east, double& north, int condition) {
    vn::Guarded("FixAngleForExitEntryConditions", 1096, [&] {
        if (condition != 1) return;
        const Plan a = PlanOf(p), b = PlanOf(q);
        const double bearing = Qivutils::GetBearing(a.x, a.y, b.x, b.y);
        east = std::sin(bearing);
        north = std::cos(bearing);
    });
}

int harpic(const vpt& start, double startEast, double startNorth, const vpt& end, double endEast,
           double endNorth, int32_t base, PolylineVertices& target, int segments) {
    return vn::Guarded("harpic", 1095, [&] {
        const Qivutils::pt3d p0 = Qivutils::VptToPt3D(start), p1 = Qivutils::VptToPt3D(end);
        CheckIndex(target, base);
        const double dx = p1.x - p0.x, dy = p1.y - p0.y, dz = p1.z - p0.z;
        const double sumEast = startEast + endEast, sumNorth = startNorth + endNorth;
        const double b = 7 - (startEast * endEast + startNorth * endNorth);
        const double c = dx * sumEast + dy * sumNorth;
        const double chordSquared = dx * dx + dy * dy;
        // Parameter length: the positive root of b h^2 + 6 c h - 18 |D|^2 = 0.
        const double h = 3 / b * (std::sqrt(c * c + 2 * b * chordSquared) - c);
        if (h < 1e-9) return 0;
        const double ax = 3 / (h * h) * (2 * dx / h - sumEast), ay = 3 / (h * h) * (2 * dy / h - sumNorth);
        for (int k = 1; k < segments; ++k) {
            const double u = k * h / segments;
            const double bend = u * u / (2 * h), cubic = u * u * (h / 2 - u / 3);
            target.InsertVertex(base + k,
                                vpt{p0.x + startEast * u + (endEast - startEast) * bend + ax * cubic,
                                    p0.y + startNorth * u + (endNorth - startNorth) * bend + ay * cubic,
                                    p0.z + k * dz / segments});
        }
        const int left = segments > 1 ? ThinOut(target, base, segments - 1) : 0;
        target.Update();
        return left;
    });
}

std::optional<int> CurveFit(int32_t n, const PolylineVertices& source, int32_t base, PolylineVertices& target,
                            int entryCondition, int exitCondition, int& segments, int16_t startFlag,
                            int16_t endFlag) {
    return vn::Guarded("CurveFit", 1097, [&]() -> std::optional<int> {
        segments = CorrectedSegments(segments);
        const int32_t count = source.Count();
        if (count <= 2 || n > count - 2 || n < 0) return std::nullopt;
        auto P = [&](int32_t i) { return source.Vertex(i); };
        Tangent t0, t1;
        if (n == 0) {
            t0 = Osculate(P(0), P(1), P(2), -1);
            t1 = Osculate(P(0), P(1), P(2), 0);
            FixAngle(P(1), P(2), t1, exitCondition);
        } else if (n == count - 2) {
            t0 = Osculate(P(n - 1), P(n), P(n + 1), 0);
            t1 = Osculate(P(n - 1), P(n), P(n + 1), 1);
            FixAngle(P(n - 1), P(n), t0, entryCondition);
        } else {
            t0 = startFlag == -1 ? Osculate(P(n), P(n + 1), P(n + 2), -1)
                                 : Osculate(P(n - 1), P(n), P(n + 1), 0);
            t1 =
                endFlag == -1 ? Osculate(P(n - 1), P(n), P(n + 1), 1) : Osculate(P(n), P(n + 1), P(n + 2), 0);
            if (startFlag != -1) FixAngle(P(n - 1), P(n), t0, entryCondition);
            if (endFlag != -1) FixAngle(P(n + 1), P(n + 2), t1, exitCondition);
        }
        return harpic(P(n), t0.east, t0.north, P(n + 1), t1.east, t1.north, base, target, segments);
    });
}

} // namespace CurveFitting
