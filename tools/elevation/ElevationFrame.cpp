/*
 * Splits plan vectors against a unit direction and tests plan points against a fence, which is the
 * geometry an elevation drawing needs. The same frame is also stored as text, so that a later step
 * can rebuild it from the file. The functions keep no state between calls.
 */
#include "ElevationFrame.h"

#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Entities.h"

#include <cmath>

namespace vn::elevation {

void AlongAcross(double dx, double dy, double vx, double vy, double& along, double& across) {
    along = dx * vx + dy * vy;
    const double radicand = vx * vx + vy * vy - along * along;
    // Rounding can leave a small negative radicand for a point on the line.
    across = radicand > 0 ? std::sqrt(radicand) : 0.0;
    // A positive cross product means left of the direction: due north (0, 1) with the vector (-2,
    // 7) gives 2, so across becomes -2.
    if (dx * vy - dy * vx > 0) across = -across;
}

bool InsideFence(const cadengine::PolylineEntity& fence, double x, double y) {
    bool inside = false;
    const auto& v = fence.vertices;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const cadengine::Point3 a = v[i].point, b = v[j].point;
        // Level edges are skipped here too, so the division below is never by zero. A vertex
        // exactly at y counts as above.
        if ((a.y >= y) == (b.y >= y)) continue;
        const double crossingX = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (crossingX < x) inside = !inside;
    }
    return inside;
}

std::string BearingText(double bearing) {
    std::string text = vb::FormatFixed(bearing, 6);
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);
    return text;
}

void SaveAsElevationDefinition(const std::string& file, const Qivutils::pt3d& origin, double bearing) {
    INIutils::WriteINI(kDefinitionSection, "OX", vb::FormatFixed(origin.x, 3), file);
    INIutils::WriteINI(kDefinitionSection, "OY", vb::FormatFixed(origin.y, 3), file);
    INIutils::WriteINI(kDefinitionSection, "S", vb::NumberText(std::sin(bearing)), file);
    INIutils::WriteINI(kDefinitionSection, "C", vb::NumberText(std::cos(bearing)), file);
    INIutils::WriteINI(kDefinitionSection, "BRG", BearingText(bearing), file);
}

} // namespace vn::elevation
