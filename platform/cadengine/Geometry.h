#pragma once
// Points, boxes and the plan-geometry primitives the document model needs for
// extents, picking and window/crossing selection. Coordinates are doubles: survey
// coordinates reach millions of metres.
#include <limits>
#include <vector>

namespace cadengine {

struct Point3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    friend Point3 operator+(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Point3 operator-(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Point3 operator*(Point3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Point3 a, Point3 b) = default;
};

// Axis-aligned box; a default box is empty. Selection and picking work in plan
// (x, y); z is kept for the lowest and highest level of the extents.
struct Box {
    static constexpr double kInf = std::numeric_limits<double>::infinity();
    Point3 lo{kInf, kInf, kInf};
    Point3 hi{-kInf, -kInf, -kInf};

    static Box Of(Point3 a, Point3 b); // normalised box of two corners
    bool IsEmpty() const { return lo.x > hi.x; }
    void Add(Point3 p);
    void Add(const Box& other);
    bool ContainsPlan(const Box& inner) const;
    bool ContainsPlan(Point3 p) const;
    bool OverlapsPlan(const Box& other) const;
    Box Grown(double margin) const;
};

// Dot and cross products of 3D vectors.
inline double Dot(Point3 a, Point3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Point3 Cross(Point3 a, Point3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Plan distance between two points.
double PlanDistance(Point3 a, Point3 b);

// Plan distance from p to the segment a-b.
double PlanDistanceToSegment(Point3 p, Point3 a, Point3 b);

// Whether the segment a-b touches the box in plan (end inside or crossing an edge).
bool SegmentTouchesBox(Point3 a, Point3 b, const Box& box);

// An arc segment of a polyline: the bulge is tan(sweep / 4), positive anticlockwise.
struct BulgeArc {
    Point3 centre;
    double radius = 0.0;
    double startAngle = 0.0; // radians, of the segment's start point
    double sweep = 0.0;      // signed, anticlockwise positive
};
BulgeArc ArcOfBulge(Point3 a, Point3 b, double bulge);

// Points along the arc from a to b with the given bulge, a and b included, no
// step turning more than maxStep radians; heights are interpolated linearly.
std::vector<Point3> SampleBulge(Point3 a, Point3 b, double bulge, double maxStep = 0.1);

// Points along a circular arc (start angle, signed sweep) at height z.
std::vector<Point3> SampleArc(Point3 centre, double radius, double startAngle, double sweep,
                              double maxStep = 0.1);

// Normalises an angle into [0, 2*pi).
double NormaliseAngle(double angle);

constexpr double kPi = 3.14159265358979323846;

} // namespace cadengine
