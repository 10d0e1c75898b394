#include "Knitting.h"

#include <algorithm>

namespace TESSELLib {

BestChoice BestPoint(const Mesh& mesh, int32_t p1, int32_t p2, const int32_t* candidates, size_t count,
                     int32_t third, int32_t last, KnitStats& stats) {
    stats.knit += 1;
    stats.knot += static_cast<double>(count) + 1;
    const double x1 = mesh.X(p1), y1 = mesh.Y(p1), x2 = mesh.X(p2), y2 = mesh.Y(p2);
    BestChoice best;
    double bestValue = 2e32, bestArea = 0;
    for (size_t k = 0; k < count; ++k) {
        int32_t c = candidates[k];
        double ax = x1 - mesh.X(c), ay = y1 - mesh.Y(c);
        double bx = x2 - mesh.X(c), by = y2 - mesh.Y(c);
        double area = 0.5 * (bx * ay - by * ax); // positive when c lies right of p1 -> p2
        if (!(area > kTiber)) continue;
        double value = (ax * bx + ay * by) / area;
        if (value < bestValue - kTiber) {
            best = {c, 1};
            bestValue = value;
            bestArea = area;
        } else if (value < bestValue + kTiber) {
            ++best.ties;
            if (best.point != third && best.point != last && (area < bestArea || c == last)) {
                best.point = c;
                bestValue = value;
                bestArea = area;
            }
        }
    }
    return best;
}

bool KnitPolygon(const Mesh& mesh, std::vector<int32_t> polygon, std::vector<KnitTriangle>& out,
                 KnitStats& stats) {
    std::vector<std::vector<int32_t>> waiting;
    waiting.push_back(std::move(polygon));
    while (!waiting.empty()) {
        std::vector<int32_t> poly = std::move(waiting.back());
        waiting.pop_back();
        while (poly.size() >= 3) {
            BestChoice best = BestPoint(mesh, poly[0], poly[1], poly.data() + 2, poly.size() - 2, poly[2],
                                        poly.back(), stats);
            if (best.ties == 0) return false;
            int32_t c = best.point;
            out.push_back({poly[0], poly[1], c});
            if (poly.size() == 3) break;
            if (c == poly[2]) { // the edge's end is cut off
                poly.erase(poly.begin() + 1);
            } else if (c == poly.back()) { // the edge's start is cut off
                poly.erase(poly.begin());
                std::rotate(poly.rbegin(), poly.rbegin() + 1, poly.rend());
            } else { // split at c into (c, p2 .. before c) and (p1, c .. last)
                auto at = std::find(poly.begin() + 3, poly.end(), c);
                std::vector<int32_t> rest{poly[0]};
                rest.insert(rest.end(), at, poly.end());
                std::vector<int32_t> part{c};
                part.insert(part.end(), poly.begin() + 1, at);
                waiting.push_back(std::move(rest));
                poly = std::move(part);
            }
        }
    }
    return true;
}

} // namespace TESSELLib
