#pragma once
// Forcing the breakline segments of the features into the mesh, and the report of
// breaklines that cross each other.
#include <cstdint>

#include "Knitting.h"
#include "Mesh.h"

namespace TESSELLib {

// Mesh vertex numbers of the model's points: model point pent -> pent - 1, frame
// point pent -> npts + (1,000,000 - pent).
struct VertexNumbering {
    int32_t npts;
    int32_t VertexOf(int32_t pent) const { return pent <= npts ? pent - 1 : npts + (1000000 - pent); }
    int32_t PentOf(int32_t v) const { return v < npts ? v + 1 : 1000000 - (v - npts); }
};

// Forces every breakline segment of the model's features (then of the points
// without a feature) into the mesh. False when the run fails (more than 4000
// features, a crossing that names no feature link, a broken mesh).
bool InsertBreaklines(Mesh& mesh, const VertexNumbering& numbering, KnitStats& stats);

} // namespace TESSELLib
