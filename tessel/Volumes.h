#pragma once
// Areas and volumes of triangles against a horizontal datum: the plane of a
// triangle, the prism rule that splits a prism's volume at the datum, the sums over
// the visible triangles of the open model with their report block, and the slope
// figures of the current triangle at a point.
#include <cstdint>

namespace TESSELLib {

struct ModelState;

struct PrismVolume {
    double total = 0.0; // net volume: above minus below
    double above = 0.0;
    double below = 0.0; // a positive number
};

// The prism between a triangle of plan area `area` and the datum, with its three
// vertex heights above the datum.
PrismVolume PrismVolumes(double area, double h1, double h2, double h3);

struct PlanePoint {
    double x, y, z;
};
// The slopes A and B of the plane z = A x + B y + C through three points; false
// (and 0, 0) when the points lie on one line in plan.
bool PlaneSlopes(const PlanePoint& p1, const PlanePoint& p2, const PlanePoint& p3, double& slopeX,
                 double& slopeY);

struct VolumeSums {
    double planArea = 0.0;
    double slopeArea = 0.0;
    double above = 0.0;
    double below = 0.0;
    double net = 0.0;
};

// Sums the visible (neither hidden nor freed) triangles of the open model against
// the datum; false when a triangle or a vertex cannot be read.
bool SumVolumesToDatum(ModelState& m, double datum, VolumeSums& sums);
// Appends the areas and volumes block to the report.
bool ReportVolumes(ModelState& m, double datum, const VolumeSums& sums);

// The figures of the current triangle at (x, y): level, gradient, bearing of
// steepest ascent, slope area and the prism volume above the level 100.
struct SlopeFigures {
    double level = 0.0;
    double gradient = 0.0;
    double bearing = 0.0;
    double slopeArea = 0.0;
    double volume = 0.0;
};
SlopeFigures SlopeAtPoint(ModelState& m, double x, double y);

} // namespace TESSELLib
