/*
 * Builds and applies 4x4 affine matrices for points held as columns. Each operation makes its own
 * small matrix and hands it to PreMultiply, which puts it to the left of what is already there, so
 * the calls take effect on a point in the order they are made. The factories chain such calls on a
 * fresh identity matrix.
 */
#include "EngineMatrix.h"

#include <cmath>

namespace cadengine {

void EngineMatrix::Identity() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m_[r][c] = r == c ? 1.0 : 0.0;
}

// Computes other * m_ into a separate array, because m_ is still being read while the product
// forms. This also lets a matrix be appended to itself through Then.
void EngineMatrix::PreMultiply(const double other[4][4]) {
    double result[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += other[r][k] * m_[k][c];
            result[r][c] = sum;
        }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m_[r][c] = result[r][c];
}

void EngineMatrix::Scale(double sx, double sy, double sz) {
    const double s[4][4] = {{sx, 0, 0, 0}, {0, sy, 0, 0}, {0, 0, sz, 0}, {0, 0, 0, 1}};
    PreMultiply(s);
}

void EngineMatrix::RotateZ(double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double r[4][4] = {{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    PreMultiply(r);
}

void EngineMatrix::Translate(double dx, double dy, double dz) {
    const double t[4][4] = {{1, 0, 0, dx}, {0, 1, 0, dy}, {0, 0, 1, dz}, {0, 0, 0, 1}};
    PreMultiply(t);
}

void EngineMatrix::Then(const EngineMatrix& next) {
    PreMultiply(next.m_);
}

// No division by a fourth coordinate is needed: the operations here all keep the bottom row 0, 0,
// 0, 1.
Point3 EngineMatrix::Transform(Point3 p) const {
    return {m_[0][0] * p.x + m_[0][1] * p.y + m_[0][2] * p.z + m_[0][3],
            m_[1][0] * p.x + m_[1][1] * p.y + m_[1][2] * p.z + m_[1][3],
            m_[2][0] * p.x + m_[2][1] * p.y + m_[2][2] * p.z + m_[2][3]};
}

Point3 EngineMatrix::TransformVector(Point3 v) const {
    return {m_[0][0] * v.x + m_[0][1] * v.y + m_[0][2] * v.z,
            m_[1][0] * v.x + m_[1][1] * v.y + m_[1][2] * v.z,
            m_[2][0] * v.x + m_[2][1] * v.y + m_[2][2] * v.z};
}

// Turns the line onto the x axis, flips y and turns back. For the line y = x, (1, 0) ends at (0,
// 1). Equal points give angle 0, a mirror about the horizontal through a.
EngineMatrix EngineMatrix::MirrorAbout(Point3 a, Point3 b) {
    const double angle = std::atan2(b.y - a.y, b.x - a.x);
    EngineMatrix m;
    m.Translate(-a.x, -a.y, 0);
    m.RotateZ(-angle);
    m.Scale(1, -1, 1);
    m.RotateZ(angle);
    m.Translate(a.x, a.y, 0);
    return m;
}

EngineMatrix EngineMatrix::RotationAbout(Point3 centre, double angle) {
    EngineMatrix m;
    m.Translate(-centre.x, -centre.y, 0);
    m.RotateZ(angle);
    m.Translate(centre.x, centre.y, 0);
    return m;
}

EngineMatrix EngineMatrix::ScalingAbout(Point3 centre, double factor) {
    EngineMatrix m;
    m.Translate(-centre.x, -centre.y, -centre.z);
    m.Scale(factor, factor, factor);
    m.Translate(centre.x, centre.y, centre.z);
    return m;
}

EngineMatrix EngineMatrix::Moving(Point3 delta) {
    EngineMatrix m;
    m.Translate(delta.x, delta.y, delta.z);
    return m;
}

} // namespace cadengine
