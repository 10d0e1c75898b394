#include "TriangleFinder.h"

#include <algorithm>
#include <cmath>

#include "LargeMemory.h"
#include "ModelFiles.h"
#include "ModelState.h"
#include "TesselConstants.h"
#include "WorkPieces.h"

namespace TESSELLib {
namespace {

constexpr int32_t kTrianglesPerCell = 16;
constexpr int kMaxSteps = 100000;

// Twice the signed area of (a, b, p): its sign tells the side of a-b that p is on.
double Turn(const TriangleFinder::Plan& a, const TriangleFinder::Plan& b, double x, double y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

} // namespace

TriangleFinder::TriangleFinder(const ModelState& m) : m_(m) {
    const Extents& e = m.extents;
    if (m.ntri <= 0 || !(e.xmax > e.xmin) || !(e.ymax > e.ymin)) return;
    // The corners' plan positions, read in file order into a compact table: the walks
    // then touch a third of the memory that the point records take.
    ReserveLarge(plan_, m.bxy.Count() + m.fra.Count());
    for (size_t i = 0; i < m.bxy.Count(); ++i) plan_.push_back({m.bxy.At(i).x, m.bxy.At(i).y});
    frames_ = m.fra.Count();
    for (size_t i = 0; i < frames_; ++i) plan_.push_back({m.fra.At(i).x, m.fra.At(i).y});
    side_ = std::max(1, static_cast<int32_t>(std::sqrt(static_cast<double>(m.ntri / kTrianglesPerCell))));
    xmin_ = e.xmin;
    ymin_ = e.ymin;
    cellWidth_ = (e.xmax - e.xmin) / side_;
    cellHeight_ = (e.ymax - e.ymin) / side_;
    start_.assign(static_cast<size_t>(side_) * static_cast<size_t>(side_), 0);
    // One triangle in four is filed by its centroid: enough to give most cells one.
    for (int32_t mut = 1; mut <= m.ntri; mut += 4) {
        TriangleRecord t;
        Plan v[3];
        if (!Corners(mut, t, v)) continue;
        const double cx = (v[0].x + v[1].x + v[2].x) / 3.0, cy = (v[0].y + v[1].y + v[2].y) / 3.0;
        if (!std::isfinite(cx) || !std::isfinite(cy)) continue; // a corner of no position has no cell
        int32_t& cell = start_[static_cast<size_t>(Cell(cx, cy))];
        if (cell == 0) cell = mut;
    }
    // A cell without one takes its left neighbour's, else the one below.
    for (size_t k = 0; k < start_.size(); ++k)
        if (start_[k] == 0) start_[k] = k > 0 ? start_[k - 1] : 0;
    for (size_t k = start_.size(); k-- > 0;)
        if (start_[k] == 0 && k + 1 < start_.size()) start_[k] = start_[k + 1];
}

bool TriangleFinder::Corner(int32_t pent, Plan& at) const {
    size_t index = 0;
    if (pent >= 1 && pent <= m_.npts)
        index = static_cast<size_t>(pent - 1);
    else if (pent > m_.npts && pent <= kFirstFramePent &&
             static_cast<size_t>(kFirstFramePent - pent) < frames_)
        index = static_cast<size_t>(m_.npts) + static_cast<size_t>(kFirstFramePent - pent);
    else
        return false;
    if (index >= plan_.size()) return false;
    at = plan_[index];
    return true;
}

bool TriangleFinder::Corners(int32_t mut, TriangleRecord& t, Plan v[3]) const {
    return PeekTriangle(m_, mut, t) && !t.Has(kFreed) && Corner(t.pent1, v[0]) && Corner(t.pent2, v[1]) &&
           Corner(t.pent3, v[2]);
}

int32_t TriangleFinder::Cell(double x, double y) const {
    auto index = [&](double v) { return static_cast<int32_t>(std::clamp(v, 0.0, double(side_ - 1))); };
    return index((y - ymin_) / cellHeight_) * side_ + index((x - xmin_) / cellWidth_);
}

int32_t TriangleFinder::Find(double x, double y, int32_t near) const {
    if (start_.empty() || !std::isfinite(x) || !std::isfinite(y)) return 0;
    int32_t mut = near > 0 ? near : start_[static_cast<size_t>(Cell(x, y))];
    TriangleRecord t;
    Plan v[3];
    if (!Corners(mut, t, v)) return 0;
    for (int step = 0; step < kMaxSteps; ++step) {
        const int32_t opp[3] = {t.opp1, t.opp2, t.opp3};
        int across = -1;
        for (int i = 0; i < 3 && across < 0; ++i) {
            const Plan &a = v[(i + 1) % 3], &b = v[(i + 2) % 3];
            const double inside = Turn(a, b, v[i].x, v[i].y), point = Turn(a, b, x, y);
            if (!(inside > 0.0 || inside < 0.0)) return 0; // no area (or no position) tells no side
            if ((inside > 0 && point < 0) || (inside < 0 && point > 0)) across = i;
        }
        if (across < 0) return mut;
        if (opp[across] <= 0 || !MoveAcross(opp[across], t, v)) return 0;
        mut = opp[across];
    }
    return 0;
}

std::vector<int32_t> TriangleFinder::FindAll(const std::vector<Plan>& points) const {
    constexpr size_t kRun = 4096;
    std::vector<int32_t> found(points.size(), 0);
    if (points.empty()) return found;
    const size_t runs = (points.size() + kRun - 1) / kRun;
    // Runs are found side by side, up to four at once, each from its own start, so
    // the answers do not depend on the threads.
    vn::ShareOut(runs, std::min<size_t>(WorkThreads(), 4), [&](size_t run) {
        int32_t near = 0;
        for (size_t i = run * kRun; i < std::min(points.size(), (run + 1) * kRun); ++i) {
            found[i] = Find(points[i].x, points[i].y, near);
            if (found[i] > 0) near = found[i];
        }
    });
    return found;
}

// Makes the neighbour `next` the triangle in hand: the two corners it shares with
// the one left are kept, only its third is read.
bool TriangleFinder::MoveAcross(int32_t next, TriangleRecord& t, Plan v[3]) const {
    const Plan old[3] = {v[0], v[1], v[2]};
    const int32_t oldPents[3] = {t.pent1, t.pent2, t.pent3};
    if (!PeekTriangle(m_, next, t) || t.Has(kFreed)) return false;
    const int32_t pents[3] = {t.pent1, t.pent2, t.pent3};
    for (int k = 0; k < 3; ++k) {
        const int32_t* kept = std::find(oldPents, oldPents + 3, pents[k]);
        if (kept != oldPents + 3)
            v[k] = old[kept - oldPents];
        else if (!Corner(pents[k], v[k]))
            return false;
    }
    return true;
}

} // namespace TESSELLib
