#include "RoomTransform.h"

#include "core/QivFormat.h"
#include "core/QivText.h"

#include <cmath>

namespace vn::setout {

using cadengine::Point3;

Point3 RoomTransform::ToDrawing(Point3 p) const {
    const double u = p.x - dAvgX, v = p.y - dAvgY;
    const double c = std::cos(dTheta), s = std::sin(dTheta);
    return {dScale * (u * c + v * s) + dX + dAvgX, dScale * (v * c - u * s) + dY + dAvgY, p.z + dZ};
}

Point3 RoomTransform::ToInstrument(Point3 p) const {
    const double u = p.x - dAvgX - dX, v = p.y - dAvgY - dY;
    const double c = std::cos(dTheta), s = std::sin(dTheta);
    return {(u * c - v * s) / dScale + dAvgX, (u * s + v * c) / dScale + dAvgY, p.z - dZ};
}

cadengine::EngineMatrix RoomTransform::InverseMatrix() const {
    cadengine::EngineMatrix m;
    m.Translate(-dAvgX, -dAvgY, 0.0);
    m.Translate(-dX, -dY, -dZ);
    m.RotateZ(dTheta);
    m.Scale(1.0 / dScale, 1.0 / dScale, 1.0);
    m.Translate(dAvgX, dAvgY, 0.0);
    return m;
}

std::string CellText(double a, double b, double c) {
    return Qivutils::Format3DP(a) + "," + Qivutils::Format3DP(b) + "," + Qivutils::Format3DP(c);
}

std::string CellText(Point3 p) {
    return CellText(p.x, p.y, p.z);
}

Point3 CellPoint(const std::string& cell) {
    return {Qivutils::GetCommaFieldVal(0, cell), Qivutils::GetCommaFieldVal(1, cell),
            Qivutils::GetCommaFieldVal(2, cell)};
}

} // namespace vn::setout
