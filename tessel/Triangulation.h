#pragma once
// Triangulation of an indexed model into its .TRI and .FRA files: a frame of
// points round the data, the Delaunay mesh of the data and frame points built
// block by block, duplicate rings merged and reported, and the breakline links of
// the features forced into the mesh, with crossing breaklines reported.
#include "ModelFileSet.h"

namespace TESSELLib {

struct ModelState;

// True when the model was triangulated (or the user stopped at a debug message);
// false after showing the failing step's code.
bool Triangulate(ModelState& m, const ModelFileSet& set);

} // namespace TESSELLib
