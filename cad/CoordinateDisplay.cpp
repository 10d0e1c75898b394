/*
 * Turns a cursor position into read-out text, asking the alignment callbacks afresh on each call.
 * When the alignment is gone, the text falls back to easting and northing even while the caption
 * still reads "ChOff".
 */
#include "CoordinateDisplay.h"

#include <cstdio>

namespace cad {

namespace {

std::string Pair(double a, double b) {
    char text[96];
    std::snprintf(text, sizeof text, "%.3f,%.3f", a, b);
    return text;
}

} // namespace

const std::string& CoordinateDisplay::Toggle() {
    // Without a loaded alignment a click leaves "EN" standing.
    if (caption_ != kCaptionEastNorth)
        caption_ = kCaptionEastNorth;
    else if (alignmentLoaded && alignmentLoaded())
        caption_ = kCaptionChainageOffset;
    return caption_;
}

bool CoordinateDisplay::ShowsChainage() const {
    return caption_ == kCaptionChainageOffset && alignmentLoaded && alignmentLoaded() && chainageOffset;
}

std::string CoordinateDisplay::PositionPart(double x, double y) const {
    if (!ShowsChainage()) return Pair(x, y);
    double chainage = 0.0, offset = 0.0;
    return chainageOffset(x, y, chainage, offset) ? Pair(chainage, offset) : std::string();
}

} // namespace cad
