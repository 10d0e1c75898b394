#pragma once
// The report of duplicate-point rings of an open, triangulated model: each ring's
// agent with its members, the lines the host turns into duplicate marks.
#include <cstdint>
#include <functional>

namespace TESSELLib {

struct ModelState;
struct PointRecord;

// Gives point n (1-based) of the model, false when it cannot be read.
using PointSource = std::function<bool(int32_t n, PointRecord& point)>;

// Appends, for every ring, "<agent> is used as agent for duplicate points in the
// triangulation:" and one line per member (number, feature, x, y, z), then a blank
// line. False when a report line cannot be written or a ring holds an excluded
// point (reported as "error. excluded point ...").
bool ReportDuplicates(ModelState& m);
// The same, reading the points through `points`.
bool ReportDuplicates(ModelState& m, const PointSource& points);
// The same, reading the open point records directly: the points that belong to
// rings are found on threads first.
bool ReportDuplicatesOfOpenPoints(ModelState& m);

} // namespace TESSELLib
