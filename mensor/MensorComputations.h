#pragma once
// Resection and intersection in the plane of the grid: metres and radians,
// bearings whole-circle clockwise from grid north (+y) in [0, 2 pi).
//
// The solvers work on a table of point records: record 0 is the station (or
// the point sought), records 1 to n the observations. They return false, and
// leave nothing to rely on in record 0, when the geometry gives no solution.
#include <span>

namespace mensor {

struct PointRecord {
    double x = 0, y = 0, Z = 0;
    double Ha = 0; // horizontal reading; the orientation in record 0; the ray's bearing in an intersection
    double HD = 0; // horizontal distance
    double VD = 0; // vertical component of the slope distance
    double Va = 0; // zenith angle
    double Th = 0; // target height
};

// Heights at or below this count as missing.
inline constexpr double kNoHeight = -999.99;

double WrapAngle(double a, double p);
double LineAngle(double x);
double AngleDiff(double a, double b);
double CotGuarded(double x);
double BearingOf(double dx, double dy); // -1 when both components vanish

struct DistanceBearing {
    double d = 0; // 0 when the points coincide, and then nothing else is given
    double bearing = 0, s = 0, c = 0;
};
DistanceBearing DistBearing(double x1, double y1, double x2, double y2);

struct PlanePoint {
    double x = 0, y = 0;
};
// The point from which point 1 lies on the line of bearing t1 and point 2 on
// the line of bearing t2; false when the lines are parallel.
bool IntersectRays(double x1, double y1, double t1, double x2, double y2, double t2, PlanePoint& p);

// Intersection of the rays in records 1 to n (bearings in Ha); the point in record 0.
bool SolveIntersection(std::span<PointRecord> table);

// How precise the readings are, and when a resection from three or more
// observations is weak or refused.
struct ResectionPrecision {
    double direction = 4.84813681109536e-6; // rad: standard error of a horizontal reading (1")
    double zenith = 4.84813681109536e-6;    // rad: standard error of a zenith angle (1")
    // m: a resection whose predicted horizontal standard error exceeds this is weak:
    // solved, but its position is provisional.
    double weakError = 0.1;
    // A resection whose predicted horizontal error exceeds this fraction of the mean
    // distance to its targets is refused. The ratio is the geometry's own measure:
    // towards the danger circle (the circle through three targets) the directions no
    // longer fix the station and it grows without bound, whatever the distances.
    double largestRelativeError = 1e-3;
};

// The station's predicted standard errors at the readings' precision: horizontal
// (the root of the sum of the E and N variances) and of the height, in metres.
struct PredictedErrors {
    double horizontal = 0, vertical = 0;
};

enum class ResectionResult { Refused, Solved, Weak };

// Resection from three or more observations: station x, y, orientation and
// instrument axis height in record 0, the predicted errors in errors. Refused, with
// record 0 untouched, when it has no solution or its predicted horizontal error is
// too large a part of the distances to its targets; Weak when it is solved with a
// predicted horizontal error beyond the precision's weakError.
ResectionResult SolveResection(std::span<PointRecord> table, const ResectionPrecision& precision,
                               PredictedErrors& errors);

// Whether every value of the observations 1 to n is a finite number.
bool FiniteObservations(std::span<const PointRecord> table);

// Resection from exactly two observations by the similarity fit of the
// measured vectors onto the grid.
struct TwoPointErrors {
    double horizontal = 0, vertical = 0;
};
bool TwoPointResection(std::span<PointRecord> table, TwoPointErrors& errors);

} // namespace mensor
