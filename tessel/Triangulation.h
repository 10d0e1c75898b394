#pragma once
// Triangulation of an indexed model into its .TRI and .FRA files.
#include "ModelFileSet.h"

namespace TESSELLib {

// True when the model was triangulated (or the user stopped at a debug message);
// false after showing the failing step's code.
bool Triangulate(const ModelFileSet& set);

} // namespace TESSELLib
