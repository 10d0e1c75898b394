#pragma once
// A survey string turned into the point array that is drawn, offset or dumped:
// deleted points left out, curve points fitted, and the generated shapes of
// the first point's generation method (circles, rectangles), brick piers and
// the square closing put in.
//
// Geometry is plan geometry in eastings and northings; bearings are whole-circle,
// clockwise from grid north; offsets are positive to the right of the
// direction of travel (core QivGeometry).
#include "SurveyRows.h"

namespace drawing {

// Flags of GetFeatureString.
inline constexpr int kLivePointsOnly = 0;
inline constexpr int kWithShapes = 2;          // shapes, brick piers, squaring
inline constexpr int kWithShapesAndCurves = 3; // the drawing's choice

// Generation methods this module acts on.
enum GenerationMethod : int {
    MethodDetail = 0,
    MethodCircleRadius = 3,   // "Circle (1pt & radius)"
    MethodCircleCentre = 4,   // "Circle (2pts Cen & Diamater)"
    MethodCircleDiameter = 5, // "Circle (2pts on Diameter)"
    MethodCircleThreePoints = 6,
    MethodRectWidth = 7, // "Rect (2pt and Dim)"
    MethodRectThreePoints = 8,
    MethodSymbolTwoPoints = 10,
    MethodSymbolThreePoints = 11,
    MethodSymbolTwoPointsDim = 12,
    MethodStepsThreePoints = 13,
    MethodBrickPier = 14,
    MethodDepends = 15,
    MethodRectOrtho = 17,
};

class StringPoints {
public:
    explicit StringPoints(SurveyRows& rows) : rows_(rows) {}

    // Fills pts with the string's array; the count (after a generated shape,
    // the index of the last vertex). 0 and a message for a string without points.
    int GetFeatureString(int stringRow, PointArray& pts, int flags);
    // The shape of the first point's method; the index of the last vertex.
    int FurtherProcessLinearFeature(PointArray& pts, int firstPointRow);
    // The point count after the brick piers were put in.
    int InsertBrickPierPoints(PointArray& pts, int firstPointRow, int count);

private:
    double attributeValue(int pointRow, const char* key) const;
    SurveyRows& rows_;
};

// 21 vertices round the centre at its level, vertex 20 repeating vertex 0.
void GenerateCircle(PointArray& pts, const Point& centre, double radius);
// p, q, q and p moved w to the right of p-q, p again.
void GenerateRectangle(PointArray& pts, const Point& p, const Point& q, double width);
// Appends the corner where the square lines from both ends meet.
void SquareOffPoly(PointArray& pts);

} // namespace drawing
