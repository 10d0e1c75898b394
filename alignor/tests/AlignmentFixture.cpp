#include "AlignmentFixture.h"

#include <cmath>
#include <cstdio>

#include "alignor/Alignment.h"
#include "alignor/Constants.h"

using namespace ROADSLib;

namespace alignor_test {
namespace {

std::string Fixed(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10f", v);
    return text;
}

} // namespace

std::vector<HrzRecord> ChainElements(const std::vector<ElementSpec>& elements, double chainage,
                                     double easting, double northing, double bearing) {
    std::vector<HrzRecord> records;
    for (const ElementSpec& spec : elements) {
        HrzRecord r;
        r.type = spec.type;
        r.startChainage = chainage;
        r.startEasting = easting;
        r.startNorthing = northing;
        r.startBearing = bearing;
        r.sinBearing = std::sin(bearing);
        r.cosBearing = std::cos(bearing);
        r.radius = spec.radius;
        r.origin = spec.exitTransition ? chainage + spec.length : chainage;
        records.push_back(r);
        const auto end = PointOnRecord(r, chainage + spec.length, 0.0);
        chainage = end->chainage;
        easting = end->easting;
        northing = end->northing;
        bearing = end->theta;
    }
    HrzRecord close;
    close.type = kEnd;
    close.startChainage = chainage;
    close.startEasting = easting;
    close.startNorthing = northing;
    close.startBearing = bearing;
    close.sinBearing = std::sin(bearing);
    close.cosBearing = std::cos(bearing);
    records.push_back(close);
    return records;
}

std::vector<ElementSpec> MixedRoad(int n) {
    std::vector<ElementSpec> elements;
    for (int i = 0; static_cast<int>(elements.size()) < n; ++i) {
        const double turn = i % 2 == 0 ? 1.0 : -1.0; // right, then left
        const double radius = turn * (300.0 + 50.0 * (i % 3));
        const double length = 60.0;
        elements.push_back({kStraight, 100.0 + 10.0 * (i % 4), 0.0, false});
        elements.push_back({kTransition, length, radius * length, false});
        elements.push_back({kArc, 80.0, radius, false});
        // The exit transition: curvature s / RL is 1 / radius at s = -length.
        elements.push_back({kTransition, length, -radius * length, true});
    }
    elements.resize(static_cast<size_t>(n));
    return elements;
}

std::string PackedBearing(double radians) {
    double seconds = std::round(radians * 180.0 / kPi * 3600.0 * 10000.0) / 10000.0;
    const int degrees = static_cast<int>(seconds / 3600.0);
    seconds -= degrees * 3600.0;
    const int minutes = static_cast<int>(seconds / 60.0);
    seconds -= minutes * 60.0;
    const int wholeSeconds = static_cast<int>(seconds);
    const int decimals = static_cast<int>(std::lround((seconds - wholeSeconds) * 10000.0));
    char text[32];
    std::snprintf(text, sizeof text, "%03d.%02d%02d%04d", degrees, minutes, wholeSeconds, decimals);
    return text;
}

std::string FrgText(const std::vector<HrzRecord>& records, const std::string& verticalRows) {
    static const std::string kTypes = "STRARCTRAEND";
    std::string text = "[Horizontal]\r\n";
    for (size_t i = 0; i < records.size(); ++i) {
        const HrzRecord& r = records[i];
        const size_t at = r.type == kStraight ? 0 : r.type == kArc ? 3 : r.type == kTransition ? 6 : 9;
        const double length = i + 1 < records.size() ? records[i + 1].startChainage - r.startChainage : 0.0;
        char row[256];
        std::snprintf(row, sizeof row, "%zu,%s,%.10f,%.10f,%.10f,%s,%.10f,", i + 1,
                      kTypes.substr(at, 3).c_str(), r.startChainage, r.startEasting, r.startNorthing,
                      PackedBearing(r.startBearing).c_str(), length);
        std::string line = row;
        if (r.type == kArc || r.type == kTransition) line += Fixed(r.radius);
        line += ",";
        if (r.type == kTransition) line += Fixed(r.origin);
        text += line + "\r\n";
    }
    text += "[Vertical Alignment]\r\n" + verticalRows;
    return text;
}

} // namespace alignor_test
