#pragma once
// Points measured against a polyline in plan: the chainage (plan distance along it
// from its first vertex) and offset (positive to the right) of a point, the point
// at a chainage and offset, the polyline's length; and whether a point lies inside
// a boundary polygon.
//
// Polylines are lists of array points (x, y and, where heights are carried, z);
// only the first `count` vertices are used, and a list shorter than that is a fault.
#include <cstdint>
#include <vector>

#include "QivPoints.h"

namespace VN5 {

double varObjPolyLength(const std::vector<vpt>& vertices, int32_t count); // 1438

// Chainage and offset of P against the nearest segment whose foot of P lies on it
// (an along within 1e-4 of a segment's start counts as its start; on equal offsets
// the earlier segment wins) and that segment's bearing. False when no segment
// qualifies or the best offset is 9999 or more.
bool varObjFullFindChainageCalc(const std::vector<vpt>& vertices, int32_t count, const pt3d& p,
                                double& chainage, double& offset, double& bearing); // 1436

// The same search, but a foot exactly at a segment's end vertex belongs to the
// next segment and an along is never rounded.
bool varFullFindChainageCalc(const std::vector<vpt>& vertices, int32_t count, const vpt& p, double& chainage,
                             double& offset, double& bearing); // 1435

// The point at a chainage and offset and the bearing there (the vertices carry
// heights). Within 0.001 of an inner vertex the point is that vertex moved square
// to the mean bearing of its two segments; a negative chainage lies before the
// first vertex. False when the chainage is more than 0.001 beyond the end.
bool varObjFullChainageCalc(const std::vector<vpt>& vertices, int32_t count, double chainage, double offset,
                            pt3d& point, double& bearing); // 1437

} // namespace VN5

namespace CurveFitting {

// Whether P lies inside the polygon, by the crossings of a ray due north of P: a
// crossing through a vertex counts once. The closing edge (last vertex to the
// first) is left out when the last vertex repeats the first within 0.002.
bool isPtInArea(const Qivutils::pt3d& p, const std::vector<Qivutils::pt3d>& vertices, int32_t count); // 1101

// The same for vertices given as one flat list: x, y, z of vertex 0, then of vertex 1, ...
bool isPtInVarArea(const Qivutils::pt3d& p, const std::vector<double>& xyz, int32_t count); // 1102

} // namespace CurveFitting
