#pragma once
// Rubber bands, temporary lines and arcs, highlighted entities and grips: what a
// view draws over the drawing without it entering the document.
#include "Colours.h"
#include "Entity.h"
#include "Geometry.h"

#include <vector>

namespace cadengine {

// Graphics drawn over the drawing without entering it.
struct TransientGraphics {
    struct TempLine {
        Point3 a, b;
    };
    struct TempArc {
        Point3 centre;
        double radius = 0.0, startAngle = 0.0, endAngle = 0.0;
    };
    std::vector<TempLine> lines;
    std::vector<TempArc> arcs;
    std::vector<Handle> highlighted; // drawn in the highlight colour
    std::vector<Point3> grips;
    int colour = kColourContrast; // -7: contrasting with the background
    void Clear() { *this = {}; }
};

} // namespace cadengine
