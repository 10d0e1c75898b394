#pragma once
// Sections through the surface: clipping a line to the model's extents and writing
// the surface profile along a polyline into the model's report.
#include <cstdint>
#include <string>

#include "ModelFileSet.h"

namespace TESSELLib {

struct ModelState;

// True when the traced line runs along a breakline edge of the current triangle.
bool AlongBreaklineEdge(ModelState& m);

// Clips the traced line to the model's x/y extents, writing a "clipped" report line
// for each end it moves; false when the line misses the extents.
bool ClipLineToExtents(ModelState& m);

// Clips the traced line with its levels to the model's x/y extents, writing the
// moved ends to the debug log: 0 the line misses them, 1 nothing was clipped, -1
// clipped. An end that moved is no longer a string's end; `startMoved` and
// `endMoved` tell which.
int ClipLine3D(ModelState& m, bool& startMoved, bool& endMoved);

// Writes the section along the polyline "x1,y1,x2,y2[,x,y]..." of the model into its
// report: 1 written (or stopped at a debug message), 0 a leg misses the model's
// extents, -1 after showing the failing step's code.
int32_t WriteSection(ModelState& m, const ModelFileSet& set, const std::string& polyline);

} // namespace TESSELLib
