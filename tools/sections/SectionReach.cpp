#include "SectionReach.h"

#include "core/QivFiles.h"
#include "tessel/ModelRecords.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace vn::sections {

namespace {

// The model file's name with the extension of its point file.
std::string PointFileOf(const std::string& modelFile) {
    const std::size_t dot = modelFile.rfind('.');
    const std::size_t slash = modelFile.find_last_of("/\\");
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? modelFile.substr(0, dot) : modelFile) + ".BXY";
}

// The part [t0, t1] of the segment a-b inside the box (Liang and Barsky); false when none.
bool ClipToBox(const std::vector<double>& a, const std::vector<double>& b, const PlanBox& box, double& t0,
               double& t1) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a[0] - box.minX, box.maxX - a[0], a[1] - box.minY, box.maxY - a[1]};
    t0 = 0, t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

} // namespace

std::optional<PlanBox> ModelPlanBox(const std::string& modelFile) {
    std::ifstream in(Qivutils::ResolveFileName(PointFileOf(modelFile)), std::ios::binary);
    if (!in) return std::nullopt;
    std::optional<PlanBox> box;
    TESSELLib::PointRecord p;
    while (in.read(reinterpret_cast<char*>(&p), sizeof p)) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!box) box = PlanBox{p.x, p.y, p.x, p.y};
        box->minX = std::min(box->minX, p.x), box->maxX = std::max(box->maxX, p.x);
        box->minY = std::min(box->minY, p.y), box->maxY = std::max(box->maxY, p.y);
    }
    return box;
}

std::optional<ChainageSpan> SpanNearBoxes(const PlanVertices& line, const std::vector<PlanBox>& boxes,
                                          double widen) {
    std::optional<ChainageSpan> span;
    double chainage = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const std::vector<double>&a = line[i - 1], &b = line[i];
        const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
        for (const PlanBox& box : boxes) {
            const PlanBox grown{box.minX - widen, box.minY - widen, box.maxX + widen, box.maxY + widen};
            double t0 = 0, t1 = 0;
            if (!ClipToBox(a, b, grown, t0, t1)) continue;
            const double from = chainage + t0 * length, to = chainage + t1 * length;
            if (!span) span = ChainageSpan{from, to};
            span->from = std::min(span->from, from), span->to = std::max(span->to, to);
        }
        chainage += length;
    }
    return span;
}

} // namespace vn::sections
