#pragma once
// Every tolerance of the surface control in one place, with its unit and why it has
// its value. Coordinates are metres in plan (x east, y north).
namespace TESSELLib {

// Two points closer than this in both x and y are one point: the triangulation
// merges them into a duplicate ring, and a point search at a vertex takes that
// vertex's level. Half a millimetre: finer than any survey point is placed, coarser
// than the rounding of coordinates written with three decimals.
inline constexpr double kQuantum = 0.0005; // metres

// The tie breaker of the geometric tests: an orientation, a side of a line or a
// barycentric weight within kTiber of zero counts as zero (on the line, on the
// edge), and two best-point values within kTiber of each other are a tie. In metres
// for sides of a line (distances), in square metres for twice a triangle's area,
// and unitless for weights and cotangent sums; at survey sizes all three lie many
// orders above double rounding and many below a millimetre.
inline constexpr double kTiber = 1e-9;

// The in-circle filter of the mesh: the lifted determinant of four points is
// trusted as "outside" when it is below -kInCircleFilter times its permanent (the
// sum of its terms' magnitudes), a bound above the rounding of the products. Only
// then is a flip ruled out at once; otherwise the exact choice below decides.
inline constexpr double kInCircleFilter = 1e-12; // relative

// The tie rule of the mesh: an edge a-b between apexes c and d is flipped only when
// the two cotangent values at c and d sum below -kTiber (d lies clearly inside the
// circle through a, b, c). Four points on one circle, within kTiber, keep the
// diagonal they have, so that the mesh depends only on the order points arrive in,
// which is fixed. The best point over an edge (Knitting.h) takes, of tied
// candidates, the polygon's vertex after the edge or its last vertex, then the one
// of smaller area.

// Lines and segments shorter than this are no lines: a traced line, a walk line or
// a breakline segment between points this close has no direction to follow.
inline constexpr double kShortestLine = 0.0001; // metres

// The largest coordinate or level the control takes, in metres. No survey
// coordinate comes near it, and beyond it kTiber and kQuantum fall below the
// spacing of doubles at a millimetre's precision, so the geometric tests would
// decide by rounding (a triangle could come out turned the wrong way).
inline constexpr double kMaxCoordinate = 1e9;

// A barycentric weight below this counts as zero when a point is placed on a corner
// of its triangle for its level: a tenth of a millimetre on a ten-metre triangle.
inline constexpr double kCornerWeight = 0.0001; // unitless

} // namespace TESSELLib
