#include "NearestNextOrder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vn::setout {

namespace {

// The points not yet placed, bucketed by a square grid over their extents.
class PointBuckets {
public:
    explicit PointBuckets(const std::vector<PlanPoint>& points) : points_(points) {
        double e0 = points[0].e, e1 = e0, n0 = points[0].n, n1 = n0;
        for (const PlanPoint& p : points) {
            e0 = std::min(e0, p.e), e1 = std::max(e1, p.e);
            n0 = std::min(n0, p.n), n1 = std::max(n1, p.n);
        }
        e0_ = e0, n0_ = n0;
        const double span = std::max({e1 - e0, n1 - n0, 1e-9});
        side_ = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(points.size()) / 2.0)), 1, 2048);
        cell_ = span / side_ * (1 + 1e-9);
        buckets_.resize(static_cast<size_t>(side_) * side_);
        for (int i = 0; i < static_cast<int>(points.size()); ++i) buckets_[index(points[i])].push_back(i);
    }

    void Remove(int point) {
        auto& bucket = buckets_[index(points_[point])];
        bucket.erase(std::find(bucket.begin(), bucket.end(), point));
    }

    // The nearest remaining point to p; on equal distances the one whose
    // position (pos) is lowest. -1 when none remains.
    int Nearest(const PlanPoint& p, const std::vector<int>& pos) const {
        const int cx = column(p.e), cy = row(p.n);
        int best = -1;
        double bestD2 = std::numeric_limits<double>::infinity();
        for (int ring = 0; ring <= side_; ++ring) {
            // Points of rings beyond this one lie at least ring * cell away.
            const double reach = std::max(0, ring - 1) * cell_;
            if (best >= 0 && bestD2 < reach * reach) break;
            visitRing(cx, cy, ring, [&](int candidate) {
                const double de = points_[candidate].e - p.e, dn = points_[candidate].n - p.n;
                const double d2 = de * de + dn * dn;
                if (d2 < bestD2 || (d2 == bestD2 && pos[candidate] < pos[best]))
                    best = candidate, bestD2 = d2;
            });
        }
        return best;
    }

private:
    int column(double e) const { return std::clamp(static_cast<int>((e - e0_) / cell_), 0, side_ - 1); }
    int row(double n) const { return std::clamp(static_cast<int>((n - n0_) / cell_), 0, side_ - 1); }
    size_t index(const PlanPoint& p) const { return static_cast<size_t>(row(p.n)) * side_ + column(p.e); }

    template <class Visit> void visitRing(int cx, int cy, int ring, Visit&& visit) const {
        auto cell = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= side_ || y >= side_) return;
            for (int point : buckets_[static_cast<size_t>(y) * side_ + x]) visit(point);
        };
        if (ring == 0) return cell(cx, cy);
        for (int x = cx - ring; x <= cx + ring; ++x) cell(x, cy - ring), cell(x, cy + ring);
        for (int y = cy - ring + 1; y <= cy + ring - 1; ++y) cell(cx - ring, y), cell(cx + ring, y);
    }

    const std::vector<PlanPoint>& points_;
    double e0_ = 0, n0_ = 0, cell_ = 1;
    int side_ = 1;
    std::vector<std::vector<int>> buckets_;
};

} // namespace

std::vector<int> NearestNextOrder(const std::vector<PlanPoint>& points) {
    const int count = static_cast<int>(points.size());
    std::vector<int> at(count), pos(count);
    for (int k = 0; k < count; ++k) at[k] = pos[k] = k;
    if (count < 3) return at;
    PointBuckets remaining(points);
    remaining.Remove(at[0]);
    for (int i = 0; i + 1 < count; ++i) {
        const int best = remaining.Nearest(points[at[i]], pos);
        const int below = at[i + 1];
        std::swap(at[i + 1], at[pos[best]]);
        std::swap(pos[best], pos[below]);
        remaining.Remove(best);
    }
    return at;
}

} // namespace vn::setout
