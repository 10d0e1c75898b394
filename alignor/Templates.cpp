#include "Templates.h"

#include <algorithm>
#include <cmath>

namespace ROADSLib {
namespace {

using Records = std::vector<TemplateRecord>;

struct Block {
    size_t begin = 0, end = 0; // records [begin, end) share one chainage
};

// The block starting at record `begin`.
Block BlockAt(const Records& records, size_t begin) {
    size_t end = begin;
    while (end < records.size() && records[end].chainage == records[begin].chainage) ++end;
    return {begin, end};
}

SectionPoint PointOf(const TemplateRecord& r) {
    return {r.slope != 0, r.code, r.offset, r.level};
}

const TemplateRecord* FindCodeIn(const Records& records, const Block& block, int32_t code) {
    for (size_t i = block.begin; i < block.end; ++i)
        if (records[i].code == code) return &records[i];
    return nullptr;
}

// The points one template file gives at x, as increments.
void FilePointsAt(const Records& records, double x, std::vector<SectionPoint>& out) {
    if (records.empty() || x < records.front().chainage) return;
    Block a = BlockAt(records, 0);
    for (Block next = a; next.end < records.size();) {
        next = BlockAt(records, next.end);
        if (records[next.begin].chainage > x) break;
        a = next;
    }
    if (a.end == records.size()) {
        for (size_t i = a.begin; i < a.end; ++i) out.push_back(PointOf(records[i]));
        return;
    }
    const Block b = BlockAt(records, a.end);
    const double chA = records[a.begin].chainage, chB = records[b.begin].chainage;
    const double t = (x - chA) / (chB - chA);
    double carriedOffset = 0.0, carriedLevel = 0.0;
    for (size_t i = a.begin; i < a.end; ++i) {
        const TemplateRecord& ra = records[i];
        const TemplateRecord* rb = FindCodeIn(records, b, ra.code);
        if (!rb && t != 0.0) {
            carriedOffset += ra.offset;
            carriedLevel += ra.level;
            continue;
        }
        SectionPoint p = PointOf(ra);
        if (rb) {
            p.offset += t * (rb->offset - ra.offset);
            p.level += t * (rb->level - ra.level);
        }
        p.offset += carriedOffset;
        p.level += carriedLevel;
        carriedOffset = carriedLevel = 0.0;
        out.push_back(p);
    }
}

// Increments into totals from the centre line outwards (slope points stay as they are).
void RunningTotals(std::vector<SectionPoint>& points) {
    for (size_t i = 1; i < points.size(); ++i) {
        if (points[i].slope) continue;
        points[i].offset += points[i - 1].offset;
        points[i].level += points[i - 1].level;
    }
}

// Slope points relative to the centre line: each adds its inner neighbour on its own
// side (skipping one slope point between them); one without stays as it is.
void PlaceSlopes(CrossSection& section) {
    const std::vector<SectionPoint> before = section.points;
    const long count = static_cast<long>(before.size());
    const long left = static_cast<long>(section.leftCount);
    for (long i = 0; i < count; ++i) {
        if (!before[static_cast<size_t>(i)].slope) continue;
        const bool onRight = i >= left;
        const long step = onRight ? -1 : 1;
        const long lo = onRight ? left : 0, hi = onRight ? count - 1 : left - 1;
        long inner = i + step;
        if (inner >= lo && inner <= hi && before[static_cast<size_t>(inner)].slope) inner += step;
        if (inner < lo || inner > hi) continue;
        section.points[static_cast<size_t>(i)].offset += before[static_cast<size_t>(inner)].offset;
        section.points[static_cast<size_t>(i)].level += before[static_cast<size_t>(inner)].level;
    }
}

// Removes the one of points i and j lying farther from d; on a tie, `onTie`.
void DropFarther(CrossSection& section, size_t i, size_t j, size_t onTie, double d) {
    auto& points = section.points;
    const double di = std::fabs(points[i].level - d), dj = std::fabs(points[j].level - d);
    const size_t drop = di > dj ? i : (dj > di ? j : onTie);
    points.erase(points.begin() + static_cast<long>(drop));
    if (drop < section.leftCount) --section.leftCount;
}

} // namespace

CrossSection TemplateAt(const TemplateFiles& files, double x) {
    CrossSection section;
    std::vector<SectionPoint> left, right;
    for (const Records& records : files.left) FilePointsAt(records, x, left);
    for (const Records& records : files.right) FilePointsAt(records, x, right);
    RunningTotals(left);
    RunningTotals(right);
    std::reverse(left.begin(), left.end());
    section.leftCount = left.size();
    section.points = std::move(left);
    section.points.insert(section.points.end(), right.begin(), right.end());
    PlaceSlopes(section);
    return section;
}

void ChooseBatter(double groundDifference, CrossSection& section) {
    auto& p = section.points;
    if (p.size() >= 2 && p[0].slope && p[1].slope) DropFarther(section, 0, 1, 0, groundDifference);
    const size_t n = p.size();
    if (n >= 2 && p[n - 2].slope && p[n - 1].slope)
        DropFarther(section, n - 2, n - 1, n - 2, groundDifference);
}

bool ValidTemplateRecords(const std::vector<TemplateRecord>& records) {
    for (size_t i = 0; i < records.size(); ++i) {
        const TemplateRecord& r = records[i];
        if (!std::isfinite(r.chainage) || !std::isfinite(r.offset) || !std::isfinite(r.level)) return false;
        if (i > 0 && r.chainage < records[i - 1].chainage) return false;
    }
    return true;
}

} // namespace ROADSLib
