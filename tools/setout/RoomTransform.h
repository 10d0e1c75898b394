#pragma once
// The room transformation: instrument positions (easting, northing, level) to
// drawing coordinates and back. A plan similarity about the centroid of the
// instrument corners (scale, then a turn by minus dTheta, then the shifts) and a
// level shift. The corner fit keeps the scale at 1, so the plan part is rigid.
//
// Accuracy: closed forms in double precision; forward then inverse returns a
// point within 1e-9 m at room sizes (checked in RoomFitTest).
#include "platform/cadengine/EngineMatrix.h"

#include <array>
#include <string>

namespace vn::setout {

struct RoomTransform {
    double dX = 0.0, dY = 0.0; // plan shift, metres
    double dZ = 0.0;           // level shift: minus the mean floor level
    double dScale = 1.0;
    double dTheta = 0.0;             // radians, clockwise
    double dAvgX = 0.0, dAvgY = 0.0; // centroid of the instrument corners

    cadengine::Point3 ToDrawing(cadengine::Point3 instrument) const;
    cadengine::Point3 ToInstrument(cadengine::Point3 drawing) const;
    // The inverse as one engine matrix (centroid shift, inverse similarity,
    // centroid shift back), for moving drawing entities into the instrument's frame.
    cadengine::EngineMatrix InverseMatrix() const;
};

// Grid cells hold numbers joined by commas, three decimals each.
std::string CellText(double a, double b, double c);
std::string CellText(cadengine::Point3 p);
// The first three numbers of a cell (a missing one reads 0).
cadengine::Point3 CellPoint(const std::string& cell);

} // namespace vn::setout
