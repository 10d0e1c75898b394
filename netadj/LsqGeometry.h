// Plane geometry of the adjustment, in gon: bearings clockwise from grid north.
#pragma once

#include <cmath>

#include "NetadjConstants.h"

namespace Netadj {

// Bearing from (e1, n1) to (e2, n2) in [0, 400), -400 for coincident points.
inline double BearingGon(double e1, double n1, double e2, double n2) {
    double de = e2 - e1, dn = n2 - n1;
    if (de == 0 && dn == 0) return -400.0;
    double t = std::atan2(de, dn) * 200.0 / kPi;
    return t < 0 ? t + 400.0 : t;
}

inline double Normalise400(double gon) {
    gon = std::fmod(gon, 400.0);
    return gon < 0 ? gon + 400.0 : gon;
}

// Into (-200, 200].
inline double Normalise200(double gon) {
    gon = Normalise400(gon);
    return gon > 200.0 ? gon - 400.0 : gon;
}

} // namespace Netadj
