#pragma once
// The object coordinate system of a planar DXF entity (circle, arc, 2D
// polyline, insert, text): its extrusion direction gives the plane's normal, and
// DXF's arbitrary-axis rule gives the plane's x and y axes. Entities of ours are
// held in world coordinates, so the reader turns object coordinates into world
// ones and the writer turns them back.
//
// A CAD user's mirror leaves extrusion (0, 0, -1): x runs west, so a circle
// stored at (-100, 50) lies at (100, 50), arcs run the other way round and
// bulges change sign. Exact for normals along z. On a tilted plane a circle or
// arc is seen in plan as an ellipse, which the engine has no kind for: the
// reader keeps it as a 3D polyline along the curve (and says so).
#include "Geometry.h"

namespace cadengine {

class ObjectFrame {
public:
    ObjectFrame() = default; // the world frame
    explicit ObjectFrame(Point3 extrusion);

    bool IsWorld() const { return world_; }
    // The plane is seen from below in plan: directions turn the other way.
    bool Mirrors() const { return az_.z < 0.0; }
    // The plane is not level: its normal leans away from the z axis.
    bool Tilted() const { return az_.x != 0.0 || az_.y != 0.0; }
    Point3 ToWorld(Point3 p) const;
    Point3 ToObject(Point3 p) const;
    // The plan angle, in world coordinates, of a direction at angle a in the plane.
    double WorldAngle(double a) const;
    // The angle in the plane of a world plan angle.
    double ObjectAngle(double a) const;

private:
    bool world_ = true;
    Point3 ax_{1, 0, 0}, ay_{0, 1, 0}, az_{0, 0, 1};
};

} // namespace cadengine
