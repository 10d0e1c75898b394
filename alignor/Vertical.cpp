#include "Vertical.h"

#include <algorithm>
#include <cmath>

#include "Constants.h"

namespace ROADSLib {
namespace {

LevelAnswer Answer(double level, double gradient) {
    return {LevelStatus::kLevel, level, gradient};
}

LevelAnswer OnCircle(const VrtRecord& r, double dx) {
    const double g = r.gradient, radius = r.value;
    const double toCentre = radius / std::sqrt(g * g + 1.0); // level of the centre above the start
    const double e = (dx + g * toCentre) / radius;
    const double h = 1.0 - e * e;
    if (h < 0.0) return {LevelStatus::kCircleUnreachable};
    const double root = std::sqrt(h);
    return Answer(toCentre + r.level - radius * root, e / root);
}

bool IsPlaceholderEnd(const VrtRecord& r) {
    return r.type == kEnd && r.level == kPlaceholder && r.gradient == kPlaceholder;
}

} // namespace

LevelAnswer LevelAt(const std::vector<VrtRecord>& records, double x) {
    if (records.empty()) return {LevelStatus::kNoDesign};
    if (x < records.front().startChainage) {
        // Before the first element its level holds; the writer's END line alone is no level.
        if (IsPlaceholderEnd(records.front())) return {LevelStatus::kPlaceholderEnd};
        return Answer(records.front().level, 0.0);
    }
    auto after = std::upper_bound(records.begin(), records.end(), x,
                                  [](double v, const VrtRecord& r) { return v < r.startChainage; });
    const VrtRecord& r = *(after - 1);
    const double dx = x - r.startChainage;
    switch (r.type) {
    case kStraight:
        return Answer(r.level + r.gradient * dx, r.gradient);
    case kParabola:
        return Answer(r.level + r.gradient * dx + r.value * dx * dx, r.gradient + 2.0 * r.value * dx);
    case kArc:
        return OnCircle(r, dx);
    case kEnd:
        return IsPlaceholderEnd(r) ? LevelAnswer{LevelStatus::kPlaceholderEnd} : Answer(r.level, 0.0);
    default:
        return {LevelStatus::kUnknownType};
    }
}

bool ValidVerticalRecords(const std::vector<VrtRecord>& records) {
    for (size_t i = 0; i < records.size(); ++i) {
        const VrtRecord& r = records[i];
        if (!std::isfinite(r.startChainage) || !std::isfinite(r.level) || !std::isfinite(r.gradient) ||
            !std::isfinite(r.value))
            return false;
        if (r.type == kArc && r.value == 0.0) return false;
        if (i > 0 && r.startChainage < records[i - 1].startChainage) return false;
    }
    return true;
}

} // namespace ROADSLib
