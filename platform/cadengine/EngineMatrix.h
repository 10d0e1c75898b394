#pragma once
// The engine's matrix object: an affine transform in 3D. Operations compose in
// call order: after m.Scale(2, 2, 1) then m.RotateZ(a) then m.Translate(d), a
// point is scaled first, then rotated, then moved.
#include "Geometry.h"

namespace cadengine {

class EngineMatrix {
public:
    EngineMatrix() { Identity(); }

    void Identity();
    void Scale(double sx, double sy, double sz);
    void RotateZ(double angle); // radians, anticlockwise seen from +z
    void Translate(double dx, double dy, double dz);
    void Then(const EngineMatrix& next); // appends another transform after this one

    Point3 Transform(Point3 p) const;
    Point3 TransformVector(Point3 v) const; // direction only, no translation

    // The plan (x, y) part: its determinant is negative for a mirroring transform.
    double PlanDeterminant() const { return m_[0][0] * m_[1][1] - m_[0][1] * m_[1][0]; }
    double At(int row, int col) const { return m_[row][col]; }

    static EngineMatrix MirrorAbout(Point3 a, Point3 b); // plan mirror about the line a-b
    static EngineMatrix RotationAbout(Point3 centre, double angle);
    static EngineMatrix ScalingAbout(Point3 centre, double factor);
    static EngineMatrix Moving(Point3 delta);

private:
    void PreMultiply(const double other[4][4]);
    double m_[4][4];
};

} // namespace cadengine
