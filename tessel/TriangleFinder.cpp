#include "TriangleFinder.h"

#include <algorithm>
#include <cmath>

#include "ModelFiles.h"
#include "ModelState.h"

namespace TESSELLib {
namespace {

constexpr int32_t kTrianglesPerCell = 16;
constexpr int kMaxSteps = 100000;

// Twice the signed area of (a, b, p): its sign tells the side of a-b that p is on.
double Turn(const PointRecord& a, const PointRecord& b, double x, double y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

} // namespace

TriangleFinder::TriangleFinder(const ModelState& m) : m_(m) {
    const Extents& e = m.extents;
    if (m.ntri <= 0 || !(e.xmax > e.xmin) || !(e.ymax > e.ymin)) return;
    side_ = std::max(1, static_cast<int32_t>(std::sqrt(static_cast<double>(m.ntri / kTrianglesPerCell))));
    xmin_ = e.xmin;
    ymin_ = e.ymin;
    cellWidth_ = (e.xmax - e.xmin) / side_;
    cellHeight_ = (e.ymax - e.ymin) / side_;
    start_.assign(static_cast<size_t>(side_) * static_cast<size_t>(side_), 0);
    // One triangle in four is filed by its centroid: enough to give most cells one.
    for (int32_t mut = 1; mut <= m.ntri; mut += 4) {
        TriangleRecord t;
        PointRecord v[3];
        if (!Corners(mut, t, v)) continue;
        int32_t& cell = start_[static_cast<size_t>(
            Cell((v[0].x + v[1].x + v[2].x) / 3.0, (v[0].y + v[1].y + v[2].y) / 3.0))];
        if (cell == 0) cell = mut;
    }
    // A cell without one takes its left neighbour's, else the one below.
    for (size_t k = 0; k < start_.size(); ++k)
        if (start_[k] == 0) start_[k] = k > 0 ? start_[k - 1] : 0;
    for (size_t k = start_.size(); k-- > 0;)
        if (start_[k] == 0 && k + 1 < start_.size()) start_[k] = start_[k + 1];
}

bool TriangleFinder::Corners(int32_t mut, TriangleRecord& t, PointRecord v[3]) const {
    return PeekTriangle(m_, mut, t) && !t.Has(kFreed) && PeekPoint(m_, t.pent1, v[0]) &&
           PeekPoint(m_, t.pent2, v[1]) && PeekPoint(m_, t.pent3, v[2]);
}

int32_t TriangleFinder::Cell(double x, double y) const {
    auto index = [&](double v) { return static_cast<int32_t>(std::clamp(v, 0.0, double(side_ - 1))); };
    return index((y - ymin_) / cellHeight_) * side_ + index((x - xmin_) / cellWidth_);
}

int32_t TriangleFinder::Find(double x, double y, int32_t near) const {
    if (start_.empty() || !std::isfinite(x) || !std::isfinite(y)) return 0;
    int32_t mut = near > 0 ? near : start_[static_cast<size_t>(Cell(x, y))];
    for (int step = 0; step < kMaxSteps && mut > 0; ++step) {
        TriangleRecord t;
        PointRecord v[3];
        if (!Corners(mut, t, v)) return 0;
        const int32_t opp[3] = {t.opp1, t.opp2, t.opp3};
        int32_t next = 0;
        for (int i = 0; i < 3 && next == 0; ++i) {
            const PointRecord &a = v[(i + 1) % 3], &b = v[(i + 2) % 3];
            const double inside = Turn(a, b, v[i].x, v[i].y), point = Turn(a, b, x, y);
            if (inside == 0.0) return 0; // a triangle of no area tells no side
            if ((inside > 0 && point < 0) || (inside < 0 && point > 0)) next = opp[i] > 0 ? opp[i] : -1;
        }
        if (next == 0) return mut;
        mut = next;
    }
    return 0;
}

} // namespace TESSELLib
