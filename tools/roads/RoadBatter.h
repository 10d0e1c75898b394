#pragma once
// The batter of a built road: from each vertex of the road's outer string a
// slope runs outwards until it meets the ground model. The surface control
// computes the meeting points from a batter definition file next to the model
// (one "x,y,z" line per vertex, the batter on the right of the vertex order, so
// the left side's string goes reversed) and lists them in the model's report.
// A long string goes in runs of at most kBatterRun vertices, each run starting
// at the last vertex of the one before: the control takes about 330 points a
// run, the cut/fill crossings it adds included.
#include <optional>
#include <string>
#include <vector>

class TesselHost;

namespace vn::roads {

using Vertex = std::vector<double>; // x, y, z

inline constexpr std::size_t kBatterRun = 100;

// The slope is taken both ways: rising where the ground is above the string
// (cut), falling where it is below (fill); the control reads a falling grade
// as negative. The intercept points in the string's order, none where the
// slope meets no ground; nullopt when the model's report could not be removed before a run
// (a locked report: nothing read from it would be this run's).
std::optional<std::vector<Vertex>> BatterIntercepts(TesselHost& surface, const std::string& model,
                                                    const std::vector<Vertex>& string, double slope,
                                                    bool leftSide);

} // namespace vn::roads
