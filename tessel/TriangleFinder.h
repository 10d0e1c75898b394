#pragma once
// Finding the triangles that hold many points of the open model: a grid of start
// triangles over the model's extents, then a walk from the cell's triangle (or from
// a triangle the caller knows to be near) toward the point across an edge it lies
// beyond, on the records read in place. Made once per opening; it reads and changes
// no state of the model.
#include <cstdint>
#include <vector>

#include "ModelRecords.h"

namespace TESSELLib {

struct ModelState;

class TriangleFinder {
public:
    struct Plan {
        double x, y;
    };

    explicit TriangleFinder(const ModelState& m);

    // The triangle holding (x, y), inside or on an edge, walking from `near` (a
    // triangle near the point, as the last one found for a point close by) or, when
    // that is 0, from the grid; 0 when the walk leaves the triangulation, meets a
    // freed or unreadable triangle, or goes on too long.
    int32_t Find(double x, double y, int32_t near = 0) const;

    // The triangles of many points (0 for those not found), best given in an order
    // that keeps each close to the one before: each walks from the triangle of the
    // point before, within runs of a fixed length that are shared among several
    // threads, so the answers do not depend on the number of threads.
    std::vector<int32_t> FindAll(const std::vector<Plan>& points) const;

private:
    bool Corner(int32_t pent, Plan& at) const;
    bool Corners(int32_t mut, TriangleRecord& t, Plan v[3]) const;
    bool MoveAcross(int32_t next, TriangleRecord& t, Plan v[3]) const;
    int32_t Cell(double x, double y) const;

    const ModelState& m_;
    double xmin_ = 0, ymin_ = 0, cellWidth_ = 1, cellHeight_ = 1;
    int32_t side_ = 0;
    std::vector<int32_t> start_; // a triangle of each cell, 0 for none
    std::vector<Plan> plan_;     // the points' positions, then the frame points'
    size_t frames_ = 0;
};

} // namespace TESSELLib
