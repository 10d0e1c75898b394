#pragma once
// The report of duplicate-point rings of an open, triangulated model: each ring's
// agent with its members, the lines the host turns into duplicate marks.
namespace TESSELLib {

struct ModelState;

// Appends, for every ring, "<agent> is used as agent for duplicate points in the
// triangulation:" and one line per member (number, feature, x, y, z), then a blank
// line. False when a report line cannot be written or a ring holds an excluded
// point (reported as "error. excluded point ...").
bool ReportDuplicates(ModelState& m);

} // namespace TESSELLib
